#pragma once

#include <QWidget>

class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace velocan {

class EventEditorModel;
class FileChooser;
class Session;

// Page "Altersklassen" of the event editor: the age classes of the working copy with adding,
// deleting and renaming, the federation's schemes, and export and import of age-class files.
class AgeClassesPage : public QWidget {
    Q_OBJECT
public:
    // The model, the session and the file chooser outlive the page.
    AgeClassesPage(EventEditorModel& model, Session& session, const FileChooser& files, QWidget* parent = nullptr);

    // The fields empty and no sex chosen (a new event).
    void clearFields();
    // Showing the editor: the fields are read-only until "&Neu".
    void showing();

    void showAgeClasses();
    void classSelected();
    void addClass(); // "&Neu" / "&Hinzufügen"
    void deleteClass(); // "&Löschen"
    void renameClass(); // "&Umbenennen"
    void applyFederationScheme(); // "Altersklassen gemäß &DLV - Vorgaben"
    void importClasses(); // "&Import"
    void exportClasses(); // "&Export"

    QListWidget* m_classList = nullptr; // " bereits angelegte Altersklassen "
    QLineEdit* m_classNameEdit = nullptr; // "Bezeichnung"
    QLineEdit* m_ageFromEdit = nullptr;
    QLineEdit* m_ageToEdit = nullptr;
    QGroupBox* m_sexGroup = nullptr; // " Geschlecht "
    QRadioButton* m_femaleRadio = nullptr;
    QRadioButton* m_maleRadio = nullptr;
    QPushButton* m_newButton = nullptr;
    QPushButton* m_federationButton = nullptr;
    QPushButton* m_deleteButton = nullptr;
    QPushButton* m_renameButton = nullptr;
    QPushButton* m_importButton = nullptr;
    QPushButton* m_exportButton = nullptr;

signals:
    // An imported file replaced the classes (and what referred to them); the competition lists
    // must be read again.
    void classesImported();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setAgeFieldsEditable(bool editable);
    int selectedSex() const;
    void setSelectedSex(int sex);
    void focusFor(int focus);
    QString selectedClass() const;

    EventEditorModel& m_model;
    Session& m_session;
    const FileChooser& m_files;
    bool m_filling = false;
};

} // namespace velocan
