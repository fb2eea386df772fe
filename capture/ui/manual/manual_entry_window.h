#pragma once

#include "capture/manual/manual_entry.h"
#include "capture/manual/speaker_ranking.h"
#include "capture/manual/stopwatch.h"
#include "capture/manual/stopwatch_sync.h"
#include "core/controls/blind_entry.h"
#include "core/ui/escape_key.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTimer;

namespace velocan {

class ManualErrorListDialog;
class NoticeList;
class Session;
class TimeTextEdit;

// The manual result window: results typed by start number (mode 1), taken with the internal
// stopwatch when the number is entered (mode 2) or by a button after it (mode 3), and the speaker
// information (mode 4). It shows what its ManualEntry keeps and forwards the keys; results go to
// the server as requests, and the window never writes the event file. What the program says on
// its own (a reply late or missing, a number not found, a partner stopwatch gone) stands in the
// window's notices, never in a box: every number keyed gets its time. Only a command the user
// gives (annul, correct, the error list, closing) may ask in a box.
class ManualEntryWindow : public QWidget {
    Q_OBJECT
public:
    using Modus = manualentry::Modus;

    // `clock`: the time of day for the stopwatch (the system clock when none is given).
    ManualEntryWindow(Session& session, Modus mode, QWidget* parent = nullptr, const StopwatchClock* clock = nullptr);
    ~ManualEntryWindow() override;

    // The backup file to resume from; empty when cancelled. Unset: a file dialog.
    std::function<QString(QWidget*)> chooseBackupFile;
    // The participant search: the chosen start number, or nothing. Unset: the button is hidden.
    std::function<std::optional<QString>(QWidget*)> participantSearch;
    // After the window has closed (the main window enables its result-entry button again).
    std::function<void(bool stopwatchRan)> closed;

    Modus mode() const { return m_mode; }
    ManualEntry& entry() { return *m_entry; }
    Stopwatch& stopwatch() { return m_entry->stopwatch(); }
    StopwatchStation& stopwatchStation() { return m_entry->station(); }
    const manualentry::Fehlerliste& captureErrorList() const { return m_entry->errorList(); }
    bool wholeSecondsOnly() const;
    // The results sent and not confirmed yet, oldest first.
    using SentResult = ManualEntry::SentResult;
    const QList<SentResult>& unconfirmedResults() const { return m_entry->unconfirmed(); }
    // How long a result waits for the server's confirmation before the user is told.
    void setReplyTimeoutMs(int ms);

    // Handlers, public so that tests drive the window as a user would.
    void lookUpStartNumber();
    void saveResult(); // "&Speichern"
    void annulOrCorrect(); // annul (mode 1) or correct (modes 2, 3)
    void startSingleMode();
    void startAndSynchronise();
    void editErrorList();
    void stopTime(); // "&Zeit einstoppen"
    void resumeFromBackup();
    void wholeSecondsChanged();
    void searchParticipant();

    QLabel* m_eventLabel = nullptr; // the head: event name
    DigitField* m_startNumberEdit = nullptr;
    QPushButton* m_searchButton = nullptr;
    QPushButton* m_stopTimeButton = nullptr;
    QGroupBox* m_participantGroup = nullptr;
    QLabel* m_startNumberLabel = nullptr;
    QLabel* m_nameLabel = nullptr;
    QLabel* m_clubLabel = nullptr;
    QLabel* m_ageClassLabel = nullptr;
    QLabel* m_competitionLabel = nullptr;
    QLabel* m_resultLabel = nullptr; // mode 4: the large result label
    QGroupBox* m_performanceGroup = nullptr;
    TimeTextEdit* m_resultEdit = nullptr;
    QLabel* m_unitLabel = nullptr;
    QPushButton* m_saveButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QGroupBox* m_specialGroup = nullptr;
    QPushButton* m_annulButton = nullptr;
    QCheckBox* m_wholeSecondsCheck = nullptr;
    QPushButton* m_singleModeButton = nullptr;
    QPushButton* m_synchroniseButton = nullptr;
    QGroupBox* m_errorGroup = nullptr;
    QLabel* m_errorCountLabel = nullptr;
    QPushButton* m_errorListButton = nullptr;
    QGroupBox* m_runTimeGroup = nullptr;
    QLabel* m_runTimeLabel = nullptr;
    QGroupBox* m_backupGroup = nullptr;
    QPushButton* m_resumeButton = nullptr;
    QTableWidget* m_rankingGrid = nullptr; // mode 4: the class ranking
    NoticeList* m_notices = nullptr; // what the window says on its own, and its stopwatch question
    QTimer* m_displayTimer = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The questions before the window closes (its stopwatch running, results unconfirmed, the
    // error list); true when it may close.
    bool askBeforeClosing();
    // Mode 1: a result typed or an annulment chosen for the participant shown, and not sent.
    bool typedRecord() const;
    void buildWidgets();
    void connectEntry();
    void arrange();
    void applyEditMask();
    // Mode 1: the participant's stored result in the result field.
    void showStoredResult(const QString& leistung);
    void showParticipant(const manualentry::Teilnehmer& t);
    void clearParticipant();
    // Stopwatch modes: a number not found, filed with the reading taken for it or stopped after
    // it; without one (the manual stopwatch) the number stays in its field, selected.
    void fileNotFound(const QString& nr, const QString& time);
    // Mode 1: a number not found is filed at once and the result field takes the time typed next,
    // which "Speichern" (Enter) files with it (fileTimeOfUnknownNumber).
    void showUnknownNumber(const QString& nr);
    void fileTimeOfUnknownNumber();
    // Mode 1: the time typed is refused (`why`): not filed, held in its field until the
    // timekeeper has seen it, and named in the notices with what was typed.
    void refuseTime(const QString& why);
    void updateErrorCount();
    // Sends the result (or the annulment) for the shown participant.
    void send(const QString& startnummer, const std::optional<QString>& ergebnistext,
        const std::optional<ResultTransfer::Ueber>& ueber = std::nullopt);
    // The time taken has gone to the station's list of results with its number; selected, the
    // number gives way to the next runner's first digit.
    void readyForNextNumber();
    void confirmed(const SentResult& sent);
    void notStored(const SentResult& sent);
    // The overwrite questions (manual_entry_window_overwrite.cpp).
    void connectOverwriteQuestions();
    // Stopwatch modes: whether a time just stopped may go for the participant, compared with what
    // the server holds for him now: where he holds none, what was read, which the time goes over.
    // When he has one, the time just stopped waits in the error list and the window asks beside
    // the number field, without a box, naming it; "Ja" sends it after all.
    std::optional<ResultTransfer::Ueber> mayReplaceStoredTime(
        const manualentry::Teilnehmer& t, const QString& reading, const QString& ergebnistext);
    // Asks beside the number field whether the time kept out replaces the one the runner holds;
    // `before`: the time an earlier question named, when it is asked again.
    void askOverwrite(const ManualEntry::OverwriteQuestion& q, const std::optional<QString>& before = std::nullopt);
    void overwriteAnswered(const QString& startnummer, quint64 taken, bool yes);
    // A newer time of the runner was taken, or the time kept out has left the error list: the
    // question about it no longer stands and is taken back, with a word why.
    void withdrawOverwrite(const QString& startnummer, const QString& why);
    void withdrawStaleOverwrites();
    void showClassRanking(const QString& reading);
    // The stopwatch (manual_entry_window_stopwatch.cpp).
    void connectStopwatch();
    void openStopwatch();
    void showStopwatchMode();
    // No start was adopted (`text` says why): the stopwatch runs on alone, and the window asks
    // beside the number field whether to name another stopwatch server.
    void askForAnotherServer(const QString& text);
    void tryAnotherServer(bool yes);
    void displayTick();
    // A notice in the window; `warning`: with the warning beep.
    void tell(const QString& text, bool warning = true);

    Session& m_session;
    Modus m_mode;
    std::unique_ptr<StopwatchClock> m_ownClock;
    ManualEntry* m_entry = nullptr;
    // The error list's window while it is open: a late reply settles its copy of the list too.
    ManualErrorListDialog* m_errorListDialog = nullptr;
    SpeakerRanking* m_ranking = nullptr;
    std::optional<manualentry::Teilnehmer> m_participant;
    // Mode 1: a number not found, shown while the time for it is typed.
    QString m_unknownNumber;
    int m_firstMask = 1;
    int m_stopwatchQuestion = 0; // the question about another stopwatch server in view; 0: none
    // The overwrite questions in view, by start number: one per runner, about his newest time.
    struct StandingQuestion {
        int id = 0;
        ManualEntry::OverwriteQuestion question;
    };
    QHash<QString, StandingQuestion> m_overwriteQuestions;
    // Mode 1: what the result field showed when the window last put a value there.
    TypedInput m_typedResult;
    // The start-number edit still shows the number of the result sent last (selected, so that the
    // next digit typed replaces it).
    bool m_editShowsSent = false;
    bool m_annulled = false;
};

} // namespace velocan
