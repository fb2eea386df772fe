#pragma once

#include "capture/manual/manual_entry.h"
#include "capture/manual/result_transfer.h"
#include "capture/manual/speaker_ranking.h"
#include "capture/manual/stopwatch.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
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
class Session;
class StopwatchStation;
class TimeTextEdit;

// The manual result window: results typed by start number (mode 1), taken with the internal
// stopwatch when the number is entered (mode 2) or by a button after it (mode 3), and the speaker
// information (mode 4). Results go to the server as requests; the window never writes the event
// file. A result counts as done when the server confirmed it.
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
    Stopwatch& stopwatch() { return m_stopwatch; }
    StopwatchStation& stopwatchStation() { return *m_station; }
    const manualentry::Fehlerliste& captureErrorList() const { return m_errorList; }
    bool wholeSecondsOnly() const;
    Zeitaufloesung storedResolution() const;
    // The results sent and not confirmed yet, oldest first.
    struct SentResult {
        QString startnummer;
        QString ergebnis; // the stored text without its closing ";"; empty for an annulment
    };
    const QList<SentResult>& unconfirmedResults() const { return m_unconfirmed; }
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
    QLineEdit* m_startNumberEdit = nullptr;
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
    QTimer* m_displayTimer = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The questions before the window closes (its stopwatch running, results unconfirmed, the
    // error list); true when it may close.
    bool askBeforeClosing();
    void buildWidgets();
    void arrange();
    void TeilnehmerLaden();
    void reloadIfResults();
    void applyEditMask();
    void showParticipant(const manualentry::Teilnehmer& t);
    void clearParticipant();
    void fileNotFound(const QString& nr, const QString& time);
    void updateErrorCount();
    // Sends the result (or the annulment) for the shown participant.
    void send(const QString& startnummer, const std::optional<QString>& ergebnistext);
    // What became of a result sent: stored, refused or not confirmed.
    void settle(const SentResult& sent, ResultTransfer::Outcome outcome, const QString& text);
    // A reply that came after the waiting time: the error list holds the time since then.
    void settleLate(const SentResult& sent, bool stored, const QString& reason);
    // Results sent from the error list: what the server stored or refused, in time or late.
    void settleList();
    void settleLateList(const QList<ResultTransfer::ListResult>& results);
    void confirmed(const SentResult& sent);
    // A result the server did not store goes into the error list, where it can be sent again.
    void notStored(const SentResult& sent, const QString& why, bool refused);
    // Stopwatch modes: whether a time just stopped may replace the time stored or sent for the
    // participant; asks (safe answer: keep it). A time kept out goes into the error list.
    bool mayReplaceStoredTime(const manualentry::Teilnehmer& t, const QString& reading, const QString& ergebnistext);
    void showClassRanking(const QString& reading);
    void openStopwatch();
    void noOtherStopwatch(const QString& text);
    void singleModeFallback();
    void writeBackups();
    // Keeps the error list and the unconfirmed results in the program folder for the next window.
    void keepForRestart();
    void displayTick();
    void error(const QString& text);

    Session& m_session;
    Modus m_mode;
    std::unique_ptr<StopwatchClock> m_ownClock;
    const StopwatchClock& m_clock;
    Stopwatch m_stopwatch;
    StopwatchStation* m_station = nullptr;
    ResultTransfer* m_transfer = nullptr;
    // The error list's window while it is open: a late reply settles its copy of the list too.
    ManualErrorListDialog* m_errorListDialog = nullptr;
    SpeakerRanking* m_ranking = nullptr;
    QStringList m_eventLines;
    std::optional<manualentry::Teilnehmer> m_participant;
    manualentry::Fehlerliste m_errorList;
    manualentry::FehlerlistenSicherung m_backup;
    QString m_backupError; // why the backup could not be written; empty when it could
    int m_firstMask = 1;
    QList<SentResult> m_unconfirmed;
    // The last result this window sent for a start number (confirmed or still waiting): a station
    // whose copy of the event is not the server's file knows its own times by it.
    QHash<QString, QString> m_sentResults;
    // The start-number edit still shows the number of the result sent last (selected, so that the
    // next digit typed replaces it).
    bool m_editShowsSent = false;
    bool m_annulled = false;
};

} // namespace velocan
