#pragma once

#include "core/text_file.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <array>
#include <optional>

namespace velocan {

// One participant's measured times in the results file (and one unregistered number in the error
// file): the 168-byte record of time competitions. Times are days since 1899-12-30.
struct TZwischenZeiten {
    static constexpr qsizetype RecordSize = 168;
    static constexpr int SlotCount = 11;
    static constexpr int DisziplinCapacity = 40;
    static constexpr int StatusCapacity = 7;

    qint32 Startnr = 0;
    QString Disziplin; // at most 40 characters are stored
    qint32 Charakter = 0; // capture mask; -1 in error records
    qint32 ZwischenZeiten = 0; // number of the slot written last
    qint32 MaxZwischenZeiten = 0;
    // Slots 1 to 11 of the file, held at the indexes 0 to 10; 0 means an empty slot.
    std::array<double, SlotCount> LaufZeit {};
    double Uhrzeit = 0.0;
    QString Status; // "OK", "Zwzeit", "Fehler"; at most 7 characters are stored

    friend bool operator==(const TZwischenZeiten&, const TZwischenZeiten&) = default;
};

// One participant's laps in the results file of lap and hour runs: the 104-byte record.
struct TRundenSatz {
    static constexpr qsizetype RecordSize = 104;
    static constexpr int DisziplinCapacity = 40;

    qint32 Startnr = 0;
    QString Disziplin; // at most 40 characters are stored
    qint32 Charakter = 0; // capture mask 3 or 4
    float Rundenlaenge = 0.0F; // metres
    qint32 Runden = 0;
    float Gesamtstrecke = 0.0F;
    double Startzeit = 0.0;
    double Laufzeit = 0.0;
    float Restmeter = 0.0F;
    double Uhrzeit = 0.0;
    quint8 Kennung = 0; // 1 when written by lap capture

    friend bool operator==(const TRundenSatz&, const TRundenSatz&) = default;
};

// Field-by-field codecs of the two records and whole-file reading and writing. Padding and the
// unused bytes behind a short string are written as zero.
namespace timingrecords {

    QByteArray encode(const TZwischenZeiten& record);
    QByteArray encode(const TRundenSatz& record);
    // `bytes` must hold at least one whole record; only its first record is read.
    TZwischenZeiten decodeZwischenZeiten(QByteArrayView bytes);
    TRundenSatz decodeRundenSatz(QByteArrayView bytes);

    QByteArray encodeList(const QList<TZwischenZeiten>& records);
    QByteArray encodeList(const QList<TRundenSatz>& records);
    // Decodes every whole record; the count of bytes after the last whole record goes to `rest`.
    QList<TZwischenZeiten> decodeZwischenZeitenList(QByteArrayView bytes, qsizetype* rest = nullptr);
    QList<TRundenSatz> decodeRundenSatzList(QByteArrayView bytes, qsizetype* rest = nullptr);

    struct ReadStatus {
        textfile::Status file; // the file could not be read; nothing was loaded
        qsizetype ignoredBytes = 0; // a torn last record that was not loaded
        QString message; // German text of the failure or of the ignored bytes; empty when all is well
        bool ok() const { return file.ok(); }
        explicit operator bool() const { return ok(); }
    };

    // Replaces `records` only when the file was read; a torn last record is left out and reported.
    ReadStatus readFile(const QString& path, QList<TZwischenZeiten>& records);
    ReadStatus readFile(const QString& path, QList<TRundenSatz>& records);

    // Rewrites the whole file atomically with the records in order.
    textfile::Status writeFile(const QString& path, const QList<TZwischenZeiten>& records);
    textfile::Status writeFile(const QString& path, const QList<TRundenSatz>& records);

    // Stored day counts (days since 30.12.1899, a double) and whole milliseconds, rounded with
    // halves to even. No value for a count that is not a day of the years 1 to 9999 (NaN, an
    // infinity, damaged bytes): it is no time.
    std::optional<qint64> daysToMilliseconds(double days);
    double millisecondsToDays(qint64 milliseconds);
    // A local date and time as a stored day count: its date's days since 30.12.1899 and its time
    // of day (`Uhrzeit`, when a value was taken).
    double dateTimeToDays(const QDateTime& dateTime);

    // Results files of older program versions hold the same fields in smaller records, with the
    // 8-byte values on offsets divisible by four only: 164-byte time records (the status a text of
    // at most 6 characters) and 96-byte lap records.
    inline constexpr qsizetype OldZwischenZeitenSize = 164;
    inline constexpr qsizetype OldRundenSatzSize = 96;
    // `bytes` must hold at least one whole old record; only its first record is read.
    TZwischenZeiten decodeOldZwischenZeiten(QByteArrayView bytes);
    TRundenSatz decodeOldRundenSatz(QByteArrayView bytes);

    // The four record layouts a results file may hold.
    enum class RecordLayout { ZwischenZeiten, OldZwischenZeiten, RundenSatz, OldRundenSatz };
    qsizetype recordSize(RecordLayout layout);
    // Whether `bytes` (at least one record of the layout) read soundly as such a record: every
    // text's length byte within its capacity and no control character in the text, every
    // date-time 0 or a positive day count of the years up to 9999 no shorter than a tenth of a
    // millisecond, every 4-byte floating-point value finite. The layouts place their fields
    // differently, so bytes of one layout read as another give texts and values of this kind only
    // by rare chance.
    bool readsSoundly(RecordLayout layout, QByteArrayView bytes);

    // A date-time as the conversion of old records keeps it: rounded to whole milliseconds with
    // its days (a run of more than 24 hours keeps them); a value that is no date or time gives 0.
    double convertedDateTime(double days);
    // One old record (164 or 96 bytes) in the current layout (168 or 104 bytes): every field at
    // its new place, every date-time as convertedDateTime gives it, the gaps zero.
    QByteArray TimeTransform(QByteArrayView oldRecord);
    QByteArray RundenTransform(QByteArrayView oldRecord);

} // namespace timingrecords

// Companion files named from the event file path ("Lauf.vca"); which files make up an event, and
// how they go together, is core/event_files.h.
QString Zeitdateiname(const QString& wettkampfDateiName); // "Lauf.vrz"
QString Fehlerdateiname(const QString& wettkampfDateiName); // "Lauf_Fehler.err"
QString Logdateiname(const QString& wettkampfDateiName); // "Lauf.log"
// The processed count beside a timing log ("Lauf.log" -> "Lauf_Protokollstand.txt").
QString Protokollstanddateiname(const QString& logPath);

} // namespace velocan
