#include "core/results/stage_queries.h"
#include "tests/support/qt_printers.h"

#include <gtest/gtest.h>

using namespace velocan;
using namespace velocan::results;

namespace {

constexpr int AnzEtappen = 3;

// Start number, three stage times, three net times; the totals are summed. Number 7 stands twice:
// its later row counts. Number 9 ran more than a day over the three stages.
StageTotals grid(const QString& netto92 = QStringLiteral("9:00:00,0"))
{
    StageTotals s(AnzEtappen, true, Zeitaufloesung::Zehntel);
    s.zeileAnfuegen("7", { "0:40:00,0", "0:41:00,0", "0:42:00,0" }, { "0:39:00,0", "0:40:00,0", "0:41:00,0" });
    s.zeileAnfuegen("12", { "99:99:99,99", "0:30:00,0", "0:31:00,0" }, { "99:99:99,99", "0:29:00,0", "0:30:00,0" });
    s.zeileAnfuegen("7", { "0:50:00,0", "0:51:00,0", "0:52:00,0" }, { "0:49:59,1", "0:50:00,0", "0:51:00,4" });
    s.zeileAnfuegen("9", { "9:00:00,0", "9:00:00,0", "9:00:00,0" }, { "8:59:59,5", netto92, "8:30:00,2" });
    s.ordnen();
    return s;
}

// Lines of a stage-race file around its [Strecken] section: two scorings of three stages.
QStringList konfig()
{
    return {
        "VELOCAN-ETAPPENLAUF[1]",
        "[Veranstaltung]",
        "Drei-Tage-Lauf",
        "[Etappen]",
        "C:/Lauf/etappe1.vca",
        "[-----]",
        "[Ende_Etappen]",
        "[Strecken]",
        "Hauptwertung",
        "10 km",
        "12 km",
        "8 km",
        "[----]",
        "Jugend",
        "5 km",
        "6 km",
        "4 km",
        "[----]",
        "[Ende_Strecken]",
        "[ENDE]",
    };
}

TEST(StageQueries, EtappenzeitLesenReadsTheLastRowOfTheStartNumber)
{
    const StageTotals g = grid();
    EXPECT_EQ(EtappenzeitLesen(g, "7", 2), "0:51:00,0"); // the later of the two rows
    EXPECT_EQ(EtappenzeitLesen(g, "7", 7), "02:33:00,0");
    EXPECT_EQ(EtappenzeitLesen(g, "12", 1), "0"); // no result
    EXPECT_EQ(EtappenzeitLesen(g, "12", 4), "0"); // no net result either
    EXPECT_EQ(EtappenzeitLesen(g, "12", 7), "DNF_01:01:00,0");
    EXPECT_EQ(EtappenzeitLesen(g, "99", 1), "");
    EXPECT_EQ(EtappenzeitLesen(g, "7", 8), ""); // no such column
    EXPECT_EQ(EtappenzeitLesen(g, "7", -1), "");
    EXPECT_EQ(EtappenzeitLesen(g, "Stnr", 1), ""); // the captions are no participant
}

TEST(StageQueries, EtappenGesamtzeitGivesAStageOrTheSumOfAllStages)
{
    const StageTotals g = grid();
    EXPECT_EQ(EtappenGesamtzeit(g, AnzEtappen, "7", 1, false), "0:49:59,1");
    EXPECT_EQ(EtappenGesamtzeit(g, AnzEtappen, "7", 3, true), "0:51:00,4"); // a stage stays as it stands
    EXPECT_EQ(EtappenGesamtzeit(g, AnzEtappen, "7", 0, false), "02:30:59,5");
    // Rounded up stage by stage: 0:50:00 + 0:50:00 + 0:51:01.
    EXPECT_EQ(EtappenGesamtzeit(g, AnzEtappen, "7", 0, true), "02:31:01,0");
    // More than a day keeps its hours.
    EXPECT_EQ(EtappenGesamtzeit(g, AnzEtappen, "9", 0, false), "26:29:59,7");
    EXPECT_EQ(EtappenGesamtzeit(g, AnzEtappen, "9", 0, true), "26:30:01,0");
    EXPECT_EQ(EtappenGesamtzeit(g, AnzEtappen, "99", 0, false), "");
    EXPECT_EQ(EtappenGesamtzeit(g, AnzEtappen, "99", 1, false), "");
}

TEST(StageQueries, EtappenGesamtzeitGivesNoSumWhenAStageTimeIsMissing)
{
    // Counting the missing first stage as nothing would give a total of one hour.
    EXPECT_EQ(EtappenGesamtzeit(grid(), AnzEtappen, "12", 0, false), "");
    EXPECT_EQ(EtappenGesamtzeit(grid(), AnzEtappen, "12", 0, true), "");
    EXPECT_EQ(EtappenGesamtzeit(grid(QString()), AnzEtappen, "9", 0, false), "");
}

// Each case one row of two stages: how its stages read and what total and rank they give.
TEST(StageTotals, SumsAndRanksFinishersThenDnfThenDnsInTheOrderRowsCame)
{
    StageTotals s(2, false, Zeitaufloesung::Hundertstel);
    s.zeileAnfuegen("1", { "1:00:00,0", "0:30:00,0" }); // 1:30
    s.zeileAnfuegen("2", { "99:99:99,99", "0:20:00,0" }); // no result: DNF with 0:20
    s.zeileAnfuegen("3", { "", "" }); // in no stage
    s.zeileAnfuegen("4", { "0:61:00,0", "0:10:00,0" }); // unreadable: DNF with 0:10
    s.zeileAnfuegen("5", { "0:45:00,0", "" }); // absent from stage 2: DNF with 0:45
    s.zeileAnfuegen("6", { "1:00:00,0", "0:30:00,0" }); // equal to 1: after it
    s.zeileAnfuegen("7", { "99:99:99,99", "99:99:99,99" }); // no time at all
    s.zeileAnfuegen("8", { "20:00:00,0", "10:00:00,01" }); // more than a day
    s.zeileAnfuegen("9", { "0:00:00,0", "0:00:00,0" }); // a total of 0 is no time
    s.ordnen();

    QStringList nummern;
    QStringList gesamt;
    for (qsizetype r = 0; r < s.size(); ++r) {
        nummern << s.startnummer(r).toString();
        gesamt << s.gesamtText(r);
    }
    EXPECT_EQ(nummern, QStringList({ "1", "6", "8", "4", "2", "5", "3", "7", "9" }));
    EXPECT_EQ(gesamt,
        QStringList({ "01:30:00,00", "01:30:00,00", "30:00:00,01", "DNF_00:10:00,00", "DNF_00:20:00,00",
            "DNF_00:45:00,00", "DNS_99:99:99,99", "DNS_99:99:99,99", "DNS_99:99:99,99" }));
    EXPECT_EQ(s.art(2), Gesamtart::ImZiel);
    EXPECT_EQ(s.gesamtzeit(2), ((30 * 60 + 0) * 60) * 1000 + 10);
    EXPECT_EQ(s.art(5), Gesamtart::DNF);
    EXPECT_EQ(s.art(8), Gesamtart::DNS);

    // The stages keep their texts as the stage lines hold them.
    const qsizetype vier = s.letzteZeile(u"4");
    EXPECT_EQ(s.stand(vier, 1), Etappenstand::Unlesbar);
    EXPECT_EQ(s.bruttoText(vier, 1), u"0:61:00,0");
    EXPECT_EQ(s.stand(vier, 2), Etappenstand::Zeit);
    EXPECT_EQ(s.bruttozeit(vier, 2), 10 * 60 * 1000);
    EXPECT_EQ(s.stand(s.letzteZeile(u"2"), 1), Etappenstand::KeinErgebnis);
    EXPECT_EQ(s.stand(s.letzteZeile(u"5"), 2), Etappenstand::Leer);
    EXPECT_EQ(s.toGrid().value(6), QStringList({ "5", "0:45:00,0", "", "DNF_00:45:00,00" }));
}

TEST(StageTotals, AppendedRowsKeepTheirColumnsUnderTheFirstCaptions)
{
    EXPECT_TRUE(StageTotals().toGrid().isEmpty());

    StageTotals alle;
    {
        // The values appended are gone before `alle` is read: it keeps the texts it points into.
        StageTotals netto(2, true, Zeitaufloesung::Zehntel);
        netto.zeileAnfuegen("1", { "0:10:00,0", "0:20:00,0" }, { "0:09:00,0", "0:19:00,0" });
        netto.ordnen();
        StageTotals brutto(2, false, Zeitaufloesung::Zehntel);
        brutto.zeileAnfuegen("2", { "0:30:00,0", "" });
        brutto.zeileAnfuegen("3", { "0:20:00,0", "0:01:00,0" });
        brutto.ordnen();
        alle.anhaengen(netto);
        alle.anhaengen(brutto);
    }
    EXPECT_EQ(alle.toGrid(),
        StageGrid({ { "Stnr", "Brutto1", "Brutto2", "Netto1", "Netto2", "Gesamt" },
            { "1", "0:10:00,0", "0:20:00,0", "0:09:00,0", "0:19:00,0", "00:30:00,0" },
            { "3", "0:20:00,0", "0:01:00,0", "00:21:00,0" }, { "2", "0:30:00,0", "", "DNF_00:30:00,0" } }));
}

TEST(StageQueries, EtappenstreckeLesenGivesTheCourseOfStageN)
{
    const QStringList k = konfig();
    EXPECT_EQ(EtappenstreckeLesen(k, 1, "Hauptwertung"), "10 km");
    EXPECT_EQ(EtappenstreckeLesen(k, 3, "Hauptwertung"), "8 km");
    EXPECT_EQ(EtappenstreckeLesen(k, 2, "Jugend"), "6 km");
    EXPECT_EQ(EtappenstreckeLesen(k, 4, "Hauptwertung"), ""); // not the block's end mark
    EXPECT_EQ(EtappenstreckeLesen(k, 4, "Jugend"), "");
    EXPECT_EQ(EtappenstreckeLesen(k, 1, "Senioren"), "");
    EXPECT_EQ(EtappenstreckeLesen(k, 1, "Drei-Tage-Lauf"), ""); // outside [Strecken]
    EXPECT_EQ(EtappenstreckeLesen({}, 1, "Hauptwertung"), "");
}

TEST(StageQueries, StreckenblockNameFindsTheScoringOfACourse)
{
    const QStringList k = konfig();
    EXPECT_EQ(StreckenblockName(k, "10 km"), "Hauptwertung"); // the block after [Strecken]
    EXPECT_EQ(StreckenblockName(k, "8 km"), "Hauptwertung");
    EXPECT_EQ(StreckenblockName(k, "6 km"), "Jugend"); // the block after [----]
    EXPECT_EQ(StreckenblockName(k, "Jugend"), "Jugend");
    EXPECT_EQ(StreckenblockName(k, "21 km"), "");
    EXPECT_EQ(StreckenblockName({ "[Strecken]" }, "10 km"), "");
}

} // namespace
