// Zezavev, the main program: one instance per user, a splash picture while the main window is
// built, then the main window until it is closed.
#include "core/program_folder.h"
#include "core/ui/common_look.h"
#include "core/ui/main_window.h"
#include "core/ui/message_box.h"
#include "core/ui/small_helpers.h"
#include "core/ui/splash_window.h"
#include "platform/beep_sound.h"
#include "platform/desktop_document_opener.h"
#include "platform/process_launcher.h"
#include "platform/single_instance.h"
#include "registration/ui/event_editor.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QTimer>

#include <memory>
#include <optional>

Q_LOGGING_CATEGORY(lcProgram, "velocan.startup", QtWarningMsg)

namespace {

// VELOCAN_QUIT_AFTER_STARTUP=1 runs the start-up unattended and ends the program once it has
// completed: messages are written to the log category "velocan.startup" and answered with
// "OK"/"Ja" instead of waiting for a click. Used by tests and scripted checks of a program folder.
bool quitAfterStartup() { return qEnvironmentVariableIntValue("VELOCAN_QUIT_AFTER_STARTUP") != 0; }

} // namespace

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

    const bool unattended = quitAfterStartup();
    std::optional<velocan::ScopedMessageHandler> unattendedMessages;
    if (unattended) {
        unattendedMessages.emplace([](velocan::MessageKind kind, const QString& text) {
            qCInfo(lcProgram).noquote() << (kind == velocan::MessageKind::Frage ? "Frage:" : "Hinweis:") << text;
            return true;
        });
    }

    velocan::look::installFontSubstitutions();
    const std::unique_ptr<velocan::platform::Sound> sound = velocan::platform::makeProgramSound();
    velocan::platform::DetachedProcessLauncher launcher;
    velocan::platform::DesktopDocumentOpener opener;
    velocan::setMessageSound(sound.get());
    velocan::setDocumentOpener(&opener);

    velocan::TForm38 splash;
    splash.show();
    QApplication::processEvents();
    qCInfo(lcProgram) << "Startbild angezeigt";

    // The shared message window exists before the main window, whose creation may already
    // report something ("Datenbank erzeugt").
    velocan::TDlgForm dlgForm;
    velocan::setDlgForm(&dlgForm);

    velocan::TForm5 form5(velocan::ProgrammPfad(), launcher, opener, *sound);
    velocan::installEventEditor(form5, *sound);
    if (unattended)
        QObject::connect(&form5, &velocan::TForm5::startupCompleted, &app, &QApplication::quit, Qt::QueuedConnection);

    splash.close();
    form5.show();
    const int result = QApplication::exec();
    velocan::setDlgForm(nullptr);
    velocan::setDocumentOpener(nullptr);
    velocan::setMessageSound(nullptr);
    return result;
}
