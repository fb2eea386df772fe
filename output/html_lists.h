#pragma once

#include "core/text_file.h"
#include "output/list_options.h"
#include "output/list_rows.h"
#include "output/start_list_rows.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace velocan::output {

// Start and result lists as HTML pages for the web: the lines of the page from the rows of
// list_rows.h and the list options, and the file written from them (Windows-1252, CR LF after
// every line, atomically). The page declares "windows-1252".
//
// Everything a page shows from the event (names, clubs, nations, classes, team and competition
// names, special-scoring names, the event header) goes through HtmlText: a registered name must
// not put mark-up or script into a published page. The head and foot texts the organiser writes
// (`Ergebnisliste.Kopftext`, `Ergebnisliste.Fusstext`) are his own mark-up and stay as written.

// Text for an HTML page: '&', '<', '>', '"' and '\'' as character references.
QString HtmlText(const QString& text);

// --- Start lists --------------------------------------------------------------------------------

// `HTMLStartliste`: the lines of a start-list page of the competitions in `wettbewerbe` (from
// StartlistenWettbewerbErstellen, in the order of `WettbewerbsAuswahl`).
QStringList HtmlStartliste(
    const QStringList& wettkampfdatei, const QList<StartlistenWettbewerb>& wettbewerbe, const Listenoptionen& optionen);

// The start lists of the competitions named in `wettbewerbsAuswahl` built and written to `pfad`.
textfile::Status StartlisteAlsHtmlSchreiben(const QString& pfad, const QStringList& wettkampfdatei,
    const QStringList& staffelliste, const QStringList& wettbewerbsAuswahl, const Listenoptionen& optionen);

// The notice after a start-list file: "Die Startliste wurde in die Datei "…" ausgegeben."
QString StartlisteAusgegebenText(const QString& pfad);

// --- Result lists -------------------------------------------------------------------------------

// `HTMLKopf`, `HTMLErgebnisliste` for every list of `listen` (from ErgebnislistenErstellen) and
// `HTMLFuss`: the lines of a result-list page. Award lists (`Siegerehrungsliste`), presentation
// mode and the columns follow `optionen`; team and special-scoring lists follow the kind of each
// list. `zeitliste` (optional) gives the remaining metres of lap runs beside the lap counts.
QStringList HtmlErgebnislisten(const QStringList& wettkampfdatei, const QList<ErgebnisListe>& listen,
    const Listenoptionen& optionen, const ZeitListe* zeitliste = nullptr);

// The result lists written to `pfad`.
textfile::Status ErgebnislistenAlsHtmlSchreiben(const QString& pfad, const QStringList& wettkampfdatei,
    const QList<ErgebnisListe>& listen, const Listenoptionen& optionen, const ZeitListe* zeitliste = nullptr);

// --- The file -----------------------------------------------------------------------------------

// The bytes of a page: every line in Windows-1252 followed by CR LF. A character the code page
// has no byte for is written as a numeric character reference, so no letter of a name is lost.
QByteArray HtmlDateiInhalt(const QStringList& zeilen);

// Writes the page atomically (a temporary file renamed over the old one). On failure the status
// holds the German message for the user and an existing file is unchanged.
textfile::Status HtmlDateiSchreiben(const QString& pfad, const QStringList& zeilen);

} // namespace velocan::output
