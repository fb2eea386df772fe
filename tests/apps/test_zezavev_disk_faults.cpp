// The built main program as a server whose disk fails under it (the disk-fault library preloaded
// into its process): a station's change that the server could not store safely is refused, never
// confirmed, the event file keeps what it held, and the server's box about the failed save does
// not hold back the refusal.
#include "core/network/protocol_records.h"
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

    // The server saves the registration, but the disk reports an error when the file is synced
    // (EIO), or is full: the station hears "ErrorCode4" (not stored), never "Empfangen", and the
    // file on the disk is the one it was.
    TEST(ZezavevDiskFaults, AServerThatCannotStoreAChangeSafelyRefusesItAndKeepsTheFile)
    {
        QTemporaryDir home, runtime;
        const QString folder = home.path() + u'/';
        // The event lies in a folder of its own, which the fault names.
        const QString events = folder + QStringLiteral("Veranstaltungen/");
        ASSERT_TRUE(QDir().mkpath(events));
        const QString event = events + QStringLiteral("lauf.vca");
        const quint16 port = prepareOneClassServer(folder, runtime.path(), event);
        ASSERT_NE(port, 0);

        for (const IoFault& fault : { IoFault { events, QStringLiteral("fsync"), QStringLiteral("EIO") },
                 IoFault { events, QStringLiteral("write"), QStringLiteral("ENOSPC") } }) {
            SCOPED_TRACE(fault.calls.toStdString());
            ZezavevProcess server(folder, runtime.path(), ZezavevProcess::Mode::KeepRunning);
            QProcessEnvironment env = server.process().processEnvironment();
            addIoFault(env, fault);
            server.process().setProcessEnvironment(env);
            ASSERT_TRUE(server.start());
            ASSERT_TRUE(server.waitForLog(QStringLiteral("Start abgeschlossen"))) << qPrintable(server.log());

            sockettest::RawStation station;
            ASSERT_TRUE(station.connectTo(port)) << qPrintable(server.log());
            const qsizetype before = station.replies.size();
            station.send(sockettest::registrationRequest(station.clientId(), 101, QStringLiteral("10K")));
            ASSERT_TRUE(station.waitForReplies(before + 1, 15000)) << qPrintable(server.log());
            EXPECT_EQ(station.replies.at(before).Antwort, QStringLiteral("ErrorCode4")) << qPrintable(server.log());
            EXPECT_FALSE(station.words().contains(QStringLiteral("Empfangen")));
            QStringList onDisk;
            ASSERT_TRUE(textfile::readLines(event, onDisk));
            EXPECT_EQ(onDisk, oneClassEventLines());
            EXPECT_EQ(QDir(events).entryList(QDir::Files | QDir::Hidden), QStringList { QStringLiteral("lauf.vca") })
                << "no temporary file is left";
        }
    }

} // namespace
} // namespace velocan::test
