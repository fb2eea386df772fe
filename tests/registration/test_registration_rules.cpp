// The registration rules: birth years, ages, classes, the sex of stored participants, the special
// scorings a participant may take, and the checks and tidying of typed texts.
#include "registration/participants/registration_rules.h"

#include "tests/support/qt_printers.h"

#include <gtest/gtest.h>

using namespace velocan;
using namespace velocan::registrationrules;

namespace {

// An event with the competitions 10K (no mapping, a team scoring) and 5K (a mapping, no team
// scoring). [Klassen] holds an overlapping block (M35b after M35), a block whose bounds are no
// numbers (WX) and the class WM40 whose name ends in another class's name.
QStringList eventLines()
{
    return {
        "VELOCAN - WETTKAMPFDATEI[10]",
        "[Veranstaltung]",
        "Stadtlauf",
        "TSV Nord",
        "Nordstadt",
        "01.05.2026",
        "0",
        "0",
        "True;1",
        "0",
        "0",
        "[Altersklassenmapping]",
        "5K",
        "Männer;1;M30;M35;",
        "Frauen;0;W30;",
        "Offen;x;WM40;",
        "[------]",
        "[Startgeldsaetze]",
        "[Startgeldkorrektur]",
        "[Nummernkreise]",
        "False",
        "[Klassen]",
        "M30",
        "30",
        "34",
        "1",
        "M35",
        "35",
        "39",
        "1",
        "M35b",
        "35",
        "36",
        "1",
        "M40",
        "40",
        "44",
        "1",
        "WX",
        "x",
        "99",
        "0",
        "W30",
        "30",
        "34",
        "0",
        "W40",
        "40",
        "44",
        "0",
        "WM40",
        "40",
        "44",
        "0",
        "[Wettbewerbe]",
        "10K",
        "0;0;0;00:00;0;",
        "0:00:00,0;0;0;",
        "M30",
        "M35",
        "M40",
        "W30",
        "WM40",
        "[----------]",
        "5K",
        "0;0;0;00:00;0;",
        "0:00:00,0;0;0;",
        "Männer",
        "Frauen",
        "Offen",
        "[----------]",
        "[Sonderwertung]",
        "[1]",
        "Firmenlauf",
        "10K;",
        "M30;W30;",
        "[-------]",
        "[3]",
        "Senioren",
        "10K;",
        "WM40;M35;",
        "[-------]",
        "[1000]",
        "Neutral",
        "10K;",
        "M30;",
        "[-------]",
        "[1002]",
        "Teams Männer",
        "10K;",
        "Team M;",
        "[-------]",
        "[1004]",
        "Teams 5K",
        "5K;",
        "Männer;",
        "[-------]",
        "[6]",
        "Fünfer",
        "5K;",
        "Männer;",
        "[-------]",
        "[Mannschaftswertung]",
        "10K",
        "1",
        "0",
        "1",
        "3;5;5;0;",
        "Team M;M30;M35;",
        "Team W;W30;",
        "[-----]",
        "[Negativliste]",
        "",
        "[Teilnehmer]",
        "[Ende]",
    };
}

} // namespace

TEST(RegistrationRules, TwoDigitYearsFollowThePivotOfTheirUse)
{
    struct Case {
        const char* typed;
        YearPivot pivot;
        int year4;
    };
    // In 2026: a child born this year, typed "26", is 2026 for the windows; the import reads 1926.
    const QList<Case> cases = {
        { "20", YearPivot::CurrentYear, 2020 },
        { "21", YearPivot::CurrentYear, 2021 }, // the former fixed pivot made this 1921
        { "22", YearPivot::CurrentYear, 2022 },
        { "00", YearPivot::CurrentYear, 2000 },
        { "0", YearPivot::CurrentYear, 2000 },
        { "26", YearPivot::CurrentYear, 2026 },
        { "27", YearPivot::CurrentYear, 1927 },
        { "99", YearPivot::CurrentYear, 1999 },
        { " 85 ", YearPivot::CurrentYear, 1985 },
        { "25", YearPivot::Import, 2025 },
        { "26", YearPivot::Import, 1926 },
        { "00", YearPivot::Import, 2000 },
        { "1985", YearPivot::CurrentYear, 1985 },
        { "1921", YearPivot::Import, 1921 },
        { "-5", YearPivot::CurrentYear, -5 },
        { "", YearPivot::CurrentYear, -1 },
        { "8x", YearPivot::CurrentYear, -1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(fourDigitYear(QString::fromUtf8(c.typed), c.pivot, 2026), c.year4);
    }
    // The stored year of a take-over is used as it is: born 1921 is 105 in 2026.
    EXPECT_EQ(age(1921, 2026), 105);
    EXPECT_EQ(age(fourDigitYear(twoDigitYear(2022), YearPivot::CurrentYear, 2026), 2026), 4);
}

// A stored year of birth is read as a typed one: four digits as they stand, two digits (an earlier
// version's file, a year typed so into the starter database) by the windows' pivot; anything the
// year boxes would refuse is no year.
TEST(RegistrationRules, AStoredYearIsReadAsTheYearBoxesReadIt)
{
    const QList<std::pair<QString, int>> cases = {
        { "1961", 1961 },
        { "61", 1961 },
        { "1925", 1925 },
        { "25", 2025 },
        { "5", 2005 },
        { " 1980 ", 1980 },
        { "", -1 },
        { "-1", -1 },
        { "961", -1 },
        { "0961", -1 },
        { "abc", -1 },
    };
    for (const auto& [stored, year4] : cases) {
        SCOPED_TRACE(stored.toStdString());
        EXPECT_EQ(storedYear(stored, 2026), year4);
    }
}

TEST(RegistrationRules, YearBoxShowsTwoDigits)
{
    const QList<std::pair<int, QString>> cases = {
        { 2005, "05" },
        { 2000, "00" },
        { 1999, "99" },
        { 1921, "21" },
        { -1, "" },
        { 1900, "1900" }, // two digits would come back as 2000
        { 2100, "2100" },
    };
    for (const auto& [year4, shown] : cases) {
        SCOPED_TRACE(year4);
        EXPECT_EQ(twoDigitYear(year4), shown);
    }
}

// A year box holds two digits or the year written whole; anything else is no year it can mean
// and is refused, never widened or cut into another year. A stored year shows as two digits only
// where they read back as that year.
TEST(RegistrationRules, AYearIsTwoDigitsOrWrittenWhole)
{
    struct Case {
        const char* typed;
        bool isYear;
        int year4; // CurrentYear pivot, 2026
    };
    const QList<Case> cases = {
        { "1961", true, 1961 },
        { "2019", true, 2019 },
        { "61", true, 1961 },
        { " 1961 ", true, 1961 },
        { "196", false, -1 },
        { "0061", false, -1 },
        { "19610", false, -1 },
        { "+61", false, -1 },
        { "", true, -1 },
        { "8x", true, -1 },
        { "-5", true, -5 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(isYearText(QString::fromUtf8(c.typed)), c.isYear);
        EXPECT_EQ(fourDigitYear(QString::fromUtf8(c.typed), YearPivot::CurrentYear, 2026), c.year4);
    }
    const QList<std::pair<int, QString>> shown = {
        { 1961, "61" },
        { 2019, "19" },
        { 2026, "26" },
        { 1927, "27" },
        { 1926, "1926" }, // "26" is 2026
        { 1925, "1925" },
        { 1900, "1900" },
        { -1, "" },
    };
    for (const auto& [year4, text] : shown) {
        SCOPED_TRACE(year4);
        EXPECT_EQ(yearBoxText(year4, 2026), text);
        EXPECT_EQ(fourDigitYear(text, YearPivot::CurrentYear, 2026), year4);
    }
}

// A typed start number is one the server can take, or none: never "the next free number".
TEST(RegistrationRules, TypedStartNumbers)
{
    const QList<std::pair<QString, std::optional<int>>> cases = {
        { "12", 12 },
        { " 12 ", 12 },
        { "0012", 12 },
        { "9999999", 9'999'999 },
        { "1", 1 },
        { "", std::nullopt },
        { "0", std::nullopt },
        { "-3", std::nullopt },
        { "10000000", std::nullopt },
        { "12345678901", std::nullopt },
        { "12a", std::nullopt },
    };
    for (const auto& [typed, number] : cases) {
        SCOPED_TRACE(typed.toStdString());
        EXPECT_EQ(typedStartnummer(typed), number);
    }
    EXPECT_EQ(invalidStartnummerText(" 12345678901 "),
        QStringLiteral("Die Startnummer „12345678901“ ist keine gültige Startnummer.<br />Bitte korrigieren."));
}

TEST(RegistrationRules, ClassForSexAndAgeTakesTheFirstFittingBlock)
{
    const QStringList lines = eventLines();
    struct Case {
        int sex;
        int age;
        std::optional<QString> ageClass;
    };
    const QList<Case> cases = {
        { 1, 30, "M30" }, // minimum
        { 1, 34, "M30" }, // maximum
        { 1, 35, "M35" }, // M35 and M35b overlap: the earlier block wins
        { 1, 36, "M35" },
        { 1, 29, std::nullopt },
        { 0, 30, "W30" },
        { 0, 42, "W40" }, // WX, whose minimum is no number, is passed over
        { 0, 50, std::nullopt },
        { 1, 105, std::nullopt },
        { 2, 30, std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sex << "/" << c.age);
        EXPECT_EQ(classForSexAndAge(lines, c.sex, c.age), c.ageClass);
    }
}

TEST(RegistrationRules, MappingAndAdmission)
{
    const QStringList lines = eventLines();
    EXPECT_EQ(mappedClass(lines, "5K", "M35"), "Männer");
    EXPECT_EQ(mappedClass(lines, "5K", "W30"), "Frauen");
    EXPECT_EQ(mappedClass(lines, "5K", "W40"), "W40"); // not in the competition's block
    EXPECT_EQ(mappedClass(lines, "5K", "M3"), "M3"); // names compared whole
    EXPECT_EQ(mappedClass(lines, "10K", "M30"), "M30"); // no block for the competition

    EXPECT_EQ(admittedClasses(lines, "5K"), (QStringList { "Männer", "Frauen", "Offen" }));
    EXPECT_EQ(admittedClasses(lines, "10K").size(), 5);
    EXPECT_TRUE(admittedClasses(lines, "Marathon").isEmpty());
}

TEST(RegistrationRules, StoredParticipantSex)
{
    const QStringList lines = eventLines();
    struct Case {
        const char* competition;
        const char* ageClass;
        int sex;
    };
    const QList<Case> cases = {
        { "5K", "Männer", 1 }, { "5K", "Frauen", 0 }, { "5K", "Offen", -1 }, // the line's sex is no number
        { "5K", "M30", -1 }, // with a mapping block only the block counts
        { "10K", "M30", 1 }, { "10K", "W30", 0 }, { "10K", "Gast", -1 },
        { "10K", "34", -1 }, // a bound line is no class name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.competition << "/" << c.ageClass);
        EXPECT_EQ(storedParticipantSex(lines, QString::fromUtf8(c.competition), QString::fromUtf8(c.ageClass)), c.sex);
    }
}

TEST(RegistrationRules, HandChosenClassIsCheckedAgainstTheAge)
{
    const QStringList lines = eventLines();
    EXPECT_EQ(checkHandChosenClass(lines, "M30", 30), HandClassCheck::Valid);
    EXPECT_EQ(checkHandChosenClass(lines, "M30", 34), HandClassCheck::Valid);
    EXPECT_EQ(checkHandChosenClass(lines, "M30", 35), HandClassCheck::OutsideAges);
    EXPECT_EQ(checkHandChosenClass(lines, "WX", 40), HandClassCheck::OutsideAges); // bounds no numbers
    EXPECT_EQ(checkHandChosenClass(lines, "Männer", 30), HandClassCheck::NotAClass); // a mapped class
    EXPECT_EQ(checkHandChosenClass(lines, "1", 30), HandClassCheck::NotAClass); // a sex line
}

TEST(RegistrationRules, ScoringListHasTheAllEntryOnlyForSeveralScorings)
{
    const QList<SpecialScoringChoice> several = Sonderwertungsliste(eventLines());
    ASSERT_EQ(several.size(), 7);
    EXPECT_EQ(several.at(0), (SpecialScoringChoice { 0, "Alle gültigen Sonderwertungen", {} }));
    EXPECT_TRUE(several.at(0).isAll());
    EXPECT_EQ(several.at(1), (SpecialScoringChoice { 1, "Firmenlauf", { "10K" } }));
    EXPECT_EQ(several.at(6), (SpecialScoringChoice { 6, "Fünfer", { "5K" } }));

    const QStringList one = { "VELOCAN - WETTKAMPFDATEI[10]", "[Veranstaltung]", "[Sonderwertung]", "[1]", "Firmenlauf",
        "10K;", "M30;", "[-------]", "[Mannschaftswertung]", "[Negativliste]", "", "[Teilnehmer]", "[Ende]" };
    EXPECT_EQ(Sonderwertungsliste(one), (QList<SpecialScoringChoice> { { 1, "Firmenlauf", { "10K" } } }));
    EXPECT_TRUE(openScorings(one, Sonderwertungsliste(one), "10K", "M30") == QList<bool> { true });
}

TEST(RegistrationRules, OpenScoringsCompareWholeNames)
{
    const QStringList lines = eventLines();
    const QList<SpecialScoringChoice> choices = Sonderwertungsliste(lines);
    // Entries: all, [1] Firmenlauf 10K, [3] Senioren 10K, [1000] Neutral, [1002] team 10K,
    // [1004] team 5K (no team-scoring block), [6] Fünfer 5K.
    struct Case {
        const char* competition;
        const char* ageClass;
        QList<bool> open;
    };
    const QList<Case> cases = {
        { "10K", "M30", { true, true, false, false, true, false, false } },
        { "10K", "W30", { true, true, false, false, false, false, false } }, // Team W not in the class line
        { "10K", "M35", { true, false, true, false, true, false, false } },
        { "10K", "M40", { false, false, false, false, false, false, false } }, // "WM40;" lists no M40
        { "10K", "WM40", { true, false, true, false, false, false, false } },
        { "5K", "Männer", { true, false, false, false, false, false, true } },
        { "K", "M30", { false, false, false, false, false, false, false } }, // no competition named "K"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.competition << "/" << c.ageClass);
        EXPECT_EQ(
            openScorings(lines, choices, QString::fromUtf8(c.competition), QString::fromUtf8(c.ageClass)), c.open);
    }
}

TEST(RegistrationRules, ScoringMarks)
{
    EXPECT_EQ(scoringField({ 3, 0, 1002 }), "[3]$[1002]$");
    EXPECT_EQ(scoringField({}), "");
    // Marks of scorings the event does not hold are not shown; "[1]$" is not read inside "[11]$".
    EXPECT_EQ(markedScorings(eventLines(), u"[11]$[3]$[1002]$[7]$"), (QList<int> { 3, 1002 }));
}

TEST(RegistrationRules, FieldTextsWithSeparatorsAreRefused)
{
    const QString refusal = QStringLiteral("Das Feld „Name“ darf kein Semikolon und keinen Zeilenumbruch enthalten.");
    EXPECT_EQ(checkFieldText("Name", "Meier;Schulz"), refusal);
    EXPECT_EQ(checkFieldText("Name", "Meier\r"), refusal);
    EXPECT_EQ(checkFieldText("Name", "Mei\ner"), refusal);
    EXPECT_EQ(checkFieldText("Verein", "LG ;"),
        QStringLiteral("Das Feld „Verein“ darf kein Semikolon und keinen Zeilenumbruch enthalten."));
    EXPECT_TRUE(checkFieldText("Verein", QStringLiteral("Ωmega")).contains("nicht gespeichert"));
    EXPECT_TRUE(checkFieldText("Name", "Müller-Lüdenscheidt").isEmpty());
    EXPECT_TRUE(checkFieldText("Name", "").isEmpty());
}

TEST(RegistrationRules, NamesAreTidied)
{
    const QList<std::pair<QString, QString>> family = {
        { "  meier ", "Meier" },
        { "von Stein", "von Stein" },
        { "van Dijk", "van Dijk" },
        { "de Vries", "de Vries" },
        { " von Stein", "von Stein" },
        { "vonarx", "Vonarx" },
        { "devries", "Devries" },
        { "Meier", "Meier" },
        { "  ", "" },
    };
    for (const auto& [typed, tidy] : family) {
        SCOPED_TRACE(typed.toStdString());
        EXPECT_EQ(tidyFamilyName(typed), tidy);
    }
    EXPECT_EQ(tidyName(" von hier "), "Von hier");
    EXPECT_EQ(tidyName("ökoteam"), "Ökoteam");
}
