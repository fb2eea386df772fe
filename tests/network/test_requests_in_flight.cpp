// A request belongs to the event it was made in: what a station's windows sent to its own server
// part and is still on its way when another event opens is served into its own event before the
// other opens, or refused; the server part never applies it to the other event. Real sockets on
// 127.0.0.1, the station's own client and server part.
#include "core/event_document.h"
#include "core/network/client_part.h"
#include "core/network/requests_in_flight.h"
#include "core/network/server_requests.h"
#include "core/network/server_sockets.h"
#include "core/text_file.h"
#include "tests/network/server_fixture.h"
#include "tests/network/socket_station.h"
#include "tests/support/test_session.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velocan {
namespace {

    using namespace servertest;
    using sockettest::RawStation;
    using sockettest::waitUntil;

    QByteArray bytesOf(const QString& path)
    {
        QByteArray bytes;
        EXPECT_TRUE(textfile::readBytes(path, bytes).ok()) << qPrintable(path);
        return bytes;
    }

    QStringList linesOf(const QString& path)
    {
        QStringList lines;
        EXPECT_TRUE(textfile::readLines(path, lines).ok()) << qPrintable(path);
        return lines;
    }

    // Event A "Stadtlauf" (participants 3, 5, 7, 12 and the relay team 20) and event B
    // "Zweitlauf", with the same participants, in files of their own; A open, the station serving
    // itself.
    class RequestsInFlightTest : public ::testing::Test {
    protected:
        test::TestSession t;
        QTemporaryDir dir;
        QString a;
        QString b;
        QStringList bLines;

        void SetUp() override
        {
            a = dir.filePath(QStringLiteral("Stadtlauf.vca"));
            b = dir.filePath(QStringLiteral("Zweitlauf.vca"));
            bLines = eventLines();
            bLines[2] = QStringLiteral("Zweitlauf");
            ASSERT_TRUE(textfile::writeLines(a, eventLines()).ok());
            ASSERT_TRUE(textfile::writeLines(b, bLines).ok());
            t.document().adopt(a, eventLines(), {});
            sockettest::serveItself(t.session);
        }
    };

    // What A's windows sent, each kind of request that changes the event (200 registrations, a
    // result of runner 5, the deletion of runner 7), is still on its way when B opens: written to
    // the own client's socket, not yet read by the server part. Served before B opens, every one
    // is stored in A's file and answered as stored; B's file keeps every byte, and B in memory
    // holds nothing of A's requests.
    //
    // While the server part holds its requests (an opening waits for the user), they wait through
    // B's opening and are then refused as not fitting the event open now, with a workstation's
    // registration held with them: nothing of them is in A's file or B's, and a workstation's
    // log-off is still served.
    TEST_F(RequestsInFlightTest, WhatWasSentBeforeAnotherEventOpensIsServedIntoItsOwnOrRefused)
    {
        for (const bool held : { false, true }) {
            SCOPED_TRACE(held ? "the server part holds its requests" : "served at once");
            ASSERT_TRUE(textfile::writeLines(a, eventLines()).ok());
            ASSERT_TRUE(textfile::writeLines(b, bLines).ok());
            t.document().adopt(a, eventLines(), {});
            const QByteArray aBefore = bytesOf(a);
            const QByteArray bBefore = bytesOf(b);
            ServerSockets& sockets = t.session.serverSockets();
            ClientPart& client = t.session.client();
            RawStation workstation;
            ASSERT_TRUE(workstation.connectTo(sockets.serverPort(ServerPort::Requests)));
            if (held)
                sockets.holdRequests(true);
            // A workstation's registration has arrived: held, or served at once.
            NetzAnfrage fromWorkstation = registration(900);
            fromWorkstation.ClientID = workstation.clientId();
            workstation.send(fromWorkstation);
            ASSERT_TRUE(
                waitUntil([&] { return held ? sockets.pendingRequests() == 1 : workstation.replies.size() >= 2; }));

            QList<ReplyOutcome> outcomes;
            const auto send = [&](const NetzAnfrage& request) {
                client.sendAndAwait(
                    SentRequest(request), 15000, nullptr, [&outcomes](const ReplyOutcome& o) { outcomes.append(o); });
            };
            constexpr int kRegistrations = 200;
            for (int n = 400; n < 400 + kRegistrations; ++n)
                send(registration(n));
            send(result(commands::ChipErgebnis, 5, QStringLiteral("0:41:00,0;")));
            send(request(commands::Loeschen, 7));
            constexpr int kSent = kRegistrations + 2;
            ASSERT_LT(sockets.ownClientBytesReceived(), client.bytesWritten()) << "still on the way";

            // What the main window does between asking the windows and opening B.
            EXPECT_EQ(requestsinflight::serveBeforeAnotherEventOpens(client, sockets), QString());
            t.document().adopt(b, bLines, {});
            if (held)
                sockets.holdRequests(false);
            NetzAnfrage abmeldung = request(commands::Abmeldung);
            abmeldung.ClientID = workstation.clientId();
            workstation.send(abmeldung);

            ASSERT_TRUE(waitUntil([&] { return outcomes.size() == kSent; }, 15000)) << outcomes.size();
            ASSERT_TRUE(waitUntil([&] { return t.session.requestServer().AngemeldeteClients() == 0; }))
                << "a station's log-off is served whatever event is open";
            int stored = 0;
            for (const ReplyOutcome& o : std::as_const(outcomes)) {
                if (o.kind == ReplyOutcome::Kind::Stored)
                    ++stored;
                else
                    EXPECT_EQ(o.reply.value_or(NetzAntwort {}).Antwort, replies::ErrorCode5)
                        << qPrintable(replyoutcome::describe(o.request));
            }
            EXPECT_EQ(stored, held ? 0 : kSent);
            if (held) {
                EXPECT_EQ(bytesOf(a), aBefore);
                EXPECT_EQ(workstation.words().filter(QStringLiteral("ErrorCode5")).size(), 1);
            } else {
                const QStringList inA = linesOf(a);
                EXPECT_EQ(
                    inA.filter(QRegularExpression(QStringLiteral("^[4-5]\\d\\d;Eva;Engel;"))).size(), kRegistrations);
                EXPECT_TRUE(inA.filter(QRegularExpression(QStringLiteral("^5;"))).value(0).contains(u"0:41:00,0"));
                EXPECT_TRUE(inA.filter(QRegularExpression(QStringLiteral("^7;"))).isEmpty());
            }
            EXPECT_EQ(bytesOf(b), bBefore);
            EXPECT_EQ(t.document().Wettkampfdatei(), bLines);
            EXPECT_FALSE(QFile::exists(StaffeldateiName(b)));
        }
    }

    // A request that arrived while one event was open is never applied to another: the server
    // part's own rule, whoever sent it. Requests about the stations themselves are served, and
    // what arrived while no event was open waits for the next one (a server starting up).
    TEST(RequestServerEvents, ARequestIsAppliedOnlyToTheEventOpenWhenItArrived)
    {
        QTemporaryDir dir;
        EventDocument document;
        RequestServer server(document);
        const QString a = dir.filePath(QStringLiteral("a.vca"));
        const QString b = dir.filePath(QStringLiteral("b.vca"));
        QStringList bLines = eventLines();
        bLines[2] = QStringLiteral("Zweitlauf");
        ASSERT_TRUE(textfile::writeLines(a, eventLines()).ok());
        ASSERT_TRUE(textfile::writeLines(b, bLines).ok());
        server.stationConnected(kSender, StationKind::Workstation);
        ASSERT_EQ(server.eventOpenNow(), 0u) << "no event open";
        const quint64 none = server.eventOpenNow();
        document.adopt(a, eventLines(), {});
        const quint64 forA = server.eventOpenNow();
        ASSERT_NE(forA, 0u);
        document.adopt(b, bLines, {});
        ASSERT_NE(server.eventOpenNow(), forA);

        const auto arrived = [](const NetzAnfrage& r, quint64 event) {
            return IncomingRequest { ServerPort::Requests, kSender, senderAddress(), protocolrecords::encode(r),
                event };
        };
        const BatchResult refused = server.process({ arrived(registration(400), forA) });
        ASSERT_EQ(refused.replies.size(), 1);
        EXPECT_EQ(refused.replies.first().antwort.Antwort, replies::ErrorCode5);
        EXPECT_TRUE(refused.replies.first().toSenderOnly());
        EXPECT_FALSE(refused.saved);
        EXPECT_EQ(document.Wettkampfdatei(), bLines);

        const BatchResult waited = server.process({ arrived(registration(401), none) });
        EXPECT_TRUE(waited.saved);
        EXPECT_GE(document.participantIndex(401), 0);

        EXPECT_EQ(server.AngemeldeteClients(), 1);
        server.process({ arrived(request(commands::Abmeldung), forA) });
        EXPECT_EQ(server.AngemeldeteClients(), 0);
    }

} // namespace
} // namespace velocan
