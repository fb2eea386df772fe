// wartung, the data-maintenance program: checks the first names of the starter database in the
// program folder while the main program may have the same database open.
#include "core/program_folder.h"
#include "core/settings.h"
#include "core/starter_database.h"
#include "core/ui/common_look.h"
#include "core/ui/dialog_prompter.h"
#include "maintenance/ui/first_name_window.h"
#include "platform/beep_sound.h"
#include "platform/termination_signals.h"

#include <QApplication>
#include <QTimer>

#include <memory>

int main(int argc, char** argv)
{
    // The database engine catches SIGTERM and SIGINT for itself and would keep the program
    // running; blocked before any thread exists, they end it through the event loop instead.
    velocan::platform::TerminationSignals::blockInAllThreads();
    QApplication app(argc, argv);
    velocan::look::setUpProgram(QStringLiteral("wartung"));

    const std::unique_ptr<velocan::platform::Sound> sound = velocan::platform::makeProgramSound();
    velocan::DialogPrompter prompter(*sound);

    // The same program folder and database login as the main program.
    const QString programmPfad = velocan::ProgrammPfad();
    const velocan::Settings settings(velocan::findFileIgnoringCase(programmPfad, QStringLiteral("Velocan.Ini")));
    velocan::StarterDatabase database(
        velocan::StarterDatabase::defaultPath(programmPfad), velocan::DatabaseLogin::read(settings));

    velocan::platform::TerminationSignals termination;
    termination.install();
    QObject::connect(
        &termination, &velocan::platform::TerminationSignals::terminationRequested, &app, [] { QApplication::quit(); });

    velocan::FirstNameWindow window(database, prompter);
    window.show();
    // Connected once the event loop runs, so that a termination also ends a message shown meanwhile.
    QTimer::singleShot(0, &window, [&window] { window.connectDatabase(); });
    return QApplication::exec();
}
