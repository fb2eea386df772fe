/*
 * Decides who gets a certificate and builds the rows the certificate output prints, reading only
 * the event lines it is given. The series print filters participant lines, ranks a competition
 * into rows, then picks those rows by start number. The dialog functions list competitions,
 * classes and special scorings and cut a place range out of ranked rows. The quick print looks up
 * one start number and fills a Schnellsuche with its rows and display texts. ZeitListeFuer keeps
 * the loaded time list in a caller-owned ZeitListeStand, so the results file is read again only
 * when the list's kind no longer fits the capture mask or a reload is asked for.
 */
#include "output/certificates/certificate_selection.h"

#include "core/event_lines.h"
#include "core/event_lookups.h"
#include "core/results/ranking.h"
#include "core/results/team_results.h"
#include "core/team_scoring_blocks.h"
#include "output/certificates/certificate_layout.h"
#include "output/printed_lists.h"
#include "registration/special_scorings.h"

#include <QHash>
#include <QRegularExpression>

namespace velocan::certificates {

namespace el = eventlines;

namespace {

    // The performance text (field 8) of a participant without result; the series and quick print
    // compare against it to rank such participants apart.
    const QString kKeinErgebnis = QStringLiteral("99:99:99,99");

    // The participant lines, "[Teilnehmer]" up to "[Ende]".
    std::pair<int, int> teilnehmerBereich(const QStringList& wk)
    {
        const el::Section s = el::readingSection(wk, el::Teilnehmer);
        // A missing section gives the empty range, so every loop over it runs zero times.
        if (!s.valid())
            return { 0, 0 };
        return { s.begin, s.end };
    }

    // Parses the trimmed text; `sonst` on anything unreadable, e.g. " 12 " gives 12, "" or "x"
    // give `sonst`.
    int zahl(const QString& text, int sonst)
    {
        bool ok = false;
        const int n = text.trimmed().toInt(&ok);
        return ok ? n : sonst;
    }

    // Searches from the end, so the last lap record of a start number wins; "0" when the list
    // holds time records or no record matches.
    QString rundenText(const output::ZeitListe& zeiten, int stnr)
    {
        if (!zeiten.rundenSaetze)
            return QStringLiteral("0");
        for (qsizetype i = zeiten.runden.size() - 1; i >= 0; --i)
            if (zeiten.runden.at(i).Startnr == stnr)
                return QString::number(zeiten.runden.at(i).Runden);
        return QStringLiteral("0");
    }

} // namespace

QStringList Wettbewerbe(const QStringList& wk)
{
    QStringList namen;
    const el::Section s = el::readingSection(wk, el::Wettbewerbe);
    if (!s.valid())
        return namen;
    // A block's first line is its name; an empty block starts at the end marker (or past the
    // section) and adds nothing.
    for (const el::Block& b : el::blocks(wk, s, el::WettbewerbEnde))
        if (b.first < s.end && wk.at(b.first) != el::WettbewerbEnde)
            namen.append(wk.at(b.first));
    return namen;
}

QString ZeitListeFuer(ZeitListeStand& stand, const QStringList& wk, const QString& datei, int maske, bool neuLaden)
{
    // Capture masks 3 and 4 count laps, so they need lap records; lower masks need time records.
    const bool runden = maske > 2;
    // Example: loaded for mask 1 (time records), now asked for mask 3: rundenSaetze is false but
    // true is needed, so the file is read again.
    if (stand.geladen && !neuLaden && stand.liste.rundenSaetze == runden)
        return {};
    output::ZeitListeLaden l = output::ErgebnisseNachladen(wk, datei);
    stand.geladen = true;
    stand.liste = l.gelesen ? std::move(l.liste) : output::ZeitListe {};
    // A failed read still marks the empty list with the asked kind, so later calls with the same
    // mask do not retry until neuLaden is set.
    if (!l.gelesen)
        stand.liste.rundenSaetze = runden;
    return l.meldung;
}

// --- Series print --------------------------------------------------------------------------

QList<SerienTeilnehmer> SerienTeilnehmerLesen(const QStringList& wk, const QString& wettbewerb, const SerienFilter& f)
{
    QList<SerienTeilnehmer> liste;
    const auto [von, bis] = teilnehmerBereich(wk);
    for (int i = von; i < bis; ++i) {
        const QString& z = wk.at(i);
        const QStringList feld = el::fields(z);
        // Fields count from 1; a missing field reads as empty, so short lines fail the field 10
        // and field 6 checks.
        auto wert = [&feld](int n) { return n <= feld.size() ? feld.at(n - 1) : QString(); };
        // A participant is skipped for the placeholder result or for any nonzero status.
        if (f.ohneLeistungIgnorieren && (wert(8) == kKeinErgebnis || TeilnehmerStatusLesen(z, 0) != 0))
            continue;
        if (!f.alleTeilnehmer && wert(10) != u"1")
            continue;
        if (f.gedruckteAusblenden && zahl(wert(11), 0) > 0)
            continue;
        if (wert(6) != wettbewerb)
            continue;
        // Field 1 is the start number, 3 the family name, 2 the first name, 4 the club.
        liste.append({ wert(1), wert(3), wert(2), wert(4) });
    }
    return liste;
}

QStringList SerienRangzeilen(const QStringList& wk, const QString& wettbewerb, int maske,
    const output::ZeitListe& zeiten, bool zeitRunden, bool ohneLeistungIgnorieren, Zeitaufloesung aufloesung)
{
    QStringList zeilen;
    const auto [von, bis] = teilnehmerBereich(wk);
    if (maske > 0) {
        results::ResultListOptions o;
        o.zeitRunden = zeitRunden;
        o.erfassungsmaske = maske;
        o.aufloesung = aufloesung;
        // A lap list carries no split records, so the ranking gets an empty list of them instead.
        zeilen = results::ErgebnislisteErstellen(wk, wettbewerb, output::AKListeErstellen(wk, wettbewerb),
            zeiten.rundenSaetze ? QList<TZwischenZeiten> {} : zeiten.zeiten, o)
                     .texte();
    } else {
        // Unranked competition: each participant with a result gets place 0 as overall place and
        // in the column of their sex (female field 2, male field 3); the participant line follows
        // as fields 6 onward, so its start number is field 6 and its class field 12.
        for (int i = von; i < bis; ++i) {
            const QString& z = wk.at(i);
            if (el::field(z, 6) != wettbewerb || el::field(z, 8) == kKeinErgebnis)
                continue;
            const QString leistung = LeistungKuerzen(el::field(z, 8), maske);
            const bool m = KlasseMaennlich(wk, wettbewerb, el::field(z, 7)) == 1;
            zeilen.append((m ? QStringLiteral("0;;0;;") : QStringLiteral("0;0;;;")) + leistung + ';' + z);
        }
    }
    // Rows without result come after all ranked rows, marked with place -1 in the same two
    // columns.
    if (!ohneLeistungIgnorieren)
        for (int i = von; i < bis; ++i) {
            const QString& z = wk.at(i);
            if (el::field(z, 6) != wettbewerb || el::field(z, 8) != kKeinErgebnis)
                continue;
            const bool m = KlasseMaennlich(wk, wettbewerb, el::field(z, 7)) == 1;
            zeilen.append((m ? QStringLiteral("-1;;-1;;") : QStringLiteral("-1;-1;;;")) + kKeinErgebnis + ';' + z);
        }
    return zeilen;
}

QStringList SerienZeilen(const QStringList& rangzeilen, const QStringList& startnummern, bool ohneLeistungIgnorieren)
{
    QHash<QString, qsizetype> index;
    // Only the first row of each start number (field 6) is indexed; later duplicates are never
    // printed.
    for (qsizetype i = 0; i < rangzeilen.size(); ++i) {
        const QString nr = el::field(rangzeilen.at(i), 6);
        if (!index.contains(nr))
            index.insert(nr, i);
    }
    QStringList zeilen;
    // Output follows the order of `startnummern`, not the ranking; empty entries and numbers
    // without a row are skipped.
    for (const QString& nr : startnummern) {
        if (nr.isEmpty())
            continue;
        const auto it = index.constFind(nr);
        if (it == index.cend())
            continue;
        const QString& r = rangzeilen.at(*it);
        if (!ohneLeistungIgnorieren || el::field(r, 1) != u"-1")
            zeilen.append(el::field(r, 12) + ';' + r);
    }
    return zeilen;
}

// --- Certificate dialog ------------------------------------------------------------------------

Platzauswahl PlaetzeWaehlen(const QStringList& ergebniszeilen, const QStringList& klassen, int von, int bis, bool team)
{
    Platzauswahl a;
    // Each class is a separate pass over all rows, so a row can be picked once per class it
    // matches.
    for (const QString& klasse : klassen) {
        const bool m = klasse == output::MaennlGesamtwertung;
        const bool w = klasse == output::WeiblGesamtwertung;
        int hoechster = -1;
        for (const QString& r : ergebniszeilen) {
            int platz = -1;
            // Overall classes read the sex's overall place (male field 3, female field 2); other
            // classes take rows containing ";class;" and read the class place (field 4), or a team
            // row's place (field 1).
            if (m)
                platz = zahl(el::field(r, 3), -1);
            else if (w)
                platz = zahl(el::field(r, 2), -1);
            else if (r.contains(';' + klasse + ';'))
                platz = zahl(el::field(r, team ? 1 : 4), -1);
            else
                continue;
            // The highest place seen decides the notices; an unreadable place counts as -1.
            hoechster = std::max(hoechster, platz);
            if (platz >= von && platz <= bis)
                a.zeilen.append(team ? r : klasse + ';' + r);
        }
        // Example with von 1, bis 3: highest place 2 adds the second notice, no matching row
        // (highest -1) adds the first.
        if (hoechster < von)
            a.hinweise.append(QStringLiteral("In der Altersklasse \"%1\" sind die angeforderten Platzierungen nicht "
                                             "vorhanden.")
                                  .arg(klasse));
        else if (hoechster < bis)
            a.hinweise.append(QStringLiteral("In der Altersklasse \"%1\" k\u00F6nnen nicht alle angeforderten Urkunden "
                                             "gedruckt werden.")
                                  .arg(klasse));
    }
    return a;
}

std::pair<QString, int> TeamEintragZerlegen(const QString& eintrag)
{
    // Only a trailing " [digits]" splits; "Lauf [x]" stays whole with 1. Digits too large for int
    // give 0.
    static const QRegularExpression re(QStringLiteral("^(.*) \\[(\\d+)\\]$"));
    const auto m = re.match(eintrag);
    if (!m.hasMatch())
        return { eintrag, 1 };
    return { m.captured(1), m.captured(2).toInt() };
}

QStringList DialogWettbewerbe(const QStringList& wk, bool team, const QString& sonderwertungId)
{
    QStringList liste;
    if (!sonderwertungId.isEmpty()) {
        // Entries with no special scoring matching the id give an empty list.
        for (const SpecialScoringBlock& b : SpecialScorings::read(wk))
            if (b.idLine == sonderwertungId)
                for (const QString& c : b.competitions)
                    if (!c.isEmpty())
                        liste.append(c);
        return liste;
    }
    if (team) {
        for (const TeamScoringBlock& b : teamscoringblocks::all(wk)) {
            // Counts the entries already listed that begin with this block's competition, so a
            // second block for "Lauf" is listed as "Lauf [2]".
            const qsizetype k = std::count_if(
                liste.cbegin(), liste.cend(), [&b](const QString& s) { return s.startsWith(b.competition); });
            liste.append(k == 0 ? b.competition : QStringLiteral("%1 [%2]").arg(b.competition, QString::number(k + 1)));
        }
        return liste;
    }
    for (const QString& w : Wettbewerbe(wk)) {
        const QList<TeamScoringBlock> t = teamscoringblocks::of(wk, w);
        // A competition whose first team scoring has mode 3 is left out of the individual list.
        if (t.isEmpty() || t.first().scoringMode != 3)
            liste.append(w);
    }
    return liste;
}

QStringList DialogKlassen(const QStringList& wk, const QString& wettbewerb, bool team, int teamNummer,
    bool gesamtwertung, const QString& sonderwertungId)
{
    QStringList klassen;
    // Individual certificates get the male/female overall pair for the overall scoring and ahead
    // of a special scoring's classes.
    if (!team && (gesamtwertung || !sonderwertungId.isEmpty()))
        klassen << output::MaennlGesamtwertung << output::WeiblGesamtwertung;
    if (!team && gesamtwertung)
        return klassen;
    if (!sonderwertungId.isEmpty()) {
        for (const SpecialScoringBlock& b : SpecialScorings::read(wk))
            if (b.idLine == sonderwertungId)
                for (const QString& c : b.classes)
                    if (!c.isEmpty())
                        klassen.append(c);
        return klassen;
    }
    if (team) {
        const QList<TeamScoringBlock> t = teamscoringblocks::of(wk, wettbewerb);
        // The team number counts from 1; one out of range gives an empty list.
        if (teamNummer >= 1 && teamNummer <= t.size())
            for (const QString& z : t.at(teamNummer - 1).teamClassLines)
                if (el::fieldCount(z) > 1)
                    klassen.append(el::field(z, 1));
        return klassen;
    }
    const el::Section s = el::readingSection(wk, el::Wettbewerbe);
    if (!s.valid())
        return klassen;
    for (int i = s.begin; i < s.end; ++i)
        if (wk.at(i) == wettbewerb) {
            // A competition's classes start three lines after its name line and run to its end
            // marker; only the first line equal to the name is used.
            for (int k = i + 3; k < s.end && wk.at(k) != el::WettbewerbEnde; ++k)
                klassen.append(wk.at(k));
            break;
        }
    return klassen;
}

QStringList Sonderwertungsauswahl(const QStringList& wk, bool team)
{
    QStringList liste;
    for (const SpecialScoringBlock& b : SpecialScorings::read(wk)) {
        // Entries without id are skipped; id 1000 itself is offered neither for individual nor for
        // team certificates.
        if (!b.id || (team ? *b.id <= 1000 : *b.id >= 1000))
            continue;
        liste.append(QStringLiteral("Sonderwertung \"%1\" %2").arg(b.Bezeichnung, b.idLine));
    }
    return liste;
}

QString SonderwertungsKennung(const QString& eintrag)
{
    const qsizetype i = eintrag.lastIndexOf('[');
    // Everything from the last '[' on, e.g. "Sonderwertung \"X\" [12]" gives "[12]"; no '[' gives
    // empty.
    return i < 0 ? QString() : eintrag.mid(i);
}

QString Gesamtwertungsklasse(const QStringList& wk, const QString& wettbewerb, const QString& klasse)
{
    return KlasseMaennlich(wk, wettbewerb, klasse) == 1 ? output::MaennlGesamtwertung : output::WeiblGesamtwertung;
}

QList<FreiesFeld> FreieFelder(const Urkundenlayout& layout, const QStringList& wk)
{
    const Veranstaltungsdaten kopf = output::VeranstaltungLesen(wk);
    QList<FreiesFeld> felder;
    for (int i = 0; i < layout.elemente.size(); ++i) {
        const Layoutelement& e = layout.elemente.at(i);
        if (e.istFormat() || e.istBild() || e.Bezeichnung.isEmpty())
            continue;
        FreiesFeld f;
        // The element's index in the layout, so the entered text can be written back to that
        // element.
        f.element = i;
        // The label and " :" are cut to 22 characters together.
        f.beschriftung = (e.Bezeichnung + QStringLiteral(" :")).left(22);
        // The checks are not exclusive: the last label match sets the text, e.g. a label
        // containing both "Datum" and "Ort" gets the place.
        if (e.Bezeichnung.contains(QStringLiteral("freier Text")))
            f.text = e.Inhalt;
        if (e.Bezeichnung.contains(QStringLiteral("Veranstaltung")))
            f.text = kopf.Name;
        if (e.Bezeichnung.contains(QStringLiteral("Veranstalter")))
            f.text = kopf.Veranstalter;
        if (e.Bezeichnung.contains(QStringLiteral("Datum")))
            f.text = kopf.Datum;
        if (e.Bezeichnung.contains(QStringLiteral("Ort")))
            f.text = kopf.Ort;
        felder.append(f);
    }
    return felder;
}

// --- Quick print -----------------------------------------------------------------------------

Schnellsuche Schnellsuchen(const QStringList& wk, const QString& startnummerText, const output::ZeitListe& zeiten,
    bool zeitRunden, bool info, int exemplare, bool gesamtwertungszeile, Zeitaufloesung aufloesung)
{
    using E = Schnellsuche::Ergebnis;
    Schnellsuche s;
    bool ok = false;
    // A start number that is no integer ends the search with Unlesbar.
    const int stnr = startnummerText.trimmed().toInt(&ok);
    if (!ok) {
        s.ergebnis = E::Unlesbar;
        return s;
    }
    const auto [von, bis] = teilnehmerBereich(wk);
    int zeile = -1;
    // The first participant line of the number is used.
    for (int i = von; i < bis; ++i)
        if (el::startNumber(wk.at(i)) == stnr) {
            zeile = i;
            break;
        }
    if (zeile < 0) {
        s.ergebnis = E::NichtGefunden;
        return s;
    }
    const QString& z = wk.at(zeile);
    s.vorname = el::field(z, 2);
    s.name = el::field(z, 3);
    s.verein = el::field(z, 4);
    s.wettbewerb = el::field(z, 6);
    s.altersklasse = el::field(z, 7);
    // An unreadable capture mask counts as 0, which the series ranking treats as unranked.
    s.erfassungsmaske = zahl(ErfassungsmaskeLesen(wk, s.wettbewerb), 0);
    s.staffel = StaffelgroesseLesen(wk, s.wettbewerb) > 0;
    s.nettomodus = NettomodusLesen(wk, s.wettbewerb);
    s.klasseAnzeige = gesamtwertungszeile ? Gesamtwertungsklasse(wk, s.wettbewerb, s.altersklasse) : s.altersklasse;

    // Participants without result are ignored here, so they get no individual row and end as
    // KeinErgebnis.
    const QStringList rang
        = SerienRangzeilen(wk, s.wettbewerb, s.erfassungsmaske, zeiten, zeitRunden, true, aufloesung);
    const QString nr = QString::number(stnr);

    if (info) {
        const QList<TeamScoringBlock> bloecke = teamscoringblocks::of(wk, s.wettbewerb);
        s.teamwertungen = !bloecke.isEmpty();
        results::ResultList einzel;
        // The individual team-list ranking is built only when team scorings exist, and every team
        // scoring's ranking uses it.
        if (s.teamwertungen) {
            results::ResultListOptions o;
            o.mannschaftsliste = true;
            o.zeitRunden = zeitRunden;
            o.erfassungsmaske = s.erfassungsmaske;
            o.aufloesung = aufloesung;
            einzel = results::ErgebnislisteErstellen(wk, s.wettbewerb, output::AKListeErstellen(wk, s.wettbewerb),
                zeiten.rundenSaetze ? QList<TZwischenZeiten> {} : zeiten.zeiten, o);
        }
        for (int n = 1; n <= bloecke.size(); ++n) {
            // Each team scoring overwrites the mode, so the last one's mode remains.
            s.teamwertungsmodus = results::MannschaftWertungsmodus(wk, s.wettbewerb, n).value_or(0);
            const QString teamklasse = results::TeamAltersklasseErmitteln(wk, s.wettbewerb, s.altersklasse, n);
            if (teamklasse.isEmpty())
                continue;
            for (const results::TeamRow& t :
                results::MannschaftswertungErstellen(wk, s.wettbewerb, teamklasse, s.erfassungsmaske, n, einzel, {})) {
                const QString text = t.text();
                // Members stand in a team row as "nr{performance}", so ";nr{" finds the
                // participant's team.
                if (!text.contains(';' + nr + '{'))
                    continue;
                // Each matching team row is added once per copy; zero or negative copies still
                // give one.
                for (int k = 0; k < std::max(1, exemplare); ++k)
                    s.zeilen.append(text);
                s.team = true;
            }
        }
        if (s.teamwertungen && !s.team) {
            s.ergebnis = E::KeinTeamergebnis;
            return s;
        }
    }
    // Prefixing the class shifts the ranked fields by one: 1 overall place, 4 class place, 5
    // performance.
    if (!s.team)
        for (const QString& r : rang)
            if (el::field(r, 6) == nr)
                s.zeilen.append(s.altersklasse + ';' + r);
    if (s.zeilen.isEmpty()) {
        s.ergebnis = E::KeinErgebnis;
        return s;
    }
    // The display texts come from the last row; repeated copies of a row are identical.
    const QString& letzte = s.zeilen.last();
    const QStringList f = letzte.split(';');
    auto feld = [&f](int i) { return i < f.size() ? f.at(i) : QString(); };
    if (!s.team) {
        s.leistung = LeistungFormatieren(feld(5), s.erfassungsmaske);
        if (s.erfassungsmaske == 3 || s.erfassungsmaske == 4)
            s.leistung += QStringLiteral(" / ") + rundenText(zeiten, stnr) + QStringLiteral(" R.");
        s.einzel = QStringLiteral("AK-Platz: ") + feld(4);
        s.gesamt = QStringLiteral("Gesamtplatz: ") + feld(1);
    } else {
        int summe = 0;
        // Team row fields from 7 on are members; entries without '{' are not.
        for (int i = 7; i < f.size(); ++i) {
            const QString& m = f.at(i);
            const qsizetype auf = m.indexOf('{');
            if (auf < 0)
                continue;
            Schnellsuche::Mitglied g;
            g.startnummer = m.left(auf);
            QString leistung = m.mid(auf + 1, m.size() - auf - 2);
            if (leistung.startsWith('*'))
                leistung.remove(0, 1);
            // Name is "family, first", each cut to 40 characters; a member without a participant
            // line keeps name and performance empty.
            for (int k = von; k < bis; ++k)
                if (el::startNumberText(wk.at(k)) == g.startnummer) {
                    g.name = el::field(wk.at(k), 3).left(40) + QStringLiteral(", ") + el::field(wk.at(k), 2).left(40);
                    g.leistung = LeistungFormatieren(el::field(wk.at(k), 8).left(20), s.erfassungsmaske);
                    break;
                }
            // Lap masks sum every member's laps for the team line.
            if (s.erfassungsmaske == 3 || s.erfassungsmaske == 4) {
                const QString r = rundenText(zeiten, g.startnummer.toInt());
                summe += r.toInt();
                g.runden = r + QStringLiteral(" R. ");
            }
            s.mitglieder.append(g);
        }
        const QString bezeichnung = feld(5);
        // Avoids doubling the word when the team designation already contains it.
        s.leistung = bezeichnung.contains(QStringLiteral("Mannschaftswertung"))
            ? bezeichnung
            : QStringLiteral("Mannschaftswertung ") + bezeichnung;
        s.einzel = QStringLiteral("Teamleistung: ") + LeistungFormatieren(feld(6), s.erfassungsmaske);
        if (s.erfassungsmaske == 3 || s.erfassungsmaske == 4)
            s.einzel += QStringLiteral(" / %1 R.").arg(summe);
        s.gesamt = QStringLiteral("Team-Platz: ") + feld(0);
    }
    s.ergebnis = E::Gefunden;
    return s;
}

std::optional<int> HexStartnummer(const QString& zeile)
{
    // Only the first six characters must be hexadecimal and the rest is ignored; e.g. "00001A"
    // gives 26. Six digits stay below 2^24, so the value fits in int.
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{6}"));
    if (!hex.match(zeile).hasMatch())
        return std::nullopt;
    return zeile.left(6).toInt(nullptr, 16);
}

} // namespace velocan::certificates
