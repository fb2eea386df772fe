// The program's one writer of whole files, on a disk that fills up or fails: every write, the
// sync, the closing and the rename are checked, a failure keeps the old file and says why, and
// the disk that works again takes the next write. The faults come from the preloaded library
// tests/support/io_fault_shim.c, so the real system calls fail.
#include "core/file_writer.h"
#include "core/ini_file.h"
#include "core/settings.h"
#include "core/text_file.h"
#include "tests/support/io_fault.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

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
        EXPECT_TRUE(textfile::isWriteTemporaryName(temporary, QStringLiteral("Lauf.vca"))) << temporary.toStdString();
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

} // namespace
