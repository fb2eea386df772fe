#include "core/program_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace velocan {

namespace {
    QString withSlash(QString p)
    {
        p = QDir::cleanPath(p);
        if (!p.endsWith(u'/'))
            p += u'/';
        return p;
    }
} // namespace

QString ProgrammPfad()
{
    const QString env = qEnvironmentVariable("VELOCAN_HOME");
    if (!env.isEmpty()) {
        QDir().mkpath(env);
        return withSlash(QFileInfo(env).absoluteFilePath());
    }
    if (QCoreApplication::instance()) {
        const QString exeDir = QCoreApplication::applicationDirPath();
        if (QFileInfo(exeDir).isWritable())
            return withSlash(exeDir);
    }
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(data);
    return withSlash(data);
}

QString findFileIgnoringCase(const QString& folder, const QString& name)
{
    const QDir dir(folder);
    const QString exact = dir.filePath(name);
    if (QFileInfo::exists(exact))
        return exact;
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden);
    for (const QString& e : entries) {
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(e);
    }
    return exact;
}

} // namespace velocan
