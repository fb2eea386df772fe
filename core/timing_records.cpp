#include "core/timing_records.h"

#include "core/binary_record.h"
#include <cmath>

namespace velocan {

using namespace binaryrecord;

namespace {

    // TZwischenZeiten layout.
    namespace zz {
        constexpr qsizetype Startnr = 0;
        constexpr qsizetype Disziplin = 4;
        constexpr qsizetype Charakter = 48;
        constexpr qsizetype ZwischenZeiten = 52;
        constexpr qsizetype MaxZwischenZeiten = 56;
        constexpr qsizetype LaufZeit = 64;
        constexpr qsizetype Uhrzeit = 152;
        constexpr qsizetype Status = 160;
        constexpr qsizetype Size = 168;

        static_assert(Disziplin + 1 + TZwischenZeiten::DisziplinCapacity <= Charakter);
        static_assert(MaxZwischenZeiten + 4 <= LaufZeit);
        static_assert(LaufZeit + TZwischenZeiten::SlotCount * 8 == Uhrzeit);
        static_assert(Uhrzeit + 8 == Status);
        static_assert(Status + 1 + TZwischenZeiten::StatusCapacity == Size);
        static_assert(Size == TZwischenZeiten::RecordSize);
    } // namespace zz

    // TRundenSatz layout.
    namespace rs {
        constexpr qsizetype Startnr = 0;
        constexpr qsizetype Disziplin = 4;
        constexpr qsizetype Charakter = 48;
        constexpr qsizetype Rundenlaenge = 52;
        constexpr qsizetype Runden = 56;
        constexpr qsizetype Gesamtstrecke = 60;
        constexpr qsizetype Startzeit = 64;
        constexpr qsizetype Laufzeit = 72;
        constexpr qsizetype Restmeter = 80;
        constexpr qsizetype Uhrzeit = 88;
        constexpr qsizetype Kennung = 96;
        constexpr qsizetype Size = 104;

        static_assert(Disziplin + 1 + TRundenSatz::DisziplinCapacity <= Charakter);
        static_assert(Charakter + 4 == Rundenlaenge && Rundenlaenge + 4 == Runden);
        static_assert(Runden + 4 == Gesamtstrecke && Gesamtstrecke + 4 == Startzeit);
        static_assert(Startzeit + 8 == Laufzeit && Laufzeit + 8 == Restmeter);
        static_assert(Restmeter + 4 <= Uhrzeit && Uhrzeit + 8 == Kennung);
        static_assert(Kennung + 1 <= Size);
        static_assert(Size == TRundenSatz::RecordSize);
    } // namespace rs

    template <typename Record>
    QList<Record> decodeList(QByteArrayView bytes, qsizetype* rest, Record (*decode)(QByteArrayView))
    {
        const qsizetype count = bytes.size() / Record::RecordSize;
        QList<Record> records;
        records.reserve(count);
        for (qsizetype i = 0; i < count; ++i)
            records.append(decode(bytes.sliced(i * Record::RecordSize, Record::RecordSize)));
        if (rest)
            *rest = bytes.size() - count * Record::RecordSize;
        return records;
    }

    template <typename Record> QByteArray encodeRecords(const QList<Record>& records)
    {
        QByteArray bytes;
        bytes.reserve(records.size() * Record::RecordSize);
        for (const Record& record : records)
            bytes.append(timingrecords::encode(record));
        return bytes;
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
                                 .arg(path)
                                 .arg(status.ignoredBytes)
                                 .arg(loaded.size());
        }
        records = std::move(loaded);
        return status;
    }

    // Everything before the last `count` characters; the whole text is dropped when it is shorter.
    QString ohneLetzte(const QString& text, qsizetype count)
    {
        return text.left(std::max<qsizetype>(0, text.size() - count));
    }

} // namespace

namespace timingrecords {

    QByteArray encode(const TZwischenZeiten& r)
    {
        QByteArray b(zz::Size, '\0');
        putInt32(b, zz::Startnr, r.Startnr);
        putShortString(b, zz::Disziplin, TZwischenZeiten::DisziplinCapacity, r.Disziplin);
        putInt32(b, zz::Charakter, r.Charakter);
        putInt32(b, zz::ZwischenZeiten, r.ZwischenZeiten);
        putInt32(b, zz::MaxZwischenZeiten, r.MaxZwischenZeiten);
        for (qsizetype i = 0; i < TZwischenZeiten::SlotCount; ++i)
            putDouble(b, zz::LaufZeit + i * 8, r.LaufZeit[static_cast<std::size_t>(i)]);
        putDouble(b, zz::Uhrzeit, r.Uhrzeit);
        putShortString(b, zz::Status, TZwischenZeiten::StatusCapacity, r.Status);
        return b;
    }

    TZwischenZeiten decodeZwischenZeiten(QByteArrayView b)
    {
        Q_ASSERT(b.size() >= zz::Size);
        TZwischenZeiten r;
        r.Startnr = getInt32(b, zz::Startnr);
        r.Disziplin = getShortString(b, zz::Disziplin, TZwischenZeiten::DisziplinCapacity);
        r.Charakter = getInt32(b, zz::Charakter);
        r.ZwischenZeiten = getInt32(b, zz::ZwischenZeiten);
        r.MaxZwischenZeiten = getInt32(b, zz::MaxZwischenZeiten);
        for (qsizetype i = 0; i < TZwischenZeiten::SlotCount; ++i)
            r.LaufZeit[static_cast<std::size_t>(i)] = getDouble(b, zz::LaufZeit + i * 8);
        r.Uhrzeit = getDouble(b, zz::Uhrzeit);
        r.Status = getShortString(b, zz::Status, TZwischenZeiten::StatusCapacity);
        return r;
    }

    QByteArray encode(const TRundenSatz& r)
    {
        QByteArray b(rs::Size, '\0');
        putInt32(b, rs::Startnr, r.Startnr);
        putShortString(b, rs::Disziplin, TRundenSatz::DisziplinCapacity, r.Disziplin);
        putInt32(b, rs::Charakter, r.Charakter);
        putFloat(b, rs::Rundenlaenge, r.Rundenlaenge);
        putInt32(b, rs::Runden, r.Runden);
        putFloat(b, rs::Gesamtstrecke, r.Gesamtstrecke);
        putDouble(b, rs::Startzeit, r.Startzeit);
        putDouble(b, rs::Laufzeit, r.Laufzeit);
        putFloat(b, rs::Restmeter, r.Restmeter);
        putDouble(b, rs::Uhrzeit, r.Uhrzeit);
        b[rs::Kennung] = static_cast<char>(r.Kennung);
        return b;
    }

    TRundenSatz decodeRundenSatz(QByteArrayView b)
    {
        Q_ASSERT(b.size() >= rs::Size);
        TRundenSatz r;
        r.Startnr = getInt32(b, rs::Startnr);
        r.Disziplin = getShortString(b, rs::Disziplin, TRundenSatz::DisziplinCapacity);
        r.Charakter = getInt32(b, rs::Charakter);
        r.Rundenlaenge = getFloat(b, rs::Rundenlaenge);
        r.Runden = getInt32(b, rs::Runden);
        r.Gesamtstrecke = getFloat(b, rs::Gesamtstrecke);
        r.Startzeit = getDouble(b, rs::Startzeit);
        r.Laufzeit = getDouble(b, rs::Laufzeit);
        r.Restmeter = getFloat(b, rs::Restmeter);
        r.Uhrzeit = getDouble(b, rs::Uhrzeit);
        r.Kennung = static_cast<quint8>(b[rs::Kennung]);
        return r;
    }

    QByteArray encodeList(const QList<TZwischenZeiten>& records) { return encodeRecords(records); }
    QByteArray encodeList(const QList<TRundenSatz>& records) { return encodeRecords(records); }

    QList<TZwischenZeiten> decodeZwischenZeitenList(QByteArrayView bytes, qsizetype* rest)
    {
        return decodeList<TZwischenZeiten>(bytes, rest, &decodeZwischenZeiten);
    }

    QList<TRundenSatz> decodeRundenSatzList(QByteArrayView bytes, qsizetype* rest)
    {
        return decodeList<TRundenSatz>(bytes, rest, &decodeRundenSatz);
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

    qint64 daysToMilliseconds(double days)
    {
        // nearbyint in the default rounding mode rounds halves to even, as Delphi's Round does.
        return static_cast<qint64>(std::nearbyint(days * 86'400'000.0));
    }

    double millisecondsToDays(qint64 milliseconds) { return static_cast<double>(milliseconds) / 86'400'000.0; }

} // namespace timingrecords

QString Zeitdateiname(const QString& wettkampfDateiName)
{
    return ohneLetzte(wettkampfDateiName, 3) + QStringLiteral("vrz");
}

QString Fehlerdateiname(const QString& wettkampfDateiName)
{
    return ohneLetzte(wettkampfDateiName, 4) + QStringLiteral("_Fehler.err");
}

QString Logdateiname(const QString& wettkampfDateiName)
{
    return ohneLetzte(wettkampfDateiName, 3) + QStringLiteral("log");
}

} // namespace velocan
