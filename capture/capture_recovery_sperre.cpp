// The locks of the kept files, what piles up of them, and the note of a copy saved here.
#include "capture/capture_recovery.h"

#include "capture/capture_recovery_internal.h"
#include "core/program_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace velocan::capturerecovery {

namespace {

    // What a lock file says of its program: the lines "<pid>", "<program>", "<computer>" and the
    // computer's own id, as the locks of the file system's lock class are written.
    struct SperrInhalt {
        bool lesbar = false;
        qint64 pid = 0;
        QString rechner;
        QByteArray rechnerId;
    };
    SperrInhalt sperreLesen(const QString& lock)
    {
        SperrInhalt s;
        QFile f(lock);
        if (!f.open(QIODevice::ReadOnly))
            return s;
        const QList<QByteArray> teile = f.read(4096).split('\n');
        if (teile.size() < 3)
            return s;
        bool ok = false;
        s.pid = teile.at(0).toLongLong(&ok);
        s.rechner = QString::fromUtf8(teile.at(2));
        if (teile.size() >= 4)
            s.rechnerId = teile.at(3);
        s.lesbar = ok && s.pid > 0;
        return s;
    }

    bool andererRechner(const SperrInhalt& s)
    {
        if (!s.rechnerId.isEmpty() && !QSysInfo::machineUniqueId().isEmpty())
            return s.rechnerId != QSysInfo::machineUniqueId();
        return s.rechner != QSysInfo::machineHostName();
    }

    // The lock of a program that ended goes; true when there is none (any more). A program holds
    // the lock file's own lock (flock) as long as it holds the lock, from right after the file was
    // made: a lock file whose own lock is free belongs to a program that ended, whatever it says,
    // also when it is empty (a kill between its making and its write) or damaged. The lock of another
    // computer is never looked at so (its lock may not reach this computer through a shared folder).
    bool beendeteEntfernen(const QString& lock)
    {
        const auto vonHier = [&lock] {
            const SperrInhalt s = sperreLesen(lock);
            return !s.lesbar || !andererRechner(s);
        };
        if (!QFileInfo::exists(lock))
            return true;
        if (!vonHier())
            return false;
        const QByteArray name = QFile::encodeName(lock);
        const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return !QFileInfo::exists(lock);
        bool weg = false;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK) {
            // Looked at again while this holds its lock: written meanwhile, it is still this computer's.
            weg = vonHier() && ::unlink(name.constData()) == 0;
        }
        ::close(fd);
        return weg;
    }

    std::unique_ptr<QLockFile> lockFor(const QString& lock)
    {
        auto l = std::make_unique<QLockFile>(lock);
        // Only a lock whose program has ended is stale: a station left running for days keeps its
        // list however old the lock file is.
        l->setStaleLockTime(0);
        return l;
    }

    // Who holds the lock file `lock`; the lock of a program that ended goes on the way.
    Halter halterDerSperre(const QString& lock)
    {
        Halter h;
        if (beendeteEntfernen(lock))
            return h;
        const SperrInhalt s = sperreLesen(lock);
        if (s.lesbar && andererRechner(s)) {
            h.art = Halter::Art::AndererRechner;
            h.rechner = s.rechner;
            h.seit = QFileInfo(lock).lastModified();
            return h;
        }
        // Held on this computer (one that cannot be read yet is being made right now).
        h.art = s.lesbar && s.pid == QCoreApplication::applicationPid() ? Halter::Art::DiesesProgramm
                                                                        : Halter::Art::AndereStation;
        return h;
    }

    const QString kKopieKey = QStringLiteral("Kopie=");

} // namespace

Halter halter(const QString& path) { return halterDerSperre(detail::lockPath(path)); }

bool gehalten(const QString& path)
{
    const Halter::Art art = halter(path).art;
    return art == Halter::Art::AndereStation || art == Halter::Art::AndererRechner;
}

Sperre::Sperre(const QString& path)
    : m_pfad(path)
{
    for (int n = 0; !path.isEmpty(); ++n) {
        const QString candidate = n == 0 ? path : detail::besideName(path, n);
        // Beside the event's name only a name without a file: a file there was left by another
        // list, which the opening takes over.
        if (n > 0 && QFileInfo::exists(candidate))
            continue;
        const QString lock = detail::lockPath(candidate);
        (void)beendeteEntfernen(lock); // the lock of a program that ended is free
        std::unique_ptr<QLockFile> l = lockFor(lock);
        if (l->tryLock(0)) {
            m_pfad = candidate;
            m_lock = std::move(l);
            return;
        }
        if (l->error() != QLockFile::LockFailedError || halterDerSperre(lock).art == Halter::Art::DiesesProgramm) {
            m_pfad = candidate;
            return;
        }
    }
}

Sperre::~Sperre() = default;

void aufraeumen(const QString& programmPfad)
{
    if (programmPfad.isEmpty())
        return;
    const QDir folder(programmPfad);
    // The locks of runs that ended, and what a kill while one was removed left beside it
    // ("….lck.rmlock", itself a lock): the innermost first.
    QStringList sperren = folder.entryList({ QStringLiteral("~Sperre_*.lck*") }, QDir::Files | QDir::Hidden);
    std::sort(sperren.begin(), sperren.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& name : std::as_const(sperren))
        (void)beendeteEntfernen(folder.filePath(name));
    // The notes of events saved under another path whose former path keeps nothing here any more.
    for (const QString& name :
        folder.entryList({ QStringLiteral("~%1_*.tmp").arg(kKopie) }, QDir::Files | QDir::Hidden)) {
        const QString note = folder.filePath(name);
        const Inhalt inhalt = read(note, {});
        if (!inhalt.status.ok() && inhalt.status.error != Status::Error::NotFound)
            continue; // when in doubt, kept
        bool haeltNochEtwas = false;
        if (!inhalt.leer && !inhalt.von.leer()) {
            const QString base
                = QFileInfo(path(programmPfad, inhalt.von.pfad, kKopie)).completeBaseName().mid(kKopie.size() + 2);
            for (const QString& kind : { kOutbox, kTimingLog, kManualErrorList })
                haeltNochEtwas = haeltNochEtwas
                    || !folder.entryList({ QStringLiteral("~%1_%2*.tmp").arg(kind, base) }, QDir::Files | QDir::Hidden)
                            .isEmpty();
        }
        if (!haeltNochEtwas)
            QFile::remove(note);
    }
}

Status gespeichertUnter(const QString& programmPfad, const Veranstaltung& quelle, const QString& kopie)
{
    if (programmPfad.isEmpty() || quelle.leer() || kopie.isEmpty())
        return {};
    const QString ziel = resolvedPath(kopie);
    if (ziel == quelle.pfad)
        return {};
    return write(path(programmPfad, ziel, kKopie), quelle, { kKopieKey + detail::pfadKodiert(ziel) });
}

namespace detail {

    std::optional<Veranstaltung> quelleDerKopie(const QString& programmPfad, const Veranstaltung& kopie)
    {
        const Inhalt inhalt = read(path(programmPfad, kopie.pfad, kKopie), {});
        if (!inhalt.status.ok() || inhalt.lines.isEmpty() || inhalt.von.leer()
            || inhalt.lines.first() != kKopieKey + pfadKodiert(kopie.pfad) || !inhalt.von.gleicheVeranstaltung(kopie))
            return std::nullopt;
        return inhalt.von;
    }

} // namespace detail

} // namespace velocan::capturerecovery
