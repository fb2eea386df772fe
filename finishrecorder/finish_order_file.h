#pragma once

#include <QLatin1StringView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include "core/status.h"

namespace velocan {

// The finish-order file ".VZE" that the recorder Zadazaz writes and the merge with a time list
// reads: Windows-1252 text with CR LF after every line; a header line, one start number per line
// in finish order, and "[Ende]". Places and remarks are not stored.
namespace finishorderfile {

    inline constexpr QLatin1StringView kHeaderLine { "[Velocan - Zieleinlauferfassung]" };
    inline constexpr QLatin1StringView kEndLine { "[Ende]" };
    // A start number has at most nine digits, so that every entry fits an int.
    inline constexpr qsizetype kMaxStartNumberDigits = 9;
    // Entries read from one file at most; a larger file is no finish order of a race and is refused
    // before it fills the memory.
    inline constexpr qsizetype kMaxEntries = 1'000'000;

    // True when `text` can stand as an entry: one to nine decimal digits, nothing else.
    bool isStartNumber(QStringView text);

    // One finisher: the start number as typed (compared as text, "007" is not "7").
    struct FinishOrderEntry {
        QString startNumber;
        // The 1-based line of the file the entry was read from; 0 for an entry not read from a file.
        int lineNumber = 0;

        // The start number's value; entries are always one to nine digits, so it fits.
        int number() const { return startNumber.toInt(); }
        friend bool operator==(const FinishOrderEntry&, const FinishOrderEntry&) = default;
    };

    // The finishers in finish order; entry i has place i + 1.
    using FinishOrder = QList<FinishOrderEntry>;

    using Status = velocan::Status;
    using Error = Status::Error;

    // The entries of a file's lines: the first line is skipped unread, every following line up to
    // "[Ende]" (or the last line, when it is missing) is one entry. A line that is not a start number
    // refuses the whole file, its line number in the status; `order` is then untouched.
    Status parseLines(const QStringList& lines, FinishOrder& order);

    // The lines of the file for the given start numbers: header, one line each, "[Ende]".
    QStringList toLines(const QStringList& startNumbers);
    QStringList toLines(const FinishOrder& order);

    // Reads the file at `path`; `order` is replaced only when the whole file was read and accepted.
    Status read(const QString& path, FinishOrder& order);

    // Rewrites the file at `path` atomically (a crash leaves the old file or the new one, never half
    // of one). A start number that is not one to nine digits refuses the write, the file untouched.
    Status write(const QString& path, const QStringList& startNumbers);
    Status write(const QString& path, const FinishOrder& order);

} // namespace finishorderfile
} // namespace velocan
