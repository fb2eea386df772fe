#pragma once

#include "core/serial_port_settings.h"
#include "output/certificates/certificate_reader.h"
#include "output/certificates/certificate_selection.h"
#include "output/ui/certificates/certificate_print.h"

#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPrinter;
class QPushButton;
class QTableWidget;
class QTimer;

namespace velocan {

class Session;

// What the quick window is opened as: the quick print or the quick information.
enum class QuickWindowRole { QuickPrint, QuickInformation };

// "Urkunden - Schnelldruck" (QuickPrint): one participant looked up by start number, typed, searched
// or read from a transponder, whose certificate prints at once on the chosen printer; and
// "Ergebnisschnellauskunft" (QuickInformation): the same look-up with team results, without printing.
class QuickPrintWindow : public QWidget {
    Q_OBJECT
public:
    // Section of the reader's serial port settings in the configuration file (family Zordex only).
    static constexpr QStringView kComPortSection = u"UrkundenComPort";

    QuickPrintWindow(Session& session, QuickWindowRole role, QWidget* parent = nullptr);
    ~QuickPrintWindow() override;

    // Tests: the layout choice, the participant search and the printer setup answer without
    // dialogs (the printer setup edits the printer it is given, as the print dialog does).
    void setFileChoice(certificateui::FileChoice wahl) { m_fileChoice = std::move(wahl); }
    void setParticipantSearch(std::function<QString(QWidget*)> suche) { m_participantSearch = std::move(suche); }
    void setPrinterChoice(std::function<bool(QPrinter&)> wahl) { m_printerChoice = std::move(wahl); }
    // Prints go into PDF files named after `pfad` and numbered, as after choosing that PDF file in
    // "&Druckerauswahl": "urkunde.pdf" gives "urkunde_001.pdf", "urkunde_002.pdf", ...
    void printToPdf(const QString& pfad);
    // The reader's port path (a device path or "COMn"); set from the configuration otherwise.
    void setReaderPort(const QString& port) { m_port.port = port; }
    const SerialPortSettings& readerSettings() const { return m_port; }
    certificates::UrkundenLeser& reader() { return *m_reader; }
    CertificatePrinter& certificatePrinter() { return *m_certificatePrinter; }
    int printedCertificates() const { return m_printed; }

    bool printsCertificates() const { return m_role == QuickWindowRole::QuickPrint; }
    void chooseLayoutFile();
    void choosePrinter();
    void toggleTransponder();
    // The reader's port settings; false when cancelled.
    bool setUpReaderPort();
    void toggleRoundTimes();
    bool findRunner();
    void leaveStartNumber();
    void print();
    void searchParticipant();
    void reloadParticipants(); // reload the event file
    void startNumberRead(int startnummer);

    QLineEdit* m_startNumberEdit = nullptr;
    QPushButton* m_printButton = nullptr;
    QPushButton* m_searchButton = nullptr;
    QPushButton* m_reloadButton = nullptr;
    QFrame* m_participantPanel = nullptr;
    QFrame* m_teamPanel = nullptr;
    QFrame* m_statusPanel = nullptr;
    QLabel* m_nameLabel = nullptr;
    QLabel* m_clubLabel = nullptr;
    QLabel* m_classLabel = nullptr;
    QLabel* m_competitionLabel = nullptr;
    QLabel* m_performanceLabel = nullptr;
    QLabel* m_singleResultLabel = nullptr;
    QLabel* m_totalResultLabel = nullptr;
    QLabel* m_progressLabel = nullptr;
    QLabel* m_printerLabel = nullptr;
    QLabel* m_layoutLabel = nullptr;
    QLabel* m_modeLabel = nullptr;
    QLabel* m_copiesLabel = nullptr;
    QTableWidget* m_memberGrid = nullptr;
    QMenuBar* m_menuBar = nullptr;
    QMenu* m_settingsMenu = nullptr;
    QAction* m_printerAction = nullptr;
    QAction* m_layoutFileAction = nullptr;
    QAction* m_readerPortAction = nullptr;
    QAction* m_transponderAction = nullptr;
    QAction* m_roundTimesAction = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void clearResultLabels();
    void showHit(const certificates::Schnellsuche& s);
    void showPrinterName();
    QString nextPdfFile();

    Session& m_session;
    QuickWindowRole m_role = QuickWindowRole::QuickPrint;
    bool m_roundTimes = true;
    int m_copyCount = 1;
    QString m_layoutFile;
    certificates::ZeitListeStand m_times;
    certificates::Schnellsuche m_hit;
    QString m_hitNumber; // the number text m_hit was found for
    // The printer chosen under "&Druckerauswahl": its settings only. Every print gets a printer of
    // its own, so a failed or aborted job leaves nothing behind for the next one.
    std::unique_ptr<QPrinter> m_printer;
    CertificatePrinter* m_certificatePrinter = nullptr;
    certificates::UrkundenLeser* m_reader = nullptr;
    QTimer* m_progressTimer = nullptr;
    int m_ticks = 0;
    int m_printed = 0;
    QString m_pdfPath; // a PDF file chosen instead of a printer; the prints are numbered after it
    int m_pdfNumber = 0;
    SerialPortSettings m_port;
    certificateui::FileChoice m_fileChoice;
    std::function<QString(QWidget*)> m_participantSearch;
    std::function<bool(QPrinter&)> m_printerChoice;
};

} // namespace velocan
