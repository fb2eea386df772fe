#pragma once

#include "capture/timelists/participant_results.h"
#include "capture/timelists/time_list_merge.h"
#include "capture/ui/timelists/file_dialog_hook.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace velocan {

class Session;
class MergeStatusWindow;
class MergeTimeDialog;
class TimeTextEdit;

// "Ergebniserfassung": the choice of the time list and the finish-order file to merge.
class MergeChoiceWindow : public QWidget {
    Q_OBJECT
public:
    // `back` shows the capture chooser again ("< Zurück").
    MergeChoiceWindow(Session& session, std::function<void()> back, QWidget* parent = nullptr);

    void setFileDialog(TimeListFileDialog hook) { m_fileDialog = std::move(hook); }
    // The merge window opened by "Weiter >", while it is open.
    MergeStatusWindow* merge() const { return m_merge; }

    void chooseTimeList();
    void chooseFinishOrder();
    void startMerge(); // "Weiter >"
    void goBack(); // "< Zurück"

    QLineEdit* m_timeListEdit = nullptr;
    QLineEdit* m_finishOrderEdit = nullptr;
    QToolButton* m_timeListButton = nullptr;
    QToolButton* m_finishOrderButton = nullptr;
    QPushButton* m_nextButton = nullptr;
    QPushButton* m_backButton = nullptr;

private:
    void updateNextButton();

    Session& m_session;
    std::function<void()> m_back;
    TimeListFileDialog m_fileDialog;
    QString m_timeListFile;
    QString m_finishOrderFile;
    QPointer<MergeStatusWindow> m_merge;
};

// "Übernahmestatus": the merge row by row; single times can be changed before the results go into
// the event and the time list is saved.
class MergeStatusWindow : public QWidget {
    Q_OBJECT
public:
    // The merge is bound to the event loaded now.
    MergeStatusWindow(Session& session, TimeListMerge merge, QString timeListFile, QWidget* parent = nullptr);

    // Shows the difference in length (when there is one) and selects the row to look at.
    void showDeviations();

    const TimeListMerge& timeListMerge() const { return m_merge; }
    bool isChanged() const { return m_changed; }
    int currentRow() const;
    // The dialog opened last by "Zeit ändern" while it is open.
    MergeTimeDialog* dialog() const { return m_dialog; }

    void showRowStatus(int row);
    void changeTime(); // "Zeit ändern"
    void save(); // "Speichern"
    // From the dialog: the new time of the row it was opened for.
    bool changeRowTime(int row, const QString& time);

    QLabel* m_statusLabel = nullptr;
    QTableWidget* m_mergeGrid = nullptr;
    QPushButton* m_saveButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_changeTimeButton = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showRow(int row);
    // Writes the results, then the time list; closes the window when both succeeded.
    void saveAll(bool closeAfter);
    // Changed times: saved ("Ja"), let go ("Nein") or kept ("Abbrechen", a save that failed or
    // waits for the server); true when the window may close.
    bool askBeforeClosing();

    Session& m_session;
    TimeListMerge m_merge;
    QString m_timeListFile;
    ParticipantResults m_results;
    bool m_changed = true;
    bool m_closeAfterSave = false;
    QPointer<MergeTimeDialog> m_dialog;
};

// "Zeit ändern": the time of the merge row that was selected when it opened.
class MergeTimeDialog : public QWidget {
    Q_OBJECT
public:
    MergeTimeDialog(Session& session, MergeStatusWindow& merge, int row, const QString& time, QWidget* parent);

    int row() const { return m_row; }
    void save(); // "Speichern"

    TimeTextEdit* m_timeEdit = nullptr;
    QLabel* m_unitLabel = nullptr;
    QPushButton* m_saveButton = nullptr;
    QPushButton* m_cancelButton = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // A changed time: taken into its row ("Ja"; a time that cannot be taken keeps the dialog) or
    // let go ("Nein"); true when the dialog may close.
    bool askBeforeClosing();

    Session& m_session;
    MergeStatusWindow& m_mergeWindow;
    int m_row;
    bool m_saved = false;
};

} // namespace velocan
