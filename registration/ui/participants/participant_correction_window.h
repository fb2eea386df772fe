#pragma once

#include "core/network/client_reactions.h"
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

class Session;
class TBitCheckBox;

// "Teilnehmerdaten korrigieren": corrects one registered participant and sends the correction to
// the server; the server's reply to this station closes it with OK. Opened modally from the
// registration window (tag 1) or the certificate window (tag 2) with what that window shows.
class ParticipantCorrectionWindow : public QDialog, public CorrectionWindowReactions {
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

    // CorrectionWindowReactions
    QString startnummerText() const override;
    Starter person() const override;
    int AlterJahrgang4() const override;
    void closeWithOk() override;

    int exec() override;

    // "Ü&bernehmen": checks and sends.
    void BitBtn1Click();

    // Controls by their component names.
    QLineEdit* Edit5 = nullptr; // Startnummer
    QLineEdit* Edit1 = nullptr; // Name
    QLineEdit* Edit2 = nullptr; // Vorname
    QLineEdit* Edit3 = nullptr; // Geburtsjahr
    QGroupBox* RadioGroup1 = nullptr; // " Geschlecht "
    QRadioButton* weiblich = nullptr;
    QRadioButton* maennlich = nullptr;
    QComboBox* ComboBox1 = nullptr; // Altersklasse
    QComboBox* ComboBox3 = nullptr; // Verein
    QComboBox* Korr_Dist_CB = nullptr; // Wettbewerb
    QComboBox* ComboBox6 = nullptr; // Status
    QLabel* Label8 = nullptr; // "Status"
    QLabel* Label2 = nullptr; // "Vorname"
    QLabel* Label6 = nullptr; // currency
    QLabel* ErgLabel = nullptr; // hidden performance
    TBitCheckBox* BitCheckBox1 = nullptr; // "&Teilnehmerurkunde gewünscht"
    TBitCheckBox* BitCheckBox2 = nullptr; // "&Startgeld bezahlt"
    TBitCheckBox* BitCheckBox3 = nullptr; // start-pass holder
    QLineEdit* MaskEdit1 = nullptr; // fee
    QScrollArea* ScrollBox1 = nullptr; // special scorings
    QList<TBitCheckBox*> MyBitCheckBox; // in the order of the scorings, "all" box first when present
    QPushButton* Button9 = nullptr; // "A&dresse"
    QPushButton* Button10 = nullptr; // relay runners
    QPushButton* BitBtn1 = nullptr; // "Ü&bernehmen"
    QPushButton* BitBtn2 = nullptr; // "&Abbrechen"
    QGroupBox* PopUpPanel2 = nullptr; // " Adresse erfassen "
    QComboBox* ComboBox4 = nullptr; // Bundesland
    QLineEdit* Edit4 = nullptr; // PLZ
    QLineEdit* Edit6 = nullptr; // Wohnort
    QLineEdit* Edit7 = nullptr; // Strasse
    QComboBox* ComboBox5 = nullptr; // Land
    QLineEdit* Edit8 = nullptr; // Handynummer
    QPushButton* BitBtn4 = nullptr; // "&OK"
    QPushButton* BitBtn3 = nullptr; // "Abbr&uch"

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void fill();
    void focus(CorrectionField field);
    void setBusy(bool busy);
    void CheckSonderWertung();
    void StartgeldEintragen();
    void Edit1Exit();
    void Edit2Exit();
    void Edit3Exit();
    void RadioGroup1Exit();
    void ComboBox1Exit();
    void Korr_Dist_CBClick();
    bool ComboBox3KeyPress(QKeyEvent* event);
    void Button9Click();
    void BitBtn4Click();
    void BitBtn3Click();
    void Button10Click();
    void MyBitCheckBoxClick(int index, bool checked);
    void applyClass(const ParticipantCorrection::ClassOutcome& outcome);
    void answered(const std::optional<NetzAntwort>& reply);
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
    bool m_registered = false;
    bool m_closed = false;
    std::optional<CorrectionValues> m_sent; // what the last request carried
    int m_staffelLaeuferAnzahl = 0;
};

} // namespace velocan
