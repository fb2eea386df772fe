#pragma once

#include "core/network/client_reactions.h"
#include "registration/participants/participant_entry.h"
#include "registration/participants/starter_completion.h"
#include "registration/ui/file_chooser.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class QButtonGroup;
class QComboBox;
class QFrame;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QProgressBar;
class QStatusBar;
class QTableView;
class QToolButton;

namespace velocan {

class PanelOverWindow;
class Session;
class TBitCheckBox;

// "Velocan - Teilnehmererfassung" (`ParticipantEntryWindow`): registers participants and relay teams one by one
// through the server, takes persons over from the starter database, and browses, searches,
// corrects, deletes and merges the registered ones. The window never writes the event file for a
// registration; the client part's handling of the server's reply updates it while it is open.
// Each opening creates a new window; closing it unregisters it from the client part (the opener
// deletes it).
class ParticipantEntryWindow : public QWidget, public RegistrationWindowReactions {
    Q_OBJECT
public:
    explicit ParticipantEntryWindow(Session& session, QWidget* parent = nullptr);
    ~ParticipantEntryWindow() override;

    ParticipantEntry& entry() { return m_entry; }
    // The status bar's second panel.
    QString statusText() const;
    // The file dialog of the merge; tests answer it.
    FileChooser& fileChooser() { return m_fileChooser; }
    // How long a registration waits for the server's reply.
    void setReplyTimeoutMs(int ms) { m_replyTimeoutMs = ms; }
    // True while a sent registration waits for its reply.
    bool waitingForReply() const { return m_waiting; }
    // The special-scoring boxes in list order (the "all" box first when there is one).
    const QList<TBitCheckBox*>& scoringBoxes() const { return m_scoringBoxes; }
    // The sex box's choice: 0 female, 1 male, -1 none.
    int sex() const;
    void setSex(int sex);

    // The window's handlers.
    void newOrAddParticipant(); // "&Neu" / "&Hinzufügen"
    void browseFirst();
    void browsePrevious();
    void browseNext();
    void browseLast();
    void searchParticipant();
    void correctParticipant(); // "&Korrektur"
    void deleteParticipant(); // "&Löschen"
    void enterRelayRunners();
    void takeOverStarter(); // "Ü&bernehmen" from the starter database
    // Takes over the participants of another single station's file.
    void mergeOtherStation();
    void relayEntryClicked();
    void leaveName();
    void leaveFirstName();
    void leaveBirthYear();
    void leaveStartNumber();
    void leaveSex();
    void ageClassChanged();
    void leaveAgeClass();
    void leaveClub();
    void competitionChosen();
    void leaveCompetition();
    void leaveFee();
    void openAddress(); // "&Adresse"
    void acceptAddress(); // "&OK" of the address panel
    void cancelAddress(); // "&Abbruch" of the address panel
    void fillCompetitionBox(bool isStaffel);
    void updateRelayRunnerCount();
    void showRelayControls();
    void CheckSonderWertung();
    void clearScoringBoxes();
    void Deaktivieren();

    // RegistrationWindowReactions
    bool isActiveWindow() const override;
    QString familyNameText() const override;
    QString startnummerText() const override;
    int Jahrgang4() const override;
    Starter person() const override;
    QString clubText() const override;
    int TeilnehmerPosition() const override;
    int TeilnehmerStart() const override;
    int TeilnehmerEnde() const override;
    void setBrowseButtons(int participants) override;
    void AktuellePosition() override;
    void Blaettern(int index) override;
    void showPrevious() override;
    void showFirst() override;
    void setStatusText(const QString& text) override;
    void ReadVereine(const QString& text) override;
    void clearForNextEntry(bool autoStartnummer) override;
    void clearAll() override;
    void focusCompetition() override;
    void focusStartnummer() override;
    void offerStartnummer() override;
    void showCorrected(const QString& startnummer) override;

    // The controls; each keeps its fixed object name ("Edit5") whatever its member is called.
    QLabel* m_nameLabel = nullptr; // "Name"
    QLabel* m_firstNameLabel = nullptr; // "Vorname"
    QLabel* m_birthYearLabel = nullptr; // "Geburtsjahr"
    QLabel* m_startNumberLabel = nullptr; // "Startnummer"
    QLabel* m_currencyLabel = nullptr;
    QLineEdit* m_startNumberEdit = nullptr;
    QLineEdit* m_nameEdit = nullptr;
    QLineEdit* m_firstNameEdit = nullptr;
    QLineEdit* m_birthYearEdit = nullptr; // two digits
    QGroupBox* m_sexBox = nullptr; // " Geschlecht "
    QRadioButton* m_femaleRadio = nullptr; // "&weiblich"
    QRadioButton* m_maleRadio = nullptr; // "&männlich"
    QComboBox* m_ageClassBox = nullptr;
    QPushButton* m_addressButton = nullptr; // "&Adresse"
    QComboBox* m_clubBox = nullptr;
    QComboBox* m_competitionBox = nullptr;
    TBitCheckBox* m_certificateCheck = nullptr; // "&Teilnehmerurkunde gewünscht"
    TBitCheckBox* m_feePaidCheck = nullptr; // "&Startgeld bezahlt"
    QLineEdit* m_feeEdit = nullptr;
    TBitCheckBox* m_startPassCheck = nullptr; // "DLV-Startpassinhaber"
    QScrollArea* m_scoringArea = nullptr; // the special-scoring boxes
    QLabel* m_performanceLabel = nullptr;
    QLabel* m_statusLabel = nullptr;
    QLabel* m_statusNumberLabel = nullptr; // hidden
    TBitCheckBox* m_relayCheck = nullptr; // "Staffelmeldung"
    QPushButton* m_runnersButton = nullptr; // names the relay runners
    QListWidget* m_runnerList = nullptr; // the relay runners
    QPushButton* m_correctButton = nullptr; // "&Korrektur"
    QPushButton* m_deleteButton = nullptr; // "&Löschen"
    QPushButton* m_newOrAddButton = nullptr; // "&Neu" / "&Hinzufügen"
    QTableView* m_starterGrid = nullptr; // the starter database
    QPushButton* m_takeOverButton = nullptr; // "Ü&bernehmen"
    QStatusBar* m_statusBar = nullptr;
    QGridLayout* m_fieldGrid = nullptr;
    QProgressBar* m_mergeProgress = nullptr; // shown while another station's file is merged
    QLabel* m_firstStatusPanel = nullptr;
    QLabel* m_statusTextPanel = nullptr;
    QToolButton* m_mergeButton = nullptr;
    QToolButton* m_firstButton = nullptr;
    QToolButton* m_previousButton = nullptr;
    QToolButton* m_nextButton = nullptr;
    QToolButton* m_lastButton = nullptr;
    QToolButton* m_searchButton = nullptr;
    // The address panel.
    QFrame* m_addressPanel = nullptr;
    PanelOverWindow* m_addressOverlay = nullptr;
    QComboBox* m_countryBox = nullptr; // "Land"
    QLineEdit* m_postcodeEdit = nullptr;
    QLineEdit* m_townEdit = nullptr;
    QLineEdit* m_streetEdit = nullptr;
    QLineEdit* m_mobileEdit = nullptr;
    QComboBox* m_stateBox = nullptr; // "Bundesland"
    QPushButton* m_addressCancelButton = nullptr; // "&Abbruch"
    QPushButton* m_addressOkButton = nullptr; // "&OK"

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void build();
    // The bib label reads "Startnummer" left of its box, or the long red notice of automatic
    // numbering in a row of its own above the fields, so that the columns keep their widths.
    void showStartNumberLabel(bool automatic);
    void prepare();
    void createScoringBoxes();
    void scoringBoxClicked(TBitCheckBox* box);
    void loadStarters();
    void searchStarter();
    void newEntry();
    void add();
    void replyArrived(bool replied);
    EntryForm form() const;
    QString feeBoxText() const;
    void setFeeBox(const QString& text);
    void applyFee(const std::optional<QString>& fee);
    void focus(ParticipantEntry::Focus target);
    bool relayMode() const;
    void showMove(const ParticipantEntry::Move& move);
    void setButtons(const BrowseButtons& b);
    void browseState();
    void setClass(const QString& text);
    void showStartnummer(const QString& startnummer);
    void unregister();

    Session& m_session;
    ParticipantEntry m_entry;
    StarterCompletion m_completion;
    StarterTableModel* m_starterModel = nullptr;
    FileChooser m_fileChooser;
    QButtonGroup* m_sexGroup = nullptr;
    QList<TBitCheckBox*> m_scoringBoxes;
    QString m_enteredVerein;
    bool m_startnummerTyped = false;
    bool m_waiting = false;
    bool m_closed = false;
    bool m_changingState = false; // the window disables its boxes itself
    bool m_inClassCheck = false;
    // The class text last checked when it was taken from the list: leaving the box right after
    // asks no second time about the same class.
    std::optional<QString> m_classChosenFromList;
    int m_replyTimeoutMs;
};

} // namespace velocan
