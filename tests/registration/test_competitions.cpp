/*
 * Exercises the competition editor over event-file lines: reading a block's attribute lines in
 * their current and older short forms, agreement with the lookups used elsewhere, the dialog
 * checks and the lines they produce, and creating, renaming, deleting and changing the classes of
 * competitions. In [Wettbewerbe] each competition is a block of its name, an attribute line, a
 * split-time line, one line per admitted class and a terminator line. The damaged-file tests build
 * copies of the fixture that are cut off or lack one block line, run every change on them, and
 * compare what competitionblocks reads of each other competition before and after. A last test
 * applies the same rule to the other sections made of terminated blocks.
 */
#include "core/competition_block.h"
#include "core/event_lines.h"
#include "core/event_lookups.h"
#include "registration/age_class_mapping.h"
#include "registration/competitions.h"
#include "registration/event_definition.h"
#include "registration/fee_rates.h"
#include "registration/special_scorings.h"
#include "registration/team_scorings.h"
#include "tests/registration/definition_fixture.h"

#include <gtest/gtest.h>

#include <QMap>

#include <functional>
#include <optional>

using namespace velocan;
using velocan::test::definitionEvent;
using velocan::test::sectionOf;

namespace {
// Inserts a block named Lauf, with the two given attribute lines, no admitted classes and a
// terminator, just before [Sonderwertung], so it becomes the last block of [Wettbewerbe] in a new
// event.
QStringList eventWithBlock(const QString& line2, const QString& line3)
{
    QStringList lines = EventDefinition::newEvent({}, {}, {}, QDate(2025, 1, 1), {});
    const qsizetype at = lines.indexOf("[Sonderwertung]");
    const QStringList block = { "Lauf", line2, line3, "[----------]" };
    for (qsizetype k = 0; k < block.size(); ++k)
        lines.insert(at + k, block.at(k));
    return lines;
}
} // namespace

TEST(Competitions, ReadsTheCurrentAndTheOlderShortForms)
{
    struct Case {
        const char* line2;
        const char* line3;
        int mask, lapMode, laps;
        const char* start;
        int relay, splits, net;
        const char* legs;
    };
    // The first line splits into mask 1, lap mode 0, 0 laps, start 10:00 and relay size 4, and the
    // second into split count 2, net mode 1 and the leg names that follow. The older forms fill
    // what they lack with 0 and a start of 00:00. The three-field form keeps lap mode 2 with 10
    // laps only for mask 3, and non-numbers in number fields become 0 while a text start time is
    // kept.
    const Case cases[] = {
        { "1;0;0;10:00;4;", "0:00:00,0;2;1;Start;Mitte;Ziel;", 1, 0, 0, "10:00", 4, 2, 1, "Start;Mitte;Ziel;" },
        { "2", "0:00:00,0;0;1", 2, 0, 0, "00:00", 0, 0, 1, "" }, // mask alone, net mode without ';'
        { "3;2;10;", "0:00:00,0;0;", 3, 2, 10, "00:00", 0, 0, 0, "" }, // three fields
        { "1;2;10;", "0:00:00,0;3;0", 1, 0, 0, "00:00", 0, 3, 0, "" }, // laps ignored below mask 3
        { "4;x;y;09:30;z;", "0:00:00,0;a;b;", 4, 0, 0, "09:30", 0, 0, 0, "" }, // non-numbers read as 0
    };
    for (const Case& c : cases) {
        QStringList lines = eventWithBlock(c.line2, c.line3);
        const auto a = Competitions(lines).read("Lauf");
        ASSERT_TRUE(a) << c.line2;
        EXPECT_EQ(a->Erfassungsmaske, c.mask) << c.line2;
        EXPECT_EQ(a->Rundenmodus, c.lapMode) << c.line2;
        EXPECT_EQ(a->Rundenzahl, c.laps) << c.line2;
        EXPECT_EQ(a->Startzeit, c.start) << c.line2;
        EXPECT_EQ(a->Staffelgroesse, c.relay) << c.line2;
        EXPECT_EQ(a->Zwischenzeitenzahl, c.splits) << c.line2;
        EXPECT_EQ(a->Zwischenzeitnahme, c.splits > 0) << c.line2;
        EXPECT_EQ(a->Nettomodus, c.net) << c.line2;
        EXPECT_EQ(a->Einzelstrecken, c.legs) << c.line2;
    }
    // A mask that is not a number is the one case that makes the whole block unreadable.
    QStringList broken = eventWithBlock("x;0;0;", "0:00:00,0;0;0;");
    EXPECT_FALSE(Competitions(broken).read("Lauf"));
}

// The editor and the lookups of timing and output read a block through the same reader, so an older
// short form means the same in every window.
TEST(Competitions, ShortFormsReadTheSameThroughTheLookups)
{
    const struct {
        const char* line2;
        const char* line3;
    } cases[] = {
        { "1;0;0;10:00;4;", "0:00:00,0;2;1;Start;Mitte;Ziel;" },
        { "2", "0:00:00,0;0;1" },
        { "2", "0:00:00,0;0;2" },
        { "3;2;10;", "0:00:00,0;0;" },
        { "4;1;5", "0:00:00,0;3" },
        { "1;0;0;;0;", "0:00:00,0;0;0;" },
        { "1;0;0;09:30; 3 ;", "0:00:00,0; 2 ;1;A;" },
        { "0;0;0;00:00;0;", "0:00:00,0" },
    };
    // Each lookup must give the same value the editor's reader gives for this block; a split count
    // the lookup cannot give counts as 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.line2) + " / " + c.line3);
        QStringList lines = eventWithBlock(c.line2, c.line3);
        const auto a = Competitions(lines).read("Lauf");
        ASSERT_TRUE(a);
        EXPECT_EQ(ErfassungsmaskeLesen(lines, "Lauf").toInt(), a->Erfassungsmaske);
        EXPECT_EQ(ErsteErfassungsmaske(lines), a->Erfassungsmaske);
        EXPECT_EQ(StartzeitLesen(lines, "Lauf"), a->Startzeit);
        EXPECT_EQ(StaffelgroesseLesen(lines, "Lauf"), a->Staffelgroesse);
        EXPECT_EQ(ZwischenzeitenAnzahl(lines, "Lauf").value_or(0), a->Zwischenzeitenzahl);
        EXPECT_EQ(NettomodusLesen(lines, "Lauf"), a->Nettomodus);
    }
}

TEST(Competitions, DialogChecksAndTheLinesTheyGive)
{
    CompetitionInput plain;
    plain.name = "10 km";
    plain.captureMask = 1;
    auto check = Competitions::checkInput(plain);
    ASSERT_TRUE(check.ok());
    // A plain input with only a name and mask 1 gives the default lines: no laps, start 00:00, no
    // relay, no split times and net mode 0.
    EXPECT_EQ(Competitions::attributeLine(check.attributes), "1;0;0;00:00;0;");
    EXPECT_EQ(Competitions::splitLine(check.attributes), "0:00:00,0;0;0;");

    CompetitionInput legs = plain;
    legs.splitTiming = true;
    legs.splitCount = "2";
    // With two split times, the names Schwimmen, empty, Rad, Lauf, empty are written as
    // Schwimmen;Rad;, while Schwimmen, Rad, Lauf are written in full. With five split times the
    // same three names are not written at all.
    legs.legNames = { "Schwimmen", "", "Rad", "Lauf", "" };
    check = Competitions::checkInput(legs);
    ASSERT_TRUE(check.ok());
    EXPECT_EQ(Competitions::splitLine(check.attributes), "0:00:00,0;2;0;Schwimmen;Rad;");
    legs.legNames = { "Schwimmen", "Rad", "Lauf" };
    EXPECT_EQ(Competitions::splitLine(Competitions::checkInput(legs).attributes), "0:00:00,0;2;0;Schwimmen;Rad;Lauf;");
    legs.splitCount = "5";
    EXPECT_EQ(Competitions::splitLine(Competitions::checkInput(legs).attributes), "0:00:00,0;5;0;");

    CompetitionInput laps = plain;
    laps.captureMask = 3;
    laps.lapsExclusive = true;
    laps.lapsExclusiveCount = "10";
    // Exclusive laps under mask 3 are written as lap mode 2 followed by the lap count.
    EXPECT_TRUE(Competitions::attributeLine(Competitions::checkInput(laps).attributes).startsWith("3;2;10;"));

    CompetitionInput relay = plain;
    relay.relay = true;
    relay.relaySize = "4";
    EXPECT_EQ(Competitions::checkInput(relay).attributes.Staffelgroesse, 4);

    struct Refusal {
        std::function<void(CompetitionInput&)> change;
        EditFocus focus;
    };
    // Each entry changes one field of the plain input and must give exactly one refusal, whose
    // focus points at that field: an empty name, a semicolon or 31 characters in the name; a
    // negative mask; relay sizes 1 and 11, where 4 passes; 0 additional laps; an empty exclusive
    // lap count; 11 split times; and a leg name with a semicolon.
    const QList<Refusal> refusals = {
        { [](CompetitionInput& i) { i.name.clear(); }, EditFocus::Name },
        { [](CompetitionInput& i) { i.name = "A;B"; }, EditFocus::Name },
        { [](CompetitionInput& i) { i.name = QString(31, u'x'); }, EditFocus::Name },
        { [](CompetitionInput& i) { i.captureMask = -1; }, EditFocus::CaptureMask },
        { [](CompetitionInput& i) {
             i.relay = true;
             i.relaySize = "1";
         },
            EditFocus::RelaySize },
        { [](CompetitionInput& i) {
             i.relay = true;
             i.relaySize = "11";
         },
            EditFocus::RelaySize },
        { [](CompetitionInput& i) {
             i.lapsAdditional = true;
             i.lapsAdditionalCount = "0";
         },
            EditFocus::LapsAdditional },
        { [](CompetitionInput& i) {
             i.lapsExclusive = true;
             i.lapsExclusiveCount = "";
         },
            EditFocus::LapsExclusive },
        { [](CompetitionInput& i) {
             i.splitTiming = true;
             i.splitCount = "11";
         },
            EditFocus::SplitCount },
        { [](CompetitionInput& i) {
             i.splitTiming = true;
             i.splitCount = "1";
             i.legNames = { "a;b" };
         },
            EditFocus::LegNames },
    };
    for (const Refusal& r : refusals) {
        CompetitionInput input = plain;
        r.change(input);
        const auto result = Competitions::checkInput(input);
        ASSERT_EQ(result.refusals.size(), 1);
        EXPECT_EQ(result.refusals.first().focus, r.focus);
    }
    CompetitionInput both;
    EXPECT_EQ(Competitions::checkInput(both).refusals.size(), 2); // every failed check is reported
}

TEST(Competitions, CreateAppendsTheBlockAndTheRangeLine)
{
    QStringList lines = definitionEvent();
    Competitions competitions(lines);
    CompetitionAttributes a;
    a.BearbeiteterWettbewerb = "Walking";
    a.Erfassungsmaske = 0;
    const EditResult r = competitions.create(a);
    ASSERT_TRUE(r);
    // Index 3 is the new competition's place after the fixture's three, and its range line
    // Walking;, with no numbers, goes at the end of [Nummernkreise].
    EXPECT_EQ(r.index, 3);
    EXPECT_EQ(sectionOf(lines, "[Nummernkreise]").last(), "Walking;");
    // The fixture's [Wettbewerbe] section has 19 lines, so the new four-line block follows them.
    EXPECT_EQ(sectionOf(lines, "[Wettbewerbe]").mid(19),
        QStringList({ "Walking", "0;0;0;00:00;0;", "0:00:00,0;0;0;", "[----------]" }));
    EXPECT_FALSE(competitions.create(a)); // the name is taken
}

TEST(Competitions, RenameRewritesWholeFieldsOnly)
{
    QStringList lines = definitionEvent();
    Competitions competitions(lines);
    // A different name needs confirmation; keeping the same name does not.
    EXPECT_TRUE(competitions.renameNeedsConfirmation("5 km", "5 km Lauf"));
    EXPECT_FALSE(competitions.renameNeedsConfirmation("5 km", "5 km"));
    auto a = *competitions.read("5 km");
    a.BearbeiteterWettbewerb = "15 km";
    EXPECT_FALSE(competitions.change("5 km", a)); // taken by another competition
    a.BearbeiteterWettbewerb = "5 km Lauf";
    a.Startzeit = "09:00";
    const EditResult r = competitions.change("5 km", a);
    ASSERT_TRUE(r);
    EXPECT_EQ(r.message, QStringLiteral("Alle Einträge wurden geändert."));

    // The renamed competition keeps its place between 10 km and 15 km, and it keeps its admitted
    // classes.
    EXPECT_EQ(competitions.names(), QStringList({ "10 km", "5 km Lauf", "15 km" }));
    EXPECT_EQ(competitions.admittedClasses("5 km Lauf"), QStringList({ "M 30", "W 30" }));
    EXPECT_EQ(competitions.read("5 km Lauf")->Startzeit, "09:00");
    // Lines where 5 km is a whole field are rewritten: the range line, the fee scope line and the
    // special-scoring line. 15 km, whose text ends the same way, and the club 5 km Club are left
    // alone.
    EXPECT_TRUE(lines.contains("5 km Lauf;"));
    EXPECT_TRUE(lines.contains("5 km Lauf;200;299;203;"));
    EXPECT_EQ(lines.count("5 km Lauf;"), 2); // fee scope line and special-scoring competition line
    EXPECT_FALSE(lines.contains("5 km;"));
    EXPECT_EQ(lines.count("15 km;"), 3); // "15 km" keeps its range line, fee scope and special scoring
    EXPECT_EQ(lines.count("15 km"), 2); // its competition block and its team scoring
    // Participant lines change only in their sixth field, the competition.
    EXPECT_TRUE(lines.contains(
        "201;Carla;Dorn;LG Beispiel;1992;5 km Lauf;W 30;99:99:99,99;[1]$;0;0;08,00{00,00};GER;-1;;;;;0;0;"));
    EXPECT_TRUE(
        lines.contains("102;Bernd;Clausen;5 km Club;1988;10 km;MAK;99:99:99,99;;0;0;15,00{-15,00};GER;-1;;;;;0;0;"));
    EXPECT_TRUE(
        lines.contains("205;Dieter;Ernst;M 30;1993;15 km;M 30;99:99:99,99;[3]$;0;0;00,00{00,00};GER;-1;;;;;0;0;"));
}

TEST(Competitions, DeleteIsGuardedAndTakesItsReferencesAlong)
{
    QStringList lines = definitionEvent();
    Competitions competitions(lines);
    // 5 km still has a participant, so deletion is refused; an empty name instead asks for a
    // selection.
    EXPECT_TRUE(competitions.checkRemove("5 km").message.startsWith(
        QStringLiteral("Sie können den gewählten Wettbewerb  nicht entfernen")));
    EXPECT_TRUE(competitions.checkRemove("").message.startsWith(QStringLiteral("Bitte markieren Sie den Wettbewerb")));

    // Move participant 201 away; "5 km Club" and "15 km" still mention the name as text.
    lines.removeAt(
        lines.indexOf("201;Carla;Dorn;LG Beispiel;1992;5 km;W 30;99:99:99,99;[1]$;0;0;08,00{00,00};GER;-1;;;;;0;0;"));
    ASSERT_TRUE(competitions.remove("5 km"));
    EXPECT_EQ(competitions.names(), QStringList({ "10 km", "15 km" }));
    // Deleting 5 km also drops its range line from [Nummernkreise].
    EXPECT_EQ(sectionOf(lines, "[Nummernkreise]"), QStringList({ "True", "10 km;100;199;120;", "15 km;" }));
    // Special scoring 1 goes; 1002 and 3 move up to 1001 and 2, and the marks follow.
    EXPECT_EQ(sectionOf(lines, "[Sonderwertung]"),
        QStringList({ "[1001]", "Vereinswertung", "10 km;", "MAK;", "[-------]", "[2]", "Lange Runde", "15 km;",
            "M 35;", "[-------]" }));
    // Participant lines carry special-scoring numbers in brackets, so they follow the renumbering.
    EXPECT_TRUE(lines.contains(
        "101;Anna;Berg;SV M 30 Team;1990;10 km;W 30;99:99:99,99;[1001]$;1;0;12,50{00,00};GER;-1;;;;;0;0;"));
    EXPECT_TRUE(
        lines.contains("205;Dieter;Ernst;M 30;1993;15 km;M 30;99:99:99,99;[2]$;0;0;00,00{00,00};GER;-1;;;;;0;0;"));
    // Fee groups stay; the other sections are untouched.
    EXPECT_TRUE(lines.contains("5 km;"));
    EXPECT_EQ(sectionOf(lines, "[Mannschaftswertung]").first(), "15 km");
    EXPECT_EQ(sectionOf(lines, "[Altersklassenmapping]").first(), "10 km");
}

TEST(Competitions, AdmitWithdrawAndMoveClasses)
{
    QStringList lines = definitionEvent();
    Competitions competitions(lines);
    CompetitionAttributes a;
    a.BearbeiteterWettbewerb = "Neu";
    a.Erfassungsmaske = 1;
    ASSERT_TRUE(competitions.create(a));
    // Standard order is M 30, M 35, W 30: W 30 first, then M 30, gives M 30, W 30.
    EXPECT_EQ(competitions.admitClasses("Neu", { "W 30" }).index, 1);
    EXPECT_EQ(competitions.admitClasses("Neu", { "M 30", "W 30" }).index, 1);
    EXPECT_EQ(competitions.admittedClasses("Neu"), QStringList({ "M 30", "W 30" }));
    // moveClass with -1 moves W 30 one place up and returns its new index, 0; a further move up
    // from the top is refused.
    EXPECT_EQ(competitions.moveClass("Neu", "W 30", -1).index, 0);
    EXPECT_EQ(competitions.admittedClasses("Neu"), QStringList({ "W 30", "M 30" }));
    EXPECT_FALSE(competitions.moveClass("Neu", "W 30", -1));

    // Withdrawing: refused where a participant of this competition has the class, allowed where
    // only a participant of another competition has it; team-class lines lose the class.
    EXPECT_TRUE(competitions.withdrawClass("15 km", "M 30")
                    .message.startsWith(
                        QStringLiteral("Sie können die gewählte Altersklasse aus diesem Wettbewerb  nicht entfernen")));
    ASSERT_TRUE(competitions.withdrawClass("15 km", "W 30"));
    EXPECT_EQ(competitions.admittedClasses("15 km"), QStringList({ "M 30", "M 35" }));
    EXPECT_EQ(sectionOf(lines, "[Mannschaftswertung]").at(7), "W 30;");
    // Neu has no participants, so M 30 can be withdrawn from it.
    ASSERT_TRUE(competitions.withdrawClass("Neu", "M 30"));
    EXPECT_EQ(competitions.admittedClasses("Neu"), QStringList({ "W 30" }));
}

namespace {

// The event file's lines as a damaged or cut-off file may hold them: cut off after every line from
// "[Wettbewerbe]" on, and with each line of "[Wettbewerbe]" left out.
QList<std::pair<QString, QStringList>> damagedCopies(const QStringList& lines)
{
    QList<std::pair<QString, QStringList>> copies;
    const qsizetype header = lines.indexOf(QStringLiteral("[Wettbewerbe]"));
    const qsizetype next = lines.indexOf(QStringLiteral("[Sonderwertung]"));
    for (qsizetype end = header + 1; end < lines.size(); ++end)
        copies.append({ QStringLiteral("cut after line %1 (%2)").arg(end).arg(lines.at(end - 1)), lines.mid(0, end) });
    for (qsizetype i = header + 1; i < next; ++i) {
        QStringList without = lines;
        without.removeAt(i);
        copies.append({ QStringLiteral("line %1 (%2) missing").arg(i).arg(lines.at(i)), without });
    }
    return copies;
}

// What every reader of the file sees of each competition.
struct Seen {
    QString captureMaskText, startTime, legNames;
    std::optional<int> splitCount;
    int netMode = 0;
    QStringList admittedClasses;
    bool operator==(const Seen&) const = default;
};
QMap<QString, Seen> seen(const QStringList& lines)
{
    QMap<QString, Seen> all;
    for (const eventlines::Block& b : competitionblocks::list(lines)) {
        const CompetitionBlock c = competitionblocks::read(lines, b);
        // The first block with a given name wins, so a later block of the same name does not
        // replace it.
        if (!all.contains(c.name))
            all.insert(
                c.name, { c.captureMaskText, c.startTime, c.legNames, c.splitCount, c.netMode, c.admittedClasses });
    }
    return all;
}

bool whole(const QStringList& lines, const QString& name)
{
    // A block counts as whole when it is found, has at least four lines (enough for the name, the
    // two attribute lines and the terminator) and ends on the competition terminator.
    const std::optional<CompetitionBlock> b = competitionblocks::find(lines, name);
    return b && b->block.size() >= 4 && lines.at(b->block.last) == eventlines::WettbewerbEnde;
}

} // namespace

// A damaged event file, cut off anywhere or missing a line of a competition block: every change
// to a competition whose block is cut off (no terminator, or too short for its three lines) is
// refused with a German message and changes nothing; a change to a whole block changes that block
// only, and every other competition reads as before. Nothing is ever written past a block.
TEST(Competitions, ChangesToADamagedBlockAreRefusedAndNothingIsWrittenPastABlock)
{
    using Change = std::function<EditResult(Competitions&, const QString&)>;
    const struct {
        const char* what;
        qsizetype classesNeeded; // a withdrawal or a move needs classes to act on before it looks further
        Change change;
    } changes[] = {
        { "admit classes", 0,
            [](Competitions& c, const QString& name) {
                return c.admitClasses(name, { "M 30", "M 35", "W 30" });
            } },
        { "withdraw a class", 1,
            [](Competitions& c, const QString& name) {
                const QStringList admitted = c.admittedClasses(name);
                return c.withdrawClass(name, admitted.isEmpty() ? QString() : admitted.last());
            } },
        { "move a class", 2,
            [](Competitions& c, const QString& name) {
                const QStringList admitted = c.admittedClasses(name);
                return c.moveClass(name, admitted.value(0), +1);
            } },
        { "change the attributes", 0,
            [](Competitions& c, const QString& name) {
                CompetitionAttributes a = c.read(name).value_or(CompetitionAttributes {});
                a.BearbeiteterWettbewerb = name;
                a.Erfassungsmaske = 2;
                a.Startzeit = QStringLiteral("09:15");
                return c.change(name, a);
            } },
    };
    int refused = 0;
    int done = 0;
    // Every change is tried on every competition of every damaged copy, each time on a fresh copy
    // of the lines.
    for (const auto& [damage, copy] : damagedCopies(definitionEvent())) {
        for (const QString& name : competitionblocks::names(copy)) {
            for (const auto& c : changes) {
                SCOPED_TRACE(damage.toStdString() + ", " + name.toStdString() + ": " + c.what);
                QStringList lines = copy;
                Competitions competitions(lines);
                const EditResult r = c.change(competitions, name);
                // Damage is judged on the unchanged copy: a change to a cut-off block must be
                // refused and leave the lines equal to the copy.
                if (!whole(copy, name)) {
                    ++refused;
                    EXPECT_FALSE(r);
                    EXPECT_EQ(lines, copy) << "nothing changed";
                    // The damaged-block message is expected only when the block holds as many
                    // admitted classes as the change needs; with fewer, the change may be refused
                    // earlier for lack of a class.
                    if (competitions.admittedClasses(name).size() >= c.classesNeeded) {
                        EXPECT_EQ(r.message, eventlines::damagedBlockMessage(eventlines::Wettbewerbe, name));
                    }
                    continue;
                }
                if (!r)
                    continue; // refused for a reason of its own (a participant has the class)
                ++done;
                EXPECT_TRUE(whole(lines, name));
                // The changed competition is taken out of both maps, so only the other
                // competitions are compared.
                QMap<QString, Seen> before = seen(copy);
                QMap<QString, Seen> after = seen(lines);
                before.remove(name);
                after.remove(name);
                EXPECT_EQ(after, before) << "the other competitions read as before";
                const qsizetype header = copy.indexOf(QStringLiteral("[Wettbewerbe]"));
                EXPECT_EQ(lines.mid(0, header), copy.mid(0, header)) << "nothing before the section changed";
            }
        }
    }
    // Both counts must exceed 50, so the damaged copies exercise refusals as well as successful
    // changes.
    EXPECT_GT(refused, 50);
    EXPECT_GT(done, 50);

    // A new competition behind a cut-off last block would be read as part of it.
    for (const auto& [damage, copy] : damagedCopies(definitionEvent())) {
        SCOPED_TRACE(damage.toStdString());
        QStringList lines = copy;
        CompetitionAttributes a;
        a.BearbeiteterWettbewerb = QStringLiteral("Neu");
        a.Erfassungsmaske = 1;
        const EditResult r = Competitions(lines).create(a);
        // create may refuse, and then nothing may change; if it adds Neu, the new block must be
        // whole and every existing competition must read as it did in the copy.
        if (!r) {
            EXPECT_EQ(lines, copy);
            continue;
        }
        EXPECT_TRUE(whole(lines, QStringLiteral("Neu")));
        QMap<QString, Seen> after = seen(lines);
        after.remove(QStringLiteral("Neu"));
        EXPECT_EQ(after, seen(copy));
    }
}

// The smallest damaged files: a competition block cut off right after its name or its second line.
TEST(Competitions, ACompetitionCutOffAtTheEndOfTheFileIsRefused)
{
    // A file of the header line, the event and class sections with one class, and a [Wettbewerbe]
    // section that holds only the name A.
    const QStringList ende = { "VELOCAN - WETTKAMPFDATEI[10]", "[Veranstaltung]", "[Klassen]", "M 30", "30", "34", "1",
        "[Wettbewerbe]", "A" };
    // The four copies end after A's name, after its attribute line, after its split line and after
    // one class line. None has a terminator, yet names() still lists A, and admitting a class is
    // refused with the damaged-block message.
    for (const QStringList& copy : { ende, ende + QStringList { "1;" }, ende + QStringList { "1;", "0:00:00,0;0;0;" },
             ende + QStringList { "1;", "0:00:00,0;0;0;", "M 30" } }) {
        SCOPED_TRACE(copy.join(u'|').toStdString());
        QStringList lines = copy;
        Competitions competitions(lines);
        ASSERT_EQ(competitions.names(), QStringList { "A" });
        const EditResult r = competitions.admitClasses("A", { "M 30" });
        EXPECT_FALSE(r);
        EXPECT_EQ(r.message, eventlines::damagedBlockMessage(eventlines::Wettbewerbe, QStringLiteral("A")));
        EXPECT_TRUE(r.message.contains(QStringLiteral("beschädigt")));
        EXPECT_EQ(lines, copy);
    }
}

// Each section of definition blocks whose last block lost its terminator: a new block appended
// there would be read as part of the damaged one, so each editor refuses to add one, names the
// damaged block and changes nothing; on the whole file each adds its block.
TEST(DefinitionBlocks, NothingIsAppendedBehindABlockThatLostItsTerminator)
{
    using Add = std::function<EditResult(QStringList&)>;
    const struct {
        const char* section;
        const char* terminator; // the last one of the section is left out
        const char* damaged; // the first line of the section's last block
        Add add;
    } cases[] = {
        { "[Wettbewerbe]", "[----------]", "15 km",
            [](QStringList& lines) {
                CompetitionAttributes a;
                a.BearbeiteterWettbewerb = QStringLiteral("Neu");
                a.Erfassungsmaske = 1;
                return Competitions(lines).create(a);
            } },
        { "[Sonderwertung]", "[-------]", "[3]",
            [](QStringList& lines) {
                return SpecialScorings(lines).create({ "Neu", ScoringKind::Individual, "15 km", { "M 30" } });
            } },
        { "[Startgeldsaetze]", "[-----]", "Gruppe 3",
            [](QStringList& lines) {
                return FeeRates(lines).addGroup({ true, true, "15 km" }, { "M 35" }, "20,00", "22,00");
            } },
        { "[Mannschaftswertung]", "[-----]", "15 km",
            [](QStringList& lines) {
                return TeamScorings(lines).store(
                    "10 km", 1, TeamScoringInput { 0, 0, "3", "5", "5", "0", {} }, NegativeListEdit {});
            } },
        { "[Altersklassenmapping]", "[------]", "10 km",
            [](QStringList& lines) {
                // The mapping draft for 5 km creates a combined class M 30-39 holding M 30, and
                // apply writes it; its status is the EditResult the loop checks.
                AgeClassMappingDraft draft(lines, QStringLiteral("5 km"));
                EXPECT_TRUE(draft.createClass(QStringLiteral("M 30-39"), AgeClassMappingDraft::Maennlich));
                draft.addStandardClasses(QStringLiteral("M 30-39"), { "M 30" });
                return AgeClassMappings(lines)
                    .apply(QStringLiteral("5 km"), draft.result(true), QDate(2030, 1, 1))
                    .status;
            } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.section);
        QStringList intact = definitionEvent();
        // The addition is first tried on the whole fixture, so a refusal on the damaged copy can
        // only come from the missing terminator.
        EditResult r = c.add(intact);
        EXPECT_TRUE(r) << r.message.toStdString();

        QStringList damaged = definitionEvent();
        const qsizetype header = damaged.indexOf(QString::fromUtf8(c.section));
        // The next section header is found by walking down until a line is one of the headers in
        // sectionOrder(); lastIndexOf, searching back from there, then finds the section's last
        // terminator.
        qsizetype next = header + 1;
        while (!eventlines::sectionOrder().contains(QStringView(damaged.at(next))))
            ++next;
        const qsizetype terminator = damaged.lastIndexOf(QString::fromUtf8(c.terminator), next);
        ASSERT_GT(terminator, header);
        damaged.removeAt(terminator);
        const QStringList before = damaged;
        r = c.add(damaged);
        EXPECT_FALSE(r);
        EXPECT_EQ(
            r.message, eventlines::damagedBlockMessage(QString::fromUtf8(c.section), QString::fromUtf8(c.damaged)));
        EXPECT_EQ(damaged, before);
    }
}
