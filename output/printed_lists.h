#pragma once

#include "output/list_options.h"
#include "output/list_rows.h"
#include "output/print_engine.h"
#include "output/start_list_rows.h"

#include <QImage>
#include <QList>
#include <QPageLayout>
#include <QString>
#include <QStringList>

#include <functional>

class QPagedPaintDevice;

namespace velocan::output {

// Start and result lists laid out on paper through the print engine: columns in whole millimetres
// from the paper's top left corner, page breaks where a row no longer fits, headings repeated as
// "Fortsetzung" on the next page. The same code prints to a printer or a PDF writer.

// The event lines of the page header and the cover page: the four lines after "[Veranstaltung]".
Veranstaltungsdaten VeranstaltungLesen(const QStringList& wettkampfdatei);

// The engine options for a start list (`startliste`) or a result list.
Druckoptionen DruckoptionenFuer(const Listenoptionen& optionen, bool startliste, const QImage& kopflogo = {});

// The head logo "kopflogo.bmp" of the program folder, its name matched without regard to case
// (files copied from Windows keep any case); the path of that name when there is none.
QString KopflogoPfad(const QString& programmPfad);

// What a print job needs besides the rows.
struct Druckauftrag {
    Druckbereich bereich; // from the print dialog; all pages by default
    bool alleSeiten = true; // the dialog's "all pages": a cover page may precede a result list
    QImage kopflogo; // loaded "kopflogo.bmp" when `Ergebnisliste.Kopflogo` is set; null otherwise
    std::function<void()> abbrechen; // e.g. QPrinter::abort()
    PrintEngine::Mitschrift mitschrift; // told every text drawn (the screen preview)
};

// The outcome of a job: `ok` only when the document was ended; `fehler` is the German reason.
struct Druckergebnis {
    bool ok = false;
    QString fehler;
    int seiten = 0; // the last page number of the list (printed or not)
    int blaetter = 0; // sheets produced, the cover page included
};

// Ends the document of a running job and tells how it went.
Druckergebnis DruckAbschliessen(PrintEngine& engine);

// --- Whole jobs (open the document, print, close it) ---------------------------------------

// `DruckenStartliste`: the start lists of every competition of `wettbewerbsAuswahl`. Landscape
// when special-scoring columns are printed and the event has more than one special scoring.
Druckergebnis StartlistenDrucken(QPagedPaintDevice& geraet, const QStringList& wettkampfdatei,
    const QStringList& staffelliste, const QStringList& wettbewerbsAuswahl, const Listenoptionen& optionen,
    const Druckauftrag& auftrag);

// The printer medium of the result-list run: the cover page (with `Ergebnisliste.Deckblatt` and
// all pages), then every list of `listen` (from ErgebnislistenErstellen), each after the first on
// a new page. `ausrichtung`: portrait, or the answer to the orientation question of
// intermediate-standings lists.
Druckergebnis ErgebnislistenDrucken(QPagedPaintDevice& geraet, const QStringList& wettkampfdatei,
    const QList<ErgebnisListe>& listen, const Listenoptionen& optionen, const Druckauftrag& auftrag,
    QPageLayout::Orientation ausrichtung = QPageLayout::Portrait);

// --- Single lists on a running job -----------------------------------------------------------

// The start list of one competition (blocks, runners, counts). `weitere`: further competitions
// follow (with `Startliste.Fortlaufend` off they start on a new page).
void StartlisteDrucken(
    PrintEngine& engine, const StartlistenWettbewerb& wettbewerb, const Listenoptionen& optionen, bool weitere);

// `ErgebnisseDrucken`: the result list of one competition, from its page header on. Each further list
// of the job first gets its page from `PrintEngine::NeueSeite` (one number higher).
void ErgebnisseDrucken(PrintEngine& engine, const ErgebnisListe& liste, const Listenoptionen& optionen);

} // namespace velocan::output
