#include "core/program_folder.h"
#include "core/text_file.h"
#include "tests/support/temp_program_folder.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace velocan;

TEST(ProgramFolder, FollowsVelocanHomeAndEndsWithASlash)
{
    test::TempProgramFolder folder;
    const QString path = ProgrammPfad();
    EXPECT_TRUE(path.endsWith(u'/'));
    EXPECT_EQ(QDir(path).canonicalPath(), QDir(qEnvironmentVariable("VELOCAN_HOME")).canonicalPath());
}

// Companion files are found whatever case their names were written in.
TEST(ProgramFolder, CompanionFilesMatchWithoutRegardToCase)
{
    test::TempProgramFolder folder;
    ASSERT_TRUE(textfile::writeLines(folder.file("Velocan.Ini"), { "[General]" }));
    EXPECT_EQ(findFileIgnoringCase(folder.path(), "velocan.ini"), folder.path() + "Velocan.Ini");
    EXPECT_EQ(findFileIgnoringCase(folder.path(), "mapping.csv"), folder.path() + "mapping.csv");
}
