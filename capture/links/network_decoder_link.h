#pragma once

#include "capture/links/device_clock.h"
#include "capture/links/timing_link.h"

#include <QAbstractSocket>
#include <QElapsedTimer>

class QTcpSocket;
class QTimer;

namespace velocan {

// `KonvertPMK2Zordex`: a decoder passing "number;transponder;date;time;hits;…" as a queue line:
// the passing number in 6 digits, the time cut to tenths, "S" + transponder in 7 digits, "L" +
// hits in 7 digits; a transponder of 0 or less gives "… Transponderfehler". Nothing when the line
// has fewer than five fields.
std::optional<QString> KonvertPMK2Zordex(const QString& zeile);

// The Pacemark decoder on the network (`Zeitmesssystem` 3): TCP port 3601. The poll asks for the
// passings from `NaechstePassage` on (the number and CRLF); the clock is asked with "GETTIME" and
// set with "SETTIME". Lines end with CR, LF or both.
//
// One request is in flight at a time: the next poll waits for an answer (or a time-out), and when
// an answer brought passings the link asks again at once, so a backlog is fetched as fast as the
// decoder sends it. A passing whose number was taken already is not queued twice.
class NetworkDecoderLink : public TimingLink {
    Q_OBJECT
public:
    static constexpr quint16 kStandardPort = 3601;
    // How long an unanswered poll blocks the next one.
    static constexpr int kAnfrageFristMs = 1000;
    // How often a refused clock setting is sent again.
    static constexpr int kMaxZeitSetzVersuche = 3;

    NetworkDecoderLink(
        DeviceClock& clock, const QString& host, quint16 port = kStandardPort, QObject* parent = nullptr);
    ~NetworkDecoderLink() override;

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

    void setNaechstePassage(qint64 nummer) override { m_naechste = qMax<qint64>(1, nummer); }
    qint64 naechstePassage() const override { return m_naechste; }
    // `ZeitSetzBefehl`: the last clock-setting command, kept for a resend.
    QByteArray ZeitSetzBefehl() const { return m_zeitSetzBefehl; }
    // Whether the decoder's operation was stopped (the poll waits for "STARTOPERATION").
    bool betriebGestoppt() const { return m_betriebGestoppt; }

    void zeileBehandeln(const QString& zeile);

private:
    void empfangen();
    void poll();
    void pollStarten();
    void senden(const QByteArray& bytes);
    void socketFehler(QAbstractSocket::SocketError code);

    QString m_host;
    quint16 m_port;
    QTcpSocket* m_socket;
    QTimer* m_poll;
    UhrAnfrage* m_uhr;
    ZeilenPuffer m_puffer { true };
    bool m_liest = false;
    bool m_startNachVerbindung = false;
    int m_intervall = kStandardPollMs;
    int m_letzterFehler = -1;
    qint64 m_naechste = 1; // `NaechstePassage`
    QByteArray m_zeitSetzBefehl;
    int m_zeitSetzVersuche = 0;
    bool m_betriebGestoppt = false;
    bool m_anfrageOffen = false;
    bool m_nachfragen = false;
    QElapsedTimer m_anfrageSeit;
};

} // namespace velocan
