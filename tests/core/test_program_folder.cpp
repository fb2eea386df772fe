#include "core/program_folder.h"
#include "core/text_file.h"
#include "tests/support/temp_program_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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

TEST_F(ProgramFolderChoice, AReadOnlyExecutableFolderGivesThePerUserFolder)
{
    ASSERT_TRUE(QFile::setPermissions(executable, QFile::ReadOwner | QFile::ExeOwner));
    const bool stillWritable = QFileInfo(executable).isWritable();
    const QString chosen = chooseProgramFolder({ {}, executable, perUser });
    QFile::setPermissions(executable, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (stillWritable)
        GTEST_SKIP() << "the administrator may write into a read-only folder";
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
