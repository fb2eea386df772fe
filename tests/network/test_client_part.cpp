// The client part: every reply rule with fake windows, and the client over real sockets on
// 127.0.0.1 against a server part.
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

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace velocan;
using namespace velocan::servertest;
using namespace velocan::sockettest;

namespace {

// Records what the client part asks of the windows, one text per call.
struct Calls {
    QStringList list;
    void add(const QString& s) { list.append(s); }
};

class FakeMain : public MainWindowReactions {
public:
    Calls& calls;
    explicit FakeMain(Calls& c)
        : calls(c)
    {
    }
    void setStatusText(int panel, const QString& text) override
    {
        calls.add(QStringLiteral("main panel %1: %2").arg(panel).arg(text));
    }
    void workstationLoggedOn(const QString& server) override { calls.add("main logged on " + server); }
    void serverEventRead(const ServerEvent& e) override
    {
        calls.add(QStringLiteral("main event %1 %2 %3")
                      .arg(e.lapRun ? (*e.lapRun ? "laps" : "no laps") : "none")
                      .arg(e.participants)
                      .arg(e.label));
    }
    void connectionStarting() override { calls.add("main starting"); }
    void connectionEstablished() override { calls.add("main established"); }
    void logOnEnded() override { calls.add("main log-on ended"); }
};

class FakeRegistration : public RegistrationWindowReactions {
public:
    Calls& calls;
    bool active = true;
    QString familyName = "Engel";
    QString startnummer = "7";
    int jahrgang4 = 1992;
    int position = 4, start = 10, end = 20;
    explicit FakeRegistration(Calls& c)
        : calls(c)
    {
    }
    bool isActiveWindow() const override { return active; }
    QString familyNameText() const override { return familyName; }
    QString startnummerText() const override { return startnummer; }
    int Jahrgang4() const override { return jahrgang4; }
    Starter person() const override
    {
        Starter s;
        s.famname = familyName;
        s.vorname = "Eva";
        s.gebjahr = jahrgang4;
        s.verein = "LG Süd";
        return s;
    }
    QString clubText() const override { return "LG Süd"; }
    int TeilnehmerPosition() const override { return position; }
    int TeilnehmerStart() const override { return start; }
    int TeilnehmerEnde() const override { return end; }
    void setBrowseButtons(int n) override { calls.add(QStringLiteral("browse %1").arg(n)); }
    void AktuellePosition() override { calls.add("position"); }
    void Blaettern(int i) override { calls.add(QStringLiteral("blaettern %1").arg(i)); }
    void showPrevious() override { calls.add("previous"); }
    void showFirst() override { calls.add("first"); }
    void setStatusText(const QString& t) override { calls.add("status" + t); }
    void ReadVereine(const QString& t) override { calls.add("clubs " + t); }
    void clearForNextEntry(bool autoNumber) override { calls.add(QStringLiteral("clear next %1").arg(autoNumber)); }
    void clearAll() override { calls.add("clear all"); }
    void focusCompetition() override { calls.add("focus competition"); }
    void focusStartnummer() override { calls.add("focus number"); }
    void offerStartnummer() override { calls.add("offer number"); }
    void showCorrected(const QString& n) override { calls.add("corrected " + n); }
};

class FakeCorrection : public CorrectionWindowReactions {
public:
    Calls& calls;
    explicit FakeCorrection(Calls& c)
        : calls(c)
    {
    }
    QString startnummerText() const override { return "8"; }
    Starter person() const override { return {}; }
    int AlterJahrgang4() const override { return 1990; }
    void closeWithOk() override { calls.add("correction closed"); }
};

class FakeCertificate : public CertificateWindowReactions {
public:
    Calls& calls;
    explicit FakeCertificate(Calls& c)
        : calls(c)
    {
    }
    void showParticipant(qint32 n) override { calls.add(QStringLiteral("certificate %1").arg(n)); }
};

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

class ClientPartTest : public ::testing::Test {
protected:
    test::TestSession t;
    QTemporaryDir dir;
    Calls calls;
    FakeMain main { calls };
    FakeRegistration registration { calls };
    FakeCorrection correction { calls };
    FakeCertificate certificate { calls };
    ClientPart& client = t.session.client();

    void SetUp() override
    {
        const QString path = dir.filePath("lauf.vca");
        ASSERT_TRUE(textfile::writeLines(path, eventLines()));
        t.document().adopt(path, eventLines(), {});
        client.setMainWindow(&main);
        client.setCertificateWindow(&certificate);
        client.setCorrectionWindow(&correction);
        // This station is workstation 3.
        client.handle(reply(replies::Anmeldung, 0));
        calls.list.clear();
    }
    void openRegistration()
    {
        t.state().ErfassungOffen = true;
        client.setRegistrationWindow(&registration);
    }
};

} // namespace

TEST_F(ClientPartTest, RepliesReachTheWindowsAsTheRulesSay)
{
    struct Case {
        const char* name;
        NetzAntwort reply;
        QStringList calls;
        QStringList prompts = {};
        std::function<void(FakeRegistration&)> setup = {};
        std::function<void(const SharedState&)> check = {};
    };
    const qint32 own = 0, other = 5;
    const QString warn = replies::refusalMessage(replies::ErrorCode1);
    const QList<Case> cases = {
        { "an own registration the window did not send (the import's) leaves the entry and counts",
            reply(replies::Empfangen, own, 8, 6), { "browse 6", "position", "status Teilnehmer : 4 von 6" }, {}, {},
            [](const SharedState& s) { EXPECT_TRUE(s.TeilnehmerGeaendert); } },
        { "another station's registration moves the position and counts", reply(replies::Empfangen, other, 8, 1),
            { "browse 1", "position", "status Teilnehmer : 4 von 1" } },
        { "registration with the family name empty only counts", reply(replies::Empfangen, other, 8, 2),
            { "status Teilnehmer : 4 von 2" }, {}, [](FakeRegistration& r) { r.familyName.clear(); } },
        { "a result with Anzahl 0 shows position 4 of 0", reply(replies::Einzelergebnis, other, 3, 0),
            { "status Teilnehmer : 4 von 0" }, {}, {},
            [](const SharedState& s) { EXPECT_TRUE(s.ErgebnisseVorhanden); } },
        { "own ErrorCode1 warns and focuses the competition", reply(replies::ErrorCode1, own), { "focus competition" },
            { warn } },
        { "own ErrorCode1 in an inactive window only warns", reply(replies::ErrorCode1, own), {}, { warn },
            [](FakeRegistration& r) { r.active = false; } },
        { "another station's ErrorCode2 shows nothing", reply(replies::ErrorCode2, other), {} },
        { "own ErrorCode2 warns and focuses the start number", reply(replies::ErrorCode2, own), { "focus number" },
            { replies::refusalMessage(replies::ErrorCode2) } },
        { "ErrorCode8 in an inactive window changes only the flags", reply(replies::ErrorCode8, other), {}, {},
            [](FakeRegistration& r) { r.active = false; },
            [](const SharedState& s) {
                EXPECT_FALSE(s.NummernkreiseAktiv);
                EXPECT_FALSE(s.AutoStartnummer);
            } },
        { "ErrorCode8 in the active window offers the start number", reply(replies::ErrorCode8, other),
            { "offer number" } },
        { "deletion of the shown participant by another station browses back", reply(replies::Geloescht, other, 7, 3),
            { "position", "blaettern 13", "position", "status Teilnehmer : 4 von 3" } },
        { "deletion of another participant only follows the position", reply(replies::Geloescht, other, 9, 3),
            { "position", "position", "status Teilnehmer : 4 von 3" } },
        { "own deletion of the last shows the previous", reply(replies::LetzterGeloescht, own, 9, 3),
            { "previous", "position", "status Teilnehmer : 4 von 3" } },
        { "first deleted in an inactive window: count only", reply(replies::ErsterGeloescht, own, 7, 3),
            { "status Teilnehmer : 4 von 3" }, {}, [](FakeRegistration& r) { r.active = false; } },
        { "all deleted empties the window and counts 0 of 0", reply(replies::AlleGeloescht, other, 0, 0),
            { "clear all", "status Teilnehmer : 4 von 0", "status Teilnehmer : 0 von 0" } },
        { "own correction shows the corrected line, closes the correction, no count",
            reply(replies::Korrigiert1, own, 8, 5, 7), { "corrected 8", "correction closed" } },
        { "another station's correction of the shown number shows the new line",
            reply(replies::Korrigiert2, other, 8, 5, 7), { "position", "blaettern 13" } },
        { "own certificate correction shows the participant", reply(replies::Korrigiert3, own, 12, 5, 12),
            { "certificate 12", "correction closed", "status Teilnehmer : 4 von 5" }, {}, {},
            [](const SharedState& s) { EXPECT_TRUE(s.ErgebnisseVorhanden); } },
        { "renamed teams reload and show the line again", reply(replies::RenameTeams, other, 0, 5),
            { "status Teilnehmer : 4 von 5", "position", "blaettern 13" } },
        { "an unknown word only counts", reply(u"Unbekannt", other, 0, 9), { "status Teilnehmer : 4 von 9" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeRegistration reg(calls);
        if (c.setup)
            c.setup(reg);
        t.state() = SharedState();
        t.state().ErfassungOffen = true;
        t.state().NummernkreiseAktiv = true;
        t.state().AutoStartnummer = true;
        t.state().TeilnehmerGeaendert = false;
        client.setRegistrationWindow(&reg);
        calls.list.clear();
        t.prompter.clear();
        client.handle(c.reply);
        EXPECT_EQ(calls.list, c.calls);
        EXPECT_EQ(t.prompter.texts(), c.prompts);
        EXPECT_TRUE(client.AntwortErhalten());
        if (c.check)
            c.check(t.state());
        client.setRegistrationWindow(nullptr);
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
    // Set up as the server's own client: number 0, no welcome.
    EXPECT_EQ(client.ClientID(), 0);
    client.handle(reply(replies::Anmeldung, 4));
    EXPECT_EQ(client.ClientID(), 0);
    EXPECT_TRUE(t.prompter.texts().isEmpty());

    // A new log-on: the workstation takes number 3 and reads the server's event.
    client.resetClientID();
    client.setServerName("server-pc");
    client.handle(reply(replies::Anmeldung, 3));
    EXPECT_EQ(client.ClientID(), 3);
    EXPECT_EQ(t.prompter.texts(), QStringList { "Willkommen am Server server-pc" });
    ASSERT_EQ(calls.list.size(), 3);
    EXPECT_EQ(calls.list.at(0), "main logged on server-pc");
    EXPECT_TRUE(calls.list.at(1).startsWith("main event no laps 5 ")) << calls.list.at(1).toStdString();
    EXPECT_EQ(calls.list.at(2), "main panel 1: ClientID: 3");
    EXPECT_TRUE(t.state().NummernkreiseAktiv);
    EXPECT_EQ(t.state().TeilnehmerAnzahl, 5);
    client.handle(reply(replies::Anmeldung, 4));
    EXPECT_EQ(client.ClientID(), 3);
}

TEST_F(ClientPartTest, ADatabaseErrorStillEndsTheReply)
{
    // A database that could not be opened: every statement fails.
    t.session.setDatabase(std::make_unique<StarterDatabase>(dir.filePath("Database/DATA.GDB")));
    openRegistration();
    ASSERT_TRUE(t.session.serverSockets().listen(ServerPort::Requests));
    client.connectToServer("127.0.0.1", t.session.serverSockets().serverPort(ServerPort::Requests));
    ASSERT_TRUE(waitUntil([&] { return client.isConnected(); }));
    QSignalSpy handled(&client, &ClientPart::replyHandled);
    int answered = 0;
    client.sendAndAwait(
        servertest::registration(8), 5000, nullptr, [&](const std::optional<NetzAntwort>&) { ++answered; },
        ClientPart::SentEntry { registration.person(), registration.clubText() });
    ASSERT_TRUE(waitUntil([&] { return answered == 1; }));
    ASSERT_EQ(handled.size(), 1);
    EXPECT_EQ(handled.first().first().value<NetzAntwort>().Antwort, "Empfangen");
    EXPECT_TRUE(client.AntwortErhalten());
    EXPECT_EQ(handled.size(), 1);
    ASSERT_EQ(t.prompter.prompts().size(), 1);
    EXPECT_EQ(t.prompter.prompts().first().type, MsgType::Error);
    // The rest of the handling was skipped: the window keeps the entry.
    EXPECT_FALSE(calls.list.join(",").contains("clear next"));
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
} // namespace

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
    ASSERT_TRUE(client.send(registration(8)));
    ASSERT_TRUE(handled.wait(5000));
    const NetzAntwort answer = handled.first().first().value<NetzAntwort>();
    EXPECT_EQ(answer.Antwort, "Empfangen");
    EXPECT_EQ(answer.ClientID, 0);
    EXPECT_TRUE(t.state().TeilnehmerGeaendert);
    ASSERT_TRUE(workstation.waitForReplies(2));
    EXPECT_EQ(workstation.replies.at(1).Antwort, "Empfangen");
    EXPECT_GE(t.document().participantIndex(8), 0);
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
    client.setServerName("127.0.0.1");
    client.connectToServer("127.0.0.1", port);
    ASSERT_TRUE(waitUntil([&] { return client.ClientID() == 1; }));
    EXPECT_EQ(station.prompter.texts(), QStringList { "Willkommen am Server 127.0.0.1" });
    EXPECT_EQ(station.document().Wettkampfdatei(), eventLines());
    EXPECT_EQ(server.session.requestServer().AngemeldeteClients(), 1);

    // Its refusal reaches only itself.
    QSignalSpy serverHandled(&server.session.client(), &ClientPart::replyHandled);
    QSignalSpy handled(&client, &ClientPart::replyHandled);
    ASSERT_TRUE(client.send(registration(3)));
    ASSERT_TRUE(handled.wait(5000));
    EXPECT_EQ(handled.first().first().value<NetzAntwort>().Antwort, "ErrorCode2");
    EXPECT_EQ(station.prompter.texts().last(), replies::refusalMessage(replies::ErrorCode2));
    EXPECT_TRUE(serverHandled.isEmpty());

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

// A station with its own server part running, as the main window starts it, and a log-on.
struct LogOnStation {
    test::TestSession t;
    Calls calls;
    FakeMain main { calls };
    LogOn logOn { t.session, main };

    bool startOwnServer()
    {
        t.session.client().setMainWindow(&main);
        if (!t.session.serverSockets().listen(ServerPort::Requests))
            return false;
        t.session.client().connectToServer("localhost", ownPort());
        return waitUntil([&] { return t.session.client().ClientID() == 0; });
    }
    quint16 ownPort() { return t.session.serverSockets().serverPort(ServerPort::Requests); }
    // Back to a single station: listening, its own client connected with number 0.
    void expectSingleStation()
    {
        EXPECT_EQ(t.state().Netzmodus, NetworkRole::Einzelplatz);
        EXPECT_EQ(t.session.client().ServerName(), "localhost");
        EXPECT_FALSE(t.session.client().AnmeldungLaeuft());
        EXPECT_TRUE(t.session.serverSockets().isListening(ServerPort::Requests));
        EXPECT_TRUE(waitUntil([&] { return t.session.client().ClientID() == 0; }));
        EXPECT_EQ(t.document().WettkampfDateiName(), "");
        EXPECT_TRUE(calls.list.contains("main log-on ended"));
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
    EXPECT_TRUE(station.calls.list.contains("main logged on 127.0.0.1"));
    EXPECT_EQ(station.t.document().Wettkampfdatei(), eventLines());
    EXPECT_EQ(server.session.requestServer().AngemeldeteClients(), 1);

    // The server goes away: the connection is lost, and closing will send no "Abmeldung".
    server.session.serverSockets().close(ServerPort::Requests);
    ASSERT_TRUE(waitUntil([&] { return station.t.session.client().VerbindungVerloren(); }));
    EXPECT_EQ(station.t.prompter.texts().last(), LogOn::kConnectionLost);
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
        EXPECT_EQ(station.t.prompter.texts(), QStringList { c.message });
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
    station.calls.list.clear();
    // Ticks run here one after another, before any answer of the network can arrive.
    for (int tick = 1; tick <= 15; ++tick)
        station.logOn.countdownTick();
    ASSERT_EQ(station.calls.list.size(), 15);
    EXPECT_EQ(station.calls.list.first(), "main panel 0:    Verbindungsversuch mit Server server-pc ... (14 sec)");
    EXPECT_EQ(station.calls.list.last(), "main panel 0:    Verbindungsversuch mit Server server-pc ... (0 sec)");
    EXPECT_TRUE(station.t.prompter.texts().isEmpty());
    station.logOn.countdownTick();
    EXPECT_EQ(station.t.prompter.notices(), QStringList { LogOn::kCountdownFailed });
    EXPECT_EQ(station.t.sound.beeps(), 1);
    EXPECT_EQ(station.t.session.client().Verbindungsversuche(), 0);
    station.expectSingleStation();
}

// A window's wait for the reply to its request: the reply, or nothing after the time-out.
TEST(ClientPartSockets, AWaitForTheReplyEndsWithItOrWithTheTimeOut)
{
    test::TestSession t;
    QTemporaryDir dir;
    ASSERT_NO_FATAL_FAILURE(serveOwnEvent(t, dir));
    ClientPart& client = t.session.client();

    struct Case {
        const char* name;
        NetzAnfrage request;
        std::optional<QString> reply; // none: the server answers nothing
    };
    const QList<Case> cases = {
        { "registration", registration(8), QString("Empfangen") },
        { "number taken", registration(3), QString("ErrorCode2") },
        { "no answer to a log-off", request(commands::Abmeldung), std::nullopt },
    };
    const qsizetype children = client.children().size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int calls = 0;
        std::optional<NetzAntwort> got;
        client.sendAndAwait(c.request, 300, nullptr, [&](std::optional<NetzAntwort> r) {
            ++calls;
            got = std::move(r);
        });
        ASSERT_TRUE(waitUntil([&] { return calls > 0; }));
        ASSERT_EQ(got.has_value(), c.reply.has_value());
        if (got) {
            EXPECT_EQ(got->Antwort, *c.reply);
        }
        // Called once only: the waiter with its time-out is gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(client.children().size(), children);
        EXPECT_EQ(calls, 1);
    }
    {
        // A refusal whose message the user reads for longer than the time-out is still the reply.
        SCOPED_TRACE("refusal read slowly");
        t.prompter.setResponder([](const test::ScriptedPrompter::Prompt&) {
            QElapsedTimer reading;
            reading.start();
            while (reading.elapsed() < 600)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            return MsgResult::Ok;
        });
        std::optional<NetzAntwort> got;
        int calls = 0;
        client.sendAndAwait(registration(3), 300, nullptr, [&](std::optional<NetzAntwort> r) {
            ++calls;
            got = std::move(r);
        });
        ASSERT_TRUE(waitUntil([&] { return calls > 0; }));
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(got->Antwort, "ErrorCode2");
        t.prompter.setResponder({});
    }
    client.disconnectFromServer();
    int calls = 0;
    client.sendAndAwait(registration(9), 300, nullptr, [&](std::optional<NetzAntwort> r) {
        ++calls;
        EXPECT_FALSE(r.has_value());
    });
    EXPECT_EQ(calls, 1); // not connected: at once
}

// A callback belongs to its owner, as a slot does: once the owner is gone it is never called,
// whether the reply comes in time, late, or the connection goes; the request stays known, so
// that its reply is not taken for the reply to the next one.
TEST(ClientPartSockets, ACallbackWhoseOwnerIsGoneIsNeverCalled)
{
    test::TestSession t;
    QTemporaryDir dir;
    ASSERT_NO_FATAL_FAILURE(serveOwnEvent(t, dir));
    ClientPart& client = t.session.client();

    int goneCalls = 0;
    int nextCalls = 0;
    std::optional<NetzAntwort> nextReply;
    auto owner = std::make_unique<QObject>();
    QObject nextOwner;
    QSignalSpy handled(&client, &ClientPart::replyHandled);
    client.sendAndAwait(registration(3), 5000, owner.get(), [&](std::optional<NetzAntwort>) { ++goneCalls; });
    client.sendAndAwait(registration(8), 5000, &nextOwner, [&](std::optional<NetzAntwort> r) {
        ++nextCalls;
        nextReply = std::move(r);
    });
    owner.reset();
    EXPECT_EQ(client.requestsInFlight(), 2);
    ASSERT_TRUE(waitUntil([&] { return nextCalls > 0; }));
    EXPECT_EQ(goneCalls, 0);
    // The refusal of the first request was its own, and the second got its own "Empfangen".
    ASSERT_EQ(handled.size(), 2);
    EXPECT_EQ(handled.at(0).first().value<NetzAntwort>().Antwort, "ErrorCode2");
    ASSERT_TRUE(nextReply);
    EXPECT_EQ(nextReply->Antwort, "Empfangen");
    EXPECT_EQ(client.requestsInFlight(), 0);

    // The owner goes before the time-out, and before the connection is lost.
    for (const bool loseConnection : { false, true }) {
        SCOPED_TRACE(loseConnection ? "connection lost" : "time-out");
        QTcpServer silent;
        ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
        client.connectToServer("127.0.0.1", silent.serverPort());
        ASSERT_TRUE(waitUntil([&] { return client.isConnected() && silent.hasPendingConnections(); }));
        QTcpSocket* peer = silent.nextPendingConnection();
        auto waiting = std::make_unique<QObject>();
        int calls = 0;
        client.sendAndAwait(registration(9), 100, waiting.get(), [&](std::optional<NetzAntwort>) { ++calls; });
        waiting.reset();
        if (loseConnection) {
            peer->abort();
            ASSERT_TRUE(waitUntil([&] { return !client.isConnected(); }));
        } else {
            QElapsedTimer clock;
            clock.start();
            ASSERT_TRUE(waitUntil([&] { return clock.elapsed() > 300; }));
        }
        EXPECT_EQ(calls, 0);
        client.disconnectFromServer();
    }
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
        const QString text = ClientPart::lateReplyText(c.reply, c.person);
        EXPECT_FALSE(text.contains(c.reply.Antwort)) << text.toStdString();
        EXPECT_TRUE(text.contains("nach Ablauf der Wartezeit")) << text.toStdString();
        for (const QString& part : c.says)
            EXPECT_TRUE(text.contains(part)) << text.toStdString() << " / " << part.toStdString();
    }
}
