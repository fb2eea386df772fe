/*
 * Builds the fixed-size main window and starts every command from it: a headline, a column of icon
 * buttons each paired with a clickable label, a hidden chooser panel, a hidden purge-progress
 * panel, a three-panel status bar, and a menu bar generated from the command table. Each command
 * is one QAction, stored in m_actions by its Command id and shared by its menu item and its tool
 * button. connectHandlers binds only the commands that have a handler, and updateCommands then
 * sets every action's enabled state from m_context. The constructor builds the actions before
 * anything looks them up or connects to them. The window also opens the subsystem windows with the
 * shared session, and keeps a single instance of those it tracks in a QPointer.
 */
#include "shell/main_window.h"

#include "core/admin/ftp_hand_off.h"
#include "core/event_document.h"
#include "core/event_lines.h"
#include "core/network/client_part.h"
#include "core/network/server_sockets.h"
#include "core/program_folder.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/text_file.h"
#include "core/ui/admin/admin_commands.h"
#include "core/ui/common_look.h"
#include "core/ui/configuration_window.h"
#include "core/ui/escape_key.h"
#include "core/ui/event_windows.h"
#include "core/ui/info_window.h"
#include "output/html_lists.h"
#include "output/list_options.h"
#include "output/ui/list_export.h"
#include "output/ui/list_preview.h"
#include "output/ui/output_window.h"
#include "output/ui/reglists/registration_lists_window.h"
#include "output/ui/result_list_dialog.h"
#include "registration/ui/participants/participant_entry_window.h"
#include "registration/ui/teams/club_rename_window.h"
#include "registration/ui/teams/team_scoring_preparation_window.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace velocan {

// Headline shown while no event is loaded; SetUserInterface puts it back.
const QString MainWindow::kKeineVeranstaltung
    = QStringLiteral("Bitte öffnen Sie eine Veranstaltungsdatei oder legen Sie eine neue Veranstaltung an !");
// Captions of the first command's label, set through setEventEditorCaption so that the label is
// resized to the text.
const QString MainWindow::kNeueVeranstaltung = QStringLiteral("Neue Veranstaltung anlegen");
const QString MainWindow::kAktuelleVeranstaltung = QStringLiteral("Aktuelle Veranstaltung bearbeiten");

namespace {
    // Client area below the menu bar, status bar included; the central widget gets 542 - 34 = 508
    // pixels of it.
    constexpr int kClientWidth = 784;
    constexpr int kClientHeight = 542;
    // Two lines: the FTP panel says in words what a transfer did, at 1024 x 768 too.
    constexpr int kStatusBarHeight = 34;
    // Buttons are 45 px squares at x = 24; labels start at 24 + 45 + 12 = 81, and the 32 px icons
    // leave a margin inside each button.
    constexpr int kButtonSize = 45;
    constexpr int kButtonLeft = 24;
    constexpr int kLabelLeft = kButtonLeft + kButtonSize + 12;
    constexpr int kIconSize = 32;
} // namespace

// The window has a title, a system menu, a minimise button and a close button, but no maximise
// button, to match its fixed size.
MainWindow::MainWindow(Session& session, const QString& programmPfad, QWidget* parent)
    : QMainWindow(parent,
        Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
            | Qt::WindowCloseButtonHint)
    , m_session(session)
{
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QStringLiteral("Velocan"));
    // The program folder goes into the shared state first; the save dialogs and showManual later
    // read it from there.
    state().ProgrammPfad = programmPfad;
    // Every window opened from here works on the event open when it is shown; this one on none.
    markIndependentOfEvent(this);
    bindWindowsToTheirEvent(document());
    // Single-shot retry, so each start runs openEventReplacedAtItsPath at most once, 250 ms later.
    m_replacedEventRetry = new QTimer(this);
    m_replacedEventRetry->setSingleShot(true);
    m_replacedEventRetry->setInterval(250);
    connect(m_replacedEventRetry, &QTimer::timeout, this, &MainWindow::openEventReplacedAtItsPath);
    // Found by any reading of the event file: opened once the reading has returned.
    connect(&document(), &EventDocument::otherEventAtPath, this, &MainWindow::openEventReplacedAtItsPath,
        Qt::QueuedConnection);
    // Order matters: buildWindow creates every action and widget, connectHandlers connects to
    // those actions and dereferences each of them in updateCommands, and setUp runs last on a
    // complete window.
    buildWindow();
    connectHandlers();
    setUp();
}

// The network lives as long as the window: the session outlives it.
MainWindow::~MainWindow()
{
    // The windows opened from here close first, while this window is whole: a capture window
    // that goes tells the commands (updateCommands), whose actions are members of this one and
    // gone once this body has run, when QWidget would delete its children.
    QList<QPointer<QWidget>> windows;
    // Only direct children that are top-level windows are collected; the QPointer list lets a
    // window already destroyed by an earlier delete become null, so deleting it again is a no-op.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->isWindow())
            windows.append(child);
    for (const QPointer<QWidget>& window : std::as_const(windows))
        delete window.data();
    // The client leaves its server before the station's three listening ports are closed.
    m_session.client().disconnectFromServer();
    for (ServerPort port : { ServerPort::Requests, ServerPort::LapCounting, ServerPort::ResultCopies })
        m_session.serverSockets().close(port);
}

// Both accessors forward to the session, which owns the state and the document.
SharedState& MainWindow::state() { return m_session.state(); }

EventDocument& MainWindow::document() { return m_session.document(); }

void MainWindow::buildWindow()
{
    // The central widget is 784 x 508, because the status bar takes the remaining 34 px.
    m_central = new QWidget(this);
    m_central->setObjectName(QStringLiteral("ClientArea"));
    m_central->setFixedSize(kClientWidth, kClientHeight - kStatusBarHeight);
    // Mouse tracking delivers MouseMove without a pressed button, so eventFilter can reset the
    // label colours whenever the pointer crosses the empty area.
    m_central->setMouseTracking(true);
    m_central->installEventFilter(this);
    setCentralWidget(m_central);

    auto* headlineFrame = new QFrame(m_central);
    headlineFrame->setObjectName(QStringLiteral("Panel2"));
    headlineFrame->setFrameStyle(QFrame::Panel | QFrame::Raised);
    headlineFrame->setLineWidth(2);
    // The frame leaves an 8 px margin on each side: 784 - 16 = 768 px wide.
    headlineFrame->setGeometry(8, 8, kClientWidth - 16, 41);
    m_headlineLabel = new QLabel(kKeineVeranstaltung, headlineFrame);
    m_headlineLabel->setObjectName(QStringLiteral("Label7"));
    m_headlineLabel->setAlignment(Qt::AlignCenter);
    QFont headlineFont = m_headlineLabel->font();
    headlineFont.setBold(true);
    headlineFont.setPointSize(10);
    m_headlineLabel->setFont(headlineFont);
    QPalette headlinePalette = m_headlineLabel->palette();
    headlinePalette.setColor(QPalette::WindowText, QColor(0x80, 0x00, 0x00));
    m_headlineLabel->setPalette(headlinePalette);
    auto* headlineLayout = new QVBoxLayout(headlineFrame);
    headlineLayout->setContentsMargins(4, 2, 4, 2);
    headlineLayout->addWidget(m_headlineLabel);

    // buildCommands must run before addButton, which takes each button's action from m_actions.
    buildCommands();
    // Button tops step by 57 px (45 px button + 12 px gap): 65, 122, 179, up to 464 for the
    // eighth.
    m_eventEditorButton
        = addButton(Command::EventEditor, QStringLiteral("Label1"), 65, QStyle::SP_FileIcon, m_eventEditorLabel);
    m_registrationButton = addButton(
        Command::Registration, QStringLiteral("Label2"), 122, QStyle::SP_FileDialogDetailedView, m_registrationLabel);
    m_speakerButton = addButton(
        Command::SpeakerInformation, QStringLiteral("Label10"), 179, QStyle::SP_MediaVolume, m_speakerLabel);
    m_finishOrderButton = addButton(
        Command::FinishOrder, QStringLiteral("Label16"), 236, QStyle::SP_FileDialogListView, m_finishOrderLabel);
    m_captureButton
        = addButton(Command::CaptureChooser, QStringLiteral("Label3"), 293, QStyle::SP_BrowserReload, m_captureLabel);
    m_listOutputButton = addButton(
        Command::ListOutput, QStringLiteral("Label4"), 350, QStyle::SP_FileDialogContentsView, m_listOutputLabel);
    m_certificateButton = addButton(
        Command::CertificateChooser, QStringLiteral("Label5"), 407, QStyle::SP_DialogApplyButton, m_certificateLabel);
    m_networkLogOnButton
        = addButton(Command::NetworkLogOn, QStringLiteral("Label8"), 464, QStyle::SP_DriveNetIcon, m_networkLogOnLabel);

    // The chooser panel: hidden until a chooser is opened.
    m_chooserPanel = new QFrame(m_central);
    m_chooserPanel->setObjectName(QStringLiteral("PopUpPanel2"));
    m_chooserPanel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    m_chooserPanel->setGeometry(300, 160, 360, 170);
    m_chooserGroup = new QGroupBox(QStringLiteral(" Bitte auswählen "), m_chooserPanel);
    m_chooserGroup->setObjectName(QStringLiteral("RadioGroup1"));
    m_chooserGroup->setGeometry(16, 16, 328, 80);
    // The group box takes ownership of this layout, so no pointer to it is kept.
    new QVBoxLayout(m_chooserGroup);
    m_nextButton = new QPushButton(QStringLiteral("&Weiter >>"), m_chooserPanel);
    m_nextButton->setObjectName(QStringLiteral("Button1"));
    m_nextButton->setGeometry(184, 130, 100, 25);
    // Next starts disabled, so it cannot be clicked before an entry is chosen.
    m_nextButton->setEnabled(false);
    m_backButton = new QPushButton(QStringLiteral("<< Z&urück"), m_chooserPanel);
    m_backButton->setObjectName(QStringLiteral("Button2"));
    m_backButton->setGeometry(76, 130, 100, 25);
    connect(m_backButton, &QPushButton::clicked, this, &MainWindow::closeChooser);
    connect(m_nextButton, &QPushButton::clicked, this, &MainWindow::carryOutChoice);
    // Escape closes the panel exactly as "Back" does.
    closePanelOnEscape(m_chooserPanel, [this] { closeChooser(); });
    m_chooserPanel->hide();

    // The progress of the starter-database purge at the first activation.
    m_purgePanel = new QFrame(m_central);
    m_purgePanel->setObjectName(QStringLiteral("Panel1"));
    m_purgePanel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    m_purgePanel->setGeometry(260, 200, 360, 100);
    auto* panelLayout = new QVBoxLayout(m_purgePanel);
    auto* panelCaption = new QLabel(QStringLiteral("Überprüfung der Starterdatenbank ...."), m_purgePanel);
    panelCaption->setAlignment(Qt::AlignCenter);
    m_purgeProgressBar = new QProgressBar(m_purgePanel);
    m_purgeProgressBar->setObjectName(QStringLiteral("ProgressBar1"));
    m_purgeProgressBar->setTextVisible(false);
    m_purgeCountLabel = new QLabel(m_purgePanel);
    m_purgeCountLabel->setObjectName(QStringLiteral("Label11"));
    m_purgeCountLabel->setAlignment(Qt::AlignCenter);
    panelLayout->addWidget(panelCaption);
    panelLayout->addWidget(m_purgeProgressBar);
    panelLayout->addWidget(m_purgeCountLabel);
    m_purgePanel->hide();

    auto* bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setFixedHeight(kStatusBarHeight);
    bar->setSizeGripEnabled(false);
    // Only the first two panels get a fixed width, 300 and 150 px; the third is sized below.
    const int widths[2] = { 300, 150 };
    for (int i = 0; i < 3; ++i) {
        m_statusPanels[i] = new QLabel(bar);
        m_statusPanels[i]->setObjectName(QStringLiteral("StatusBar1Panel%1").arg(i));
        m_statusPanels[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        if (i < 2)
            m_statusPanels[i]->setFixedWidth(widths[i]);
    }
    bar->addWidget(m_statusPanels[0]);
    bar->addWidget(m_statusPanels[1]);
    // The FTP panel takes the rest of the window and wraps its text, so that nothing of it lies
    // beyond the window's edge; the whole text is its tool tip (and in the FTP log).
    m_statusPanels[2]->setWordWrap(true);
    // An Ignored horizontal policy with a 1 px minimum stops a long FTP text from widening the bar
    // or the fixed-size window.
    m_statusPanels[2]->setMinimumWidth(1);
    m_statusPanels[2]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Stretch factor 1 gives this panel all the width the first two leave.
    bar->addWidget(m_statusPanels[2], 1);
    setStatusBar(bar);

    // Fires once, kLoadDelayMs (3000 ms) after it is started, and then runs loadLastEvent.
    m_loadTimer = new QTimer(this);
    m_loadTimer->setObjectName(QStringLiteral("LoadTimer"));
    m_loadTimer->setInterval(kLoadDelayMs);
    m_loadTimer->setSingleShot(true);
    connect(m_loadTimer, &QTimer::timeout, this, &MainWindow::loadLastEvent);

    // The client area below the menu bar is 784 x 542 pixels, status bar included; the window
    // keeps its size (minimise and system menu only).
    setFixedSize(kClientWidth, menuBar()->sizeHint().height() + kClientHeight);
}

// Top menus are kept in a local hash by object name, so table lines can name them as their parent.
void MainWindow::buildCommands()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    QHash<QString, QMenu*> menus;
    // Each top menu's own action gets the menu name plus "Item" as its object name.
    const auto topMenu = [&](const QString& name, const QString& text) {
        QMenu* m = bar->addMenu(text);
        m->setObjectName(name);
        // A greyed item says why in its tool tip ("Daten-Download" at a workstation).
        m->setToolTipsVisible(true);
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

    // A line is a submenu when any line of the table names it as its menu; the scan covers the
    // whole table for every line.
    const auto isSubmenu = [](const CommandLine& line) {
        for (const CommandLine& other : commandTable()) {
            if (other.menu && QLatin1String(other.menu) == QLatin1String(line.name))
                return true;
        }
        return false;
    };
    // A submenu line must come before its entries in the table, since an entry looks its parent up
    // in menus at that point; otherwise the Q_ASSERT fires.
    for (const CommandLine& line : commandTable()) {
        const QString name = QString::fromLatin1(line.name);
        const QString caption = QString::fromUtf8(line.caption);
        QAction* action = nullptr;
        // A line without a menu gets an action that appears in no menu; it is reached through its
        // tool button only.
        if (!line.menu) {
            action = new QAction(caption, this);
        } else {
            QMenu* parentMenu = menus.value(QString::fromLatin1(line.menu));
            Q_ASSERT(parentMenu);
            if (line.separatorBefore)
                parentMenu->addSeparator();
            // For a submenu, the submenu's own menuAction stands for the command, so it can be
            // enabled and named like any other item.
            if (isSubmenu(line)) {
                QMenu* sub = parentMenu->addMenu(caption);
                sub->setObjectName(name + QStringLiteral("Menu"));
                menus.insert(name, sub);
                action = sub->menuAction();
            } else {
                action = parentMenu->addAction(caption);
            }
        }
        // The table name becomes the object name; menuItem finds actions by it.
        action->setObjectName(name);
        action->setCheckable(line.checkable);
        // One action per id; a second table line with the same id would replace the first in the
        // hash.
        m_actions.insert(line.id, action);
    }
}

void MainWindow::connectHandlers()
{
    // The commands whose window or program is part of the program; the others stay disabled.
    const QList<QPair<Command, void (MainWindow::*)()>> own = {
        { Command::Neu, &MainWindow::newEvent },
        { Command::Oeffnen, &MainWindow::openEventFromDialog },
        { Command::SpeichernUnter, &MainWindow::saveEventAsFromDialog },
        { Command::Schliessen, &MainWindow::closeEventAndQuit },
        { Command::Konfiguration, &MainWindow::openConfiguration },
        { Command::InfoZuVelocan, &MainWindow::showInfo },
        { Command::HandbuchAnzeigen, &MainWindow::showManual },
        { Command::EventEditor, &MainWindow::openEventEditor },
        { Command::NetworkLogOn, &MainWindow::openServerLogOn },
        { Command::UmbenennungTeamnamen, &MainWindow::openClubRename },
        { Command::Registration, &MainWindow::openRegistration },
        { Command::CaptureChooser, &MainWindow::openCaptureChooser },
        { Command::ListOutput, &MainWindow::openListOutput },
    };
    // The init-capture copies the member pointer into the lambda, because a structured binding
    // cannot be captured by name before C++20.
    for (const auto& [id, handler] : own)
        m_handlers.insert(id, [this, handler = handler] { (this->*handler)(); });
    // addWindowCommands adds further handlers, so it runs before the connect loop that wires every
    // entry of m_handlers.
    addWindowCommands();
    // Only commands with a handler are connected; the others are never triggered and stay disabled
    // in updateCommands.
    for (auto it = m_handlers.cbegin(); it != m_handlers.cend(); ++it)
        connect(m_actions.value(it.key()), &QAction::triggered, this, it.value());
    // Sets the initial enabled states from the default context.
    updateCommands();
}

// `icon` is a QStyle::StandardPixmap passed as int; it is cast back to fetch the style's icon at
// 32 px.
QToolButton* MainWindow::addButton(Command id, const QString& labelName, int top, int icon, QLabel*& label)
{
    const CommandLine& line = commandLine(id);
    const QString text = QString::fromUtf8(line.caption);
    QAction* action = m_actions.value(id);
    action->setIcon(look::iconOfSize(style()->standardIcon(static_cast<QStyle::StandardPixmap>(icon)), kIconSize));
    action->setToolTip(text);

    auto* button = new QToolButton(m_central);
    // As the default action, the action drives the button's icon, tool tip and enabled state.
    button->setDefaultAction(action);
    button->setObjectName(QString::fromLatin1(line.name)); // the action keeps the name too
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setAutoRaise(true);
    button->setGeometry(kButtonLeft, top, kButtonSize, kButtonSize);
    button->setIconSize(QSize(kIconSize, kIconSize));
    button->installEventFilter(this);

    label = new QLabel(text, m_central);
    label->setObjectName(labelName);
    // The label sits 12 px below the button's top, roughly centring its text beside the 45 px
    // button.
    label->move(kLabelLeft, top + 12);
    label->setMinimumWidth(240);
    label->adjustSize();
    label->setCursor(Qt::PointingHandCursor);
    label->installEventFilter(this);
    // The two dynamic properties link button and label both ways; eventFilter follows them.
    label->setProperty("velocanButton", QVariant::fromValue(static_cast<QObject*>(button)));
    button->setProperty("velocanLabel", QVariant::fromValue(static_cast<QObject*>(label)));
    m_commandLabels << label;
    // A button's label follows its action's enabled state.
    connect(action, &QAction::changed, label, [action, label] { label->setEnabled(action->isEnabled()); });
    // Clicking a command paints its label black again.
    connect(button, &QToolButton::triggered, this, [this] { resetLabelColours(); });
    return button;
}

void MainWindow::setEventEditorCaption(const QString& caption)
{
    m_eventEditorLabel->setText(caption);
    m_eventEditorLabel->adjustSize();
}

// Linear search over all actions; it returns the first action whose object name matches, in hash
// order.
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
    // For each table line, the command is available when it has a handler or when any entry of its
    // submenu has one. It is then enabled only if the command context, the network role and the
    // open windows all allow it.
    for (const CommandLine& line : commandTable()) {
        bool available = m_handlers.contains(line.id);
        // A submenu is available when one of its entries is.
        for (const CommandLine& entry : commandTable()) {
            // Example: a submenu with no handler of its own but one handled entry counts as
            // available, so its menu can still open.
            if (entry.menu && QLatin1String(entry.menu) == QLatin1String(line.name))
                available = available || m_handlers.contains(entry.id);
        }
        m_actions.value(line.id)->setEnabled(available && commandEnabled(line.enabling, m_context)
            && networkAllows(line.id, m_context) && openWindowsAllow(line.id, m_context));
    }
    // A greyed "Daten-Download" says why.
    if (QAction* download = m_actions.value(Command::DatenDownload))
        download->setToolTip(download->isEnabled() ? QString() : downloadRefusal());
    // No download replaces the file a capture window stores into.
    if (m_admin)
        m_admin->ftp().setCaptureWindowOpen(captureWindowTitle());
}

QString MainWindow::captureWindowTitle() const
{
    // The timing window comes first; if its pointer has already been cleared while the context
    // still counts it as open, a fixed title is used.
    if (m_context.timingWindowOpen)
        return m_timingWindow ? m_timingWindow->windowTitle() : QStringLiteral("Zeitmessung");
    if (m_context.manualEntryWindowsOpen > 0 || m_context.captureDialogOpen)
        return QStringLiteral("Ergebniserfassung");
    return {};
}

// The reasons are checked in order and the first that applies is returned; the result is empty
// when none of them applies, even if the command is greyed for another reason.
QString MainWindow::downloadRefusal() const
{
    if (m_context.event != CommandContext::Event::Loaded)
        return QStringLiteral("Es ist keine Veranstaltung geladen.");
    if (m_context.workstation)
        return QStringLiteral("Die Veranstaltungsdatei einer Workstation ist die des Servers; sie wird nur am Server "
                              "heruntergeladen.");
    if (m_context.workstationsLoggedOn)
        return QStringLiteral("Um Veranstaltungsdaten online aktualisieren zu können, muss an allen angemeldeten "
                              "Workstation Velocan beendet werden.");
    if (const QString window = captureWindowTitle(); !window.isEmpty())
        return QStringLiteral("Ein Download ersetzt die Veranstaltungsdatei, in die das Fenster „%1“ speichert; er "
                              "startet erst, wenn es geschlossen ist.")
            .arg(window);
    return {};
}

void MainWindow::SetUserInterface()
{
    // A default-constructed context drops all event and network state before the commands are
    // recomputed.
    m_context = CommandContext();
    updateCommands();
    m_headlineLabel->setText(kKeineVeranstaltung);
    setEventEditorCaption(kNeueVeranstaltung);
}

// The qualified name reaches the free function; an unqualified call would resolve to this member
// and recurse.
void MainWindow::SetFormDesign(QWidget* window) { velocan::SetFormDesign(window); }

namespace {
    // Only the enabled look changes: a disabled command keeps its grey text.
    void setLabelTextColour(QLabel* label, const QColor& colour)
    {
        // Only the Active and Inactive groups are changed; the Disabled group keeps its grey.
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
    // Moving over the empty client area returns every label to black.
    if (watched == m_central && event->type() == QEvent::MouseMove) {
        resetLabelColours();
    } else if (event->type() == QEvent::Enter) {
        // Enter on a button is mapped to its label through the "velocanLabel" property, so
        // hovering either one highlights the label in blue.
        QLabel* label = qobject_cast<QLabel*>(watched);
        if (!label)
            label = qobject_cast<QLabel*>(watched->property("velocanLabel").value<QObject*>());
        // The contains check limits the highlight to command labels and ignores any other label
        // that reaches this filter.
        if (label && m_commandLabels.contains(label))
            setLabelTextColour(label, QColor(0x00, 0x00, 0xFF));
    } else if (event->type() == QEvent::MouseButtonRelease) {
        // A label does what its button does.
        auto* label = qobject_cast<QLabel*>(watched);
        // A release on an enabled command label clicks its button, which triggers the shared
        // action.
        if (label && m_commandLabels.contains(label) && label->isEnabled()) {
            if (auto* button = qobject_cast<QToolButton*>(label->property("velocanButton").value<QObject*>());
                button && button->isEnabled())
                button->click();
            // The release is consumed even when the button is disabled, so it never falls through
            // to the label.
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// Windows opened from the main window

void MainWindow::openConfiguration()
{
    // The QPointer clears when the window is destroyed, so a new one is created only when none
    // exists.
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
void MainWindow::openClubRename()
{
    // A new window on each call, deleted on close; application modality blocks the other windows
    // while show() returns at once.
    auto* window = new ClubRenameWindow(m_session, this);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
}

void MainWindow::openRegistration()
{
    // One registration window at a time: the client part updates only one, so a second opening
    // brings the open one forward instead of leaving a window that no reply reaches.
    if (m_registrationWindow) {
        m_registrationWindow->raise();
        m_registrationWindow->activateWindow();
        return;
    }
    // The participant count is the number of lines strictly between the Teilnehmer marker and the
    // next Ende marker. Example: the marker at 10 and Ende at 14 give 3. With no marker, or no
    // Ende after it, end is -1, which is not greater than first, so the count is 0.
    const QStringList& lines = document().Wettkampfdatei();
    const int first = eventlines::findLine(lines, eventlines::Teilnehmer, 0);
    const int end = first < 0 ? -1 : eventlines::findLine(lines, eventlines::Ende, first + 1);
    state().TeilnehmerAnzahl = end > first ? end - first - 1 : 0;
    auto* window = new ParticipantEntryWindow(m_session, this);
    // The Qt::Window flag makes the child a top-level window while it stays parented to this one.
    window->setWindowFlag(Qt::Window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    m_registrationWindow = window;
    window->show();
}

// --- List output ------------------------------------------------------------------------------

void MainWindow::openListOutput()
{
    if (m_outputWindow) {
        m_outputWindow->raise();
        m_outputWindow->activateWindow();
        return;
    }
    // The wait cursor covers only the construction and is restored before the window is shown.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    OutputWindow* window = createListOutputWindow(this);
    m_outputWindow = window;
    QApplication::restoreOverrideCursor();
    window->show();
}

OutputWindow* MainWindow::createListOutputWindow(QWidget* parent)
{
    // The options are created on first use and kept, so every output window and service refers to
    // the same object.
    if (!m_listenoptionen)
        m_listenoptionen = std::make_unique<Listenoptionen>();
    auto* window = new OutputWindow(m_session, *m_listenoptionen, parent);
    window->setWindowFlag(Qt::Window);
    ListOutputServices dienste;
    // Runs a modal preparation dialog over the output window; true only when it is accepted.
    dienste.prepareTeams = [this, window] {
        TeamScoringPreparationWindow preparation(m_session, window);
        preparation.setWindowTitle(QStringLiteral("Vorbereitung Mannschaftswertung"));
        return preparation.exec() == QDialog::Accepted;
    };
    dienste.askResultListChoice
        = [this, window](ResultListChoice& wahl) { return showResultListDialog(m_session, wahl, window); };
    dienste.showStartListOnScreen = [this, window](const QString& disziplin) {
        window->showPreview(ListPreview::showStartList(m_session, *m_listenoptionen, disziplin, window));
    };
    dienste.writeStartListHtml = [this, window](const QStringList& wettbewerbe) {
        const QString pfad = QFileDialog::getSaveFileName(window, QStringLiteral("Startliste speichern"),
            state().ProgrammPfad, QStringLiteral("HTML-Dateien (*.htm *.HTM)"));
        // An empty path means the dialog was cancelled, and nothing is written.
        if (pfad.isEmpty())
            return;
        // ".htm" is appended only when the chosen name has no suffix: "Liste" becomes "Liste.htm",
        // while "Liste.html" is kept as it is.
        const QString datei = QFileInfo(pfad).suffix().isEmpty() ? pfad + QStringLiteral(".htm") : pfad;
        const EventDocument& dokument = document();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const textfile::Status status = output::StartlisteAlsHtmlSchreiben(
            datei, dokument.Wettkampfdatei(), dokument.Staffelliste(), wettbewerbe, *m_listenoptionen);
        QApplication::restoreOverrideCursor();
        // A failed status shows its message as an error; a successful one shows where the list was
        // written.
        if (!status)
            m_session.prompter().error(status.message);
        else
            notice(output::StartlisteAusgegebenText(datei));
    };
    dienste.resultListsToMedium = [this, window](const QString& art, const QList<output::ErgebnisListe>& listen) {
        outputResultLists(art, listen, window);
    };
    // Each service captures the window, so its dialogs and previews open over that output window.
    dienste.clubLists = [this, window] { openRegistrationLists(m_session, *m_listenoptionen, window); };
    window->setServices(std::move(dienste));
    return window;
}

void MainWindow::outputResultLists(const QString& art, const QList<output::ErgebnisListe>& listen, OutputWindow* parent)
{
    const Listenoptionen& optionen = *m_listenoptionen;
    // Screen output only previews the lists; every other medium goes through a save dialog.
    if (art == medium::Screen) {
        parent->showPreview(ListPreview::showResultLists(m_session, optionen, listen, parent));
        return;
    }
    // Any medium other than HTML gets the CSV filter and extension, while `art` itself is passed
    // on unchanged to exportResultLists.
    const bool html = art == medium::HTML;
    const QString pfad = QFileDialog::getSaveFileName(parent, QStringLiteral("Ergebnisliste speichern"),
        state().ProgrammPfad, html ? QStringLiteral("HTML-Dateien (*.htm)") : QStringLiteral("CSV-Dateien (*.csv)"));
    if (pfad.isEmpty())
        return;
    const QString endung = html ? QStringLiteral(".htm") : QStringLiteral(".csv");
    // Same suffix rule as for start lists: "Ergebnis" with CSV becomes "Ergebnis.csv".
    const QString datei = QFileInfo(pfad).suffix().isEmpty() ? pfad + endung : pfad;
    exportResultLists(m_session, optionen, art, listen, datei);
}

void MainWindow::showInfo()
{
    // A new info window on each call, created as a child of this window.
    auto* window = new InfoWindow(state().Zeitmessfamilie, this);
    window->show();
}

void MainWindow::showManual()
{
    // The manual is looked up in the program folder without regard to the case of its file name,
    // then opened through the session.
    m_session.DateiOeffnen(findFileIgnoringCase(state().ProgrammPfad, QStringLiteral("Anleitix.PDF")));
}

// Notices go through the session's prompter rather than a box of this window.
void MainWindow::notice(const QString& text) { m_session.prompter().notice(text); }

} // namespace velocan
