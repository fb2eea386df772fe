#include "platform/process_launcher.h"
#include "platform/termination_signals.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <pthread.h>
#include <sys/stat.h>

using velocan::platform::DetachedProcessLauncher;

TEST(ProcessLauncherTest, ReportsWhetherTheProgramCouldBeStarted)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    DetachedProcessLauncher launcher;
    EXPECT_TRUE(launcher.startDetached(QStringLiteral("/bin/true"), { QStringLiteral("a b") }, dir.path()));
    EXPECT_FALSE(launcher.startDetached(dir.filePath(QStringLiteral("Rundix")), {}, dir.path()));
    EXPECT_FALSE(launcher.startDetached(QString(), {}, dir.path()));
    EXPECT_FALSE(launcher.startDetached(QStringLiteral("/bin/true"), {}, dir.filePath(QStringLiteral("gone"))));
}

// The child writes what it received into a pipe; reading the pipe waits for the child without sleeping.
TEST(ProcessLauncherTest, EveryArgumentArrivesAsOneArgumentInTheWorkingFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray fifo = QFile::encodeName(dir.filePath(QStringLiteral("received")));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);

    // The program blocks SIGTERM and SIGINT for itself; the child must not inherit that block.
    sigset_t before;
    pthread_sigmask(SIG_SETMASK, nullptr, &before);
    velocan::platform::TerminationSignals::blockInAllThreads();
    DetachedProcessLauncher launcher;
    const QStringList arguments = { QStringLiteral("/bin/sh"), QStringLiteral("-c"),
        // The mask is read by the program the shell becomes (exec, no fork): the shell blocks every
        // signal for itself for a moment whenever it forks a child, which a child reading the
        // shell's status could see.
        QStringLiteral("{ pwd; printf '%s|' \"$@\"; echo; exec grep SigBlk /proc/self/status; } > received"),
        QStringLiteral("sh"), QStringLiteral("a b"), QStringLiteral("\"quoted\""), QString(),
        QStringLiteral("$HOME;ls") };
    const bool started = launcher.startDetached(arguments.first(), arguments.mid(1), dir.path());
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    ASSERT_TRUE(started);

    QFile pipe(QString::fromLocal8Bit(fifo));
    ASSERT_TRUE(pipe.open(QIODevice::ReadOnly));
    const QList<QByteArray> received = pipe.readAll().split('\n');
    ASSERT_GE(received.size(), 3);
    EXPECT_EQ(received[0], QFile::encodeName(QDir(dir.path()).canonicalPath()));
    EXPECT_EQ(received[1], "a b|\"quoted\"||$HOME;ls|");
    bool ok = false;
    const qulonglong blocked = received[2].mid(received[2].indexOf('\t') + 1).toULongLong(&ok, 16);
    ASSERT_TRUE(ok) << received[2].constData();
    EXPECT_EQ(blocked & ((1ULL << (SIGTERM - 1)) | (1ULL << (SIGINT - 1))), 0ULL) << received[2].constData();
}
