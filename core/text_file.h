#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "core/status.h"

namespace velocan {

// The program's line files: Windows-1252 text, CR LF after every line.
// Reading also accepts LF and CR alone, so a file edited in another editor still reads whole.
namespace textfile {

    using Status = velocan::Status;
    using Error = Status::Error;

    QStringList splitLines(const QByteArray& bytes);
    QByteArray joinLines(const QStringList& lines);

    // Reads into `lines` only when the whole file was read; on failure `lines` is untouched.
    Status readLines(const QString& path, QStringList& lines);

    // Writes the whole file through the program's one writer (core/file_writer.h): a temporary
    // file, checked and synced, renamed over the old one, so a crash never leaves half a file.
    Status writeLines(const QString& path, const QStringList& lines);

    Status readBytes(const QString& path, QByteArray& bytes);
    Status writeBytes(const QString& path, const QByteArray& bytes);

} // namespace textfile
} // namespace velocan
