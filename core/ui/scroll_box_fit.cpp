#include "core/ui/scroll_box_fit.h"

#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace velocan::look {

void fitScrollBoxToContents(QScrollArea* box)
{
    if (!box || !box->widget())
        return;
    const QWidget* content = box->widget();
    // A group box asks for its title's width only in its minimum, not in its size hint.
    const QSize whole
        = (box->widgetResizable() ? content->sizeHint().expandedTo(content->minimumSizeHint()) : content->size())
        + QSize(2 * box->frameWidth(), 2 * box->frameWidth());
    const QScreen* screen = box->screen();
    const int highest = screen ? screen->availableGeometry().height() / 2 : 384;
    // Room for the vertical scroll bar, which a long list still shows.
    box->setMinimumSize(
        whole.width() + box->verticalScrollBar()->sizeHint().width(), std::min(whole.height(), highest));
}

} // namespace velocan::look
