#include "core/network/server_sockets.h"

#include "platform/socket_event_scope.h"

#include <QDebug>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace velocan {

ServerSockets::ServerSockets(RequestServer& server, const NetworkPorts& ports, QObject* parent)
    : QObject(parent)
    , m_server(server)
    , m_ports(ports)
    , m_processTimer(new QTimer(this))
    , m_pauseTimer(new QTimer(this))
{
    // A zero interval runs once the event loop has delivered what arrived so far, so every
    // request received until then joins the same batch and the same save.
    m_processTimer->setSingleShot(true);
    m_processTimer->setInterval(0);
    connect(m_processTimer, &QTimer::timeout, this, &ServerSockets::processPending);
    m_pauseTimer->setSingleShot(true);
    connect(m_pauseTimer, &QTimer::timeout, this, &ServerSockets::pump);
}

ServerSockets::~ServerSockets()
{
    for (ServerPort port : { ServerPort::Requests, ServerPort::LapCounting, ServerPort::ResultCopies })
        close(port);
}

bool ServerSockets::listen(ServerPort port)
{
    QTcpServer*& listener = m_listeners[index(port)];
    if (listener && listener->isListening())
        return true;
    if (!listener) {
        listener = new QTcpServer(this);
        connect(listener, &QTcpServer::newConnection, this, [this, port] { accept(port); });
    }
    if (!listener->listen(m_ports.listenAddress, m_ports.port(port))) {
        m_errors[index(port)] = listener->errorString();
        m_errorCodes[index(port)] = listener->serverError();
        qWarning() << "server part: cannot listen on port" << m_ports.port(port) << listener->errorString();
        return false;
    }
    m_errors[index(port)].clear();
    m_errorCodes[index(port)] = QAbstractSocket::UnknownSocketError;
    return true;
}

void ServerSockets::close(ServerPort port)
{
    if (QTcpServer* listener = m_listeners[index(port)])
        listener->close();
    for (ConnectionId id : connections(port))
        drop(id);
}

bool ServerSockets::isListening(ServerPort port) const
{
    const QTcpServer* listener = m_listeners[index(port)];
    return listener && listener->isListening();
}

quint16 ServerSockets::serverPort(ServerPort port) const
{
    return isListening(port) ? m_listeners[index(port)]->serverPort() : quint16 { 0 };
}

QString ServerSockets::errorString(ServerPort port) const { return m_errors[index(port)]; }

QList<ConnectionId> ServerSockets::connections(ServerPort port) const
{
    QList<ConnectionId> ids;
    for (const auto& [id, c] : m_connections)
        if (c->port == port)
            ids.append(id);
    return ids;
}

QHostAddress ServerSockets::peerAddress(ConnectionId connection) const
{
    const Connection* c = find(connection);
    return c ? c->peer : QHostAddress();
}

ServerSockets::Connection* ServerSockets::find(ConnectionId connection) const
{
    const auto it = m_connections.find(connection);
    return it == m_connections.end() ? nullptr : it->second.get();
}

void ServerSockets::accept(ServerPort port)
{
    const platform::SocketEventScope event(m_socketEvents);
    QTcpServer* listener = m_listeners[index(port)];
    while (QTcpSocket* socket = listener->nextPendingConnection()) {
        auto c = std::make_unique<Connection>();
        c->id = ++m_lastId;
        c->port = port;
        c->socket = socket;
        c->peer = socket->peerAddress();
        const ConnectionId id = c->id;
        Connection& ref = *c;
        m_connections.emplace(id, std::move(c));
        connect(socket, &QTcpSocket::readyRead, this, [this, &ref] { read(ref); });
        connect(socket, &QTcpSocket::disconnected, this, [this, id] { drop(id); });
        if (port != ServerPort::Requests)
            continue;
        // The station's own client is known by the port its socket is bound to, never by the
        // order of connections: any program on this computer may connect before it.
        bool mapped = false;
        const quint32 v4 = ref.peer.toIPv4Address(&mapped);
        const bool loopback = mapped ? QHostAddress(v4).isLoopback() : ref.peer.isLoopback();
        const quint16 ownPort = m_ownClientPort ? m_ownClientPort() : quint16 { 0 };
        const bool own = m_ownConnection == 0 && loopback && ownPort != 0 && socket->peerPort() == ownPort;
        if (own) {
            m_ownConnection = id;
            m_ownBytesReceived = 0;
        }
        const NetzAntwort anmeldung = m_server.stationConnected(id, own ? StationKind::Own : StationKind::Workstation);
        // The number goes to the new connection only, so no other station waiting for its
        // number can take it.
        queue(id, anmeldung, std::chrono::milliseconds { 0 });
        emit stationConnected(id, anmeldung.ClientID);
        pump();
    }
}

void ServerSockets::read(Connection& c)
{
    const platform::SocketEventScope event(m_socketEvents);
    const QByteArray bytes = c.socket->readAll();
    if (c.port == ServerPort::ResultCopies)
        return; // nothing is read from this port
    if (c.id == m_ownConnection)
        m_ownBytesReceived += bytes.size();
    c.buffer.append(bytes);
    const quint64 arrivedFor = m_server.eventOpenNow();
    for (QByteArray& record : c.buffer.takeRecords())
        m_pending.append(IncomingRequest { c.port, c.id, c.peer, std::move(record), arrivedFor });
    if (!m_pending.isEmpty() && !m_processTimer->isActive())
        m_processTimer->start();
}

void ServerSockets::drop(ConnectionId connection)
{
    const auto it = m_connections.find(connection);
    if (it == m_connections.end())
        return;
    const platform::SocketEventScope event(m_socketEvents);
    std::unique_ptr<Connection> c = std::move(it->second);
    m_connections.erase(it);
    // A record cut off by the disconnection is forgotten with the buffer; whole records already
    // received are still processed.
    QObject::disconnect(c->socket, nullptr, this, nullptr);
    c->socket->abort();
    c->socket->deleteLater();
    if (c->port == ServerPort::Requests) {
        // Also after its "Abmeldung", which has already taken it off the server's list.
        if (connection == m_ownConnection)
            m_ownConnection = 0;
        m_server.stationDisconnected(connection);
        emit stationDisconnected(connection);
    }
}

void ServerSockets::holdRequests(bool hold)
{
    m_holding = hold;
    if (!m_holding && !m_pending.isEmpty() && !m_processTimer->isActive())
        m_processTimer->start();
}

bool ServerSockets::ownClientConnected()
{
    // The connection has reached this computer, but its listener's signal has not yet run.
    QTcpServer* listener = m_listeners[index(ServerPort::Requests)];
    if (m_ownConnection == 0 && listener && listener->isListening() && m_ownClientPort && m_ownClientPort() != 0)
        listener->waitForNewConnection(0);
    return m_ownConnection != 0;
}

bool ServerSockets::receiveNow(int waitMs)
{
    // A copy: a connection found closed while it is read is dropped from the map.
    const QList<ConnectionId> ids = connections(ServerPort::Requests) + connections(ServerPort::LapCounting);
    bool fromOwnClient = false;
    for (ConnectionId id : std::as_const(ids)) {
        Connection* c = find(id);
        if (!c)
            continue;
        const bool own = id == m_ownConnection;
        const qint64 before = m_ownBytesReceived;
        // Waiting takes what the system holds for the socket and reads it through its own signal.
        if (c->socket->bytesAvailable() == 0)
            c->socket->waitForReadyRead(own ? waitMs : 0);
        if (Connection* still = find(id); still && still->socket->bytesAvailable() > 0)
            read(*still);
        fromOwnClient = fromOwnClient || (own && m_ownBytesReceived > before);
    }
    return fromOwnClient;
}

bool ServerSockets::processReceivedNow()
{
    if (m_holding)
        return false;
    m_processTimer->stop();
    processPending();
    return true;
}

void ServerSockets::pushReplies()
{
    // A copy: a connection that fails while it is written to is dropped from the map.
    QList<ConnectionId> ids;
    for (const auto& [id, c] : m_connections)
        ids.append(id);
    for (ConnectionId id : std::as_const(ids))
        if (Connection* c = find(id); c && c->socket->bytesToWrite() > 0)
            c->socket->flush();
}

void ServerSockets::processPending()
{
    if (m_pending.isEmpty() || m_holding)
        return;
    BatchResult result;
    {
        const platform::SocketEventScope event(m_socketEvents);
        const QList<IncomingRequest> batch = std::exchange(m_pending, {});
        result = m_server.process(batch);
        for (const OutgoingReply& reply : result.replies)
            queue(reply);
        if (result.closeLapCountingPort)
            close(ServerPort::LapCounting);
        // "Abmeldung" has logged a station off; its connection closes from the other side.
        pump();
    }
    // The replies are on their way before anything that may wait for the user runs.
    if (!result.timingQueueLines.isEmpty())
        emit timingQueueLines(result.timingQueueLines);
    emit batchProcessed(result);
    if (!result.notices.isEmpty())
        emit notices(result.notices);
}

void ServerSockets::queue(const OutgoingReply& reply)
{
    if (reply.toSenderOnly()) {
        queue(reply.sender, reply.antwort, reply.pauseAfterEachSend);
        return;
    }
    // Recipients are taken now, so a station connecting later does not hear an older reply.
    for (ServerPort port : reply.ports)
        for (ConnectionId id : connections(port))
            queue(id, reply.antwort, reply.pauseAfterEachSend);
}

void ServerSockets::queue(ConnectionId connection, const NetzAntwort& antwort, std::chrono::milliseconds pause)
{
    m_sends.push_back(Send { connection, protocolrecords::encode(antwort), pause });
}

void ServerSockets::sendToPort(ServerPort port, const NetzAntwort& antwort)
{
    for (ConnectionId id : connections(port))
        queue(id, antwort, std::chrono::milliseconds { 0 });
    pump();
}

void ServerSockets::sendTo(ConnectionId connection, const NetzAntwort& antwort)
{
    queue(connection, antwort, std::chrono::milliseconds { 0 });
    pump();
}

void ServerSockets::pump()
{
    if (m_pauseTimer->isActive())
        return; // the pause after the last send runs; the timer calls again
    while (!m_sends.empty()) {
        const Send send = std::move(m_sends.front());
        m_sends.pop_front();
        Connection* c = find(send.connection);
        if (!c)
            continue; // closed since the reply was queued
        c->socket->write(send.bytes);
        if (send.pause.count() > 0) {
            m_pauseTimer->start(send.pause);
            return;
        }
    }
    emit allSent();
}

} // namespace velocan
