#pragma once

#include "capture/timelists/time_list_editing.h"
#include "capture/ui/timelists/file_dialog_hook.h"
#include "core/ui/escape_key.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

class QAction;
class QLabel;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace velocan {

class Prompter;
class Session;
class TimeTextEdit;
class InsertTimeDialog;

// "Zeitdatei bearbeiten": a time list created and edited by hand, one time per finisher in the
// order of stopping.
class TimeListEditorWindow : public QWidget {
    Q_OBJECT
public:
    explicit TimeListEditorWindow(Session& session, QWidget* parent = nullptr);

    void setFileDialog(TimeListFileDialog hook) { m_fileDialog = std::move(hook); }
    const TimeListEditing& editing() const { return m_editing; }

    void newTimeList();
    void openTimeList();
    // True when the list was written.
    bool saveTimeList();
    bool saveTimeListAs();
    void addTime(); // "&Hinzufügen"
    void insertTime(); // "&Einfügen"
    void changeTime(); // "&Ändern"
    void deleteTime(); // "&Löschen"
    void showTimes();

    // The dialog opened last by "&Einfügen" or "&Ändern" while it is open.
    InsertTimeDialog* insertDialog() const { return m_dialog; }
    // From the dialog: the time for the position it was opened for.
    bool applyTime(bool insert, int position, const QString& time);

    QAction* m_newAction = nullptr;
    QAction* m_openAction = nullptr;
    QAction* m_saveAction = nullptr;
    QAction* m_saveAsAction = nullptr;
    QAction* m_closeAction = nullptr;
    QToolButton* m_newButton = nullptr;
    QToolButton* m_openButton = nullptr;
    QToolButton* m_saveButton = nullptr;
    TimeTextEdit* m_timeEdit = nullptr;
    QPushButton* m_addButton = nullptr;
    QTableWidget* m_timeGrid = nullptr;
    QPushButton* m_insertButton = nullptr;
    QPushButton* m_changeButton = nullptr;
    QPushButton* m_deleteButton = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // The mask of `Zeitgenauigkeit`.
    QString timeMask() const;
    void enableSave();
    void selectRow(int position);
    void openTimeDialog(bool insert);
    // Asks about unsaved changes; false when the operation must not go on.
    bool settleUnsavedChanges();

    Session& m_session;
    TimeListEditing m_editing;
    TimeListFileDialog m_fileDialog;
    QPointer<InsertTimeDialog> m_dialog;
};

// "Zeit einfügen" / "Zeit ändern": one time for the position of the editor that was selected when
// the dialog opened.
class InsertTimeDialog : public QDialog {
    Q_OBJECT
public:
    InsertTimeDialog(TimeListEditorWindow& editor, Prompter& prompter, bool insert, int position, const QString& mask,
        const QString& time, QWidget* parent);

    int position() const { return m_position; }
    void takeTime(); // "OK"

    QLabel* m_actionLabel = nullptr;
    QLabel* m_positionLabel = nullptr;
    TimeTextEdit* m_timeEdit = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;

private:
    TimeListEditorWindow& m_editor;
    Prompter& m_prompter;
    // The time as the dialog opened with it: one typed since is asked about before it goes.
    TypedInput m_typedTime;
    bool m_insert;
    int m_position;
};

} // namespace velocan
