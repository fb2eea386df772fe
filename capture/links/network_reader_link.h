#pragma once

#include "capture/links/device_clock.h"
#include "capture/links/timing_link.h"

#include <QAbstractSocket>

#include <optional>

class QTcpSocket;
class QTimer;

namespace velocan {

// `ReadBibID`: a Corvane reader line (running number, time, code) as a queue line, the code
// replaced by "S" + start number in 7 digits + "L0000000". The start number is characters 10 to 15
// of a 16-character code "C…D" (99999 when they are no number), otherwise 99998. Nothing when the
// line has no code after its first two tokens.
std::optional<QString> ReadBibID(const QString& zeile);

// The network status texts and the error message shared by the reader and the decoder.
namespace netztexte {
    QString verbinde(const QString& adresse);
    QString verbunden(const QString& adresse);
    QString getrennt();
    QString keineVerbindung();
    QString fehlermeldung(int code, const QString& adresse);
}

// The Corvane reader on the network (`Zeitmesssystem` 2): TCP port 45320, polled with "i", the
// clock asked with "t". Lines end with a line feed; the reader's codes become start numbers by
// `ReadBibID`.
class NetworkReaderLink : public TimingLink {
    Q_OBJECT
public:
    static constexpr quint16 kStandardPort = 45320;

    NetworkReaderLink(DeviceClock& clock, const QString& host, quint16 port = kStandardPort, QObject* parent = nullptr);
    ~NetworkReaderLink() override;

    // A new address or port (options dialog); closes and forgets the last error.
    void setZiel(const QString& host, quint16 port);
    QString host() const { return m_host; }
    quint16 port() const { return m_port; }

    bool oeffnen() override;
    void schliessen() override;
    Verbindung verbindung() const override;

    bool startLesen(Lesemodus modus) override;
    void stopLesen() override;
    bool liestGerade() const override { return m_liest; }
    Lesemodus lesemodus() const override { return Lesemodus::Fortlaufend; }
    void setPollIntervall(int ms) override;
    int pollIntervall() const override { return m_intervall; }
    void setUhrFrist(int ms) override;

    void StoppuhrAbgleichen() override;
    void geraeteuhrStellen(const QTime& zeit) override;

    void zeileBehandeln(const QString& zeile);

private:
    void empfangen();
    void poll();
    void senden(const QByteArray& bytes);
    void socketFehler(QAbstractSocket::SocketError code);

    QString m_host;
    quint16 m_port;
    QTcpSocket* m_socket;
    QTimer* m_poll;
    UhrAnfrage* m_uhr;
    ZeilenPuffer m_puffer;
    bool m_liest = false;
    bool m_startNachVerbindung = false;
    int m_intervall = kStandardPollMs;
    int m_letzterFehler = -1; // none
};

} // namespace velocan
