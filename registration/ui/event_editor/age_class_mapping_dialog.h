#pragma once

#include "registration/age_class_mapping.h"

#include <QDialog>
#include <QWidget>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace velocan {

namespace platform {
    class Sound;
}

class EventEditorModel;
class Prompter;
class Session;

// The mapping dialog "Altersklassenmapping": merges admitted standard classes of one competition
// into new scoring classes, separately for men and women, on the working lists of its draft.
// Nothing reaches the working copy before "&OK"; the caller applies mappingResult().
class AgeClassMappingDialog : public QDialog {
    Q_OBJECT
public:
    // `veranstaltungsdaten` is only read, when the dialog is created.
    AgeClassMappingDialog(const QStringList& veranstaltungsdaten, const QString& competition, Prompter& prompter,
        platform::Sound& sound, QWidget* parent = nullptr);

    // The working lists as they stand, and the result handed over after "&OK".
    const AgeClassMappingDraft& draft() const { return m_draft; }
    const AgeClassMappingResult& mappingResult() const { return m_result; }

    void newClassChosen();
    void showFreeClasses();
    void startNewClass(); // "Neue Altersklasse anlegen"
    void sexChosen();
    void createNewClass(); // "Hinzufügen >>>"
    void mapClasses(); // ">>"
    void unmapClasses(); // "<<"
    void deleteNewClass(); // "AK komplett löschen"
    void acceptMapping(); // "&OK"

    QComboBox* m_newClassBox = nullptr;
    QLineEdit* m_competitionEdit = nullptr;
    QLineEdit* m_newClassEdit = nullptr;
    QGroupBox* m_sexGroup = nullptr; // " Geschlecht "
    QRadioButton* m_femaleRadio = nullptr;
    QRadioButton* m_maleRadio = nullptr;
    QListWidget* m_originalClassList = nullptr; // " Originalaltersklassen "
    QListWidget* m_mappedClassList = nullptr; // " gemappte Altersklassen "
    QPushButton* m_newClassButton = nullptr;
    QPushButton* m_createButton = nullptr;
    QPushButton* m_mapButton = nullptr;
    QPushButton* m_unmapButton = nullptr;
    QPushButton* m_deleteClassButton = nullptr;
    QPushButton* m_okButton = nullptr; // "&OK"
    QPushButton* m_cancelButton = nullptr; // "&Abbruch"

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void prepare();
    void EintraegeLoeschen();
    int chosenSex() const;
    void setSex(int sex);
    QString chosenClass() const;
    static QStringList selectedEntries(const QListWidget* list);
    static void setInputEnabled(QWidget* input, bool enabled);

    AgeClassMappingDraft m_draft;
    AgeClassMappingResult m_result;
    Prompter& m_prompter;
    platform::Sound& m_sound;
};

// The age-class mapping on the competitions page: "Altersklassenma&pping" opens AgeClassMappingDialog for the
// competition and applies its result to the working copy; participants whose class could not be
// recomputed are then listed in the grid of this panel (hidden until needed), where a
// class is chosen for each and "&Übernehmen" deletes those left without one.
class AgeClassMappingPanel : public QWidget {
    Q_OBJECT
public:
    // Grid columns.
    static constexpr int StatusColumn = 0;
    static constexpr int StartNumberColumn = 1;
    static constexpr int ClassColumn = 7;

    // The model and the session outlive the panel.
    AgeClassMappingPanel(EventEditorModel& model, Session& session, QWidget* parent = nullptr);

    // "Altersklassenma&pping" for `competition`. True when a result was applied (also when the
    // apply was refused): the page is refreshed then.
    bool openMapping(const QString& competition);

    // Grid rows are counted from 1, as the pictures "MyWarningImage<row>" are named.
    void selectCell(int row, int column);
    void classChosen();
    void applyAssignments(); // "&Übernehmen"

    // The status picture of a grid row; its "open" property is true while the row is open.
    QLabel* warningImage(int row) const;
    int rowCount() const;

    QTableWidget* m_participantGrid = nullptr;
    QComboBox* m_classBox = nullptr;
    QPushButton* m_applyButton = nullptr;

private:
    void clearGrid();
    void setPicture(QLabel* picture, bool open);

    EventEditorModel& m_model;
    Session& m_session;
};

} // namespace velocan
