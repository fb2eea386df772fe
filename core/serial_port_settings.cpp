/*
 * Loads, saves and checks the serial port settings of one section, [ComPort1] unless another is
 * given. Schluessel builds the six keys for a section from the names and defaults of the
 * [ComPort1] keys, so every section uses the same key names. load reads each key through
 * Settings::get, save writes them in a fixed order, and check tests the values against the ranges
 * the port codes allow.
 */
#include "core/serial_port_settings.h"

namespace velocan {

namespace {

    // The keys of [ComPort1] in `section`, with the same defaults.
    struct Schluessel {
        TextKey port;
        NumberKey baudRate, dataBits, parity, stopBits, flowControl;

        // Only the section varies. For example, Schluessel(u"UrkundenComPort").baudRate names
        // BaudRate in that section with the default 9600.
        explicit Schluessel(QStringView section)
            : port { section, keys::ComPort1::Port.name, keys::ComPort1::Port.fallback }
            , baudRate { section, timingkeys::ComPort1::BaudRate.name, timingkeys::ComPort1::BaudRate.fallback }
            , dataBits { section, timingkeys::ComPort1::DataBits.name, timingkeys::ComPort1::DataBits.fallback }
            , parity { section, timingkeys::ComPort1::Parity.name, timingkeys::ComPort1::Parity.fallback }
            , stopBits { section, timingkeys::ComPort1::StopBits.name, timingkeys::ComPort1::StopBits.fallback }
            , flowControl { section, timingkeys::ComPort1::FlowControl.name,
                timingkeys::ComPort1::FlowControl.fallback }
        {
        }
    };

} // namespace

SerialPortSettings SerialPortSettings::load(const Settings& settings)
{
    // Both one-argument overloads pass [ComPort1] to the section overloads, which hold the only
    // reading and writing code.
    return load(settings, keys::ComPort1::section);
}

Status SerialPortSettings::save(Settings& settings) const { return save(settings, keys::ComPort1::section); }

SerialPortSettings SerialPortSettings::load(const Settings& settings, QStringView section)
{
    const Schluessel k(section);
    SerialPortSettings s;
    // Each field is read with the key that carries the [ComPort1] default.
    s.port = settings.get(k.port);
    s.baudRate = settings.get(k.baudRate);
    s.dataBits = settings.get(k.dataBits);
    s.parity = settings.get(k.parity);
    s.stopBits = settings.get(k.stopBits);
    s.flowControl = settings.get(k.flowControl);
    return s;
}

Status SerialPortSettings::save(Settings& settings, QStringView section) const
{
    const Schluessel k(section);
    // Written in turn until one cannot be.
    Status s = settings.set(k.port, port);
    if (s)
        s = settings.set(k.baudRate, baudRate);
    if (s)
        s = settings.set(k.dataBits, dataBits);
    if (s)
        s = settings.set(k.parity, parity);
    if (s)
        s = settings.set(k.stopBits, stopBits);
    if (s)
        s = settings.set(k.flowControl, flowControl);
    return s;
}

QString SerialPortSettings::check() const
{
    // The port is checked first: empty or whitespace-only fails, and ';', CR or LF inside the name
    // are rejected.
    if (port.trimmed().isEmpty())
        return QStringLiteral("Bitte geben Sie die serielle Schnittstelle an (zum Beispiel COM1 oder /dev/ttyUSB0).");
    if (port.contains(u';') || port.contains(u'\r') || port.contains(u'\n'))
        return QStringLiteral("Der Name der seriellen Schnittstelle enthält ungültige Zeichen.");
    // Checks run in order and the first failure's message is returned. The ranges match the codes
    // of the keys: for example, stopBits 3 (one and a half) passes and 0 fails; an empty QString
    // means every value passed.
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
