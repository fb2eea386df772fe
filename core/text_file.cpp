#include "core/text_file.h"

#include "core/windows1252.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace velocan::textfile {

QStringList splitLines(const QByteArray& bytes)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            lines.append(windows1252::decode(QByteArrayView(bytes).sliced(start, i - start)));
            if (c == '\r' && i + 1 < n && bytes[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        lines.append(windows1252::decode(QByteArrayView(bytes).sliced(start)));
    return lines;
}

QByteArray joinLines(const QStringList& lines)
{
    qsizetype total = 0;
    for (const QString& l : lines)
        total += l.size() + 2;
    QByteArray out;
    out.reserve(total);
    for (const QString& l : lines) {
        out.append(windows1252::encode(l));
        out.append("\r\n", 2);
    }
    return out;
}

Status readBytes(const QString& path, QByteArray& bytes)
{
    QFile f(path);
    if (!f.exists())
        return { Error::NotFound, QStringLiteral("Die Datei \"%1\" wurde nicht gefunden.").arg(path) };
    if (!f.open(QIODevice::ReadOnly))
        return { Error::OpenFailed,
            QStringLiteral("Die Datei \"%1\" konnte nicht geöffnet werden (%2).").arg(path, f.errorString()) };
    QByteArray data = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return { Error::ReadFailed,
            QStringLiteral("Die Datei \"%1\" konnte nicht gelesen werden (%2).").arg(path, f.errorString()) };
    bytes = std::move(data);
    return {};
}

Status writeBytes(const QString& path, const QByteArray& bytes)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return { Error::OpenFailed,
            QStringLiteral("Die Datei \"%1\" konnte nicht angelegt werden (%2).").arg(path, f.errorString()) };
    if (f.write(bytes) != bytes.size() || !f.commit())
        return { Error::WriteFailed,
            QStringLiteral("Die Datei \"%1\" konnte nicht geschrieben werden (%2).").arg(path, f.errorString()) };
    return {};
}

Status readLines(const QString& path, QStringList& lines)
{
    QByteArray bytes;
    Status s = readBytes(path, bytes);
    if (s)
        lines = splitLines(bytes);
    return s;
}

Status writeLines(const QString& path, const QStringList& lines)
{
    return writeBytes(path, joinLines(lines));
}

} // namespace velocan::textfile
