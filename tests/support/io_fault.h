#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QtGlobal>

namespace velocan::test {

// A disk fault that the preloaded library io_fault_shim.c plays: the calls named in `calls` on the
// files whose path contains `path` fail with `error`. See io_fault_shim.c for the names.
struct IoFault {
    QString path;
    QString calls
        = QStringLiteral("write"); // "write", "fsync", "rename", "close", "read", "create", or several with ','
    QString error = QStringLiteral("ENOSPC"); // or "EIO", "EROFS", "EMFILE"
    qint64 writeBytes = 0; // bytes the files still take before the disk is full
};

// The built library.
inline QString ioFaultShimPath() { return QStringLiteral(VELOCAN_IO_FAULT_SHIM); }

// The environment of a child process that runs with the library preloaded and `fault` set.
inline void addIoFault(QProcessEnvironment& env, const IoFault& fault)
{
    const QString preload = env.value(QStringLiteral("LD_PRELOAD"));
    if (!preload.split(u':').contains(ioFaultShimPath()))
        env.insert(
            QStringLiteral("LD_PRELOAD"), preload.isEmpty() ? ioFaultShimPath() : ioFaultShimPath() + u':' + preload);
    env.insert(QStringLiteral("VELOCAN_IO_FAULT_PATH"), fault.path);
    env.insert(QStringLiteral("VELOCAN_IO_FAULT_CALLS"), fault.calls);
    env.insert(QStringLiteral("VELOCAN_IO_FAULT_ERRNO"), fault.error);
    env.insert(QStringLiteral("VELOCAN_IO_FAULT_WRITE_BYTES"), QString::number(fault.writeBytes));
}

// The environment of a child process that kills itself (SIGKILL) right after its `writes`-th
// write to files whose path contains `path` has returned: a kill at the moment that matters.
inline void addKillAfterWrites(QProcessEnvironment& env, const QString& path, int writes)
{
    const QString preload = env.value(QStringLiteral("LD_PRELOAD"));
    if (!preload.split(u':').contains(ioFaultShimPath()))
        env.insert(
            QStringLiteral("LD_PRELOAD"), preload.isEmpty() ? ioFaultShimPath() : ioFaultShimPath() + u':' + preload);
    env.insert(QStringLiteral("VELOCAN_IO_KILL_PATH"), path);
    env.insert(QStringLiteral("VELOCAN_IO_KILL_AFTER"), QString::number(writes));
}

// True when this process runs with the library preloaded (a test executable built with
// IO_FAULTS starts itself again with it; see io_fault_preload.cpp).
bool ioFaultShimLoaded();

// In a process with the library preloaded: the fault holds from construction to destruction.
// Child processes started meanwhile inherit it.
class ScopedIoFault {
public:
    explicit ScopedIoFault(const IoFault& fault)
    {
        qputenv("VELOCAN_IO_FAULT_CALLS", fault.calls.toLatin1());
        qputenv("VELOCAN_IO_FAULT_ERRNO", fault.error.toLatin1());
        qputenv("VELOCAN_IO_FAULT_WRITE_BYTES", QByteArray::number(fault.writeBytes));
        // A new fault counts its bytes from 0.
        qputenv(
            "VELOCAN_IO_FAULT_SERIAL", QByteArray::number(qEnvironmentVariableIntValue("VELOCAN_IO_FAULT_SERIAL") + 1));
        // Last: the path switches the fault on.
        qputenv("VELOCAN_IO_FAULT_PATH", fault.path.toLocal8Bit());
    }
    ~ScopedIoFault() { clear(); }
    ScopedIoFault(const ScopedIoFault&) = delete;
    ScopedIoFault& operator=(const ScopedIoFault&) = delete;

    // The disk works again (the fault cleared before the object ends).
    static void clear() { qunsetenv("VELOCAN_IO_FAULT_PATH"); }
};

} // namespace velocan::test
