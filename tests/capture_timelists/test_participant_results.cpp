// Results written into participants: the time text of the event's family, one save for all on the
// serving station with the lines put back when the save fails, a refusal when another event was
// loaded meanwhile, and the road of a workstation's results through the server on loopback.
#include "capture/timelists/participant_results.h"
#include "core/network/client_part.h"
#include "core/network/server_sockets.h"
#include "tests/capture_timelists/fixtures.h"
#include "tests/network/socket_station.h"
#include "tests/support/test_session.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velocan::test {
namespace {

    using participantresults::Ausgang;
    using participantresults::leistungstext;
    using sockettest::RawStation;
    using sockettest::waitUntil;

    // In tenths, rounding carries through seconds, minutes and hours, so 0:59:59,95 becomes
    // 1:00:00,0, while hundredths keep it as it is. A blank hour reads as 0, "99:99:99,99" passes
    // unchanged, and a minutes tens digit of 7, four decimals, plain words or three hour digits
    // give no value.
    TEST(ParticipantResultsText, TimesBecomeValidTextsOfTheFamily)
    {
        struct Case {
            const char* zeit;
            const char* zehntel; // "-" for no value
            const char* hundertstel;
        };
        const QList<Case> cases = {
            { "0:12:34,56", "0:12:34,6", "0:12:34,56" },
            { "0:12:34,5", "0:12:34,5", "0:12:34,50" },
            { "0:59:59,95", "1:00:00,0", "0:59:59,95" },
            { "0:12:34", "0:12:34,0", "0:12:34,00" },
            { "12:34:56,7", "12:34:56,7", "12:34:56,70" },
            { " :12:34,5", "0:12:34,5", "0:12:34,50" },
            { "99:99:99,99", "99:99:99,99", "99:99:99,99" },
            { "0:75:00,0", "-", "-" },
            { "0:12:34,5678", "-", "-" },
            { "Hallo", "-", "-" },
            { "123:00:00,0", "-", "-" },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.zeit);
            EXPECT_EQ(leistungstext(c.zeit, Zeitaufloesung::Zehntel).value_or("-"), c.zehntel);
            EXPECT_EQ(leistungstext(c.zeit, Zeitaufloesung::Hundertstel).value_or("-"), c.hundertstel);
        }
    }

    // Participants 7 and 12 start with the default result, 30 with 0:30:00,0.
    class ParticipantResultsTest : public ::testing::Test {
    protected:
        QTemporaryDir m_dir;
        TestSession m_server;
        QString m_path;

        void SetUp() override
        {
            m_path = m_dir.filePath("lauf.vca");
            const QStringList lines = eventWith({ participantLine(7, "10 km"), participantLine(12, "10 km"),
                participantLine(30, "5 km", "0:30:00,0") });
            ASSERT_TRUE(textfile::writeLines(m_path, lines));
            m_server.document().adopt(m_path, lines, {});
        }

        // The result may arrive only after network traffic, so the helper waits up to 10 seconds
        // for the callback; on a timeout the test fails and a default Ausgang is returned.
        static Ausgang write(ParticipantResults& r, const QList<participantresults::Ergebnis>& e)
        {
            std::optional<Ausgang> out;
            r.schreiben(e, [&out](const Ausgang& a) { out = a; });
            EXPECT_TRUE(waitUntil([&out] { return out.has_value(); }, 10000));
            return out.value_or(Ausgang {});
        }
    };

    TEST_F(ParticipantResultsTest, TheServingStationWritesItsDocumentAndSavesOnce)
    {
        ServerSockets& sockets = m_server.session.serverSockets();
        ASSERT_TRUE(sockets.listen(ServerPort::Requests));
        RawStation station;
        ASSERT_TRUE(station.connectTo(sockets.serverPort(ServerPort::Requests)));
        // Earlier replies are cleared so that only the reply sent after the save is counted.
        station.replies.clear();

        ParticipantResults r(m_server.session, m_path);
        const Ausgang a
            = write(r, { { 12, "0:12:34,56" }, { 99, "0:13:00,0" }, { 7, "kaputt" }, { 30, "99:99:99,99" } });
        ASSERT_TRUE(a.ok) << a.meldung.toStdString();
        EXPECT_EQ(a.geschrieben, QList<int>({ 12, 30 }));
        EXPECT_EQ(a.ohneTeilnehmer, QList<int> { 99 });
        EXPECT_EQ(a.ungueltig, QList<int> { 7 });
        EXPECT_EQ(leistungInFile(m_path, 12), "0:12:34,6");
        EXPECT_EQ(leistungInFile(m_path, 30), "99:99:99,99");
        // The unreadable time leaves 7 with its earlier result.
        EXPECT_EQ(leistungInFile(m_path, 7), "99:99:99,99");
        EXPECT_TRUE(m_server.state().ErgebnisseVorhanden);
        // After the save the connected station gets one "ErgebnisseEingelesen" reply with Nummer2
        // -1.
        ASSERT_TRUE(station.waitForReplies(1));
        EXPECT_EQ(station.replies.first().Antwort, "ErgebnisseEingelesen");
        EXPECT_EQ(station.replies.first().Nummer2, -1);
    }

    TEST_F(ParticipantResultsTest, AFailedSaveOrAnotherEventChangesNothing)
    {
        ParticipantResults r(m_server.session, m_path);
        const QStringList before = m_server.document().Wettkampfdatei();

        // The folder went away: the save fails and memory stays as the file was.
        QTemporaryDir gone;
        const QString lost = gone.filePath("sub/lauf.vca");
        QDir().mkpath(gone.filePath("sub"));
        // The document now points into a folder that is removed before the write, so the save
        // cannot succeed.
        m_server.document().adopt(lost, before, {});
        ParticipantResults lostResults(m_server.session, lost);
        QDir(gone.filePath("sub")).removeRecursively();
        Ausgang a = write(lostResults, { { 12, "0:12:34,5" } });
        EXPECT_FALSE(a.ok);
        EXPECT_FALSE(a.meldung.isEmpty());
        EXPECT_EQ(m_server.document().Wettkampfdatei(), before);

        // The window's event is no longer loaded: refused, the other event untouched.
        a = write(r, { { 12, "0:12:34,5" } });
        EXPECT_FALSE(a.ok);
        EXPECT_TRUE(a.meldung.contains("nicht mehr geladen")) << a.meldung.toStdString();
        EXPECT_EQ(m_server.document().Wettkampfdatei(), before);
        EXPECT_EQ(leistungInFile(m_path, 12), "99:99:99,99");
    }

    TEST_F(ParticipantResultsTest, AWorkstationsResultsGoThroughTheServer)
    {
        ServerSockets& sockets = m_server.session.serverSockets();
        ASSERT_TRUE(sockets.listen(ServerPort::Requests));
        const quint16 port = sockets.serverPort(ServerPort::Requests);
        // The server session connects to its own port as a client and gets ClientID 0; the
        // workstation then gets an ID above 0.
        m_server.session.client().connectToServer("localhost", port);
        ASSERT_TRUE(waitUntil([&] { return m_server.session.client().ClientID() == 0; }));

        TestSession workstation;
        // In the client role the workstation's results go to the server, which writes its own copy
        // and saves it.
        workstation.state().Netzmodus = NetworkRole::Client;
        workstation.session.client().connectToServer("localhost", port);
        ASSERT_TRUE(waitUntil([&] { return workstation.session.client().ClientID() > 0; }));
        QStringList lines;
        ASSERT_TRUE(textfile::readLines(m_path, lines));
        // Both sessions load the same file, so the server's save is what the workstation reads
        // back.
        workstation.document().adopt(m_path, lines, {});

        ParticipantResults r(workstation.session, m_path);
        // 0:21:00,07 rounds to 0:21:00,1 in tenths; 55 has no participant.
        const Ausgang a = write(r, { { 7, "0:21:00,07" }, { 12, "0:22:00,0" }, { 55, "0:23:00,0" } });
        ASSERT_TRUE(a.ok) << a.meldung.toStdString();
        EXPECT_EQ(a.geschrieben, QList<int>({ 7, 12 }));
        EXPECT_EQ(a.ohneTeilnehmer, QList<int> { 55 });
        // The server's copy changed and was saved; the workstation read the saved file.
        EXPECT_EQ(leistungInFile(m_path, 7), "0:21:00,1");
        EXPECT_EQ(leistungInFile(m_path, 12), "0:22:00,0");
        // The server's document in memory holds the rounded time, not just the file on disk.
        const int index = m_server.document().participantIndex(7);
        ASSERT_GE(index, 0);
        EXPECT_EQ(Teilnehmerzeile::parse(m_server.document().Wettkampfdatei().at(index)).Leistung, "0:21:00,1");
        const int own = workstation.document().participantIndex(12);
        ASSERT_GE(own, 0);
        EXPECT_EQ(Teilnehmerzeile::parse(workstation.document().Wettkampfdatei().at(own)).Leistung, "0:22:00,0");
    }

} // namespace
} // namespace velocan::test
