#pragma once

#include <QProcess>
#include <QString>

namespace velocan::test {

// The built main program as a child process in its own program folder and its own runtime
// folder (so its single-instance guard meets only the programs of the same test), its event
// network on loopback with free ports unless its configuration file names them. Its start-up
// log (category "velocan.startup") is collected from standard error.
class ZezavevProcess {
public:
    enum class Mode { QuitAfterStartup, KeepRunning };

    ZezavevProcess(const QString& programFolder, const QString& runtimeFolder, Mode mode);
    ~ZezavevProcess();
    ZezavevProcess(const ZezavevProcess&) = delete;
    ZezavevProcess& operator=(const ZezavevProcess&) = delete;

    // Shows the program's windows on the X display `display` (e.g. ":5") instead of offscreen, so
    // that a test can drive them with xdotool.
    void showOn(const QString& display);
    bool start();
    // Waits until the log holds `text`; false when the program ended or the time ran out first.
    bool waitForLog(const QString& text, int timeoutMs = 60000);
    bool waitForFinished(int timeoutMs = 60000);

    QString log();
    QProcess& process() { return m_process; }

private:
    QProcess m_process;
    QByteArray m_log;
};

} // namespace velocan::test
