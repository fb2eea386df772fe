#include "capture/result_link.h"

#include "core/network/client_part.h"
#include "core/network/server_requests.h"
#include "core/network/server_sockets.h"
#include "core/session.h"

namespace velocan {

namespace {

    constexpr int kAnzeigeWiederholungen = 3;

} // namespace

bool SessionResultLink::isConnected() const
{
    // Logged on: a request sent while the station waits for its number carries none the server
    // answers to (after a lost server, the log-on again).
    const ClientPart& client = m_session.client();
    return client.isConnected() && client.ClientID() >= 0;
}

void SessionResultLink::sendAndAwait(SentRequest request, int timeoutMs, const QObject* asker, OutcomeCallback done)
{
    // The client part answers the request with its own reply; the finish messages that the serving
    // station sends to display stations are no reply to it.
    m_session.client().sendAndAwait(std::move(request), timeoutMs, asker, std::move(done));
}

void SessionResultLink::handBack(const ReplyOutcome& outcome) { m_session.client().handBack(outcome); }

ReplyOutcome ergebnisAusgang(const SentRequest& request, const std::optional<NetzAntwort>& reply)
{
    ReplyOutcome o;
    o.request = request;
    o.reply = reply;
    if (!reply) {
        o.kind = ReplyOutcome::Kind::Unanswered;
    } else if (replies::isRefusal(reply->Antwort)) {
        o.kind = ReplyOutcome::Kind::Refused;
        o.reason = replies::refusalMessage(reply->Antwort);
    } else {
        o.kind = ReplyOutcome::Kind::Stored;
    }
    return o;
}

qint32 SessionResultLink::clientId() const { return m_session.client().ClientID(); }

bool SessionResultLink::hasDisplayStations() const { return !m_session.requestServer().KampfrichterListe().isEmpty(); }

bool SessionResultLink::readyForDisplayStations() const { return m_session.client().AntwortErhalten(); }

void SessionResultLink::sendToDisplayStations(const NetzAntwort& antwort)
{
    ServerSockets& sockets = m_session.serverSockets();
    for (ConnectionId id : sockets.connections(ServerPort::Requests)) {
        if (!m_session.requestServer().isKampfrichter(sockets.peerAddress(id)))
            continue;
        for (int i = 0; i < kAnzeigeWiederholungen; ++i)
            sockets.sendTo(id, antwort);
    }
}

} // namespace velocan
