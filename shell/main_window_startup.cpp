// The main window's start-up and close-down: the program folder, the starter database and the
// network at creation, the database check at the first activation, the last event loaded after
// the window is up, and the questions and clean-up on closing.
#include "shell/main_window.h"

#include "capture/result_outbox.h"
#include "core/network/client_part.h"
#include "core/network/server_sockets.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/starter_database.h"
#include "core/ui/escape_key.h"
#include "core/ui/window_placement.h"
#include "shell/startup.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLoggingCategory>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>

#include <utility>

namespace velocan {

namespace {
    Q_LOGGING_CATEGORY(lcStartup, "velocan.startup", QtWarningMsg)
} // namespace

void MainWindow::setUp()
{
    const startup::FolderReport folder
        = startup::prepareProgramFolder(state(), m_session.settings(), state().ProgrammPfad);
    qCInfo(lcStartup) << "Programmordner" << state().ProgrammPfad;
    m_startupFailed = folder.failed;
    for (const QString& message : folder.messages)
        notice(message);
    m_session.applyConfiguredPorts();

    SetUserInterface();
    openDatabase();
    state().BackupZiel.clear();

    // The shared lists start empty: the event and relay lists in the document, the others in
    // the shared state.
    document().clear();
    // From now on the station's list of unsent results follows the event's opening and closing.
    ResultOutbox::einrichten(m_session);

    startNetwork();

    SetFormDesign(this);
    qCInfo(lcStartup) << "Hauptfenster erzeugt";
}

void MainWindow::openDatabase()
{
    m_session.setDatabase(std::make_unique<StarterDatabase>(
        StarterDatabase::defaultPath(state().ProgrammPfad), DatabaseLogin::read(m_session.settings())));
    QString error;
    switch (startup::openStarterDatabase(m_session.database(), &error)) {
    case startup::DatabaseOutcome::Opened:
        qCInfo(lcStartup) << "Datenbank geöffnet";
        break;
    case startup::DatabaseOutcome::Created:
        qCInfo(lcStartup) << "Datenbank erzeugt";
        notice(StarterDatabase::kDatenbankErzeugt);
        break;
    case startup::DatabaseOutcome::Failed:
        qCWarning(lcStartup) << "Datenbank nicht verfügbar:" << error;
        m_startupFailed = true;
        notice(QStringLiteral("Die Starterdatenbank konnte nicht geöffnet werden.<br />%1").arg(error.toHtmlEscaped()));
        break;
    }
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (event->spontaneous())
        return;
    if (m_startupStage == StartupStage::Created) {
        centreOnScreen(this);
        scheduleLastEventLoad();
        // Without a window manager no activation may ever arrive; the first activation's work
        // must still run once the window is up.
        QTimer::singleShot(0, this, &MainWindow::activateFirstTime);
    }
}

void MainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        activateFirstTime();
}

void MainWindow::scheduleLastEventLoad()
{
    if (state().LetzteVeranstaltungLaden && !state().LetzteVeranstaltung.isEmpty()) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_headlineLabel->setText(QStringLiteral("Lade zuletzt bearbeitete Veranstaltung ..."));
        m_loadPending = true;
        m_loadTimer->start(kLoadDelayMs);
    }
}

void MainWindow::activateFirstTime()
{
    if (m_startupStage != StartupStage::Created)
        return;
    m_startupStage = StartupStage::Activated;
    if (state().DBPruefen && m_session.hasDatabase() && m_session.database().isOpen()) {
        m_purgePanel->show();
        m_purgePanel->raise();
        m_purgeProgressBar->setValue(0);
        const int jahr = state().AktuellesJahr.toInt();
        const int removed = m_session.database().PurgeStarter(jahr, state().DBLoeschJahre, [this](int done, int total) {
            m_purgeProgressBar->setMaximum(std::max(total, 1));
            m_purgeProgressBar->setValue(done);
            if (done > 0)
                m_purgeCountLabel->setText(QStringLiteral("%1 Einträge gelöscht").arg(done));
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
        if (removed < 0)
            notice(QStringLiteral("Die Überprüfung der Starterdatenbank ist fehlgeschlagen.<br />%1")
                       .arg(m_session.database().lastError().toHtmlEscaped()));
        qCInfo(lcStartup) << "Starterdatenbank überprüft," << removed << "Einträge gelöscht";
    }
    delete m_purgePanel;
    m_purgePanel = nullptr;
    m_purgeProgressBar = nullptr;
    m_purgeCountLabel = nullptr;
    finishStartupWhenDone();
}

void MainWindow::loadLastEvent()
{
    m_loadTimer->stop();
    if (!m_loadPending)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    m_loadPending = false;
    const QString path = state().LetzteVeranstaltung;
    if (!path.isEmpty()) {
        if (QFileInfo::exists(path)) {
            QApplication::restoreOverrideCursor();
            LoadEvent(path);
        } else {
            QApplication::restoreOverrideCursor();
            m_headlineLabel->setText(kKeineVeranstaltung);
            // Requests are answered (without an event) while the notice waits for its click.
            m_session.serverSockets().holdRequests(false);
            notice(QStringLiteral("Die zuletzt bearbeitete Velocan-Wettkampfdatei konnte nicht gefunden werden."));
        }
    } else {
        QApplication::restoreOverrideCursor();
    }
    // The held requests are served on the event now open, or refused as they would be without one.
    m_session.serverSockets().holdRequests(false);
    finishStartupWhenDone();
}

void MainWindow::finishStartupWhenDone()
{
    if (m_startupReported || m_startupStage == StartupStage::Created || m_loadPending)
        return;
    m_startupReported = true;
    qCInfo(lcStartup) << "Start abgeschlossen";
    emit startupCompleted();
}

bool MainWindow::mayClose()
{
    if (m_session.client().ClientID() == 0 && m_session.serverSockets().connections(ServerPort::Requests).size() >= 2
        && !m_session.prompter().confirm(QStringLiteral("Möglicherweise ist noch nicht an allen Workstation "
                                                        "Velocan beendet worden.\n\rMöchten Sie den Server "
                                                        "dennoch schließen?"),
            SafeAnswer::No))
        return false;
    // Every window opened from here is asked before any of them closes (a capture window with
    // detections waiting, its reading or its stopwatch running, a record or an entry typed and not
    // saved, an event definition or a time list changed), the innermost first: "Nein" in one of
    // them keeps every window and this one as they were, and nothing has been emptied. A refused
    // close also keeps this window on screen, so the program never quits under a window that
    // refused.
    return closeAllAfterAsking(openWindowsHeldBy(this));
}

bool MainWindow::closeDown(CloseMode mode)
{
    ClientPart& client = m_session.client();
    ServerSockets& sockets = m_session.serverSockets();
    if (mode == CloseMode::Ask && !mayClose())
        return false;
    // The workstation logs off at its server; the stations logged on here lose their connection
    // when the listeners close.
    client.logOff();
    document().clear();
    client.clearEinlaufmeldungen();
    state().ZeitmessStrecken.clear();
    state().ZeitmessPunkte.clear();
    state().Mannschaftsliste.clear();
    state().EtapKonfigListe.clear();
    state().EtapDateiListe.clear();
    for (ServerPort port : { ServerPort::Requests, ServerPort::LapCounting, ServerPort::ResultCopies })
        sockets.close(port);
    m_discovery.close();
    return true;
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // "Schliessen" has asked already.
    if (!closeDown(std::exchange(m_closingAsked, false) ? CloseMode::Unattended : CloseMode::Ask)) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

} // namespace velocan
