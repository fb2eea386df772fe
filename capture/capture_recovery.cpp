#include "capture/capture_recovery.h"

#include "capture/capture_recovery_internal.h"
#include "core/event_document.h"
#include "core/event_header.h"
#include "core/event_identity.h"
#include "core/network/client_part.h"
#include "core/program_folder.h"
#include "core/session.h"
#include "core/text_file.h"
#include "core/windows1252.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace velocan::capturerecovery {

namespace {

    const QString kEventKey = QStringLiteral("Veranstaltung=");
    const QString kNameKey = QStringLiteral("Name=");
    const QString kDateKey = QStringLiteral("Datum=");
    const QString kPathKey = QStringLiteral("Pfad=");
    const QString kServerKey = QStringLiteral("Server=");

    // The event named the same whether the path came with "./", a doubled separator or through a
    // linked folder.
    QString eventKey(const QString& eventPath) { return resolvedPath(eventPath); }

    // A text as it reads back from the Windows-1252 file (a character the code page lacks reads
    // back as another), so that what was written compares equal to what is read.
    QString asStored(const QString& text) { return windows1252::decode(windows1252::encode(text)); }

    QString hashOf(const QString& key)
    {
        return QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Md5).toHex().left(8));
    }

    // A free name beside `path` for a file moved aside: neither a file nor a list's lock there.
    QString asideName(const QString& path)
    {
        for (int n = 1;; ++n) {
            const QString candidate = detail::besideName(path, n);
            if (!QFileInfo::exists(candidate) && !QFileInfo::exists(detail::lockPath(candidate)))
                return candidate;
        }
    }

    // The head of a file at an event's path: enough bytes for the lines up to its date.
    struct Kopf {
        Veranstaltung event;
        bool istVeranstaltung = false; // an event file's head
    };
    std::optional<Kopf> eventImKopf(const QString& pfad)
    {
        QFile f(pfad);
        if (!f.open(QIODevice::ReadOnly))
            return std::nullopt;
        const QByteArray bytes = f.read(4096);
        QStringList lines = textfile::splitLines(bytes);
        if (!f.atEnd() && !lines.isEmpty())
            lines.removeLast(); // cut short by the read
        return Kopf { Veranstaltung::aus(pfad, lines),
            !lines.isEmpty() && lines.first().startsWith(QStringLiteral("VELOCAN - WETTKAMPFDATEI")) };
    }

} // namespace

namespace detail {

    // The path as the head's "Pfad=" line keeps it: '%', the control characters (a line break in a
    // folder's name) and the letters the code page lacks as "%XX" of their UTF-8 bytes, everything
    // else as it is.
    QString pfadKodiert(const QString& pfad)
    {
        QString text;
        for (qsizetype i = 0; i < pfad.size(); ++i) {
            const qsizetype n = pfad.at(i).isHighSurrogate() && i + 1 < pfad.size() ? 2 : 1;
            const QStringView zeichen = QStringView(pfad).mid(i, n);
            if (zeichen == u"%" || (n == 1 && (zeichen.at(0).unicode() < 0x20 || zeichen.at(0).unicode() == 0x7f))
                || !windows1252::canEncode(zeichen))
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

    bool umbenennen(const QString& von, const QString& nach)
    {
        return ::rename(QFile::encodeName(von).constData(), QFile::encodeName(nach).constData()) == 0;
    }

    QStringList dateien(const QString& programmPfad)
    {
        return QDir(programmPfad).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }

    QStringList dateienDerVeranstaltung(const QStringList& namen, const QString& keptPath)
    {
        const QString base = QFileInfo(keptPath).completeBaseName();
        const QString suffix = u'.' + QFileInfo(keptPath).suffix();
        QStringList gefunden;
        for (const QString& name : namen) {
            if (!name.startsWith(base) || !name.endsWith(suffix))
                continue;
            const QStringView rest = QStringView(name).mid(base.size(), name.size() - base.size() - suffix.size());
            const bool zahl = rest.size() > 1 && rest.startsWith(u'_')
                && std::all_of(rest.begin() + 1, rest.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
            if (rest.isEmpty() || zahl)
                gefunden.append(name);
        }
        return gefunden;
    }

    bool amOrt(const Veranstaltung& von, const Veranstaltung& event)
    {
        if (von.pfadUngenau)
            return von.pfad == asStored(event.pfad);
        // Written through a linked folder by an earlier version: its real path counts.
        return von.pfad == event.pfad || (!von.pfad.isEmpty() && resolvedPath(von.pfad) == event.pfad);
    }

} // namespace detail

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

Veranstaltung Veranstaltung::aus(Session& session)
{
    Veranstaltung v = aus(session.document());
    if (!v.leer() && session.state().Netzmodus == NetworkRole::Client)
        v.server = session.client().ServerName();
    return v;
}

bool Veranstaltung::gleicheVeranstaltung(const Veranstaltung& andere) const
{
    return sameEvent({ name, datum }, { andere.name, andere.datum });
}

Ort ort(const Veranstaltung& event) { return detail::ort(event, nullptr); }

namespace detail {

    Ort ort(const Veranstaltung& event, Veranstaltung* dort)
    {
        const QFileInfo datei(event.pfad);
        const QDir ordner(datei.absolutePath());
        // A folder missing or not readable is out of reach, not moved; an empty one too (the mount
        // point of a share not mounted yet looks so): only what can be read proves a move.
        if (!ordner.exists() || !QFileInfo(ordner.absolutePath()).isReadable()
            || ordner.isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            return Ort::Unerreichbar;
        if (!datei.exists())
            return Ort::HaeltNicht;
        const std::optional<Kopf> kopf = eventImKopf(event.pfad);
        if (!kopf || kopf->event.gleicheVeranstaltung(event))
            return Ort::Haelt;
        if (!kopf->istVeranstaltung)
            return Ort::HaeltNicht;
        // An event of another name or date there (another one made there since, or this one
        // corrected there): the caller names it.
        if (dort)
            *dort = kopf->event;
        return Ort::HaeltAndere;
    }

} // namespace detail

QString Veranstaltung::benennung() const
{
    if (name.isEmpty() && datum.isEmpty())
        return QStringLiteral("„%1“").arg(pfad);
    return QStringLiteral("„%1“ vom %2 (%3)").arg(name, datum, pfad);
}

QString path(const QString& programmPfad, const QString& eventPath, const QString& kind)
{
    const QString key = eventKey(eventPath);
    // The longest name made of it (a lock's, being made beside the list's fifth name) fits in the
    // 255 bytes of a folder's entry; the hash tells the path.
    QString name = QFileInfo(key).completeBaseName();
    constexpr qsizetype kLaengste = 160;
    while (name.toUtf8().size() > kLaengste)
        name.chop(name.size() >= 2 && name.at(name.size() - 1).isLowSurrogate() ? 2 : 1);
    return QDir(programmPfad).filePath(QStringLiteral("~%1_%2_%3.tmp").arg(kind, name, hashOf(key)));
}

QStringList kopf(const Veranstaltung& event)
{
    // The first line as earlier versions read it, without a line break of a folder's name.
    QString pfad;
    for (const QChar c : event.pfad)
        pfad += c.unicode() < 0x20 || c.unicode() == 0x7f
            ? u'%' + QString::number(c.unicode(), 16).rightJustified(2, u'0').toUpper()
            : QString(c);
    QStringList k { kEventKey + pfad, kNameKey + event.name, kDateKey + event.datum,
        kPathKey + detail::pfadKodiert(event.pfad) };
    if (!event.server.isEmpty())
        k.append(kServerKey + detail::pfadKodiert(event.server));
    return k;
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
            inhalt.von.pfad = detail::pfadGelesen(all.at(3).mid(kPathKey.size()));
            inhalt.von.pfadUngenau = false;
            head = 4;
            // Kept at a workstation for its server's event.
            if (all.size() >= 5 && all.at(4).startsWith(kServerKey)) {
                inhalt.von.server = detail::pfadGelesen(all.at(4).mid(kServerKey.size()));
                head = 5;
            }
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
    else if (detail::amOrt(inhalt.von, event) && inhalt.von.gleicheVeranstaltung(event))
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

QList<Fund> sichten(
    const QString& programmPfad, const Veranstaltung& event, const QString& kind, const QString& eigeneDatei)
{
    QList<Fund> funde;
    if (programmPfad.isEmpty() || event.leer() || eigeneDatei.isEmpty())
        return funde;
    // The hash in a file's name says at which path it was written (also for an earlier version's
    // file, whose head may read the same for two folders).
    const QRegularExpression name(
        QStringLiteral("^~%1_.*_([0-9a-f]{8})(?:_[0-9]+)?\\.tmp$").arg(QRegularExpression::escape(kind)),
        QRegularExpression::DotMatchesEverythingOption);
    const QString hierHash = name.match(QFileInfo(path(programmPfad, event.pfad, kind)).fileName()).captured(1);
    const std::optional<Veranstaltung> quelle = detail::quelleDerKopie(programmPfad, event);

    // The caller's file, written for another event or for none: moved aside, so that this event's
    // next write does not replace it.
    QString beiseiteGelegt;
    const Inhalt hier = read(eigeneDatei, event);
    if (hier.leer)
        QFile::remove(eigeneDatei);
    if (hier.herkunft == Herkunft::Fremd || hier.herkunft == Herkunft::OhneAngabe) {
        Fund f { eigeneDatei, Fund::Art::Fremd, hier.herkunft, hier.von, hier.lines, false };
        if (!hier.status.ok()) {
            // It cannot be read: it stays as it is, and the caller keeps its values elsewhere.
            f.art = Fund::Art::Unlesbar;
            f.fehler = hier.status.message;
        } else if (const QString aside = asideName(path(programmPfad, event.pfad, kind));
                   detail::umbenennen(f.pfad, aside)) {
            f.pfad = beiseiteGelegt = aside;
            f.beiseite = true;
        }
        funde.append(f);
    }

    const QDir folder(programmPfad);
    // Found by their names as text: an event's file name may hold any letter a folder allows.
    const QString praefix = u'~' + kind + u'_';
    for (const QString& dateiname : detail::dateien(programmPfad)) {
        if (!dateiname.startsWith(praefix))
            continue;
        const QString file = folder.filePath(dateiname);
        const QRegularExpressionMatch m = name.match(dateiname);
        if (!m.hasMatch() || QFileInfo(file) == QFileInfo(eigeneDatei)
            || dateiname == QFileInfo(beiseiteGelegt).fileName())
            continue;
        const Halter h = halter(file);
        const bool hierGeschrieben = m.captured(1) == hierHash;
        const Inhalt dort = read(file, event);
        if (h.art == Halter::Art::AndereStation || h.art == Halter::Art::DiesesProgramm) {
            // A list another station of this computer holds (running, or stopped): never moved or
            // taken. Named, when it keeps values of this event: they wait there.
            if (h.art == Halter::Art::AndereStation && dort.status.ok() && !dort.leer
                && dort.herkunft == Herkunft::Eigen)
                funde.append({ file, Fund::Art::AndereStation, dort.herkunft, dort.von, dort.lines, false, h });
            continue;
        }
        if (h.art == Halter::Art::AndererRechner) {
            // Never moved or removed: its station may run. Named with its values, when it is this
            // event's or lies at this event's name.
            if (dort.status.ok() && !dort.leer
                && (hierGeschrieben || (dort.herkunft != Herkunft::OhneAngabe && dort.von.gleicheVeranstaltung(event))))
                funde.append({ file, Fund::Art::Gesperrt, dort.herkunft, dort.von, dort.lines, false, h });
            continue;
        }
        if (dort.leer) {
            QFile::remove(file);
            continue;
        }
        if (!dort.status.ok()) {
            if (hierGeschrieben)
                funde.append({ file, Fund::Art::Unlesbar, Herkunft::Fremd, {}, {}, false, {}, dort.status.message });
            continue;
        }
        const bool anDiesemOrt
            = dort.von.pfadUngenau ? hierGeschrieben && detail::amOrt(dort.von, event) : detail::amOrt(dort.von, event);
        Fund f { file, Fund::Art::Fremd, dort.herkunft, dort.von, dort.lines, false };
        if (dort.herkunft == Herkunft::OhneAngabe) {
            if (!hierGeschrieben)
                continue;
        } else if (!dort.von.gleicheVeranstaltung(event)) {
            if (!anDiesemOrt)
                continue; // another event's at its own place
        } else if (anDiesemOrt) {
            // This event's: it comes back to the caller's name while there is none.
            if (!QFileInfo::exists(eigeneDatei) && detail::umbenennen(file, eigeneDatei))
                continue;
            f.art = Fund::Art::Eigen;
        } else {
            const bool vonHierGespeichert = quelle && detail::amOrt(dort.von, *quelle);
            // Kept at a workstation for its server's event, and opened here as this station's own
            // (its own copy of the race): the values wait for the server, wherever its event is now.
            const bool wartetAufServer = !dort.von.server.isEmpty() && event.server.isEmpty();
            switch (detail::ort(dort.von, &f.dort)) {
            case Ort::HaeltNicht:
            case Ort::HaeltAndere:
                // No event there any more, or one of another name or date (perhaps this one, corrected
                // there). Offered to the event here, naming what lies there now; never to a copy of a
                // server's event.
                f.art = wartetAufServer ? Fund::Art::WartetDort : Fund::Art::Verschoben;
                break;
            case Ort::Unerreichbar:
                f.art = Fund::Art::Unerreichbar;
                break;
            case Ort::Haelt:
                // A copy's, whose path still holds the event; but the one of the path this event was
                // saved from, when this station saved it here from there.
                if (!vonHierGespeichert || wartetAufServer)
                    continue;
                f.art = Fund::Art::Quelle;
                break;
            }
        }
        funde.append(f);
    }
    return funde;
}

} // namespace velocan::capturerecovery
