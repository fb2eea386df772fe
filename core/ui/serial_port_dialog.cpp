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

    ComboPort = new QComboBox(this);
    ComboPort->setObjectName(QStringLiteral("ComboPort"));
    ComboPort->setEditable(true);
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        ComboPort->addItem(info.systemLocation());
    ComboPort->setEditText(current.port);

    QList<std::pair<QString, int>> baud;
    for (int b : { 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200 })
        baud.append({ QString::number(b), b });
    ComboBaud = combo(this, QStringLiteral("ComboBaud"), baud, current.baudRate);
    ComboDataBits = combo(
        this, QStringLiteral("ComboDataBits"), { { "5", 5 }, { "6", 6 }, { "7", 7 }, { "8", 8 } }, current.dataBits);
    ComboParity = combo(this, QStringLiteral("ComboParity"),
        { { QStringLiteral("Keine"), 0 }, { QStringLiteral("Gerade"), 1 }, { QStringLiteral("Ungerade"), 2 },
            { QStringLiteral("Markierung"), 3 }, { QStringLiteral("Leerzeichen"), 4 } },
        current.parity);
    ComboStopBits = combo(this, QStringLiteral("ComboStopBits"),
        { { QStringLiteral("1"), 1 }, { QStringLiteral("2"), 2 }, { QStringLiteral("1,5"), 3 } }, current.stopBits);
    ComboFlow = combo(this, QStringLiteral("ComboFlow"),
        { { QStringLiteral("Keine"), 0 }, { QStringLiteral("Hardware (RTS/CTS)"), 1 },
            { QStringLiteral("Software (XON/XOFF)"), 2 } },
        current.flowControl);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Schnittstelle"), ComboPort);
    form->addRow(QStringLiteral("Baudrate"), ComboBaud);
    form->addRow(QStringLiteral("Datenbits"), ComboDataBits);
    form->addRow(QStringLiteral("Parität"), ComboParity);
    form->addRow(QStringLiteral("Stoppbits"), ComboStopBits);
    form->addRow(QStringLiteral("Flusssteuerung"), ComboFlow);

    ButtonOk = new QPushButton(QStringLiteral("OK"), this);
    ButtonOk->setObjectName(QStringLiteral("ButtonOk"));
    ButtonOk->setDefault(true);
    ButtonCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ButtonOk);
    buttons->addWidget(ButtonCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(ButtonOk, &QPushButton::clicked, this, [this] { OkClick(); });
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    SetFormDesign(this);
}

SerialPortSettings SerialPortDialog::settings() const
{
    SerialPortSettings s;
    s.port = ComboPort->currentText().trimmed();
    s.baudRate = ComboBaud->currentData().toInt();
    s.dataBits = ComboDataBits->currentData().toInt();
    s.parity = ComboParity->currentData().toInt();
    s.stopBits = ComboStopBits->currentData().toInt();
    s.flowControl = ComboFlow->currentData().toInt();
    return s;
}

void SerialPortDialog::OkClick()
{
    const QString fehler = settings().check();
    if (!fehler.isEmpty()) {
        m_session.prompter().error(fehler);
        return;
    }
    accept();
}

} // namespace velocan
