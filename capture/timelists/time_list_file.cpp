/*
 * Checks, parses and writes time-list files. timeLineFault scans a trimmed line character by
 * character and reports a fault of form before any range fault of minutes or seconds. parseLines
 * passes every line after the header through that check until the end line, and only then fills
 * the caller's list. read limits the file size before reading lines. Both read and write turn
 * text-file statuses into the list's errors, keeping NotFound as it is.
 */
#include "capture/timelists/time_list_file.h"

#include "core/text_file.h"

#include <QFile>

namespace velocan::timelistfile {

namespace {

    Status fromTextFile(const textfile::Status& status, Error error)
    {
        // Only NotFound is passed on as such; every other text-file failure becomes the given
        // error, with the text-file message and line number 0.
        return { status.error == textfile::Error::NotFound ? Error::NotFound : error, status.message, 0 };
    }

    bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

    // Consumes exactly `count` digits at `i`.
    bool digits(QStringView text, qsizetype& i, qsizetype count)
    {
        // Advances i past each accepted digit; on a failure i stays at the offending place and
        // false is returned.
        for (qsizetype n = 0; n < count; ++n, ++i) {
            if (i >= text.size() || !isDigit(text.at(i)))
                return false;
        }
        return true;
    }

} // namespace

TimeLineFault timeLineFault(QStringView text)
{
    const QStringView t = text.trimmed();
    // The length limit applies to the trimmed text, so blanks around a time do not count toward
    // kMaxTimeLength.
    if (t.isEmpty() || t.size() > kMaxTimeLength)
        return TimeLineFault::Form;
    // The placeholder is accepted before the range checks, which its 99 minutes and seconds would
    // fail.
    if (t == kPlaceholder)
        return TimeLineFault::None;
    qsizetype i = 0;
    // Hours may have any number of digits, including none, so ":05:30" passes this part.
    while (i < t.size() && isDigit(t.at(i)))
        ++i;
    if (i >= t.size() || t.at(i) != u':')
        return TimeLineFault::Form;
    ++i;
    const qsizetype minutes = i;
    if (!digits(t, i, 2) || i >= t.size() || t.at(i) != u':')
        return TimeLineFault::Form;
    ++i;
    const qsizetype seconds = i;
    if (!digits(t, i, 2))
        return TimeLineFault::Form;
    if (i < t.size()) {
        if (t.at(i) != u',')
            return TimeLineFault::Form;
        // Everything after the comma must be the fraction. "1:02:03,45" gives 2 digits; "1:02:03,"
        // gives 0 and is refused, as are four or more digits.
        const qsizetype fraction = t.size() - i - 1;
        ++i;
        if (fraction < 1 || fraction > 3 || !digits(t, i, fraction))
            return TimeLineFault::Form;
    }
    // Ranges are checked only once the whole form is valid, and only the tens digit is compared,
    // so "1:60:00" gives Minutes and "1:59:60" gives Seconds.
    if (t.at(minutes) > u'5')
        return TimeLineFault::Minutes;
    if (t.at(seconds) > u'5')
        return TimeLineFault::Seconds;
    return TimeLineFault::None;
}

QStringList TimeList::toLines() const
{
    QStringList lines;
    // Room for the header and the end line besides the times.
    lines.reserve(times.size() + 2);
    lines.append(header);
    lines.append(times);
    lines.append(kEndLine);
    return lines;
}

Status parseLines(const QStringList& lines, TimeList& list)
{
    if (lines.isEmpty())
        return { Error::Malformed, QStringLiteral("Die Zeitdatei ist leer."), 1 };
    TimeList read;
    read.header = lines.first();
    // The first line is the header; it is not examined, as every reader of time lists does.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // Blanks around a line are no fault: a time edit leaves an unused hour place blank, and
        // a file edited by hand may carry one after a time or after "[Ende]".
        const QString line = lines.at(i).trimmed();
        // Index i is file line i+1, since the list starts at the first line.
        const int lineNumber = static_cast<int>(i + 1);
        if (line == kEndLine) {
            // The caller's list is replaced only here; lines after the end line are not looked at.
            list = std::move(read);
            return {};
        }
        if (const TimeLineFault fault = timeLineFault(line); fault != TimeLineFault::None) {
            const QString what = fault == TimeLineFault::Minutes ? QStringLiteral("im Minutenbereich eine ungültige")
                : fault == TimeLineFault::Seconds                ? QStringLiteral("im Sekundenbereich eine ungültige")
                                                                 : QStringLiteral("keine gültige");
            return { Error::Malformed,
                QStringLiteral("Die Zeitdatei ist fehlerhaft: Zeile %1 (\"%2\") enthält %3 Laufzeit.")
                    .arg(lineNumber)
                    .arg(line.left(40), what),
                lineNumber };
        }
        // Checked before appending, so the time that would become number kMaxTimes+1 causes the
        // refusal.
        if (read.times.size() >= kMaxTimes)
            return { Error::Malformed,
                QStringLiteral("Die Zeitdatei ist fehlerhaft: Sie enthält ab Zeile %1 mehr als %2 Zeiten.")
                    .arg(lineNumber)
                    .arg(kMaxTimes),
                lineNumber };
        read.times.append(line);
    }
    // Without its last line the file may have lost times at its end; no time is taken from it.
    const int lineNumber = static_cast<int>(lines.size() + 1);
    return { Error::Malformed,
        QStringLiteral("Die Zeitdatei ist unvollständig: Die Schlusszeile \"[Ende]\" fehlt (Zeile %1).")
            .arg(lineNumber),
        lineNumber };
}

Status read(const QString& path, TimeList& list)
{
    // Bound from the largest list: kMaxTimes times plus the two frame lines, each at most
    // kMaxTimeLength plus two characters, with 1024 bytes to spare.
    constexpr qint64 kMaxFileSize = (kMaxTimes + 2) * (kMaxTimeLength + 2) + 1024;
    // A file that does not exist skips the size check and is left to readLines to report.
    if (QFile::exists(path) && QFile(path).size() > kMaxFileSize)
        return { Error::Malformed, QStringLiteral("Die Datei \"%1\" ist zu groß für eine Zeitdatei.").arg(path), 0 };
    QStringList lines;
    const textfile::Status status = textfile::readLines(path, lines);
    if (!status)
        return fromTextFile(status, Error::ReadFailed);
    return parseLines(lines, list);
}

Status write(const QString& path, const TimeList& list)
{
    const textfile::Status status = textfile::writeLines(path, list.toLines());
    if (!status)
        return fromTextFile(status, Error::WriteFailed);
    return {};
}

} // namespace velocan::timelistfile
