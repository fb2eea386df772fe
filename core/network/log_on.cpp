#include "core/network/log_on.h"

#include "core/network/client_part.h"
#include "core/network/server_sockets.h"
#include "core/prompter.h"
#include "core/session.h"
#include "platform/sound.h"

#include <QDebug>
#include <QTimer>

namespace velocan {

const QString LogOn::kCountdownFailed = QStringLiteral(
    "Eine Verbindung zum angegebenen Server konnte nicht hergestellt werden. Bitte versuchen Sie es noch einmal.");
const QString LogOn::kConnectionLost = QStringLiteral(
    "Die Verbindung zum Server ist ausgefallen. Bitte beenden Sie Velocan. Die zuletzt eingegebenen Daten wurden "
    "nicht gespeichert.\n\rNach einem Neustart des Servers können Sie Velocan an dieser Workstation wieder starten.");
const QString LogOn::kUnreachable
    = QStringLiteral("Es konnte leider keine Verbindung zum angegebenen Server hergestellt werden.\n\rBitte überprüfen "
                     "Sie die Netzwerkverbindungen und die Schreibweise des Servernamens !");
const QString LogOn::kNoConnection
    = QStringLiteral("Es besteht momentan keine Verbindung zum Server.\n\rBitte versuchen Sie es noch einmal.");

LogOn::LogOn(Session& session, MainWindowReactions& mainWindow, QObject* parent)
    : QObject(parent)
    , m_session(session)
    , m_main(mainWindow)
    , m_countdown(new QTimer(this))
    , m_retry(new QTimer(this))
{
    m_countdown->setInterval(1000);
    connect(m_countdown, &QTimer::timeout, this, &LogOn::countdownTick);
    m_retry->setSingleShot(true);
    m_retry->setInterval(kRetryPauseMs);
    connect(
        m_retry, &QTimer::timeout, this, [this] { m_session.client().connectToServer(serverHost(), m_serverPort); });
    ClientPart& client = m_session.client();
    connect(&client, &ClientPart::connected, this, [this] {
        if (!m_remote || m_session.client().ClientID() != -1)
            return;
        m_countdown->stop();
        m_main.connectionEstablished();
    });
    connect(&client, &ClientPart::clientIdChanged, this, [this](qint32 id) {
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
    client.setVerbindungsversuche(0);
    client.setVerbindungVerloren(false);
    client.resetClientID();
    m_countdown->start();
    m_previousEvent = m_session.document().WettkampfDateiName();
    m_session.document().setEvent(eventFile);
    m_session.state().Netzmodus = NetworkRole::Client;
    client.setServerName(serverName(serverEntry));
    client.setAnmeldungLaeuft(true);
    m_remote = true;
    // The station stops serving itself: its own client's connection goes with the listener.
    m_session.serverSockets().close(ServerPort::Requests);
    client.disconnectFromServer();
    m_main.connectionStarting();
    client.connectToServer(serverHost(), m_serverPort);
}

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
    client.setVerbindungsversuche(client.Verbindungsversuche() + 1);
    if (client.Verbindungsversuche() > kCountdownSeconds) {
        client.setVerbindungsversuche(0);
        m_session.sound().warningBeep();
        m_session.prompter().notice(kCountdownFailed);
        fail();
        return;
    }
    if (client.ServerName() != u"localhost")
        statusText(QStringLiteral("   Verbindungsversuch mit Server ") + client.ServerName() + QStringLiteral(" ... (")
            + QString::number(kCountdownSeconds - client.Verbindungsversuche()) + QStringLiteral(" sec)"));
}

void LogOn::connectionError(QAbstractSocket::SocketError error)
{
    if (!m_remote)
        return; // the own server's connection: closing the program, nothing to report
    ClientPart& client = m_session.client();
    statusText(QStringLiteral("Netzwerkfehler: ") + QString::number(errorCode(error)));
    switch (error) {
    case QAbstractSocket::RemoteHostClosedError:
        client.setVerbindungVerloren(true);
        m_session.prompter().message(kConnectionLost, MsgType::Warning);
        return;
    case QAbstractSocket::HostNotFoundError:
    case QAbstractSocket::NetworkError:
    case QAbstractSocket::SocketAddressNotAvailableError:
        m_session.prompter().message(kUnreachable, MsgType::Warning);
        fail();
        return;
    case QAbstractSocket::ConnectionRefusedError:
        client.setVerbindungsversuche(client.Verbindungsversuche() + 1);
        if (client.Verbindungsversuche() >= kRefusalsBeforeGivingUp) {
            m_session.prompter().message(kNoConnection, MsgType::Warning);
            if (client.AnmeldungLaeuft())
                fail();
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

void LogOn::fail()
{
    m_countdown->stop();
    m_retry->stop();
    m_session.client().setAnmeldungLaeuft(false);
    statusText(QString());
    returnToOwnServer();
    m_main.logOnEnded();
    emit failed();
}

void LogOn::returnToOwnServer()
{
    ClientPart& client = m_session.client();
    m_remote = false;
    client.disconnectFromServer();
    client.resetClientID();
    client.setServerName(QStringLiteral("localhost"));
    m_session.document().setEvent(m_previousEvent);
    m_session.state().Netzmodus = NetworkRole::Einzelplatz;
    ServerSockets& sockets = m_session.serverSockets();
    if (sockets.listen(ServerPort::Requests))
        client.connectToServer(QStringLiteral("localhost"), sockets.serverPort(ServerPort::Requests));
    else
        qWarning() << "log-on: own server not restarted:" << sockets.errorString(ServerPort::Requests);
}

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

void LogOn::statusText(const QString& text) { m_main.setStatusText(0, text); }

} // namespace velocan
