#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace velocan {

// Line files of the original program: Windows-1252 text, CR LF after every line.
// Reading also accepts LF and CR alone, as the original's string lists did.
namespace textfile {

    enum class Error { None, NotFound, OpenFailed, ReadFailed, WriteFailed };

    struct Status {
        Error error = Error::None;
        QString message; // German text for the user, empty on success
        bool ok() const { return error == Error::None; }
        explicit operator bool() const { return ok(); }
    };

    QStringList splitLines(const QByteArray& bytes);
    QByteArray joinLines(const QStringList& lines);

    // Reads into `lines` only when the whole file was read; on failure `lines` is untouched.
    Status readLines(const QString& path, QStringList& lines);

    // Writes a temporary file and renames it over the old one, so a crash never leaves half a file.
    Status writeLines(const QString& path, const QStringList& lines);

    Status readBytes(const QString& path, QByteArray& bytes);
    Status writeBytes(const QString& path, const QByteArray& bytes);

} // namespace textfile
} // namespace velocan
