#pragma once

// The station the manual-entry window tests run on: a program folder, an event with 12 to 15
// (14 and 15 with results) that this station serves itself, a stopwatch clock at 10:00, and a way
// to become the workstation of a server part in a process of its own.
#include "capture/manual/stopwatch.h"
#include "capture/ui/manual/manual_entry_window.h"
#include "core/network/client_part.h"
#include "core/network/server_sockets.h"
#include "core/text_file.h"
#include "tests/capture_manual/fixture_event.h"
#include "tests/network/socket_station.h"
#include "tests/support/event_server.h"
#include "tests/support/test_session.h"

#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace velocan::test {

class ManualEntryStation : public ::testing::Test {
protected:
    QTemporaryDir m_dir;
    TestSession m_s;
    QString m_path;
    FakeStopwatchClock m_clock;

    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_s.state().ProgrammPfad = m_dir.path() + u'/';
        m_path = m_dir.filePath("lauf.vca");
        const QStringList lines = manual::eventWith({ manual::participant(12, "10K", "M30"),
            manual::participant(13, "10K", "M30"), manual::participant(14, "10K", "M40", "0:39:00,0"),
            manual::participant(15, "10K", "M30", "0:45:00,0") });
        ASSERT_TRUE(textfile::writeLines(m_path, lines));
        m_s.document().adopt(m_path, lines, {});
        ServerSockets& sockets = m_s.session.serverSockets();
        ASSERT_TRUE(sockets.listen(ServerPort::Requests));
        m_s.session.client().connectToServer("localhost", sockets.serverPort(ServerPort::Requests));
        ASSERT_TRUE(sockettest::waitUntil([&] { return m_s.session.client().ClientID() == 0; }));
        m_clock.set(10 * 3'600'000);
    }

    // Types a start number and Enter, as the judge does.
    static void enterNumber(ManualEntryWindow& w, const QString& nr)
    {
        QTest::keyClicks(w.m_startNumberEdit, nr);
        QTest::keyClick(w.m_startNumberEdit, Qt::Key_Return);
    }

    // This station becomes the first workstation of a server part in a process of its own,
    // which serves the fixture's event file.
    bool connectToServerProcess(QProcess& server)
    {
        const quint16 port = startServerProcess(server, QStringLiteral(VELOCAN_SERVER_PROCESS), { m_path });
        if (port == 0)
            return false;
        ClientPart& client = m_s.session.client();
        client.resetClientID();
        client.connectToServer("127.0.0.1", port);
        if (!sockettest::waitUntil([&] { return client.ClientID() == 1; }))
            return false;
        m_s.prompter.clear(); // the server's welcome
        return true;
    }
};

} // namespace velocan::test
