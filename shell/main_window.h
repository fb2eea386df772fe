#pragma once

#include "core/event_identity.h"
#include "core/network/client_part.h"
#include "core/network/log_on.h"
#include "core/network/server_discovery.h"
#include "shell/main_commands.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QAction;
class QButtonGroup;
class QFrame;
class QGroupBox;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QTimer;
class QToolButton;

namespace velocan {

class AdminCommands;
class EventDocument;
class OutputWindow;
class TimeReaderWindow;
struct TimingWindowHooks;
struct CertificateHooks;
struct Listenoptionen;
namespace output {
    struct ErgebnisListe;
}
class Session;
struct SharedState;
namespace eventupgrade {
    struct EventView;
}

// The main window "Velocan": the hub from which every command starts. It runs the start-up on the
// session it is given and opens the windows of every subsystem with that session; the work itself
// is done by the session's classes and by those windows.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // Creates the window and runs its creation steps (setUp) in the program folder
    // `programmPfad`. The session is owned by main() and outlives the window.
    MainWindow(Session& session, const QString& programmPfad, QWidget* parent = nullptr);
    ~MainWindow() override;

    Session& session() { return m_session; }
    SharedState& state();
    EventDocument& document();

    // Whether the first activation's work (database check, event load) has run.
    enum class StartupStage { Created, Activated };
    StartupStage startupStage() const { return m_startupStage; }

    // Lifecycle, in the order the program runs them.
    void activateFirstTime();
    void scheduleLastEventLoad();
    void loadLastEvent();
    // Closing: asks before a server with workstations logged on closes (unless `Unattended`, as on
    // a termination signal), logs a workstation off at its server and closes the network. False
    // when the window is to stay open.
    enum class CloseMode { Ask, Unattended };
    bool closeDown(CloseMode mode = CloseMode::Ask);
    // The questions before the event or the program closes: the server's, then those of every
    // open window of the program (each asks what it has to ask), all before any window closes;
    // then the windows close. False when one of them is to stay open: every window stays as it
    // was and nothing is emptied.
    bool mayClose();
    // Whether the creation found the program folder or the starter database unusable (its
    // message has been shown); an unattended start-up then ends with a failure code.
    bool startupFailed() const { return m_startupFailed; }
    // The message at start when the station's request port cannot be opened.
    static QString requestPortUnavailableText(quint16 port, const QString& reason);

    // What the client part and the log-on report, shown in the main window.
    void setStatusText(int panel, const QString& text);
    void workstationLoggedOn(const QString& serverName);
    void serverEventRead(const ServerEventView& event);
    void connectionStarting();
    void connectionEstablished();
    void logOnEnded();
    // An outcome of this station's request that no window tells (its window was closed, or nobody
    // waited for it): in words, a refusal in the box "ACHTUNG !".
    void tellOutcome(const ReplyOutcome& outcome);
    // The server part's notices (a failed save): each text once while it is on screen, so that a
    // request sent again does not stack a second box of the same notice.
    void showServerNotices(const QStringList& texts);

    void SetUserInterface();
    void SetFormDesign(QWidget* window);

    // Loads the event file `path`, makes it the current event and shows it. A file of an older
    // format version is upgraded on disk first, with its results and error files. A file that
    // cannot be read or upgraded, is no event file or comes from a newer version gives a German
    // message and leaves the event that was loaded before.
    bool LoadEvent(const QString& path);
    void SaveLastEventFileName(const QString& eventFileName);
    // Stores the event's name as the last one; the notice to show when the configuration file
    // cannot take it, empty when it did.
    QString storeLastEventFileName(const QString& eventFileName);

    // Commands. The dialog-free halves take the chosen file.
    void newEvent();
    void openEventFromDialog();
    bool OpenEvent(const QString& path);
    void saveEventAsFromDialog();
    bool SaveEventAs(const QString& path);
    void closeEventAndQuit();
    void openConfiguration();
    void showInfo();
    void showManual();
    void openClubRename();
    // "Teilnehmer erfassen": the registration window.
    void openRegistration();
    // "Ergebnisse erfassen": the capture chooser; "&Weiter >>" carries out its entry.
    void openCaptureChooser();
    void carryOutChoice();
    // "Listenausgabe": the list output window.
    void openListOutput();
    // A list-output window with every output service of this program.
    OutputWindow* createListOutputWindow(QWidget* parent);
    void openTimingWindow();
    // The chooser panel with the given entries, the first available one chosen.
    void showChooser(const QStringList& entries);
    // "Urkunden drucken": the certificate entries in the chooser panel.
    void openCertificateChooser();
    // The window of a capture-chooser entry other than the timing systems (window_commands.cpp).
    void openCaptureEntry(const QString& entry);
    // "&Rundenzählung mit ...": the lap-counting port, then the outside lap-counting program.
    void startLapCounting();
    // Runs `open`, a capture dialog that waits for its input, counted as a capture window.
    void whileCaptureDialogOpen(const std::function<void()>& open);
    // The windows the timing window opens: the participant search, corrections, the error list,
    // split times and the time calculator.
    void addTimingWindowTools(TimingWindowHooks& hooks, TimeReaderWindow& window);
    CertificateHooks certificateHooks();
    // A result run's lists on screen or into a file of the chosen medium (HTML, CSV, online
    // certificates), the file chosen in a save dialog.
    void outputResultLists(const QString& art, const QList<output::ErgebnisListe>& listen, OutputWindow* parent);
    void openEventEditor();
    // "Netzwerkanmeldung am Server": the server choice, then the log-on to the server chosen.
    void openServerLogOn();
    void logOnTo(const QString& serverEntry, const QString& eventFile, quint16 port = 0);
    LogOn& logOn() { return *m_logOn; }
    ServerDiscovery& discovery() { return m_discovery; }
    void closeChooser();

    // The texts of the headline and of the first command.
    static const QString kKeineVeranstaltung;
    static const QString kNeueVeranstaltung;
    static const QString kAktuelleVeranstaltung;

    // Widgets; each keeps its fixed object name ("Label7", "SpeedButton1", ...).
    QLabel* m_headlineLabel = nullptr;
    QToolButton* m_eventEditorButton = nullptr;
    QToolButton* m_registrationButton = nullptr;
    QToolButton* m_captureButton = nullptr;
    QToolButton* m_listOutputButton = nullptr;
    QToolButton* m_certificateButton = nullptr;
    QToolButton* m_finishOrderButton = nullptr;
    QToolButton* m_networkLogOnButton = nullptr;
    QToolButton* m_speakerButton = nullptr;
    QLabel* m_eventEditorLabel = nullptr;
    QLabel* m_registrationLabel = nullptr;
    QLabel* m_captureLabel = nullptr;
    QLabel* m_listOutputLabel = nullptr;
    QLabel* m_certificateLabel = nullptr;
    QLabel* m_networkLogOnLabel = nullptr;
    QLabel* m_speakerLabel = nullptr;
    QLabel* m_finishOrderLabel = nullptr;
    QFrame* m_chooserPanel = nullptr;
    QGroupBox* m_chooserGroup = nullptr;
    QPushButton* m_nextButton = nullptr; // "&Weiter >>"
    QPushButton* m_backButton = nullptr; // "<< Z&urück"
    QFrame* m_purgePanel = nullptr; // progress of the database purge, removed after the first activation
    QProgressBar* m_purgeProgressBar = nullptr;
    QLabel* m_purgeCountLabel = nullptr;
    QTimer* m_loadTimer = nullptr;
    // The three panels of the status bar (300, 150 and 400 pixels).
    QLabel* statusPanel(int index) const { return m_statusPanels[index]; }

    // The action of a command; menu items and buttons trigger it.
    QAction* command(Command id) const { return m_actions.value(id); }
    // Menu items by their object names ("ffnen1", "Speichernunter1", ...); null for an unknown name.
    QAction* menuItem(const QString& name) const;
    // Whether the command's window or program is part of the program.
    bool isAvailable(Command id) const { return m_handlers.contains(id); }
    const CommandContext& commandContext() const { return m_context; }

signals:
    // Start-up has finished: the first activation ran and, when the last event was to be loaded,
    // loadLastEvent ran too.
    void startupCompleted();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The last event is loaded this long after the window is up.
    static constexpr int kLoadDelayMs = 3000;

    void setUp();
    void buildWindow();
    void buildCommands();
    void connectHandlers();
    // The commands that open the windows and programs of the subsystems (window_commands.cpp).
    void addWindowCommands();
    QToolButton* addButton(Command id, const QString& labelName, int top, int icon, QLabel*& label);
    void openDatabase();
    // Sets every command's enabled state from the command context; run after each change of it.
    void updateCommands();
    // The title of the capture window that is open (the timing window, a manual result window, a
    // capture dialog); empty: none.
    QString captureWindowTitle() const;
    // Why "Daten-Download" is greyed, for its tool tip.
    QString downloadRefusal() const;
    // Shows the current event and enables what it allows: from its lines, or as loading found it.
    void showEventLoaded();
    void showEventLoaded(const eventupgrade::EventView& view);
    // The first half of "&Neu ...": empties the event; false when workstations are logged on or a
    // window of the open event stays.
    bool clearForNewEvent();
    // "Neu" and "Schliessen" with workstations logged on: says why not; true when refused.
    bool refuseWhileWorkstationsLoggedOn();
    // Before another event becomes the open one (an opening, "&Neu ...", a log-on to a server, a
    // file of another event at the open event's path): every window of the open event
    // (openWindowsOfEvent) and what it holds is asked as closing the event asks it, and closed.
    // False when one stays ("Nein", Escape): every window and the open event stay as they were.
    // `reason` says why in the questions (which event is to open); none when the event or the
    // program closes. Then what they sent is served into the open event (requestsOfTheWindowsServed).
    bool closeWindowsOfEvent(const QString& reason = {});
    // A request belongs to the event it was made in: what the closed windows sent and this
    // station's server part has not yet answered is served into the open event now, before
    // another opens (requestsinflight). False, with the reason told, when that could not be done:
    // the open event stays.
    bool requestsOfTheWindowsServed();
    // What opening an event file came to.
    enum class Opening {
        Opened,
        Refused, // the file could not be read or taken, or the open event could not be kept (its message shown)
        WindowsStayed, // a window of the open event was to stay ("Nein"): nothing changed
    };
    // Whether the opening first checks that the open event is whole on disk (keepOpenEventOnDisk),
    // or the caller has kept it already.
    enum class OpenEventFiles { Check, Kept };
    Opening openEvent(const QString& path, OpenEventFiles openFiles = OpenEventFiles::Check);
    // Before another event becomes the open one: the open event is whole on disk. Its event file
    // still holds it: nothing to do; it is gone: it is written back; another event or none lies at
    // its path: the open event's lines go beside under its name and date with the files that are
    // its own (eventfiles). Empty when the event is whole on disk (`kept` then says where, when it
    // was put beside); otherwise why not, and nothing else may open.
    QString keepOpenEventOnDisk(QString* kept = nullptr);
    // Writes the open event's lines beside `path` under its name and date ("Stadtlauf
    // 14.06.2026.vca", `keptAt`) and notes the move of its other files there (eventfiles::plan,
    // not carried out yet); `relayWithIt` says whether the relay file at the path is its own. Empty
    // when done, else why not (nothing written, nothing noted).
    QString putOpenEventBeside(const QString& path, QString& keptAt, bool* relayWithIt = nullptr);
    // The open event's file names another event now (a download, a copy put there), or holds no
    // whole event: that event is opened as any other once the open one is kept beside with its
    // files and every window of it was asked; "Nein" keeps the open event at its path and the
    // other beside. A file that is no event is kept beside and the open event written back. Waits
    // while a box or a dialog waits for the user.
    void openEventReplacedAtItsPath();
    QString openOtherEventAtPath(const QString& path, const EventIdentity& open, const EventIdentity& found,
        const QStringList& foundLines, const QStringList& foundRelay);
    QString keepOpenEventOverNoEvent(const QString& path, const EventIdentity& open);
    // The same at a workstation: the server's file, read as it is.
    Opening openServersEventAgain(const QString& path);
    // "Nein" to that opening at a workstation: it writes no file of the server and is not asked
    // again about that file. Gives what is to be said about it.
    QString keepOpenEventAtItsPath(const QString& path, const EventIdentity& open, const EventIdentity& found);
    void resetLabelColours();
    // The event editor's caption, its label as wide as the text.
    void setEventEditorCaption(const QString& caption);
    void finishStartupWhenDone();
    void notice(const QString& text);
    // What became of a file found at the open event's path (`html`): among the notices of a capture
    // window that stays open, where no box takes the timekeeper's next keys; else the box.
    void noticeOfThePath(const QString& html);
    // Listening on the request and result ports, the own client, the discovery answers.
    void startNetwork();
    void workstationCountChanged(int count);
    // An empty context that keeps the station's network role.
    static CommandContext networkContext(const CommandContext& from);

    Session& m_session;
    QHash<Command, QAction*> m_actions;
    QHash<Command, std::function<void()>> m_handlers;
    // The backup, its panel and the FTP hand-off, for the program run.
    AdminCommands* m_admin = nullptr;
    // While another event opens no download replaces a file (FtpHandOff::holdTransfers).
    class TransfersHeld {
    public:
        explicit TransfersHeld(AdminCommands* admin);
        ~TransfersHeld();
        TransfersHeld(const TransfersHeld&) = delete;
        TransfersHeld& operator=(const TransfersHeld&) = delete;

    private:
        AdminCommands* m_admin;
    };
    CommandContext m_context;
    QPointer<QWidget> m_configurationWindow;
    QPointer<QWidget> m_registrationWindow;
    QPointer<QWidget> m_timingWindow;
    QPointer<QWidget> m_outputWindow;
    // The list options live for the program run, as the list windows expect.
    std::unique_ptr<Listenoptionen> m_listenoptionen;
    // The entries of the capture chooser while it is shown.
    QButtonGroup* m_chooserEntries = nullptr;

    StartupStage m_startupStage = StartupStage::Created;
    bool m_loadPending = false;
    bool m_startupReported = false;
    bool m_startupFailed = false;
    QList<QLabel*> m_commandLabels;
    QLabel* m_statusPanels[3] = {};
    QWidget* m_central = nullptr;
    ServerDiscovery m_discovery;
    LogOn* m_logOn = nullptr;
    QStringList m_serverNoticesShown; // on screen now
    bool m_closingAsked = false; // "Schliessen" has asked its questions; the close that follows asks none
    // A file of another event at the open event's path is being opened; asked again after a box.
    bool m_replacedEventAsked = false;
    QTimer* m_replacedEventRetry = nullptr;
    // The other event found at the open event's path (and that path) while its opening waited.
    std::optional<std::pair<QString, EventIdentity>> m_replacedBy;
    // The other event found there that the user chose not to open, where it stays so.
    std::optional<std::pair<QString, EventIdentity>> m_declinedAtPath;
};

} // namespace velocan
