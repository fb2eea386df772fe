/*
 * Builds and runs the program's main window: a fixed-size client area with eight command buttons
 * and their clickable labels, a headline, a hidden chooser panel, a start-up progress panel, a
 * menu bar and a three-part status bar. Construction prepares the program folder, decides which
 * commands this edition offers and opens the starter database. The first show centres the window
 * and may start a delayed load of the last event; the first activation purges old starters.
 * startupCompleted is emitted once both of these are done. Each command's enabled state combines
 * two dynamic properties, what the edition offers and what the current event wants, so later code
 * only sets the wanted half. An event is loaded into a copy of the document, and the copy replaces
 * the shown one only after its header passes the check; then the event's commands are switched on.
 */
#include "core/ui/main_window.h"

#include "core/configuration.h"
#include "core/event_header.h"
#include "core/event_lookups.h"
#include "core/ini_file.h"
#include "core/program_folder.h"
#include "core/starter_database.h"
#include "core/ui/common_look.h"
#include "core/ui/configuration_window.h"
#include "core/ui/info_window.h"
#include "core/ui/message_box.h"
#include "core/ui/startup.h"
#include "platform/document_opener.h"
#include "platform/process_launcher.h"
#include "platform/sound.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLoggingCategory>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>
#include <utility>

// Start-up messages go to the category "velocan.startup". Its default level is warning, so the
// qCInfo lines appear only when info output is enabled for that category.
Q_LOGGING_CATEGORY(lcStartup, "velocan.startup", QtWarningMsg)

namespace velocan {

const QString TForm5::kKeineVeranstaltung
    = QStringLiteral("Bitte öffnen Sie eine Veranstaltungsdatei oder legen Sie eine neue Veranstaltung an !");
// Both texts are also compared with Label1's text in SpeedButton1Click, so the label's wording
// decides whether the event editor opens for a new event or for the current one.
const QString TForm5::kNeueVeranstaltung = QStringLiteral("Neue Veranstaltung anlegen");
const QString TForm5::kAktuelleVeranstaltung = QStringLiteral("Aktuelle Veranstaltung bearbeiten");

namespace {
    // The 542-pixel client height includes the 19-pixel status bar, so the central widget gets 523
    // pixels.
    constexpr int kClientWidth = 784;
    constexpr int kClientHeight = 542;
    constexpr int kStatusBarHeight = 19;
    constexpr int kButtonSize = 45;
    constexpr int kButtonLeft = 24;
    // 24 + 45 + 12 = 81: each label starts 12 pixels to the right of its 45-pixel button.
    constexpr int kLabelLeft = kButtonLeft + kButtonSize + 12;
    constexpr int kLoadDelayMs = 3000;

    const QString kEventFilter = QStringLiteral("Velocan-Teilnehmerdatei (*.vca)");
    // The two dynamic properties that setEnabledWanted combines: kWanted is what the current event
    // asks for, and kAvailable is whether this edition offers the command.
    const char* const kWanted = "velocanEnabledWanted";
    const char* const kAvailable = "velocanAvailable";
} // namespace

TForm5::TForm5(const QString& programmPfad, platform::ProcessLauncher& launcher, platform::DocumentOpener& opener,
    platform::Sound& sound, QWidget* parent)
    : QMainWindow(parent,
        Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
            | Qt::WindowCloseButtonHint)
    , m_launcher(launcher)
    , m_opener(opener)
    , m_sound(sound)
{
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QStringLiteral("Velocan"));
    // The path is stored before buildWindow and FormCreate because preparing the program folder
    // and locating the database both read it from m_state.
    m_state.ProgrammPfad = programmPfad;
    buildWindow();
    FormCreate();
}

TForm5::~TForm5() = default;

// ---------------------------------------------------------------------------------------------
// Creation

void TForm5::FormCreate()
{
    // The original waited a second here and in the splash window; nothing depends on it, so
    // start-up does not wait.
    const QStringList problems = startup::prepareProgramFolder(m_state, m_state.ProgrammPfad);
    qCInfo(lcStartup) << "Programmordner" << m_state.ProgrammPfad;
    // Each problem found while preparing the folder is shown as its own notice; start-up continues
    // regardless.
    for (const QString& problem : problems)
        notice(problem);

    // SetUserInterface runs before the database opens because it depends only on the edition's
    // list and on m_eventEditor. Until setEventEditor supplies a factory, Neu1 and SpeedButton1
    // stay unavailable.
    SetUserInterface();
    // A failed open leaves m_database allocated but closed; FormActivate checks isOpen before
    // purging.
    openDatabase();
    m_state.BackupZiel.clear();

    // The shared lists start empty: the event and relay lists in the document, the others in
    // the shared state.
    m_document.Wettkampfdatei.clear();
    m_document.Staffelliste.clear();

    // The network parts (listening on ports 52997 and 53245, the own client connection to
    // "localhost", the UDP discovery on 52998) start at this point of the creation once the
    // server and client parts are part of the program; until then the station is a single
    // station ("Einzelplatz") without connections.

    SetFormDesign(this);
    qCInfo(lcStartup) << "Hauptfenster erzeugt";
}

void TForm5::openDatabase()
{
    // The database file lies under the program folder, and its login is read from the ini file
    // named in m_state.
    m_database = std::make_unique<StarterDatabase>(
        StarterDatabase::defaultPath(m_state.ProgrammPfad), DatabaseLogin::read(IniFile(m_state.IniDateiName)));
    QString error;
    // Every outcome is logged. Created and Failed are also shown to the user; the error is
    // HTML-escaped because the notice text uses markup.
    switch (startup::openStarterDatabase(*m_database, &error)) {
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

void TForm5::buildWindow()
{
    m_central = new QWidget(this);
    m_central->setObjectName(QStringLiteral("ClientArea"));
    m_central->setFixedSize(kClientWidth, kClientHeight - kStatusBarHeight);
    m_central->setMouseTracking(true);
    // The filter sees the central area's mouse moves, which reset the label colours. Mouse
    // tracking is needed so moves arrive without a pressed button.
    m_central->installEventFilter(this);
    setCentralWidget(m_central);

    auto* headlineFrame = new QFrame(m_central);
    headlineFrame->setObjectName(QStringLiteral("Panel2"));
    headlineFrame->setFrameStyle(QFrame::Panel | QFrame::Raised);
    headlineFrame->setLineWidth(2);
    // The headline frame keeps an 8-pixel margin on each side: 784 - 16 = 768 pixels wide and 41
    // high.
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

    // addCommand stores each new label through its reference parameter. The tops run from 65 to
    // 464 in steps of 57, a 45-pixel button plus a 12-pixel gap.
    SpeedButton1 = addCommand(
        QStringLiteral("SpeedButton1"), QStringLiteral("Label1"), kNeueVeranstaltung, 65, QStyle::SP_FileIcon, Label1);
    SpeedButton2 = addCommand(QStringLiteral("SpeedButton2"), QStringLiteral("Label2"),
        QStringLiteral("Teilnehmer erfassen"), 122, QStyle::SP_FileDialogDetailedView, Label2);
    SpeedButton8 = addCommand(QStringLiteral("SpeedButton8"), QStringLiteral("Label10"),
        QStringLiteral("Sprecherinformation"), 179, QStyle::SP_MediaVolume, Label10);
    SpeedButton6 = addCommand(QStringLiteral("SpeedButton6"), QStringLiteral("Label16"),
        QStringLiteral("Zieleinlauf erfassen"), 236, QStyle::SP_FileDialogListView, Label16);
    SpeedButton3 = addCommand(QStringLiteral("SpeedButton3"), QStringLiteral("Label3"),
        QStringLiteral("Ergebnisse erfassen"), 293, QStyle::SP_BrowserReload, Label3);
    SpeedButton4 = addCommand(QStringLiteral("SpeedButton4"), QStringLiteral("Label4"), QStringLiteral("Listenausgabe"),
        350, QStyle::SP_FileDialogContentsView, Label4);
    SpeedButton5 = addCommand(QStringLiteral("SpeedButton5"), QStringLiteral("Label5"),
        QStringLiteral("Urkunden drucken"), 407, QStyle::SP_DialogApplyButton, Label5);
    SpeedButton7 = addCommand(QStringLiteral("SpeedButton7"), QStringLiteral("Label8"),
        QStringLiteral("Netzwerkanmeldung am Server"), 464, QStyle::SP_DriveNetIcon, Label8);
    // Only SpeedButton1 is wired to an action here; a click on any other button only resets the
    // label colours through the connection made in addCommand.
    connect(SpeedButton1, &QToolButton::clicked, this, &TForm5::SpeedButton1Click);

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
    // "Weiter" starts disabled.
    Button1->setEnabled(false);
    Button2 = new QPushButton(QStringLiteral("<< Z&urück"), PopUpPanel2);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(76, 130, 100, 25);
    connect(Button2, &QPushButton::clicked, this, &TForm5::Button2Click);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), PopUpPanel2);
    // With this context, Escape acts as "Zurück" only while the focus is inside the chooser panel.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &TForm5::Button2Click);
    PopUpPanel2->hide();

    // The progress of the starter-database purge at the first activation.
    Panel1 = new QFrame(m_central);
    // The purge progress panel exists only until the first activation; FormActivate deletes it
    // whether or not a purge ran.
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setGeometry(260, 200, 360, 100);
    auto* panelLayout = new QVBoxLayout(Panel1);
    auto* panelCaption = new QLabel(QStringLiteral("Überprüfung der Starterdatenbank ...."), Panel1);
    panelCaption->setAlignment(Qt::AlignCenter);
    ProgressBar1 = new QProgressBar(Panel1);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    // The bar shows no percentage; Label11 shows the count of deleted entries instead.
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
        // Three sunken panels of fixed widths, kept in m_statusPanels.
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
    // On timeout, LoadTimerTimer loads the last event. The timer is single-shot, and FormShow
    // starts it with the same delay.
    connect(LoadTimer, &QTimer::timeout, this, &TForm5::LoadTimerTimer);

    // The menus must exist before the fixed size is set, because the window height adds the menu
    // bar's size hint to the 542-pixel client height.
    buildMenus();
    // The client area below the menu bar is 784 x 542 pixels, status bar included; the window
    // keeps its size (minimise and system menu only).
    setFixedSize(kClientWidth, menuBar()->sizeHint().height() + kClientHeight);
}

QToolButton* TForm5::addCommand(
    const QString& buttonName, const QString& labelName, const QString& text, int top, int icon, QLabel*& label)
{
    // Creates a command button and its label and links them both ways through properties.
    // eventFilter uses the label-to-button link to turn a label click into a button click and the
    // button-to-label link to highlight the label. setEnabledWanted uses it to grey the label with
    // its button. The icon arrives as an int and is cast back to QStyle::StandardPixmap.
    auto* button = new QToolButton(m_central);
    button->setObjectName(buttonName);
    button->setAutoRaise(true);
    button->setGeometry(kButtonLeft, top, kButtonSize, kButtonSize);
    button->setIcon(style()->standardIcon(static_cast<QStyle::StandardPixmap>(icon)));
    button->setIconSize(QSize(32, 32));
    button->setToolTip(text);
    // Filtering the button too lets hovering the button highlight its label.
    button->installEventFilter(this);

    label = new QLabel(text, m_central);
    label->setObjectName(labelName);
    // Placing the label 12 pixels below the button's top brings its text level with the middle of
    // the 45-pixel button.
    label->move(kLabelLeft, top + 12);
    label->setMinimumWidth(240);
    label->setCursor(Qt::PointingHandCursor);
    label->installEventFilter(this);
    label->setProperty("velocanButton", QVariant::fromValue(static_cast<QObject*>(button)));
    button->setProperty("velocanLabel", QVariant::fromValue(static_cast<QObject*>(label)));
    // eventFilter recolours and makes clickable only the labels in m_commandLabels.
    m_commandLabels << label;
    // Clicking a command paints its label black again.
    connect(button, &QToolButton::clicked, this, [this] { resetLabelColours(); });
    return button;
}

QAction* TForm5::addItem(QMenu* menu, const QString& name, const QString& text)
{
    // The object name is what menuItem, setEnabledWanted by name and SetUserInterface use to find
    // the action.
    QAction* action = menu->addAction(text);
    action->setObjectName(name);
    return action;
}

// findChild returns the first child with that name, or null if none has it, so action names must
// be unique among the window's children.
QAction* TForm5::menuItem(const QString& name) const { return findChild<QAction*>(name); }

void TForm5::buildMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));

    // Each top-level menu and its title action get separate names, the action's name ending in
    // "Item".
    auto menu = [this, bar](const QString& name, const QString& text) {
        QMenu* m = bar->addMenu(text);
        m->setObjectName(name);
        m->menuAction()->setObjectName(name + QStringLiteral("Item"));
        return m;
    };

    QMenu* veranstaltung = menu(QStringLiteral("Veranstaltung1"), QStringLiteral("&Veranstaltung"));
    connect(addItem(veranstaltung, QStringLiteral("Neu1"), QStringLiteral("&Neu ...")), &QAction::triggered, this,
        &TForm5::Neu1Click);
    connect(addItem(veranstaltung, QStringLiteral("ffnen1"), QStringLiteral("Ö&ffnen")), &QAction::triggered, this,
        &TForm5::ffnen1Click);
    connect(addItem(veranstaltung, QStringLiteral("Speichernunter1"), QStringLiteral("&Speichern unter ...")),
        &QAction::triggered, this, &TForm5::Speichernunter1Click);
    veranstaltung->addSeparator();
    connect(addItem(veranstaltung, QStringLiteral("Schliessen1"), QStringLiteral("Sch&liessen")), &QAction::triggered,
        this, &TForm5::Schliessen1Click);

    QMenu* zeitmessung = menu(QStringLiteral("Zeitmessung1"), QStringLiteral("&Zeitmessung"));
    addItem(zeitmessung, QStringLiteral("Stoppuhr1"), QStringLiteral("Stoppuhr"));
    QMenu* importieren = zeitmessung->addMenu(QStringLiteral("Zeiten importieren"));
    importieren->setObjectName(QStringLiteral("Zeitenimportieren1Menu"));
    // The submenu's action gets the bare name, so SetUserInterface can make the whole submenu
    // unavailable by that name.
    importieren->menuAction()->setObjectName(QStringLiteral("Zeitenimportieren1"));
    addItem(importieren, QStringLiteral("StoppuhrDIGIPC1101"), QStringLiteral("Stoppuhr DIGI PC-110"));
    addItem(importieren, QStringLiteral("StoppuhrDIGIPC1111"), QStringLiteral("Stoppuhr DIGI PC-111"));
    addItem(importieren, QStringLiteral("LAManagerZeitdatei1"), QStringLiteral("LA-Manager Zeitdatei"));
    addItem(importieren, QStringLiteral("StopWatchZeitdatei1"), QStringLiteral("StopWatch-Zeitdatei"));
    addItem(zeitmessung, QStringLiteral("Zeitdateibearbeiten1"), QStringLiteral("Zeitdatei bearbeiten"));
    QMenu* korrigieren = zeitmessung->addMenu(QStringLiteral("Zeiten korri&gieren"));
    korrigieren->setObjectName(QStringLiteral("Zeitenkorrigieren1Menu"));
    korrigieren->menuAction()->setObjectName(QStringLiteral("Zeitenkorrigieren1"));
    addItem(korrigieren, QStringLiteral("Einzelkorrektur1"), QStringLiteral("&Einzelkorrektur"));
    addItem(korrigieren, QStringLiteral("Serienkorrektur1"), QStringLiteral("Se&rienkorrektur"));
    addItem(zeitmessung, QStringLiteral("Zeitenrechner1"), QStringLiteral("Zeitenrechner"));
    addItem(zeitmessung, QStringLiteral("Zeitdateianzeigen1"), QStringLiteral("Zeitdatei anzeigen"));
    addItem(zeitmessung, QStringLiteral("Rundenanalyse1"), QStringLiteral("Rundenanalyse"));
    addItem(zeitmessung, QStringLiteral("Restmetererfassung1"), QStringLiteral("Restmetererfassung"));

    QMenu* etappen = menu(QStringLiteral("Etappenlufe1"), QStringLiteral("Etappenläufe"));
    addItem(etappen, QStringLiteral("VerwaltungEtappenlauf1"), QStringLiteral("Verwaltung Etappenlauf"));
    addItem(etappen, QStringLiteral("DatenimportausMasterlauf1"), QStringLiteral("Datenimport aus Masterlauf"));

    QMenu* tools = menu(QStringLiteral("Tools1"), QStringLiteral("&Tools"));
    connect(addItem(tools, QStringLiteral("Konfiguration1"), QStringLiteral("&Konfiguration")), &QAction::triggered,
        this, &TForm5::Konfiguration1Click);
    addItem(tools, QStringLiteral("Urkundeneditor1"), QStringLiteral("&Urkundeneditor"));
    addItem(tools, QStringLiteral("Videoplayer1"), QStringLiteral("Videoplayer"));
    tools->addSeparator();
    addItem(tools, QStringLiteral("Meldedatenimportieren1"), QStringLiteral("&Meldedaten importieren"));
    addItem(tools, QStringLiteral("Meldedatenexportieren1"), QStringLiteral("Meldedaten e&xportieren"));
    addItem(tools, QStringLiteral("Starteretikettendrucken1"), QStringLiteral("Starteretiketten &drucken"));
    addItem(tools, QStringLiteral("Startgeldverwaltung1"), QStringLiteral("St&artgeldverwaltung"));
    addItem(tools, QStringLiteral("Statistik1"), QStringLiteral("&Statistik"));
    tools->addSeparator();
    addItem(tools, QStringLiteral("Backup1"), QStringLiteral("&Backup"));
    addItem(tools, QStringLiteral("UmbenennungTeamnamen1"), QStringLiteral("Umbenennung Teamnamen"));

    QMenu* datenbanken = menu(QStringLiteral("Datenbanken1"), QStringLiteral("&Datenbanken"));
    addItem(datenbanken, QStringLiteral("Starterdatenbank1"), QStringLiteral("&Starterdatenbank"));
    addItem(datenbanken, QStringLiteral("Vereinsdatenbank1"), QStringLiteral("&Vereinsdatenbank"));

    QMenu* online = menu(QStringLiteral("Online1"), QStringLiteral("Online"));
    addItem(online, QStringLiteral("FTPClient1"), QStringLiteral("FTP-Client"));
    addItem(online, QStringLiteral("DatenUpload1"), QStringLiteral("Daten-Upload"))->setCheckable(true);
    addItem(online, QStringLiteral("DatenDownload1"), QStringLiteral("Daten-Download"))->setCheckable(true);

    QMenu* info = menu(QStringLiteral("Info1"), QStringLiteral("Inf&o"));
    connect(addItem(info, QStringLiteral("InfozuVelocan1"), QStringLiteral("Info zu &Velocan")), &QAction::triggered,
        this, &TForm5::InfozuVelocan1Click);
    connect(addItem(info, QStringLiteral("Handbuchanzeigen1"), QStringLiteral("&Handbuch anzeigen")),
        &QAction::triggered, this, &TForm5::Handbuchanzeigen1Click);
}

// ---------------------------------------------------------------------------------------------
// Enabled states

void TForm5::setAvailable(QObject* command, bool available)
{
    // Records whether the edition offers the command, then applies the stored wanted state again.
    // A command whose wanted state was never set counts as wanted.
    command->setProperty(kAvailable, available);
    setEnabledWanted(command, command->property(kWanted).isValid() ? command->property(kWanted).toBool() : true);
}

void TForm5::setEnabledWanted(QObject* command, bool enabled)
{
    command->setProperty(kWanted, enabled);
    const QVariant available = command->property(kAvailable);
    // The command is enabled only when it is wanted and available; a missing availability counts
    // as available. For example, Statistik1 is not in the edition's list: when LoadEvent asks for
    // it, wanted becomes true but the action stays disabled. A later setAvailable(true) would pick
    // up that stored true.
    const bool on = enabled && (!available.isValid() || available.toBool());
    if (auto* action = qobject_cast<QAction*>(command))
        action->setEnabled(on);
    else if (auto* widget = qobject_cast<QWidget*>(command)) {
        widget->setEnabled(on);
        // A button's label follows its button.
        if (auto* label = qobject_cast<QLabel*>(widget->property("velocanLabel").value<QObject*>()))
            label->setEnabled(on);
    }
}

void TForm5::setEnabledWanted(const QString& name, bool enabled)
{
    // A name that matches no child is ignored; QObject lookup also finds buttons by name.
    if (QObject* command = findChild<QObject*>(name))
        setEnabledWanted(command, enabled);
}

void TForm5::setWorkButtonsEnabled(bool enabled)
{
    // Only the five work buttons; SpeedButton1, SpeedButton6 and SpeedButton7 are left alone.
    for (QToolButton* button : { SpeedButton2, SpeedButton3, SpeedButton4, SpeedButton5, SpeedButton8 })
        setEnabledWanted(button, enabled);
}

void TForm5::SetUserInterface()
{
    // Which commands have their window or program in this edition. The others are shown, as
    // every menu item is, but stay disabled until their part of the program exists.
    const QStringList working
        = { QStringLiteral("ffnen1"), QStringLiteral("Speichernunter1"), QStringLiteral("Schliessen1"),
              QStringLiteral("Konfiguration1"), QStringLiteral("InfozuVelocan1"), QStringLiteral("Handbuchanzeigen1") };
    for (QAction* action : findChildren<QAction*>()) {
        // Unnamed actions and the actions that carry a submenu are skipped; the two submenus are
        // handled below.
        if (action->objectName().isEmpty() || action->menu())
            continue;
        setAvailable(action, working.contains(action->objectName()));
    }
    // All eight buttons are made unavailable; SpeedButton1's availability is then set again from
    // the event editor.
    for (QToolButton* button : { SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4, SpeedButton5, SpeedButton6,
             SpeedButton7, SpeedButton8 })
        setAvailable(button, false);
    setAvailable(menuItem(QStringLiteral("Neu1")), static_cast<bool>(m_eventEditor));
    setAvailable(SpeedButton1, static_cast<bool>(m_eventEditor));

    // Before an event is loaded.
    setWorkButtonsEnabled(false);
    for (const char* name : { "Speichernunter1", "Zeitdateianzeigen1", "Rundenanalyse1", "Restmetererfassung1",
             "VerwaltungEtappenlauf1", "DatenimportausMasterlauf1", "Videoplayer1", "Meldedatenimportieren1",
             "Meldedatenexportieren1", "Starteretikettendrucken1", "Startgeldverwaltung1", "Statistik1",
             "UmbenennungTeamnamen1", "FTPClient1", "DatenUpload1", "DatenDownload1" })
        setEnabledWanted(QString::fromLatin1(name), false);
    // Submenus whose entries all belong to later parts are disabled as a whole.
    for (const char* name : { "Zeitenimportieren1", "Zeitenkorrigieren1" })
        setAvailable(menuItem(QString::fromLatin1(name)), false);
    // The submenu is also recorded as not wanted, the state Neu1Click returns to. LoadEvent asks
    // for it, but it stays off while unavailable.
    setEnabledWanted(menuItem(QStringLiteral("Zeitenkorrigieren1")), false);
    Label7->setText(kKeineVeranstaltung);
    // Label1's text later chooses the editor's mode in SpeedButton1Click.
    Label1->setText(kNeueVeranstaltung);
}

void TForm5::setEventEditor(WindowFactory factory)
{
    // An empty factory makes the New command and SpeedButton1 unavailable; their wanted states
    // stay as they were.
    m_eventEditor = std::move(factory);
    setAvailable(menuItem(QStringLiteral("Neu1")), static_cast<bool>(m_eventEditor));
    setAvailable(SpeedButton1, static_cast<bool>(m_eventEditor));
}

// The qualified name calls the namespace function; an unqualified call inside the class would find
// this member and recurse.
void TForm5::SetFormDesign(QWidget* window) { velocan::SetFormDesign(window); }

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

void TForm5::resetLabelColours()
{
    // Called on every command click and on mouse moves over the central area, so at most the label
    // under the pointer stays blue.
    for (QLabel* label : std::as_const(m_commandLabels))
        setLabelTextColour(label, Qt::black);
}

bool TForm5::eventFilter(QObject* watched, QEvent* event)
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
        // A release on an enabled command label clicks its button if the button is enabled too.
        // The event is consumed either way, so the label does no further handling.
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

void TForm5::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Spontaneous show events come from the window system, for example when the window is
    // restored. Only shows requested by the program before the first activation do the start-up
    // work.
    if (event->spontaneous())
        return;
    if (m_tag == 0) {
        // The move puts the frame's centre on the centre of the available screen area. With the
        // frame at (0,0) and a centre at (400,300) on a screen centred at (960,540), the window
        // moves to (560,240).
        if (const QScreen* screen = this->screen())
            move(screen->availableGeometry().center() - frameGeometry().center() + pos());
        // FormShow runs first so that any pending load is flagged before FormActivate can report
        // start-up. FormActivate is also queued for after the window appears; its m_tag guard
        // makes a later real activation do nothing.
        FormShow();
        // Without a window manager no activation may ever arrive; the first activation's work
        // must still run once the window is up.
        QTimer::singleShot(0, this, &TForm5::FormActivate);
    }
}

void TForm5::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // Every activation calls FormActivate, but only the first does any work.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TForm5::FormShow()
{
    // The last event is loaded only when the configuration asks for it and a path is remembered.
    // m_loadPending holds back the start-up report until LoadTimerTimer has run.
    if (m_state.LetzteVeranstaltungLaden && !m_state.LetzteVeranstaltung.isEmpty()) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        Label7->setText(QStringLiteral("Lade zuletzt bearbeitete Veranstaltung ..."));
        m_loadPending = true;
        LoadTimer->start(kLoadDelayMs);
    }
}

void TForm5::FormActivate()
{
    if (m_tag != 0)
        return;
    // m_tag is set before the purge, so activations delivered during processEvents in the progress
    // callback return at once.
    m_tag = 1;
    if (m_state.DBPruefen && m_database->isOpen()) {
        Panel1->show();
        Panel1->raise();
        ProgressBar1->setValue(0);
        // toInt yields 0 if the year text is not a number. PurgeStarter reports progress through
        // the callback and returns a negative count on failure.
        const int jahr = m_state.AktuellesJahr.toInt();
        const int removed = m_database->PurgeStarter(jahr, m_state.DBLoeschJahre, [this](int done, int total) {
            // A total of 0 would set both the minimum and the maximum to 0, which QProgressBar
            // shows as a busy indicator.
            ProgressBar1->setMaximum(std::max(total, 1));
            ProgressBar1->setValue(done);
            if (done > 0)
                Label11->setText(QStringLiteral("%1 Einträge gelöscht").arg(done));
            // Lets the bar repaint during the purge while keys and clicks are held back.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
        if (removed < 0)
            notice(QStringLiteral("Die Überprüfung der Starterdatenbank ist fehlgeschlagen.<br />%1")
                       .arg(m_database->lastError().toHtmlEscaped()));
        qCInfo(lcStartup) << "Starterdatenbank überprüft," << removed << "Einträge gelöscht";
    }
    // The panel is used only here, so its pointers are cleared along with it.
    delete Panel1;
    Panel1 = nullptr;
    ProgressBar1 = nullptr;
    Label11 = nullptr;
    finishStartupWhenDone();
}

void TForm5::LoadTimerTimer()
{
    LoadTimer->stop();
    // Keeps the wait cursor balanced: FormShow already pushed one when a load was pending, and
    // otherwise one is pushed here, so each branch below restores exactly one.
    if (!m_loadPending)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    m_loadPending = false;
    const QString path = m_state.LetzteVeranstaltung;
    if (!path.isEmpty()) {
        // The file must still exist. The cursor is restored first because LoadEvent sets and
        // restores its own.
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
    // Runs after both found and missing files, so start-up is reported even when the load fails.
    finishStartupWhenDone();
}

void TForm5::finishStartupWhenDone()
{
    // Emits startupCompleted once, after the first activation and any pending load, whichever
    // finishes last. If activation comes first with a load pending, it returns here, and
    // LoadTimerTimer's later call emits.
    if (m_startupReported || m_tag == 0 || m_loadPending)
        return;
    m_startupReported = true;
    qCInfo(lcStartup) << "Start abgeschlossen";
    emit startupCompleted();
}

// ---------------------------------------------------------------------------------------------
// Events

bool TForm5::LoadEvent(const QString& path)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The file goes into a copy first: the event shown so far stays when this one is refused.
    EventDocument candidate = m_document;
    candidate.setEvent(path);
    // If loading fails, only the copy is discarded; m_document and the headline stay as they were.
    const textfile::Status status = candidate.TeilnehmerLaden();
    QApplication::restoreOverrideCursor();
    const QString name = QDir::toNativeSeparators(path);
    if (!status) {
        notice(QStringLiteral("Die Veranstaltungsdatei \"%1\" konnte nicht geladen werden.<br />%2")
                   .arg(name.toHtmlEscaped(), status.message.toHtmlEscaped()));
        return false;
    }
    std::optional<int> version;
    // The check also fills in the file's version when there is one; the message names it or says
    // it has no version marker.
    switch (eventheader::check(candidate.Wettkampfdatei, &version)) {
    case eventheader::Check::NotAnEventFile:
        notice(QStringLiteral("Die Datei \"%1\" ist keine Velocan-Wettkampfdatei.").arg(name.toHtmlEscaped()));
        return false;
    case eventheader::Check::OtherVersion:
        notice(QStringLiteral("Die Wettkampfdatei \"%1\" hat das Datenformat einer anderen Programmversion%2.<br />"
                              "Sie kann in dieser Version noch nicht umgeschlüsselt werden und wurde nicht geladen.")
                   .arg(name.toHtmlEscaped(),
                       version ? QStringLiteral(" (Version %1)").arg(*version)
                               : QStringLiteral(" (ohne Versionskennung)")));
        return false;
    case eventheader::Check::Ok:
        break;
    }

    // The copy replaces the document only after it passes the check. Then the path is remembered
    // in the ini file and the header's settings go into m_state.
    m_document = std::move(candidate);
    const QStringList& lines = m_document.Wettkampfdatei;
    SaveLastEventFileName(path);
    eventheader::applyToState(lines, m_state);

    Label7->setText(lines.at(2) + QStringLiteral("     ") + lines.at(5));

    if (eventheader::hasCompetitions(lines)) {
        setWorkButtonsEnabled(true);
        // A missing first entry mask counts as 0. A mask of 3 or more enables Restmetererfassung1
        // and Rundenanalyse1 and disables Zeitdateianzeigen1; a mask of 1 does the reverse.
        const bool runden = ErsteErfassungsmaske(lines).value_or(0) >= 3;
        setEnabledWanted(QStringLiteral("Restmetererfassung1"), runden);
        setEnabledWanted(QStringLiteral("Rundenanalyse1"), runden);
        setEnabledWanted(QStringLiteral("Zeitdateianzeigen1"), !runden);
    }

    // With this text, SpeedButton1 next opens the editor for the loaded event.
    Label1->setText(kAktuelleVeranstaltung);
    Bearbeitungsmodus = 1;
    setEnabledWanted(menuItem(QStringLiteral("Zeitenkorrigieren1")), true);
    for (const char* item : { "Speichernunter1", "Statistik1", "DatenimportausMasterlauf1", "VerwaltungEtappenlauf1",
             "Meldedatenimportieren1", "Meldedatenexportieren1", "Starteretikettendrucken1", "Startgeldverwaltung1",
             "UmbenennungTeamnamen1", "FTPClient1", "DatenUpload1", "DatenDownload1", "Videoplayer1" })
        setEnabledWanted(QString::fromLatin1(item), true);

    // Zeitmesssystem is an index into Zeitmesssysteme(), so the notice is shown only for 0 to 3
    // and only with a family set.
    if (!m_state.Zeitmessfamilie.isEmpty() && m_state.Zeitmesssystem >= 0 && m_state.Zeitmesssystem <= 3) {
        // Pending events, such as repainting the headline just set, are processed before the
        // notice appears.
        QCoreApplication::processEvents();
        notice(QStringLiteral("Für diese Veranstaltung ist zur Zeitmessung das<br /><br /><b><font color=red>")
            + Zeitmesssysteme().at(m_state.Zeitmesssystem) + QStringLiteral("</font></b><br /><br />eingestellt."));
    }
    return true;
}

void TForm5::SaveLastEventFileName(const QString& eventFileName)
{
    IniFile ini(m_state.IniDateiName);
    // m_state keeps the new path only when the ini write succeeds, so the two agree.
    if (!velocan::SaveLastEventFileName(ini, eventFileName))
        notice(QStringLiteral("Die zuletzt bearbeitete Veranstaltung konnte nicht in der Konfigurationsdatei "
                              "vermerkt werden.<br />%1")
                   .arg(ini.lastError().toHtmlEscaped()));
    else
        m_state.LetzteVeranstaltung = eventFileName;
}

void TForm5::Neu1Click()
{
    // Editing the event is refused while any workstation is logged on.
    if (m_state.AngemeldeteClients > 0) {
        notice(QStringLiteral("Um die Veranstaltungsdaten bearbeiten zu können, müssen alle angemeldeten Benutzer "
                              "das Programm verlassen."));
        return;
    }
    m_document.Wettkampfdatei.clear();
    m_document.Staffelliste.clear();
    m_state.ZeitmessStrecken.clear();
    m_state.ZeitmessPunkte.clear();
    Label7->setText(kKeineVeranstaltung);
    Label1->setText(kNeueVeranstaltung);
    setWorkButtonsEnabled(false);
    setEnabledWanted(menuItem(QStringLiteral("Zeitenkorrigieren1")), false);
    Bearbeitungsmodus = 0;
    // Label1 was just set to the new-event text, so SpeedButton1Click takes its new-event branch.
    if (m_eventEditor)
        SpeedButton1Click();
    setEnabledWanted(QStringLiteral("Speichernunter1"), true);
    for (const char* item : { "Meldedatenimportieren1", "Meldedatenexportieren1", "Starteretikettendrucken1",
             "Startgeldverwaltung1", "Statistik1", "DatenimportausMasterlauf1", "VerwaltungEtappenlauf1" })
        setEnabledWanted(QString::fromLatin1(item), false);
}

void TForm5::SpeedButton1Click()
{
    if (!m_eventEditor)
        return;
    // The label's text picks the mode; any other text leaves Bearbeitungsmodus unchanged.
    if (Label1->text() == kNeueVeranstaltung) {
        Bearbeitungsmodus = 0;
        for (const char* item : { "FTPClient1", "DatenUpload1", "DatenDownload1", "Videoplayer1" })
            setEnabledWanted(QString::fromLatin1(item), false);
        // The PMK family always uses timing system index 2 for a new event.
        if (m_state.Zeitmessfamilie == QStringLiteral("PMK"))
            m_state.Zeitmesssystem = 2;
    } else if (Label1->text() == kAktuelleVeranstaltung) {
        Bearbeitungsmodus = 1;
    }
    m_state.ZeitmessStrecken.clear();
    m_state.ZeitmessPunkte.clear();
    // The factory receives this window and may return null, in which case nothing is shown.
    if (QWidget* editor = m_eventEditor(*this))
        editor->show();
}

void TForm5::ffnen1Click()
{
    const QString path
        = QFileDialog::getOpenFileName(this, QStringLiteral("Veranstaltung öffnen"), m_state.Datenordner, kEventFilter);
    // A cancelled dialog returns an empty path.
    if (!path.isEmpty())
        OpenEvent(path);
}

bool TForm5::OpenEvent(const QString& path)
{
    // Adds a rewrite of the relay lines to LoadEvent. A write failure is only reported, and true
    // is still returned because the event is loaded; the start-up load calls LoadEvent alone.
    if (!LoadEvent(path))
        return false;
    const textfile::Status status = m_document.normalizeRelayLines();
    if (!status)
        notice(QStringLiteral("Die Staffeldatei konnte nicht geschrieben werden.<br />%1")
                   .arg(status.message.toHtmlEscaped()));
    return true;
}

void TForm5::Speichernunter1Click()
{
    QFileDialog dialog(this, QStringLiteral("Veranstaltung speichern unter"), m_state.Datenordner, kEventFilter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Lower case, since the file filter of a Linux desktop compares extensions with regard to case.
    dialog.setDefaultSuffix(QStringLiteral("vca"));
    // A cancelled dialog or one with no selected file saves nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    SaveEventAs(dialog.selectedFiles().constFirst());
}

bool TForm5::SaveEventAs(const QString& path)
{
    const textfile::Status status = m_document.SpeichernUnter(path);
    // On failure, neither the ini file nor the menu states change.
    if (!status) {
        notice(QStringLiteral("Die Veranstaltung konnte nicht unter \"%1\" gespeichert werden.<br />%2")
                   .arg(QDir::toNativeSeparators(path).toHtmlEscaped(), status.message.toHtmlEscaped()));
        return false;
    }
    SaveLastEventFileName(path);
    // Neu1Click turned these three off; a saved event has a file again.
    for (const char* item : { "Statistik1", "DatenimportausMasterlauf1", "VerwaltungEtappenlauf1" })
        setEnabledWanted(QString::fromLatin1(item), true);
    return true;
}

void TForm5::Schliessen1Click()
{
    // "&Neu ..." first empties the event in memory; the event editor it would open is not
    // wanted on the way out.
    const WindowFactory editor = std::exchange(m_eventEditor, WindowFactory());
    Neu1Click();
    // The factory is put back so the member is unchanged after closing.
    m_eventEditor = editor;
    close();
}

void TForm5::Konfiguration1Click()
{
    // While a configuration window is recorded, a second click brings it to the front instead of
    // opening another.
    if (m_configurationWindow) {
        m_configurationWindow->raise();
        m_configurationWindow->activateWindow();
        return;
    }
    // The window shares this window's state, process launcher and sound, and has this window as
    // its parent.
    auto* window = new TForm16(m_state, m_launcher, m_sound, this);
    m_configurationWindow = window;
    window->show();
}

void TForm5::InfozuVelocan1Click()
{
    // Each click creates a new info window for the configured timing family.
    auto* window = new TForm21(m_state.Zeitmessfamilie, this);
    window->show();
}

void TForm5::Handbuchanzeigen1Click()
{
    // The manual is looked up in the program folder by name, ignoring case; if the opener fails,
    // only a general error notice is shown.
    if (!m_opener.open(findFileIgnoringCase(m_state.ProgrammPfad, QStringLiteral("Anleitix.PDF"))))
        notice(QStringLiteral("Es ist ein Fehler aufgetreten"));
}

void TForm5::Button2Click()
{
    PopUpPanel2->hide();
    // Closing the chooser asks for SpeedButton5 again.
    setEnabledWanted(SpeedButton5, true);
}

// ---------------------------------------------------------------------------------------------
// Closing

bool TForm5::FormClose()
{
    // Workstations can only be logged on once the server part runs; until then there is no one
    // to ask about and no "Abmeldung" to send.
    m_document.Wettkampfdatei.clear();
    m_document.Staffelliste.clear();
    m_state.Einlaufmeldungen.clear();
    m_state.ZeitmessStrecken.clear();
    m_state.ZeitmessPunkte.clear();
    m_state.KampfrichterListe.clear();
    m_state.Mannschaftsliste.clear();
    m_state.EtapKonfigListe.clear();
    m_state.EtapDateiListe.clear();
    // The code here always returns true; closeEvent refuses the close only when this returns
    // false.
    return true;
}

void TForm5::closeEvent(QCloseEvent* event)
{
    // Runs the cleanup in FormClose before the window actually closes.
    if (!FormClose()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

// Every message goes through HinweisAnzeigen. The texts use markup such as <br />, which is why
// inserted file names and error messages are HTML-escaped.
void TForm5::notice(const QString& text) { HinweisAnzeigen(text); }

} // namespace velocan
