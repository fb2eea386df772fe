#pragma once

#include <QObject>

class QSocketNotifier;

namespace velocan::platform {

// Turns SIGTERM and SIGINT into a Qt signal on the event loop, so that a `kill` or Ctrl+C ends
// the program the way closing its main window does. The two signals are blocked in every thread
// and read from a signal file descriptor: no handler runs inside the program, so neither ours nor
// the one the database client installs can interrupt it half-way. Only one instance may exist.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    // Blocks SIGTERM and SIGINT in the calling thread and in every thread it starts afterwards.
    // Call it first in main(), before any thread exists.
    static void blockInAllThreads();

    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

    // Starts reading the blocked signals; false when the descriptor cannot be opened.
    bool install();

signals:
    void terminationRequested(int signalNumber);

private:
    void readSignal();

    int m_fd = -1;
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace velocan::platform
