/*
 * Tests the code that turns event file lines, relay runner lines and timing records into start
 * list and result list rows, and the reader for the binary results file. listenFixture and
 * staffelFixture give the event as text. fixtureZeiten builds timing records whose times are
 * cumulative minutes, converted to days. The liste helper runs ErgebnislistenErstellen for one
 * entry, and spalte pulls one column out of a class block. The tests check row order, places,
 * formatted times, clamped split counts, relay and team rows, and how a torn tail of the results
 * file is reported.
 */
#include "output/list_rows.h"

#include "core/timing_records.h"
#include "output/start_list_rows.h"
#include "tests/support/qt_printers.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velocan::output {

// The small event the list tests share: a 10 km run with two split points, a relay of three and
// an empty 5 km run, two special scorings and a team scoring.
QStringList listenFixture()
{
    // Each participant line is a semicolon list whose first field is the start number; the tests
    // below rely on its name, club, competition, class, time and fee fields. "X9" is the one start
    // number that is not a number, and start number 20 is the relay team.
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
        QStringLiteral("10 km"),
        QStringLiteral("1;0;0;10:00;0;"),
        QStringLiteral("0:00:00,0;2;0;Start;Mitte;Ziel;"),
        QStringLiteral("M 30"),
        QStringLiteral("W 30"),
        QStringLiteral("[----------]"),
        QStringLiteral("Staffel"),
        QStringLiteral("1;0;0;00:00;3;"),
        QStringLiteral("0:00:00,0;0;0;"),
        QStringLiteral("M 30"),
        QStringLiteral("[----------]"),
        QStringLiteral("5 km"),
        QStringLiteral("1;0;0;00:00;0;"),
        QStringLiteral("0:00:00,0;0;0;"),
        QStringLiteral("M 30"),
        QStringLiteral("[----------]"),
        QStringLiteral("[Sonderwertung]"),
        QStringLiteral("[1]"),
        QStringLiteral("Firmenlauf"),
        QStringLiteral("10 km;"),
        QStringLiteral("M 30;W 30;"),
        QStringLiteral("[-------]"),
        QStringLiteral("[2]"),
        QStringLiteral("Schulen"),
        QStringLiteral("10 km;"),
        QStringLiteral("M 30;W 30;"),
        QStringLiteral("[-------]"),
        QStringLiteral("[Mannschaftswertung]"),
        QStringLiteral("10 km"),
        QStringLiteral("1"),
        QStringLiteral("0"),
        QStringLiteral("1"),
        QStringLiteral("1;1;2;0;"),
        QStringLiteral("Alle;M 30;W 30;"),
        QStringLiteral("[-----]"),
        QStringLiteral("[Negativliste]"),
        QStringLiteral("[Teilnehmer]"),
        QStringLiteral("1;Anna;Berg;SV Nord;1990;10 km;W 30;00:40:00,0;[1]$;0;0;12,50{00,00};GER;1;;;;;1;0;"),
        QStringLiteral(
            "2;Bernd;Dr. van der Berg;SV Nord;1985;10 km;M 30;00:38:00,0;[2]$;0;0;15,00{-15,00};GER;0;;;;;0;0;"),
        QStringLiteral("3;Carl;Clausen;LG S\u00FCd;1986;10 km;M 30;00:45:00,0;[1]$;0;0;0;AUT;16;;;;;0;0;"),
        QStringLiteral("4;Dora;Dorn;LG S\u00FCd;1991;10 km;W 30;00:42:00,0;;0;0;10,00{00,00};GER;-1;;;;;0;0;"),
        QStringLiteral("5;Emil;Ernst;LG S\u00FCd;1987;10 km;M 30;99:99:99,99;;0;0;10,00{00,00};GER;-1;;;;;0;3;"),
        QStringLiteral("6;Fritz;Fuchs;LG S\u00FCd;1984;10 km;M 30;00:50:00,0;;0;0;10,00{00,00};GER;-1;;;;;0;2;"),
        QStringLiteral("7;Gert;Gans;LG S\u00FCd;1983;10 km;M 30;99:99:99,99;;0;0;10,00{00,00};GER;-1;;;;;0;0;"),
        QStringLiteral("8;Hans;Huber;LG S\u00FCd;1982;10 km;M 30;99:99:99,99;;0;0;10,00{00,00};GER;-1;;;;;0;0;"),
        QStringLiteral("X9;Ina;Irrtum;LG S\u00FCd;1982;10 km;W 30;99:99:99,99;;0;0;10,00{00,00};GER;-1;;;;;0;5;"),
        QStringLiteral("20;;@Staffelmeldung@;Team Blitz;;Staffel;M 30;01:10:00,0;;0;0;30,00{00,00};GER;-1;;;;;0;0;"),
        QStringLiteral("[Ende]"),
    };
}

// Runner lines begin with the team's start number, 20, which ties them to the relay line in
// listenFixture.
QStringList staffelFixture()
{
    // Team 20 runs with three, but only two runners are stored.
    return { QStringLiteral("20;1;Alpha;Anton;"), QStringLiteral("20;2;Beta;Bert;") };
}

namespace {

    // Timing records hold times in days; 10 minutes becomes 600000 ms before conversion.
    double minuten(int m) { return timingrecords::millisecondsToDays(qint64(m) * 60 * 1000); }

    // MaxZwischenZeiten is stored as given, even the damaged 40 or -7 used below, so the tests can
    // check that lookups bring it into range.
    TZwischenZeiten zeitSatz(int startnr, const QString& disziplin, int maxZwischenZeiten, QList<int> slotsInMinuten)
    {
        TZwischenZeiten r;
        r.Startnr = startnr;
        r.Disziplin = disziplin;
        r.Charakter = 1;
        r.MaxZwischenZeiten = maxZwischenZeiten;
        // The slot count is the number of times given, and at most 11 are copied, because LaufZeit
        // has indices 0 to 10.
        r.ZwischenZeiten = static_cast<qint32>(slotsInMinuten.size());
        for (qsizetype i = 0; i < slotsInMinuten.size() && i < 11; ++i)
            r.LaufZeit.at(static_cast<std::size_t>(i)) = minuten(slotsInMinuten.at(i));
        r.Status = QStringLiteral("OK");
        return r;
    }

    // Records exist only for start numbers 1, 2, 3, 8 and 20; participants 4 to 7 have none, which
    // is why they count as having no record in the tests below.
    ZeitListe fixtureZeiten()
    {
        ZeitListe z;
        z.zeiten = {
            zeitSatz(1, QStringLiteral("10 km"), 2, { 10, 20, 40 }),
            // A damaged split count: the competition's two split points count instead.
            zeitSatz(2, QStringLiteral("10 km"), 40, { 9, 19, 38 }),
            // Eleven split points fill every slot; there is no twelfth.
            zeitSatz(3, QStringLiteral("10 km"), 11, { 4, 8, 12, 16, 20, 24, 28, 32, 36, 40, 45 }),
            zeitSatz(8, QStringLiteral("10 km"), -7, { 12 }), // started, no result
            zeitSatz(20, QStringLiteral("Staffel"), 3, { 20, 45, 70 }),
        };
        return z;
    }

    // Komplettprotokoll is on by default and would add every class of the competition; turning it
    // off keeps only the classes a test asks for.
    Listenoptionen optionen()
    {
        Listenoptionen o;
        o.Ergebnisliste.Komplettprotokoll = false;
        return o;
    }

    ErgebnisListe liste(ListenArt art, const QString& eintrag, const QStringList& klassen, const Listenoptionen& o)
    {
        const QList<ErgebnisListe> listen = ErgebnislistenErstellen(
            listenFixture(), staffelFixture(), art, { eintrag }, klassen, fixtureZeiten(), o, Zeitaufloesung::Zehntel);
        // value(0) gives a default ErgebnisListe when nothing was built, so a test fails on its
        // assertions rather than on an out-of-range access.
        return listen.value(0);
    }

    // Takes a pointer to a QString member so that any one column of a block can be compared in row
    // order.
    QStringList spalte(const KlassenBlock& block, QString ListenZeile::*feld)
    {
        QStringList werte;
        for (const ListenZeile& z : block.zeilen)
            werte.append(z.*feld);
        return werte;
    }

} // namespace

// --- The results file -------------------------------------------------------------------------

TEST(ListRowsResultsFile, ReadWithTheLayoutOfTheEventsFirstCompetitionAndReportsATornTail)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString event = dir.filePath(QStringLiteral("Lauf.vca"));

    struct Fall {
        const char* name;
        QString ersteMaske;
        bool runden;
    };
    for (const Fall& fall :
        { Fall { "time event", QStringLiteral("1"), false }, Fall { "lap event", QStringLiteral("3"), true } }) {
        SCOPED_TRACE(fall.name);
        // Only the first field of the first competition's line changes: 1 keeps time records, 3
        // makes the event a lap event.
        QStringList lines = listenFixture();
        // The first competition decides, whichever competition a run chooses first.
        lines[lines.indexOf(QStringLiteral("1;0;0;10:00;0;"))] = fall.ersteMaske + QStringLiteral(";0;0;10:00;0;");
        QByteArray bytes;
        // A lap event stores TRundenSatz records and a time event stores TZwischenZeiten, so each
        // case writes the kind its first competition asks for.
        if (fall.runden) {
            TRundenSatz a;
            a.Startnr = 1;
            a.Runden = 12;
            TRundenSatz b;
            b.Startnr = 2;
            bytes = timingrecords::encodeList(QList<TRundenSatz> { a, b });
        } else {
            bytes = timingrecords::encodeList(fixtureZeiten().zeiten.mid(0, 2));
        }
        bytes.append(QByteArray(10, '\x01')); // torn last record
        // Zeitdateiname derives the results file path from the event path, so the reader finds the
        // file written here.
        QFile file(Zeitdateiname(event));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();

        const ZeitListeLaden geladen = ErgebnisseNachladen(lines, event);
        // The two whole records are still read; only the 10 trailing bytes are dropped, and a
        // message reports them.
        EXPECT_TRUE(geladen.gelesen);
        EXPECT_EQ(geladen.liste.rundenSaetze, fall.runden);
        EXPECT_EQ(fall.runden ? geladen.liste.runden.size() : geladen.liste.zeiten.size(), 2);
        EXPECT_EQ(fall.runden ? geladen.liste.zeiten.size() : geladen.liste.runden.size(), 0);
        EXPECT_EQ(geladen.ignorierteBytes, 10);
        EXPECT_FALSE(geladen.meldung.isEmpty());
        if (fall.runden) {
            ASSERT_NE(geladen.liste.rundenSatz(1), nullptr);
            EXPECT_EQ(geladen.liste.rundenSatz(1)->Runden, 12);
        }
    }

    // A missing results file leaves gelesen false but still gives a message.
    const ZeitListeLaden fehlt = ErgebnisseNachladen(listenFixture(), dir.filePath(QStringLiteral("Fehlt.vca")));
    EXPECT_FALSE(fehlt.gelesen);
    EXPECT_FALSE(fehlt.meldung.isEmpty());
}

TEST(ListRowsResultsFile, RecordLookupKeepsSlotsAndSplitCountsInRange)
{
    const QStringList lines = listenFixture();
    const QList<TZwischenZeiten> zeiten = fixtureZeiten().zeiten;
    // Start number 1 keeps its stored 2, 2 (stored 40) and 8 (stored -7) fall back to the
    // competition's 2, and 3 keeps 11, the highest count the slots allow.
    EXPECT_EQ(GetDSZwischenZeitListe(lines, QStringLiteral("1"), zeiten).MaxZwischenZeiten, 2);
    EXPECT_EQ(GetDSZwischenZeitListe(lines, QStringLiteral("2"), zeiten).MaxZwischenZeiten, 2);
    EXPECT_EQ(GetDSZwischenZeitListe(lines, QStringLiteral("8"), zeiten).MaxZwischenZeiten, 2);
    EXPECT_EQ(GetDSZwischenZeitListe(lines, QStringLiteral("3"), zeiten).MaxZwischenZeiten, 11);
    // A start number that is not a number has no record; it does not end the run.
    EXPECT_EQ(GetDSZwischenZeitListe(lines, QStringLiteral("X9"), zeiten), TZwischenZeiten {});
    EXPECT_EQ(GetDSZwischenZeitListe(lines, QStringLiteral("99"), zeiten), TZwischenZeiten {});

    const TZwischenZeiten r = zeiten.at(2);
    // Slot numbers run from 1 to 11: slot 11 is LaufZeit index 10, and slots 0 and 12 give 0.0
    // instead of reading outside the array.
    EXPECT_EQ(Slot(r, 0), 0.0);
    EXPECT_EQ(Slot(r, 12), 0.0);
    EXPECT_EQ(Slot(r, 11), r.LaufZeit.at(10));

    QStringList ungueltig = lines;
    // A split count of 15 on the competition's line is out of range, so AnzahlZwischenZeiten gives
    // 0 for it.
    ungueltig[ungueltig.indexOf(QStringLiteral("0:00:00,0;2;0;Start;Mitte;Ziel;"))] = QStringLiteral("0:00:00,0;15;0;");
    EXPECT_EQ(AnzahlZwischenZeiten(ungueltig, QStringLiteral("10 km")), 0);
    EXPECT_EQ(AnzahlZwischenZeiten(lines, QStringLiteral("10 km")), 2);
}

// --- Start lists ------------------------------------------------------------------------------

TEST(ListRowsStartList, NamesKeepTheirInnerBlanksAndTitlesMoveToTheEnd)
{
    const struct {
        QString name;
        QString erwartet;
    } faelle[] = {
        { QStringLiteral("Dr. van der Berg"), QStringLiteral("van der Berg, Dr.") },
        { QStringLiteral("Prof. Dr. Schmidt"), QStringLiteral("Schmidt, Prof.Dr.") },
        { QStringLiteral("Meier Dr."), QStringLiteral("Meier, Dr.") },
        { QStringLiteral("van der Berg"), QStringLiteral("van der Berg") },
    };
    // Leading titles that end with a dot move behind a comma, several titles join without blanks
    // ("Prof.Dr."), a trailing title moves too, and a name without titles stays as it is.
    for (const auto& fall : faelle)
        EXPECT_EQ(NameMitTitelnHinten(fall.name), fall.erwartet);

    // The nine rows are start numbers 1 to 8 and X9; the relay line belongs to another
    // competition.
    const QList<StartlistenZeile> zeilen = Startliste(listenFixture(), QStringLiteral("10 km"), optionen());
    ASSERT_EQ(zeilen.size(), 9);
    // The row text holds name, first name, number, club, class, year, fee and the last field as
    // stored; the fee is the corrected -15,00.
    EXPECT_EQ(zeilen.at(1).text(), QStringLiteral("van der Berg, Dr.;Bernd;2;SV Nord;M 30;1985;-15,00;[2]$;"));
}

TEST(ListRowsStartList, FeesFilterAndSortTheLines)
{
    // The fee comes from the leading amount while the braces hold 00,00, and from the braces when
    // they hold -15,00; a zero amount, with or without a sign, comes back as 00,00.
    EXPECT_EQ(StartgeldAusFeld(QStringLiteral("12,50{00,00}")), QStringLiteral("12,50"));
    EXPECT_EQ(StartgeldAusFeld(QStringLiteral("15,00{-15,00}")), QStringLiteral("-15,00"));
    EXPECT_EQ(StartgeldAusFeld(QStringLiteral("0")), QStringLiteral("00,00"));
    EXPECT_EQ(StartgeldAusFeld(QStringLiteral("-00,00")), QStringLiteral("00,00"));

    const auto nummern = [](const QList<StartlistenZeile>& zeilen) {
        QStringList n;
        for (const StartlistenZeile& z : zeilen)
            n.append(z.startnummer);
        return n;
    };
    Listenoptionen o = optionen();
    // With AlleMeldungen off, NurBezahlte picks a side: true keeps every row except 2 (fee -15,00)
    // and 3 (fee 0), and false keeps just those two.
    o.AlleMeldungen = false;
    o.NurBezahlte = true;
    EXPECT_EQ(nummern(Startliste(listenFixture(), QStringLiteral("10 km"), o)),
        QStringList({ "1", "4", "5", "6", "7", "8", "X9" }));
    o.NurBezahlte = false;
    EXPECT_EQ(nummern(Startliste(listenFixture(), QStringLiteral("10 km"), o)), QStringList({ "2", "3" }));

    o.AlleMeldungen = true;
    o.Startliste.Alphabetisch = true;
    // Alphabetical order puts Berg (1), Clausen (3) and Dorn (4) first.
    EXPECT_EQ(
        nummern(Startliste(listenFixture(), QStringLiteral("10 km"), o)).mid(0, 3), QStringList({ "1", "3", "4" }));

    o.Startliste.SortierungAK = true;
    // Sorting by class gives one block per class: M 30 holds 2, 3, 5, 6, 7 and 8, and W 30 holds
    // 1, 4 and X9. The start time comes from the competition line, and both special scorings name
    // 10 km.
    const StartlistenWettbewerb w
        = StartlistenWettbewerbErstellen(listenFixture(), staffelFixture(), QStringLiteral("10 km"), o);
    ASSERT_EQ(w.bloecke.size(), 2);
    EXPECT_EQ(w.bloecke.at(0).klasse, QStringLiteral("M 30"));
    EXPECT_EQ(w.bloecke.at(0).zeilen.size(), 6);
    EXPECT_EQ(w.bloecke.at(1).zeilen.size(), 3);
    EXPECT_EQ(w.startzeit, QStringLiteral("10:00"));
    EXPECT_EQ(w.sonderwertungen.size(), 2);

    // The relay's runners are grouped under the team's start number; only the two stored runners
    // appear.
    const StartlistenWettbewerb staffel
        = StartlistenWettbewerbErstellen(listenFixture(), staffelFixture(), QStringLiteral("Staffel"), optionen());
    EXPECT_TRUE(staffel.staffel);
    EXPECT_EQ(staffel.laeufer.value(QStringLiteral("20")).size(), 2);
    // A competition without participants gives no blocks, even with no runner lines at all.
    EXPECT_TRUE(
        StartlistenWettbewerbErstellen(listenFixture(), {}, QStringLiteral("5 km"), optionen()).bloecke.isEmpty());
}

TEST(ListRowsStartList, OnlyAClientReloadsTheEventBeforeAStartList)
{
    // Only a client whose second argument is true reloads; a server or a single workstation never
    // does.
    EXPECT_TRUE(StartlisteNeuLaden(NetworkRole::Client, true));
    EXPECT_FALSE(StartlisteNeuLaden(NetworkRole::Client, false));
    EXPECT_FALSE(StartlisteNeuLaden(NetworkRole::Server, true));
    EXPECT_FALSE(StartlisteNeuLaden(NetworkRole::Einzelplatz, true));
}

// --- Result lists ------------------------------------------------------------------------------

TEST(ListRowsResultList, NonFinisherRowsFollowTheFinishersByStatus)
{
    Listenoptionen o = optionen();
    o.Ergebnisliste.DNFDrucken = true;
    o.Ergebnisliste.DNSDrucken = true;
    // Rows start with "-1;;-1;;", then a marker time and the start number; ZeilenStatus reads the
    // status back from that marker.
    const QStringList zeilen
        = NichtFinisherZeilen(listenFixture(), QStringLiteral("10 km"), fixtureZeiten(), o.Ergebnisliste);
    // 8 started without result (time limit group "B"), 5 did not finish, 6 disqualified, 7 not
    // started; "X9" has no number and no row.
    ASSERT_EQ(zeilen.size(), 4);
    EXPECT_TRUE(zeilen.at(0).startsWith(QStringLiteral("-1;;-1;;99:99:99,99;8;")));
    EXPECT_TRUE(zeilen.at(1).startsWith(QStringLiteral("-1;;-1;;99:99:99,99;5;")));
    EXPECT_TRUE(zeilen.at(2).startsWith(QStringLiteral("-1;;-1;;AA:AA:AA,AA;6;")));
    EXPECT_TRUE(zeilen.at(3).startsWith(QStringLiteral("-1;;-1;;88:88:88,88;7;")));
    EXPECT_EQ(ZeilenStatus(zeilen.at(2)), 2);
    EXPECT_EQ(ZeilenStatus(zeilen.at(3)), 5);
    // A hand-made row shows that the 77:77:77,77 marker reads as status 4.
    EXPECT_EQ(ZeilenStatus(QStringLiteral("-1;;-1;;77:77:77,77;4;A;B;;;10 km;M 30;99:99:99,99;")), 4);

    // With both print flags off, one of the four rows remains.
    o.Ergebnisliste.DNFDrucken = false;
    o.Ergebnisliste.DNSDrucken = false;
    EXPECT_EQ(
        NichtFinisherZeilen(listenFixture(), QStringLiteral("10 km"), fixtureZeiten(), o.Ergebnisliste).size(), 1);
}

TEST(ListRowsResultList, ColumnsOfAnIndividualList)
{
    Listenoptionen o = optionen();
    o.Ergebnisliste.DNFDrucken = true;
    // The classes asked for are Gesamtwertung, W 30 and 5 km; 5 km has no rows in this
    // competition.
    const ErgebnisListe l = liste(ListenArt::Einzel, QStringLiteral("10 km"),
        { QStringLiteral("Gesamtwertung"), QStringLiteral("W 30"), QStringLiteral("5 km") }, o);
    EXPECT_EQ(l.listenbezeichnung, QStringLiteral("Ergebnisliste"));
    ASSERT_EQ(l.klassen.size(), 2); // a class without rows is left out
    const KlassenBlock& gesamt = l.klassen.at(0);
    // Finishers come first in order of time (38, 40, 42 and 45 minutes), then the rows without a
    // place.
    EXPECT_EQ(spalte(gesamt, &ListenZeile::startnummer), QStringList({ "2", "1", "4", "3", "8", "5", "6" }));
    EXPECT_EQ(spalte(gesamt, &ListenZeile::platz), QStringList({ "1.", "2.", "3.", "4.", "", "", "" }));
    EXPECT_EQ(gesamt.finisher, 4);
    const ListenZeile& bernd = gesamt.zeilen.at(0);
    // In result lists the name is "last name, first name" with the titles kept in front, unlike
    // the start list.
    EXPECT_EQ(bernd.name, QStringLiteral("Dr. van der Berg, Bernd"));
    EXPECT_EQ(bernd.maennlPlatz, QStringLiteral("1"));
    EXPECT_EQ(bernd.weiblPlatz, QString());
    EXPECT_EQ(bernd.bundesland, QStringLiteral("BW"));
    EXPECT_EQ(bernd.leistung, QStringLiteral("38:00,0 min"));
    EXPECT_EQ(gesamt.zeilen.at(1).dlv, QString()); // the column is off
    EXPECT_EQ(gesamt.zeilen.at(3).bundesland, QString()); // 16 is no federal state
    EXPECT_EQ(spalte(gesamt, &ListenZeile::leistung).mid(4),
        QStringList({ QStringLiteral("DNF "), QStringLiteral("DNF "), QStringLiteral("50:00,0 min") }));
    EXPECT_EQ(l.klassen.at(1).ausdruckAK, QStringLiteral("W 30"));
    EXPECT_EQ(spalte(l.klassen.at(1), &ListenZeile::startnummer), QStringList({ "1", "4" }));
    // The class heading joins competition and class with three blanks.
    EXPECT_EQ(KlassenUeberschrift(l.wettbewerb, QStringLiteral("W 30")), QStringLiteral("10 km   W 30"));
}

TEST(ListRowsResultList, AwardListsHoldOnlyNumericPlacesUpToTheLastRank)
{
    Listenoptionen o = optionen();
    o.Siegerehrungsliste = true;
    // With MaxRank 2, each block keeps only places 1 and 2. Rows without a place are left out
    // although DNF and DNS printing is on, and the title shows the range.
    o.Ergebnisliste.MaxRank = 2;
    o.Ergebnisliste.DNFDrucken = true;
    o.Ergebnisliste.DNSDrucken = true;
    const ErgebnisListe l = liste(ListenArt::Einzel, QStringLiteral("10 km"),
        { QStringLiteral("Gesamtwertung"), QStringLiteral("m\u00E4nnl. Gesamtwertung"), QStringLiteral("M 30") }, o);
    EXPECT_EQ(l.listenbezeichnung, QStringLiteral("Siegerehrungsliste (Pl\u00E4tze 1 - 2)"));
    ASSERT_EQ(l.klassen.size(), 3);
    for (const KlassenBlock& block : l.klassen) {
        SCOPED_TRACE(block.ausdruckAK.toStdString());
        EXPECT_EQ(spalte(block, &ListenZeile::platz), QStringList({ "1.", "2." }));
        for (const ListenZeile& z : block.zeilen)
            EXPECT_EQ(z.status, 0);
    }
}

TEST(ListRowsResultList, SplitTimesStayWithinTheElevenSlots)
{
    Listenoptionen o = optionen();
    o.Ergebnisliste.Zwischenzeiten = true;
    const ErgebnisListe l = liste(ListenArt::Einzel, QStringLiteral("10 km"), { QStringLiteral("Gesamtwertung") }, o);
    ASSERT_EQ(l.klassen.size(), 1);
    const QList<ListenZeile>& z = l.klassen.at(0).zeilen;
    // Start number 1: two split points and the finish.
    EXPECT_EQ(z.at(1).zwischenzeiten,
        QStringList(
            { QStringLiteral("10:00,0"), QStringLiteral("10:00,0 (20:00,0)"), QStringLiteral("20:00,0 (40:00,0)") }));
    // Start number 2 has a split count of 40 in its record: the competition's 2 count.
    EXPECT_EQ(z.at(0).zwischenzeiten.size(), 3);
    // Start number 3: eleven split points fill all slots; the columns end at slot 11.
    EXPECT_EQ(z.at(3).zwischenzeiten.size(), 11);
    // 45 minus the slot-10 time of 40 gives the 5-minute last leg.
    EXPECT_EQ(z.at(3).zwischenzeiten.last(), QStringLiteral("5:00,0 (45:00,0)"));
}

TEST(ListRowsResultList, NetTimesSubtractTheIndividualStart)
{
    QStringList lines = listenFixture();
    // The third field of the competition's timing line changes from 0 to 1; with this change, net
    // times appear in the rows.
    lines[lines.indexOf(QStringLiteral("0:00:00,0;2;0;Start;Mitte;Ziel;"))]
        = QStringLiteral("0:00:00,0;2;1;Start;Mitte;Ziel;");
    const QList<ErgebnisListe> listen = ErgebnislistenErstellen(lines, {}, ListenArt::Einzel,
        { QStringLiteral("10 km") }, { QStringLiteral("W 30") }, fixtureZeiten(), optionen(), Zeitaufloesung::Zehntel);
    ASSERT_EQ(listen.size(), 1);
    ASSERT_EQ(listen.at(0).klassen.size(), 1);
    const ListenZeile& anna = listen.at(0).klassen.at(0).zeilen.at(0);
    // The listed time stays gross; only nettozeit subtracts the record's first slot.
    EXPECT_EQ(anna.leistung, QStringLiteral("40:00,0 min"));
    EXPECT_EQ(anna.nettozeit, QStringLiteral("30:00,0")); // her record starts at 10 minutes
    EXPECT_EQ(listen.at(0).klassen.at(0).zeilen.at(1).nettozeit, QStringLiteral("42:00,0")); // no record
}

TEST(ListRowsResultList, RelayMembersEndAtTheStoredRunners)
{
    const ErgebnisListe l
        = liste(ListenArt::Einzel, QStringLiteral("Staffel"), { QStringLiteral("Gesamtwertung") }, optionen());
    ASSERT_EQ(l.klassen.size(), 1);
    // Runner times are differences of the team record's slots (20, then 45-20); the third slot,
    // 70, has no stored runner and gives no row.
    const ListenZeile& team = l.klassen.at(0).zeilen.at(0);
    EXPECT_EQ(team.name, QStringLiteral("Team Blitz"));
    ASSERT_EQ(team.laeufer.size(), 2);
    EXPECT_EQ(team.laeufer.at(0).name, QStringLiteral("Alpha, Anton"));
    EXPECT_EQ(team.laeufer.at(0).zeit, QStringLiteral("20:00,0"));
    EXPECT_EQ(team.laeufer.at(1).zeit, QStringLiteral("25:00,0"));
    EXPECT_EQ(team.laeufer.at(1).kumuliert, QStringLiteral("45:00,0"));
}

TEST(ListRowsResultList, SpecialScoringsAndCompleteProtocol)
{
    const ErgebnisListe sonder
        = liste(ListenArt::Sonder, QStringLiteral("10 km;[1]"), { QStringLiteral("Gesamtwertung") }, optionen());
    EXPECT_EQ(sonder.listenbezeichnung, QStringLiteral("Ergebnisliste - Sonderwertungen"));
    EXPECT_EQ(sonder.wettbewerb.sonderwertungName, QStringLiteral("Firmenlauf"));
    ASSERT_EQ(sonder.klassen.size(), 1);
    EXPECT_EQ(spalte(sonder.klassen.at(0), &ListenZeile::startnummer), QStringList({ "1", "3" }));
    EXPECT_EQ(KlassenUeberschrift(sonder.wettbewerb, QStringLiteral("Gesamtwertung")),
        QStringLiteral("10 km - Firmenlauf / Gesamtwertung"));

    Listenoptionen o = optionen();
    // With Komplettprotokoll on, every class of the competition follows Gesamtwertung, although
    // only Gesamtwertung was asked for.
    o.Ergebnisliste.Komplettprotokoll = true;
    const ErgebnisListe komplett
        = liste(ListenArt::Einzel, QStringLiteral("10 km"), { QStringLiteral("Gesamtwertung") }, o);
    QStringList klassen;
    for (const KlassenBlock& b : komplett.klassen)
        klassen.append(b.ausdruckAK);
    EXPECT_EQ(klassen, QStringList({ "Gesamtwertung", "M 30", "W 30" }));
}

TEST(ListRowsResultList, TeamRowsWithTheirMembers)
{
    const ErgebnisListe l
        = liste(ListenArt::Team, QStringLiteral("10 km"), { QStringLiteral("&Mannschaft&Alle") }, optionen());
    EXPECT_EQ(l.listenbezeichnung, QStringLiteral("Ergebnisliste Mannschaftswertung"));
    ASSERT_EQ(l.klassen.size(), 1);
    const KlassenBlock& block = l.klassen.at(0);
    EXPECT_EQ(block.ausdruckAK, QStringLiteral("Alle"));
    EXPECT_EQ(spalte(block, &ListenZeile::platz), QStringList({ "1.", "2." }));
    EXPECT_EQ(
        spalte(block, &ListenZeile::name), QStringList({ QStringLiteral("SV Nord"), QStringLiteral("LG S\u00FCd") }));
    // Each team's result matches the time of its fastest member: Bernd for SV Nord, Dora for LG
    // Süd.
    EXPECT_EQ(spalte(block, &ListenZeile::leistung), QStringList({ "38:00,0 min", "42:00,0 min" }));
    const QList<Mitgliedszeile>& m = block.zeilen.at(0).mitglieder;
    ASSERT_EQ(m.size(), 2);
    EXPECT_EQ(m.at(0).name, QStringLiteral("Dr. van der Berg, Bernd"));
    EXPECT_FALSE(m.at(0).nichtGewertet);
    // The listed member beyond the counted maximum is marked, and the list gets the footnote.
    EXPECT_EQ(m.at(1).ergebnis, QStringLiteral("*40:00,0 min"));
    EXPECT_TRUE(m.at(1).nichtGewertet);
    EXPECT_TRUE(l.einzelzeitFussnote);
}

} // namespace velocan::output
