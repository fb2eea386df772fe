/*
 * Checks team scorings built from generated competition files. event assembles a whole file from
 * fixed classes and competitions plus the blocks, negative list and participant lines each test
 * passes, while block writes one team scoring block and tn or km10 one participant line. teams
 * first builds the individual result list of a competition as a team list, then hands it to
 * MannschaftswertungErstellen and turns the rows into text. Each expectation is therefore a whole
 * team row: place, club, team class, total and members with their shown values.
 */
#include "core/results/team_results.h"
#include "tests/support/qt_printers.h"

#include <gtest/gtest.h>

using namespace velocan;
using namespace velocan::results;

namespace {

QString tn(int nr, const QString& course, const QString& klasse, const QString& leistung, const QString& club)
{
    // The first arg fills every %1 with the number; the four-argument arg then fills %2 to %5 in
    // rising order, so the club lands in field four, the course in six, the class in seven and the
    // performance in eight.
    return QStringLiteral("%1;Vor%1;Nach%1;%2;1980;%3;%4;%5;;0;0;;GER;-1;;;;;0;0;")
        .arg(nr)
        .arg(club, course, klasse, leistung);
}

// "10 km" times in tenths, "Stunde" metres; both admit "M 30" (male) and "W 30" (female). The team
// scoring blocks are the test's, each with the one team class "Mannschaft" of both classes.
QStringList event(const QStringList& teamBlocks, const QString& negativ, const QStringList& participants)
{
    QStringList lines = { QStringLiteral("VELOCAN - WETTKAMPFDATEI[10]"), QStringLiteral("[Veranstaltung]") };
    // Nine lines of 0 fill the values of the [Veranstaltung] section.
    for (int i = 0; i < 9; ++i)
        lines << QStringLiteral("0");
    lines << QStringLiteral("[Altersklassenmapping]") << QStringLiteral("[Startgeldsaetze]")
          << QStringLiteral("[Startgeldkorrektur]") << QStringLiteral("[Nummernkreise]") << QStringLiteral("False")
          << QStringLiteral("[Klassen]") << QStringLiteral("M 30") << QStringLiteral("30") << QStringLiteral("39")
          << QStringLiteral("1") << QStringLiteral("W 30") << QStringLiteral("30") << QStringLiteral("39")
          << QStringLiteral("0") << QStringLiteral("[Wettbewerbe]");
    // Both competitions admit both classes; the second line starts with the capture mask that
    // teams later passes, 1 for "10 km" and 3 for "Stunde".
    for (const auto& [name, mask] : { std::pair { "10 km", "1" }, { "Stunde", "3" } })
        lines << QString::fromLatin1(name) << QString::fromLatin1(mask) + QStringLiteral(";0;0;10:00;0;")
              << QStringLiteral("0:00:00,0;0;0;") << QStringLiteral("M 30") << QStringLiteral("W 30")
              << QStringLiteral("[----------]");
    // The negative list is one line of semicolon-separated club names; an empty argument leaves an
    // empty line there.
    lines << QStringLiteral("[Sonderwertung]") << QStringLiteral("[Mannschaftswertung]") << teamBlocks
          << QStringLiteral("[Negativliste]") << negativ << QStringLiteral("[Teilnehmer]") << participants
          << QStringLiteral("[Ende]");
    return lines;
}

QStringList block(const QString& competition, int mode, const QString& counts)
{
    // Going by the cases below, the counts line holds the minimum, the maximum counted, the
    // members listed and the minimum of women; the next line names the team class and the two
    // classes it takes.
    return { competition, QStringLiteral("1"), QString::number(mode), QStringLiteral("1"), counts,
        QStringLiteral("Mannschaft;M 30;W 30;"), QStringLiteral("[-----]") };
}

QStringList texts(const QList<TeamRow>& rows)
{
    QStringList t;
    for (const TeamRow& row : rows)
        t << row.text();
    return t;
}

// The teams of the n-th team scoring, from the individual rows of a team list.
QStringList teams(const QStringList& e, const QString& competition, int mask, int n = 1, TeamOptions o = {})
{
    ResultListOptions individual;
    individual.erfassungsmaske = mask;
    // The team scoring reads its members from this individual list, so it is built as a team list.
    individual.mannschaftsliste = true;
    const QStringList classes = { QStringLiteral("M 30"), QStringLiteral("W 30") };
    const ResultList list = ErgebnislisteErstellen(e, competition, classes, {}, individual);
    // n picks the scoring among the blocks of that competition, so 2 selects the second block.
    return texts(MannschaftswertungErstellen(e, competition, QStringLiteral("Mannschaft"), mask, n, list, o));
}

QString km10(int nr, const QString& time, const QString& club, const QString& klasse = QStringLiteral("M 30"))
{
    return tn(nr, QStringLiteral("10 km"), klasse, time, club);
}

} // namespace

TEST(TeamResults, EveryScoringMode)
{
    // Overall places: 1 A, 2 B, 3 A, 4 B, 5 B (6), 6 A (5); nr 5 is the only "W 30".
    const QStringList participants = { km10(1, "0:40:00,0", "A"), km10(2, "0:40:30,0", "B"), km10(3, "0:41:00,0", "A"),
        km10(4, "0:41:30,0", "B"), km10(5, "0:45:00,0", "A", "W 30"), km10(6, "0:42:00,0", "B") };
    struct Case {
        int mode;
        QStringList expected;
    };
    // Mode 0 adds times: B 40:30 + 41:30 + 42:00 = 2:04:00 beats A's 2:06:00. Mode 1 adds overall
    // places: A 1 + 3 + 6 = 10, since nr 5 is sixth overall. Mode 2 adds class places, where nr 5
    // is first in "W 30", so A gets 1 + 3 + 1 = 5.
    const QList<Case> cases = {
        { 0,
            { "1;;;;B;Mannschaft;2:04:00,0;2{40:30,0};4{41:30,0};6{42:00,0};",
                "2;;;;A;Mannschaft;2:06:00,0;1{40:00,0};3{41:00,0};5{45:00,0};" } },
        { 1, { "1;;;;A;Mannschaft;10;1{1};3{3};5{6};", "2;;;;B;Mannschaft;11;2{2};4{4};6{5};" } },
        { 2, { "1;;;;A;Mannschaft;5;1{1};3{3};5{1};", "2;;;;B;Mannschaft;11;2{2};4{4};6{5};" } },
        // Relay: the last member's time is the total; members show their legs.
        { 3,
            { "1;;;;B;Mannschaft;42:00,0;2{40:30,0};4{00:01:00,0};6{00:00:30,0};",
                "2;;;;A;Mannschaft;45:00,0;1{40:00,0};3{00:01:00,0};5{00:04:00,0};" } },
        // The third best single performance.
        { 4,
            { "1;;;;B;Mannschaft;42:00,0;2{40:30,0};4{41:30,0};6{42:00,0};",
                "2;;;;A;Mannschaft;45:00,0;1{40:00,0};3{41:00,0};5{45:00,0};" } },
    };
    for (const Case& c : cases) {
        const QStringList e
            = event(block(QStringLiteral("10 km"), c.mode, QStringLiteral("3;3;3;0;")), {}, participants);
        EXPECT_EQ(teams(e, QStringLiteral("10 km"), 1), c.expected) << "mode " << c.mode;
        // The mode is read straight back from the one block.
        EXPECT_EQ(MannschaftWertungsmodus(e, QStringLiteral("10 km"), 1), c.mode);
    }
}

TEST(TeamResults, DistancesRankTheGreatestFirstInEveryTimeMode)
{
    const QStringList participants = { tn(1, "Stunde", "M 30", "12.000", "A"), tn(2, "Stunde", "M 30", "11.000", "A"),
        tn(3, "Stunde", "M 30", "13.000", "B"), tn(4, "Stunde", "M 30", "9.000", "B") };
    // Mode 0 adds metres: A 12000 + 11000 = 23000 beats B's 22000. In modes 3 and 4 the team's
    // poorer distance is its value, and 11.000 beats 9.000.
    const QList<std::pair<int, QStringList>> cases = {
        { 0, { "1;;;;A;Mannschaft;23000;1{12.000};2{11.000};", "2;;;;B;Mannschaft;22000;3{13.000};4{9.000};" } },
        { 3, { "1;;;;A;Mannschaft;11.000;1{12.000};2{11.000};", "2;;;;B;Mannschaft;9.000;3{13.000};4{9.000};" } },
        { 4, { "1;;;;A;Mannschaft;11.000;1{12.000};2{11.000};", "2;;;;B;Mannschaft;9.000;3{13.000};4{9.000};" } },
    };
    for (const auto& [mode, expected] : cases) {
        const QStringList e = event(block(QStringLiteral("Stunde"), mode, QStringLiteral("2;2;")), {}, participants);
        EXPECT_EQ(teams(e, QStringLiteral("Stunde"), 3), expected) << "mode " << mode;
    }
}

TEST(TeamResults, LargeClubsSplitTheNegativeListComparesWholeNamesAndNoClubIsNoTeam)
{
    QStringList participants;
    for (int i = 1; i <= 7; ++i)
        participants << km10(i, QStringLiteral("0:%1:00,0").arg(39 + i), "A");
    // A's seven runners (40 to 46 minutes) fill two teams of three, the second named "A(#)2".
    participants << km10(11, "0:43:30,0", "B") << km10(12, "0:44:00,0", "B") << km10(13, "0:47:00,0", "B");
    for (int i = 0; i < 3; ++i) {
        // Laufverein runs fastest (30 to 32 minutes) but stands on the negative list, while
        // "Verein", only a part of that name, still scores.
        participants << km10(21 + i, QStringLiteral("0:3%1:00,0").arg(i), "Laufverein");
        participants << km10(31 + i, QStringLiteral("0:5%1:00,0").arg(i), "Verein");
        participants << km10(41 + i, QStringLiteral("0:3%1:30,0").arg(i), ""); // no club: no team
    }
    const QStringList e = event(block(QStringLiteral("10 km"), 0, QStringLiteral("3;3;3;0;")),
        QStringLiteral("Laufverein;ohne Verein;"), participants);
    // Member 7 of A finds no place in a team of three.
    EXPECT_EQ(teams(e, QStringLiteral("10 km"), 1),
        (QStringList { "1;;;;A;Mannschaft;2:03:00,0;1{40:00,0};2{41:00,0};3{42:00,0};",
            "2;;;;A(#)2;Mannschaft;2:12:00,0;4{43:00,0};5{44:00,0};6{45:00,0};",
            "3;;;;B;Mannschaft;2:14:30,0;11{43:30,0};12{44:00,0};13{47:00,0};",
            "4;;;;Verein;Mannschaft;2:33:00,0;31{50:00,0};32{51:00,0};33{52:00,0};" }));
    // The counts include A's seventh member but leave out the negative list and runners without a
    // club.
    EXPECT_EQ(MannschaftenErmitteln(e, QStringLiteral("10 km")), (QStringList { "7;A", "3;B", "3;Verein" }));
}

TEST(TeamResults, ListedMembersAndTheMinimumFemaleRule)
{
    QStringList participants;
    for (int i = 1; i <= 4; ++i)
        participants << km10(i, QStringLiteral("0:%1:00,0").arg(39 + i), "A");
    // Nr 5 at 44:00 is the only woman; nr 6 is a fifth man at 45:00.
    participants << km10(5, "0:44:00,0", "A", "W 30") << km10(6, "0:45:00,0", "A");
    // With one woman required, nr 4 (43:00) gives way to nr 5 (44:00), so the total is 2:47:00
    // rather than 2:46:00; "-1;7;7;0;" needs seven members and A has six.
    const QList<std::pair<QString, QStringList>> cases = {
        // Three counted and two listed; the second team of one member is too small.
        { "3;3;5;0;", { "1;;;;A;Mannschaft;2:03:00,0;1{40:00,0};2{41:00,0};3{42:00,0};4{*43:00,0};5{*44:00,0};" } },
        // One woman among four: the fourth man waits for her and finds no other team.
        { "4;4;4;1;", { "1;;;;A;Mannschaft;2:47:00,0;1{40:00,0};2{41:00,0};3{42:00,0};5{44:00,0};" } },
        { "4;4;4;0;", { "1;;;;A;Mannschaft;2:46:00,0;1{40:00,0};2{41:00,0};3{42:00,0};4{43:00,0};" } },
        // A minimum of -1 is the maximum counted.
        { "-1;4;4;0;", { "1;;;;A;Mannschaft;2:46:00,0;1{40:00,0};2{41:00,0};3{42:00,0};4{43:00,0};" } },
        { "-1;6;6;0;",
            { "1;;;;A;Mannschaft;4:15:00,0;1{40:00,0};2{41:00,0};3{42:00,0};4{43:00,0};5{44:00,0};6{45:00,0};" } },
        { "-1;7;7;0;", {} },
        // A maximum below 1 forms no team.
        { "0;0;0;0;", {} },
    };
    for (const auto& [counts, expected] : cases) {
        const QStringList e = event(block(QStringLiteral("10 km"), 0, counts), {}, participants);
        EXPECT_EQ(teams(e, QStringLiteral("10 km"), 1), expected) << counts.toStdString();
    }
}

TEST(TeamResults, RelayLegsRoundingAndTheNthScoring)
{
    const QStringList participants
        = { km10(1, "0:10:00,0", "C"), km10(2, "0:21:00,0", "C"), km10(3, "0:30:30,4", "C") };
    // Two blocks for the same competition: the first adds times, the second is a relay.
    const QStringList blocks = block(QStringLiteral("10 km"), 0, QStringLiteral("3;3;"))
        + block(QStringLiteral("10 km"), 3, QStringLiteral("3;3;"));
    const QStringList e = event(blocks, {}, participants);
    // Legs are differences of finish times: 21:00 minus 10:00 gives 11:00, and 30:30,4 minus 21:00
    // gives 9:30,4.
    EXPECT_EQ(teams(e, QStringLiteral("10 km"), 1, 2),
        (QStringList { "1;;;;C;Mannschaft;30:30,4;1{10:00,0};2{00:11:00,0};3{00:09:30,4};" }));
    TeamOptions rounded;
    rounded.zeitRunden = true;
    // Rounding takes the tenths up to the next second: 30:30,4 becomes 30:31 and the leg 9:30,4
    // becomes 00:09:31.
    EXPECT_EQ(teams(e, QStringLiteral("10 km"), 1, 2, rounded),
        (QStringList { "1;;;;C;Mannschaft;30:31;1{10:00};2{00:11:00};3{00:09:31};" }));
    // Whole seconds drop the fractions while adding; only relay members are shown rounded.
    rounded.genauigkeit = Zeitgenauigkeit::Sekunden;
    // 10:00 + 21:00 + 30:30 = 1:01:30 once the ,4 is dropped.
    EXPECT_EQ(teams(e, QStringLiteral("10 km"), 1, 1, rounded),
        (QStringList { "1;;;;C;Mannschaft;1:01:30;1{10:00,0};2{21:00,0};3{30:30,4};" }));
    EXPECT_EQ(
        TeamAltersklasseErmitteln(e, QStringLiteral("10 km"), QStringLiteral("W 30"), 2), QStringLiteral("Mannschaft"));
    // The class must match as a whole: "W 3" finds no team class.
    EXPECT_EQ(TeamAltersklasseErmitteln(e, QStringLiteral("10 km"), QStringLiteral("W 3"), 1), QString());
    // "10 km" has only two scorings, so a third gives no mode.
    EXPECT_EQ(MannschaftWertungsmodus(e, QStringLiteral("10 km"), 3), std::nullopt);
}

TEST(TeamResults, AdditionsAndNames)
{
    // 59:59,9 + 0:01,2 carries into the hour; the precision sets the fraction digits shown: one,
    // two or none.
    EXPECT_EQ(LaufzeitenAddieren("59:59,9", "0:01,2", Zeitgenauigkeit::Zehntel), "1:00:01,1");
    EXPECT_EQ(LaufzeitenAddieren("59:59,9", "0:01,2", Zeitgenauigkeit::Hundertstel), "1:00:01,10");
    EXPECT_EQ(LaufzeitenAddieren("59:59,9", "0:01,2", Zeitgenauigkeit::Sekunden), "1:00:01");
    // Hours beyond 24 stay as they are.
    EXPECT_EQ(LaufzeitenAddieren("25:02:03,45", "0:00:00,5", Zeitgenauigkeit::Hundertstel), "25:02:03,95");
    // With mask 3 the dotted values add as whole metres, 60000 + 40000 = 100000; with mask 4 the
    // comma values keep three decimals, 999,5 + 1,5 = 1001,000; mask 1 gives no sum.
    EXPECT_EQ(StreckenAddieren(3, "60.000", "40.000"), "100000");
    EXPECT_EQ(StreckenAddieren(3, "5.000", "4.000"), "9000");
    EXPECT_EQ(StreckenAddieren(4, "12,345", "0,655"), "13,000");
    EXPECT_EQ(StreckenAddieren(4, "999,5", "1,5"), "1001,000");
    EXPECT_EQ(StreckenAddieren(1, "1", "2"), "");
    EXPECT_EQ(RundenAddieren("12", "9"), "21");
    // An unreadable lap count adds as nothing.
    EXPECT_EQ(RundenAddieren("x", "3"), "3");
    const QList<std::pair<int, QString>> roman
        = { { 0, "" }, { 4, "IV" }, { 9, "IX" }, { 14, "XIV" }, { 1994, "MCMXCIV" }, { 10000, "(M)" } };
    for (const auto& [n, text] : roman)
        EXPECT_EQ(RoemischeZahl(n), text) << n;
    // The number after "(#)" becomes a Roman numeral; a text that is no number gives I.
    EXPECT_EQ(MannschaftsnameFormatieren("X(#)3"), "X III");
    EXPECT_EQ(MannschaftsnameFormatieren("X(#)y"), "X I");
    EXPECT_EQ(MannschaftsnameFormatieren("X"), "X");
}

TEST(TeamResults, ClubCountsLeaveOutTheNegativeListAndOtherCompetitions)
{
    // The negative list here names Laufverein and a blank name.
    const QStringList e = event({}, QStringLiteral("Laufverein; ;"),
        { km10(1, "99:99:99,99", "TV"), km10(2, "99:99:99,99", "tv"), km10(3, "99:99:99,99", "TV"),
            km10(4, "99:99:99,99", "beta"), km10(5, "99:99:99,99", "Alpha"), km10(6, "99:99:99,99", ""),
            km10(7, "99:99:99,99", "Laufverein"), km10(8, "99:99:99,99", "Verein"),
            tn(9, "Stunde", "M 30", "1.000", "Alpha") });
    // TV and tv count apart, yet the list is ordered without regard to case; nr 9 runs "Stunde",
    // so Alpha counts once, and neither the empty club nor Laufverein appears.
    EXPECT_EQ(MannschaftenErmitteln(e, QStringLiteral("10 km")),
        (QStringList { "1;Alpha", "1;beta", "2;TV", "1;tv", "1;Verein" }));
}
