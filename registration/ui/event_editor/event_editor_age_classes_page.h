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

    void ListBox1Lesen();
    void ListBox1Click();
    void Button1Click(); // "&Neu" / "&Hinzufügen"
    void Button3Click(); // "&Löschen"
    void Button15Click(); // "&Umbenennen"
    void Button8Click(); // "Altersklassen gemäß &DLV - Vorgaben"
    void BitBtn8Click(); // "&Import"
    void BitBtn9Click(); // "&Export"

    QListWidget* ListBox1 = nullptr; // " bereits angelegte Altersklassen "
    QLineEdit* Edit6 = nullptr; // "Bezeichnung"
    QLineEdit* Edit4 = nullptr; // age from
    QLineEdit* Edit5 = nullptr; // age to
    QGroupBox* RadioGroup1 = nullptr; // " Geschlecht "
    QRadioButton* RadioWeiblich = nullptr;
    QRadioButton* RadioMaennlich = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button8 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button15 = nullptr;
    QPushButton* BitBtn8 = nullptr;
    QPushButton* BitBtn9 = nullptr;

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
