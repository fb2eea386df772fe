#include "core/program_folder.h"
#include "core/text_file.h"
#include "tests/support/temp_program_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace velocan;

TEST(ProgramFolder, FollowsVelocanHomeAndEndsWithASlash)
{
    test::TempProgramFolder folder;
    const QString path = ProgrammPfad();
    EXPECT_TRUE(path.endsWith(u'/'));
    EXPECT_EQ(QDir(path).canonicalPath(), QDir(qEnvironmentVariable("VELOCAN_HOME")).canonicalPath());
}

namespace {

// Three places in a temporary folder: VELOCAN_HOME, the executable's folder, the per-user folder.
class ProgramFolderChoice : public ::testing::Test {
protected:
    QTemporaryDir root;
    QString home = root.filePath("home");
    QString executable = root.filePath("bin");
    QString perUser = root.filePath("user/share/Velocan/Zezavev");

    void SetUp() override { ASSERT_TRUE(QDir().mkpath(executable)); }
    static QString slash(const QString& p) { return p + u'/'; }
};

} // namespace

TEST_F(ProgramFolderChoice, EachStepIsTakenOnlyWhenTheOneBeforeIsNotUsable)
{
    const QString missing = root.filePath("nicht-da");
    const QString aFile = root.filePath("datei");
    ASSERT_TRUE(textfile::writeLines(aFile, { "x" }));
    struct Case {
        const char* name;
        ProgramFolderCandidates candidates;
        QString expected;
    };
    const Case cases[] = {
        { "VELOCAN_HOME first, even beside a writable executable folder", { home, executable, perUser }, slash(home) },
        { "without VELOCAN_HOME the writable executable folder", { {}, executable, perUser }, slash(executable) },
        { "an executable folder that is missing gives the per-user folder", { {}, missing, perUser }, slash(perUser) },
        { "an executable 'folder' that is a file gives the per-user folder", { {}, aFile, perUser }, slash(perUser) },
        { "no executable folder known gives the per-user folder", { {}, {}, perUser }, slash(perUser) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(chooseProgramFolder(c.candidates), c.expected);
        // The folder chosen exists, so start-up can create its subfolders and files in it.
        EXPECT_TRUE(QFileInfo(c.expected).isDir());
    }
    EXPECT_FALSE(QFileInfo::exists(missing));
}

TEST_F(ProgramFolderChoice, ARelativeVelocanHomeBecomesAbsolute)
{
    const QString current = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(root.path()));
    const QString chosen = chooseProgramFolder({ QStringLiteral("relativ/heim"), executable, perUser });
    QDir::setCurrent(current);
    EXPECT_EQ(chosen, slash(root.filePath("relativ/heim")));
    EXPECT_TRUE(QFileInfo(chosen).isDir());
}

namespace {

// chooseProgramFolder as the user `account` would have it, in a child process that runs as that
// user; the folder it chose, or empty when the child could not become that user.
QString chooseProgramFolderAs(const passwd& account, const ProgramFolderCandidates& candidates)
{
    int answer[2];
    if (pipe(answer) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0) {
        close(answer[0]);
        if (setgroups(0, nullptr) == 0 && setgid(account.pw_gid) == 0 && setuid(account.pw_uid) == 0) {
            const QByteArray chosen = chooseProgramFolder(candidates).toUtf8();
            if (write(answer[1], chosen.constData(), chosen.size()) != chosen.size())
                _exit(1);
        }
        _exit(0);
    }
    close(answer[1]);
    QByteArray chosen;
    char buffer[512];
    for (ssize_t n = 0; (n = read(answer[0], buffer, sizeof buffer)) > 0;)
        chosen.append(buffer, n);
    close(answer[0]);
    if (child > 0)
        waitpid(child, nullptr, 0);
    return QString::fromUtf8(chosen);
}

} // namespace

TEST_F(ProgramFolderChoice, AReadOnlyExecutableFolderGivesThePerUserFolder)
{
    const QFile::Permissions readOnly
        = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(executable, readOnly));
    QString chosen;
    if (geteuid() != 0) {
        ASSERT_FALSE(QFileInfo(executable).isWritable());
        chosen = chooseProgramFolder({ {}, executable, perUser });
    } else {
        // The administrator may write into any folder; the rule is about the user who starts the
        // program, so an ordinary user ("nobody") makes the choice. The per-user folder is theirs.
        const passwd* nobody = getpwnam("nobody");
        ASSERT_NE(nobody, nullptr);
        ASSERT_TRUE(QFile::setPermissions(root.path(), readOnly | QFile::WriteOwner));
        ASSERT_TRUE(QDir().mkpath(perUser));
        ASSERT_EQ(chown(QFile::encodeName(perUser).constData(), nobody->pw_uid, nobody->pw_gid), 0);
        chosen = chooseProgramFolderAs(*nobody, { {}, executable, perUser });
    }
    QFile::setPermissions(executable, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(chosen, slash(perUser));
}

// Companion files are found whatever case their names were written in.
TEST(ProgramFolder, CompanionFilesMatchWithoutRegardToCase)
{
    test::TempProgramFolder folder;
    ASSERT_TRUE(textfile::writeLines(folder.file("Velocan.Ini"), { "[General]" }));
    EXPECT_EQ(findFileIgnoringCase(folder.path(), "velocan.ini"), folder.path() + "Velocan.Ini");
    EXPECT_EQ(findFileIgnoringCase(folder.path(), "mapping.csv"), folder.path() + "mapping.csv");
}
