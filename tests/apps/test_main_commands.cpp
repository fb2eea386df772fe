// The main window's command table: every command has one action under its object name, and
// the enabled states follow the table's conditions.
#include "shell/main_commands.h"
#include "shell/main_window.h"
#include "tests/support/temp_program_folder.h"
#include "tests/support/test_session.h"

#include <QAction>
#include <QMenu>
#include <QSet>
#include <QToolButton>

#include <gtest/gtest.h>

namespace velocan::test {
namespace {

    // For each line of commandTable() there must be a unique name and an action from command(id)
    // carrying that object name, found again by menuItem(name). A menu line must match its caption
    // and sit in a menu. Any other line must have a tool button of the same name that uses the
    // action as its default.
    TEST(MainCommands, EveryCommandHasOneActionUnderItsNameAndButtonsShareIt)
    {
        TempProgramFolder folder;
        TestSession services;
        MainWindow window(services.session, folder.path());
        // Collects the names seen so far, so a name appearing on two lines fails at its second
        // line.
        QSet<QString> names;
        for (const CommandLine& line : commandTable()) {
            const QString name = QString::fromLatin1(line.name);
            SCOPED_TRACE(line.name);
            EXPECT_FALSE(names.contains(name)) << "the name is used twice";
            names.insert(name);
            QAction* action = window.command(line.id);
            ASSERT_NE(action, nullptr);
            EXPECT_EQ(action->objectName(), name);
            EXPECT_EQ(window.menuItem(name), action);
            if (line.menu) {
                // The table's captions are UTF-8 bytes and are decoded that way before comparing.
                EXPECT_EQ(action->text(), QString::fromUtf8(line.caption));
                EXPECT_FALSE(action->associatedObjects().isEmpty()) << "not in a menu";
            } else {
                // Because the button's default action is the command's action, enabling or
                // disabling the action also switches the button.
                auto* button = window.findChild<QToolButton*>(name);
                ASSERT_NE(button, nullptr);
                EXPECT_EQ(button->defaultAction(), action);
            }
        }
        // The commands that have a window: the others are shown but never enabled.
        for (Command id : { Command::Neu, Command::Oeffnen, Command::SpeichernUnter, Command::Schliessen,
                 Command::Konfiguration, Command::InfoZuVelocan, Command::HandbuchAnzeigen, Command::EventEditor,
                 Command::Registration, Command::CaptureChooser, Command::ListOutput, Command::CertificateChooser,
                 Command::FinishOrder, Command::SpeakerInformation, Command::Backup, Command::FtpClient,
                 Command::DatenUpload, Command::DatenDownload, Command::Starterdatenbank, Command::Vereinsdatenbank,
                 Command::Startgeldverwaltung, Command::MeldedatenImportieren, Command::MeldedatenExportieren,
                 Command::DatenimportMasterlauf, Command::Einzelkorrektur, Command::Serienkorrektur,
                 Command::Zeitenrechner, Command::ZeitdateiBearbeiten, Command::StoppuhrDigi110,
                 Command::StoppuhrDigi111, Command::LaManagerZeitdatei, Command::StopWatchZeitdatei,
                 Command::Rundenanalyse, Command::Restmetererfassung, Command::Statistik,
                 Command::StarteretikettenDrucken, Command::Urkundeneditor, Command::Stoppuhr,
                 Command::ZeitdateiAnzeigen, Command::Videoplayer, Command::VerwaltungEtappenlauf })
            EXPECT_TRUE(window.isAvailable(id));
    }

    // commandEnabled decides from an Enabling condition and a CommandContext alone, so the cases
    // need no window.
    TEST(MainCommands, ConditionsFollowTheStateOfTheEvent)
    {
        using Ev = CommandContext::Event;
        // This sets only the five fields that the conditions read here. Everything else keeps
        // CommandContext's defaults.
        const auto context = [](Ev event, bool competitions, bool lap, bool saved, bool chooser) {
            CommandContext c;
            c.event = event;
            c.competitions = competitions;
            c.lapEvent = lap;
            c.newEventSaved = saved;
            c.certificateChooserOpen = chooser;
            return c;
        };
        // Each case lists the conditions that must be on. Every condition missing from its list
        // must be off.
        const struct {
            const char* what;
            CommandContext context;
            QList<Enabling> on;
        } cases[] = {
            { "no event", context(Ev::None, false, false, false, false), { Enabling::Always } },
            { "new event", context(Ev::New, false, false, false, false), { Enabling::Always, Enabling::NewOrLoaded } },
            { "new event saved as", context(Ev::New, false, false, true, false),
                { Enabling::Always, Enabling::NewOrLoaded, Enabling::SavedOrLoaded } },
            { "event without competitions", context(Ev::Loaded, false, false, false, false),
                { Enabling::Always, Enabling::WithEvent, Enabling::NewOrLoaded, Enabling::SavedOrLoaded } },
            { "time event", context(Ev::Loaded, true, false, false, false),
                { Enabling::Always, Enabling::WithEvent, Enabling::WithCompetitions, Enabling::TimeCapture,
                    Enabling::NewOrLoaded, Enabling::SavedOrLoaded, Enabling::Certificates } },
            { "lap event", context(Ev::Loaded, true, true, false, false),
                { Enabling::Always, Enabling::WithEvent, Enabling::WithCompetitions, Enabling::LapCapture,
                    Enabling::NewOrLoaded, Enabling::SavedOrLoaded, Enabling::Certificates } },
            { "certificate chooser open", context(Ev::Loaded, true, false, false, true),
                { Enabling::Always, Enabling::WithEvent, Enabling::WithCompetitions, Enabling::TimeCapture,
                    Enabling::NewOrLoaded, Enabling::SavedOrLoaded } },
        };
        // Every condition is checked against every case. A condition left out of this list is not
        // checked.
        const Enabling all[]
            = { Enabling::Always, Enabling::WithEvent, Enabling::WithCompetitions, Enabling::TimeCapture,
                  Enabling::LapCapture, Enabling::NewOrLoaded, Enabling::SavedOrLoaded, Enabling::Certificates };
        for (const auto& c : cases) {
            // Comparing with contains() checks both directions. For example, in "certificate
            // chooser open", Certificates must be off even though "time event", with the same
            // state and no chooser, has it on.
            for (Enabling e : all)
                EXPECT_EQ(commandEnabled(e, c.context), c.on.contains(e))
                    << c.what << ", condition " << static_cast<int>(e);
        }
    }

    TEST(MainCommands, TheNetworkRoleSwitchesOffWhatOnlyTheServerMay)
    {
        using C = Command;
        struct Case {
            const char* name;
            CommandContext context;
            QList<C> off;
        };
        // Each context is default-constructed with one network flag set, so each case tests one
        // role.
        CommandContext workstation, server, connecting;
        workstation.workstation = true;
        server.workstationsLoggedOn = true;
        connecting.connecting = true;
        // An automatic download switched on before the workstations came can be switched off.
        CommandContext downloading = server;
        downloading.automaticDownload = true;
        // Each case lists the commands the network role switches off. Every other command in the
        // table must stay allowed; the single station switches off none.
        const QList<Case> cases = {
            { "single station", CommandContext(), {} },
            { "workstation", workstation,
                { C::Neu, C::Oeffnen, C::SpeichernUnter, C::EventEditor, C::NetworkLogOn, C::FtpClient,
                    C::UmbenennungTeamnamen, C::DatenDownload } },
            { "server with workstations", server,
                { C::Neu, C::Oeffnen, C::SpeichernUnter, C::NetworkLogOn, C::DatenDownload } },
            { "server with workstations, downloading", downloading,
                { C::Neu, C::Oeffnen, C::SpeichernUnter, C::NetworkLogOn } },
            { "connecting", connecting,
                { C::EventEditor, C::Registration, C::SpeakerInformation, C::CaptureChooser, C::ListOutput,
                    C::CertificateChooser, C::NetworkLogOn } },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // Every line of the table is checked for every case, so a command added to the table
            // is covered without changing the cases.
            for (const CommandLine& line : commandTable())
                EXPECT_EQ(networkAllows(line.id, c.context), !c.off.contains(line.id)) << line.name;
        }
    }

} // namespace
} // namespace velocan::test
