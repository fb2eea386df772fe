/*
 * Tests the team scorings of the "[Mannschaftswertung]" section, team classes edited by hand, and
 * the negative list of excluded clubs. teamEvent builds a small event with two competitions, and
 * the caller supplies the team section and the negative-list line. TeamScorings reads blocks,
 * generates team-class lines per age-class mode, and stores or removes blocks after checking the
 * input in a fixed order. NegativeList is checked for whole-name matching, display, editing and
 * three-way merging, and the last tests carry the user's list changes onto a line that gained
 * entries in the meantime.
 */
#include "registration/competitions.h"
#include "registration/definition_save.h"
#include "registration/negative_list.h"
#include "registration/team_scorings.h"
#include "tests/registration/definition_fixture.h"
#include "tests/support/qt_printers.h"

#include "core/text_file.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace velocan;
using velocan::test::sectionOf;

namespace {

// Two competitions: "10 km" admits the merged class "MAK" (male, from its mapping) and "W 30";
// "15 km" admits "M 30", "M 35" and "W 30". `teams` is the content of "[Mannschaftswertung]".
QStringList teamEvent(const QStringList& teams = {}, const QString& negative = "Volkssport;ohne Verein; ;")
{
    // The sections come in a fixed order. teams goes between "[Mannschaftswertung]" and
    // "[Negativliste]", negative is the single line after "[Negativliste]", and "[Sonderwertung]"
    // and "[Teilnehmer]" stay empty.
    return QStringList { "VELOCAN - WETTKAMPFDATEI[10]", "[Veranstaltung]", "Lauf", "Verein", "Ort", "01.05.2024", "0",
        "0", "False;0", "0", "0", "[Altersklassenmapping]", "10 km", "MAK;1;M 30;M 35;", "[------]",
        "[Startgeldsaetze]", "[Startgeldkorrektur]", "[Nummernkreise]", "False", "10 km;", "15 km;", "[Klassen]",
        "M 30", "30", "34", "1", "M 35", "35", "39", "1", "W 30", "30", "39", "0", "[Wettbewerbe]", "10 km",
        "1;0;0;00:00;0;", "0:00:00,0;0;0;", "MAK", "W 30", "[----------]", "15 km", "1;0;0;00:00;0;", "0:00:00,0;0;0;",
        "M 30", "M 35", "W 30", "[----------]", "[Sonderwertung]", "[Mannschaftswertung]" }
    + teams + QStringList { "[Negativliste]", negative, "[Teilnehmer]", "[Ende]" };
}

// Team scoring 1 of "15 km" (mode 0, short counts line), one of "10 km", team scoring 2 of "15 km".
const QStringList kTwoOf15 = { "15 km", "0", "1", "1", "3;5;", "M 30;M 30;", "M 35;M 35;", "W 30;W 30;", "[-----]",
    "10 km", "3", "0", "1", "2;4;6;1;", "Mannschaftswertung;MAK;W 30;", "[-----]", "15 km", "1", "4", "1", "3;6;8;0;",
    "Senioren;M 35;", "[-----]" };

// Counts are passed as text, "3", "5", "5", "0", in the order minimal, maximal, listed maximum and
// female minimum; lines are the hand-edited team-class lines.
TeamScoringInput input(int ageClassMode, int scoringMode = 0, QStringList lines = {})
{
    return { ageClassMode, scoringMode, "3", "5", "5", "0", std::move(lines) };
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Grammar

TEST(TeamScorings, ReadsBlocksAndTellsTheTeamScoringsOfACompetitionApartByTheirOrder)
{
    // Blocks of one competition are told apart by their order in the section. The second "15 km"
    // block is listed as "15 km [2]" and found with number 2, even though a "10 km" block lies
    // between the two.
    QStringList lines = teamEvent(kTwoOf15);
    const TeamScorings teams(lines);
    EXPECT_EQ(teams.entries("15 km"), QStringList({ "15 km", "15 km [2]" }));
    EXPECT_EQ(teams.entries("10 km"), QStringList({ "10 km" }));
    EXPECT_TRUE(teams.entries("5 km").isEmpty());

    const auto second = teams.find("15 km", 2);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->ageClassMode, 1);
    EXPECT_EQ(second->scoringMode, 4);
    // The counts line "3;6;8;0;" is read in the order minimal, maximal, listed maximum, female
    // minimum.
    EXPECT_EQ(std::tie(second->minimal, second->maximal, second->listedMaximum, second->femaleMinimum),
        std::make_tuple(3, 6, 8, 0));
    EXPECT_EQ(second->teamClassLines, QStringList({ "Senioren;M 35;" }));
    // block.last is the index of the block's terminator in lines.
    EXPECT_EQ(lines.at(second->block.last), "[-----]");
    // There is no third "15 km" block, so find returns nothing.
    EXPECT_FALSE(teams.find("15 km", 3));
}

TEST(TeamScorings, CountsLineFieldsDefaultWhenMissing)
{
    struct Case {
        const char* counts;
        int minimal, maximal, listed, female;
    };
    // Missing fields take defaults: the listed maximum takes the maximal count, and the female
    // minimum becomes 0. An empty listed field, as in "3;5;;1;", also takes the maximal count.
    const Case cases[] = {
        { "3;5;7;2;", 3, 5, 7, 2 },
        { "3;5;7;", 3, 5, 7, 0 },
        { "3;5;", 3, 5, 5, 0 }, // the listed maximum is Maximal
        { "3;5;;1;", 3, 5, 5, 1 },
    };
    for (const Case& c : cases) {
        QStringList lines = teamEvent({ "15 km", "0", "0", "1", c.counts, "[-----]" });
        const auto block = TeamScorings(lines).find("15 km", 1);
        ASSERT_TRUE(block) << c.counts;
        EXPECT_EQ(std::tie(block->minimal, block->maximal, block->listedMaximum, block->femaleMinimum),
            std::make_tuple(c.minimal, c.maximal, c.listed, c.female))
            << c.counts;
    }
}

TEST(TeamScorings, TeamClassLinesOfTheFourAgeClassModes)
{
    struct Case {
        const char* competition;
        int mode;
        QStringList lines;
    };
    // Mode 0 gives each admitted class a team class of its own name. Mode 1 generates nothing,
    // mode 2 writes a "männl." and a "weibl." line, and mode 3 puts every class into one line.
    const Case cases[] = {
        { "15 km", 0, { "M 30;M 30;", "M 35;M 35;", "W 30;W 30;" } },
        { "15 km", 1, {} }, // edited by hand
        { "15 km", 2, { "Mannschaftswertung / männl.;M 30;M 35;", "Mannschaftswertung / weibl.;W 30;" } },
        { "15 km", 3, { "Mannschaftswertung;M 30;M 35;W 30;" } },
        // The merged class takes its sex from the competition's mapping line.
        { "10 km", 2, { "Mannschaftswertung / männl.;MAK;", "Mannschaftswertung / weibl.;W 30;" } },
    };
    // A fresh event per case, so no generation depends on an earlier one.
    for (const Case& c : cases) {
        QStringList lines = teamEvent();
        EXPECT_EQ(TeamScorings(lines).generatedTeamClasses(c.competition, c.mode), c.lines)
            << c.competition << " mode " << c.mode;
    }
}

TEST(TeamScorings, SexSplitWithOnlyMaleClassesWritesAnEmptyFemaleLine)
{
    QStringList lines = teamEvent();
    // With W 30 withdrawn, 15 km admits only male classes. Mode 2 still writes the female line,
    // holding just its name.
    ASSERT_TRUE(Competitions(lines).withdrawClass("15 km", "W 30"));
    EXPECT_EQ(TeamScorings(lines).generatedTeamClasses("15 km", 2),
        QStringList({ "Mannschaftswertung / männl.;M 30;M 35;", "Mannschaftswertung / weibl.;" }));
}

TEST(TeamScorings, MembershipComparesWholeClassNames)
{
    // A team-class line is its name followed by its member classes. Membership compares whole
    // names, so "M 3" and "M 30 " are not members, and the team class's own name is not a member
    // either.
    const TeamClass teamClass = TeamClass::parse(u"M 30;M 30;M 35;");
    EXPECT_EQ(teamClass.name, "M 30");
    EXPECT_TRUE(teamClass.admits("M 35"));
    EXPECT_FALSE(teamClass.admits("M 3"));
    EXPECT_FALSE(teamClass.admits("M 30 "));
    EXPECT_FALSE(TeamClass::parse(u"Senioren;M 35;").admits("Senioren")) << "the team class is no member";

    TeamScoringBlock block;
    // teamClassOf looks for the class among the members by whole name. "M 3" is found under "Alt"
    // even though "Jung" holds "M 30", and "M" matches no team class.
    block.teamClassLines = { "Jung;M 30;", "Alt;M 3;" };
    ASSERT_TRUE(block.teamClassOf("M 3"));
    EXPECT_EQ(block.teamClassOf("M 3")->name, "Alt");
    EXPECT_FALSE(block.teamClassOf("M"));
}

// ---------------------------------------------------------------------------------------------
// Create, change, delete

TEST(TeamScorings, StoringANewTeamScoringAppendsItsBlockBeforeTheNegativeList)
{
    QStringList lines = teamEvent(kTwoOf15);
    const QString negative = NegativeList::read(lines);
    // Number 3 is one past the two existing 15 km blocks, so this store appends a block. The
    // negative-list edit holds the list as read and as edited, and the added club is appended to
    // the stored line.
    const EditResult r = TeamScorings(lines).store("15 km", 3, input(3, 2), { negative, negative + "LG Nord;" });
    ASSERT_TRUE(r) << r.message.toStdString();
    // The three blocks of kTwoOf15 sit at indexes 0 to 2, so the new block is at index 3.
    EXPECT_EQ(r.index, 3);
    EXPECT_EQ(sectionOf(lines, "[Mannschaftswertung]").mid(kTwoOf15.size()),
        QStringList({ "15 km", "3", "2", "1", "3;5;5;0;", "Mannschaftswertung;M 30;M 35;W 30;", "[-----]" }));
    EXPECT_EQ(NegativeList::read(lines), "Volkssport;ohne Verein; ;LG Nord;");
    EXPECT_TRUE(Competitions(lines).hasTeamScoring("15 km"));
}

TEST(TeamScorings, StoringAnExistingTeamScoringReplacesItsLinesWithFourCounts)
{
    QStringList lines = teamEvent(kTwoOf15);
    TeamScorings teams(lines);
    // Unchanged values are stored back with the listed maximum and female minimum written out.
    const EditResult r = teams.store("15 km", 1, input(0, 1), {});
    ASSERT_TRUE(r) << r.message.toStdString();
    EXPECT_EQ(lines.mid(lines.indexOf("[Mannschaftswertung]") + 1, 9),
        QStringList({ "15 km", "0", "1", "1", "3;5;5;0;", "M 30;M 30;", "M 35;M 35;", "W 30;W 30;", "[-----]" }));
    EXPECT_EQ(teams.find("15 km", 2)->teamClassLines, QStringList({ "Senioren;M 35;" })) << "the second is untouched";

    // The second one in mode 1 keeps its edited classes; the counts are written as numbers.
    TeamScoringInput hand = input(1, 4, { "Senioren;M 35;", "Junge;M 30;" });
    // Typed as "02" and written as the number 2.
    hand.minimal = "02";
    ASSERT_TRUE(teams.store("15 km", 2, hand, {}));
    const auto second = teams.find("15 km", 2);
    // block.first and block.size() span the block from its competition line to its terminator.
    EXPECT_EQ(lines.mid(second->block.first, second->block.size()),
        QStringList({ "15 km", "1", "4", "1", "2;5;5;0;", "Senioren;M 35;", "Junge;M 30;", "[-----]" }));
    EXPECT_EQ(teams.count("10 km"), 1);
}

TEST(TeamScorings, StoringAgainFollowsTheAdmittedClassesExceptInModeOne)
{
    // Two 10 km blocks: one in mode 0 listing only W 30, one in mode 1 with a hand-made class
    // "Alle".
    QStringList lines = teamEvent({ "10 km", "0", "0", "1", "3;5;5;0;", "W 30;W 30;", "[-----]", "10 km", "1", "0", "1",
        "3;5;5;0;", "Alle;W 30;", "[-----]" });
    Competitions competitions(lines);
    // After M 30 is admitted to 10 km, storing again regenerates the mode-0 block from the current
    // admitted classes. The mode-1 block keeps exactly the lines passed in.
    ASSERT_TRUE(competitions.admitClasses("10 km", { "M 30" }));
    TeamScorings teams(lines);
    ASSERT_TRUE(teams.store("10 km", 1, input(0), {}));
    ASSERT_TRUE(teams.store("10 km", 2, input(1, 0, teams.find("10 km", 2)->teamClassLines), {}));
    EXPECT_EQ(teams.find("10 km", 1)->teamClassLines, QStringList({ "MAK;MAK;", "M 30;M 30;", "W 30;W 30;" }));
    EXPECT_EQ(teams.find("10 km", 2)->teamClassLines, QStringList({ "Alle;W 30;" }));
}

TEST(TeamScorings, DeletingTheFirstLeavesTheSecondAsTheFirst)
{
    QStringList lines = teamEvent(kTwoOf15);
    TeamScorings teams(lines);
    // Removing 15 km block 1 makes the former second block number 1 and leaves "10 km" at the top
    // of the section.
    const EditResult r = teams.remove("15 km", 1);
    ASSERT_TRUE(r);
    EXPECT_EQ(r.message, "Wertung wurde gelöscht");
    EXPECT_EQ(teams.entries("15 km"), QStringList({ "15 km" }));
    EXPECT_EQ(teams.find("15 km", 1)->teamClassLines, QStringList({ "Senioren;M 35;" }));
    EXPECT_EQ(sectionOf(lines, "[Mannschaftswertung]").first(), "10 km");

    // Removing the remaining 15 km block leaves the event with only the 10 km block, and a further
    // removal finds nothing and fails.
    ASSERT_TRUE(teams.remove("15 km", 1));
    EXPECT_FALSE(Competitions(lines).hasTeamScoring("15 km"));
    EXPECT_FALSE(teams.remove("15 km", 1));
    EXPECT_EQ(lines, teamEvent({ "10 km", "3", "0", "1", "2;4;6;1;", "Mannschaftswertung;MAK;W 30;", "[-----]" }));
}

TEST(TeamScorings, StoreChecksInTheirOrder)
{
    struct Case {
        const char* name;
        TeamScoringInput in;
        const char* message;
        TeamScoringField field;
    };
    // Each case starts from the valid input(0) and spoils it the way its lambda says.
    auto with = [](auto change) {
        TeamScoringInput in = input(0);
        change(in);
        return in;
    };
    // A default input, with every field empty, fails on the age-class mode, which shows that this
    // check comes first. Maximal below Minimal is reported on Minimal, and a non-numeric count on
    // the field that holds it.
    const QList<Case> cases = {
        { "no age-class mode", with([](auto& in) { in = TeamScoringInput {}; }),
            "Sie müssen angeben, in welchem Altersklassenmodus die Mannschaftswertung erfolgen soll.",
            TeamScoringField::AgeClassMode },
        { "no scoring mode", with([](auto& in) { in.scoringMode = -1; }),
            "Sie müssen angeben, nach welchem Wertungsmodus die Mannschaftswertung erfolgen soll.",
            TeamScoringField::ScoringMode },
        { "Minimal empty", with([](auto& in) { in.minimal.clear(); }),
            "Sie müssen die Anzahl der zu einer Mannschaft gehörenden Teilnehmer eingeben.",
            TeamScoringField::Minimal },
        { "Maximal empty", with([](auto& in) { in.maximal.clear(); }),
            "Sie müssen angeben, wieviel Teilnehmer maximal für die Mannschaftswertung gewertet werden.",
            TeamScoringField::Maximal },
        { "Maximal below Minimal", with([](auto& in) { in.minimal = "6"; }),
            "Die Mindestanzahl der in die Wertung kommenden Teilnehmer darf nicht größer sein, als die maximale "
            "Teilnehmerzahl pro Mannschaft.",
            TeamScoringField::Minimal },
        { "listed maximum empty", with([](auto& in) { in.listedMaximum.clear(); }),
            "Sie müssen angeben, wieviele Teilnehmer maximal in der Ergebnisliste ausgegeben werden sollen.",
            TeamScoringField::ListedMaximum },
        { "female minimum empty", with([](auto& in) { in.femaleMinimum.clear(); }),
            "Sie müssen angeben, wieviele weibliche Teilnehmer mindestens zu einem Team gehören.",
            TeamScoringField::FemaleMinimum },
        { "mode 1 without team class", with([](auto& in) { in.ageClassMode = 1; }),
            "Sie haben noch keine Altersklassen für die Mannschaftswertung angelegt.", TeamScoringField::Classes },
        { "no number", with([](auto& in) { in.maximal = "5a"; }),
            "Bitte geben Sie die Anzahl der Teilnehmer als ganze Zahl ein.", TeamScoringField::Maximal },
    };
    for (const Case& c : cases) {
        QStringList lines = teamEvent();
        const QStringList before = lines;
        const EditResult r = TeamScorings(lines).store("15 km", 1, c.in, {});
        EXPECT_FALSE(r) << c.name;
        EXPECT_EQ(r.message, QString::fromUtf8(c.message)) << c.name;
        // TeamScorings::field maps a refused result to the input field to focus.
        EXPECT_EQ(TeamScorings::field(r), c.field) << c.name;
        EXPECT_EQ(lines, before) << c.name;
    }
    QStringList lines = teamEvent();
    // A competition the event does not have is refused as well.
    EXPECT_FALSE(TeamScorings(lines).store("5 km", 1, input(0), {})) << "no such competition";
}

// ---------------------------------------------------------------------------------------------
// Team classes edited by hand

TEST(TeamClassDraft, EditsTeamClassesAndRefusesDuplicates)
{
    // The draft starts from "Senioren" with member M 35. New classes are appended in order, and a
    // duplicate name or a name containing ';' is refused.
    TeamClassDraft draft({ "Senioren;M 35;" });
    ASSERT_TRUE(draft.addNew("Junge", { "M 30", "W 30" }));
    EXPECT_EQ(draft.names(), QStringList({ "Senioren", "Junge" }));
    EXPECT_EQ(draft.addNew("Senioren", {}).message, TeamClassDraft::duplicateMessage());
    EXPECT_FALSE(draft.addNew("A;B", {}));

    // A list that contains a member already present is refused as a whole.
    const EditResult twice = draft.addClasses("Senioren", { "M 30", "M 35" });
    EXPECT_EQ(twice.message,
        "Die Einzelwertungsaltersklasse \"M 35\" wurde bereits für diese Mannschaftsaltersklasse ausgewählt.Bitte "
        "überprüfen Sie Ihre Eintragungen.");
    EXPECT_EQ(draft.classesOf("Senioren"), QStringList({ "M 35" })) << "a refused addition adds nothing";
    ASSERT_TRUE(draft.addClasses("Senioren", { "M 30" }));
    EXPECT_EQ(draft.lines(), QStringList({ "Senioren;M 35;M 30;", "Junge;M 30;W 30;" }));

    // Removal compares whole member names, so "M 3" is not found in "Junge".
    ASSERT_TRUE(draft.removeClass("Junge", "M 30"));
    EXPECT_FALSE(draft.removeClass("Junge", "M 3")) << "only a whole class name is removed";
    EXPECT_EQ(draft.classesOf("Junge"), QStringList({ "W 30" }));

    // Renaming to an empty name or to an existing name, the class's own included, is refused.
    EXPECT_EQ(draft.rename("Junge", "").message,
        "Sie haben keine Altersklassenbezeichnung für die Mannschaftswertung angegeben.");
    EXPECT_EQ(draft.rename("Junge", "Junge").message, TeamClassDraft::duplicateMessage());
    ASSERT_TRUE(draft.rename("Junge", "Frauen"));
    ASSERT_TRUE(draft.remove("Senioren"));
    EXPECT_EQ(draft.lines(), QStringList({ "Frauen;W 30;" }));
}

// ---------------------------------------------------------------------------------------------
// Negative list

TEST(NegativeList, ExcludesOnlyClubsWhoseWholeNameIsAnEntry)
{
    // Entries match the whole club name, case-sensitively. A lone blank is an entry of its own,
    // and an empty club matches nothing.
    const NegativeList list = NegativeList::fromLine("Volkssport;ohne Verein; ;Laufverein;");
    struct Case {
        const char* club;
        bool excluded;
    };
    const Case cases[] = {
        { "Laufverein", true },
        { "Verein", false },
        { "ohne", false },
        { "Volks", false },
        { " ", true },
        { "", false },
        { "volkssport", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(list.contains(c.club), c.excluded) << '"' << c.club << '"';
}

TEST(NegativeList, EntriesPassThroughUnchangedAndTheBlankIsShownByName)
{
    NegativeList list = NegativeList::fromLine("Volkssport;ohne Verein; ;");
    // The blank entry is shown as "**Leerzeichen**" but stays " " in the line.
    EXPECT_EQ(list.shownEntries(), QStringList({ "Volkssport", "ohne Verein", "**Leerzeichen**" }));
    EXPECT_EQ(list.line(), "Volkssport;ohne Verein; ;");

    // add accepts duplicates, a second blank included, and names of up to 40 characters. A ';' or
    // an empty name is refused.
    ASSERT_TRUE(list.add(" "));
    ASSERT_TRUE(list.add("Volkssport")); // no duplicate check
    EXPECT_EQ(list.add(QString(41, u'x')).message, "Die Vereinsbezeichnung darf nicht länger als 40 Zeichen sein.");
    EXPECT_TRUE(list.add(QString(40, u'x')));
    EXPECT_FALSE(list.add("A;B"));
    EXPECT_FALSE(list.add(""));
    ASSERT_TRUE(list.removeAt(0));
    EXPECT_FALSE(list.removeAt(9));
    // Removing entry 0 dropped the first "Volkssport", and the refused additions and the
    // out-of-range removal left no trace.
    EXPECT_EQ(list.line(), "ohne Verein; ; ;Volkssport;" + QString(40, u'x') + ';');
}

TEST(NegativeList, MergeKeepsWhatEachSideChanged)
{
    struct Case {
        const char* name;
        const char* base;
        const char* mine;
        const char* theirs;
        const char* merged;
    };
    // merge takes the base both sides started from, then mine, then theirs. An entry either side
    // removed from the base is gone, additions of both sides are kept with mine before theirs, and
    // an entry both sides added appears once.
    const Case cases[] = {
        { "only theirs", "A;B;", "A;B;", "A;B;C;", "A;B;C;" },
        { "only mine", "A;B;", "B;D;", "A;B;", "B;D;" },
        { "both add", "A;B;", "A;B;D;", "A;B;C;", "A;B;D;C;" },
        { "mine removes, theirs adds", "A; ;B;", "A;B;", "A; ;B;C;", "A;B;C;" },
        { "both add the same", "A;", "A;C;", "A;C;", "A;C;" },
        { "theirs removes", "A;B;", "A;B;D;", "B;", "B;D;" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(NegativeList::merge(c.base, c.mine, c.theirs), c.merged) << c.name;
}

TEST(NegativeList, StoreWritesTheUsersChangesOntoTheCopysCurrentLine)
{
    // The copy gained a club after the window read the list (a save merged the server's).
    QStringList lines = teamEvent({}, "Volkssport;ohne Verein; ;LG Langsam;");
    // The window read "Volkssport;ohne Verein; ;", and the user removed "ohne Verein" and added
    // "TV Ost". store applies those changes to the current line, so "LG Langsam" stays at the end.
    const NegativeListEdit edit { "Volkssport;ohne Verein; ;", "Volkssport; ;TV Ost;" };
    ASSERT_TRUE(TeamScorings(lines).store("15 km", 1, input(0), edit));
    EXPECT_EQ(NegativeList::read(lines), "Volkssport; ;TV Ost;LG Langsam;");

    // An unchanged list leaves the copy's line as it is.
    ASSERT_TRUE(TeamScorings(lines).store("15 km", 1, input(0), { "Volkssport;", "Volkssport;" }));
    EXPECT_EQ(NegativeList::read(lines), "Volkssport; ;TV Ost;LG Langsam;");
}

TEST(NegativeList, SavingTheEditorsTeamScoringsKeepsTheClubsTheServerAddedMeanwhile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("lauf.vca");
    const QStringList loaded = teamEvent();
    QStringList disk = loaded;
    // The disk line gains "LG Langsam" after the editor loaded.
    disk[disk.indexOf("[Negativliste]") + 1] += "LG Langsam;"; // the server excluded a club
    ASSERT_TRUE(textfile::writeLines(path, disk));

    QStringList editor = loaded;
    const NegativeListEdit edit { "Volkssport;ohne Verein; ;", "Volkssport; ;TV Ost;" };
    // Mode 2, so the saved section shows the generated male and female lines.
    ASSERT_TRUE(TeamScorings(editor).store("15 km", 1, input(2), edit));
    const EditResult r = saveDefinition(editor, loaded, path);
    ASSERT_TRUE(r) << r.message.toStdString();

    QStringList saved;
    ASSERT_TRUE(textfile::readLines(path, saved));
    // The saved list holds the user's removal and addition together with the server's new club.
    EXPECT_EQ(NegativeList::read(saved), "Volkssport; ;TV Ost;LG Langsam;");
    EXPECT_EQ(sectionOf(saved, "[Mannschaftswertung]"),
        QStringList({ "15 km", "2", "0", "1", "3;5;5;0;", "Mannschaftswertung / männl.;M 30;M 35;",
            "Mannschaftswertung / weibl.;W 30;", "[-----]" }));
}
