/*
 * Shrinks a spin box to its arrow buttons: the text field is hidden and the width is fixed to what
 * the style gives the arrows. A null box is ignored.
 */
#include "core/controls/arrows_only.h"

#include <QLineEdit>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionSpinBox>

namespace velocan {

void showArrowsOnly(QSpinBox* spin)
{
    if (!spin)
        return;
    if (auto* text = spin->findChild<QLineEdit*>())
        text->hide();
    QStyleOptionSpinBox option;
    option.initFrom(spin);
    option.rect = QRect(QPoint(0, 0), spin->sizeHint());
    option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown | QStyle::SC_SpinBoxFrame;
    option.frame = true;
    const QRect arrows = spin->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, spin);
    const int frame = spin->style()->pixelMetric(QStyle::PM_SpinBoxFrameWidth, &option, spin);
    // One frame width for each side, plus two pixels: for example, arrows 16 wide and a frame of 2
    // give 22.
    spin->setFixedWidth(arrows.width() + 2 * frame + 2);
}

} // namespace velocan
