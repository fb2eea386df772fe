/*
 * Reads, checks and writes finish-order files on top of the text-file helpers. read refuses an
 * oversized file, reads its lines and passes them to parseLines, which checks every entry before
 * it replaces the caller's order; write checks every start number before toLines builds the
 * header, numbers and end line for writeLines. Failures come back as a Status with a German
 * message and, for a bad line, its 1-based number.
 */
#include "finishrecorder/finish_order_file.h"

#include "core/text_file.h"

#include <QFile>

namespace velocan::finishorderfile {

namespace {

    // The status of a failed text-file operation in this codec's terms.
    Status fromTextFile(const textfile::Status& status, Error error)
    {
        return { status.error == textfile::Error::NotFound ? Error::NotFound : error, status.message, 0 };
    }

    Status malformed(int lineNumber, const QString& text)
    {
        // Only the first 40 characters of the line are quoted in the message.
        return { Error::Malformed,
            QStringLiteral("Die Zieleinlaufdatei ist fehlerhaft: Zeile %1 (\"%2\") enthält keine gültige Startnummer.")
                .arg(lineNumber)
                .arg(text.left(40)),
            lineNumber };
    }

} // namespace

bool isStartNumber(QStringView text)
{
    // The empty string and ten or more characters fail before any digit is looked at; "0000"
    // passes.
    if (text.isEmpty() || text.size() > kMaxStartNumberDigits)
        return false;
    for (const QChar c : text) {
        // Only the ASCII digits 0 to 9 count.
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

Status parseLines(const QStringList& lines, FinishOrder& order)
{
    FinishOrder entries;
    // The first line is the header; readers skip it without looking, as the recorder writes it.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        if (line == kEndLine)
            break;
        const int lineNumber = static_cast<int>(i + 1);
        if (!isStartNumber(line))
            return malformed(lineNumber, line);
        // Checked before appending, so the 1,000,001st entry refuses the file.
        if (entries.size() >= kMaxEntries)
            return { Error::Malformed,
                QStringLiteral("Die Zieleinlaufdatei ist fehlerhaft: Sie enthält ab Zeile %1 mehr als %2 Einträge.")
                    .arg(lineNumber)
                    .arg(kMaxEntries),
                lineNumber };
        entries.append({ line, lineNumber });
    }
    // Assigned only after every line passed, so a refused file leaves `order` as it was.
    order = std::move(entries);
    return {};
}

QStringList toLines(const QStringList& startNumbers)
{
    QStringList lines;
    lines.reserve(startNumbers.size() + 2);
    lines.append(kHeaderLine);
    lines.append(startNumbers);
    lines.append(kEndLine);
    return lines;
}

QStringList toLines(const FinishOrder& order)
{
    QStringList numbers;
    numbers.reserve(order.size());
    for (const FinishOrderEntry& entry : order)
        numbers.append(entry.startNumber);
    return toLines(numbers);
}

Status read(const QString& path, FinishOrder& order)
{
    // A finish order of a race is a few kilobytes; a file far beyond the largest possible one is
    // refused before it is read into memory.
    constexpr qint64 kMaxFileSize = (kMaxEntries + 2) * (kMaxStartNumberDigits + 2) + 1024;
    // The limit is 1,000,002 lines of up to 9 digits plus CR LF, 11,000,022 bytes, plus 1024. A
    // missing file skips this check and reaches readLines, whose NotFound is passed on.
    if (QFile::exists(path) && QFile(path).size() > kMaxFileSize)
        return { Error::Malformed, QStringLiteral("Die Datei \"%1\" ist zu groß für eine Zieleinlaufdatei.").arg(path),
            0 };
    QStringList lines;
    const textfile::Status status = textfile::readLines(path, lines);
    if (!status)
        return fromTextFile(status, Error::ReadFailed);
    return parseLines(lines, order);
}

Status write(const QString& path, const QStringList& startNumbers)
{
    // Every number is checked before anything is written; the message names the place, i + 1.
    for (qsizetype i = 0; i < startNumbers.size(); ++i) {
        if (!isStartNumber(startNumbers.at(i)))
            return { Error::Malformed,
                QStringLiteral("Platz %1 enthält keine gültige Startnummer (\"%2\"); die Zieleinlaufdatei wurde nicht "
                               "gespeichert.")
                    .arg(i + 1)
                    .arg(startNumbers.at(i).left(40)),
                0 };
    }
    const textfile::Status status = textfile::writeLines(path, toLines(startNumbers));
    if (!status)
        return fromTextFile(status, Error::WriteFailed);
    return {};
}

Status write(const QString& path, const FinishOrder& order)
{
    // Only the start numbers are written; the entries' line numbers are dropped.
    QStringList numbers;
    numbers.reserve(order.size());
    for (const FinishOrderEntry& entry : order)
        numbers.append(entry.startNumber);
    return write(path, numbers);
}

} // namespace velocan::finishorderfile
