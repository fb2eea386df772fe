// Zadazaz, the finish-order recorder: one window in which start numbers are typed in finish order.
// The main program passes the event file, whose participants the numbers are checked against, as
// the one argument; without it the recorder starts without the check.
#include "core/session.h"
#include "core/ui/common_look.h"
#include "core/ui/dialog_prompter.h"
#include "finishrecorder/finish_order_recorder.h"
#include "finishrecorder/ui/finish_recorder_window.h"
#include "platform/beep_sound.h"
#include "platform/desktop_document_opener.h"
#include "platform/process_launcher.h"
#include "platform/termination_signals.h"

#include <QApplication>

#include <memory>

int main(int argc, char** argv)
{
    // Linked database code catches SIGTERM and SIGINT for itself and would keep the program
    // running; blocked before any thread exists, they end it through the event loop instead.
    velocan::platform::TerminationSignals::blockInAllThreads();
    QApplication app(argc, argv);
    velocan::look::programmEinrichten(QStringLiteral("Zadazaz"));

    const std::unique_ptr<velocan::platform::Sound> sound = velocan::platform::makeProgramSound();
    velocan::platform::DetachedProcessLauncher launcher;
    velocan::platform::DesktopDocumentOpener opener;
    velocan::DialogPrompter prompter(*sound);
    velocan::Session session(prompter, *sound, launcher, opener);

    velocan::TForm1 form1(session, velocan::FinishOrderRecorder::eventPathFromArguments(QApplication::arguments()));
    // A termination closes the window as the user would: unsaved entries are asked about first.
    velocan::platform::TerminationSignals termination;
    termination.install();
    QObject::connect(&termination, &velocan::platform::TerminationSignals::terminationRequested, &form1,
        [&form1] { form1.close(); });
    form1.show();
    return QApplication::exec();
}
