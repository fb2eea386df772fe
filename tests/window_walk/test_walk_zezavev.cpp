// Every window of the main program that its commands open, with a generated event loaded, and a
// lap event's windows: no window shows a text of its controls or a grid cell only in part, and
// each fits the walk's screen (see screen_fit.h) and keeps what was typed on Escape.
#include "core/text_file.h"
#include "shell/main_commands.h"
#include "shell/main_window.h"
#include "tests/support/event_generator.h"
#include "tests/support/lap_event.h"
#include "tests/support/temp_program_folder.h"
#include "tests/support/test_session.h"
#include "tests/window_walk/walk_report.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace velocan::test {
namespace {

    // Commands left out of the walk: they replace or close the event, or only start an outside
    // program, which the test session records instead of starting.
    bool leftOut(Command id)
    {
        switch (id) {
        case Command::Neu:
        case Command::Oeffnen:
        case Command::SpeichernUnter:
        case Command::Schliessen:
        case Command::Stoppuhr:
        case Command::Urkundeneditor:
        case Command::Videoplayer:
        case Command::ZeitdateiAnzeigen:
        case Command::FinishOrder:
        case Command::DatenUpload:
        case Command::DatenDownload:
        case Command::FtpClient:
        case Command::HandbuchAnzeigen:
            return true;
        default:
            return false;
        }
    }

    // The entries a chooser command offers on the main window.
    QStringList chooserEntries(MainWindow& main)
    {
        QStringList texts;
        if (main.m_chooserPanel->isVisible()) {
            for (QRadioButton* entry : main.m_chooserGroup->findChildren<QRadioButton*>())
                texts << entry->text();
        }
        return texts;
    }

    // Walks every command of the main window, and every entry of its choosers, on a loaded event.
    // The program folder is the walk's: the program creates its starter database there once.
    void walkMainProgram(WindowWalker& walker, const TempProgramFolder& folder, const QString& timingFamily)
    {
        ASSERT_TRUE(QDir(folder.file(QStringLiteral("Daten"))).removeRecursively());
        TestSession services;
        // Questions are answered "Nein" so that no command changes or removes data on its way.
        services.prompter.setResponder([](const ScriptedPrompter::Prompt& p) {
            return p.buttons == MsgButtons::Ok ? MsgResult::Ok : MsgResult::No;
        });
        ASSERT_TRUE(textfile::writeLines(folder.file(QStringLiteral("Velocan.Ini")),
            { QStringLiteral("[Zeit]"), QStringLiteral("Zeitmessfamilie=") + timingFamily })
                        .ok());
        const GeneratedEvent event = generateEventWithRelays(600, 37);
        const QString path = folder.file(QStringLiteral("Daten/Fensterrundgang.vca"));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        ASSERT_TRUE(textfile::writeLines(path, event.eventLines).ok());
        ASSERT_TRUE(textfile::writeLines(path.chopped(3) + QStringLiteral("vsf"), event.relayLines).ok());

        MainWindow main(services.session, folder.path());
        main.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
        ASSERT_TRUE(main.OpenEvent(path));

        // Windows that open further windows from their buttons.
        walker.follow("velocan::OutputWindow",
            { QStringLiteral("SpeedButton3"), QStringLiteral("SpeedButton4"), QStringLiteral("SpeedButton5"),
                QStringLiteral("SpeedButton6"), QStringLiteral("SpeedButton1"), QStringLiteral("SpeedButton2") });
        // The event editor's dialogs: competition, team scoring, age classes, fee rates.
        walker.follow("velocan::EventEditor",
            { QStringLiteral("Button2"), QStringLiteral("Button4"), QStringLiteral("Button15"),
                QStringLiteral("Button8"), QStringLiteral("Button5") });
        // The correction of the first participant with its address panel; the entry window's
        // address panel on a new entry, the window in relay mode and its relay runners.
        walker.follow("velocan::ParticipantEntryWindow",
            { QStringLiteral("Button5"), QStringLiteral("Button7"), QStringLiteral("Button1"),
                QStringLiteral("Button9"), QStringLiteral("BitCheckBox4"), QStringLiteral("Button10") });
        walker.follow("velocan::ParticipantCorrectionWindow", { QStringLiteral("Button9") });
        // The timing window's split-time import, the speaker display's choice of competitions.
        walker.follow("velocan::TimeReaderWindow", { QStringLiteral("ImportZZ1") });
        walker.follow("velocan::InfoDisplayWindow", { QStringLiteral("Streckenauswahl") });
        walker.check(&main);
        for (int i = 0; i <= int(Command::NetworkLogOn); ++i) {
            const auto id = Command(i);
            QAction* action = main.command(id);
            if (!action || !action->isEnabled() || leftOut(id))
                continue;
            walker.walk(action->objectName(), [action] { action->trigger(); });
            // A chooser offers its entries on the main window: each is chosen with "Weiter", the
            // chooser opened anew for the next.
            const QStringList entries = chooserEntries(main);
            if (entries.isEmpty())
                continue;
            walker.check(&main);
            for (const QString& text : entries) {
                if (chooserEntries(main).isEmpty() && action->isEnabled())
                    action->trigger();
                QRadioButton* entry = nullptr;
                for (QRadioButton* r : main.m_chooserGroup->findChildren<QRadioButton*>())
                    if (r->text() == text)
                        entry = r;
                if (!entry || !entry->isEnabled())
                    continue;
                QTest::mouseClick(entry, Qt::LeftButton);
                if (!main.m_nextButton->isEnabled())
                    continue;
                walker.walk(action->objectName() + QStringLiteral(" / ") + text,
                    [&main] { QTest::mouseClick(main.m_nextButton, Qt::LeftButton); });
            }
            main.m_chooserPanel->hide();
        }
    }

    // A lap event, its hour run first: the commands of lap events, with the laps of a few runners.
    void walkLapCommands(WindowWalker& walker, const TempProgramFolder& folder)
    {
        ASSERT_TRUE(QDir(folder.file(QStringLiteral("Daten"))).removeRecursively());
        // The settings as on a new station.
        QFile::remove(folder.file(QStringLiteral("Velocan.Ini")));
        TestSession services;
        services.prompter.setResponder([](const ScriptedPrompter::Prompt& p) {
            return p.buttons == MsgButtons::Ok ? MsgResult::Ok : MsgResult::No;
        });
        const QString path = folder.file(QStringLiteral("Daten/Stundenlauf.vca"));
        ASSERT_TRUE(writeLapEvent(path, 200, 37, 12));

        MainWindow main(services.session, folder.path());
        main.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
        ASSERT_TRUE(main.OpenEvent(path));
        walker.follow("velocan::LapAnalysisWindow", { QStringLiteral("ToolButton2") });
        for (const Command id : { Command::Rundenanalyse, Command::Restmetererfassung }) {
            QAction* action = main.command(id);
            ASSERT_TRUE(action && action->isEnabled()) << action->objectName().toStdString();
            walker.walk(action->objectName(), [action] { action->trigger(); });
        }
    }

    TEST(WindowWalkZezavev, EveryWindowShowsItsTextsWhole)
    {
        setUpLikeTheProgram(QStringLiteral("Zezavev"));
        WindowWalker walker;
        const TempProgramFolder folder;
        // Without a timing system, and with one: then the timing window and the information display.
        for (const QString& family : { QString(), QStringLiteral("Zordex") }) {
            SCOPED_TRACE(family.toStdString());
            walkMainProgram(walker, folder, family);
        }
        walkLapCommands(walker, folder);
        expectNoCutTexts(walker, 40);
    }

} // namespace
} // namespace velocan::test
