/*
 * Chooses the program folder: the VELOCAN_HOME variable if it is set, otherwise the executable's
 * folder if it is writable, otherwise the per-user application data folder. The result is absolute
 * and cleaned, with a trailing slash. Also finds files by a name whose letter case may differ,
 * finds an outside program with or without ".exe", and resolves paths to a canonical form where
 * the file or its folder exists.
 */
#include "core/program_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace velocan {

namespace {
    QString withSlash(QString p)
    {
        // For example "C:/a//b" becomes "C:/a/b/".
        p = QDir::cleanPath(p);
        if (!p.endsWith(u'/'))
            p += u'/';
        return p;
    }
} // namespace

QString chooseProgramFolder(const ProgramFolderCandidates& candidates)
{
    if (!candidates.environment.isEmpty()) {
        // The folder is created if needed and used even when creating it fails.
        QDir().mkpath(candidates.environment);
        return withSlash(QFileInfo(candidates.environment).absoluteFilePath());
    }
    const QFileInfo executable(candidates.executableFolder);
    if (!candidates.executableFolder.isEmpty() && executable.isDir() && executable.isWritable())
        return withSlash(executable.absoluteFilePath());
    QDir().mkpath(candidates.perUserFolder);
    return withSlash(QFileInfo(candidates.perUserFolder).absoluteFilePath());
}

QString ProgrammPfad()
{
    ProgramFolderCandidates candidates;
    candidates.environment = qEnvironmentVariable("VELOCAN_HOME");
    // When the variable is set, neither of the other folders is looked up.
    if (candidates.environment.isEmpty()) {
        // applicationDirPath needs an application object; without one the executable folder stays
        // empty and is skipped.
        if (QCoreApplication::instance())
            candidates.executableFolder = QCoreApplication::applicationDirPath();
        candidates.perUserFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    }
    return chooseProgramFolder(candidates);
}

QString findFileIgnoringCase(const QString& folder, const QString& name)
{
    const QDir dir(folder);
    const QString exact = dir.filePath(name);
    if (QFileInfo::exists(exact))
        return exact;
    // Only files count, and the first case-insensitive match in the listing wins.
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden);
    for (const QString& e : entries) {
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(e);
    }
    // The exact path is returned even when nothing exists, so callers must check that the file is
    // there.
    return exact;
}

QString findOutsideProgram(const QString& folder, const QString& name)
{
    // The bare name is tried before the name with ".exe".
    for (const QString& candidate : { name, name + QStringLiteral(".exe") }) {
        const QString path = findFileIgnoringCase(folder, candidate);
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}

QString resolvedPath(const QString& path)
{
    if (path.isEmpty())
        return {};
    const QFileInfo info(path);
    // canonicalFilePath is empty when the file does not exist.
    if (const QString canonical = info.canonicalFilePath(); !canonical.isEmpty())
        return canonical;
    // A file not there (yet) in a folder that is: the folder resolved, the name as given.
    if (const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath(); !folder.isEmpty())
        return QDir(folder).filePath(info.fileName());
    // When neither the file nor its folder exists, the result is the absolute, cleaned path with
    // its links left unresolved.
    return QDir::cleanPath(info.absoluteFilePath());
}

} // namespace velocan
