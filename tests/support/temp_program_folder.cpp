/*
 * Points VELOCAN_HOME at a temporary folder while the object lives, then restores or unsets it,
 * and builds sample file paths from VELOCAN_TEST_DATA or the built-in data folder.
 */
#include "tests/support/temp_program_folder.h"

#include "core/program_folder.h"

namespace velocan::test {

TempProgramFolder::TempProgramFolder()
    : m_previous(qgetenv("VELOCAN_HOME"))
    , m_hadPrevious(qEnvironmentVariableIsSet("VELOCAN_HOME"))
{
    // The old value and whether it was set were read in the initializer list, before this line
    // replaces it.
    qputenv("VELOCAN_HOME", m_dir.path().toLocal8Bit());
}

TempProgramFolder::~TempProgramFolder()
{
    // The set flag tells an empty but set variable, restored as empty, from an absent one, which
    // is removed.
    if (m_hadPrevious)
        qputenv("VELOCAN_HOME", m_previous);
    else
        qunsetenv("VELOCAN_HOME");
}

QString TempProgramFolder::path() const { return ProgrammPfad(); }

QString testDataFile(const QString& name)
{
    QString dir = qEnvironmentVariable("VELOCAN_TEST_DATA", QStringLiteral(VELOCAN_TEST_DATA_DIR));
    // Adds a slash only when missing, so "data" and "data/" both give "data/name".
    if (!dir.endsWith(u'/'))
        dir += u'/';
    return dir + name;
}

} // namespace velocan::test
