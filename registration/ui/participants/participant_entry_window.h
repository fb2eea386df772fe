#pragma once

#include "core/network/reply_outcome.h"
#include "core/ui/escape_key.h"
#include "registration/participants/participant_entry.h"
#include "registration/participants/starter_completion.h"
#include "registration/participants/unconfirmed_registrations.h"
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
// registration. The server's answer to what this window sent comes back to it as an outcome
// (stored, refused, late, unanswered), which it shows; the other stations' changes (and this
// station's from other windows) it follows by the client part's replies, refreshing its lists and
// never replacing an entry that is typed and not yet sent. Each opening creates a new window;
// once it is closed, outcomes of its requests are told by the program instead (the opener
// deletes it).
class ParticipantEntryWindow : public QWidget {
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

    // The person as typed, for the starter table (gebjahr = Jahrgang4, verein = the club as typed).
    Starter person() const;
    // Whether an entry is typed (or sent and not yet confirmed) that a change of another station
    // must not replace and that no way out of the entry drops unasked.
    bool hasUnsentEntry() const;
    void AktuellePosition();
    void Blaettern(int index);
    void setStatusText(const QString& text);
    // Refills the club box from the club table and shows `text` in it.
    void ReadVereine(const QString& text);

    // The controls; each keeps its fixed object name ("Edit5") whatever its member is called.
    QLabel* m_nameLabel = nullptr; // "Name"
    QLabel* m_firstNameLabel = nullptr; // "Vorname"
    QLabel* m_birthYearLabel = nullptr; // "Geburtsjahr"
    QLabel* m_startNumberLabel = nullptr; // "Startnummer"
    QLabel* m_currencyLabel = nullptr;
    QLineEdit* m_startNumberEdit = nullptr;
    QLineEdit* m_nameEdit = nullptr;
    QLineEdit* m_firstNameEdit = nullptr;
    QLineEdit* m_birthYearEdit = nullptr; // two digits, or four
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
    // What became of this window's registration, deletion.
    void registrationAnswered(const ReplyOutcome& outcome, quint64 id);
    void deletionAnswered(const ReplyOutcome& outcome);
    // A reply handled by the client part: another station's change, or this station's from
    // another window.
    void stationChanged(const NetzAntwort& reply, const QObject* asker);
    void setBrowseButtons(int participants);
    // Empties the window for the next entry, the special-scoring boxes unchecked and disabled;
    // the focus goes to the family name when numbers are given automatically, else to the start
    // number. Nothing is typed then.
    void clearForNextEntry(bool autoStartnummer);
    // Empties the person and disables browsing: every participant was deleted.
    void clearAll();
    // The automatic numbers were switched off: the start number edit is offered again.
    void offerStartnummer();
    // After a correction confirmed by the server: shows `startnummer` and the corrected line.
    void showCorrected(const QString& startnummer);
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
    // Whether the entry may go: nothing unsent is typed, or the user lets it go ("Ja") at
    // `question`; "Nein" keeps it.
    bool mayDropEntry(const QString& question);
    // After the server deleted the participant shown: what follows it, as when it was sent.
    void showAfterDeletion(const NetzAntwort& reply);

    Session& m_session;
    ParticipantEntry m_entry;
    StarterCompletion m_completion;
    StarterTableModel* m_starterModel = nullptr;
    FileChooser m_fileChooser;
    QButtonGroup* m_sexGroup = nullptr;
    QList<TBitCheckBox*> m_scoringBoxes;
    QString m_enteredVerein;
    // The requests of this window belong to it while it is open: closed, it lets them go.
    QObject* m_asker = nullptr;
    // What the fields held when the registration waiting for its reply was sent.
    std::optional<EntryForm> m_sentForm;
    // What the fields held when the entry began or was emptied for the next one.
    TypedInput m_typedEntry;
    // The registrations the server did not confirm in time: it may still store them, and tells
    // so late. Each registration is numbered, so that its late outcome finds it.
    UnconfirmedRegistrations m_unconfirmed;
    quint64 m_lastRegistration = 0;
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
