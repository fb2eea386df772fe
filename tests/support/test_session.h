#pragma once

#include "core/network/client_part.h"
#include "core/network/network_ports.h"
#include "core/network/server_sockets.h"
#include "core/session.h"
#include "platform/document_opener.h"
#include "platform/process_launcher.h"
#include "platform/socket_event_scope.h"
#include "platform/sound.h"
#include "tests/support/scripted_prompter.h"

#include <QTemporaryDir>

namespace velocan::test {

// A session on fakes: prompts answered from a script, silent sound, programs and documents only
// recorded, and a configuration file of its own in a temporary folder (as the program has one from
// its start on; a test may point the settings at another). Members are public so a test can script
// and inspect them.
//
// Every test on it guards the readers: a prompt while a socket's or serial port's event is being
// handled (its read, an error, a batch of requests) fails the test. A box opened there runs an event
// loop of its own in which other time-outs go on and the socket is not read again.
struct TestSession {
    QTemporaryDir settingsFolder;
    ScriptedPrompter prompter;
    platform::SilentSound sound;
    platform::FakeProcessLauncher launcher;
    platform::FakeDocumentOpener opener;
    Session session { prompter, sound, launcher, opener };

    // The event network stays on loopback with ports the system picks, so tests never take the
    // program's ports nor collide with each other.
    TestSession()
    {
        session.setNetworkPorts(NetworkPorts::loopbackSystemChosen());
        session.settings().setFile(settingsFolder.filePath(QStringLiteral("Velocan.Ini")));
        prompter.setObserver([this](const ScriptedPrompter::Prompt& p) {
            if (!insideSocketEvent())
                return;
            ++promptsInsideSocketEvents;
            if (promptGuard)
                promptGuard(p.text);
        });
    }

    // Fails the running test; set by the test main (benchmarks have none).
    inline static void (*promptGuard)(const QString& text) = nullptr;

    // Whether a socket or serial reader is handling an event right now: the station's client or
    // server part, or any other reader of the process (stopwatch, timing devices, card readers,
    // program messages).
    bool insideSocketEvent()
    {
        return platform::SocketEventScope::active() || session.client().handlingSocketEvent()
            || session.serverSockets().handlingSocketEvent();
    }
    int promptsInsideSocketEvents = 0;

    SharedState& state() { return session.state(); }
    EventDocument& document() { return session.document(); }
};

} // namespace velocan::test
