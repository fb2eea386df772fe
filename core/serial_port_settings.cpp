#include "core/serial_port_settings.h"

namespace velocan {

SerialPortSettings SerialPortSettings::load(const Settings& settings)
{
    SerialPortSettings s;
    s.port = settings.get(keys::ComPort1::Port);
    s.baudRate = settings.get(timingkeys::ComPort1::BaudRate);
    s.dataBits = settings.get(timingkeys::ComPort1::DataBits);
    s.parity = settings.get(timingkeys::ComPort1::Parity);
    s.stopBits = settings.get(timingkeys::ComPort1::StopBits);
    s.flowControl = settings.get(timingkeys::ComPort1::FlowControl);
    return s;
}

bool SerialPortSettings::save(Settings& settings) const
{
    return settings.set(keys::ComPort1::Port, port) && settings.set(timingkeys::ComPort1::BaudRate, baudRate)
        && settings.set(timingkeys::ComPort1::DataBits, dataBits) && settings.set(timingkeys::ComPort1::Parity, parity)
        && settings.set(timingkeys::ComPort1::StopBits, stopBits)
        && settings.set(timingkeys::ComPort1::FlowControl, flowControl);
}

QString SerialPortSettings::check() const
{
    if (port.trimmed().isEmpty())
        return QStringLiteral("Bitte geben Sie die serielle Schnittstelle an (zum Beispiel COM1 oder /dev/ttyUSB0).");
    if (port.contains(u';') || port.contains(u'\r') || port.contains(u'\n'))
        return QStringLiteral("Der Name der seriellen Schnittstelle enthält ungültige Zeichen.");
    if (baudRate <= 0)
        return QStringLiteral("Die Baudrate %1 ist ungültig.").arg(baudRate);
    if (dataBits < 5 || dataBits > 8)
        return QStringLiteral("Die Zahl der Datenbits muss zwischen 5 und 8 liegen.");
    if (parity < 0 || parity > 4)
        return QStringLiteral("Die eingestellte Parität ist ungültig.");
    if (stopBits < 1 || stopBits > 3)
        return QStringLiteral("Die eingestellte Zahl der Stoppbits ist ungültig.");
    if (flowControl < 0 || flowControl > 2)
        return QStringLiteral("Die eingestellte Flusssteuerung ist ungültig.");
    return {};
}

} // namespace velocan
