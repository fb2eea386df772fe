#pragma once

#include <QLatin1StringView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include "core/status.h"

namespace velocan {

// The time list ".VCZ" (`Zeitnahmedatei`): the times of a stopwatch in the order they were stopped,
// so that the n-th time belongs to the n-th finisher. Windows-1252 text with CR LF after every
// line: a header line, one time per line, "[Ende]".
namespace timelistfile {

    inline constexpr QLatin1StringView kHeaderLine { "[Velocan-Zeitdatei]" };
    inline constexpr QLatin1StringView kEndLine { "[Ende]" };
    // The time of a finisher for whom no time was stopped.
    inline constexpr QLatin1StringView kPlaceholder { "99:99:99,99" };
    // Times read from one file at most; a larger file is no race and is refused before it fills
    // the memory.
    inline constexpr qsizetype kMaxTimes = 1'000'000;
    // A time line longer than this is no time.
    inline constexpr qsizetype kMaxTimeLength = 16;

    // Why a text is no time line.
    enum class TimeLineFault {
        None,
        Form, // not the form below
        Minutes, // a tens digit of the minutes above 5
        Seconds, // a tens digit of the seconds above 5
    };

    // The check of a time line: hours (any digits, also none), ':', two digits of minutes below 60,
    // ':', two digits of seconds below 60, and optionally ',' with one to three digits; or the
    // placeholder. Blanks around it are allowed, as a time edit may leave an unused hour place
    // blank. Minutes and seconds of 60 to 99 are refused as the time edits refuse them.
    TimeLineFault timeLineFault(QStringView text);
    inline bool isTimeLine(QStringView text) { return timeLineFault(text) == TimeLineFault::None; }

    // A time list as it is held in memory: the header as read (it is not examined) and the times.
    struct TimeList {
        QString header = QString(kHeaderLine);
        QStringList times;

        // The lines of the file: header, the times, "[Ende]".
        QStringList toLines() const;
        friend bool operator==(const TimeList&, const TimeList&) = default;
    };

    using Status = velocan::Status;
    using Error = Status::Error;

    // The times of a file's lines: the first line is the header; every following line up to
    // "[Ende]" is one time, taken without the blanks around it. A file without "[Ende]" or with a
    // line that is no time is refused, the line named in the status; `list` is then untouched.
    Status parseLines(const QStringList& lines, TimeList& list);

    // Reads the file; `list` is replaced only when the whole file was read and accepted.
    Status read(const QString& path, TimeList& list);
    // Rewrites the file atomically: a crash leaves the old file or the new one.
    Status write(const QString& path, const TimeList& list);

} // namespace timelistfile
} // namespace velocan
