// A lock of a kept list is one run of one program on one computer, and two stations never hold one
// list. Every owner a lock can name (this run, another run of this computer that ended, runs or is
// stopped, another computer with another id or with this computer's id, a file that is empty or
// damaged), with its file lock seen here or not, is taken, named or left as the rules say; two
// station processes opening the event at the same moment (one stopped right after it created its
// lock file) hold two lists; a lock that cannot be made at all never takes the name another
// computer holds.
#include "tests/capture/outbox_fixture.h"
#include "tests/support/io_fault.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSysInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <csignal>

using namespace velocan;

namespace {

using namespace velocan::outboxtest;

const QString kSilvester = QStringLiteral("Silvesterlauf");
const QString kDatum = QStringLiteral("31.12.2024");

class KeptListLocks : public ResultOutboxTest {
protected:
    QString event;

    void SetUp() override
    {
        ResultOutboxTest::SetUp();
        event = eventPath;
        ASSERT_TRUE(textfile::writeLines(event, lines()).ok());
    }
    static QStringList lines()
    {
        return eventLines(kSilvester, kDatum, { participant(7), participant(8), participant(12), participant(13) });
    }
    static QString lockOf(const QString& kept)
    {
        const QFileInfo info(kept);
        return info.dir().filePath(QStringLiteral("~Sperre_%1.lck").arg(info.completeBaseName().mid(1)));
    }
    void clearProgramFolder()
    {
        for (const QString& f : QDir(programFolder).entryList({ "~*" }, QDir::Files | QDir::Hidden))
            QFile::remove(programFolder + f);
    }
    // The event's list keeping 7's finish at the event's name.
    void keptSeven()
    {
        ASSERT_TRUE(capturerecovery::write(outboxFile(event), capturerecovery::Veranstaltung::aus(event, lines()),
            { QStringLiteral("+1;7;chipErgebnis;0;99:99:99,99;45657.375;00:39:00,0;") })
                        .ok());
    }
    // A lock's lines as a program writes them.
    static QByteArray lockText(qint64 pid, const QString& program, const QString& computer, const QByteArray& id)
    {
        return QByteArray::number(pid) + '\n' + program.toUtf8() + '\n' + computer.toUtf8() + '\n' + id + '\n'
            + QSysInfo::bootUniqueId() + '\n';
    }
    static QString programOf(qint64 pid)
    {
        return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid))).fileName();
    }
    static bool stopped(qint64 pid)
    {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return false;
        const QByteArray text = stat.readAll();
        const qsizetype close = text.lastIndexOf(')');
        return close > 0 && text.mid(close + 2, 1) == "T";
    }
    // A station process on the event, with these options; its environment as given.
    std::unique_ptr<QProcess> station(const QStringList& options, const QProcessEnvironment& env)
    {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(env);
        p->start(QStringLiteral(VELOCAN_KEPT_FILES_STATION), QStringList { event, programFolder } + options);
        EXPECT_TRUE(p->waitForStarted());
        return p;
    }
    // The file its list holds, once it says it is open.
    static QString listOf(QProcess& p, QByteArray& out)
    {
        EXPECT_TRUE(waitUntil(
            [&] {
                out += p.readAllStandardOutput();
                return out.contains("offen\n") || p.state() == QProcess::NotRunning;
            },
            30000))
            << out.constData();
        const QRegularExpressionMatch m
            = QRegularExpression(QStringLiteral("liste=(.*)\n")).match(QString::fromUtf8(out));
        return m.captured(1);
    }
};

// Who can own a lock, and what each owner with its file lock seen here or not is: taken (the lock
// goes, the list takes the event's name and 7's kept finish), named (the lock stays, the list goes
// beside it, and the opening says 7 waits there), asked (another computer's: the opening names the
// computer and asks; Escape leaves file and lock), or this run's own (the list shares its name).
TEST_F(KeptListLocks, EveryOwnerOfALockWithItsFileLockSeenOrNotIsTakenNamedOrLeftAsTheRulesSay)
{
    QProcess ended;
    ended.start(QStringLiteral("true"), {});
    ASSERT_TRUE(ended.waitForStarted());
    const qint64 endedPid = ended.processId();
    ASSERT_TRUE(ended.waitForFinished());
    QProcess running;
    running.start(QStringLiteral("sleep"), { QStringLiteral("300") });
    ASSERT_TRUE(running.waitForStarted());
    const qint64 runningPid = running.processId();
    const QString host = QSysInfo::machineHostName();
    const QByteArray id = QSysInfo::machineUniqueId();
    const QByteArray anotherId = "0123456789abcdef0123456789abcdef";
    const qint64 me = QCoreApplication::applicationPid();
    const QString myProgram = programOf(me);

    enum class Then { Taken, Named, Asked, Own };
    const struct {
        const char* owner;
        QByteArray lock;
        std::function<void()> before;
        Then seen; // its file lock held while this opens
        Then notSeen; // no file lock on it here (ended, or a folder that passes none from there)
    } owners[] = {
        { "this run", lockText(me, myProgram, host, id), {}, Then::Own, Then::Own },
        { "another run here that ended", lockText(endedPid, QStringLiteral("true"), host, id), {}, Then::Named,
            Then::Taken },
        { "another run here that runs", lockText(runningPid, QStringLiteral("sleep"), host, id), {}, Then::Named,
            Then::Named },
        { "another run here that is stopped", lockText(runningPid, QStringLiteral("sleep"), host, id),
            [&] { ASSERT_EQ(::kill(static_cast<pid_t>(runningPid), SIGSTOP), 0); }, Then::Named, Then::Named },
        { "another computer with another id",
            lockText(4711, QStringLiteral("Zezavev"), QStringLiteral("kasse-2"), anotherId), {}, Then::Asked,
            Then::Asked },
        { "another computer with this computer's id (one disk image)",
            lockText(4711, QStringLiteral("Zezavev"), QStringLiteral("kasse-2"), id), {}, Then::Asked, Then::Asked },
        { "another computer of this computer's name", lockText(4711, QStringLiteral("Zezavev"), host, anotherId), {},
            Then::Asked, Then::Asked },
        { "an empty file (a kill while it was made)", QByteArray(), {}, Then::Named, Then::Taken },
        { "a damaged file", QByteArray("\x01\xff;kaputt\n"), {}, Then::Named, Then::Taken },
    };
    for (const auto& o : owners) {
        if (o.before)
            o.before();
        for (const bool seen : { true, false }) {
            SCOPED_TRACE(std::string(o.owner) + (seen ? ", its file lock seen" : ", no file lock seen"));
            const Then then = seen ? o.seen : o.notSeen;
            clearProgramFolder();
            keptSeven();
            const QString lock = lockOf(outboxFile(event));
            ASSERT_TRUE(textfile::writeBytes(lock, o.lock).ok());
            int held = -1;
            if (seen) {
                held = ::open(QFile::encodeName(lock).constData(), O_RDONLY | O_CLOEXEC);
                ASSERT_GE(held, 0);
                ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
            }
            {
                ProgramRun run(programFolder, event, lines());
                run.link.connected = false;
                const QString said = run.prompts().join(u'|');
                QStringList asked;
                for (const test::ScriptedPrompter::Prompt& p : run.t.prompter.prompts())
                    if (p.buttons == MsgButtons::YesNo)
                        asked << p.text;
                const bool taken = run.outbox().eintrag(7).has_value();
                switch (then) {
                case Then::Taken:
                    EXPECT_TRUE(taken) << qPrintable(said);
                    EXPECT_EQ(run.outbox().pfad(), outboxFile(event));
                    EXPECT_TRUE(asked.isEmpty()) << qPrintable(said);
                    EXPECT_FALSE(said.contains(QStringLiteral("andere Station"))) << qPrintable(said);
                    break;
                case Then::Own:
                    EXPECT_TRUE(taken) << qPrintable(said);
                    EXPECT_EQ(run.outbox().pfad(), outboxFile(event));
                    break;
                case Then::Named:
                    EXPECT_FALSE(taken);
                    EXPECT_NE(run.outbox().pfad(), outboxFile(event));
                    EXPECT_TRUE(asked.isEmpty()) << qPrintable(asked.join(u'|'));
                    EXPECT_TRUE(said.contains(QStringLiteral("führt gerade eine andere Station dieses Rechners")))
                        << qPrintable(said);
                    EXPECT_TRUE(said.contains(QStringLiteral("Startnummer 7: 00:39:00,0"))) << qPrintable(said);
                    break;
                case Then::Asked:
                    EXPECT_FALSE(taken);
                    EXPECT_NE(run.outbox().pfad(), outboxFile(event));
                    EXPECT_EQ(asked.size(), 1) << qPrintable(said);
                    EXPECT_TRUE(asked.join(u'|').contains(QStringLiteral("vom Rechner „")));
                    EXPECT_TRUE(asked.join(u'|').contains(QStringLiteral("Startnummer 7: 00:39:00,0")));
                    break;
                }
                EXPECT_TRUE(run.link.sent.isEmpty());
                if (then != Then::Taken) {
                    QByteArray now;
                    EXPECT_TRUE(textfile::readBytes(lock, now).ok()) << "the lock stays";
                    EXPECT_EQ(now, o.lock);
                    EXPECT_TRUE(QFile::exists(outboxFile(event)));
                }
            }
            if (held >= 0)
                ::close(held);
        }
    }
    ::kill(static_cast<pid_t>(runningPid), SIGCONT);
    running.kill();
    running.waitForFinished();
}

// Another computer's lock whose file lock does not reach here, taken on the user's word: "Ja" takes
// 7's finish, sends it, and the lock and the file go; this computer's name with another id is
// another computer too, and so is another name with this computer's id.
TEST_F(KeptListLocks, AnotherComputersListIsTakenOnlyOnTheUsersWord)
{
    for (const QByteArray& lock :
        { lockText(4711, QStringLiteral("Zezavev"), QStringLiteral("kasse-2"), QSysInfo::machineUniqueId()),
            lockText(4711, QStringLiteral("Zezavev"), QSysInfo::machineHostName(), "0123456789abcdef") }) {
        SCOPED_TRACE(lock.toStdString());
        clearProgramFolder();
        keptSeven();
        ASSERT_TRUE(textfile::writeBytes(lockOf(outboxFile(event)), lock).ok());
        ProgramRun run(programFolder, event, lines(), [](const test::ScriptedPrompter::Prompt& p) {
            return p.buttons == MsgButtons::YesNo && p.text.contains(QStringLiteral("vom Rechner")) ? MsgResult::Yes
                                                                                                    : p.safe;
        });
        EXPECT_TRUE(run.outbox().eintrag(7).has_value());
        EXPECT_TRUE(waitUntil([&] { return run.link.sent.size() == 1; }));
        EXPECT_FALSE(QFile::exists(lockOf(outboxFile(event))));
    }
}

// Two stations open the event at the same moment: A is stopped right after it created its lock
// file (as a kill or a slow disk may hold it there), B opens meanwhile, then A goes on. Each holds
// a list of its own, and the next opening takes both values (12 from A, 13 from B). So also where
// the folder takes no hard link and a lock is created at its name at once.
TEST_F(KeptListLocks, TwoStationsOpeningAtTheSameMomentNeverHoldOneList)
{
    ASSERT_TRUE(QFileInfo::exists(test::ioFaultShimPath()));
    for (const bool withoutLink : { false, true }) {
        SCOPED_TRACE(withoutLink ? "a folder without hard links" : "a folder with hard links");
        clearProgramFolder();
        const QStringList extra = withoutLink ? QStringList { QStringLiteral("--ohne-link") } : QStringList {};
        QProcessEnvironment envA = QProcessEnvironment::systemEnvironment();
        test::addKillAfterWrites(envA, programFolder + QStringLiteral("~Sperre_"), 1);
        envA.insert(QStringLiteral("VELOCAN_IO_KILL_CALLS"), QStringLiteral("create"));
        envA.insert(QStringLiteral("VELOCAN_IO_KILL_SIGNAL"), QStringLiteral("STOP"));
        auto a = station(
            QStringList { QStringLiteral("--wert=12:00:41:00,0"), QStringLiteral("--bleiben") } + extra, envA);
        const qint64 pidA = a->processId();
        ASSERT_TRUE(waitUntil([&] { return stopped(pidA); }, 30000)) << "A never came to its lock";
        EXPECT_TRUE(QDir(programFolder).entryList({ "~Sperre_*" }, QDir::Files | QDir::Hidden).size() == 1);

        auto b = station(QStringList { QStringLiteral("--wert=13:00:42:00,0"), QStringLiteral("--bleiben") } + extra,
            QProcessEnvironment::systemEnvironment());
        QByteArray outB;
        const QString listB = listOf(*b, outB);
        ASSERT_FALSE(listB.isEmpty()) << outB.constData();
        ASSERT_EQ(::kill(static_cast<pid_t>(pidA), SIGCONT), 0);
        QByteArray outA;
        const QString listA = listOf(*a, outA);
        ASSERT_FALSE(listA.isEmpty()) << outA.constData();
        EXPECT_NE(listA, listB) << "both hold " << qPrintable(listA);

        for (QProcess* p : { a.get(), b.get() }) {
            p->kill();
            p->waitForFinished();
        }
        ProgramRun next(programFolder, event, lines());
        next.link.connected = false;
        const QString said = next.prompts().join(u'|');
        EXPECT_TRUE(next.outbox().eintrag(12).has_value()) << qPrintable(said);
        EXPECT_TRUE(next.outbox().eintrag(13).has_value()) << qPrintable(said);
        EXPECT_FALSE(said.contains(QStringLiteral("nicht gelesen"))) << qPrintable(said);
    }
}

// The program folder takes no new file (a read-only folder, too many files open): no lock can be
// made. The station never takes the event's name, which another computer's list holds with 7's
// finish; it keeps its own list beside it and says so, and 7 is asked about, not sent.
TEST_F(KeptListLocks, ALockThatCannotBeMadeNeverTakesTheNameAnotherComputerHolds)
{
    ASSERT_TRUE(test::ioFaultShimLoaded());
    for (const QString& error : { QStringLiteral("EROFS"), QStringLiteral("EMFILE") }) {
        SCOPED_TRACE(error.toStdString());
        clearProgramFolder();
        keptSeven();
        const QByteArray theirs
            = lockText(4711, QStringLiteral("Zezavev"), QStringLiteral("kasse-2"), "0123456789abcdef");
        ASSERT_TRUE(textfile::writeBytes(lockOf(outboxFile(event)), theirs).ok());
        {
            const test::ScopedIoFault fault(
                { programFolder + QStringLiteral("~Sperre_"), QStringLiteral("create"), error });
            ProgramRun run(programFolder, event, lines());
            run.link.connected = false;
            const QString said = run.prompts().join(u'|');
            EXPECT_NE(run.outbox().pfad(), outboxFile(event));
            EXPECT_FALSE(run.outbox().eintrag(7).has_value());
            EXPECT_TRUE(said.contains(QStringLiteral("konnte nicht angelegt werden"))) << qPrintable(said);
            EXPECT_TRUE(said.contains(QStringLiteral("vom Rechner „kasse-2“"))) << qPrintable(said);
        }
        QByteArray now;
        ASSERT_TRUE(textfile::readBytes(lockOf(outboxFile(event)), now).ok());
        EXPECT_EQ(now, theirs);
        const capturerecovery::Inhalt kept
            = capturerecovery::read(outboxFile(event), capturerecovery::Veranstaltung::aus(event, lines()));
        EXPECT_EQ(kept.lines.size(), 1) << "their list keeps what it held";
    }
}

} // namespace
