// Age-class mappings: the class lines, the registration rule, the dialog's working lists, applying
// a mapping to a small event with and without birth years, the hand assignment, the save's merge
// with participants the server wrote meanwhile, and the removal of deleted participants' relay
// runners and time records when the editor saves.
#include "core/event_document.h"
#include "core/shared_state.h"
#include "core/text_file.h"
#include "core/timing_records.h"
#include "registration/age_class_mapping.h"
#include "registration/definition_save.h"
#include "registration/event_editor_model.h"
#include "tests/registration/definition_fixture.h"
#include "tests/support/temp_program_folder.h"
#include "tests/support/test_session.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace velocan;
using velocan::test::sectionOf;

namespace {

// This date is handed to every apply call, but the expected placements count ages from the event's
// year 2025: for 101, born 1992, 2025 gives 33 and so M 30, whereas 2030 would give 38.
const QDate kToday(2030, 1, 1);

// Builds one [Teilnehmer] line: counting fields from 0, field 0 is the start number, field 4 the
// birth year, field 5 the competition and field 6 the class that classOf reads; the fields after
// the class are fixed.
QString participant(const QString& number, const QString& birthYear, const QString& competition, const QString& cls)
{
    return number + QStringLiteral(";Vorname;Name;SV Nord;") + birthYear + u';' + competition + u';' + cls
        + QStringLiteral(";99:99:99,99;;0;0;00,00{00,00};GER;-1;;;;;0;0;");
}

// Four classes; "10 km" admits all of them, "5 km" M 30 and W 30; a special scoring in each; in
// "10 km" two participants with birth years (ages 33 and 37 in 2025) and two without.
QStringList mappingEvent(const QString& firstCaptureMask = QStringLiteral("1"))
{
    // Each class is name, lowest age, highest age and a flag, 1 for the M classes and 0 for W 30.
    // Each competition block is its name, two setting lines and its admitted classes up to
    // [----------]. firstCaptureMask replaces the first field of 10 km's first setting line.
    return QStringList { "VELOCAN - WETTKAMPFDATEI[10]", "[Veranstaltung]", "Lauf", "Verein", "Ort", "14.06.2025", "0",
        "0", "False;0", "0", "0", "[Altersklassenmapping]", "[Startgeldsaetze]", "[Startgeldkorrektur]",
        "[Nummernkreise]", "False", "10 km;", "5 km;", "[Klassen]", "M 30", "30", "34", "1", "M 35", "35", "39", "1",
        "M 40", "40", "49", "1", "W 30", "30", "39", "0", "[Wettbewerbe]", "10 km",
        firstCaptureMask + QStringLiteral(";0;0;00:00;0;"), "0:00:00,0;0;0;", "M 30", "M 35", "M 40", "W 30",
        "[----------]", "5 km", "1;0;0;00:00;0;", "0:00:00,0;0;0;", "M 30", "W 30", "[----------]", "[Sonderwertung]",
        "[1]", "Firmenlauf", "10 km;", "M 35;W 30;M 30;", "[-------]", "[2]", "Kurz", "5 km;", "M 30;", "[-------]",
        "[Mannschaftswertung]", "[Negativliste]", "Volkssport;ohne Verein; ;", "[Teilnehmer]" }
    + QStringList { participant("101", "1992", "10 km", "M 30"), participant("102", "1988", "10 km", "M 35"),
          participant("103", "-1", "10 km", "W 30"), participant("104", "", "10 km", "M 40"),
          participant("201", "1990", "5 km", "M 30"), "[Ende]" };
}

// The class of the participant with this start number.
QString classOf(const QStringList& lines, const QString& number)
{
    // Only the participant section is searched, and the trailing semicolon keeps number 10 from
    // matching 101.
    for (const QString& line : sectionOf(lines, QStringLiteral("[Teilnehmer]"))) {
        if (line.startsWith(number + u';'))
            return line.section(u';', 6, 6);
    }
    // (none) marks a participant that is not there, which the removal tests compare against.
    return QStringLiteral("(none)");
}

QStringList admittedClasses(const QStringList& lines, const QString& competition)
{
    const qsizetype name = lines.indexOf(competition, lines.indexOf(QStringLiteral("[Wettbewerbe]")));
    // name + 3 skips the name and its two setting lines; the classes run up to the next separator,
    // so the sample's 10 km gives M 30, M 35, M 40, W 30.
    return lines.mid(name + 3, lines.indexOf(QStringLiteral("[----------]"), name) - name - 3);
}

// M 30 and M 35 merged into "M 30-39"; M 40 and W 30 kept.
AgeClassMappingResult firstMapping(const QStringList& lines)
{
    // M 40 and W 30 stay free here; result(true) turns them into identity lines, as the draft
    // tests expect.
    AgeClassMappingDraft draft(lines, QStringLiteral("10 km"));
    EXPECT_TRUE(draft.createClass(QStringLiteral("M 30-39"), AgeClassMappingDraft::Maennlich));
    draft.addStandardClasses(QStringLiteral("M 30-39"), { "M 30", "M 35" });
    EXPECT_TRUE(draft.hasFreeClasses());
    return draft.result(true);
}

// On the first mapping: M 35 leaves "M 30-39" and joins M 40 in "M 35+"; W 30 kept.
AgeClassMappingResult secondMapping(const QStringList& lines)
{
    AgeClassMappingDraft draft(lines, QStringLiteral("10 km"));
    // The draft read from the mapped lines starts with M 35 inside M 30-39; removing it makes it
    // free for the new class, and M 30 stays alone in M 30-39.
    draft.removeStandardClasses({ "M 35" });
    EXPECT_TRUE(draft.createClass(QStringLiteral("M 35+"), AgeClassMappingDraft::Maennlich));
    draft.addStandardClasses(QStringLiteral("M 35+"), { "M 35", "M 40" });
    return draft.result(true);
}

QStringList applied(QStringList lines, const AgeClassMappingResult& result, MappingApplication* outcome = nullptr)
{
    // The lines are taken by value and changed in place, so callers keep their input unchanged for
    // later comparisons; a failed status is reported, and the lines are returned anyway.
    const MappingApplication a = AgeClassMappings(lines).apply(QStringLiteral("10 km"), result, kToday);
    EXPECT_TRUE(a.status) << a.status.message.toStdString();
    if (outcome)
        *outcome = a;
    return lines;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Grammar

TEST(MappingClassLineTest, ReadsTheNewClassItsSexAndItsStandardClasses)
{
    struct Case {
        const char* line;
        const char* newClass;
        const char* sex;
        QStringList members;
        bool identity;
    };
    // Identity holds only where a line maps a class to itself with sex 0 or 1; S;1; shows that a
    // line may list no classes.
    const Case cases[] = {
        { "S;1;A;B;", "S", "1", { "A", "B" }, false },
        { "C;0;C;", "C", "0", { "C" }, true },
        { "C;2;C;", "C", "2", { "C" }, false }, // no sex: no kept class
        { "S;1;", "S", "1", {}, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const MappingClassLine line = MappingClassLine::parse(QString::fromLatin1(c.line));
        EXPECT_EQ(line.newClass, QString::fromLatin1(c.newClass));
        EXPECT_EQ(line.sex, QString::fromLatin1(c.sex));
        EXPECT_EQ(line.standardClasses, c.members);
        EXPECT_EQ(line.isIdentity(), c.identity);
        // line() must give back exactly the text read, trailing semicolon included.
        EXPECT_EQ(line.line(), QString::fromLatin1(c.line));
    }
}

TEST(AgeClassMappingsTest, TheRegistrationRuleMapsAClassThroughItsCompetitionsBlock)
{
    // The mapped event has a block for 10 km only, so competitions() lists just that one.
    QStringList lines = applied(mappingEvent(), firstMapping(mappingEvent()));
    const AgeClassMappings mappings(lines);
    EXPECT_EQ(mappings.competitions(), QStringList { "10 km" });
    const std::tuple<const char*, const char*, const char*> cases[] = {
        { "10 km", "M 35", "M 30-39" }, { "10 km", "W 30", "W 30" }, // kept
        { "10 km", "M 3", "M 3" }, // a part of a name is no name
        { "5 km", "M 30", "M 30" }, // no block
    };
    for (const auto& [competition, cls, expected] : cases)
        EXPECT_EQ(mappings.mappedClass(QString::fromLatin1(competition), QString::fromLatin1(cls)),
            QString::fromLatin1(expected))
            << competition << " " << cls;
}

// ---------------------------------------------------------------------------------------------
// The dialog's working lists

TEST(AgeClassMappingDraftTest, MergedAndKeptClassesBecomeABlockWithMaleLinesFirst)
{
    AgeClassMappingDraft draft(mappingEvent(), QStringLiteral("10 km"));
    EXPECT_TRUE(draft.Mappingzeilen().isEmpty());
    // Before any mapping every class is free, written as flag;name in the order of the class
    // section; flag 0 is what the Weiblich filter returns.
    EXPECT_EQ(draft.FreieStandardklassen(), (QStringList { "1;M 30", "1;M 35", "1;M 40", "0;W 30" }));
    EXPECT_EQ(draft.freeClasses(AgeClassMappingDraft::Weiblich), QStringList { "W 30" });

    ASSERT_TRUE(draft.createClass(QStringLiteral("W 30+"), AgeClassMappingDraft::Weiblich));
    ASSERT_TRUE(draft.createClass(QStringLiteral("M 30-39"), AgeClassMappingDraft::Maennlich));
    // Each new class line starts as name;sex; with no members, sex 1 for Maennlich and 0 for
    // Weiblich, below the competition name.
    EXPECT_EQ(draft.Mappingzeilen(), (QStringList { "10 km", "M 30-39;1;", "W 30+;0;" }))
        << "a male class goes before the female ones";
    // A new class whose name is already taken is refused with the fixed duplicate message, and the
    // draft is left unchanged.
    const EditResult duplicate = draft.createClass(QStringLiteral("M 30-39"), AgeClassMappingDraft::Maennlich);
    EXPECT_FALSE(duplicate);
    EXPECT_EQ(duplicate.message, AgeClassMappingDraft::duplicateMessage());
    EXPECT_FALSE(draft.createClass(QStringLiteral("M;40"), AgeClassMappingDraft::Maennlich))
        << "a name that cannot be a field";

    draft.addStandardClasses(QStringLiteral("M 30-39"), { "M 30", "M 35" });
    // KeinGeschlecht lists free classes of both flags, here what remains after M 30 and M 35 were
    // taken.
    EXPECT_EQ(draft.freeClasses(AgeClassMappingDraft::KeinGeschlecht), (QStringList { "M 40", "W 30" }));
    EXPECT_TRUE(draft.hasFreeClasses());

    // "W 30+" lists nothing and is dropped; the free classes are kept as identity lines.
    EXPECT_EQ(draft.result(true).Mappingzeilen,
        (QStringList { "10 km", "M 30-39;1;M 30;M 35;", "M 40;1;M 40;", "W 30;0;W 30;" }));
}

TEST(AgeClassMappingDraftTest, ReopeningListsKeptClassesAsFreeAndMergedOnesUnderTheirNewClass)
{
    const QStringList mapped = applied(mappingEvent(), firstMapping(mappingEvent()));
    AgeClassMappingDraft draft(mapped, QStringLiteral("10 km"));
    // Read back from the event, the identity lines M 40 and W 30 do not stay in the block; only
    // the merged line does.
    EXPECT_EQ(draft.Mappingzeilen(), (QStringList { "10 km", "M 30-39;1;M 30;M 35;" }));
    EXPECT_EQ(draft.newClasses(), QStringList { "M 30-39" });
    EXPECT_EQ(draft.FreieStandardklassen(), (QStringList { "1;M 40", "0;W 30" }));
    // The class order is that of the class section, which mapping does not change.
    EXPECT_EQ(draft.Klassenreihenfolge(), (QStringList { "M 30", "M 35", "M 40", "W 30" }));
}

TEST(AgeClassMappingDraftTest, DeletingANewClassReturnsItsClassesInTheOrderOfTheClasses)
{
    AgeClassMappingDraft draft(mappingEvent(), QStringLiteral("10 km"));
    ASSERT_TRUE(draft.createClass(QStringLiteral("Alle"), AgeClassMappingDraft::Maennlich));
    // The members are added out of order, M 40 first, so the deletion below can show that they
    // return sorted.
    draft.addStandardClasses(QStringLiteral("Alle"), { "M 40", "M 30", "M 35" });
    ASSERT_TRUE(draft.createClass(QStringLiteral("Frauen"), AgeClassMappingDraft::Weiblich));
    draft.addStandardClasses(QStringLiteral("Frauen"), { "W 30" });
    ASSERT_FALSE(draft.hasFreeClasses());

    draft.deleteClass(QStringLiteral("Alle"));
    // W 30 is still in Frauen, so only the three M classes come back.
    EXPECT_EQ(draft.FreieStandardklassen(), (QStringList { "1;M 30", "1;M 35", "1;M 40" }));
    EXPECT_EQ(draft.newClasses(), QStringList { "Frauen" });
    // Emptied and all kept: a block of identity lines only.
    draft.removeStandardClasses({ "W 30" });
    EXPECT_EQ(draft.result(true).Mappingzeilen,
        (QStringList { "10 km", "M 30;1;M 30;", "M 35;1;M 35;", "M 40;1;M 40;", "W 30;0;W 30;" }));
}

// ---------------------------------------------------------------------------------------------
// Applying a mapping

TEST(AgeClassMappingApplyTest, AFirstMappingPlacesEachParticipantByItsClassWithOrWithoutBirthYear)
{
    MappingApplication outcome;
    const QStringList lines = applied(mappingEvent(), firstMapping(mappingEvent()), &outcome);

    // The block ends in its own [------] line, which sectionOf keeps because it only stops at
    // headers that start with [ but not with [- or a digit.
    EXPECT_EQ(sectionOf(lines, "[Altersklassenmapping]"),
        (QStringList { "10 km", "M 30-39;1;M 30;M 35;", "M 40;1;M 40;", "W 30;0;W 30;", "[------]" }));
    EXPECT_EQ(admittedClasses(lines, "10 km"), (QStringList { "M 30-39", "M 40", "W 30" }));
    EXPECT_EQ(admittedClasses(lines, "5 km"), (QStringList { "M 30", "W 30" }));
    // Traced: scoring 1 held M 35;W 30;M 30;. M 35 is dropped, W 30 stays, and M 30, the first
    // member of M 30-39's line, becomes M 30-39. Scoring 2 uses only 5 km and is left as it was.
    EXPECT_EQ(sectionOf(lines, "[Sonderwertung]"),
        (QStringList { "[1]", "Firmenlauf", "10 km;", "W 30;M 30-39;", "[-------]", "[2]", "Kurz", "5 km;", "M 30;",
            "[-------]" }))
        << "the new class stands once, where the first member of its line stood";

    EXPECT_EQ(classOf(lines, "101"), "M 30-39");
    EXPECT_EQ(classOf(lines, "102"), "M 30-39");
    EXPECT_EQ(classOf(lines, "103"), "W 30") << "no birth year";
    EXPECT_EQ(classOf(lines, "104"), "M 40") << "an empty birth year";
    EXPECT_EQ(classOf(lines, "201"), "M 30") << "another competition";
    // No entry is left open on a first mapping, not even for 103 and 104 without usable birth
    // years; the second mapping below differs there.
    EXPECT_TRUE(outcome.OffeneZuordnungen.isEmpty());
    // The new classes cover every line of the block, identity lines included, in block order.
    EXPECT_EQ(outcome.newClasses, (QStringList { "M 30-39", "M 40", "W 30" }));
}

TEST(AgeClassMappingApplyTest, MappingAgainPlacesByBirthYearAndListsParticipantsWithoutOne)
{
    const QStringList mapped = applied(mappingEvent(), firstMapping(mappingEvent()));
    MappingApplication outcome;
    // secondMapping reads the mapped lines, so its draft starts from M 30-39 holding M 30 and M
    // 35.
    const QStringList lines = applied(mapped, secondMapping(mapped), &outcome);

    EXPECT_EQ(sectionOf(lines, "[Altersklassenmapping]"),
        (QStringList { "10 km", "M 30-39;1;M 30;", "M 35+;1;M 35;M 40;", "W 30;0;W 30;", "[------]" }));
    EXPECT_EQ(admittedClasses(lines, "10 km"), (QStringList { "M 30-39", "M 35+", "W 30" }));
    EXPECT_EQ(sectionOf(lines, "[Sonderwertung]").value(3), "W 30;M 30-39;M 35+;");

    // Ages now decide: 2025 - 1992 = 33 falls in M 30 (30 to 34), kept in M 30-39; 2025 - 1988 =
    // 37 falls in M 35 (35 to 39), now in M 35+.
    EXPECT_EQ(classOf(lines, "101"), "M 30-39") << "33 in 2025";
    EXPECT_EQ(classOf(lines, "102"), "M 35+") << "37 in 2025";
    EXPECT_EQ(classOf(lines, "103"), "W 30") << "kept, listed";
    EXPECT_EQ(classOf(lines, "104"), "M 40") << "kept, listed";
    // The two participants without a usable birth year, -1 and empty, are listed in the order of
    // their lines, each entry starting with the number and a semicolon.
    ASSERT_EQ(outcome.OffeneZuordnungen.size(), 2);
    EXPECT_TRUE(outcome.OffeneZuordnungen.at(0).startsWith("103;"));
    EXPECT_TRUE(outcome.OffeneZuordnungen.at(1).startsWith("104;"));

    // The hand assignment.
    QStringList assigned = lines;
    AgeClassMappings mappings(assigned);
    // assignClass succeeds for an existing number and fails for 999, which no line has.
    EXPECT_TRUE(mappings.assignClass("103", "W 30"));
    EXPECT_FALSE(mappings.assignClass("999", "W 30"));
    // removeLines returns the removed numbers as integers and deletes one line, the participant's
    // own.
    EXPECT_EQ(removedparticipants::removeLines(assigned, { "104" }), QList<int> { 104 });
    EXPECT_EQ(classOf(assigned, "104"), "(none)");
    EXPECT_EQ(assigned.size(), lines.size() - 1);
}

TEST(AgeClassMappingApplyTest, AMappingOfKeptClassesOnlyBringsBackTheStandardClasses)
{
    const QStringList mapped = applied(mappingEvent(), firstMapping(mappingEvent()));
    AgeClassMappingDraft draft(mapped, QStringLiteral("10 km"));
    // Deleting the only merged class leaves kept classes only, so the result is a block of
    // identity lines.
    draft.deleteClass(QStringLiteral("M 30-39"));
    MappingApplication outcome;
    const QStringList lines = applied(mapped, draft.result(true), &outcome);
    // Scoring 1 held W 30;M 30-39;, and M 30-39 is split back into its members, giving W 30;M 30;M
    // 35;.
    EXPECT_EQ(admittedClasses(lines, "10 km"), (QStringList { "M 30", "M 35", "M 40", "W 30" }));
    EXPECT_EQ(sectionOf(lines, "[Sonderwertung]").value(3), "W 30;M 30;M 35;");
    EXPECT_EQ(classOf(lines, "101"), "M 30");
    EXPECT_EQ(classOf(lines, "102"), "M 35");
    // As after the second mapping, two entries are left open.
    EXPECT_EQ(outcome.OffeneZuordnungen.size(), 2);
}

TEST(AgeClassMappingApplyTest, ARefusedMappingChangesNothing)
{
    QStringList withTeams = mappingEvent();
    // Each line is inserted right after the header, so they end up reversed: 10 km, 0, 0, 1,
    // 3;5;5;0;, [-----], a team block that names 10 km.
    for (const char* line : { "[-----]", "3;5;5;0;", "1", "0", "0", "10 km" })
        withTeams.insert(withTeams.indexOf("[Mannschaftswertung]") + 1, QString::fromLatin1(line));
    QStringList damaged = mappingEvent();
    // The second event lacks its [Ende] line.
    damaged.removeAll("[Ende]");
    for (const QStringList& event : { withTeams, damaged }) {
        QStringList lines = event;
        const MappingApplication a
            = AgeClassMappings(lines).apply(QStringLiteral("10 km"), firstMapping(event), kToday);
        EXPECT_FALSE(a.status);
        EXPECT_FALSE(a.status.message.isEmpty());
        // A refused apply leaves the lines exactly as given.
        EXPECT_EQ(lines, event);
    }
    QStringList lines = withTeams;
    // checkOpen gives the same team-scoring refusal before any draft exists; 5 km, which the team
    // block does not name, passes.
    EXPECT_EQ(AgeClassMappings(lines).checkOpen("10 km").message, AgeClassMappings::teamScoringMessage());
    EXPECT_TRUE(AgeClassMappings(lines).checkOpen("5 km"));
}

// ---------------------------------------------------------------------------------------------
// The save's merge with what the server wrote meanwhile

TEST(AgeClassMappingMergeTest, AParticipantTheServerAddedInTheMappedCompetitionTakesTheNewClass)
{
    const QStringList plain = mappingEvent();
    const QStringList mapped = applied(plain, firstMapping(plain));
    // Three states of one event: unmapped, mapped once and mapped twice. Each case pairs the state
    // the editor loaded with the state it saves.
    const QStringList remapped = applied(mapped, secondMapping(mapped));
    struct Case {
        const char* name;
        const QStringList& loaded;
        const QStringList& editor;
        QString added;
        const char* expectedClass; // nullptr: the save is refused
    };
    // Traced: 105 in M 35 follows its class to M 30-39, while 107, born 1990, is 35 in 2025 and so
    // lands in M 35+, although it was entered in M 30-39.
    const Case cases[] = {
        { "first mapping, by class", plain, mapped, participant("105", "1980", "10 km", "M 35"), "M 30-39" },
        { "first mapping, no birth year", plain, mapped, participant("106", "-1", "10 km", "M 30"), "M 30-39" },
        { "another competition", plain, mapped, participant("202", "1990", "5 km", "M 30"), "M 30" },
        { "mapped again, by birth year", mapped, remapped, participant("107", "1990", "10 km", "M 30-39"), "M 35+" },
        { "mapped again, no birth year, class still admitted", mapped, remapped,
            participant("108", "-1", "10 km", "M 30-39"), "M 30-39" },
        { "mapped again, no birth year, class merged away", mapped, remapped, participant("109", "-1", "10 km", "M 40"),
            nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath("lauf.vca");
        QStringList disk = c.loaded;
        // The server's participant goes before [Ende], so the disk differs from what the editor
        // loaded by that one line only.
        disk.insert(disk.indexOf("[Ende]"), c.added);
        ASSERT_TRUE(textfile::writeLines(path, disk).ok());
        // saveDefinition gets the editor's lines, the lines it loaded and the path, and must carry
        // the added line into the file with its class mapped by the editor's block.
        const EditResult saved = saveDefinition(c.editor, c.loaded, path);
        QStringList written;
        ASSERT_TRUE(textfile::readLines(path, written).ok());
        // 109 has no birth year, and its class M 40 is no longer admitted after the second
        // mapping, so no class fits and the file must stay as it was on disk.
        if (!c.expectedClass) {
            EXPECT_FALSE(saved);
            EXPECT_TRUE(saved.message.contains("Altersklassen Sie neu zusammengefasst")) << saved.message.toStdString();
            EXPECT_EQ(written, disk);
            continue;
        }
        EXPECT_TRUE(saved) << saved.message.toStdString();
        EXPECT_EQ(classOf(written, c.added.section(u';', 0, 0)), c.expectedClass);
        EXPECT_EQ(classOf(written, "102"), classOf(c.editor, "102")) << "the editor's own lines";
    }
}

// ---------------------------------------------------------------------------------------------
// Participants deleted in the editor: their relay runners and time records

namespace {

class RemovedParticipantsTest : public ::testing::Test {
protected:
    // Stores the event with runner lines and time records of 101 and 104, and opens the model.
    void openEvent(const QString& captureMask)
    {
        // The fixture treats a mask of 3 or more as a lap event and writes lap records; otherwise
        // it writes time records, and recordNumbers reads with the same choice.
        lapRecords = captureMask.toInt() >= 3;
        ASSERT_TRUE(textfile::writeLines(eventPath, mappingEvent(captureMask)).ok());
        // 104 gets two runners and 101 one, so removing 104 must drop two relay lines.
        ASSERT_TRUE(textfile::writeLines(
            StaffeldateiName(eventPath), { "101;1;Berg;Arne;", "104;1;Dorn;Dirk;", "104;2;Dorn;Dora;" })
                        .ok());
        if (lapRecords)
            ASSERT_TRUE(
                timingrecords::writeFile(resultsPath, QList<TRundenSatz> { lapRecord(101), lapRecord(104) }).ok());
        else
            ASSERT_TRUE(
                timingrecords::writeFile(resultsPath, QList<TZwischenZeiten> { timeRecord(101), timeRecord(104) })
                    .ok());
        document.setEvent(eventPath);
        ASSERT_TRUE(document.TeilnehmerLaden().ok());
        state.Zeitmesssystem = TimingSystem::BrindleSeriell;
        state.Bearbeitungsmodus = EventEditorMode::AktuelleVeranstaltung;
        // The model is opened on the event's own date, 14.06.2025, after the participants are
        // loaded and the shared state is set.
        ASSERT_TRUE(model.open(QDate(2025, 6, 14)).ok());
    }

    static TZwischenZeiten timeRecord(int number)
    {
        TZwischenZeiten r;
        r.Startnr = number;
        r.Disziplin = QStringLiteral("10 km");
        r.Status = QStringLiteral("OK");
        return r;
    }
    static TRundenSatz lapRecord(int number)
    {
        TRundenSatz r;
        r.Startnr = number;
        r.Disziplin = QStringLiteral("10 km");
        r.Charakter = 3;
        return r;
    }

    QStringList relayLines() const
    {
        QStringList lines;
        EXPECT_TRUE(textfile::readLines(StaffeldateiName(eventPath), lines).ok());
        return lines;
    }
    QList<int> recordNumbers() const
    {
        QList<int> numbers;
        if (lapRecords) {
            QList<TRundenSatz> records;
            EXPECT_TRUE(timingrecords::readFile(resultsPath, records).ok());
            for (const TRundenSatz& r : records)
                numbers.append(r.Startnr);
        } else {
            QList<TZwischenZeiten> records;
            EXPECT_TRUE(timingrecords::readFile(resultsPath, records).ok());
            for (const TZwischenZeiten& r : records)
                numbers.append(r.Startnr);
        }
        return numbers;
    }

    test::TempProgramFolder folder;
    test::TestSession services;
    // state and document are references into services, and model is built from its session, so all
    // three must be declared after services.
    SharedState& state = services.state();
    EventDocument& document = services.document();
    EventEditorModel model { services.session };
    // The event and results files lie in the fixture's program folder, which is declared first.
    QString eventPath = folder.file(QStringLiteral("Lauf.vca"));
    QString resultsPath = folder.file(QStringLiteral("Lauf.vrz"));
    bool lapRecords = false;
};

} // namespace

TEST_F(RemovedParticipantsTest, TheyLoseRunnersAndRecordsWhenTheSaveHasWrittenTheCopyNotBefore)
{
    // Time records, and the lap records of a lap event (first competition's capture mask 3).
    for (const QString& mask : { QStringLiteral("1"), QStringLiteral("3") }) {
        SCOPED_TRACE(mask.toStdString());
        openEvent(mask);
        // The removal changes only the model's copy: 104 leaves its event lines at once and is
        // remembered for the save.
        model.removeParticipants({ "104" });
        EXPECT_TRUE(model.VeranstaltungGeaendert());
        EXPECT_EQ(classOf(model.Veranstaltungsdaten(), "104"), "(none)");
        EXPECT_EQ(model.removedParticipants(), QSet<int> { 104 });
        EXPECT_EQ(relayLines().size(), 3) << "nothing leaves the files before the save";
        EXPECT_EQ(recordNumbers(), (QList<int> { 101, 104 }));

        // After the save the relay file, the document's relay list and the records hold 101 only,
        // and the remembered set is empty.
        const EditorSaveResult saved = model.save();
        ASSERT_TRUE(saved.saved) << saved.error.toStdString();
        EXPECT_TRUE(saved.loadError.isEmpty()) << saved.loadError.toStdString();
        QStringList onDisk;
        ASSERT_TRUE(textfile::readLines(eventPath, onDisk).ok());
        EXPECT_EQ(classOf(onDisk, "104"), "(none)");
        EXPECT_EQ(relayLines(), QStringList { "101;1;Berg;Arne;" });
        EXPECT_EQ(document.Staffelliste(), QStringList { "101;1;Berg;Arne;" });
        EXPECT_EQ(recordNumbers(), QList<int> { 101 });
        EXPECT_TRUE(model.removedParticipants().isEmpty());
    }
}

TEST_F(RemovedParticipantsTest, AParticipantTheServerChangedMeanwhileStaysWithItsRunnersAndRecords)
{
    openEvent(QStringLiteral("1"));
    model.removeParticipants({ "104" });
    QStringList disk = mappingEvent();
    // The server gives 104 a birth year, so its line on disk no longer equals the one the editor
    // loaded and removed.
    disk[disk.indexOf(participant("104", "", "10 km", "M 40"))] = participant("104", "1980", "10 km", "M 40");
    ASSERT_TRUE(textfile::writeLines(eventPath, disk).ok());

    const EditorSaveResult saved = model.save();
    ASSERT_TRUE(saved.saved) << saved.error.toStdString();
    QStringList onDisk;
    ASSERT_TRUE(textfile::readLines(eventPath, onDisk).ok());
    // The save keeps the changed 104 and, with it, its runners and records.
    EXPECT_EQ(classOf(onDisk, "104"), "M 40");
    EXPECT_EQ(relayLines().size(), 3);
    EXPECT_EQ(recordNumbers(), (QList<int> { 101, 104 }));
}
