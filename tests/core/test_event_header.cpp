/*
 * Tests the reader of an event file's header. It decides whether a file is opened by its version
 * tag and its shape, finds header lines by their section anchors, and turns those lines into flags
 * and the participant count in the shared state. Each test builds its file with event(), which
 * places the mapping flag at index 6, the timing system at index 7 and the number-range flag right
 * after "[Nummernkreise]".
 */
#include "core/event_header.h"

#include <gtest/gtest.h>

using namespace velocan;

namespace {

QStringList event(const QString& line0, const QString& mapping, const QString& system, const QString& ranges,
    const QStringList& competitions, int participants)
{
    // Indices run 0 for the version tag, 1 for "[Veranstaltung]", 2 to 5 for name, club, place and
    // date, 6 for mapping, 7 for the system and 8 to 10 for the remaining header lines, so header
    // line n sits at index n.
    QStringList l = { line0, "[Veranstaltung]", "Lauf", "LG", "Ort", "01.05.2024", mapping, system, "False;0", "0", "0",
        "[Altersklassenmapping]", "[Startgeldsaetze]", "[Startgeldkorrektur]", "[Nummernkreise]", ranges, "[Klassen]",
        "[Wettbewerbe]" };
    l += competitions;
    l += QStringList { "[Sonderwertung]", "[Mannschaftswertung]", "[Negativliste]", "Volkssport;ohne Verein; ;",
        "[Teilnehmer]" };
    for (int i = 1; i <= participants; ++i)
        l += QStringLiteral("%1;A;B;;;10 km;M 30;99:99:99,99;;0;0;;GER;-1;;;;;0;0;").arg(i);
    // Without this closing line, check() reports NotAnEventFile, as the last case of the first
    // test shows.
    l += "[Ende]";
    return l;
}

} // namespace

TEST(EventHeader, VersionAndShapeDecideWhetherAFileIsOpened)
{
    // check() writes the version number it read into `found` even when it refuses the file.
    std::optional<int> found;
    EXPECT_EQ(eventheader::check(event("VELOCAN - WETTKAMPFDATEI[10]", "0", "0", "False", {}, 0), &found),
        eventheader::Check::Ok);
    EXPECT_EQ(eventheader::check(event("VELOCAN - WETTKAMPFDATEI[9]", "0", "0", "False", {}, 0), &found),
        eventheader::Check::OtherVersion);
    EXPECT_EQ(found, 9);
    EXPECT_EQ(eventheader::check(event("VELOCAN - WETTKAMPFDATEI", "0", "0", "False", {}, 0), &found),
        eventheader::Check::OtherVersion);
    // A tag without a bracketed number still counts as an event file, but from an unknown version.
    EXPECT_EQ(found, std::nullopt);
    EXPECT_EQ(eventheader::check({ "Name;Vorname;", "Meier;Jan;" }), eventheader::Check::NotAnEventFile);
    QStringList noEnd = event("VELOCAN - WETTKAMPFDATEI[10]", "0", "0", "False", {}, 1);
    noEnd.removeLast();
    EXPECT_EQ(eventheader::check(noEnd), eventheader::Check::NotAnEventFile);
}

TEST(EventHeader, HeaderValuesReachTheSharedState)
{
    SharedState state;
    state.ZeitmessStrecken = QStringList { "alt" };
    state.Zeitmessfamilie = TimingFamily::Zordex;
    const QStringList lines = event(
        "VELOCAN - WETTKAMPFDATEI[10]", "1", "2", "True", { "10 km", "1;0;0;", "0:00:00,0;0;0;", "[----------]" }, 3);
    eventheader::applyToState(lines, state);
    EXPECT_TRUE(state.MappingAktiv);
    EXPECT_EQ(state.Zeitmesssystem, TimingSystem::CorvaneNetzwerk);
    EXPECT_TRUE(state.NummernkreiseAktiv);
    EXPECT_EQ(state.TeilnehmerAnzahl, 3);
    EXPECT_TRUE(state.ZeitmessStrecken.isEmpty());
    EXPECT_TRUE(eventheader::hasCompetitions(lines));

    // Values that are no flag leave the state as it was; without a timing family there is no system.
    state.Zeitmessfamilie = TimingFamily::Keine;
    const QStringList odd = event("VELOCAN - WETTKAMPFDATEI[10]", "x", "zwei", "vielleicht", {}, 0);
    eventheader::applyToState(odd, state);
    EXPECT_TRUE(state.MappingAktiv);
    EXPECT_TRUE(state.NummernkreiseAktiv);
    EXPECT_EQ(state.Zeitmesssystem, TimingSystem::Keines);
    EXPECT_EQ(state.TeilnehmerAnzahl, 0);
    // With an empty competition list, "[Wettbewerbe]" is followed directly by "[Sonderwertung]",
    // so hasCompetitions() returns false.
    EXPECT_FALSE(eventheader::hasCompetitions(odd));
}

TEST(EventHeader, HeaderLinesAreFoundAsEveryReaderFindsThem)
{
    const QStringList sound = event("VELOCAN - WETTKAMPFDATEI[10]", "1", "2", "True", {}, 0);
    // In the unshifted file every header line number equals its list index.
    for (int number = 2; number <= 10; ++number)
        EXPECT_EQ(eventheader::lineIndex(sound, number), number) << number;
    EXPECT_EQ(eventheader::lineIndex(sound, 1), -1);
    EXPECT_EQ(eventheader::lineIndex(sound, 11), -1);
    EXPECT_EQ(eventheader::lineText(sound, 6), "1");

    // Lines 2 to 6 hang off "[Veranstaltung]", lines 8 to 10 off "[Altersklassenmapping]".
    QStringList shifted = sound;
    shifted.insert(1, "eine Zeile zu viel");
    EXPECT_EQ(eventheader::lineIndex(shifted, 6), 7);
    EXPECT_EQ(eventheader::lineIndex(shifted, 8), 9);
    EXPECT_EQ(eventheader::lineIndex(shifted, 7), 7);
    QStringList damaged = sound;
    damaged.removeAt(1); // no "[Veranstaltung]"
    EXPECT_EQ(eventheader::lineIndex(damaged, 6), -1);
    // When the anchor is missing, the mapping flag stays unset instead of being read from a wrong
    // line.
    EXPECT_EQ(eventheader::headerFlags(damaged).MappingAktiv, std::nullopt);
    EXPECT_EQ(eventheader::lineIndex({ "VELOCAN - WETTKAMPFDATEI[10]", "[Veranstaltung]" }, 7), -1);
}

TEST(EventHeader, HeaderFlagsFromTheLines)
{
    const struct {
        const char* mapping;
        const char* system;
        const char* ranges;
        std::optional<bool> MappingAktiv;
        TimingSystem Zeitmesssystem;
        std::optional<bool> NummernkreiseAktiv;
    } cases[] = {
        { "1", "2", "True", true, TimingSystem::CorvaneNetzwerk, true },
        { "0", "0", "False", false, TimingSystem::BrindleSeriell, false },
        { "x", "zwei", "vielleicht", std::nullopt, TimingSystem::BrindleSeriell, std::nullopt },
        { "", "3", "", std::nullopt, TimingSystem::PacemarkNetzwerk, std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mapping);
        const eventheader::HeaderFlags flags
            = eventheader::headerFlags(event("VELOCAN - WETTKAMPFDATEI[10]", c.mapping, c.system, c.ranges, {}, 0));
        EXPECT_EQ(flags.MappingAktiv, c.MappingAktiv);
        EXPECT_EQ(flags.Zeitmesssystem, c.Zeitmesssystem);
        EXPECT_EQ(flags.NummernkreiseAktiv, c.NummernkreiseAktiv);
    }
}

// Line 7 names the timing system by its number; the number goes out again as it came in (to the
// lap-counting program, and into line 7 when the editor writes it), also one outside the known
// systems. A line that is no number names system 0.
TEST(EventHeader, Line7NamesTheTimingSystemAndItsNumberGoesOutUnchanged)
{
    const struct {
        const char* line7;
        TimingSystem system;
        const char* written;
    } cases[] = {
        { "0", TimingSystem::BrindleSeriell, "0" },
        { "1", TimingSystem::CorvaneSeriell, "1" },
        { "2", TimingSystem::CorvaneNetzwerk, "2" },
        { "3", TimingSystem::PacemarkNetzwerk, "3" },
        { "-1", TimingSystem::Keines, "-1" },
        { "7", timingSystemFromNumber(7), "7" },
        { "x", TimingSystem::BrindleSeriell, "0" },
        { "", TimingSystem::BrindleSeriell, "0" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line7);
        const QStringList lines = event("VELOCAN - WETTKAMPFDATEI[10]", "0", c.line7, "False", {}, 0);
        SharedState state;
        state.Zeitmesssystem = TimingSystem::PacemarkNetzwerk;
        eventheader::applyHeaderFlags(lines, state);
        EXPECT_EQ(state.Zeitmesssystem, c.system);
        EXPECT_EQ(timingSystemText(state.Zeitmesssystem), QString::fromLatin1(c.written));
    }
}

// Opening an event without a timing family leaves no timing system; the editor's save only takes
// the flags again and keeps the system the user chose.
TEST(EventHeader, OnlyOpeningClearsTheTimingSystemWithoutAFamily)
{
    const QStringList lines = event("VELOCAN - WETTKAMPFDATEI[10]", "1", "2", "True", {}, 4);
    SharedState state;
    state.ZeitmessStrecken = QStringList { "bleibt" };
    state.TeilnehmerAnzahl = 17;
    // applyHeaderFlags sets only the three flags, so the timing courses and the count set above
    // survive.
    eventheader::applyHeaderFlags(lines, state);
    EXPECT_TRUE(state.MappingAktiv);
    EXPECT_EQ(state.Zeitmesssystem, TimingSystem::CorvaneNetzwerk);
    EXPECT_TRUE(state.NummernkreiseAktiv);
    EXPECT_EQ(state.ZeitmessStrecken, QStringList { "bleibt" });
    EXPECT_EQ(state.TeilnehmerAnzahl, 17);

    eventheader::applyToState(lines, state);
    EXPECT_EQ(state.Zeitmesssystem, TimingSystem::Keines);
    EXPECT_TRUE(state.ZeitmessStrecken.isEmpty());
    EXPECT_EQ(state.TeilnehmerAnzahl, 4);
}
