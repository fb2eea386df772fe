#include "capture/result_link.h"

#include "core/network/client_part.h"
#include "core/network/server_requests.h"
#include "core/network/server_sockets.h"
#include "core/session.h"

#include <QTimer>

#include <memory>

namespace velocan {

namespace {

    constexpr int kAnzeigeWiederholungen = 3;

} // namespace

bool SessionResultLink::isConnected() const { return m_session.client().isConnected(); }

void SessionResultLink::sendAndAwait(const NetzAnfrage& anfrage, int timeoutMs, ReplyCallback done)
{
    ClientPart& client = m_session.client();
    if (!client.send(anfrage)) {
        done(std::nullopt);
        return;
    }
    // Only the answer to this result counts: the finish messages that the serving station sends
    // to display stations carry number 0 too and reach its own client on the same address.
    auto* waiter = new QObject(&client);
    auto callback = std::make_shared<ReplyCallback>(std::move(done));
    auto* timer = new QTimer(waiter);
    timer->setSingleShot(true);
    const qint32 startnummer = anfrage.Startnummer;
    QObject::connect(timer, &QTimer::timeout, waiter, [waiter, callback] {
        QObject::disconnect(waiter, nullptr, nullptr, nullptr);
        waiter->deleteLater();
        (*callback)(std::nullopt);
    });
    QObject::connect(&client, &ClientPart::replyHandled, waiter,
        [&client, waiter, timer, callback, startnummer](const NetzAntwort& reply) {
            if (reply.ClientID != client.ClientID() || reply.Startnummer != startnummer)
                return;
            if (reply.Antwort != replies::Einzelergebnis && !replies::isRefusal(reply.Antwort))
                return;
            timer->stop();
            QObject::disconnect(&client, nullptr, waiter, nullptr);
            waiter->deleteLater();
            (*callback)(reply);
        });
    timer->start(timeoutMs);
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
