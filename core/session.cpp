#include "core/session.h"

#include "core/network/client_part.h"
#include "core/network/server_requests.h"
#include "core/network/server_sockets.h"
#include "core/prompter.h"
#include "core/starter_database.h"
#include "platform/document_opener.h"

namespace velocan {

Session::Session(
    Prompter& prompter, platform::Sound& sound, platform::ProcessLauncher& launcher, platform::DocumentOpener& opener)
    : m_prompter(prompter)
    , m_sound(sound)
    , m_launcher(launcher)
    , m_opener(opener)
    , m_requestServer(std::make_unique<RequestServer>(m_document))
    , m_serverSockets(std::make_unique<ServerSockets>(*m_requestServer, m_networkPorts))
    , m_client(std::make_unique<ClientPart>(*this))
{
}

// The client and the sockets go first: they refer to the server part and the document.
Session::~Session()
{
    m_client.reset();
    m_serverSockets.reset();
    m_requestServer.reset();
}

void Session::setNetworkPorts(const NetworkPorts& ports)
{
    m_networkPorts = ports;
    m_serverSockets->setPorts(ports);
}

void Session::setDatabase(std::unique_ptr<StarterDatabase> database) { m_database = std::move(database); }

bool Session::DateiOeffnen(const QString& path)
{
    if (m_opener.open(path))
        return true;
    m_prompter.notice(QStringLiteral("Es ist ein Fehler aufgetreten"));
    return false;
}

} // namespace velocan
