#pragma once

#include "output/certificates/certificate_layout.h"
#include "output/certificates/certificate_selection.h"
#include "output/ui/certificates/certificate_print.h"

#include <QStringList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace velocan {

class Session;

// "Teilnehmerurkunden drucken": participant certificates in series for the chosen participants of
// one competition. After the print the server's confirmation raises the counters, the window
// reads the event file again and the filter hides the printed participants. The window belongs
// to the event it was opened for and frees itself when closed.
class SeriesPrintWindow : public QWidget {
    Q_OBJECT
public:
    explicit SeriesPrintWindow(Session& session, QWidget* parent = nullptr);
    ~SeriesPrintWindow() override;

    // Tests: the layout choice answers without a dialog; every print goes into this PDF file.
    void setFileChoice(certificateui::FileChoice wahl) { m_fileChoice = std::move(wahl); }
    void printToPdf(const QString& pfad) { m_pdfPath = pfad; }
    CertificatePrinter& certificatePrinter() { return *m_certificatePrinter; }

    // Reads the event file again for the participant list; a failure is shown and empties the
    // list (false), so nothing is chosen or printed from lines read before.
    bool TeilnehmerLaden();
    void fillParticipantGrid();
    void sortByColumn(int col);
    void selectionChanged();
    void chooseLayout();
    void print();
    void refresh();
    void selectAll();

    const QStringList& Wettkampfdaten() const { return m_wettkampfdaten; }
    bool awaitsConfirmation() const { return m_awaitingConfirmation; }

    QLineEdit* m_layoutEdit = nullptr;
    QPushButton* m_layoutButton = nullptr;
    QTableWidget* m_participantGrid = nullptr;
    QComboBox* m_competitionBox = nullptr;
    QRadioButton* m_orderedOnlyRadio = nullptr;
    QRadioButton* m_allParticipantsRadio = nullptr;
    QCheckBox* m_hidePrintedCheck = nullptr;
    QCheckBox* m_skipWithoutResultCheck = nullptr;
    QCheckBox* m_withoutResultCheck = nullptr;
    QCheckBox* m_roundTimesCheck = nullptr;
    QLabel* m_totalLabel = nullptr;
    QLabel* m_selectedLabel = nullptr;
    QPushButton* m_refreshButton = nullptr;
    QPushButton* m_selectAllButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_printButton = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    QStringList selectedStartNumbers() const;
    int selectedRowCount() const;

    Session& m_session;
    QStringList m_wettkampfdaten;
    certificates::Urkundenlayout m_layout;
    QString m_layoutFile;
    certificates::ZeitListeStand m_times;
    CertificatePrinter* m_certificatePrinter = nullptr;
    certificateui::FileChoice m_fileChoice;
    QString m_pdfPath;
    int m_sortColumn = 0;
    bool m_awaitingConfirmation = false;
};

} // namespace velocan
