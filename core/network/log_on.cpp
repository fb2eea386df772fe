/*
 * Drives a log-on to another station's server through the session's ClientPart: start closes the
 * own request listener, connects the client and runs a one-second countdown, while handlers on the
 * client's signals report the connection and the server's number. The attempt counter
 * Verbindungsversuche lives on the client and counts both countdown ticks and refused connections.
 * Giving up calls fail, which stops both timers, and returnToOwnServer restores the previous
 * event, single-station mode and the own listener. User messages are queued through tell.
 */
#include "core/network/log_on.h"

#include "core/network/client_part.h"
#include "core/network/server_sockets.h"
#include "core/session.h"
#include "platform/sound.h"

#include <QDebug>
#include <QTimer>

namespace velocan {

const QString LogOn::kCountdownFailed = QStringLiteral(
    "Eine Verbindung zum angegebenen Server konnte nicht hergestellt werden. Bitte versuchen Sie es noch einmal.");
const QString LogOn::kUnreachable
    = QStringLiteral("Es konnte leider keine Verbindung zum angegebenen Server hergestellt werden.\n\rBitte überprüfen "
                     "Sie die Netzwerkverbindungen und die Schreibweise des Servernamens !");
const QString LogOn::kNoConnection
    = QStringLiteral("Es besteht momentan keine Verbindung zum Server.\n\rBitte versuchen Sie es noch einmal.");

// Each request becomes a line with its first letter upper-cased, e.g. "ergebnis 12" gives "-
// Ergebnis 12".
QString LogOn::connectionLostText(const QStringList& unconfirmed, const QStringList& kept)
{
    const auto aufzaehlen = [](const QStringList& requests) {
        QString text;
        for (const QString& request : requests)
            text += QStringLiteral("\n\r- ") + request.left(1).toUpper() + request.mid(1);
        return text;
    };
    QString pending;
    if (unconfirmed.isEmpty() && kept.isEmpty()) {
        pending = QStringLiteral(
            "Bis zum Ausfall hatte der Server alle zuletzt eingegebenen Daten bestätigt; es stand nichts aus.");
    }
    // Assigned rather than appended, since the nothing-pending text is never set when this list is
    // non-empty.
    if (!unconfirmed.isEmpty())
        pending = QStringLiteral("Diese zuletzt eingegebenen Daten hat der Server nicht mehr bestätigt; sie gelten "
                                 "als nicht gespeichert. Bitte prüfen Sie nach dem Neustart des Servers, ob sie "
                                 "fehlen, bevor Sie sie erneut eingeben:")
            + aufzaehlen(unconfirmed);
    // What the station's list of results keeps is neither lost nor to be typed again.
    if (!kept.isEmpty())
        pending += (pending.isEmpty() ? QString() : QStringLiteral("\n\r"))
            + QStringLiteral("Diese Ergebnisse hat der Server noch nicht bestätigt; sie bleiben in der Liste der "
                             "Ergebnisse dieser Station gesichert, auch wenn Velocan beendet wird, und werden "
                             "gesendet, sobald der Server wieder erreichbar ist:")
            + aufzaehlen(kept);
    return QStringLiteral("Die Verbindung zum Server ist ausgefallen. Bitte beenden Sie Velocan.\n\r") + pending
        + QStringLiteral("\n\rNach einem Neustart des Servers können Sie Velocan an dieser Workstation wieder "
                         "starten.");
}

LogOn::LogOn(Session& session, QObject* parent)
    : QObject(parent)
    , m_session(session)
    , m_countdown(new QTimer(this))
    , m_retry(new QTimer(this))
{
    m_countdown->setInterval(1000);
    connect(m_countdown, &QTimer::timeout, this, &LogOn::countdownTick);
    m_retry->setSingleShot(true);
    m_retry->setInterval(kRetryPauseMs);
    // Each retry computes serverHost again and reuses the port that start chose.
    connect(
        m_retry, &QTimer::timeout, this, [this] { m_session.client().connectToServer(serverHost(), m_serverPort); });
    ClientPart& client = m_session.client();
    connect(&client, &ClientPart::connected, this, [this] {
        // Ignores the own connection, where m_remote is false, and any connection after a number
        // has arrived; only a remote attempt's first connection stops the countdown.
        if (!m_remote || m_session.client().ClientID() != -1)
            return;
        m_countdown->stop();
        emit connectionEstablished();
    });
    connect(&client, &ClientPart::loggedOnToServer, this, [this] {
        const qint32 id = m_session.client().ClientID();
        // An ID below 1 is no completed log-on, so the attempt keeps running.
        if (!m_remote || id < 1)
            return;
        m_session.client().setAnmeldungLaeuft(false);
        emit loggedOn(id);
    });
    connect(&client, &ClientPart::connectionError, this,
        [this](QAbstractSocket::SocketError error, const QString&) { connectionError(error); });
}

LogOn::~LogOn() = default;

bool LogOn::running() const { return m_session.client().AnmeldungLaeuft(); }

void LogOn::start(const QString& serverEntry, const QString& eventFile, quint16 port)
{
    m_serverPort = port != 0 ? port : m_session.networkPorts().requests;
    ClientPart& client = m_session.client();
    // Counter, lost flag and ID start fresh, so an earlier attempt's ticks or refusals do not
    // shorten this one.
    client.setVerbindungsversuche(0);
    client.setVerbindungVerloren(false);
    client.resetClientID();
    m_countdown->start();
    // Kept so that returnToOwnServer can reopen the event this station had before.
    m_previousEvent = m_session.document().WettkampfDateiName();
    m_session.document().setEvent(eventFile);
    m_session.state().Netzmodus = NetworkRole::Client;
    client.setServerName(serverName(serverEntry));
    client.setAnmeldungLaeuft(true);
    // Set before connecting, so that the connected and error signals of this attempt are handled.
    m_remote = true;
    // The station stops serving itself: its own client's connection goes with the listener.
    m_session.serverSockets().close(ServerPort::Requests);
    client.disconnectFromServer();
    emit connectionStarting();
    client.connectToServer(serverHost(), m_serverPort);
}

// Example: two backslashes followed by SERVER1 give SERVER1; SERVER1 typed alone stays as it is.
QString LogOn::serverName(const QString& serverEntry)
{
    // The list shows a server it found with two backslashes before its name; a name typed by
    // hand may come without them.
    const QString prefix = QStringLiteral("\\\\");
    return serverEntry.startsWith(prefix) ? serverEntry.mid(prefix.size()) : serverEntry;
}

QString LogOn::serverHost() const
{
    // On a network inside this computer another station of this computer listens on the loopback
    // address only, while the computer's name it answered with may stand for another local address.
    const QHostAddress& listen = m_session.networkPorts().listenAddress;
    const QString& name = m_session.client().ServerName();
    if (listen.isLoopback() && name.compare(m_session.state().Computername, Qt::CaseInsensitive) == 0)
        return listen.toString();
    return name;
}

void LogOn::countdownTick()
{
    ClientPart& client = m_session.client();
    // The counter is shared with refused connections, so refusals also use up the countdown.
    client.setVerbindungsversuche(client.Verbindungsversuche() + 1);
    // With 15 seconds the status counts down from 14 to 0 over ticks 1 to 15, and the 16th tick
    // fails.
    if (client.Verbindungsversuche() > kCountdownSeconds) {
        client.setVerbindungsversuche(0);
        m_session.sound().warningBeep();
        fail();
        tell(Tell::Notice, kCountdownFailed);
        return;
    }
    if (client.ServerName() != u"localhost")
        emit statusText(QStringLiteral("   Verbindungsversuch mit Server ") + client.ServerName()
            + QStringLiteral(" ... (") + QString::number(kCountdownSeconds - client.Verbindungsversuche())
            + QStringLiteral(" sec)"));
}

void LogOn::connectionError(QAbstractSocket::SocketError error)
{
    if (!m_remote)
        return; // the own server's connection: closing the program, nothing to report
    ClientPart& client = m_session.client();
    emit statusText(QStringLiteral("Netzwerkfehler: ") + QString::number(errorCode(error)));
    switch (error) {
    case QAbstractSocket::RemoteHostClosedError:
        // No fail here: the station stays disconnected from the remote server instead of reopening
        // its own listener.
        client.setVerbindungVerloren(true);
        // Told once the connection's end has been handled, with what was still unconfirmed.
        tell(Tell::Warning, {});
        return;
    case QAbstractSocket::HostNotFoundError:
    case QAbstractSocket::NetworkError:
    case QAbstractSocket::SocketAddressNotAvailableError:
        fail();
        tell(Tell::Warning, kUnreachable);
        return;
    case QAbstractSocket::ConnectionRefusedError:
        // The third refusal gives up; the first two retry after kRetryPauseMs, and countdown ticks
        // already in the counter bring giving up sooner.
        client.setVerbindungsversuche(client.Verbindungsversuche() + 1);
        if (client.Verbindungsversuche() >= kRefusalsBeforeGivingUp) {
            // fail runs only while the attempt is still active; otherwise only the warning is
            // shown.
            if (client.AnmeldungLaeuft())
                fail();
            tell(Tell::Warning, kNoConnection);
            return;
        }
        // Tried again after a pause that does not block the window.
        m_retry->start();
        return;
    default:
        qWarning() << "log-on: connection error" << error;
        return;
    }
}

// Kind and text are captured; an empty warning text becomes connectionLostText only at delivery,
// so the request lists show the state after the connection's end was processed.
void LogOn::tell(Tell kind, const QString& text)
{
    // Never from inside the socket's event: the user is told from the event loop.
    QTimer::singleShot(0, this, [this, kind, text] {
        if (kind == Tell::Notice)
            emit noticeForUser(text);
        else
            emit warningForUser(text.isEmpty()
                    ? connectionLostText(m_session.client().unconfirmedRequests(), m_session.client().keptRequests())
                    : text);
    });
}

void LogOn::fail()
{
    // Stopping both timers first keeps a late tick or retry from acting on the restored single
    // station.
    m_countdown->stop();
    m_retry->stop();
    m_session.client().setAnmeldungLaeuft(false);
    emit statusText(QString());
    returnToOwnServer();
    emit failed();
}

void LogOn::returnToOwnServer()
{
    ClientPart& client = m_session.client();
    // Cleared before disconnecting, so the error and connection signals the return causes are
    // ignored by this class's handlers.
    m_remote = false;
    client.disconnectFromServer();
    client.resetClientID();
    client.setServerName(QStringLiteral("localhost"));
    m_session.document().setEvent(m_previousEvent);
    m_session.state().Netzmodus = NetworkRole::Einzelplatz;
    ServerSockets& sockets = m_session.serverSockets();
    // If the listener cannot reopen, the client stays disconnected and only a log warning is
    // written.
    if (sockets.listen(ServerPort::Requests))
        client.connectToServer(QStringLiteral("localhost"), sockets.serverPort(ServerPort::Requests));
    else
        qWarning() << "log-on: own server not restarted:" << sockets.errorString(ServerPort::Requests);
}

// Fixed codes for the errors named here; any other error shows 10000 plus its enum value.
int LogOn::errorCode(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::RemoteHostClosedError:
        return 10053;
    case QAbstractSocket::SocketAddressNotAvailableError:
        return 10049;
    case QAbstractSocket::HostNotFoundError:
    case QAbstractSocket::NetworkError:
        return 10065;
    case QAbstractSocket::ConnectionRefusedError:
        return 10061;
    case QAbstractSocket::SocketTimeoutError:
        return 10060;
    default:
        return 10000 + static_cast<int>(error);
    }
}

} // namespace velocan
