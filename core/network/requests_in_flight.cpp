#include "core/network/requests_in_flight.h"

#include "core/network/client_part.h"
#include "core/network/server_sockets.h"

#include <QDeadlineTimer>

#include <algorithm>

namespace velocan::requestsinflight {

namespace {

    // Ample for bytes between two sockets of one program; reached only when the connection broke.
    constexpr int kLimitMs = 5000;
    constexpr int kStepMs = 50;

    int step(const QDeadlineTimer& deadline)
    {
        return static_cast<int>(std::min<qint64>(kStepMs, std::max<qint64>(0, deadline.remainingTime())));
    }

} // namespace

QString serveBeforeAnotherEventOpens(ClientPart& client, ServerSockets& server)
{
    // What other stations sent and this computer holds is taken in too: it was sent for the
    // event open now.
    if (client.loopbackPort() == 0 || !server.ownClientConnected()) {
        server.receiveNow(0);
        server.processReceivedNow();
        return {};
    }
    const QDeadlineTimer deadline(kLimitMs);
    // Every byte the own client wrote reaches the server part: what its socket still buffers goes
    // to the system, and what the system holds is read, in turns, as far as each side takes it.
    while (server.ownClientBytesReceived() < client.bytesWritten()) {
        client.pushWrites();
        if (!server.receiveNow(step(deadline)) && deadline.hasExpired())
            return QStringLiteral("Die Anfragen, die dieser Rechner an seinen eigenen Server gesendet hat, haben "
                                  "ihn nicht vollständig erreicht (%1 von %2 Bytes). Damit keine von ihnen in einer "
                                  "anderen Veranstaltung gespeichert wird, bleibt die geöffnete Veranstaltung "
                                  "geöffnet.")
                .arg(server.ownClientBytesReceived())
                .arg(client.bytesWritten());
    }
    server.receiveNow(0);
    if (!server.processReceivedNow())
        return {};
    // The replies reach their askers (a log-on ends this connection next): those that leave at
    // once are read; one held back by a pause between sends comes through the event loop.
    while (client.requestsAwaitingReply() > 0 && !deadline.hasExpired()) {
        server.pushReplies();
        if (!client.readRepliesNow(step(deadline)))
            break;
    }
    return {};
}

} // namespace velocan::requestsinflight
