#include "platform/process_launcher.h"

#include <QProcess>

namespace velocan::platform {

bool DetachedProcessLauncher::startDetached(
    const QString& program, const QStringList& arguments, const QString& workingFolder)
{
    if (program.isEmpty())
        return false;
    return QProcess::startDetached(program, arguments, workingFolder);
}

} // namespace velocan::platform
