#pragma once

#include "core/results/stage_queries.h"
#include "core/time_text.h"
#include "core/timing_records.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace velocan::results {

// A participant with a performance, before placing: the performance text and the complete
// participant line (20 ';'-terminated fields).
struct SourceRow {
    QString leistung;
    QString teilnehmerzeile;
};

// A place of a result row: a number from 1, `NotRanked` in competitions without ranking (capture
// mask 0 or less), none when no place of that kind applies.
using Platz = std::optional<int>;
inline constexpr int NotRanked = -1;
// "12", "-1" or empty.
QString platzText(const Platz& platz);

// One row of a ranked result list: its places, and which source row it ranks. The row refers to
// the texts of its list's source rows instead of copying them (ranking 20,000 rows must not touch
// every text's reference count twice).
struct ResultRow {
    Platz gesamtPlatz;
    Platz weiblichPlatz;
    Platz maennlichPlatz;
    Platz akPlatz;
    qsizetype quelle = 0; // index into the list's `quelle`

    friend bool operator==(const ResultRow&, const ResultRow&) = default;
};

// How rows whose key is a number (distance, laps, points) are ordered when the sort mode is above
// 0: the team scorings sort ascending, every other list keeps the source order.
enum class Mannschaftsmodus { Aus, Ein };

// What the caller chooses for one result list.
struct ResultListOptions {
    // Split-time mode: the performance is slot `zwischenzeitIndex` (1-11) of the participant's time
    // record, and the participants of every competition of `wettbewerbsAuswahl` count as well.
    bool sonderauswertung = false;
    QStringList wettbewerbsAuswahl;
    int zwischenzeitIndex = 0;
    // A team list keeps the unrounded times its team totals are added from.
    bool mannschaftsliste = false;
    bool zeitRunden = false; // round times up to the full second for display
    int erfassungsmaske = 1;
    Zeitaufloesung aufloesung = Zeitaufloesung::Zehntel; // hundredths for the timing family QVX
};

// A ranked list: the source rows as they were given (performance and participant line), the
// result rows in ranked order, which refer to them, and the start numbers whose result could not
// be read (the zero time): they have no row, and the caller reports them once (see
// unreadableResultsMessage).
struct ResultList {
    QList<SourceRow> quelle;
    QList<ResultRow> rows;
    QList<int> unlesbareStartnummern;

    const QString& leistung(const ResultRow& row) const { return quelle.at(row.quelle).leistung; }
    const QString& teilnehmerzeile(const ResultRow& row) const { return quelle.at(row.quelle).teilnehmerzeile; }
    // The row as the list output reads it: the four places and the performance, each ended by ';',
    // then the participant line.
    QString text(const ResultRow& row) const;
    // Every row's text, in ranked order.
    QStringList texte() const;
};

// The German notice for participants whose result could not be read; empty when there are none.
QString unreadableResultsMessage(const QList<int>& startnummern);

// The ranked result rows of the competition's participants with a valid result.
// `zeitliste` are the time records of the results file; `altersklassen` the classes to give
// age-class places, in the caller's order.
ResultList ErgebnislisteErstellen(const QStringList& wettkampfdatei, const QString& wettbewerb,
    const QStringList& altersklassen, const QList<TZwischenZeiten>& zeitliste, const ResultListOptions& optionen);

// Sorts the rows by performance (times ascending, numbers by `sortierModus`) and writes overall,
// female, male and age-class places; equal performances share a place ("1, 1, 3"). The sex of a
// class comes from the competition's mapping block when it has one, otherwise from [Klassen].
// The list keeps the source rows (shared, not copied) in the order given.
ResultList PlatzierungBerechnen(const QStringList& wettkampfdatei, QList<SourceRow> quelle, int sortierModus,
    int erfassungsmaske, const QStringList& altersklassen, const QString& wettbewerb,
    Mannschaftsmodus modus = Mannschaftsmodus::Aus);

// Stable sorts of source rows: by time ascending; by number (sort mode 0 descending, above 0
// ascending in team mode and source order otherwise). A time that cannot be read sorts last.
QList<SourceRow> NachZeitSortieren(const QList<SourceRow>& quelle);
QList<SourceRow> NachLeistungSortieren(const QList<SourceRow>& quelle, int sortierModus, Mannschaftsmodus modus);

// The rows of the special scoring with the id mark `kennung` ("[2]") in the participant's special
// scorings field, placed again (a team list keeps its rows and places as they are).
ResultList SonderwertungErstellen(const QStringList& wettkampfdatei, const QString& kennung,
    const ResultList& ergebnisliste, const QStringList& altersklassen, const QString& wettbewerb,
    const ResultListOptions& optionen);

// The ranked totals of a stage race. `gesamtzeiten` maps a start number text to the participant's
// total over all stages as the stage totals give it; a total marked "DNF_" or "DNS_" is no result.
// A participant with a status in any stage (`status`, or the status field of the line) is not
// ranked: the lists show such a runner once, under the status.
ResultList EtappenErgebnisseErstellen(const QStringList& wettkampfdatei, const QString& wettbewerb,
    const QStringList& altersklassen, const QHash<QString, QString>& gesamtzeiten, const ResultListOptions& optionen,
    const QHash<QString, Etappenstatus>& status = {});

} // namespace velocan::results
