// The merge of time list and finish order: the pairs by position, the difference in length, the
// change of one time with the count of times as it is after each change, and a merge of stored
// files reaching the server's event file on loopback.
#include "capture/timelists/time_list_merge.h"
#include "core/network/server_sockets.h"
#include "tests/capture_timelists/fixtures.h"
#include "tests/network/socket_station.h"
#include "tests/support/test_session.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velocan::test {
namespace {

    using sockettest::RawStation;
    using sockettest::waitUntil;
    using Art = TimeListMerge::Zeilenart;

    // Builds a finish order from start numbers, in the given order. Each entry's second field is
    // 0.
    finishorderfile::FinishOrder order(const QList<int>& numbers)
    {
        finishorderfile::FinishOrder o;
        for (int n : numbers)
            o.append({ QString::number(n), 0 });
        return o;
    }

    timelistfile::TimeList times(const QStringList& t)
    {
        timelistfile::TimeList l;
        l.times = t;
        return l;
    }

    // The event has four participants, two per course. Start number 99 is absent from it, which
    // the case of a finisher without a participant relies on.
    const QStringList kEvent = eventWith({ participantLine(7, "10 km"), participantLine(12, "10 km"),
        participantLine(30, "5 km"), participantLine(41, "5 km") });

    TEST(TimeListMerge, PairsTimesAndFinishersByPositionAndReportsDifferences)
    {
        struct Case {
            const char* name;
            QList<int> finishers;
            QStringList zeiten;
            QStringList status; // column 3 of each row
            QString meldung; // part of the information; empty for none
            // This is the row expected as the first notable one. It is 1 when all pairs match.
            // With surplus times, it is the first surplus time (row 4 after three finishers). With
            // missing times, it is the first finisher without a time (row 3). An unknown finisher
            // does not move it.
            int selected;
            // Finishers without a time get 99:99:99,99. Surplus times and the unknown finisher 99
            // give no result at all, yet 30 keeps its position-3 time.
            QList<participantresults::Ergebnis> ergebnisse;
        };
        const QList<Case> cases = {
            { "alike long", { 12, 7, 30 }, { "0:10:00,1", "0:10:05,2", "0:11:00,0" },
                { "    Name12, Vorname12", "    Name7, Vorname7", "    Name30, Vorname30" }, {}, 1,
                { { 12, "0:10:00,1" }, { 7, "0:10:05,2" }, { 30, "0:11:00,0" } } },
            { "two times more", { 12, 7, 30 }, { "0:10:00,1", "0:10:05,2", "0:11:00,0", "0:12:00,0", "0:13:00,0" },
                { "    Name12, Vorname12", "    Name7, Vorname7", "    Name30, Vorname30",
                    "    Kein Zieleinlauf registriert", "    Kein Zieleinlauf registriert" },
                "dass 2 Laufzeiten mehr gestoppt", 4,
                { { 12, "0:10:00,1" }, { 7, "0:10:05,2" }, { 30, "0:11:00,0" } } },
            { "two times fewer", { 12, 7, 30, 41 }, { "0:10:00,1", "0:10:05,2" },
                { "    Name12, Vorname12", "    Name7, Vorname7", "    Keine Laufzeit vorhanden",
                    "    Keine Laufzeit vorhanden" },
                "dass 2 Laufzeiten weniger gestoppt", 3,
                { { 12, "0:10:00,1" }, { 7, "0:10:05,2" }, { 30, "99:99:99,99" }, { 41, "99:99:99,99" } } },
            { "a finisher without participant keeps the positions", { 12, 99, 30 },
                { "0:10:00,1", "0:10:05,2", "0:11:00,0" },
                { "    Name12, Vorname12", "    Teilnehmer nicht gefunden", "    Name30, Vorname30" }, {}, 1,
                { { 12, "0:10:00,1" }, { 30, "0:11:00,0" } } },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const TimeListMerge m(order(c.finishers), times(c.zeiten), kEvent);
            QStringList status;
            for (const TimeListMerge::Zeile& z : m.zeilen())
                status.append(z.status);
            EXPECT_EQ(status, c.status);
            if (c.meldung.isEmpty())
                EXPECT_TRUE(m.abweichungsMeldung().isEmpty());
            else
                EXPECT_TRUE(m.abweichungsMeldung().contains(c.meldung)) << m.abweichungsMeldung().toStdString();
            EXPECT_EQ(m.ersteAuffaelligeZeile(), c.selected);
            EXPECT_EQ(m.ergebnisse(), c.ergebnisse);
        }
        const TimeListMerge m(order({ 12 }), times({ "0:10:00,1" }), kEvent);
        // The status line of row 1 is built from the start number, first name, name and club of
        // the participant in that row.
        EXPECT_EQ(m.statuszeile(1), "12  Vorname12 Name12,  Verein12");
    }

    TEST(TimeListMerge, ChangesUseTheCountOfTimesAsItIsNow)
    {
        TimeListMerge m(order({ 12, 7, 30, 41 }), times({ "0:10:00,1", "0:10:05,2" }), kEvent);
        // Row 4 of a list of two times: a placeholder keeps row 3's place.
        ASSERT_TRUE(m.zeitAendern(4, "0:14:00,0"));
        // Two times and a change at row 4: row 3 is padded with 99:99:99,99, so the new time lands
        // at index 3 and keeps position 4.
        EXPECT_EQ(m.zeitliste().times, QStringList({ "0:10:00,1", "0:10:05,2", "99:99:99,99", "0:14:00,0" }));
        // Row 3 now lies inside the list and is replaced, not inserted.
        ASSERT_TRUE(m.zeitAendern(3, "0:13:00,0"));
        EXPECT_EQ(m.zeitliste().times, QStringList({ "0:10:00,1", "0:10:05,2", "0:13:00,0", "0:14:00,0" }));
        EXPECT_EQ(m.zeilen().at(2).status, "    Name30, Vorname30");
        // Row 5 lies past the four finishers and is refused. A text that is no time is refused as
        // well.
        EXPECT_FALSE(m.zeitAendern(5, "0:15:00,0"));
        EXPECT_FALSE(m.zeitAendern(1, "Hallo"));
        EXPECT_EQ(m.ergebnisse().last(), (participantresults::Ergebnis { 41, "0:14:00,0" }));
    }

    TEST(TimeListMerge, StoredFilesMergedReachTheServersEventFile)
    {
        QTemporaryDir dir;
        TestSession server;
        const QString path = dir.filePath("lauf.vca");
        ASSERT_TRUE(textfile::writeLines(path, kEvent));
        // The server's document takes the event file just written as its own, so the results below
        // reach that file on disk.
        server.document().adopt(path, kEvent, {});
        ServerSockets& sockets = server.session.serverSockets();
        ASSERT_TRUE(sockets.listen(ServerPort::Requests));
        RawStation station;
        ASSERT_TRUE(station.connectTo(sockets.serverPort(ServerPort::Requests)));
        // Clearing the replies leaves only the reply caused by writing the results to be counted.
        station.replies.clear();

        finishorderfile::FinishOrder einlauf;
        timelistfile::TimeList zeiten;
        // An empty message means both stored files were read.
        ASSERT_EQ(TimeListMerge::laden(timelistFixture("zeiten.VCZ"), timelistFixture("einlauf.VZE"), einlauf, zeiten),
            QString());
        const TimeListMerge m(einlauf, zeiten, server.document().Wettkampfdatei());
        // The stored time list holds five times, two more than the stored finish order has
        // finishers.
        EXPECT_TRUE(m.abweichungsMeldung().contains("dass 2 Laufzeiten mehr"));
        ParticipantResults results(server.session, path);
        bool done = false;
        results.schreiben(m.ergebnisse(), [&done](const participantresults::Ausgang& a) {
            EXPECT_TRUE(a.ok) << a.meldung.toStdString();
            done = true;
        });
        // The callback must already have run when schreiben returns, because done is checked right
        // after the call.
        ASSERT_TRUE(done);
        // Results arrive rounded to tenths: 0:12:34,56 from the time list is written as 0:12:34,6,
        // and 0:13:02 as 0:13:02,0.
        EXPECT_EQ(leistungInFile(path, 12), "0:12:34,6");
        EXPECT_EQ(leistungInFile(path, 7), "0:13:01,0");
        EXPECT_EQ(leistungInFile(path, 30), "0:13:02,0");
        EXPECT_EQ(leistungInFile(path, 41), "99:99:99,99");
        // After the write, the connected station gets exactly one reply word.
        ASSERT_TRUE(station.waitForReplies(1));
        EXPECT_EQ(station.words(), QStringList { "ErgebnisseEingelesen" });

        // A finish order with a line that is no number is refused with its line.
        ASSERT_TRUE(textfile::writeLines(dir.filePath("x.VZE"), { "[Velocan - Zieleinlauferfassung]", "12", "x7" }));
        // The third line "x7" is no start number, so loading names that line in its message.
        const QString meldung
            = TimeListMerge::laden(timelistFixture("zeiten.VCZ"), dir.filePath("x.VZE"), einlauf, zeiten);
        EXPECT_TRUE(meldung.contains("Zeile 3")) << meldung.toStdString();
    }

} // namespace
} // namespace velocan::test
