#include "core/results/stage_queries.h"
#include "tests/support/qt_printers.h"

#include <gtest/gtest.h>

using namespace velocan;
using namespace velocan::results;

namespace {

constexpr int AnzEtappen = 3;

// Start number, three stage times, three net times, the total. Number 7 stands twice: its later
// row counts. Number 9 ran more than a day over the three stages.
StageGrid grid()
{
    return {
        { "StNr", "Etappe 1", "Etappe 2", "Etappe 3", "Netto 1", "Netto 2", "Netto 3", "Gesamt" },
        { "7", "0:40:00,0", "0:41:00,0", "0:42:00,0", "0:39:00,0", "0:40:00,0", "0:41:00,0", "2:00:00,0" },
        { "12", "99:99:99,99", "0:30:00,0", "0:31:00,0", "99:99:99,99", "0:29:00,0", "0:30:00,0", "DNF_" },
        { "7", "0:50:00,0", "0:51:00,0", "0:52:00,0", "0:49:59,1", "0:50:00,0", "0:51:00,4", "2:31:00,5" },
        { "9", "9:00:00,0", "9:00:00,0", "9:00:00,0", "8:59:59,5", "9:00:00,0", "8:30:00,2", "26:30:00,0" },
    };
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
    const StageGrid g = grid();
    EXPECT_EQ(EtappenzeitLesen(g, "7", 2), "0:51:00,0"); // the later of the two rows
    EXPECT_EQ(EtappenzeitLesen(g, "7", 7), "2:31:00,5");
    EXPECT_EQ(EtappenzeitLesen(g, "12", 1), "0"); // no result
    EXPECT_EQ(EtappenzeitLesen(g, "12", 7), "DNF_");
    EXPECT_EQ(EtappenzeitLesen(g, "99", 1), "");
    EXPECT_EQ(EtappenzeitLesen(g, "7", 8), ""); // no such column
    EXPECT_EQ(EtappenzeitLesen(g, "StNr", 1), ""); // the captions are no participant
}

TEST(StageQueries, EtappenGesamtzeitGivesAStageOrTheSumOfAllStages)
{
    const StageGrid g = grid();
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
    StageGrid g = grid();
    g[4][5].clear();
    EXPECT_EQ(EtappenGesamtzeit(g, AnzEtappen, "9", 0, false), "");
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
