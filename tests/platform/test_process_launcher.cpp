#include "platform/process_launcher.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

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

    DetachedProcessLauncher launcher;
    const QStringList arguments = { QStringLiteral("/bin/sh"), QStringLiteral("-c"),
        QStringLiteral("{ pwd; printf '%s|' \"$@\"; } > received"), QStringLiteral("sh"), QStringLiteral("a b"),
        QStringLiteral("\"quoted\""), QString(), QStringLiteral("$HOME;ls") };
    ASSERT_TRUE(launcher.startDetached(arguments.first(), arguments.mid(1), dir.path()));

    QFile pipe(QString::fromLocal8Bit(fifo));
    ASSERT_TRUE(pipe.open(QIODevice::ReadOnly));
    const QByteArray received = pipe.readAll();
    EXPECT_EQ(received, QFile::encodeName(QDir(dir.path()).canonicalPath()) + "\na b|\"quoted\"||$HOME;ls|");
}
