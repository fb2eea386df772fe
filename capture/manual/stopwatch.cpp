/*
 * Converts times of day between milliseconds and fractions of a day, derives the stopwatch reading
 * from a start instant plus the monotonic clock, formats readings, and writes and reads the
 * eight-byte backups of the start instant. startAt records two values, the reading the time of day
 * yields at the start and the monotonic mark, and reading and effectiveStart build on both of
 * them. The backup functions go through encode and decode, which use daysFromMsecs and
 * msecsFromDays, so a backup holds the same day fraction that the synchronisation answer carries.
 */
#include "capture/manual/stopwatch.h"

#include "core/file_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace velocan {

std::optional<qint64> msecsFromDays(double days)
{
    // NaN, infinities, negative values and values of a whole day or more are rejected before any
    // rounding is done.
    if (!std::isfinite(days) || days < 0.0 || days >= 1.0)
        return std::nullopt;
    const auto ms = static_cast<qint64>(std::llround(days * static_cast<double>(kMsProTag)));
    // Rounding can still reach a whole day for a value just below 1.0, such as 0.9999999999, so
    // that value is clamped to the last millisecond of the day.
    return ms >= kMsProTag ? kMsProTag - 1 : ms;
}

double daysFromMsecs(qint64 ms) { return static_cast<double>(ms) / static_cast<double>(kMsProTag); }

namespace {
    // C++ % keeps the sign of the dividend, so the added day and the second % bring negative
    // values into the day as well: -1000 gives 86399000.
    qint64 wrapToDay(qint64 ms) { return ((ms % kMsProTag) + kMsProTag) % kMsProTag; }
}

void Stopwatch::startAt(qint64 msecsOfDay)
{
    // With the start at 23:59:00 and the time of day at 00:01:00, the reading at start becomes
    // wrapToDay(60000 - 86340000) = 120000, which is two minutes already run.
    m_start = wrapToDay(msecsOfDay);
    // How long the run has gone so far is all the time of day can tell; from here on the
    // monotonic clock measures it. A start later in the day than now was before midnight.
    m_readingAtStart = wrapToDay(m_clock.msecsOfDay() - m_start);
    m_monotonicAtStart = m_clock.monotonicMsecs();
    m_running = true;
}

qint64 Stopwatch::reading() const
{
    if (!m_running)
        return 0;
    // The monotonic difference is floored at 0, so a running reading never drops below the reading
    // it had at the start.
    return m_readingAtStart + std::max<qint64>(0, m_clock.monotonicMsecs() - m_monotonicAtStart);
}

// If the computer's clock was set 10 minutes forward during the run, the result moves 10 minutes
// later, while the reading itself stays unchanged.
qint64 Stopwatch::effectiveStart() const { return wrapToDay(m_clock.msecsOfDay() - reading()); }

QString Stopwatch::readingText(Zeitgenauigkeit zeitgenauigkeit) const
{
    return formatReading(reading(), zeitgenauigkeit);
}

QString Stopwatch::formatReading(qint64 ms, Zeitgenauigkeit zeitgenauigkeit)
{
    // Hours are not wrapped at 24, and all digits are truncated rather than rounded: 3723456 ms
    // gives "1:02:03", then ",4" for tenths or ",45" for hundredths.
    const qint64 h = ms / 3'600'000;
    const qint64 m = ms / 60'000 % 60;
    const qint64 s = ms / 1000 % 60;
    const qint64 rest = ms % 1000;
    QString text = QString::number(h) + u':' + QString::number(m).rightJustified(2, u'0') + u':'
        + QString::number(s).rightJustified(2, u'0');
    // Any other precision leaves whole seconds only.
    if (zeitgenauigkeit == Zeitgenauigkeit::Zehntel)
        text += u',' + QString::number(rest / 100);
    else if (zeitgenauigkeit == Zeitgenauigkeit::Hundertstel)
        text += u',' + QString::number(rest / 10).rightJustified(2, u'0');
    return text;
}

namespace stopwatchbackup {

    QByteArray encode(qint64 startMsecs)
    {
        const double days = daysFromMsecs(startMsecs);
        quint64 bits = 0;
        // The double's bit pattern is copied into an integer, so qToLittleEndian fixes the byte
        // order whatever the host's byte order is.
        std::memcpy(&bits, &days, sizeof bits);
        QByteArray bytes(8, '\0');
        qToLittleEndian(bits, bytes.data());
        return bytes;
    }

    std::optional<qint64> decode(const QByteArray& bytes)
    {
        if (bytes.size() != 8)
            return std::nullopt;
        // These are the reverse steps of encode; msecsFromDays then turns away any double that is
        // not finite or lies outside the day.
        const quint64 bits = qFromLittleEndian<quint64>(bytes.constData());
        double days = 0.0;
        std::memcpy(&days, &bits, sizeof days);
        return msecsFromDays(days);
    }

    QString tempPath(const QString& programFolder)
    {
        return QDir(programFolder).filePath(QString::fromLatin1(kTempName));
    }

    QString lastingPath(const QString& programFolder, const QDate& day, qint64 startMsecs)
    {
        const QString folder = day.toString(QStringLiteral("dd_MM_yyyy"));
        // Milliseconds are dropped from the file name, so two starts in the same second of a day
        // share one lasting file.
        const QString name
            = QTime::fromMSecsSinceStartOfDay(static_cast<int>(startMsecs)).toString(QStringLiteral("HH_mm_ss"));
        return QDir(programFolder)
            .filePath(QStringLiteral("Sicherung/") + folder + u'/' + name + QStringLiteral(".sav"));
    }

    namespace {
        QString notWritten(const QString& path, const QString& reason)
        {
            return QStringLiteral("Die Sicherungsdatei \"%1\" konnte nicht geschrieben werden.\n\r%2")
                .arg(QDir::toNativeSeparators(path), reason);
        }
    }

    QString write(const QString& programFolder, const QDate& day, qint64 startMsecs)
    {
        // The temp file is written first. If that write fails, the lasting copy is not attempted.
        // An empty text means that both files were written.
        const QByteArray bytes = encode(startMsecs);
        const QString temp = tempPath(programFolder);
        if (const Status s = writeWholeFile(temp, bytes); !s)
            return notWritten(temp, s.message);
        const QString lasting = lastingPath(programFolder, day, startMsecs);
        const QString folder = QFileInfo(lasting).absolutePath();
        if (!QDir().mkpath(folder))
            return notWritten(lasting,
                QStringLiteral("Der Ordner \"%1\" konnte nicht angelegt werden.")
                    .arg(QDir::toNativeSeparators(folder)));
        if (const Status s = writeWholeFile(lasting, bytes); !s)
            return notWritten(lasting, s.message);
        return {};
    }

    std::optional<qint64> read(const QString& path, QString* fehler)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            if (fehler)
                *fehler = QStringLiteral("Die Sicherungsdatei \"%1\" konnte nicht gelesen werden.")
                              .arg(QDir::toNativeSeparators(path));
            return std::nullopt;
        }
        // Up to 9 bytes are read, so a file longer than 8 bytes fails decode's exact-size check
        // instead of having its first 8 bytes accepted.
        const QByteArray bytes = f.read(9);
        const std::optional<qint64> start = decode(bytes);
        if (!start && fehler)
            *fehler = QStringLiteral("Die Datei \"%1\" ist keine g\u00FCltige Sicherungsdatei der Stoppuhr.")
                          .arg(QDir::toNativeSeparators(path));
        return start;
    }

    void removeTemp(const QString& programFolder) { QFile::remove(tempPath(programFolder)); }

} // namespace stopwatchbackup
} // namespace velocan
