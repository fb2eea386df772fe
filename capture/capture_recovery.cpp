#include "capture/capture_recovery.h"

#include "core/event_document.h"
#include "core/event_header.h"
#include "core/text_file.h"
#include "core/windows1252.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace velocan::capturerecovery {

namespace {

    const QString kEventKey = QStringLiteral("Veranstaltung=");
    const QString kNameKey = QStringLiteral("Name=");
    const QString kDateKey = QStringLiteral("Datum=");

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

    // A free name beside `path` for a file moved aside: "<name>_1.tmp", "<name>_2.tmp", ...
    QString asideName(const QString& path)
    {
        const QFileInfo info(path);
        for (int n = 1;; ++n) {
            const QString candidate = info.dir().filePath(
                QStringLiteral("%1_%2.%3").arg(info.completeBaseName()).arg(n).arg(info.suffix()));
            if (!QFileInfo::exists(candidate))
                return candidate;
        }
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
    return asStored(name) == asStored(andere.name) && asStored(datum) == asStored(andere.datum);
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
    return { kEventKey + event.pfad, kNameKey + event.name, kDateKey + event.datum };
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
    qsizetype head = 1;
    const bool withIdentity = all.size() >= 3 && all.at(1).startsWith(kNameKey) && all.at(2).startsWith(kDateKey);
    if (withIdentity) {
        inhalt.von.name = all.at(1).mid(kNameKey.size());
        inhalt.von.datum = all.at(2).mid(kDateKey.size());
        head = 3;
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
    else if (inhalt.von.pfad == asStored(event.pfad) && inhalt.von.gleicheVeranstaltung(event))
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

QList<Fund> nichtUebernommen(const QString& programmPfad, const Veranstaltung& event, const QString& kind)
{
    QList<Fund> funde;
    if (programmPfad.isEmpty() || event.leer())
        return funde;
    const QString eigen = path(programmPfad, event.pfad, kind);
    const auto beiseite = [](Fund& f) {
        const QString aside = asideName(f.pfad);
        if (QFile::rename(f.pfad, aside)) {
            f.pfad = aside;
            f.beiseite = true;
        }
    };
    // At this event's name, written for another event or for none: moved aside, so that this
    // event's next write does not replace it.
    const Inhalt hier = read(eigen, event);
    if (hier.leer)
        QFile::remove(eigen);
    if (hier.herkunft == Herkunft::Fremd || hier.herkunft == Herkunft::OhneAngabe) {
        Fund f { eigen, hier.herkunft, hier.von, hier.lines, false, false };
        beiseite(f);
        funde.append(f);
    }
    // This event's files at the names the program gives (not those moved aside already): written
    // before the event's folder moved. Named once, then kept aside.
    const QDir folder(programmPfad);
    const QRegularExpression eigenerName(
        QStringLiteral("^~%1_.*_[0-9a-f]{8}\\.tmp$").arg(QRegularExpression::escape(kind)));
    for (const QString& name :
        folder.entryList({ QStringLiteral("~%1_*.tmp").arg(kind) }, QDir::Files | QDir::Hidden, QDir::Name)) {
        const QString file = folder.filePath(name);
        if (QFileInfo(file) == QFileInfo(eigen) || !eigenerName.match(name).hasMatch())
            continue;
        const Inhalt dort = read(file, event);
        if (dort.leer) {
            QFile::remove(file);
            continue;
        }
        if (dort.herkunft == Herkunft::Fremd && dort.von.gleicheVeranstaltung(event) && !dort.von.name.isEmpty()) {
            Fund f { file, dort.herkunft, dort.von, dort.lines, false, true };
            beiseite(f);
            funde.append(f);
        }
    }
    return funde;
}

QString meldung(const QList<Fund>& funde, const QString& was)
{
    QStringList teile;
    for (const Fund& f : funde) {
        QString text;
        if (f.herkunft == Herkunft::OhneAngabe)
            text = QStringLiteral("Die Sicherungsdatei „%1“ (%2) einer früheren Programmversion nennt nur den Pfad "
                                  "„%3“, nicht die Veranstaltung, und wurde deshalb nicht übernommen.")
                       .arg(f.pfad, was, f.von.pfad);
        else if (f.verschoben)
            text = QStringLiteral("Die Sicherungsdatei „%1“ (%2) gehört zur Veranstaltung %3, die inzwischen an "
                                  "einem anderen Ort liegt; sie wurde nicht übernommen.")
                       .arg(f.pfad, was, f.von.benennung());
        else
            text = QStringLiteral("Die Sicherungsdatei „%1“ (%2) gehört zu einer anderen Veranstaltung, %3, die "
                                  "früher unter diesem Namen gespeichert war; sie wurde nicht übernommen.")
                       .arg(f.pfad, was, f.von.benennung());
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
