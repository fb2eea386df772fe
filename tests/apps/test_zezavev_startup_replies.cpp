// The built main program restarting as a server: the requests that reach it while it opens its last
// event wait for it, and are answered when the event is open, whatever notice the start-up then
// shows and nobody clicks.
#include "core/text_file.h"
#include "tests/apps/one_class_station.h"
#include "tests/apps/zezavev_process.h"
#include "tests/network/socket_station.h"
#include "tests/support/io_fault.h"

#include <QDir>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velocan::test {
namespace {

    // The configuration file cannot take the name of the last event (its rename fails): the notice
    // that says so opens and stays, and an outside station's registration, sent while the event
    // was still to be opened, is answered all the same.
    TEST(ZezavevStartupReplies, ANoticeOfTheConfigurationFileHoldsNoReplyBack)
    {
        QTemporaryDir home, runtime;
        const QString folder = home.path() + u'/';
        const QString event = folder + QStringLiteral("lauf.vca");
        const quint16 port = prepareOneClassServer(folder, runtime.path(), event);
        ASSERT_NE(port, 0);

        ZezavevProcess server(folder, runtime.path(), ZezavevProcess::Mode::KeepRunning);
        QProcessEnvironment env = server.process().processEnvironment();
        addIoFault(env, IoFault { QStringLiteral("Velocan.Ini"), QStringLiteral("rename"), QStringLiteral("EIO") });
        server.process().setProcessEnvironment(env);
        ASSERT_TRUE(server.start());

        // The station connects as soon as the server listens, before the last event is open.
        sockettest::RawStation station;
        ASSERT_TRUE(sockettest::waitUntil(
            [&] {
                if (station.socket.state() == QAbstractSocket::UnconnectedState)
                    station.socket.connectToHost(QHostAddress::LocalHost, port);
                return !station.replies.isEmpty();
            },
            30000))
            << qPrintable(server.log());
        ASSERT_FALSE(server.log().contains(QStringLiteral("Start abgeschlossen"))) << "the event is not open yet";
        station.send(sockettest::registrationRequest(station.replies.first().ClientID, 101, QStringLiteral("10K")));

        ASSERT_TRUE(station.waitForReplies(2, 15000)) << qPrintable(server.log());
        // The start-up is not complete: the notice is open, and nobody has clicked it.
        EXPECT_FALSE(server.log().contains(QStringLiteral("Start abgeschlossen"))) << qPrintable(server.log());
        EXPECT_EQ(station.replies.at(1).Antwort, QStringLiteral("Empfangen")) << qPrintable(station.words().join(' '));
        QStringList onDisk;
        ASSERT_TRUE(textfile::readLines(event, onDisk));
        EXPECT_TRUE(onDisk.join(u'\n').contains(QStringLiteral("101;Eva;Engel;")));
    }

} // namespace
} // namespace velocan::test
