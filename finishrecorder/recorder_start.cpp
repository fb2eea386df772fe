/*
 * Starts the separate recorder program from the main program without waiting for it. It passes the
 * open event file as the only argument when there is one, and otherwise none. A failed start is
 * shown to the user through the session's prompter and returns false.
 */
#include "finishrecorder/recorder_start.h"

#include "core/program_folder.h"
#include "core/prompter.h"
#include "core/session.h"
#include "platform/process_launcher.h"

#include <QCoreApplication>
#include <QDir>

namespace velocan {

bool startFinishRecorder(Session& session, const QString& executableFolder, const QString& workingFolder)
{
    // The program file name is joined to the given folder, so a test can point it at any folder.
    const QString program = QDir(executableFolder).filePath(QLatin1String(kFinishRecorderProgram));
    const QString eventPath = session.document().WettkampfDateiName();
    // Without an event the recorder starts without a start-number check.
    const QStringList arguments = eventPath.isEmpty() ? QStringList() : QStringList { eventPath };
    // startDetached returns at once. The main program never learns when or how the recorder ends.
    if (session.launcher().startDetached(program, arguments, workingFolder))
        return true;
    session.prompter().error(
        QStringLiteral("Das Programm \"%1\" konnte nicht gestartet werden.").arg(QDir::toNativeSeparators(program)));
    return false;
}

bool startFinishRecorder(Session& session)
{
    // Uses the folder of the running executable and the program folder as the working folder.
    return startFinishRecorder(session, QCoreApplication::applicationDirPath(), ProgrammPfad());
}

} // namespace velocan
