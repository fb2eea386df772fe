#pragma once

#include "registration/special_scorings.h"

#include <QWidget>

#include <optional>

class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;

namespace velocan {

class EventEditorModel;
class Session;

// Page "Sonderwertungen" of the event editor: the special scorings of the working copy, shown one
// at a time, created, changed and deleted; the participants' marks follow every id that changes.
class SpecialScoringsPage : public QWidget {
    Q_OBJECT
public:
    // The model and the session outlive the page.
    SpecialScoringsPage(EventEditorModel& model, Session& session, QWidget* parent = nullptr);

    // The page was admitted: the lists are filled from the working copy and the first scoring is
    // shown with every input greyed.
    void enter();

    // True while a new scoring is being entered, false while the selected one is being changed.
    bool NeueSonderwertung() const { return m_creatingScoring; }

    void showScoring();
    void newScoring(); // "&Neue Sonderwertung"
    void competitionClicked(int row);
    void kindChosen();
    // Offers the classes of `Disziplin` for the chosen kind; false when there are none to offer.
    bool AltersklassenSetzen(const QString& Disziplin);
    void storeScoring(); // "&Hinzufügen >>>" / "&Ändern >>>"
    void changeScoring(); // "Sonderwertung &ändern"
    void scoringDoubleClicked();
    void deleteScoring(); // "Sonder&wertung löschen"

    QListWidget* m_scoringList = nullptr; // the names of the special scorings
    QListWidget* m_scoringCompetitionList = nullptr; // competition of the shown scoring
    QListWidget* m_scoringClassList = nullptr; // classes of the shown scoring
    QLineEdit* m_nameEdit = nullptr;
    QGroupBox* m_kindGroup = nullptr;
    QRadioButton* m_kindRadios[2] = {}; // "Einzel", "Mannschaft"
    QListWidget* m_competitionChecks = nullptr; // all competitions, one checked
    QListWidget* m_classChecks = nullptr; // the classes offered
    QPushButton* m_newScoringButton = nullptr; // "&Neue Sonderwertung"
    QPushButton* m_storeButton = nullptr; // "&Hinzufügen >>>" / "&Ändern >>>"
    QPushButton* m_deleteButton = nullptr; // "Sonder&wertung löschen"
    QPushButton* m_changeButton = nullptr; // "Sonderwertung &ändern"

private:
    std::optional<ScoringKind> kind() const;
    void setKind(std::optional<ScoringKind> kind);
    QString checkedCompetition() const;
    static QStringList checkedEntries(const QListWidget* list);
    static void setChecks(QListWidget* list, const QStringList& names);
    void setInputEnabled(QWidget* input, bool enabled);
    void refuse(const EditResult& refusal);

    EventEditorModel& m_model;
    Session& m_session;
    QButtonGroup* m_kinds = nullptr;
    bool m_creatingScoring = false;
    int m_shownRow = -1; // the row whose scoring the inputs show, -1 while they hold a new one
    bool m_filling = false;
};

} // namespace velocan
