#pragma once

#include "capture/links/device_clock.h"
#include "capture/links/timing_link.h"

#include <QAbstractSocket>

class QTcpSocket;
class QTimer;

namespace velocan {

// The network status texts and the error message shared by the reader and the decoder.
namespace netztexte {
    QString verbinde(const QString& adresse);
    QString verbunden(const QString& adresse);
    QString getrennt();
    QString keineVerbindung();
    QString fehlermeldung(int code, const QString& adresse);
}

// What the timing devices on the network share: one TCP connection with its state and errors,
// polling while reading (it starts once the connection is up instead of waiting for it), the
// bounded clock request and the buffer that cuts the received bytes into lines. The devices say
// how they poll and what their lines mean.
class NetworkTimingLink : public TimingLink {
    Q_OBJECT
public:
    ~NetworkTimingLink() override;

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

protected:
    // `auchCr`: lines may also end with a carriage return alone.
    NetworkTimingLink(DeviceClock& clock, const QString& host, quint16 port, bool auchCr, QObject* parent);

    // The connection came up, before it is reported (a device may want a greeting first).
    virtual void verbindungSteht() { }
    // Reading starts or stops: the device's own state of its requests.
    virtual void leseStart() { }
    virtual void leseStop() { }
    // The first poll of a reading; the timer repeats it.
    virtual void pollStarten();
    virtual void poll() = 0;
    // The received lines, in order; `ueberlauf`: bytes without a line end were dropped.
    virtual void zeilenErhalten(const QStringList& zeilen, bool ueberlauf) = 0;

    // Writes to the device when connected; nothing otherwise.
    void senden(const QByteArray& bytes);
    bool verbunden() const;
    QTimer& pollTimer() { return *m_poll; }
    UhrAnfrage& uhr() { return *m_uhr; }

private:
    void empfangen();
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
