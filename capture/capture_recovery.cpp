#include "capture/capture_recovery.h"

#include "core/text_file.h"
#include "core/windows1252.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace velocan::capturerecovery {

namespace {

    const QString kEventKey = QStringLiteral("Veranstaltung=");

    // The event named the same whether the path came with "./" or a doubled separator.
    QString eventKey(const QString& eventPath) { return QDir::cleanPath(QFileInfo(eventPath).absoluteFilePath()); }

    // The first line of the file, as it reads back from the Windows-1252 file (a character the
    // code page lacks reads back as another).
    QString headLine(const QString& eventPath)
    {
        return windows1252::decode(windows1252::encode(kEventKey + eventKey(eventPath)));
    }

} // namespace

QString path(const QString& programmPfad, const QString& eventPath, const QString& kind)
{
    const QString key = eventKey(eventPath);
    const QByteArray hash = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Md5).toHex().left(8);
    return QDir(programmPfad)
        .filePath(
            QStringLiteral("~%1_%2_%3.tmp").arg(kind, QFileInfo(key).completeBaseName(), QString::fromLatin1(hash)));
}

Status read(const QString& path, const QString& eventPath, QStringList& lines)
{
    QStringList all;
    Status s = textfile::readLines(path, all);
    if (!s.ok())
        return s;
    // The first line names the event; a file of another event (the same name and digits) is none
    // of this one's.
    if (all.isEmpty() || all.first() != headLine(eventPath))
        return { Status::Error::NotFound,
            QStringLiteral("Die Datei \"%1\" gehört zu keiner Erfassung dieser Veranstaltung.").arg(path) };
    all.removeFirst();
    lines = std::move(all);
    return {};
}

Status write(const QString& path, const QString& eventPath, const QStringList& lines)
{
    if (lines.isEmpty()) {
        QFile f(path);
        if (!f.exists() || f.remove())
            return {};
        return { Status::Error::WriteFailed,
            QStringLiteral("Die Datei \"%1\" konnte nicht gelöscht werden (%2).").arg(path, f.errorString()) };
    }
    return textfile::writeLines(path, QStringList { kEventKey + eventKey(eventPath) } + lines);
}

} // namespace velocan::capturerecovery
