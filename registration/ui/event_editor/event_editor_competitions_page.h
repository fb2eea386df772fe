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

    void competitionSelected();
    void classSelected();
    void newCompetition(); // "&Neuen Wettbewerb anlegen"
    void changeCompetition(); // "&Ändern"
    void deleteCompetition(); // "L&öschen"
    void addSelectedClasses(); // "Auswahl hin&zufügen >>"
    void removeClass(); // "Altersklasse &entfernen"
    void moveClassUp();
    void moveClassDown();
    void openTeamScoring(); // "&Mannschaftswertung"
    // The "MW" marks of all competitions; the team-scoring window asks for them after a change.
    void markTeamScorings();
    void teamMarkClicked(QListWidgetItem* item);

    QPushButton* m_newCompetitionButton = nullptr;
    QListWidget* m_standardClassList = nullptr; // "Standardaltersklassen"
    QPushButton* m_addClassesButton = nullptr;
    QListWidget* m_competitionList = nullptr; // "Wettbewerbe"
    QListWidget* m_teamMarkList = nullptr; // "MW"
    QListWidget* m_competitionClassList = nullptr; // "Altersklassen" of the competition
    QPushButton* m_classUpButton = nullptr;
    QPushButton* m_classDownButton = nullptr;
    QPushButton* m_removeClassButton = nullptr;
    QPushButton* m_deleteCompetitionButton = nullptr;
    QPushButton* m_changeCompetitionButton = nullptr;
    QPushButton* m_teamScoringButton = nullptr; // "&Mannschaftswertung"
    QPushButton* m_mappingButton = nullptr; // "Altersklassenma&pping"
    // The mapping of the current competition and the hand assignment after it (hidden until needed).
    AgeClassMappingPanel* m_mappingPanel = nullptr;
    void openAgeClassMapping();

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
