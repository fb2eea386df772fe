// The display's small rules: totals, the bib list, age-class places, leaderboards, the parsing of
// queue lines and result lines, the page size and the bounds of the settings.

#include "core/settings.h"
#include "output/infodisplay/info_display.h"
#include "tests/support/qt_printers.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velocan::infodisplay {
namespace {

    TEST(InfoDisplayRules, LapTotalsGetOneSeparator)
    {
        const struct {
            qint64 runden;
            const char* text;
        } cases[] = { { 0, "0" }, { 999, "999" }, { 1234, "1.234" }, { 12345, "12.345" }, { 1234567, "1234.567" } };
        for (const auto& c : cases)
            EXPECT_EQ(FormatGesamtRunden(c.runden), c.text) << c.runden;
    }

    TEST(InfoDisplayRules, DisplayedBibsStayAscendingAndDistinct)
    {
        QStringList nummern;
        // The duplicate 12 and 3 are kept once each, and the order is numeric, so 100 comes after
        // 12.
        for (int n : { 12, 3, 100, 12, 7, 3 })
            AddNumber(nummern, n);
        EXPECT_EQ(nummern, QStringList({ "3", "7", "12", "100" }));
    }

    // First finisher 1, the same time shares the place, the next later one is third; another class
    // or competition counts on its own.
    TEST(InfoDisplayRules, AgeClassPlacesShareEqualTimes)
    {
        AKPlatzierung p;
        EXPECT_EQ(p.platz("10K", "M30", 1000), 1);
        EXPECT_EQ(p.platz("10K", "M30", 1000), 1);
        // Two runners are already ahead of 2000 at 1000, so the next place is 3, not 2.
        EXPECT_EQ(p.platz("10K", "M30", 2000), 3);
        EXPECT_EQ(p.platz("10K", "W30", 2000), 1);
        EXPECT_EQ(p.platz("HM", "M30", 500), 1);
        // clear empties all counters, so the next time in any class starts again at place 1.
        p.clear();
        EXPECT_EQ(p.platz("10K", "M30", 3000), 1);
    }

    TEST(InfoDisplayRules, LeaderboardKeepsTheBestOnceEach)
    {
        QList<LeaderboardEintrag> liste;
        // The fields are given by position; the distance in metres is the second one and ranks the
        // list.
        const auto eintrag = [](int nr, double meter) {
            return LeaderboardEintrag { "Stunde", meter, 0, nr, QStringLiteral("Name%1, V").arg(nr), 3 };
        };
        for (int nr = 1; nr <= 6; ++nr)
            leaderboardAnbieten(liste, eintrag(nr, 1000.0 * nr), 6);
        leaderboardAnbieten(liste, eintrag(7, 500.0), 6); // smaller than all six: not listed
        ASSERT_EQ(liste.size(), 6);
        EXPECT_EQ(liste.first().startnummer, 6);
        EXPECT_EQ(liste.last().startnummer, 1);
        leaderboardAnbieten(liste, eintrag(2, 3500.0), 6); // moves up, listed once
        QList<int> nummern;
        for (const LeaderboardEintrag& e : liste)
            nummern.append(e.startnummer);
        // At 3500, runner 2 now sits between 4 at 4000 and 3 at 3000, and its old entry at 2000 is
        // gone.
        EXPECT_EQ(nummern, QList<int>({ 6, 5, 4, 2, 3, 1 }));
        // The first column is the place, 1, and 12150 m is written with a thousands dot as 12.150
        // m.
        EXPECT_EQ(leaderboardZeile(eintrag(3, 12150.0), 1), QStringList({ "1  ", " Name3, V", "0   ", " 12.150 m" }));
        leaderboardAnbieten(liste, eintrag(8, 9000.0), 0); // a leaderboard of 0 holds nothing
        EXPECT_TRUE(liste.isEmpty());
    }

    TEST(InfoDisplayRules, QueueLinesWithTooFewFieldsAreSkipped)
    {
        // A time line holds bib;kind;time, and E is the kind that ziel() reports as a finish.
        const std::optional<Zeitmeldung> ziel = zeitmeldungLesen("12;E;00:41:12,3");
        ASSERT_TRUE(ziel);
        EXPECT_EQ(ziel->startnummer, 12);
        EXPECT_TRUE(ziel->ziel());
        EXPECT_EQ(ziel->zeittext, "00:41:12,3");
        // A line is refused if it lacks a field, has a bib that is no number, or has an empty
        // kind.
        for (const char* kaputt : { "", "12", "12;E", "x;E;00:41:12,3", "12;;00:41:12,3" })
            EXPECT_FALSE(zeitmeldungLesen(kaputt)) << kaputt;

        const std::optional<Rundenmeldung> runde = rundenmeldungLesen("7;0;12;0:45:10,2;Stunde;10:15:00;");
        ASSERT_TRUE(runde);
        EXPECT_EQ(runde->runden, 12);
        EXPECT_EQ(runde->wettbewerb, "Stunde");
        EXPECT_EQ(runde->uhrzeit, "10:15:00");
        // Lap lines are refused when they have too few fields (a time line, or one without the
        // trailing field) or when the bib is no number.
        for (const char* kaputt : { "7;E;00:41:12,3", "7;0;12;0:45:10,2;Stunde", "x;0;12;a;Stunde;10:15:00;" })
            EXPECT_FALSE(rundenmeldungLesen(kaputt)) << kaputt;
    }

    TEST(InfoDisplayRules, TimeTextsReadPartsThatAreNoNumberAsZero)
    {
        // 1 h + 2 min + 3 s + 4 tenths = 3600000 + 120000 + 3000 + 400 = 3723400 ms; in
        // hundredths, 45 gives 450.
        EXPECT_EQ(zeittextLesen("01:02:03,4", Zeitaufloesung::Zehntel), 3723400);
        EXPECT_EQ(zeittextLesen("01:02:03,45", Zeitaufloesung::Hundertstel), 3723450);
        // The unreadable hours count as zero, leaving 120000 + 3000 + 400 = 123400.
        EXPECT_EQ(zeittextLesen("xx:02:03,4", Zeitaufloesung::Zehntel), 123400);
        // The unreadable seconds count as zero, leaving 3600000 + 120000 + 400 = 3720400.
        EXPECT_EQ(zeittextLesen("01:02:zz,4", Zeitaufloesung::Zehntel), 3720400);
        EXPECT_EQ(zeittextLesen("", Zeitaufloesung::Zehntel), 0);
    }

    TEST(InfoDisplayRules, ResultLinesSplitIntoTheirFields)
    {
        // place;female;male;class place;performance; then the participant line
        const std::optional<TErgSatz> s
            = SplitErgStr("1;;1;1;0:41:00;123;Anna;Berg;TSV Nord;1990;10K;W30;99:99:99,99;");
        ASSERT_TRUE(s);
        EXPECT_EQ(s->PLG, "1");
        EXPECT_EQ(s->PLAK, "1");
        EXPECT_EQ(s->Ergebnis, "0:41:00");
        EXPECT_EQ(s->Stnr, "123");
        // The full name is built with the surname first, so Anna Berg becomes Berg, Anna.
        EXPECT_EQ(s->NameGesamt, "Berg, Anna");
        EXPECT_EQ(s->Verein, "TSV Nord");
        EXPECT_EQ(s->Strecke, "10K");
        EXPECT_EQ(s->AK, "W30");
        // A line cut off inside the participant part yields no record.
        EXPECT_FALSE(SplitErgStr("1;;1;1;0:41:00;123;Anna;"));
    }

    // A list lower than its header or a font taller than the list still gives a page of lines.
    TEST(InfoDisplayRules, PagesNeverHoldNoLine)
    {
        EXPECT_EQ(zeilenProSeite(500, 35, 40, -32), 13); // (500 - 45) / 40 = 11, + 2
        EXPECT_EQ(zeilenProSeite(500, 35, 10, -60), 9); // the font decides: (455) / 64 = 7, + 2
        // A list lower than its header still yields at least one line, as does a call with all
        // zeros.
        EXPECT_GE(zeilenProSeite(20, 35, 40, -32), 1);
        EXPECT_GE(zeilenProSeite(0, 0, 0, 0), 1);
    }

    TEST(InfoDisplayRules, SettingsAreBoundedAndZeroJubileesRefused)
    {
        QTemporaryDir dir;
        Settings s(dir.filePath("Velocan.Ini"));
        // These defaults are read from a settings file that has no entries yet.
        const Anzeigeoptionen standard = Anzeigeoptionen::lesen(s);
        EXPECT_EQ(standard.AnzJubiRunden, 100);
        EXPECT_EQ(standard.RotationIntervall, 2000);
        EXPECT_EQ(standard.clBackground, "clNavy");

        ASSERT_TRUE(s.set(keys::Infosystem::AnzJubiRunden, 0));
        ASSERT_TRUE(s.set(keys::Infosystem::AnzTopResult, 50));
        ASSERT_TRUE(s.set(keys::Infosystem::RotationIntervall, 0));
        ASSERT_TRUE(s.set(keys::Infosystem::FontSize1, 0));
        const Anzeigeoptionen o = Anzeigeoptionen::lesen(s);
        // Values out of range are pulled back: 0 jubilee laps become 1, 50 top results become 10,
        // an interval of 0 falls back to 2000, and font size 0 rises to MinFontSize.
        EXPECT_EQ(o.AnzJubiRunden, 1);
        EXPECT_EQ(o.AnzTopResult, 10);
        EXPECT_EQ(o.RotationIntervall, 2000);
        EXPECT_EQ(o.FontSize1, Anzeigeoptionen::MinFontSize);

        Anzeigeoptionen neu = o;
        neu.AnzJubiRunden = 0;
        // A non-empty return is the refusal message, and the stored value stays untouched.
        EXPECT_FALSE(neu.speichern(s).isEmpty());
        EXPECT_EQ(s.get(keys::Infosystem::AnzJubiRunden), 0); // nothing written
        neu.AnzJubiRunden = 25;
        neu.Schriftart = "Verdana";
        // An empty return means every field was saved, as the reads that follow confirm.
        EXPECT_TRUE(neu.speichern(s).isEmpty());
        EXPECT_EQ(Anzeigeoptionen::lesen(s).AnzJubiRunden, 25);
        EXPECT_EQ(Anzeigeoptionen::lesen(s).Schriftart, "Verdana");
    }

    TEST(InfoDisplayRules, ColoursReadNamesAndBlueGreenRedDigits)
    {
        EXPECT_EQ(farbeAusText("clNavy"), QColor(0, 0, 128));
        // The hex digits after $00 are read as blue, green, red, so FF goes to blue and 9B to
        // green and red.
        EXPECT_EQ(farbeAusText("$00FF9B9B"), QColor(0x9B, 0x9B, 0xFF));
        EXPECT_EQ(farbeAusText("kaputt", Qt::white), QColor(Qt::white));
        EXPECT_EQ(farbeAlsText(QColor(0x9B, 0x9B, 0xFF)), "$00FF9B9B");
        // A colour that has a name is written back as that name, not as hex digits.
        EXPECT_EQ(farbeAlsText(QColor(0, 0, 128)), "clNavy");
    }

} // namespace
} // namespace velocan::infodisplay
