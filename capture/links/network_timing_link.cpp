/*
 * Keeps one TCP socket to a network timing device and drives polling through it. startLesen marks
 * reading and either starts the poll timer at once or sets m_startNachVerbindung and connects. The
 * connected handler then clears the remembered error, lets the subclass greet the device through
 * verbindungSteht, reports the connection and starts the poll only if reading is still wanted.
 * Received bytes pass through the shared ZeilenPuffer and reach the subclass as whole lines
 * through zeilenErhalten. Socket errors stop reading, abort the socket and raise a message only
 * when the error code differs from the last one.
 */
#include "capture/links/network_timing_link.h"

#include "platform/socket_event_scope.h"

#include <QTcpSocket>
#include <QTimer>

namespace velocan {

namespace netztexte {
    QString verbinde(const QString& adresse)
    {
        return QStringLiteral("versuche Verbindungsaufbau mit TimeSystem (IP %1)").arg(adresse);
    }
    QString verbunden(const QString& adresse)
    {
        return QStringLiteral("Verbunden mit TimeSystem (IP %1)").arg(adresse);
    }
    QString getrennt() { return QStringLiteral("Verbindung zu TimeSystem getrennt"); }
    QString keineVerbindung() { return QStringLiteral("keine Verbindung zu TimeSystem"); }
    QString fehlermeldung(int code, const QString& adresse)
    {
        return QStringLiteral("Fehler beim Datenempfang vom TimeSystem (Fehler %1).\r\n\r\n"
                              "Mögliche Fehlerquellen:\r\n"
                              "- Zeitmessanlage noch nicht gestartet\r\n"
                              "- IP-Adresse der Zeitmessanlage lautet nicht %2\r\n"
                              "- keine physische Netzwerkverbindung zur Zeitmessanlage vorhanden\r\n\r\n"
                              "Bitte beseitigen Sie die Fehler und starten den Datenabruf erneut.")
            .arg(QString::number(code), adresse);
    }
} // namespace netztexte

NetworkTimingLink::NetworkTimingLink(
    DeviceClock& clock, const QString& host, quint16 port, bool auchCr, QObject* parent)
    : TimingLink(clock, parent)
    , m_host(host)
    , m_port(port)
    , m_socket(new QTcpSocket(this))
    , m_poll(new QTimer(this))
    , m_uhr(new UhrAnfrage(this))
    , m_puffer(auchCr)
{
    // Until setPollIntervall is called, m_intervall holds kStandardPollMs, so the timer fires
    // every 500 ms.
    m_poll->setInterval(m_intervall);
    connect(m_poll, &QTimer::timeout, this, [this] { poll(); });
    connect(m_socket, &QTcpSocket::readyRead, this, &NetworkTimingLink::empfangen);
    connect(m_socket, &QTcpSocket::connected, this, [this] {
        const platform::SocketEventScope event;
        // Forgetting the last error after a good connect means the next failure raises a message
        // box again, even with the same code as before.
        m_letzterFehler = -1;
        verbindungSteht();
        emit verbindungGeaendert(Verbindung::Verbunden, netztexte::verbunden(m_host));
        // The flag is cleared before the poll starts so that a later connected signal cannot start
        // it a second time. m_liest is checked because stopLesen while connecting leaves the flag
        // set but reading off.
        if (m_startNachVerbindung) {
            m_startNachVerbindung = false;
            if (m_liest)
                pollStarten();
        }
    });
    connect(m_socket, &QTcpSocket::disconnected, this, [this] {
        const platform::SocketEventScope event;
        emit verbindungGeaendert(Verbindung::Getrennt, netztexte::getrennt());
    });
    connect(m_socket, &QTcpSocket::errorOccurred, this, &NetworkTimingLink::socketFehler);
    connect(m_uhr, &UhrAnfrage::beendet, this, [this](bool mitAntwort) {
        if (!mitAntwort)
            emit uhrAnfrageOhneAntwort();
    });
}

NetworkTimingLink::~NetworkTimingLink()
{
    // Detaching the socket's signals first keeps abort from reaching the handlers above while the
    // link is being destroyed.
    m_socket->disconnect(this);
    m_socket->abort();
}

void NetworkTimingLink::setZiel(const QString& host, quint16 port)
{
    // Closing first ends reading and drops the old connection; the new address is used only at the
    // next oeffnen. Clearing the last error lets the same code against the new host be reported.
    schliessen();
    m_host = host;
    m_port = port;
    m_letzterFehler = -1;
}

bool NetworkTimingLink::oeffnen()
{
    // Lookup, connecting and connected all count as success, so repeated calls never restart a
    // connect that is under way. The real outcome arrives later through the socket signals.
    if (m_socket->state() != QAbstractSocket::UnconnectedState)
        return true;
    // Dropping a partial line left from an earlier connection keeps it from being glued to the
    // first bytes of the new one.
    m_puffer.leeren();
    emit verbindungGeaendert(Verbindung::Verbinde, netztexte::verbinde(m_host));
    m_socket->connectToHost(m_host, m_port);
    return true;
}

void NetworkTimingLink::schliessen()
{
    stopLesen();
    m_startNachVerbindung = false;
    if (m_socket->state() != QAbstractSocket::UnconnectedState)
        m_socket->abort();
    m_puffer.leeren();
}

TimingLink::Verbindung NetworkTimingLink::verbindung() const
{
    switch (m_socket->state()) {
    case QAbstractSocket::ConnectedState:
        return Verbindung::Verbunden;
    case QAbstractSocket::HostLookupState:
    case QAbstractSocket::ConnectingState:
        return Verbindung::Verbinde;
    default:
        return Verbindung::Getrennt;
    }
}

bool NetworkTimingLink::startLesen(Lesemodus modus)
{
    // The network offers only continuous mode; handheld mode returns false and leaves the current
    // reading untouched.
    if (modus != Lesemodus::Fortlaufend)
        return false;
    // Stopping first cancels a waiting clock request and lets the device reset its request state
    // before leseStart.
    stopLesen();
    m_liest = true;
    leseStart();
    m_poll->setInterval(m_intervall);
    if (verbunden()) {
        pollStarten();
        return true;
    }
    // The poll starts when the connection is up, instead of waiting for it.
    m_startNachVerbindung = true;
    return oeffnen();
}

void NetworkTimingLink::stopLesen()
{
    m_liest = false;
    m_poll->stop();
    m_uhr->abbrechen();
    leseStop();
}

void NetworkTimingLink::pollStarten() { m_poll->start(); }

void NetworkTimingLink::setPollIntervall(int ms)
{
    // A zero or negative interval is clamped, so setPollIntervall(0) polls every 1 ms.
    m_intervall = qMax(1, ms);
    m_poll->setInterval(m_intervall);
}

void NetworkTimingLink::setUhrFrist(int ms) { m_uhr->setFrist(ms); }

bool NetworkTimingLink::verbunden() const { return m_socket->state() == QAbstractSocket::ConnectedState; }

void NetworkTimingLink::senden(const QByteArray& bytes)
{
    // A poll or clock command that comes before the socket is connected is dropped, not queued.
    if (verbunden())
        m_socket->write(bytes);
}

void NetworkTimingLink::empfangen()
{
    const platform::SocketEventScope event;
    bool ueberlauf = false;
    // Every pending byte is taken. An incomplete tail stays in m_puffer for the next read. The
    // overflow flag is passed on to the device, which decides whether to report it.
    const QStringList zeilen = m_puffer.zeilen(m_socket->readAll(), &ueberlauf);
    zeilenErhalten(zeilen, ueberlauf);
}

void NetworkTimingLink::socketFehler(QAbstractSocket::SocketError code)
{
    const platform::SocketEventScope event;
    // The device closing the connection is a disconnect, reported as such.
    if (code == QAbstractSocket::RemoteHostClosedError)
        return;
    // Reading is captured before stopLesen clears it, so lesenAngehalten goes out only when
    // reading was actually running.
    const bool lief = m_liest;
    stopLesen();
    m_startNachVerbindung = false;
    // Aborting returns the socket to the unconnected state, which is the only state in which
    // oeffnen starts a new connect.
    m_socket->abort();
    emit verbindungGeaendert(Verbindung::Getrennt, netztexte::keineVerbindung());
    // For example, two refused connects in a row (code 0) give one message box, and a
    // host-not-found afterwards (code 2) gives a second one.
    if (static_cast<int>(code) != m_letzterFehler) {
        m_letzterFehler = static_cast<int>(code);
        emit quittung();
        emit fehler(netztexte::fehlermeldung(static_cast<int>(code), m_host));
    }
    if (lief)
        emit lesenAngehalten();
}

} // namespace velocan
