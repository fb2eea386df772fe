#pragma once

#include "core/network/network_ports.h"
#include "core/network/protocol_records.h"
#include "core/network/record_buffer.h"
#include "core/network/server_requests.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <utility>

class QTcpServer;
class QTcpSocket;
class QTimer;

namespace velocan {

// The sockets of a station's server part: a listener per port, the connections of each port in
// the order they were accepted, a receive buffer per connection that cuts whole requests, and
// the group-commit driver. Requests that have arrived by the time the event loop turns to them
// are handed to RequestServer::process together; its replies are sent to their recipients in
// order, the pauses between sends waited with a timer. Everything runs on the event loop.
class ServerSockets : public QObject {
    Q_OBJECT
public:
    ServerSockets(RequestServer& server, const NetworkPorts& ports, QObject* parent = nullptr);
    ~ServerSockets() override;

    const NetworkPorts& ports() const { return m_ports; }
    // Takes effect for listeners opened from now on.
    void setPorts(const NetworkPorts& ports) { m_ports = ports; }

    // Opens the listener of a port on the configured address; false (with errorString) when the
    // port cannot be bound. An open listener stays as it is.
    bool listen(ServerPort port);
    // Closes the listener and every connection it accepted.
    void close(ServerPort port);
    bool isListening(ServerPort port) const;
    // The port a listener is bound to (the one the system chose when the configured port is 0);
    // 0 while it is closed.
    quint16 serverPort(ServerPort port) const;
    QString errorString(ServerPort port) const;
    // Why the last listen() of a port failed (AddressInUseError: another program holds it).
    QAbstractSocket::SocketError error(ServerPort port) const { return m_errorCodes[index(port)]; }

    // Tells the station's own client apart from every other connection: the port its client
    // part's socket is bound to on the loopback address, 0 while it has none. The connection
    // from that port gets number 0, whatever connected before it; without this no connection
    // is the own client.
    using OwnClientPort = std::function<quint16()>;
    void setOwnClientPort(OwnClientPort port) { m_ownClientPort = std::move(port); }

    // The open connections of a port, in the order they were accepted.
    QList<ConnectionId> connections(ServerPort port) const;
    QHostAddress peerAddress(ConnectionId connection) const;

    // A reply that windows of the serving station send themselves (the timing window's finish
    // messages, club renaming, the result import, the backup); queued behind the replies not
    // yet sent.
    void sendToPort(ServerPort port, const NetzAntwort& antwort);
    void sendTo(ConnectionId connection, const NetzAntwort& antwort);

    // While held, requests are received and kept but not processed: a server that is still
    // opening its event takes them once it has it, instead of refusing what it could serve a
    // moment later. Releasing processes everything kept, in the order it arrived.
    void holdRequests(bool hold);
    bool holdingRequests() const { return m_holding; }

    // True while a socket event (a read, a new connection, a disconnection) or a batch of requests
    // is being handled: nothing that waits for the user may run then.
    bool handlingSocketEvent() const { return m_socketEvents > 0; }

    // Requests received but not yet processed, and replies not yet written.
    int pendingRequests() const { return static_cast<int>(m_pending.size()); }
    int pendingSends() const { return static_cast<int>(m_sends.size()); }

    // --- Before another event opens (requestsinflight::serveBeforeAnotherEventOpens) ----------
    // Whether the station's own client is connected here, a connection it began that the event
    // loop has not yet taken being accepted first.
    bool ownClientConnected();
    // The bytes received on the own client's connection since it was accepted.
    qint64 ownClientBytesReceived() const { return m_ownBytesReceived; }
    // Reads now, without waiting for the event loop, what has reached this computer on every
    // connection, waiting up to `waitMs` for bytes of the own client; false when none of its came.
    bool receiveNow(int waitMs);
    // Processes every request received so far now, unless requests are held: false then (they
    // wait, and are served as RequestServer says once the hold ends).
    bool processReceivedNow();
    // Hands the replies written so far to the system at once.
    void pushReplies();

signals:
    // A station connected on the request port and was given its number (0 the own client).
    void stationConnected(ConnectionId connection, qint32 clientNumber);
    void stationDisconnected(ConnectionId connection);
    // A batch was processed; its replies are queued for sending.
    void batchProcessed(const velocan::BatchResult& result);
    // Lines for the timing window's receive queue, and notices for the server's screen; the
    // notices come after the batch's replies have gone out, so that no notice holds them back.
    void timingQueueLines(const QStringList& lines);
    void notices(const QStringList& texts);
    // Every queued reply has been written.
    void allSent();

private:
    struct Connection {
        ConnectionId id = 0;
        ServerPort port = ServerPort::Requests;
        QTcpSocket* socket = nullptr;
        QHostAddress peer;
        RecordBuffer buffer { NetzAnfrage::RecordSize };
    };
    struct Send {
        ConnectionId connection = 0;
        QByteArray bytes;
        std::chrono::milliseconds pause { 0 };
    };

    static int index(ServerPort port) { return static_cast<int>(port); }
    void accept(ServerPort port);
    void read(Connection& connection);
    void drop(ConnectionId connection);
    Connection* find(ConnectionId connection) const;
    void processPending();
    void queue(const OutgoingReply& reply);
    void queue(ConnectionId connection, const NetzAntwort& antwort, std::chrono::milliseconds pause);
    void pump();

    RequestServer& m_server;
    NetworkPorts m_ports;
    QTcpServer* m_listeners[3] = {};
    QString m_errors[3];
    QAbstractSocket::SocketError m_errorCodes[3] = { QAbstractSocket::UnknownSocketError,
        QAbstractSocket::UnknownSocketError, QAbstractSocket::UnknownSocketError };
    ConnectionId m_lastId = 0;
    std::map<ConnectionId, std::unique_ptr<Connection>> m_connections; // ordered by accept
    ConnectionId m_ownConnection = 0; // the station's own client; 0 while it is not connected
    qint64 m_ownBytesReceived = 0; // on m_ownConnection
    OwnClientPort m_ownClientPort;
    QList<IncomingRequest> m_pending;
    QTimer* m_processTimer = nullptr;
    bool m_holding = false;
    std::deque<Send> m_sends;
    QTimer* m_pauseTimer = nullptr;
    int m_socketEvents = 0;
};

} // namespace velocan
