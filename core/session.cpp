/*
 * Builds the session's services and wires the network parts together. The request server works on
 * the document, the server sockets on the request server and the port set, and the client part on
 * the session itself. Port changes go through setNetworkPorts so the sockets follow the session's
 * ports, and applyConfiguredPorts merges the [Netzwerk] values into them.
 */
#include "core/session.h"

#include "core/network/client_part.h"
#include "core/network/server_requests.h"
#include "core/network/server_sockets.h"
#include "core/prompter.h"
#include "core/starter_database.h"
#include "platform/document_opener.h"

namespace velocan {

// The network parts are declared after m_document and m_networkPorts and are initialised in that
// order, so what they are given already exists when they are built.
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
    m_settings.setPrompter(&m_prompter);
    // The sockets fetch the client's loopback port through this callback; it gives 0 once m_client
    // has been reset, as it is first in the destructor.
    m_serverSockets->setOwnClientPort([this] { return m_client ? m_client->loopbackPort() : quint16 { 0 }; });
}

// The client and the sockets go first: they refer to the server part and the document.
Session::~Session()
{
    // Reverse order of creation: the client before the sockets, whose callback then yields 0, and
    // the sockets before the request server they reference.
    m_client.reset();
    m_serverSockets.reset();
    m_requestServer.reset();
}

void Session::setNetworkPorts(const NetworkPorts& ports)
{
    m_networkPorts = ports;
    m_serverSockets->setPorts(ports);
}

void Session::applyConfiguredPorts()
{
    NetworkPorts ports = m_networkPorts;
    // A key missing from the file leaves its port as it is. A present key is read with default -1,
    // so values such as -1 or 70000 are skipped.
    const auto take = [this](const NumberKey& key, quint16& port) {
        if (!m_settings.contains(key))
            return;
        const int value = m_settings.get(key.withDefault(-1));
        if (value >= 0 && value <= 65535)
            port = static_cast<quint16>(value);
    };
    take(keys::Netzwerk::Anfrageport, ports.requests);
    take(keys::Netzwerk::Suchport, ports.discovery);
    take(keys::Netzwerk::Rundenport, ports.lapCounting);
    take(keys::Netzwerk::Ergebnisport, ports.resultCopies);
    take(keys::Netzwerk::Stoppuhrport, ports.stopwatch);
    // The sockets are told only when at least one port actually changed.
    if (!(ports == m_networkPorts))
        setNetworkPorts(ports);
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
