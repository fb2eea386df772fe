#pragma once

#include "capture/links/network_timing_link.h"

#include <optional>

namespace velocan {

// `ReadBibID`: a Corvane reader line (running number, time, code) as a queue line, the code
// replaced by "S" + start number in 7 digits + "L0000000". The start number is characters 10 to 15
// of a 16-character code "C…D" (99999 when they are no number), otherwise 99998. Nothing when the
// line has no code after its first two tokens.
std::optional<QString> ReadBibID(const QString& zeile);

// The Corvane reader on the network (`Zeitmesssystem` 2): TCP port 45320, polled with "i", the
// clock asked with "t". Lines end with a line feed; the reader's codes become start numbers by
// `ReadBibID`.
class NetworkReaderLink : public NetworkTimingLink {
    Q_OBJECT
public:
    static constexpr quint16 kStandardPort = 45320;

    NetworkReaderLink(DeviceClock& clock, const QString& host, quint16 port = kStandardPort, QObject* parent = nullptr);

    void StoppuhrAbgleichen() override;
    void geraeteuhrStellen(const QTime& zeit) override;

    void zeileBehandeln(const QString& zeile);

private:
    void poll() override;
    void zeilenErhalten(const QStringList& zeilen, bool ueberlauf) override;
};

} // namespace velocan
