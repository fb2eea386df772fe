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
    // `current`: the window's values; `seriellerPortGefunden`: the serial port of the family
    // "Zordex" was found (enables "&Ändern" and the storing of the port settings).
    TimingOptionsDialog(
        Session& session, const TimingOptions& current, bool seriellerPortGefunden, QWidget* parent = nullptr);

    // The values stored by "&Speichern".
    const TimingOptions& options() const { return m_options; }

    void Edit1Exit(); // interval field left
    void Edit2Exit(); // lock field left
    bool CheckIPSeg(int segment); // address field 3 or 4 left; false when refused
    void Button1Click(); // "&Ändern"
    void BitBtn2Click(); // "&Speichern"

    QGroupBox* GroupBoxIntervall = nullptr; // " Abfrageintervall Zeitmessung "
    QGroupBox* GroupBoxVerbindung = nullptr; // " Verbindungseinstellungen "
    QGroupBox* GroupBoxSperre = nullptr; // " Sperre nach Detektion "
    QLineEdit* Edit1 = nullptr; // the poll interval
    QSpinBox* UpDown1 = nullptr; // 100 (or the minimum) to 10000
    QPushButton* Button1 = nullptr; // "&Ändern"
    QLineEdit* IPSEG1_E = nullptr; // disabled
    QLineEdit* IPSEG2_E = nullptr; // disabled
    QLineEdit* IPSEG3_E = nullptr;
    QLineEdit* IPSEG4_E = nullptr;
    TBitCheckBox* BitCheckBox1 = nullptr; // "Läufer nach Zwischenzeitnahme sperren"
    TBitCheckBox* BitCheckBox2 = nullptr; // "Läufer nach Zieldurchlauf endgültig sperren"
    QLineEdit* Edit2 = nullptr; // the lock interval in seconds
    QSpinBox* UpDown2 = nullptr; // 0 to 30000
    QPushButton* BitBtn1 = nullptr; // "&Abbrechen"
    QPushButton* BitBtn2 = nullptr; // "&Speichern"

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TimingOptions fromFields() const;

    Session& m_session;
    TimingOptions m_options;
    SerialPortSettings m_seriell; // edited by "&Ändern"
    bool m_portGefunden = false;
    int m_minimum = 350;
    bool m_pruefeAdresse = true;
};

} // namespace velocan
