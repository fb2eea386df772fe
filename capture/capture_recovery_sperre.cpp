// The locks of the kept files, what piles up of them, and the note of a copy saved here.
//
// A lock is a file beside the kept file: "<pid>", "<program>", "<computer>", the computer's id and
// its boot's id, one a line (as the locks of earlier versions were written, so that both read each
// other's). A program holds the lock file's own lock (flock) for as long as it holds the lock: it
// takes it on a file of its own before that file is put in place under the lock's name (a hard
// link, which fails when the name is taken), so that no lock is ever seen at its name half made.
// Where a folder takes no hard link, the lock is created at its name, then locked and written, and
// the maker looks afterwards whether the file at the name is still its own: one that another
// station took for a killed run's meanwhile is given up, and the maker looks again.
//
// Another's lock is judged "ended" only while this holds the lock's own lock on the very file at
// its name; then nobody can make or hold it meanwhile. A lock is this computer's only when both the
// computer's name and its id match: one of another computer is never judged by its file lock (a
// folder two computers share need not pass file locks between them), it is named, and taken only
// on the user's word.
#include "capture/capture_recovery.h"

#include "capture/capture_recovery_internal.h"
#include "core/program_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSysInfo>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

namespace velocan::capturerecovery {

namespace {

    // For tests: every lock made at its name at once, as in a folder that takes no hard link.
    bool g_ohneLink = false;

    // What a lock file says of its program.
    struct SperrInhalt {
        bool lesbar = false; // a pid, a program and a computer: otherwise empty or damaged
        qint64 pid = 0;
        QString programm;
        QString rechner;
        QByteArray rechnerId;
        QByteArray bootId;
    };

    SperrInhalt sperreAus(const QByteArray& bytes)
    {
        SperrInhalt s;
        const QList<QByteArray> teile = bytes.split('\n');
        if (teile.size() < 3)
            return s;
        bool ok = false;
        s.pid = teile.at(0).toLongLong(&ok);
        s.programm = QString::fromUtf8(teile.at(1));
        s.rechner = QString::fromUtf8(teile.at(2));
        s.rechnerId = teile.value(3);
        s.bootId = teile.value(4);
        s.lesbar = ok && s.pid > 0 && !s.rechner.isEmpty();
        return s;
    }

    SperrInhalt sperreLesen(int fd)
    {
        char buffer[4096];
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, 0);
        return n > 0 ? sperreAus(QByteArray(buffer, static_cast<qsizetype>(n))) : SperrInhalt {};
    }

    // The program a process runs ("Zezavev"), as the lock names it.
    QString programmVon(qint64 pid)
    {
        QString exe = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid));
        if (exe.endsWith(QStringLiteral(" (deleted)")))
            exe.chop(10);
        return QFileInfo(exe).fileName();
    }

    QByteArray eigenerInhalt()
    {
        const qint64 pid = QCoreApplication::applicationPid();
        return QByteArray::number(pid) + '\n' + programmVon(pid).toUtf8() + '\n' + QSysInfo::machineHostName().toUtf8()
            + '\n' + QSysInfo::machineUniqueId() + '\n' + QSysInfo::bootUniqueId() + '\n';
    }

    // Both the computer's name and its id: two computers set up from one disk image share the id,
    // two computers may share a name.
    bool vonDiesemRechner(const SperrInhalt& s)
    {
        return s.rechner == QSysInfo::machineHostName() && s.rechnerId == QSysInfo::machineUniqueId();
    }

    // Whether the program the lock names runs on this computer (since its start, with the same
    // program): a lock of this computer whose file lock is free may still be held where file locks
    // do nothing.
    bool laeuft(const SperrInhalt& s)
    {
        if (!s.lesbar || !vonDiesemRechner(s))
            return false;
        if (!s.bootId.isEmpty() && !QSysInfo::bootUniqueId().isEmpty() && s.bootId != QSysInfo::bootUniqueId())
            return false; // this computer started anew since
        if (s.pid == QCoreApplication::applicationPid())
            return true;
        if (s.pid > std::numeric_limits<pid_t>::max() || (::kill(static_cast<pid_t>(s.pid), 0) != 0 && errno != EPERM))
            return false;
        // Another program may have the number now.
        const QString programm = programmVon(s.pid);
        return programm.isEmpty() || s.programm.isEmpty() || programm == s.programm;
    }

    bool dieselbeDatei(int fd, const QString& pfad)
    {
        struct stat offen { };
        struct stat dort { };
        return ::fstat(fd, &offen) == 0 && ::stat(QFile::encodeName(pfad).constData(), &dort) == 0
            && offen.st_dev == dort.st_dev && offen.st_ino == dort.st_ino;
    }

    Halter nurArt(Halter::Art art)
    {
        Halter h;
        h.art = art;
        return h;
    }

    Halter gehaltenVon(const SperrInhalt& s)
    {
        Halter h;
        h.art = s.lesbar && vonDiesemRechner(s) && s.pid == QCoreApplication::applicationPid()
            ? Halter::Art::DiesesProgramm
            : Halter::Art::AndereStation;
        return h;
    }

    // Who holds the lock file `lock`. The lock of a run of this computer that ended (an empty or
    // damaged one too: a kill while it was made) is judged so only while this holds the lock's own
    // file lock on the very file at the name, and, with `entfernen`, removed then.
    Halter ansehen(const QString& lock, bool entfernen)
    {
        const QByteArray name = QFile::encodeName(lock);
        // The name may change hands meanwhile: looked at again, a few times.
        for (int versuch = 0; versuch < 8; ++versuch) {
            const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) {
                if (errno == ENOENT)
                    return {};
                return nurArt(Halter::Art::AndereStation); // cannot be looked at: left as it is
            }
            const auto zu = qScopeGuard([fd] { ::close(fd); });
            SperrInhalt s = sperreLesen(fd);
            const auto andererRechner = [&lock](const SperrInhalt& inhalt) {
                return Halter { Halter::Art::AndererRechner, inhalt.rechner, QFileInfo(lock).lastModified() };
            };
            // Another computer's whatever its file lock shows.
            if (s.lesbar && !vonDiesemRechner(s))
                return andererRechner(s);
            if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
                return gehaltenVon(s); // held, or being made right now
            // The file lock is this one's now (or the folder takes none): still the file at the name?
            if (!dieselbeDatei(fd, lock)) {
                if (!QFileInfo::exists(lock))
                    return {};
                continue;
            }
            s = sperreLesen(fd);
            if (s.lesbar && !vonDiesemRechner(s))
                return andererRechner(s);
            if (laeuft(s))
                return gehaltenVon(s);
            if (entfernen)
                (void)::unlink(name.constData());
            return {};
        }
        return nurArt(Halter::Art::AndereStation);
    }

    enum class Gemacht {
        Ja, // held: the lock file is this one's, under its own lock
        Besetzt, // a lock is there
        Nochmal, // another took the name meanwhile: look again
        Fehler, // it cannot be made
    };

    bool linkNichtMoeglich(int fehler)
    {
        return fehler == EPERM || fehler == EOPNOTSUPP || fehler == ENOSYS || fehler == EMLINK;
    }

    bool schreiben(int fd, const QByteArray& inhalt)
    {
        qsizetype geschrieben = 0;
        while (geschrieben < inhalt.size()) {
            const ssize_t n
                = ::write(fd, inhalt.constData() + geschrieben, static_cast<size_t>(inhalt.size() - geschrieben));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            geschrieben += n;
        }
        (void)::fdatasync(fd);
        return true;
    }

    // The lock made at its name at once: created, locked, written, and then still the file there.
    Gemacht amNamenMachen(const QByteArray& name, const QString& lock, int& fd, int& fehler)
    {
        fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            fehler = errno;
            return fehler == EEXIST ? Gemacht::Besetzt : Gemacht::Fehler;
        }
        const bool gesperrt = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (!gesperrt && errno == EWOULDBLOCK) {
            // Another station judges it right now (it took it for a killed run's).
            ::close(fd);
            fd = -1;
            return Gemacht::Nochmal;
        }
        if (!schreiben(fd, eigenerInhalt())) {
            fehler = errno;
            if (dieselbeDatei(fd, lock))
                (void)::unlink(name.constData());
            ::close(fd);
            fd = -1;
            return Gemacht::Fehler;
        }
        if (!dieselbeDatei(fd, lock)) {
            // Taken meanwhile for a killed run's and removed: another holds the name now.
            ::close(fd);
            fd = -1;
            return Gemacht::Nochmal;
        }
        return Gemacht::Ja;
    }

    // The lock made on a file of its own, locked and written there, then put in place under the
    // lock's name: nobody ever sees it at the name without its file lock or its lines.
    Gemacht machen(const QString& lock, int& fd, int& fehler)
    {
        fd = -1;
        fehler = 0;
        const QByteArray name = QFile::encodeName(lock);
        if (g_ohneLink)
            return amNamenMachen(name, lock, fd, fehler);
        QByteArray neu;
        for (int n = 0; fd < 0; ++n) {
            neu = QFile::encodeName(
                QStringLiteral("%1.%2-%3.neu").arg(lock).arg(QCoreApplication::applicationPid()).arg(n));
            fd = ::open(neu.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd < 0 && (errno != EEXIST || n >= 16)) {
                fehler = errno;
                return Gemacht::Fehler;
            }
        }
        const auto weg = [&] {
            (void)::unlink(neu.constData());
            ::close(fd);
            fd = -1;
        };
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
            // Judged a leftover by another station's tidying just now: made again.
            ::close(fd);
            fd = -1;
            return Gemacht::Nochmal;
        }
        if (!schreiben(fd, eigenerInhalt())) {
            fehler = errno;
            weg();
            return Gemacht::Fehler;
        }
        if (::linkat(AT_FDCWD, neu.constData(), AT_FDCWD, name.constData(), 0) != 0) {
            fehler = errno;
            weg();
            if (fehler == EEXIST)
                return Gemacht::Besetzt;
            if (fehler == ENOENT)
                return Gemacht::Nochmal; // the own file removed by another's tidying: made again
            if (linkNichtMoeglich(fehler))
                return amNamenMachen(name, lock, fd, fehler);
            return Gemacht::Fehler;
        }
        (void)::unlink(neu.constData());
        return Gemacht::Ja;
    }

    const QString kKopieKey = QStringLiteral("Kopie=");

} // namespace

void sperrenOhneLink(bool ja) { g_ohneLink = ja; }

Halter halter(const QString& path) { return ansehen(detail::lockPath(path), true); }

bool gehalten(const QString& path)
{
    const Halter::Art art = halter(path).art;
    return art == Halter::Art::AndereStation || art == Halter::Art::AndererRechner;
}

Sperre::Sperre(const QString& path)
    : m_pfad(path)
{
    if (path.isEmpty())
        return;
    for (int n = 0, versuche = 0; n < 1000; ++n) {
        const QString candidate = n == 0 ? path : detail::besideName(path, n);
        // Beside the event's name only a name without a file: a file there was left by another
        // list, which the opening takes over.
        if (n > 0 && QFileInfo::exists(candidate))
            continue;
        const QString lock = detail::lockPath(candidate);
        int fehler = 0;
        switch (machen(lock, m_fd, fehler)) {
        case Gemacht::Ja:
            m_pfad = candidate;
            m_lock = lock;
            return;
        case Gemacht::Nochmal:
            if (++versuche < 16)
                --n;
            continue;
        case Gemacht::Besetzt: {
            // A lock of a run that ended goes (judged under its file lock), and the name is tried again.
            const Halter h = ansehen(lock, true);
            if (h.art == Halter::Art::Keiner && ++versuche < 16) {
                --n;
                continue;
            }
            if (h.art == Halter::Art::DiesesProgramm) {
                // This program's list of the event holds it already (one list per event).
                m_pfad = candidate;
                return;
            }
            continue; // another station's, or another computer's: beside it
        }
        case Gemacht::Fehler:
            // No lock: never the name another station or computer may hold. The list goes to a name
            // of this run beside it, which the next opening takes over as this event's.
            m_pfad = detail::besideName(path, static_cast<int>(QCoreApplication::applicationPid()));
            m_fehler = QStringLiteral("Die Sperre „%1“ konnte nicht angelegt werden (%2). Was diese Station für die "
                                      "Veranstaltung bewahrt, führt sie deshalb unter „%3“, nicht unter dem Namen, "
                                      "den eine andere Station oder ein anderer Rechner halten kann; das nächste "
                                      "Öffnen der Veranstaltung übernimmt es von dort.")
                           .arg(lock, QString::fromLocal8Bit(std::strerror(fehler)), m_pfad);
            return;
        }
    }
}

Sperre::~Sperre()
{
    if (m_fd < 0)
        return;
    // Still the file at the name (a lock taken on the user's word at another computer is gone).
    if (dieselbeDatei(m_fd, m_lock))
        (void)::unlink(QFile::encodeName(m_lock).constData());
    ::close(m_fd);
}

void aufraeumen(const QString& programmPfad)
{
    if (programmPfad.isEmpty())
        return;
    const QDir folder(programmPfad);
    const QStringList dateien = detail::dateien(programmPfad);
    // The locks of runs that ended, what a kill while one was made left ("….lck.<n>.neu") and what a
    // kill while one was removed by an earlier version left ("….lck.rmlock", itself a lock): the
    // innermost first.
    QStringList sperren;
    for (const QString& name : dateien)
        if (name.startsWith(QStringLiteral("~Sperre_")) && name.contains(QStringLiteral(".lck")))
            sperren.append(name);
    std::sort(sperren.begin(), sperren.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& name : std::as_const(sperren))
        (void)ansehen(folder.filePath(name), true);
    // The notes of events saved under another path whose former path keeps nothing here any more.
    // Found by their names as text (a file name may hold any letter a folder allows: "[", "*", "?").
    for (const QString& name : dateien) {
        if (!name.startsWith(u'~' + kKopie + u'_') || !name.endsWith(QStringLiteral(".tmp")))
            continue;
        const QString note = folder.filePath(name);
        const Inhalt inhalt = read(note, {});
        if (!inhalt.status.ok() && inhalt.status.error != Status::Error::NotFound)
            continue; // when in doubt, kept
        bool haeltNochEtwas = false;
        if (!inhalt.leer && !inhalt.von.leer()) {
            for (const QString& kind : { kOutbox, kTimingLog, kManualErrorList })
                haeltNochEtwas = haeltNochEtwas
                    || !detail::dateienDerVeranstaltung(dateien, path(programmPfad, inhalt.von.pfad, kind)).isEmpty();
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
