#include "core/timing_records.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

#include "core/record_layout.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <type_traits>

namespace velocan {

namespace {

    // The tables of the two records; the directive stays inside so its short names do not leak.
    namespace layouts {
        using namespace recordlayout;

        // The time record. Older results files keep the run times right after the counters, without
        // the four bytes of alignment, and a status of at most 6 characters in 8 bytes; the fields
        // are the same.
        template <qsizetype Size>
        constexpr auto zwischenZeitenLayout(
            qsizetype laufZeitAt, qsizetype uhrzeitAt, qsizetype statusAt, qsizetype statusCapacity)
        {
            // clang-format off
            return layout<TZwischenZeiten, Size>(
                int32       ("Startnr",            0, &TZwischenZeiten::Startnr),
                shortString ("Disziplin",          4, TZwischenZeiten::DisziplinCapacity, &TZwischenZeiten::Disziplin),
                int32       ("Charakter",         48, &TZwischenZeiten::Charakter),
                int32       ("ZwischenZeiten",    52, &TZwischenZeiten::ZwischenZeiten),
                int32       ("MaxZwischenZeiten", 56, &TZwischenZeiten::MaxZwischenZeiten),
                float64Array("LaufZeit",   laufZeitAt, &TZwischenZeiten::LaufZeit),
                float64     ("Uhrzeit",     uhrzeitAt, &TZwischenZeiten::Uhrzeit),
                shortString ("Status",       statusAt, statusCapacity, &TZwischenZeiten::Status));
            // clang-format on
        }

        // The lap record. Older results files keep the time of day right after the remaining
        // metres, without the four bytes of alignment.
        template <qsizetype Size> constexpr auto rundenSatzLayout(qsizetype uhrzeitAt, qsizetype kennungAt)
        {
            // clang-format off
            return layout<TRundenSatz, Size>(
                int32      ("Startnr",        0, &TRundenSatz::Startnr),
                shortString("Disziplin",      4, TRundenSatz::DisziplinCapacity, &TRundenSatz::Disziplin),
                int32      ("Charakter",     48, &TRundenSatz::Charakter),
                float32    ("Rundenlaenge",  52, &TRundenSatz::Rundenlaenge),
                int32      ("Runden",        56, &TRundenSatz::Runden),
                float32    ("Gesamtstrecke", 60, &TRundenSatz::Gesamtstrecke),
                float64    ("Startzeit",     64, &TRundenSatz::Startzeit),
                float64    ("Laufzeit",      72, &TRundenSatz::Laufzeit),
                float32    ("Restmeter",     80, &TRundenSatz::Restmeter),
                float64    ("Uhrzeit", uhrzeitAt, &TRundenSatz::Uhrzeit),
                byte       ("Kennung", kennungAt, &TRundenSatz::Kennung));
            // clang-format on
        }

        constexpr auto zwischenZeiten
            = zwischenZeitenLayout<TZwischenZeiten::RecordSize>(64, 152, 160, TZwischenZeiten::StatusCapacity);
        static_assert(zwischenZeiten.fieldsFit(), "a TZwischenZeiten field lies outside the record");
        static_assert(zwischenZeiten.fieldsDisjoint(), "two TZwischenZeiten fields overlap");

        constexpr auto rundenSatz = rundenSatzLayout<TRundenSatz::RecordSize>(88, 96);
        static_assert(rundenSatz.fieldsFit(), "a TRundenSatz field lies outside the record");
        static_assert(rundenSatz.fieldsDisjoint(), "two TRundenSatz fields overlap");

        constexpr auto oldZwischenZeiten = zwischenZeitenLayout<timingrecords::OldZwischenZeitenSize>(60, 148, 156, 6);
        static_assert(oldZwischenZeiten.fieldsFit(), "an old time record field lies outside the record");
        static_assert(oldZwischenZeiten.fieldsDisjoint(), "two old time record fields overlap");

        constexpr auto oldRundenSatz = rundenSatzLayout<timingrecords::OldRundenSatzSize>(84, 92);
        static_assert(oldRundenSatz.fieldsFit(), "an old lap record field lies outside the record");
        static_assert(oldRundenSatz.fieldsDisjoint(), "two old lap record fields overlap");
    } // namespace layouts

    // True when every short string of the layout has a length byte within its capacity. Decoding
    // clamps the length, so only the bytes tell a length that does not fit.
    template <typename Layout> bool lengthBytesFit(const Layout& layout, QByteArrayView bytes)
    {
        const auto fits = [&bytes](const auto& field) {
            if constexpr (std::decay_t<decltype(field)>::type == recordlayout::FieldType::ShortString)
                return static_cast<uchar>(bytes[field.offset]) <= field.capacity;
            else
                return true;
        };
        return std::apply([&](const auto&... field) { return (fits(field) && ...); }, layout.fields);
    }

    // No control character, C1 controls (the bytes the code page leaves undefined) included.
    bool isPrintable(const QString& text)
    {
        return std::none_of(
            text.cbegin(), text.cend(), [](QChar c) { return c < u' ' || (c >= u'\x7F' && c <= u'\x9F'); });
    }

    // Zero (no time), or a positive day count of a date or duration of at least a tenth of a
    // millisecond. Eight bytes taken from the wrong offset give an exponent far outside this range
    // or a negative sign in nearly every case.
    bool isDateTime(double days)
    {
        constexpr double TenthMillisecond = 0.0001 / 86'400.0;
        return days == 0.0 || (days >= TenthMillisecond && timingrecords::daysToMilliseconds(days).has_value());
    }

    bool timeRecordIsSound(const TZwischenZeiten& r)
    {
        return isPrintable(r.Disziplin) && isPrintable(r.Status) && isDateTime(r.Uhrzeit)
            && std::all_of(r.LaufZeit.cbegin(), r.LaufZeit.cend(), isDateTime);
    }

    bool lapRecordIsSound(const TRundenSatz& r)
    {
        return isPrintable(r.Disziplin) && isDateTime(r.Startzeit) && isDateTime(r.Laufzeit) && isDateTime(r.Uhrzeit)
            && std::isfinite(r.Rundenlaenge) && std::isfinite(r.Gesamtstrecke) && std::isfinite(r.Restmeter);
    }

    template <typename Record>
    timingrecords::ReadStatus readRecords(
        const QString& path, QList<Record>& records, QList<Record> (*decode)(QByteArrayView, qsizetype*))
    {
        timingrecords::ReadStatus status;
        QByteArray bytes;
        status.file = textfile::readBytes(path, bytes);
        if (!status.file) {
            status.message = status.file.message;
            return status;
        }
        QList<Record> loaded = decode(bytes, &status.ignoredBytes);
        if (status.ignoredBytes > 0) {
            status.message = QStringLiteral("Die Datei \"%1\" endet mit einem unvollständigen Datensatz (%2 Byte). "
                                            "Es wurden nur die %3 vollständigen Datensätze gelesen.")
                                 .arg(path, QString::number(status.ignoredBytes), QString::number(loaded.size()));
        }
        records = std::move(loaded);
        return status;
    }

    // Everything before the last `count` characters; the whole text is dropped when it is shorter.
    QString withoutLast(const QString& text, qsizetype count)
    {
        return text.left(std::max<qsizetype>(0, text.size() - count));
    }

} // namespace

namespace timingrecords {

    QByteArray encode(const TZwischenZeiten& record) { return recordlayout::encode(layouts::zwischenZeiten, record); }
    QByteArray encode(const TRundenSatz& record) { return recordlayout::encode(layouts::rundenSatz, record); }

    TZwischenZeiten decodeZwischenZeiten(QByteArrayView bytes)
    {
        return recordlayout::decode(layouts::zwischenZeiten, bytes);
    }

    TRundenSatz decodeRundenSatz(QByteArrayView bytes) { return recordlayout::decode(layouts::rundenSatz, bytes); }

    QByteArray encodeList(const QList<TZwischenZeiten>& records)
    {
        return recordlayout::encodeList(layouts::zwischenZeiten, records);
    }

    QByteArray encodeList(const QList<TRundenSatz>& records)
    {
        return recordlayout::encodeList(layouts::rundenSatz, records);
    }

    QList<TZwischenZeiten> decodeZwischenZeitenList(QByteArrayView bytes, qsizetype* rest)
    {
        return recordlayout::decodeList(layouts::zwischenZeiten, bytes, rest);
    }

    QList<TRundenSatz> decodeRundenSatzList(QByteArrayView bytes, qsizetype* rest)
    {
        return recordlayout::decodeList(layouts::rundenSatz, bytes, rest);
    }

    ReadStatus readFile(const QString& path, QList<TZwischenZeiten>& records)
    {
        return readRecords<TZwischenZeiten>(path, records, &decodeZwischenZeitenList);
    }

    ReadStatus readFile(const QString& path, QList<TRundenSatz>& records)
    {
        return readRecords<TRundenSatz>(path, records, &decodeRundenSatzList);
    }

    textfile::Status writeFile(const QString& path, const QList<TZwischenZeiten>& records)
    {
        return textfile::writeBytes(path, encodeList(records));
    }

    textfile::Status writeFile(const QString& path, const QList<TRundenSatz>& records)
    {
        return textfile::writeBytes(path, encodeList(records));
    }

    std::optional<qint64> daysToMilliseconds(double days)
    {
        // Days of the years 1 to 9999, the dates a stored day count can hold. Anything else (NaN, an
        // infinity, damaged bytes) is neither a time of day nor a run time, and converting it to an
        // integer would overflow.
        constexpr double FirstDay = -693'593.0; // 0001-01-01
        constexpr double DayAfterLast = 2'958'466.0; // 10000-01-01
        if (!std::isfinite(days) || days < FirstDay || days >= DayAfterLast)
            return std::nullopt;
        // nearbyint in the default rounding mode rounds halves to even, so every station turns the
        // same stored day count into the same millisecond.
        return static_cast<qint64>(std::nearbyint(days * 86'400'000.0));
    }

    double millisecondsToDays(qint64 milliseconds) { return static_cast<double>(milliseconds) / 86'400'000.0; }

    double dateTimeToDays(const QDateTime& dateTime)
    {
        const qint64 tage = QDate(1899, 12, 30).daysTo(dateTime.date());
        return millisecondsToDays(tage * 86'400'000 + dateTime.time().msecsSinceStartOfDay());
    }

    TZwischenZeiten decodeOldZwischenZeiten(QByteArrayView bytes)
    {
        return recordlayout::decode(layouts::oldZwischenZeiten, bytes);
    }

    TRundenSatz decodeOldRundenSatz(QByteArrayView bytes)
    {
        return recordlayout::decode(layouts::oldRundenSatz, bytes);
    }

    qsizetype recordSize(RecordLayout layout)
    {
        switch (layout) {
        case RecordLayout::ZwischenZeiten:
            return TZwischenZeiten::RecordSize;
        case RecordLayout::OldZwischenZeiten:
            return OldZwischenZeitenSize;
        case RecordLayout::RundenSatz:
            return TRundenSatz::RecordSize;
        case RecordLayout::OldRundenSatz:
            return OldRundenSatzSize;
        }
        return TZwischenZeiten::RecordSize;
    }

    bool readsSoundly(RecordLayout layout, QByteArrayView bytes)
    {
        Q_ASSERT(bytes.size() >= recordSize(layout));
        switch (layout) {
        case RecordLayout::ZwischenZeiten:
            return lengthBytesFit(layouts::zwischenZeiten, bytes) && timeRecordIsSound(decodeZwischenZeiten(bytes));
        case RecordLayout::OldZwischenZeiten:
            return lengthBytesFit(layouts::oldZwischenZeiten, bytes)
                && timeRecordIsSound(decodeOldZwischenZeiten(bytes));
        case RecordLayout::RundenSatz:
            return lengthBytesFit(layouts::rundenSatz, bytes) && lapRecordIsSound(decodeRundenSatz(bytes));
        case RecordLayout::OldRundenSatz:
            return lengthBytesFit(layouts::oldRundenSatz, bytes) && lapRecordIsSound(decodeOldRundenSatz(bytes));
        }
        return false;
    }

    double convertedDateTime(double days)
    {
        const std::optional<qint64> milliseconds = daysToMilliseconds(days);
        return milliseconds ? millisecondsToDays(*milliseconds) : 0.0;
    }

    QByteArray TimeTransform(QByteArrayView oldRecord)
    {
        TZwischenZeiten record = decodeOldZwischenZeiten(oldRecord);
        for (double& slot : record.LaufZeit)
            slot = convertedDateTime(slot);
        record.Uhrzeit = convertedDateTime(record.Uhrzeit);
        return encode(record);
    }

    QByteArray RundenTransform(QByteArrayView oldRecord)
    {
        TRundenSatz record = decodeOldRundenSatz(oldRecord);
        record.Startzeit = convertedDateTime(record.Startzeit);
        record.Laufzeit = convertedDateTime(record.Laufzeit);
        record.Uhrzeit = convertedDateTime(record.Uhrzeit);
        return encode(record);
    }

} // namespace timingrecords

QString Zeitdateiname(const QString& wettkampfDateiName)
{
    return withoutLast(wettkampfDateiName, 3) + QStringLiteral("vrz");
}

QString Fehlerdateiname(const QString& wettkampfDateiName)
{
    return withoutLast(wettkampfDateiName, 4) + QStringLiteral("_Fehler.err");
}

QString Logdateiname(const QString& wettkampfDateiName)
{
    return withoutLast(wettkampfDateiName, 3) + QStringLiteral("log");
}

QString Protokollstanddateiname(const QString& logPath)
{
    const QFileInfo log(logPath);
    return log.dir().filePath(log.completeBaseName() + QStringLiteral("_Protokollstand.txt"));
}

} // namespace velocan
