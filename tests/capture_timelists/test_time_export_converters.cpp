// The converters of stopwatch and timing-program exports: rounding, each source from a stored
// export to its time list, and the refusal of files of another kind.
#include "capture/timelists/time_export_converters.h"
#include "tests/capture_timelists/fixtures.h"

#include <gtest/gtest.h>

namespace velocan::test {
namespace {

    using namespace timeexport;

    // The rounding required here never rounds down. Any digit beyond the kept place raises it, and
    // the raise carries on upward. For example, 0:59:59,95 raises 59,9 to 60,0, which carries into
    // the minutes and then the hours, giving 1:00:00,0. Likewise 0:12:34,01 gives 0:12:34,1 and
    // 0:12:35. A fraction of only zeros leaves the time as it is.
    TEST(TimeExportRounding, RoundsUpWithCarries)
    {
        // Each case holds a time as read, its expected value rounded to tenths and its expected
        // value rounded to whole seconds.
        struct Case {
            const char* zeit;
            const char* zehntel;
            const char* sekunde;
        };
        const QList<Case> cases = {
            { "0:12:34,56", "0:12:34,6", "0:12:35" },
            { "0:12:34,50", "0:12:34,5", "0:12:35" },
            { "0:12:34,91", "0:12:35,0", "0:12:35" },
            { "0:59:59,95", "1:00:00,0", "1:00:00" },
            { "0:12:34,01", "0:12:34,1", "0:12:35" },
            { "0:12:34,00", "0:12:34,0", "0:12:34" },
            { "0:59:59,50", "0:59:59,5", "1:00:00" },
            { "0:12:34,5", "0:12:34,5", "0:12:35" },
            { "0:12:34", "0:12:34,0", "0:12:34" },
            { "00:12:34,001", "0:12:34,1", "0:12:35" },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.zeit);
            // value_or("-") turns a refused input into "-". A refusal then fails as a compared
            // mismatch with the traced time, instead of as a dereference of an empty result.
            EXPECT_EQ(RundenZehntel(c.zeit).value_or("-"), c.zehntel);
            EXPECT_EQ(RundenSekunde(c.zeit).value_or("-"), c.sekunde);
        }
        // These inputs are refused: a time without an hours field, a letter as the hour, 75
        // minutes, and a letter after the fraction.
        for (const char* keine : { "12:34,56", "a:12:34,56", "0:75:00,00", "0:12:34,5x" })
            EXPECT_FALSE(RundenZehntel(keine)) << keine;
        EXPECT_EQ(rundungAusEinstellung(7), Rundung::Keine);
    }

    TEST(TimeExportConverters, EachSourceTurnsItsExportIntoTheExpectedTimeList)
    {
        struct Case {
            const char* datei;
            Quelle quelle;
            Rundung rundung;
            // -1 picks no stopping. The values 0 to 2 pick one of the three stoppings in
            // digi111.txt, so the same file gives three different lists.
            int stoppung;
            QStringList zeiten;
            // The expected antwerpen flag of the result; among these cases, only the
            // lamanager_antwerpen export sets it.
            bool antwerpen;
        };
        const QList<Case> cases = {
            { "digi110.txt", Quelle::DigiPc110, Rundung::Keine, -1, { "0:12:34,56", "0:13:01,01", "0:13:02,00" },
                false },
            { "digi110.txt", Quelle::DigiPc110, Rundung::Zehntel, -1, { "0:12:34,6", "0:13:01,1", "0:13:02,0" },
                false },
            { "digi111_einzeln.txt", Quelle::DigiPc111, Rundung::Zehntel, -1, { "0:12:34,6", "1:00:00,0", "1:00:00,0" },
                false },
            { "digi111.txt", Quelle::DigiPc111, Rundung::Keine, 0, { "0:12:34,56", "0:13:01,01", "0:13:05,50" },
                false },
            { "digi111.txt", Quelle::DigiPc111, Rundung::Keine, 1, { "0:20:00,04", "0:20:10,00" }, false },
            { "digi111.txt", Quelle::DigiPc111, Rundung::Sekunde, 2, { "1:00:00", "1:00:02" }, false },
            { "lamanager.LAZ", Quelle::LaManager, Rundung::Keine, -1,
                { "0:00:05,34", "0:01:23,45", "0:12:34,56", "1:02:03,45" }, false },
            { "lamanager_antwerpen.LAZ", Quelle::LaManager, Rundung::Keine, -1, { "0:12:34,56", "0:13:01,02" }, true },
            { "stopwatch.txt", Quelle::StopWatch, Rundung::Keine, -1,
                { "0:00:34,56", "0:00:05,56", "0:12:34,56", "1:02:03,45" }, false },
            { "stopwatch.txt", Quelle::StopWatch, Rundung::Sekunde, -1, { "0:00:35", "0:00:06", "0:12:35", "1:02:04" },
                false },
        };
        for (const Case& c : cases) {
            // The trace names the stopping as well as the file, because digi111.txt is converted
            // three times.
            SCOPED_TRACE(std::string(c.datei) + " " + std::to_string(c.stoppung));
            const Konvertierung k = konvertieren(c.quelle, fixtureLines(c.datei), c.rundung, c.stoppung);
            // A failed conversion stops this case and shows its message; the comparisons below
            // would otherwise run on an empty list.
            ASSERT_TRUE(k.ok) << k.meldung.toStdString();
            EXPECT_EQ(k.zeitliste.times, c.zeiten);
            EXPECT_EQ(k.antwerpen, c.antwerpen);
            const QStringList lines = k.zeitliste.toLines();
            // Whatever the source, the written list is framed by the time file's header and
            // closing line.
            EXPECT_EQ(lines.first(), "[Velocan-Zeitdatei]");
            EXPECT_EQ(lines.last(), "[Ende]");
        }
        EXPECT_EQ(digi111Stoppungen(fixtureLines("digi111.txt")).size(), 3);
        EXPECT_EQ(digi111Stoppungen(fixtureLines("digi111_einzeln.txt")).size(), 1);
    }

    TEST(TimeExportConverters, FilesOfAnotherKindOrWithoutTheirStructureAreRefused)
    {
        struct Case {
            const char* name;
            Quelle quelle;
            QStringList zeilen;
            QString meldung; // empty: the source's refusal text
            // This is the line number the refusal must report; it is 0 where the refusal concerns
            // the whole file rather than one line.
            int zeile;
        };
        const QList<Case> cases = {
            { "PC-110 without START", Quelle::DigiPc110, fixtureLines("digi110_kein_start.txt"), {}, 0 },
            { "PC-110 of a LA-Manager file", Quelle::DigiPc110, fixtureLines("lamanager.LAZ"), {}, 0 },
            { "PC-110 without AVERAGE LAP", Quelle::DigiPc110, { "X", "START", "LAP/SPLIT", "01 0:06'10 20" },
                "AVERAGE LAP", 0 },
            { "PC-111 without MCH-", Quelle::DigiPc111, fixtureLines("stopwatch.txt"), {}, 0 },
            { "PC-111 without Stop time", Quelle::DigiPc111, { "X", "MCH-01", "No", "Average time" }, "Stop time", 0 },
            { "LA-Manager of a StopWatch file", Quelle::LaManager, fixtureLines("stopwatch.txt"), {}, 0 },
            { "LA-Manager with a line that is no time", Quelle::LaManager, { "LA-Zeitnahme", "5,34", "Hallo", "Ende" },
                "Zeile 3", 3 },
            { "StopWatch of a PC-110 file", Quelle::StopWatch, fixtureLines("digi110.txt"), {}, 0 },
            { "StopWatch with a short line", Quelle::StopWatch, { "===", "", "  1) 34,56", "x" }, "Zeile 4", 4 },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // No stopping is given here, so every case runs on the same call shape, whichever
            // source it tests.
            const Konvertierung k = konvertieren(c.quelle, c.zeilen, Rundung::Zehntel);
            EXPECT_FALSE(k.ok);
            // A file of another kind must get the source's own refusal text. A file of the right
            // kind that lacks a part must get a message naming the missing marker or the faulty
            // line.
            if (c.meldung.isEmpty())
                EXPECT_EQ(k.meldung, ablehnungsText(c.quelle));
            else
                EXPECT_TRUE(k.meldung.contains(c.meldung)) << k.meldung.toStdString();
            EXPECT_EQ(k.zeile, c.zeile);
            // A refused conversion must leave no times behind, not even the ones read before the
            // fault.
            EXPECT_TRUE(k.zeitliste.times.isEmpty());
        }
    }

} // namespace
} // namespace velocan::test
