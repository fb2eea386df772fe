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

    // Operations named as the window's handlers.
    void Button1Click(); // "&Neu" / "&Hinzufügen"
    void Button5Click(); // first
    void Button3Click(); // previous
    void Button2Click(); // next
    void Button4Click(); // last
    void Button6Click(); // search
    void Button7Click(); // "&Korrektur"
    void Button8Click(); // "&Löschen"
    void Button10Click(); // relay runners
    void BitBtn1Click(); // take-over
    void Zusammenfhren1Click(); // merge
    void BitCheckBox4Click(); // relay box
    void Edit1Exit();
    void Edit2Exit();
    void Edit3Exit();
    void Edit5Exit();
    void RadioGroup1Exit();
    void ComboBox1Change();
    void ComboBox1Exit();
    void ComboBox3Exit();
    void Dist_CBClick();
    void Dist_CBExit();
    void MaskEdit1Exit();
    void Button9Click(); // "&Adresse"
    void PopUpOkClick(); // "&OK" of the address panel
    void PopUpAbbruchClick(); // "&Abbruch" of the address panel
    void FillDistCB(bool isStaffel);
    void SelectStaffelDist();
    void ShowCtrlStaffel();
    void CheckSonderWertung();
    void CheckBoxDemarkieren();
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

    // Controls by their component names.
    QLabel* Label1 = nullptr; // "Name"
    QLabel* Label2 = nullptr; // "Vorname"
    QLabel* Label3 = nullptr; // "Geburtsjahr"
    QLabel* Label5 = nullptr; // "Startnummer"
    QLabel* Label6 = nullptr; // currency
    QLineEdit* Edit5 = nullptr; // Startnummer
    QLineEdit* Edit1 = nullptr; // Name
    QLineEdit* Edit2 = nullptr; // Vorname
    QLineEdit* Edit3 = nullptr; // Geburtsjahr
    QGroupBox* RadioGroup1 = nullptr; // " Geschlecht "
    QRadioButton* RadioWeiblich = nullptr; // "&weiblich"
    QRadioButton* RadioMaennlich = nullptr; // "&männlich"
    QComboBox* ComboBox1 = nullptr; // Altersklasse
    QPushButton* Button9 = nullptr; // "&Adresse"
    QComboBox* ComboBox3 = nullptr; // Verein
    QComboBox* Dist_CB = nullptr; // Wettbewerb
    TBitCheckBox* BitCheckBox1 = nullptr; // certificate
    TBitCheckBox* BitCheckBox2 = nullptr; // fee paid
    QLineEdit* MaskEdit1 = nullptr; // fee
    TBitCheckBox* BitCheckBox3 = nullptr; // start pass
    QScrollArea* ScrollBox1 = nullptr; // special scorings
    QLabel* Label13 = nullptr; // performance
    QLabel* Label16 = nullptr; // status
    QLabel* Label17 = nullptr; // status number, hidden
    TBitCheckBox* BitCheckBox4 = nullptr; // relay entry
    QPushButton* Button10 = nullptr; // relay runners
    QListWidget* ListBox1 = nullptr; // runners
    QPushButton* Button7 = nullptr; // "&Korrektur"
    QPushButton* Button8 = nullptr; // "&Löschen"
    QPushButton* Button1 = nullptr; // "&Neu" / "&Hinzufügen"
    QTableView* DBGrid1 = nullptr; // starters
    QPushButton* BitBtn1 = nullptr; // "Ü&bernehmen"
    QStatusBar* StatusBar1 = nullptr;
    QProgressBar* MergeProgress = nullptr; // shown while another station's file is merged
    QLabel* StatusPanel0 = nullptr;
    QLabel* StatusPanel1 = nullptr;
    QToolButton* Zusammenfhren1 = nullptr; // merge
    QToolButton* Button5 = nullptr; // first
    QToolButton* Button3 = nullptr; // previous
    QToolButton* Button2 = nullptr; // next
    QToolButton* Button4 = nullptr; // last
    QToolButton* Button6 = nullptr; // search
    // The address panel.
    QFrame* PopUpPanel2 = nullptr;
    QComboBox* ComboBox5 = nullptr; // Land
    QLineEdit* Edit4 = nullptr; // PLZ
    QLineEdit* Edit6 = nullptr; // Wohnort
    QLineEdit* Edit7 = nullptr; // Strasse
    QLineEdit* Edit8 = nullptr; // Handynummer
    QComboBox* ComboBox4 = nullptr; // Bundesland
    QPushButton* Button11 = nullptr; // "&Abbruch"
    QPushButton* Button12 = nullptr; // "&OK"

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void build();
    void FormCreate();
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
    void openCorrection();
    void showStartnummer(const QString& startnummer);
    void FormClose();

    Session& m_session;
    ParticipantEntry m_entry;
    StarterCompletion m_completion;
    StarterTableModel* m_starterModel = nullptr;
    FileChooser m_fileChooser;
    QButtonGroup* m_sexGroup = nullptr;
    QList<TBitCheckBox*> m_scoringBoxes;
    QString m_erfassterVerein;
    bool m_startnummerGetippt = false;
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
