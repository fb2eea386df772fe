#pragma once

#include "core/serial_port_settings.h"

#include <QDialog>

class QComboBox;
class QPushButton;

namespace velocan {

class Session;

// The setup of a serial port (the timing device's from "&Ändern" of the timing options, the
// transponder reader's of the certificate quick print): port, baud rate, data bits, parity, stop
// bits and flow control.
class SerialPortDialog : public QDialog {
    Q_OBJECT
public:
    SerialPortDialog(Session& session, const SerialPortSettings& current, QWidget* parent = nullptr);

    // The values chosen; read after "OK".
    SerialPortSettings settings() const;
    void acceptSettings();

    QComboBox* m_portBox = nullptr; // editable: "COM1" or a device path
    QComboBox* m_baudBox = nullptr;
    QComboBox* m_dataBitsBox = nullptr;
    QComboBox* m_parityBox = nullptr;
    QComboBox* m_stopBitsBox = nullptr;
    QComboBox* m_flowBox = nullptr;
    QPushButton* m_okButton = nullptr; // "OK"
    QPushButton* m_cancelButton = nullptr; // "Abbrechen"

private:
    Session& m_session;
};

} // namespace velocan
