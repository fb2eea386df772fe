#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace velocan::platform {

// Starts outside programs (layout editor, lap counting, FTP, viewers). The program and each
// argument are passed on as they are, never through a shell, so blanks and quotes in paths
// cannot change the command.
class ProcessLauncher {
public:
    virtual ~ProcessLauncher() = default;
    // Starts `program` detached with `arguments` in `workingFolder` (empty: the current folder).
    // False when the program could not be started.
    virtual bool startDetached(
        const QString& program, const QStringList& arguments, const QString& workingFolder = QString())
        = 0;
};

class DetachedProcessLauncher : public ProcessLauncher {
public:
    bool startDetached(
        const QString& program, const QStringList& arguments, const QString& workingFolder = QString()) override;
};

// Records the starts a window asks for and answers with a preset result; for tests.
class FakeProcessLauncher : public ProcessLauncher {
public:
    struct Start {
        QString program;
        QStringList arguments;
        QString workingFolder;
    };

    bool startDetached(
        const QString& program, const QStringList& arguments, const QString& workingFolder = QString()) override
    {
        m_starts.append({ program, arguments, workingFolder });
        return m_result;
    }
    void setResult(bool result) { m_result = result; }
    const QList<Start>& starts() const { return m_starts; }

private:
    QList<Start> m_starts;
    bool m_result = true;
};

} // namespace velocan::platform
