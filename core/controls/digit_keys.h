#pragma once

#include <QStringView>

class QKeyEvent;

namespace velocan {

// Whether a key press types a character that a field taking only digits refuses: any character but
// the digits 0 to 9 and those in `alsoTaken`. Keys that type no character (Backspace, the arrows,
// Tab, Enter) and shortcuts (with Ctrl, Alt or Meta, such as Ctrl+A) are never refused.
bool refusedByDigitField(const QKeyEvent& event, QStringView alsoTaken = {});

} // namespace velocan
