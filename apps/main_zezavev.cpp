// Zezavev, the main program: one instance per user, a splash picture while the main window is
// built, then the main window until it is closed.
#include "core/network/network_ports.h"
#include "core/program_folder.h"
#include "core/session.h"
#include "core/ui/common_look.h"
#include "core/ui/dialog_prompter.h"
#include "core/ui/escape_key.h"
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
    // Before any thread exists, so that every thread inherits it.
    velocan::platform::TerminationSignals::blockInAllThreads();
    QApplication app(argc, argv);
    velocan::look::setUpProgram(QStringLiteral("Zezavev"));

    // A second start on the same computer ends at once, silently.
    velocan::platform::SingleInstance einmalstart;
    if (!einmalstart.tryAcquire())
        return 0;
    qCInfo(lcProgram) << "Einmalstart erworben";

    // VELOCAN_QUIT_AFTER_STARTUP=1 runs the start-up unattended and ends the program once it has
    // completed: prompts are written to the log and answered at once. Used by tests and scripted
    // checks of a program folder.
    const bool unattended = qEnvironmentVariableIntValue("VELOCAN_QUIT_AFTER_STARTUP") != 0;

    const std::unique_ptr<velocan::platform::Sound> sound = velocan::platform::makeProgramSound();
    velocan::platform::DetachedProcessLauncher launcher;
    velocan::platform::DesktopDocumentOpener opener;
    // The prompter's shared message window exists before the main window, whose creation may
    // already report something ("Datenbank erzeugt").
    velocan::DialogPrompter dialogs(*sound);
    velocan::UnattendedPrompter answerer;
    velocan::Prompter& prompter = unattended ? static_cast<velocan::Prompter&>(answerer) : dialogs;
    velocan::Session session(prompter, *sound, launcher, opener);
    // VELOCAN_NETWORK=loopback keeps the event network inside this computer: the same ports (or
    // those the configuration file names), bound to 127.0.0.1 only, so that two instances on one
    // computer find and reach each other. "loopback-free" takes free ports the system chooses
    // instead, unless the configuration file names them: programs started side by side by tests
    // never take each other's ports.
    const QString network = qEnvironmentVariable("VELOCAN_NETWORK");
    if (network == QLatin1String("loopback"))
        session.setNetworkPorts(velocan::NetworkPorts::loopbackOnProgramPorts());
    else if (network == QLatin1String("loopback-free"))
        session.setNetworkPorts(velocan::NetworkPorts::loopbackSystemChosen());

    velocan::SplashWindow splash;
    splash.show();
    QApplication::processEvents();
    qCInfo(lcProgram) << "Startbild angezeigt";

    // SIGTERM and SIGINT end the program as closing the main window does, without questions, also
    // while a message is open during start-up.
    velocan::platform::TerminationSignals termination;
    termination.install();
    bool terminated = false;
    std::unique_ptr<velocan::MainWindow> mainWindow;
    QObject::connect(&termination, &velocan::platform::TerminationSignals::terminationRequested, &app, [&] {
        qCInfo(lcProgram) << "Beenden auf Signal";
        terminated = true;
        if (mainWindow)
            mainWindow->closeDown(velocan::MainWindow::CloseMode::Unattended);
        // A message that is open ends unanswered, also one shown while the main window is built,
        // before the program's own event loop runs; a modal window closes without its questions.
        for (int open = 0; open < 16 && QApplication::activeModalWidget(); ++open)
            velocan::closeAfterAsking(QApplication::activeModalWidget());
        QApplication::exit(0);
    });

    mainWindow = std::make_unique<velocan::MainWindow>(session, velocan::ProgrammPfad());
    if (terminated)
        return 0;
    if (unattended)
        QObject::connect(
            mainWindow.get(), &velocan::MainWindow::startupCompleted, &app, &QApplication::quit, Qt::QueuedConnection);

    splash.close();
    mainWindow->show();
    const int exitCode = QApplication::exec();
    // Whoever started an unattended run learns from the exit code that the program folder or
    // the database could not be used; the reasons are on standard error.
    if (unattended && !terminated && mainWindow->startupFailed())
        return 1;
    return exitCode;
}
