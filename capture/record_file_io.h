#pragma once

// How the results file and the timing log write in place and append: what their .cpp files share;
// nothing outside them uses it.

#include "core/text_file.h"

#include <QFile>
#include <QString>

namespace velocan::recordfileio {

inline textfile::Status failure(textfile::Error error, const QString& message) { return { error, message }; }

inline textfile::Status openFailure(const QString& path, const QFile& f)
{
    return failure(textfile::Error::OpenFailed,
        QStringLiteral("Die Datei \"%1\" konnte nicht geöffnet werden (%2).").arg(path, f.errorString()));
}

inline textfile::Status writeFailure(const QString& path, const QString& reason)
{
    return failure(textfile::Error::WriteFailed,
        QStringLiteral("Die Datei \"%1\" konnte nicht geschrieben werden (%2). Die Änderung wurde nicht "
                       "gespeichert.")
            .arg(path, reason));
}

// Writes `bytes` at `offset` of the file, opened unbuffered so that every byte goes to the
// system at once and a short write is seen here. Empty on success, else the reason.
inline QString writeAt(QFileDevice& f, qint64 offset, const QByteArray& bytes)
{
    if (!f.seek(offset))
        return f.errorString();
    const qint64 written = f.write(bytes);
    if (written == bytes.size())
        return {};
    if (written >= 0 && f.error() == QFileDevice::NoError)
        return QStringLiteral("nur %1 von %2 Byte geschrieben; ist der Datenträger voll?")
            .arg(written)
            .arg(bytes.size());
    return f.errorString();
}

// Appends `lines` (each with CR LF) to the end of the file, after a line break of its own when the
// file does not end in one (another program left it so); a failed append takes back what it wrote.
textfile::Status appendLines(const QString& path, const QStringList& lines);

} // namespace velocan::recordfileio
