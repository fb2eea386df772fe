#include "registration/age_class_file.h"

#include "core/binary_record.h"
#include "core/text_file.h"

namespace velocan {

using namespace binaryrecord;

QByteArray AgeClassFile::encode(const QList<AgeClassRecord>& records)
{
    QByteArray bytes;
    bytes.reserve(records.size() * RecordSize);
    for (const AgeClassRecord& r : records) {
        QByteArray record(RecordSize, '\0');
        putShortString(record, OffsetName - 1, NameCapacity, r.Bezeichnung);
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
        r.Bezeichnung = getShortString(bytes, base + OffsetName - 1, NameCapacity);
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
