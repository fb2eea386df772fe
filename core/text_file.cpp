#include "core/text_file.h"

#include "core/file_writer.h"
#include "core/windows1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>

namespace velocan::textfile {

QStringList splitLines(const QByteArray& bytes)
{
    // memchr finds the line ends far faster than a loop over every byte; large event files
    // are read by every window before it works.
    const char* const data = bytes.constData();
    const qsizetype n = bytes.size();
    const auto find = [data](qsizetype from, qsizetype to, char c) -> qsizetype {
        const void* p = std::memchr(data + from, c, static_cast<std::size_t>(to - from));
        return p ? static_cast<const char*>(p) - data : -1;
    };
    const auto line
        = [data](qsizetype from, qsizetype to) { return windows1252::decode(QByteArrayView(data + from, to - from)); };

    QStringList lines;
    qsizetype start = 0;
    while (start < n) {
        qsizetype lf = find(start, n, '\n');
        if (lf < 0)
            lf = n;
        // CR alone ends a line as well; CR LF ends one line.
        qsizetype pos = start;
        bool crlf = false;
        for (qsizetype cr = find(pos, lf, '\r'); cr >= 0; cr = find(pos, lf, '\r')) {
            lines.append(line(pos, cr));
            pos = cr + 1;
            if (pos == lf) {
                crlf = true;
                break;
            }
        }
        if (!crlf && (pos < lf || lf < n))
            lines.append(line(pos, lf));
        start = lf + 1;
    }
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
        windows1252::appendEncoded(out, l);
        out.append("\r\n", 2);
    }
    return out;
}

Status readBytes(const QString& path, QByteArray& bytes)
{
    // Opened first, and only a file that cannot be opened is asked whether it exists: while
    // another station's save renames the new file over this one, the file is always there to
    // open, but Qt's check for it can miss it for a moment.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (f.error() == QFileDevice::OpenError && !QFileInfo::exists(path))
            return { Error::NotFound, QStringLiteral("Die Datei \"%1\" wurde nicht gefunden.").arg(path) };
        return { Error::OpenFailed,
            QStringLiteral("Die Datei \"%1\" konnte nicht geöffnet werden (%2).").arg(path, f.errorString()) };
    }
    QByteArray data = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return { Error::ReadFailed,
            QStringLiteral("Die Datei \"%1\" konnte nicht gelesen werden (%2).").arg(path, f.errorString()) };
    bytes = std::move(data);
    return {};
}

Status writeBytes(const QString& path, const QByteArray& bytes) { return writeWholeFile(path, bytes); }

Status readLines(const QString& path, QStringList& lines)
{
    QByteArray bytes;
    Status s = readBytes(path, bytes);
    if (s)
        lines = splitLines(bytes);
    return s;
}

Status writeLines(const QString& path, const QStringList& lines) { return writeBytes(path, joinLines(lines)); }

} // namespace velocan::textfile
