/*
 * Checks the per-program single-instance guard: how a program path is reduced to a guard name,
 * that a second guard of the same name and folder is refused while the first holds it, and that
 * destroying the holder, ending its process or killing it frees the guard. The cross-process cases
 * run a separate holder program through QProcess and read its one-line answer. They end the holder
 * by closing its input, which lets it exit normally, or by killing it. Every guard built with a
 * folder gets a fresh temporary one.
 */
#include "platform/single_instance.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using velocan::platform::SingleInstance;

TEST(SingleInstanceTest, GuardNameIsTheFileNameWithoutFolderAndExeEnding)
{
    const struct {
        const char* path;
        const char* name;
    } cases[] = {
        { "/opt/velocan/Zezavev", "Zezavev" },
        { "C:\\Velocan\\Zezavev.exe", "Zezavev" },
        { "/opt/velocan/Zadazaz.EXE", "Zadazaz" },
        // A Linux program name has no ending to cut: nothing else is removed.
        { "/usr/bin/wartung", "wartung" },
        { "Zezavev", "Zezavev" },
    };
    // The cases mix slash and backslash folders and both spellings of the ending, so the name
    // function is expected to cut at either separator and to match the ending regardless of letter
    // case.
    for (const auto& c : cases)
        EXPECT_EQ(SingleInstance::guardNameFor(QString::fromUtf8(c.path)), QString::fromUtf8(c.name)) << c.path;
}

TEST(SingleInstanceTest, SecondGuardOfTheSameNameIsRefusedUntilTheFirstIsReleased)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto first = std::make_unique<SingleInstance>(QStringLiteral("Zezavev"), dir.path());
    SingleInstance second(QStringLiteral("Zezavev"), dir.path());
    SingleInstance other(QStringLiteral("Zadazaz"), dir.path());

    ASSERT_TRUE(first->tryAcquire());
    EXPECT_TRUE(first->tryAcquire()) << "asking again while holding it keeps the guard";
    EXPECT_FALSE(second.tryAcquire());
    EXPECT_TRUE(other.tryAcquire()) << "another program name has its own guard";

    first.reset(); // the end of the program frees the guard
    EXPECT_TRUE(second.tryAcquire());
}

TEST(SingleInstanceTest, DefaultGuardIsNamedAfterTheRunningProgram)
{
    SingleInstance guard;
    EXPECT_EQ(guard.name(), QStringLiteral("velocan_platform_tests"));
    EXPECT_TRUE(guard.lockFilePath().endsWith(QStringLiteral("/velocan_platform_tests.lock")));
}

class SingleInstanceAcrossProcesses : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // Starts the holder process and waits for its answer.
    QString startHolder(QProcess& holder)
    {
        // VELOCAN_SINGLE_INSTANCE_HOLDER is a string macro naming the holder program; it gets the
        // guard name and this fixture's folder as its two arguments.
        holder.start(QStringLiteral(VELOCAN_SINGLE_INSTANCE_HOLDER), { QStringLiteral("Zezavev"), m_dir.path() });
        if (!holder.waitForStarted(10000))
            return QStringLiteral("not started");
        // A line may already be buffered, so waiting is only needed when none is; both failure
        // texts can never equal an expected answer, so the caller's comparison fails and shows
        // them.
        if (!holder.canReadLine() && !holder.waitForReadyRead(10000))
            return QStringLiteral("no answer");
        return QString::fromUtf8(holder.readLine()).trimmed();
    }

    QTemporaryDir m_dir;
};

TEST_F(SingleInstanceAcrossProcesses, AnotherProcessHoldingTheGuardBlocksUntilItEnds)
{
    QProcess holder;
    ASSERT_EQ(startHolder(holder), QStringLiteral("acquired"));

    SingleInstance guard(QStringLiteral("Zezavev"), m_dir.path());
    EXPECT_FALSE(guard.tryAcquire());

    // End of input ends the holder's read loop, so it exits with 0 and gives up the guard the
    // ordinary way.
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(10000));
    EXPECT_EQ(holder.exitCode(), 0);
    EXPECT_TRUE(guard.tryAcquire());

    // And the other way round: while we hold it, a second process is refused.
    QProcess second;
    EXPECT_EQ(startHolder(second), QStringLiteral("refused"));
    second.waitForFinished(10000);
}

TEST_F(SingleInstanceAcrossProcesses, LockLeftByACrashedProcessDoesNotBlock)
{
    QProcess holder;
    ASSERT_EQ(startHolder(holder), QStringLiteral("acquired"));
    holder.kill(); // no chance to clean up, like a crash
    ASSERT_TRUE(holder.waitForFinished(10000));

    SingleInstance guard(QStringLiteral("Zezavev"), m_dir.path());
    ASSERT_TRUE(QFile::exists(guard.lockFilePath())) << "the crashed process left its lock file";
    // Acquiring succeeds even though the killed holder's lock file is still there, so the lock
    // file merely existing does not block.
    EXPECT_TRUE(guard.tryAcquire());
}
