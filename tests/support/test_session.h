#pragma once

#include "core/network/network_ports.h"
#include "core/session.h"
#include "platform/document_opener.h"
#include "platform/process_launcher.h"
#include "platform/sound.h"
#include "tests/support/scripted_prompter.h"

#include <QTemporaryDir>

namespace velocan::test {

// A session on fakes: prompts answered from a script, silent sound, programs and documents only
// recorded, and a configuration file of its own in a temporary folder (as the program has one from
// its start on; a test may point the settings at another). Members are public so a test can script
// and inspect them.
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
    }

    SharedState& state() { return session.state(); }
    EventDocument& document() { return session.document(); }
};

} // namespace velocan::test
