#pragma once

#include <QHostAddress>
#include <QtGlobal>

namespace velocan {

// The listening ports of a station's server part.
enum class ServerPort {
    Requests, // requests of the stations, replies to them, display stations
    LapCounting, // the outside lap-counting program; copies of the replies
    ResultCopies, // copies of the result replies for outside programs; nothing is read
};

// Every port and address of the event network in one place. The program uses the defaults; tests
// give other ports so that several servers can run side by side, and a broadcast address on the
// loopback network so that a discovery never reaches a real network.
struct NetworkPorts {
    quint16 requests = 52997; // TCP, ServerPort::Requests
    quint16 discovery = 52998; // UDP, "SearchServer" and the answers
    quint16 lapCounting = 53243; // TCP, ServerPort::LapCounting
    quint16 resultCopies = 53245; // TCP, ServerPort::ResultCopies
    quint16 stopwatch = 53242; // TCP, synchronising the internal stopwatch between stations

    QHostAddress listenAddress = QHostAddress(QHostAddress::Any); // where the listeners are opened
    QHostAddress broadcastAddress = QHostAddress(QHostAddress::Broadcast); // where discovery is sent

    quint16 port(ServerPort which) const
    {
        switch (which) {
        case ServerPort::Requests:
            return requests;
        case ServerPort::LapCounting:
            return lapCounting;
        case ServerPort::ResultCopies:
            return resultCopies;
        }
        return requests;
    }

    // Five consecutive ports from `first` on, listening on 127.0.0.1 only and broadcasting to
    // 127.255.255.255: a network that stays inside this machine.
    static NetworkPorts loopback(quint16 first)
    {
        NetworkPorts p;
        p.requests = first;
        p.discovery = static_cast<quint16>(first + 1);
        p.lapCounting = static_cast<quint16>(first + 2);
        p.resultCopies = static_cast<quint16>(first + 3);
        p.stopwatch = static_cast<quint16>(first + 4);
        p.listenAddress = QHostAddress(QHostAddress::LocalHost);
        p.broadcastAddress = QHostAddress(QStringLiteral("127.255.255.255"));
        return p;
    }

    // The program's ports, listening on 127.0.0.1 only and broadcasting to 127.255.255.255: the
    // event network of the stations on this computer ("VELOCAN_NETWORK=loopback"). Stations find
    // and reach each other as on a real network, on the same ports, without touching it.
    static NetworkPorts loopbackOnProgramPorts()
    {
        NetworkPorts p;
        p.listenAddress = QHostAddress(QHostAddress::LocalHost);
        p.broadcastAddress = QHostAddress(QStringLiteral("127.255.255.255"));
        return p;
    }

    // Loopback as above, every TCP port 0 so that the system picks a free one when a listener
    // opens (read back through ServerSockets::serverPort): tests run side by side without
    // colliding. The discovery port stays 0 until a test gives one.
    static NetworkPorts loopbackSystemChosen()
    {
        NetworkPorts p = loopback(1);
        p.requests = p.discovery = p.lapCounting = p.resultCopies = p.stopwatch = 0;
        return p;
    }

    friend bool operator==(const NetworkPorts&, const NetworkPorts&) = default;
};

} // namespace velocan
