#pragma once

#include "output/certificates/certificate_layout.h"
#include "output/certificates/certificate_selection.h"
#include "output/ui/certificates/certificate_print.h"

#include <QDialog>
#include <QHash>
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
    QList<int> m_elements;
};

// The certificate dialog: certificates of the open event by place ranges of chosen classes, for one
// start number or team, or as free certificates. Individual scorings (with special
// scorings), team scorings or stage scorings.
class CertificateDialog : public QDialog {
    Q_OBJECT
public:
    enum class Kind { Individual, Team, Stages };

    CertificateDialog(Session& session, Kind kind, QWidget* parent = nullptr);
    ~CertificateDialog() override;

    // Tests: the layout choice answers without a dialog; prints go into this PDF file.
    void setFileChoice(certificateui::FileChoice wahl) { m_fileChoice = std::move(wahl); }
    void printToPdf(const QString& pfad) { m_pdfPath = pfad; }
    // The participant search (`Suchaufrufer` 2): the chosen start number, empty when cancelled;
    // and the participant correction for a start number.
    void setParticipantSearch(std::function<QString(QWidget*)> suche) { m_participantSearch = std::move(suche); }
    void setParticipantCorrection(std::function<bool(QWidget*, const QString&)> k)
    {
        m_participantCorrection = std::move(k);
    }
    CertificatePrinter& certificatePrinter() { return *m_certificatePrinter; }
    int copies() const { return m_copies; }

    void showParticipant(qint32 startnummer);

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
    bool printFreeCertificate(const FreeCertificateDialog& eingabe);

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
    void buildControls();
    // The buttons of the print-mode group, in order.
    enum class PrintMode { ByPlace, ByNumber, FreeText };
    PrintMode printMode() const;
    bool team() const { return m_kind == Kind::Team; }
    // False when the event file could not be read again (the message was shown): no rows then,
    // so nothing prints from the lines read before.
    bool computeResults(bool teamliste);
    // Stage scorings: the totals of every scoring from the open event and the stage files as they
    // are now. False (the message shown) when a stage file cannot be read.
    bool computeStageTotals();
    bool reloadEvent();
    void clearParticipantLabels();
    QString specialScoringId() const;
    bool printRows(const QStringList& zeilen, const QString& titel, int kopien);

    Session& m_session;
    Kind m_kind;
    bool m_overallScoringActive = false;
    QString m_certificateCompetition;
    int m_teamNumber = 1;
    int m_scoringMode = 0;
    QString m_layoutFile;
    certificates::Urkundenlayout m_layout;
    bool m_layoutRead = false;
    QStringList m_ergebniszeilen;
    QString m_participantClass;
    certificates::ZeitListeStand m_times;
    CertificatePrinter* m_certificatePrinter = nullptr;
    certificateui::FileChoice m_fileChoice;
    std::function<QString(QWidget*)> m_participantSearch;
    std::function<bool(QWidget*, const QString&)> m_participantCorrection;
    QString m_pdfPath;
    int m_copies = 1;
    results::StageTotals m_stageTotals;
    QHash<QString, QString> m_stageTotalTimes; // start number -> total, as the totals rank it
    QHash<QString, results::Etappenstatus> m_stageStatus; // start number -> status of some stage
    bool m_loadFailureShown = false;
};

} // namespace velocan
