#pragma once

#include "core/event_document.h"
#include "core/network/network_ports.h"
#include "core/program_notices.h"
#include "core/settings.h"
#include "core/shared_state.h"

#include <QString>

#include <memory>

namespace velocan {

namespace platform {
    class DocumentOpener;
    class ProcessLauncher;
    class Sound;
}

class ClientPart;
class Prompter;
class RequestServer;
class ServerSockets;
class StarterDatabase;

// The program's services for one run, built by the main program and handed by reference to every
// window and logic class that needs them: the event document, the shared state, the settings,
// the starter database, the prompter, sound, the program launcher and the document opener, and
// the server and client parts of the event network.
// Windows reach each other's data only through it, never through the main window.
class Session {
public:
    Session(Prompter& prompter, platform::Sound& sound, platform::ProcessLauncher& launcher,
        platform::DocumentOpener& opener);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    EventDocument& document() { return m_document; }
    const EventDocument& document() const { return m_document; }
    SharedState& state() { return m_state; }
    const SharedState& state() const { return m_state; }
    // The configuration file's values. Without a file until start-up has found the program
    // folder (startup::prepareProgramFolder); until then reads give the defaults.
    Settings& settings() { return m_settings; }
    const Settings& settings() const { return m_settings; }
    Prompter& prompter() { return m_prompter; }
    // What the program says on its own initiative: in the window that takes times, or in a box.
    ProgramNotices& programNotices() { return m_programNotices; }
    platform::Sound& sound() { return m_sound; }
    platform::ProcessLauncher& launcher() { return m_launcher; }
    platform::DocumentOpener& opener() { return m_opener; }

    // The starter and club database; present once start-up has tried to open it (it may still
    // be closed when it could neither be opened nor created).
    bool hasDatabase() const { return static_cast<bool>(m_database); }
    StarterDatabase& database() { return *m_database; }
    void setDatabase(std::unique_ptr<StarterDatabase> database);

    // The event network: the ports (the program's defaults unless start-up or a test sets others;
    // set them before the shell opens the listeners), the server part with its sockets and the
    // client part. Created with the session; nothing listens or connects until the shell says so.
    const NetworkPorts& networkPorts() const { return m_networkPorts; }
    void setNetworkPorts(const NetworkPorts& ports);
    // Takes the ports the configuration file names ([Netzwerk]); the others stay as they are. A
    // value that is no port is left out. Run once the settings have their file.
    void applyConfiguredPorts();
    RequestServer& requestServer() { return *m_requestServer; }
    ServerSockets& serverSockets() { return *m_serverSockets; }
    ClientPart& client() { return *m_client; }

    // Opens a file with the program the desktop associates with it; when that fails, the notice
    // "Es ist ein Fehler aufgetreten". True when the file was handed over.
    bool DateiOeffnen(const QString& path);

private:
    Prompter& m_prompter;
    ProgramNotices m_programNotices { m_prompter };
    platform::Sound& m_sound;
    platform::ProcessLauncher& m_launcher;
    platform::DocumentOpener& m_opener;
    SharedState m_state;
    Settings m_settings;
    EventDocument m_document;
    std::unique_ptr<StarterDatabase> m_database;
    NetworkPorts m_networkPorts;
    std::unique_ptr<RequestServer> m_requestServer;
    std::unique_ptr<ServerSockets> m_serverSockets;
    std::unique_ptr<ClientPart> m_client;
};

} // namespace velocan
