#pragma once

#include <QObject>

class QSocketNotifier;

namespace velocan::platform {

// Turns SIGTERM and SIGINT into a Qt signal on the event loop, so that a `kill` or Ctrl+C ends
// the program the way closing its main window does. Only one instance may exist.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

    // Installs the handlers for SIGTERM and SIGINT. Libraries that install handlers of their own
    // (the database client does when it first attaches) replace ours, so call this after them.
    bool install();

signals:
    void terminationRequested(int signalNumber);

private:
    void readSignal();

    QSocketNotifier* m_notifier = nullptr;
};

} // namespace velocan::platform
