#include "capture/capture_recovery.h"

#include "core/event_document.h"
#include "core/event_header.h"
#include "core/event_identity.h"
#include "core/text_file.h"
#include "core/windows1252.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QSysInfo>

#include <optional>

namespace velocan::capturerecovery {

namespace {

    const QString kEventKey = QStringLiteral("Veranstaltung=");
    const QString kNameKey = QStringLiteral("Name=");
    const QString kDateKey = QStringLiteral("Datum=");
    const QString kPathKey = QStringLiteral("Pfad=");

    // The event named the same whether the path came with "./" or a doubled separator.
    QString eventKey(const QString& eventPath)
    {
        return eventPath.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(eventPath).absoluteFilePath());
    }

    // A text as it reads back from the Windows-1252 file (a character the code page lacks reads
    // back as another), so that what was written compares equal to what is read.
    QString asStored(const QString& text) { return windows1252::decode(windows1252::encode(text)); }

    QString hashOf(const QString& key)
    {
        return QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Md5).toHex().left(8));
    }

    // The path as the head's "Pfad=" line keeps it: '%' and the letters the code page lacks as
    // "%XX" of their UTF-8 bytes, everything else as it is.
    QString pfadKodiert(const QString& pfad)
    {
        QString text;
        for (qsizetype i = 0; i < pfad.size(); ++i) {
            const qsizetype n = pfad.at(i).isHighSurrogate() && i + 1 < pfad.size() ? 2 : 1;
            const QStringView zeichen = QStringView(pfad).mid(i, n);
            if (zeichen == u"%" || !windows1252::canEncode(zeichen))
                text += QString::fromLatin1(zeichen.toUtf8().toPercentEncoding());
            else
                text += zeichen;
            i += n - 1;
        }
        return text;
    }
    QString pfadGelesen(const QString& text)
    {
        return QString::fromUtf8(QByteArray::fromPercentEncoding(text.toUtf8()));
    }

    QString lockPath(const QString& path)
    {
        const QFileInfo info(path);
        QString base = info.completeBaseName();
        if (base.startsWith(u'~'))
            base.remove(0, 1);
        return info.dir().filePath(QStringLiteral("~Sperre_%1.lck").arg(base));
    }

    // "<name>_<n>.tmp" beside `path`.
    QString besideName(const QString& path, int n)
    {
        const QFileInfo info(path);
        return info.dir().filePath(QStringLiteral("%1_%2.%3").arg(info.completeBaseName()).arg(n).arg(info.suffix()));
    }

    // A free name beside `path` for a file moved aside: neither a file nor a list's lock there.
    QString asideName(const QString& path)
    {
        for (int n = 1;; ++n) {
            const QString candidate = besideName(path, n);
            if (!QFileInfo::exists(candidate) && !QFileInfo::exists(lockPath(candidate)))
                return candidate;
        }
    }

    // A lock this program holds itself (a test's second session on the same event; in the program
    // one list per event holds it): not another station's.
    bool vonDiesemProgramm(const QLockFile& lock)
    {
        qint64 pid = 0;
        QString host;
        QString app;
        return lock.getLockInfo(&pid, &host, &app) && pid == QCoreApplication::applicationPid()
            && host == QSysInfo::machineHostName();
    }

    std::unique_ptr<QLockFile> lockFor(const QString& path)
    {
        auto lock = std::make_unique<QLockFile>(lockPath(path));
        // Only a lock whose program has ended is stale: a station left running for days keeps its
        // list however old the lock file is.
        lock->setStaleLockTime(0);
        return lock;
    }

    // The head of an event file: enough bytes for the lines up to its date.
    std::optional<Veranstaltung> eventImKopf(const QString& pfad)
    {
        QFile f(pfad);
        if (!f.open(QIODevice::ReadOnly))
            return std::nullopt;
        const QByteArray bytes = f.read(4096);
        QStringList lines = textfile::splitLines(bytes);
        if (!f.atEnd() && !lines.isEmpty())
            lines.removeLast(); // cut short by the read
        return Veranstaltung::aus(pfad, lines);
    }

} // namespace

Veranstaltung Veranstaltung::aus(const QString& eventPath, const QStringList& wettkampfdatei)
{
    Veranstaltung v;
    v.pfad = eventKey(eventPath);
    v.name = eventheader::lineText(wettkampfdatei, 2);
    v.datum = eventheader::lineText(wettkampfdatei, 5);
    return v;
}

Veranstaltung Veranstaltung::aus(const EventDocument& document)
{
    return aus(document.WettkampfDateiName(), document.Wettkampfdatei());
}

bool Veranstaltung::gleicheVeranstaltung(const Veranstaltung& andere) const
{
    return sameEvent({ name, datum }, { andere.name, andere.datum });
}

bool haeltVeranstaltung(const Veranstaltung& event)
{
    if (!QFileInfo::exists(event.pfad))
        return false;
    const std::optional<Veranstaltung> dort = eventImKopf(event.pfad);
    return !dort || dort->gleicheVeranstaltung(event);
}

QString Veranstaltung::benennung() const
{
    if (name.isEmpty() && datum.isEmpty())
        return QStringLiteral("„%1“").arg(pfad);
    return QStringLiteral("„%1“ vom %2 (%3)").arg(name, datum, pfad);
}

QString path(const QString& programmPfad, const QString& eventPath, const QString& kind)
{
    const QString key = eventKey(eventPath);
    return QDir(programmPfad)
        .filePath(QStringLiteral("~%1_%2_%3.tmp").arg(kind, QFileInfo(key).completeBaseName(), hashOf(key)));
}

QStringList kopf(const Veranstaltung& event)
{
    return { kEventKey + event.pfad, kNameKey + event.name, kDateKey + event.datum,
        kPathKey + pfadKodiert(event.pfad) };
}

Inhalt read(const QString& path, const Veranstaltung& event)
{
    Inhalt inhalt;
    QStringList all;
    inhalt.status = textfile::readLines(path, all);
    if (!inhalt.status.ok()) {
        inhalt.herkunft = inhalt.status.error == Status::Error::NotFound ? Herkunft::Fehlt : Herkunft::Fremd;
        return inhalt;
    }
    if (all.isEmpty()) {
        // Created and never written: a run ended in between.
        inhalt.leer = true;
        return inhalt;
    }
    // The head: the event's path, then (since files carry what identifies the event) its name
    // and date. A file without them was written by an earlier version, which named the path only.
    if (!all.first().startsWith(kEventKey)) {
        inhalt.herkunft = Herkunft::OhneAngabe;
        inhalt.lines = all;
        return inhalt;
    }
    inhalt.von.pfad = all.first().mid(kEventKey.size());
    inhalt.von.pfadUngenau = true;
    qsizetype head = 1;
    const bool withIdentity = all.size() >= 3 && all.at(1).startsWith(kNameKey) && all.at(2).startsWith(kDateKey);
    if (withIdentity) {
        inhalt.von.name = all.at(1).mid(kNameKey.size());
        inhalt.von.datum = all.at(2).mid(kDateKey.size());
        head = 3;
        // Since files keep the path exactly; an earlier version's file has the first line only.
        if (all.size() >= 4 && all.at(3).startsWith(kPathKey)) {
            inhalt.von.pfad = pfadGelesen(all.at(3).mid(kPathKey.size()));
            inhalt.von.pfadUngenau = false;
            head = 4;
        }
    }
    inhalt.lines = all.mid(head);
    if (inhalt.lines.isEmpty()) {
        // A head alone: written by a run that ended before its first line.
        inhalt.herkunft = Herkunft::Fehlt;
        inhalt.leer = true;
        return inhalt;
    }
    if (!withIdentity)
        inhalt.herkunft = Herkunft::OhneAngabe;
    else if ((inhalt.von.pfadUngenau ? inhalt.von.pfad == asStored(event.pfad) : inhalt.von.pfad == event.pfad)
        && inhalt.von.gleicheVeranstaltung(event))
        inhalt.herkunft = Herkunft::Eigen;
    else
        inhalt.herkunft = Herkunft::Fremd;
    return inhalt;
}

Status write(const QString& path, const Veranstaltung& event, const QStringList& lines)
{
    if (lines.isEmpty()) {
        QFile f(path);
        if (!f.exists() || f.remove())
            return {};
        return { Status::Error::WriteFailed,
            QStringLiteral("Die Datei \"%1\" konnte nicht gelöscht werden (%2).").arg(path, f.errorString()) };
    }
    return textfile::writeLines(path, kopf(event) + lines);
}

Status nachziehen(const QString& programmPfad, const Veranstaltung& alt, const Veranstaltung& neu, const QString& kind)
{
    if (programmPfad.isEmpty() || alt.leer() || neu.pfad != alt.pfad || neu.gleicheVeranstaltung(alt))
        return {};
    const QString datei = path(programmPfad, alt.pfad, kind);
    if (!QFileInfo::exists(datei) || gehalten(datei))
        return {};
    const Inhalt inhalt = read(datei, alt);
    if (inhalt.herkunft != Herkunft::Eigen || inhalt.leer || inhalt.lines.isEmpty())
        return inhalt.status.error == Status::Error::NotFound ? Status {} : inhalt.status;
    return write(datei, neu, inhalt.lines);
}

Sperre::Sperre(const QString& path)
    : m_pfad(path)
{
    for (int n = 0; !path.isEmpty(); ++n) {
        const QString candidate = n == 0 ? path : besideName(path, n);
        // Beside the event's name only a name without a file: a file there was left by another
        // list, which the opening takes over.
        if (n > 0 && QFileInfo::exists(candidate))
            continue;
        std::unique_ptr<QLockFile> lock = lockFor(candidate);
        if (lock->tryLock(0)) {
            m_pfad = candidate;
            m_lock = std::move(lock);
            return;
        }
        if (lock->error() != QLockFile::LockFailedError || vonDiesemProgramm(*lock)) {
            m_pfad = candidate;
            return;
        }
    }
}

Sperre::~Sperre() = default;

bool gehalten(const QString& path)
{
    if (!QFileInfo::exists(lockPath(path)))
        return false;
    std::unique_ptr<QLockFile> lock = lockFor(path);
    // A lock that cannot be looked at counts as held: when in doubt, the file stays as it is.
    if (!lock->tryLock(0))
        return !vonDiesemProgramm(*lock);
    lock->unlock();
    return false;
}

QList<Fund> sichten(
    const QString& programmPfad, const Veranstaltung& event, const QString& kind, const QString& eigeneDatei)
{
    QList<Fund> funde;
    if (programmPfad.isEmpty() || event.leer() || eigeneDatei.isEmpty())
        return funde;
    // The hash in a file's name says at which path it was written (also for an earlier version's
    // file, whose head may read the same for two folders).
    const QRegularExpression name(
        QStringLiteral("^~%1_.*_([0-9a-f]{8})(?:_[0-9]+)?\\.tmp$").arg(QRegularExpression::escape(kind)));
    const QString hierHash = name.match(QFileInfo(path(programmPfad, event.pfad, kind)).fileName()).captured(1);

    // The caller's file, written for another event or for none: moved aside, so that this event's
    // next write does not replace it.
    QString beiseiteGelegt;
    const Inhalt hier = read(eigeneDatei, event);
    if (hier.leer)
        QFile::remove(eigeneDatei);
    if (hier.herkunft == Herkunft::Fremd || hier.herkunft == Herkunft::OhneAngabe) {
        Fund f { eigeneDatei, Fund::Art::Fremd, hier.herkunft, hier.von, hier.lines, false };
        const QString aside = asideName(path(programmPfad, event.pfad, kind));
        if (QFile::rename(f.pfad, aside)) {
            f.pfad = beiseiteGelegt = aside;
            f.beiseite = true;
        }
        funde.append(f);
    }

    const QDir folder(programmPfad);
    for (const QString& dateiname :
        folder.entryList({ QStringLiteral("~%1_*.tmp").arg(kind) }, QDir::Files | QDir::Hidden, QDir::Name)) {
        const QString file = folder.filePath(dateiname);
        const QRegularExpressionMatch m = name.match(dateiname);
        if (!m.hasMatch() || QFileInfo(file) == QFileInfo(eigeneDatei)
            || dateiname == QFileInfo(beiseiteGelegt).fileName() || gehalten(file))
            continue;
        const Inhalt dort = read(file, event);
        if (dort.leer) {
            QFile::remove(file);
            continue;
        }
        if (!dort.status.ok())
            continue;
        const bool hierGeschrieben = m.captured(1) == hierHash;
        const bool anDiesemOrt = dort.von.pfadUngenau ? hierGeschrieben && dort.von.pfad == asStored(event.pfad)
                                                      : dort.von.pfad == event.pfad;
        Fund f { file, Fund::Art::Fremd, dort.herkunft, dort.von, dort.lines, false };
        if (dort.herkunft == Herkunft::OhneAngabe) {
            if (!hierGeschrieben)
                continue;
        } else if (!dort.von.gleicheVeranstaltung(event)) {
            if (!anDiesemOrt)
                continue; // another event's at its own place
        } else if (anDiesemOrt) {
            // This event's: it comes back to the caller's name while there is none.
            if (!QFileInfo::exists(eigeneDatei) && QFile::rename(file, eigeneDatei))
                continue;
            f.art = Fund::Art::Eigen;
        } else if (!haeltVeranstaltung(dort.von)) {
            f.art = Fund::Art::Verschoben;
        } else {
            continue; // a copy's, whose path still holds the event
        }
        funde.append(f);
    }
    return funde;
}

QString meldung(const QList<Fund>& funde, const QString& was, const Veranstaltung& event)
{
    QStringList teile;
    for (const Fund& f : funde) {
        QString text;
        if (f.herkunft == Herkunft::OhneAngabe)
            text = QStringLiteral("Die Sicherungsdatei „%1“ (%2) einer früheren Programmversion nennt nur den Pfad "
                                  "„%3“, nicht die Veranstaltung, und wurde deshalb nicht übernommen.")
                       .arg(f.pfad, was, f.von.pfad);
        else if (f.art == Fund::Art::Verschoben)
            text = QStringLiteral("Die Sicherungsdatei „%1“ (%2) gehört zur Veranstaltung %3, die dort nicht mehr "
                                  "liegt; geöffnet ist sie jetzt an einem anderen Ort, %4. Die Datei wurde nicht "
                                  "übernommen; sie bleibt, wie sie ist, und wird übernommen, sobald die Veranstaltung "
                                  "wieder an ihrem früheren Ort geöffnet wird.")
                       .arg(f.pfad, was, f.von.benennung(), event.benennung());
        else if (f.art == Fund::Art::Eigen)
            text = QStringLiteral("Die Sicherungsdatei „%1“ (%2) gehört zu dieser Veranstaltung, %3, wurde aber neben "
                                  "ihrer eigenen Datei nicht übernommen; sie bleibt, wie sie ist.")
                       .arg(f.pfad, was, event.benennung());
        else
            text = QStringLiteral("Die Sicherungsdatei „%1“ (%2) gehört zu einer anderen Veranstaltung, %3, die "
                                  "früher unter diesem Namen gespeichert war; geöffnet ist %4. Sie wurde nicht "
                                  "übernommen.")
                       .arg(f.pfad, was, f.von.benennung(), event.benennung());
        if (f.beiseite)
            text += QStringLiteral(" Sie liegt jetzt unter diesem Namen im Programmordner.");
        const qsizetype gezeigt = qMin<qsizetype>(f.lines.size(), 10);
        if (gezeigt > 0)
            text += QStringLiteral(" Sie enthält:\n\r") + f.lines.first(gezeigt).join(QStringLiteral("\n\r"))
                + (f.lines.size() > gezeigt ? QStringLiteral("\n\r...") : QString());
        teile.append(text);
    }
    return teile.join(QStringLiteral("\n\r\n\r"));
}

} // namespace velocan::capturerecovery
