// The built main program, started as a process on a program folder of its own.
#include "core/text_file.h"
#include "tests/apps/zezavev_process.h"
#include "tests/support/temp_program_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

namespace velocan::test {
namespace {

    QByteArray readAll(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    class ZezavevStartup : public ::testing::Test {
    protected:
        QString home() const { return m_home.path() + u'/'; }
        QString runtime() const { return m_runtime.path(); }

        QTemporaryDir m_home;
        QTemporaryDir m_runtime;
    };

    TEST_F(ZezavevStartup, FirstStartPreparesAnEmptyProgramFolder)
    {
        ZezavevProcess first(home(), runtime(), ZezavevProcess::Mode::QuitAfterStartup);
        ASSERT_TRUE(first.start());
        ASSERT_TRUE(first.waitForFinished()) << qPrintable(first.log());
        EXPECT_EQ(first.process().exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(first.process().exitCode(), 0);
        const QString log = first.log();
        EXPECT_TRUE(log.contains(QStringLiteral("Start abgeschlossen"))) << qPrintable(log);

        EXPECT_TRUE(QFileInfo(home() + QStringLiteral("Daten")).isDir());
        EXPECT_TRUE(QFileInfo(home() + QStringLiteral("Sicherung")).isDir());
        const QByteArray expected = readAll(testDataFile(QStringLiteral("velocan_default.ini")));
        ASSERT_FALSE(expected.isEmpty());
        EXPECT_EQ(readAll(home() + QStringLiteral("Velocan.Ini")), expected);
        EXPECT_TRUE(QFileInfo(home() + QStringLiteral("Database/DATA.GDB")).isFile());
        EXPECT_EQ(log.count(QStringLiteral("Hinweis: Datenbank erzeugt")), 1) << qPrintable(log);

        // The second start finds everything in place: the file stays as it is and nothing is
        // created again.
        ZezavevProcess second(home(), runtime(), ZezavevProcess::Mode::QuitAfterStartup);
        ASSERT_TRUE(second.start());
        ASSERT_TRUE(second.waitForFinished()) << qPrintable(second.log());
        EXPECT_EQ(second.process().exitCode(), 0);
        EXPECT_FALSE(second.log().contains(QStringLiteral("Datenbank erzeugt"))) << qPrintable(second.log());
        EXPECT_FALSE(second.log().contains(QStringLiteral("Hinweis:"))) << qPrintable(second.log());
        EXPECT_EQ(readAll(home() + QStringLiteral("Velocan.Ini")), expected);
    }

    // Unattended, nobody sees a message window: each notice goes to standard error even with no
    // logging switched on, and a start-up that found the program folder unusable ends with a
    // failure code.
    TEST_F(ZezavevStartup, AnUnattendedStartThatFailsSaysWhyAndEndsWithAFailureCode)
    {
        // A file where the folder "Daten" belongs: the folder cannot be created.
        QFile blocker(home() + QStringLiteral("Daten"));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.close();

        ZezavevProcess program(home(), runtime(), ZezavevProcess::Mode::QuitAfterStartup);
        QProcessEnvironment env = program.process().processEnvironment();
        env.remove(QStringLiteral("QT_LOGGING_RULES"));
        program.process().setProcessEnvironment(env);
        ASSERT_TRUE(program.start());
        ASSERT_TRUE(program.waitForFinished()) << qPrintable(program.log());
        EXPECT_EQ(program.process().exitStatus(), QProcess::NormalExit);
        EXPECT_NE(program.process().exitCode(), 0);
        const QString log = program.log();
        EXPECT_TRUE(log.contains(QStringLiteral("Hinweis: Der Ordner \"%1\" konnte nicht angelegt werden.")
                                     .arg(home() + QStringLiteral("Daten"))))
            << qPrintable(log);
        // The database was still created, and said so.
        EXPECT_EQ(log.count(QStringLiteral("Hinweis: Datenbank erzeugt")), 1) << qPrintable(log);
    }

    // A configuration file that cannot be read is a notice, not a failure: the unattended start
    // runs on the standard settings, says so, ends with success and leaves the file as it was.
    TEST_F(ZezavevStartup, AnUnreadableConfigurationFileIsANoticeAndTheStartSucceeds)
    {
        const QByteArray binary = QByteArrayLiteral("[General]\r\nLoadLastEvent=1\r\n\0\x01\xff\0Schrift=Courier\r\n");
        {
            QFile ini(home() + QStringLiteral("Velocan.Ini"));
            ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
            ASSERT_EQ(ini.write(binary), binary.size());
        }
        ZezavevProcess program(home(), runtime(), ZezavevProcess::Mode::QuitAfterStartup);
        ASSERT_TRUE(program.start());
        ASSERT_TRUE(program.waitForFinished()) << qPrintable(program.log());
        const QString log = program.log();
        EXPECT_EQ(program.process().exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.process().exitCode(), 0) << qPrintable(log);
        EXPECT_TRUE(log.contains(QStringLiteral("Start abgeschlossen"))) << qPrintable(log);
        EXPECT_TRUE(log.contains(QStringLiteral("Hinweis: Die Konfigurationsdatei \"%1\" kann nicht gelesen werden.")
                                     .arg(home() + QStringLiteral("Velocan.Ini"))))
            << qPrintable(log);
        EXPECT_EQ(readAll(home() + QStringLiteral("Velocan.Ini")), binary);
    }

    // The request port named in the configuration file is held by another program: the program
    // starts without its server part and says why.
    TEST_F(ZezavevStartup, ATakenRequestPortIsReportedAtStart)
    {
        QTcpServer other;
        ASSERT_TRUE(other.listen(QHostAddress::LocalHost));
        ASSERT_TRUE(textfile::writeLines(home() + QStringLiteral("Velocan.Ini"),
            { QStringLiteral("[Netzwerk]"), QStringLiteral("Anfrageport=%1").arg(other.serverPort()) })
                        .ok());

        ZezavevProcess program(home(), runtime(), ZezavevProcess::Mode::QuitAfterStartup);
        ASSERT_TRUE(program.start());
        ASSERT_TRUE(program.waitForFinished()) << qPrintable(program.log());
        EXPECT_EQ(program.process().exitCode(), 0);
        const QString log = program.log();
        EXPECT_TRUE(log.contains(QStringLiteral("Hinweis: Der Anfrageport %1 kann nicht geöffnet werden: ein anderes "
                                                "Programm benutzt ihn bereits.")
                                     .arg(other.serverPort())))
            << qPrintable(log);
        EXPECT_TRUE(log.contains(QStringLiteral("Velocan.Ini im Abschnitt [Netzwerk] mit dem Eintrag „Anfrageport“")))
            << qPrintable(log);
    }

    TEST_F(ZezavevStartup, ASecondInstanceEndsAtOnceWithoutAWindow)
    {
        ZezavevProcess running(home(), runtime(), ZezavevProcess::Mode::KeepRunning);
        ASSERT_TRUE(running.start());
        // From this line on the first program holds its guard, whatever it shows afterwards.
        ASSERT_TRUE(running.waitForLog(QStringLiteral("Einmalstart erworben"))) << qPrintable(running.log());

        ZezavevProcess second(home(), runtime(), ZezavevProcess::Mode::KeepRunning);
        ASSERT_TRUE(second.start());
        ASSERT_TRUE(second.waitForFinished(30000)) << "the second instance kept running";
        EXPECT_EQ(second.process().exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.process().exitCode(), 0);
        const QString log = second.log();
        EXPECT_FALSE(log.contains(QStringLiteral("Einmalstart erworben"))) << qPrintable(log);
        EXPECT_FALSE(log.contains(QStringLiteral("Startbild angezeigt"))) << qPrintable(log);
        EXPECT_FALSE(log.contains(QStringLiteral("Hauptfenster erzeugt"))) << qPrintable(log);
        EXPECT_EQ(running.process().state(), QProcess::Running);
    }

    // The database client installs signal handlers of its own when it attaches; the program's
    // handlers still end it on SIGTERM and SIGINT: first with the message "Datenbank erzeugt" open,
    // then idle after a completed start-up.
    TEST_F(ZezavevStartup, TerminationSignalsEndTheProgramLikeClosingIt)
    {
        const struct {
            int signalNumber;
            const char* waitFor;
        } cases[] = { { SIGTERM, "Datenbank erzeugt" }, { SIGINT, "Start abgeschlossen" } };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.waitFor);
            ZezavevProcess running(home(), runtime(), ZezavevProcess::Mode::KeepRunning);
            ASSERT_TRUE(running.start());
            ASSERT_TRUE(running.waitForLog(QString::fromUtf8(c.waitFor))) << qPrintable(running.log());
            ASSERT_EQ(::kill(static_cast<pid_t>(running.process().processId()), c.signalNumber), 0);
            ASSERT_TRUE(running.waitForFinished(30000)) << "the program kept running";
            EXPECT_EQ(running.process().exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(running.process().exitCode(), 0);
            EXPECT_TRUE(running.log().contains(QStringLiteral("Beenden auf Signal"))) << qPrintable(running.log());
        }
    }

} // namespace
} // namespace velocan::test
