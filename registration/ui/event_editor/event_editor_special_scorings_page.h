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
    bool NeueSonderwertung() const { return m_neueSonderwertung; }

    void ListBox6Click(); // shows the selected scoring
    void Button11Click(); // "&Neue Sonderwertung"
    void CheckListBox1Click(int row); // a competition was clicked
    void RadioGroup2Click(); // a kind was chosen
    // Offers the classes of `Disziplin` for the chosen kind; false when there are none to offer.
    bool AltersklassenSetzen(const QString& Disziplin);
    void Button6Click(); // "&Hinzufügen >>>" / "&Ändern >>>"
    void BitBtn5Click(); // "Sonderwertung &ändern"
    void ListBox6DblClick();
    void BitBtn4Click(); // "Sonder&wertung löschen"

    QListWidget* ListBox6 = nullptr; // the names of the special scorings
    QListWidget* ListBox7 = nullptr; // competition of the shown scoring
    QListWidget* ListBox8 = nullptr; // classes of the shown scoring
    QLineEdit* Edit10 = nullptr; // the name
    QGroupBox* RadioGroup2 = nullptr; // the kind
    QRadioButton* RadioItems[2] = {}; // "Einzel", "Mannschaft"
    QListWidget* CheckListBox1 = nullptr; // all competitions
    QListWidget* CheckListBox2 = nullptr; // the classes offered
    QPushButton* Button11 = nullptr; // "&Neue Sonderwertung"
    QPushButton* Button6 = nullptr; // "&Hinzufügen >>>" / "&Ändern >>>"
    QPushButton* BitBtn4 = nullptr; // "Sonder&wertung löschen"
    QPushButton* BitBtn5 = nullptr; // "Sonderwertung &ändern"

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
    bool m_neueSonderwertung = false;
    int m_shownRow = -1; // the row whose scoring the inputs show, -1 while they hold a new one
    bool m_filling = false;
};

} // namespace velocan
