#pragma once

#include "core/shared_state.h"
#include "core/timing_records.h"
#include "output/list_options.h"
#include "output/list_rows.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace velocan::output {

// The rows of start lists as plain data, the same for every medium (paper, screen, HTML): which
// participants a start list holds, in which order, and the text of every column.

// One start-list line (the fields of `Startliste`).
struct StartlistenZeile {
    QString name; // family name with titles moved to the end; "@Staffelmeldung@" for relays
    QString vorname;
    QString startnummer;
    QString verein;
    QString altersklasse;
    QString jahrgang;
    QString startgeld; // "12,50", "-05,00", "00,00" ...
    QString sonderwertungen; // participant field 9, "[id]$" marks

    // The fields, each followed by ';'.
    QString text() const;
    // The fee as cents; 0 when it is not a number.
    qint64 startgeldCent() const;
    bool operator==(const StartlistenZeile&) const = default;
};

// The family name with "Prof." and "Dr." moved to its end ("Dr. van der Berg" gives
// "van der Berg, Dr."; "Prof. Dr. Schmidt" gives "Schmidt, Prof.Dr."); inner blanks of the name
// stay.
QString NameMitTitelnHinten(const QString& familienname);

// The fee of participant field 12 as the start list shows it.
QString StartgeldAusFeld(const QString& feld);

// `CreateAKListe`: the class blocks of a start list: the admitted classes of the competition with
// `sortierungAK`, otherwise the single block "allClasses".
QStringList CreateAKListe(const QStringList& wettkampfdatei, const QString& wettbewerb, bool sortierungAK);
inline constexpr QStringView AlleKlassen = u"allClasses";

// `Startliste`: the start-list lines of one competition, filtered by payment and sorted.
QList<StartlistenZeile> Startliste(
    const QStringList& wettkampfdatei, const QString& wettbewerb, const Listenoptionen& optionen);

// One competition of a start list, ready for any medium.
struct StartlistenBlock {
    QString klasse; // an age class, or "allClasses"
    QList<StartlistenZeile> zeilen; // the lines printed in this block
};
struct StartlistenWettbewerb {
    QString name;
    QString startzeit; // "hh:mm"; "00:00" prints no start time
    bool staffel = false;
    QList<Sonderwertungszeile> sonderwertungen; // of this competition, in file order
    QList<StartlistenBlock> bloecke;
    qsizetype anzahl = 0; // lines of the competition (as `Startliste` gives them)
    // The runners of each relay team, by start number text.
    QHash<QString, QList<TStaffelTN>> laeufer;
};

StartlistenWettbewerb StartlistenWettbewerbErstellen(const QStringList& wettkampfdatei, const QStringList& staffelliste,
    const QString& wettbewerb, const Listenoptionen& optionen);

// Orientation of a printed start list: landscape when special-scoring columns are printed and
// the event has more than one special scoring.
bool StartlisteQuerformat(const QStringList& wettkampfdatei, const Listenoptionen& optionen);

// Whether the start-list run must reload the event file from disk: only a client whose
// participants were changed by another station. The server and a single station hold the master
// of the event in memory; reloading it from disk could lose changes not yet written.
bool StartlisteNeuLaden(NetworkRole netzmodus, bool teilnehmerGeaendert);

} // namespace velocan::output
