// The program's one writer of whole files, on a disk that fills up or fails: every write, the
// sync, the closing and the rename are checked, a failure keeps the old file and says why, and
// the disk that works again takes the next write. The faults come from the preloaded library
// tests/support/io_fault_shim.c, so the real system calls fail.
#include "core/event_document.h"
#include "core/file_writer.h"
#include "core/ini_file.h"
#include "core/settings.h"
#include "core/text_file.h"
#include "core/timing_records.h"
#include "tests/support/io_fault.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <functional>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace velocan;
using test::IoFault;
using test::ScopedIoFault;

namespace {

class FileWriterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test::ioFaultShimLoaded());
        ASSERT_TRUE(QDir().mkpath(folder()));
    }
    void TearDown() override { ScopedIoFault::clear(); }

    // A folder of its own, so that a fault named by it touches nothing else.
    QString folder() const { return m_dir.filePath(QStringLiteral("Daten")); }
    QString file(const QString& name) const { return folder() + u'/' + name; }

    static QByteArray read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // What lies in the folder besides the files a test expects.
    QStringList entries() const { return QDir(folder()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir m_dir;
};

// A file of a few hundred bytes, as an event file is: the failure of the last and only write, of
// the sync or of the rename must not put a short file in the old one's place.
TEST_F(FileWriterTest, AFailedWriteSyncCloseOrRenameKeepsTheOldFileAndSaysWhy)
{
    const QByteArray old(470, 'a');
    const QByteArray fresh(520, 'b');
    const struct {
        const char* what;
        IoFault fault;
        QString reason;
    } cases[] = {
        { "full disk at once", { folder(), "write", "ENOSPC" }, QStringLiteral("der Datenträger ist voll") },
        { "full disk half way", { folder(), "write", "ENOSPC", 100 }, QStringLiteral("der Datenträger ist voll") },
        { "write error", { folder(), "write", "EIO" }, QStringLiteral("Ein-/Ausgabefehler") },
        { "sync error", { folder(), "fsync", "EIO" }, QStringLiteral("nicht sicher auf den Datenträger") },
        { "sync on a full disk", { folder(), "fsync", "ENOSPC" }, QStringLiteral("der Datenträger ist voll") },
        { "close error", { folder(), "close", "EIO" }, QStringLiteral("Ein-/Ausgabefehler") },
        { "rename error", { folder(), "rename", "EIO" }, QStringLiteral("konnte nicht ersetzt werden") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = file(QStringLiteral("Lauf.vca"));
        ASSERT_TRUE(writeWholeFile(path, old));
        Status s;
        {
            const ScopedIoFault fault(c.fault);
            s = writeWholeFile(path, fresh);
        }
        EXPECT_FALSE(s);
        EXPECT_EQ(s.error, Status::Error::WriteFailed);
        EXPECT_TRUE(s.message.contains(c.reason)) << s.message.toStdString();
        EXPECT_TRUE(s.message.contains(path)) << s.message.toStdString();
        EXPECT_TRUE(s.message.contains(QStringLiteral("bisherige Datei bleibt unverändert")))
            << s.message.toStdString();
        EXPECT_EQ(read(path), old);
        EXPECT_EQ(entries(), QStringList { QStringLiteral("Lauf.vca") }) << "the temporary file is removed";

        // The disk works again: the next write goes through.
        ASSERT_TRUE(writeWholeFile(path, fresh));
        EXPECT_EQ(read(path), fresh);
    }
}

// A file made piece by piece (a list) that meets a full disk after some pieces: every later piece
// is refused, and commit() reports the failure without touching the old file.
TEST_F(FileWriterTest, APieceByPieceWriteStopsAtTheFirstFailureAndCommitReportsIt)
{
    const QString path = file(QStringLiteral("Liste.csv"));
    ASSERT_TRUE(writeWholeFile(path, "alt\r\n"));
    const ScopedIoFault fault({ folder(), "write", "ENOSPC", 200 * 1024 });
    FileWriter writer(path);
    ASSERT_TRUE(writer.open());
    int accepted = 0;
    for (int i = 0; i < 100; ++i)
        accepted += writer.write(QByteArray(8 * 1024, 'x')) ? 1 : 0;
    EXPECT_LT(accepted, 100);
    EXPECT_FALSE(writer.write("noch eine Zeile\r\n")) << "nothing is taken after a failure";
    const Status s = writer.commit();
    EXPECT_FALSE(s);
    EXPECT_TRUE(s.message.contains(QStringLiteral("der Datenträger ist voll"))) << s.message.toStdString();
    EXPECT_EQ(read(path), QByteArray("alt\r\n"));
    EXPECT_EQ(entries(), QStringList { QStringLiteral("Liste.csv") });
}

// A new file that cannot be written leaves nothing; a writer dropped before commit() leaves the
// old file; the new file keeps the old one's permissions, and a link stays a link.
TEST_F(FileWriterTest, NoFileIsLeftBehindAndTheReplacedFileKeepsItsPermissionsAndLink)
{
    {
        const ScopedIoFault fault({ folder(), "fsync", "EIO" });
        EXPECT_FALSE(writeWholeFile(file(QStringLiteral("neu.vca")), "neu"));
    }
    EXPECT_TRUE(entries().isEmpty()) << entries().join(u' ').toStdString();

    const QString path = file(QStringLiteral("Lauf.vca"));
    ASSERT_TRUE(writeWholeFile(path, "alt"));
    {
        FileWriter writer(path);
        ASSERT_TRUE(writer.open());
        ASSERT_TRUE(writer.write("halb"));
    }
    EXPECT_EQ(read(path), QByteArray("alt"));
    EXPECT_EQ(entries(), QStringList { QStringLiteral("Lauf.vca") });

    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    ASSERT_TRUE(QFile::link(path, file(QStringLiteral("Verknuepfung.vca"))));
    ASSERT_TRUE(writeWholeFile(file(QStringLiteral("Verknuepfung.vca")), "neu"));
    EXPECT_TRUE(QFileInfo(file(QStringLiteral("Verknuepfung.vca"))).isSymLink());
    EXPECT_EQ(read(path), QByteArray("neu"));
    struct stat st { };
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// The temporary file a write leaves when the program ends in the middle is recognised as one, so
// the next load of the event removes it.
TEST_F(FileWriterTest, ItsTemporaryFilesAreRecognisedWhenLeftBehind)
{
    const QString path = file(QStringLiteral("Lauf.vca"));
    ASSERT_TRUE(writeWholeFile(path, "alt"));
    for (int i = 0; i < 50; ++i) {
        FileWriter writer(path);
        ASSERT_TRUE(writer.open());
        const QStringList names = entries();
        ASSERT_EQ(names.size(), 2);
        const QString temporary = names.at(0) == QStringLiteral("Lauf.vca") ? names.at(1) : names.at(0);
        EXPECT_TRUE(filewriter::isTemporaryNameOf(temporary, QStringLiteral("Lauf.vca"))) << temporary.toStdString();
    }
}

// A workstation reads the event file while the server's process saves it: the new file is renamed
// over the old one, so at every moment there is a file to read, and every read finds one.
TEST_F(FileWriterTest, AFileThatAnotherProcessReplacesIsAlwaysFoundWhenRead)
{
    const QString path = file(QStringLiteral("Lauf.vca"));
    ASSERT_TRUE(writeWholeFile(path, "[Ende]\r\n"));
    const QByteArray target = QFile::encodeName(path);
    const QByteArray temporary = target + ".Ersatz";
    const pid_t saver = ::fork();
    ASSERT_GE(saver, 0);
    if (saver == 0) {
        for (int i = 0; i < 5000; ++i) {
            const int fd = ::open(temporary.constData(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
            if (fd < 0 || ::write(fd, "[Ende]\r\n", 8) != 8 || ::close(fd) != 0
                || ::rename(temporary.constData(), target.constData()) != 0)
                ::_exit(1);
        }
        ::_exit(0);
    }
    int reads = 0;
    QStringList failures;
    int status = 0;
    while (::waitpid(saver, &status, WNOHANG) == 0) {
        QByteArray bytes;
        ++reads;
        if (const textfile::Status s = textfile::readBytes(path, bytes); !s || bytes != "[Ende]\r\n")
            failures.append(s.message);
    }
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_GT(reads, 0);
    EXPECT_TRUE(failures.isEmpty()) << failures.size() << " of " << reads << ": " << failures.first().toStdString();
}

// The configuration file goes through the same writer: a failed write keeps it and says why, at
// the ini file and at the typed settings.
TEST_F(FileWriterTest, ASettingThatCannotBeWrittenKeepsTheConfigurationFileAndSaysWhy)
{
    const QString path = file(QStringLiteral("Velocan.Ini"));
    ASSERT_TRUE(writeWholeFile(path, "[Zordex]\r\nSperre=1\r\n"));
    Settings settings(path);
    for (const QString& call : { QStringLiteral("write"), QStringLiteral("fsync"), QStringLiteral("rename") }) {
        SCOPED_TRACE(call.toStdString());
        const ScopedIoFault fault({ folder(), call, QStringLiteral("EIO") });
        const Status s = settings.set(keys::Zordex::Sperre, false);
        EXPECT_FALSE(s);
        EXPECT_FALSE(s.message.isEmpty());
        EXPECT_EQ(settings.lastError(), s.message);
        EXPECT_FALSE(IniFile(path).writeBool(QStringLiteral("Zordex"), QStringLiteral("Sperre"), false));
        ScopedIoFault::clear();
        EXPECT_TRUE(settings.get(keys::Zordex::Sperre));
        EXPECT_EQ(read(path), QByteArray("[Zordex]\r\nSperre=1\r\n"));
    }
}

// The writer in a process of its own (tests/core/file_writer_process.cpp), stopped in the middle
// of its write until it is told to go on or killed.
class WriterProcess {
public:
    WriterProcess(const QString& path, qsizetype bytes, bool endless = false)
    {
        m_process.setProgram(QStringLiteral(VELOCAN_FILE_WRITER_PROCESS));
        m_process.setArguments({ path, QString::number(bytes) });
        if (endless)
            m_process.setArguments(m_process.arguments() << QStringLiteral("--immer"));
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
    }
    ~WriterProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(30000);
        }
    }
    WriterProcess(const WriterProcess&) = delete;
    WriterProcess& operator=(const WriterProcess&) = delete;

    // True once the writer has opened its temporary file and written into it.
    bool waitOpen()
    {
        while (!m_process.canReadLine()) {
            if (m_process.state() == QProcess::NotRunning || !m_process.waitForReadyRead(30000))
                return false;
        }
        return m_process.readLine() == "offen\n";
    }
    // Ended with SIGKILL: no code of the writer runs any more.
    void kill()
    {
        m_process.kill();
        m_process.waitForFinished(30000);
    }
    // Writes the rest and commits; true when that succeeded.
    bool finish()
    {
        m_process.write("weiter\n");
        m_process.closeWriteChannel();
        return m_process.waitForFinished(30000) && m_process.exitStatus() == QProcess::NormalExit
            && m_process.exitCode() == 0;
    }

private:
    QProcess m_process;
};

// Writers killed in the middle of their writes (SIGKILL, as a power cut or a crash ends them)
// leave their temporary files; the next write into the folder removes them, for each
// kind of file the program writes, and for a file reached through a link in the folder the link
// leads to. The event's folder is cleared when the event is opened as well. Files of the user with
// names like those stay.
TEST_F(FileWriterTest, WhatKilledWritesLeftGoesWithTheNextWriteIntoItsFolder)
{
    const QString events = file(QStringLiteral("Veranstaltungen"));
    const QString programFolder = file(QStringLiteral("Programm"));
    const QString backups = file(QStringLiteral("Sicherung"));
    const QString lists = file(QStringLiteral("Listen"));
    const QString finish = file(QStringLiteral("Ziel"));
    for (const QString& f : { events, programFolder, backups, lists, finish })
        ASSERT_TRUE(QDir().mkpath(f));
    const QString event = events + QStringLiteral("/Lauf.vca");
    const QStringList eventLines { "VELOCAN - WETTKAMPFDATEI[10]", "[Teilnehmer]", "1;Muster;Max;", "[Ende]" };
    ASSERT_TRUE(textfile::writeLines(event, eventLines));
    // The program opens the event by a link in another folder.
    const QString eventLink = file(QStringLiteral("Lauf.vca"));
    ASSERT_TRUE(QFile::link(QStringLiteral("Veranstaltungen/Lauf.vca"), eventLink));

    struct Case {
        const char* what;
        QString written; // the path the program writes
        QString folder; // where the file really lies
        qsizetype bytes;
        std::function<bool()> next; // the program's next write of that file, or the opening of its folder
    };
    EventDocument document;
    const QList<Case> cases {
        { "configuration file", programFolder + QStringLiteral("/Velocan.Ini"), programFolder, 2000,
            [&] {
                return IniFile(programFolder + QStringLiteral("/Velocan.Ini"))
                    .writeString(QStringLiteral("General"), QStringLiteral("LastEvent"), eventLink)
                    .ok();
            } },
        { "backup copy", backups + QStringLiteral("/Lauf.vca"), backups, 200 * 1024,
            [&] { return copyWholeFile(event, backups + QStringLiteral("/Lauf.vca")).ok(); } },
        { "HTML list", lists + QStringLiteral("/liste.htm"), lists, 4 * 1024 * 1024,
            [&] {
                FileWriter list(lists + QStringLiteral("/liste.htm"));
                if (!list.open())
                    return false;
                for (int row = 0; row < 20000; ++row)
                    (void)list.write(QByteArray("<tr><td>Muster</td><td>0:45:12,3</td></tr>\r\n"));
                return list.commit().ok();
            } },
        { "CSV list", lists + QStringLiteral("/liste.csv"), lists, 1024 * 1024,
            [&] { return textfile::writeLines(lists + QStringLiteral("/liste.csv"), { "1;Muster;" }).ok(); } },
        { "finish order", finish + QStringLiteral("/ziel1.VZE"), finish, 100,
            [&] {
                return textfile::writeLines(
                    finish + QStringLiteral("/ziel1.VZE"), { "[Velocan - Zieleinlauferfassung]", "12", "[Ende]" })
                    .ok();
            } },
        { "results file beside the event", events + QStringLiteral("/Lauf.vrz"), events, 168 * 500,
            [&] {
                return timingrecords::writeFile(events + QStringLiteral("/Lauf.vrz"), { TZwischenZeiten {} }).ok();
            } },
        { "event file through a link, opened", eventLink, events, 300 * 1024,
            [&] {
                document.setEvent(eventLink);
                return document.TeilnehmerLaden().ok();
            } },
        { "event file through a link, saved", eventLink, events, 300 * 1024,
            [&] {
                document.setEvent(eventLink);
                return document.TeilnehmerLaden().ok() && document.TeilnehmerSpeichern().ok();
            } },
    };
    // Names a user may give: none of them is taken for a leftover.
    const QStringList usersFiles { "Lauf.vca.~backup", "Lauf.vca.~Backup2", "Lauf.vca.Backup", "Notizen.txt" };
    for (const Case& c : cases) {
        for (const QString& name : usersFiles)
            ASSERT_TRUE(writeWholeFile(c.folder + u'/' + name, "eigene Datei"));
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList before = QDir(c.folder).entryList(QDir::Files | QDir::Hidden);
        for (int kill = 0; kill < 3; ++kill) {
            WriterProcess writer(c.written, c.bytes);
            ASSERT_TRUE(writer.waitOpen());
            writer.kill();
        }
        QStringList left = QDir(c.folder).entryList(QDir::Files | QDir::Hidden);
        for (const QString& name : before)
            left.removeOne(name);
        // Each killed write cleared the leftover of the one before: they never pile up.
        ASSERT_EQ(left.size(), 1) << "what the killed writes left: " << left.join(u' ').toStdString();
        const QString finalName = QFileInfo(c.written).fileName(); // the link has the name of its file
        for (const QString& name : left)
            EXPECT_TRUE(filewriter::isTemporaryNameOf(name, finalName)) << name.toStdString();

        ASSERT_TRUE(c.next());
        QStringList after = QDir(c.folder).entryList(QDir::Files | QDir::Hidden);
        for (const QString& name : before)
            after.removeOne(name);
        after.removeOne(finalName); // a file written the first time
        EXPECT_TRUE(after.isEmpty()) << "left after the next write: " << after.join(u' ').toStdString();
        for (const QString& name : usersFiles)
            EXPECT_EQ(read(c.folder + u'/' + name), QByteArray("eigene Datei")) << name.toStdString();
    }
    EXPECT_TRUE(QFileInfo(eventLink).isSymLink());
}

// Kills at any moment of a write (creating, writing, syncing, closing, renaming): the file is
// always whole, the old one or a new one, and one write afterwards leaves nothing beside it.
TEST_F(FileWriterTest, KillsAtAnyMomentLeaveAWholeFileAndNothingAfterTheNextWrite)
{
    const QString path = file(QStringLiteral("liste.htm"));
    constexpr qsizetype kSize = 2 * 1024 * 1024;
    for (int kill = 0; kill < 12; ++kill) {
        WriterProcess writer(path, kSize, true);
        ASSERT_TRUE(writer.waitOpen());
        QThread::msleep(QRandomGenerator::global()->bounded(5, 120));
        writer.kill();
        if (QFileInfo::exists(path)) {
            EXPECT_EQ(QFileInfo(path).size(), kSize) << "the file is whole";
        }
    }
    ASSERT_TRUE(writeWholeFile(path, "neu"));
    EXPECT_EQ(entries(), QStringList { QStringLiteral("liste.htm") });
    EXPECT_EQ(read(path), QByteArray("neu"));
}

// Two programs write the same file at the same time: the one that writes second does not take the
// first one's temporary file for a leftover, and the first one's write still goes through. The
// lock that tells so is one that stations on a file share see too.
TEST_F(FileWriterTest, AWriteInAnotherProcessKeepsItsTemporaryFile)
{
    const QString path = file(QStringLiteral("Lauf.vca"));
    ASSERT_TRUE(writeWholeFile(path, "alt"));
    WriterProcess other(path, 100 * 1024);
    ASSERT_TRUE(other.waitOpen());
    ASSERT_TRUE(writeWholeFile(path, "von hier"));
    ASSERT_TRUE(writeWholeFile(file(QStringLiteral("Liste.csv")), "1;Muster;"));
    QStringList running = entries();
    ASSERT_EQ(running.size(), 3) << running.join(u' ').toStdString();
    running.removeOne(QStringLiteral("Lauf.vca"));
    running.removeOne(QStringLiteral("Liste.csv"));
    // A station that reaches the folder through a file share asks the serving computer with a
    // byte-range lock: that is refused as well while the write runs.
    {
        const int fd = ::open(QFile::encodeName(file(running.first())).constData(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        struct flock share { };
        share.l_type = F_RDLCK;
        share.l_whence = SEEK_SET;
        EXPECT_EQ(::fcntl(fd, F_SETLK, &share), -1) << "a byte-range lock is refused";
        ::close(fd);
    }
    ASSERT_TRUE(other.finish());
    EXPECT_EQ(QFileInfo(path).size(), 100 * 1024);
    EXPECT_EQ(entries(), (QStringList { QStringLiteral("Lauf.vca"), QStringLiteral("Liste.csv") }));
}

// The configuration file reached through a chain of links (Velocan.Ini -> conf/mid.ini ->
// real.ini, the links relative and absolute): a write keeps every link and writes the file at the
// end. A chain that runs in a circle is refused and creates nothing.
TEST_F(FileWriterTest, AChainOfLinksStaysAndTheFileAtItsEndIsWritten)
{
    ASSERT_TRUE(QDir().mkpath(file(QStringLiteral("conf"))));
    const QString real = file(QStringLiteral("real.ini"));
    ASSERT_TRUE(writeWholeFile(real, "[General]\r\nLoadLastEvent=0\r\n"));
    ASSERT_TRUE(QFile::link(QStringLiteral("../real.ini"), file(QStringLiteral("conf/mid.ini"))));
    const QString ini = file(QStringLiteral("Velocan.Ini"));
    ASSERT_TRUE(QFile::link(file(QStringLiteral("conf/mid.ini")), ini));
    // Leftovers of killed writes in the folder of the file at the end go as well.
    {
        WriterProcess killed(ini, 1000);
        ASSERT_TRUE(killed.waitOpen());
        killed.kill();
    }
    ASSERT_EQ(entries().size(), 3) << entries().join(u' ').toStdString();

    Settings settings(ini);
    ASSERT_TRUE(settings.set(keys::General::LoadLastEvent, true));
    EXPECT_TRUE(QFileInfo(ini).isSymLink());
    EXPECT_TRUE(QFileInfo(file(QStringLiteral("conf/mid.ini"))).isSymLink());
    EXPECT_EQ(QFileInfo(file(QStringLiteral("conf/mid.ini"))).symLinkTarget(), real);
    EXPECT_EQ(read(real), QByteArray("[General]\r\nLoadLastEvent=1\r\n"));
    EXPECT_EQ(entries().size(), 2) << entries().join(u' ').toStdString();
    EXPECT_TRUE(entries().contains(QStringLiteral("Velocan.Ini")));
    EXPECT_EQ(QDir(file(QStringLiteral("conf"))).entryList(QDir::Files | QDir::Hidden | QDir::System),
        QStringList { QStringLiteral("mid.ini") });

    ASSERT_TRUE(QFile::link(QStringLiteral("kreis2.ini"), file(QStringLiteral("kreis1.ini"))));
    ASSERT_TRUE(QFile::link(QStringLiteral("kreis1.ini"), file(QStringLiteral("kreis2.ini"))));
    const Status s = writeWholeFile(file(QStringLiteral("kreis1.ini")), "x");
    EXPECT_FALSE(s);
    EXPECT_TRUE(s.message.contains(QStringLiteral("im Kreis"))) << s.message.toStdString();
    EXPECT_TRUE(QFileInfo(file(QStringLiteral("kreis1.ini"))).isSymLink());
    EXPECT_TRUE(QFileInfo(file(QStringLiteral("kreis2.ini"))).isSymLink());
}

// Links are followed as the system follows them: a link's target is read from the real folder the
// link lies in, so ".." behind a linked folder leads up from where that folder really is. The
// chain home/Velocan.Ini -> conf/mid.ini, home/conf -> ../shared/conf, shared/conf/mid.ini ->
// ../real.ini ends at shared/real.ini, which every reader of home/Velocan.Ini reads; a write
// through it goes there too, keeps every link, and makes no home/real.ini. The same for other
// paths through the linked folder; a folder link that runs in a circle is refused.
TEST_F(FileWriterTest, LinksBehindALinkedFolderAreFollowedAsTheSystemFollowsThem)
{
    for (const char* f : { "home", "shared/conf", "ringe" })
        ASSERT_TRUE(QDir().mkpath(file(QString::fromLatin1(f))));
    const QString real = file(QStringLiteral("shared/real.ini"));
    ASSERT_TRUE(QFile::link(QStringLiteral("../shared/conf"), file(QStringLiteral("home/conf"))));
    ASSERT_TRUE(QFile::link(QStringLiteral("../real.ini"), file(QStringLiteral("shared/conf/mid.ini"))));
    ASSERT_TRUE(QFile::link(QStringLiteral("conf/mid.ini"), file(QStringLiteral("home/Velocan.Ini"))));
    ASSERT_TRUE(QFile::link(QStringLiteral("conf/../real.ini"), file(QStringLiteral("home/ueber.ini"))));
    ASSERT_TRUE(QFile::link(file(QStringLiteral("home/conf/mid.ini")), file(QStringLiteral("home/absolut.ini"))));
    const QStringList links { QStringLiteral("home/conf"), QStringLiteral("shared/conf/mid.ini"),
        QStringLiteral("home/Velocan.Ini"), QStringLiteral("home/ueber.ini"), QStringLiteral("home/absolut.ini") };

    const struct {
        const char* what;
        QString written;
    } cases[] = {
        { "the chain of links", file(QStringLiteral("home/Velocan.Ini")) },
        { "a path with .. behind the linked folder", file(QStringLiteral("home/conf/../real.ini")) },
        { "a link whose target has .. behind the linked folder", file(QStringLiteral("home/ueber.ini")) },
        { "an absolute link through the linked folder", file(QStringLiteral("home/absolut.ini")) },
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(writeWholeFile(real, "alt"));
        const QByteArray bytes = "[General]\r\nLoadLastEvent=" + QByteArray::number(++n) + "\r\n";
        ASSERT_TRUE(writeWholeFile(c.written, bytes));
        EXPECT_EQ(read(c.written), bytes) << "what a reader of the path reads";
        EXPECT_EQ(read(real), bytes);
        EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("home/real.ini"))));
        for (const QString& link : links)
            EXPECT_TRUE(QFileInfo(file(link)).isSymLink()) << link.toStdString();
        EXPECT_EQ(QDir(file(QStringLiteral("shared"))).entryList(QDir::Files | QDir::Hidden),
            QStringList { QStringLiteral("real.ini") });
    }

    // The configuration file as the program writes it, through the chain.
    Settings settings(file(QStringLiteral("home/Velocan.Ini")));
    ASSERT_TRUE(settings.set(keys::General::LoadLastEvent, false));
    EXPECT_EQ(read(real), QByteArray("[General]\r\nLoadLastEvent=0\r\n"));
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("home/real.ini"))));

    ASSERT_TRUE(QFile::link(QStringLiteral("zwei"), file(QStringLiteral("ringe/eins"))));
    ASSERT_TRUE(QFile::link(QStringLiteral("eins"), file(QStringLiteral("ringe/zwei"))));
    const Status s = writeWholeFile(file(QStringLiteral("ringe/eins/x.ini")), "x");
    EXPECT_FALSE(s);
    EXPECT_TRUE(s.message.contains(QStringLiteral("im Kreis"))) << s.message.toStdString();
    EXPECT_EQ(QDir(file(QStringLiteral("ringe")))
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
        (QStringList { QStringLiteral("eins"), QStringLiteral("zwei") }));
}

} // namespace
