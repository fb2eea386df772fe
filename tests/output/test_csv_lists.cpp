/*
 * Checks the CSV result lists and online certificate lines against one fixed event. Each check
 * takes a Lauf, which bundles the event file lines, relay lines, time records and list options,
 * and changes what it needs. ErgebnislistenErstellen then builds the lists, and
 * CsvErgebnislisteZeilen or OnlineUrkundeZeilen turns them into lines. The file checks write
 * through CsvErgebnislisteSchreiben and OnlineUrkundeSchreiben and read the bytes back, expecting
 * Windows-1252, CR LF after every line, and the last file left whole when a write fails. Expected
 * lines are compared whole, so any change of column order or separator shows.
 */
#include "output/csv_lists.h"

#include "core/text_file.h"
#include "core/timing_records.h"
#include "core/windows1252.h"
#include "tests/support/file_size_limit.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velocan::output {
namespace {

    // A 10 km run with three split points, a walking competition whose name begins like it, a
    // 24-hour run, two special scorings and a team scoring for each of the two first runs.
    QStringList csvFixture()
    {
        // Bracketed lines open the sections of the file, and dashed lines close a block inside
        // them. In "[Teilnehmer]" each line is one runner with fields separated by ';': number,
        // first name, family name, club, birth year, competition, class and result first. The
        // expected lines put Emil (last field 3) under "DNF;" and Fritz (last field 2) under
        // "disqualifiziert;". Anna and Bernd carry "[1]$" and are the only rows of special scoring
        // [1].
        return {
            QStringLiteral("VELOCAN - WETTKAMPFDATEI[10]"),
            QStringLiteral("[Veranstaltung]"),
            QStringLiteral("Stadtlauf Nord"),
            QStringLiteral("LG Veranstalter"),
            QStringLiteral("Musterstadt"),
            QStringLiteral("14.06.2025"),
            QStringLiteral("0"),
            QStringLiteral("0"),
            QStringLiteral("True;1"),
            QStringLiteral("1"),
            QStringLiteral("1"),
            QStringLiteral("[Altersklassenmapping]"),
            QStringLiteral("[Startgeldsaetze]"),
            QStringLiteral("[Startgeldkorrektur]"),
            QStringLiteral("[Nummernkreise]"),
            QStringLiteral("[Klassen]"),
            QStringLiteral("M 30"),
            QStringLiteral("30"),
            QStringLiteral("39"),
            QStringLiteral("1"),
            QStringLiteral("W 30"),
            QStringLiteral("30"),
            QStringLiteral("39"),
            QStringLiteral("0"),
            QStringLiteral("[Wettbewerbe]"),
            QStringLiteral("10 km Walking"),
            QStringLiteral("0;0;0;09:00;0;"),
            QStringLiteral("0:00:00,0;0;0;"),
            QStringLiteral("M 30"),
            QStringLiteral("W 30"),
            QStringLiteral("[----------]"),
            QStringLiteral("10 km"),
            QStringLiteral("1;0;0;10:00;0;"),
            QStringLiteral("0:00:00,0;3;0;Start;A;B;C;Ziel;"),
            QStringLiteral("M 30"),
            QStringLiteral("W 30"),
            QStringLiteral("[----------]"),
            QStringLiteral("24h"),
            QStringLiteral("4;0;0;12:00;0;"),
            QStringLiteral("0:00:00,0;0;0;"),
            QStringLiteral("M 30"),
            QStringLiteral("[----------]"),
            QStringLiteral("[Sonderwertung]"),
            QStringLiteral("[2]"),
            QStringLiteral("Schulen"),
            QStringLiteral("10 km;"),
            QStringLiteral("M 30;W 30;"),
            QStringLiteral("[-------]"),
            QStringLiteral("[1]"),
            QStringLiteral("Firmenlauf"),
            QStringLiteral("10 km;"),
            QStringLiteral("M 30;W 30;"),
            QStringLiteral("[-------]"),
            QStringLiteral("[Mannschaftswertung]"),
            QStringLiteral("10 km Walking"),
            QStringLiteral("1"),
            QStringLiteral("0"),
            QStringLiteral("1"),
            QStringLiteral("2;2;2;0;"),
            QStringLiteral("Walkteam;M 30;W 30;"),
            QStringLiteral("[-----]"),
            QStringLiteral("10 km"),
            QStringLiteral("1"),
            QStringLiteral("0"),
            QStringLiteral("1"),
            QStringLiteral("2;2;2;0;"),
            QStringLiteral("Alle;M 30;W 30;"),
            QStringLiteral("[-----]"),
            // A club of the negative list happens to read like a special-scoring id.
            QStringLiteral("[Negativliste]"),
            QStringLiteral("[1]"),
            QStringLiteral("[Teilnehmer]"),
            QStringLiteral("1;Anna;Prof. Dr. Berg;SV Nord;1990;10 km;W 30;00:40:00,0;[1]$;0;0;0;GER;1;;;;;1;0;"),
            QStringLiteral("2;Bernd;Meier Dr.;SV Nord;1985;10 km;M 30;00:38:00,0;[1]$;0;0;0;GER;0;;;;;0;0;"),
            QStringLiteral("3;Carl;Clausen;LG S\u00FCd;1986;10 km;M 30;00:45:00,0;;0;0;0;AUT;16;;;;;0;0;"),
            QStringLiteral("5;Emil;Ernst;LG S\u00FCd;1987;10 km;M 30;99:99:99,99;;0;0;0;GER;-1;;;;;0;3;"),
            QStringLiteral("6;Fritz;Fuchs;LG S\u00FCd;1984;10 km;M 30;00:50:00,0;;0;0;0;GER;x;;;;;0;2;"),
            QStringLiteral("11;Wanda;Weg;SV Nord;1990;10 km Walking;W 30;01:05:00,3;;0;0;0;GER;2;;;;;0;0;"),
            QStringLiteral("12;Walt;Wander;SV Nord;1985;10 km Walking;M 30;01:06:00,0;;0;0;0;GER;2;;;;;0;0;"),
            QStringLiteral("13;Willi;Wirr;SV Nord;1985;10 km Walking;M 30;01:07:10,2;;0;0;0;GER;2;;;;;0;2;"),
            QStringLiteral("21;Rolf;Rund;SV Nord;1985;24h;M 30;150,250;;0;0;0;GER;2;;;;;0;0;"),
            QStringLiteral("22;Rudi;Ruhe;SV Nord;1985;24h;M 30;120,000;;0;0;0;GER;2;;;;;0;2;"),
            QStringLiteral("[Ende]"),
        };
    }

    // Converts whole minutes into the day values that the time records hold, by way of
    // milliseconds: 10 gives 600000 ms.
    double minuten(int m) { return timingrecords::millisecondsToDays(qint64(m) * 60 * 1000); }

    // Builds a "10 km" time record whose slots are running totals; ZwischenZeiten counts every
    // slot given, while LaufZeit takes at most the first 11. The lists show each split as the
    // difference to the slot before, with the total in brackets: Carl's { 11, 22, 33, 45 } gives
    // "00:12:00,0 (00:45:00,0)" for the last.
    TZwischenZeiten zeitSatz(int startnr, int maxZwischenZeiten, QList<int> slotsInMinuten)
    {
        TZwischenZeiten r;
        r.Startnr = startnr;
        r.Disziplin = QStringLiteral("10 km");
        r.Charakter = 1;
        r.MaxZwischenZeiten = maxZwischenZeiten;
        r.ZwischenZeiten = static_cast<qint32>(slotsInMinuten.size());
        for (qsizetype i = 0; i < slotsInMinuten.size() && i < 11; ++i)
            r.LaufZeit.at(static_cast<std::size_t>(i)) = minuten(slotsInMinuten.at(i));
        r.Status = QStringLiteral("OK");
        return r;
    }

    ZeitListe csvZeiten()
    {
        ZeitListe z;
        // Bernd (2) has no record; Anna and Carl ran through all three split points.
        z.zeiten = { zeitSatz(1, 3, { 10, 20, 30, 40 }), zeitSatz(3, 3, { 11, 22, 33, 45 }) };
        return z;
    }

    Listenoptionen csvOptionen()
    {
        // Non-finishers are printed and the list is no complete protocol; every other option keeps
        // its Listenoptionen default unless a test sets it.
        Listenoptionen o;
        o.Ergebnisliste.Komplettprotokoll = false;
        o.Ergebnisliste.DNFDrucken = true;
        return o;
    }

    // Headings of the overall lists, passed as class selections; the male and female ones carry
    // "ä", which the file tests expect as byte 0xE4.
    const QString Gesamt = QStringLiteral("Gesamtwertung");
    const QString Maennl = QStringLiteral("m\u00E4nnl. Gesamtwertung");
    const QString Weibl = QStringLiteral("weibl. Gesamtwertung");

    // Members start from the fixture and a test changes them before calling. Each call builds the
    // lists anew from the current members, and quelle() hands the same members to the writers, so
    // lines and lists come from one state.
    struct Lauf {
        QStringList wettkampfdatei = csvFixture();
        QStringList staffel;
        ZeitListe zeiten = csvZeiten();
        Listenoptionen optionen = csvOptionen();

        // Lists are built at tenth-second resolution, which gives the one decimal in "00:38:00,0".
        QList<ErgebnisListe> listen(ListenArt art, const QStringList& auswahl, const QStringList& klassen) const
        {
            return ErgebnislistenErstellen(
                wettkampfdatei, staffel, art, auswahl, klassen, zeiten, optionen, Zeitaufloesung::Zehntel);
        }
        CsvQuelle quelle() const { return { wettkampfdatei, staffel, zeiten, optionen, Zeitaufloesung::Zehntel }; }
        QStringList csv(ListenArt art, const QStringList& auswahl, const QStringList& klassen) const
        {
            return CsvErgebnislisteZeilen(quelle(), listen(art, auswahl, klassen));
        }
        QStringList urkunde(ListenArt art, const QStringList& auswahl, const QStringList& klassen) const
        {
            return OnlineUrkundeZeilen(quelle(), listen(art, auswahl, klassen));
        }
    };

    // The start numbers of the certificate lines (field 4), header left out.
    QStringList urkundenNummern(const QStringList& zeilen)
    {
        QStringList nummern;
        // Starts at 1 to skip the header; section(';', 3, 3) is the fourth field, "2" in
        // "1;1;;2;Dr.;...".
        for (qsizetype i = 1; i < zeilen.size(); ++i)
            nummern.append(zeilen.at(i).section(u';', 3, 3));
        return nummern;
    }

} // namespace

// A title at the start or the end of the family name moves to the title field. At the end, the
// space before it stays with the name, as "Meier " shows, and a name without a title passes
// unchanged.
TEST(CsvTitles, TitlesMoveFromTheFamilyNameInOrder)
{
    const struct {
        QString familienname;
        NameMitTitel erwartet;
    } faelle[] = {
        { QStringLiteral("Prof. Dr. Meier"), { QStringLiteral("Prof. Dr."), QStringLiteral("Meier") } },
        { QStringLiteral("Meier Dr."), { QStringLiteral("Dr."), QStringLiteral("Meier ") } },
        { QStringLiteral("Dr. Dr. Huber"), { QStringLiteral("Dr. Dr."), QStringLiteral("Huber") } },
        { QStringLiteral("Dr."), { QStringLiteral("Dr."), QString() } },
        { QStringLiteral("van der Berg"), { QString(), QStringLiteral("van der Berg") } },
    };
    for (const auto& fall : faelle)
        EXPECT_EQ(TitelAbtrennen(fall.familienname), fall.erwartet) << fall.familienname.toStdString();
}

TEST(CsvResultList, IndividualListGivesTheLinesOfTheFormat)
{
    Lauf lauf;
    // Split and DLV columns are switched on; Bernd ranks first at 38 minutes though he has no time
    // record, so his row ends after the DLV field.
    lauf.optionen.Ergebnisliste.Zwischenzeiten = true;
    lauf.optionen.Ergebnisliste.SpalteDLV = true;
    const QStringList zeilen
        = lauf.csv(ListenArt::Einzel, { QStringLiteral("10 km") }, { Gesamt, QStringLiteral("M 30") });

    // The class block drops the AK and PlatzAK columns but keeps the overall places: Carl is place
    // 2 of M 30, yet PLG 3 behind Anna and PLM 2.
    const QStringList erwartet = {
        QStringLiteral("Stadtlauf Nord;LG Veranstalter;Musterstadt;14.06.2025;"),
        QStringLiteral("Ergebnisliste;"),
        QStringLiteral(";"),
        QStringLiteral("Gesamtwertung - 10 km;"),
        QStringLiteral("Platz;PLG;PLM;PLW;Stnr;Titel;Name;Vorname;Geb;AK;PlatzAK;Verein;Strecke;BL;Nat;Leistung;"
                       "Nettozeit;DLV;Zw.-zeit 1;Zw.-zeit 2;Zw.-zeit 3;Zw.-zeit 4;"),
        QStringLiteral("1;1;1;;2;Dr.;Meier ;Bernd;1985;M 30;1;SV Nord;10 km;BW;GER;00:38:00,0;;;"),
        QStringLiteral("2;2;;1;1;Prof. Dr.;Berg;Anna;1990;W 30;1;SV Nord;10 km;BY;GER;00:40:00,0;;x;00:10:00,0;"
                       "00:10:00,0 (00:20:00,0);00:10:00,0 (00:30:00,0);00:10:00,0 (00:40:00,0);"),
        QStringLiteral("3;3;2;;3;;Clausen;Carl;1986;M 30;2;LG S\u00FCd;10 km;;AUT;00:45:00,0;;;00:11:00,0;"
                       "00:11:00,0 (00:22:00,0);00:11:00,0 (00:33:00,0);00:12:00,0 (00:45:00,0);"),
        QStringLiteral("DNF;"),
        QStringLiteral(";;;;5;;Ernst;Emil;1987;M 30;;LG S\u00FCd;10 km;;GER;DNF;;;"),
        QStringLiteral("disqualifiziert;"),
        QStringLiteral(";;;;6;;Fuchs;Fritz;1984;M 30;;LG S\u00FCd;10 km;;GER;00:50:00,0;;;"),
        QStringLiteral(";"),
        QStringLiteral("M 30 - 10 km;"),
        QStringLiteral("Platz;PLG;PLM;PLW;Stnr;Titel;Name;Vorname;Geb;Verein;Strecke;BL;Nat;Leistung;Nettozeit;DLV;"
                       "Zw.-zeit 1;Zw.-zeit 2;Zw.-zeit 3;Zw.-zeit 4;"),
        QStringLiteral("1;1;1;;2;Dr.;Meier ;Bernd;1985;SV Nord;10 km;BW;GER;00:38:00,0;;;"),
        QStringLiteral("2;3;2;;3;;Clausen;Carl;1986;LG S\u00FCd;10 km;;AUT;00:45:00,0;;;00:11:00,0;"
                       "00:11:00,0 (00:22:00,0);00:11:00,0 (00:33:00,0);00:12:00,0 (00:45:00,0);"),
        QStringLiteral("DNF;"),
        QStringLiteral(";;;;5;;Ernst;Emil;1987;LG S\u00FCd;10 km;;GER;DNF;;;"),
        QStringLiteral("disqualifiziert;"),
        QStringLiteral(";;;;6;;Fuchs;Fritz;1984;LG S\u00FCd;10 km;;GER;00:50:00,0;;;"),
    };
    EXPECT_EQ(zeilen, erwartet);

    // No results at all: the event lines and the title, no class block.
    Lauf leer;
    // Everything up to and including "[Teilnehmer]", then "[Ende]": the same event without a
    // single runner.
    leer.wettkampfdatei = csvFixture().mid(0, csvFixture().indexOf(QStringLiteral("[Teilnehmer]")) + 1)
        + QStringList { QStringLiteral("[Ende]") };
    EXPECT_EQ(leer.csv(ListenArt::Einzel, { QStringLiteral("10 km") }, { Gesamt }), erwartet.mid(0, 2));

    // Without a record of the competition there are no split columns.
    lauf.zeiten = {};
    const QStringList ohne = lauf.csv(ListenArt::Einzel, { QStringLiteral("10 km") }, { Gesamt });
    // Index 4 is the header, after the event line, the title, ";" and the heading.
    EXPECT_TRUE(ohne.at(4).endsWith(QStringLiteral("Nettozeit;DLV;")));
}

TEST(CsvResultList, StoredResultsOfNonFinishersAreRoundedAndLapsShown)
{
    Lauf lauf;
    // Rounding is on and the overall-place, place-by-sex, state and nation columns are off;
    // Willi's stored 01:07:10,2 comes out as 01:07:11.
    lauf.optionen.Ergebnisliste.ZeitRunden = true;
    lauf.optionen.Ergebnisliste.Gesamtplatz = false;
    lauf.optionen.Ergebnisliste.PlatzGeschlecht = false;
    lauf.optionen.Ergebnisliste.Bundesland = false;
    lauf.optionen.Ergebnisliste.Nation = false;
    const QStringList walking = lauf.csv(ListenArt::Einzel, { QStringLiteral("10 km Walking") }, { Gesamt });
    ASSERT_FALSE(walking.isEmpty());
    EXPECT_EQ(walking.constLast(), QStringLiteral(";13;;Wirr;Willi;1985;M 30;;SV Nord;10 km Walking;01:07:11;;"));

    TRundenSatz runden;
    runden.Startnr = 21;
    runden.Runden = 12;
    TRundenSatz spaeter = runden;
    spaeter.Runden = 15; // the last record of a start number counts
    lauf.zeiten = {};
    // With lap records, the header gains Runden after Leistung and has no Nettozeit column.
    lauf.zeiten.rundenSaetze = true;
    lauf.zeiten.runden = { runden, spaeter };
    const QStringList stunden = lauf.csv(ListenArt::Einzel, { QStringLiteral("24h") }, { Gesamt });
    ASSERT_GE(stunden.size(), 6);
    EXPECT_EQ(
        stunden.at(4), QStringLiteral("Platz;Stnr;Titel;Name;Vorname;Geb;AK;PlatzAK;Verein;Strecke;Leistung;Runden;"));
    EXPECT_EQ(stunden.at(5), QStringLiteral("1;21;;Rund;Rolf;1985;M 30;1;SV Nord;24h;150,250;15;"));
    // Rudi (22) has no lap record, so his Runden field is empty, and he has no place.
    EXPECT_EQ(stunden.constLast(), QStringLiteral(";22;;Ruhe;Rudi;1985;M 30;;SV Nord;24h;120,000;;"));
}

// With gross and net times the net time follows the performance, and slot 1 (the individual
// start) gives no split column.
TEST(CsvResultList, NetModeOneGivesNetTimesAndOneSplitColumnLess)
{
    Lauf lauf;
    const qsizetype i = lauf.wettkampfdatei.indexOf(QStringLiteral("0:00:00,0;3;0;Start;A;B;C;Ziel;"));
    ASSERT_GE(i, 0);
    // The third field of the competition's timing line goes from 0 to 1, the net mode one of the
    // test's name.
    lauf.wettkampfdatei[i] = QStringLiteral("0:00:00,0;3;1;Start;A;B;C;Ziel;");
    lauf.optionen.Ergebnisliste.Zwischenzeiten = true;
    lauf.optionen.Ergebnisliste.Gesamtplatz = false;
    lauf.optionen.Ergebnisliste.PlatzGeschlecht = false;
    const QStringList zeilen = lauf.csv(ListenArt::Einzel, { QStringLiteral("10 km") }, { Gesamt });
    ASSERT_GE(zeilen.size(), 7);
    // Three split columns instead of four, since slot 1, the individual start, gives none.
    EXPECT_TRUE(zeilen.at(4).endsWith(QStringLiteral("Nettozeit;Zw.-zeit 1;Zw.-zeit 2;Zw.-zeit 3;")));
    // Anna's net time is her 40 minutes less her start slot of 10, 00:30:00,0; the split columns
    // give the remaining slots as totals, 20, 30 and 40 minutes, with no difference in brackets.
    EXPECT_EQ(zeilen.at(6),
        QStringLiteral("2;1;Prof. Dr.;Berg;Anna;1990;W 30;1;SV Nord;10 km;BY;GER;00:40:00,0;00:30:00,0;00:20:00,0;"
                       "00:30:00,0;00:40:00,0;"));

    const QStringList urkunde = lauf.urkunde(ListenArt::Einzel, { QStringLiteral("10 km") }, { Gesamt });
    ASSERT_GE(urkunde.size(), 3);
    // Certificate times use a point, and the line ends with gross time and then net time.
    EXPECT_TRUE(urkunde.at(2).endsWith(QStringLiteral(";00:40:00.0;00:30:00.0;"))) << urkunde.at(2).toStdString();
}

// The team columns go to the members' own rows, found by the start-number column wherever the
// options put it (the overall place in front shifts every column).
TEST(CsvResultList, TeamColumnsFollowTheStartNumberColumn)
{
    Lauf lauf;
    lauf.optionen.Ergebnisliste.Gesamtplatz = true;
    const QStringList zeilen
        = lauf.csv(ListenArt::Team, { QStringLiteral("10 km") }, { QStringLiteral("&Mannschaft&Alle") });
    ASSERT_GE(zeilen.size(), 7);
    EXPECT_EQ(zeilen.at(1), QStringLiteral("Ergebnisliste - Mannschaftswertung;"));
    EXPECT_EQ(zeilen.at(3), QStringLiteral("Gesamtwertung - 10 km;"));
    EXPECT_EQ(zeilen.at(4),
        QStringLiteral("Platz;PLG;PLM;PLW;Stnr;Titel;Name;Vorname;Geb;AK;PlatzAK;Verein;Strecke;BL;Nat;Leistung;"
                       "Nettozeit;TeamPlatz;TeamLeistung;TeamName;TeamWertung;"));
    // The team of the "10 km" scoring, not of "10 km Walking" whose name begins alike.
    const QString team = QStringLiteral("1;01:18:00,0;SV Nord;Alle;");
    // SV Nord's team is Bernd and Anna: 38 plus 40 minutes gives 01:18:00,0 on both members' rows,
    // while Carl's row and those below carry no team columns.
    EXPECT_EQ(
        zeilen.at(5), QStringLiteral("1;1;1;;2;Dr.;Meier ;Bernd;1985;M 30;1;SV Nord;10 km;BW;GER;00:38:00,0;;") + team);
    EXPECT_EQ(zeilen.at(6),
        QStringLiteral("2;2;;1;1;Prof. Dr.;Berg;Anna;1990;W 30;1;SV Nord;10 km;BY;GER;00:40:00,0;;") + team);
    for (qsizetype i = 7; i < zeilen.size(); ++i)
        EXPECT_FALSE(zeilen.at(i).contains(QStringLiteral("SV Nord;Alle;"))) << i;

    // The walking team scoring is its competition's own.
    const QStringList walking
        = lauf.csv(ListenArt::Team, { QStringLiteral("10 km Walking") }, { QStringLiteral("&Mannschaft&Walkteam") });
    ASSERT_GE(walking.size(), 6);
    // The Walkteam scoring is taken from the "10 km Walking" block of "[Mannschaftswertung]".
    EXPECT_TRUE(walking.at(5).endsWith(QStringLiteral(";SV Nord;Walkteam;"))) << walking.at(5).toStdString();

    // Without the start-number column no row can be told apart: no team columns.
    lauf.optionen.Ergebnisliste.Startnummern = false;
    for (const QString& zeile :
        lauf.csv(ListenArt::Team, { QStringLiteral("10 km") }, { QStringLiteral("&Mannschaft&Alle") }))
        EXPECT_FALSE(zeile.contains(QStringLiteral("SV Nord;Alle;"))) << zeile.toStdString();
}

// With the default negative list "Volkssport;ohne Verein; ;" runners without a club form no team
// (an empty club is no team's name), runners of "ohne Verein" neither, while the club "Verein",
// which the list does not name as it stands, does.
TEST(CsvResultList, RunnersWithoutAClubFormNoTeam)
{
    Lauf lauf;
    QStringList& e = lauf.wettkampfdatei;
    // The line after "[Negativliste]" replaces the fixture's "[1]" with the default list.
    e[e.indexOf(QStringLiteral("[Negativliste]")) + 1] = QStringLiteral("Volkssport;ohne Verein; ;");
    const auto laeufer = [](int nr, const QString& verein, const QString& zeit) {
        // Each added runner runs the 10 km in class M 30 with the club and result given; other
        // fields are as in the fixture rows.
        return QStringLiteral("%1;Vor%1;Nach%1;%2;1985;10 km;M 30;%3;;0;0;0;GER;2;;;;;0;0;").arg(nr).arg(verein, zeit);
    };
    // "[Ende]" is removed and added back last, so the new runners stay inside "[Teilnehmer]".
    e.removeLast(); // "[Ende]"
    e << laeufer(31, {}, "00:36:00,0") << laeufer(32, {}, "00:37:00,0") << laeufer(33, {}, "00:39:00,0")
      << laeufer(34, "ohne Verein", "00:41:00,0") << laeufer(35, "ohne Verein", "00:42:00,0")
      << laeufer(36, "Verein", "00:43:00,0") << laeufer(37, "Verein", "00:44:00,0") << QStringLiteral("[Ende]");
    const QStringList zeilen
        = lauf.csv(ListenArt::Team, { QStringLiteral("10 km") }, { QStringLiteral("&Mannschaft&Alle") });
    qsizetype kopf = 0;
    // The header is found by its "Platz;" start, since the lines before it vary; columns are then
    // looked up by name, so the check holds wherever the options put them.
    while (kopf < zeilen.size() && !zeilen.at(kopf).startsWith(u"Platz;"))
        ++kopf;
    ASSERT_LT(kopf, zeilen.size()) << zeilen.join(u'\n').toStdString();
    const QStringList spalten = zeilen.at(kopf).split(u';');
    // Start number and team place, name and total of every row with team columns.
    QStringList teams;
    for (const QString& zeile : zeilen.mid(kopf + 1)) {
        const QStringList f = zeile.split(u';');
        // indexOf gives -1 for a column the header lacks, and value(-1) gives an empty string, so
        // rows without team columns never match "Alle".
        const auto spalte = [&](const char* name) { return f.value(spalten.indexOf(QLatin1String(name))); };
        if (spalte("TeamWertung") == u"Alle")
            teams << spalte("Stnr") + u'/' + spalte("TeamPlatz") + u'/' + spalte("TeamName") + u'/'
                    + spalte("TeamLeistung");
    }
    // 31, 32 and 33 are the fastest but have no club, and 34 and 35 run for "ohne Verein", so none
    // of them forms a team; "Verein" is second with 43 plus 44 minutes, 01:27:00,0, behind SV
    // Nord's 01:18:00,0.
    EXPECT_EQ(teams,
        QStringList(
            { "2/1/SV Nord/01:18:00,0", "1/1/SV Nord/01:18:00,0", "36/2/Verein/01:27:00,0", "37/2/Verein/01:27:00,0" }))
        << zeilen.join(u'\n').toStdString();
}

// A relay team is registered under an internal marker instead of a family name. The published
// list shows the team as the printed list does, by its club, with its runners; the columns stay.
TEST(CsvResultList, ARelayTeamStandsAsItsClubWithItsRunners)
{
    Lauf lauf;
    const QStringList staffel = { QStringLiteral("Staffel"), QStringLiteral("1;0;0;00:00;2;"),
        QStringLiteral("0:00:00,0;0;0;"), QStringLiteral("M 30"), QStringLiteral("[----------]") };
    // Each line of the "Staffel" block goes in at the current index of "[Sonderwertung]", which
    // moves down by one each time, so the block keeps its order just before that section.
    for (qsizetype i = 0; i < staffel.size(); ++i)
        lauf.wettkampfdatei.insert(lauf.wettkampfdatei.indexOf(QStringLiteral("[Sonderwertung]")), staffel.at(i));
    // Team 30 has "@Staffelmeldung@" where a family name would stand and "Team Blitz" as its club.
    lauf.wettkampfdatei.insert(lauf.wettkampfdatei.indexOf(QStringLiteral("[Ende]")),
        QStringLiteral("30;;@Staffelmeldung@;Team Blitz;;Staffel;M 30;01:10:00,0;;0;0;0;GER;1;;;;;0;0;"));
    // Runner lines of team 30: team number, position, family name and first name, as the
    // first-name column "Alpha, Anton / Beta, Bert" shows.
    lauf.staffel = { QStringLiteral("30;1;Alpha;Anton;"), QStringLiteral("30;2;Beta;Bert;") };

    QTemporaryDir dir;
    const QString pfad = dir.filePath(QStringLiteral("staffel.csv"));
    // The writer returns an empty string on success and a message otherwise.
    ASSERT_EQ(CsvErgebnislisteSchreiben(
                  pfad, lauf.quelle(), lauf.listen(ListenArt::Einzel, { QStringLiteral("Staffel") }, { Gesamt })),
        QString());
    QFile datei(pfad);
    ASSERT_TRUE(datei.open(QIODevice::ReadOnly));
    const QByteArray bytes = datei.readAll();
    EXPECT_FALSE(bytes.contains("Staffelmeldung")) << bytes.toStdString();
    const QByteArray kopf = "Platz;PLG;PLM;PLW;Stnr;Titel;Name;Vorname;Geb;AK;PlatzAK;Verein;Strecke;BL;Nat;Leistung;"
                            "Nettozeit;\r\n";
    // Name and club both read Team Blitz, the runners fill the first-name column, and the birth
    // year stays empty.
    const QByteArray team = "1;1;1;;30;;Team Blitz;Alpha, Anton / Beta, Bert;;M 30;1;Team Blitz;Staffel;BY;GER;"
                            "01:10:00,0;;\r\n";
    EXPECT_TRUE(bytes.contains(kopf + team)) << bytes.toStdString();

    // Without single runners the team row names the club alone.
    lauf.optionen.Ergebnisliste.Einzellaeufer = false;
    const QStringList ohne = lauf.csv(ListenArt::Einzel, { QStringLiteral("Staffel") }, { Gesamt });
    EXPECT_TRUE(ohne.contains(QStringLiteral("1;1;1;;30;;Team Blitz;;;M 30;1;Team Blitz;Staffel;BY;GER;01:10:00,0;;")))
        << ohne.join(u'|').toStdString();

    // The online certificates name the team the same way.
    lauf.optionen.Ergebnisliste.Einzellaeufer = true;
    const QStringList urkunde = lauf.urkunde(ListenArt::Einzel, { QStringLiteral("Staffel") }, { Gesamt });
    // The header and the one team line, neither of them holding the marker.
    ASSERT_EQ(urkunde.size(), 2);
    EXPECT_TRUE(urkunde.at(1).contains(QStringLiteral(";30;;Team Blitz;Alpha, Anton / Beta, Bert;")))
        << urkunde.at(1).toStdString();
    EXPECT_FALSE(urkunde.at(1).contains(QStringLiteral("Staffelmeldung")));
}

TEST(CsvResultList, SpecialScoringNameComesFromItsOwnBlock)
{
    Lauf lauf;
    // The selection "10 km;[1]" names the competition and the number of the special scoring.
    const QStringList zeilen = lauf.csv(ListenArt::Sonder, { QStringLiteral("10 km;[1]") }, { Gesamt });
    ASSERT_GE(zeilen.size(), 4);
    EXPECT_EQ(zeilen.at(1), QStringLiteral("Ergebnisliste - Sonderwertungen;"));
    // The name is Firmenlauf from block "[1]" of "[Sonderwertung]", not Schulen from "[2]" and not
    // the "[1]" line of the negative list.
    EXPECT_EQ(zeilen.at(3), QStringLiteral("Gesamtwertung - 10 km - Sonderwertung Firmenlauf;"));
}

TEST(CsvOnlineCertificates, OneLinePerFinisherWithNormalisedTimes)
{
    Lauf lauf;
    const QStringList zeilen
        = lauf.urkunde(ListenArt::Einzel, { QStringLiteral("10 km"), QStringLiteral("10 km Walking") },
            { Gesamt, Maennl, Weibl, QStringLiteral("M 30") });
    // The header has no PLG, state or nation column. Bernd appears once though three chosen blocks
    // hold him (overall, male and M 30), and Emil, Fritz and Willi get no line.
    const QStringList erwartet = {
        QStringLiteral("Platz;PLM;PLW;Stnr;Titel;Name;Vorname;Geb;AK;PlatzAK;Verein;Strecke;Leistung;Nettozeit;"),
        QStringLiteral("1;1;;2;Dr.;Meier ;Bernd;1985;M 30;1;SV Nord;10 km;00:38:00.0;;"),
        QStringLiteral("2;;1;1;Prof. Dr.;Berg;Anna;1990;W 30;1;SV Nord;10 km;00:40:00.0;;"),
        QStringLiteral("3;2;;3;;Clausen;Carl;1986;M 30;2;LG S\u00FCd;10 km;00:45:00.0;;"),
        // Walking is not ranked: no places.
        QStringLiteral(";;;11;;Weg;Wanda;1990;W 30;;SV Nord;10 km Walking;01:05:00.3;;"),
        QStringLiteral(";;;12;;Wander;Walt;1985;M 30;;SV Nord;10 km Walking;01:06:00.0;;"),
    };
    EXPECT_EQ(zeilen, erwartet);
    EXPECT_EQ(urkundenNummern(zeilen), QStringList({ "2", "1", "3", "11", "12" }));
}

// A special evaluation ranks all chosen competitions together; each participant still gets one
// certificate line, however many competitions were chosen and however many class blocks hold him.
TEST(CsvOnlineCertificates, SpecialEvaluationHoldsEachParticipantOnce)
{
    Lauf lauf;
    lauf.optionen.Sonderauswertung = true;
    lauf.optionen.SonderauswertungTitel = QStringLiteral("Alle L\u00E4ufe");
    lauf.optionen.Zwischenzeitindex = 2; // ranked by the time at the second recorded point
    for (const int nr : { 11, 12 }) {
        // Wanda (11) gets slots of 41 and 71 minutes and Walt (12) 42 and 72, so at the second
        // point they follow Anna's 20 and Carl's 22.
        TZwischenZeiten r = zeitSatz(nr, 0, { 30 + nr, 60 + nr });
        r.Disziplin = QStringLiteral("10 km Walking");
        lauf.zeiten.zeiten.append(r);
    }
    const QStringList auswahl { QStringLiteral("10 km"), QStringLiteral("10 km Walking") };
    const QStringList zeilen = lauf.urkunde(ListenArt::Einzel, auswahl, { Gesamt, Maennl, Weibl });
    const QStringList nummern = urkundenNummern(zeilen);
    EXPECT_EQ(QSet<QString>(nummern.cbegin(), nummern.cend()).size(), nummern.size());
    // Bernd (2), who has no time record, is not among them.
    EXPECT_EQ(QSet<QString>(nummern.cbegin(), nummern.cend()), QSet<QString>({ "1", "3", "11", "12" }));
    // A caller that runs the writer once per chosen competition with the same rows.
    const QList<ErgebnisListe> listen = lauf.listen(ListenArt::Einzel, auswahl, { Gesamt, Maennl, Weibl });
    // Passing every list twice gives the same lines, so duplicates collapse per participant, not
    // per list.
    EXPECT_EQ(OnlineUrkundeZeilen(lauf.quelle(), listen + listen), zeilen);

    // Class blocks only (no overall list) still give each finisher once.
    const QStringList klassen = lauf.urkunde(ListenArt::Einzel, auswahl, { Maennl, QStringLiteral("M 30") });
    const QStringList m = urkundenNummern(klassen);
    EXPECT_EQ(QSet<QString>(m.cbegin(), m.cend()).size(), m.size());

    // An empty class selection gives nothing but the header.
    EXPECT_EQ(lauf.urkunde(ListenArt::Einzel, auswahl, {}), QStringList { OnlineUrkundeKopfzeile() });
}

TEST(CsvFiles, WrittenWindows1252WithCrLfAtomicallyOrAGermanMessage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Lauf lauf;
    const QString pfad = dir.filePath(QStringLiteral("Ergebnis.csv"));
    const QList<ErgebnisListe> listen = lauf.listen(ListenArt::Einzel, { QStringLiteral("10 km") }, { Gesamt });
    ASSERT_EQ(CsvErgebnislisteSchreiben(pfad, lauf.quelle(), listen), QString());
    QFile datei(pfad);
    ASSERT_TRUE(datei.open(QIODevice::ReadOnly));
    const QByteArray bytes = datei.readAll();
    datei.close();
    EXPECT_TRUE(bytes.startsWith("Stadtlauf Nord;LG Veranstalter;Musterstadt;14.06.2025;\r\nErgebnisliste;\r\n"));
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    // Equal counts of CR LF and LF mean that no line ends with a bare LF.
    EXPECT_EQ(bytes.count("\r\n"), bytes.count('\n'));
    EXPECT_TRUE(bytes.contains("LG S\xFC"
                               "d;10 km;")); // ü as one byte
    // The whole file, as a reader of the file sees it.
    EXPECT_EQ(bytes,
        QByteArray(
            "Stadtlauf Nord;LG Veranstalter;Musterstadt;14.06.2025;\r\n"
            "Ergebnisliste;\r\n"
            ";\r\n"
            "Gesamtwertung - 10 km;\r\n"
            "Platz;PLG;PLM;PLW;Stnr;Titel;Name;Vorname;Geb;AK;PlatzAK;Verein;Strecke;BL;Nat;Leistung;Nettozeit;\r\n"
            "1;1;1;;2;Dr.;Meier ;Bernd;1985;M 30;1;SV Nord;10 km;BW;GER;00:38:00,0;;\r\n"
            "2;2;;1;1;Prof. Dr.;Berg;Anna;1990;W 30;1;SV Nord;10 km;BY;GER;00:40:00,0;;\r\n"
            "3;3;2;;3;;Clausen;Carl;1986;M 30;2;LG S\xfc"
            "d;10 km;;AUT;00:45:00,0;;\r\n"
            "DNF;\r\n"
            ";;;;5;;Ernst;Emil;1987;M 30;;LG S\xfc"
            "d;10 km;;GER;DNF;;\r\n"
            "disqualifiziert;\r\n"
            ";;;;6;;Fuchs;Fritz;1984;M 30;;LG S\xfc"
            "d;10 km;;GER;00:50:00,0;;\r\n"));

    const QString urkunde = dir.filePath(QStringLiteral("Urkunden.csv"));
    ASSERT_EQ(OnlineUrkundeSchreiben(urkunde, lauf.quelle(), listen), QString());
    QFile u(urkunde);
    ASSERT_TRUE(u.open(QIODevice::ReadOnly));
    // The certificate file begins with its fixed header line and CR LF.
    EXPECT_TRUE(u.readAll().startsWith(OnlineUrkundeKopfzeile().toLatin1() + "\r\n"));

    // A folder that does not exist: a German message, and nothing else is touched.
    const QString fehlt = dir.filePath(QStringLiteral("fehlt/Ergebnis.csv"));
    const QString meldung = CsvErgebnislisteSchreiben(fehlt, lauf.quelle(), listen);
    EXPECT_TRUE(meldung.contains(QStringLiteral("Die Datei"))) << meldung.toStdString();
    EXPECT_FALSE(QFile::exists(fehlt));
    // Only Ergebnis.csv and Urkunden.csv are in the folder, so the failed write left no other file
    // behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);

    // A disk that fills up during the write: the message says so and the last list stays whole.
    {
        // The limit (an rlim_t) is half the size of the earlier file, and listen + listen needs
        // about twice that size, so the write must fail partway.
        const test::FileSizeLimit vollePlatte(static_cast<rlim_t>(bytes.size() / 2));
        const QString voll = CsvErgebnislisteSchreiben(pfad, lauf.quelle(), listen + listen);
        EXPECT_TRUE(voll.contains(QStringLiteral("konnte nicht geschrieben werden"))) << voll.toStdString();
    }
    QByteArray danach;
    ASSERT_TRUE(textfile::readBytes(pfad, danach));
    // After the failure, the file still holds the bytes of the earlier successful write.
    EXPECT_EQ(danach, bytes);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}

} // namespace velocan::output

namespace velocan::output {

// The file of a run with every kind of list (overall lists of each sex, whose headings carry an
// umlaut, team columns appended to the members' rows, a special scoring) holds exactly the lines
// of the list, Windows-1252 with CR LF after each.
// Every field goes into the file as it is made: a character the code page has no byte for
// becomes '?' there as in the lines, wherever in the field it stands, a pair of surrogates two.
TEST(CsvFiles, CharactersWithoutAByteBecomeQuestionMarksInTheFileAsInTheLines)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Lauf lauf;
    const qsizetype clausen = lauf.wettkampfdatei.indexOf(
        QStringLiteral("3;Carl;Clausen;LG S\u00FCd;1986;10 km;M 30;00:45:00,0;;0;0;0;AUT;16;;;;;0;0;"));
    ASSERT_GE(clausen, 0);
    // Carl's record gets Ł, an emoji (a surrogate pair in UTF-16), ó, ź, € and „; Windows-1252 has
    // bytes for ó (0xF3), € (0x80) and „ (0x84), but none for Ł or ź.
    lauf.wettkampfdatei[clausen] = QStringLiteral("3;\u0141ukasz \U0001F600;Clausen-\u0141\u00F3d\u017A;LG S\u00FCd "
                                                  "\u20AC\u201E;1986;10 km;M 30;00:45:00,0;;0;0;0;"
                                                  "AUT;16;;;;;0;0;");
    const QList<ErgebnisListe> listen
        = lauf.listen(ListenArt::Einzel, { QStringLiteral("10 km") }, { Gesamt, QStringLiteral("M 30") });
    const QString pfad = dir.filePath(QStringLiteral("Zeichen.csv"));
    ASSERT_EQ(CsvErgebnislisteSchreiben(pfad, lauf.quelle(), listen), QString());
    QByteArray bytes;
    ASSERT_TRUE(textfile::readBytes(pfad, bytes));
    // The file is exactly the joined lines, so the bytes and the question marks come from one
    // conversion.
    EXPECT_EQ(bytes, textfile::joinLines(CsvErgebnislisteZeilen(lauf.quelle(), listen)));
    EXPECT_EQ(bytes.count(";Clausen-?\xF3"
                          "d?;?ukasz ??;1986;M 30;2;LG S\xFC"
                          "d \x80\x84;"),
        1)
        << bytes.constData();
    // The M 30 row without those two columns, likewise exactly once.
    EXPECT_EQ(bytes.count(";Clausen-?\xF3"
                          "d?;?ukasz ??;1986;LG S\xFC"
                          "d \x80\x84;"),
        1)
        << bytes.constData();
}

TEST(CsvFiles, FileOfEveryKindOfListHoldsTheLinesByteForByte)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Lauf lauf;
    // Split columns are switched on for all lists, yet the team list shows none.
    lauf.optionen.Ergebnisliste.Zwischenzeiten = true;
    QList<ErgebnisListe> listen = lauf.listen(
        ListenArt::Einzel, { QStringLiteral("10 km") }, { Gesamt, Maennl, Weibl, QStringLiteral("M 30") });
    // The three kinds of lists are joined into one list and written as one file; each kind starts
    // again with the event line and its own title.
    listen += lauf.listen(ListenArt::Team, { QStringLiteral("10 km") }, { QStringLiteral("&Mannschaft&Alle") });
    listen += lauf.listen(ListenArt::Sonder, { QStringLiteral("10 km;[1]") }, { Gesamt });
    const QString pfad = dir.filePath(QStringLiteral("Alle.csv"));
    ASSERT_EQ(CsvErgebnislisteSchreiben(pfad, lauf.quelle(), listen), QString());
    QByteArray bytes;
    ASSERT_TRUE(textfile::readBytes(pfad, bytes));
    // The file's lines, as written: Windows-1252 ("ü" 0xFC, "ä" 0xE4), CR LF after each.
    const QByteArrayList erwartet { "Stadtlauf Nord;LG Veranstalter;Musterstadt;14.06.2025;", "Ergebnisliste;", ";",
        "Gesamtwertung - 10 km;",
        "Platz;PLG;PLM;PLW;Stnr;Titel;Name;Vorname;Geb;AK;PlatzAK;Verein;Strecke;BL;Nat;Leistung;Nettozeit;Zw.-zeit "
        "1;Zw.-zeit 2;Zw.-zeit 3;Zw.-zeit 4;",
        "1;1;1;;2;Dr.;Meier ;Bernd;1985;M 30;1;SV Nord;10 km;BW;GER;00:38:00,0;;",
        "2;2;;1;1;Prof. Dr.;Berg;Anna;1990;W 30;1;SV Nord;10 km;BY;GER;00:40:00,0;;00:10:00,0;00:10:00,0 "
        "(00:20:00,0);00:10:00,0 (00:30:00,0);00:10:00,0 (00:40:00,0);",
        "3;3;2;;3;;Clausen;Carl;1986;M 30;2;LG S\xfc"
        "d;10 km;;AUT;00:45:00,0;;00:11:00,0;00:11:00,0 (00:22:00,0);00:11:00,0 (00:33:00,0);00:12:00,0 (00:45:00,0);",
        "DNF;",
        ";;;;5;;Ernst;Emil;1987;M 30;;LG S\xfc"
        "d;10 km;;GER;DNF;;",
        "disqualifiziert;",
        ";;;;6;;Fuchs;Fritz;1984;M 30;;LG S\xfc"
        "d;10 km;;GER;00:50:00,0;;",
        ";", "m\xe4nnl. Gesamtwertung - 10 km;",
        "Platz;PLG;PLM;PLW;Stnr;Titel;Name;Vorname;Geb;AK;PlatzAK;Verein;Strecke;BL;Nat;Leistung;Nettozeit;Zw.-zeit "
        "1;Zw.-zeit 2;Zw.-zeit 3;Zw.-zeit 4;",
        "1;1;1;;2;Dr.;Meier ;Bernd;1985;M 30;1;SV Nord;10 km;BW;GER;00:38:00,0;;",
        "2;3;2;;3;;Clausen;Carl;1986;M 30;2;LG S\xfc"
        "d;10 km;;AUT;00:45:00,0;;00:11:00,0;00:11:00,0 (00:22:00,0);00:11:00,0 (00:33:00,0);00:12:00,0 (00:45:00,0);",
        "DNF;",
        ";;;;5;;Ernst;Emil;1987;M 30;;LG S\xfc"
        "d;10 km;;GER;DNF;;",
        "disqualifiziert;",
        ";;;;6;;Fuchs;Fritz;1984;M 30;;LG S\xfc"
        "d;10 km;;GER;00:50:00,0;;",
        ";", "weibl. Gesamtwertung - 10 km;",
        "Platz;PLG;PLM;PLW;Stnr;Titel;Name;Vorname;Geb;AK;PlatzAK;Verein;Strecke;BL;Nat;Leistung;Nettozeit;Zw.-zeit "
        "1;Zw.-zeit 2;Zw.-zeit 3;Zw.-zeit 4;",
        "1;2;;1;1;Prof. Dr.;Berg;Anna;1990;W 30;1;SV Nord;10 km;BY;GER;00:40:00,0;;00:10:00,0;00:10:00,0 "
        "(00:20:00,0);00:10:00,0 (00:30:00,0);00:10:00,0 (00:40:00,0);",
        ";", "M 30 - 10 km;",
        "Platz;PLG;PLM;PLW;Stnr;Titel;Name;Vorname;Geb;Verein;Strecke;BL;Nat;Leistung;Nettozeit;Zw.-zeit 1;Zw.-zeit "
        "2;Zw.-zeit 3;Zw.-zeit 4;",
        "1;1;1;;2;Dr.;Meier ;Bernd;1985;SV Nord;10 km;BW;GER;00:38:00,0;;",
        "2;3;2;;3;;Clausen;Carl;1986;LG S\xfc"
        "d;10 km;;AUT;00:45:00,0;;00:11:00,0;00:11:00,0 (00:22:00,0);00:11:00,0 (00:33:00,0);00:12:00,0 (00:45:00,0);",
        "DNF;",
        ";;;;5;;Ernst;Emil;1987;LG S\xfc"
        "d;10 km;;GER;DNF;;",
        "disqualifiziert;",
        ";;;;6;;Fuchs;Fritz;1984;LG S\xfc"
        "d;10 km;;GER;00:50:00,0;;",
        "Stadtlauf Nord;LG Veranstalter;Musterstadt;14.06.2025;", "Ergebnisliste - Mannschaftswertung;", ";",
        "Gesamtwertung - 10 km;",
        "Platz;PLG;PLM;PLW;Stnr;Titel;Name;Vorname;Geb;AK;PlatzAK;Verein;Strecke;BL;Nat;Leistung;Nettozeit;TeamPlatz;"
        "TeamLeistung;TeamName;TeamWertung;",
        "1;1;1;;2;Dr.;Meier ;Bernd;1985;M 30;1;SV Nord;10 km;BW;GER;00:38:00,0;;1;01:18:00,0;SV Nord;Alle;",
        "2;2;;1;1;Prof. Dr.;Berg;Anna;1990;W 30;1;SV Nord;10 km;BY;GER;00:40:00,0;;1;01:18:00,0;SV Nord;Alle;",
        "3;3;2;;3;;Clausen;Carl;1986;M 30;2;LG S\xfc"
        "d;10 km;;AUT;00:45:00,0;;",
        "DNF;",
        ";;;;5;;Ernst;Emil;1987;M 30;;LG S\xfc"
        "d;10 km;;GER;DNF;;",
        "disqualifiziert;",
        ";;;;6;;Fuchs;Fritz;1984;M 30;;LG S\xfc"
        "d;10 km;;GER;00:50:00,0;;",
        "Stadtlauf Nord;LG Veranstalter;Musterstadt;14.06.2025;", "Ergebnisliste - Sonderwertungen;", ";",
        "Gesamtwertung - 10 km - Sonderwertung Firmenlauf;",
        "Platz;PLG;PLM;PLW;Stnr;Titel;Name;Vorname;Geb;AK;PlatzAK;Verein;Strecke;BL;Nat;Leistung;Nettozeit;Zw.-zeit "
        "1;Zw.-zeit 2;Zw.-zeit 3;Zw.-zeit 4;",
        "1;1;1;;2;Dr.;Meier ;Bernd;1985;M 30;1;SV Nord;10 km;BW;GER;00:38:00,0;;",
        "2;2;;1;1;Prof. Dr.;Berg;Anna;1990;W 30;1;SV Nord;10 km;BY;GER;00:40:00,0;;00:10:00,0;00:10:00,0 "
        "(00:20:00,0);00:10:00,0 (00:30:00,0);00:10:00,0 (00:40:00,0);" };
    // The special-scoring list holds only Bernd and Anna, the two runners carrying "[1]$".
    EXPECT_EQ(bytes, erwartet.join("\r\n") + "\r\n");
    EXPECT_TRUE(bytes.contains("m\xE4nnl. Gesamtwertung - 10 km;\r\n"));
    EXPECT_TRUE(bytes.contains(";SV Nord;Alle;\r\n"));
    EXPECT_TRUE(bytes.contains("Ergebnisliste - Sonderwertungen;\r\n"));
}

} // namespace velocan::output
