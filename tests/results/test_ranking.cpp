/*
 * Checks the result-list builders against small events written as the text lines of an event file.
 * The tests cover which participants a list takes, their order, the shared overall, sex and class
 * places, and the performance text printed for each row. Each test builds lines with tn and event
 * and calls a builder such as ErgebnislisteErstellen, SonderwertungErstellen,
 * EtappenErgebnisseErstellen or PlatzierungBerechnen. It then compares summaries, one string per
 * row holding the places, the performance and the start number. Timing records from record feed
 * net and split times, and the last tests call the sort functions directly to fix stable order and
 * how time texts of every shape are read.
 */
#include "core/results/ranking.h"
#include "tests/support/qt_printers.h"

#include <gtest/gtest.h>

using namespace velocan;
using namespace velocan::results;

namespace {

// A participant line of 20 fields.
QString tn(int nr, const QString& course, const QString& klasse, const QString& leistung, int status = 0,
    const QString& sonder = {}, const QString& club = QStringLiteral("TV"))
{
    // The number replaces every %1, so first and last names carry it too. The multi-argument arg
    // fills field 3 with the club, 5 with the course, 6 with the class, 7 with the performance and
    // 8 with the special-scoring text, and the last arg puts the status in field 19. For example,
    // tn(4, "10 km", "W 30", "0:39:00,0") begins "4;Vor4;Nach4;TV;1980;10 km;W 30;0:39:00,0;".
    return QStringLiteral("%1;Vor%1;Nach%1;%2;1980;%3;%4;%5;%6;0;0;;GER;-1;;;;;0;%7;")
        .arg(nr)
        .arg(club, course, klasse, leistung, sonder)
        .arg(status);
}

// The definition part of a small event: "5 km" maps its classes ("M 30" is not in its mapping),
// "10 km" gross and net, "Netto" net only, "Stunde" an hour run in metres, "Walking" unranked.
QStringList definition()
{
    QStringList lines = {
        QStringLiteral("VELOCAN - WETTKAMPFDATEI[10]"),
        QStringLiteral("[Veranstaltung]"),
        QStringLiteral("Stadtlauf"),
        QStringLiteral("TV Musterstadt"),
        QStringLiteral("Musterstadt"),
        QStringLiteral("01.05.2024"),
        QStringLiteral("0"),
        QStringLiteral("1"),
        QStringLiteral("False;0"),
        QStringLiteral("0"),
        QStringLiteral("0"),
        QStringLiteral("[Altersklassenmapping]"),
        QStringLiteral("5 km"),
        QStringLiteral("Senioren;1;M 50;"),
        QStringLiteral("Damen;0;W 30;W 50;"),
        QStringLiteral("[------]"),
        QStringLiteral("[Startgeldsaetze]"),
        QStringLiteral("[Startgeldkorrektur]"),
        QStringLiteral("[Nummernkreise]"),
        QStringLiteral("False"),
        QStringLiteral("[Klassen]"),
    };
    // Each class gets a name, two numbers and a sex code: 1 for the M classes and 0 for the W
    // classes. The tests show M 30 rows getting male places and W 30 rows female places.
    for (const auto& [name, sex] : { std::pair { "M 30", "1" }, { "W 30", "0" }, { "M 50", "1" }, { "W 50", "0" } })
        lines << QString::fromLatin1(name) << QStringLiteral("30") << QStringLiteral("99") << QString::fromLatin1(sex);
    lines << QStringLiteral("[Wettbewerbe]");
    // Every competition lists M 30 and W 30 and ends with a separator line; competitions differ
    // only in their two definition lines.
    const auto competition = [&lines](const QString& name, const QString& line2, const QString& line3) {
        lines << name << line2 << line3 << QStringLiteral("M 30") << QStringLiteral("W 30")
              << QStringLiteral("[----------]");
    };
    competition(QStringLiteral("10 km"), QStringLiteral("1;0;0;09:30;0;"), QStringLiteral("0:00:00,0;2;1;"));
    competition(QStringLiteral("5 km"), QStringLiteral("1;0;0;09:30;0;"), QStringLiteral("0:00:00,0;0;0;"));
    competition(QStringLiteral("Netto"), QStringLiteral("1;0;0;09:30;0;"), QStringLiteral("0:00:00,0;0;2;"));
    competition(QStringLiteral("Stunde"), QStringLiteral("3;0;0;10:00;0;"), QStringLiteral("0:00:00,0;0;0;"));
    competition(QStringLiteral("Walking"), QStringLiteral("0;0;0;10:00;0;"), QStringLiteral("0:00:00,0;0;0;"));
    // The participant lines follow [Teilnehmer]; event() appends them and the closing [Ende].
    lines << QStringLiteral("[Sonderwertung]") << QStringLiteral("[Mannschaftswertung]")
          << QStringLiteral("[Negativliste]") << QString() << QStringLiteral("[Teilnehmer]");
    return lines;
}

QStringList event(const QStringList& participants)
{
    return definition() + participants + QStringList { QStringLiteral("[Ende]") };
}

ResultListOptions mask(int erfassungsmaske)
{
    // Only the capture mask is set; tests that need rounding, team lists or split times change the
    // returned options further.
    ResultListOptions o;
    o.erfassungsmaske = erfassungsmaske;
    return o;
}

// Places and performance of a row, start number last: "overall;female;male;class;performance;nr".
QString summary(const ResultList& list, const ResultRow& row)
{
    // platzText gives an empty text for a place the row does not have and "-1" for unranked rows,
    // as the expected strings show. The start number is field 0 of the participant line.
    return QStringList { platzText(row.gesamtPlatz), platzText(row.weiblichPlatz), platzText(row.maennlichPlatz),
        platzText(row.akPlatz), list.leistung(row), list.teilnehmerzeile(row).section(u';', 0, 0) }
        .join(u';');
}

QStringList summaries(const ResultList& list)
{
    QStringList s;
    for (const ResultRow& row : list.rows)
        s << summary(list, row);
    return s;
}

// LaufZeit slots hold times as fractions of a day; for example, 90 000 ms gives 90 000 / 86 400
// 000, about 0.00104.
double days(qint64 ms) { return static_cast<double>(ms) / 86'400'000.0; }

TZwischenZeiten record(qint32 startnr, int slot, qint64 ms)
{
    TZwischenZeiten r;
    r.Startnr = startnr;
    // Tests number slots from 1; the array is indexed from 0.
    r.LaufZeit[static_cast<std::size_t>(slot - 1)] = days(ms);
    return r;
}

const QStringList Classes = { QStringLiteral("M 30"), QStringLiteral("W 30") };

} // namespace

TEST(Ranking, EqualTimesShareOverallSexAndClassPlaces)
{
    const QStringList e = event({
        tn(1, QStringLiteral("10 km"), QStringLiteral("M 30"), QStringLiteral("0:40:00,0")),
        tn(2, QStringLiteral("10 km"), QStringLiteral("M 30"), QStringLiteral("0:41:00,0")),
        tn(3, QStringLiteral("10 km"), QStringLiteral("M 30"), QStringLiteral("0:40:00,0")),
        tn(4, QStringLiteral("10 km"), QStringLiteral("W 30"), QStringLiteral("0:39:00,0")),
        tn(5, QStringLiteral("10 km"), QStringLiteral("W 30"), QStringLiteral("1:02:03,4")),
        tn(6, QStringLiteral("5 km"), QStringLiteral("M 30"), QStringLiteral("0:20:00,0")),
    });
    // Participant 6 runs 5 km and so is not in the 10 km list.
    const ResultList list = ErgebnislisteErstellen(e, QStringLiteral("10 km"), Classes, {}, mask(1));
    // Numbers 1 and 3 tie at 40:00 and share overall place 2, male place 1 and class place 1, in
    // file order. Number 2 follows with overall place 4 and male and class place 3, because the
    // tied places are counted. A zero hour is dropped from the printed time, while 1:02:03,4 keeps
    // its hour.
    EXPECT_EQ(summaries(list),
        (QStringList {
            "1;1;;1;39:00,0;4", "2;;1;1;40:00,0;1", "2;;1;1;40:00,0;3", "4;;3;3;41:00,0;2", "5;2;;2;1:02:03,4;5" }));
    EXPECT_TRUE(list.unlesbareStartnummern.isEmpty());
    // text() puts the places and the performance in front of the unchanged participant line.
    EXPECT_EQ(list.text(list.rows.front()),
        QStringLiteral("1;1;;1;39:00,0;") + e[e.indexOf(tn(4, "10 km", "W 30", "0:39:00,0"))]);
}

TEST(Ranking, OnlyStatusZeroWithATimeIsListed)
{
    QStringList participants;
    for (int status = 0; status <= 5; ++status)
        participants << tn(
            10 + status, QStringLiteral("10 km"), QStringLiteral("M 30"), QStringLiteral("0:30:00,0"), status);
    participants << tn(20, QStringLiteral("10 km"), QStringLiteral("M 30"), QStringLiteral("99:99:99,99"));
    participants << tn(21, QStringLiteral("10 km"), QStringLiteral("M 30"), QStringLiteral("0:00:00,0"));
    participants << tn(22, QStringLiteral("10 km"), QStringLiteral("M 30"), QStringLiteral("0:00:00,0"));
    // Of statuses 0 to 5, only number 10 with status 0 is listed. The 99:99:99,99 of number 20 is
    // left out without being reported, while the zero times of 21 and 22 are reported.
    const ResultList list = ErgebnislisteErstellen(event(participants), QStringLiteral("10 km"), Classes, {}, mask(1));
    EXPECT_EQ(summaries(list), (QStringList { "1;;1;1;30:00,0;10" }));
    // The zero times are reported together, once.
    EXPECT_EQ(list.unlesbareStartnummern, (QList<int> { 21, 22 }));
    EXPECT_EQ(unreadableResultsMessage(list.unlesbareStartnummern),
        QStringLiteral("Die Ergebnisse der Startnummern 21, 22 können nicht gelesen werden oder es ist kein "
                       "Ergebnis vorhanden. Bitte überprüfen"));
    EXPECT_EQ(unreadableResultsMessage({ 21 }),
        QStringLiteral("Das Ergebnis der Startnummer 21 kann nicht gelesen werden oder es ist kein Ergebnis "
                       "vorhanden. Bitte überprüfen"));
    EXPECT_TRUE(unreadableResultsMessage({}).isEmpty());
}

TEST(Ranking, CompetitionAndClassAreComparedAsFields)
{
    // A club named like the competition or a class must not make a participant a member.
    const QStringList e = event({
        tn(1, QStringLiteral("10 km"), QStringLiteral("M 30"), QStringLiteral("0:40:00,0"), 0, {},
            QStringLiteral("W 30")),
        tn(2, QStringLiteral("Walking"), QStringLiteral("M 30"), QStringLiteral("0:39:00,0"), 0, {},
            QStringLiteral("10 km")),
        tn(3, QStringLiteral("10 km Lauf"), QStringLiteral("M 30"), QStringLiteral("0:38:00,0")),
    });
    // Only number 1 is listed, with no class place. Its club W 30 does not make it a W 30 member,
    // number 2's club 10 km does not put it into 10 km, and number 3's course 10 km Lauf is not 10
    // km.
    const ResultList list = ErgebnislisteErstellen(e, QStringLiteral("10 km"), { QStringLiteral("W 30") }, {}, mask(1));
    EXPECT_EQ(summaries(list), (QStringList { "1;;1;;40:00,0;1" }));
}

TEST(Ranking, NetAndGrossTimes)
{
    // Slot-1 start times are five minutes for number 1 and ninety seconds for number 2; number 3
    // has none. In the net list, 1:00:00,0 − 5:00 gives 55:00,0, 0:58:00,0 − 1:30 gives 56:30,0,
    // and 0:56:00,0 stays, so number 3 ranks ahead of number 2.
    const QList<TZwischenZeiten> zeiten = { record(1, 1, 5 * 60'000), record(2, 1, 90'000) };
    const QStringList e = event({
        tn(1, QStringLiteral("Netto"), QStringLiteral("M 30"), QStringLiteral("1:00:00,0")),
        tn(2, QStringLiteral("Netto"), QStringLiteral("M 30"), QStringLiteral("0:58:00,0")),
        tn(3, QStringLiteral("Netto"), QStringLiteral("M 30"), QStringLiteral("0:56:00,0")),
        tn(4, QStringLiteral("10 km"), QStringLiteral("M 30"), QStringLiteral("0:58:00,0")),
        tn(5, QStringLiteral("10 km"), QStringLiteral("M 30"), QStringLiteral("1:00:00,0")),
    });
    // Net only: run time minus the start time of slot 1 (none: minus 0).
    EXPECT_EQ(summaries(ErgebnislisteErstellen(e, QStringLiteral("Netto"), {}, zeiten, mask(1))),
        (QStringList { "1;;1;;55:00,0;1", "2;;2;;56:00,0;3", "3;;3;;56:30,0;2" }));
    // Gross and net: the list ranks the gross time of the line.
    const QList<TZwischenZeiten> start5 = { record(5, 1, 5 * 60'000) };
    // Number 5's five-minute start record changes neither its printed 1:00:00,0 nor its place
    // behind number 4.
    EXPECT_EQ(summaries(ErgebnislisteErstellen(e, QStringLiteral("10 km"), {}, start5, mask(1))),
        (QStringList { "1;;1;;58:00,0;4", "2;;2;;1:00:00,0;5" }));
}

TEST(Ranking, MappedClassesDecideTheSexPlaces)
{
    const QStringList e = event({
        tn(1, QStringLiteral("5 km"), QStringLiteral("Senioren"), QStringLiteral("0:20:00,0")),
        tn(2, QStringLiteral("5 km"), QStringLiteral("Damen"), QStringLiteral("0:21:00,0")),
        tn(3, QStringLiteral("5 km"), QStringLiteral("M 30"), QStringLiteral("0:22:00,0")),
        tn(4, QStringLiteral("5 km"), QStringLiteral("Damen"), QStringLiteral("0:23:00,0")),
    });
    // Only Damen and Senioren are passed as classes, so number 3 (M 30) gets no class place
    // either.
    const ResultList list = ErgebnislisteErstellen(
        e, QStringLiteral("5 km"), { QStringLiteral("Damen"), QStringLiteral("Senioren") }, {}, mask(1));
    // "M 30" is not in the mapping block of "5 km": the block alone decides the sexes of a
    // competition that has one, so the row gets no sex place although [Klassen] says male.
    EXPECT_EQ(summaries(list),
        (QStringList { "1;;1;1;20:00,0;1", "2;1;;1;21:00,0;2", "3;;;;22:00,0;3", "4;2;;2;23:00,0;4" }));
}

TEST(Ranking, NumbersAndUnrankedCompetitions)
{
    const QStringList e = event({
        tn(1, QStringLiteral("Stunde"), QStringLiteral("M 30"), QStringLiteral("9.870")),
        tn(2, QStringLiteral("Stunde"), QStringLiteral("W 30"), QStringLiteral("12.345")),
        tn(3, QStringLiteral("Stunde"), QStringLiteral("M 30"), QStringLiteral("9.870")),
        tn(4, QStringLiteral("Walking"), QStringLiteral("W 30"), QStringLiteral("0:50:00,0")),
        tn(5, QStringLiteral("Walking"), QStringLiteral("M 30"), QStringLiteral("0:40:00,0")),
    });
    // Mask 3 ranks the numbers largest first: 12.345 before 9.870, and the two 9.870 share place
    // 2. With mask 0, each row gets -1 overall and -1 in the column of its own sex, and no class
    // place.
    EXPECT_EQ(summaries(ErgebnislisteErstellen(e, QStringLiteral("Stunde"), Classes, {}, mask(3))),
        (QStringList { "1;1;;1;12.345;2", "2;;1;1;9.870;1", "2;;1;1;9.870;3" }));
    // Capture mask 0: file order, not ranked.
    EXPECT_EQ(summaries(ErgebnislisteErstellen(e, QStringLiteral("Walking"), Classes, {}, mask(0))),
        (QStringList { "-1;-1;;;50:00,0;4", "-1;;-1;;40:00,0;5" }));
}

TEST(Ranking, RoundingUpAfterPlacing)
{
    const QStringList e = event({
        tn(1, QStringLiteral("10 km"), QStringLiteral("M 30"), QStringLiteral("0:40:00,6")),
        tn(2, QStringLiteral("10 km"), QStringLiteral("M 30"), QStringLiteral("0:40:00,4")),
    });
    ResultListOptions o = mask(1);
    o.zeitRunden = true;
    // Rounding happens after placing. Number 2 (40:00,4) stays first, although both print 40:01,
    // because any tenths round up to the next second.
    EXPECT_EQ(summaries(ErgebnislisteErstellen(e, QStringLiteral("10 km"), {}, {}, o)),
        (QStringList { "1;;1;;40:01;2", "2;;2;;40:01;1" }));
    // A team list keeps the times its totals are added from.
    o.mannschaftsliste = true;
    // With mannschaftsliste set, the unrounded times are printed.
    EXPECT_EQ(summaries(ErgebnislisteErstellen(e, QStringLiteral("10 km"), {}, {}, o)),
        (QStringList { "1;;1;;40:00,4;2", "2;;2;;40:00,6;1" }));
}

TEST(Ranking, SplitTimesOfChosenCompetitions)
{
    // Number 1's line has no time and number 2 has status 3, yet both are listed from their slot-2
    // records. Number 3 has only a slot-1 record and number 4 none. Number 5 runs Walking, which
    // is neither the named competition nor a chosen one, so none of these three is listed.
    const QStringList e = event({
        tn(1, QStringLiteral("10 km"), QStringLiteral("M 30"), QStringLiteral("99:99:99,99")),
        tn(2, QStringLiteral("5 km"), QStringLiteral("Damen"), QStringLiteral("0:20:00,0"), 3),
        tn(3, QStringLiteral("10 km"), QStringLiteral("M 30"), QStringLiteral("0:50:00,0")),
        tn(4, QStringLiteral("10 km"), QStringLiteral("M 30"), QStringLiteral("0:50:00,0")),
        tn(5, QStringLiteral("Walking"), QStringLiteral("M 30"), QStringLiteral("0:50:00,0")),
    });
    // The first record of a number counts; a missing record or an empty slot gives no row.
    const QList<TZwischenZeiten> zeiten = { record(1, 2, 25LL * 3'600'000 + 61'234), record(1, 2, 1000),
        record(2, 2, 19 * 60'000 + 5'678), record(3, 1, 60'000), record(5, 2, 60'000) };
    ResultListOptions o = mask(1);
    o.sonderauswertung = true;
    o.wettbewerbsAuswahl = { QStringLiteral("5 km") };
    // Slot 2 is read. Number 2's 19 min 5,678 s prints 19:05,6, so the digits are cut, not
    // rounded. Number 1's first record, 25 h 1 min 1,234 s, prints 25:01:01,2, and its second
    // record of one second is ignored.
    o.zwischenzeitIndex = 2;
    // The status and the line's result do not matter; 25 hours keep their hours. "Damen" is no class
    // of "10 km", whose sexes are placed.
    EXPECT_EQ(summaries(ErgebnislisteErstellen(e, QStringLiteral("10 km"), {}, zeiten, o)),
        (QStringList { "1;;;;19:05,6;2", "2;;1;;25:01:01,2;1" }));
    // Hundredths show one more digit of the same values, still cut: 5,678 s gives ,67.
    o.aufloesung = Zeitaufloesung::Hundertstel;
    EXPECT_EQ(summaries(ErgebnislisteErstellen(e, QStringLiteral("10 km"), {}, zeiten, o)),
        (QStringList { "1;;;;19:05,67;2", "2;;1;;25:01:01,23;1" }));
}

TEST(Ranking, SpecialScoringKeepsItsMembersAndPlacesThemAgain)
{
    // Number 1's [12] does not match [2], and number 4 carries [2]$ only in its club field, so [2]
    // has members 2 and 3 only.
    const QStringList e = event({
        tn(1, QStringLiteral("10 km"), QStringLiteral("M 30"), QStringLiteral("0:40:00,0"), 0, QStringLiteral("[12]$")),
        tn(2, QStringLiteral("10 km"), QStringLiteral("M 30"), QStringLiteral("0:41:00,4"), 0,
            QStringLiteral("[1]$[2]$")),
        tn(3, QStringLiteral("10 km"), QStringLiteral("W 30"), QStringLiteral("0:42:00,0"), 0, QStringLiteral("[2]$")),
        tn(4, QStringLiteral("10 km"), QStringLiteral("M 30"), QStringLiteral("0:43:00,0"), 0, {},
            QStringLiteral("[2]$")),
    });
    ResultListOptions o = mask(1);
    // The special list is made from this full list, in which numbers 2 and 3 are second and third
    // overall.
    const ResultList list = ErgebnislisteErstellen(e, QStringLiteral("10 km"), Classes, {}, o);
    ASSERT_EQ(list.rows.size(), 4);
    // Placed again among themselves, number 2 is first overall and first male, and number 3 is
    // second overall and first female.
    EXPECT_EQ(summaries(SonderwertungErstellen(e, QStringLiteral("[2]"), list, Classes, QStringLiteral("10 km"), o)),
        (QStringList { "1;;1;1;41:00,4;2", "2;1;;1;42:00,0;3" }));
    o.zeitRunden = true;
    // Rounding up turns 41:00,4 into 41:01, while the whole second 42:00,0 prints 42:00.
    EXPECT_EQ(summaries(SonderwertungErstellen(e, QStringLiteral("[2]"), list, Classes, QStringLiteral("10 km"), o)),
        (QStringList { "1;;1;1;41:01;2", "2;1;;1;42:00;3" }));
    // A team list keeps the rows as placed in the whole competition.
    o.mannschaftsliste = true;
    // Number 2 keeps overall, male and class place 2, and number 3 keeps overall place 3, all from
    // the whole list, with unrounded times.
    EXPECT_EQ(summaries(SonderwertungErstellen(e, QStringLiteral("[2]"), list, Classes, QStringLiteral("10 km"), o)),
        (QStringList { "2;;2;2;41:00,4;2", "3;1;;1;42:00,0;3" }));
}

TEST(Ranking, StageTotals)
{
    // The lines' own performances are no times; only the totals passed below are ranked.
    const QStringList e = event({
        tn(1, QStringLiteral("10 km"), QStringLiteral("M 30"), QStringLiteral("99:99:99,99")),
        tn(2, QStringLiteral("10 km"), QStringLiteral("M 30"), QStringLiteral("99:99:99,99")),
        tn(3, QStringLiteral("10 km"), QStringLiteral("M 30"), QStringLiteral("99:99:99,99")),
        tn(4, QStringLiteral("10 km"), QStringLiteral("M 30"), QStringLiteral("99:99:99,99")),
        tn(5, QStringLiteral("Walking"), QStringLiteral("M 30"), QStringLiteral("99:99:99,99"), 0, {},
            QStringLiteral("10 km")),
    });
    // Totals are keyed by start number as text. Number 3's DNF_ and number 4's missing entry leave
    // them out, and number 5 runs Walking whatever its club says. So only numbers 2 and 1 are
    // listed, 2:10:00 ahead of 26:10:00,5.
    const QHash<QString, QString> totals = { { QStringLiteral("1"), QStringLiteral("26:10:00,5") },
        { QStringLiteral("2"), QStringLiteral("02:10:00,0") }, { QStringLiteral("3"), QStringLiteral("DNF_") },
        { QStringLiteral("5"), QStringLiteral("01:00:00,0") } };
    ResultListOptions o = mask(1);
    EXPECT_EQ(summaries(EtappenErgebnisseErstellen(e, QStringLiteral("10 km"), Classes, totals, o)),
        (QStringList { "1;;1;1;02:10:00,0;2", "2;;2;2;26:10:00,5;1" }));
    o.zeitRunden = true;
    // Rounding drops the leading zero of 02:10:00,0 and turns 26:10:00,5 into 26:10:01.
    EXPECT_EQ(summaries(EtappenErgebnisseErstellen(e, QStringLiteral("10 km"), Classes, totals, o)),
        (QStringList { "1;;1;1;2:10:00;2", "2;;2;2;26:10:01;1" }));
}

TEST(Ranking, SortsAreStable)
{
    // 59,0 sorts before 1:00,0, equal times keep their input order (b before e, a before c), and
    // x, which is no time, goes last.
    const QList<SourceRow> rows
        = { { "1:00,0", "a" }, { "59,0", "b" }, { "1:00,0", "c" }, { "x", "d" }, { "59,0", "e" } };
    QStringList order;
    for (const SourceRow& r : NachZeitSortieren(rows))
        order << r.teilnehmerzeile;
    EXPECT_EQ(order, (QStringList { "b", "e", "a", "c", "d" }));

    const QList<SourceRow> numbers = { { "9", "a" }, { "12", "b" }, { "9", "c" }, { "1.200,5", "d" } };
    const auto lines = [](const QList<SourceRow>& sorted) {
        QStringList l;
        for (const SourceRow& r : sorted)
            l << r.teilnehmerzeile;
        return l;
    };
    // With 0 and Aus, the values sort largest first. The dot is a thousands separator, so 1.200,5
    // reads as 1200,5 and comes ahead of 12. The two 9s keep their order.
    EXPECT_EQ(lines(NachLeistungSortieren(numbers, 0, Mannschaftsmodus::Aus)), (QStringList { "d", "b", "a", "c" }));
    // With 1 and Ein, the values sort smallest first: a, c, b, d.
    EXPECT_EQ(lines(NachLeistungSortieren(numbers, 1, Mannschaftsmodus::Ein)), (QStringList { "a", "c", "b", "d" }));
    // With 1 and Aus, the input order comes back unchanged.
    EXPECT_EQ(lines(NachLeistungSortieren(numbers, 1, Mannschaftsmodus::Aus)), (QStringList { "a", "b", "c", "d" }));
}

// The class field is found wherever it begins in the line and compared whole, among many classes.
TEST(Ranking, ClassPlacesForManyClassesAtEveryPositionOfTheLine)
{
    QStringList classes;
    for (int k = 1; k <= 40; ++k)
        classes << QStringLiteral("AK %1").arg(k);
    QList<SourceRow> source;
    QStringList expected;
    // Each of the 40 classes gets two runners, i and i + 40, at 10 + i minutes. The earlier runner
    // has class place 1 and the later one place 2, overall places run from 1 to 80, and no sex
    // places are expected.
    for (int i = 0; i < 80; ++i) {
        // Clubs of 1 to 7 characters move the class field through every position of a 4-unit word.
        const QString club(i % 7 + 1, u'C');
        const QString time = QStringLiteral("%1:00,0").arg(10 + i);
        source.append({ time, tn(i + 1, QStringLiteral("10 km"), classes[i % 40], time, 0, {}, club) });
        expected << QStringLiteral("%1;;;%2;%3;%1").arg(i + 1).arg(i < 40 ? 1 : 2).arg(time);
    }
    // Names that contain, or are contained in, a placed class, and a line that ends before its class.
    source.append({ "95:00,0", tn(81, QStringLiteral("10 km"), QStringLiteral("AK 400"), "95:00,0") });
    source.append({ "96:00,0", tn(82, QStringLiteral("10 km"), QStringLiteral("AK"), "96:00,0") });
    source.append({ "97:00,0", QStringLiteral("83;Vor;Nach;TV;1980;10 km;") });
    expected << "81;;;;95:00,0;81"
             << "82;;;;96:00,0;82"
             << "83;;;;97:00,0;83";
    // The event has no participants, so the ranked rows come from source alone.
    EXPECT_EQ(summaries(PlatzierungBerechnen(event({}), source, 0, 1, classes, QStringLiteral("10 km"))), expected);
}

// Times in every shape a performance text takes, and texts that are no time (which go last, in
// their order): the order by time.
TEST(Ranking, TimesOfEveryShapeSortByTheirValue)
{
    // Fields above 59 are still added up: 99:99,9 is 99 min plus 99,9 s, 6039,9 s, so it follows
    // 1:2:3 (3723 s) and precedes 9:59:59,9. A bare 123456789 ranks as a time, but the ten-digit
    // 1234567890 does not. Empty fields, four parts, a letter, a semicolon and the empty text are
    // not times either.
    const QStringList texts = {
        "1:00:00,0",
        "59:59,9",
        "x",
        "59:59,99",
        "5,5",
        "5,05",
        "1:2:3",
        "::1",
        "1,",
        "1:,5",
        ":5",
        "12:34:56,78",
        "0:45:12,3",
        "45:12,3",
        "45:12,30",
        "45:12,300",
        "45:12",
        "3:45:12,3:4",
        "1:2:3:4",
        "1234567890",
        "123456789",
        "99:99,9",
        "100:00:00,0",
        "45:1a,3",
        "",
        "9:59:59,9",
        "10:00:00,0",
        "45;12,3",
    };
    QList<SourceRow> rows;
    for (const QString& t : texts)
        rows.append({ t, t });
    QStringList order;
    for (const SourceRow& r : NachZeitSortieren(rows))
        order << r.teilnehmerzeile;
    // 45:12,300 and 45:12 come ahead of the other three 45:12 shapes, which keep their input
    // order.
    EXPECT_EQ(order,
        (QStringList { "5,05", "5,5", "45:12,300", "45:12", "0:45:12,3", "45:12,3", "45:12,30", "59:59,9", "59:59,99",
            "1:00:00,0", "1:2:3", "99:99,9", "9:59:59,9", "10:00:00,0", "12:34:56,78", "100:00:00,0", "123456789", "x",
            "::1", "1,", "1:,5", ":5", "3:45:12,3:4", "1:2:3:4", "1234567890", "45:1a,3", "", "45;12,3" }));
}

// A long list is ranked as a short one: the order and the shared places of equal times are those
// of the plain stable sort, whatever the shape of the time texts, and texts that are no time go
// last in their order.
TEST(Ranking, LongListsRankAsTheStableSortOrders)
{
    QList<SourceRow> source;
    for (int i = 0; i < 3000; ++i) {
        // 7919 and 900 have no common factor, so two rows share a time only when their indexes
        // differ by a multiple of 900. Each of the 900 times from 0:30:00,0 to 0:31:29,9 therefore
        // occurs three or four times.
        const int tenths = 18000 + (i * 7919) % 900; // many equal times
        QString time = QStringLiteral("%1:%2:%3,%4")
                           .arg(tenths / 36000)
                           .arg(tenths / 600 % 60, 2, 10, QLatin1Char('0'))
                           .arg(tenths / 10 % 60, 2, 10, QLatin1Char('0'))
                           .arg(tenths % 10);
        if (i % 3 == 0)
            time = time.mid(2); // without the hours
        // Every 97th row becomes DNF, which sorts last; these rows share one place because their
        // texts are equal.
        if (i % 97 == 0)
            time = QStringLiteral("DNF");
        source.append({ time, tn(i + 1, QStringLiteral("10 km"), QStringLiteral("M 30"), time) });
    }
    const ResultList list = PlatzierungBerechnen(event({}), source, 0, 1, {}, QStringLiteral("10 km"));
    const QList<SourceRow> sorted = NachZeitSortieren(source);
    ASSERT_EQ(list.rows.size(), sorted.size());
    int expectedPlace = 0;
    for (qsizetype i = 0; i < sorted.size(); ++i) {
        ASSERT_EQ(list.teilnehmerzeile(list.rows[i]), sorted[i].teilnehmerzeile) << i;
        // A new place starts at the 1-based position wherever the time text differs from the
        // previous row, so tied rows share the place of the first row of the tie.
        if (i == 0 || sorted[i].leistung != sorted[i - 1].leistung)
            expectedPlace = static_cast<int>(i) + 1;
        EXPECT_EQ(list.rows[i].gesamtPlatz, expectedPlace) << i;
        // All runners are M 30, so the male place always equals the overall place.
        EXPECT_EQ(list.rows[i].maennlichPlatz, expectedPlace) << i;
    }
    EXPECT_EQ(list.leistung(list.rows.back()), "DNF");
}
