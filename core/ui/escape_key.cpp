#include "core/ui/escape_key.h"

#include <QAbstractButton>
#include <QShortcut>

namespace velocan {

void bindEscapeTo(QAbstractButton* cancelButton)
{
    // The shortcut lives on the button: Qt offers it only while the button is visible and enabled
    // in the active window, so a hidden panel's button never takes Escape from another one.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), cancelButton);
    escape->setContext(Qt::WindowShortcut);
    QObject::connect(escape, &QShortcut::activated, cancelButton, [cancelButton] { cancelButton->click(); });
}

} // namespace velocan
