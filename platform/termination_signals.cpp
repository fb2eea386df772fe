/*
 * Turns SIGTERM and SIGINT into the terminationRequested signal. blockInAllThreads must run first,
 * because a signalfd only receives signals that are blocked. install then opens the descriptor for
 * the same set, and a QSocketNotifier calls readSignal from the event loop whenever a signal is
 * pending.
 */
#include "platform/termination_signals.h"

#include <QSocketNotifier>

#include <csignal>
#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace velocan::platform {

namespace {

    sigset_t terminationSet()
    {
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, SIGTERM);
        sigaddset(&set, SIGINT);
        return set;
    }

} // namespace

void TerminationSignals::blockInAllThreads()
{
    const sigset_t set = terminationSet();
    // Threads created later inherit the calling thread's mask, which is why this must come before
    // them.
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

TerminationSignals::TerminationSignals(QObject* parent)
    : QObject(parent)
{
}

TerminationSignals::~TerminationSignals()
{
    // The notifier goes before the descriptor is closed, so it never watches a closed one.
    delete m_notifier;
    if (m_fd >= 0)
        ::close(m_fd);
}

bool TerminationSignals::install()
{
    // A second install keeps the open descriptor. After a failure m_fd stays negative and a later
    // call tries again.
    if (m_fd >= 0)
        return true;
    const sigset_t set = terminationSet();
    m_fd = ::signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
    if (m_fd < 0)
        return false;
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readSignal);
    return true;
}

void TerminationSignals::readSignal()
{
    signalfd_siginfo info;
    // The descriptor is non-blocking: the loop reads every pending signal and ends when read
    // returns less than a full record.
    while (::read(m_fd, &info, sizeof info) == static_cast<ssize_t>(sizeof info))
        emit terminationRequested(static_cast<int>(info.ssi_signo));
}

} // namespace velocan::platform
