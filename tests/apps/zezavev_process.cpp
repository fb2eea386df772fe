/*
 * Runs the built main program as a child process with an environment the constructor prepares, and
 * gathers its standard error into one growing byte buffer. showOn only rewrites that environment,
 * so it has to be called before start. log, waitForLog and waitForFinished all drain standard
 * error into the same buffer, so output read by one call is seen by the others.
 */
#include "tests/apps/zezavev_process.h"

#include <QDeadlineTimer>
#include <QProcessEnvironment>

namespace velocan::test {

ZezavevProcess::ZezavevProcess(const QString& programFolder, const QString& runtimeFolder, Mode mode)
{
    // Starts from the test's own environment, so paths and the like carry over; the entries below
    // override it.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VELOCAN_HOME"), programFolder);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The program's event network on loopback with free ports, so runs side by side never collide.
    env.insert(QStringLiteral("VELOCAN_NETWORK"), QStringLiteral("loopback-free"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"),
        QStringLiteral("velocan.startup.info=true;velocan.network.station.info=true"));
    // In KeepRunning mode the variable is removed, so a value inherited from the test's
    // environment cannot make the program quit.
    if (mode == Mode::QuitAfterStartup)
        env.insert(QStringLiteral("VELOCAN_QUIT_AFTER_STARTUP"), QStringLiteral("1"));
    else
        env.remove(QStringLiteral("VELOCAN_QUIT_AFTER_STARTUP"));
    m_process.setProcessEnvironment(env);
    m_process.setProgram(QStringLiteral(VELOCAN_ZEZAVEV));
    // Standard error is the read channel, so waitForReadyRead in waitForLog wakes on log output.
    m_process.setReadChannel(QProcess::StandardError);
}

ZezavevProcess::~ZezavevProcess()
{
    // A child still running is killed and given up to ten seconds to end, so it does not outlive
    // the test.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(10000);
    }
}

void ZezavevProcess::showOn(const QString& display)
{
    QProcessEnvironment env = m_process.processEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), display);
    m_process.setProcessEnvironment(env);
}

bool ZezavevProcess::start()
{
    m_process.start();
    return m_process.waitForStarted(30000);
}

QString ZezavevProcess::log()
{
    m_log += m_process.readAllStandardError();
    return QString::fromUtf8(m_log);
}

bool ZezavevProcess::waitForLog(const QString& text, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!log().contains(text)) {
        // When the program has ended or the deadline has passed, the log is read once more, since
        // the last output may have arrived with the end.
        if (m_process.state() == QProcess::NotRunning || deadline.hasExpired())
            return log().contains(text);
        // Waits no longer than the time left, but at least 1 ms, so an almost spent deadline still
        // gets one short wait rather than a zero one.
        m_process.waitForReadyRead(static_cast<int>(qMax<qint64>(1, deadline.remainingTime())));
    }
    return true;
}

bool ZezavevProcess::waitForFinished(int timeoutMs)
{
    const bool finished = m_process.waitForFinished(timeoutMs);
    // Adds to the log whatever the program wrote before it ended.
    log();
    return finished;
}

} // namespace velocan::test
