#pragma once

#include "core/time_text.h"
#include "output/certificates/certificate_layout.h"
#include "output/list_rows.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace velocan::certificates {

// Which participants get certificates: the series print's participant grid and rows, the
// certificate dialog's lists and place ranges, and the quick print's search. All of it reads
// the event lines it is given; nothing here shows anything.

// The first line of every block of "[Wettbewerbe]".
QStringList Wettbewerbe(const QStringList& wettkampfdatei);

// The time records a competition's certificates need: lap records for capture masks above 2,
// time records otherwise. A list of the other kind (or an empty one) is loaded again from the
// results file; a list of the right kind is kept.
struct ZeitListeStand {
    output::ZeitListe liste;
    bool geladen = false; // the file was read at least once
};
// German message when the file could not be read (the list is then empty); empty otherwise.
QString ZeitListeFuer(ZeitListeStand& stand, const QStringList& wettkampfdatei, const QString& wettkampfDateiName,
    int erfassungsmaske, bool neuLaden = false);

// --- Series print --------------------------------------------------------------------------

struct SerienFilter {
    bool alleTeilnehmer = false; // otherwise only those who ordered a certificate (field 10 "1")
    bool gedruckteAusblenden = true; // counter (field 11) above 0
    bool ohneLeistungIgnorieren = true; // no result or a status other than OK
};

struct SerienTeilnehmer {
    QString startnummer, name, vorname, verein;
    bool operator==(const SerienTeilnehmer&) const = default;
};

// The participants of a competition that pass the filters, in file order.
QList<SerienTeilnehmer> SerienTeilnehmerLesen(
    const QStringList& wettkampfdaten, const QString& wettbewerb, const SerienFilter& filter);

// The competition's ranked rows ("overall;female;male;class;performance;" + participant line) as
// the series print ranks them: unranked competitions (capture mask 0) get place 0 rows, and,
// unless participants without result are ignored, those get place -1 rows.
QStringList SerienRangzeilen(const QStringList& wettkampfdatei, const QString& wettbewerb, int erfassungsmaske,
    const output::ZeitListe& zeiten, bool zeitRunden, bool ohneLeistungIgnorieren, Zeitaufloesung aufloesung);

// The renderer rows (class + ";" + ranked row) of the chosen start numbers in their order, by an
// index of the ranked rows; numbers without a row are skipped.
QStringList SerienZeilen(const QStringList& rangzeilen, const QStringList& startnummern, bool ohneLeistungIgnorieren);

// --- Certificate dialog ------------------------------------------------------------------------

// Rows of a place range of the chosen classes (individual: "class;" + row; team rows as they are)
// and the notices of classes that lack some of the places.
struct Platzauswahl {
    QStringList zeilen;
    QStringList hinweise;
};
Platzauswahl PlaetzeWaehlen(const QStringList& ergebniszeilen, const QStringList& klassen, int von, int bis, bool team);

// The competitions of the dialog's list: for a special scoring its competitions; otherwise for
// individual certificates every competition whose first team scoring's mode is not 3, for team
// certificates the names of the team scorings, a name used k times listed as "name [k]".
QStringList DialogWettbewerbe(const QStringList& wettkampfdatei, bool team, const QString& sonderwertungId);
// The classes offered: the overall pair for the overall scoring; the special scoring's classes
// after the pair; a competition's classes; the team classes of its n-th team scoring.
QStringList DialogKlassen(const QStringList& wettkampfdatei, const QString& wettbewerb, bool team, int teamNummer,
    bool gesamtwertung, const QString& sonderwertungId);
// "Lauf [2]" gives "Lauf" and 2; a name without number 1.
std::pair<QString, int> TeamEintragZerlegen(const QString& eintrag);

// The special scorings offered: "Sonderwertung \"name\" [id]" for ids below 1000 (individual)
// or above 1000 (team).
QStringList Sonderwertungsauswahl(const QStringList& wettkampfdatei, bool team);
// "[id]" of such an entry; empty for the general scorings.
QString SonderwertungsKennung(const QString& eintrag);

// The male/female overall class of a participant's class in the competition.
QString Gesamtwertungsklasse(const QStringList& wettkampfdatei, const QString& wettbewerb, const QString& klasse);

// The free certificate's fields: every text element after an optional format record, with its
// label and its first text (a free text's own text, the event header for the header elements).
struct FreiesFeld {
    int element = 0;
    QString beschriftung;
    QString text;
};
QList<FreiesFeld> FreieFelder(const Urkundenlayout& layout, const QStringList& wettkampfdatei);

// --- Quick print -----------------------------------------------------------------------------

// A participant looked up by start number, with the result rows to print.
struct Schnellsuche {
    enum class Ergebnis { Unlesbar, NichtGefunden, KeinErgebnis, KeinTeamergebnis, Gefunden };
    Ergebnis ergebnis = Ergebnis::NichtGefunden;
    QString vorname, name, verein, wettbewerb, altersklasse, klasseAnzeige;
    int erfassungsmaske = 1;
    bool staffel = false;
    int nettomodus = 0;
    int teamwertungsmodus = 0;
    bool teamwertungen = false; // the competition has team scorings (information mode)
    QStringList zeilen; // renderer rows
    bool team = false; // the rows are team rows
    // The texts of the display: performance, single and overall result lines.
    QString leistung, einzel, gesamt;
    struct Mitglied {
        QString startnummer, name, leistung, runden;
    };
    QList<Mitglied> mitglieder;
};
Schnellsuche Schnellsuchen(const QStringList& wettkampfdatei, const QString& startnummerText,
    const output::ZeitListe& zeiten, bool zeitRunden, bool informationsmodus, int exemplare, bool gesamtwertungszeile,
    Zeitaufloesung aufloesung);

// A transponder number read by the certificate desk's reader: six hexadecimal characters.
std::optional<int> HexStartnummer(const QString& zeile);

} // namespace velocan::certificates
