#pragma once

#include "capture/timelists/csv_result_import.h"
#include "capture/timelists/participant_results.h"
#include "capture/ui/timelists/file_dialog_hook.h"

#include <QList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace velocan {

class Session;
class TimeTextEdit;

// "Ergebnisdatenimport": results of a CSV or text file, matched to the participants by start
// number and written into the event on request; records without participant go to the error file.
class CsvImportWindow : public QWidget {
    Q_OBJECT
public:
    explicit CsvImportWindow(Session& session, QWidget* parent = nullptr);

    void setFileDialog(TimeListFileDialog hook) { m_fileDialog = std::move(hook); }
    CsvResultImport& import() { return m_import; }

    void openImportFile(); // "Importdatei öffnen"
    void saveResults();
    void openErrorFile();
    void startImport(); // "Datenimport starten"
    void deleteMarkedTime(); // "Markierte Zeit löschen"
    void editMarkedTime(); // "Markierte Zeit bearbeiten"
    void deleteMarkedEntry(); // "Markierten Eintrag löschen"
    void applyEdit(); // "Übernehmen" of the edit panel
    void cancelEdit(); // "Abbruch" of the edit panel

    QToolButton* m_openButton = nullptr;
    QToolButton* m_saveButton = nullptr;
    QToolButton* m_errorFileButton = nullptr;
    QToolButton* m_withoutResultButton = nullptr;
    QComboBox* m_separatorBox = nullptr;
    QCheckBox* m_headingCheck = nullptr; // the first line is a heading
    QCheckBox* m_runningNumberCheck = nullptr; // the file has a running number
    QCheckBox* m_courseCheck = nullptr; // the file has a course
    QTableWidget* m_importGrid = nullptr;
    QLabel* m_importCountLabel = nullptr; // records of the import table
    QPushButton* m_deleteEntryButton = nullptr;
    QPushButton* m_importButton = nullptr;
    QList<QCheckBox*> m_courseChecks; // "MyBitCheckBox1" …
    QTableWidget* m_resultGrid = nullptr;
    QLabel* m_resultCountLabel = nullptr; // rows of the results table
    QPushButton* m_deleteTimeButton = nullptr;
    QPushButton* m_editTimeButton = nullptr;
    QFrame* m_editPanel = nullptr;
    QLineEdit* m_editStartNumberEdit = nullptr;
    QLineEdit* m_editNameEdit = nullptr;
    QLineEdit* m_editCourseEdit = nullptr;
    TimeTextEdit* m_editTimeEdit = nullptr;
    QPushButton* m_editCancelButton = nullptr;
    QPushButton* m_editApplyButton = nullptr;
    QLabel* m_pathLabel = nullptr;
    QLabel* m_errorLabel = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void readFile(const QString& path);
    void takeColumnOrder();
    void applyColumnOrder();
    void showImportTable();
    void showResults();
    void showErrorCount();
    // Asks to save unsaved results; false when the operation must not go on.
    bool settleUnsavedResults(const QString& question);
    void storeResults(bool closeAfter);
    // Before the window closes: writes error records the error file does not hold yet; when that
    // fails, asks whether to close all the same. True when the window may close.
    bool writeErrorFileBeforeClosing();
    // Unsaved imported times: saved ("Ja"), let go ("Nein") or kept ("Abbrechen", a save that
    // failed or waits for the server); then the error records. True when the window may close.
    bool askBeforeClosing();
    // The edit panel is open with a time typed that "Übernehmen" has not taken.
    bool editTyped() const;
    // Nothing typed in the edit panel, or "Ja" to `question` about dropping it.
    bool mayDropEditedTime(const QString& question);

    Session& m_session;
    CsvResultImport m_import;
    ParticipantResults m_results;
    TimeListFileDialog m_fileDialog;
    bool m_columnsMoved = false;
    bool m_closeAfterSave = false;
    // The start number whose time the edit panel was opened for: the rows move when a time is
    // deleted or saved while the panel is open.
    int m_editedStartnummer = -1;
    QString m_editShownTime; // the time the edit panel showed when it opened
};

} // namespace velocan
