#include "platform/process_launcher.h"

#include <QProcess>

namespace velocan::platform {

bool DetachedProcessLauncher::startDetached(
    const QString& program, const QStringList& arguments, const QString& workingFolder)
{
    if (program.isEmpty())
        return false;
    // The program keeps SIGTERM and SIGINT blocked for itself; QProcess starts the program with an
    // empty signal mask, so it does not inherit that (the launcher test checks it).
    return QProcess::startDetached(program, arguments, workingFolder);
}

} // namespace velocan::platform
