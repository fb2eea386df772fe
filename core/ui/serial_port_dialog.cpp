/*
 * Builds a tool dialog of six combo boxes for one serial port's settings, each preselected from
 * the settings passed in. Every fixed list keeps its numeric code as item data, so settings()
 * reads the choice back from currentData rather than from the shown text; the port box is editable
 * and offers the system locations of the ports found now. "OK" goes through acceptSettings, which
 * shows the settings' own check message through the session's prompter and keeps the dialog open;
 * "Abbrechen" rejects it.
 */
#include "core/ui/serial_port_dialog.h"

#include "core/prompter.h"
#include "core/session.h"
#include "core/ui/common_look.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSerialPortInfo>
#include <QVBoxLayout>

namespace velocan {

namespace {

    // Each item's text is shown and its int stored as data; the item whose data equals `current`
    // is selected, and a value not in the list falls back to the first item, so a stored baud rate
    // of 14400 shows as 1200.
    QComboBox* combo(QWidget* parent, const QString& name, const QList<std::pair<QString, int>>& items, int current)
    {
        auto* c = new QComboBox(parent);
        c->setObjectName(name);
        for (const auto& [text, value] : items)
            c->addItem(text, value);
        const int index = c->findData(current);
        c->setCurrentIndex(index >= 0 ? index : 0);
        return c;
    }

} // namespace

SerialPortDialog::SerialPortDialog(Session& session, const SerialPortSettings& current, QWidget* parent)
    : QDialog(parent, Qt::Tool)
    , m_session(session)
{
    setObjectName(QStringLiteral("ComPortSetup"));
    setWindowTitle(QStringLiteral("Einstellungen der seriellen Schnittstelle"));

    m_portBox = new QComboBox(this);
    m_portBox->setObjectName(QStringLiteral("ComboPort"));
    // Editable, and given the current port with setEditText, so a port that availablePorts does
    // not report now still shows and can be typed.
    m_portBox->setEditable(true);
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        m_portBox->addItem(info.systemLocation());
    m_portBox->setEditText(current.port);

    QList<std::pair<QString, int>> baud;
    for (int b : { 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200 })
        baud.append({ QString::number(b), b });
    m_baudBox = combo(this, QStringLiteral("ComboBaud"), baud, current.baudRate);
    m_dataBitsBox = combo(
        this, QStringLiteral("ComboDataBits"), { { "5", 5 }, { "6", 6 }, { "7", 7 }, { "8", 8 } }, current.dataBits);
    // Parity, stop bits and flow control are stored as codes, not counts: "1,5" stop bits is code
    // 3.
    m_parityBox = combo(this, QStringLiteral("ComboParity"),
        { { QStringLiteral("Keine"), 0 }, { QStringLiteral("Gerade"), 1 }, { QStringLiteral("Ungerade"), 2 },
            { QStringLiteral("Markierung"), 3 }, { QStringLiteral("Leerzeichen"), 4 } },
        current.parity);
    m_stopBitsBox = combo(this, QStringLiteral("ComboStopBits"),
        { { QStringLiteral("1"), 1 }, { QStringLiteral("2"), 2 }, { QStringLiteral("1,5"), 3 } }, current.stopBits);
    m_flowBox = combo(this, QStringLiteral("ComboFlow"),
        { { QStringLiteral("Keine"), 0 }, { QStringLiteral("Hardware (RTS/CTS)"), 1 },
            { QStringLiteral("Software (XON/XOFF)"), 2 } },
        current.flowControl);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Schnittstelle"), m_portBox);
    form->addRow(QStringLiteral("Baudrate"), m_baudBox);
    form->addRow(QStringLiteral("Datenbits"), m_dataBitsBox);
    form->addRow(QStringLiteral("Parität"), m_parityBox);
    form->addRow(QStringLiteral("Stoppbits"), m_stopBitsBox);
    form->addRow(QStringLiteral("Flusssteuerung"), m_flowBox);

    m_okButton = new QPushButton(QStringLiteral("OK"), this);
    m_okButton->setObjectName(QStringLiteral("ButtonOk"));
    m_okButton->setDefault(true);
    m_cancelButton = new QPushButton(QStringLiteral("Abbrechen"), this);
    m_cancelButton->setObjectName(QStringLiteral("ButtonCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    // OK does not call accept directly, so settings that fail their check never close the dialog
    // as accepted.
    connect(m_okButton, &QPushButton::clicked, this, [this] { acceptSettings(); });
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    SetFormDesign(this);
}

SerialPortSettings SerialPortDialog::settings() const
{
    SerialPortSettings s;
    // Blanks typed around the port name are not kept.
    s.port = m_portBox->currentText().trimmed();
    s.baudRate = m_baudBox->currentData().toInt();
    s.dataBits = m_dataBitsBox->currentData().toInt();
    s.parity = m_parityBox->currentData().toInt();
    s.stopBits = m_stopBitsBox->currentData().toInt();
    s.flowControl = m_flowBox->currentData().toInt();
    return s;
}

void SerialPortDialog::acceptSettings()
{
    // An empty message means the settings passed their check.
    const QString fehler = settings().check();
    if (!fehler.isEmpty()) {
        m_session.prompter().error(fehler);
        return;
    }
    accept();
}

} // namespace velocan
