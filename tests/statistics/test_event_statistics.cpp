#include "core/class_sex.h"
#include "output/statistics/event_statistics.h"

#include "tests/statistics/statistics_fixture.h"

#include <gtest/gtest.h>

namespace velocan::statistics {
namespace {

    using test::statistikFixture;

    QStringList column(const AgeStatistic& age, int c)
    {
        QStringList cells;
        for (const QStringList& row : age.rows)
            cells.append(row.at(c));
        return cells;
    }

    QStringList clubRows(const ClubStatistic& clubs)
    {
        QStringList rows;
        for (const ClubCount& row : clubs.rows)
            rows.append(row.club + QStringLiteral("=") + QString::number(row.count));
        return rows;
    }

} // namespace

TEST(ClassSex, DecidesOnTheWholeNameMappingBeforeClasses)
{
    const QStringList lines = statistikFixture();
    struct Case {
        const char* competition;
        const char* klasse;
        ClassSex expected;
    };
    const Case cases[] = {
        { "10 km", "Frauen", ClassSex::Female }, // only in the mapping
        { "10 km", "Offen", ClassSex::Unknown }, // mapping sex neither "1" nor "0"
        { "10 km", "M 30", ClassSex::Male }, // named in a mapping line, but not as its class
        { "10 km", "W 30", ClassSex::Female },
        { "5 km", "Frauen", ClassSex::Unknown }, // the mapping is 10 km's only
        { "5 km", "M", ClassSex::Male },
        { "5 km", "M 3", ClassSex::Unknown }, // a part of a name is no name
        { "5 km", "M 30 ", ClassSex::Unknown },
        { "5 km", "m 30", ClassSex::Unknown },
        { "5 km", "", ClassSex::Unknown },
        { "5 km", "Gast", ClassSex::Unknown },
    };
    const ClassSexTable table(lines);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.competition) + " / " + c.klasse);
        EXPECT_EQ(table.sexOf(QString::fromUtf8(c.competition), QString::fromUtf8(c.klasse)), c.expected);
        EXPECT_EQ(classSex(lines, QString::fromUtf8(c.competition), QString::fromUtf8(c.klasse)), c.expected);
    }
}

TEST(ClassSex, MappingDecidesOverAClassOfTheOtherSexAndDamagedFilesEndTheSearch)
{
    QStringList lines = statistikFixture();
    lines.insert(lines.indexOf(QStringLiteral("Offen;2;M 30;")), QStringLiteral("M;0;M;"));
    EXPECT_EQ(classSex(lines, QStringLiteral("10 km"), QStringLiteral("M")), ClassSex::Female);
    EXPECT_EQ(classSex(lines, QStringLiteral("5 km"), QStringLiteral("M")), ClassSex::Male);

    // A file cut off inside [Klassen]: an incomplete block is no class, and nothing is read past
    // the end of the list.
    const QStringList cut = lines.mid(0, lines.indexOf(QStringLiteral("[Wettbewerbe]")) - 1);
    EXPECT_EQ(classSex(cut, QStringLiteral("5 km"), QStringLiteral("M")), ClassSex::Unknown);
    EXPECT_EQ(classSex(cut, QStringLiteral("5 km"), QStringLiteral("W 30")), ClassSex::Female);
    EXPECT_EQ(classSex({}, QStringLiteral("5 km"), QStringLiteral("M")), ClassSex::Unknown);
}

TEST(Statistics, AgeStatisticOrdersByYearAndMarksOldestAndYoungest)
{
    const EventStatistics stats(statistikFixture());
    EXPECT_EQ(stats.participantCount(), 8);

    // The empty year first, 85 as 1985, the line without a year last; neither is marked.
    const AgeStatistic all = stats.ageStatistic(QString(), SexFilter::All, QStringLiteral("Alle Wettbewerbe"));
    EXPECT_EQ(column(all, 1),
        QStringList({ "  Eck", "  Zorn", "  Moor", "  Adler", "  Berg", "  Kurz", "  Fink", "  Hahn" }));
    EXPECT_EQ(column(all, 4),
        QStringList({ "  k.A.", "  1970", "  1980", "  1985", "  1990", "  1995", "  2001", "  k.A." }));
    EXPECT_EQ(column(all, 0), QStringList({ "", "  Ältester TN", "", "", "", "", "", "" }));
    EXPECT_EQ(all.rows.at(0), QStringList({ "", "  Eck", "  Dora", "  sv nord", "  k.A.", "  5 km" }));
    EXPECT_EQ(all.countText, QStringLiteral("Alle Wettbewerbe: 8 Teilnehmer"));
    EXPECT_EQ(all.totalText, QStringLiteral("Gesamtzahl Teilnehmer: 8"));

    const AgeStatistic women = stats.ageStatistic(QString(), SexFilter::Female, QStringLiteral("Alle Wettbewerbe"));
    EXPECT_EQ(column(women, 1), QStringList({ "  Eck", "  Moor", "  Berg" }));
    EXPECT_EQ(column(women, 0), QStringList({ "", "  Älteste TN", "  Jüngste TN" }));

    const AgeStatistic men = stats.ageStatistic(QStringLiteral("5 km"), SexFilter::Male, QStringLiteral("5 km"));
    EXPECT_EQ(column(men, 1), QStringList({ "  Zorn", "  Fink" }));
    EXPECT_EQ(column(men, 0), QStringList({ "  Ältester TN", "  Jüngster TN" }));
    EXPECT_EQ(men.countText, QStringLiteral("5 km: 2 Teilnehmer"));
    EXPECT_EQ(men.totalText, QStringLiteral("Gesamtzahl Teilnehmer: 8"));

    // The fourth sex choice lists those whose sex the event cannot tell.
    const AgeStatistic unknown = stats.ageStatistic(QString(), SexFilter::Unknown, QString());
    EXPECT_EQ(column(unknown, 1), QStringList({ "  Kurz", "  Hahn" }));
    EXPECT_EQ(column(unknown, 0), QStringList({ "  Ältester TN", "" }));

    const AgeStatistic none = stats.ageStatistic(QStringLiteral("Walking"), SexFilter::All, QStringLiteral("Walking"));
    EXPECT_TRUE(none.rows.isEmpty());
    EXPECT_EQ(none.countText, QStringLiteral("Walking: 0 Teilnehmer"));
}

TEST(Statistics, ClubStatisticCountsPerClubAndFilters)
{
    const EventStatistics stats(statistikFixture());

    // No club and "Volkssport" together; "sv nord" is a club of its own even though its lines
    // sort between those of "SV Nord".
    const ClubStatistic all = stats.clubStatistic(QString(), false);
    EXPECT_EQ(
        clubRows(all), QStringList({ "SV Nord=2", "TV Süd=2", "Volkssport (ohne Verein)=2", "10 km=1", "sv nord=1" }));
    EXPECT_EQ(all.countText, QStringLiteral("Anzahl der Sportvereine: 5"));

    // Finishers only: "99:99:99,99" and a line without a performance do not count.
    const ClubStatistic finishers = stats.clubStatistic(QString(), true);
    EXPECT_EQ(clubRows(finishers), QStringList({ "SV Nord=2", "sv nord=1", "TV Süd=1", "Volkssport (ohne Verein)=1" }));

    // The competition is matched on the participant's competition, not on any field: the club
    // "10 km" of a participant without competition stays out of the competition "10 km".
    EXPECT_EQ(clubRows(stats.clubStatistic(QStringLiteral("10 km"), false)),
        QStringList({ "TV Süd=2", "SV Nord=1", "Volkssport (ohne Verein)=1" }));
    EXPECT_EQ(clubRows(stats.clubStatistic(QStringLiteral("10 km"), true)), QStringList({ "SV Nord=1", "TV Süd=1" }));
    EXPECT_TRUE(stats.clubStatistic(QStringLiteral("Walking"), false).rows.isEmpty());

    QList<ClubCount> rows = all.rows;
    sortByClub(rows);
    EXPECT_EQ(rows.first().club, QStringLiteral("10 km"));
    EXPECT_EQ(rows.last().club, QStringLiteral("Volkssport (ohne Verein)"));
    // Counts above three digits still sort as numbers.
    rows = { { "A", 999 }, { "B", 1000 }, { "C", 5 } };
    sortByCount(rows);
    EXPECT_EQ(rows.first().club, QStringLiteral("B"));
    EXPECT_EQ(clubCountText(2), QStringLiteral("  2      "));
    EXPECT_EQ(figureText(12), QStringLiteral("12    "));
}

TEST(Statistics, CompetitionStatisticCountsBySexWithTotals)
{
    const EventStatistics stats(statistikFixture());
    EXPECT_EQ(stats.competitions(), QStringList({ "10 km", "5 km", "Walking" }));

    const CompetitionStatistic figures = stats.competitionStatistic();
    ASSERT_EQ(figures.rows.size(), 3);
    const auto numbers = [](const CompetitionFigures& f) {
        return std::vector<int> { f.maleEntries, f.maleFinishers, f.femaleEntries, f.femaleFinishers, f.certificates,
            f.unknownSexEntries };
    };
    // 10 km: Adler male without result, certificate counter "x" adds nothing; Berg and Moor
    // female; Kurz of an unknown class is in no sex column and adds no certificates.
    EXPECT_EQ(numbers(figures.rows[0]), std::vector<int>({ 1, 0, 2, 1, 2, 1 }));
    EXPECT_EQ(numbers(figures.rows[1]), std::vector<int>({ 2, 2, 1, 1, 2, 0 }));
    EXPECT_EQ(numbers(figures.rows[2]), std::vector<int>({ 0, 0, 0, 0, 0, 0 }));
    EXPECT_EQ(numbers(figures.totals), std::vector<int>({ 3, 2, 3, 2, 4, 1 }));
}

TEST(Statistics, ParticipantSectionMustHoldALine)
{
    QStringList lines = statistikFixture();
    EXPECT_TRUE(hasParticipants(lines));
    const int first = int(lines.indexOf(QStringLiteral("[Teilnehmer]"))) + 1;
    lines.erase(lines.begin() + first, lines.end() - 1);
    EXPECT_FALSE(hasParticipants(lines));
    EXPECT_FALSE(hasParticipants({}));
    EXPECT_EQ(EventStatistics(lines).participantCount(), 0);
    EXPECT_TRUE(EventStatistics(lines).ageStatistic(QString(), SexFilter::All, QString()).rows.isEmpty());
    EXPECT_TRUE(noParticipantsMessage().startsWith(QStringLiteral("Eine Statistik kann noch nicht erstellt")));
}

} // namespace velocan::statistics
