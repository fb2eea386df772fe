// The built main program ends cleanly on a termination signal (a shutdown) while a capture window
// is open: the window is opened through the main window with the mouse and keys on an X server of
// the test's own, then the process gets SIGTERM.
#include "core/text_file.h"
#include "tests/apps/virtual_display.h"
#include "tests/apps/zezavev_process.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

namespace velocan::test {
namespace {

    TEST(ZezavevShutdown, ASignalWithACaptureWindowOpenEndsTheProgramCleanly)
    {
        VELOCAN_REQUIRE_DISPLAY_TOOLS();
        VirtualDisplay x;
        ASSERT_FALSE(x.name().isEmpty()) << "no X server";

        QTemporaryDir home, runtime;
        const QString event = home.filePath(QStringLiteral("lauf.vca"));
        ASSERT_TRUE(textfile::writeLines(event,
            { QStringLiteral("VELOCAN - WETTKAMPFDATEI[10]"), QStringLiteral("[Veranstaltung]"),
                QStringLiteral("Silvesterlauf"), QStringLiteral("LAC"), QStringLiteral("Ort"),
                QStringLiteral("31.12.2024"), QStringLiteral("0"), QStringLiteral("-1"), QStringLiteral("False;0"),
                QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("[Altersklassenmapping]"),
                QStringLiteral("[Startgeldsaetze]"), QStringLiteral("[Startgeldkorrektur]"),
                QStringLiteral("[Nummernkreise]"), QStringLiteral("False"), QStringLiteral("[Klassen]"),
                QStringLiteral("[Wettbewerbe]"), QStringLiteral("10 km"), QStringLiteral("1;0;0;10:00;0;0;0;"),
                QStringLiteral("0:00:00,0;0;0;"), QStringLiteral("[Sonderwertung]"),
                QStringLiteral("[Mannschaftswertung]"), QStringLiteral("[Negativliste]"),
                QStringLiteral("[Teilnehmer]"), QStringLiteral("[Ende]") })
                        .ok());
        // The event is loaded at the start; the timing family offers the timing window first in
        // the capture chooser, then "&manuelle Ergebniseingabe".
        ASSERT_TRUE(textfile::writeLines(home.filePath(QStringLiteral("Velocan.Ini")),
            networkSection()
                + QStringList { QStringLiteral("[General]"), QStringLiteral("LoadLastEvent=1"),
                    QStringLiteral("LastEvent=") + event, QStringLiteral("[Zeit]"),
                    QStringLiteral("Zeitmessfamilie=Zordex") })
                        .ok());

        const struct {
            const char* name;
            QStringList keys; // in the capture chooser
            QString title;
        } cases[] = {
            { "manual entry", { QStringLiteral("alt+m"), QStringLiteral("alt+w") },
                QStringLiteral("Ergebnis manuell erfassen") },
            { "timing window", { QStringLiteral("alt+w") }, QStringLiteral("Datenübernahme Zeitmessanlage") },
        };
        bool firstStart = true;
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            ZezavevProcess program(home.path() + u'/', runtime.path(), ZezavevProcess::Mode::KeepRunning);
            program.showOn(x.name());
            ASSERT_TRUE(program.start());
            if (std::exchange(firstStart, false))
                confirmFirstStartNotice(x, program);
            ASSERT_TRUE(program.waitForLog(QStringLiteral("Start abgeschlossen"))) << qPrintable(program.log());
            const qint64 pid = program.process().processId();

            // "Ergebnisse erfassen": its label in the button column, below the menu bar.
            const QString main = x.window(pid, QStringLiteral("Velocan"));
            ASSERT_FALSE(main.isEmpty());
            const int menuHeight = 20;
            x.click(main, 81 + 40, menuHeight + 293 + 12 + 7);
            x.keys(main, c.keys);
            ASSERT_FALSE(x.window(pid, c.title).isEmpty()) << qPrintable(program.log());

            ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGTERM), 0);
            ASSERT_TRUE(program.waitForFinished(30000)) << "the program kept running";
            EXPECT_EQ(program.process().exitStatus(), QProcess::NormalExit) << qPrintable(program.log());
            EXPECT_EQ(program.process().exitCode(), 0);
            EXPECT_TRUE(program.log().contains(QStringLiteral("Beenden auf Signal"))) << qPrintable(program.log());
        }
    }

} // namespace
} // namespace velocan::test
