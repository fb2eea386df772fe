// The lap-counting program on its port, as a real socket on 127.0.0.1 beside the serving station's
// own client: its replies reach the stations with a client number of the program's own, so no
// station takes one for the reply to a request of its own, while the program hears them as it
// always did; and a number no participant has changes nothing but is saved and answered as usual,
// for the program waits for its reply.
#include "core/event_lines.h"
#include "core/network/client_part.h"
#include "core/network/server_sockets.h"
#include "core/text_file.h"
#include "tests/network/server_fixture.h"
#include "tests/network/socket_station.h"
#include "tests/support/test_session.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace velocan;
using namespace velocan::servertest;
using namespace velocan::sockettest;

namespace {

// The serving station (participants 3, 5, 7, 12 and the team 20) with its own client, number 0,
// and the lap-counting port open; the lap-counting program connected to it, started with the
// station's number 0 as its client number.
class LapCountingPort : public ::testing::Test {
protected:
    test::TestSession t;
    QTemporaryDir dir;
    QString path;
    ClientPart& client = t.session.client();
    ServerSockets& sockets = t.session.serverSockets();
    RawStation lap; // the lap-counting program: it gets no "Anmeldung"
    FakeTimingWindow timing;

    void SetUp() override
    {
        path = dir.filePath("lauf.vca");
        ASSERT_TRUE(textfile::writeLines(path, eventLines()).ok());
        t.document().adopt(path, eventLines(), {});
        ASSERT_TRUE(sockets.listen(ServerPort::Requests));
        ASSERT_TRUE(sockets.listen(ServerPort::LapCounting));
        client.connectToServer("localhost", sockets.serverPort(ServerPort::Requests));
        ASSERT_TRUE(waitUntil([&] { return client.ClientID() == 0; }));
        lap.socket.connectToHost(QHostAddress::LocalHost, sockets.serverPort(ServerPort::LapCounting));
        ASSERT_TRUE(waitUntil([&] { return sockets.connections(ServerPort::LapCounting).size() == 1; }));
    }
    void TearDown() override { t.session.requestServer().setTimingWindow(nullptr); }

    static NetzAnfrage lapRequest(QStringView befehl, qint32 startnummer, const QString& text)
    {
        NetzAnfrage a = result(befehl, startnummer, text);
        a.ClientID = 0; // the number the program was started with
        return a;
    }
    QString leistung(int startnummer)
    {
        const int i = t.document().participantIndex(startnummer);
        return i < 0 ? QString() : eventlines::field(t.document().Wettkampfdatei().at(i), 8);
    }
    QStringList fileLines() const
    {
        QStringList lines;
        EXPECT_TRUE(textfile::readLines(path, lines).ok());
        return lines;
    }
};

// The program's result for 7 and the station's own result for 7 reach the server in one batch,
// the program's first. The timing window refuses the station's: the station hears its refusal
// as its outcome, not the program's "Einzelergebnis" as "stored"; the program hears its reply as
// it always did, with its own number 0.
TEST_F(LapCountingPort, TheProgramsReplyIsNoReplyToTheStationsOwnRequest)
{
    timing.open = true;
    timing.endzeit = { ErzwungeneEndzeit::Art::Abgewiesen, QStringLiteral("Die Zeitdatei nimmt nichts an.") };
    t.session.requestServer().setTimingWindow(&timing);
    QSignalSpy handled(&client, &ClientPart::replyHandled);

    sockets.holdRequests(true);
    lap.send(lapRequest(commands::Ergebnisse, 7, "25;"));
    ASSERT_TRUE(waitUntil([&] { return sockets.pendingRequests() == 1; }));
    QList<ReplyOutcome> outcomes;
    client.sendAndAwait(result(commands::Ergebnisse, 7, "0:41:12,3;"), 10000, nullptr,
        [&outcomes](const ReplyOutcome& o) { outcomes.append(o); });
    ASSERT_TRUE(waitUntil([&] { return sockets.pendingRequests() == 2; }));
    sockets.holdRequests(false);

    ASSERT_TRUE(waitUntil([&] { return !outcomes.isEmpty(); }, 10000));
    ASSERT_EQ(outcomes.size(), 1);
    EXPECT_EQ(outcomes.first().kind, ReplyOutcome::Kind::Refused);
    ASSERT_TRUE(outcomes.first().reply.has_value());
    EXPECT_EQ(outcomes.first().reply->Antwort, "ErrorCode7");
    EXPECT_EQ(client.requestsInFlight(), 0);

    // The station heard the program's result too: as results being there, answering nothing.
    ASSERT_TRUE(waitUntil([&] { return handled.size() >= 2; }));
    const NetzAntwort heard = handled.first().first().value<NetzAntwort>();
    EXPECT_EQ(heard.Antwort, "Einzelergebnis");
    EXPECT_EQ(heard.Startnummer, 7);
    EXPECT_EQ(heard.ClientID, kLapCountingClientId);
    EXPECT_EQ(handled.first().at(1).value<const QObject*>(), nullptr);
    EXPECT_TRUE(t.state().ErgebnisseVorhanden);

    // What the program receives is what it always received: its reply with its own number.
    ASSERT_TRUE(lap.waitForReplies(1));
    NetzAntwort expected;
    expected.Antwort = QStringLiteral("Einzelergebnis");
    expected.ClientID = 0;
    expected.Startnummer = 7;
    expected.Nummer2 = -1;
    EXPECT_EQ(lap.replies, QList<NetzAntwort> { expected });
    EXPECT_EQ(leistung(7), "25");
    EXPECT_EQ(fileLines(), t.document().Wettkampfdatei());
}

// "RundeZaehlen", "Ergebnisse" and "Restmeter" for 99, whom no participant line has: nothing in
// the event changes, yet the file is saved and the program gets the reply it waits for (on its
// port with its number; the stations hear it with the program's number).
TEST_F(LapCountingPort, ANumberWithoutParticipantIsSavedAndAnsweredAsUsual)
{
    struct Case {
        const char* name;
        NetzAnfrage request;
        NetzAntwort reply;
    };
    const auto lapReply = [](const QString& word, qint32 nummer2) {
        NetzAntwort a;
        a.Antwort = word;
        a.ClientID = 0;
        a.Startnummer = 99;
        a.Nummer2 = nummer2;
        return a;
    };
    NetzAnfrage runde = lapRequest(commands::RundeZaehlen, 99, "0:45:10,2;");
    runde.Zusatznummer = 12;
    runde.Wettbewerb = "10K";
    runde.Vorname = "Anna";
    NetzAnfrage restmeter = lapRequest(commands::Restmeter, 99, "10350;");
    restmeter.Zusatznummer = 350;
    const QList<Case> cases = {
        { "RundeZaehlen", runde, lapReply("Zieleinlauf;12;0:45:10,2;10K;Anna;", 0) },
        { "Ergebnisse", lapRequest(commands::Ergebnisse, 99, "25;"), lapReply("Einzelergebnis", -1) },
        { "Restmeter", restmeter, lapReply("Restmeter;350;10350;", 0) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lap.replies.clear();
        QSignalSpy batches(&sockets, &ServerSockets::batchProcessed);
        QSignalSpy handled(&client, &ClientPart::replyHandled);
        const QStringList before = t.document().Wettkampfdatei();
        lap.send(c.request);
        ASSERT_TRUE(lap.waitForReplies(1));
        EXPECT_EQ(lap.replies, QList<NetzAntwort> { c.reply });
        ASSERT_EQ(batches.size(), 1);
        const BatchResult r = batches.first().first().value<BatchResult>();
        EXPECT_TRUE(r.saved) << "the file is saved all the same";
        EXPECT_EQ(r.outcomes.value(0).disposition, Disposition::Applied);
        EXPECT_EQ(t.document().Wettkampfdatei(), before);
        EXPECT_EQ(fileLines(), before);
        // The stations hear it as well, with the program's number.
        ASSERT_TRUE(waitUntil([&] { return handled.size() == 1; }));
        NetzAntwort heard = c.reply;
        heard.ClientID = kLapCountingClientId;
        EXPECT_EQ(handled.first().first().value<NetzAntwort>(), heard);
    }
}

} // namespace
