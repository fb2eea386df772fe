#pragma once

#include "capture/corrections/lap_analysis.h"
#include "capture/corrections/lap_capture.h"
#include "core/controls/blind_entry.h"

#include <QDialog>
#include <QWidget>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QKeyEvent;
class QShowEvent;
class QProgressBar;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QToolButton;

namespace velocan {

class NoticeList;
class Session;

// The participant search of the program: the start number chosen, empty when cancelled.
using ParticipantSearch = std::function<QString(QWidget* parent)>;

// Who opened the lap entry, which decides what a save leaves in the fields.
enum class LapEntryOpener {
    CaptureCommand, // the capture commands, one runner after another: a save clears the fields
    LapAnalysis, // the lap analysis, for the runner of its row: the runner stays after a save
};

// "Ergebniserfassung Stundenläufe" / "Restmetererfassung": laps and remaining metres (or the total)
// of one start number, kept in its lap record and sent to the server. Modal. What the server makes
// of a save or a new lap length comes while the next runner is typed: it stands in the window's
// notices, never in a box, and the keys stay in the start number. What is typed for the runner
// shown and not saved is asked about before it goes: on Escape, "Abbrechen", the title bar, the
// event or the program closing, another start number and a new lap length.
class LapEntryDialog : public QDialog {
    Q_OBJECT
public:
    // `startnummer`: the lap analysis's runner, shown at once when above 0. `lapLengthPrompt` asks for a lap length
    // (the input box; tests answer it). `participantSearch` serves "Teilnehmer suchen" (disabled
    // without it).
    LapEntryDialog(Session& session, RundenModus mode, LapEntryOpener opener, qint32 startnummer,
        QWidget* parent = nullptr, std::function<std::optional<QString>()> lapLengthPrompt = {},
        ParticipantSearch participantSearch = {});
    ~LapEntryDialog() override;
    // False when the window refused to open (no lap event, damaged file, no lap length).
    bool isOpen() const { return m_open; }
    float lapLength() const { return m_lapLength; }

    void showParticipant();
    void leaveLaps();
    void leaveRemainingMetres();
    void leaveTotal();
    void toggleTotalEntry();
    void save(); // "Speichern"
    void deleteResult();
    void changeLapLength(); // "Rundenlänge ändern"
    void searchParticipant(); // "Teilnehmer suchen"

    DigitField* m_startNumberEdit = nullptr;
    QPushButton* m_searchButton = nullptr; // "Teilnehmer suchen"
    QPushButton* m_deleteButton = nullptr;
    QLabel* m_nameLabel = nullptr;
    QLabel* m_firstNameLabel = nullptr;
    QLabel* m_clubLabel = nullptr;
    QLabel* m_courseLabel = nullptr;
    DigitField* m_lapsEdit = nullptr;
    QPushButton* m_lapLengthButton = nullptr;
    QLabel* m_lapLengthLabel = nullptr;
    QLineEdit* m_lapsDistanceEdit = nullptr;
    QLabel* m_lapsUnitLabel = nullptr; // "m" or "km" after the laps distance
    QLabel* m_plusLabel = nullptr; // "+"
    DigitField* m_remainingEdit = nullptr;
    QLabel* m_remainingUnitLabel = nullptr; // " m"
    DigitField* m_totalEdit = nullptr;
    QLabel* m_totalUnitLabel = nullptr;
    QToolButton* m_totalModeButton = nullptr;
    QPushButton* m_saveButton = nullptr;
    QPushButton* m_cancelButton = nullptr; // "Abbrechen"
    NoticeList* m_questions = nullptr; // what the program asks on its own (a result to send again)
    NoticeList* m_notices = nullptr; // what the server made of the results sent

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Shown the first time: as large as its controls ask for with the look they have then.
    void showEvent(QShowEvent* event) override;
    // Closing the window withdraws the lap count question still standing.
    void done(int result) override;

private:
    // Shows the outcomes of results sent in the notices while the window is open, through the
    // prompter once it is gone.
    ErgebnisMeldung outcomesHere();
    // Puts the focus in the field where the runner's distance is typed (laps, or the total in the
    // total entry), its text selected so that what is typed replaces it.
    void enterDistance();
    // A field left with a valid distance: "Speichern" takes the focus, so that Enter saves.
    void focusSaveAfterField();
    // A field left with what it cannot take: told in the notices with a beep, the field is held
    // with its text selected until the timekeeper has seen it (blind_entry.h), and "Speichern"
    // waits until it holds a valid value.
    void refuse(QLineEdit* field, const QString& text);
    // A number not found (or holding a refused key) keeps the rest of its entry: its fields take
    // what is typed after it, and "Speichern" ends the entry, named in the notices with what was
    // typed and stored nowhere.
    void showUnknownNumber(const QString& text);
    void fileUnknownNumber();
    // The distances of `runden` laps and the remaining metres typed.
    void showDistances(int runden);
    // The lap count of a runner changed from `before`: the distances follow it at once, and the
    // questions ask whether they should; "Nein" puts `before` back.
    void askAboutLapCount(int before);
    void lapCountAnswered(bool yes);
    // The question about the lap count no longer applies (saved, another runner, the window closed,
    // the total typed).
    void withdrawLapCountQuestion();
    // The lap length the user types; none when cancelled.
    std::optional<float> askLapLength();
    void loadRunner();
    void saveRunner(bool deletionConfirmed);
    void clearFields();
    void setInputsEnabled(bool enabled);
    // The fields empty and closed, the number field selected for the next runner's number.
    void awaitNextNumber();
    // Shows the runner whose number the field holds, without asking.
    void showRunner();
    // What the fields of the runner hold: laps, remaining metres, the total and the input mode.
    QStringList recordValues() const;
    // The fields show what is stored for the runner (or nothing): nothing is typed.
    void recordShown();
    // Something was typed for the runner shown since and not saved.
    bool typedRecord() const;
    bool inKilometres() const { return kilometerMaske(m_mask); }

    Session& m_session;
    RundenModus m_mode;
    LapEntryOpener m_opener;
    qint32 m_startnummer;
    std::function<std::optional<QString>()> m_lapLengthPrompt;
    ParticipantSearch m_participantSearch;
    RundenDatei m_lapFile;
    float m_lapLength = 0;
    int m_mask = -1;
    int m_savedLaps = 0; // the lap count the distances shown were computed with
    int m_lapCountQuestion = 0; // the question about a changed lap count standing, 0 when none
    int m_lapsBeforeQuestion = 0; // what its "Nein" puts back
    bool m_refocusing = false; // a refused field takes the focus back from the one it went to
    QString m_competition;
    bool m_totalMode = false;
    bool m_open = false;
    bool m_sized = false; // sized once shown
    QString m_unknownNumber; // a number not found whose entry the fields take
    QString m_shownNumber; // the start number whose runner the fields show
    QStringList m_shownRecord; // what the fields held when they last showed him
};

// "Rundenanalyse": lap times of one runner or team, the average, marked laps and the CSV export.
class LapAnalysisWindow : public QWidget {
    Q_OBJECT
public:
    explicit LapAnalysisWindow(Session& session, QWidget* parent = nullptr, ParticipantSearch participantSearch = {});
    bool isOpen() const { return m_open; }
    const RundenAnalyse& analysis() const { return m_analysis; }

    void showRunners();
    void showTeams();
    void runnerChosen(bool withLapTime = true);
    void scoringChosen();
    void clubChosen(bool withLapTime = true);
    void analyseAllRunners();
    void analyseAllTeams();
    // "<< &Prüfen", a click or a double click on the check list: shows the entry of `row` again.
    void showCheckEntry(int row);
    bool exportLapTimes(const QString& path);
    // The export after the save dialog: writes the file (".CSV" added when the name has none) and
    // offers to show that file.
    void exportAndOfferToShow(const QString& chosen);
    static QString exportFileName(const QString& chosen);

    QToolButton* m_exportButton = nullptr;
    QToolButton* m_allRunnersButton = nullptr;
    QToolButton* m_allTeamsButton = nullptr;
    QRadioButton* m_singleRadio = nullptr;
    QRadioButton* m_teamRadio = nullptr;
    QComboBox* m_startNumberBox = nullptr;
    QComboBox* m_scoringBox = nullptr;
    QComboBox* m_clubBox = nullptr;
    QLineEdit* m_startNumbersEdit = nullptr;
    QCheckBox* m_ignoreFirstLapCheck = nullptr;
    QTableWidget* m_lapGrid = nullptr;
    QGroupBox* m_checkGroup = nullptr; // " bitte überprüfen "
    QTableWidget* m_checkGrid = nullptr;
    QPushButton* m_checkButton = nullptr; // "<< &Prüfen"
    QFrame* m_progressPanel = nullptr; // progress of the export
    QProgressBar* m_progressBar = nullptr;
    QLabel* m_progressLabel = nullptr;
    QLabel* m_averageLabel = nullptr;

private:
    void showLapTable(QList<RundenAnalyse::Zeile> rows, bool withCheck, const QString& nr, const QString& name,
        const QString& course);
    // Widens both grids to their headers and cells; the window grows to show their columns.
    void fitGrids();
    void openLapEntry(int row);

    // A column's width before it widens to its header and cells.
    static constexpr int kNarrowColumn = 40;

    Session& m_session;
    ParticipantSearch m_participantSearch;
    RundenAnalyse m_analysis;
    bool m_open = false;
    bool m_analysingAll = false; // the grids are fitted once at the end
};

} // namespace velocan
