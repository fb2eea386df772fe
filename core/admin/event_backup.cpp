/*
 * Copies an event's side files from a source folder to a backup folder on a QTimer. start checks
 * the folders, creates the target, and stores the interval and both folders in the session's
 * shared state. It then runs one backup at once and starts the timer. Backup reads the folders
 * back from that state, so after stop clears them a tick does nothing. A run collects the copied
 * and failed names, sets the next time and, on a server, tells the stations that results exist; an
 * incomplete run raises one error until a run succeeds or start is called again.
 */
#include "core/admin/event_backup.h"

#include "core/file_writer.h"
#include "core/network/client_part.h"
#include "core/network/protocol_records.h"
#include "core/network/server_sockets.h"
#include "core/program_folder.h"
#include "core/prompter.h"
#include "core/session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace velocan {

namespace {

    QString withSlash(const QString& folder)
    {
        // An empty folder stays empty, so callers can tell that none was given; otherwise the
        // trailing slash lets file names be appended directly.
        if (folder.isEmpty() || folder.endsWith(u'/'))
            return folder;
        return folder + u'/';
    }

} // namespace

EventBackup::EventBackup(Session& session, QObject* parent)
    : QObject(parent)
    , m_session(session)
{
    // The timer is not started here; start sets the chosen interval before starting it.
    m_timer.setInterval(kFirstSeconds * 1000);
    connect(&m_timer, &QTimer::timeout, this, [this] { Backup(); });
}

QStringList EventBackup::backupFileNames(const QString& eventFile)
{
    const QString name = QFileInfo(eventFile).fileName();
    // Drops the last four characters, the dot and the extension, so "Lauf.abc" gives "Lauf"; a
    // name shorter than four characters gives an empty base.
    const QString base = name.left(qMax<qsizetype>(0, name.size() - 4));
    return { base + QStringLiteral(".vca"), base + QStringLiteral(".vrz"), base + QStringLiteral(".log"),
        base + QStringLiteral(".vsf"), base + QStringLiteral("_Fehler.err") };
}

QString EventBackup::proposedSource(const QString& eventFile)
{
    if (eventFile.isEmpty())
        return {};
    return withSlash(QFileInfo(eventFile).absolutePath());
}

QString EventBackup::proposedTarget(const QString& programmPfad, const QString& eventFile, const QString& backupZiel)
{
    if (!backupZiel.isEmpty())
        return withSlash(backupZiel);
    // Without a target, the backup goes below the program folder's Backup folder, into a subfolder
    // named after the event file's folder. Example: program /p and event /x/Lauf/e.abc give
    // /p/Backup/Lauf/.
    const QString root = withSlash(programmPfad) + QStringLiteral("Backup/");
    if (eventFile.isEmpty())
        return root;
    return withSlash(root + QFileInfo(eventFile).absoluteDir().dirName());
}

int EventBackup::clampSeconds(int seconds) { return qBound(kMinSeconds, seconds, kMaxSeconds); }

QString EventBackup::checkFolders(const QString& source, const QString& target)
{
    if (source.trimmed().isEmpty())
        return QStringLiteral("Bitte geben Sie einen Quellordner an.");
    if (target.trimmed().isEmpty())
        return QStringLiteral("Bitte geben Sie einen Sicherungsordner an.");
    if (!QFileInfo(source).isDir())
        return QStringLiteral("Der Quellordner \"%1\" existiert nicht.").arg(source);
    // Copying a folder onto itself would truncate the event's own files.
    if (resolvedPath(source) == resolvedPath(target))
        return QStringLiteral("Der Sicherungsordner darf nicht der Quellordner sein.");
    // A missing target passes, because start creates it; only an existing path that is not a
    // folder is refused.
    if (QFileInfo(target).exists() && !QFileInfo(target).isDir())
        return QStringLiteral("\"%1\" ist kein Ordner.").arg(target);
    return {};
}

QString EventBackup::start(const QString& source, const QString& target, int seconds)
{
    const QString problem = checkFolders(source, target);
    if (!problem.isEmpty())
        return problem;
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(target))
        return QStringLiteral("Der Sicherungsordner \"%1\" konnte nicht angelegt werden.").arg(target);
    const int interval = clampSeconds(seconds);
    // Stopping first makes the countdown run from now with the new interval.
    m_timer.stop();
    m_timer.setInterval(interval * 1000);
    m_failureTold = false;
    SharedState& state = m_session.state();
    // The shared state keeps the interval as a fraction of a day, so 300 seconds are stored as
    // about 0.00347.
    state.BackupIntervall = interval / 86400.0;
    state.BackupQuelle = withSlash(source);
    state.BackupZiel = withSlash(target);
    emit started();
    // The first backup runs at once, before the timer's first tick.
    Backup();
    m_timer.start();
    return {};
}

void EventBackup::stop()
{
    m_timer.stop();
    // Null times show that no backup is scheduled.
    m_last = QTime();
    m_next = QTime();
    m_session.state().BackupQuelle.clear();
    m_session.state().BackupZiel.clear();
    emit stopped();
}

Status EventBackup::CopyFiles(const QString& sourceFile, const QString& destFile)
{
    return copyWholeFile(sourceFile, destFile);
}

EventBackup::Outcome EventBackup::Backup()
{
    Outcome outcome;
    const SharedState& state = m_session.state();
    const QString source = state.BackupQuelle;
    const QString target = state.BackupZiel;
    // With the folders cleared by stop, or never set, a tick copies nothing and emits nothing.
    if (source.isEmpty() || target.isEmpty())
        return outcome;
    for (const QString& name : backupFileNames(m_session.document().WettkampfDateiName())) {
        // A file that does not exist is skipped and counts as neither copied nor failed.
        if (!QFileInfo::exists(source + name))
            continue;
        if (const Status copied = CopyFiles(source + name, target + name)) {
            outcome.copied << name;
        } else {
            outcome.failed << name;
            outcome.reasons << copied.message;
        }
    }
    // On failure m_last keeps the time of the last good backup; only a complete run moves it.
    if (outcome.complete()) {
        m_last = QTime::currentTime();
        // The next time is the timer interval later, in seconds; QTime wraps past midnight.
        m_next = m_last.addSecs(m_timer.interval() / 1000);
        m_failureTold = false;
    } else {
        // The copy that failed is tried again at the next tick.
        m_next = QTime::currentTime().addSecs(m_timer.interval() / 1000);
    }
    sendResultsHint();
    emit backupRun(outcome);
    if (!outcome.complete() && !m_failureTold) {
        // Told once, not at every tick while the disk stays full: the panel keeps showing it.
        m_failureTold = true;
        m_session.prompter().error(
            QStringLiteral("Das Backup ist unvollständig:\n\r%1\n\rDie bisherigen Sicherungskopien dieser Dateien "
                           "bleiben erhalten. Das Backup wird beim nächsten Mal (%2) wiederholt.")
                .arg(outcome.reasons.join(QStringLiteral("\n\r")), m_next.toString(QStringLiteral("HH:mm:ss"))));
    }
    return outcome;
}

void EventBackup::sendResultsHint()
{
    SharedState& state = m_session.state();
    if (state.Netzmodus != NetworkRole::Server)
        return;
    // The stations take it like the reply to a stored result and set their results flag.
    state.ErgebnisseVorhanden = true;
    NetzAntwort antwort;
    antwort.Antwort = replies::Einzelergebnis.toString();
    // The server's own station is number 0, also before its client part has logged on.
    antwort.ClientID = qMax(0, m_session.client().ClientID());
    antwort.Startnummer = -1;
    m_session.serverSockets().sendToPort(ServerPort::Requests, antwort);
}

} // namespace velocan
