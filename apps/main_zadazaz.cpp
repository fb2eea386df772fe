// Zadazaz, the finish-order recorder: one window in which start numbers are typed in finish order.
// The main program passes the event file, whose participants the numbers are checked against, as
// the one argument; without it the recorder starts without the check.
#include "core/program_folder.h"
#include "core/session.h"
#include "core/ui/common_look.h"
#include "core/ui/dialog_prompter.h"
#include "finishrecorder/finish_order_recorder.h"
#include "finishrecorder/finish_order_recovery.h"
#include "finishrecorder/ui/finish_recorder_window.h"
#include "platform/beep_sound.h"
#include "platform/desktop_document_opener.h"
#include "platform/process_launcher.h"
#include "platform/termination_signals.h"

#include <QApplication>
#include <QLoggingCategory>

#include <memory>

Q_LOGGING_CATEGORY(lcProgram, "velocan.zadazaz", QtWarningMsg)

int main(int argc, char** argv)
{
    // Linked database code catches SIGTERM and SIGINT for itself and would keep the program
    // running; blocked before any thread exists, they end it through the event loop instead.
    velocan::platform::TerminationSignals::blockInAllThreads();
    QApplication app(argc, argv);
    velocan::look::setUpProgram(QStringLiteral("Zadazaz"));

    const std::unique_ptr<velocan::platform::Sound> sound = velocan::platform::makeProgramSound();
    velocan::platform::DetachedProcessLauncher launcher;
    velocan::platform::DesktopDocumentOpener opener;
    velocan::DialogPrompter prompter(*sound);
    velocan::Session session(prompter, *sound, launcher, opener);

    // Unsaved entries are kept in a recovery copy in the program folder after every change, so
    // that a crash or a killed program loses none; the next start offers the copy.
    velocan::FinishOrderRecovery recovery(velocan::ProgrammPfad());
    recovery.acquire();

    velocan::FinishRecorderWindow window(
        session, velocan::FinishOrderRecorder::eventPathFromArguments(QApplication::arguments()));
    window.recorder().setRecovery(&recovery);

    // SIGTERM and SIGINT (a shutdown, a `kill`, Ctrl+C) end the program without a question, which
    // nobody would answer: the unsaved entries are in the recovery copy, which the next start
    // offers. The finish-order file itself is written only by "Speichern".
    velocan::platform::TerminationSignals termination;
    termination.install();
    bool terminated = false;
    QObject::connect(&termination, &velocan::platform::TerminationSignals::terminationRequested, &app, [&] {
        qCInfo(lcProgram) << "Beenden auf Signal";
        terminated = true;
        window.endWithoutAsking();
        // A message or dialog that is open ends unanswered, also one shown before the program's
        // own event loop runs.
        for (int open = 0; open < 16 && QApplication::activeModalWidget(); ++open)
            QApplication::activeModalWidget()->close();
        QApplication::exit(0);
    });
    window.show();
    if (terminated)
        return 0;
    return QApplication::exec();
}
