#pragma once

#include "core/settings.h"

#include <QString>

namespace velocan {

// Keys of the serial port settings that the options dialog edits beside [ComPort1] "Port".
namespace timingkeys {
    namespace ComPort1 {
        inline constexpr NumberKey BaudRate { keys::ComPort1::section, u"BaudRate", 9600 };
        inline constexpr NumberKey DataBits { keys::ComPort1::section, u"DataBits", 8 };
        // 0 none, 1 even, 2 odd, 3 mark, 4 space
        inline constexpr NumberKey Parity { keys::ComPort1::section, u"Parity", 0 };
        // 1 one, 2 two, 3 one and a half
        inline constexpr NumberKey StopBits { keys::ComPort1::section, u"StopBits", 1 };
        // 0 none, 1 hardware (RTS/CTS), 2 software (XON/XOFF)
        inline constexpr NumberKey FlowControl { keys::ComPort1::section, u"FlowControl", 0 };
    }
}

// The serial port of the timing device as [ComPort1] keeps it (9600 baud, 8 data bits, no parity,
// one stop bit, no flow control unless the file says otherwise).
struct SerialPortSettings {
    QString port = keys::ComPort1::Port.fallback.toString();
    int baudRate = timingkeys::ComPort1::BaudRate.fallback;
    int dataBits = timingkeys::ComPort1::DataBits.fallback;
    int parity = timingkeys::ComPort1::Parity.fallback;
    int stopBits = timingkeys::ComPort1::StopBits.fallback;
    int flowControl = timingkeys::ComPort1::FlowControl.fallback;

    static SerialPortSettings load(const Settings& settings);
    // The first failed write, which stops the others; its message says why in German.
    Status save(Settings& settings) const;
    // The same keys ("Port", "BaudRate", "DataBits", "Parity", "StopBits", "FlowControl") in another
    // section, e.g. [UrkundenComPort] of the certificate quick print's transponder reader.
    static SerialPortSettings load(const Settings& settings, QStringView section);
    Status save(Settings& settings, QStringView section) const;
    // A German message for a value no port takes; empty when all values are sound.
    QString check() const;
    bool operator==(const SerialPortSettings&) const = default;
};

} // namespace velocan
