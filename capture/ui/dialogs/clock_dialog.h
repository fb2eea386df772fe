#pragma once

#include "core/time_text.h"

#include <QDialog>

#include <optional>

class QLineEdit;
class QPushButton;

namespace velocan {

class Session;

// "Velocan-Stoppuhr stellen": the time to set the internal stopwatch to, or, as " Stoppuhr
// TimeSystem einstellen", the time to send to the timing device.
class ClockDialog : public QDialog {
    Q_OBJECT
public:
    // `deviceClock`: opened from "Stoppuhr TimeSystem stellen" (menu or tool button).
    ClockDialog(Session& session, bool deviceClock, QWidget* parent = nullptr);

    // The time entered, read after "&Start" / "&Senden".
    std::optional<Laufzeit> enteredTime() const;
    void confirm(); // "&Start" / "&Senden"

    QLineEdit* m_timeEdit = nullptr; // "00:00:00"
    QPushButton* m_cancelButton = nullptr; // "&Abbruch"
    QPushButton* m_confirmButton = nullptr; // "&Start" or "&Senden"

private:
    void checkTimeEntry();

    Session& m_session;
};

} // namespace velocan
