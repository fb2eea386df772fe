// Series correction and the time calculator; the corrected results reach the event file through
// the server part on loopback.
#include "capture/manual/result_transfer.h"
#include "capture/manual/series_correction.h"
#include "core/event_lines.h"
#include "core/network/client_part.h"
#include "core/network/server_sockets.h"
#include "core/text_file.h"
#include "tests/capture_manual/fixture_event.h"
#include "tests/network/socket_station.h"
#include "tests/support/test_session.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velocan {
namespace {

    using namespace seriescorrection;
    using sockettest::waitUntil;
    using test::manual::eventWith;
    using test::manual::participant;

    // One row of the table below: a correction, an old time, whether to add, the resolution, and
    // the expected text, or nullopt where ZeitenAddieren must refuse the row.
    struct AddCase {
        const char* korrektur;
        const char* alt;
        bool addition;
        Zeitaufloesung aufloesung;
        std::optional<QString> neu;
    };

    TEST(SeriesCorrection, AddsAndSubtractsWithoutWrapping)
    {
        const auto Z = Zeitaufloesung::Zehntel;
        const auto H = Zeitaufloesung::Hundertstel;
        // The inputs may leave out the hour ("05:00,0"), but the result always has two-digit hours
        // and as many fraction digits as the resolution; in the third row 41:12,34 plus 0,66
        // carries into the seconds and gives 41:13,00.
        const AddCase cases[] = {
            { "0:05:00,0", "0:41:12,3", true, Z, QStringLiteral("00:46:12,3") },
            { "0:05:00,0", "0:41:12,3", false, Z, QStringLiteral("00:36:12,3") },
            { "0:00:00,66", "0:41:12,34", true, H, QStringLiteral("00:41:13,00") },
            { "05:00,0", "12:00,0", false, Z, QStringLiteral("00:07:00,0") },
            // A run time is a duration: past 24 hours it is kept, not wrapped to the next day.
            { "1:00:00,0", "23:30:00,0", true, Z, QStringLiteral("24:30:00,0") },
            { "1:00:00,0", "0:30:00,0", false, Z, std::nullopt }, // negative
            { "0:05:00,0", "abc:1x", true, Z, std::nullopt },
        };
        // The old time is streamed into the failure message so that a failing row can be told
        // apart.
        for (const AddCase& c : cases)
            EXPECT_EQ(ZeitenAddieren(c.korrektur, c.alt, c.addition, c.aufloesung), c.neu) << c.alt;
        // maskFor returns an optional: only its presence is checked for Zordex, the exact mask for
        // QVX at index 0, and its absence for Keine.
        EXPECT_TRUE(maskFor(1, TimingFamily::Zordex));
        EXPECT_EQ(maskFor(0, TimingFamily::QVX)->mask, "!00:00,00;1;_");
        EXPECT_FALSE(maskFor(3, TimingFamily::Keine));
    }

    TEST(SeriesCorrection, PlanChangesOnlyTheCompetitionOrNothingAtAll)
    {
        // Participant 2 has no time, 3 runs in another competition, and 4 has a time shorter than
        // the correction, which makes the subtraction below fail.
        const QStringList e = eventWith({ participant(1, "10K", "M30", "0:41:12,3"), participant(2, "10K", "M30"),
            participant(3, "Walk", "M30", "0:50:00,0"), participant(4, "10K", "M40", "0:03:00,0") });
        const Plan add = planen(e, "10K", "0:05:00,0", true, Zeitaufloesung::Zehntel);
        EXPECT_TRUE(add.fehler.isEmpty());
        // Only 1 and 4 change: 2 has no time to correct and 3 is in Walk. Each pair holds the
        // start number and the new field text with a trailing semicolon, e.g. 0:03:00,0 plus
        // 0:05:00,0 gives 00:08:00,0.
        ASSERT_EQ(add.ergebnisse.size(), 2);
        EXPECT_EQ(add.ergebnisse.at(0), qMakePair(1, QStringLiteral("00:46:12,3;")));
        EXPECT_EQ(add.ergebnisse.at(1), qMakePair(4, QStringLiteral("00:08:00,0;")));

        // 0:03:00,0 minus 0:05:00,0 would be negative: the whole correction is refused.
        const Plan sub = planen(e, "10K", "0:05:00,0", false, Zeitaufloesung::Zehntel);
        EXPECT_TRUE(sub.ergebnisse.isEmpty());
        // The error text names the start number that made the correction fail.
        EXPECT_TRUE(sub.fehler.contains("Startnummer 4"));
        EXPECT_EQ(ergebnisMeldung(0), "Es wurden 0 Zeiten korrigiert.");
    }

    TEST(SeriesCorrection, SendsTheResultsToTheServerWhichWritesTheEventFile)
    {
        QTemporaryDir dir;
        test::TestSession services;
        const QString path = dir.filePath("lauf.vca");
        const QStringList lines = eventWith({ participant(1, "10K", "M30", "0:41:12,3"), participant(2, "10K", "M30"),
            participant(4, "10K", "M40", "0:03:00,0") });
        ASSERT_TRUE(textfile::writeLines(path, lines));
        // The document adopts the same lines that were written to disk, so the server side works
        // on the file at path.
        services.document().adopt(path, lines, {});
        ServerSockets& sockets = services.session.serverSockets();
        ASSERT_TRUE(sockets.listen(ServerPort::Requests));
        services.session.client().connectToServer("localhost", sockets.serverPort(ServerPort::Requests));
        // Nothing is sent until the client reports ClientID 0.
        ASSERT_TRUE(waitUntil([&] { return services.session.client().ClientID() == 0; }));

        const Plan plan
            = planen(services.document().Wettkampfdatei(), "10K", "0:05:00,0", true, Zeitaufloesung::Zehntel);
        ResultTransfer transfer(services.session);
        // listFinished carries the list of start numbers as its first argument and a success flag
        // as its second.
        QSignalSpy finished(&transfer, &ResultTransfer::listFinished);
        ASSERT_TRUE(transfer.sendList(plan.ergebnisse));
        ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
        // The start numbers arrive in the same order as the plan, 1 and then 4.
        EXPECT_EQ(finished.first().at(0).value<QList<qint32>>(), (QList<qint32> { 1, 4 }));
        EXPECT_TRUE(finished.first().at(1).toBool());

        // The file is read back from disk, so these checks show what was written, not what is held
        // in memory.
        QStringList file;
        ASSERT_TRUE(textfile::readLines(path, file));
        // Field 8 of a participant line holds the time; participant 2 has no time and is left as
        // it was.
        EXPECT_EQ(
            eventlines::field(file.at(file.indexOf(participant(1, "10K", "M30", "00:46:12,3"))), 8), "00:46:12,3");
        EXPECT_TRUE(file.contains(participant(2, "10K", "M30")));
        EXPECT_TRUE(file.contains(participant(4, "10K", "M40", "00:08:00,0")));
    }

    TEST(TimeCalculator, ListsCourseStartsAndCalculates)
    {
        const QStringList e = eventWith({});
        // The fixture has three course starts; Zordex lists them with tenths and QVX with
        // hundredths, each entry padded and followed by " - " and the course name.
        const QStringList z = timecalculator::kursstarts(e, TimingFamily::Zordex);
        ASSERT_EQ(z.size(), 3);
        EXPECT_EQ(z.first(), "  0:10:00,0 - 10K");
        EXPECT_EQ(timecalculator::kursstarts(e, TimingFamily::QVX).first(), "  0:10:00,00 - 10K");
        // startAusEintrag takes the time back out of a listed entry, without the padding.
        EXPECT_EQ(timecalculator::startAusEintrag(z.first()), "0:10:00,0");
        // With false, rechnen subtracts the start from the time: 1:05:12,3 minus 0:10:00,0 gives
        // 00:55:12,3; with true it adds and gives 01:15:12,3.
        EXPECT_EQ(timecalculator::rechnen("1:05:12,3", "0:10:00,0", false, Zeitaufloesung::Zehntel), "00:55:12,3");
        EXPECT_EQ(timecalculator::rechnen("1:05:12,3", "0:10:00,0", true, Zeitaufloesung::Zehntel), "01:15:12,3");
        // A result below zero yields an empty optional.
        EXPECT_FALSE(timecalculator::rechnen("0:05:00,0", "0:10:00,0", false, Zeitaufloesung::Zehntel));
        EXPECT_TRUE(timecalculator::kursstarts({}, TimingFamily::Keine).isEmpty());
    }

} // namespace
} // namespace velocan
