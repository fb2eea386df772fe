#pragma once

#include "capture/timing_options.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace velocan {

class Session;
class TBitCheckBox;

// "Optionen" of the timing window: the poll interval, the connection (serial port and the device
// address) and the lock rules. "&Speichern" stores the values in the configuration file and
// accepts only values that may be stored; the window then applies options().
class TimingOptionsDialog : public QDialog {
    Q_OBJECT
public:
    // `current`: the window's values; `serialPortFound`: the serial port of the family
    // Zordex was found (enables "&Ändern" and the storing of the port settings).
    TimingOptionsDialog(
        Session& session, const TimingOptions& current, bool serialPortFound, QWidget* parent = nullptr);

    // The values stored by "&Speichern".
    const TimingOptions& options() const { return m_options; }

    void leaveInterval(); // the interval field left: a value out of range is warned about
    void leaveLockInterval(); // the lock field left: a value that is no number or out of range is warned about
    bool checkAddressPart(int segment); // address field 3 or 4 left; false when refused
    void editSerialPort(); // "&Ändern"
    void save(); // "&Speichern"

    QGroupBox* m_intervalGroup = nullptr; // " Abfrageintervall Zeitmessung "
    QGroupBox* m_connectionGroup = nullptr; // " Verbindungseinstellungen "
    QGroupBox* m_lockGroup = nullptr; // " Sperre nach Detektion "
    QLineEdit* m_intervalEdit = nullptr; // the poll interval
    QSpinBox* m_intervalSpin = nullptr; // 100 (or the minimum) to 10000
    QPushButton* m_serialPortButton = nullptr; // "&Ändern"
    QLineEdit* m_addressPart1Edit = nullptr; // disabled
    QLineEdit* m_addressPart2Edit = nullptr; // disabled
    QLineEdit* m_addressPart3Edit = nullptr;
    QLineEdit* m_addressPart4Edit = nullptr;
    TBitCheckBox* m_splitLockCheck = nullptr; // "Läufer nach Zwischenzeitnahme sperren"
    TBitCheckBox* m_finishLockCheck = nullptr; // "Läufer nach Zieldurchlauf endgültig sperren"
    QLineEdit* m_lockIntervalEdit = nullptr; // the lock interval in seconds
    QSpinBox* m_lockIntervalSpin = nullptr; // 0 to 30000
    QPushButton* m_cancelButton = nullptr; // "&Abbrechen"
    QPushButton* m_saveButton = nullptr; // "&Speichern"

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TimingOptions fromFields() const;

    Session& m_session;
    TimingOptions m_options;
    SerialPortSettings m_serialPort; // edited by "&Ändern"
    bool m_serialPortFound = false;
    int m_minimum = 350;
    bool m_checkAddress = true;
};

} // namespace velocan
