#include "registration/age_class_file.h"

#include "core/text_file.h"
#include "core/windows1252.h"

namespace velocan {

namespace {
    void putInt32(QByteArray& bytes, qsizetype offset, qint32 value)
    {
        const auto u = static_cast<quint32>(value);
        for (int i = 0; i < 4; ++i)
            bytes[offset + i] = static_cast<char>((u >> (8 * i)) & 0xFFu);
    }

    qint32 getInt32(const QByteArray& bytes, qsizetype offset)
    {
        quint32 u = 0;
        for (int i = 0; i < 4; ++i)
            u |= static_cast<quint32>(static_cast<quint8>(bytes.at(offset + i))) << (8 * i);
        return static_cast<qint32>(u);
    }
} // namespace

QByteArray AgeClassFile::encode(const QList<AgeClassRecord>& records)
{
    QByteArray bytes;
    bytes.reserve(records.size() * RecordSize);
    for (const AgeClassRecord& r : records) {
        QByteArray record(RecordSize, '\0');
        const QByteArray name = windows1252::encode(r.Bezeichnung).left(NameCapacity);
        record[0] = static_cast<char>(name.size());
        for (qsizetype i = 0; i < name.size(); ++i)
            record[OffsetName + i] = name.at(i);
        putInt32(record, OffsetAlterVon, r.AlterVon);
        putInt32(record, OffsetAlterBis, r.AlterBis);
        record[OffsetMaennlich] = static_cast<char>(r.Maennlich);
        bytes += record;
    }
    return bytes;
}

bool AgeClassFile::decode(const QByteArray& bytes, QList<AgeClassRecord>& records, QString* message)
{
    records.clear();
    const qsizetype whole = bytes.size() / RecordSize;
    for (qsizetype n = 0; n < whole; ++n) {
        const qsizetype base = n * RecordSize;
        AgeClassRecord r;
        const int length = qMin(static_cast<int>(static_cast<quint8>(bytes.at(base))), NameCapacity);
        r.Bezeichnung = windows1252::decode(QByteArrayView(bytes).sliced(base + OffsetName, length));
        r.AlterVon = getInt32(bytes, base + OffsetAlterVon);
        r.AlterBis = getInt32(bytes, base + OffsetAlterBis);
        r.Maennlich = static_cast<quint8>(bytes.at(base + OffsetMaennlich));
        records.append(r);
    }
    if (bytes.size() % RecordSize != 0) {
        if (message)
            *message = QStringLiteral("Die Altersklassendatei endet mit einem unvollständigen Datensatz; "
                                      "er wurde nicht übernommen.");
        return false;
    }
    return true;
}

QString AgeClassFile::write(const QString& path, const QList<AgeClassRecord>& records)
{
    return textfile::writeBytes(path, encode(records)).message;
}

QString AgeClassFile::read(const QString& path, QList<AgeClassRecord>& records)
{
    QByteArray bytes;
    const textfile::Status status = textfile::readBytes(path, bytes);
    if (!status)
        return status.message;
    QString message;
    decode(bytes, records, &message);
    return message;
}

} // namespace velocan
