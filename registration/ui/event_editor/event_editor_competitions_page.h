#pragma once

#include <QPointer>
#include <QWidget>

class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace velocan {

class AgeClassMappingPanel;
class EventEditorModel;
class Session;
class TeamScoringWindow;

// Page "Wettbewerbe" of the event editor: the competitions of the working copy, creating,
// changing and deleting them, and the age classes each admits.
class CompetitionsPage : public QWidget {
    Q_OBJECT
public:
    // The model and the session outlive the page.
    CompetitionsPage(EventEditorModel& model, Session& session, QWidget* parent = nullptr);

    // The competition list with its team-scoring marks and the first competition's classes.
    void fillCompetitionLists();
    // Showing the editor: what needs a selection starts disabled.
    void showing();
    // The page was admitted: the age classes become the standard classes and the first
    // competition is shown.
    void enter();
    // An age-class import replaced the classes.
    void classesImported();

    void ListBox2Click();
    void ListBox3Click();
    void Button2Click(); // "&Neuen Wettbewerb anlegen"
    void Button12Click(); // "&Ändern"
    void Button10Click(); // "L&öschen"
    void Button7Click(); // "Auswahl hin&zufügen >>"
    void Button9Click(); // "Altersklasse &entfernen"
    void BitBtn6Click(); // class up
    void BitBtn7Click(); // class down
    void Button4Click(); // "&Mannschaftswertung"
    // The "MW" marks of all competitions; the team-scoring window asks for them after a change.
    void ListBox5Lesen();
    void ListBox5Click(QListWidgetItem* item);

    QPushButton* Button2 = nullptr;
    QListWidget* ListBox4 = nullptr; // "Standardaltersklassen"
    QPushButton* Button7 = nullptr;
    QListWidget* ListBox2 = nullptr; // "Wettbewerbe"
    QListWidget* ListBox5 = nullptr; // "MW"
    QListWidget* ListBox3 = nullptr; // "Altersklassen" of the competition
    QPushButton* BitBtn6 = nullptr;
    QPushButton* BitBtn7 = nullptr;
    QPushButton* Button9 = nullptr;
    QPushButton* Button10 = nullptr;
    QPushButton* Button12 = nullptr;
    QPushButton* Button4 = nullptr; // "&Mannschaftswertung"
    QPushButton* Button13 = nullptr; // "Altersklassenma&pping"
    // The mapping of the current competition and the hand assignment after it (hidden until needed).
    AgeClassMappingPanel* Panel3 = nullptr;
    void Button13Click();

private:
    void setCommandEnabled(QPushButton* command, bool enabled);
    QString selectedCompetition() const;
    static QString selectedEntry(const QListWidget* list);

    EventEditorModel& m_model;
    Session& m_session;
    bool m_filling = false;
    QPointer<TeamScoringWindow> m_teamScoring;
};

} // namespace velocan
