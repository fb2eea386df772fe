#include "shell/main_window.h"

#include "capture/results_file.h"
#include "capture/ui/time_reader_window.h"
#include "core/competition_block.h"
#include "core/configuration.h"
#include "core/event_lines.h"
#include "core/event_lookups.h"
#include "core/event_upgrade.h"
#include "core/ini_file.h"
#include "core/network/client_part.h"
#include "core/network/server_requests.h"
#include "core/network/server_sockets.h"
#include "core/program_folder.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/starter_database.h"
#include "core/text_file.h"
#include "core/time_text.h"
#include "core/ui/common_look.h"
#include "core/ui/configuration_window.h"
#include "core/ui/info_window.h"
#include "output/csv_lists.h"
#include "output/html_lists.h"
#include "output/list_options.h"
#include "output/ui/certificates/certificate_commands.h"
#include "output/ui/list_export.h"
#include "output/ui/list_preview.h"
#include "output/ui/output_window.h"
#include "output/ui/reglists/registration_lists_window.h"
#include "output/ui/result_list_dialog.h"
#include "platform/document_opener.h"
#include "platform/sound.h"
#include "registration/ui/event_editor/event_editor.h"
#include "registration/ui/participants/participant_entry_window.h"
#include "registration/ui/teams/club_rename_window.h"
#include "registration/ui/teams/team_scoring_preparation_window.h"
#include "shell/server_logon_window.h"
#include "shell/startup.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

Q_LOGGING_CATEGORY(lcStartup, "velocan.startup", QtWarningMsg)
Q_LOGGING_CATEGORY(lcStation, "velocan.network.station", QtWarningMsg)

namespace velocan {

const QString MainWindow::kKeineVeranstaltung
    = QStringLiteral("Bitte öffnen Sie eine Veranstaltungsdatei oder legen Sie eine neue Veranstaltung an !");
const QString MainWindow::kNeueVeranstaltung = QStringLiteral("Neue Veranstaltung anlegen");
const QString MainWindow::kAktuelleVeranstaltung = QStringLiteral("Aktuelle Veranstaltung bearbeiten");

namespace {
    constexpr int kClientWidth = 784;
    constexpr int kClientHeight = 542;
    constexpr int kStatusBarHeight = 19;
    constexpr int kButtonSize = 45;
    constexpr int kButtonLeft = 24;
    constexpr int kLabelLeft = kButtonLeft + kButtonSize + 12;
    constexpr int kLoadDelayMs = 3000;

    const QString kEventFilter = QStringLiteral("Velocan-Teilnehmerdatei (*.vca)");
} // namespace

MainWindow::MainWindow(Session& session, const QString& programmPfad, QWidget* parent)
    : QMainWindow(parent,
        Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
            | Qt::WindowCloseButtonHint)
    , m_session(session)
{
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QStringLiteral("Velocan"));
    state().ProgrammPfad = programmPfad;
    buildWindow();
    connectHandlers();
    FormCreate();
}

// The network lives as long as the window: the session outlives it.
MainWindow::~MainWindow()
{
    m_session.client().setMainWindow(nullptr);
    m_session.client().disconnectFromServer();
    for (ServerPort port : { ServerPort::Requests, ServerPort::LapCounting, ServerPort::ResultCopies })
        m_session.serverSockets().close(port);
}

SharedState& MainWindow::state() { return m_session.state(); }

EventDocument& MainWindow::document() { return m_session.document(); }

// ---------------------------------------------------------------------------------------------
// Creation

void MainWindow::FormCreate()
{
    const QStringList problems = startup::prepareProgramFolder(state(), m_session.settings(), state().ProgrammPfad);
    qCInfo(lcStartup) << "Programmordner" << state().ProgrammPfad;
    for (const QString& problem : problems)
        notice(problem);
    m_session.applyConfiguredPorts();

    SetUserInterface();
    openDatabase();
    state().BackupZiel.clear();

    // The shared lists start empty: the event and relay lists in the document, the others in
    // the shared state.
    document().clear();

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
        notice(QStringLiteral("Die Starterdatenbank konnte nicht geöffnet werden.<br />%1").arg(error.toHtmlEscaped()));
        break;
    }
}

void MainWindow::buildWindow()
{
    m_central = new QWidget(this);
    m_central->setObjectName(QStringLiteral("ClientArea"));
    m_central->setFixedSize(kClientWidth, kClientHeight - kStatusBarHeight);
    m_central->setMouseTracking(true);
    m_central->installEventFilter(this);
    setCentralWidget(m_central);

    auto* headlineFrame = new QFrame(m_central);
    headlineFrame->setObjectName(QStringLiteral("Panel2"));
    headlineFrame->setFrameStyle(QFrame::Panel | QFrame::Raised);
    headlineFrame->setLineWidth(2);
    headlineFrame->setGeometry(8, 8, kClientWidth - 16, 41);
    Label7 = new QLabel(kKeineVeranstaltung, headlineFrame);
    Label7->setObjectName(QStringLiteral("Label7"));
    Label7->setAlignment(Qt::AlignCenter);
    QFont headlineFont = Label7->font();
    headlineFont.setBold(true);
    headlineFont.setPointSize(10);
    Label7->setFont(headlineFont);
    QPalette headlinePalette = Label7->palette();
    headlinePalette.setColor(QPalette::WindowText, QColor(0x80, 0x00, 0x00));
    Label7->setPalette(headlinePalette);
    auto* headlineLayout = new QVBoxLayout(headlineFrame);
    headlineLayout->setContentsMargins(4, 2, 4, 2);
    headlineLayout->addWidget(Label7);

    buildCommands();
    SpeedButton1 = addButton(Command::EventEditor, QStringLiteral("Label1"), 65, QStyle::SP_FileIcon, Label1);
    SpeedButton2
        = addButton(Command::Registration, QStringLiteral("Label2"), 122, QStyle::SP_FileDialogDetailedView, Label2);
    SpeedButton8
        = addButton(Command::SpeakerInformation, QStringLiteral("Label10"), 179, QStyle::SP_MediaVolume, Label10);
    SpeedButton6
        = addButton(Command::FinishOrder, QStringLiteral("Label16"), 236, QStyle::SP_FileDialogListView, Label16);
    SpeedButton3 = addButton(Command::CaptureChooser, QStringLiteral("Label3"), 293, QStyle::SP_BrowserReload, Label3);
    SpeedButton4
        = addButton(Command::ListOutput, QStringLiteral("Label4"), 350, QStyle::SP_FileDialogContentsView, Label4);
    SpeedButton5
        = addButton(Command::CertificateChooser, QStringLiteral("Label5"), 407, QStyle::SP_DialogApplyButton, Label5);
    SpeedButton7 = addButton(Command::NetworkLogOn, QStringLiteral("Label8"), 464, QStyle::SP_DriveNetIcon, Label8);

    // The chooser panel: hidden until a chooser is opened.
    PopUpPanel2 = new QFrame(m_central);
    PopUpPanel2->setObjectName(QStringLiteral("PopUpPanel2"));
    PopUpPanel2->setFrameStyle(QFrame::Panel | QFrame::Raised);
    PopUpPanel2->setGeometry(300, 160, 360, 170);
    RadioGroup1 = new QGroupBox(QStringLiteral(" Bitte auswählen "), PopUpPanel2);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    RadioGroup1->setGeometry(16, 16, 328, 80);
    new QVBoxLayout(RadioGroup1);
    Button1 = new QPushButton(QStringLiteral("&Weiter >>"), PopUpPanel2);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(184, 130, 100, 25);
    Button1->setEnabled(false);
    Button2 = new QPushButton(QStringLiteral("<< Z&urück"), PopUpPanel2);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(76, 130, 100, 25);
    connect(Button2, &QPushButton::clicked, this, &MainWindow::Button2Click);
    connect(Button1, &QPushButton::clicked, this, &MainWindow::Button1Click);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), PopUpPanel2);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &MainWindow::Button2Click);
    PopUpPanel2->hide();

    // The progress of the starter-database purge at the first activation.
    Panel1 = new QFrame(m_central);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setGeometry(260, 200, 360, 100);
    auto* panelLayout = new QVBoxLayout(Panel1);
    auto* panelCaption = new QLabel(QStringLiteral("Überprüfung der Starterdatenbank ...."), Panel1);
    panelCaption->setAlignment(Qt::AlignCenter);
    ProgressBar1 = new QProgressBar(Panel1);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    Label11 = new QLabel(Panel1);
    Label11->setObjectName(QStringLiteral("Label11"));
    Label11->setAlignment(Qt::AlignCenter);
    panelLayout->addWidget(panelCaption);
    panelLayout->addWidget(ProgressBar1);
    panelLayout->addWidget(Label11);
    Panel1->hide();

    auto* bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setFixedHeight(kStatusBarHeight);
    bar->setSizeGripEnabled(false);
    const int widths[3] = { 300, 150, 400 };
    for (int i = 0; i < 3; ++i) {
        m_statusPanels[i] = new QLabel(bar);
        m_statusPanels[i]->setObjectName(QStringLiteral("StatusBar1Panel%1").arg(i));
        m_statusPanels[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        m_statusPanels[i]->setFixedWidth(widths[i]);
        bar->addWidget(m_statusPanels[i]);
    }
    setStatusBar(bar);

    LoadTimer = new QTimer(this);
    LoadTimer->setObjectName(QStringLiteral("LoadTimer"));
    LoadTimer->setInterval(kLoadDelayMs);
    LoadTimer->setSingleShot(true);
    connect(LoadTimer, &QTimer::timeout, this, &MainWindow::LoadTimerTimer);

    // The client area below the menu bar is 784 x 542 pixels, status bar included; the window
    // keeps its size (minimise and system menu only).
    setFixedSize(kClientWidth, menuBar()->sizeHint().height() + kClientHeight);
}

void MainWindow::buildCommands()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    QHash<QString, QMenu*> menus;
    const auto topMenu = [&](const QString& name, const QString& text) {
        QMenu* m = bar->addMenu(text);
        m->setObjectName(name);
        m->menuAction()->setObjectName(name + QStringLiteral("Item"));
        menus.insert(name, m);
    };
    topMenu(QStringLiteral("Veranstaltung1"), QStringLiteral("&Veranstaltung"));
    topMenu(QStringLiteral("Zeitmessung1"), QStringLiteral("&Zeitmessung"));
    topMenu(QStringLiteral("Etappenlufe1"), QStringLiteral("Etappenläufe"));
    topMenu(QStringLiteral("Tools1"), QStringLiteral("&Tools"));
    topMenu(QStringLiteral("Datenbanken1"), QStringLiteral("&Datenbanken"));
    topMenu(QStringLiteral("Online1"), QStringLiteral("Online"));
    topMenu(QStringLiteral("Info1"), QStringLiteral("Inf&o"));

    const auto isSubmenu = [](const CommandLine& line) {
        for (const CommandLine& other : commandTable()) {
            if (other.menu && QLatin1String(other.menu) == QLatin1String(line.name))
                return true;
        }
        return false;
    };
    for (const CommandLine& line : commandTable()) {
        const QString name = QString::fromLatin1(line.name);
        const QString caption = QString::fromUtf8(line.caption);
        QAction* action = nullptr;
        if (!line.menu) {
            action = new QAction(caption, this);
        } else {
            QMenu* parentMenu = menus.value(QString::fromLatin1(line.menu));
            Q_ASSERT(parentMenu);
            if (line.separatorBefore)
                parentMenu->addSeparator();
            if (isSubmenu(line)) {
                QMenu* sub = parentMenu->addMenu(caption);
                sub->setObjectName(name + QStringLiteral("Menu"));
                menus.insert(name, sub);
                action = sub->menuAction();
            } else {
                action = parentMenu->addAction(caption);
            }
        }
        action->setObjectName(name);
        action->setCheckable(line.checkable);
        m_actions.insert(line.id, action);
    }
}

void MainWindow::connectHandlers()
{
    // The commands whose window or program is part of the program; the others stay disabled.
    const QList<QPair<Command, void (MainWindow::*)()>> own = {
        { Command::Neu, &MainWindow::Neu1Click },
        { Command::Oeffnen, &MainWindow::ffnen1Click },
        { Command::SpeichernUnter, &MainWindow::Speichernunter1Click },
        { Command::Schliessen, &MainWindow::Schliessen1Click },
        { Command::Konfiguration, &MainWindow::Konfiguration1Click },
        { Command::InfoZuVelocan, &MainWindow::InfozuVelocan1Click },
        { Command::HandbuchAnzeigen, &MainWindow::Handbuchanzeigen1Click },
        { Command::EventEditor, &MainWindow::SpeedButton1Click },
        { Command::NetworkLogOn, &MainWindow::SpeedButton7Click },
        { Command::UmbenennungTeamnamen, &MainWindow::UmbenennungTeamnamen1Click },
        { Command::Registration, &MainWindow::SpeedButton2Click },
        { Command::CaptureChooser, &MainWindow::SpeedButton3Click },
        { Command::ListOutput, &MainWindow::SpeedButton4Click },
    };
    for (const auto& [id, handler] : own)
        m_handlers.insert(id, [this, handler = handler] { (this->*handler)(); });
    addWindowCommands();
    for (auto it = m_handlers.cbegin(); it != m_handlers.cend(); ++it)
        connect(m_actions.value(it.key()), &QAction::triggered, this, it.value());
    updateCommands();
}

QToolButton* MainWindow::addButton(Command id, const QString& labelName, int top, int icon, QLabel*& label)
{
    const CommandLine& line = commandLine(id);
    const QString text = QString::fromUtf8(line.caption);
    QAction* action = m_actions.value(id);
    action->setIcon(style()->standardIcon(static_cast<QStyle::StandardPixmap>(icon)));
    action->setToolTip(text);

    auto* button = new QToolButton(m_central);
    button->setDefaultAction(action);
    button->setObjectName(QString::fromLatin1(line.name)); // the action keeps the name too
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setAutoRaise(true);
    button->setGeometry(kButtonLeft, top, kButtonSize, kButtonSize);
    button->setIconSize(QSize(32, 32));
    button->installEventFilter(this);

    label = new QLabel(text, m_central);
    label->setObjectName(labelName);
    label->move(kLabelLeft, top + 12);
    label->setMinimumWidth(240);
    label->setCursor(Qt::PointingHandCursor);
    label->installEventFilter(this);
    label->setProperty("velocanButton", QVariant::fromValue(static_cast<QObject*>(button)));
    button->setProperty("velocanLabel", QVariant::fromValue(static_cast<QObject*>(label)));
    m_commandLabels << label;
    // A button's label follows its action's enabled state.
    connect(action, &QAction::changed, label, [action, label] { label->setEnabled(action->isEnabled()); });
    // Clicking a command paints its label black again.
    connect(button, &QToolButton::triggered, this, [this] { resetLabelColours(); });
    return button;
}

QAction* MainWindow::menuItem(const QString& name) const
{
    for (QAction* action : m_actions) {
        if (action->objectName() == name)
            return action;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Enabled states

void MainWindow::updateCommands()
{
    for (const CommandLine& line : commandTable()) {
        bool available = m_handlers.contains(line.id);
        // A submenu is available when one of its entries is.
        for (const CommandLine& entry : commandTable()) {
            if (entry.menu && QLatin1String(entry.menu) == QLatin1String(line.name))
                available = available || m_handlers.contains(entry.id);
        }
        m_actions.value(line.id)->setEnabled(available && commandEnabled(line.enabling, m_context)
            && networkAllows(line.id, m_context) && openWindowsAllow(line.id, m_context));
    }
}

void MainWindow::SetUserInterface()
{
    m_context = CommandContext();
    updateCommands();
    Label7->setText(kKeineVeranstaltung);
    Label1->setText(kNeueVeranstaltung);
}

void MainWindow::SetFormDesign(QWidget* window) { velocan::SetFormDesign(window); }

namespace {
    // Only the enabled look changes: a disabled command keeps its grey text.
    void setLabelTextColour(QLabel* label, const QColor& colour)
    {
        QPalette p = label->palette();
        p.setColor(QPalette::Active, QPalette::WindowText, colour);
        p.setColor(QPalette::Inactive, QPalette::WindowText, colour);
        label->setPalette(p);
    }
} // namespace

void MainWindow::resetLabelColours()
{
    for (QLabel* label : std::as_const(m_commandLabels))
        setLabelTextColour(label, Qt::black);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_central && event->type() == QEvent::MouseMove) {
        resetLabelColours();
    } else if (event->type() == QEvent::Enter) {
        QLabel* label = qobject_cast<QLabel*>(watched);
        if (!label)
            label = qobject_cast<QLabel*>(watched->property("velocanLabel").value<QObject*>());
        if (label && m_commandLabels.contains(label))
            setLabelTextColour(label, QColor(0x00, 0x00, 0xFF));
    } else if (event->type() == QEvent::MouseButtonRelease) {
        // A label does what its button does.
        auto* label = qobject_cast<QLabel*>(watched);
        if (label && m_commandLabels.contains(label) && label->isEnabled()) {
            if (auto* button = qobject_cast<QToolButton*>(label->property("velocanButton").value<QObject*>());
                button && button->isEnabled())
                button->click();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// Showing, first activation, loading the last event

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (event->spontaneous())
        return;
    if (m_tag == 0) {
        if (const QScreen* screen = this->screen())
            move(screen->availableGeometry().center() - frameGeometry().center() + pos());
        FormShow();
        // Without a window manager no activation may ever arrive; the first activation's work
        // must still run once the window is up.
        QTimer::singleShot(0, this, &MainWindow::FormActivate);
    }
}

void MainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void MainWindow::FormShow()
{
    if (state().LetzteVeranstaltungLaden && !state().LetzteVeranstaltung.isEmpty()) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        Label7->setText(QStringLiteral("Lade zuletzt bearbeitete Veranstaltung ..."));
        m_loadPending = true;
        LoadTimer->start(kLoadDelayMs);
    }
}

void MainWindow::FormActivate()
{
    if (m_tag != 0)
        return;
    m_tag = 1;
    if (state().DBPruefen && m_session.hasDatabase() && m_session.database().isOpen()) {
        Panel1->show();
        Panel1->raise();
        ProgressBar1->setValue(0);
        const int jahr = state().AktuellesJahr.toInt();
        const int removed = m_session.database().PurgeStarter(jahr, state().DBLoeschJahre, [this](int done, int total) {
            ProgressBar1->setMaximum(std::max(total, 1));
            ProgressBar1->setValue(done);
            if (done > 0)
                Label11->setText(QStringLiteral("%1 Einträge gelöscht").arg(done));
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
        if (removed < 0)
            notice(QStringLiteral("Die Überprüfung der Starterdatenbank ist fehlgeschlagen.<br />%1")
                       .arg(m_session.database().lastError().toHtmlEscaped()));
        qCInfo(lcStartup) << "Starterdatenbank überprüft," << removed << "Einträge gelöscht";
    }
    delete Panel1;
    Panel1 = nullptr;
    ProgressBar1 = nullptr;
    Label11 = nullptr;
    finishStartupWhenDone();
}

void MainWindow::LoadTimerTimer()
{
    LoadTimer->stop();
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
            Label7->setText(kKeineVeranstaltung);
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
    if (m_startupReported || m_tag == 0 || m_loadPending)
        return;
    m_startupReported = true;
    qCInfo(lcStartup) << "Start abgeschlossen";
    emit startupCompleted();
}

// ---------------------------------------------------------------------------------------------
// Events

bool MainWindow::LoadEvent(const QString& path)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The file is read, upgraded and checked first: the event shown so far stays when this one is
    // refused.
    eventupgrade::EventLoad load = eventupgrade::LoadEvent(path, state().Zeitmessfamilie);
    QApplication::restoreOverrideCursor();
    if (!load.ok) {
        for (const QString& text : std::as_const(load.notices))
            notice(text);
        notice(load.failure);
        return false;
    }

    document().adopt(path, std::move(load.lines), std::move(load.relay));
    SaveLastEventFileName(path);
    load.state.apply(state());
    showEventLoaded(load.view);

    if (!load.notices.isEmpty())
        QCoreApplication::processEvents();
    for (const QString& text : std::as_const(load.notices))
        notice(text);
    return true;
}

void MainWindow::showEventLoaded() { showEventLoaded(eventupgrade::eventView(document().Wettkampfdatei())); }

void MainWindow::showEventLoaded(const eventupgrade::EventView& view)
{
    Label7->setText(view.headline);
    m_context.event = CommandContext::Event::Loaded;
    m_context.competitions = view.competitions;
    m_context.lapEvent = view.lapEvent;
    m_context.newEventSaved = false;
    updateCommands();
    Label1->setText(kAktuelleVeranstaltung);
    state().Bearbeitungsmodus = 1;
}

void MainWindow::SaveLastEventFileName(const QString& eventFileName)
{
    Settings& settings = m_session.settings();
    if (!settings.set(keys::General::LastEvent, eventFileName))
        notice(QStringLiteral("Die zuletzt bearbeitete Veranstaltung konnte nicht in der Konfigurationsdatei "
                              "vermerkt werden.<br />%1")
                   .arg(settings.lastError().toHtmlEscaped()));
    else
        state().LetzteVeranstaltung = eventFileName;
}

void MainWindow::Neu1Click()
{
    if (clearForNewEvent())
        SpeedButton1Click();
}

bool MainWindow::clearForNewEvent()
{
    if (session().requestServer().AngemeldeteClients() > 0) {
        notice(QStringLiteral("Um die Veranstaltungsdaten bearbeiten zu können, müssen alle angemeldeten Benutzer "
                              "das Programm verlassen."));
        return false;
    }
    document().clear();
    state().ZeitmessStrecken.clear();
    state().ZeitmessPunkte.clear();
    Label7->setText(kKeineVeranstaltung);
    Label1->setText(kNeueVeranstaltung);
    m_context = networkContext(m_context);
    m_context.event = CommandContext::Event::New;
    updateCommands();
    state().Bearbeitungsmodus = 0;
    return true;
}

void MainWindow::SpeedButton1Click()
{
    // The definition must not change under logged-on workstations: the server's own client is
    // one connection, every further one is a workstation or a display station.
    if (m_session.client().ClientID() == 0 && m_session.serverSockets().connections(ServerPort::Requests).size() >= 2) {
        m_session.sound().warningBeep();
        m_session.prompter().information(QStringLiteral("Um die Veranstaltungsdaten bearbeiten zu können, muss an "
                                                        "allen angemeldeten Workstation Velocan beendet werden."));
        return;
    }
    if (Label1->text() == kNeueVeranstaltung) {
        state().Bearbeitungsmodus = 0;
        if (state().Zeitmessfamilie == QStringLiteral("PMK"))
            state().Zeitmesssystem = 2;
    } else if (Label1->text() == kAktuelleVeranstaltung) {
        state().Bearbeitungsmodus = 1;
    }
    state().ZeitmessStrecken.clear();
    state().ZeitmessPunkte.clear();
    auto* editor = new EventEditor(m_session, this);
    // A save writes the file and reloads it into the document; the event stays open as it is,
    // so only what the main window shows of it follows.
    connect(editor, &EventEditor::gespeichert, this, [this] {
        SaveLastEventFileName(document().WettkampfDateiName());
        showEventLoaded();
    });
    editor->show();
}

void MainWindow::ffnen1Click()
{
    const QString path
        = QFileDialog::getOpenFileName(this, QStringLiteral("Veranstaltung öffnen"), state().Datenordner, kEventFilter);
    if (!path.isEmpty())
        OpenEvent(path);
}

bool MainWindow::OpenEvent(const QString& path)
{
    if (!LoadEvent(path))
        return false;
    const textfile::Status status = document().normalizeRelayLines();
    if (!status)
        notice(QStringLiteral("Die Staffeldatei konnte nicht geschrieben werden.<br />%1")
                   .arg(status.message.toHtmlEscaped()));
    return true;
}

void MainWindow::Speichernunter1Click()
{
    QFileDialog dialog(this, QStringLiteral("Veranstaltung speichern unter"), state().Datenordner, kEventFilter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Lower case, since the file filter of a Linux desktop compares extensions with regard to case.
    dialog.setDefaultSuffix(QStringLiteral("vca"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    SaveEventAs(dialog.selectedFiles().constFirst());
}

bool MainWindow::SaveEventAs(const QString& path)
{
    const textfile::Status status = document().SpeichernUnter(path);
    if (!status) {
        notice(QStringLiteral("Die Veranstaltung konnte nicht unter \"%1\" gespeichert werden.<br />%2")
                   .arg(QDir::toNativeSeparators(path).toHtmlEscaped(), status.message.toHtmlEscaped()));
        return false;
    }
    SaveLastEventFileName(path);
    m_context.newEventSaved = true;
    updateCommands();
    return true;
}

void MainWindow::Schliessen1Click()
{
    // "&Neu ..." first empties the event in memory; the event editor it would open is not
    // wanted on the way out.
    // "&Neu ..." empties the event first; the event editor it would open is not wanted on the
    // way out.
    clearForNewEvent();
    close();
}

void MainWindow::Konfiguration1Click()
{
    if (m_configurationWindow) {
        m_configurationWindow->raise();
        m_configurationWindow->activateWindow();
        return;
    }
    auto* window = new ConfigurationWindow(m_session, this);
    m_configurationWindow = window;
    window->show();
}

// Club renaming: modal over the program, without a nested event loop.
void MainWindow::UmbenennungTeamnamen1Click()
{
    auto* window = new ClubRenameWindow(m_session, this);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
}

void MainWindow::SpeedButton2Click()
{
    // One registration window at a time: the client part updates only one, so a second opening
    // brings the open one forward instead of leaving a window that no reply reaches.
    if (m_registrationWindow) {
        m_registrationWindow->raise();
        m_registrationWindow->activateWindow();
        return;
    }
    const QStringList& lines = document().Wettkampfdatei();
    const int first = eventlines::findLine(lines, eventlines::Teilnehmer, 0);
    const int end = first < 0 ? -1 : eventlines::findLine(lines, eventlines::Ende, first + 1);
    state().TeilnehmerAnzahl = end > first ? end - first - 1 : 0;
    auto* window = new ParticipantEntryWindow(m_session, this);
    window->setWindowFlag(Qt::Window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    m_registrationWindow = window;
    window->show();
}

// --- Capture chooser ---------------------------------------------------------------------------

namespace {
    const QString kZeiterfassung = QStringLiteral("Z&eiterfassung");
    const QString kRundenzaehlung = QStringLiteral("&Rundenzählung");
    const QString kManuelle = QStringLiteral("&manuelle Ergebniseingabe");

}

void MainWindow::SpeedButton3Click()
{
    const bool lapEvent = ErsteErfassungsmaske(document().Wettkampfdatei()).value_or(0) >= 3;
    const QString& family = state().Zeitmessfamilie;
    QStringList entries;
    if (!family.isEmpty()) {
        if (family == u"Zordex")
            entries << (lapEvent ? kRundenzaehlung : kZeiterfassung) + QStringLiteral(" mit ")
                    + Zeitmesssysteme().value(state().Zeitmesssystem);
        else if (family == u"PMK")
            entries << (lapEvent ? kRundenzaehlung : kZeiterfassung) + QStringLiteral(" mit Pacemark");
        else if (family == u"QVX" && !lapEvent)
            entries << kZeiterfassung + QStringLiteral(" mit Quadrel");
        entries << kManuelle;
    } else if (lapEvent) {
        entries << QStringLiteral("&Runden- und Restmetererfassung");
    } else {
        entries << QStringLiteral("Z&usammenführung von Zeit- und Zieleinlaufdatei") << kManuelle
                << QStringLiteral("t&echnische Zeiterfassung mit Velocan-Stoppuhr")
                << QStringLiteral("m&anuelle Zeiterfassung mit Velocan-Stoppuhr")
                << QStringLiteral("Ergebnis&import aus Excel- oder Textdatei");
    }

    m_context.certificateChooserOpen = false;
    updateCommands();
    showChooser(entries);
}

void MainWindow::showChooser(const QStringList& entries)
{
    // The radio group is cleared and filled anew.
    delete m_chooserEntries;
    for (QAbstractButton* old : RadioGroup1->findChildren<QAbstractButton*>())
        delete old;
    m_chooserEntries = new QButtonGroup(this);
    bool chosen = false;
    for (const QString& entry : std::as_const(entries)) {
        auto* radio = new QRadioButton(entry, RadioGroup1);
        if (radio->isEnabled() && !chosen) {
            radio->setChecked(true);
            chosen = true;
        }
        m_chooserEntries->addButton(radio);
        RadioGroup1->layout()->addWidget(radio);
    }
    Button1->setEnabled(chosen);

    const int groupHeight = std::max(60, 30 * static_cast<int>(entries.size())) + (entries.size() < 3 ? 20 : 0);
    const int panelHeight = groupHeight + 90;
    RadioGroup1->resize(RadioGroup1->width(), groupHeight);
    PopUpPanel2->setGeometry(
        PopUpPanel2->x(), m_central->height() / 2 - panelHeight / 2, PopUpPanel2->width(), panelHeight);
    Button1->move(Button1->x(), panelHeight - 40);
    Button2->move(Button2->x(), panelHeight - 40);
    PopUpPanel2->show();
    PopUpPanel2->raise();
}

void MainWindow::Button1Click()
{
    QAbstractButton* chosen = m_chooserEntries ? m_chooserEntries->checkedButton() : nullptr;
    if (!chosen || !chosen->isEnabled())
        return;
    const QString entry = chosen->text();
    if (m_context.certificateChooserOpen) {
        PopUpPanel2->hide();
        m_context.certificateChooserOpen = false;
        updateCommands();
        openCertificateEntry(m_session, this, entry, certificateHooks());
        return;
    }
    SharedState& s = state();
    s.Etappenmodus = false;
    if (!s.Zeitmessfamilie.isEmpty()) {
        if ((entry.startsWith(kZeiterfassung) || entry.startsWith(kRundenzaehlung)) && s.Netzmodus == u"Client") {
            notice(
                QStringLiteral("Die Ergebniserfassung über eine Zeitmessanlage kann nur am Server gestartet werden."));
            PopUpPanel2->hide();
            return;
        }
        if (s.MappingAktiv && !QFileInfo::exists(TransponderMapping::dateiPfad(s.ProgrammPfad))) {
            notice(QStringLiteral(
                "Für diese Veranstaltung ist angegeben, dass eine Startnummerübersetzungstabelle zur Umwandlung der "
                "detektierten Transpondernummern in die abweichenden aufgedruckten Nummern verwendet werden "
                "soll.<br /><br />Die entsprechende Datei \"mapping.csv\" konnte jedoch nicht im Programmordner "
                "gefunden werden. Die Verarbeitung wird deshalb abgebrochen."));
            PopUpPanel2->hide();
            return;
        }
        if (entry.startsWith(kZeiterfassung)) {
            if (ErsteErfassungsmaske(document().Wettkampfdatei()).value_or(0) >= 3) {
                notice(QStringLiteral("In der von Ihnen ausgewählten Veranstaltung sind keine Wettbewerbe enthalten, "
                                      "bei denen eine Zeitmessung vorgesehen ist. Bitte ändern Sie Ihre Auswahl."));
                return;
            }
            if (s.Zeitmessfamilie == u"QVX" && s.ZeitmessStrecken.isEmpty())
                s.ZeitmessStrecken = competitionblocks::names(document().Wettkampfdatei());
            openTimingWindow();
        }
    }
    PopUpPanel2->hide();
    openCaptureEntry(entry);
}

void MainWindow::openTimingWindow()
{
    auto* window = new TTimeReader(m_session, this);
    window->setWindowFlag(Qt::Window);
    TimingWindowHooks hooks;
    addTimingWindowTools(hooks, *window);
    window->setHooks(std::move(hooks));
    connect(window, &TTimeReader::geschlossen, this, [this] {
        m_context.timingWindowOpen = false;
        updateCommands();
    });
    m_timingWindow = window;
    m_context.timingWindowOpen = true;
    updateCommands();
    window->show();
}

// --- List output ------------------------------------------------------------------------------

void MainWindow::SpeedButton4Click()
{
    if (m_outputWindow) {
        m_outputWindow->raise();
        m_outputWindow->activateWindow();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    OutputWindow* window = listenausgabeErzeugen(this);
    m_outputWindow = window;
    QApplication::restoreOverrideCursor();
    window->show();
}

OutputWindow* MainWindow::listenausgabeErzeugen(QWidget* parent)
{
    if (!m_listenoptionen)
        m_listenoptionen = std::make_unique<Listenoptionen>();
    auto* window = new OutputWindow(m_session, *m_listenoptionen, parent);
    window->setWindowFlag(Qt::Window);
    ListenausgabeDienste dienste;
    dienste.teamVorbereitung = [this, window] {
        TeamScoringPreparationWindow preparation(m_session, window);
        preparation.setWindowTitle(QStringLiteral("Vorbereitung Mannschaftswertung"));
        return preparation.exec() == QDialog::Accepted;
    };
    dienste.ergebnislistenDialog
        = [this, window](ErgebnislistenWahl& wahl) { return ergebnislistenDialogZeigen(m_session, wahl, window); };
    dienste.startlisteAufBildschirm = [this, window](const QString& disziplin) {
        ListenVorschau::startlisteZeigen(m_session, *m_listenoptionen, disziplin, window);
    };
    dienste.startlisteAlsHtml = [this, window](const QStringList& wettbewerbe) {
        const QString pfad = QFileDialog::getSaveFileName(window, QStringLiteral("Startliste speichern"),
            state().ProgrammPfad, QStringLiteral("HTML-Dateien (*.htm *.HTM)"));
        if (pfad.isEmpty())
            return;
        const QString datei = QFileInfo(pfad).suffix().isEmpty() ? pfad + QStringLiteral(".htm") : pfad;
        const EventDocument& dokument = document();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const textfile::Status status = output::StartlisteAlsHtmlSchreiben(
            datei, dokument.Wettkampfdatei(), dokument.Staffelliste(), wettbewerbe, *m_listenoptionen);
        QApplication::restoreOverrideCursor();
        if (!status)
            m_session.prompter().error(status.message);
        else
            notice(output::StartlisteAusgegebenText(datei));
    };
    dienste.ergebnislistenAusgeben = [this, window](const QString& art, const QList<output::ErgebnisListe>& listen) {
        ergebnislistenInDatei(art, listen, window);
    };
    dienste.meldelisten = [this, window] { openRegistrationLists(m_session, *m_listenoptionen, window); };
    window->setDienste(std::move(dienste));
    return window;
}

void MainWindow::ergebnislistenInDatei(const QString& art, const QList<output::ErgebnisListe>& listen, QWidget* parent)
{
    const Listenoptionen& optionen = *m_listenoptionen;
    if (art == medium::Screen) {
        ListenVorschau::ergebnislistenZeigen(m_session, optionen, listen, parent);
        return;
    }
    const bool html = art == medium::HTML;
    const QString pfad = QFileDialog::getSaveFileName(parent, QStringLiteral("Ergebnisliste speichern"),
        state().ProgrammPfad, html ? QStringLiteral("HTML-Dateien (*.htm)") : QStringLiteral("CSV-Dateien (*.csv)"));
    if (pfad.isEmpty())
        return;
    const QString endung = html ? QStringLiteral(".htm") : QStringLiteral(".csv");
    const QString datei = QFileInfo(pfad).suffix().isEmpty() ? pfad + endung : pfad;
    ErgebnislistenExportieren(m_session, optionen, art, listen, datei);
}

void MainWindow::InfozuVelocan1Click()
{
    auto* window = new InfoWindow(state().Zeitmessfamilie, this);
    window->show();
}

void MainWindow::Handbuchanzeigen1Click()
{
    m_session.DateiOeffnen(findFileIgnoringCase(state().ProgrammPfad, QStringLiteral("Anleitix.PDF")));
}

void MainWindow::Button2Click()
{
    PopUpPanel2->hide();
    m_context.certificateChooserOpen = false;
    updateCommands();
}

// ---------------------------------------------------------------------------------------------
// Closing

bool MainWindow::FormClose(CloseMode mode)
{
    ClientPart& client = m_session.client();
    ServerSockets& sockets = m_session.serverSockets();
    if (mode == CloseMode::Ask && client.ClientID() == 0 && sockets.connections(ServerPort::Requests).size() >= 2) {
        if (!m_session.prompter().confirm(QStringLiteral("Möglicherweise ist noch nicht an allen Workstation "
                                                         "Velocan beendet worden.\n\rMöchten Sie den Server "
                                                         "dennoch schließen?")))
            return false;
    }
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
    if (!FormClose()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void MainWindow::notice(const QString& text) { m_session.prompter().notice(text); }

// ---------------------------------------------------------------------------------------------
// Event network

CommandContext MainWindow::networkContext(const CommandContext& from)
{
    CommandContext c;
    c.workstation = from.workstation;
    c.workstationsLoggedOn = from.workstationsLoggedOn;
    c.connecting = from.connecting;
    c.manualEntryWindowsOpen = from.manualEntryWindowsOpen;
    return c;
}

void MainWindow::startNetwork()
{
    ServerSockets& sockets = m_session.serverSockets();
    ClientPart& client = m_session.client();
    client.setMainWindow(this);
    m_logOn = new LogOn(m_session, *this, this);
    connect(&m_session.requestServer(), &RequestServer::angemeldeteClientsChanged, this,
        &MainWindow::angemeldeteClientsChanged);
    connect(&client, &ClientPart::connected, this, [this] {
        if (m_session.client().ClientID() == -1)
            connectionEstablished();
    });
    // A failed save of the server part is shown here.
    connect(&sockets, &ServerSockets::notices, this, [this](const QStringList& texts) {
        for (const QString& text : texts)
            notice(text);
    });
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
    }
    if (!sockets.listen(ServerPort::ResultCopies))
        qCWarning(lcStartup) << "Ergebnisport nicht geöffnet:" << sockets.errorString(ServerPort::ResultCopies);
    if (!m_discovery.open(m_session.networkPorts(), state().Computername))
        qCWarning(lcStartup) << "Serversuche nicht möglich:" << m_discovery.errorString();
}

void MainWindow::SpeedButton7Click()
{
    m_session.client().setVerbindungsversuche(0);
    ServerLogonWindow choice(m_session, m_discovery, this);
    choice.ScanningVelocanNetwork();
    if (choice.exec() != QDialog::Accepted)
        return;
    logOnTo(choice.ComboBox1->currentText(), choice.Edit2->text());
}

void MainWindow::logOnTo(const QString& serverEntry, const QString& eventFile, quint16 port)
{
    m_discovery.stopSearch();
    m_logOn->start(serverEntry, eventFile, port);
}

void MainWindow::angemeldeteClientsChanged(int count)
{
    qCInfo(lcStation) << "Angemeldete Workstations:" << count;
    if (count > 0) {
        state().Netzmodus = QStringLiteral("Server");
        statusPanel(0)->setText(QStringLiteral("   Dieser Rechner ist Server !"));
    }
    m_context.workstationsLoggedOn = count > 0;
    updateCommands();
}

void MainWindow::setStatusText(int panel, const QString& text)
{
    if (panel >= 0 && panel < 3)
        statusPanel(panel)->setText(text);
}

void MainWindow::workstationLoggedOn(const QString& serverName)
{
    qCInfo(lcStation) << "Angemeldet am Server" << serverName;
    m_context.workstation = true;
    m_context.connecting = false;
    Label1->setText(QStringLiteral("Die aktuelle Veranstaltung kann nur am Server bearbeitet werden"));
    statusPanel(0)->setText(QStringLiteral("   Verbunden mit Server :  ") + serverName);
    updateCommands();
}

void MainWindow::serverEventRead(const ServerEvent& event)
{
    m_context.event = CommandContext::Event::Loaded;
    m_context.competitions = event.lapRun.has_value();
    m_context.lapEvent = event.lapRun.value_or(false);
    Label7->setText(event.label);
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
    m_context.connecting = false;
    statusPanel(0)->clear();
    updateCommands();
}

} // namespace velocan
