#pragma once

// Results-file records of both generations built byte by byte at the offsets of their layouts,
// independently of the program's field tables. The builders are checked against bytes that
// Python's struct module packed (test_results_conversion.cpp).
#include "core/windows1252.h"

#include <QByteArray>
#include <QString>
#include <QtEndian>

#include <array>
#include <bit>

namespace velocan::test {

class RecordBytes {
public:
    // `fill` stands in the bytes no field covers (padding, the tail of a text).
    explicit RecordBytes(qsizetype size, char fill = 0)
        : m_bytes(size, fill)
    {
    }

    RecordBytes& int32(qsizetype at, qint32 value)
    {
        qToLittleEndian<qint32>(value, m_bytes.data() + at);
        return *this;
    }
    RecordBytes& float32(qsizetype at, float value)
    {
        qToLittleEndian<quint32>(std::bit_cast<quint32>(value), m_bytes.data() + at);
        return *this;
    }
    RecordBytes& float64(qsizetype at, double value)
    {
        qToLittleEndian<quint64>(std::bit_cast<quint64>(value), m_bytes.data() + at);
        return *this;
    }
    RecordBytes& byte(qsizetype at, quint8 value)
    {
        m_bytes[at] = static_cast<char>(value);
        return *this;
    }
    // A length byte and the Windows-1252 characters; the rest of the field keeps the fill.
    RecordBytes& text(qsizetype at, const QString& value)
    {
        const QByteArray encoded = windows1252::encode(value);
        m_bytes[at] = static_cast<char>(encoded.size());
        m_bytes.replace(at + 1, encoded.size(), encoded);
        return *this;
    }
    const QByteArray& bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

// The fields of a time record, the same in both generations.
struct TimeFields {
    qint32 startnr = 0;
    QString course;
    qint32 mask = 1;
    qint32 last = 1;
    qint32 max = 0;
    std::array<double, 11> times {};
    double timeOfDay = 0.0;
    QString status = QStringLiteral("OK");
};

// The fields of a lap record.
struct LapFields {
    qint32 startnr = 0;
    QString course;
    qint32 mask = 3;
    float lapLength = 400.0F;
    qint32 laps = 0;
    float distance = 0.0F;
    double start = 0.0;
    double runTime = 0.0;
    float remaining = 0.0F;
    double timeOfDay = 0.0;
    quint8 flag = 1;
};

// 164 bytes: the times follow the counters at 60 without a gap; the status at 156.
inline QByteArray oldTimeRecord(const TimeFields& f, char fill = 0)
{
    RecordBytes r(164, fill);
    r.int32(0, f.startnr).text(4, f.course).int32(48, f.mask).int32(52, f.last).int32(56, f.max);
    for (int i = 0; i < 11; ++i)
        r.float64(60 + 8 * i, f.times[static_cast<std::size_t>(i)]);
    return r.float64(148, f.timeOfDay).text(156, f.status).bytes();
}

// 168 bytes: the times at 64, the status at 160.
inline QByteArray currentTimeRecord(const TimeFields& f)
{
    RecordBytes r(168);
    r.int32(0, f.startnr).text(4, f.course).int32(48, f.mask).int32(52, f.last).int32(56, f.max);
    for (int i = 0; i < 11; ++i)
        r.float64(64 + 8 * i, f.times[static_cast<std::size_t>(i)]);
    return r.float64(152, f.timeOfDay).text(160, f.status).bytes();
}

// 96 bytes: the time of day at 84, the flag at 92.
inline QByteArray oldLapRecord(const LapFields& f, char fill = 0)
{
    RecordBytes r(96, fill);
    r.int32(0, f.startnr).text(4, f.course).int32(48, f.mask).float32(52, f.lapLength).int32(56, f.laps);
    r.float32(60, f.distance).float64(64, f.start).float64(72, f.runTime).float32(80, f.remaining);
    return r.float64(84, f.timeOfDay).byte(92, f.flag).bytes();
}

// 104 bytes: the time of day at 88, the flag at 96.
inline QByteArray currentLapRecord(const LapFields& f)
{
    RecordBytes r(104);
    r.int32(0, f.startnr).text(4, f.course).int32(48, f.mask).float32(52, f.lapLength).int32(56, f.laps);
    r.float32(60, f.distance).float64(64, f.start).float64(72, f.runTime).float32(80, f.remaining);
    return r.float64(88, f.timeOfDay).byte(96, f.flag).bytes();
}

// Days of a duration given in milliseconds.
inline double days(qint64 milliseconds) { return static_cast<double>(milliseconds) / 86'400'000.0; }
inline qint64 ms(int h, int m, int s, int milli = 0) { return ((qint64 { h } * 60 + m) * 60 + s) * 1000 + milli; }

} // namespace velocan::test
