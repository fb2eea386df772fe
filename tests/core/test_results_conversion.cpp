// Results files of older versions: the 164- and 96-byte records, their conversion to the current
// layouts, and telling which generation a file holds.
#include "core/results_conversion.h"
#include "core/text_file.h"
#include "core/timing_records.h"
#include "tests/core/record_bytes.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>
#include <optional>

using namespace velocan;
using namespace velocan::test;
using resultsconversion::Generation;
using resultsconversion::RecordKinds;

namespace {

// Competitions "10 km" and "Halbmarathon" take times, "Stundenlauf" counts laps.
QStringList competitions(bool lapFirst = false)
{
    // Each competition is four lines: its name, a number ("1" for the time competitions, "3" for
    // Stundenlauf), a line of fields and a separator. lapFirst swaps the first two competitions,
    // so that tests can have an event whose first competition counts laps.
    QStringList lines = { QStringLiteral("VELOCAN - WETTKAMPFDATEI[8]"), QStringLiteral("[Wettbewerbe]") };
    const QStringList time = { QStringLiteral("10 km"), QStringLiteral("1"), QStringLiteral("0:00:00,0;"),
        QStringLiteral("[----------]") };
    const QStringList lap = { QStringLiteral("Stundenlauf"), QStringLiteral("3"), QStringLiteral("0:00:00,0;"),
        QStringLiteral("[----------]") };
    lines << (lapFirst ? lap : time) << (lapFirst ? time : lap);
    lines << QStringLiteral("Halbmarathon") << QStringLiteral("1") << QStringLiteral("0:00:00,0;2;0;")
          << QStringLiteral("[----------]") << QStringLiteral("[Sonderwertung]");
    return lines;
}

// days() turns milliseconds into days. Every record gets a first time of 0:20:00 and the given
// finish as its second time. Its time of day is the base date plus 10:00 plus the finish, so
// records with different finishes differ there as well.
TimeFields timeFields(int startnr, const QString& course, qint64 finish)
{
    TimeFields f;
    f.startnr = startnr;
    f.course = course;
    f.times[0] = days(ms(0, 20, 0));
    f.times[1] = days(finish);
    f.last = 2;
    f.max = 1;
    f.timeOfDay = 45500.0 + days(ms(10, 0, 0) + finish);
    return f;
}

LapFields lapFields(int startnr, int laps)
{
    LapFields f;
    f.startnr = startnr;
    f.course = QStringLiteral("Stundenlauf");
    f.laps = laps;
    // The distance is 400 per lap plus the 55.5 that remaining also holds; for example, 20 laps
    // give 8055.5.
    f.distance = 400.0F * static_cast<float>(laps) + 55.5F;
    f.start = 45500.0 + days(ms(9, 0, 0));
    f.runTime = days(ms(1, 0, 0));
    f.remaining = 55.5F;
    f.timeOfDay = 45500.0 + days(ms(10, 0, 0, 250));
    return f;
}

// The hex text is joined before decoding, so it can be split anywhere for line length.
QByteArray fromHex(std::initializer_list<const char*> parts)
{
    QByteArray hex;
    for (const char* part : parts)
        hex += part;
    return QByteArray::fromHex(hex);
}

// A file of old and current records: each entry gives both forms of one record.
struct Records {
    QByteArray old;
    QByteArray current;
    Records& time(const TimeFields& f)
    {
        old += oldTimeRecord(f, '\xCC');
        current += currentTimeRecord(f);
        return *this;
    }
    Records& lap(const LapFields& f)
    {
        old += oldLapRecord(f, '\xCC');
        current += currentLapRecord(f);
        return *this;
    }
};

// The courses alternate between 10 km and Halbmarathon. Each finish differs in seconds and tenths;
// for example, i = 3 gives Halbmarathon, 0:40:03.300, start number 4.
Records timeRecords(int count)
{
    Records r;
    for (int i = 0; i < count; ++i) {
        const QString course = i % 2 ? QStringLiteral("Halbmarathon") : QStringLiteral("10 km");
        r.time(timeFields(i + 1, course, ms(0, 40, i, 100 * (i % 10))));
    }
    return r;
}

Records lapRecords(int count)
{
    Records r;
    // The laps run 20, 21, 22 and so on, so no two records are alike.
    for (int i = 0; i < count; ++i)
        r.lap(lapFields(i + 1, 20 + i));
    return r;
}

// Names are sorted, so two listings of one folder compare equal when no file was added or removed.
QStringList filesIn(const QTemporaryDir& dir) { return QDir(dir.path()).entryList(QDir::Files, QDir::Name); }

} // namespace

// The builders of the tests and the program's conversion against records packed by Python's struct:
//   old  = struct.pack('<i41s3siii11dd7s1s', ...)   new = struct.pack('<i41s3xiii4x11dd8s', ...)
//   old  = struct.pack('<i41s3sififddfdB3s', ...)   new = struct.pack('<i41s3xififddf4xdB7x', ...)
// with the bytes that no field covers filled with 0xCC in the old records. The time record's times
// are 0:30:00, 1:02:03.4, 36 h, 1234.4 ms and NaN; its time of day carries a date.
TEST(OldRecords, LayoutsAndConversionMatchBytesPackedByPython)
{
    // The four byte strings are used exactly as packed. The test checks that the builders and the
    // program's conversion yield them byte for byte.
    const QByteArray old164 = fromHex({
        "110000001048616c626d61726174686f6e2053fc64cccccccccccccccccccccccccccccccccccccccccccccccccccccc",
        "010000000300000002000000555555555555953fc1bfe0238910a63f000000000000f83ffb74286b4bf6ed3e00000000",
        "0000f87f0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
        "0000000012fb8ead8d37e640024f4bcccccccccc",
    });
    const QByteArray new168 = fromHex({
        "110000001048616c626d61726174686f6e2053fc64000000000000000000000000000000000000000000000000000000",
        "01000000030000000200000000000000555555555555953fc1bfe0238910a63f000000000000f83f40e88b20cff3ed3e",
        "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
        "000000000000000012fb8ead8d37e640024f4b0000000000",
    });
    const QByteArray old96 = fromHex({
        "050000000b5374756e64656e6c617566cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc",
        "030000000000c8431f000000001e4346000000008c37e640555555555555a53f0000af42c7665b558d37e64001cccccc",
    });
    const QByteArray new104 = fromHex({
        "050000000b5374756e64656e6c6175660000000000000000000000000000000000000000000000000000000000000000",
        "030000000000c8431f000000001e4346000000008c37e640555555555555a53f0000af4200000000c7665b558d37e640",
        "0100000000000000",
    });

    TimeFields t;
    t.startnr = 17;
    t.course = QStringLiteral("Halbmarathon Süd");
    t.last = 3;
    t.max = 2;
    // The third time is 1.5 days (36 h), the fourth is 1234.4 ms, and the fifth is NaN. The old
    // record keeps all of them as they are.
    t.times = { days(ms(0, 30, 0)), days(ms(1, 2, 3, 400)), 1.5, 1234.4 / 86'400'000.0,
        std::numeric_limits<double>::quiet_NaN() };
    t.timeOfDay = 45500.0 + days(ms(10, 15, 30, 500));
    // ASSERT, because every later check in this test assumes the builder reproduces the packed old
    // layout.
    ASSERT_EQ(oldTimeRecord(t, '\xCC'), old164);
    EXPECT_EQ(timingrecords::TimeTransform(old164), new168);
    // The current layout stores whole milliseconds and 0 for NaN. The fields are changed to match
    // before the current record is built directly.
    t.times[3] = days(1234); // rounded to whole milliseconds
    t.times[4] = 0.0; // no time
    EXPECT_EQ(currentTimeRecord(t), new168);
    const TZwischenZeiten decoded = timingrecords::decodeOldZwischenZeiten(old164);
    EXPECT_EQ(decoded.Disziplin, QStringLiteral("Halbmarathon Süd"));
    EXPECT_EQ(decoded.Status, QStringLiteral("OK"));
    // The 36 h time survives decoding as 1.5: run times are not cut at one day.
    EXPECT_EQ(decoded.LaufZeit[2], 1.5);

    LapFields l = lapFields(5, 31);
    // Distance and remaining are set to the values in the packed bytes in place of the builder's
    // formula.
    l.distance = 12487.5F;
    l.remaining = 87.5F;
    ASSERT_EQ(oldLapRecord(l, '\xCC'), old96);
    EXPECT_EQ(timingrecords::RundenTransform(old96), new104);
    EXPECT_EQ(currentLapRecord(l), new104);
    EXPECT_EQ(timingrecords::decodeOldRundenSatz(old96).Kennung, 1);
}

TEST(OldRecords, DateTimesKeepTheirDaysAndWholeMilliseconds)
{
    const struct {
        const char* name;
        double days;
        double kept;
    } cases[] = {
        { "no time", 0.0, 0.0 },
        { "a run time", days(ms(0, 41, 17, 300)), days(ms(0, 41, 17, 300)) },
        { "a run of more than 24 hours", days(ms(36, 12, 5)), days(ms(36, 12, 5)) },
        { "a date and time", 45500.75, 45500.75 },
        { "a fraction of a millisecond", days(ms(0, 0, 1)) + days(1) * 0.6, days(ms(0, 0, 1, 1)) },
        { "NaN", std::numeric_limits<double>::quiet_NaN(), 0.0 },
        { "an infinity", std::numeric_limits<double>::infinity(), 0.0 },
        { "beyond the year 9999", 1e300, 0.0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(timingrecords::convertedDateTime(c.days), c.kept) << c.name;
}

// A file is converted only when it reads better as old records than as current ones; sizes that
// are a whole number of records of both generations are told by what the records hold.
TEST(ResultsConversion, GenerationAndConversionPerRecordKind)
{
    // Time and lap records alternate, so their kind must be told record by record and not once for
    // the file.
    const Records mixed = Records()
                              .time(timeFields(1, QStringLiteral("10 km"), ms(0, 38, 2, 100)))
                              .lap(lapFields(2, 30))
                              .time(timeFields(3, QStringLiteral("Halbmarathon"), ms(1, 31, 0)))
                              .lap(lapFields(4, 28));
    // Neither course appears in competitions(). The lap record's mask of 4 is what marks it as a
    // lap record.
    TimeFields unknownTime = timeFields(5, QStringLiteral("Nachtlauf"), ms(0, 50, 0));
    LapFields unknownLap = lapFields(6, 40);
    unknownLap.course = QStringLiteral("24-Stunden-Lauf");
    unknownLap.mask = 4;
    const Records unknown = Records().time(unknownTime).lap(unknownLap);
    // The error record has no course and mask and max set to -1. Its file is read with timeOnly
    // kinds, whatever the event holds.
    TimeFields error = timeFields(99, QString(), ms(0, 45, 0));
    error.mask = -1;
    error.max = -1;
    error.status = QStringLiteral("Fehler");
    const Records errors = Records().time(error).time(error);

    const struct {
        const char* name;
        QStringList lines;
        bool errorFile;
        Records records;
    } cases[] = {
        { "time records", competitions(), false, timeRecords(3) },
        { "42 time records, a whole number of both sizes", competitions(), false, timeRecords(42) },
        { "lap records", competitions(true), false, lapRecords(3) },
        { "13 lap records, a whole number of both sizes", competitions(true), false, lapRecords(13) },
        { "lap records when the first competition takes times", competitions(), false, lapRecords(2) },
        { "time records when the first competition counts laps", competitions(true), false, timeRecords(2) },
        { "time and lap records in one file", competitions(), false, mixed },
        { "courses the event does not know, by their own capture mask", competitions(), false, unknown },
        { "the error file of a lap event", competitions(true), true, errors },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An error file holds only time records, so its kinds do not come from the event's
        // competitions.
        const RecordKinds kinds = c.errorFile ? RecordKinds::timeOnly() : RecordKinds::fromEvent(c.lines);
        EXPECT_EQ(resultsconversion::generationOf(c.records.old, kinds), Generation::Old);
        EXPECT_EQ(resultsconversion::generationOf(c.records.current, kinds), Generation::Current);
        // rest starts at -1, so the check below shows that convert wrote 0.
        qsizetype rest = -1;
        EXPECT_EQ(resultsconversion::convert(c.records.old, kinds, &rest), c.records.current);
        EXPECT_EQ(rest, 0);

        // A torn last record is left out and counted.
        const QByteArray torn = c.records.old + c.records.old.first(50);
        EXPECT_EQ(resultsconversion::generationOf(torn, kinds), Generation::Old);
        EXPECT_EQ(resultsconversion::convert(torn, kinds, &rest), c.records.current);
        EXPECT_EQ(rest, 50);
    }
    // An empty file counts as current, so there is nothing to convert.
    EXPECT_EQ(
        resultsconversion::generationOf(QByteArray(), RecordKinds::fromEvent(competitions())), Generation::Current);
}

TEST(ResultsConversion, FileIsConvertedInPlaceAndTheOldOneKept)
{
    const Records records = timeRecords(3);
    const RecordKinds kinds = RecordKinds::fromEvent(competitions());
    // earlier holds one record, so its bytes differ from records.old.
    const QByteArray earlier = timeRecords(1).old;

    // What stands beside the file before: nothing; the "_old" file of an earlier conversion; the
    // copy a conversion had written when it stopped.
    const struct {
        // keptAs is the file that ends up holding the old bytes. When an _old file with other
        // bytes stands beside the results file, it stays and _old2 is used. When the _old file
        // already holds these bytes, it serves as the kept copy.
        const char* name;
        std::optional<QByteArray> oldBefore;
        QString keptAs;
    } cases[] = {
        { "no old file", std::nullopt, QStringLiteral("Lauf.vrz_old") },
        { "an old file of another conversion", earlier, QStringLiteral("Lauf.vrz_old2") },
        { "an old file with these bytes", records.old, QStringLiteral("Lauf.vrz_old") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Lauf.vrz"));
        ASSERT_TRUE(textfile::writeBytes(path, records.old));
        if (c.oldBefore) {
            ASSERT_TRUE(textfile::writeBytes(path + QStringLiteral("_old"), *c.oldBefore));
        }
        // A copy the user keeps beside the file, an hour old: nothing proves the program left it.
        const QString eigene = path + QStringLiteral(".Montag");
        ASSERT_TRUE(textfile::writeBytes(eigene, "eigene Kopie"));
        {
            QFile f(eigene);
            ASSERT_TRUE(f.open(QIODevice::Append));
            ASSERT_TRUE(
                f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3600), QFileDevice::FileModificationTime));
        }

        const resultsconversion::FileOutcome outcome = resultsconversion::convertFile(path, kinds);
        EXPECT_EQ(outcome.what, resultsconversion::FileOutcome::What::Converted);
        EXPECT_EQ(outcome.keptAs, dir.filePath(c.keptAs));
        EXPECT_EQ(outcome.records, 3);
        EXPECT_TRUE(outcome.message.isEmpty());
        QByteArray bytes;
        ASSERT_TRUE(textfile::readBytes(path, bytes));
        EXPECT_EQ(bytes, records.current);
        ASSERT_TRUE(textfile::readBytes(dir.filePath(c.keptAs), bytes));
        EXPECT_EQ(bytes, records.old);
        if (c.oldBefore) {
            ASSERT_TRUE(textfile::readBytes(path + QStringLiteral("_old"), bytes));
            EXPECT_EQ(bytes, *c.oldBefore) << "an old file is never overwritten";
        }
        ASSERT_TRUE(textfile::readBytes(eigene, bytes)) << "the user's copy stays";
        EXPECT_EQ(bytes, QByteArray("eigene Kopie"));

        // Converting again finds current records and changes nothing.
        const QStringList files = filesIn(dir);
        // A second conversion must report Current and leave the folder listing and the bytes as
        // they were.
        EXPECT_EQ(resultsconversion::convertFile(path, kinds).what, resultsconversion::FileOutcome::What::Current);
        EXPECT_EQ(filesIn(dir), files);
        ASSERT_TRUE(textfile::readBytes(path, bytes));
        EXPECT_EQ(bytes, records.current);
    }
}

TEST(ResultsConversion, FileOutcomesBesideConversion)
{
    QTemporaryDir dir;
    const RecordKinds kinds = RecordKinds::fromEvent(competitions());
    const QString path = dir.filePath(QStringLiteral("Lauf.vrz"));
    // A path with no file gives Missing before anything is written.
    EXPECT_EQ(resultsconversion::convertFile(path, kinds).what, resultsconversion::FileOutcome::What::Missing);

    // A torn last record is converted without it and reported; the old file keeps it.
    const QByteArray torn = timeRecords(2).old + QByteArray(70, '\x01');
    ASSERT_TRUE(textfile::writeBytes(path, torn));
    resultsconversion::FileOutcome outcome = resultsconversion::convertFile(path, kinds);
    EXPECT_EQ(outcome.what, resultsconversion::FileOutcome::What::Converted);
    EXPECT_EQ(outcome.ignoredBytes, 70);
    EXPECT_TRUE(outcome.message.contains(QStringLiteral("70 Byte"))) << qPrintable(outcome.message);
    EXPECT_TRUE(outcome.message.contains(QStringLiteral("Lauf.vrz_old"))) << qPrintable(outcome.message);

    // A results file that cannot be read fails and stays as it is.
    const QString folder = dir.filePath(QStringLiteral("Ordner.vrz"));
    ASSERT_TRUE(QDir().mkdir(folder));
    outcome = resultsconversion::convertFile(folder, kinds);
    EXPECT_EQ(outcome.what, resultsconversion::FileOutcome::What::Failed);
    EXPECT_FALSE(outcome.ok());
    EXPECT_FALSE(outcome.message.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("_old")));
}
