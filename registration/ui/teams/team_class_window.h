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
class TeamClassWindow : public QWidget {
    Q_OBJECT
public:
    // `title` is the team scoring as the team-scoring window lists it. The prompter and the sound
    // outlive the window.
    TeamClassWindow(const QString& title, const QStringList& admittedClasses, const QStringList& teamClassLines,
        Prompter& prompter, platform::Sound& sound, QWidget* parent = nullptr);

    const TeamClassDraft& draft() const { return m_draft; }

    void ListBox2Lesen();
    void ListBox1Click();
    void ListBox2Click();
    void ListBox3Click();
    void Button1Click(); // "&Neue Altersklasse anlegen"
    void Button2Click(); // "Auswahl &hinzufügen  >>"
    void Button3Click(); // "&Löschen"
    void Button4Click(); // "Altersklasse &entfernen"
    void Button5Click(); // "&Ändern"
    void BitBtn1Click(); // "&Abbruch"
    void BitBtn2Click(); // "&OK"
    void BitBtn3Click(); // rename panel "A&bbruch"
    void BitBtn4Click(); // rename panel "O&K"

    QLabel* Label1 = nullptr; // the team scoring, bold
    QLineEdit* Edit1 = nullptr; // name of a new team class
    QPushButton* Button1 = nullptr;
    QListWidget* ListBox1 = nullptr; // "Einzelwertungsaltersklassen"
    QPushButton* Button2 = nullptr;
    QListWidget* ListBox2 = nullptr; // "Mannschaftsaltersklassen"
    QListWidget* ListBox3 = nullptr; // classes of the selected team class
    QPushButton* Button3 = nullptr;
    QPushButton* Button4 = nullptr;
    QPushButton* Button5 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QFrame* Panel1 = nullptr; // "Bezeichnung ändern :"
    QLineEdit* Edit2 = nullptr;
    QPushButton* BitBtn3 = nullptr;
    QPushButton* BitBtn4 = nullptr;

signals:
    // "&OK": the team-class lines as edited.
    void accepted(const QStringList& teamClassLines);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString selectedTeamClass() const;
    void showTeamClasses(const QString& select);
    void setEntering(bool entering);

    TeamClassDraft m_draft;
    Prompter& m_prompter;
    platform::Sound& m_sound;
    bool m_entering = false;
};

} // namespace velocan
