/*
 * Prints start lists and result lists on a paged device through a PrintEngine. StartlistenDrucken
 * and ErgebnislistenDrucken each build an engine on the device and configure it through
 * einrichten, with options from DruckoptionenFuer and event lines from VeranstaltungLesen. They
 * then start the job, print every competition while the engine stays active, and collect the
 * outcome in DruckAbschliessen. Startlistendruck and Ergebnisdruck print one competition each:
 * they move seite().Y down in fixed millimetre steps, and before each step they check it against
 * Unterkante, breaking the page and repeating the class heading when the step would reach it.
 * Result lists first measure their right-hand columns over all rows, so the headings and every row
 * share the same positions.
 */
#include "output/printed_lists.h"

#include "core/event_header.h"
#include "registration/fee_text.h"
#include "registration/special_scorings.h"

#include <QDir>
#include <QPagedPaintDevice>

#include <algorithm>

namespace velocan::output {

namespace {

    // Maps a stored alignment number to the enum: 1 centred, 2 right, and any other value (0,
    // negative or out of range) left.
    Textausrichtung ausrichtung(int wert)
    {
        return wert == 1 ? Textausrichtung::Zentriert : wert == 2 ? Textausrichtung::Rechts : Textausrichtung::Links;
    }

    // Page foot, page break; the caller prints its heading again.
    void umbruch(PrintEngine& e)
    {
        // The foot is drawn before the break so it lands on the page that is finishing.
        e.SeitenfussDrucken();
        e.Seitenumbruch();
    }

    // A performance taken apart into its number and its unit (" min", " km"; empty when it has none).
    std::pair<QString, QString> leistungsteile(const QString& leistung)
    {
        // Splits at the first blank, and the unit keeps its leading blank: "12,5 km" gives "12,5"
        // and " km", while "1:02:03" gives the whole text and an empty unit.
        const qsizetype blank = leistung.indexOf(u' ');
        if (blank < 0)
            return { leistung, QString() };
        return { leistung.left(blank), leistung.mid(blank) };
    }

    // A performance: its number part ends at `ende`, the unit follows it.
    void leistungAus(PrintEngine& e, int ende, int y, const QString& leistung)
    {
        const auto [zahl, einheit] = leistungsteile(leistung);
        // The number ends at `ende` mm, and the unit starts at the same device x, so the two join
        // with no gap and no whole-millimetre rounding between them.
        e.TextRechts(ende, y, zahl);
        e.TextAusGeraet(e.geraetX(ende), y, einheit);
    }

    // A column of a printed list in whole millimetres: its left edge and its width, the widest of
    // its heading and its texts.
    struct Spalte {
        int links = 0;
        int breite = 0;
        int rechts() const { return links + breite; }
    };

    // Fits columns that stand side by side (given left to right, each at the left edge the list
    // gives it): the last keeps its place, every other moves left as far as it must to end
    // `abstand` millimetres before the next. No column moves right, so a list whose texts fit
    // keeps its layout.
    void spaltenEinpassen(const std::vector<Spalte*>& spalten, int abstand)
    {
        // Walks from the second-to-last column down to the first, so each column is checked
        // against its right neighbour after that neighbour has moved. Example with abstand 2 and
        // columns A{160,8}, B{167,6}, C{170,20}: B.links becomes min(167, 170−2−6) = 162, then
        // A.links becomes min(160, 162−2−8) = 152. With fewer than two columns the start index is
        // negative and nothing moves.
        for (auto i = static_cast<qsizetype>(spalten.size()) - 2; i >= 0; --i) {
            Spalte& s = *spalten.at(static_cast<std::size_t>(i));
            const Spalte& rechts = *spalten.at(static_cast<std::size_t>(i) + 1);
            // The min lets a column only move left, never right.
            s.links = std::min(s.links, rechts.links - abstand - s.breite);
        }
    }

    // --- Start lists ------------------------------------------------------------------------

    struct Startlistendruck {
        // All three references must outlive the printer. `spaltenbreite` is set by `ueberschrift`
        // and read by `zeile`, so a heading must come before the rows of a block.
        PrintEngine& e;
        const StartlistenWettbewerb& w;
        const Listenoptionen& o;
        int spaltenbreite = 0; // of the special-scoring columns

        // Both conditions are needed: the option asks for the columns, and the competition must
        // have at least one special scoring, which also keeps the division in the heading off
        // zero.
        bool sonderspalten() const { return o.Startliste.DruckSonderwertungen && !w.sonderwertungen.isEmpty(); }

        void ueberschrift(const QString& klasse)
        {
            Druckseite& s = e.seite();
            const int W = s.Papierbreite;
            e.setFarbe(Qt::black);
            e.setSchrift(12, true);
            s.X = 10;
            s.Y += 3;
            // With sorting by age class, the class name follows the competition name after three
            // blanks.
            e.TextAus(10, s.Y, o.Startliste.SortierungAK ? w.name + QStringLiteral("   ") + klasse : w.name);
            // A start time of "00:00" counts as none and is not printed.
            if (w.startzeit != u"00:00") {
                const QString text = QStringLiteral("Startzeit: ") + w.startzeit + QStringLiteral(" Uhr");
                // The offset is measured in the 12-point bold title font, before the switch to 9
                // points, and the 9-point text starts that far left of the paper's right edge.
                const int breite12 = e.textBreite(text);
                s.Y += 1;
                e.setSchrift(9, true);
                e.TextAusGeraet(e.geraetX(W) - breite12, s.Y, text);
            }
            s.Y += 6;
            e.setSchrift(9, true);
            e.TextRechts(20, s.Y, QStringLiteral("Stnr."));
            if (w.staffel) {
                e.TextAus(25, s.Y, QStringLiteral("Verein/Team"));
                e.TextAus(105, s.Y, QStringLiteral("Altersklasse"));
            } else {
                e.TextAus(25, s.Y, QStringLiteral("Name, Vorname"));
                e.TextAus(75, s.Y, QStringLiteral("Geb."));
                e.TextAus(87, s.Y, QStringLiteral("Altersklasse"));
                e.TextAus(115, s.Y, QStringLiteral("Verein"));
            }
            if (sonderspalten()) {
                const auto k = static_cast<int>(w.sonderwertungen.size());
                // The 100 mm are shared out by integer division: 3 scorings give 33 mm each, with
                // the remaining millimetre unused.
                spaltenbreite = 100 / k;
                int x = 167;
                for (const Sonderwertungszeile& sw : w.sonderwertungen) {
                    // Long names shrink down to a readable size and are elided below it.
                    e.TextEinpassen(x, s.Y, spaltenbreite, sw.name, 5);
                    x += spaltenbreite;
                }
            }
            if (o.Startliste.StartGeld)
                e.TextAus(W - 22, s.Y, QStringLiteral("Startgeld"));
            // A relay list has a second heading line for its runners, indented to 28 mm like the
            // runner lines.
            if (w.staffel) {
                s.Y += 4;
                e.TextAus(28, s.Y, QStringLiteral("Name, Vorname"));
            }
            // The rule goes 5 mm below the heading line. Y then steps back 2 mm, so the first row
            // (Y + 4) sits 2 mm under the rule.
            s.X = 10;
            s.Y += 5;
            e.LinieZeichnen();
            s.Y -= 2;
        }

        void zeile(const StartlistenZeile& z)
        {
            Druckseite& s = e.seite();
            const int W = s.Papierbreite;
            s.X = 10;
            e.setSchrift(9, false);
            // A row turns red when fees are printed and its fee is negative; every row sets its
            // own colour, so the red does not carry over.
            e.setFarbe(o.Startliste.StartGeld && z.startgeldCent() < 0 ? QColor(Qt::red) : QColor(Qt::black));
            s.Y += 4;
            e.TextRechts(20, s.Y, z.startnummer);
            if (w.staffel) {
                e.TextAus(25, s.Y, z.verein);
                e.TextImRechteck(105, s.Y, 4, 26, z.altersklasse);
            } else {
                e.TextImRechteck(25, s.Y, 4, 48, z.name + QStringLiteral(", ") + z.vorname);
                e.TextAus(75, s.Y, z.jahrgang);
                e.TextImRechteck(87, s.Y, 4, 26, z.altersklasse);
                // The club cell is narrower when the special-scoring columns follow, so the club
                // is cut before them.
                e.TextImRechteck(115, s.Y, 4, sonderspalten() ? 56 : 65, z.verein);
            }
            if (sonderspalten() && !z.sonderwertungen.isEmpty()) {
                // A competition's scoring id is matched in the form "[n]" against the numbers
                // taken from the row's scoring marks: id "[3]" matches n = 3.
                const QList<int> ids = scoringmarks::ids(z.sonderwertungen);
                for (qsizetype j = 0; j < w.sonderwertungen.size(); ++j) {
                    const QString& id = w.sonderwertungen.at(j).id;
                    const bool dabei = std::any_of(
                        ids.cbegin(), ids.cend(), [&id](int n) { return id == u'[' + QString::number(n) + u']'; });
                    if (dabei)
                        e.TextAus(172 + static_cast<int>(j) * spaltenbreite + 2, s.Y, QStringLiteral("X"));
                }
            }
            if (o.Startliste.StartGeld)
                e.TextRechts(W - 8, s.Y, money::formatWithCurrency(z.startgeldCent(), QStringLiteral("\u20AC")));
        }

        // `weitere` tells whether another competition follows this one; it decides the page break
        // at the end.
        void drucken(bool weitere)
        {
            Druckseite& s = e.seite();
            for (qsizetype b = 0; b < w.bloecke.size(); ++b) {
                const StartlistenBlock& block = w.bloecke.at(b);
                // Class blocks after the first are set 3 mm apart.
                if (b > 0)
                    s.Y += 3;
                // A block starts on a new page unless 20 mm remain for its heading and first rows.
                if (s.Y + 20 >= s.Unterkante)
                    umbruch(e);
                ueberschrift(block.klasse);
                int anzahl = 0;
                for (const StartlistenZeile& z : block.zeilen) {
                    zeile(z);
                    if (w.staffel) {
                        // The runners are looked up by start number; `value` gives an empty list
                        // for a number with none.
                        for (const TStaffelTN& tn : w.laeufer.value(z.startnummer)) {
                            // Each runner line gets its own 10 mm check. After a break the heading
                            // is repeated and the row font set again, because the heading leaves a
                            // bold font and the runner lines set none.
                            if (s.Y + 10 >= s.Unterkante) {
                                umbruch(e);
                                ueberschrift(block.klasse);
                                e.setSchrift(9, false);
                            }
                            s.Y += 4;
                            e.TextAus(28, s.Y, tn.FamName + QStringLiteral(", ") + tn.Vorname);
                        }
                    }
                    ++anzahl;
                    // Checked after each row and its runners, so the next row always finds at
                    // least 10 mm above Unterkante.
                    if (s.Y + 10 >= s.Unterkante) {
                        umbruch(e);
                        ueberschrift(block.klasse);
                    }
                }
                if (o.Startliste.SortierungAK) {
                    // A class with no rows gets no closing rule, only 2 mm of space before its
                    // count.
                    if (anzahl > 0) {
                        s.X = 10;
                        s.Y += 5;
                        e.LinieZeichnen();
                    } else {
                        s.Y += 2;
                    }
                    s.Y += 2;
                    e.setSchrift(9, false);
                    e.setFarbe(Qt::black);
                    e.TextRechts(s.Papierbreite - 10, s.Y,
                        QString::number(anzahl) + QStringLiteral(" Teilnehmer in dieser Altersklasse"));
                }
            }
            s.X = 10;
            s.Y += 5;
            e.LinieZeichnen();
            s.Y += 4;
            e.setSchrift(9, false);
            e.setFarbe(Qt::black);
            // The total comes from the competition's own count (`w.anzahl`), not from the
            // per-class counts summed here.
            e.TextRechts(
                s.Papierbreite - 10, s.Y, QString::number(w.anzahl) + QStringLiteral(" Teilnehmer auf dieser Strecke"));
            // Without continuous printing the next competition starts on a new page. The last one
            // (weitere false) breaks nothing, so no blank page follows it.
            if (!o.Startliste.Fortlaufend && weitere)
                umbruch(e);
        }
    };

    // --- Result lists -----------------------------------------------------------------------

    // The columns of a result list as its heading places them (mm; -1: not printed).
    struct Spalten {
        // The heading fills these afresh each time it is printed, and the rows read them. name 52
        // and nameBreite 35 are the values a heading with every place column and start numbers
        // also gives.
        int gesamtEnde = -1;
        int maennlEnde = -1;
        int weiblEnde = -1;
        int stnrEnde = -1;
        int name = 52;
        int nameBreite = 35;
        int klasse = -1;
        int akPlatzEnde = -1;
        int verein = -1;
        int vereinBreite = 48;
        int bundesland = -1;
        int nation = -1;
    };

    // Where the columns right of the club stand on an individual row (mm; -1: not printed),
    // fitted once per list to the widest text of each and its heading.
    struct RechteSpalten {
        int bundesland = -1; // left edge
        int nation = -1; // left edge
        int rundenEnde = -1; // the laps end here
        int leistungEnde = -1; // the number of the performance (gross time) ends here, its unit follows
        int leistungRechts = -1; // the performance column ends here, units included
        int nettoEnde = -1; // "(net time)" ends here
        int dlv = -1; // left edge of the association mark
        int erste = -1; // left edge of the first of them: the club ends before it
    };

    // How far the association mark "x" of a row stands in from the left edge of its heading "DLV" (mm).
    constexpr int kDlvEinzug = 4;

    // `rs` is computed once per list, before any heading, and the headings and individual rows all
    // read it. `sp` is rebuilt by every heading and describes the block below it.
    struct Ergebnisdruck {
        PrintEngine& e;
        const ErgebnisListe& liste;
        const Listenoptionen& o;
        Spalten sp;
        RechteSpalten rs;

        const Wettbewerbsdaten& w() const { return liste.wettbewerb; }
        bool team() const { return w().art == ListenArt::Team; }
        // Net-time lists print their rows one point smaller (8 instead of 9).
        int zeilenSchrift() const { return w().nettomodus == 1 ? 8 : 9; }
        // The gross time and the net time side by side instead of one performance.
        bool bruttoNetto() const
        {
            return w().nettomodus == 1 && w().erfassungsmaske < 3
                && (w().art == ListenArt::Einzel || w().art == ListenArt::Etappe);
        }
        // "12:34" becomes "(12:34)". The fitting and the row printing both use it, so the measured
        // and the drawn text are the same.
        static QString nettoText(const QString& nettozeit) { return u'(' + nettozeit + u')'; }

        // The widest of `texte` in whole millimetres, in the row font (bold: `fett`).
        int breitester(const QStringList& texte, bool fett)
        {
            // Leaves the row font set as a side effect. An empty list gives 0, and millimeterX
            // rounds up, so a text 7.2 mm wide counts as 8.
            e.setSchrift(zeilenSchrift(), fett);
            int breite = 0;
            for (const QString& t : texte)
                breite = std::max(breite, e.textBreite(t));
            return e.millimeterX(breite);
        }

        // Measures the columns right of the club over every row of the list, with their headings,
        // and fits them side by side: no text of a row and no heading runs into its neighbour, however
        // long a time, and a list whose texts fit keeps its places.
        void rechteSpaltenEinpassen()
        {
            const auto& eo = o.Ergebnisliste;
            const int W = e.seite().Papierbreite;
            const int maske = w().erfassungsmaske;
            // Collects the texts of every row in every class block, so each column is as wide as
            // its widest text anywhere in the list, not only on one page.
            QStringList laender, nationen, runden, zahlen, einheiten, netto;
            for (const KlassenBlock& block : liste.klassen) {
                for (const ListenZeile& z : block.zeilen) {
                    laender.append(z.bundesland);
                    nationen.append(z.nation);
                    runden.append(z.runden);
                    const auto [zahl, einheit] = leistungsteile(z.leistung);
                    zahlen.append(zahl);
                    einheiten.append(einheit);
                    // Rows with no net time add nothing, so an empty net column is as wide as its
                    // heading.
                    if (!z.nettozeit.isEmpty())
                        netto.append(nettoText(z.nettozeit));
                }
            }
            // Relay rows print their times in bold.
            const bool zeitenFett = w().staffel();
            // A column is the wider of its bold heading and its widest content.
            const auto spalte
                = [this](const QString& kopf, int breite) { return std::max(breitester({ kopf }, true), breite); };
            std::vector<Spalte*> folge;
            // The left edge of the state column depends on the list: 160 mm with laps, 155 mm in
            // net mode, otherwise 165 mm. The nation column starts 7 mm to its right.
            const int bl = maske > 2 ? 160 : w().nettomodus == 1 ? 155 : 165;
            Spalte land { bl, spalte(QStringLiteral("BL"), breitester(laender, false)) };
            if (eo.Bundesland)
                folge.push_back(&land);
            Spalte nation { bl + 7, spalte(QStringLiteral("Nat"), breitester(nationen, false)) };
            if (eo.Nation)
                folge.push_back(&nation);
            Spalte rundenSpalte { 0, spalte(QStringLiteral("Rund."), breitester(runden, false)) };
            // The laps column ends at 181 mm, whatever its width.
            rundenSpalte.links = 181 - rundenSpalte.breite;
            if (maske > 2)
                folge.push_back(&rundenSpalte);
            // The widest unit and the widest number are measured apart and added, even when they
            // come from different rows, so every number ends at the same x and every unit fits
            // after it.
            const int einheit = breitester(einheiten, zeitenFett);
            // Numbers end at W − 32 when the net column follows, otherwise at W − 15. On A4
            // portrait (W = 210) with a 6 mm unit that is 195 mm, and the column ends at 201 mm.
            const int zahlEnde = bruttoNetto() ? W - 32 : W - 15;
            Spalte leistung { 0,
                spalte(bruttoNetto() ? QStringLiteral("Bruttozeit") : QStringLiteral("Leistung"),
                    breitester(zahlen, zeitenFett) + einheit) };
            leistung.links = zahlEnde + einheit - leistung.breite;
            folge.push_back(&leistung);
            Spalte nettoSpalte { 0, spalte(QStringLiteral("Nettozeit"), breitester(netto, zeitenFett)) };
            // The net column ends at W − 15 mm.
            nettoSpalte.links = W - 15 - nettoSpalte.breite;
            if (bruttoNetto())
                folge.push_back(&nettoSpalte);
            // The association mark stands last, its "x" a little in from the heading's left edge.
            Spalte dlv { W - 12,
                spalte(QStringLiteral("DLV"), kDlvEinzug + breitester({ QStringLiteral("x") }, false)) };
            if (eo.SpalteDLV)
                folge.push_back(&dlv);
            // The order pushed is left to right: state, nation, laps, performance, net,
            // association. The rightmost included column keeps its place, and the others give way
            // 2 mm apart.
            spaltenEinpassen(folge, 2);

            // Columns left out keep −1. `dlv` is taken even when the association column is off,
            // since rows print a mark whenever they carry one.
            rs = RechteSpalten {};
            if (eo.Bundesland)
                rs.bundesland = land.links;
            if (eo.Nation)
                rs.nation = nation.links;
            if (maske > 2)
                rs.rundenEnde = rundenSpalte.rechts();
            rs.leistungRechts = leistung.rechts();
            // Where the performance numbers end and the units begin: the column's right edge minus
            // the widest unit.
            rs.leistungEnde = leistung.rechts() - einheit;
            if (bruttoNetto())
                rs.nettoEnde = nettoSpalte.rechts();
            rs.dlv = dlv.links;
            // `folge` always holds at least the performance column, so `front()` exists. It is the
            // leftmost right column that the club must stay clear of.
            rs.erste = folge.front()->links;
        }

        void ueberschrift(const QString& ausdruckAK)
        {
            const auto& eo = o.Ergebnisliste;
            Druckseite& s = e.seite();
            const int W = s.Papierbreite;
            const int maske = w().erfassungsmaske;
            // Matched by the end of the text, so a continuation heading ("Fortsetzung …") is still
            // treated as an overall block.
            const bool gesamt = ausdruckAK.endsWith(Gesamtwertung) && !team();
            int namensZusatz = 0;
            int vereinsZusatz = 0;
            // Reset so that columns left out by this heading stay −1 for its rows.
            sp = Spalten {};
            e.setFarbe(Qt::black);
            e.setSchrift(12, true);
            s.X = 10;
            s.Y += 4;
            e.TextAus(10, s.Y, KlassenUeberschrift(w(), ausdruckAK));
            // The partial courses are listed under the title, except those containing "Wechsel",
            // and not at all in a special evaluation.
            if (!o.Sonderauswertung) {
                QStringList strecken;
                for (const QString& t : w().teilstrecken) {
                    if (!t.contains(QStringLiteral("Wechsel")))
                        strecken.append(t);
                }
                if (!strecken.isEmpty()) {
                    e.setSchrift(11, true);
                    s.Y += 5;
                    e.TextAus(10, s.Y, strecken.join(QStringLiteral(", ")));
                }
            }
            s.Y += 6;
            e.setSchrift(zeilenSchrift(), true);
            bool zweizeilig = false;
            // The first heading line; second-line labels go at Y + 4 and third-line labels at Y +
            // 8.
            const int Y = s.Y;
            if (maske > 0)
                e.TextRechts(17, Y, QStringLiteral("Platz"));
            // Each place column advances the cursor 8 mm. With overall, gender places and start
            // numbers all on, the cursor runs 19, 27, 35, 43, and the +9 below puts the name at
            // 52. A team list keeps 11, so its club heading starts at 20.
            int x = 11;
            if (!team()) {
                if (eo.Gesamtplatz && maske > 0) {
                    x += 8;
                    e.TextAus(x, Y, QStringLiteral("Pl."));
                    e.TextAus(x - 1, Y + 4, QStringLiteral("Ges."));
                    sp.gesamtEnde = x + 4;
                    zweizeilig = true;
                }
                if (eo.PlatzGeschlecht && maske > 0) {
                    x += 8;
                    e.TextAus(x, Y, QStringLiteral("Pl."));
                    e.TextAus(x, Y + 4, QStringLiteral("m\u00E4."));
                    sp.maennlEnde = x + 4;
                    x += 8;
                    e.TextAus(x, Y, QStringLiteral("Pl."));
                    e.TextAus(x, Y + 4, QStringLiteral("wei."));
                    sp.weiblEnde = x + 4;
                    zweizeilig = true;
                } else {
                    // Columns left out give their room to the name: 16 mm for the two gender
                    // places and 8 mm for the start number.
                    namensZusatz += 16;
                }
                if (eo.Startnummern) {
                    x += 8;
                    e.TextAus(x, Y, QStringLiteral("Stnr"));
                    sp.stnrEnde = x + 6;
                } else {
                    namensZusatz += 8;
                }
            }
            x += 9;
            sp.name = x;
            e.TextAus(x, Y,
                team()              ? QStringLiteral("Verein")
                    : w().staffel() ? QStringLiteral("Verein/Team")
                                    : QStringLiteral("Name, Vorname"));
            if (!team()) {
                // The next column starts 37 mm after the name plus any room the name gained.
                // Landscape paper gives the name 50 mm more.
                x += 37 + namensZusatz;
                if (s.Papierbreite > s.Papierhoehe) {
                    x += 50;
                    namensZusatz += 50;
                }
                sp.nameBreite = 35 + namensZusatz;
                // Example, portrait with every place column, not a relay, age classes printed: x
                // is 52 + 37 = 89, and the class stands at 89. x then goes to 117, the class place
                // heading to 113 (ending at 119), and the club to 123.
                if (gesamt) {
                    if (eo.AKDrucken) {
                        sp.klasse = w().staffel() ? x + 20 : x;
                        e.TextAus(sp.klasse, Y, QStringLiteral("AK"));
                    } else {
                        vereinsZusatz += 21;
                    }
                    const int klassenStart = x;
                    x += maske > 2 ? 23 : 28;
                    if (eo.PlatzAK) {
                        x -= 4;
                        e.TextAus(x, Y, QStringLiteral("Platz"));
                        e.TextAus(x, Y + 4, QStringLiteral("AKl."));
                        sp.akPlatzEnde = klassenStart + (maske > 2 ? 26 : 30);
                        zweizeilig = true;
                        x += 10;
                    } else {
                        vereinsZusatz += 9;
                    }
                    // The club moves left by the room left free by an omitted class column (21 mm)
                    // and class place (9 mm).
                    x -= vereinsZusatz;
                }
                // Relay lists have no club column; `sp.verein` stays −1, and the width cap below
                // is skipped.
                if (!w().staffel()) {
                    sp.verein = x;
                    e.TextAus(x, Y, QStringLiteral("Verein"));
                }
                if (eo.Bundesland) {
                    e.TextAus(rs.bundesland, Y, QStringLiteral("BL"));
                    sp.bundesland = rs.bundesland;
                } else {
                    vereinsZusatz += 5;
                }
                if (eo.Nation) {
                    e.TextAus(rs.nation, Y, QStringLiteral("Nat"));
                    sp.nation = rs.nation;
                } else {
                    vereinsZusatz += 5;
                }
                // The club gets 36 mm with a state column and 48 mm without, plus the freed room,
                // but it always ends 1 mm before the first right column fitted earlier.
                sp.vereinBreite = (eo.Bundesland ? 36 : 48) + vereinsZusatz;
                if (sp.verein >= 0)
                    sp.vereinBreite = std::min(sp.vereinBreite, rs.erste - sp.verein - 1);
                // These headings are right-aligned on the same ends the row numbers use, so
                // heading and values line up.
                if (maske > 2)
                    e.TextRechts(rs.rundenEnde, Y, QStringLiteral("Rund."));
                if (bruttoNetto()) {
                    e.TextRechts(rs.leistungRechts, Y, QStringLiteral("Bruttozeit"));
                    e.TextRechts(rs.nettoEnde, Y, QStringLiteral("Nettozeit"));
                } else {
                    e.TextRechts(rs.leistungRechts, Y, QStringLiteral("Leistung"));
                }
            } else {
                // Team lists place their headings at fixed positions; placing figures (scoring
                // modes 1 and 2) replace the performance.
                if (maske > 2)
                    e.TextAus(170, Y, QStringLiteral("Runden"));
                if (w().wertungsmodus == 1 || w().wertungsmodus == 2)
                    e.TextAus(W - 26, Y, QStringLiteral("Platzziffer"));
                else
                    e.TextAus(W - 26, Y, QStringLiteral("Leistung"));
            }
            // The heading starts at the column's left edge; row marks stand kDlvEinzug mm further
            // right.
            if (eo.SpalteDLV)
                e.TextAus(rs.dlv, Y, QStringLiteral("DLV"));
            // The second heading line labels the member or runner lines printed under each team or
            // relay row.
            if ((team() || w().staffel()) && eo.Einzellaeufer) {
                int mx = 25;
                if (eo.Startnummern && !w().staffel()) {
                    mx += 13;
                    e.TextAus(mx, Y + 4, QStringLiteral("Stnr."));
                }
                mx += 14;
                e.TextAus(mx, Y + 4, QStringLiteral("Name, Vorname"));
                mx += 40;
                if (eo.AKDrucken && !w().staffel()) {
                    mx += 15;
                    e.TextAus(mx, Y + 4, QStringLiteral("AK"));
                }
                if (eo.SingleTime) {
                    if (maske > 2)
                        e.TextAus(147, Y + 4, QStringLiteral("Runden"));
                    if (w().wertungsmodus == 3 && w().anzahlZwischenZeiten > 0)
                        e.TextAus(142, Y + 4, QStringLiteral("Wechsel"));
                    if (w().wertungsmodus == 1 || w().wertungsmodus == 2)
                        e.TextAus(160, Y + 4, QStringLiteral("Platzziffer"));
                    else
                        e.TextAus(158, Y + 4, QStringLiteral("Einzelleistung"));
                }
                zweizeilig = true;
            }
            const bool etappe = w().art == ListenArt::Etappe;
            if (eo.Zwischenzeiten || etappe) {
                e.TextAus(
                    W / 2 + 40, Y + 4, etappe ? QStringLiteral("Teilstrecken") : QStringLiteral("Zwischenzeiten"));
                zweizeilig = true;
            }
            if (eo.Zwischenstand || etappe) {
                // A stage list labels its stage columns with the stage courses.
                const QStringList& namen = etappe ? w().etappenstrecken : w().teilstrecken;
                const auto n = etappe ? static_cast<int>(namen.size()) : w().anzahlZwischenZeiten + 1;
                const int b = eo.Spaltenbreite;
                // A stage list shifts its labels a third of a column left, matching where its rows
                // print the stage times.
                const int c = etappe ? b / 3 : 0;
                for (int i = 1; i <= n; ++i)
                    e.TextAus(W - 10 - c - (n + 1) * b + i * b, Y + 8, namen.value(i - 1));
                s.Y += 4;
                zweizeilig = true;
            }
            s.X = 10;
            // The rule sits 5 mm below the first line, 4 mm lower when a second line is used; the
            // third line has already added its own 4 mm.
            s.Y += 5 + (zweizeilig ? 4 : 0);
            e.LinieZeichnen();
            s.Y -= 2;
        }

        // The heading leaves a bold font, so the row font is set again before the next row.
        void neueSeite(const QString& ausdruckAK)
        {
            umbruch(e);
            ueberschrift(QStringLiteral("Fortsetzung ") + ausdruckAK);
            e.setSchrift(zeilenSchrift(), false);
        }

        void einzelzeile(const ListenZeile& z, const QString& ausdruckAK, bool gesamt)
        {
            const auto& eo = o.Ergebnisliste;
            Druckseite& s = e.seite();
            const int W = s.Papierbreite;
            const int maske = w().erfassungsmaske;
            s.Y += 4;
            e.setSchrift(zeilenSchrift(), false);
            // Columns are printed only where this block's heading set a position (≥ 0).
            e.TextRechts(17, s.Y, z.platz);
            if (sp.gesamtEnde >= 0)
                e.TextRechts(sp.gesamtEnde, s.Y, z.gesamtPlatz);
            if (sp.maennlEnde >= 0) {
                e.TextRechts(sp.maennlEnde, s.Y, z.maennlPlatz);
                e.TextRechts(sp.weiblEnde, s.Y, z.weiblPlatz);
            }
            if (sp.stnrEnde >= 0)
                e.TextRechts(sp.stnrEnde, s.Y, z.startnummer);
            // Relay team names are bold, in a 100 mm cell.
            if (w().staffel()) {
                e.setSchrift(zeilenSchrift(), true);
                e.TextImRechteck(sp.name, s.Y, 4, 100, z.name);
                e.setSchrift(zeilenSchrift(), false);
            } else {
                e.TextImRechteck(sp.name, s.Y, 4, sp.nameBreite, z.name);
            }
            // The class and the class place appear only in overall blocks, where the heading gave
            // them columns.
            if (gesamt && sp.klasse >= 0)
                e.TextImRechteck(sp.klasse, s.Y, 4, 26, z.altersklasse);
            if (gesamt && sp.akPlatzEnde >= 0)
                e.TextRechts(sp.akPlatzEnde, s.Y, z.akPlatz);
            if (sp.verein >= 0)
                e.TextImRechteck(sp.verein, s.Y, 4, sp.vereinBreite, z.verein);
            if (sp.bundesland >= 0)
                e.TextAus(sp.bundesland, s.Y, z.bundesland);
            if (sp.nation >= 0)
                e.TextAus(sp.nation, s.Y, z.nation);
            if (maske > 2 && !z.runden.isEmpty())
                e.TextRechts(rs.rundenEnde, s.Y, z.runden);
            // Relay times are bold, like their team name; the font goes back to normal before the
            // association mark.
            if (w().staffel())
                e.setSchrift(zeilenSchrift(), true);
            leistungAus(e, rs.leistungEnde, s.Y, z.leistung);
            if (bruttoNetto() && !z.nettozeit.isEmpty())
                e.TextRechts(rs.nettoEnde, s.Y, nettoText(z.nettozeit));
            e.setSchrift(zeilenSchrift(), false);
            if (!z.dlv.isEmpty())
                e.TextAus(rs.dlv + kDlvEinzug, s.Y, z.dlv);

            // Partial times print in 7 points on a new line, starting at W − 10 − n × b but not
            // left of 95 mm. They wrap back to that start, 3 mm lower, once x passes W − 25.
            // Example: W 210, b 20, eight times: start 95, five per line at 95 to 175, and the
            // sixth wraps.
            if (!z.zwischenzeiten.isEmpty()) {
                e.setSchrift(7, false);
                const int b = eo.Spaltenbreite;
                const auto n = static_cast<int>(z.zwischenzeiten.size());
                const int erste = std::max(95, W - 10 - n * b);
                int x = erste;
                s.Y += 4;
                for (const QString& spalte : z.zwischenzeiten) {
                    if (x > W - 25) {
                        x = erste;
                        s.Y += 3;
                    }
                    e.TextAus(x, s.Y, spalte);
                    x += b;
                }
                e.setSchrift(zeilenSchrift(), false);
            }
            // Stage times print only for entry masks below 2. A gross time "0" shows as a dash;
            // otherwise the net time follows in brackets in net mode when it is present and not
            // "0", as in "1:02:03 (1:01:50)".
            if (!z.etappenBrutto.isEmpty() && maske < 2) {
                e.setSchrift(7, false);
                const int b = eo.Spaltenbreite;
                const auto n = static_cast<int>(z.etappenBrutto.size());
                int x = W - 10 - b / 3 - n * b;
                s.Y += 4;
                for (int i = 0; i < n; ++i) {
                    const QString& brutto = z.etappenBrutto.at(i);
                    const QString netto = z.etappenNetto.value(i);
                    QString text = brutto == u"0" ? QStringLiteral("   -") : brutto;
                    if (brutto != u"0" && w().nettomodus == 1 && !netto.isEmpty() && netto != u"0")
                        text += QStringLiteral(" (") + netto + u')';
                    e.TextAus(x, s.Y, text);
                    x += b;
                }
                e.setSchrift(zeilenSchrift(), false);
            }
            // Each runner line has its own 10 mm check, so a long team can run onto a continuation
            // page.
            for (const Laeuferzeile& l : z.laeufer) {
                if (s.Y + 10 >= s.Unterkante)
                    neueSeite(ausdruckAK);
                s.Y += 4;
                e.TextImRechteck(52, s.Y, 4, 90, l.name);
                if (l.mitZeiten) {
                    e.TextRechts(160, s.Y, l.zeit);
                    e.TextRechts(177, s.Y, u'(' + l.kumuliert + u')');
                }
            }
        }

        void teamzeile(const ListenZeile& z, const QString& ausdruckAK)
        {
            const auto& eo = o.Ergebnisliste;
            Druckseite& s = e.seite();
            const int W = s.Papierbreite;
            const int maske = w().erfassungsmaske;
            const int modus = w().wertungsmodus;
            s.Y += 4;
            e.setSchrift(zeilenSchrift(), true);
            e.TextRechts(17, s.Y, z.platz);
            e.TextImRechteck(19, s.Y, 4, 100, z.name);
            if (maske > 2 && !z.runden.isEmpty())
                e.TextRechts(180, s.Y, z.runden);
            // The team performance ends at W − 15 in scoring mode 0 and 2 mm further left in the
            // others.
            leistungAus(e, modus == 0 ? W - 15 : W - 17, s.Y, z.leistung);
            e.setSchrift(zeilenSchrift(), false);
            for (const Mitgliedszeile& m : z.mitglieder) {
                if (s.Y + 10 >= s.Unterkante)
                    neueSeite(ausdruckAK);
                s.Y += 4;
                if (eo.Startnummern)
                    e.TextRechts(44, s.Y, m.startnummer);
                // Without start numbers the member name moves left to 39 mm; the class always
                // follows 55 mm after the name.
                const int nameX = eo.Startnummern ? 52 : 39;
                e.TextImRechteck(nameX, s.Y, 4, 38, m.name);
                if (eo.AKDrucken)
                    e.TextAus(nameX + 55, s.Y, m.altersklasse);
                if (maske > 2 && !m.runden.isEmpty())
                    e.TextRechts(155, s.Y, m.runden);
                if (eo.SingleTime) {
                    // Handover times appear only in scoring mode 3 with partial times, with a dash
                    // for a member who has none.
                    if (modus == 3 && w().anzahlZwischenZeiten > 0) {
                        if (m.uebergabe.isEmpty())
                            e.TextAus(148, s.Y, QStringLiteral("-"));
                        else
                            leistungAus(e, 151, s.Y, m.uebergabe);
                    }
                    leistungAus(e, 175, s.Y, m.ergebnis);
                    // The foot note is set for the whole list once any member's time was not
                    // counted. `drucken` clears it at the start of each list.
                    if (m.nichtGewertet)
                        e.setEinzelzeitFussnote(true);
                }
            }
        }

        void drucken()
        {
            const auto& eo = o.Ergebnisliste;
            Druckseite& s = e.seite();
            // Cleared first, so a note from an earlier list does not reach this one's foot.
            e.setEinzelzeitFussnote(false);
            // Must run before the first class heading, which places the state, nation, laps,
            // performance and association headings from `rs`.
            rechteSpaltenEinpassen();
            e.Seitenkopfdrucken(liste.listenbezeichnung);
            for (const KlassenBlock& block : liste.klassen) {
                const QString& ak = block.ausdruckAK;
                const bool gesamt
                    = !team() && (ak == Gesamtwertung || ak == MaennlGesamtwertung || ak == WeiblGesamtwertung);
                // A class block starts on a new page unless 35 mm remain for its heading and first
                // rows.
                if (s.Y + 35 >= s.Unterkante)
                    umbruch(e);
                ueberschrift(ak);
                e.setSchrift(zeilenSchrift(), false);
                int vorher = 0;
                for (const ListenZeile& z : block.zeilen) {
                    if (s.Y + 13 >= s.Unterkante)
                        neueSeite(ak);
                    // The rows are grouped by status. `vorher` starts at 0, so rows of status 0 at
                    // the top get no group heading, and the first change away from 0 adds a double
                    // rule before its group.
                    if (z.status != vorher) {
                        if (vorher == 0) {
                            s.Y += 5;
                            s.X = 10;
                            e.LinieZeichnen();
                            s.X = 10;
                            s.Y += 1;
                            e.LinieZeichnen();
                            s.Y -= 1;
                        }
                        // A group heading needs 25 mm; with less it moves to a continuation page.
                        if (s.Y + 25 >= s.Unterkante)
                            neueSeite(ak);
                        e.setSchrift(9, true);
                        s.Y += 4;
                        // Statuses outside 0 to 5 are clamped, so any value picks a text.
                        e.TextAus(
                            10, s.Y, Statustexte.at(static_cast<std::size_t>(std::clamp(z.status, 0, 5))).toString());
                        s.Y += 4;
                        s.X = 10;
                        e.LinieZeichnen();
                        s.Y -= 2;
                        e.setSchrift(zeilenSchrift(), false);
                        vorher = z.status;
                    }
                    if (z.team)
                        teamzeile(z, ak);
                    else
                        einzelzeile(z, ak, gesamt);
                }
                s.X = 10;
                s.Y += 5;
                e.LinieZeichnen();
                // The finisher count is left out of team lists and award-ceremony lists.
                if (!team() && !o.Siegerehrungsliste) {
                    s.Y += 2;
                    e.setSchrift(9, false);
                    e.TextRechts(s.Papierbreite - 10, s.Y,
                        QString::number(block.finisher)
                            + (gesamt ? QStringLiteral(" Finisher")
                                      : QStringLiteral(" Finisher in dieser Altersklasse")));
                }
                // Without continuous printing each class block gets its foot and a reset bottom
                // limit; a new page comes only when the next block lacks room.
                if (!eo.Fortlaufend) {
                    e.SeitenfussDrucken();
                    e.UnterkanteZuruecksetzen();
                }
            }
            // In continuous printing the foot is printed once, after the last block.
            if (eo.Fortlaufend)
                e.SeitenfussDrucken();
        }
    };

    void einrichten(PrintEngine& e, const QStringList& wettkampfdatei, const Druckoptionen& d, const Druckauftrag& a)
    {
        e.setOptionen(d);
        e.setVeranstaltung(VeranstaltungLesen(wettkampfdatei));
        e.setDruckbereich(a.bereich);
        // The abort function is set only when one is given, so an empty one never replaces the
        // engine's.
        if (a.abbrechen)
            e.setAbbruchFunktion(a.abbrechen);
        e.setMitschrift(a.mitschrift);
    }

} // namespace

// The page number is read before the document is ended; the error and the sheet count are read
// after ending, so they include its outcome.
Druckergebnis DruckAbschliessen(PrintEngine& engine)
{
    Druckergebnis r;
    r.seiten = engine.seite().Seite;
    r.ok = engine.DruckBeenden();
    r.fehler = engine.fehler();
    r.blaetter = engine.gedruckteBlaetter();
    return r;
}

Veranstaltungsdaten VeranstaltungLesen(const QStringList& wettkampfdatei)
{
    Veranstaltungsdaten d;
    d.Name = eventheader::lineText(wettkampfdatei, 2);
    d.Veranstalter = eventheader::lineText(wettkampfdatei, 3);
    d.Ort = eventheader::lineText(wettkampfdatei, 4);
    d.Datum = eventheader::lineText(wettkampfdatei, 5);
    return d;
}

// The head and foot texts and their alignments always come from the result-list options; only
// whether they are printed, and the first-page rule, depend on the list kind. The logo is taken
// only when the option asks for it, otherwise it stays a null image and is not drawn.
Druckoptionen DruckoptionenFuer(const Listenoptionen& optionen, bool startliste, const QImage& kopflogo)
{
    const auto& eo = optionen.Ergebnisliste;
    Druckoptionen d;
    d.Schrift = optionen.General.Schrift;
    d.StartlistenModus = startliste;
    d.Alphabetisch = optionen.Startliste.Alphabetisch;
    d.Kopfzeile = startliste ? optionen.Startliste.Kopfzeile : eo.Kopfzeile;
    d.Kopftext = eo.Kopftext;
    d.Kopfausrichtung = ausrichtung(eo.Kopfausrichtung);
    d.Fusszeile = startliste ? optionen.Startliste.Fusszeile : eo.Fusszeile;
    d.Fusstext = eo.Fusstext;
    d.Fussausrichtung = ausrichtung(eo.Fussausrichtung);
    d.KopfSeite1 = startliste ? optionen.Startliste.KopfSeite1 : eo.KopfSeite1;
    if (eo.Kopflogo)
        d.Kopflogo = kopflogo;
    return d;
}

void StartlisteDrucken(
    PrintEngine& engine, const StartlistenWettbewerb& wettbewerb, const Listenoptionen& optionen, bool weitere)
{
    Startlistendruck druck { engine, wettbewerb, optionen };
    druck.drucken(weitere);
}

// If the device cannot start, the result carries only the error, and no page is drawn.
Druckergebnis StartlistenDrucken(QPagedPaintDevice& geraet, const QStringList& wettkampfdatei,
    const QStringList& staffelliste, const QStringList& wettbewerbsAuswahl, const Listenoptionen& optionen,
    const Druckauftrag& auftrag)
{
    PrintEngine e(geraet);
    einrichten(e, wettkampfdatei, DruckoptionenFuer(optionen, true, auftrag.kopflogo), auftrag);
    const bool quer = StartlisteQuerformat(wettkampfdatei, optionen);
    if (!e.DruckInitialisieren(quer ? QPageLayout::Landscape : QPageLayout::Portrait)) {
        Druckergebnis r;
        r.fehler = e.fehler();
        return r;
    }
    QString titel = QStringLiteral("Startliste");
    // The title names the payment filter whenever not all entries are listed.
    if (!optionen.AlleMeldungen)
        titel += optionen.NurBezahlte ? QStringLiteral(" - nur bezahlte Meldungen")
                                      : QStringLiteral(" - nur nicht bezahlte Meldungen");
    e.Seitenkopfdrucken(titel);
    QList<StartlistenWettbewerb> wettbewerbe;
    // Competitions are built before printing and empty ones skipped, so `weitere` refers to the
    // next printed competition and no break follows the last.
    for (const QString& name : wettbewerbsAuswahl) {
        StartlistenWettbewerb w = StartlistenWettbewerbErstellen(wettkampfdatei, staffelliste, name, optionen);
        if (w.anzahl > 0 && !w.bloecke.isEmpty())
            wettbewerbe.append(w);
    }
    // Printing stops once the engine is no longer active, e.g. after a failed sheet or an abort.
    for (qsizetype i = 0; i < wettbewerbe.size() && e.aktiv(); ++i)
        StartlisteDrucken(e, wettbewerbe.at(i), optionen, i + 1 < wettbewerbe.size());
    e.SeitenfussDrucken();
    return DruckAbschliessen(e);
}

void ErgebnisseDrucken(PrintEngine& engine, const ErgebnisListe& liste, const Listenoptionen& optionen)
{
    Ergebnisdruck druck { engine, liste, optionen, {}, {} };
    druck.drucken();
}

Druckergebnis ErgebnislistenDrucken(QPagedPaintDevice& geraet, const QStringList& wettkampfdatei,
    const QList<ErgebnisListe>& listen, const Listenoptionen& optionen, const Druckauftrag& auftrag,
    QPageLayout::Orientation ausrichtung)
{
    PrintEngine e(geraet);
    einrichten(e, wettkampfdatei, DruckoptionenFuer(optionen, false, auftrag.kopflogo), auftrag);
    // Stage lists are headed by the stage race, not by its master stage.
    if (!listen.isEmpty() && !listen.first().veranstaltung.isEmpty()) {
        const QStringList& v = listen.first().veranstaltung;
        e.setVeranstaltung({ v.value(0), v.value(1), v.value(2), v.value(3) });
    }
    if (!e.DruckInitialisieren(ausrichtung)) {
        Druckergebnis r;
        r.fehler = e.fehler();
        return r;
    }
    // The cover page is printed only when the whole job is printed, so a page range never includes
    // it.
    if (optionen.Ergebnisliste.Deckblatt && auftrag.alleSeiten)
        e.DeckBlattDrucken();
    for (qsizetype i = 0; i < listen.size() && e.aktiv(); ++i) {
        // Each further competition starts on a page of its own, numbered one higher.
        if (i > 0)
            e.NeueSeite();
        ErgebnisseDrucken(e, listen.at(i), optionen);
    }
    return DruckAbschliessen(e);
}

// Returns the first file in the folder whose name matches "kopflogo.bmp" in any case. Otherwise it
// returns the lower-case path, even though no such file exists.
QString KopflogoPfad(const QString& programmPfad)
{
    const QDir ordner(programmPfad);
    for (const QString& name : ordner.entryList(QDir::Files)) {
        if (name.compare(QStringLiteral("kopflogo.bmp"), Qt::CaseInsensitive) == 0)
            return ordner.filePath(name);
    }
    return ordner.filePath(QStringLiteral("kopflogo.bmp"));
}

} // namespace velocan::output
