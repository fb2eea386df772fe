#pragma once

#include <QString>

namespace velocan {

class ClientPart;
class ServerSockets;

namespace requestsinflight {

    // A request belongs to the event it was made in. Before another event becomes the open one
    // (after the windows of the open event were asked and closed, before anything else opens),
    // every request this station's windows sent to its own server part is taken in there, and
    // what the server part has received is applied to the event open now and saved, its replies
    // on their way back. While the server part holds its requests (an opening that found another
    // event's file at the open event's path), they wait, and the server refuses them once another
    // event is open (RequestServer::eventOpenNow): nothing of one event is applied to another.
    // Requests to another station's server go to that server's event, which this station's switch
    // does not change.
    //
    // The bytes lie between two sockets of this program, so no wait is longer than the system
    // takes to hand them over; none ever runs the event loop. Empty when done, else why not (the
    // connection to the own server part broke with bytes of it on their way): then the caller
    // opens nothing.
    QString serveBeforeAnotherEventOpens(ClientPart& client, ServerSockets& server);

} // namespace requestsinflight
} // namespace velocan
