#pragma once

#include "registration/team_scorings.h"

#include <QWidget>

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace velocan {

namespace platform {
    class Sound;
}

class Prompter;

// "Altersklassen für Mannschaftswertung festlegen": the team classes of one team scoring in
// age-class mode 1, each made of admitted classes of the competition. A tool window beside the
// team-scoring window; it works on a draft and hands the lines over only on "&OK".
// "&Abbruch" drops the draft; every other way out (Escape, the window system's close, the event
// or the program closing) asks first while the draft differs from what was handed in.
class TeamClassWindow : public QWidget {
    Q_OBJECT
public:
    // `title` is the team scoring as the team-scoring window lists it. The prompter and the sound
    // outlive the window.
    TeamClassWindow(const QString& title, const QStringList& admittedClasses, const QStringList& teamClassLines,
        Prompter& prompter, platform::Sound& sound, QWidget* parent = nullptr);

    const TeamClassDraft& draft() const { return m_draft; }

    void individualClassSelected();
    void teamClassSelected();
    void assignedClassSelected();
    void newTeamClass(); // "&Neue Altersklasse anlegen"
    void addSelectedClasses(); // "Auswahl &hinzufügen  >>"
    void deleteTeamClass(); // "&Löschen"
    void removeAssignedClass(); // "Altersklasse &entfernen"
    void startRename(); // "&Ändern"
    void cancelEditing(); // "&Abbruch"
    void acceptTeamClasses(); // "&OK"
    void cancelRename(); // rename panel "A&bbruch"
    void applyRename(); // rename panel "O&K"

    QLabel* m_scoringLabel = nullptr; // the team scoring, bold
    QLineEdit* m_newClassEdit = nullptr; // name of a new team class
    QPushButton* m_newClassButton = nullptr;
    QListWidget* m_individualClassList = nullptr; // "Einzelwertungsaltersklassen"
    QPushButton* m_addClassesButton = nullptr;
    QListWidget* m_teamClassList = nullptr; // "Mannschaftsaltersklassen"
    QListWidget* m_assignedClassList = nullptr; // classes of the selected team class
    QPushButton* m_deleteButton = nullptr;
    QPushButton* m_removeClassButton = nullptr;
    QPushButton* m_changeButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_okButton = nullptr;
    QFrame* m_renamePanel = nullptr; // "Bezeichnung ändern :"
    QLineEdit* m_renameEdit = nullptr;
    QPushButton* m_renameCancelButton = nullptr;
    QPushButton* m_renameOkButton = nullptr;

signals:
    // "&OK": the team-class lines as edited.
    void accepted(const QStringList& teamClassLines);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString selectedTeamClass() const;
    // A changed name in the open rename panel, not yet taken.
    bool renameTyped() const;
    // The draft differs from the lines handed in, or the name of a new team class is typed.
    bool draftTyped() const;
    // Nothing typed in the rename panel, or "Ja" to dropping it.
    bool mayDropRename() const;
    void showTeamClasses(const QString& select);
    void setEntering(bool entering);

    const QStringList m_handedLines;
    TeamClassDraft m_draft;
    Prompter& m_prompter;
    platform::Sound& m_sound;
    bool m_entering = false;
};

} // namespace velocan
