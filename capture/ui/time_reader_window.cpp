/*
 * Builds the window that takes runners' times from a timing system: it creates the widgets and
 * menus, picks the reading mode, and registers the window while it is open. The constructor sets
 * up the processing with the results, error and log files, and the result link. It then builds the
 * widgets and menus and picks the reading mode from the settings and from what the link can do.
 * The shared state and the request server hold the window until closeDown. Closing first goes
 * through askBeforeClosing, which is registered as a close question. closeDown then runs only
 * once, guarded by m_closed, whether the close event or the destructor gets there first. setHooks
 * turns the outside tools on or off later, and the event filter limits what the search field and
 * the grid accept.
 */
#include "capture/ui/time_reader_window.h"

#include "capture/timing_file_import.h"
#include "capture/timing_options.h"
#include "capture/ui/dialogs/timing_notice_dialog.h"
#include "capture/ui/time_reader_window_internal.h"
#include "capture/ui/timing_grid_model.h"
#include "capture/ui/timing_tool_pictures.h"
#include "core/controls/bit_check_box.h"
#include "core/controls/notice_list.h"
#include "core/event_document.h"
#include "core/network/server_requests.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/shared_state.h"
#include "core/ui/common_look.h"
#include "core/ui/escape_key.h"
#include "core/ui/grid_fit.h"
#include "platform/sound.h"

#include <QAction>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

// The timing window's creation, its widgets and menus, and its showing and closing. The other
// time_reader_window_*.cpp files hold its parts by role.

namespace velocan {

// The category's default level is QtWarningMsg, so the warnings closeDown writes about the log
// file and about detections still waiting appear without any extra logging setup.
Q_LOGGING_CATEGORY(lcTimeReader, "velocan.capture.timereader", QtWarningMsg)

using namespace timereader;

namespace {

    // The clock label is refreshed every 100 ms, which matches the tenths shown in its "0:00:00,0"
    // format.
    constexpr int kClockIntervalMs = 100;
    // 600000 ms is ten minutes between two resyncClock calls while the resync timer runs.
    constexpr int kResyncIntervalMs = 600000;
    // This is a lower bound for serial links only: a stored poll interval of 200 ms becomes 350 ms
    // on a serial link, while a network link keeps its 200 ms.
    constexpr int kMinSerialIntervalMs = 350;

    // Asked before a stray Escape, or the window's closing, ends the reading.
    const QString kStopReadingQuestion
        = QStringLiteral("Möchten Sie das Einlesen der Zeiten wirklich stoppen?\n\rSolange es gestoppt ist, liest "
                         "die Zeitmessung keine Zeiten von der Zeitmessanlage ein.");

    // Returns a titled group box that carries the given object name; the parent owns it, as it
    // owns every widget built here.
    QGroupBox* groupBox(const QString& name, const QString& title, QWidget* parent)
    {
        auto* g = new QGroupBox(title, parent);
        g->setObjectName(name);
        return g;
    }

} // namespace

// --- Creation -----------------------------------------------------------------------------------

TimeReaderWindow::TimeReaderWindow(Session& session, QWidget* parent)
    : TimeReaderWindow(session, TimingLinkFactory(&createTimingLink), parent)
{
}

// Takes the factory that makes the timing link, so another link can be used; an empty factory
// leaves the window without a link and therefore limited to text-file reading. All of the real
// setup is done in setUp.
TimeReaderWindow::TimeReaderWindow(Session& session, const TimingLinkFactory& linkFactory, QWidget* parent)
    : QMainWindow(parent)
    , m_session(session)
    , m_resultLink(session)
{
    setUp(linkFactory);
}

TimeReaderWindow::~TimeReaderWindow()
{
    // If closeEvent has already run, closeDown returns at once; otherwise it stops the link and
    // timers and withdraws the window from the shared state before any member goes.
    closeDown();
    // The processing refers to the files and to this view: it goes first.
    m_import.reset();
    m_processing.reset();
}

// The order is fixed: the processing must exist before the widgets, the widgets and menus before
// the mode checks that hide or disable them, and the course boxes before the status panel reads
// m_maxSplitCount.
void TimeReaderWindow::setUp(const TimingLinkFactory& linkFactory)
{
    setObjectName(QStringLiteral("TimeReader"));
    setWindowTitle(QStringLiteral("Datenübernahme Zeitmessanlage"));
    // Closing deletes the window, so the destructor follows closeEvent; its second closeDown call
    // then finds m_closed set and does nothing.
    setAttribute(Qt::WA_DeleteOnClose);
    // Asked by every close, also by the closing of the event or the program before any window
    // closes.
    addCloseQuestion(this, [this] { return askBeforeClosing(); });
    SharedState& state = m_session.state();
    // The link kind picks which controls are hidden below and whether serial or network rules
    // apply.
    m_linkKind = linkKindFor(state.Zeitmessfamilie, state.Zeitmesssystem);

    // All three file paths are derived from the event file's name, so each event keeps its own
    // times, errors and log.
    const QString eventPath = m_session.document().WettkampfDateiName();
    m_resultsFile.setPath(Zeitdateiname(eventPath));
    m_errorFile.setPath(Fehlerdateiname(eventPath));
    m_log.setPath(Logdateiname(eventPath));
    // The processing keeps references to the three files, the result link and this window; this is
    // why the destructor resets it explicitly before those members go.
    m_processing
        = std::make_unique<DetectionProcessing>(m_session, m_resultsFile, m_errorFile, m_log, m_resultLink, *this);

    createWidgets();
    createMenus();

    const Settings& settings = m_session.settings();
    // The stored value is clamped to 0..2, one value per reading mode: a stored -1 becomes 0 and a
    // stored 7 becomes 2.
    m_readingMode = static_cast<ReadingMode>(qBound(0, settings.get(keys::Zordex::Lesemodus), 2));
    if (linkFactory)
        m_link = linkFactory(m_session, m_deviceClock);
    if (m_link) {
        // The link is detached from any Qt parent the factory gave it, so Qt's deletion of
        // children does not destroy it along with that parent.
        m_link->setParent(nullptr);
        int intervall = settings.get(keys::Zordex::BrindleIntervall);
        // Example: a stored interval of 100 ms becomes qMax(100, 350) = 350 ms for a serial link,
        // while a network link keeps 100 ms.
        if (isSerial(m_linkKind))
            intervall = qMax(intervall, kMinSerialIntervalMs);
        m_link->setPollIntervall(intervall);
        // The link's signals are connected only when a link exists; without one, nothing but the
        // text-file path is wired.
        connectLink();
    }

    // What each system offers.
    if (m_linkKind == LinkKind::PacemarkNetwork) {
        // The network system has no handheld reader, no connection menu, no internal clock setting
        // and no log deletion.
        m_handheldRadio->hide();
        m_connectionMenu->menuAction()->setVisible(false);
        m_internalClockAction->setVisible(false);
        m_deleteLogButton->hide();
    }
    if (m_linkKind == LinkKind::Quadrel) {
        // Quadrel offers the fewest controls: no log group, staggered start, handheld reader,
        // connection menu, internal clock or start-time import.
        m_logGroup->hide();
        m_staggeredStartButton->hide();
        m_handheldRadio->hide();
        m_connectionMenu->menuAction()->setVisible(false);
        m_internalClockAction->setVisible(false);
        m_importStartTimesAction->setVisible(false);
    }
    // Opening and closing a connection by hand exists only for serial links; for every other kind
    // the menu is hidden.
    if (!isSerial(m_linkKind))
        m_connectionMenu->menuAction()->setVisible(false);
    // The handheld radio stays usable only when a link exists and that link reports handheld
    // support.
    if (!m_link || !m_link->unterstuetztHandlesegeraet())
        m_handheldRadio->setEnabled(false);
    if (!m_link) {
        // Without a link, only text-file reading remains, whatever mode was stored.
        m_continuousRadio->setEnabled(false);
        m_readingMode = ReadingMode::TextFile;
    } else if (isSerial(m_linkKind)) {
        // A serial port that cannot be opened forces text-file mode. The user is told only if the
        // stored mode was a different one, because someone who already reads from files loses
        // nothing.
        if (!m_link->oeffnen()) {
            if (m_readingMode != ReadingMode::TextFile)
                m_session.prompter().information(
                    QStringLiteral("Die zum fortlaufenden Auslesen der Zeitmessanlage benötigte serielle "
                                   "Schnittstelle wurde nicht gefunden. Die ermittelten Zeiten der Läufer können nur "
                                   "als Textdatei eingelesen werden."));
            m_continuousRadio->setEnabled(false);
            m_handheldRadio->setEnabled(false);
            m_readingMode = ReadingMode::TextFile;
        }
        // The two connection actions always show the opposite of the current state, so only the
        // step that makes sense can be chosen.
        m_openConnectionAction->setEnabled(!m_link->istVerbunden());
        m_closeConnectionAction->setEnabled(m_link->istVerbunden());
    } else {
        m_link->oeffnen();
    }
    // A stored handheld mode whose radio is disabled falls back to continuous reading. Example: a
    // serial link without handheld support and a stored value of Handheld ends up as Continuous.
    // In the no-link case the mode is already TextFile and stays so.
    if (m_readingMode == ReadingMode::Handheld && !m_handheldRadio->isEnabled())
        m_readingMode = ReadingMode::Continuous;

    m_settingsAction->setEnabled(true);
    // This flag and the server's timing window are set here and cleared together in closeDown, so
    // both mark exactly the window's open lifetime.
    state.ZeitmessungOffen = true;
    m_session.requestServer().setTimingWindow(this);
    m_processing->setTimerInterval(DetectionProcessing::kStandardIntervallMs);

    // The lock options are read once when the window opens; the split-lock menu text comes from
    // the options, not from the action's fixed caption.
    const TimingOptions optionen = TimingOptions::load(settings);
    m_splitLockAction->setChecked(optionen.sperre);
    m_splitLockAction->setText(optionen.sperreMenuText());
    m_finishLockAction->setChecked(optionen.endsperre);

    // These calls come before the reads of m_maxSplitCount and m_relayCourses below.
    buildCourseBoxes();
    fillTimingPoints();

    // The file part of showing the window.
    m_statusPanel->setVisible(m_maxSplitCount > 0);
    // The status caption and panel are shown only when m_maxSplitCount is above zero.
    m_statusCaptionLabel->setVisible(m_maxSplitCount > 0);
    // Exactly one radio is checked here. Because the toggled connections were made in
    // createWidgets, that radio's toggle to true runs chooseReadingMode once for the starting
    // mode.
    m_continuousRadio->setChecked(m_readingMode == ReadingMode::Continuous);
    m_handheldRadio->setChecked(m_readingMode == ReadingMode::Handheld);
    m_textFileRadio->setChecked(m_readingMode == ReadingMode::TextFile);
    // The clock-sync check comes from the settings, but the action itself starts disabled in
    // createMenus.
    m_clockSyncAction->setChecked(settings.get(keys::Zordex::Stoppuhr));
    openFiles();
    StaffelBestimmen();
    // The relay-only-finish box is usable only when relay courses exist.
    m_relayFinishOnlyCheck->setEnabled(!m_relayCourses.isEmpty());
    // The connection status strip belongs to network links only.
    m_connectionPanel->setVisible(isNetwork(m_linkKind));
    resetClockDisplay();
    // Sets the first enabled states of the tools that depend on the selection, before any row is
    // chosen.
    gridSelectionChanged();
    // Last, so that the course boxes built from the event get the look too.
    SetFormDesign(this);
}

// Builds the header strip, the reading and clock groups, the last-runner display, the course and
// point lists, the runner grid, the search and log groups, the pop-up panels and the status bar,
// then connects them.
void TimeReaderWindow::createWidgets()
{
    auto* zentral = new QWidget(this);
    setCentralWidget(zentral);
    auto* haupt = new QVBoxLayout(zentral);

    // Tool bar and the connection strip of the network systems.
    auto* kopf = new QHBoxLayout;
    m_toolBar = named(new QToolBar(zentral), "ToolBar1");
    // Pictures instead of letters; the button's text is its tool tip.
    auto knopf = [this](const char* name, const QString& hint, TimingTool bild) {
        auto* b = named(new QToolButton(m_toolBar), name);
        b->setToolTip(hint);
        b->setText(hint);
        b->setIcon(timingToolPicture(bild));
        b->setIconSize(QSize(16, 16));
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        m_toolBar->addWidget(b);
        return b;
    };
    // The object names are fixed identifiers; their numbers do not give the order of the buttons
    // on the bar.
    m_searchButton = knopf("ToolButton1", QStringLiteral("Teilnehmer suchen"), TimingTool::Search);
    m_addButton = knopf("ToolButton4", QStringLiteral("Teilnehmer einfügen"), TimingTool::Insert);
    m_correctButton = knopf("ToolButton5", QStringLiteral("Teilnehmer korrigieren"), TimingTool::Correct);
    m_deleteButton = knopf("ToolButton2", QStringLiteral("Teilnehmer löschen"), TimingTool::Remove);
    m_toolBar->addSeparator();
    m_deviceClockButton = knopf("ToolButton7", QStringLiteral("Stoppuhr TimeSystem stellen"), TimingTool::SetStopwatch);
    m_logButton = knopf("ToolButton9", QStringLiteral("Logdatei der Zeitmessung anzeigen"), TimingTool::ShowLog);
    m_calculatorButton = knopf("ToolButton10", QStringLiteral("Zeitenrechner"), TimingTool::Calculator);
    kopf->addWidget(m_toolBar);
    // The connection panel gets stretch 1, so it takes whatever width the tool bar leaves.
    m_connectionPanel = named(new QFrame(zentral), "Panel9");
    auto* connectionLayout = new QHBoxLayout(m_connectionPanel);
    connectionLayout->addWidget(new QLabel(QStringLiteral("Status"), m_connectionPanel));
    m_connectionStatusLabel = named(new QLabel(m_connectionPanel), "Panel9Status");
    connectionLayout->addWidget(m_connectionStatusLabel, 1);
    kopf->addWidget(m_connectionPanel, 1);
    haupt->addLayout(kopf);

    auto* oben = new QHBoxLayout;
    auto* links = new QVBoxLayout;
    m_readingGroup = groupBox(QStringLiteral("GroupBox1"), QStringLiteral(" Laufzeiten einlesen "), zentral);
    auto* g1 = new QGridLayout(m_readingGroup);
    m_continuousRadio
        = named(new QRadioButton(QStringLiteral("fortlaufend aus Zeitmesssystem"), m_readingGroup), "RadioButton1");
    m_handheldRadio = named(new QRadioButton(QStringLiteral("mit Handlesegerät"), m_readingGroup), "RadioButton2");
    m_textFileRadio = named(new QRadioButton(QStringLiteral("aus Textdatei"), m_readingGroup), "RadioButton3");
    m_startButton = named(new QPushButton(QStringLiteral("&Start"), m_readingGroup), "Button3");
    m_stopButton = named(new QPushButton(QStringLiteral("Sto&p"), m_readingGroup), "BitBtn3");
    // Stop starts disabled because no reading is running when the window opens.
    m_stopButton->setEnabled(false);
    // Escape is the window's cancel key, but while reading a stray Escape must not end the timing
    // unasked: it asks first, and "Nein" (also Escape on the question) keeps reading.
    bindEscapeTo(m_stopButton, [this] { return m_session.prompter().confirm(kStopReadingQuestion, SafeAnswer::No); });
    g1->addWidget(m_continuousRadio, 0, 0);
    g1->addWidget(m_handheldRadio, 1, 0);
    g1->addWidget(m_textFileRadio, 2, 0);
    g1->addWidget(m_startButton, 0, 1);
    g1->addWidget(m_stopButton, 1, 1);
    links->addWidget(m_readingGroup);

    m_clockGroup = groupBox(QStringLiteral("GroupBox2"), QStringLiteral(" Kontrollanzeige Stoppuhr "), zentral);
    auto* g2 = new QHBoxLayout(m_clockGroup);
    // The starting text uses the same h:mm:ss,tenths format that showClock keeps writing every 100
    // ms.
    m_clockLabel = named(new QLabel(QStringLiteral("0:00:00,0"), m_clockGroup), "Label1");
    // Read at a glance from beside the finish line.
    m_clockLabel->setStyleSheet(QStringLiteral("font-size: 16pt; font-weight: bold;"));
    g2->addWidget(m_clockLabel);
    g2->addWidget(new QLabel(QStringLiteral("h"), m_clockGroup));
    links->addWidget(m_clockGroup);
    m_staggeredStartButton = named(new QPushButton(QStringLiteral("&zeitversetzter Start"), zentral), "Button1");
    links->addWidget(m_staggeredStartButton);
    oben->addLayout(links);

    m_lastRunnerGroup
        = groupBox(QStringLiteral("GroupBox3"), QStringLiteral(" zuletzt registrierter Läufer "), zentral);
    auto* g3 = new QGridLayout(m_lastRunnerGroup);
    m_startNumberLabel = named(new QLabel(m_lastRunnerGroup), "Label3");
    // The start number is set in red and bold, and the run time below in larger red on yellow, so
    // the last detection stands out.
    m_startNumberLabel->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    m_nameLabel = named(new QLabel(m_lastRunnerGroup), "Label8");
    m_ageClassLabel = named(new QLabel(m_lastRunnerGroup), "Label9");
    m_runTimeLabel = named(new QLabel(m_lastRunnerGroup), "Label6");
    m_runTimeLabel->setStyleSheet(
        QStringLiteral("color: red; background: yellow; font-size: 24pt; font-weight: bold;"));
    m_statusCaptionLabel = named(new QLabel(QStringLiteral("Status"), m_lastRunnerGroup), "Label4");
    m_statusPanel = named(new QFrame(m_lastRunnerGroup), "Panel7");
    auto* p7 = new QHBoxLayout(m_statusPanel);
    m_statusLabel = named(new QLabel(m_statusPanel), "Label5");
    p7->addWidget(m_statusLabel);
    g3->addWidget(m_startNumberLabel, 0, 0);
    g3->addWidget(m_nameLabel, 0, 1);
    g3->addWidget(m_ageClassLabel, 1, 1);
    // The run time spans both columns of the row beneath the start number and the name.
    g3->addWidget(m_runTimeLabel, 2, 0, 1, 2);
    g3->addWidget(m_statusCaptionLabel, 0, 2);
    g3->addWidget(m_statusPanel, 1, 2);
    oben->addWidget(m_lastRunnerGroup, 1);

    m_coursesGroup = groupBox(QStringLiteral("GroupBox4"), QStringLiteral(" freigegebene Strecken "), zentral);
    auto* g4 = new QVBoxLayout(m_coursesGroup);
    m_coursesScroll = named(new QScrollArea(m_coursesGroup), "ScrollBox1");
    // The scroll area keeps the inner widget at its own size, so a long list of course boxes
    // scrolls instead of being squeezed.
    m_coursesScroll->setWidgetResizable(false);
    g4->addWidget(m_coursesScroll);
    oben->addWidget(m_coursesGroup);

    m_pointsGroup = groupBox(QStringLiteral("GroupBox5"), QStringLiteral(" freigegebene Zeitmesspunkte "), zentral);
    auto* g5 = new QVBoxLayout(m_pointsGroup);
    m_pointList = named(new QListWidget(m_pointsGroup), "RxCheckListBox1");
    g5->addWidget(m_pointList);
    // The caption is set through setCaption, not the constructor; toggling it reaches the
    // processing through the click-and-key-up connection below.
    m_relayFinishOnlyCheck = named(new TBitCheckBox(m_pointsGroup), "BitCheckBox1");
    m_relayFinishOnlyCheck->setCaption(QStringLiteral("für Staffeln nur Endzeit"));
    g5->addWidget(m_relayFinishOnlyCheck);
    oben->addWidget(m_pointsGroup);
    haupt->addLayout(oben);

    auto* unten = new QHBoxLayout;
    m_runnersGroup = groupBox(QStringLiteral("GroupBox6"), QStringLiteral(" bisher registrierte Läufer "), zentral);
    auto* g6 = new QVBoxLayout(m_runnersGroup);
    // Hidden until there are detections that have not been stored yet.
    m_unstoredLabel = new QLabel(m_runnersGroup);
    m_unstoredLabel->setObjectName(QStringLiteral("UngespeicherteDetektionen"));
    m_unstoredLabel->setWordWrap(true);
    m_unstoredLabel->setStyleSheet(QStringLiteral("color: #C00000; font-weight: bold;"));
    m_unstoredLabel->hide();
    g6->addWidget(m_unstoredLabel);
    m_grid = new TimingGridModel(this);
    // The grid's time resolution follows the timing family, so run times are shown at the
    // precision the system delivers.
    m_grid->setResolution(zeitaufloesungFuerFamilie(m_session.state().Zeitmessfamilie));
    m_runnerGrid = named(new QTableView(m_runnersGroup), "StringAlignGrid1");
    m_runnerGrid->setModel(m_grid);
    m_runnerGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // One whole row at a time is selected, so correct and delete always act on a single runner.
    m_runnerGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    // The grid cannot be edited in place; changes go through add, correct and delete.
    m_runnerGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_runnerGrid->verticalHeader()->hide();
    m_runnerGrid->verticalHeader()->setDefaultSectionSize(18);
    // The Leer column is kept to 10 px.
    m_runnerGrid->setColumnWidth(TimingGridModel::Leer, 10);
    // Room for five-digit numbers, long names, clubs and competitions, and a run time in hundredths;
    // what is wider still scrolls.
    const std::pair<TimingGridModel::Column, int> breiten[] = { { TimingGridModel::Startnr, 60 },
        { TimingGridModel::Name, 150 }, { TimingGridModel::Vorname, 160 }, { TimingGridModel::Verein, 170 },
        { TimingGridModel::Altersklasse, 80 }, { TimingGridModel::Strecke, 130 }, { TimingGridModel::Laufzeit, 100 } };
    for (const auto& [spalte, breite] : breiten)
        m_runnerGrid->setColumnWidth(spalte, breite);
    // The window grows to show every column side by side, up to the screen's width.
    look::fitGridToColumns(m_runnerGrid);
    m_runnerGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    // The filter lets a released Delete key remove the selected runner; see eventFilter.
    m_runnerGrid->installEventFilter(this);
    g6->addWidget(m_runnerGrid);
    // The grid and the right column share the width 3:1.
    unten->addWidget(m_runnersGroup, 3);

    auto* rechts = new QVBoxLayout;
    m_searchGroup = groupBox(QStringLiteral("GroupBox7"), QStringLiteral(" Startnummer suchen "), zentral);
    auto* g7 = new QGridLayout(m_searchGroup);
    m_searchEdit = named(new QLineEdit(m_searchGroup), "Edit1");
    // The filter lets only digits, Backspace and movement keys into the search field.
    m_searchEdit->installEventFilter(this);
    m_searchLogButton = named(new QPushButton(QStringLiteral("Suchen"), m_searchGroup), "BitBtn1");
    // Search stays disabled until the field holds a number of at least 1; the textChanged handler
    // below keeps it in step.
    m_searchLogButton->setEnabled(false);
    m_foundTimeLabel = named(new QLabel(m_searchGroup), "Panel8");
    m_foundTimeLabel->setFrameShape(QFrame::Panel);
    m_saveLogButton = named(new QPushButton(QStringLiteral("Speichern"), m_searchGroup), "BitBtn2");
    m_saveLogButton->setToolTip(QStringLiteral("Logfile speichern"));
    g7->addWidget(m_searchEdit, 0, 0);
    g7->addWidget(m_searchLogButton, 0, 1);
    g7->addWidget(new QLabel(QStringLiteral("Laufzeit:"), m_searchGroup), 1, 0);
    g7->addWidget(m_foundTimeLabel, 1, 1);
    g7->addWidget(m_saveLogButton, 2, 1);
    rechts->addWidget(m_searchGroup);
    m_logGroup = groupBox(QStringLiteral("GroupBox8"), QStringLiteral(" Logdatei Zeitmessung "), zentral);
    auto* g8 = new QVBoxLayout(m_logGroup);
    m_logList = named(new QListWidget(m_logGroup), "ListBox1");
    m_logList->setContextMenuPolicy(Qt::CustomContextMenu);
    // Uniform item sizes let the list skip measuring each row, which matters as the log grows.
    m_logList->setUniformItemSizes(true);
    g8->addWidget(m_logList);
    m_deleteLogButton = named(new QPushButton(QStringLiteral("Logdatei löschen"), m_logGroup), "BitBtn4");
    // Log deletion starts disabled because nothing is loaded yet.
    m_deleteLogButton->setEnabled(false);
    g8->addWidget(m_deleteLogButton);
    rechts->addWidget(m_logGroup, 1);
    unten->addLayout(rechts, 1);
    haupt->addLayout(unten, 1);

    m_progressPanel = named(new QFrame(zentral), "PopUpPanel1");
    auto* p1 = new QHBoxLayout(m_progressPanel);
    m_progressBar = named(new QProgressBar(m_progressPanel), "ProgressBar1");
    p1->addWidget(m_progressBar);
    // The progress panel is shown only while something is in progress.
    m_progressPanel->hide();
    haupt->addWidget(m_progressPanel);
    // The stopped notice can be closed with its x button or with Escape; both go through
    // closeStoppedNotice.
    m_stoppedPanel = named(new QFrame(zentral), "PopUpPanel5");
    auto* p5 = new QHBoxLayout(m_stoppedPanel);
    p5->addWidget(new QLabel(QStringLiteral("Auslesen der Daten ist gestoppt"), m_stoppedPanel), 1);
    m_closeStoppedButton = named(new QToolButton(m_stoppedPanel), "Image1");
    m_closeStoppedButton->setText(QStringLiteral("x"));
    m_closeStoppedButton->setToolTip(QStringLiteral("Meldung schließen"));
    p5->addWidget(m_closeStoppedButton);
    haupt->addWidget(m_stoppedPanel);
    m_notices = new NoticeList(zentral);
    haupt->addWidget(m_notices);
    // While it is shown, what the program says on its own stands here, not in a box.
    m_session.programNotices().claim(this,
        [this](const QString& text, bool warning) {
            if (warning)
                m_session.sound().warningBeep();
            notice(text);
        },
        { [this](const QString& text, std::function<void(bool)> answered) {
             return m_notices->ask(text, std::move(answered));
         },
            [this](int id) { m_notices->withdraw(id); } });

    // There are six status bar texts; only the first and third have text at the start, the others
    // are filled later.
    const QStringList panelTexte = { QStringLiteral("Übernahmestatus:  "), QString(),
        QStringLiteral("Fehlerstatus: keine Fehler"), QString(), QString(), QString() };
    // The count of 6 must match panelTexte and m_statusPanels; at() would fail on a shorter list.
    for (int i = 0; i < 6; ++i) {
        m_statusPanels[i] = new QLabel(panelTexte.at(i), this);
        m_statusPanels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i + 1));
        // Only the panel at kPanelStep gets stretch 1 and takes the spare width; the others keep
        // their natural size.
        statusBar()->addWidget(m_statusPanels[i], i == kPanelStep ? 1 : 0);
    }
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));

    // Both timers are created stopped; closeDown stops them again in case they were started.
    m_clockTimer = named(new QTimer(this), "Timer3");
    m_clockTimer->setInterval(kClockIntervalMs);
    m_resyncTimer = named(new QTimer(this), "Timer4");
    m_resyncTimer->setInterval(kResyncIntervalMs);

    connect(m_clockTimer, &QTimer::timeout, this, &TimeReaderWindow::showClock);
    connect(m_resyncTimer, &QTimer::timeout, this, &TimeReaderWindow::resyncClock);
    connect(m_searchButton, &QToolButton::clicked, this, &TimeReaderWindow::searchParticipant);
    connect(m_addButton, &QToolButton::clicked, this, &TimeReaderWindow::addRunner);
    connect(m_correctButton, &QToolButton::clicked, this, &TimeReaderWindow::correctRunner);
    connect(m_deleteButton, &QToolButton::clicked, this, &TimeReaderWindow::deleteRunner);
    // true sets the device's stopwatch and false sets the internal one; the menu actions below use
    // the same two calls.
    connect(m_deviceClockButton, &QToolButton::clicked, this, [this] { setClock(true); });
    connect(m_logButton, &QToolButton::clicked, this, &TimeReaderWindow::showTimingLog);
    connect(m_calculatorButton, &QToolButton::clicked, this, &TimeReaderWindow::openTimeCalculator);
    connect(m_startButton, &QPushButton::clicked, this, &TimeReaderWindow::startReading);
    connect(m_stopButton, &QPushButton::clicked, this, &TimeReaderWindow::stopReading);
    connect(m_staggeredStartButton, &QPushButton::clicked, this, &TimeReaderWindow::configureStaggeredStart);
    // Toggled by mouse and by keyboard alike.
    const std::pair<QRadioButton*, ReadingMode> modes[] = { { m_continuousRadio, ReadingMode::Continuous },
        { m_handheldRadio, ReadingMode::Handheld }, { m_textFileRadio, ReadingMode::TextFile } };
    // toggled fires for the radio that turns off as well as for the one that turns on; only the
    // one turning on calls chooseReadingMode, so one switch makes one call.
    for (const auto& radioAndMode : modes) {
        const ReadingMode mode = radioAndMode.second;
        connect(radioAndMode.first, &QRadioButton::toggled, this, [this, mode](bool on) {
            if (on)
                chooseReadingMode(mode);
        });
    }
    connectClickAndKeyUp(m_relayFinishOnlyCheck, this,
        [this] { m_processing->setNurEndzeitFuerStaffeln(m_relayFinishOnlyCheck->isChecked()); });
    connect(m_pointList, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        // Changes made while m_settingPoints is set are not passed on as a timing point being
        // checked.
        if (!m_settingPoints)
            timingPointChecked(m_pointList->row(item));
    });
    connect(m_runnerGrid->selectionModel(), &QItemSelectionModel::selectionChanged, this,
        &TimeReaderWindow::gridSelectionChanged);
    connect(m_runnerGrid, &QTableView::customContextMenuRequested, this, [this](const QPoint& pos) {
        // Opening the grid's menu stops the reading first, so the menu is never shown while
        // reading is running.
        if (m_reading)
            stopReading();
        m_gridMenu->popup(m_runnerGrid->viewport()->mapToGlobal(pos));
    });
    connect(m_searchEdit, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Any integer of at least 1 enables the search: "007" reads as 7 and enables it, while "0"
        // or an empty field disables it.
        bool ok = false;
        const int nr = text.toInt(&ok);
        m_searchLogButton->setEnabled(ok && nr >= 1);
    });
    connect(m_searchLogButton, &QPushButton::clicked, this, &TimeReaderWindow::searchStartNumber);
    connect(m_saveLogButton, &QPushButton::clicked, this, &TimeReaderWindow::saveLog);
    connect(m_deleteLogButton, &QPushButton::clicked, this, &TimeReaderWindow::deleteLog);
    connect(m_logList, &QListWidget::itemDoubleClicked, this, &TimeReaderWindow::takeLogEntry);
    connect(m_logList, &QListWidget::customContextMenuRequested, this,
        [this](const QPoint& pos) { m_logMenu->popup(m_logList->viewport()->mapToGlobal(pos)); });
    connect(m_closeStoppedButton, &QToolButton::clicked, this, &TimeReaderWindow::closeStoppedNotice);
    // Escape closes the stopped notice the same way its x button does.
    closePanelOnEscape(m_stoppedPanel, [this] { closeStoppedNotice(); });
}

// Builds the menu bar and the two pop-up menus. setHooks({}) at the end sets the starting state of
// the tools that need outside hooks.
void TimeReaderWindow::createMenus()
{
    // Each action gets an object name besides its visible text.
    auto aktion = [this](QMenu* menu, const QString& name, const QString& text) {
        QAction* a = menu->addAction(text);
        a->setObjectName(name);
        return a;
    };
    // This menu is hidden in setUp for every link kind that is not serial.
    m_connectionMenu = named(menuBar()->addMenu(QStringLiteral("&Verbindung")), "Verbindung1");
    m_openConnectionAction
        = aktion(m_connectionMenu, QStringLiteral("Verbindungffnen1"), QStringLiteral("Verbindung &öffnen"));
    m_closeConnectionAction
        = aktion(m_connectionMenu, QStringLiteral("Verbindungtrennen1"), QStringLiteral("Verbindung &trennen"));

    m_optionsMenu = named(menuBar()->addMenu(QStringLiteral("&Optionen")), "Optionen1");
    m_settingsAction = aktion(m_optionsMenu, QStringLiteral("Einstellungen1"), QStringLiteral("&Einstellungen"));
    m_splitLockAction = aktion(
        m_optionsMenu, QStringLiteral("SperrenachZieldurchlauf1"), QStringLiteral("&Sperre nach Zwischenzeit"));
    m_finishLockAction
        = aktion(m_optionsMenu, QStringLiteral("SperrenachEndzeit1"), QStringLiteral("Sperre nach Endzeit"));
    m_clockSyncAction = aktion(m_optionsMenu, QStringLiteral("StoppuhrabgleichmitBrindle1"),
        QStringLiteral("Sto&ppuhrabgleich mit Zeitmessanlage"));
    m_soundAction
        = aktion(m_optionsMenu, QStringLiteral("AkustischeQuittierung1"), QStringLiteral("&Akustische Quittierung"));
    // Only these four options are on/off switches; the others act once when chosen.
    for (QAction* a : { m_splitLockAction, m_finishLockAction, m_clockSyncAction, m_soundAction })
        a->setCheckable(true);
    // The acknowledgement sound is on at every opening; closeDown does not store it.
    m_soundAction->setChecked(true);
    // The clock-sync action starts disabled, though setUp checks it from the stored setting.
    m_clockSyncAction->setEnabled(false);

    m_toolsMenu = named(menuBar()->addMenu(QStringLiteral("&Tools")), "Tools1");
    m_showTimeFileAction
        = aktion(m_toolsMenu, QStringLiteral("Zeitdateianzeigen1"), QStringLiteral("Zeitdatei anzeigen"));
    m_showLogAction = aktion(
        m_toolsMenu, QStringLiteral("LogdateiZeitmessunganzeigen1"), QStringLiteral("Logdatei Zeitmessung anzeigen"));
    m_toolsMenu->addSeparator();
    m_internalClockAction
        = aktion(m_toolsMenu, QStringLiteral("Stoppuhr1"), QStringLiteral("interne Velocan-Stoppuhr stellen"));
    m_deviceClockAction
        = aktion(m_toolsMenu, QStringLiteral("Stoppuhr2"), QStringLiteral("Stoppuhr TimeSystem stellen"));
    m_toolsMenu->addSeparator();
    m_importStartTimesAction = aktion(
        m_toolsMenu, QStringLiteral("ImportStartzeiten1"), QStringLiteral("Import Startzeiten aus Textdatei oder CSV"));
    // The start-time import starts disabled and is hidden entirely for Quadrel.
    m_importStartTimesAction->setEnabled(false);
    m_importSplitTimesAction = aktion(
        m_toolsMenu, QStringLiteral("ImportZZ1"), QStringLiteral("Import Zwischenzeiten (separate Zeitmessanlage)"));

    m_errorListMenu = named(menuBar()->addMenu(QStringLiteral("&Fehlerliste")), "Fehlerliste1");
    m_editErrorListAction = aktion(m_errorListMenu, QStringLiteral("Bearbeiten1"), QStringLiteral("&Bearbeiten"));
    m_clearErrorListAction = aktion(m_errorListMenu, QStringLiteral("Lschen1"), QStringLiteral("&Löschen"));
    // The error list menu starts disabled as a whole, whatever its two actions are set to.
    m_errorListMenu->setEnabled(false);

    // Both pop-up menus are children of the window and are shown only through the context-menu
    // handlers in createWidgets.
    m_gridMenu = named(new QMenu(this), "PopupMenu1");
    m_addRunnerAction = aktion(m_gridMenu, QStringLiteral("Lufereinfgen1"), QStringLiteral("Läufer hinzufügen"));
    m_correctRunnerAction = aktion(m_gridMenu, QStringLiteral("Luferndern1"), QStringLiteral("Läufer ändern"));
    m_deleteRunnerAction = aktion(m_gridMenu, QStringLiteral("Luferlschen1"), QStringLiteral("Läufer löschen"));
    m_logMenu = named(new QMenu(this), "PopupMenu2");
    m_deleteLogEntryAction = aktion(m_logMenu, QStringLiteral("Eintragloeschen1"), QStringLiteral("Eintrag löschen"));
    m_deleteLogEntryAction->setEnabled(false);

    connect(m_openConnectionAction, &QAction::triggered, this, &TimeReaderWindow::openConnection);
    connect(m_closeConnectionAction, &QAction::triggered, this, &TimeReaderWindow::closeConnection);
    connect(m_settingsAction, &QAction::triggered, this, &TimeReaderWindow::editOptions);
    connect(m_splitLockAction, &QAction::triggered, this, &TimeReaderWindow::toggleSplitLock);
    connect(m_finishLockAction, &QAction::triggered, this, &TimeReaderWindow::toggleFinishLock);
    connect(m_clockSyncAction, &QAction::triggered, this, &TimeReaderWindow::toggleClockSync);
    connect(m_soundAction, &QAction::triggered, this, &TimeReaderWindow::toggleAcknowledgementSound);
    connect(m_showTimeFileAction, &QAction::triggered, this, &TimeReaderWindow::showTimeFile);
    connect(m_showLogAction, &QAction::triggered, this, &TimeReaderWindow::showTimingLog);
    connect(m_internalClockAction, &QAction::triggered, this, [this] { setClock(false); });
    connect(m_deviceClockAction, &QAction::triggered, this, [this] { setClock(true); });
    connect(m_importStartTimesAction, &QAction::triggered, this, &TimeReaderWindow::importStartTimes);
    connect(m_importSplitTimesAction, &QAction::triggered, this, &TimeReaderWindow::importSplitTimes);
    connect(m_editErrorListAction, &QAction::triggered, this, &TimeReaderWindow::editErrorList);
    connect(m_clearErrorListAction, &QAction::triggered, this, &TimeReaderWindow::clearErrorList);
    connect(m_addRunnerAction, &QAction::triggered, this, &TimeReaderWindow::addRunner);
    connect(m_correctRunnerAction, &QAction::triggered, this, &TimeReaderWindow::correctRunner);
    connect(m_deleteRunnerAction, &QAction::triggered, this, &TimeReaderWindow::deleteRunner);
    connect(m_deleteLogEntryAction, &QAction::triggered, this, &TimeReaderWindow::deleteLogEntry);
    // An empty set of hooks disables every tool that needs one until real hooks are installed. The
    // grid exists already because createWidgets ran first.
    setHooks({});
}

// Each tool is enabled exactly when its hook is set. Adding a runner needs the time-correction
// hook for both the tool button and the grid menu action.
void TimeReaderWindow::setHooks(TimingWindowHooks hooks)
{
    m_hooks = std::move(hooks);
    m_searchButton->setEnabled(static_cast<bool>(m_hooks.participantSearch));
    m_addButton->setEnabled(static_cast<bool>(m_hooks.timeCorrection));
    m_addRunnerAction->setEnabled(static_cast<bool>(m_hooks.timeCorrection));
    m_editErrorListAction->setEnabled(static_cast<bool>(m_hooks.errorListEditor));
    m_importSplitTimesAction->setEnabled(static_cast<bool>(m_hooks.splitTimeImport));
    m_calculatorButton->setEnabled(static_cast<bool>(m_hooks.timeCalculator));
    // The grid check skips the selection refresh if the grid has not been built yet.
    if (m_runnerGrid)
        gridSelectionChanged();
}

// --- Showing and closing ---------------------------------------------------------------------------

void TimeReaderWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // m_activated makes the start notice run only at the first showing, not after the window is
    // hidden and shown again.
    if (!m_activated) {
        m_activated = true;
        // After the window is on screen, so the notice stands in front of it.
        QTimer::singleShot(0, this, &TimeReaderWindow::showStartNotice);
    }
}

// Shows the timing notice if it is due, then the recovery notice, then each recovery question in
// turn. std::exchange empties the notice and the questions, so a second call shows nothing again.
void TimeReaderWindow::showStartNotice()
{
    TimingNoticeDialog::showIfDue(m_session, TimingOptions::load(m_session.settings()), this);
    if (!m_recoveryNotice.isEmpty())
        m_session.prompter().information(std::exchange(m_recoveryNotice, {}));
    // One question after the other, each answered by no Return typed for something else; Escape
    // leaves the file for the next opening.
    for (const capturerecovery::Angebot::Frage& f : std::exchange(m_recoveryQuestions, {})) {
        if (!m_session.prompter().confirmDeliberately(f.text, SafeAnswer::No))
            continue;
        // Each question answered yes takes its kept lines over; an error is shown and the next
        // question is still asked.
        if (const QString fehler = m_processing->aufbewahrteZeilenUebernehmen(f.fund); !fehler.isEmpty())
            m_session.prompter().error(fehler);
        // The log view is rebuilt after every taken set, so it matches the files before the next
        // question.
        rebuildLogView();
    }
}

void TimeReaderWindow::closeEvent(QCloseEvent* event)
{
    // mayCloseWindow runs the close questions registered through addCloseQuestion, this window's
    // askBeforeClosing among them; a refusal leaves the window open and skips closeDown.
    if (!mayCloseWindow(this)) {
        event->ignore();
        return;
    }
    // closeDown runs before the base class closes the window, which with WA_DeleteOnClose then
    // deletes it.
    closeDown();
    QMainWindow::closeEvent(event);
}

bool TimeReaderWindow::askBeforeClosing()
{
    // After closeDown has run, nothing remains to lose, so the close is allowed without asking.
    if (m_closed)
        return true;
    // Closing ends the reading mid-race: asked as the stop is, and the safe answer keeps reading.
    if (m_reading && !m_session.prompter().confirm(kStopReadingQuestion, SafeAnswer::No))
        return false;
    // What has not reached its file or the server yet is lost with the window: the user decides,
    // and Escape keeps the window open.
    m_processing->wartendeSpeichern();
    const QStringList wartend = m_processing->wartendeBeschreibung();
    // With an empty list the window closes without asking. Otherwise the lines are joined into one
    // question whose safe answer, No, keeps the window.
    return wartend.isEmpty()
        || m_session.prompter().confirm(wartend.join(QStringLiteral("\n\r"))
                + QStringLiteral("\n\r\n\rMöchten Sie das Fenster trotzdem schließen?"),
            SafeAnswer::No);
}

void TimeReaderWindow::closeDown()
{
    // The guard makes closeDown run only once, whether it is reached from closeEvent or from the
    // destructor.
    if (m_closed)
        return;
    m_closed = true;
    // The timers stop first, so no clock tick or resync runs against a link that is being shut.
    m_clockTimer->stop();
    m_resyncTimer->stop();
    if (m_link) {
        // Reading stops before the link is closed.
        m_link->stopLesen();
        m_link->schliessen();
    }
    m_processing->stopReading();
    Settings& settings = m_session.settings();
    // Stored in turn until one cannot be, which is told.
    if (settings.hasFile())
        (void)(settings.store(keys::Zordex::Lesemodus, static_cast<int>(m_readingMode))
            && settings.store(keys::Zordex::Stoppuhr, m_clockSyncAction->isChecked()));
    const FileStatus s = m_log.save();
    // A failed log save is only written to the log category; closing goes on anyway.
    if (!s.ok())
        qCWarning(lcTimeReader) << "Zeitmessprotokoll:" << s.message;
    // Closed without the question (the program ends): the log says what waits and where it is
    // kept for the next opening.
    for (const QString& text : m_processing->wartendeBeschreibung())
        qCWarning(lcTimeReader).noquote() << "Beim Schließen nicht gespeichert:" << text;
    // Reverses the registration made in setUp, so the shared state and the server no longer see an
    // open timing window.
    m_session.state().ZeitmessungOffen = false;
    m_session.requestServer().setTimingWindow(nullptr);
    // closed is emitted once, since the guard stops any second run.
    emit closed();
}

// --- Keys of the search field and the grid ------------------------------------------------------

bool TimeReaderWindow::eventFilter(QObject* watched, QEvent* event)
{
    // In the search field only digits, Backspace, the arrow keys, Tab, Home and End pass. Anything
    // else, Delete included, beeps and is swallowed; for example, typing "a" beeps and leaves the
    // text unchanged.
    if (watched == m_searchEdit && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        const QString t = k->text();
        const bool ziffer = t.size() == 1 && t.at(0).isDigit();
        const bool zurueck = k->key() == Qt::Key_Backspace;
        const bool bewegung = k->key() == Qt::Key_Left || k->key() == Qt::Key_Right || k->key() == Qt::Key_Tab
            || k->key() == Qt::Key_Home || k->key() == Qt::Key_End;
        if (!ziffer && !zurueck && !bewegung) {
            m_session.sound().playNotice();
            return true;
        }
        // A digit or Backspace changes the number being searched, so the previous find and its
        // time are cleared; movement keys leave them.
        if (ziffer || zurueck) {
            m_logList->clearSelection();
            m_logList->setCurrentRow(-1);
            m_foundTimeLabel->clear();
        }
    }
    // Delete on the grid acts on the key's release, and the event is consumed there.
    if (watched == m_runnerGrid && event->type() == QEvent::KeyRelease
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        deleteRunner();
        return true;
    }
    // Every other event and object goes on to the base class.
    return QMainWindow::eventFilter(watched, event);
}

} // namespace velocan
