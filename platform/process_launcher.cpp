#include "platform/process_launcher.h"

#include <QByteArray>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace velocan::platform {

bool DetachedProcessLauncher::startDetached(
    const QString& program, const QStringList& arguments, const QString& workingFolder)
{
    if (program.isEmpty())
        return false;
    const QString path = program.contains(u'/') ? program : QStandardPaths::findExecutable(program);
    if (path.isEmpty())
        return false;
    // Everything the child needs is made before the fork: between fork and exec it calls only
    // what is safe in a child of a program with threads.
    const QByteArray file = QFile::encodeName(path);
    const QByteArray folder = QFile::encodeName(workingFolder);
    std::vector<QByteArray> texts { QFile::encodeName(program) };
    for (const QString& a : arguments)
        texts.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& t : texts)
        argv.push_back(t.data());
    argv.push_back(nullptr);
    // The exec's failure comes back through a pipe that the exec itself closes.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return false;

    const pid_t child = ::fork();
    if (child < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return false;
    }
    if (child == 0) {
        ::close(report[0]);
        ::setsid();
        // A second fork: the program belongs to no one here, and nobody waits for it.
        const pid_t started = ::fork();
        if (started != 0)
            ::_exit(started < 0 ? 1 : 0);
        // The program keeps SIGTERM and SIGINT blocked for itself (they come through a signal
        // file); the started program gets an empty signal mask and default actions, so that it
        // can be ended as any other.
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::signal(SIGPIPE, SIG_DFL);
        int error = 0;
        if (!folder.isEmpty() && ::chdir(folder.constData()) != 0)
            error = errno;
        else {
            ::execv(file.constData(), argv.data());
            error = errno;
        }
        [[maybe_unused]] const ssize_t written = ::write(report[1], &error, sizeof error);
        ::_exit(127);
    }
    ::close(report[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) { }
    int error = 0;
    ssize_t got = 0;
    do
        got = ::read(report[0], &error, sizeof error);
    while (got < 0 && errno == EINTR);
    ::close(report[0]);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && got == 0;
}

} // namespace velocan::platform
