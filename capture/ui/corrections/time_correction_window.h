#pragma once

#include "capture/corrections/time_correction.h"
#include "core/controls/blind_entry.h"
#include "core/controls/time_text_edit.h"

#include <QDialog>
#include <QList>
#include <QPointer>

#include <functional>

#include <optional>

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

namespace velocan {

class Session;
class TimeReaderWindow;
enum class TimeCorrectionTask;

// "Zeiten korrigieren" / "Zeiten neu erfassen": every slot of one runner's record as an edit; saves
// into the timing window's results file and tells the server. Non-modal; lives with the timing window.
class TimeCorrectionWindow : public QDialog {
    Q_OBJECT
public:
    // `startnummer`: the runner to correct, -1 to add runners; correcting closes after a save.
    // `participantSearch`: the participant search (the chosen start number, empty when cancelled); without it
    // the search button is disabled.
    TimeCorrectionWindow(Session& session, TimeReaderWindow& timing, TimeCorrectionTask task, int startnummer,
        QWidget* parent = nullptr, std::function<QString(QWidget*)> participantSearch = {});
    ~TimeCorrectionWindow() override;

    void showRunner();
    void searchParticipant();
    void save();
    void openSeriesPanel();
    void addDifference();
    void subtractDifference();
    void closeSeriesPanel();
    const std::optional<KorrekturLaeufer>& runner() const { return m_runner; }
    // The slot edits (n + 1, the finish last).
    const QList<TimeTextEdit*>& timeEdits() const { return m_edits; }

    QGroupBox* m_runnerGroup = nullptr; // " Läufer "
    DigitField* m_startNumberEdit = nullptr;
    QPushButton* m_searchButton = nullptr;
    QLabel* m_nameLabel = nullptr;
    QLabel* m_clubLabel = nullptr;
    QLabel* m_ageClassLabel = nullptr;
    QLabel* m_courseLabel = nullptr;
    QLineEdit* m_startOffsetEdit = nullptr; // "zeitversetzter Start"
    QScrollArea* m_timesScroll = nullptr;
    QPushButton* m_seriesButton = nullptr; // "Serienkorrektur"
    QPushButton* m_saveButton = nullptr; // "&Speichern"
    QFrame* m_seriesPanel = nullptr;
    QComboBox* m_fromTimeBox = nullptr;
    QComboBox* m_toTimeBox = nullptr;
    QLineEdit* m_differenceEdit = nullptr;
    QPushButton* m_addButton = nullptr;
    QPushButton* m_subtractButton = nullptr;
    QPushButton* m_closePanelButton = nullptr;

private:
    // The start number's field was left or confirmed: shows the runner when the number changed,
    // asking first when typed times would be lost.
    void startNumberFinished();
    // The slot times, 0 for an empty edit (and for one that does not read, which saving refuses).
    QList<Laufzeit> readTimes() const;
    // The first slot from `von` to `bis` (1 to n+1) whose edit holds a text that is not a whole time
    // (partly typed or wrong; a blank edit is no time and reads); 0 when they all read.
    int unreadSlot(int von, int bis) const;
    // The German notice for an edit that does not hold a whole time; empty when all read.
    QString invalidTimeNotice() const;
    // The edits as they stand, unfilled places included: what was typed since the runner was shown.
    QStringList shownTexts() const;
    bool timesTyped() const;
    // Shows `times` in the edits `felder` (0-based); the others keep what they hold.
    void showTimes(const QList<Laufzeit>& times, const QList<int>& felder);
    void resetSeriesPanel();
    void applySeriesCorrection(bool subtract);
    Zeitaufloesung resolution() const;

    Session& m_session;
    QPointer<TimeReaderWindow> m_timing;
    std::function<QString(QWidget*)> m_participantSearch;
    bool m_closeAfterSave = false;
    std::optional<KorrekturLaeufer> m_runner;
    TZwischenZeiten m_unchanged;
    QList<TimeTextEdit*> m_edits;
    QWidget* m_timesBox = nullptr;
    QString m_shownNumber; // the start number whose runner the window shows
    QStringList m_shownTexts; // the edits as shown, before anything was typed
};

} // namespace velocan
