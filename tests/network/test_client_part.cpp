// The client part: the state it keeps from every reply, the outcome each request gets, and the
// client over real sockets on 127.0.0.1 against a server part. It shows nothing itself: every
// test session fails a test in which a prompt comes while a socket event is being handled.
#include "core/event_document.h"
#include "core/network/client_part.h"
#include "core/network/log_on.h"
#include "core/network/server_sockets.h"
#include "core/starter_database.h"
#include "core/text_file.h"
#include "tests/network/server_fixture.h"
#include "tests/network/socket_station.h"
#include "tests/support/qt_printers.h"
#include "tests/support/test_session.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace velocan;
using namespace velocan::servertest;
using namespace velocan::sockettest;

namespace {

NetzAntwort reply(QStringView word, qint32 clientId, qint32 startnummer = 0, qint32 anzahl = 0, qint32 nummer2 = 0)
{
    NetzAntwort a;
    a.Antwort = word.toString();
    a.ClientID = clientId;
    a.Startnummer = startnummer;
    a.Anzahl = anzahl;
    a.Nummer2 = nummer2;
    return a;
}

// Runs what the client part has queued after a read: the outcomes and the windows' turn.
void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::sendPostedEvents();
}

// The outcomes one asker got, in order.
struct Outcomes {
    QList<ReplyOutcome> list;
    ClientPart::OutcomeCallback callback()
    {
        return [this](const ReplyOutcome& o) { list.append(o); };
    }
    QList<ReplyOutcome::Kind> kinds() const
    {
        QList<ReplyOutcome::Kind> k;
        for (const ReplyOutcome& o : list)
            k.append(o.kind);
        return k;
    }
};

class ClientPartTest : public ::testing::Test {
protected:
    test::TestSession t;
    QTemporaryDir dir;
    ClientPart& client = t.session.client();

    void SetUp() override
    {
        const QString path = dir.filePath("lauf.vca");
        ASSERT_TRUE(textfile::writeLines(path, eventLines()));
        t.document().adopt(path, eventLines(), {});
        // This station is the server's own client, number 0.
        client.handle(reply(replies::Anmeldung, 0));
        settle();
    }
};

} // namespace

// What every station keeps from the replies, whoever asked: the flags the windows read, and each
// reply handed on to the windows after it was handled, with nobody asked anything.
TEST_F(ClientPartTest, EveryReplyKeepsTheStationsStateAndIsHandedOn)
{
    struct Case {
        const char* name;
        NetzAntwort reply;
        std::function<void(const SharedState&)> check;
        bool unclaimed = false; // an own refusal nobody waited for
    };
    const qint32 own = 0, other = 5;
    const QList<Case> cases = {
        { "a registration marks participants changed", reply(replies::Empfangen, other, 8, 6),
            [](const SharedState& s) { EXPECT_TRUE(s.TeilnehmerGeaendert); } },
        { "a result marks results present", reply(replies::Einzelergebnis, other, 3),
            [](const SharedState& s) { EXPECT_TRUE(s.ErgebnisseVorhanden); } },
        { "ErrorCode8 switches the automatic numbers off on every station", reply(replies::ErrorCode8, other),
            [](const SharedState& s) {
                EXPECT_FALSE(s.NummernkreiseAktiv);
                EXPECT_FALSE(s.AutoStartnummer);
            } },
        { "an own certificate correction marks results present", reply(replies::Korrigiert3, own, 12, 5, 12),
            [](const SharedState& s) {
                EXPECT_TRUE(s.ErgebnisseVorhanden);
                EXPECT_TRUE(s.TeilnehmerGeaendert);
            } },
        { "renamed clubs mark participants and results", reply(replies::RenameTeams, other, 0, 5),
            [](const SharedState& s) {
                EXPECT_TRUE(s.TeilnehmerGeaendert);
                EXPECT_TRUE(s.ErgebnisseVorhanden);
            } },
        { "another station's refusal is nobody's here", reply(replies::ErrorCode2, other), {} },
        { "an own refusal that no request here asked for is handed on to be told", reply(replies::ErrorCode2, own), {},
            true },
    };
    QSignalSpy handled(&client, &ClientPart::replyHandled);
    QSignalSpy unclaimed(&client, &ClientPart::outcomeUnclaimed);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        handled.clear();
        unclaimed.clear();
        t.state() = SharedState();
        t.state().NummernkreiseAktiv = true;
        t.state().AutoStartnummer = true;
        client.handle(c.reply);
        if (c.check)
            c.check(t.state());
        // Handed on only after the read: nothing of the windows' runs inside it.
        EXPECT_TRUE(handled.isEmpty());
        settle();
        ASSERT_EQ(handled.size(), 1);
        EXPECT_EQ(handled.first().at(0).value<NetzAntwort>(), c.reply);
        EXPECT_EQ(handled.first().at(1).value<const QObject*>(), nullptr);
        ASSERT_EQ(unclaimed.size(), c.unclaimed ? 1 : 0);
        if (c.unclaimed) {
            EXPECT_EQ(
                unclaimed.first().first().value<ReplyOutcome>().reason, replies::refusalMessage(replies::ErrorCode2));
        }
        EXPECT_TRUE(client.AntwortErhalten());
        EXPECT_TRUE(t.prompter.texts().isEmpty()) << qPrintable(t.prompter.texts().join(u'\n'));
    }
}

TEST_F(ClientPartTest, FinishMessagesAreQueuedOncePerMessage)
{
    auto finish = [](qint32 nr, qint32 anzahl, qint32 splits, const QString& time) {
        NetzAntwort a = reply(QString("Zieleinlauf;" + time), 0, nr, anzahl, splits);
        return a;
    };
    for (const NetzAntwort& a : { finish(12, 2, 1, "00:41:12,3"), finish(12, 2, 1, "00:41:12,3"),
             finish(7, 1, 1, "00:40:00,0"), finish(12, 2, 1, "00:41:12,3"), finish(12, 1, 1, "00:30:00,1") })
        client.handle(a);
    EXPECT_EQ(client.Einlaufmeldungen(),
        (QStringList { "12;E;00:41:12,3", "7;1;00:40:00,0", "12;E;00:41:12,3", "12;1;00:30:00,1" }));
    EXPECT_EQ(client.LetzteEinlaufNr(), 12);
    EXPECT_TRUE(t.state().ErgebnisseVorhanden);
    EXPECT_EQ(client.takeEinlaufmeldung(), "12;E;00:41:12,3");
}

TEST_F(ClientPartTest, TheFirstNumberIsAdoptedAndLaterOnesIgnored)
{
    QSignalSpy loggedOn(&client, &ClientPart::loggedOnToServer);
    QSignalSpy eventRead(&client, &ClientPart::serverEventRead);
    QSignalSpy status(&client, &ClientPart::statusText);
    // Set up as the server's own client: number 0, no log-on.
    EXPECT_EQ(client.ClientID(), 0);
    client.handle(reply(replies::Anmeldung, 4));
    settle();
    EXPECT_EQ(client.ClientID(), 0);
    EXPECT_TRUE(loggedOn.isEmpty());

    // A new log-on: the workstation takes number 3 and reads the server's event, after the read.
    client.resetClientID();
    client.setServerName("server-pc");
    client.handle(reply(replies::Anmeldung, 3));
    EXPECT_EQ(client.ClientID(), 3);
    EXPECT_TRUE(loggedOn.isEmpty());
    settle();
    ASSERT_EQ(loggedOn.size(), 1);
    EXPECT_EQ(loggedOn.first().first().toString(), "server-pc");
    ASSERT_EQ(eventRead.size(), 1);
    const ServerEventView event = eventRead.first().first().value<ServerEventView>();
    EXPECT_EQ(event.lapRun, std::optional<bool>(false));
    EXPECT_EQ(event.participants, 5);
    EXPECT_EQ(event.label, "Stadtlauf     01.05.2024");
    ASSERT_EQ(status.size(), 1);
    EXPECT_EQ(status.first().at(1).toString(), "ClientID: 3");
    EXPECT_TRUE(t.state().NummernkreiseAktiv);
    EXPECT_EQ(t.state().TeilnehmerAnzahl, 5);
    client.handle(reply(replies::Anmeldung, 4));
    EXPECT_EQ(client.ClientID(), 3);
    EXPECT_TRUE(t.prompter.texts().isEmpty());
}

// The event file "lauf.vca" in `dir`, loaded by `t`, whose server part serves it to its own client
// over a real socket; returns once that client holds the number 0.
namespace {
void serveOwnEvent(test::TestSession& t, const QTemporaryDir& dir)
{
    const QString path = dir.filePath("lauf.vca");
    ASSERT_TRUE(textfile::writeLines(path, eventLines()));
    t.document().adopt(path, eventLines(), {});
    ASSERT_TRUE(t.session.serverSockets().listen(ServerPort::Requests));
    t.session.client().connectToServer("localhost", t.session.serverSockets().serverPort(ServerPort::Requests));
    ASSERT_TRUE(waitUntil([&] { return t.session.client().ClientID() == 0; }));
}

// A server on loopback that takes the requests and answers only when the test says so; the
// station's connection to it, numbered 0. Null when it failed.
QTcpSocket* controlledServer(test::TestSession& t, QTcpServer& server)
{
    if (!server.listen(QHostAddress::LocalHost))
        return nullptr;
    t.session.client().connectToServer("127.0.0.1", server.serverPort());
    if (!server.waitForNewConnection(5000))
        return nullptr;
    QTcpSocket* station = server.nextPendingConnection();
    station->write(protocolrecords::encode(reply(replies::Anmeldung, 0)));
    return waitUntil([&] { return t.session.client().ClientID() == 0; }) ? station : nullptr;
}
} // namespace

// The person a registration carries is stored in the starter database with the server's
// confirmation; a database that fails says so in the outcome, and the reply is still handled.
TEST(ClientPartSockets, TheStoredPersonGoesIntoTheStarterDatabaseAndItsFailureIntoTheOutcome)
{
    for (const bool databaseWorks : { true, false }) {
        SCOPED_TRACE(databaseWorks ? "database open" : "database missing");
        test::TestSession t;
        QTemporaryDir dir;
        auto db = std::make_unique<StarterDatabase>(StarterDatabase::defaultPath(dir.path() + "/"));
        if (databaseWorks) {
            ASSERT_TRUE(db->CreateDataBase() && db->SelectStarter() && db->SelectVerein())
                << db->lastError().toStdString();
        }
        StarterDatabase& database = *db;
        t.session.setDatabase(std::move(db));
        ASSERT_NO_FATAL_FAILURE(serveOwnEvent(t, dir));
        ClientPart& client = t.session.client();
        SentRequest sent(registration(8));
        Starter eva;
        eva.famname = "Engel";
        eva.vorname = "Eva";
        eva.gebjahr = 1992;
        sent.starter = SentRequest::StarterEntry { eva, true, std::nullopt, "LG Süd" };
        Outcomes got;
        client.sendAndAwait(sent, 5000, nullptr, got.callback());
        ASSERT_TRUE(waitUntil([&] { return !got.list.isEmpty(); }));
        ASSERT_EQ(got.kinds(), QList { ReplyOutcome::Kind::Stored });
        EXPECT_EQ(got.list.first().reply->Antwort, "Empfangen");
        EXPECT_EQ(got.list.first().person(), "Eva Engel");
        EXPECT_EQ(got.list.first().startnummer(), std::optional<qint32>(8));
        if (databaseWorks) {
            EXPECT_TRUE(got.list.first().databaseError.isEmpty());
            EXPECT_TRUE(got.list.first().clubAdded);
            EXPECT_TRUE(database.findStarter("Engel", "Eva", 1992));
        } else {
            EXPECT_FALSE(got.list.first().databaseError.isEmpty());
        }
        EXPECT_TRUE(client.AntwortErhalten());
        EXPECT_TRUE(t.prompter.texts().isEmpty());
    }
}

// The own client of a station over a real socket to its own server part.
TEST(ClientPartSockets, OwnClientRegistersThroughItsServer)
{
    test::TestSession t;
    QTemporaryDir dir;
    ASSERT_NO_FATAL_FAILURE(serveOwnEvent(t, dir));
    ServerSockets& sockets = t.session.serverSockets();
    ClientPart& client = t.session.client();

    RawStation workstation;
    ASSERT_TRUE(workstation.connectTo(sockets.serverPort(ServerPort::Requests)));
    EXPECT_EQ(workstation.clientId(), 1);
    EXPECT_EQ(t.session.requestServer().AngemeldeteClients(), 1);

    QSignalSpy handled(&client, &ClientPart::replyHandled);
    client.sendAndAwait(registration(8), 5000, nullptr, {});
    ASSERT_TRUE(handled.wait(5000));
    const NetzAntwort answer = handled.first().first().value<NetzAntwort>();
    EXPECT_EQ(answer.Antwort, "Empfangen");
    EXPECT_EQ(answer.ClientID, 0);
    EXPECT_TRUE(t.state().TeilnehmerGeaendert);
    ASSERT_TRUE(workstation.waitForReplies(2));
    EXPECT_EQ(workstation.replies.at(1).Antwort, "Empfangen");
    EXPECT_GE(t.document().participantIndex(8), 0);
}

// Only a request that the server never answers goes without its outcome: a registration handed to
// sendNotice is not sent at all, so that nothing is stored that no window hears of.
TEST(ClientPartSockets, ARequestThatChangesDataIsNeverSentWithoutItsOutcome)
{
    test::TestSession t;
    QTemporaryDir dir;
    ASSERT_NO_FATAL_FAILURE(serveOwnEvent(t, dir));
    ClientPart& client = t.session.client();

    EXPECT_FALSE(client.sendNotice(registration(8)));
    NetzAnfrage display;
    display.Befehl = commands::KampfrichterPlus.toString();
    display.Vorname = "127.0.0.1";
    EXPECT_TRUE(client.sendNotice(display));
    ASSERT_TRUE(waitUntil([&] { return !t.session.requestServer().KampfrichterListe().isEmpty(); }));
    EXPECT_EQ(t.document().participantIndex(8), -1);
    EXPECT_EQ(client.requestsInFlight(), 0);
}

// A second station logs on to the first one's server.
TEST(ClientPartSockets, AWorkstationLogsOnToAnotherStation)
{
    test::TestSession server, station;
    QTemporaryDir dir;
    const QString path = dir.filePath("lauf.vca");
    ASSERT_TRUE(textfile::writeLines(path, eventLines()));
    server.document().adopt(path, eventLines(), {});
    ASSERT_TRUE(server.session.serverSockets().listen(ServerPort::Requests));
    const quint16 port = server.session.serverSockets().serverPort(ServerPort::Requests);
    server.session.client().connectToServer("localhost", port);
    ASSERT_TRUE(waitUntil([&] { return server.session.client().ClientID() == 0; }));

    station.document().setEvent(path);
    ClientPart& client = station.session.client();
    QSignalSpy loggedOn(&client, &ClientPart::loggedOnToServer);
    client.setServerName("127.0.0.1");
    client.connectToServer("127.0.0.1", port);
    ASSERT_TRUE(loggedOn.wait(5000));
    EXPECT_EQ(client.ClientID(), 1);
    EXPECT_EQ(loggedOn.first().first().toString(), "127.0.0.1");
    EXPECT_EQ(station.document().Wettkampfdatei(), eventLines());
    EXPECT_EQ(server.session.requestServer().AngemeldeteClients(), 1);

    // Its refusal reaches only itself; sent by nobody who tells it, it is handed on to be told.
    QSignalSpy serverHandled(&server.session.client(), &ClientPart::replyHandled);
    QSignalSpy unclaimed(&client, &ClientPart::outcomeUnclaimed);
    client.sendAndAwait(registration(3), 5000, nullptr, {});
    ASSERT_TRUE(unclaimed.wait(5000));
    const ReplyOutcome refused = unclaimed.first().first().value<ReplyOutcome>();
    EXPECT_EQ(refused.kind, ReplyOutcome::Kind::Refused);
    EXPECT_EQ(refused.reason, replies::refusalMessage(replies::ErrorCode2));
    EXPECT_EQ(replyoutcome::message(refused),
        "Der Server hat die Anmeldung von Eva Engel (Startnummer 3) abgelehnt:\n"
            + replies::refusalMessage(replies::ErrorCode2));
    EXPECT_TRUE(serverHandled.isEmpty());
    EXPECT_TRUE(station.prompter.texts().isEmpty());

    client.disconnectFromServer();
    ASSERT_TRUE(waitUntil([&] { return server.session.requestServer().AngemeldeteClients() == 0; }));
}

// Any program on this computer may connect to the request port before the station's own client
// part: the station still gets number 0 and the stranger a workstation's number, whether the
// stranger's number was given before the own client connected or both wait to be accepted.
TEST(ClientPartSockets, TheStationsOwnClientIsKnownWhateverConnectsFirst)
{
    for (const bool strangerAnswered : { true, false }) {
        SCOPED_TRACE(strangerAnswered ? "stranger answered first" : "both waiting");
        test::TestSession server;
        ASSERT_TRUE(server.session.serverSockets().listen(ServerPort::Requests));
        const quint16 port = server.session.serverSockets().serverPort(ServerPort::Requests);
        RawStation stranger;
        if (strangerAnswered) {
            ASSERT_TRUE(stranger.connectTo(port));
        } else {
            stranger.socket.connectToHost(QHostAddress::LocalHost, port);
            ASSERT_TRUE(stranger.socket.waitForConnected(5000));
        }
        ClientPart& own = server.session.client();
        own.connectToServer("localhost", port);
        ASSERT_TRUE(waitUntil([&] { return own.ClientID() != -1 && !stranger.replies.isEmpty(); }));
        EXPECT_EQ(own.ClientID(), 0);
        EXPECT_EQ(stranger.replies.first().Antwort, "Anmeldung");
        EXPECT_EQ(stranger.replies.first().ClientID, 1);
        EXPECT_EQ(server.session.requestServer().AngemeldeteClients(), 1);
    }
}

// Closing a workstation logs it off at its server; after a lost connection nothing is sent.
TEST(ClientPartSockets, LogOffTellsTheServerUnlessTheConnectionWasLost)
{
    for (const bool lost : { false, true }) {
        SCOPED_TRACE(lost ? "connection lost" : "connected");
        test::TestSession server, station;
        ASSERT_TRUE(server.session.serverSockets().listen(ServerPort::Requests));
        const quint16 port = server.session.serverSockets().serverPort(ServerPort::Requests);
        server.session.client().connectToServer("localhost", port); // the server's own client
        ASSERT_TRUE(waitUntil([&] { return server.session.client().ClientID() == 0; }));
        ClientPart& client = station.session.client();
        client.connectToServer("127.0.0.1", port);
        ASSERT_TRUE(waitUntil([&] { return client.ClientID() == 1; }));
        QSignalSpy batches(&server.session.serverSockets(), &ServerSockets::batchProcessed);
        client.setVerbindungVerloren(lost);
        client.logOff();
        ASSERT_TRUE(waitUntil([&] { return server.session.requestServer().AngemeldeteClients() == 0; }));
        bool abmeldung = false;
        for (const QList<QVariant>& args : batches)
            for (const RequestOutcome& o : args.at(0).value<BatchResult>().outcomes)
                abmeldung = abmeldung || o.befehl == commands::Abmeldung;
        EXPECT_EQ(abmeldung, !lost);
    }
}

namespace {

// A station with its own server part running, as the main window starts it, and a log-on whose
// reports are recorded one text per signal.
struct LogOnStation {
    test::TestSession t;
    LogOn logOn { t.session };
    QStringList reports;

    LogOnStation()
    {
        QObject::connect(&logOn, &LogOn::statusText, [this](const QString& s) { reports.append("panel 0: " + s); });
        QObject::connect(&logOn, &LogOn::failed, [this] { reports.append("failed"); });
        QObject::connect(&logOn, &LogOn::noticeForUser, [this](const QString& s) { reports.append("notice: " + s); });
        QObject::connect(&logOn, &LogOn::warningForUser, [this](const QString& s) {
            // Told outside the socket's event, where a box may be shown.
            EXPECT_FALSE(t.insideSocketEvent());
            reports.append("warning: " + s);
        });
    }
    bool startOwnServer()
    {
        if (!t.session.serverSockets().listen(ServerPort::Requests))
            return false;
        t.session.client().connectToServer("localhost", ownPort());
        return waitUntil([&] { return t.session.client().ClientID() == 0; });
    }
    quint16 ownPort() { return t.session.serverSockets().serverPort(ServerPort::Requests); }
    QStringList told() const
    {
        QStringList out;
        for (const QString& r : reports)
            if (r.startsWith("warning: ") || r.startsWith("notice: "))
                out.append(r);
        return out;
    }
    // Back to a single station: listening, its own client connected with number 0.
    void expectSingleStation()
    {
        EXPECT_EQ(t.state().Netzmodus, NetworkRole::Einzelplatz);
        EXPECT_EQ(t.session.client().ServerName(), "localhost");
        EXPECT_FALSE(t.session.client().AnmeldungLaeuft());
        EXPECT_TRUE(t.session.serverSockets().isListening(ServerPort::Requests));
        EXPECT_TRUE(waitUntil([&] { return t.session.client().ClientID() == 0; }));
        EXPECT_EQ(t.document().WettkampfDateiName(), "");
        EXPECT_TRUE(reports.contains("failed"));
    }
};

} // namespace

TEST(LogOn, AWorkstationLogsOnAndItsListenerCloses)
{
    test::TestSession server;
    QTemporaryDir dir;
    const QString path = dir.filePath("lauf.vca");
    ASSERT_TRUE(textfile::writeLines(path, eventLines()));
    server.document().adopt(path, eventLines(), {});
    ASSERT_TRUE(server.session.serverSockets().listen(ServerPort::Requests));
    const quint16 port = server.session.serverSockets().serverPort(ServerPort::Requests);
    server.session.client().connectToServer("localhost", port);
    ASSERT_TRUE(waitUntil([&] { return server.session.client().ClientID() == 0; }));

    LogOnStation station;
    ASSERT_TRUE(station.startOwnServer());
    QSignalSpy loggedOn(&station.logOn, &LogOn::loggedOn);
    station.logOn.start("\\\\127.0.0.1", path, port);
    EXPECT_EQ(station.t.state().Netzmodus, NetworkRole::Client);
    EXPECT_FALSE(station.t.session.serverSockets().isListening(ServerPort::Requests));
    ASSERT_TRUE(loggedOn.wait(5000));
    EXPECT_EQ(loggedOn.first().first().toInt(), 1);
    EXPECT_EQ(station.t.session.client().ClientID(), 1);
    EXPECT_FALSE(station.t.session.client().AnmeldungLaeuft());
    EXPECT_EQ(station.t.document().Wettkampfdatei(), eventLines());
    EXPECT_EQ(server.session.requestServer().AngemeldeteClients(), 1);

    // The server goes away: the connection is lost, and closing will send no "Abmeldung". Nothing
    // was waiting for the server.
    server.session.serverSockets().close(ServerPort::Requests);
    ASSERT_TRUE(waitUntil([&] { return station.t.session.client().VerbindungVerloren(); }));
    ASSERT_TRUE(waitUntil([&] { return !station.told().isEmpty(); }));
    EXPECT_EQ(station.told(), QStringList { "warning: " + LogOn::connectionLostText({}) });
    EXPECT_TRUE(LogOn::connectionLostText({}).contains("es stand nichts aus"));
}

TEST(LogOn, AFailedLogOnReturnsToASingleStation)
{
    struct Case {
        const char* name;
        QString server;
        QString message;
    };
    // A port nobody listens on: taken from a listener that is closed again.
    quint16 deadPort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        deadPort = probe.serverPort();
    }
    const QList<Case> cases = {
        { "refused three times", "\\\\127.0.0.1", LogOn::kNoConnection },
        { "no such host", "\\\\no-such-host.invalid", LogOn::kUnreachable },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogOnStation station;
        ASSERT_TRUE(station.startOwnServer());
        QSignalSpy failed(&station.logOn, &LogOn::failed);
        station.logOn.start(c.server, "/nirgends/lauf.vca", deadPort);
        ASSERT_TRUE(failed.wait(10000));
        // Told from the event loop, after the socket's error.
        ASSERT_TRUE(waitUntil([&] { return !station.told().isEmpty(); }));
        EXPECT_EQ(station.told(), QStringList { "warning: " + c.message });
        EXPECT_TRUE(station.t.prompter.texts().isEmpty());
        station.expectSingleStation();
    }
}

TEST(LogOn, TheServersNameLosesTheTwoBackslashesOnlyWhenItHasThem)
{
    struct Case {
        QString entry;
        QString name;
    };
    const QList<Case> cases = {
        { "\\\\server-pc", "server-pc" },
        { "server-pc", "server-pc" },
        { "localhost", "localhost" },
        { "\\\\localhost", "localhost" },
        { "127.0.0.1", "127.0.0.1" },
        { "\\server-pc", "\\server-pc" },
        { "", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry.toStdString());
        EXPECT_EQ(LogOn::serverName(c.entry), c.name);
        // The log-on itself goes to that name and shows it.
        LogOnStation station;
        ASSERT_TRUE(station.startOwnServer());
        station.logOn.start(c.entry, "/nirgends/lauf.vca", 1);
        EXPECT_EQ(station.t.session.client().ServerName(), c.name);
    }
}

TEST(LogOn, TheCountdownShowsTheSecondsLeftAndGivesUpAfterFifteen)
{
    LogOnStation station;
    ASSERT_TRUE(station.startOwnServer());
    station.logOn.start("\\\\server-pc", "/nirgends/lauf.vca", 1);
    station.reports.clear();
    // Ticks run here one after another, before any answer of the network can arrive.
    for (int tick = 1; tick <= 15; ++tick)
        station.logOn.countdownTick();
    ASSERT_EQ(station.reports.size(), 15);
    EXPECT_EQ(station.reports.first(), "panel 0:    Verbindungsversuch mit Server server-pc ... (14 sec)");
    EXPECT_EQ(station.reports.last(), "panel 0:    Verbindungsversuch mit Server server-pc ... (0 sec)");
    EXPECT_TRUE(station.told().isEmpty());
    station.logOn.countdownTick();
    ASSERT_TRUE(waitUntil([&] { return !station.told().isEmpty(); }));
    EXPECT_EQ(station.told(), QStringList { "notice: " + LogOn::kCountdownFailed });
    EXPECT_EQ(station.t.sound.beeps(), 1);
    EXPECT_EQ(station.t.session.client().Verbindungsversuche(), 0);
    station.expectSingleStation();
}

// What the connection's end says: every request the server had not confirmed, by person and
// number, or that nothing was pending.
TEST(LogOn, ALostConnectionNamesWhatTheServerHadNotConfirmed)
{
    LogOnStation station;
    QTcpServer server;
    QTcpSocket* peer = controlledServer(station.t, server);
    ASSERT_TRUE(peer);
    ClientPart& client = station.t.session.client();
    Outcomes registration12, result7;
    NetzAnfrage berg = registration(12);
    berg.Vorname = "Eva";
    berg.Name = "Berg";
    client.sendAndAwait(berg, 5000, nullptr, registration12.callback());
    client.sendAndAwait(result(commands::ChipErgebnis, 7, "0:41:12,3;"), 5000, nullptr, result7.callback());
    ASSERT_TRUE(waitUntil([&] { return peer->bytesAvailable() >= 2 * NetzAnfrage::RecordSize; }));
    // The result is confirmed; the registration is not.
    peer->write(protocolrecords::encode(reply(replies::Einzelergebnis, 0, 7)));
    ASSERT_TRUE(waitUntil([&] { return !result7.list.isEmpty(); }));
    EXPECT_EQ(client.unconfirmedRequests(), QStringList { "die Anmeldung von Eva Berg (Startnummer 12)" });

    QSignalSpy lost(&client, &ClientPart::disconnected);
    peer->abort();
    ASSERT_TRUE(lost.wait(5000));
    ASSERT_TRUE(waitUntil([&] { return !registration12.list.isEmpty(); }));
    ASSERT_EQ(registration12.kinds(), QList { ReplyOutcome::Kind::Unanswered });
    EXPECT_TRUE(registration12.list.first().connectionLost);
    EXPECT_EQ(client.unconfirmedRequests(), QStringList { "die Anmeldung von Eva Berg (Startnummer 12)" });
    const QString text = LogOn::connectionLostText(client.unconfirmedRequests());
    EXPECT_TRUE(text.contains("- Die Anmeldung von Eva Berg (Startnummer 12)")) << qPrintable(text);
    EXPECT_TRUE(text.contains("als nicht gespeichert")) << qPrintable(text);
    EXPECT_FALSE(text.contains("Startnummer 7")) << qPrintable(text);
}

// The asker's outcome: stored, refused, unanswered after the time-out, not sent. Each comes once,
// from the event loop after the socket's read, never from inside the call that sent.
TEST(ClientPartSockets, EachRequestGetsItsOutcomeAfterTheRead)
{
    test::TestSession t;
    QTemporaryDir dir;
    ASSERT_NO_FATAL_FAILURE(serveOwnEvent(t, dir));
    ClientPart& client = t.session.client();

    struct Case {
        const char* name;
        NetzAnfrage request;
        ReplyOutcome::Kind kind;
        QString reason = {};
    };
    const QList<Case> cases = {
        { "registration", registration(8), ReplyOutcome::Kind::Stored },
        { "number taken", registration(3), ReplyOutcome::Kind::Refused, replies::refusalMessage(replies::ErrorCode2) },
        { "no answer to a log-off", request(commands::Abmeldung), ReplyOutcome::Kind::Unanswered },
    };
    const qsizetype children = client.children().size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Outcomes got;
        bool insideRead = false;
        client.sendAndAwait(c.request, 300, nullptr, [&](const ReplyOutcome& o) {
            insideRead = insideRead || t.insideSocketEvent();
            got.list.append(o);
        });
        ASSERT_TRUE(waitUntil([&] { return !got.list.isEmpty(); }));
        EXPECT_EQ(got.kinds(), QList { c.kind });
        EXPECT_EQ(got.list.first().reason, c.reason);
        EXPECT_EQ(got.list.first().request.anfrage.Befehl, c.request.Befehl);
        EXPECT_FALSE(insideRead);
        // Called once only: the waiter with its time-out is gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(client.children().size(), children);
        settle();
        EXPECT_EQ(got.list.size(), 1);
    }
    client.disconnectFromServer();
    Outcomes notSent;
    client.sendAndAwait(registration(9), 300, nullptr, notSent.callback());
    EXPECT_TRUE(notSent.list.isEmpty()) << "not from inside the call";
    settle();
    EXPECT_EQ(notSent.kinds(), QList { ReplyOutcome::Kind::NotSent });
}

// Waiting counts time on the network only: a reply that has arrived while the asker of another
// request reads a message for longer than the time-out is that request's reply, not missing and
// not late.
TEST(ClientPartSockets, AReplyThatArrivedWhileABoxWasOpenIsNeverLate)
{
    test::TestSession t;
    QTemporaryDir dir;
    ASSERT_NO_FATAL_FAILURE(serveOwnEvent(t, dir));
    ClientPart& client = t.session.client();
    // A message box that the user reads for 600 ms, in an event loop of its own.
    t.prompter.setResponder([](const test::ScriptedPrompter::Prompt&) {
        QElapsedTimer reading;
        reading.start();
        while (reading.elapsed() < 600)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return MsgResult::Ok;
    });
    Outcomes refused, next;
    client.sendAndAwait(registration(3), 300, nullptr, [&](const ReplyOutcome& o) {
        refused.list.append(o);
        t.session.prompter().captionedMessage(o.reason, MsgType::Warning, "ACHTUNG !");
    });
    client.sendAndAwait(registration(8), 300, nullptr, next.callback());
    ASSERT_TRUE(waitUntil([&] { return !next.list.isEmpty() && t.prompter.prompts().size() == 1; }));
    EXPECT_EQ(refused.kinds(), QList { ReplyOutcome::Kind::Refused });
    EXPECT_EQ(next.kinds(), QList { ReplyOutcome::Kind::Stored });
    QElapsedTimer after;
    after.start();
    ASSERT_TRUE(waitUntil([&] { return after.elapsed() > 700; }));
    EXPECT_EQ(next.list.size(), 1);
    EXPECT_EQ(t.prompter.prompts().size(), 1);
}

// A reply after the time-out comes to the same asker as a second outcome, Late, saying what the
// server did; the next request's reply stays its own.
TEST(ClientPartSockets, AReplyAfterTheTimeOutIsLateAndBelongsToItsRequest)
{
    test::TestSession t;
    QTcpServer server;
    QTcpSocket* peer = controlledServer(t, server);
    ASSERT_TRUE(peer);
    ClientPart& client = t.session.client();
    Outcomes first, second;
    client.sendAndAwait(registration(12), 100, nullptr, first.callback());
    ASSERT_TRUE(waitUntil([&] { return !first.list.isEmpty(); }));
    EXPECT_EQ(first.kinds(), QList { ReplyOutcome::Kind::Unanswered });
    EXPECT_FALSE(first.list.first().connectionLost);
    EXPECT_TRUE(replyoutcome::message(first.list.first()).contains("bevor Sie sie wiederholen"));
    EXPECT_EQ(client.requestsInFlight(), 1);

    client.sendAndAwait(registration(13), 5000, nullptr, second.callback());
    peer->write(protocolrecords::encode(reply(replies::Empfangen, 0, 12, 1)));
    peer->write(protocolrecords::encode(reply(replies::ErrorCode2, 0, 13)));
    ASSERT_TRUE(waitUntil([&] { return first.list.size() == 2 && !second.list.isEmpty(); }));
    EXPECT_EQ(first.list.at(1).kind, ReplyOutcome::Kind::Late);
    EXPECT_TRUE(first.list.at(1).lateButStored());
    EXPECT_TRUE(replyoutcome::message(first.list.at(1)).contains("Eva Engel mit der Startnummer 12 angemeldet"));
    EXPECT_EQ(second.kinds(), QList { ReplyOutcome::Kind::Refused });
    EXPECT_EQ(client.requestsInFlight(), 0);
    EXPECT_TRUE(t.prompter.texts().isEmpty());
}

// A callback belongs to its owner, as a slot does: once the owner is gone it is never called,
// whether the reply comes in time, late, or the connection goes; the request stays known, so
// that its reply is not taken for the reply to the next one, and what needs telling is handed on.
TEST(ClientPartSockets, ACallbackWhoseOwnerIsGoneIsNeverCalled)
{
    test::TestSession t;
    QTemporaryDir dir;
    ASSERT_NO_FATAL_FAILURE(serveOwnEvent(t, dir));
    ClientPart& client = t.session.client();

    int goneCalls = 0;
    Outcomes next;
    auto owner = std::make_unique<QObject>();
    QObject nextOwner;
    QSignalSpy handled(&client, &ClientPart::replyHandled);
    QSignalSpy unclaimed(&client, &ClientPart::outcomeUnclaimed);
    client.sendAndAwait(registration(3), 5000, owner.get(), [&](const ReplyOutcome&) { ++goneCalls; });
    client.sendAndAwait(registration(8), 5000, &nextOwner, next.callback());
    owner.reset();
    EXPECT_EQ(client.requestsInFlight(), 2);
    ASSERT_TRUE(waitUntil([&] { return !next.list.isEmpty(); }));
    EXPECT_EQ(goneCalls, 0);
    // The refusal of the first request was its own, told as unclaimed; the second got its own
    // "Empfangen", handed on with its asker.
    ASSERT_EQ(handled.size(), 2);
    EXPECT_EQ(handled.at(0).first().value<NetzAntwort>().Antwort, "ErrorCode2");
    EXPECT_EQ(handled.at(0).at(1).value<const QObject*>(), nullptr);
    EXPECT_EQ(handled.at(1).at(1).value<const QObject*>(), &nextOwner);
    ASSERT_EQ(unclaimed.size(), 1);
    EXPECT_EQ(unclaimed.first().first().value<ReplyOutcome>().kind, ReplyOutcome::Kind::Refused);
    EXPECT_EQ(next.kinds(), QList { ReplyOutcome::Kind::Stored });
    EXPECT_EQ(client.requestsInFlight(), 0);

    // The owner goes before the time-out, and before the connection is lost.
    for (const bool loseConnection : { false, true }) {
        SCOPED_TRACE(loseConnection ? "connection lost" : "time-out");
        unclaimed.clear();
        QTcpServer silent;
        ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
        client.connectToServer("127.0.0.1", silent.serverPort());
        ASSERT_TRUE(waitUntil([&] { return client.isConnected() && silent.hasPendingConnections(); }));
        QTcpSocket* peer = silent.nextPendingConnection();
        auto waiting = std::make_unique<QObject>();
        int calls = 0;
        client.sendAndAwait(registration(9), 100, waiting.get(), [&](const ReplyOutcome&) { ++calls; });
        waiting.reset();
        if (loseConnection) {
            peer->abort();
            ASSERT_TRUE(waitUntil([&] { return !client.isConnected(); }));
        }
        ASSERT_TRUE(waitUntil([&] { return !unclaimed.isEmpty(); }));
        EXPECT_EQ(calls, 0);
        EXPECT_EQ(unclaimed.first().first().value<ReplyOutcome>().kind, ReplyOutcome::Kind::Unanswered);
        client.disconnectFromServer();
    }
}

// The guard every test session keeps: a prompt from inside a socket's event (here from slots of
// signals the client and server parts send while they read and accept, as the client part once
// showed its refusals) fails the test.
TEST(SocketEventGuard, APromptWhileASocketIsReadFailsTheTest)
{
    test::TestSession t;
    QTemporaryDir dir;
    ASSERT_NO_FATAL_FAILURE(serveOwnEvent(t, dir));
    QObject::connect(&t.session.client(), &ClientPart::antwortErhaltenChanged, [&t](bool received) {
        if (!received)
            t.session.prompter().notice("Eine Meldung mitten im Lesen");
    });
    EXPECT_NONFATAL_FAILURE(
        {
            t.session.client().sendAndAwait(registration(8), 5000, nullptr, {});
            ASSERT_TRUE(waitUntil([&] { return !t.prompter.texts().isEmpty(); }));
        },
        "prompt while a socket event is handled: Eine Meldung mitten im Lesen");
    EXPECT_EQ(t.promptsInsideSocketEvents, 1);

    // The server part's socket events too: here a station's connection being accepted.
    QObject::connect(&t.session.serverSockets(), &ServerSockets::stationConnected,
        [&t] { t.session.prompter().notice("Eine Meldung beim Annehmen"); });
    RawStation station;
    EXPECT_NONFATAL_FAILURE(ASSERT_TRUE(station.connectTo(t.session.serverSockets().serverPort(ServerPort::Requests))),
        "prompt while a socket event is handled: Eine Meldung beim Annehmen");
    EXPECT_EQ(t.promptsInsideSocketEvents, 2);
}

// A reply after the time-out is told in words: what the server did, or why it refused.
TEST(ClientPartLateReply, SaysInWordsWhatTheServerDid)
{
    struct Case {
        const char* name;
        NetzAntwort reply;
        QString person;
        QStringList says;
    };
    const QList<Case> cases = {
        { "registered", reply(replies::Empfangen, 0, 12), "Anna Berg",
            { "Anna Berg mit der Startnummer 12 angemeldet" } },
        { "registered, person unknown", reply(replies::Empfangen, 0, 12), "", { "Startnummer 12 angemeldet" } },
        { "number taken", reply(replies::ErrorCode2, 0, 12), "Anna Berg",
            { "Anmeldung von Anna Berg abgelehnt", replies::refusalMessage(replies::ErrorCode2) } },
        { "class not admitted", reply(replies::ErrorCode1, 0), "",
            { "abgelehnt", replies::refusalMessage(replies::ErrorCode1) } },
        { "result stored", reply(replies::Einzelergebnis, 0, 7), "", { "Ergebnis der Startnummer 7 gespeichert" } },
        { "deleted", reply(replies::Geloescht, 0, 5), "", { "Startnummer 5 gelöscht" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = replyoutcome::lateReplyText(c.reply, c.person);
        EXPECT_FALSE(text.contains(c.reply.Antwort)) << text.toStdString();
        EXPECT_TRUE(text.contains("nach Ablauf der Wartezeit")) << text.toStdString();
        for (const QString& part : c.says)
            EXPECT_TRUE(text.contains(part)) << text.toStdString() << " / " << part.toStdString();
    }
}
