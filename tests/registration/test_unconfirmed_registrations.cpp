// Which open registration a new one of the entry window is asked about: the same person, whatever
// else was changed; each leaves with its own late outcome.
#include "registration/participants/unconfirmed_registrations.h"

#include <QList>

#include <gtest/gtest.h>

using namespace velocan;

namespace {

// Only the three identifying fields vary between the people built here, and the competition is the
// same for all of them.
EntryForm person(const QString& name, const QString& vorname, const QString& jahr)
{
    EntryForm f;
    f.name = name;
    f.vorname = vorname;
    f.jahr = jahr;
    f.wettbewerb = QStringLiteral("10K");
    return f;
}

} // namespace

TEST(UnconfirmedRegistrations, TheSamePersonIsTheNamesAndAYearThatDoesNotDiffer)
{
    const EntryForm jan = person("Zweifel", "Jan", "94");
    struct Case {
        const char* name;
        EntryForm other;
        bool same;
    };
    EntryForm withClub = jan;
    withClub.verein = QStringLiteral("LG Süd");
    withClub.startnummer = QStringLiteral("12");
    // Club, number and competition all differ from jan here, yet the case below still expects the
    // same person.
    withClub.wettbewerb = QStringLiteral("5K");
    const QList<Case> cases = {
        { "the same fields", jan, true },
        { "club, number and competition changed", withClub, true },
        { "other case and blanks around", person(" zweifel", "JAN ", "94"), true },
        { "the year given in one of them only", person("Zweifel", "Jan", ""), true },
        { "another year (father and son)", person("Zweifel", "Jan", "64"), false },
        { "another first name", person("Zweifel", "Janine", "94"), false },
        { "another name", person("Zwiefel", "Jan", "94"), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UnconfirmedRegistrations::samePerson(jan, c.other), c.same);
        // Each case is checked in both orders. For example, the empty year matches "94" whichever
        // side it is on, while "64" against "94" never matches.
        EXPECT_EQ(UnconfirmedRegistrations::samePerson(c.other, jan), c.same);
    }
}

TEST(UnconfirmedRegistrations, EachLeavesWithItsOwnLateOutcome)
{
    UnconfirmedRegistrations open;
    const EntryForm jan = person("Zweifel", "Jan", "94");
    EntryForm janMitVerein = jan;
    janMitVerein.verein = QStringLiteral("LG Süd");
    // Keys 1 and 3 hold the same person, and 3 is added last.
    open.add(1, jan);
    open.add(2, person("Engel", "Eva", "92"));
    open.add(3, janMitVerein);

    ASSERT_NE(open.ofPerson(jan), nullptr);
    EXPECT_EQ(*open.ofPerson(jan), janMitVerein) << "the newest of the person";
    EXPECT_EQ(open.ofPerson(person("Berg", "Eva", "92")), nullptr);

    EXPECT_EQ(open.take(3), janMitVerein);
    // Once 3 has left, the older form 1 of the same person is found again.
    EXPECT_EQ(*open.ofPerson(jan), jan);
    EXPECT_FALSE(open.take(3).has_value());
    EXPECT_EQ(open.take(1), jan);
    EXPECT_EQ(open.ofPerson(jan), nullptr);
    EXPECT_EQ(open.take(2)->name, "Engel");
    EXPECT_TRUE(open.isEmpty());

    // The question says whether the fields still show what was sent.
    EXPECT_EQ(
        UnconfirmedRegistrations::sendAgainQuestion(jan, jan), ParticipantEntry::sendAgainQuestion("Jan Zweifel"));
    // Here the forms differ only by club, and that alone is enough to change the question.
    EXPECT_TRUE(UnconfirmedRegistrations::sendAgainQuestion(jan, janMitVerein).contains("seither geändert"));
}
