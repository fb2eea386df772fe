// The stopwatch's reading, its backup files and the synchronisation of two stations over loopback.
#include "capture/manual/stopwatch.h"
#include "capture/manual/stopwatch_sync.h"
#include "tests/network/socket_station.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace velocan {
namespace {

    using sockettest::waitUntil;

    constexpr qint64 kStunde = 3'600'000;

    TEST(Stopwatch, ReadingIsFormattedByPrecisionAndStaysPositiveAcrossMidnight)
    {
        FakeStopwatchClock clock;
        clock.set(23 * kStunde + 59 * 60'000);
        Stopwatch sw(clock);
        EXPECT_EQ(sw.readingText(Zeitgenauigkeit::Zehntel), "0:00:00,0");
        sw.startNow();
        clock.advance(2 * 60'000 + 3'456); // past midnight
        EXPECT_EQ(sw.reading(), 2 * 60'000 + 3'456);
        EXPECT_EQ(sw.readingText(Zeitgenauigkeit::Hundertstel), "0:02:03,45");
        EXPECT_EQ(sw.readingText(Zeitgenauigkeit::Zehntel), "0:02:03,4");
        EXPECT_EQ(sw.readingText(Zeitgenauigkeit::Sekunden), "0:02:03");
        clock.advance(10 * kStunde);
        EXPECT_EQ(sw.readingText(Zeitgenauigkeit::Sekunden), "10:02:03");
    }

    // The computer's clock is set while the stopwatch runs (by hand, or by a time server): the
    // run time is measured on the monotonic clock and neither jumps nor turns into almost a day.
    TEST(Stopwatch, SettingTheClockWhileItRunsLeavesTheRunTimeAlone)
    {
        for (const qint64 jump : { -30'000LL, 30'000LL, -11 * kStunde, 13 * kStunde }) {
            SCOPED_TRACE(jump);
            FakeStopwatchClock clock;
            clock.set(10 * kStunde);
            Stopwatch sw(clock);
            sw.startNow();
            clock.advance(5'300);
            clock.set(clock.msecsOfDay() + jump);
            clock.advance(2'000);
            EXPECT_EQ(sw.reading(), 7'300);
            EXPECT_EQ(sw.readingText(Zeitgenauigkeit::Zehntel), "0:00:07,3");
            // What another station takes over gives the same reading on the clock as it is now.
            EXPECT_EQ(sw.effectiveStart(), (clock.msecsOfDay() - 7'300 + kMsProTag) % kMsProTag);
            EXPECT_EQ(sw.start(), 10 * kStunde); // the backups keep the start as it was
        }
    }

    TEST(StopwatchBackup, RejectsBytesThatHoldNoTimeOfDay)
    {
        EXPECT_EQ(stopwatchbackup::decode(stopwatchbackup::encode(9 * kStunde + 5 * 60'000 + 3'000)),
            9 * kStunde + 5 * 60'000 + 3'000);
        auto bytesOf = [](double d) {
            QByteArray b(8, '\0');
            std::memcpy(b.data(), &d, 8); // the test machine is little-endian like the files
            return b;
        };
        EXPECT_FALSE(stopwatchbackup::decode(bytesOf(std::numeric_limits<double>::quiet_NaN())));
        EXPECT_FALSE(stopwatchbackup::decode(bytesOf(std::numeric_limits<double>::infinity())));
        EXPECT_FALSE(stopwatchbackup::decode(bytesOf(-0.1)));
        EXPECT_FALSE(stopwatchbackup::decode(bytesOf(1.0)));
        EXPECT_FALSE(stopwatchbackup::decode(bytesOf(0.5).left(7)));
        EXPECT_FALSE(stopwatchbackup::decode(bytesOf(0.5) + 'x'));
    }

    TEST(StopwatchBackup, WritesBothFilesAndResumesAfterARestart)
    {
        QTemporaryDir dir;
        const QString folder = dir.path() + u'/';
        const qint64 start = 9 * kStunde + 5 * 60'000 + 3'000;
        ASSERT_TRUE(stopwatchbackup::write(folder, QDate(2026, 12, 12), start).isEmpty());
        const QString lasting = dir.filePath("Sicherung/12_12_2026/09_05_03.sav");
        EXPECT_TRUE(QFile::exists(lasting));

        // A new program run: the stopwatch resumes from "~SaveTime.tmp" and reads on.
        FakeStopwatchClock clock;
        clock.set(start + 42'000);
        Stopwatch sw(clock);
        const std::optional<qint64> stored = stopwatchbackup::read(stopwatchbackup::tempPath(folder));
        ASSERT_TRUE(stored);
        sw.startAt(*stored);
        EXPECT_EQ(sw.readingText(Zeitgenauigkeit::Zehntel), "0:00:42,0");
        EXPECT_EQ(stopwatchbackup::read(lasting), stored);

        QFile damaged(dir.filePath("kaputt.sav"));
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        damaged.write("abc");
        damaged.close();
        QString fehler;
        EXPECT_FALSE(stopwatchbackup::read(damaged.fileName(), &fehler));
        EXPECT_TRUE(fehler.contains("keine g\u00FCltige Sicherungsdatei"));
    }

    TEST(StopwatchSync, AnswersAreValidatedAndAStartOfZeroMeansNoStopwatch)
    {
        const auto a = stopwatchsync::decodeAnswer(stopwatchsync::encodeAnswer(12 * kStunde, 8 * kStunde));
        ASSERT_TRUE(a);
        EXPECT_EQ(a->serverTime, 12 * kStunde);
        EXPECT_EQ(a->serverStart, 8 * kStunde);
        EXPECT_FALSE(stopwatchsync::decodeAnswer(stopwatchsync::encodeAnswer(12 * kStunde, std::nullopt))->serverStart);
        QByteArray bad = stopwatchsync::encodeAnswer(12 * kStunde, 8 * kStunde);
        const double nan = std::numeric_limits<double>::quiet_NaN();
        std::memcpy(bad.data() + 8, &nan, 8);
        EXPECT_FALSE(stopwatchsync::decodeAnswer(bad));
        // Local clock 2 s ahead of the server: the local start is 2 s later.
        EXPECT_EQ(stopwatchsync::adoptedStart(12 * kStunde + 2000, 12 * kStunde, 8 * kStunde), 8 * kStunde + 2000);
    }

    struct Station {
        FakeStopwatchClock clock;
        Stopwatch stopwatch { clock };
        StopwatchStation station { stopwatch, 0, QHostAddress(QHostAddress::LocalHost) };
    };

    TEST(StopwatchSync, TwoStationsRunInStepOverLoopback)
    {
        Station server;
        server.clock.set(10 * kStunde);
        server.stopwatch.startAt(9 * kStunde); // one hour on the clock
        ASSERT_TRUE(server.station.openListener());

        Station client;
        client.clock.set(10 * kStunde + 5'000); // its clock runs 5 s ahead
        client.station.setHost("127.0.0.1");
        client.station.setServerPort(server.station.listenerPort());
        QSignalSpy synced(&client.station, &StopwatchStation::synchronised);
        client.station.startAndSynchronise();
        ASSERT_TRUE(waitUntil([&] { return synced.count() == 1; }));
        EXPECT_EQ(client.stopwatch.readingText(Zeitgenauigkeit::Zehntel),
            server.stopwatch.readingText(Zeitgenauigkeit::Zehntel));
        EXPECT_EQ(client.stopwatch.readingText(Zeitgenauigkeit::Zehntel), "1:00:00,0");
        EXPECT_EQ(client.station.synchronversatz(), 5'000);

        // The server's clock is set back 30 s while its stopwatch runs: a station that asks again
        // still takes over the server's true reading.
        server.clock.advance(60'000);
        client.clock.advance(60'000);
        server.clock.set(server.clock.msecsOfDay() - 30'000);
        client.station.startAndSynchronise();
        ASSERT_TRUE(waitUntil([&] { return synced.count() == 2; }));
        EXPECT_EQ(server.stopwatch.readingText(Zeitgenauigkeit::Zehntel), "1:01:00,0");
        EXPECT_EQ(client.stopwatch.readingText(Zeitgenauigkeit::Zehntel), "1:01:00,0");
    }

    TEST(StopwatchSync, OwnListenerOrAStoppedServerMeansNoOtherStopwatch)
    {
        Station own;
        ASSERT_TRUE(own.station.openListener());
        own.station.setServerPort(own.station.listenerPort()); // host "localhost": its own listener
        QSignalSpy none(&own.station, &StopwatchStation::synchronisationFailed);
        own.station.startAndSynchronise();
        ASSERT_TRUE(waitUntil([&] { return none.count() == 1; }));
        EXPECT_EQ(none.first().first().value<StopwatchStation::Failure>(), StopwatchStation::Failure::NoOtherStopwatch);
        EXPECT_EQ(own.station.mode(), StopwatchStation::Mode::Alone);

        Station stopped; // listening, but its stopwatch never ran: it answers a start of 0
        ASSERT_TRUE(stopped.station.openListener());
        Station asking;
        asking.clock.set(8 * kStunde);
        asking.station.setHost("127.0.0.1");
        asking.station.setServerPort(stopped.station.listenerPort());
        QSignalSpy none2(&asking.station, &StopwatchStation::synchronisationFailed);
        QSignalSpy synced(&asking.station, &StopwatchStation::synchronised);
        asking.station.startAndSynchronise();
        ASSERT_TRUE(waitUntil([&] { return none2.count() == 1; }));
        EXPECT_EQ(synced.count(), 0);
        EXPECT_EQ(asking.stopwatch.start(), 8 * kStunde); // keeps its own start
    }

    // A station synchronised to another whose program ends: it runs on alone with the reading it
    // has, unasked. Asking again, or asking another server that does not answer, never sets it
    // back; giving up keeps the running start in both backups.
    TEST(StopwatchSync, ARunningStopwatchIsNeverSetBackWhenItsPartnerIsGone)
    {
        QTemporaryDir folder;
        auto partner = std::make_unique<Station>();
        partner->clock.set(10 * kStunde);
        partner->station.startAlone();
        ASSERT_TRUE(partner->station.openListener());
        partner->clock.advance(55'500);

        Station own;
        own.clock.set(10 * kStunde + 55'500 + 2'000); // its clock runs 2 s ahead
        own.station.setBackupFolder(folder.path() + u'/');
        own.station.setHost("127.0.0.1");
        own.station.setServerPort(partner->station.listenerPort());
        QSignalSpy synced(&own.station, &StopwatchStation::synchronised);
        QSignalSpy lost(&own.station, &StopwatchStation::partnerLost);
        QSignalSpy failed(&own.station, &StopwatchStation::synchronisationFailed);
        own.station.startAndSynchronise();
        ASSERT_TRUE(waitUntil([&] { return synced.count() == 1; }));
        EXPECT_EQ(own.station.mode(), StopwatchStation::Mode::Synchronised);
        EXPECT_EQ(own.stopwatch.readingText(Zeitgenauigkeit::Zehntel), "0:00:55,5");

        partner.reset(); // its program ends
        ASSERT_TRUE(waitUntil([&] { return lost.count() == 1; }));
        EXPECT_EQ(failed.count(), 0);
        EXPECT_EQ(own.station.mode(), StopwatchStation::Mode::Alone);
        own.clock.advance(1'000);
        EXPECT_EQ(own.stopwatch.readingText(Zeitgenauigkeit::Zehntel), "0:00:56,5");

        // Asked again, the partner is not there: the reading goes on.
        own.station.synchroniseWith("127.0.0.1");
        ASSERT_TRUE(waitUntil([&] { return failed.count() == 1; }));
        EXPECT_EQ(failed.first().first().value<StopwatchStation::Failure>(), StopwatchStation::Failure::Unreachable);
        own.clock.advance(1'000);
        EXPECT_EQ(own.stopwatch.readingText(Zeitgenauigkeit::Zehntel), "0:00:57,5");

        // A server that takes the connection and stays silent: the same.
        QTcpServer silent;
        ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
        own.station.setServerPort(silent.serverPort());
        own.station.setAnswerTimeoutMs(200);
        own.station.synchroniseWith("127.0.0.1");
        EXPECT_EQ(own.station.mode(), StopwatchStation::Mode::Synchronising);
        ASSERT_TRUE(waitUntil([&] { return failed.count() == 2; }));
        EXPECT_EQ(failed.last().first().value<StopwatchStation::Failure>(), StopwatchStation::Failure::NoAnswer);
        EXPECT_EQ(own.stopwatch.readingText(Zeitgenauigkeit::Zehntel), "0:00:57,5");

        // Given up: it runs alone from the start it had, and both backups hold that start.
        own.station.fallBackToSingle();
        EXPECT_EQ(own.station.mode(), StopwatchStation::Mode::Alone);
        EXPECT_EQ(own.station.host(), "localhost");
        const qint64 start = own.stopwatch.start();
        EXPECT_EQ(start, 10 * kStunde + 2'000);
        EXPECT_EQ(stopwatchbackup::read(stopwatchbackup::tempPath(folder.path())), start);
        EXPECT_EQ(stopwatchbackup::read(stopwatchbackup::lastingPath(folder.path(), own.clock.today(), start)), start);
        EXPECT_EQ(synced.count(), 1);
    }

    TEST(StopwatchSync, ServerCutsWholeRequestsFromTheStream)
    {
        Station server;
        server.stopwatch.startAt(kStunde);
        ASSERT_TRUE(server.station.openListener());
        QTcpSocket raw;
        raw.connectToHost(QHostAddress::LocalHost, server.station.listenerPort());
        ASSERT_TRUE(raw.waitForConnected(3000));
        QByteArray got;
        QObject::connect(&raw, &QTcpSocket::readyRead, [&] { got += raw.readAll(); });
        raw.write("SynchronSynch"); // one whole request and the start of another
        raw.flush();
        ASSERT_TRUE(waitUntil([&] { return got.size() >= 16; }));
        raw.write("ronxxSynchron"); // the rest, noise, a third request
        raw.flush();
        ASSERT_TRUE(waitUntil([&] { return got.size() >= 48; }));
        EXPECT_EQ(got.size(), 48);
        EXPECT_EQ(stopwatchsync::decodeAnswer(got.mid(32))->serverStart, kStunde);
    }

    TEST(StopwatchSync, UnreachableServerIsReported)
    {
        Station s;
        s.station.setHost("127.0.0.1");
        // A port that nobody listens on: take a free one and close it again.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        const quint16 port = probe.serverPort();
        probe.close();
        s.station.setServerPort(port);
        QSignalSpy failed(&s.station, &StopwatchStation::synchronisationFailed);
        s.station.startAndSynchronise();
        ASSERT_TRUE(waitUntil([&] { return failed.count() == 1; }));
        EXPECT_EQ(failed.first().first().value<StopwatchStation::Failure>(), StopwatchStation::Failure::Unreachable);
        EXPECT_TRUE(s.stopwatch.running()); // the stopwatch runs on in single mode
        EXPECT_EQ(s.station.mode(), StopwatchStation::Mode::Alone);
    }

} // namespace
} // namespace velocan
