// Two instances of the built main program on one computer in loopback mode: the second finds the
// first with "Netzwerkanmeldung am Server" and logs on to it, its windows driven through an X
// server of the test's own with xdotool.
#include "core/text_file.h"
#include "tests/apps/virtual_display.h"
#include "tests/apps/zezavev_process.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velocan::test {
namespace {

    TEST(ZezavevLoopback, TheSecondStationFindsTheFirstAndLogsOnThroughItsWindow)
    {
        VELOCAN_REQUIRE_DISPLAY_TOOLS();
        VirtualDisplay x;
        ASSERT_FALSE(x.name().isEmpty()) << "no X server";

        QTemporaryDir serverHome, stationHome, serverRuntime, stationRuntime;
        const QStringList ini = networkSection();
        const QString event = serverHome.filePath(QStringLiteral("lauf.vca"));
        ASSERT_TRUE(textfile::writeLines(serverHome.filePath(QStringLiteral("Velocan.Ini")), ini).ok());
        ASSERT_TRUE(textfile::writeLines(stationHome.filePath(QStringLiteral("Velocan.Ini")), ini).ok());
        ASSERT_TRUE(textfile::writeLines(event,
            { QStringLiteral("VELOCAN - WETTKAMPFDATEI[10]"), QStringLiteral("[Veranstaltung]"),
                QStringLiteral("Silvesterlauf"), QStringLiteral("LAC"), QStringLiteral("Ort"),
                QStringLiteral("31.12.2024"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("False;0"),
                QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("[Altersklassenmapping]"),
                QStringLiteral("[Startgeldsaetze]"), QStringLiteral("[Startgeldkorrektur]"),
                QStringLiteral("[Nummernkreise]"), QStringLiteral("False"), QStringLiteral("[Klassen]"),
                QStringLiteral("[Wettbewerbe]"), QStringLiteral("10 km"), QStringLiteral("0;0;0;10:00;0;0;0;"),
                QStringLiteral("0:00:00,0;0;0;"), QStringLiteral("[Sonderwertung]"),
                QStringLiteral("[Mannschaftswertung]"), QStringLiteral("[Negativliste]"),
                QStringLiteral("[Teilnehmer]"), QStringLiteral("[Ende]") })
                        .ok());

        ZezavevProcess server(serverHome.path() + u'/', serverRuntime.path(), ZezavevProcess::Mode::KeepRunning);
        server.showOn(x.name());
        ASSERT_TRUE(server.start());
        confirmFirstStartNotice(x, server);
        ZezavevProcess station(stationHome.path() + u'/', stationRuntime.path(), ZezavevProcess::Mode::KeepRunning);
        station.showOn(x.name());
        ASSERT_TRUE(station.start());
        // Both stations of this computer name the same request port; the server holds it.
        confirmFirstStartNotice(x, station, true);
        ASSERT_TRUE(station.waitForLog(QStringLiteral("Start abgeschlossen"))) << qPrintable(station.log());

        // "Netzwerkanmeldung am Server": its label in the button column.
        const QString main = x.window(station.process().processId(), QStringLiteral("Velocan"));
        ASSERT_FALSE(main.isEmpty());
        const int menuHeight = 20;
        x.click(main, 81 + 40, menuHeight + 464 + 12 + 7);
        const QString choice = x.window(station.process().processId(), QStringLiteral("Verbinden mit Server ..."));
        ASSERT_FALSE(choice.isEmpty()) << qPrintable(station.log());
        ASSERT_TRUE(station.waitForLog(QStringLiteral("Server gefunden:"))) << qPrintable(station.log() + server.log());
        ASSERT_TRUE(station.waitForLog(QStringLiteral("Serversuche beendet"))) << qPrintable(station.log());

        // The server found, then the event file on the server; Return confirms with "&OK".
        x.keys(choice, { QStringLiteral("Down"), QStringLiteral("Tab"), QStringLiteral("Tab") });
        x.type(choice, event);
        x.keys(choice, { QStringLiteral("Return") });
        ASSERT_TRUE(server.waitForLog(QStringLiteral("Angemeldete Workstations: 1"), 30000))
            << qPrintable(server.log());
        // "Willkommen am Server ...", then the station shows that it works on the server.
        const QString welcome = x.window(station.process().processId(), QStringLiteral("Information"));
        ASSERT_FALSE(welcome.isEmpty());
        x.keys(welcome, { QStringLiteral("Return") });
        EXPECT_TRUE(station.waitForLog(QStringLiteral("Angemeldet am Server"), 30000)) << qPrintable(station.log());
    }

} // namespace
} // namespace velocan::test
