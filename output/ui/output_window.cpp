/*
 * Runs the list output window: a toolbar of list kinds above a scroll box that can hold a list
 * preview. The toolbar buttons are enabled from the event file's section lines and from whether a
 * times file exists. Each button opens a choice dialog, then sends the lists to the screen, an
 * HTML file, a printer or another medium through the injected services. While a list is built or
 * printed, a RunLock holds the window, and `m_running` and `m_startDialog` keep a second run from
 * starting. After a run that did not end on screen, the same choice is posted again through a zero
 * timer. The printer choice is a replaceable function, so `printToPdf` can send printer output to
 * a file without the dialog.
 */
#include "output/ui/output_window.h"

#include "output/stages/stage_lists.h"

#include "core/competition_block.h"
#include "core/event_lines.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/time_text.h"
#include "core/timing_records.h"
#include "core/ui/common_look.h"
#include "core/ui/window_placement.h"
#include "output/printed_lists.h"
#include "output/start_list_rows.h"
#include "output/ui/list_dialogs.h"
#include "output/ui/list_preview.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

namespace velocan {

namespace {

    // True only when `header` is found and the line right after it equals `next`; for example, a
    // header at index 4 of a five-line list has no next line and gives false.
    bool nextLineIs(const QStringList& lines, QStringView header, QStringView next)
    {
        const int index = eventlines::findLine(lines, header);
        return index >= 0 && index + 1 < lines.size() && lines.at(index + 1) == next;
    }

    // A participant section whose header is followed at once by the end marker holds no
    // participants, so it counts as absent.
    bool hasParticipants(const QStringList& lines)
    {
        return eventlines::findLine(lines, eventlines::Teilnehmer) >= 0
            && !nextLineIs(lines, eventlines::Teilnehmer, eventlines::Ende);
    }

    // The team section is empty when its header is followed directly by the header of the negative
    // list, so the button only lights up for a section with content.
    bool hasTeamScorings(const QStringList& lines)
    {
        return eventlines::findLine(lines, eventlines::Mannschaftswertung) >= 0
            && !nextLineIs(lines, eventlines::Mannschaftswertung, eventlines::Negativliste);
    }

    // The special section is empty when its header is followed directly by the team section
    // header.
    bool hasSpecialScorings(const QStringList& lines)
    {
        return eventlines::findLine(lines, eventlines::Sonderwertung) >= 0
            && !nextLineIs(lines, eventlines::Sonderwertung, eventlines::Mannschaftswertung);
    }

    // The logo file of the program folder, matched without regard to case.
    QString printFailureText(const QString& grund)
    {
        // The fixed cancel sentence, the "\n\r" line break the result-list messages use, then the
        // reason from the printer code.
        return QStringLiteral("Der Druckauftrag wurde abgebrochen.\n\r") + grund;
    }

} // namespace

// While a list is built or printed: the hourglass, the notice label and a locked toolbar. Every
// way out of a run (done, cancelled, failed) goes through its destructor, so the window is always
// given back usable.
class OutputWindow::RunLock {
public:
    // `m_running` is set first, so `runStartLists` and `runResultLists` return at once while the
    // lock lives; the cursor is pushed onto Qt's override stack.
    explicit RunLock(OutputWindow& fenster)
        : m_fenster(fenster)
    {
        m_fenster.m_running = true;
        m_fenster.m_toolbar->setEnabled(false);
        m_fenster.m_waitLabel->show();
        m_fenster.m_waitLabel->raise();
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    // Undoes the constructor step by step; one restore per lock pops exactly the one cursor the
    // constructor pushed.
    ~RunLock()
    {
        QApplication::restoreOverrideCursor();
        m_fenster.m_waitLabel->hide();
        m_fenster.m_toolbar->setEnabled(true);
        m_fenster.m_running = false;
    }
    // A copy would run the destructor twice, popping an override cursor that was never pushed.
    RunLock(const RunLock&) = delete;
    RunLock& operator=(const RunLock&) = delete;

private:
    OutputWindow& m_fenster;
};

// Owns its options: `m_options` binds to `*m_ownOptions`, so `m_ownOptions` must be declared
// before `m_options` in the class, because members are initialized in declaration order.
OutputWindow::OutputWindow(Session& session, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_session(session)
    , m_ownOptions(std::make_unique<Listenoptionen>())
    , m_options(*m_ownOptions)
{
    buildControls();
}

// Borrows the caller's options, which must outlive the window; every flag this window sets, and
// the settings loaded in `buildControls`, land in the caller's object.
OutputWindow::OutputWindow(Session& session, Listenoptionen& optionen, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_session(session)
    , m_options(optionen)
{
    buildControls();
}

OutputWindow::~OutputWindow() = default;

namespace {
    // The pictures above the toolbar captions.
    constexpr int kIconSize = 32;
}

void OutputWindow::buildControls()
{
    setObjectName(QStringLiteral("Form3"));
    centreOnScreen(this);
    setWindowTitle(QStringLiteral("Velocan - Listenausgabe"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(784, 562);

    m_toolbar = new QFrame(this);
    m_toolbar->setObjectName(QStringLiteral("Panel2"));
    m_toolbar->setFixedHeight(60);
    auto* leiste = new QHBoxLayout(m_toolbar);
    leiste->setContentsMargins(1, 1, 1, 1);
    leiste->setSpacing(0);
    // Buttons join the layout in call order, so they stand left to right in the order they are
    // made below.
    auto knopf = [this, leiste](const char* name, const QString& text, QStyle::StandardPixmap bild) {
        auto* b = new QToolButton(m_toolbar);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        b->setIcon(look::iconOfSize(style()->standardIcon(bild), kIconSize));
        b->setIconSize(QSize(kIconSize, kIconSize));
        b->setFixedSize(130, 58);
        b->setAutoRaise(true);
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setCursor(Qt::PointingHandCursor);
        leiste->addWidget(b);
        return b;
    };
    m_clubListsButton
        = knopf("SpeedButton1", QStringLiteral("&Meldelisten Vereine"), QStyle::SP_FileDialogDetailedView);
    m_startListsButton = knopf("SpeedButton2", QStringLiteral("Startlisten"), QStyle::SP_FileDialogListView);
    m_individualButton = knopf("SpeedButton3", QStringLiteral("Einzelwertung"), QStyle::SP_FileDialogContentsView);
    m_teamButton = knopf("SpeedButton4", QStringLiteral("Teamwertung"), QStyle::SP_DirIcon);
    m_specialButton = knopf("SpeedButton5", QStringLiteral("Sonderwertung"), QStyle::SP_FileDialogInfoView);
    m_stageButton = knopf("SpeedButton6", QStringLiteral("Etappenwertung"), QStyle::SP_ArrowForward);
    // Stays off until `updateToolbar` finds results and a stage-race opener.
    m_stageButton->setEnabled(false);
    leiste->addStretch();

    m_listArea = new QScrollArea(this);
    m_listArea->setObjectName(QStringLiteral("ScrollBox1"));
    m_listArea->verticalScrollBar()->setSingleStep(25);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolbar);
    layout->addWidget(m_listArea, 1);

    // A direct child outside the layout, so it floats over the list area; `resizeEvent` centres it
    // and `RunLock` shows and raises it.
    m_waitLabel = new QLabel(QStringLiteral("Liste wird erstellt. Bitte warten ..."), this);
    m_waitLabel->setObjectName(QStringLiteral("RxLabel1"));
    QFont hinweis = m_waitLabel->font();
    hinweis.setPixelSize(21);
    hinweis.setBold(true);
    hinweis.setItalic(true);
    m_waitLabel->setFont(hinweis);
    m_waitLabel->adjustSize();
    m_waitLabel->hide();

    SetFormDesign(this);
    m_toolbar->setAutoFillBackground(true);
    QPalette palette = m_toolbar->palette();
    palette.setColor(QPalette::Window, QColor(0xD0, 0xDF, 0xF2));
    m_toolbar->setPalette(palette);

    // Loaded from the settings each time the window is built; with borrowed options this
    // overwrites what the caller held.
    m_options.laden(m_session.settings());

    const QStringList& lines = m_session.document().Wettkampfdatei();
    // A first guess from the scorings alone; `showEvent` calls `updateToolbar`, which also checks
    // participants and results.
    m_teamButton->setEnabled(hasTeamScorings(lines));
    m_specialButton->setEnabled(hasSpecialScorings(lines));

    connect(m_clubListsButton, &QToolButton::clicked, this, &OutputWindow::showClubLists);
    connect(m_startListsButton, &QToolButton::clicked, this, &OutputWindow::runStartLists);
    // The four result buttons share one slot; capturing `b` lets `runResultLists` tell the list
    // kind from the button.
    for (auto* b : { m_individualButton, m_teamButton, m_specialButton, m_stageButton })
        connect(b, &QToolButton::clicked, this, [this, b] { runResultLists(b); });

    // By default the user picks the printer; `printToPdf` replaces this function for every later
    // printer run.
    m_printerChoice = [this](QPrinter& printer, Druckbereich& bereich, bool& alleSeiten) {
        return askForPrinter(printer, bereich, alleSeiten);
    };
    // Modal; called only for intermediate standings, after the lists are built.
    m_orientationQuestion = [this] {
        OrientationDialog frage(this);
        frage.exec();
        return frage.orientation();
    };
}

// Only changes how later printer runs choose their output: no dialog, a PDF at `pdfPfad`. `von` <=
// 0 means all pages; for example, `von` 2 and `bis` 3 print pages 2 to 3.
void OutputWindow::printToPdf(const QString& pdfPfad, int von, int bis)
{
    m_printerChoice = [pdfPfad, von, bis](QPrinter& printer, Druckbereich& bereich, bool& alleSeiten) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdfPfad);
        alleSeiten = von <= 0;
        bereich = alleSeiten ? Druckbereich::alleSeiten() : Druckbereich { von, bis };
        return true;
    };
}

// On cancel it returns false and leaves `bereich` and `alleSeiten` as they were.
bool OutputWindow::askForPrinter(QPrinter& printer, Druckbereich& bereich, bool& alleSeiten)
{
    QPrintDialog dialog(&printer, this);
    // A PDF file is offered beside the printers of the system's print service.
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange
        | QAbstractPrintDialog::PrintCollateCopies);
    // The page count is unknown until the list is laid out, so the range allows any page from 1
    // up.
    dialog.setMinMax(1, 99999);
    printer.setCollateCopies(true);
    printer.setCopyCount(1);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    alleSeiten = false;
    // Any range other than all pages or a page range (such as selection or current page) falls to
    // the default and prints page 1 only.
    switch (printer.printRange()) {
    case QPrinter::AllPages:
        alleSeiten = true;
        bereich = Druckbereich::alleSeiten();
        break;
    case QPrinter::PageRange:
        bereich = Druckbereich { printer.fromPage(), printer.toPage() };
        break;
    default:
        bereich = Druckbereich { 1, 1 };
        break;
    }
    return true;
}

// Results exist only for a named event whose times file, named from the event file by
// `Zeitdateiname`, is on disk.
bool OutputWindow::resultsExist() const
{
    const QString& event = m_session.document().WettkampfDateiName();
    return !event.isEmpty() && QFile::exists(Zeitdateiname(event));
}

// For example, with participants but no times file, club and start lists are on and all four
// result buttons are off.
void OutputWindow::updateToolbar()
{
    const QStringList& lines = m_session.document().Wettkampfdatei();
    const bool teilnehmer = hasParticipants(lines);
    const bool ergebnisse = teilnehmer && resultsExist();
    m_clubListsButton->setEnabled(teilnehmer);
    m_startListsButton->setEnabled(teilnehmer);
    m_individualButton->setEnabled(ergebnisse);
    m_teamButton->setEnabled(ergebnisse && hasTeamScorings(lines));
    m_specialButton->setEnabled(ergebnisse && hasSpecialScorings(lines));
    m_stageButton->setEnabled(ergebnisse && m_opener == ListOutputOpener::StageRaceWindow);
}

void OutputWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Checked again on each activation, so the toolbar follows changes to the event made while the
    // window was in the background.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        updateToolbar();
}

void OutputWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    updateToolbar();
}

void OutputWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QRect bereich = m_listArea->geometry();
    // For example, a list area at (0,60) of 784×502 and a 300×30 label place the label at
    // (242,296).
    m_waitLabel->move(bereich.left() + bereich.width() / 2 - m_waitLabel->width() / 2,
        bereich.top() + bereich.height() / 2 - m_waitLabel->height() / 2);
}

void OutputWindow::showPreview(ListPreview* vorschau)
{
    // A null preview means its factory has already told the user why there is none.
    if (!vorschau)
        return;
    // Taken into the scroll box, the preview is a part of this window and no window of its own.
    m_listArea->setWidgetResizable(true);
    // The scroll area takes ownership; setting a new preview destroys the one shown before.
    m_listArea->setWidget(vorschau);
    vorschau->show();
}

void OutputWindow::tellUnavailable()
{
    m_session.prompter().information(QStringLiteral("Diese Ausgabeform steht nicht zur Verfügung."));
}

// The zero timer runs the step from the event loop once the current run, its lock and its dialog
// have unwound; the timer is tied to this window, so it is dropped if the window is gone.
void OutputWindow::runAgainLater(void (OutputWindow::*schritt)()) { QTimer::singleShot(0, this, schritt); }

void OutputWindow::runAgainLater(QToolButton* sender)
{
    // Keeps the button, so the same list kind is offered again.
    QTimer::singleShot(0, this, [this, sender] { runResultLists(sender); });
}

// Returns an empty image when the logo is switched off or its file cannot be read. Start lists
// report the missing file as a notice with an HTML break, result lists as information with "\n\r".
QImage OutputWindow::loadHeadLogo(bool startliste)
{
    if (!m_options.Ergebnisliste.Kopflogo)
        return {};
    QImage logo(output::KopflogoPfad(m_session.state().ProgrammPfad));
    if (!logo.isNull())
        return logo;
    m_options.Ergebnisliste.Kopflogo = false; // for the rest of the run, not in the file
    if (startliste)
        m_session.prompter().notice(QStringLiteral(
            "Die Datei \"Kopflogo.bmp\" konnte nicht gefunden werden.<br />Ein Kopflogo wird nicht gedruckt"));
    else
        m_session.prompter().information(QStringLiteral(
            "Die Datei \"Kopflogo.bmp\" konnte nicht gefunden werden.\n\rEin Kopflogo wird nicht gedruckt"));
    return {};
}

void OutputWindow::showClubLists()
{
    // Club lists are never team lists; the work itself belongs to the injected service.
    m_options.Teamliste = false;
    if (m_services.clubLists)
        m_services.clubLists();
    else
        tellUnavailable();
}

// ------------------------------------------------------------------------------------------------
// Start lists

void OutputWindow::runStartLists()
{
    // Only one start dialog at a time, and none during a run.
    if (m_startDialog || m_running)
        return;
    m_options.Teamliste = false;
    m_options.StartlistenModus = true;
    auto* dialog = new StartListDialog(m_session, m_options, this);
    m_startDialog = dialog;
    dialog->setCompetitions(competitionblocks::names(m_session.document().Wettkampfdatei()));
    // The dialog is opened without blocking; the outcome arrives here through `finished`.
    connect(dialog, &QDialog::finished, this, [this, dialog](int ergebnis) {
        // Cleared before the output, so the rerun posted at its end is not refused by the guard
        // above.
        m_startDialog = nullptr;
        // Deleted later, not at once: the dialog is the signal's sender and is still read by
        // `outputStartList` below.
        dialog->deleteLater();
        if (ergebnis == QDialog::Accepted)
            outputStartList(*dialog);
    });
    dialog->open();
}

void OutputWindow::outputStartList(StartListDialog& dialog)
{
    // Another station changed participants. The flag goes first: a registration that arrives
    // while the file is read sets it again and is fetched by the next run instead of being lost.
    // The server and a single station hold the master in memory, which is always current.
    SharedState& state = m_session.state();
    if (state.TeilnehmerGeaendert) {
        state.TeilnehmerGeaendert = false;
        // The file is read only when `StartlisteNeuLaden` says so; otherwise the cleared flag is
        // all that happens.
        if (output::StartlisteNeuLaden(state.Netzmodus, true)) {
            const auto status = m_session.document().TeilnehmerLaden();
            if (!status.ok()) {
                state.TeilnehmerGeaendert = true; // still to be fetched
                m_session.prompter().error(status.message);
                return;
            }
        }
    }

    // Medium 0 is the screen, 2 an HTML file, any other value the printer.
    switch (dialog.medium()) {
    case 0:
        if (m_services.showStartListOnScreen) {
            RunLock sperre(*this);
            m_services.showStartListOnScreen(dialog.currentCompetition());
        } else {
            tellUnavailable();
        }
        // Screen output ends the run without posting the dialog again.
        return; // screen output ends the run
    case 2:
        if (m_services.writeStartListHtml)
            m_services.writeStartListHtml(dialog.chosenCompetitions());
        else
            tellUnavailable();
        break;
    default: {
        QPrinter printer(QPrinter::HighResolution);
        output::Druckauftrag auftrag;
        // A cancelled printer choice prints nothing, but the dialog still comes back through the
        // rerun below.
        if (m_printerChoice(printer, auftrag.bereich, auftrag.alleSeiten)) {
            printer.setDocName(QStringLiteral("Startliste"));
            auftrag.kopflogo = loadHeadLogo(true);
            // Captures the printer by reference; this holds because `auftrag` is declared after
            // `printer` and is destroyed first at the end of the block.
            auftrag.abbrechen = [&printer] { printer.abort(); };
            // Taken only after the printer dialog, so that dialog never shows the hourglass.
            RunLock sperre(*this);
            output::Druckergebnis ergebnis;
            // Any std::exception from printing aborts the printer job and is reported as missing
            // memory.
            try {
                ergebnis = output::StartlistenDrucken(printer, m_session.document().Wettkampfdatei(),
                    m_session.document().Staffelliste(), dialog.chosenCompetitions(), m_options, auftrag);
            } catch (const std::exception&) {
                printer.abort();
                ergebnis.ok = false;
                ergebnis.fehler = QStringLiteral("Für den Ausdruck fehlt der Speicher.");
            }
            if (!ergebnis.ok)
                m_session.prompter().error(printFailureText(ergebnis.fehler));
        }
        break;
    }
    }
    // Reached after HTML output and after any printer run, failed or not, so the user can pick the
    // next list.
    runAgainLater(&OutputWindow::runStartLists);
}

// ------------------------------------------------------------------------------------------------
// Result lists

bool OutputWindow::buildStageLists(const ResultListChoice& wahl, const output::ZeitListe& zeitliste,
    Zeitaufloesung aufloesung, QList<output::ErgebnisListe>& listen)
{
    // Builds one list per chosen stage scoring, in the order chosen. On the first failure it
    // returns false and leaves the lists built so far in `listen`; the caller then outputs
    // nothing.
    const EventDocument& dokument = m_session.document();
    SharedState& state = m_session.state();
    for (const QString& wertung : wahl.wettbewerbsAuswahl) {
        // Names in the shared state the stage scoring whose list is being built.
        state.AktEtappenwertung = wertung;
        const stages::EtappenlisteDaten daten = stages::EtappenwertungErstellen(dokument.Wettkampfdatei(),
            state.EtapDateiListe, state.EtapKonfigListe, wertung, aufloesung, m_options.Ergebnisliste.ZeitRunden);
        if (!daten.fehler.isEmpty()) {
            // All error lines of the failed stage are shown together, one per line.
            m_session.prompter().error(daten.fehler.join(u'\n'));
            return false;
        }
        listen.append(output::EtappenlisteErstellen(dokument.Wettkampfdatei(), dokument.Staffelliste(), daten.wertung,
            wahl.akAuswahl, zeitliste, m_options, aufloesung));
    }
    return true;
}

void OutputWindow::runResultLists(QToolButton* sender)
{
    // Same guard as for start lists: no result run while the start dialog is open or a run is
    // going on.
    if (m_startDialog || m_running)
        return;
    // Clears the flags a previous run may have left behind; the team flag is set again only in
    // `outputResultLists`.
    m_options.Ausgabedatei.clear();
    m_options.Teamliste = false;
    m_options.Sonderliste = false;
    m_options.StartlistenModus = false;

    // The individual kind is the default, so the individual button needs no branch of its own.
    ResultListChoice wahl { ResultListKind::Individual, QStringLiteral("Ergebnislisten Einzelwertung"), m_options, {},
        {} };
    if (sender == m_stageButton) {
        wahl.kind = ResultListKind::Stage;
        wahl.caption = QStringLiteral("Ergebnislisten Etappenwertung");
    } else if (sender == m_specialButton) {
        wahl.kind = ResultListKind::Special;
        wahl.caption = QStringLiteral("Ergebnislisten Sonderwertungen");
        m_options.Sonderliste = true;
    } else if (sender == m_teamButton) {
        // Without a preparation service a team run goes ahead unprepared; a preparation that fails
        // ends the run.
        if (m_services.prepareTeams && !m_services.prepareTeams())
            return;
        wahl.kind = ResultListKind::Team;
        wahl.caption = QStringLiteral("Ergebnislisten Mannschaftswertung");
    }
    if (!m_services.askResultListChoice) {
        tellUnavailable();
        return;
    }
    // A cancelled choice ends the run without reopening.
    if (!m_services.askResultListChoice(wahl))
        return;
    outputResultLists(sender, wahl);
}

void OutputWindow::outputResultLists(QToolButton* sender, ResultListChoice& wahl)
{
    // The list kind follows the button; the stage button keeps the individual kind because its
    // lists are built by `buildStageLists`.
    output::ListenArt art = output::ListenArt::Einzel;
    if (sender == m_specialButton) {
        m_options.Sonderliste = true;
        art = output::ListenArt::Sonder;
    } else if (sender == m_teamButton) {
        m_options.Teamliste = true;
        art = output::ListenArt::Team;
    }
    const QString medium = m_options.AusgabeMedium;
    const bool drucker = medium == medium::Printer;
    // Screen output ends the run; every other medium reopens the choice unless memory ran out.
    bool neuStarten = medium != medium::Screen;
    {
        // The block ends the printer, the job and the lock before the rerun is posted.
        QPrinter printer(QPrinter::HighResolution);
        output::Druckauftrag auftrag;
        if (drucker) {
            if (!m_printerChoice(printer, auftrag.bereich, auftrag.alleSeiten)) {
                // A cancelled printer dialog reopens the list choice without building any list.
                runAgainLater(sender);
                return;
            }
            printer.setDocName(QStringLiteral("Ergebnisliste"));
            auftrag.abbrechen = [&printer] { printer.abort(); };
        } else if (!m_services.resultListsToMedium) {
            tellUnavailable();
            return;
        }
        // Taken after the printer dialog and before the logo is loaded and the times are read.
        RunLock sperre(*this);
        if (drucker)
            auftrag.kopflogo = loadHeadLogo(false);

        const EventDocument& dokument = m_session.document();
        // Times are read again on each run. When they cannot be read, the return leaves the block,
        // releases the lock and posts no rerun.
        const output::ZeitListeLaden zeiten
            = output::ErgebnisseNachladen(dokument.Wettkampfdatei(), dokument.WettkampfDateiName());
        if (!zeiten.gelesen) {
            m_session.prompter().error(zeiten.meldung);
            return; // the run stops here
        }
        if (!zeiten.meldung.isEmpty())
            m_session.prompter().information(zeiten.meldung);

        try {
            QStringList meldungen;
            // The time resolution follows the timing family held in the shared state.
            const Zeitaufloesung aufloesung = zeitaufloesungFuerFamilie(m_session.state().Zeitmessfamilie);
            QList<output::ErgebnisListe> listen;
            if (sender == m_stageButton) {
                // A failed stage returns before anything is output.
                if (!buildStageLists(wahl, zeiten.liste, aufloesung, listen))
                    return; // a stage could not be read: nobody is ranked by a shortened total
            } else {
                listen = output::ErgebnislistenErstellen(dokument.Wettkampfdatei(), dokument.Staffelliste(), art,
                    wahl.wettbewerbsAuswahl, wahl.akAuswahl, zeiten.liste, m_options, aufloesung, &meldungen);
            }
            if (!meldungen.isEmpty())
                m_session.prompter().information(meldungen.join(QStringLiteral("\n\r")));
            if (drucker) {
                // Only intermediate standings ask for the orientation; every other list prints in
                // portrait.
                const QPageLayout::Orientation ausrichtung
                    = m_options.Ergebnisliste.Zwischenstand ? m_orientationQuestion() : QPageLayout::Portrait;
                const output::Druckergebnis ergebnis = output::ErgebnislistenDrucken(
                    printer, dokument.Wettkampfdatei(), listen, m_options, auftrag, ausrichtung);
                if (!ergebnis.ok)
                    m_session.prompter().error(printFailureText(ergebnis.fehler));
            } else {
                // The medium name and the built lists are handed over as they stand.
                m_services.resultListsToMedium(medium, listen);
            }
        } catch (const std::exception&) {
            if (drucker)
                printer.abort();
            m_session.prompter().error(printFailureText(QStringLiteral("Für die Liste fehlt der Speicher.")));
            // After a memory failure the choice is not offered again.
            neuStarten = false;
        }
    }
    if (neuStarten)
        runAgainLater(sender);
}

} // namespace velocan
