// A station's server part alone in a process of its own, so that a test can kill it: it loads the
// event file named by its argument, listens on 127.0.0.1 on a port the system picks, and prints
// that port on one line once it serves.
#include "core/event_document.h"
#include "core/network/network_ports.h"
#include "core/network/server_requests.h"
#include "core/network/server_sockets.h"
#include "core/text_file.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    using namespace velocan;
    QCoreApplication app(argc, argv);
    const QString path = app.arguments().value(1);
    QStringList lines;
    if (!textfile::readLines(path, lines).ok())
        return 2;
    EventDocument document;
    document.adopt(path, lines, {});
    RequestServer server(document);
    ServerSockets sockets(server, NetworkPorts::loopbackSystemChosen());
    if (!sockets.listen(ServerPort::Requests))
        return 3;
    QTextStream(stdout) << sockets.serverPort(ServerPort::Requests) << Qt::endl;
    return app.exec();
}
