#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace velocan {

// One class of an age-class file (`TAltersklassenSatz`).
struct AgeClassRecord {
    QString Bezeichnung; // at most 30 characters in the file
    qint32 AlterVon = 0;
    qint32 AlterBis = 0;
    quint8 Maennlich = 0; // 1 male, 0 female; any other value counts as male
    bool operator==(const AgeClassRecord&) const = default;
};

// The age-class file (".vak"): 44-byte records without a header, written and read field by
// field at their offsets, little-endian.
class AgeClassFile {
public:
    static constexpr int RecordSize = 44;
    static constexpr int NameCapacity = 30;

    // Names longer than 30 characters are cut; unused bytes are zero.
    static QByteArray encode(const QList<AgeClassRecord>& records);
    // Reads every whole record; a length byte above 30 is clamped to 30. Returns false (and the
    // German `message`) when trailing bytes do not form a whole record; the whole records are kept.
    static bool decode(const QByteArray& bytes, QList<AgeClassRecord>& records, QString* message = nullptr);

    // Empty message on success. Writing is atomic; reading fills `records` only on success or
    // when only a trailing partial record was dropped (then the message says so).
    static QString write(const QString& path, const QList<AgeClassRecord>& records);
    static QString read(const QString& path, QList<AgeClassRecord>& records);

    static QString fileFilter() { return QStringLiteral("Velocan-Altersklassendefinition (*.vak)"); }
    static QString defaultSuffix() { return QStringLiteral("vak"); }
    static QString saveDialogTitle() { return QStringLiteral("Altersklassendefinitionen in Datei abspeichern"); }
};

} // namespace velocan
