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

    void ComboBox1Click();
    void ListBox1Filtern();
    void Button1Click(); // "Neue Altersklasse anlegen"
    void RadioGroup1Click();
    void Button2Click(); // "Hinzufügen >>>"
    void Button3Click(); // ">>"
    void Button4Click(); // "<<"
    void Button5Click(); // "AK komplett löschen"
    void BitBtn2Click(); // "&OK"

    QComboBox* ComboBox1 = nullptr; // the new classes
    QLineEdit* Edit2 = nullptr; // the competition
    QLineEdit* Edit1 = nullptr; // the name of a new class
    QGroupBox* RadioGroup1 = nullptr; // " Geschlecht "
    QRadioButton* RadioWeiblich = nullptr; // item 0
    QRadioButton* RadioMaennlich = nullptr; // item 1
    QListWidget* ListBox1 = nullptr; // " Originalaltersklassen "
    QListWidget* ListBox2 = nullptr; // " gemappte Altersklassen "
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button4 = nullptr;
    QPushButton* Button5 = nullptr;
    QPushButton* BitBtn2 = nullptr; // "&OK"
    QPushButton* BitBtn1 = nullptr; // "&Abbruch"

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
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
// recomputed are then listed in the grid of this panel (`Panel3`, hidden until needed), where a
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
    bool Button13Click(const QString& competition);

    // Grid rows are counted from 1, as the pictures "MyWarningImage<row>" are named.
    void StringAlignGrid2SelectCell(int row, int column);
    void ComboBox1Click();
    void Button14Click(); // "&Übernehmen"

    // The status picture of a grid row; its "tag" property is 1 while the row is open.
    QLabel* warningImage(int row) const;
    int rowCount() const;

    QTableWidget* StringAlignGrid2 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QPushButton* Button14 = nullptr;

private:
    void clearGrid();
    void setPicture(QLabel* picture, bool open);

    EventEditorModel& m_model;
    Session& m_session;
};

} // namespace velocan
