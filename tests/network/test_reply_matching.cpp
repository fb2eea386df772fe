// Which request a reply answers: one of its kind and, where the reply carries one, for its start
// number. What the server sends on its own (the backup's results hint, finish messages, another
// station's changes) answers nothing, so that every request gets its own outcome.
#include "core/admin/event_backup.h"
#include "core/network/client_part.h"
#include "core/network/server_sockets.h"
#include "core/teilnehmerzeile.h"
#include "core/text_file.h"
#include "tests/network/server_fixture.h"
#include "tests/network/socket_station.h"
#include "tests/support/qt_printers.h"
#include "tests/support/test_session.h"

#include <QDir>
#include <QMap>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <utility>

#include <gtest/gtest.h>

using namespace velocan;
using namespace velocan::servertest;
using namespace velocan::sockettest;

namespace {

NetzAntwort reply(QStringView word, qint32 startnummer = 0, qint32 nummer2 = 0)
{
    NetzAntwort a;
    a.Antwort = word.toString();
    a.ClientID = kSenderClientId;
    a.Startnummer = startnummer;
    a.Nummer2 = nummer2;
    return a;
}

NetzAnfrage korrektur2(qint32 neu, qint32 alt)
{
    NetzAnfrage a = request(commands::Korrektur2, neu);
    a.Zusatznummer = alt;
    return a;
}

} // namespace

TEST(ReplyMatching, AReplyAnswersOnlyARequestOfItsKindAndNumber)
{
    struct Case {
        const char* name;
        NetzAnfrage request;
        NetzAntwort reply;
        bool answers;
    };
    const QList<Case> cases = {
        { "a result's reply", result(commands::Ergebnisse, 7, "0:41:12,3;"), reply(replies::Einzelergebnis, 7), true },
        { "another runner's result", result(commands::Ergebnisse, 7, "0:41:12,3;"), reply(replies::Einzelergebnis, 8),
            false },
        { "the backup's results hint", result(commands::ChipErgebnis, 7, "0:41:12,3;"),
            reply(replies::Einzelergebnis, -1, -1), false },
        { "the refusal of another runner's result", result(commands::Ergebnisse, 8, "0:41:12,3;"),
            reply(replies::ErrorCode3, 999), false },
        { "the refusal of this result", result(commands::Ergebnisse, 999, "0:41:12,3;"),
            reply(replies::ErrorCode3, 999), true },
        { "a finish message", result(commands::Ergebnisse, 7, "0:41:12,3;"), reply(u"Zieleinlauf;00:41:12,3", 7, 1),
            false },
        { "the results read in on the server", result(commands::Ergebnisse, 7, "0:41:12,3;"),
            reply(replies::ErgebnisseEingelesen, 0, -1), false },
        { "an automatic number's registration", registration(-2), reply(replies::Empfangen, -2), true },
        { "another registration", registration(12), reply(replies::Empfangen, 13), false },
        { "a class not admitted", registration(-1), reply(replies::ErrorCode1, 0), true },
        { "a taken number", registration(12), reply(replies::ErrorCode2, 12), true },
        { "a taken number of another registration", registration(12), reply(replies::ErrorCode2, 13), false },
        { "a deletion", request(commands::Loeschen, 5), reply(replies::LetzterGeloescht, 5), true },
        { "another deletion", request(commands::Loeschen, 5), reply(replies::Geloescht, 6), false },
        { "a correction", request(commands::Korrektur1, 5), reply(replies::Korrigiert1, 5, 5), true },
        { "a correction of another runner", request(commands::Korrektur3, 5), reply(replies::Korrigiert3, 3, 3),
            false },
        { "a new number", korrektur2(40, 5), reply(replies::Korrigiert2, 40, 5), true },
        { "another runner's new number", korrektur2(40, 5), reply(replies::Korrigiert2, 40, 6), false },
        { "the end of a result list", request(commands::Listenende), reply(replies::Ergebnisliste, 12, -1), true },
        { "the lap-counting program's result for the same runner", result(commands::ChipErgebnis, 7, "0:41:12,3;"),
            [] {
                NetzAntwort a = reply(replies::Einzelergebnis, 7, -1);
                a.ClientID = kLapCountingClientId;
                return a;
            }(),
            false },
        { "another station's result for the same runner", result(commands::ChipErgebnis, 7, "0:41:12,3;"),
            [] {
                NetzAntwort a = reply(replies::Einzelergebnis, 7, -1);
                a.ClientID = kSenderClientId + 1;
                return a;
            }(),
            false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(replyoutcome::answers(c.request, c.reply), c.answers);
    }
}

// The serving station sends results for 7, 999 (not registered) and 8 while a backup runs: the
// backup's results hint reaches the station before the replies, and each runner still gets the
// outcome of its own request.
TEST(ReplyMatching, ABackupDuringResultSendingLeavesEachRunnerItsOwnOutcome)
{
    test::TestSession t;
    QTemporaryDir dir;
    const QString path = dir.filePath("lauf.vca");
    ASSERT_TRUE(textfile::writeLines(path, eventWith({ 7, 8 })));
    t.document().adopt(path, eventWith({ 7, 8 }), {});
    t.state().Netzmodus = NetworkRole::Server;
    ServerSockets& sockets = t.session.serverSockets();
    ASSERT_TRUE(sockets.listen(ServerPort::Requests));
    ClientPart& client = t.session.client();
    client.connectToServer("localhost", sockets.serverPort(ServerPort::Requests));
    ASSERT_TRUE(waitUntil([&] { return client.ClientID() == 0; }));

    QSignalSpy handled(&client, &ClientPart::replyHandled);
    QMap<qint32, QList<ReplyOutcome>> outcomes;
    for (const qint32 n : { 7, 999, 8 }) {
        client.sendAndAwait(result(commands::Ergebnisse, n, "00:41:12,3;"), 5000, nullptr,
            [&outcomes, n](const ReplyOutcome& o) { outcomes[n].append(o); });
    }
    // The backup runs before the server has read the results: its hint goes out first.
    EventBackup backup(t.session);
    QDir(dir.path()).mkdir("sicherung");
    ASSERT_EQ(backup.start(dir.path() + "/", dir.filePath("sicherung") + "/", 60), QString());
    backup.stop();

    ASSERT_TRUE(waitUntil([&] { return outcomes.size() == 3 && handled.size() == 4; }));
    for (int i = 0; i < 3; ++i)
        QCoreApplication::sendPostedEvents();
    // The hint came first, and nobody took it for a reply.
    EXPECT_EQ(handled.first().first().value<NetzAntwort>().Startnummer, -1);
    EXPECT_EQ(handled.first().at(1).value<const QObject*>(), nullptr);
    ASSERT_EQ(outcomes[7].size(), 1);
    EXPECT_EQ(outcomes[7].first().kind, ReplyOutcome::Kind::Stored);
    EXPECT_EQ(outcomes[7].first().reply->Startnummer, 7);
    ASSERT_EQ(outcomes[999].size(), 1);
    EXPECT_EQ(outcomes[999].first().kind, ReplyOutcome::Kind::Refused);
    EXPECT_EQ(outcomes[999].first().reason, replies::refusalMessage(replies::ErrorCode3));
    EXPECT_EQ(outcomes[999].first().request.anfrage.Startnummer, 999);
    ASSERT_EQ(outcomes[8].size(), 1);
    EXPECT_EQ(outcomes[8].first().kind, ReplyOutcome::Kind::Stored);
    EXPECT_EQ(outcomes[8].first().reply->Startnummer, 8);
    EXPECT_EQ(client.requestsInFlight(), 0);
    EXPECT_TRUE(t.state().ErgebnisseVorhanden) << "the hint still tells that results are there";
}

namespace {

// The station serves its own event (the participants 3, 5, 7, 12 and the team 20, automatic
// numbers from 17) to its own client, number 0.
struct OwnServer {
    test::TestSession t;
    QTemporaryDir dir;
    ClientPart& client = t.session.client();

    bool start()
    {
        const QString path = dir.filePath("lauf.vca");
        if (!textfile::writeLines(path, eventLines()).ok())
            return false;
        t.document().adopt(path, eventLines(), {});
        if (!t.session.serverSockets().listen(ServerPort::Requests))
            return false;
        client.connectToServer("localhost", t.session.serverSockets().serverPort(ServerPort::Requests));
        return waitUntil([&] { return client.ClientID() == 0; });
    }
    // Sends `request` while the server holds the requests past the waiting time, then lets it
    // answer: the outcomes, Unanswered and then Late.
    QList<ReplyOutcome> answeredLate(const SentRequest& request)
    {
        QList<ReplyOutcome> got;
        t.session.serverSockets().holdRequests(true);
        client.sendAndAwait(request, 100, nullptr, [&got](const ReplyOutcome& o) { got.append(o); });
        EXPECT_TRUE(waitUntil([&] { return got.size() == 1; }));
        t.session.serverSockets().holdRequests(false);
        EXPECT_TRUE(waitUntil([&] { return got.size() == 2; }));
        return got;
    }
};

NetzAnfrage berg(QStringView befehl, qint32 startnummer)
{
    NetzAnfrage a = registration(startnummer);
    a.Befehl = befehl.toString();
    a.Vorname = "Eva";
    a.Name = "Berg";
    return a;
}

} // namespace

// A late outcome is told in the words of its request: a deletion or a correction is no
// registration, and each names its runner and number.
TEST(LateOutcome, IsToldInTheWordsOfItsRequest)
{
    struct Case {
        const char* name;
        NetzAnfrage request;
        bool stored;
        QString says;
    };
    NetzAnfrage korrektur2 = berg(commands::Korrektur2, 40);
    korrektur2.Zusatznummer = 999;
    const QList<Case> cases = {
        { "a refused deletion", berg(commands::Loeschen, 999), false,
            "Der Server hat das Löschen von Eva Berg (Startnummer 999) abgelehnt:\n"
                + replies::refusalMessage(replies::ErrorCode3) },
        { "a stored deletion", berg(commands::Loeschen, 5), true, "Der Server hat Eva Berg (Startnummer 5) gelöscht." },
        { "a refused correction", berg(commands::Korrektur1, 999), false,
            "Der Server hat die Korrektur von Eva Berg (Startnummer 999) abgelehnt:\n"
                + replies::refusalMessage(replies::ErrorCode3) },
        { "a refused new number", korrektur2, false,
            "Der Server hat die Korrektur von Eva Berg (Startnummer 999, neu 40) abgelehnt:" },
        { "a stored correction", berg(commands::Korrektur3, 7), true,
            "Der Server hat die Korrektur der Startnummer 7 gespeichert." },
        { "a refused registration", berg(commands::Hinzufuegen, 3), false,
            "Der Server hat die Anmeldung von Eva Berg (Startnummer 3) abgelehnt:" },
        { "a result", result(commands::Ergebnisse, 12, "00:41:12,3;"), true,
            "Der Server hat das Ergebnis der Startnummer 12 gespeichert." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OwnServer server;
        ASSERT_TRUE(server.start());
        const QList<ReplyOutcome> got = server.answeredLate(c.request);
        ASSERT_EQ(got.size(), 2);
        EXPECT_EQ(got.at(0).kind, ReplyOutcome::Kind::Unanswered);
        EXPECT_EQ(got.at(1).kind, ReplyOutcome::Kind::Late);
        EXPECT_EQ(got.at(1).lateButStored(), c.stored);
        const QString text = replyoutcome::message(got.at(1));
        EXPECT_TRUE(text.contains(c.says)) << text.toStdString();
        EXPECT_TRUE(text.contains("nach Ablauf der Wartezeit")) << text.toStdString();
        if (c.request.Befehl != commands::Hinzufuegen) {
            EXPECT_FALSE(text.contains("Anmeldung")) << text.toStdString();
        }
    }
}

// A registration with an automatic number confirmed late names the number the server gave it,
// not the -1 or -2 the reply carries; the same person registered before keeps her own number.
TEST(LateOutcome, AnAutomaticNumberConfirmedLateIsNamed)
{
    for (const qint32 automatic : { -1, -2 }) {
        SCOPED_TRACE(automatic);
        OwnServer server;
        ASSERT_TRUE(server.start());
        // Eva Engel is already registered with 8.
        QList<ReplyOutcome> first;
        server.client.sendAndAwait(
            registration(8), 5000, nullptr, [&first](const ReplyOutcome& o) { first.append(o); });
        ASSERT_TRUE(waitUntil([&] { return !first.isEmpty(); }));
        ASSERT_TRUE(first.first().isStored());

        const QList<ReplyOutcome> got = server.answeredLate(registration(automatic));
        ASSERT_EQ(got.size(), 2);
        ASSERT_TRUE(got.at(1).lateButStored());
        EXPECT_EQ(got.at(1).reply->Startnummer, automatic) << "the wire keeps what was requested";
        // Automatic numbers go on from 17; the range of 10K from 60.
        const qint32 expected = automatic == -1 ? 17 : 60;
        EXPECT_EQ(got.at(1).storedStartnummer, std::optional<qint32>(expected));
        const QString text = replyoutcome::message(got.at(1));
        EXPECT_TRUE(text.contains(QStringLiteral("Eva Engel mit der Startnummer %1 angemeldet").arg(expected)))
            << text.toStdString();
    }
}

// The number of an automatic registration confirmed late is looked up in the event it was sent
// for: when another event opened between the server's save and its reply, the same person in that
// event (Eva Engel with 25) is no answer, and no number is named.
TEST(LateOutcome, AnAutomaticNumberIsNeverLookedUpInAnotherEvent)
{
    OwnServer server;
    ASSERT_TRUE(server.start());
    QStringList other = eventLines();
    other[2] = QStringLiteral("Zweitlauf");
    Teilnehmerzeile eva;
    eva.Startnummer = QStringLiteral("25");
    eva.Vorname = QStringLiteral("Eva");
    eva.Name = QStringLiteral("Engel");
    eva.Verein = QStringLiteral("LG Süd");
    eva.Geburtsjahr = QStringLiteral("1992");
    eva.Wettbewerb = QStringLiteral("10K");
    eva.Altersklasse = QStringLiteral("M30");
    other.insert(other.indexOf(QStringLiteral("[Ende]")), eva.toLine());
    const QString otherPath = server.dir.filePath("zweitlauf.vca");
    ASSERT_TRUE(textfile::writeLines(otherPath, other).ok());
    // The other event opens once the server has saved the registration, before its reply is read.
    bool opened = false;
    QObject::connect(&server.t.session.serverSockets(), &ServerSockets::batchProcessed, [&] {
        if (!std::exchange(opened, true))
            server.t.document().adopt(otherPath, other, {});
    });

    const QList<ReplyOutcome> got = server.answeredLate(registration(-1));
    ASSERT_TRUE(opened);
    ASSERT_EQ(got.size(), 2);
    ASSERT_TRUE(got.at(1).lateButStored());
    EXPECT_EQ(got.at(1).storedStartnummer, std::nullopt);
}
