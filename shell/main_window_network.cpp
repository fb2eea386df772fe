// The main window in the event network: its listeners and own client at creation, the log-on to
// another server, and what the client part and the request server report back.
#include "shell/main_window.h"

#include "capture/result_outbox.h"

#include "core/network/client_part.h"
#include "core/network/requests_in_flight.h"
#include "core/network/server_requests.h"
#include "core/network/server_sockets.h"
#include "core/prompter.h"
#include "core/session.h"
#include "shell/server_logon_window.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>

namespace velocan {

namespace {
    Q_LOGGING_CATEGORY(lcStartup, "velocan.startup", QtWarningMsg)
    Q_LOGGING_CATEGORY(lcStation, "velocan.network.station", QtWarningMsg)
} // namespace

CommandContext MainWindow::networkContext(const CommandContext& from)
{
    CommandContext c;
    c.workstation = from.workstation;
    c.workstationsLoggedOn = from.workstationsLoggedOn;
    c.connecting = from.connecting;
    c.manualEntryWindowsOpen = from.manualEntryWindowsOpen;
    c.automaticDownload = from.automaticDownload;
    return c;
}

void MainWindow::startNetwork()
{
    ServerSockets& sockets = m_session.serverSockets();
    ClientPart& client = m_session.client();
    m_logOn = new LogOn(m_session, this);
    connect(m_logOn, &LogOn::connectionStarting, this, &MainWindow::connectionStarting);
    connect(m_logOn, &LogOn::connectionEstablished, this, &MainWindow::connectionEstablished);
    connect(m_logOn, &LogOn::failed, this, &MainWindow::logOnEnded);
    connect(m_logOn, &LogOn::statusText, this, [this](const QString& text) { setStatusText(0, text); });
    // What the network layer has to say is shown once the socket's event has been handled.
    connect(m_logOn, &LogOn::noticeForUser, this, &MainWindow::notice, Qt::QueuedConnection);
    connect(
        m_logOn, &LogOn::warningForUser, this,
        [this](const QString& text) { m_session.programNotices().tell(text, MsgType::Warning); }, Qt::QueuedConnection);
    connect(&m_session.requestServer(), &RequestServer::angemeldeteClientsChanged, this,
        &MainWindow::workstationCountChanged);
    connect(&client, &ClientPart::connected, this, [this] {
        if (m_session.client().ClientID() == -1)
            connectionEstablished();
    });
    connect(&client, &ClientPart::loggedOnToServer, this, [this](const QString& serverName) {
        m_session.prompter().information(QStringLiteral("Willkommen am Server ") + serverName);
        workstationLoggedOn(serverName);
    });
    connect(&client, &ClientPart::serverEventRead, this, &MainWindow::serverEventRead);
    connect(&client, &ClientPart::statusText, this, &MainWindow::setStatusText);
    connect(&client, &ClientPart::outcomeUnclaimed, this, &MainWindow::tellOutcome, Qt::QueuedConnection);
    connect(
        &client, &ClientPart::problem, this,
        [this](const QString& text) { m_session.programNotices().tell(text, MsgType::Error); }, Qt::QueuedConnection);
    // A failed save of the server part is shown here, after its replies have gone out.
    connect(&sockets, &ServerSockets::notices, this, &MainWindow::showServerNotices, Qt::QueuedConnection);
    connect(&client, &ClientPart::connectionError, this, [this](QAbstractSocket::SocketError, const QString& text) {
        qCWarning(lcStartup) << "Netzwerkfehler:" << text;
    });

    // The own client connects only to a listener of this station: when the port is taken by
    // another program, the station works without its server part rather than with a stranger's.
    // Its connection is made within a few turns of the event loop, so the commands stay on.
    client.resetClientID();
    client.setServerName(QStringLiteral("localhost"));
    // While the last event is still to be opened, requests wait for it: a restarted server takes
    // what arrives in the meantime instead of refusing it.
    sockets.holdRequests(state().LetzteVeranstaltungLaden && !state().LetzteVeranstaltung.isEmpty());
    if (sockets.listen(ServerPort::Requests)) {
        client.connectToServer(QStringLiteral("localhost"), sockets.serverPort(ServerPort::Requests));
    } else {
        qCWarning(lcStartup) << "Server nicht gestartet:" << sockets.errorString(ServerPort::Requests);
        // Without it every registration here fails for want of a connection; the user hears why
        // once, now, and how to move the port.
        const QString reason = sockets.error(ServerPort::Requests) == QAbstractSocket::AddressInUseError
            ? QStringLiteral("ein anderes Programm benutzt ihn bereits")
            : sockets.errorString(ServerPort::Requests);
        notice(requestPortUnavailableText(sockets.ports().requests, reason));
    }
    if (!sockets.listen(ServerPort::ResultCopies))
        qCWarning(lcStartup) << "Ergebnisport nicht geöffnet:" << sockets.errorString(ServerPort::ResultCopies);
    if (!m_discovery.open(m_session.networkPorts(), state().Computername))
        qCWarning(lcStartup) << "Serversuche nicht möglich:" << m_discovery.errorString();
}

QString MainWindow::requestPortUnavailableText(quint16 port, const QString& reason)
{
    return QStringLiteral("Der Anfrageport %1 kann nicht geöffnet werden: %2.\n\r"
                          "Dieser Rechner kann deshalb nicht als Server arbeiten: was hier erfasst wird, erreicht "
                          "keinen Server, und keine Workstation kann sich hier anmelden.\n\r"
                          "Ein anderer Port wird in der Datei Velocan.Ini im Abschnitt [Netzwerk] mit dem Eintrag "
                          "„Anfrageport“ eingestellt; alle Rechner einer Veranstaltung brauchen denselben.")
        .arg(port)
        .arg(reason);
}

void MainWindow::openServerLogOn()
{
    m_session.client().setVerbindungsversuche(0);
    ServerLogonWindow choice(m_session, m_discovery, this);
    choice.ScanningVelocanNetwork();
    if (choice.exec() != QDialog::Accepted)
        return;
    logOnTo(choice.m_serverBox->currentText(), choice.m_eventFileEdit->text());
}

void MainWindow::logOnTo(const QString& serverEntry, const QString& eventFile, quint16 port)
{
    // The server's event becomes the open one: no window of this station's event stays, and the
    // station's event is whole on disk first; no download replaces a file meanwhile.
    const TransfersHeld held(m_admin);
    if (!closeWindowsOfEvent(document().eventOpen()
                ? QStringLiteral("Diese Station soll sich am Server \"%1\" anmelden.").arg(serverEntry)
                : QString()))
        return;
    QString kept;
    if (const QString failed = keepOpenEventOnDisk(&kept); !failed.isEmpty()) {
        notice(failed);
        return;
    }
    if (!kept.isEmpty())
        notice(kept);
    m_discovery.stopSearch();
    m_logOn->start(serverEntry, eventFile, port);
}

bool MainWindow::requestsOfTheWindowsServed()
{
    const QString failed
        = requestsinflight::serveBeforeAnotherEventOpens(m_session.client(), m_session.serverSockets());
    if (!failed.isEmpty())
        notice(failed.toHtmlEscaped());
    return failed.isEmpty();
}

void MainWindow::workstationCountChanged(int count)
{
    qCInfo(lcStation) << "Angemeldete Workstations:" << count;
    if (count > 0) {
        state().Netzmodus = NetworkRole::Server;
        statusPanel(0)->setText(QStringLiteral("   Dieser Rechner ist Server !"));
    }
    m_context.workstationsLoggedOn = count > 0;
    updateCommands();
}

void MainWindow::setStatusText(int panel, const QString& text)
{
    if (panel < 0 || panel >= 3)
        return;
    statusPanel(panel)->setText(text);
    statusPanel(panel)->setToolTip(text);
}

void MainWindow::workstationLoggedOn(const QString& serverName)
{
    qCInfo(lcStation) << "Angemeldet am Server" << serverName;
    m_context.workstation = true;
    m_context.connecting = false;
    setEventEditorCaption(QStringLiteral("Die aktuelle Veranstaltung kann nur am Server bearbeitet werden"));
    statusPanel(0)->setText(QStringLiteral("   Verbunden mit Server :  ") + serverName);
    updateCommands();
}

void MainWindow::tellOutcome(const ReplyOutcome& outcome)
{
    const QString text = replyoutcome::message(outcome);
    if (text.isEmpty())
        return;
    // Said on the program's own initiative: a window that takes times shows it in its notices.
    if (outcome.kind == ReplyOutcome::Kind::Refused)
        m_session.programNotices().tell(text, MsgType::Warning, QStringLiteral("ACHTUNG !"));
    else
        m_session.programNotices().tell(text, MsgType::Warning);
}

void MainWindow::showServerNotices(const QStringList& texts)
{
    for (const QString& text : texts) {
        if (m_serverNoticesShown.contains(text))
            continue;
        m_serverNoticesShown.append(text);
        // The box runs its own event loop; the server goes on answering meanwhile. A window that
        // takes times shows it in its notices instead.
        QPointer<MainWindow> self(this);
        m_session.programNotices().notice(text);
        if (!self)
            return;
        m_serverNoticesShown.removeOne(text);
    }
}

void MainWindow::serverEventRead(const ServerEventView& event)
{
    // The server's event is open at this workstation: what the station kept unsent for it is
    // said with the opening.
    ResultOutbox::of(m_session).uebernahmeMelden();
    m_context.event = CommandContext::Event::Loaded;
    m_context.competitions = event.lapRun.has_value();
    m_context.lapEvent = event.lapRun.value_or(false);
    m_headlineLabel->setText(event.label);
    updateCommands();
}

void MainWindow::connectionStarting()
{
    m_context.connecting = true;
    const QString& server = m_session.client().ServerName();
    if (server != u"localhost")
        statusPanel(0)->setText(QStringLiteral("   Verbindungsversuch mit Server ") + server + QStringLiteral(" ..."));
    updateCommands();
}

void MainWindow::connectionEstablished()
{
    m_context.connecting = false;
    updateCommands();
}

void MainWindow::logOnEnded()
{
    // The log-on failed: the station's own event is open again.
    ResultOutbox::of(m_session).uebernahmeMelden();
    m_context.connecting = false;
    statusPanel(0)->clear();
    updateCommands();
}

} // namespace velocan
