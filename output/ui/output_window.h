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

class ListenVorschau;
class Session;
class StartListDialog;

// What the result-list dialog is asked for and answers: the run sets `tag` and `caption`, the
// dialog sets the options in `optionen` and fills the two selections.
struct ErgebnislistenWahl {
    int tag = 0; // 0 individual, 1 team, 2 special, 4 stage scorings
    QString caption;
    Listenoptionen& optionen;
    QStringList wettbewerbsAuswahl;
    QStringList akAuswahl;
};

// The printer a print run goes to: the window asks the print dialog, tests a PDF file.
// True when confirmed; `bereich` and `alleSeiten` take the range the user chose.
using Druckerwahl = std::function<bool(QPrinter& printer, Druckbereich& bereich, bool& alleSeiten)>;

// The windows and writers the list output hands over to (the registration lists, the team
// preparation, the result-list dialog, the screen preview, the HTML and CSV files). Whoever
// creates the window sets those it has; a missing one tells the user the output is unavailable.
struct ListenausgabeDienste {
    std::function<void()> meldelisten; // "&Meldelisten Vereine"
    std::function<bool()> teamVorbereitung; // "Vorbereitung Mannschaftswertung"; true for OK
    std::function<bool(ErgebnislistenWahl&)> ergebnislistenDialog; // true for OK
    std::function<void(const QString& disziplin)> startlisteAufBildschirm;
    std::function<void(const QStringList& wettbewerbe)> startlisteAlsHtml;
    // Screen, HTML, CSV and online certificates of a result run.
    std::function<void(const QString& medium, const QList<output::ErgebnisListe>& listen)> ergebnislistenAusgeben;
};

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

    // Non-zero allows stage scorings (set by the stage-race window).
    void setTag(int tag) { m_tag = tag; }
    int tag() const { return m_tag; }

    void setDienste(ListenausgabeDienste dienste) { m_dienste = std::move(dienste); }
    void setDruckerwahl(Druckerwahl wahl) { m_druckerwahl = std::move(wahl); }
    // Prints every following job into `pdfPfad` without a dialog; pages `von` to `bis`, or all pages
    // when `von` is 0.
    void druckeInPdf(const QString& pdfPfad, int von = 0, int bis = 0);
    // Shows the pages of a screen preview in the window's scroll box, in place of the one shown
    // before (which is deleted), so that the preview fits wherever the list window fits.
    void vorschauZeigen(ListenVorschau* vorschau);
    // The orientation question of intermediate-standings lists; tests answer it.
    void setAusrichtungsfrage(std::function<QPageLayout::Orientation()> frage)
    {
        m_ausrichtungsfrage = std::move(frage);
    }

    Listenoptionen& optionen() { return m_optionen; }
    // The start-list dialog while it is open, else null.
    StartListDialog* startlistenDialog() const { return m_startDialog; }
    // Set while a run is building or printing a list.
    bool laeuft() const { return m_laeuft; }

    void updateToolbar(); // re-evaluates the toolbar
    void showClubLists();
    void runStartLists();
    void ErgebnislistenLauf(QToolButton* sender); // result-list run of m_individualButton to m_stageButton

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
    class Laufsperre;

    void aufbauen();
    void startlisteAusgeben(StartListDialog& dialog);
    void ergebnislistenAusgeben(QToolButton* sender, ErgebnislistenWahl& wahl);
    // The lists of the chosen stage scorings; false (after telling the user) when a stage is missing.
    bool etappenlistenErstellen(const ErgebnislistenWahl& wahl, const output::ZeitListe& zeitliste,
        Zeitaufloesung aufloesung, QList<output::ErgebnisListe>& listen);
    bool druckerWaehlen(QPrinter& printer, Druckbereich& bereich, bool& alleSeiten);
    QImage kopflogoLaden(bool startliste);
    bool ergebnisseVorhanden() const; // the results file exists
    void nichtVerfuegbar();
    void spaeter(void (OutputWindow::*schritt)());
    void spaeter(QToolButton* sender);

    Session& m_session;
    std::unique_ptr<Listenoptionen> m_eigeneOptionen;
    Listenoptionen& m_optionen;
    ListenausgabeDienste m_dienste;
    Druckerwahl m_druckerwahl;
    std::function<QPageLayout::Orientation()> m_ausrichtungsfrage;
    StartListDialog* m_startDialog = nullptr;
    int m_tag = 0;
    bool m_laeuft = false;
};

} // namespace velocan
