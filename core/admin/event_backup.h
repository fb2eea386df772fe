#pragma once

#include "core/status.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QTimer>

namespace velocan {

class Session;

// Copies the current event's files into a backup folder at a fixed interval. The folders and the
// interval live in the session's shared state (BackupQuelle, BackupZiel, BackupIntervall) for as
// long as the backup runs; nothing of it is stored in the configuration file.
class EventBackup : public QObject {
    Q_OBJECT
public:
    static constexpr int kMinSeconds = 60;
    static constexpr int kMaxSeconds = 300;
    // The interval the configuration window proposes before the backup was ever started.
    static constexpr int kFirstSeconds = 90;

    explicit EventBackup(Session& session, QObject* parent = nullptr);

    // The files of the event `eventFile` (names only), in the order they are copied: the event
    // file and its companions.
    static QStringList backupFileNames(const QString& eventFile);
    // What the configuration window proposes: the event file's folder, and the last backup folder
    // or "Backup/<name of the event's folder>/" below the program folder. Both end with "/".
    static QString proposedSource(const QString& eventFile);
    static QString proposedTarget(const QString& programmPfad, const QString& eventFile, const QString& backupZiel);
    // An interval held to 60 ... 300 seconds.
    static int clampSeconds(int seconds);
    // Why a pair of folders cannot be used, in German; empty when they can.
    static QString checkFolders(const QString& source, const QString& target);

    // The timer's interval in seconds (kFirstSeconds until the first start).
    int intervalSeconds() const { return m_timer.interval() / 1000; }
    bool isRunning() const { return m_timer.isActive(); }

    // "&Start": takes the folders and the interval (held to its limits), creates the backup folder,
    // runs one backup at once and starts the timer. Gives a German message and changes nothing
    // when the folders cannot be used.
    QString start(const QString& source, const QString& target, int seconds);
    // "Sto&p": stops the timer and forgets the folders.
    void stop();

    struct Outcome {
        QStringList copied; // file names
        QStringList failed; // file names whose copy did not complete; the last good copy stays
        QStringList reasons; // for each failed file, why (German)
        bool complete() const { return failed.isEmpty(); }
    };
    // One backup run (also on every tick of the timer). Each file is written beside its copy under
    // a temporary name and renamed over it only when complete, so an interrupted run leaves the
    // last good copy. The time of the last backup moves on only when every file was copied. The
    // first incomplete run after a complete one (or after "&Start") tells the user why through the
    // prompter; the runs that fail after it only show it in the backup panel, until one succeeds.
    Outcome Backup();
    // One copy, through the program's file writer: the target stays untouched when the source
    // cannot be read or the copy cannot be written, synced and put in place completely.
    static Status CopyFiles(const QString& sourceFile, const QString& destFile);

    // Times of the last complete backup and of the next one; invalid before the first.
    QTime lastBackup() const { return m_last; }
    QTime nextBackup() const { return m_next; }

signals:
    void started();
    void stopped();
    // After every run: `outcome` tells whether it was complete.
    void backupRun(const velocan::EventBackup::Outcome& outcome);

private:
    void sendResultsHint();

    Session& m_session;
    QTimer m_timer;
    QTime m_last;
    QTime m_next;
    bool m_failureTold = false;
};

} // namespace velocan
