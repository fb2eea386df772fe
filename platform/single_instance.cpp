/*
 * Guards against a second start of the same program with a QLockFile named after the guard name,
 * kept in a chosen folder, the user's runtime folder or the temporary folder. The default
 * constructor derives the name from the running executable's path. tryAcquire takes the lock
 * without waiting and records success in m_acquired, which release and the destructor consult, so
 * only a held lock is ever unlocked. Two objects with the same name and folder share one file, so
 * the second one's tryAcquire fails while the first holds it.
 */
#include "platform/single_instance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

namespace velocan::platform {

namespace {

    QString ownExecutablePath()
    {
        // Before an application object exists, applicationFilePath cannot be asked, so the path
        // comes from the /proc/self/exe link, which Linux points at the running executable.
        if (QCoreApplication::instance())
            return QCoreApplication::applicationFilePath();
        return QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    }

    QString guardFolder(const QString& folder)
    {
        // An explicit folder is used as given. Otherwise the runtime folder is created if missing
        // and used only when that succeeds, with the temporary folder as the last resort.
        if (!folder.isEmpty())
            return folder;
        const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        if (!runtime.isEmpty() && QDir().mkpath(runtime))
            return runtime;
        return QDir::tempPath();
    }

} // namespace

SingleInstance::SingleInstance()
    : SingleInstance(guardNameFor(ownExecutablePath()))
{
}

// An empty name falls back to "Velocan", so the lock file never has an empty base name.
SingleInstance::SingleInstance(const QString& name, const QString& folder)
    : m_name(name.isEmpty() ? QStringLiteral("Velocan") : name)
    , m_path(QDir(guardFolder(folder)).filePath(m_name + QStringLiteral(".lock")))
    , m_lock(std::make_unique<QLockFile>(m_path))
{
    // A running program holds its guard for hours: only a lock whose process has gone counts as
    // stale, never a lock that is merely old.
    m_lock->setStaleLockTime(0);
}

SingleInstance::~SingleInstance() { release(); }

bool SingleInstance::tryAcquire()
{
    // A second call on a held guard reports success without asking the lock file again.
    if (m_acquired)
        return true;
    // A timeout of 0 tries once and returns at once instead of waiting for the holder to end.
    m_acquired = m_lock->tryLock(0);
    return m_acquired;
}

void SingleInstance::release()
{
    // Only a guard this object holds is unlocked, so destroying an object whose tryAcquire failed
    // leaves another holder's file alone.
    if (m_acquired) {
        m_lock->unlock();
        m_acquired = false;
    }
}

bool SingleInstance::isAcquired() const { return m_acquired; }

QString SingleInstance::guardNameFor(const QString& executablePath)
{
    QString name = executablePath;
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    const qsizetype backslash = name.lastIndexOf(QLatin1Char('\\'));
    // Both separators are looked for, so Windows and Linux paths give the same name. With neither,
    // cut is -1 and the path is kept whole.
    const qsizetype cut = std::max(slash, backslash);
    if (cut >= 0)
        name = name.mid(cut + 1);
    // The ending is matched without regard to case: "Zezavev.EXE" also gives "Zezavev", while
    // "Zezavev.sh" stays as it is.
    if (name.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive))
        name.chop(4);
    return name;
}

} // namespace velocan::platform
