#pragma once

#include "core/time_precision.h"

#include <QByteArray>
#include <QDate>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTime>

#include <optional>

namespace velocan {

// Milliseconds in a day; the stopwatch keeps times of day as milliseconds since midnight.
inline constexpr qint64 kMsProTag = 24LL * 60 * 60 * 1000;

// Where the stopwatch takes its times from; tests give a fake they can set.
class StopwatchClock {
public:
    virtual ~StopwatchClock() = default;
    // The current time of day in milliseconds since midnight, 0 <= value < kMsProTag.
    virtual qint64 msecsOfDay() const = 0;
    virtual QDate today() const = 0;
    // Milliseconds on a clock that only moves forward, whatever is done to the time of day (the
    // computer's clock set back or forward, a time server correcting it): a run is measured on it.
    virtual qint64 monotonicMsecs() const = 0;
};

class SystemStopwatchClock final : public StopwatchClock {
public:
    SystemStopwatchClock() { m_monotonic.start(); }
    qint64 msecsOfDay() const override { return QTime::currentTime().msecsSinceStartOfDay(); }
    QDate today() const override { return QDate::currentDate(); }
    qint64 monotonicMsecs() const override { return m_monotonic.elapsed(); }

private:
    QElapsedTimer m_monotonic;
};

class FakeStopwatchClock final : public StopwatchClock {
public:
    qint64 msecsOfDay() const override { return m_ms; }
    QDate today() const override { return m_date; }
    qint64 monotonicMsecs() const override { return m_monotonic; }
    // Sets the time of day, as a user setting the computer's clock does: the monotonic clock stays.
    void set(qint64 ms) { m_ms = ((ms % kMsProTag) + kMsProTag) % kMsProTag; }
    // Time passes: both clocks move on.
    void advance(qint64 ms)
    {
        set(m_ms + ms);
        m_monotonic += ms;
    }
    void setDate(const QDate& date) { m_date = date; }

private:
    qint64 m_ms = 0;
    qint64 m_monotonic = 0;
    QDate m_date { 2026, 12, 12 };
};

// A time of day in days (0.5 = 12:00), as the synchronisation answer and the backup files carry
// it; nothing for a value that is not finite or lies outside the day.
std::optional<qint64> msecsFromDays(double days);
double daysFromMsecs(qint64 ms);

// The stopwatch of manual entry: counts run time from a start instant (a time of day). The start
// instant is what backups and other stations keep; the run itself is measured on the monotonic
// clock, so that setting the computer's clock while it runs changes no reading. A start instant
// later in the day than now (a resumed or adopted start) lies before midnight: the run went past it.
class Stopwatch {
public:
    explicit Stopwatch(const StopwatchClock& clock)
        : m_clock(clock)
    {
    }

    const StopwatchClock& clock() const { return m_clock; }
    bool running() const { return m_running; }
    // The start instant, milliseconds since midnight; 0 before the first start.
    qint64 start() const { return m_start; }
    // The start instant that gives the current reading on the current time of day: what another
    // station takes over, so that it gets the true reading also after this clock was set.
    qint64 effectiveStart() const;

    // Starts now, or from a given instant (a resumed or adopted start).
    void startNow() { startAt(m_clock.msecsOfDay()); }
    void startAt(qint64 msecsOfDay);
    void stop() { m_running = false; }

    // The run time now, in milliseconds; 0 while stopped.
    qint64 reading() const;
    // The reading written by the precision `Zeitgenauigkeit`: seconds "h:mm:ss", tenths
    // "h:mm:ss,t", hundredths "h:mm:ss,hh"; the hours have at least one digit.
    QString readingText(Zeitgenauigkeit zeitgenauigkeit) const;
    static QString formatReading(qint64 ms, Zeitgenauigkeit zeitgenauigkeit);

private:
    const StopwatchClock& m_clock;
    qint64 m_start = 0;
    qint64 m_readingAtStart = 0; // a resumed or adopted start has run before
    qint64 m_monotonicAtStart = 0;
    bool m_running = false;
};

// The backups of the start instant: "~SaveTime.tmp" in the program folder for the running timing
// and a lasting copy "Sicherung/<dd_MM_yyyy>/<hh_mm_ss>.sav". Both hold one little-endian double.
namespace stopwatchbackup {

    inline constexpr const char* kTempName = "~SaveTime.tmp";

    QByteArray encode(qint64 startMsecs);
    // The start instant of a backup's bytes; nothing when they are not exactly 8 bytes holding a
    // finite time of day.
    std::optional<qint64> decode(const QByteArray& bytes);

    QString tempPath(const QString& programFolder);
    // The lasting copy's path for a start on a day.
    QString lastingPath(const QString& programFolder, const QDate& day, qint64 startMsecs);

    // Writes both files (creating the dated folder); an error text when a write failed.
    QString write(const QString& programFolder, const QDate& day, qint64 startMsecs);
    // Reads a backup; an error text in `fehler` when the file cannot be read or holds no valid
    // start instant.
    std::optional<qint64> read(const QString& path, QString* fehler = nullptr);
    void removeTemp(const QString& programFolder);

} // namespace stopwatchbackup

} // namespace velocan
