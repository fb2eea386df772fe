// Two instances of the built main program on one computer in loopback mode: the second finds the
// first with "Netzwerkanmeldung am Server" and logs on to it, its windows driven through an X
// server of the test's own with xdotool.
#include "core/text_file.h"
#include "tests/apps/zezavev_process.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUdpSocket>

#include <gtest/gtest.h>

namespace velocan::test {
namespace {

    // An X server on a display number it chooses itself, for the lifetime of the object.
    class VirtualDisplay {
    public:
        VirtualDisplay()
        {
            m_server.setProgram(QStringLiteral("Xvfb"));
            m_server.setArguments(
                { QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                    QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp") });
            m_server.start();
            if (!m_server.waitForStarted(10000))
                return;
            const QDeadlineTimer deadline(20000);
            while (!m_server.canReadLine() && !deadline.hasExpired() && m_server.state() == QProcess::Running)
                m_server.waitForReadyRead(200);
            const QByteArray number = m_server.readLine().trimmed();
            if (!number.isEmpty())
                m_display = QStringLiteral(":") + QString::fromLatin1(number);
        }
        ~VirtualDisplay()
        {
            m_server.terminate();
            if (!m_server.waitForFinished(5000))
                m_server.kill();
        }
        const QString& name() const { return m_display; }

        // Runs xdotool on this display; its standard output, trimmed.
        QString xdotool(const QStringList& arguments, int timeoutMs = 20000) const
        {
            QProcess p;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("DISPLAY"), m_display);
            p.setProcessEnvironment(env);
            p.start(QStringLiteral("xdotool"), arguments);
            if (!p.waitForFinished(timeoutMs))
                p.kill();
            return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
        }
        // The first visible window of the process with this title; empty when none came in time.
        QString window(qint64 pid, const QString& title) const
        {
            const QString ids
                = xdotool({ QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                    QStringLiteral("--pid"), QString::number(pid), QStringLiteral("--name"), u'^' + title + u'$' });
            return ids.section(u'\n', 0, 0);
        }
        // Without a window manager the keyboard follows the pointer: keys go to the window under it.
        void keys(const QString& window, const QStringList& keys) const
        {
            xdotool({ QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("5"),
                QStringLiteral("5") });
            xdotool(QStringList { QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("50") } + keys);
        }
        void type(const QString& window, const QString& text) const
        {
            xdotool({ QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("5"),
                QStringLiteral("5") });
            xdotool({ QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text });
        }
        void click(const QString& window, int x, int y) const
        {
            xdotool({ QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(x),
                QString::number(y), QStringLiteral("click"), QStringLiteral("1") });
        }

    private:
        QProcess m_server;
        QString m_display;
    };

    // Free ports for the event network, named in the configuration file of both programs.
    QStringList networkSection()
    {
        QTcpServer requests, lapCounting, resultCopies, stopwatch;
        QUdpSocket discovery;
        for (QTcpServer* s : { &requests, &lapCounting, &resultCopies, &stopwatch })
            s->listen(QHostAddress::LocalHost, 0);
        discovery.bind(QHostAddress::AnyIPv4, 0);
        return { QStringLiteral("[Netzwerk]"), QStringLiteral("Anfrageport=%1").arg(requests.serverPort()),
            QStringLiteral("Suchport=%1").arg(discovery.localPort()),
            QStringLiteral("Rundenport=%1").arg(lapCounting.serverPort()),
            QStringLiteral("Ergebnisport=%1").arg(resultCopies.serverPort()),
            QStringLiteral("Stoppuhrport=%1").arg(stopwatch.serverPort()) };
    }

    // Dismisses the message "Datenbank erzeugt" that a first start shows, and for a station whose
    // request port the other station holds already, the message that says so.
    void confirmFirstStartNotice(const VirtualDisplay& x, ZezavevProcess& program, bool portTaken = false)
    {
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Datenbank erzeugt"))) << qPrintable(program.log());
        const QString notice = x.window(program.process().processId(), QStringLiteral("Hinweis"));
        ASSERT_FALSE(notice.isEmpty());
        x.keys(notice, { QStringLiteral("Return") });
        if (portTaken) {
            ASSERT_TRUE(program.waitForLog(QStringLiteral("Server nicht gestartet"))) << qPrintable(program.log());
            const QString port = x.window(program.process().processId(), QStringLiteral("Hinweis"));
            ASSERT_FALSE(port.isEmpty());
            x.keys(port, { QStringLiteral("Return") });
        }
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Hauptfenster erzeugt"))) << qPrintable(program.log());
    }

    TEST(ZezavevLoopback, TheSecondStationFindsTheFirstAndLogsOnThroughItsWindow)
    {
        // scripts/install-deps.sh installs both. Under CI a missing one fails the test, so that CI
        // never passes it as skipped; on a developer's machine the test says what is missing.
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
            if (qEnvironmentVariable("CI") == QStringLiteral("true"))
                FAIL() << "Xvfb and xdotool are needed: run scripts/install-deps.sh";
            GTEST_SKIP() << "Xvfb and xdotool are needed: run scripts/install-deps.sh";
        }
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
