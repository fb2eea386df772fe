/*
 * Exercises the fee layer from the bottom up. Amounts are parsed to and formatted from whole
 * cents, and fee texts of the form due{open} are read and written. Rate groups live in the
 * [Startgeldsaetze] section of an event definition's lines. Static lookups read those lines, while
 * a FeeRates object edits the list it was built on in place, so the tests inspect the same lines
 * afterwards.
 */
#include "registration/event_definition.h"
#include "registration/fee_rates.h"
#include "registration/fee_text.h"
#include "tests/registration/definition_fixture.h"

#include <gtest/gtest.h>

using namespace velocan;
using velocan::test::definitionEvent;
using velocan::test::sectionOf;

// Amounts are whole cents in a qint64, so 12,50 is 1250 and formatting always pads to two integer
// digits.
TEST(Money, ParseAndFormatInWholeCents)
{
    // Fractions of a cent round to the nearest cent: "0,015" gives 1.5 cents and is read as 2. A
    // lone "." followed by exactly three digits is taken as a thousands group, so "1.500" is 1500
    // euros, not 1,5.
    const std::pair<const char*, std::optional<qint64>> parsed[] = {
        { "12,50", 1250 },
        { "05,00", 500 },
        { "-05,00", -500 },
        { "15", 1500 },
        { "12.5", 1250 },
        { " 3,5 ", 350 },
        { "0,015", 2 },
        { "  ,  ", std::nullopt },
        { "", std::nullopt },
        { "x", std::nullopt },
        { "1,2,3", std::nullopt },
        // "." groups thousands in threes; one followed by one or two digits is a decimal point.
        { "1.500", 150000 },
        { "1.500,00", 150000 },
        { "-1.500", -150000 },
        { "12.345.678,90", 1234567890 },
        { "15.5", 1550 },
        { "1.50", 150 },
        { "1,5", 150 },
        { "1.5000", std::nullopt },
        { "0.015", std::nullopt },
        { "1.50,00", std::nullopt },
        { "1.500.5", std::nullopt },
    };
    for (const auto& [text, cents] : parsed)
        EXPECT_EQ(money::parse(QString::fromLatin1(text)), cents) << text;
    // Formatting never groups thousands, so 123450 gives "1234,50" and cannot be confused with the
    // grouped input form.
    const std::pair<qint64, const char*> formatted[] = {
        { 0, "00,00" },
        { 800, "08,00" },
        { -500, "-05,00" },
        { 1250, "12,50" },
        { 123450, "1234,50" },
        { 7, "00,07" },
    };
    for (const auto& [cents, text] : formatted)
        EXPECT_EQ(money::format(cents), QString::fromLatin1(text)) << cents;
    EXPECT_EQ(money::formatWithCurrency(1250, QStringLiteral("€")), QStringLiteral("12,50 €"));
}

TEST(FeeText, ReadingFollowsTheRules)
{
    // One expected reading per fee text: due and open amounts in cents, the derived paid amount,
    // and the two flags.
    struct Case {
        const char* text;
        qint64 due, open, paid;
        bool paidState, plain;
    };
    // The paid amount is due plus open. For "20,00{-05,00}" that is 2000 + (-500) = 1500. A plain
    // amount without braces counts as fully paid when positive; a negative plain amount is owed in
    // full, giving due 1500, open -1500 and paid 0.
    const Case cases[] = {
        { "20,00{-05,00}", 2000, -500, 1500, false, false },
        { "00,00{-00,00}", 0, 0, 0, false, false },
        { "12,50{00,00}", 1250, 0, 1250, true, false },
        { "00,00{00,00}", 0, 0, 0, false, false }, // nothing due is never "paid"
        { "  ,  {00,00}", 0, 0, 0, false, false }, // unreadable amounts count as 0
        { "15,00", 1500, 0, 1500, true, true },
        { "-15,00", 1500, -1500, 0, false, true },
    };
    for (const Case& c : cases) {
        const FeeText fee = FeeText::parse(QString::fromLatin1(c.text));
        EXPECT_EQ(fee.dueCents, c.due) << c.text;
        EXPECT_EQ(fee.openCents, c.open) << c.text;
        EXPECT_EQ(fee.paidCents(), c.paid) << c.text;
        EXPECT_EQ(fee.paidState, c.paidState) << c.text;
        EXPECT_EQ(fee.plain, c.plain) << c.text;
    }
}

TEST(FeeText, WritersNeverCutInsideANumber)
{
    struct Case {
        const char* box;
        bool paid;
        // An empty expected text means the writer refuses, and r.ok() is checked against that.
        const char* text; // empty: refused
    };
    // An unpaid fee is written with the whole amount open, so "12,50" becomes "12,50{-12,50}".
    // "100,00{-100,00}" needs 15 characters, but the paid form "100,00{00,00}" needs exactly 13
    // and is accepted.
    const Case registration[] = {
        { "  ,  ", false, "00,00{00,00}" }, { "  ,  ", true, "00,00{00,00}" }, { "12,50", true, "12,50{00,00}" },
        { "12,50", false, "12,50{-12,50}" }, { "99,99", false, "99,99{-99,99}" }, { "100,00", true, "100,00{00,00}" },
        { "100,00", false, "" }, // 15 characters do not fit the 13 of the request
    };
    for (const Case& c : registration) {
        const FeeTextResult r = feetext::forRegistration(QString::fromLatin1(c.box), c.paid);
        EXPECT_EQ(r.ok(), c.text[0] != 0) << c.box;
        EXPECT_EQ(r.text, QString::fromLatin1(c.text)) << c.box;
        // Every result, refused or not, must fit the request field, so a too-long fee is never cut
        // to a partial number.
        EXPECT_LE(r.text.size(), FeeTextFieldWidth);
    }
    // An import reads a negative amount as owed and a positive one as paid. An unreadable amount,
    // an empty one, or a false flag all yield the zero fee text.
    EXPECT_EQ(feetext::forImport("-15,00", true).text, "15,00{-15,00}");
    EXPECT_EQ(feetext::forImport("15,00", true).text, "15,00{00,00}");
    EXPECT_EQ(feetext::forImport("15-00", true).text, "00,00{00,00}");
    EXPECT_EQ(feetext::forImport("", true).text, "00,00{00,00}");
    EXPECT_EQ(feetext::forImport("15,00", false).text, "00,00{00,00}");
    EXPECT_EQ(feetext::forAdministration(800, -500), "08,00{-05,00}");
    EXPECT_EQ(feetext::forAdministration(0, 0), "00,00{00,00}");
}

TEST(FeeRates, LookupMatchesWholeFields)
{
    // definitionEvent() is the shared fixture with rate groups per class and competition and two
    // rates per group.
    const QStringList lines = definitionEvent();
    struct Case {
        const char* ageClass;
        const char* competition;
        const char* rate;
    };
    // Competitions are matched as whole fields. "5 km" must not hit the earlier "15 km" group just
    // because the text contains it. A class with no group gets the blank box text "  ,  ".
    const Case cases[] = {
        { "M 30", "5 km", "08,00" }, // not the "15 km" group, which comes first and contains "5 km"
        { "M 30", "15 km", "20,00" },
        { "MAK", "10 km", "12,50" },
        { "M 35", "15 km", "  ,  " },
        { "W 30", "Marathon", "  ,  " },
    };
    for (const Case& c : cases)
        EXPECT_EQ(FeeRates::lookupRate(lines, c.ageClass, c.competition), QString::fromLatin1(c.rate)) << c.ageClass;

    // The preset rate picks rate 2; a line that is no number picks rate 1.
    QStringList second = lines;
    // The line right after the section header holds the preset rate number. Writing "2" selects
    // the second rate column.
    second[second.indexOf("[Startgeldsaetze]") + 1] = "2";
    EXPECT_EQ(FeeRates::lookupRate(second, "M 30", "5 km"), "09,00");
    second[second.indexOf("[Startgeldsaetze]") + 1] = "x";
    EXPECT_EQ(FeeRates::lookupRate(second, "M 30", "5 km"), "08,00");

    // A fresh event has no rate section, so the lookup returns an empty result instead of a rate.
    const QStringList none = EventDefinition::newEvent({}, {}, {}, QDate(2025, 1, 1), {});
    EXPECT_FALSE(FeeRates::lookupRate(none, "M 30", "5 km")); // the fee box keeps its text
}

TEST(FeeRates, AllCompetitionsScope)
{
    QStringList lines = EventDefinition::newEvent({}, {}, {}, QDate(2025, 1, 1), {});
    // Each class is four lines inserted before [Wettbewerbe], so both classes become known to the
    // event.
    for (const char* line : { "M 30", "30", "34", "1", "W 30", "30", "34", "0" })
        lines.insert(lines.indexOf("[Wettbewerbe]"), line);
    FeeRates rates(lines);
    // An empty message means the add succeeded. Only one rate was given, so the section is written
    // with one rate per group and the scope is stored as "alle Strecken;".
    EXPECT_EQ(rates.addGroup({ true, false, {} }, { "M 30" }, "12,50", "  ,  ").message, QStringLiteral(""));
    EXPECT_EQ(sectionOf(lines, "[Startgeldsaetze]"),
        QStringList({ "1", "1", "0", "Gruppe 1", "alle Strecken;", "M 30;12,50;", "[-----]" }));
    // M 30 is now taken for this scope, so only W 30 is left to offer.
    EXPECT_EQ(rates.availableClasses({ true, false, {} }), QStringList({ "W 30" }));
    // An all-competitions group answers for any competition name, even one the event does not
    // define.
    EXPECT_EQ(FeeRates::lookupRate(lines, "M 30", "irgendeine"), "12,50");
    EXPECT_EQ(FeeRates::lookupRate(lines, "W 30", "irgendeine"), "  ,  ");
    EXPECT_EQ(rates.ratesPerGroup(), 1);
}

TEST(FeeRates, AddChecksNumberingAndDeletion)
{
    QStringList lines = definitionEvent();
    FeeRates rates(lines);
    // The scope is per class and bound to the competition "5 km".
    const FeeScope perClass5km { true, true, "5 km" };
    // A missing first rate is refused before anything else is checked.
    EXPECT_EQ(rates.addGroup(perClass5km, { "M 35" }, "  ,  ", "").message,
        QStringLiteral("Sie haben keinen Startgeldsatz eingetragen!"));
    // Existing groups carry two rates, so a new group that leaves the second rate blank is
    // refused.
    EXPECT_TRUE(rates.addGroup(perClass5km, { "M 35" }, "10,00", "  ,  ")
                    .message.startsWith(QStringLiteral("Sie haben bereits mindestens eine Startgeldgruppe mit zwei")));
    // A group whose scope kind differs from the existing groups is refused, as is a class already
    // grouped for the same competition.
    EXPECT_FALSE(rates.addGroup({ false, false, {} }, { "M 35" }, "10,00", "11,00")); // another scope kind
    EXPECT_FALSE(rates.addGroup(perClass5km, { "M 30" }, "10,00", "11,00")); // already in a "5 km" group
    EXPECT_EQ(rates.availableClasses({ true, true, "15 km" }), QStringList({ "M 35", "W 30" }));

    // The fixture holds three groups, so the new one is numbered 4.
    const EditResult added = rates.addGroup({ true, true, "15 km" }, { "W 30" }, "10,00", "11,00");
    ASSERT_TRUE(added);
    EXPECT_EQ(added.index, 4);
    // Removing group 1 renumbers the rest without gaps, and the "Gruppe n" headers in the lines
    // follow the new numbers.
    ASSERT_TRUE(rates.removeGroup(1));
    QStringList numbers;
    for (const FeeGroup& g : rates.groups())
        numbers.append(QString::number(g.number) + u' ' + g.competition());
    EXPECT_EQ(numbers, QStringList({ "1 15 km", "2 5 km", "3 15 km" }));
    EXPECT_TRUE(lines.contains("Gruppe 3"));

    // Removing one class keeps the group itself, which then has a single class left.
    ASSERT_TRUE(rates.removeEntry(2, "W 30"));
    EXPECT_EQ(rates.groups().at(1).classes.size(), 1);
    // Groups are removed from the highest number down, so each number is still valid when it is
    // used.
    for (int n = 3; n >= 1; --n)
        ASSERT_TRUE(rates.removeGroup(n));
    // With the last group gone, the whole section is emptied and the event's fee administration
    // switches off.
    EXPECT_TRUE(sectionOf(lines, "[Startgeldsaetze]").isEmpty());
    EXPECT_FALSE(EventDefinition(lines).StartgeldverwaltungAktiv());
    EXPECT_EQ(rates.close().StartgeldverwaltungEin, false);
}

TEST(FeeRates, PresetRateIsBoundedByTheRatesPerGroup)
{
    QStringList lines = definitionEvent();
    FeeRates rates(lines);
    EXPECT_EQ(rates.ratesPerGroup(), 2);
    // The preset may be any rate number from 1 up to the rates per group. The fixture has 2 rates,
    // so "2" is accepted, while "2" against a limit of 1 and "3" against a limit of 2 are refused.
    ASSERT_TRUE(rates.setPresetRate("2", rates.ratesPerGroup()));
    EXPECT_EQ(rates.presetRate(), "2");
    EXPECT_EQ(rates.setPresetRate("2", 1).message, QStringLiteral("Sie haben nur einen Startgeldsatz angelegt."));
    EXPECT_FALSE(rates.setPresetRate("3", 2));
    // close() reports the resulting state: fee administration on and two rates per group.
    const FeeRatesCloseState state = rates.close();
    EXPECT_TRUE(state.StartgeldverwaltungEin);
    EXPECT_EQ(state.SaetzeProGruppe, 2);
}
