#pragma once

// An X server of the test's own and xdotool, so that a test drives the windows of a program
// process as a user does; the program's configuration for it.

#include "tests/apps/zezavev_process.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTcpServer>
#include <QUdpSocket>

#include <gtest/gtest.h>

// scripts/install-deps.sh installs Xvfb and xdotool. Under CI a missing one fails the test, so
// that CI never passes it as skipped; on a developer's machine the test says what is missing.
#define VELOCAN_REQUIRE_DISPLAY_TOOLS()                                                                                \
    do {                                                                                                               \
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()                                           \
            || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {                                  \
            if (qEnvironmentVariable("CI") == QStringLiteral("true"))                                                  \
                FAIL() << "Xvfb and xdotool are needed: run scripts/install-deps.sh";                                  \
            GTEST_SKIP() << "Xvfb and xdotool are needed: run scripts/install-deps.sh";                                \
        }                                                                                                              \
    } while (false)

namespace velocan::test {

// An X server on a display number it chooses itself, for the lifetime of the object.
class VirtualDisplay {
public:
    VirtualDisplay()
    {
        m_server.setProgram(QStringLiteral("Xvfb"));
        m_server.setArguments({ QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
            QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp") });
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

// The windows of one program process on a virtual display, driven as a user does: found by their
// title, given the keyboard, typed into.
class ProgramWindows {
public:
    ProgramWindows(const VirtualDisplay& x, qint64 pid)
        : m_x(x)
        , m_pid(pid)
    {
    }
    // The visible windows of the program with this title, without waiting for one.
    QStringList now(const QString& title) const
    {
        const QString ids
            = m_x.xdotool({ QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
                QStringLiteral("--pid"), QString::number(m_pid), QStringLiteral("--name"), u'^' + title + u'$' });
        return ids.split(u'\n', Qt::SkipEmptyParts);
    }
    // The first visible window of the program with this title, waiting up to 20 s for one.
    QString wait(const QString& title) const
    {
        const QDeadlineTimer deadline(20000);
        while (!deadline.hasExpired()) {
            if (const QStringList ids = now(title); !ids.isEmpty())
                return ids.first();
            QDeadlineTimer pause(250);
            while (!pause.hasExpired())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        return {};
    }
    // Keys and text to a window raised above the others and given the keyboard: without a
    // window manager the program's newest window keeps it otherwise.
    void keys(const QString& window, const QStringList& sequence) const
    {
        focus(window);
        m_x.keys(window, sequence);
    }
    void type(const QString& window, const QString& text) const
    {
        focus(window);
        m_x.type(window, text);
    }
    // Keys at the box of this title until it is closed (a key that comes while the box is still
    // being laid out is lost); false when it never came or stayed.
    bool answer(const QString& title, const QStringList& sequence) const
    {
        if (wait(title).isEmpty())
            return false;
        for (int i = 0; i < 20; ++i) {
            const QStringList open = now(title);
            if (open.isEmpty())
                return true;
            keys(open.first(), sequence);
            QDeadlineTimer pause(300);
            while (!pause.hasExpired())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        return false;
    }
    // A command button of the main window ("Velocan") by the top of its row, the main window
    // raised above the program's other windows first; false when there is no main window.
    bool clickCommand(int top) const
    {
        const QString main = wait(QStringLiteral("Velocan"));
        if (main.isEmpty())
            return false;
        m_x.xdotool({ QStringLiteral("windowraise"), main });
        const int menuHeight = 20;
        m_x.click(main, 81 + 40, menuHeight + top + 12 + 7);
        return true;
    }
    // "Ergebnisse erfassen" in the main window, its entry chosen by `entry`, then "&Weiter >>".
    bool openCapture(const QStringList& entry) const
    {
        const QString main = wait(QStringLiteral("Velocan"));
        if (main.isEmpty())
            return false;
        const int menuHeight = 20;
        m_x.click(main, 81 + 40, menuHeight + 293 + 12 + 7);
        keys(main, entry + QStringList { QStringLiteral("alt+w") });
        return true;
    }

private:
    void focus(const QString& window) const
    {
        m_x.xdotool({ QStringLiteral("windowraise"), window });
        m_x.xdotool({ QStringLiteral("windowfocus"), QStringLiteral("--sync"), window });
    }

    const VirtualDisplay& m_x;
    qint64 m_pid;
};

// Free ports for the event network, named in the configuration file of the programs.
inline QStringList networkSection()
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
// request port the other station holds already, the message that says so. Return is given again
// while the message stands: a key that comes while a box is still being laid out on a loaded
// machine is lost.
inline void confirmFirstStartNotice(const VirtualDisplay& x, ZezavevProcess& program, bool portTaken = false)
{
    const ProgramWindows windows(x, program.process().processId());
    // The message that comes after `logLine`, given Return until the start goes on to `next`.
    const auto dismiss = [&](const QString& logLine, const QString& next) {
        ASSERT_TRUE(program.waitForLog(logLine)) << qPrintable(program.log());
        ASSERT_FALSE(windows.wait(QStringLiteral("Hinweis")).isEmpty());
        for (int i = 0; i < 40 && !program.log().contains(next); ++i) {
            if (const QStringList open = windows.now(QStringLiteral("Hinweis")); !open.isEmpty())
                windows.keys(open.first(), { QStringLiteral("Return") });
            program.waitForLog(next, 500);
        }
    };
    const QString mainWindow = QStringLiteral("Hauptfenster erzeugt");
    const QString portNotice = QStringLiteral("Server nicht gestartet");
    dismiss(QStringLiteral("Datenbank erzeugt"), portTaken ? portNotice : mainWindow);
    if (portTaken)
        dismiss(portNotice, mainWindow);
    ASSERT_TRUE(program.waitForLog(mainWindow)) << qPrintable(program.log());
}

} // namespace velocan::test
