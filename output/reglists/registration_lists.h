#pragma once

#include "core/timing_records.h"
#include "output/printed_lists.h"

#include <QList>
#include <QString>
#include <QStringList>

class QPagedPaintDevice;

namespace velocan::output {

// Registration lists: a statistic of registrations per club (or per company and club in company
// runs) and printed lists with the participants of each club, with their fees and fee sums or
// with their results. Everything reads the event lines in memory (`Wettkampfdatei`).

inline const QString AlleStrecken = QStringLiteral("Alle Strecken");
inline const QString OhneVerein = QStringLiteral("ohne Verein");

// The fee amount of participant field 12 in cents: with "{" and a "-" the amount inside the
// braces, with "{" and no "-" the amount before it, else the whole field. Positive: paid;
// negative: still open; an unreadable amount counts 0.
qint64 MeldungStartgeldCent(const QString& feld);

// An amount with two decimals and the decimal comma, "." grouping thousands when asked.
QString BetragText(qint64 cent, bool tausender);

// The club a registration counts under: "ohne Verein" for an empty or blank club.
QString MeldeVerein(const QString& verein);

// A start number with "S" marks a relay entry; it prints without the "S" and the character after it.
bool IstStaffelmeldung(const QString& startnummer);
QString StaffelStartnummer(const QString& startnummer);

// --- Statistics -------------------------------------------------------------------------------

enum class Statistiksortierung {
    Alphabetisch, // by club
    Numerisch, // by count, descending
    Firmen, // by company, then club
};

struct Statistikzeile {
    QString spalte0; // club, or company in company mode
    int anzahl = 0;
    QString spalte2; // the club in company mode
    QList<int> sonderwertungen; // per special scoring: the club's participants (all competitions)
};

struct Meldestatistik {
    QStringList sonderwertungsNamen;
    QList<Statistikzeile> zeilen;
    int vereine = 0;
    int meldungen = 0;
};

// `TeilnehmerLesen` with the chosen sort: the registrations of `strecke` ("Alle Strecken": all).
Meldestatistik MeldestatistikErstellen(
    const QStringList& wettkampfdatei, const QString& strecke, bool firmen, Statistiksortierung sortierung);

// Every club of the statistic as the print takes it (column 2 in company mode, else column 0).
QStringList AlleVereine(const Meldestatistik& statistik, bool firmen);

// --- Printing ---------------------------------------------------------------------------------

struct Meldelistenoptionen {
    QString strecke = AlleStrecken;
    bool alphabetisch = false;
    bool firmen = false;
    bool fortlaufend = false;
    bool startgeld = false;
    bool ergebnis = false;
    bool ohneErgebnisIgnorieren = false;
    QString waehrung = QStringLiteral("\u20AC");
    QString schrift = QStringLiteral("Arial");
};

// The lines of one club for the print, in file order or sorted by name.
QStringList VereinsMeldungen(
    const QStringList& wettkampfdatei, const QString& verein, const Meldelistenoptionen& optionen);

// Whether the print of results needs the lap records: some printed competition counts laps.
bool MeldelisteBrauchtRunden(const QStringList& wettkampfdatei, const Meldelistenoptionen& optionen);

// The lap records for a print of results. `vorhanden` false: no results file exists yet (the
// print goes on without results); `meldung`: a read failure, the print goes on without laps.
struct Meldelistenrunden {
    bool vorhanden = false;
    QList<TRundenSatz> runden;
    QString meldung;
};
Meldelistenrunden MeldelistenRundenLaden(const QStringList& wettkampfdatei, const QString& wettkampfDateiName);
inline const QString KeineErgebnisseMeldung = QStringLiteral(
    "Es wurden noch keine Ergebnisse f\u00FCr diese Veranstaltung erfasst. Daher k\u00F6nnen keine Ergebnisse in der "
    "Meldeliste ausgegeben werden.");

// The whole job: one list per club of `vereine`, in that order. `runden`: the lap records of the
// results file (needed only for results of lap and hour runs). Each competition's lines use the
// capture mask of that competition.
Druckergebnis MeldelistenDrucken(QPagedPaintDevice& geraet, const QStringList& wettkampfdatei,
    const QStringList& vereine, const Meldelistenoptionen& optionen, const QList<TRundenSatz>& runden,
    const Druckauftrag& auftrag = {});

} // namespace velocan::output
