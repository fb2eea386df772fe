/*
 * Shortens a label's caption to a width by probing its size hint, and reads the computer's name.
 */
#include "core/ui/small_helpers.h"

#include "platform/computer_name.h"

#include <QLabel>

namespace velocan {

void BeschriftungKuerzen(QLabel* label, int width)
{
    if (!label)
        return;
    const QString caption = label->text();
    const int limit = width - 8;
    // The label sizes itself to its caption; its size hint is that width.
    auto wider = [label, limit](const QString& text) {
        label->setText(text);
        return label->sizeHint().width() > limit;
    };
    // A caption that fits only needs the label resized to it.
    if (!wider(caption)) {
        label->adjustSize();
        return;
    }
    QString shortened;
    // Each probe sets the label's text; the loop ends at the first prefix wider than the limit, or
    // with the whole caption.
    for (const QChar c : caption) {
        shortened += c;
        if (wider(shortened))
            break;
    }
    label->setText(shortened + QStringLiteral("..."));
    label->adjustSize();
}

QString RechnernameLesen() { return platform::computerName(); }

} // namespace velocan
