/*
 * Judges a key press by its text: empty, non-printing or with Ctrl, Alt or Meta held, it passes;
 * otherwise only a single digit or `alsoTaken` character passes.
 */
#include "core/controls/digit_keys.h"

#include <QKeyEvent>

namespace velocan {

bool refusedByDigitField(const QKeyEvent& event, QStringView alsoTaken)
{
    const QString text = event.text();
    if (text.isEmpty() || !text.at(0).isPrint()
        || (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    const QChar c = text.at(0);
    const bool digit = text.size() == 1 && c >= u'0' && c <= u'9';
    // A text of several characters is refused as a whole.
    return !digit && !(text.size() == 1 && alsoTaken.contains(c));
}

} // namespace velocan
