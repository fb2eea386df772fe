#include "capture/result_link.h"

#include "core/network/client_part.h"
#include "core/network/server_requests.h"
#include "core/network/server_sockets.h"
#include "core/session.h"

namespace velocan {

namespace {

    constexpr int kAnzeigeWiederholungen = 3;

} // namespace

bool SessionResultLink::isConnected() const { return m_session.client().isConnected(); }

void SessionResultLink::sendAndAwait(const NetzAnfrage& anfrage, int timeoutMs, ReplyCallback done)
{
    // The client part answers the request with its own reply; the finish messages that the serving
    // station sends to display stations are no reply to it. A reply after the waiting time is not
    // handed on: by then the caller was told "no reply" once and sends the same result again.
    m_session.client().sendAndAwait(anfrage, timeoutMs, nullptr, [done = std::move(done)](const ReplyOutcome& outcome) {
        switch (outcome.kind) {
        case ReplyOutcome::Kind::Stored:
        case ReplyOutcome::Kind::Refused:
            done(outcome.reply);
            return;
        case ReplyOutcome::Kind::Unanswered:
        case ReplyOutcome::Kind::NotSent:
            done(std::nullopt);
            return;
        case ReplyOutcome::Kind::Late:
            return;
        }
    });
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
