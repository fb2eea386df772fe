#pragma once

#include "core/prompter.h"
#include "registration/team_scorings.h"

#include <QPointer>
#include <QWidget>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QButtonGroup;
class QAbstractButton;

namespace velocan {

class EventEditorModel;
class Session;
class TeamClassWindow;
class NegativeListWindow;

// "Mannschaftswertung anlegen": creates, changes and deletes the team scorings of the competition
// the editor's competitions page works on (`BearbeiteterWettbewerb` when the window opens), one
// shown at a time, and edits the negative list with them. A tool window beside the editor; it
// changes the editor's working copy by storing and deleting and never saves.
class TeamScoringWindow : public QWidget {
    Q_OBJECT
public:
    // The model and the session outlive the window.
    TeamScoringWindow(EventEditorModel& model, Session& session, QWidget* parent = nullptr);

    const QString& competition() const { return m_competition; }
    const QStringList& Mannschaftsklassen() const { return m_mannschaftsklassen; }
    const QString& Negativlistenzeile() const { return m_negativlistenzeile; }
    bool MannschaftswertungGespeichert() const { return m_scoringSaved; }
    bool MannschaftswertungGeaendert() const { return m_scoringChanged; }

    void fillScoringBox();
    void scoringChosen();
    void ageClassModeChosen();
    void scoringModeChosen();
    // How leaving a field ended: at once, on "Ja" to its question, or with the focus sent back.
    enum class FieldLeft { AtOnce, OnYes, Refused };
    FieldLeft leaveListedMaximum();
    void leaveMinimum(); // "Minimal"
    void leaveMaximum(); // "Maximal"
    void leaveFemaleMinimum(); // "davon mind. weiblich"
    bool storeScoring(); // "&Übernehmen"; true when stored
    void newScoring(); // "Neue Mannschafts&wertung"
    void deleteScoring(); // "L&öschen"
    void openTeamClasses(); // "Altersklassen für &Mannschaftswertung anlegen"
    void openNegativeList(); // "in Mannschaftswertung &nicht berücksichtigte Vereinsnamen"
    void cancelEditing(); // "A&bbruch"

    QComboBox* m_scoringBox = nullptr;
    QPushButton* m_deleteButton = nullptr;
    QPushButton* m_newScoringButton = nullptr;
    QGroupBox* m_ageClassModeGroup = nullptr; // " Altersklassen "
    QRadioButton* m_ageClassModeRadios[TeamAgeClassMode::Count] = {};
    QPushButton* m_teamClassesButton = nullptr;
    QGroupBox* m_scoringModeGroup = nullptr; // " Wertungsmodus "
    QRadioButton* m_scoringModeRadios[TeamScoringModeCount] = {};
    QLineEdit* m_minimumEdit = nullptr; // "Minimal"
    QLineEdit* m_maximumEdit = nullptr; // "Maximal"
    QLineEdit* m_femaleMinimumEdit = nullptr; // "davon mind. weiblich"
    QLineEdit* m_listedMaximumEdit = nullptr; // "Maximale Anzahl Einzel- starter in Ergebnisliste"
    QPushButton* m_negativeListButton = nullptr;
    QPushButton* m_cancelButton = nullptr; // "A&bbruch"
    QPushButton* m_applyButton = nullptr; // "&Übernehmen"

signals:
    // A store or a deletion changed which competitions have team scorings (the "MW" marks).
    void teamScoringsChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void prepare();
    TeamScoringInput inputs() const;
    int ageClassMode() const;
    int scoringMode() const;
    void clearModes();
    void applyAgeClassModeRules();
    // The n of the team scoring shown: the entry's, or the next one when the list is empty.
    int shownNumber() const;
    bool showsStoredEntry() const;
    void selectNumber(int n);
    // A refusal of an input: the message, then the focus back into `field`.
    void refuseInput(const QString& text, QWidget* field, MsgType type = MsgType::Information);
    void focus(TeamScoringField field);
    // A button clicked away from a field whose question opened on the button's press: the question
    // took the release of the click. `goOn` ("Ja") carries the click out; otherwise the button is
    // only let up.
    void finishClick(QAbstractButton* button, bool goOn);
    // Complete inputs not stored: stored ("Ja"; a refused store keeps the window) or let go
    // ("Nein"); true when the window may close.
    bool askBeforeClosing();

    EventEditorModel& m_model;
    Session& m_session;
    const QString m_competition;
    QButtonGroup* m_ageClassModes = nullptr;
    QButtonGroup* m_scoringModes = nullptr;
    QStringList m_mannschaftsklassen;
    QString m_negativlistenzeile;
    QString m_negativeBase; // the negative list as read from the working copy
    bool m_scoringSaved = true;
    bool m_scoringChanged = false;
    // Set while a refused input takes the focus back, so that the field the focus was going to
    // does not run its own exit rules.
    QWidget* m_returningTo = nullptr;
    QPointer<TeamClassWindow> m_teamClasses;
    QPointer<NegativeListWindow> m_negativeList;
};

} // namespace velocan
