#pragma once

#include "core/network/client_reactions.h"
#include "output/certificates/certificate_layout.h"
#include "output/certificates/certificate_selection.h"
#include "output/ui/certificates/certificate_print.h"

#include <QDialog>
#include <QList>
#include <QStringList>

#include <functional>

class QButtonGroup;
class QKeyEvent;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSpinBox;

namespace velocan {

class Session;

// "Manuelle Dateneingabe für Urkundendruck": one edit per text element of the layout; the texts
// print unchanged on a free certificate.
class FreeCertificateDialog : public QDialog {
    Q_OBJECT
public:
    FreeCertificateDialog(Session& session, const QString& layoutdatei, QWidget* parent = nullptr);

    // The typed text of an element (by its index in the layout); empty for elements without edit.
    QString text(int element) const;
    QLineEdit* edit(int element) const; // "MyEdit" + index

    QScrollArea* m_fieldArea = nullptr;
    QPushButton* m_cancelButton = nullptr; // "&Abbruch"
    QPushButton* m_printButton = nullptr; // "&Drucken"

private:
    QList<QLineEdit*> m_edits;
    QList<int> m_elemente;
};

// The certificate dialog: certificates of the open event by place ranges of chosen classes, for one
// start number or team, or as free certificates. Individual scorings (Tag 0, 2 with special
// scorings), team scorings (Tag 1) or stage scorings (Tag 4).
class CertificateDialog : public QDialog, public CertificateWindowReactions {
    Q_OBJECT
public:
    enum class Art { Einzel, Mannschaft, Etappen };

    CertificateDialog(Session& session, Art art, QWidget* parent = nullptr);
    ~CertificateDialog() override;

    // Tests: the layout choice answers without a dialog; prints go into this PDF file; the
    // manual data entry is filled by `freieTexte` instead of being shown.
    void setDateiwahl(certificateui::Dateiwahl wahl) { m_dateiwahl = std::move(wahl); }
    void druckeInPdf(const QString& pfad) { m_pdfPfad = pfad; }
    void setFreieTexte(std::function<bool(FreeCertificateDialog&)> f) { m_freieTexte = std::move(f); }
    // The participant search (`Suchaufrufer` 2): the chosen start number, empty when cancelled;
    // and the participant correction with Tag 2 for a start number.
    void setTeilnehmersuche(std::function<QString(QWidget*)> suche) { m_suche = std::move(suche); }
    void setTeilnehmerkorrektur(std::function<void(QWidget*, const QString&)> k) { m_korrektur = std::move(k); }
    Urkundendrucker& drucker() { return *m_drucker; }
    // Stage scorings (Tag 4): the stage totals the stage-race window computed.
    void setEtappengrid(const results::StageTotals& grid) { m_etappengrid = grid; }
    int kopien() const { return m_kopien; }

    void showParticipant(qint32 startnummer) override;

    void scoringChanged();
    void competitionChanged();
    void classChanged();
    void showTeams();
    void teamChosen();
    void printModeChanged();
    void chooseLayout();
    void leaveLayoutPath();
    void leaveStartNumber();
    void print();
    void searchParticipant();
    void correctParticipant();
    bool FreieUrkundeDrucken(const FreeCertificateDialog& eingabe);

    const QStringList& Ergebniszeilen() const { return m_ergebniszeilen; }

    QGroupBox* m_layoutGroup = nullptr;
    QLineEdit* m_layoutEdit = nullptr;
    QPushButton* m_layoutButton = nullptr;
    QComboBox* m_scoringBox = nullptr;
    QCheckBox* m_roundTimesCheck = nullptr;
    QGroupBox* m_printModeGroup = nullptr;
    QList<QRadioButton*> m_printModeButtons;
    QLineEdit* m_placeFromEdit = nullptr;
    QLineEdit* m_placeToEdit = nullptr;
    QLabel* m_copiesLabel = nullptr;
    QSpinBox* m_copiesSpin = nullptr;
    QListWidget* m_competitionList = nullptr;
    QListWidget* m_classList = nullptr;
    QLabel* m_startNumberLabel = nullptr;
    QLineEdit* m_startNumberEdit = nullptr;
    QPushButton* m_searchButton = nullptr;
    QPushButton* m_correctButton = nullptr;
    QLabel* m_nameLabel = nullptr;
    QLabel* m_classLabel = nullptr;
    QLabel* m_clubLabel = nullptr;
    QLabel* m_competitionLabel = nullptr;
    QLabel* m_performanceLabel = nullptr;
    QListWidget* m_teamList = nullptr;
    QPushButton* m_printButton = nullptr;
    QPushButton* m_cancelButton = nullptr;

protected:
    void done(int r) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void aufbauen();
    int druckmodus() const;
    bool team() const { return m_art == Art::Mannschaft; }
    // False when the event file could not be read again (the message was shown): no rows then,
    // so nothing prints from the lines read before.
    bool ergebnisseBerechnen(bool teamliste);
    bool neuLaden();
    void labelsLeeren();
    QString sonderwertungId() const;
    bool drucken(const QStringList& zeilen, const QString& titel, int kopien);

    Session& m_session;
    Art m_art;
    bool m_gesamtwertungAktiv = false;
    QString m_urkundenWettbewerb;
    int m_teamNummer = 1;
    int m_wertungsmodus = 0;
    QString m_layoutdatei;
    certificates::Urkundenlayout m_layout;
    bool m_layoutGelesen = false;
    QStringList m_ergebniszeilen;
    QString m_teilnehmerklasse;
    certificates::ZeitListeStand m_zeiten;
    Urkundendrucker* m_drucker = nullptr;
    certificateui::Dateiwahl m_dateiwahl;
    std::function<bool(FreeCertificateDialog&)> m_freieTexte;
    std::function<QString(QWidget*)> m_suche;
    std::function<void(QWidget*, const QString&)> m_korrektur;
    QString m_pdfPfad;
    int m_kopien = 1;
    results::StageTotals m_etappengrid;
    bool m_ladefehlerGezeigt = false;
};

} // namespace velocan
