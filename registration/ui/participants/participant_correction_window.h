#pragma once

#include "core/network/reply_outcome.h"
#include "registration/participants/participant_correction.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;

namespace velocan {

class PanelOverWindow;
class Session;
class TBitCheckBox;

// "Teilnehmerdaten korrigieren": corrects one registered participant and sends the correction to
// the server; the server's confirmation closes it with OK (the opener then shows the corrected
// participant), a refusal or a missing reply is told and the window keeps what was typed. Opened
// modally from the registration window (tag 1) or the certificate window (tag 2) with what that
// window shows.
class ParticipantCorrectionWindow : public QDialog {
    Q_OBJECT
public:
    ParticipantCorrectionWindow(Session& session, const CorrectionOpening& opening, QWidget* parent = nullptr);
    ~ParticipantCorrectionWindow() override;

    // False when the participant could not be read; the window then shows nothing to correct
    // (the reason was told) and exec() returns Rejected at once.
    bool opened() const;

    // The year as sent (current-year pivot), -1 none; the registration window takes it as Jahrgang4.
    int KorrekturJahrgang4() const;
    // What the window holds now.
    CorrectionValues values() const;
    // True while a sent correction waits for the server's reply.
    bool waitingForReply() const { return m_waiting; }

    // After OK: the start number and the club as the server stored them.
    QString correctedStartnummer() const;
    QString correctedClub() const;
    // The corrected person (gebjahr = KorrekturJahrgang4, verein = the club as typed).
    Starter person() const;
    int AlterJahrgang4() const;

    int exec() override;

    // "Ü&bernehmen": checks and sends.
    void sendCorrection();

    // The controls; each keeps its fixed object name ("Edit5") whatever its member is called.
    QLineEdit* m_startNumberEdit = nullptr;
    QLineEdit* m_nameEdit = nullptr;
    QLineEdit* m_firstNameEdit = nullptr;
    QLineEdit* m_birthYearEdit = nullptr; // two digits, or four
    QGroupBox* m_sexBox = nullptr; // " Geschlecht "
    QRadioButton* m_femaleRadio = nullptr;
    QRadioButton* m_maleRadio = nullptr;
    QComboBox* m_ageClassBox = nullptr;
    QComboBox* m_clubBox = nullptr;
    QComboBox* m_competitionBox = nullptr;
    QComboBox* m_statusBox = nullptr;
    QLabel* m_statusLabel = nullptr; // "Status"
    QLabel* m_firstNameLabel = nullptr; // "Vorname"
    QLabel* m_currencyLabel = nullptr;
    QLabel* m_performanceLabel = nullptr; // hidden
    TBitCheckBox* m_certificateCheck = nullptr; // "&Teilnehmerurkunde gewünscht"
    TBitCheckBox* m_feePaidCheck = nullptr; // "&Startgeld bezahlt"
    TBitCheckBox* m_startPassCheck = nullptr; // "DLV-Startpassinhaber"
    QLineEdit* m_feeEdit = nullptr;
    QScrollArea* m_scoringArea = nullptr; // the special-scoring boxes
    QList<TBitCheckBox*> m_scoringBoxes; // in the order of the scorings, "all" box first when present
    QPushButton* m_addressButton = nullptr; // "A&dresse"
    QPushButton* m_runnersButton = nullptr; // names the relay runners
    QPushButton* m_applyButton = nullptr; // "Ü&bernehmen"
    QPushButton* m_cancelButton = nullptr; // "&Abbrechen"
    QGroupBox* m_addressPanel = nullptr; // " Adresse erfassen "
    PanelOverWindow* m_addressOverlay = nullptr;
    QComboBox* m_stateBox = nullptr; // "Bundesland"
    QLineEdit* m_postcodeEdit = nullptr;
    QLineEdit* m_townEdit = nullptr;
    QLineEdit* m_streetEdit = nullptr;
    QComboBox* m_countryBox = nullptr; // "Land"
    QLineEdit* m_mobileEdit = nullptr;
    QPushButton* m_addressOkButton = nullptr; // "&OK"
    QPushButton* m_addressCancelButton = nullptr; // "Abbr&uch"

    void done(int result) override;
    // "&Abbrechen", Escape, the title bar: while the correction waits for the server's reply the
    // window stays, so that what the server does with it is told and not lost with the window;
    // a correction typed and not sent is asked about first ("Nein" keeps it).
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void build();
    void fill();
    void focus(CorrectionField field);
    void setBusy(bool busy);
    void CheckSonderWertung();
    void StartgeldEintragen();
    void leaveName();
    void leaveFirstName();
    void leaveBirthYear();
    void leaveSex();
    void leaveAgeClass();
    void competitionChosen();
    bool clubKeyPressed(QKeyEvent* event);
    void openAddress();
    void acceptAddress();
    void cancelAddress();
    void enterRelayRunners();
    void scoringBoxClicked(int index, bool checked);
    void applyClass(const ParticipantCorrection::ClassOutcome& outcome);
    void answered(const ReplyOutcome& outcome);
    void closeWithOk();
    void endWait();

    Session& m_session;
    std::unique_ptr<ParticipantCorrection> m_logic;
    QVector<TStaffelTN> m_runners;
    ClubCompletion m_club;
    struct Address {
        QString lkz;
        int bundesland = -1;
        QString plz, ort, strasse, handynummer;
    } m_addressCopy;
    bool m_waiting = false;
    bool m_closed = false;
    std::optional<CorrectionValues> m_sent; // what the last request carried
    CorrectionValues m_shown; // what the window showed when it opened
    int m_relaySize = 0;
};

} // namespace velocan
