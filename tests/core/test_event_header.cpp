#include "core/event_header.h"

#include <gtest/gtest.h>

using namespace velocan;

namespace {

QStringList event(const QString& line0, const QString& mapping, const QString& system, const QString& ranges,
    const QStringList& competitions, int participants)
{
    QStringList l = { line0, "[Veranstaltung]", "Lauf", "LG", "Ort", "01.05.2024", mapping, system, "False;0", "0", "0",
        "[Altersklassenmapping]", "[Startgeldsaetze]", "[Startgeldkorrektur]", "[Nummernkreise]", ranges, "[Klassen]",
        "[Wettbewerbe]" };
    l += competitions;
    l += QStringList { "[Sonderwertung]", "[Mannschaftswertung]", "[Negativliste]", "Volkssport;ohne Verein; ;",
        "[Teilnehmer]" };
    for (int i = 1; i <= participants; ++i)
        l += QStringLiteral("%1;A;B;;;10 km;M 30;99:99:99,99;;0;0;;GER;-1;;;;;0;0;").arg(i);
    l += "[Ende]";
    return l;
}

} // namespace

TEST(EventHeader, VersionAndShapeDecideWhetherAFileIsOpened)
{
    std::optional<int> found;
    EXPECT_EQ(eventheader::check(event("VELOCAN - WETTKAMPFDATEI[10]", "0", "0", "False", {}, 0), &found),
        eventheader::Check::Ok);
    EXPECT_EQ(eventheader::check(event("VELOCAN - WETTKAMPFDATEI[9]", "0", "0", "False", {}, 0), &found),
        eventheader::Check::OtherVersion);
    EXPECT_EQ(found, 9);
    EXPECT_EQ(eventheader::check(event("VELOCAN - WETTKAMPFDATEI", "0", "0", "False", {}, 0), &found),
        eventheader::Check::OtherVersion);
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
    state.Zeitmessfamilie = "Zordex";
    const QStringList lines = event(
        "VELOCAN - WETTKAMPFDATEI[10]", "1", "2", "True", { "10 km", "1;0;0;", "0:00:00,0;0;0;", "[----------]" }, 3);
    eventheader::applyToState(lines, state);
    EXPECT_TRUE(state.MappingAktiv);
    EXPECT_EQ(state.Zeitmesssystem, 2);
    EXPECT_TRUE(state.NummernkreiseAktiv);
    EXPECT_EQ(state.TeilnehmerAnzahl, 3);
    EXPECT_TRUE(state.ZeitmessStrecken.isEmpty());
    EXPECT_TRUE(eventheader::hasCompetitions(lines));

    // Values that are no flag leave the state as it was; without a timing family there is no system.
    state.Zeitmessfamilie.clear();
    const QStringList odd = event("VELOCAN - WETTKAMPFDATEI[10]", "x", "zwei", "vielleicht", {}, 0);
    eventheader::applyToState(odd, state);
    EXPECT_TRUE(state.MappingAktiv);
    EXPECT_TRUE(state.NummernkreiseAktiv);
    EXPECT_EQ(state.Zeitmesssystem, -1);
    EXPECT_EQ(state.TeilnehmerAnzahl, 0);
    EXPECT_FALSE(eventheader::hasCompetitions(odd));
}
