/*
 * Tests how special scorings are edited in an event held as a list of text lines. It covers
 * reading the id-line blocks of the "[Sonderwertung]" section, the "[n]$" marks in each
 * participant's special-scorings field, the class choices and store checks, and create, change and
 * delete with their renumbering of blocks and marks. Each test takes lines from definitionEvent(),
 * wraps a SpecialScorings around them and compares lines or fields afterward. The last group
 * writes a disk file holding a participant the server added, then checks that saveDefinition
 * either carries the editor's ids into that participant's marks or refuses and leaves the file as
 * it was.
 */
#include "core/event_lines.h"
#include "core/text_file.h"
#include "registration/competitions.h"
#include "registration/definition_save.h"
#include "registration/special_scorings.h"
#include "tests/registration/definition_fixture.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <functional>

using namespace velocan;
using velocan::test::definitionEvent;
using velocan::test::sectionOf;

// The sample event holds three special scorings:
//   [1]    "Firmenlauf"     5 km   M 30;W 30;   (participant 201 carries [1]$)
//   [1002] "Vereinswertung" 10 km  MAK;         (participant 101 carries [1002]$)
//   [3]    "Lange Runde"    15 km  M 35;        (participant 205 carries [3]$)
// and one team scoring of "15 km" with the team classes M 30, M 35 and W 30.

namespace {

// Aliases for the two kinds, used for the kind column of the case tables below.
constexpr auto Einzel = ScoringKind::Individual;
constexpr auto Mannschaft = ScoringKind::Team;

// Builds one participant line of twenty ';'-terminated fields. Start number, competition, age
// class, marks and club come from the caller, with the club defaulting to "TV Ost"; every other
// field is fixed filler.
QString participant(const QString& number, const QString& competition, const QString& ageClass, const QString& marks,
    const QString& club = QStringLiteral("TV Ost"))
{
    return QStringList({ number, "Eva", "Fink", club, "1990", competition, ageClass, "99:99:99,99", marks, "0", "0",
                           "00,00{00,00}", "GER", "-1", "", "", "", "", "0", "0" })
               .join(u';')
        + u';';
}

// Each line goes just before "[Ende]", so participants end up last in "[Teilnehmer]" in the given
// order. The terminator is looked up again for every line because each insertion moves it down
// one.
void addParticipants(QStringList& lines, const QStringList& participants)
{
    for (const QString& line : participants)
        lines.insert(lines.indexOf("[Ende]"), line);
}

// Finds the participant by start number and returns its special-scorings field. An unknown number
// records a non-fatal failure and yields an empty string, so the test goes on.
QString marksOf(const QStringList& lines, const QString& number)
{
    for (const QString& line : sectionOf(lines, "[Teilnehmer]")) {
        if (eventlines::startNumberText(line) == number)
            return eventlines::field(line, eventlines::FeldSonderwertungen);
    }
    ADD_FAILURE() << "no participant " << number.toStdString();
    return {};
}

// Collects the id line of every block in section order, e.g. "[1]", "[1002]", "[3]" for the sample
// event.
QStringList idLines(const QStringList& lines)
{
    QStringList ids;
    for (const SpecialScoringBlock& b : SpecialScorings::read(lines))
        ids.append(b.idLine);
    return ids;
}

// The sample event with a fourth scoring, a team scoring of "15 km": the ids are 1, 1002, 3, 1004.
QStringList fourScorings()
{
    // The new block becomes the fourth, and as a team scoring its id is its position plus 1000, so
    // 1004.
    QStringList lines = definitionEvent();
    EXPECT_TRUE(SpecialScorings(lines).create({ "Teams lang", Mannschaft, "15 km", { "M 35" } }));
    return lines;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Grammar

TEST(SpecialScorings, ReadsBlocksAndKindsFromTheIdLine)
{
    // The kind comes from the id alone, so block 1 with id 1002 is a team scoring without any
    // further field saying so.
    const QStringList lines = definitionEvent();
    const QList<SpecialScoringBlock> blocks = SpecialScorings::read(lines);
    ASSERT_EQ(blocks.size(), 3);
    EXPECT_EQ(blocks[0].id, 1);
    EXPECT_EQ(blocks[0].Bezeichnung, "Firmenlauf");
    EXPECT_EQ(blocks[0].competitions, QStringList({ "5 km" }));
    EXPECT_EQ(blocks[0].classes, QStringList({ "M 30", "W 30" }));
    EXPECT_EQ(blocks[0].kind(), Einzel);
    EXPECT_EQ(blocks[1].kind(), Mannschaft);
    // complete() holds for a block that reached its "[-------]" terminator; the cut-off case below
    // shows the opposite.
    EXPECT_TRUE(blocks[2].complete());

    // Individual ids lie below 1000 and team ids above; 1000 and what is no number is neither.
    struct Case {
        const char* idLine;
        std::optional<ScoringKind> kind;
    };
    // Each case rewrites only the first block's id line and reads that block back. Ids 1 to 999
    // are individual and 1001 up are team; 0, 1000, a non-number and an empty bracket give no
    // kind.
    const Case cases[] = {
        { "[1]", Einzel },
        { "[999]", Einzel },
        { "[1000]", std::nullopt },
        { "[1001]", Mannschaft },
        { "[0]", std::nullopt },
        { "[x]", std::nullopt },
        { "[]", std::nullopt },
    };
    for (const Case& c : cases) {
        // A fresh copy per case, so a rewritten id line does not carry over to the next case.
        QStringList edited = lines;
        edited[edited.indexOf("[1]")] = c.idLine;
        EXPECT_EQ(SpecialScorings::read(edited).first().kind(), c.kind) << c.idLine;
    }

    // A block cut off by a missing terminator still reads as far as it goes.
    QStringList cut = lines;
    // The last "[-------]" belongs to the third block, as the check after creation further down
    // shows. Without it the third block still reads its classes but is not complete.
    cut.removeAt(cut.lastIndexOf("[-------]"));
    const QList<SpecialScoringBlock> read = SpecialScorings::read(cut);
    ASSERT_EQ(read.size(), 3);
    EXPECT_EQ(read[2].classes, QStringList({ "M 35" }));
    EXPECT_FALSE(read[2].complete());
}

TEST(ScoringMarks, CompareWholeMarksOnly)
{
    using namespace scoringmarks;
    // mark() wraps an id as "[id]$", and ids() lists a field's ids in order; an empty field gives
    // an empty list.
    EXPECT_EQ(mark(1003), "[1003]$");
    EXPECT_EQ(ids(QStringLiteral("[2]$[1003]$")), QList<int>({ 2, 1003 }));
    EXPECT_EQ(ids(QStringLiteral("")), QList<int>());

    struct Case {
        const char* field;
        int id;
        bool contained;
        const char* without;
    };
    // Matching works on whole marks: [1]$ is neither found in nor removed from [11]$, [21]$ or
    // [1001]$. Removing id 1 takes out every copy of [1]$, and a bracket without its '$' is no
    // mark at all.
    const Case cases[] = {
        { "[1]$", 1, true, "" }, { "[11]$", 1, false, "[11]$" }, { "[1001]$", 1, false, "[1001]$" },
        { "[21]$", 1, false, "[21]$" }, { "[11]$[1]$[1001]$", 1, true, "[11]$[1001]$" },
        { "[1]$[1]$", 1, true, "" }, // a doubled mark goes entirely
        { "[1]", 1, false, "[1]" }, // no mark without its '$'
    };
    for (const Case& c : cases) {
        EXPECT_EQ(contains(QString::fromUtf8(c.field), c.id), c.contained) << c.field;
        EXPECT_EQ(remove(QString::fromUtf8(c.field), c.id), c.without) << c.field;
    }
    // renumber maps old ids to new ones, and a target of -1 drops the mark. So [11]$ becomes
    // [10]$, [1002]$ disappears and [1]$ is left as it is.
    EXPECT_EQ(renumber(QStringLiteral("[1]$[11]$[1002]$"), { { 11, 10 }, { 1002, -1 } }), "[1]$[10]$");
}

// ---------------------------------------------------------------------------------------------
// Class choices and the checks of the store button

TEST(SpecialScorings, OffersAdmittedClassesOrTeamClasses)
{
    // An extra competition "Ohne" with no admitted classes serves the first refusal case.
    QStringList lines = definitionEvent();
    CompetitionAttributes bare;
    bare.BearbeiteterWettbewerb = "Ohne";
    bare.Erfassungsmaske = 1;
    ASSERT_TRUE(Competitions(lines).create(bare));
    // noTeams keeps both section headers but drops every line between "[Mannschaftswertung]" and
    // "[Negativliste]", which leaves an event without team scorings.
    QStringList noTeams = lines;
    const qsizetype teams = noTeams.indexOf("[Mannschaftswertung]");
    noTeams.remove(teams + 1, noTeams.indexOf("[Negativliste]") - teams - 1);

    // Refusals are compared as whole texts, including the newline inside the second one.
    const QString noClasses = QStringLiteral("Sie haben für den ausgewählten Wettbewerb keine startberechtigten "
                                             "Altersklassen festgelegt. Die weitere Verarbeitung wird abgebrochen.");
    const QString noTeamScoring = QStringLiteral("Sie haben für den ausgewählten Wettbewerb keine "
                                                 "Mannschaftswertungen angelegt.\nDie weitere Verarbeitung wird "
                                                 "abgebrochen.");
    const QString noTeamScorings = QStringLiteral("Sie haben in Ihrer Veranstaltung keine Mannschaftswertungen "
                                                  "angelegt. Die weitere Verarbeitung wird abgebrochen.");
    struct Case {
        const char* what;
        QStringList* event;
        const char* competition;
        ScoringKind kind;
        QStringList classes;
        QString refusal;
    };
    // Individual kinds offer the competition's admitted classes, and for 10 km that includes the
    // merged class "MAK". Team kinds offer the team classes of the competition's team scoring.
    // Every refusal comes with an empty class list.
    const Case cases[] = {
        { "admitted classes", &lines, "15 km", Einzel, { "M 30", "M 35", "W 30" }, {} },
        { "merged class of a mapping", &lines, "10 km", Einzel, { "MAK", "W 30" }, {} },
        { "team classes", &lines, "15 km", Mannschaft, { "M 30", "M 35", "W 30" }, {} },
        { "competition without classes", &lines, "Ohne", Einzel, {}, noClasses },
        { "competition without team scoring", &lines, "10 km", Mannschaft, {}, noTeamScoring },
        { "event without team scorings", &noTeams, "15 km", Mannschaft, {}, noTeamScorings },
    };
    for (const Case& c : cases) {
        const ClassChoices choices = SpecialScorings(*c.event).classChoices(c.competition, c.kind);
        EXPECT_EQ(choices.classes, c.classes) << c.what;
        EXPECT_EQ(choices.refusal, c.refusal) << c.what;
    }
}

TEST(SpecialScorings, StoreChecksInTheirOrder)
{
    // Each case trips one check. The message is matched by its start, and a refused store must
    // name the field to focus and leave the lines exactly as before.
    struct Case {
        const char* what;
        SpecialScoringInput input;
        int row; // -1: a new scoring
        const char* message; // empty: accepted
        EditFocus focus;
    };
    // The cases show the check order. A case with neither name nor kind fails on the name, and
    // "Neu" without kind or competition fails on the kind before the competition. Renaming row 0
    // to block 2's name is refused, while keeping row 0's own name is accepted.
    const Case cases[] = {
        { "no name", { "", std::nullopt, "", {} }, -1, "Sie müssen eine Bezeichnung für die Sonderwertung angeben.",
            EditFocus::Name },
        { "name with ';'", { "A;B", Einzel, "5 km", { "M 30" } }, -1, "Die Bezeichnung darf weder ein Semikolon",
            EditFocus::Name },
        { "no kind", { "Neu", std::nullopt, "", {} }, -1, "Bitte geben Sie an, ob Sie die Sonderwertung innerhalb",
            EditFocus::Kind },
        { "no competition", { "Neu", Einzel, "", {} }, -1, "Sie müssen eine Laufstrecke für die Sonderwertung angeben.",
            EditFocus::CompetitionChoice },
        { "no class", { "Neu", Einzel, "5 km", {} }, -1,
            "Sie müssen mindestens eine Altersklasse für die Sonderwertung angeben.", EditFocus::ClassChoice },
        { "new under a taken name", { "Lange Runde", Einzel, "5 km", { "M 30" } }, -1,
            "Eine Sonderwertung mit der angegebenen Bezeichnung existiert bereits.", EditFocus::Name },
        { "changed to another's name", { "Lange Runde", Einzel, "5 km", { "M 30" } }, 0,
            "Eine Sonderwertung mit der angegebenen Bezeichnung existiert bereits.", EditFocus::Name },
        { "changed keeping its own name", { "Firmenlauf", Einzel, "5 km", { "M 30" } }, 0, "", EditFocus::None },
        { "team kind without team scoring", { "Neu", Mannschaft, "5 km", { "M 30" } }, -1,
            "Sie haben für den ausgewählten Wettbewerb keine Mannschaftswertungen", EditFocus::CompetitionChoice },
        { "class not admitted", { "Neu", Einzel, "5 km", { "M 35" } }, -1,
            "Die Altersklasse \"M 35\" kann für diese Sonderwertung nicht gewählt werden.", EditFocus::ClassChoice },
    };
    for (const Case& c : cases) {
        QStringList lines = definitionEvent();
        const QStringList before = lines;
        SpecialScorings scorings(lines);
        // Row -1 creates a scoring; any other row changes the existing block at that position.
        const EditResult r = c.row < 0 ? scorings.create(c.input) : scorings.change(c.row, c.input);
        // An empty expected message means the store must succeed.
        if (*c.message == '\0') {
            EXPECT_TRUE(r) << c.what << ": " << r.message.toStdString();
            continue;
        }
        EXPECT_FALSE(r) << c.what;
        EXPECT_TRUE(r.message.startsWith(QString::fromUtf8(c.message))) << c.what << ": " << r.message.toStdString();
        EXPECT_EQ(r.focus, c.focus) << c.what;
        EXPECT_EQ(lines, before) << c.what;
    }
}

// ---------------------------------------------------------------------------------------------
// Create, change, delete

TEST(SpecialScorings, NewScoringTakesTheNextPositionWhateverTheKinds)
{
    // The new block always becomes the fourth (index 3), whatever its kind. Its id is that
    // position, plus 1000 for a team scoring, so 4 or 1004.
    for (const auto& [kind, id] : { std::pair(Einzel, "[4]"), std::pair(Mannschaft, "[1004]") }) {
        QStringList lines = definitionEvent();
        const EditResult r = SpecialScorings(lines).create({ "Neu", kind, "15 km", { "M 30", "W 30" } });
        ASSERT_TRUE(r) << r.message.toStdString();
        EXPECT_EQ(r.index, 3);
        const QStringList section = sectionOf(lines, "[Sonderwertung]");
        // The three sample blocks take five lines each (id, name, competition, classes,
        // terminator), so mid(15) is exactly the new block.
        EXPECT_EQ(section.mid(15), QStringList({ id, "Neu", "15 km;", "M 30;W 30;", "[-------]" }));
        // The new block ends the section, right before the team-scoring header.
        EXPECT_EQ(lines.at(lines.lastIndexOf("[-------]") + 1), "[Mannschaftswertung]");
    }
}

TEST(SpecialScorings, DeletingRenumbersBlocksAndMarks)
{
    // Ids 1, 1002, 3, 1004; the second (a team scoring) goes.
    QStringList lines = fourScorings();
    // 301 carries all four marks and 302 none. 302 is the last line before "[Ende]" and is
    // captured to show that an empty field is not rewritten.
    addParticipants(lines,
        { participant("301", "15 km", "M 35", "[1]$[1002]$[3]$[1004]$"), participant("302", "15 km", "M 35", "") });
    const QString untouched = lines.at(lines.indexOf("[Ende]") - 1);
    SpecialScorings scorings(lines);
    // Removing position 1 shifts the blocks behind it down one place, and each takes the id of its
    // new position: 3 becomes 2 and 1004 becomes 1003. Index 0 is the row left selected.
    const EditResult r = scorings.remove(1);
    ASSERT_TRUE(r) << r.message.toStdString();
    EXPECT_EQ(r.index, 0);
    EXPECT_EQ(idLines(lines), QStringList({ "[1]", "[2]", "[1003]" }));
    EXPECT_EQ(scorings.names(), QStringList({ "Firmenlauf", "Lange Runde", "Teams lang" }));
    // Marks follow their blocks: [1002]$ is dropped, and [3]$ and [1004]$ become [2]$ and [1003]$.
    EXPECT_EQ(marksOf(lines, "301"), "[1]$[2]$[1003]$");
    EXPECT_EQ(marksOf(lines, "101"), ""); // it carried the deleted scoring only
    EXPECT_EQ(marksOf(lines, "205"), "[2]$");
    EXPECT_TRUE(lines.contains(untouched)); // an empty field stays as it is

    // Without participants only the blocks move; the last deletion leaves nothing to select.
    QStringList bare = fourScorings();
    const qsizetype p = bare.indexOf("[Teilnehmer]");
    // Removes every participant line so that only the blocks are renumbered.
    bare.remove(p + 1, bare.indexOf("[Ende]") - p - 1);
    SpecialScorings few(bare);
    ASSERT_TRUE(few.remove(0));
    // Removing position 0 moves the team scoring 1002 to first place, where its id becomes 1001.
    EXPECT_EQ(idLines(bare), QStringList({ "[1001]", "[2]", "[1003]" }));
    EXPECT_TRUE(few.remove(0));
    EXPECT_TRUE(few.remove(0));
    // After three deletions one block is left. Removing it reports index -1 because nothing
    // remains to select, and one more removal on the empty section fails.
    EXPECT_EQ(few.remove(0).index, -1);
    EXPECT_TRUE(sectionOf(bare, "[Sonderwertung]").isEmpty());
    EXPECT_FALSE(few.remove(0));
}

TEST(SpecialScorings, MarksAreRenumberedAsWholeMarks)
{
    // Eleven scorings of "5 km": removing the first must turn [11]$ into [10]$ and leave no trace
    // of [1]$ inside it.
    QStringList lines = definitionEvent();
    // Positions 4 to 11 are individual, so ids 4 to 11 are created, and ids 1 and 11 both exist.
    SpecialScorings scorings(lines);
    for (int n = 4; n <= 11; ++n)
        ASSERT_TRUE(scorings.create({ QStringLiteral("S%1").arg(n), Einzel, "5 km", { "M 30" } }));
    addParticipants(lines, { participant("301", "5 km", "M 30", "[11]$"), participant("302", "5 km", "M 30", "[1]$") });
    // Removing position 0 lowers every later id by one. 301's [11]$ must become [10]$, and 302's
    // [1]$ must vanish without any match inside [11]$.
    ASSERT_TRUE(scorings.remove(0));
    EXPECT_EQ(marksOf(lines, "301"), "[10]$");
    EXPECT_EQ(marksOf(lines, "302"), "");
}

TEST(SpecialScorings, ChangingTheKindMovesTheMarksToTheNewId)
{
    QStringList lines = definitionEvent();
    SpecialScorings scorings(lines);
    // "Lange Runde" (id 3, participant 205) becomes a team scoring of "15 km".
    ASSERT_TRUE(scorings.change(2, { "Lange Runde", Mannschaft, "15 km", { "M 35" } }));
    EXPECT_EQ(idLines(lines), QStringList({ "[1]", "[1002]", "[1003]" }));
    EXPECT_EQ(marksOf(lines, "205"), "[1003]$");

    // A later deletion in front renumbers the scoring and its participants together, so the
    // mark cannot come to point at another scoring.
    ASSERT_TRUE(scorings.remove(0));
    EXPECT_EQ(idLines(lines), QStringList({ "[1001]", "[1002]" }));
    EXPECT_EQ(marksOf(lines, "205"), "[1002]$");
    EXPECT_EQ(marksOf(lines, "101"), "[1001]$");
    // The new individual scoring at position 3 gets id 3, which no mark points at any more, so 205
    // keeps [1002]$.
    ASSERT_TRUE(scorings.create({ "Neu", Einzel, "15 km", { "M 30" } }));
    EXPECT_EQ(idLines(lines).last(), "[3]");
    EXPECT_EQ(marksOf(lines, "205"), "[1002]$");
}

TEST(SpecialScorings, ChangedCompetitionKeepsOnlyItsOwnParticipants)
{
    QStringList lines = definitionEvent();
    // 103 runs 10 km. 206 runs 15 km but has a club named "10 km".
    addParticipants(lines,
        {
            participant("103", "10 km", "MAK", "[1]$"),
            // A club named like the new competition does not make this participant one of it.
            participant("206", "15 km", "M 35", "[3]$[1]$", "10 km"),
        });
    // Block 0 moves from 5 km to 10 km. Its mark stays only on participants whose competition
    // field is 10 km.
    ASSERT_TRUE(SpecialScorings(lines).change(0, { "Firmenlauf neu", Einzel, "10 km", { "MAK" } }));
    EXPECT_EQ(sectionOf(lines, "[Sonderwertung]").mid(0, 5),
        QStringList({ "[1]", "Firmenlauf neu", "10 km;", "MAK;", "[-------]" }));
    EXPECT_EQ(marksOf(lines, "103"), "[1]$"); // of the chosen competition: kept
    EXPECT_EQ(marksOf(lines, "201"), ""); // of "5 km": lost
    EXPECT_EQ(marksOf(lines, "206"), "[3]$"); // of "15 km": lost, its other mark stays
    // Marks of other scorings are untouched.
    EXPECT_EQ(marksOf(lines, "101"), "[1002]$");
}

TEST(SpecialScorings, DamagedSectionsAreRefusedUnchanged)
{
    // Each case deletes one section header, leaving the section before it without an end. Without
    // "[Mannschaftswertung]" the "[Sonderwertung]" section is reported, and without "[Ende]" the
    // "[Teilnehmer]" section; the lines must stay unchanged.
    const QString ende = QStringLiteral("[Ende]");
    const QString teams = QStringLiteral("[Mannschaftswertung]");
    struct Case {
        const char* what;
        // A reference to ende or teams, both of which outlive the case table.
        const QString& missing;
        std::function<EditResult(SpecialScorings&)> act;
        const char* section;
    };
    const Case cases[] = {
        { "create without [Mannschaftswertung]", teams,
            [](SpecialScorings& s) {
                return s.create({ "Neu", Einzel, "5 km", { "M 30" } });
            },
            "[Sonderwertung]" },
        { "change without [Ende]", ende,
            [](SpecialScorings& s) {
                return s.change(0, { "Neu", Einzel, "5 km", { "M 30" } });
            },
            "[Teilnehmer]" },
        { "delete without [Ende]", ende, [](SpecialScorings& s) { return s.remove(0); }, "[Teilnehmer]" },
    };
    for (const Case& c : cases) {
        QStringList lines = definitionEvent();
        lines.removeAt(lines.indexOf(c.missing));
        const QStringList before = lines;
        SpecialScorings scorings(lines);
        const EditResult r = c.act(scorings);
        EXPECT_FALSE(r) << c.what;
        EXPECT_EQ(r.message, eventlines::damagedSectionMessage(QString::fromUtf8(c.section))) << c.what;
        EXPECT_EQ(lines, before) << c.what;
    }
}

// ---------------------------------------------------------------------------------------------
// Saving while the server registered participants

TEST(SpecialScoringSave, ServerParticipantsFollowRenumberedScoringsOrRefuseTheSave)
{
    // Each case edits a copy of the loaded event while the disk file gains participant 206
    // carrying serverMarks. The save must then either express 206's marks in the edited ids or
    // refuse.
    struct Case {
        const char* what;
        std::function<void(SpecialScorings&)> edit;
        const char* serverMarks; // marks of the participant the server registered meanwhile
        const char* savedMarks; // nullptr: the save is refused
    };
    // Translation works while the meant scoring still exists under its name and competition.
    // Deleting block 0 turns [1002]$[3]$ into [1001]$[2]$, a kind change turns [3]$ into [1003]$,
    // and a class change keeps [3]$. A deleted, renamed or moved scoring refuses the save, and so
    // does id 4, which the loaded event did not have.
    const Case cases[] = {
        { "deletion in front", [](SpecialScorings& s) { ASSERT_TRUE(s.remove(0)); }, "[1002]$[3]$", "[1001]$[2]$" },
        { "kind changed",
            [](SpecialScorings& s) {
                ASSERT_TRUE(s.change(2, { "Lange Runde", Mannschaft, "15 km", { "M 35" } }));
            },
            "[3]$", "[1003]$" },
        { "classes changed",
            [](SpecialScorings& s) {
                ASSERT_TRUE(s.change(2, { "Lange Runde", Einzel, "15 km", { "M 30" } }));
            },
            "[3]$", "[3]$" },
        { "scoring deleted", [](SpecialScorings& s) { ASSERT_TRUE(s.remove(2)); }, "[3]$", nullptr },
        { "scoring renamed",
            [](SpecialScorings& s) {
                ASSERT_TRUE(s.change(2, { "Runde", Einzel, "15 km", { "M 35" } }));
            },
            "[3]$", nullptr },
        { "scoring moved to another competition",
            [](SpecialScorings& s) {
                ASSERT_TRUE(s.change(2, { "Lange Runde", Einzel, "5 km", { "M 30" } }));
            },
            "[3]$", nullptr },
        { "an id the server could not have meant",
            [](SpecialScorings& s) {
                ASSERT_TRUE(s.create({ "Neu", Einzel, "15 km", { "M 30" } }));
            },
            "[4]$", nullptr },
    };
    for (const Case& c : cases) {
        // Each case has its own temporary directory, removed when dir goes out of scope.
        QTemporaryDir dir;
        const QString path = dir.filePath("lauf.vca");
        const QStringList loaded = definitionEvent();
        QStringList disk = loaded;
        const QString registered = participant("206", "15 km", "M 35", QString::fromUtf8(c.serverMarks));
        disk.insert(disk.indexOf("[Ende]"), registered);
        // The disk differs from the loaded lines only by participant 206, as if the server had
        // registered it after loading.
        ASSERT_TRUE(textfile::writeLines(path, disk));

        QStringList editor = loaded;
        SpecialScorings scorings(editor);
        c.edit(scorings);
        // saveDefinition gets the edited lines, the lines as loaded and the path, whose current
        // content it combines with the edit.
        const EditResult r = saveDefinition(editor, loaded, path);
        QStringList saved;
        ASSERT_TRUE(textfile::readLines(path, saved));
        // A refusal names participant 206 in its message and writes nothing.
        if (!c.savedMarks) {
            EXPECT_FALSE(r) << c.what;
            EXPECT_TRUE(r.message.contains("206")) << c.what;
            EXPECT_EQ(saved, disk) << c.what; // the file stays as it was
            continue;
        }
        ASSERT_TRUE(r) << c.what << ": " << r.message.toStdString();
        // The section is the editor's, and so are the lines the server did not touch.
        EXPECT_EQ(sectionOf(saved, "[Sonderwertung]"), sectionOf(editor, "[Sonderwertung]")) << c.what;
        for (const char* untouched : { "101", "201", "205" })
            EXPECT_EQ(marksOf(saved, untouched), marksOf(editor, untouched)) << c.what << " " << untouched;
        EXPECT_EQ(marksOf(saved, "206"), c.savedMarks) << c.what;
        // The expected line is the server's line with only its marks field replaced, so any other
        // change to that line fails the check.
        QString expected = registered;
        eventlines::replaceField(expected, eventlines::FeldSonderwertungen, QString::fromUtf8(c.savedMarks));
        EXPECT_TRUE(saved.contains(expected)) << c.what; // nothing else of the server's line changes
    }
}

TEST(SpecialScoringSave, ServerCorrectionOfARenumberedParticipantKeepsTheServersLine)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("lauf.vca");
    const QStringList loaded = definitionEvent();
    QStringList disk = loaded;
    // The server corrected participant 205 (a new club) while the editor deleted scoring 1.
    const qsizetype at
        = disk.indexOf("205;Dieter;Ernst;M 30;1993;15 km;M 30;99:99:99,99;[3]$;0;0;00,00{00,00};GER;-1;;;;;0;0;");
    ASSERT_GE(at, 0);
    disk[at] = "205;Dieter;Ernst;LG Neu;1993;15 km;M 30;99:99:99,99;[3]$;0;0;00,00{00,00};GER;-1;;;;;0;0;";
    ASSERT_TRUE(textfile::writeLines(path, disk));

    QStringList editor = loaded;
    ASSERT_TRUE(SpecialScorings(editor).remove(0));
    ASSERT_TRUE(saveDefinition(editor, loaded, path));
    QStringList saved;
    ASSERT_TRUE(textfile::readLines(path, saved));
    // The saved line keeps the server's club and takes the editor's renumbered mark.
    EXPECT_TRUE(
        saved.contains("205;Dieter;Ernst;LG Neu;1993;15 km;M 30;99:99:99,99;[2]$;0;0;00,00{00,00};GER;-1;;;;;0;0;"));
}
