#pragma once

#include "core/event_document.h"
#include "core/results/stage_queries.h"
#include "core/time_text.h"
#include "core/timing_records.h"
#include "output/list_options.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace velocan::output {

// The rows of start and result lists as plain data, the same for every medium (paper, screen,
// HTML, CSV): which participants a list holds, in which order, and the text of every column. The
// media only place these texts. Everything here reads the event lines in memory
// (`Wettkampfdatei`), the relay lines (`Staffelliste`) and the records of the results file.
// This header holds what all lists share and the result lists; the start lists are in
// output/start_list_rows.h, the column texts of result rows in output/result_list_columns.h.

// The options come from `Listenoptionen` (output/list_options.h); the time resolution of
// written times (hundredths for the timing family QVX) is given beside them.

// The overall rankings among the class entries of a result run, and the test for them.
inline const QString Gesamtwertung = QStringLiteral("Gesamtwertung");
inline const QString MaennlGesamtwertung = QStringLiteral("m\u00E4nnl. Gesamtwertung");
inline const QString WeiblGesamtwertung = QStringLiteral("weibl. Gesamtwertung");
inline bool istGesamtwertung(const QString& ak)
{
    return ak == Gesamtwertung || ak == MaennlGesamtwertung || ak == WeiblGesamtwertung;
}

// --- The results file ----------------------------------------------------------------------------

// `ZeitListe`: the records of the event's results file. An event whose first competition has a
// capture mask above 2 (lap and hour runs) keeps lap records, every other event time records; the
// file holds one kind only, so the kind never follows the competition chosen first.
struct ZeitListe {
    bool rundenSaetze = false; // the file holds 104-byte lap records
    QList<TZwischenZeiten> zeiten;
    QList<TRundenSatz> runden;

    bool isEmpty() const { return zeiten.isEmpty() && runden.isEmpty(); }
    bool enthaelt(int startnummer) const; // a record of either kind exists for the start number
    // The last lap record of the start number: the newest of the one per counted lap that the
    // lap-counting program writes. Null when there is none.
    const TRundenSatz* rundenSatz(int startnummer) const;
};

struct ZeitListeLaden {
    ZeitListe liste;
    bool gelesen = false; // false: the file could not be read (message says why)
    qsizetype ignorierteBytes = 0; // a torn last record, left out
    QString meldung; // German message of a failure or of a torn tail; empty when all is well
};

// `ErgebnisseNachladen`: reads the results file of the event file `wettkampfDateiName` ("Lauf.vrz"
// beside "Lauf.vca") with the record kind of the event's first competition.
ZeitListeLaden ErgebnisseNachladen(const QStringList& wettkampfdatei, const QString& wettkampfDateiName);

// `GetDSZwischenZeitListe`: a copy of the first time record of the start number; an all-zero
// record when there is none or the start number text is not a number. A split count
// (`MaxZwischenZeiten`) outside 0 to 11 is replaced by the split count of the record's competition
// (0 when that is unreadable or outside 0 to 11 as well).
TZwischenZeiten GetDSZwischenZeitListe(
    const QStringList& wettkampfdatei, const QString& startnummer, const QList<TZwischenZeiten>& zeiten);

// L(i): slot i (1 to 11) of the record in days; 0 for any other i.
double Slot(const TZwischenZeiten& record, int i);

// The number of split times of a competition: 0 when unreadable or outside 0 to 11.
int AnzahlZwischenZeiten(const QStringList& wettkampfdatei, const QString& wettbewerb);

// --- Relay runners -------------------------------------------------------------------------------

// `ReadStaffelTN` on the relay lines: the runners of the start number's team in file order.
QList<TStaffelTN> StaffelLaeufer(const QStringList& staffelliste, const QString& startnummer);

// --- Age classes and special scorings ------------------------------------------------------------

// `AKListeErstellen`: the age classes of a competition (its mapping block, else all of [Klassen]).
QStringList AKListeErstellen(const QStringList& wettkampfdatei, const QString& wettbewerb);

// A special scoring as the lists name it (`Sonderwertungszeilen`).
struct Sonderwertungszeile {
    QString wettbewerbe; // the block's competition line ("Lauf;")
    QString id; // "[2]"
    QString name;
    bool gehoertZu(const QString& wettbewerb) const; // the competition line starts with it and ";"
};
QList<Sonderwertungszeile> SonderwertungszeilenErstellen(const QStringList& wettkampfdatei);

// --- Result lists -------------------------------------------------------------------------------

// `Etappe`: an individual list of a stage-race scoring, ranked by the stage totals.
enum class ListenArt { Einzel, Team, Sonder, Etappe };

// An entry of `WettbewerbsAuswahl` taken apart: "Lauf", "Lauf [2]" (the 2nd team scoring) or
// "Lauf;[3]" (a special scoring).
struct WettbewerbsEintrag {
    QString disziplin;
    int teamNummer = 1;
    QString sonderwertungId; // "[3]"
};
WettbewerbsEintrag EintragZerlegen(const QString& eintrag, ListenArt art);

// What a result list looks up for its competition before its rows are built.
struct Wettbewerbsdaten {
    ListenArt art = ListenArt::Einzel;
    QString disziplin; // `AktDisziplin`
    QString ueberschrift; // the competition name as headings show it (the title of a special evaluation)
    int erfassungsmaske = 1; // `AktErfassungsmaske`
    int nettomodus = 0; // `AktNettomodus`
    int anzahlZwischenZeiten = 0;
    int wertungsmodus = 0; // `AktWertungsmodus`
    int teamNummer = 1;
    int staffelgroesse = 0;
    bool staffel() const { return staffelgroesse > 0; }
    QString sonderwertungId;
    QString sonderwertungName;
    QStringList teilstrecken; // leg names of the competition (fields 4 on of its third line)
    QString etappenwertung; // stage lists: the stage scoring (`AktEtappenwertung`)
    QStringList etappenstrecken; // stage lists: the course of every stage, stage 1 first
    QStringList altersklassen; // `AKListeErstellen`
    QStringList auswahl; // all chosen entries: a special evaluation ranks them together
};
Wettbewerbsdaten WettbewerbsdatenLesen(
    const QStringList& wettkampfdatei, const QString& eintrag, ListenArt art, const Listenoptionen& optionen);

// Status of a ranked row from its marker: 0 finisher, 1 AW, 2 disq., 3 DNF, 4 ZL, 5 DNS.
int ZeilenStatus(const QString& zeile);

// The non-finisher rows appended to an individual list (status groups, then not-started rows).
// A participant line whose start number is not a number gets none.
QStringList NichtFinisherZeilen(const QStringList& wettkampfdatei, const QString& wettbewerb,
    const ZeitListe& zeitliste, const Listenoptionen::ErgebnislisteWerte& optionen);

// `ErgebnisZeilen` of one competition: the ranked rows ("place;female;male;class;performance;"
// + participant line), for team lists the team rows, for individual lists followed by the
// non-finisher rows. `akAuswahl` gives the team classes of team lists. Notices for the user
// (unreadable results) go to `meldungen`.
QStringList ErgebnisZeilenErstellen(const QStringList& wettkampfdatei, const Wettbewerbsdaten& wettbewerb,
    const QStringList& akAuswahl, const ZeitListe& zeitliste, const Listenoptionen& optionen, Zeitaufloesung aufloesung,
    QStringList* meldungen = nullptr);

// One line of a relay runner under a relay row.
struct Laeuferzeile {
    QString name; // "FamName, Vorname"
    QString zeit; // leg time, "-" when none; empty without times
    QString kumuliert; // cumulative time, "-" when none
    bool mitZeiten = false;
};

// One member line under a team row.
struct Mitgliedszeile {
    QString startnummer;
    QString name; // "Name, Vorname"; empty when no participant has the start number
    QString altersklasse;
    QString runden; // laps from the lap record (capture masks above 2)
    QString uebergabe; // relay mode: the part up to the hand-over, with unit; "-" when there is none
    QString ergebnis; // the member's result as printed
    bool nichtGewertet = false; // the result carries "*"
};

// One printed row of a result list with the text of every column.
struct ListenZeile {
    bool team = false;
    int status = 0;
    QString platz; // first column, with "." ; empty without place
    QString gesamtPlatz; // field 1
    QString maennlPlatz; // field 3, empty for "-1"
    QString weiblPlatz; // field 2, empty for "-1"
    QString akPlatz; // field 4
    QString startnummer;
    QString name; // "Name, Vorname"; the team (club) for relay rows and team rows
    QString altersklasse;
    QString verein;
    QString bundesland; // "BY"...; empty when field 14 is no valid index
    QString nation;
    QString dlv; // "x" when participant field 19 is "1"
    QString runden; // laps (capture masks above 2), empty when none
    QString leistung; // the performance with unit, shortened; "DNF " / "DNS "
    QString nettozeit; // net mode 1, masks below 3
    QStringList zwischenzeiten; // split columns: "split" or "split (cumulative)"
    // Stage lists: every stage's gross time and net time (net mode 1), shortened; "0" for a stage
    // without result.
    QStringList etappenBrutto;
    QStringList etappenNetto;
    QList<Laeuferzeile> laeufer;
    QList<Mitgliedszeile> mitglieder;
};

// The rows of one entry of `AKAuswahl`.
struct KlassenBlock {
    QString ausdruckAK; // the class, an overall ranking or the team class
    QList<ListenZeile> zeilen;
    int finisher = 0; // printed rows of status 0
};

// One competition's result list, as every medium prints it.
struct ErgebnisListe {
    Wettbewerbsdaten wettbewerb;
    QString listenbezeichnung; // "Ergebnisliste", "Siegerehrungsliste (Plätze 1 - 3)" ...
    QList<KlassenBlock> klassen; // classes without rows are left out
    bool einzelzeitFussnote = false; // a member time marked "*" is printed
    // Stage lists: the stage race's name, organiser, place and date, which head the pages instead
    // of the master stage's event; empty for other lists.
    QStringList veranstaltung;
};

// The heading of a class block: the competition and the class as the lists write it.
QString KlassenUeberschrift(const Wettbewerbsdaten& wettbewerb, const QString& ausdruckAK);

// The whole result run of a list kind: one list per entry of `wettbewerbsAuswahl` (a special
// evaluation gives one list over all of them). With `Komplettprotokoll` the classes of each
// individual list are the overall rankings and all classes of the competition.
QList<ErgebnisListe> ErgebnislistenErstellen(const QStringList& wettkampfdatei, const QStringList& staffelliste,
    ListenArt art, const QStringList& wettbewerbsAuswahl, const QStringList& akAuswahl, const ZeitListe& zeitliste,
    const Listenoptionen& optionen, Zeitaufloesung aufloesung, QStringList* meldungen = nullptr);

// --- Stage-race lists ----------------------------------------------------------------------------

// One participant's row of the stage totals as texts.
struct Etappenzeiten {
    QStringList brutto; // per stage: the gross time; "99:99:99,99" or empty when there is none
    QStringList netto; // per stage: the net time (net mode 1)
    QString nettoGesamt; // the sum of the net times; empty when one cannot be read
};

// A stage scoring with its totals, as its result list needs it.
struct Etappenwertung {
    QString name; // `AktEtappenwertung`
    QStringList strecken; // the course of every stage, stage 1 (of the master stage) first
    QStringList veranstaltung; // the stage race's name, organiser, place and date
    // Start number text -> total over all stages; "DNF_" or "DNS_" marks a total that is no result.
    QHash<QString, QString> gesamtzeiten;
    // Start number text -> the status of the first stage that gives the participant one.
    QHash<QString, results::Etappenstatus> status;
    QHash<QString, Etappenzeiten> zeiten; // start number text -> stage times
};

// The result list of a stage scoring: the participants of stage 1's course in the master stage
// (the open event), ranked by their totals, with the non-finisher rows of an individual list and
// every stage's times. A runner with a status in any stage is not ranked and stands once, under
// the status of the first stage that gives one: out of competition, disqualified or time limit
// always, "DNF" or "DNS" in a later stage as not finished (the race was started), in the master
// stage as in a list of one event unless a later stage has his time; a runner whose total lacks a
// stage ("DNF_": a time in some stage, none in another, the master stage included) as not finished.
// With `Komplettprotokoll` its classes are the overall rankings and all classes.
ErgebnisListe EtappenlisteErstellen(const QStringList& wettkampfdatei, const QStringList& staffelliste,
    const Etappenwertung& wertung, const QStringList& akAuswahl, const ZeitListe& zeitliste,
    const Listenoptionen& optionen, Zeitaufloesung aufloesung);

// The federal-state codes of participant field 14, index 0 to 15.
const QStringList& Bundeslaender();

} // namespace velocan::output
