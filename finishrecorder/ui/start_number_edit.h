#pragma once

#include "core/controls/blind_entry.h"

namespace velocan {

namespace platform {
    class Sound;
}

// The entry box for a start number: takes the digits 0 to 9 only, at most nine of them; any other
// typed character is refused in its place with the warning beep (a DigitField), a paste that holds
// anything but digits is refused whole.
class StartNumberEdit : public DigitField {
    Q_OBJECT

public:
    StartNumberEdit(platform::Sound& sound, QWidget* parent = nullptr);

signals:
    // A digit or backspace was typed (the recorder then enables its search button).
    void digitTyped();
    // The box got the focus while empty (the recorder then disables its search button).
    void enteredEmpty();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
};

} // namespace velocan
