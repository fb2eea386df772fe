#pragma once

#include "core/network/client_part.h"
#include "core/network/protocol_records.h"
#include "core/network/record_buffer.h"
#include "core/network/server_sockets.h"
#include "core/session.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>

#include <gtest/gtest.h>

namespace velocan::sockettest {

// Runs the event loop until `done` holds or the time-out passes; true when it holds.
inline bool waitUntil(const std::function<bool()>& done, int timeoutMs = 5000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

// A station on a raw socket, as an outside program would be: writes request bytes and cuts the
// replies into whole records, noting when each arrived.
class RawStation {
public:
    QTcpSocket socket;
    RecordBuffer buffer { NetzAntwort::RecordSize };
    QList<NetzAntwort> replies;
    QList<qint64> arrivalMs;
    QElapsedTimer clock;

    RawStation()
    {
        clock.start();
        QObject::connect(&socket, &QTcpSocket::readyRead, [this] {
            buffer.append(socket.readAll());
            for (const QByteArray& r : buffer.takeRecords()) {
                replies.append(protocolrecords::decodeAntwort(r));
                arrivalMs.append(clock.elapsed());
            }
        });
    }
    // Connects and waits for the "Anmeldung" with the station's number. The socket is bound
    // first, so that its port is known before the server accepts it (a server part told that
    // this station is its own client compares it).
    bool connectTo(quint16 port)
    {
        socket.bind(QHostAddress::LocalHost);
        socket.connectToHost(QHostAddress::LocalHost, port);
        if (!waitUntil([this] { return !replies.isEmpty(); }))
            return false;
        m_clientId = replies.first().ClientID;
        return true;
    }
    // The number the "Anmeldung" gave; -1 before.
    qint32 clientId() const { return m_clientId; }
    void send(const NetzAnfrage& a) { write(protocolrecords::encode(a)); }
    void write(const QByteArray& bytes)
    {
        socket.write(bytes);
        socket.flush();
    }
    QStringList words() const
    {
        QStringList w;
        for (const NetzAntwort& r : replies)
            w.append(r.Antwort);
        return w;
    }
    bool waitForReplies(qsizetype count, int timeoutMs = 5000)
    {
        return waitUntil([this, count] { return replies.size() >= count; }, timeoutMs);
    }

private:
    qint32 m_clientId = -1;
};

// The station serves itself over loopback with its own client connected, as every station is
// its own first client; gives the request port.
inline quint16 serveItself(Session& session)
{
    ServerSockets& sockets = session.serverSockets();
    EXPECT_TRUE(sockets.listen(ServerPort::Requests));
    const quint16 port = sockets.serverPort(ServerPort::Requests);
    session.client().connectToServer(QStringLiteral("localhost"), port);
    EXPECT_TRUE(waitUntil([&] { return session.client().ClientID() == 0; }));
    return port;
}

// A server on loopback that takes a station's requests and answers only what the test writes,
// when it writes it: for replies that come late or never.
class HeldServer {
public:
    bool listen() { return m_server.listen(QHostAddress::LocalHost); }
    quint16 port() const { return m_server.serverPort(); }
    // Takes the connection that has come (or comes within five seconds) and gives its station the
    // number `clientId`.
    bool accept(qint32 clientId)
    {
        if (!m_server.hasPendingConnections() && !m_server.waitForNewConnection(5000))
            return false;
        m_station = m_server.nextPendingConnection();
        NetzAntwort anmeldung;
        anmeldung.Antwort = replies::Anmeldung.toString();
        anmeldung.ClientID = clientId;
        answer(anmeldung);
        return true;
    }
    // Listens and takes `client` on as station 0, as a server's log-on does.
    bool logOn(ClientPart& client)
    {
        if (!listen())
            return false;
        client.connectToServer(QStringLiteral("127.0.0.1"), port());
        return accept(0) && waitUntil([&] { return client.ClientID() == 0; });
    }
    // Whether `count` whole requests have come, waiting up to five seconds.
    bool waitForRequests(qsizetype count)
    {
        return waitUntil([&] { return m_station && m_station->bytesAvailable() >= count * NetzAnfrage::RecordSize; });
    }
    void answer(const NetzAntwort& a)
    {
        m_station->write(protocolrecords::encode(a));
        m_station->flush();
    }
    QTcpSocket* station() const { return m_station; }

private:
    QTcpServer m_server;
    QTcpSocket* m_station = nullptr;
};

// "Hinzufuegen" of Eva Engel (LG Süd, 1992, M30) for `wettbewerb`, as a station sends it.
inline NetzAnfrage registrationRequest(qint32 clientId, qint32 startnummer, const QString& wettbewerb)
{
    NetzAnfrage a;
    a.ClientID = clientId;
    a.Befehl = commands::Hinzufuegen.toString();
    a.Startnummer = startnummer;
    a.Bundesland = -1;
    a.Vorname = QStringLiteral("Eva");
    a.Name = QStringLiteral("Engel");
    a.Verein = QStringLiteral("LG Süd");
    a.Geburtsjahr = QStringLiteral("1992");
    a.Wettbewerb = wettbewerb;
    a.Altersklasse = QStringLiteral("M30");
    a.LKZ = QStringLiteral("GER");
    return a;
}

} // namespace velocan::sockettest
