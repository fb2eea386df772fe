#pragma once

#include <QString>

namespace velocan {

class Session;

// The recorder program's file name; it lies beside the main program.
inline constexpr char kFinishRecorderProgram[] = "Zadazaz";

// "Zieleinlauf erfassen": starts the recorder program from `executableFolder` with the current
// event file as its one argument, as it stands (no argument without an event), in `workingFolder`.
// The main program waits for nothing. When the program cannot be started the user is told and
// false returned.
bool startFinishRecorder(Session& session, const QString& executableFolder, const QString& workingFolder);
// The same for the running program: the recorder beside the main program's executable, working
// folder the program folder (ProgrammPfad).
bool startFinishRecorder(Session& session);

} // namespace velocan
