// The built program killed (SIGKILL) at each step of a switch to another event: "Daten-Download"
// by hand brings B's event file to A's path while A holds its relay file, results file, timing log
// and error file. Killed when the download has come, when the move of A's files is noted, when A's
// event file lies beside, when the first of A's other files has moved, when the move is done and B
// is to be read, and while B opens: the next start leaves both events whole on disk, each with its
// own files.
#include "tests/apps/virtual_display.h"
#include "tests/apps/zezavev_process.h"
#include "tests/event_switch/event_pair.h"
#include "tests/support/io_fault.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace velocan::test {
namespace {

    struct KillAt {
        const char* step;
        QString path; // the kill counts steps on files whose path holds this text
        QString calls; // which steps count
        int after;
    };

    class EventSwitchKills : public ::testing::Test {
    protected:
        VirtualDisplay x;
        QTemporaryDir home, runtime;
        std::unique_ptr<EventPair> pair;
        QStringList ini;
        bool firstStart = true;

        void SetUp() override
        {
            VELOCAN_REQUIRE_DISPLAY_TOOLS();
            ASSERT_FALSE(x.name().isEmpty()) << "no X server";
            pair = std::make_unique<EventPair>(
                home.filePath(QStringLiteral("Daten")), home.filePath(QStringLiteral("Stick")));
            const QString transfix = home.filePath(QStringLiteral("Transfix"));
            ASSERT_TRUE(QFile::copy(QStringLiteral(VELOCAN_FAKE_TRANSFIX), transfix));
            QFile::setPermissions(transfix, QFile::permissions(transfix) | QFileDevice::ExeOwner);
            ini = networkSection()
                + QStringList { QStringLiteral("[General]"), QStringLiteral("LoadLastEvent=1"),
                      QStringLiteral("LastEvent=") + pair->a, QStringLiteral("[Datenbank]"), QStringLiteral("Check=0"),
                      QStringLiteral("[FTP]"), QStringLiteral("Intervall=600000") };
        }

        std::unique_ptr<ZezavevProcess> program(ZezavevProcess::Mode mode, const std::optional<KillAt>& kill)
        {
            auto p = std::make_unique<ZezavevProcess>(home.path() + u'/', runtime.path(), mode);
            QProcessEnvironment env = p->process().processEnvironment();
            env.insert(QStringLiteral("FAKE_TRANSFIX_DOWNLOAD"), pair->b);
            env.insert(QStringLiteral("FAKE_TRANSFIX_SAY"), QStringLiteral("Velocan Download complete"));
            env.insert(QStringLiteral("VELOCAN_MESSAGE_SCOPE"), QFileInfo(home.path()).fileName());
            if (kill) {
                addKillAfterWrites(env, kill->path, kill->after);
                env.insert(QStringLiteral("VELOCAN_IO_KILL_CALLS"), kill->calls);
            }
            p->process().setProcessEnvironment(env);
            return p;
        }

        // A's files at its path, B on its stick; the program started with A and killed at `kill`
        // in the download of B; then started again without a user.
        void killAndStartAgain(const KillAt& kill)
        {
            SCOPED_TRACE(kill.step);
            QDir(pair->folder).removeRecursively();
            ASSERT_TRUE(pair->writeBoth());
            ASSERT_TRUE(textfile::writeLines(home.filePath(QStringLiteral("Velocan.Ini")), ini).ok());

            std::unique_ptr<ZezavevProcess> killed = program(ZezavevProcess::Mode::KeepRunning, kill);
            killed->showOn(x.name());
            ASSERT_TRUE(killed->start());
            if (std::exchange(firstStart, false))
                confirmFirstStartNotice(x, *killed);
            ASSERT_TRUE(killed->waitForLog(QStringLiteral("Start abgeschlossen"))) << qPrintable(killed->log());
            const ProgramWindows windows(x, killed->process().processId());
            // "Online > Daten-Download": reached from "Inf&o" beside it, its last item.
            windows.keys(windows.wait(QStringLiteral("Velocan")),
                { QStringLiteral("alt+o"), QStringLiteral("Left"), QStringLiteral("Up"), QStringLiteral("Return") });
            ASSERT_TRUE(killed->waitForFinished(30000)) << "killed at its step";
            EXPECT_EQ(killed->process().exitStatus(), QProcess::CrashExit) << qPrintable(killed->log());

            // The next start opens the last event, B at A's path, and puts right what the kill left.
            std::unique_ptr<ZezavevProcess> again = program(ZezavevProcess::Mode::QuitAfterStartup, std::nullopt);
            ASSERT_TRUE(again->start());
            ASSERT_TRUE(again->waitForFinished(60000)) << qPrintable(again->log());
            pair->expectBothWhole(pair->aLines, false);
            EXPECT_TRUE(eventfiles::copyBeforeDownload(pair->a).isEmpty());
            EXPECT_TRUE(QDir(pair->folder).entryList({ QStringLiteral("~Wechsel_*") }, QDir::Files).isEmpty());
        }
    };

    TEST_F(EventSwitchKills, BothEventsAreWholeOnDiskWhereverTheSwitchIsKilled)
    {
        const QList<KillAt> steps {
            { "the download has come", QStringLiteral("FTPLog.log"), QStringLiteral("write"), 3 },
            { "the move of A's files is noted", QStringLiteral("~Wechsel_"), QStringLiteral("create"), 1 },
            { "A's event file lies beside", QStringLiteral("Stadtlauf 14.06.2026.vca"), QStringLiteral("rename"), 1 },
            { "A's results file has moved", QStringLiteral("Stadtlauf 14.06.2026.vrz"), QStringLiteral("rename"), 1 },
            { "the move is done, B is to be read", QStringLiteral("~Wechsel_"), QStringLiteral("unlink"), 1 },
            { "B opens", QStringLiteral("Velocan.Ini"), QStringLiteral("rename"), 2 },
        };
        for (const KillAt& step : steps) {
            killAndStartAgain(step);
            if (HasFatalFailure())
                return;
        }
    }

} // namespace
} // namespace velocan::test
