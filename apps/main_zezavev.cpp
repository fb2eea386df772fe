// Zezavev, the main program: one instance per user, a splash picture while the main window is
// built, then the main window until it is closed.
#include "core/program_folder.h"
#include "core/session.h"
#include "core/ui/common_look.h"
#include "core/ui/dialog_prompter.h"
#include "platform/beep_sound.h"
#include "platform/desktop_document_opener.h"
#include "platform/process_launcher.h"
#include "platform/single_instance.h"
#include "platform/termination_signals.h"
#include "shell/main_window.h"
#include "shell/splash_window.h"
#include "shell/unattended_prompter.h"

#include <QApplication>
#include <QLoggingCategory>

#include <memory>

Q_LOGGING_CATEGORY(lcProgram, "velocan.startup", QtWarningMsg)

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zezavev"));
    QApplication::setOrganizationName(QStringLiteral("Velocan"));

    // A second start on the same computer ends at once, silently.
    velocan::platform::SingleInstance einmalstart;
    if (!einmalstart.tryAcquire())
        return 0;
    qCInfo(lcProgram) << "Einmalstart erworben";

    // VELOCAN_QUIT_AFTER_STARTUP=1 runs the start-up unattended and ends the program once it has
    // completed: prompts are written to the log and answered at once. Used by tests and scripted
    // checks of a program folder.
    const bool unattended = qEnvironmentVariableIntValue("VELOCAN_QUIT_AFTER_STARTUP") != 0;

    velocan::look::installFontSubstitutions();
    const std::unique_ptr<velocan::platform::Sound> sound = velocan::platform::makeProgramSound();
    velocan::platform::DetachedProcessLauncher launcher;
    velocan::platform::DesktopDocumentOpener opener;
    // The prompter's shared message window exists before the main window, whose creation may
    // already report something ("Datenbank erzeugt").
    velocan::DialogPrompter dialogs(*sound);
    velocan::UnattendedPrompter answerer;
    velocan::Prompter& prompter = unattended ? static_cast<velocan::Prompter&>(answerer) : dialogs;
    velocan::Session session(prompter, *sound, launcher, opener);

    velocan::TForm38 splash;
    splash.show();
    QApplication::processEvents();
    qCInfo(lcProgram) << "Startbild angezeigt";

    velocan::TForm5 form5(session, velocan::ProgrammPfad());
    if (unattended)
        QObject::connect(&form5, &velocan::TForm5::startupCompleted, &app, &QApplication::quit, Qt::QueuedConnection);

    // SIGTERM and SIGINT end the program as closing the main window does, without questions.
    // Installed after the database client, which sets handlers of its own when it attaches.
    velocan::platform::TerminationSignals termination;
    termination.install();
    QObject::connect(&termination, &velocan::platform::TerminationSignals::terminationRequested, &form5, [&] {
        qCInfo(lcProgram) << "Beenden auf Signal";
        form5.FormClose();
        QApplication::quit();
    });

    splash.close();
    form5.show();
    return QApplication::exec();
}
