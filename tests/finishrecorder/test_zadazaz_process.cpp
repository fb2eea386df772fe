// The built recorder program Zadazaz as a process on a program folder of its own: numbers typed
// at its keyboard survive a kill, none is lost behind a number the event does not know, and a
// termination signal ends it at once without a question.
//
// The program runs on the offscreen platform with Qt's evdev keyboard reading its standard input,
// so the test types into the real window as an operator would, key by key. Its log (category
// "velocan.zadazaz") tells when it is ready and what it wrote.
#include "core/text_file.h"
#include "finishrecorder/finish_order_recovery.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <linux/input.h>

#include <csignal>

namespace velocan::test {
namespace {

    using Content = FinishOrderRecovery::Content;

    // How long the program may take to end on a signal.
    constexpr int kEndWithinMs = 5000;
    // How long a start or a typed number may take on a busy test machine.
    constexpr int kStepMs = 30000;

    QByteArray bytesOf(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    Content content(const QString& file, const QStringList& numbers)
    {
        Content c { file, {} };
        for (const QString& n : numbers)
            c.entries.append({ n, QStringLiteral("OK") });
        return c;
    }

    class ZadazazProcess {
    public:
        ZadazazProcess(const QString& programFolder, const QString& runtimeFolder)
        {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("VELOCAN_HOME"), programFolder);
            env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder);
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            env.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("evdevkeyboard:/dev/stdin"));
            env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("velocan.zadazaz.info=true"));
            m_process.setProcessEnvironment(env);
            m_process.setProgram(QStringLiteral(VELOCAN_ZADAZAZ));
            m_process.setReadChannel(QProcess::StandardError);
        }
        ~ZadazazProcess()
        {
            if (m_process.state() != QProcess::NotRunning) {
                m_process.kill();
                m_process.waitForFinished(kStepMs);
            }
        }
        ZadazazProcess(const ZadazazProcess&) = delete;
        ZadazazProcess& operator=(const ZadazazProcess&) = delete;

        bool start()
        {
            m_process.start();
            return m_process.waitForStarted(kStepMs);
        }

        // Types digits; '\n' is the Enter key, 'E' the Escape key, 'N' Alt+N (the button "&Nein").
        void type(const QString& keys)
        {
            for (const QChar c : keys) {
                if (c == u'N') {
                    key(KEY_LEFTALT, 1);
                    key(KEY_N, 1);
                    key(KEY_N, 0);
                    key(KEY_LEFTALT, 0);
                    continue;
                }
                int code = 0;
                if (c == u'\n')
                    code = KEY_ENTER;
                else if (c == u'E')
                    code = KEY_ESC;
                else if (c == u'0')
                    code = KEY_0;
                else if (c >= u'1' && c <= u'9')
                    code = KEY_1 + (c.unicode() - u'1');
                ASSERT_NE(code, 0) << "no key for " << c.toLatin1();
                key(code, 1);
                key(code, 0);
            }
            ASSERT_TRUE(m_process.waitForBytesWritten(kStepMs));
        }

        // Waits until the log holds `text` `times` times; false when the program ended or the time
        // ran out first.
        bool waitForLog(const QString& text, int times = 1, int timeoutMs = kStepMs)
        {
            const QDeadlineTimer deadline(timeoutMs);
            while (log().count(text) < times) {
                if (m_process.state() == QProcess::NotRunning || deadline.hasExpired())
                    return log().count(text) >= times;
                m_process.waitForReadyRead(static_cast<int>(qMax<qint64>(1, deadline.remainingTime())));
            }
            return true;
        }

        void signal(int signalNumber) { ::kill(static_cast<pid_t>(m_process.processId()), signalNumber); }
        bool waitForFinished(int timeoutMs)
        {
            const bool finished = m_process.waitForFinished(timeoutMs);
            log();
            return finished;
        }

        QString log()
        {
            m_log += m_process.readAllStandardError();
            return QString::fromUtf8(m_log);
        }
        QProcess& process() { return m_process; }

    private:
        void key(int code, int value)
        {
            input_event events[2] = {};
            events[0].type = EV_KEY;
            events[0].code = static_cast<__u16>(code);
            events[0].value = value;
            events[1].type = EV_SYN;
            events[1].code = SYN_REPORT;
            m_process.write(reinterpret_cast<const char*>(events), sizeof events);
        }

        QProcess m_process;
        QByteArray m_log;
    };

    class ZadazazProcessTest : public ::testing::Test {
    protected:
        QString home() const { return m_home.path(); }
        QString copy() const { return FinishOrderRecovery::copyPath(home(), 1); }
        std::optional<Content> copyNow() const
        {
            if (!QFileInfo::exists(copy()))
                return std::nullopt;
            return FinishOrderRecovery::decode(bytesOf(copy()));
        }
        // Starts the program and waits until it takes keys; false when it does not come up.
        bool startReady(ZadazazProcess& p) { return p.start() && p.waitForLog(QStringLiteral("Bereit")); }
        // Ends the program by a signal and checks it ended within the time, normally.
        void endBySignal(ZadazazProcess& p, int signalNumber)
        {
            QElapsedTimer clock;
            clock.start();
            p.signal(signalNumber);
            ASSERT_TRUE(p.waitForFinished(kEndWithinMs)) << "still running after the signal: " << qPrintable(p.log());
            EXPECT_LT(clock.elapsed(), kEndWithinMs);
            EXPECT_EQ(p.process().exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(p.process().exitCode(), 0);
            EXPECT_TRUE(p.log().contains(QStringLiteral("Beenden auf Signal"))) << qPrintable(p.log());
        }

        QTemporaryDir m_home;
        QTemporaryDir m_runtime;
    };

    TEST_F(ZadazazProcessTest, NumbersTypedBeforeAKillAreOfferedAndTakenAtTheNextStart)
    {
        {
            ZadazazProcess recording(home(), m_runtime.path());
            ASSERT_TRUE(startReady(recording)) << qPrintable(recording.log());
            recording.type(QStringLiteral("12\n7\n30\n"));
            ASSERT_TRUE(recording.waitForLog(QStringLiteral("Sicherungskopie geschrieben: 3 Startnummern")))
                << qPrintable(recording.log());
            // No chance to write anything more: what is on disk now is all there is.
            recording.process().kill();
            ASSERT_TRUE(recording.waitForFinished(kEndWithinMs));
            EXPECT_EQ(recording.process().exitStatus(), QProcess::CrashExit);
        }
        EXPECT_EQ(copyNow(), content({}, { "12", "7", "30" }));
        EXPECT_TRUE(QDir(home()).entryList({ QStringLiteral("*.VZE") }).isEmpty());

        // The next start offers the copy; Enter answers "Ja", and recording goes on from there.
        {
            ZadazazProcess next(home(), m_runtime.path());
            ASSERT_TRUE(next.start());
            ASSERT_TRUE(next.waitForLog(QStringLiteral("Sicherungskopie angeboten"))) << qPrintable(next.log());
            next.type(QStringLiteral("\n"));
            ASSERT_TRUE(next.waitForLog(QStringLiteral("Sicherungskopie übernommen: 3 Startnummern")))
                << qPrintable(next.log());
            ASSERT_TRUE(next.waitForLog(QStringLiteral("Bereit")));
            next.type(QStringLiteral("44\n"));
            ASSERT_TRUE(next.waitForLog(QStringLiteral("Sicherungskopie geschrieben: 4 Startnummern")))
                << qPrintable(next.log());
            endBySignal(next, SIGTERM);
        }
        EXPECT_EQ(copyNow(), content({}, { "12", "7", "30", "44" }));

        // Escape does not drop it: it takes the copy, which stays on disk for the next start.
        {
            ZadazazProcess third(home(), m_runtime.path());
            ASSERT_TRUE(third.start());
            ASSERT_TRUE(third.waitForLog(QStringLiteral("Sicherungskopie angeboten"))) << qPrintable(third.log());
            third.type(QStringLiteral("E"));
            ASSERT_TRUE(third.waitForLog(QStringLiteral("Sicherungskopie übernommen: 4 Startnummern")))
                << qPrintable(third.log());
            ASSERT_TRUE(third.waitForLog(QStringLiteral("Bereit")));
            EXPECT_FALSE(third.log().contains(QStringLiteral("Sicherungskopie verworfen")));
            EXPECT_EQ(copyNow(), content({}, { "12", "7", "30", "44" }));
            endBySignal(third, SIGINT);
        }
        EXPECT_EQ(copyNow(), content({}, { "12", "7", "30", "44" }));

        // Only "Nein" drops it.
        {
            ZadazazProcess fourth(home(), m_runtime.path());
            ASSERT_TRUE(fourth.start());
            ASSERT_TRUE(fourth.waitForLog(QStringLiteral("Sicherungskopie angeboten"))) << qPrintable(fourth.log());
            fourth.type(QStringLiteral("N"));
            ASSERT_TRUE(fourth.waitForLog(QStringLiteral("Sicherungskopie verworfen"))) << qPrintable(fourth.log());
            ASSERT_TRUE(fourth.waitForLog(QStringLiteral("Bereit")));
            EXPECT_FALSE(QFileInfo::exists(copy()));
            endBySignal(fourth, SIGINT);
        }
        EXPECT_FALSE(QFileInfo::exists(copy()));
    }

    // Two recorders side by side, both killed: the next start offers both copies, one after the
    // other; the one taken is written on where it lies, and nothing is left unseen.
    TEST_F(ZadazazProcessTest, TheCopiesOfTwoKilledRecordersAreBothOffered)
    {
        {
            ZadazazProcess left(home(), m_runtime.path());
            ASSERT_TRUE(startReady(left)) << qPrintable(left.log());
            ZadazazProcess right(home(), m_runtime.path());
            ASSERT_TRUE(startReady(right)) << qPrintable(right.log());
            left.type(QStringLiteral("101\n"));
            right.type(QStringLiteral("110\n"));
            ASSERT_TRUE(left.waitForLog(QStringLiteral("Sicherungskopie geschrieben: 1 Startnummern")))
                << qPrintable(left.log());
            ASSERT_TRUE(right.waitForLog(QStringLiteral("Sicherungskopie geschrieben: 1 Startnummern")))
                << qPrintable(right.log());
            left.process().kill();
            right.process().kill();
            ASSERT_TRUE(left.waitForFinished(kEndWithinMs));
            ASSERT_TRUE(right.waitForFinished(kEndWithinMs));
        }
        const QString second = FinishOrderRecovery::copyPath(home(), 2);
        EXPECT_EQ(copyNow(), content({}, { "101" }));
        ASSERT_EQ(FinishOrderRecovery::decode(bytesOf(second)), content({}, { "110" }));

        // "Nein" to the first, Escape to the second, which is taken; typing goes on into its copy.
        {
            ZadazazProcess next(home(), m_runtime.path());
            ASSERT_TRUE(next.start());
            ASSERT_TRUE(next.waitForLog(QStringLiteral("Sicherungskopie angeboten"))) << qPrintable(next.log());
            next.type(QStringLiteral("N"));
            ASSERT_TRUE(next.waitForLog(QStringLiteral("Sicherungskopie verworfen"))) << qPrintable(next.log());
            ASSERT_TRUE(next.waitForLog(QStringLiteral("Sicherungskopie angeboten"), 2)) << qPrintable(next.log());
            next.type(QStringLiteral("E"));
            ASSERT_TRUE(next.waitForLog(QStringLiteral("Sicherungskopie übernommen: 1 Startnummern")))
                << qPrintable(next.log());
            ASSERT_TRUE(next.waitForLog(QStringLiteral("Bereit")));
            next.type(QStringLiteral("5\n"));
            ASSERT_TRUE(next.waitForLog(QStringLiteral("Sicherungskopie geschrieben: 2 Startnummern")))
                << qPrintable(next.log());
            endBySignal(next, SIGTERM);
        }
        EXPECT_FALSE(QFileInfo::exists(copy()));
        EXPECT_EQ(FinishOrderRecovery::decode(bytesOf(second)), content({}, { "110", "5" }));

        // Offered again at the next start, and dropped by "Nein": nothing is left.
        {
            ZadazazProcess last(home(), m_runtime.path());
            ASSERT_TRUE(last.start());
            ASSERT_TRUE(last.waitForLog(QStringLiteral("Sicherungskopie angeboten"))) << qPrintable(last.log());
            last.type(QStringLiteral("N"));
            ASSERT_TRUE(last.waitForLog(QStringLiteral("Bereit"))) << qPrintable(last.log());
            EXPECT_EQ(last.log().count(QStringLiteral("Sicherungskopie angeboten")), 1);
            endBySignal(last, SIGTERM);
        }
        EXPECT_TRUE(QDir(home()).entryList({ QStringLiteral("~Zieleinlauf*.tmp") }).isEmpty());
    }

    // With an unsaved entry, SIGTERM and SIGINT end the program without asking whether to save:
    // the entry is in the copy, and the finish-order file keeps what "Speichern" last wrote.
    TEST_F(ZadazazProcessTest, ASignalWithAnUnsavedEntryEndsAtOnceAndKeepsItInTheCopy)
    {
        const QString vze = QDir(home()).filePath(QStringLiteral("lauf.VZE"));
        const QByteArray saved("[Velocan - Zieleinlauferfassung]\r\n12\r\n7\r\n[Ende]\r\n");
        for (const int signalNumber : { SIGTERM, SIGINT }) {
            SCOPED_TRACE(signalNumber);
            QFile file(vze);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(saved);
            file.close();
            {
                // Left by a run that had typed 30 after saving lauf.VZE; its slot is free again.
                FinishOrderRecovery left(home());
                ASSERT_TRUE(left.acquire());
                ASSERT_TRUE(left.write(content(vze, { "12", "7", "30" })));
            }

            ZadazazProcess p(home(), m_runtime.path());
            ASSERT_TRUE(p.start());
            ASSERT_TRUE(p.waitForLog(QStringLiteral("Sicherungskopie angeboten"))) << qPrintable(p.log());
            p.type(QStringLiteral("\n"));
            ASSERT_TRUE(p.waitForLog(QStringLiteral("Bereit"))) << qPrintable(p.log());
            p.type(QStringLiteral("5\n"));
            ASSERT_TRUE(p.waitForLog(QStringLiteral("Sicherungskopie geschrieben: 4 Startnummern")))
                << qPrintable(p.log());
            endBySignal(p, signalNumber);
            EXPECT_EQ(copyNow(), content(vze, { "12", "7", "30", "5" }));
            EXPECT_EQ(bytesOf(vze), saved);
        }
    }

    // A signal while the copy of a former run is being offered ends the program as well, and the copy
    // waits for the next start.
    TEST_F(ZadazazProcessTest, ASignalWhileTheCopyIsOfferedLeavesItForTheNextStart)
    {
        {
            FinishOrderRecovery left(home());
            ASSERT_TRUE(left.acquire());
            ASSERT_TRUE(left.write(content({}, { "12" })));
        }
        const QByteArray before = bytesOf(copy());
        ZadazazProcess p(home(), m_runtime.path());
        ASSERT_TRUE(p.start());
        ASSERT_TRUE(p.waitForLog(QStringLiteral("Sicherungskopie angeboten"))) << qPrintable(p.log());
        endBySignal(p, SIGTERM);
        EXPECT_EQ(bytesOf(copy()), before);
    }

    // Numbers typed quickly at the line behind one the event does not know: the program keeps and
    // marks it, and every number typed after it is recorded in its order. No box takes the keys.
    TEST_F(ZadazazProcessTest, NumbersTypedBehindAnUnknownOneAreAllKept)
    {
        const QString event = QDir(home()).filePath(QStringLiteral("Stadt Lauf.vca"));
        ASSERT_TRUE(textfile::writeLines(event,
            { "Version 10", "[Veranstaltung]", "Stadtlauf", "[Teilnehmer]", "101;A;B;;", "102;C;D;;", "103;E;F;;",
                "104;G;H;;", "[Ende]" }));
        ZadazazProcess p(home(), m_runtime.path());
        p.process().setArguments({ event });
        ASSERT_TRUE(startReady(p)) << qPrintable(p.log());
        p.type(QStringLiteral("101\n150\n103\n104\n"));
        ASSERT_TRUE(p.waitForLog(QStringLiteral("Sicherungskopie geschrieben: 4 Startnummern"))) << qPrintable(p.log());
        p.process().kill();
        ASSERT_TRUE(p.waitForFinished(kEndWithinMs));
        Content expected = content({}, { "101", "150", "103", "104" });
        expected.entries[1].remark = QStringLiteral("Startnummer nicht vorhanden");
        EXPECT_EQ(copyNow(), expected);
    }

} // namespace
} // namespace velocan::test
