/*
 * Converts age-class records to and from the bytes of the ".vak" file through a single record
 * layout that names each field's offset, and leaves file input and output to the text-file
 * helpers. write encodes and then writes the bytes; read reads the bytes and then decodes them, so
 * a trailing partial record reaches the caller only as a message.
 */
#include "registration/age_class_file.h"

#include "core/record_layout.h"
#include "core/text_file.h"

namespace velocan {

namespace {

    namespace layouts {
        using namespace recordlayout;

        // clang-format off
        constexpr auto ageClass = layout<AgeClassRecord, AgeClassFile::RecordSize>(
            shortString("Bezeichnung",  0, AgeClassFile::NameCapacity, &AgeClassRecord::Bezeichnung),
            int32      ("AlterVon",    32, &AgeClassRecord::AlterVon),
            int32      ("AlterBis",    36, &AgeClassRecord::AlterBis),
            byte       ("Maennlich",   40, &AgeClassRecord::Maennlich));
        // clang-format on
        static_assert(ageClass.fieldsFit(), "an age-class field lies outside the record");
        // Together with the check above, this stops the build when an edited offset pushes a field
        // past the 44-byte record or makes two fields overlap.
        static_assert(ageClass.fieldsDisjoint(), "two age-class fields overlap");
    } // namespace layouts

} // namespace

QByteArray AgeClassFile::encode(const QList<AgeClassRecord>& records)
{
    return recordlayout::encodeList(layouts::ageClass, records);
}

bool AgeClassFile::decode(const QByteArray& bytes, QList<AgeClassRecord>& records, QString* message)
{
    qsizetype rest = 0;
    // rest receives the bytes after the last whole record. For example, 90 bytes give two records
    // (88 bytes) and a rest of 2.
    records = recordlayout::decodeList(layouts::ageClass, bytes, &rest);
    if (rest != 0) {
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
    // decode's result is dropped. A partial tail still leaves the whole records in `records`, and
    // only the message tells the caller.
    decode(bytes, records, &message);
    return message;
}

} // namespace velocan
