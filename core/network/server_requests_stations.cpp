/*
 * Keeps the server's table of connections on the request port and the number each was given,
 * counts the logged-on workstations, and keeps the list of addresses registered as display
 * stations. stationConnected and stationDisconnected change the table, and AngemeldeteClients is
 * counted before and after each change so that the count signal is emitted only when the count
 * really moves. The request handlers below change the display-station list or log a station off.
 */
#include "core/network/server_requests.h"
#include "core/network/server_requests_internal.h"

#include <algorithm>

namespace velocan {

// ---------------------------------------------------------------------------------------------
// Stations: logging on and off, and the registered display stations

NetzAntwort RequestServer::stationConnected(ConnectionId connection, StationKind kind)
{
    const int before = AngemeldeteClients();
    // The own client always gets 0, and each other station gets the next number from 1 upward;
    // numbers are never handed out again after a station leaves.
    const qint32 number = kind == StationKind::Own ? 0 : ++m_lastStationNumber;
    m_stations.insert(connection, number);
    // The own client's 0 is not counted, so its logging on emits nothing.
    if (AngemeldeteClients() != before)
        emit angemeldeteClientsChanged(AngemeldeteClients());
    NetzAntwort reply;
    reply.Antwort = replies::Anmeldung.toString();
    reply.ClientID = number;
    return reply;
}

void RequestServer::stationDisconnected(ConnectionId connection)
{
    const int before = AngemeldeteClients();
    // Also called after an "Abmeldung" has already removed the connection; removing it again
    // changes no count and emits nothing.
    m_stations.remove(connection);
    if (AngemeldeteClients() != before)
        emit angemeldeteClientsChanged(AngemeldeteClients());
}

int RequestServer::AngemeldeteClients() const
{
    // Only numbers above 0 count, which leaves out the own client.
    return static_cast<int>(std::count_if(m_stations.cbegin(), m_stations.cend(), [](qint32 n) { return n > 0; }));
}

std::optional<qint32> RequestServer::clientNumber(ConnectionId connection) const
{
    const auto it = m_stations.constFind(connection);
    // None for a connection that is not in the table; the own client gives 0.
    return it == m_stations.cend() ? std::nullopt : std::optional<qint32>(*it);
}

QString RequestServer::addressText(const QHostAddress& address)
{
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4).toString() : address.toString();
}

bool RequestServer::isKampfrichter(const QHostAddress& address) const
{
    // A null address never matches, even if the list holds an empty text.
    return !address.isNull() && m_kampfrichterListe.contains(addressText(address));
}

// ---------------------------------------------------------------------------------------------
// Their requests: port ServerPort::Requests

void RequestServer::kampfrichterPlus(Request& r)
{
    // The display station is the connection's remote end, whatever address the record names.
    if (r.in.peerAddress.isNull())
        return drop(r, QStringLiteral("the connection has no remote address"));
    // Adding an address that is already listed appends it again.
    m_kampfrichterListe.append(addressText(r.in.peerAddress));
    emit kampfrichterListeChanged();
}

void RequestServer::kampfrichterMinus(Request& r)
{
    if (r.in.peerAddress.isNull())
        return drop(r, QStringLiteral("the connection has no remote address"));
    // removeAll takes away every copy, so one minus undoes any number of pluses; the signal is
    // emitted only when something was removed.
    if (m_kampfrichterListe.removeAll(addressText(r.in.peerAddress)) > 0)
        emit kampfrichterListeChanged();
}

void RequestServer::abmeldung(Request& r) { stationDisconnected(r.in.connection); }

// ---------------------------------------------------------------------------------------------
// Port ServerPort::LapCounting

void RequestServer::lapAbmelden(Request& r) { r.batch.closeLapCountingPort = true; }

} // namespace velocan
