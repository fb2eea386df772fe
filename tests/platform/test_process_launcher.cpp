#include "platform/process_launcher.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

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
