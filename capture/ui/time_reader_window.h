#pragma once

#include "capture/detection_processing.h"
#include "capture/links/device_clock.h"
#include "capture/links/timing_link.h"
#include "capture/results_file.h"
#include "core/network/server_requests.h"
#include "core/timing_family.h"
#include "core/timing_system.h"

#include <QList>
#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QTableView;
class QTimer;
class QToolBar;
class QToolButton;

namespace velocan {

class NoticeList;
class Session;
struct FlagKey;
class Settings;
class TBitCheckBox;
class TimingFileImport;
class TimingGridModel;

// Which link the event's timing system (`Zeitmesssystem`) and the family setting
// (`Zeitmessfamilie`) choose.
enum class LinkKind {
    None, // no timing system: only text files can be read
    Quadrel, // the outside timing program, family QVX
    BrindleSerial, // TimingSystem::BrindleSeriell on the serial port
    CorvaneSerial, // TimingSystem::CorvaneSeriell on the serial port
    CorvaneNetwork, // TimingSystem::CorvaneNetzwerk, TCP 45320
    PacemarkNetwork, // TimingSystem::PacemarkNetzwerk, TCP 3601
};
LinkKind linkKindFor(TimingFamily zeitmessfamilie, TimingSystem zeitmesssystem);

// Creates the link of the timing system (nullptr when the event has none). The program uses
// createTimingLink; tests hand in a link connected to a simulator.
using TimingLinkFactory = std::function<std::unique_ptr<TimingLink>(Session&, DeviceClock&)>;
std::unique_ptr<TimingLink> createTimingLink(Session& session, DeviceClock& clock);
// Gives a link of createTimingLink the address or serial port the settings name now (after the
// options dialog); other links are left as they are.
void applyLinkSettings(TimingLink& link, const Settings& settings);

// How the timing window reads detections: the three radio buttons of " Laufzeiten einlesen ", kept in
// the configuration file as 0, 1 and 2.
enum class ReadingMode { Continuous = 0, Handheld = 1, TextFile = 2 };

// What the timing window opens the time-correction window for.
enum class TimeCorrectionTask {
    AddRunners, // "Läufer hinzufügen": starts empty and stays open for one runner after another
    CorrectRunner, // "Läufer ändern": shows the selected runner at once and closes after a save
};

// The windows of other parts of the program that the timing window opens. Each is optional; a
// command whose window is not supplied stays disabled.
struct TimingWindowHooks {
    // The participant search; the chosen start number, empty when cancelled.
    std::function<QString(QWidget* parent)> participantSearch;
    // The time-correction window, non-modal: adding runners (start number -1), or correcting the
    // runner of the start number.
    std::function<void(QWidget* parent, TimeCorrectionTask task, int startnummer)> timeCorrection;
    // The error-list editor, modal: the records it hands back for the results file, or nothing
    // when it was cancelled. It has rewritten the error file itself.
    std::function<std::optional<QList<TZwischenZeiten>>(QWidget* parent)> errorListEditor;
    // The split-time import, modal.
    std::function<void(QWidget* parent)> splitTimeImport;
    // The time calculator, non-modal.
    std::function<void(QWidget* parent)> timeCalculator;
};

// "Datenübernahme Zeitmessanlage": takes the detections of a timing system during a race. It
// owns the link to the device, the receive queue's processing, the results file, the error file
// and the timing log; shows the device clock, the runner registered last, all registered runners
// and the log; and releases courses and timing points. While it exists it is the server part's
// timing window, so forced results and laps of other stations reach its queue. Created non-modal;
// closing it deletes it.
class TimeReaderWindow : public QMainWindow, public DetectionView, public TimingWindowLink {
    Q_OBJECT
public:
    explicit TimeReaderWindow(Session& session, QWidget* parent = nullptr);
    TimeReaderWindow(Session& session, const TimingLinkFactory& linkFactory, QWidget* parent = nullptr);
    ~TimeReaderWindow() override;

    void setHooks(TimingWindowHooks hooks);

    // --- Reading ----------------------------------------------------------------------------
    void startReading(); // "&Start"
    void stopReading(); // "Sto&p"
    void chooseReadingMode(ReadingMode mode);
    bool isReading() const { return m_reading; }

    // --- Courses and timing points ------------------------------------------------------------
    void applyIdleBox(); // "Leerlauf Zeitmessanlage" clicked
    void releaseCourses(); // a competition box clicked
    void timingPointChecked(int item);
    // The competition boxes in file order (without the idle box).
    const QList<TBitCheckBox*>& competitionBoxes() const { return m_courseBoxes; }

    // --- Runners ------------------------------------------------------------------------------
    // Selects the grid row of the start number the participant search hands back.
    void searchParticipant();
    void addRunner(); // the time-correction window, adding
    void correctRunner(); // the time-correction window for the selected runner
    void deleteRunner(); // the selected runner
    void editErrorList();
    void clearErrorList();
    void showGrid();
    void clearGrid();
    // `StaffelBestimmen`: the relay competitions of the event file into m_relayCourses (`Staffelstrecken`).
    void StaffelBestimmen();

    // --- Options, clock and tools ------------------------------------------------------------
    void editOptions(); // "&Einstellungen"
    void configureStaggeredStart(); // "&zeitversetzter Start"
    // The clock dialog: `geraet` for the device clock, otherwise the internal stopwatch.
    void setClock(bool deviceClock);
    void toggleSplitLock();
    void toggleFinishLock();
    void storeLock(QAction* action, const FlagKey& key);
    void toggleAcknowledgementSound(); // "&Akustische Quittierung"
    void toggleClockSync(); // "Sto&ppuhrabgleich mit Zeitmessanlage"
    void openConnection();
    void closeConnection();
    void showTimeFile(); // in the outside viewer
    void showTimingLog(); // the timing log in the text editor
    void openTimeCalculator();
    void importSplitTimes();
    void importStartTimes(); // start times from a text or CSV file
    void closeStoppedNotice();

    // --- Timing log ---------------------------------------------------------------------------
    void searchStartNumber(); // "Suchen"
    // Looks upwards from the item above the selected one (from the bottom when none is selected).
    void searchLog();
    // A double click on a log line: its run time and start number into the search fields.
    void takeLogEntry();
    void saveLog();
    void deleteLog(); // "Logdatei löschen"
    void deleteLogEntry();

    // --- Parts for tests and the program ------------------------------------------------------
    DetectionProcessing& processing() { return *m_processing; }
    TimingLink* link() { return m_link.get(); }
    DeviceClock& deviceClock() { return m_deviceClock; }
    TimingGridModel& gridModel() { return *m_grid; }
    ResultsFile& resultsFile() { return m_resultsFile; }
    ResultsFile& errorFile() { return m_errorFile; }
    TimingLog& timingLog() { return m_log; }
    QString statusText(int panel) const;
    // Starts reading the file of detections at `path` (text-file mode, without the file dialog).
    bool readDetectionFile(const QString& path);

    // --- TimingWindowLink ---------------------------------------------------------------------
    bool ZeitmessungOffen() const override { return true; }
    QString clockText() const override;
    ErzwungeneEndzeit forceFinishTime(qint32 startnummer, const QString& laufzeit) override;
    QString settleForcedFinishes(bool kept) override;

    // --- DetectionView ------------------------------------------------------------------------
    void recordWritten(
        const TZwischenZeiten& record, const QString& teilnehmerzeile, const QString& zwischenzeit, bool neu) override;
    void showRunner(const LaeuferAnzeige& anzeige) override;
    void errorListChanged(qsizetype count) override;
    void lineRejected(const QString& line, const QString& reason) override;
    void unstoredDetectionsChanged(const QStringList& zeilen, const QString& grund) override;
    void unsentResultsChanged(qsizetype count, const QString& text) override;
    void setStatusText(int panel, const QString& text) override;
    void notice(const QString& text) override;

    // Widgets; each keeps its fixed object name.
    QToolBar* m_toolBar = nullptr;
    QToolButton* m_searchButton = nullptr; // "Teilnehmer suchen"
    QToolButton* m_addButton = nullptr; // "Teilnehmer einfügen"
    QToolButton* m_correctButton = nullptr; // "Teilnehmer korrigieren"
    QToolButton* m_deleteButton = nullptr; // "Teilnehmer löschen"
    QToolButton* m_deviceClockButton = nullptr; // "Stoppuhr TimeSystem stellen"
    QToolButton* m_logButton = nullptr; // "Logdatei der Zeitmessung anzeigen"
    QToolButton* m_calculatorButton = nullptr; // "Zeitenrechner"
    QGroupBox* m_readingGroup = nullptr; // " Laufzeiten einlesen "
    QRadioButton* m_continuousRadio = nullptr; // "fortlaufend aus Zeitmesssystem"
    QRadioButton* m_handheldRadio = nullptr; // "mit Handlesegerät"
    QRadioButton* m_textFileRadio = nullptr; // "aus Textdatei"
    QPushButton* m_startButton = nullptr; // "&Start"
    QPushButton* m_stopButton = nullptr; // "Sto&p"
    QGroupBox* m_clockGroup = nullptr; // " Kontrollanzeige Stoppuhr "
    QLabel* m_clockLabel = nullptr;
    QPushButton* m_staggeredStartButton = nullptr; // "&zeitversetzter Start"
    QGroupBox* m_lastRunnerGroup = nullptr; // " zuletzt registrierter Läufer "
    QLabel* m_startNumberLabel = nullptr;
    QLabel* m_nameLabel = nullptr;
    QLabel* m_ageClassLabel = nullptr;
    QLabel* m_runTimeLabel = nullptr;
    QLabel* m_statusCaptionLabel = nullptr; // "Status"
    QFrame* m_statusPanel = nullptr; // holds the status letter
    QLabel* m_statusLabel = nullptr;
    QGroupBox* m_coursesGroup = nullptr; // " freigegebene Strecken "
    QScrollArea* m_coursesScroll = nullptr;
    TBitCheckBox* m_idleCheck = nullptr; // "Leerlauf Zeitmessanlage"
    QGroupBox* m_pointsGroup = nullptr; // " freigegebene Zeitmesspunkte "
    QListWidget* m_pointList = nullptr;
    TBitCheckBox* m_relayFinishOnlyCheck = nullptr; // "für Staffeln nur Endzeit"
    QGroupBox* m_runnersGroup = nullptr; // " bisher registrierte Läufer "
    QLabel* m_unstoredLabel = nullptr; // the detections no file has taken yet; hidden when there are none
    QTableView* m_runnerGrid = nullptr;
    QGroupBox* m_searchGroup = nullptr; // " Startnummer suchen "
    QLineEdit* m_searchEdit = nullptr; // start number to look for in the log
    QPushButton* m_searchLogButton = nullptr; // "Suchen"
    QLabel* m_foundTimeLabel = nullptr; // the run time of the log line found
    QPushButton* m_saveLogButton = nullptr; // "Logfile speichern"
    QGroupBox* m_logGroup = nullptr; // " Logdatei Zeitmessung "
    QListWidget* m_logList = nullptr;
    QPushButton* m_deleteLogButton = nullptr; // "Logdatei löschen"
    QLabel* m_statusPanels[6] = {};
    QFrame* m_progressPanel = nullptr; // shown while a file is imported
    QProgressBar* m_progressBar = nullptr;
    QFrame* m_stoppedPanel = nullptr; // "Auslesen der Daten ist gestoppt"
    // What the window says on its own while it reads (a device error, a file that takes no write,
    // a detection within the lock interval, a reply missing): never a box.
    NoticeList* m_notices = nullptr;
    QToolButton* m_closeStoppedButton = nullptr; // "Meldung schließen"
    QFrame* m_connectionPanel = nullptr; // the network systems' connection state
    QLabel* m_connectionStatusLabel = nullptr;
    QTimer* m_clockTimer = nullptr; // clock display, 100 ms
    QTimer* m_resyncTimer = nullptr; // re-synchronisation of the outside program, 600000 ms

    QMenu* m_connectionMenu = nullptr;
    QAction* m_openConnectionAction = nullptr;
    QAction* m_closeConnectionAction = nullptr;
    QMenu* m_optionsMenu = nullptr;
    QAction* m_settingsAction = nullptr; // "&Einstellungen"
    QAction* m_splitLockAction = nullptr;
    QAction* m_finishLockAction = nullptr;
    QAction* m_clockSyncAction = nullptr;
    QAction* m_soundAction = nullptr;
    QMenu* m_toolsMenu = nullptr;
    QAction* m_showTimeFileAction = nullptr;
    QAction* m_showLogAction = nullptr;
    QAction* m_internalClockAction = nullptr; // "interne Velocan-Stoppuhr stellen"
    QAction* m_deviceClockAction = nullptr; // "Stoppuhr TimeSystem stellen"
    QAction* m_importStartTimesAction = nullptr;
    QAction* m_importSplitTimesAction = nullptr;
    QMenu* m_errorListMenu = nullptr;
    QAction* m_editErrorListAction = nullptr;
    QAction* m_clearErrorListAction = nullptr;
    QMenu* m_gridMenu = nullptr; // pop-up of the runner grid
    QAction* m_addRunnerAction = nullptr;
    QAction* m_correctRunnerAction = nullptr;
    QAction* m_deleteRunnerAction = nullptr;
    QMenu* m_logMenu = nullptr; // pop-up of the log list
    QAction* m_deleteLogEntryAction = nullptr;

signals:
    // The window has closed: the main window enables "Ergebnisse erfassen" and the event commands.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setUp(const TimingLinkFactory& linkFactory);
    void createWidgets();
    void createMenus();
    void connectLink();
    void buildCourseBoxes();
    void fillTimingPoints();
    void updateTimingPointAvailability();
    void storeChosenTimingPoints();
    void openFiles();
    // Loads the results or error file; a torn end is repaired when the user agrees.
    void loadFile(ResultsFile& file);
    void showStartNotice();
    // The questions before the window closes (its reading, detections not stored or sent); true
    // when it may close.
    bool askBeforeClosing();
    void closeDown();
    void showClock();
    void resyncClock();
    void resetClockDisplay();
    void queueLinkLine(const QString& line);
    void appendNewLogLines();
    void rebuildLogView();
    void clearRunnerLabels();
    void showParticipantCount();
    void gridSelectionChanged();
    void playAcknowledgement();
    bool isStartTimeStation() const;
    bool hasStartTimePoint() const;
    int selectedStartnummer() const;
    QString participantLineOf(qint32 startnummer) const;
    bool isNetCourse(const QString& name) const;
    TimingFileImport& fileImport();

    Session& m_session;
    DeviceClock m_deviceClock;
    ResultsFile m_resultsFile;
    ResultsFile m_errorFile;
    TimingLog m_log;
    SessionResultLink m_resultLink;
    std::unique_ptr<DetectionProcessing> m_processing;
    std::unique_ptr<TimingLink> m_link;
    std::unique_ptr<TimingFileImport> m_import;
    TimingGridModel* m_grid = nullptr;
    TimingWindowHooks m_hooks;

    LinkKind m_linkKind = LinkKind::None;
    QList<TBitCheckBox*> m_courseBoxes;
    QStringList m_relayCourses;
    int m_maxSplitCount = 0;
    bool m_eventHasNetCourses = false;
    ReadingMode m_readingMode = ReadingMode::Continuous;
    bool m_reading = false;
    bool m_closed = false;
    bool m_activated = false;
    bool m_settingPoints = false;
    qsizetype m_shownLogLines = 0;
    QString m_recoveryNotice; // what was taken over from an earlier run, told after the window is shown
    // Files of the program folder the user decides on (the event before a correction of its name
    // or date, at a former place), asked after the notice.
    QList<capturerecovery::Angebot::Frage> m_recoveryQuestions;
};

} // namespace velocan
