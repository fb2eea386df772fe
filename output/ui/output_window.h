#pragma once

#include "output/list_options.h"
#include "output/list_rows.h"
#include "output/print_engine.h"

#include <QImage>
#include <QPageLayout>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class QFrame;
class QLabel;
class QPrinter;
class QScrollArea;
class QToolButton;

namespace velocan {

class ListPreview;
class Session;
class StartListDialog;

// The kind of result list a run asks for.
enum class ResultListKind { Individual = 0, Team = 1, Special = 2, Stage = 4 };

// What the result-list dialog is asked for and answers: the run sets `kind` and `caption`, the
// dialog sets the options in `options` and fills the two selections.
struct ResultListChoice {
    ResultListKind kind = ResultListKind::Individual;
    QString caption;
    Listenoptionen& options;
    QStringList wettbewerbsAuswahl;
    QStringList akAuswahl;
};

// The printer a print run goes to: the window asks the print dialog, tests a PDF file.
// True when confirmed; `bereich` and `alleSeiten` take the range the user chose.
using PrinterChoice = std::function<bool(QPrinter& printer, Druckbereich& bereich, bool& alleSeiten)>;

// The windows and writers the list output hands over to (the registration lists, the team
// preparation, the result-list dialog, the screen preview, the HTML and CSV files). Whoever
// creates the window sets those it has; a missing one tells the user the output is unavailable.
struct ListOutputServices {
    std::function<void()> clubLists; // "&Meldelisten Vereine"
    std::function<bool()> prepareTeams; // "Vorbereitung Mannschaftswertung"; true for OK
    std::function<bool(ResultListChoice&)> askResultListChoice; // true for OK
    std::function<void(const QString& disziplin)> showStartListOnScreen;
    std::function<void(const QStringList& wettbewerbe)> writeStartListHtml;
    // Screen, HTML, CSV and online certificates of a result run.
    std::function<void(const QString& medium, const QList<output::ErgebnisListe>& listen)> resultListsToMedium;
};

// Who opened the list output: only the stage-race window offers the stage scorings.
enum class ListOutputOpener { MainWindow, StageRaceWindow };

// "Velocan - Listenausgabe": start lists and result lists on the printer (or in a PDF file) and,
// through the services above, on screen and in files. Each creation reloads the list options from
// the configuration file. Both runs show their dialog again after every output until the user
// cancels it.
class OutputWindow : public QWidget {
    Q_OBJECT
public:
    // The options live with the window.
    explicit OutputWindow(Session& session, QWidget* parent = nullptr);
    // The options belong to the caller, who keeps them for the whole program run.
    OutputWindow(Session& session, Listenoptionen& optionen, QWidget* parent = nullptr);
    ~OutputWindow() override;

    // The stage-race window opens the list output with its stage scorings.
    void setOpener(ListOutputOpener opener) { m_opener = opener; }
    ListOutputOpener opener() const { return m_opener; }

    void setServices(ListOutputServices dienste) { m_services = std::move(dienste); }
    void setPrinterChoice(PrinterChoice wahl) { m_printerChoice = std::move(wahl); }
    // Prints every following job into `pdfPfad` without a dialog; pages `von` to `bis`, or all pages
    // when `von` is 0.
    void printToPdf(const QString& pdfPfad, int von = 0, int bis = 0);
    // Shows the pages of a screen preview in the window's scroll box, in place of the one shown
    // before (which is deleted), so that the preview fits wherever the list window fits.
    void showPreview(ListPreview* vorschau);
    // The orientation question of intermediate-standings lists; tests answer it.
    void setOrientationQuestion(std::function<QPageLayout::Orientation()> frage)
    {
        m_orientationQuestion = std::move(frage);
    }

    Listenoptionen& options() { return m_options; }
    // The start-list dialog while it is open, else null.
    StartListDialog* startListDialog() const { return m_startDialog; }
    // Set while a run is building or printing a list.
    bool isRunning() const { return m_running; }

    void updateToolbar(); // re-evaluates the toolbar
    void showClubLists();
    void runStartLists();
    void runResultLists(QToolButton* sender); // result-list run of m_individualButton to m_stageButton

    QFrame* m_toolbar = nullptr;
    QToolButton* m_clubListsButton = nullptr;
    QToolButton* m_startListsButton = nullptr;
    QToolButton* m_individualButton = nullptr;
    QToolButton* m_teamButton = nullptr;
    QToolButton* m_specialButton = nullptr;
    QToolButton* m_stageButton = nullptr;
    QScrollArea* m_listArea = nullptr;
    QLabel* m_waitLabel = nullptr;

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class RunLock;

    void buildControls();
    void outputStartList(StartListDialog& dialog);
    void outputResultLists(QToolButton* sender, ResultListChoice& wahl);
    // The lists of the chosen stage scorings; false (after telling the user) when a stage is missing.
    bool buildStageLists(const ResultListChoice& wahl, const output::ZeitListe& zeitliste, Zeitaufloesung aufloesung,
        QList<output::ErgebnisListe>& listen);
    bool askForPrinter(QPrinter& printer, Druckbereich& bereich, bool& alleSeiten);
    QImage loadHeadLogo(bool startliste);
    bool resultsExist() const; // the results file exists
    void tellUnavailable();
    void runAgainLater(void (OutputWindow::*schritt)());
    void runAgainLater(QToolButton* sender);

    Session& m_session;
    std::unique_ptr<Listenoptionen> m_ownOptions;
    Listenoptionen& m_options;
    ListOutputServices m_services;
    PrinterChoice m_printerChoice;
    std::function<QPageLayout::Orientation()> m_orientationQuestion;
    StartListDialog* m_startDialog = nullptr;
    ListOutputOpener m_opener = ListOutputOpener::MainWindow;
    bool m_running = false;
};

} // namespace velocan
