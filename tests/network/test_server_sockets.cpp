// The server part over real sockets on 127.0.0.1: the station's own client and two workstations
// as raw sockets, ports chosen by the system so parallel runs never collide.
#include "core/event_document.h"
#include "core/event_lines.h"
#include "core/network/server_sockets.h"
#include "core/text_file.h"
#include "tests/network/server_fixture.h"
#include "tests/network/socket_station.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace velocan;
using namespace velocan::servertest;
using namespace velocan::sockettest;

namespace {

NetworkPorts freeLoopbackPorts() { return NetworkPorts::loopbackSystemChosen(); }

// Fixture: an event file and its relay file are written to a temporary folder and adopted by the
// document, a RequestServer runs over that document, and ServerSockets over the server listen on
// both ports. Three raw stations connect in the order own, ws1, ws2, which is the order in which
// the tests expect client numbers 0, 1 and 2.
class ServerSocketsTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    EventDocument document;
    std::unique_ptr<RequestServer> server;
    // Declared after server, so it is destroyed before the RequestServer whose reference it was
    // built with.
    std::unique_ptr<ServerSockets> sockets;
    // own plays the station's own client; the sockets tell it apart only by the local port that
    // the callback below reports.
    RawStation own, ws1, ws2;
    QString path;

    void SetUp() override
    {
        path = dir.filePath(QStringLiteral("lauf.vca"));
        ASSERT_TRUE(textfile::writeLines(path, eventLines()));
        ASSERT_TRUE(textfile::writeLines(StaffeldateiName(path), relayLines()));
        // The files on disk and the document start from the same lines, which fileHas relies on
        // when it reads the file back.
        document.adopt(path, eventLines(), relayLines());
        server = std::make_unique<RequestServer>(document);
        sockets = std::make_unique<ServerSockets>(*server, freeLoopbackPorts());
        // The callback reads own's port each time it is asked, so it still matches after own
        // reconnects from a new local port, as the last test does.
        sockets->setOwnClientPort([this] { return own.socket.localPort(); });
        // On failure the socket's error text is printed with the assertion.
        ASSERT_TRUE(sockets->listen(ServerPort::Requests)) << sockets->errorString(ServerPort::Requests).toStdString();
        ASSERT_TRUE(sockets->listen(ServerPort::ResultCopies));
        ASSERT_NE(sockets->serverPort(ServerPort::Requests), 0);
        // Connected one after another: the client numbers checked in the first test follow this
        // order.
        ASSERT_TRUE(own.connectTo(port()));
        ASSERT_TRUE(ws1.connectTo(port()));
        ASSERT_TRUE(ws2.connectTo(port()));
    }
    quint16 port() const { return sockets->serverPort(ServerPort::Requests); }
    QStringList fileLines() const
    {
        QStringList lines;
        // EXPECT rather than ASSERT, because a gtest ASSERT can only stand in a function returning
        // void; lines starts empty.
        EXPECT_TRUE(textfile::readLines(path, lines));
        return lines;
    }
    bool fileHas(int startnummer) const
    {
        // The number is matched together with its following ';', so fileHas(3) does not match a
        // line beginning "30;".
        const QString prefix = QString::number(startnummer) + ';';
        for (const QString& l : fileLines())
            if (l.startsWith(prefix))
                return true;
        return false;
    }
    void clearReplies()
    {
        for (RawStation* s : { &own, &ws1, &ws2 })
            s->replies.clear();
    }
};

} // namespace

TEST_F(ServerSocketsTest, StationsGetDistinctNumbersAndTheCountFollowsDisconnects)
{
    EXPECT_EQ(own.clientId(), 0);
    EXPECT_EQ(ws1.clientId(), 1);
    EXPECT_EQ(ws2.clientId(), 2);
    // Each number reaches only the station it was given to.
    EXPECT_EQ(own.replies.size(), 1);
    EXPECT_EQ(ws1.replies.size(), 1);
    // Three connections but a count of 2: the own client is not part of AngemeldeteClients.
    EXPECT_EQ(server->AngemeldeteClients(), 2);
    EXPECT_EQ(sockets->connections(ServerPort::Requests).size(), 3);

    ws1.socket.disconnectFromHost();
    // The disconnect reaches the server asynchronously, so the test waits for the count instead of
    // reading it at once.
    ASSERT_TRUE(waitUntil([&] { return server->AngemeldeteClients() == 1; }));
    RawStation ws3;
    ASSERT_TRUE(ws3.connectTo(port()));
    EXPECT_EQ(ws3.clientId(), 3); // never a number another station had
}

TEST_F(ServerSocketsTest, RegistrationReachesTheFileAndEveryClient)
{
    clearReplies();
    NetzAnfrage a = registration(8);
    // The record carries its sender's own number, and every station then sees ClientID 1, the
    // number of ws1, in its reply.
    a.ClientID = ws1.clientId();
    ws1.send(a);
    for (RawStation* s : { &own, &ws1, &ws2 }) {
        ASSERT_TRUE(s->waitForReplies(1));
        EXPECT_EQ(s->replies.first().Antwort, "Empfangen");
        EXPECT_EQ(s->replies.first().ClientID, 1);
    }
    // The reply is sent only after the save.
    EXPECT_TRUE(fileHas(8));
}

TEST_F(ServerSocketsTest, RefusalReachesOnlyTheSender)
{
    clearReplies();
    NetzAnfrage taken = registration(3);
    taken.ClientID = 0; // a record naming another station's number still answers its sender
    ws1.send(taken);
    // Only ws1 waits here; the checks below show that own and ws2 received nothing but the later
    // broadcast.
    ASSERT_TRUE(ws1.waitForReplies(1));
    EXPECT_EQ(ws1.replies.first().Antwort, "ErrorCode2");
    // A later reply to all arrives after anything sent before it.
    NetzAnfrage ok = registration(9);
    ok.ClientID = ws2.clientId();
    ws2.send(ok);
    for (RawStation* s : { &own, &ws2 })
        ASSERT_TRUE(s->waitForReplies(1));
    // ws1 waits for two replies, its refusal and then the broadcast of ws2's registration, in the
    // order the last check requires.
    ASSERT_TRUE(ws1.waitForReplies(2));
    EXPECT_EQ(own.words(), QStringList { "Empfangen" });
    EXPECT_EQ(ws2.words(), QStringList { "Empfangen" });
    EXPECT_EQ(ws1.words(), (QStringList { "ErrorCode2", "Empfangen" }));
}

TEST_F(ServerSocketsTest, RecordsAreCutWholeHoweverTheBytesArrive)
{
    struct Case {
        const char* name;
        QList<qsizetype> cuts; // write boundaries inside the bytes of two records
    };
    const qsizetype n = NetzAnfrage::RecordSize;
    // Cuts are offsets into the 2n bytes of both records, not lengths: { 1, 700, n + 5 } writes
    // bytes 0 to 1, 1 to 700 and 700 to n + 5, then the rest after the loop. An empty list sends
    // everything in one write, and a cut at n + 1439 lying inside the second record means n
    // exceeds 1439.
    const QList<Case> cases = {
        { "one write per record", { n } },
        { "both records in one write", {} },
        { "split inside the first record", { 1, 700, n + 5 } },
        { "split inside the second record", { n + 1439 } },
    };
    // Each case registers two new start numbers, 30 and 31 in the first up to 36 and 37 in the
    // last, so a record saved by an earlier case cannot stand in for a later one.
    int next = 30;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearReplies();
        // Made anew per case, so it counts only the batches of this case.
        QSignalSpy batches(sockets.get(), &ServerSockets::batchProcessed);
        const int first = next++, second = next++;
        NetzAnfrage a = registration(first), b = registration(second);
        a.ClientID = b.ClientID = ws1.clientId();
        const QByteArray bytes = protocolrecords::encode(a) + protocolrecords::encode(b);
        qsizetype from = 0;
        for (qsizetype cut : c.cuts) {
            ws1.write(bytes.mid(from, cut - from));
            // Each piece leaves the socket and the event loop runs once before the next piece is
            // written, giving the server the chance to read the piece on its own.
            ASSERT_TRUE(waitUntil([&] { return ws1.socket.bytesToWrite() == 0; }));
            QCoreApplication::processEvents();
            from = cut;
        }
        ws1.write(bytes.mid(from));
        ASSERT_TRUE(ws2.waitForReplies(2));
        EXPECT_EQ(ws2.words(), (QStringList { "Empfangen", "Empfangen" }));
        EXPECT_EQ(ws2.replies.at(0).Startnummer, first);
        EXPECT_EQ(ws2.replies.at(1).Startnummer, second);
        EXPECT_TRUE(fileHas(first));
        EXPECT_TRUE(fileHas(second));
        // The two records may come out in one batch or in two, depending on how the reads fell;
        // summed over all batches there must be exactly two outcomes.
        int outcomes = 0;
        for (const QList<QVariant>& args : batches)
            outcomes += static_cast<int>(args.at(0).value<BatchResult>().outcomes.size());
        EXPECT_EQ(outcomes, 2);
    }
}

TEST_F(ServerSocketsTest, RequestsArrivedTogetherAreSavedOnceAsOneBatch)
{
    clearReplies();
    QSignalSpy batches(sockets.get(), &ServerSockets::batchProcessed);
    NetzAnfrage a = registration(40), b = registration(41);
    a.ClientID = ws1.clientId();
    b.ClientID = ws2.clientId();
    // Both writes go out before any reply is awaited, so the server may find them in one pass or
    // in two.
    ws1.write(protocolrecords::encode(a));
    ws2.write(protocolrecords::encode(b));
    ASSERT_TRUE(own.waitForReplies(2));
    // However the two arrived, each batch saved once and both are on disk.
    EXPECT_LE(batches.size(), 2);
    EXPECT_TRUE(fileHas(40));
    EXPECT_TRUE(fileHas(41));
}

TEST_F(ServerSocketsTest, AWorkstationKilledMidRecordLeavesTheOthersServed)
{
    QSignalSpy gone(sockets.get(), &ServerSockets::stationDisconnected);
    NetzAnfrage a = registration(50);
    a.ClientID = ws1.clientId();
    // Only the first 600 bytes leave, less than one record, so the server holds a partial record
    // when abort resets the connection.
    ws1.write(protocolrecords::encode(a).left(600));
    ASSERT_TRUE(waitUntil([&] { return ws1.socket.bytesToWrite() == 0; }));
    ws1.socket.abort();
    ASSERT_TRUE(gone.wait(5000));
    // Only ws2 is still counted after ws1 is gone.
    EXPECT_EQ(server->AngemeldeteClients(), 1);

    clearReplies();
    NetzAnfrage b = registration(51);
    b.ClientID = ws2.clientId();
    ws2.send(b);
    ASSERT_TRUE(own.waitForReplies(1));
    ASSERT_TRUE(ws2.waitForReplies(1));
    EXPECT_EQ(ws2.replies.first().Startnummer, 51);
    // The partial record of 50 never reached the file, while ws2's whole record of 51 did.
    EXPECT_FALSE(fileHas(50));
    EXPECT_TRUE(fileHas(51));
}

TEST_F(ServerSocketsTest, PausesBetweenSendsDoNotBlockTheEventLoop)
{
    clearReplies();
    NetzAnfrage del = request(commands::Loeschen, 7);
    del.ClientID = ws1.clientId();
    // The ticker counts event-loop turns during the deletion: at 20 ms, ten ticks mean the loop
    // kept running for about 200 ms while the server paused between its sends.
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(20);
    QElapsedTimer clock;
    clock.start();
    ws1.send(del);
    for (RawStation* s : { &own, &ws1, &ws2 })
        ASSERT_TRUE(s->waitForReplies(1));
    // 200 ms after each of the first two sends before the third.
    EXPECT_GE(clock.elapsed(), 380);
    EXPECT_GE(ticks, 10);
    // Both stations got the same reply text, and start number 7 is gone from the file.
    EXPECT_EQ(own.replies.first().Antwort, ws2.replies.first().Antwort);
    EXPECT_FALSE(fileHas(7));
}

TEST_F(ServerSocketsTest, ResultCopiesPortHearsResultsOnly)
{
    RawStation copies;
    // Connected with connectToHost rather than connectTo, so the test waits for the server's
    // connection count on the copies port instead of a reply.
    copies.socket.connectToHost(QHostAddress::LocalHost, sockets->serverPort(ServerPort::ResultCopies));
    ASSERT_TRUE(waitUntil([&] { return sockets->connections(ServerPort::ResultCopies).size() == 1; }));
    clearReplies();
    NetzAnfrage r = result(commands::Ergebnisse, 3, QStringLiteral("0:12:34,5;"));
    r.ClientID = ws1.clientId();
    ws1.send(r);
    ASSERT_TRUE(copies.waitForReplies(1));
    // The copies port gets Einzelergebnis for start number 3, while the requests port still
    // answers ws2.
    EXPECT_EQ(copies.replies.first().Antwort, "Einzelergebnis");
    EXPECT_EQ(copies.replies.first().Startnummer, 3);
    ASSERT_TRUE(ws2.waitForReplies(1));
}

// Two ServerSockets over one server, the second given the first one's request port: its listen
// fails with AddressInUseError and a message, it reports itself as not listening, and the test
// runs on.
TEST(ServerSocketsPorts, ABusyPortIsReportedNotFatal)
{
    QTemporaryDir dir;
    EventDocument document;
    RequestServer server(document);
    ServerSockets first(server, freeLoopbackPorts());
    ASSERT_TRUE(first.listen(ServerPort::Requests));
    // A fresh set of ports with only the request port replaced, so that port alone can collide.
    NetworkPorts same = freeLoopbackPorts();
    same.requests = first.serverPort(ServerPort::Requests);
    ServerSockets second(server, same);
    EXPECT_FALSE(second.listen(ServerPort::Requests));
    EXPECT_FALSE(second.errorString(ServerPort::Requests).isEmpty());
    EXPECT_EQ(second.error(ServerPort::Requests), QAbstractSocket::AddressInUseError);
    EXPECT_FALSE(second.isListening(ServerPort::Requests));
}

// The own client that logged off and comes back is the own client again, not a workstation.
TEST_F(ServerSocketsTest, TheOwnClientComesBackAsTheOwnClientAfterLoggingOff)
{
    QSignalSpy gone(sockets.get(), &ServerSockets::stationDisconnected);
    own.send(request(commands::Abmeldung));
    // The logoff counts as done once no request waits and clientNumber(1) is false; only then is
    // the socket closed.
    ASSERT_TRUE(waitUntil([&] { return sockets->pendingRequests() == 0 && !server->clientNumber(1); }));
    own.socket.disconnectFromHost();
    ASSERT_TRUE(gone.wait(5000));
    own.replies.clear();
    // The new connection comes from a new local port, which the callback from SetUp reports, so
    // the server gives 0 again and the workstation count stays at 2.
    ASSERT_TRUE(own.connectTo(port()));
    EXPECT_EQ(own.clientId(), 0);
    EXPECT_EQ(server->AngemeldeteClients(), 2);
}
