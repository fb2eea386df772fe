/*
 * Tests the binary timing-record files and the layout tables behind them. Stored fixture files are
 * read into lists of TZwischenZeiten or TRundenSatz, checked field by field, and then written or
 * encoded back, where the bytes must match the fixture. Further tests cover length bytes beyond a
 * field's capacity, a torn trailing record, a missing file, the companion file names derived from
 * a competition file, and the conversion between fractional days and milliseconds. Static
 * assertions first check at compile time that recordlayout catches overlapping, misplaced and
 * over-long fields.
 */
#include "core/timing_records.h"

#include "core/event_lookups.h"
#include "core/record_layout.h"
#include "tests/support/temp_program_folder.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace velocan;
using velocan::test::testDataFile;

namespace {

// Milliseconds as qint64, so whole days fit; for example, ms(24, 0, 0) = 86400000, one day.
qint64 ms(int h, int m, int s, int milli = 0) { return ((qint64 { h } * 60 + m) * 60 + s) * 1000 + milli; }

// A failed read is reported with the file name but does not stop the test, so the comparison that
// uses the bytes fails as well.
QByteArray fixture(const char* name)
{
    QByteArray bytes;
    EXPECT_TRUE(textfile::readBytes(testDataFile(QString::fromUtf8(name)), bytes).ok()) << name;
    return bytes;
}

// The layout checks, at compile time: fields that touch are fine; one shared byte, a field past the
// end or a capacity the length byte cannot count is caught, whatever the order of the table.
namespace layoutchecks {
    using namespace recordlayout;

    // One member of each kind the layout helpers map: a 32-bit integer, a short string, a pair of
    // doubles and a byte.
    struct Probe {
        qint32 zahl = 0;
        QString text;
        std::array<double, 2> werte {};
        quint8 kennung = 0;
    };

    // The fields sit back to back in 29 bytes: the int32 takes bytes 0 to 3, the string takes 4 to
    // 11 (a length byte plus 7 characters), the doubles take 12 to 27 and the byte takes 28.
    constexpr auto touching = layout<Probe, 29>(int32("zahl", 0, &Probe::zahl), shortString("text", 4, 7, &Probe::text),
        float64Array("werte", 12, &Probe::werte), byte("kennung", 28, &Probe::kennung));
    static_assert(touching.fieldsFit() && touching.fieldsDisjoint());
    // The string at 5 now runs to byte 12, the first byte of the doubles, and the entries are
    // deliberately not in offset order.
    constexpr auto sharedByte = layout<Probe, 29>(float64Array("werte", 12, &Probe::werte),
        shortString("text", 5, 7, &Probe::text), byte("kennung", 28, &Probe::kennung));
    static_assert(sharedByte.fieldsFit() && !sharedByte.fieldsDisjoint());
    // The int32 at 4 lies wholly inside the string's bytes 0 to 7, which the overlap check must
    // catch as well.
    constexpr auto inside = layout<Probe, 16>(shortString("text", 0, 7, &Probe::text), int32("zahl", 4, &Probe::zahl));
    static_assert(!inside.fieldsDisjoint());
    // The doubles need bytes 12 to 27, one byte more than the 27-byte record holds.
    constexpr auto pastTheEnd = layout<Probe, 27>(float64Array("werte", 12, &Probe::werte));
    static_assert(pastTheEnd.fieldsDisjoint() && !pastTheEnd.fieldsFit());
    constexpr auto beforeTheStart = layout<Probe, 8>(int32("zahl", -1, &Probe::zahl));
    static_assert(!beforeTheStart.fieldsFit());
    // A single length byte counts only up to 255, so capacity 256 fails even though the record is
    // big enough; capacity 255 is accepted.
    constexpr auto longText = layout<Probe, 300>(shortString("text", 0, 256, &Probe::text));
    static_assert(!longText.fieldsFit());
    static_assert(layout<Probe, 256>(shortString("text", 0, 255, &Probe::text)).fieldsFit());
} // namespace layoutchecks

} // namespace

// Read the stored file, check fields at their offsets, write it back: the bytes must be the same.
TEST(TimingRecords, TimeRecordsRoundTripByteExact)
{
    const QString quelle = testDataFile(QStringLiteral("results_zeiten.vrz"));
    QList<TZwischenZeiten> saetze;
    // A clean read leaves the message empty; it is filled only for a warning or an error.
    const timingrecords::ReadStatus gelesen = timingrecords::readFile(quelle, saetze);
    ASSERT_TRUE(gelesen.ok()) << gelesen.message.toStdString();
    EXPECT_TRUE(gelesen.message.isEmpty());
    ASSERT_EQ(saetze.size(), 3);

    const TZwischenZeiten& a = saetze[0];
    EXPECT_EQ(a.Startnr, 17);
    EXPECT_EQ(a.Disziplin, QString::fromUtf8("Halbmarathon Süd"));
    EXPECT_EQ(a.Charakter, 1);
    EXPECT_EQ(a.ZwischenZeiten, 2);
    EXPECT_EQ(a.MaxZwischenZeiten, 1);
    // Times are stored as fractional days, so every check goes through daysToMilliseconds. An
    // unused slot holds 0.0.
    EXPECT_EQ(timingrecords::daysToMilliseconds(a.LaufZeit[0]), ms(0, 30, 0));
    EXPECT_EQ(timingrecords::daysToMilliseconds(a.LaufZeit[1]), ms(1, 2, 3, 400));
    EXPECT_EQ(a.LaufZeit[2], 0.0);
    EXPECT_EQ(timingrecords::daysToMilliseconds(a.Uhrzeit), 45500 * ms(24, 0, 0) + ms(10, 15, 30, 500));
    EXPECT_EQ(a.Status, QStringLiteral("OK"));

    EXPECT_EQ(saetze[1].Disziplin, QString::fromUtf8("Firmenlauf € Team-Wertung Innenstadt 5km")); // 40 bytes
    EXPECT_EQ(timingrecords::daysToMilliseconds(saetze[1].LaufZeit[2]), ms(0, 40, 0, 50));
    EXPECT_EQ(saetze[1].Status, QStringLiteral("Zwzeit"));
    EXPECT_EQ(saetze[2].Disziplin, QString());
    EXPECT_EQ(saetze[2].Charakter, -1);
    EXPECT_EQ(saetze[2].MaxZwischenZeiten, -1);
    EXPECT_EQ(saetze[2].Status, QStringLiteral("Fehler"));

    // The copy is written to a temporary folder and read back as raw bytes, so any change in
    // padding or field order shows up.
    QTemporaryDir dir;
    const QString ziel = dir.filePath(QStringLiteral("kopie.vrz"));
    ASSERT_TRUE(timingrecords::writeFile(ziel, saetze).ok());
    QByteArray geschrieben;
    ASSERT_TRUE(textfile::readBytes(ziel, geschrieben).ok());
    EXPECT_EQ(geschrieben, fixture("results_zeiten.vrz"));
}

TEST(TimingRecords, LapRecordsRoundTripByteExact)
{
    // Lap records are checked through encodeList instead of a file, comparing the encoded list
    // directly with the fixture's bytes.
    const QByteArray bytes = fixture("results_runden.vrz");
    QList<TRundenSatz> saetze;
    ASSERT_TRUE(timingrecords::readFile(testDataFile(QStringLiteral("results_runden.vrz")), saetze).ok());
    ASSERT_EQ(saetze.size(), 2);
    const TRundenSatz& a = saetze[0];
    EXPECT_EQ(a.Startnr, 5);
    EXPECT_EQ(a.Disziplin, QStringLiteral("Stundenlauf"));
    EXPECT_EQ(a.Charakter, 3);
    EXPECT_EQ(a.Rundenlaenge, 400.0F);
    EXPECT_EQ(a.Runden, 31);
    EXPECT_EQ(a.Gesamtstrecke, 12487.5F);
    EXPECT_EQ(timingrecords::daysToMilliseconds(a.Startzeit), 45500 * ms(24, 0, 0) + ms(9, 0, 0));
    EXPECT_EQ(a.Laufzeit, 0.0);
    EXPECT_EQ(a.Restmeter, 87.5F);
    EXPECT_EQ(a.Kennung, 1);
    EXPECT_EQ(saetze[1].Kennung, 0);
    EXPECT_EQ(timingrecords::daysToMilliseconds(saetze[1].Laufzeit), ms(23, 59, 1, 500));

    EXPECT_EQ(timingrecords::encodeList(saetze), bytes);
}

TEST(TimingRecords, StringLengthBytesAreClamped)
{
    // A damaged length byte never reads into the next field.
    QByteArray bytes = fixture("results_zeiten.vrz").first(TZwischenZeiten::RecordSize);
    bytes[4] = static_cast<char>(0xFF);
    bytes[160] = static_cast<char>(0xFF);
    const TZwischenZeiten gelesen = timingrecords::decodeZwischenZeiten(bytes);
    EXPECT_EQ(gelesen.Disziplin.size(), 40);
    EXPECT_TRUE(gelesen.Disziplin.startsWith(QString::fromUtf8("Halbmarathon Süd")));
    EXPECT_EQ(gelesen.Status.size(), 7);
    EXPECT_EQ(gelesen.Charakter, 1);

    // Writing cuts a long text to the capacity and leaves the neighbouring fields alone.
    TZwischenZeiten lang;
    lang.Disziplin = QString(45, u'X');
    lang.Status = QStringLiteral("Zwischenzeit");
    lang.Charakter = 2;
    lang.Uhrzeit = 1.5;
    // Writing clamps each text to its capacity: 45 characters give a length of 40, and byte 45,
    // just past those 40 characters, stays 0.
    const QByteArray kodiert = timingrecords::encode(lang);
    ASSERT_EQ(kodiert.size(), TZwischenZeiten::RecordSize);
    EXPECT_EQ(static_cast<uchar>(kodiert[4]), 40);
    EXPECT_EQ(kodiert[45], '\0');
    EXPECT_EQ(static_cast<uchar>(kodiert[160]), 7);
    const TZwischenZeiten zurueck = timingrecords::decodeZwischenZeiten(kodiert);
    EXPECT_EQ(zurueck.Disziplin, QString(40, u'X'));
    // "Zwischenzeit" keeps its first 7 characters, and the numbers on either side of the text
    // survive the round trip.
    EXPECT_EQ(zurueck.Status, QStringLiteral("Zwische"));
    EXPECT_EQ(zurueck.Charakter, 2);
    EXPECT_EQ(zurueck.Uhrzeit, 1.5);

    TRundenSatz runde;
    runde.Disziplin = QString(50, u'Y');
    runde.Charakter = 4;
    const QByteArray rundeKodiert = timingrecords::encode(runde);
    ASSERT_EQ(rundeKodiert.size(), TRundenSatz::RecordSize);
    EXPECT_EQ(static_cast<uchar>(rundeKodiert[4]), 40);
    EXPECT_EQ(timingrecords::decodeRundenSatz(rundeKodiert).Charakter, 4);
}

TEST(TimingRecords, TornLastRecordIsLeftOutAndReported)
{
    QTemporaryDir dir;
    const QString pfad = dir.filePath(QStringLiteral("Lauf.vrz"));
    // The 100 extra bytes are fewer than one record, so they form a torn tail after the three
    // complete records.
    ASSERT_TRUE(textfile::writeBytes(pfad, fixture("results_zeiten.vrz") + QByteArray(100, '\x01')).ok());

    QList<TZwischenZeiten> saetze;
    // The read still succeeds: the complete records load, the tail is counted in ignoredBytes, and
    // the message warns about it.
    const timingrecords::ReadStatus status = timingrecords::readFile(pfad, saetze);
    EXPECT_TRUE(status.ok());
    EXPECT_EQ(saetze.size(), 3);
    EXPECT_EQ(status.ignoredBytes, 100);
    EXPECT_TRUE(status.message.contains(QString::fromUtf8("unvollständigen Datensatz")))
        << status.message.toStdString();

    // A missing file loads nothing and leaves the list as it was.
    const timingrecords::ReadStatus fehlt = timingrecords::readFile(dir.filePath(QStringLiteral("fehlt.vrz")), saetze);
    EXPECT_FALSE(fehlt.ok());
    EXPECT_EQ(fehlt.file.error, textfile::Error::NotFound);
    EXPECT_FALSE(fehlt.message.isEmpty());
    EXPECT_EQ(saetze.size(), 3);
}

TEST(TimingRecords, CompanionFileNamesAndDayConversion)
{
    const QString wettkampf = QStringLiteral("/daten/Stadtlauf 2024.vca");
    // The companion names swap the extension, and the error file also gets "_Fehler" before its
    // own extension.
    EXPECT_EQ(Zeitdateiname(wettkampf), QStringLiteral("/daten/Stadtlauf 2024.vrz"));
    EXPECT_EQ(Fehlerdateiname(wettkampf), QStringLiteral("/daten/Stadtlauf 2024_Fehler.err"));
    EXPECT_EQ(Logdateiname(wettkampf), QStringLiteral("/daten/Stadtlauf 2024.log"));
    EXPECT_EQ(Zeitdateiname(QStringLiteral("ab")), QStringLiteral("vrz"));

    // Rounding, not truncation: 0.1 s as days is slightly below 100 ms in binary.
    EXPECT_EQ(timingrecords::daysToMilliseconds(0.1 / 86400.0), 100);
    EXPECT_EQ(timingrecords::daysToMilliseconds(-(3723.4 / 86400.0)), -ms(1, 2, 3, 400));
    // The values are zero, an ordinary time, the last millisecond of a day, and a millisecond past
    // midnight on a day near 45500. Each must survive days and back exactly.
    for (const qint64 wert : { qint64 { 0 }, ms(1, 2, 3, 400), ms(23, 59, 59, 999), 45500 * ms(24, 0, 0) + 1 })
        EXPECT_EQ(timingrecords::daysToMilliseconds(timingrecords::millisecondsToDays(wert)), wert);
}

// A date or time slot that is not a day of the years 1 to 9999 reads as no time, and a net time
// does not subtract it.
TEST(TimingRecords, DaysOutOfRangeAreNoTime)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    const struct {
        double days;
        std::optional<qint64> milliseconds;
    } faelle[] = {
        { std::nan(""), std::nullopt },
        { inf, std::nullopt },
        { -inf, std::nullopt },
        { 1e300, std::nullopt },
        { -1e300, std::nullopt },
        { 2'958'466.0, std::nullopt }, // 10000-01-01
        { -693'594.0, std::nullopt }, // the day before 0001-01-01
        { 2'958'465.5, qint64 { 2'958'465 } * ms(24, 0, 0) + ms(12, 0, 0) }, // 9999-12-31, noon
        { -693'593.0, qint64 { -693'593 } * ms(24, 0, 0) },
        { 45500.25, 45500 * ms(24, 0, 0) + ms(6, 0, 0) },
    };
    for (const auto& fall : faelle) {
        EXPECT_EQ(timingrecords::daysToMilliseconds(fall.days), fall.milliseconds) << fall.days;

        // The record carries the case's value in its first time slot, so the bytes round-trip and
        // the net-time check sees that slot.
        TZwischenZeiten satz;
        satz.Startnr = 17;
        satz.LaufZeit[0] = fall.days;
        // The bytes of such a record still travel unchanged.
        EXPECT_EQ(timingrecords::encode(timingrecords::decodeZwischenZeiten(timingrecords::encode(satz))),
            timingrecords::encode(satz));
        // When the only record for start number 17 has an unreadable slot, the net time is the
        // given time, rewritten with two-digit hours.
        if (!fall.milliseconds) {
            EXPECT_EQ(NettozeitErmitteln(17, QStringLiteral("0:40:12,5"), { satz }), QStringLiteral("00:40:12,5"))
                << fall.days;
        }
    }
}
