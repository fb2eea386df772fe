#include "capture/capture_recovery.h"
#include "capture/results_file.h"

#include "core/text_file.h"
#include "core/timing_records.h"
#include "tests/core/record_bytes.h"
#include "tests/support/file_size_limit.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using namespace velocan;

namespace {

double sekunden(double s) { return s / 86400.0; }

TZwischenZeiten satz(qint32 startnr, double slot1Sekunden = 0.0, const QString& disziplin = QStringLiteral("10 km"))
{
    TZwischenZeiten s;
    s.Startnr = startnr;
    s.Disziplin = disziplin;
    s.MaxZwischenZeiten = 1;
    s.ZwischenZeiten = 1;
    s.LaufZeit[0] = sekunden(slot1Sekunden);
    s.Status = QStringLiteral("Zwzeit");
    return s;
}

QByteArray bytesOf(const QString& path)
{
    QByteArray bytes;
    EXPECT_TRUE(textfile::readBytes(path, bytes).ok());
    return bytes;
}

void writeRaw(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// The file holds exactly the list, a fresh object reads the same list back, and the index finds
// the first record of every start number. Bytes are compared unless a damaged record is kept as
// it was (its bytes do not come back from its fields).
enum class Bytes { Compare, Skip };
void expectMirrored(const ResultsFile& file, Bytes bytes = Bytes::Compare)
{
    if (bytes == Bytes::Compare) {
        EXPECT_EQ(bytesOf(file.path()), timingrecords::encodeList(file.records()));
    }
    ResultsFile fresh(file.path());
    ASSERT_TRUE(fresh.load().ok());
    EXPECT_EQ(fresh.records(), file.records());
    for (qsizetype i = 0; i < file.count(); ++i) {
        const qint32 nr = file.at(i).Startnr;
        qsizetype first = 0;
        while (file.at(first).Startnr != nr)
            ++first;
        EXPECT_EQ(file.indexOf(nr), first) << nr;
        EXPECT_EQ(file.find(nr), &file.at(first)) << nr;
    }
}

using test::FileSizeLimit;

class ResultsFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString path(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)); }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(ResultsFileTest, EveryWriteKeepsFileAndListEqual)
{
    ResultsFile file(path("Lauf.vrz"));
    ASSERT_TRUE(file.clear());
    expectMirrored(file);

    for (qint32 nr : { 17, 4, 99, 4 }) // start number 4 twice: the index keeps the first
        ASSERT_TRUE(file.append(satz(nr, nr * 10.0)));
    expectMirrored(file);
    EXPECT_EQ(file.indexOf(4), 1);
    EXPECT_EQ(file.indexOf(5), -1);
    EXPECT_EQ(file.find(5), nullptr);

    // An update in place writes only its own record and may change the start number.
    TZwischenZeiten s = file.at(2);
    s.LaufZeit[1] = sekunden(1234.5);
    s.ZwischenZeiten = 2;
    s.Status = QStringLiteral("OK");
    ASSERT_TRUE(file.update(2, s));
    expectMirrored(file);
    s.Startnr = 5;
    ASSERT_TRUE(file.update(2, s));
    EXPECT_EQ(file.indexOf(99), -1);
    EXPECT_EQ(file.indexOf(5), 2);
    expectMirrored(file);

    ASSERT_TRUE(file.removeAt(1)); // the first record of 4: the second one is found now
    EXPECT_EQ(file.indexOf(4), 2);
    expectMirrored(file);

    ASSERT_TRUE(file.rewrite({ satz(8), satz(9) }));
    expectMirrored(file);
    ASSERT_TRUE(file.clear());
    EXPECT_TRUE(file.isEmpty());
    expectMirrored(file);
}

// A write taken back leaves the file as it was, byte for byte, also where a record's unused bytes
// held what its fields do not give back: a record written over gets its old bytes, an appended one
// is cut off, the newest first, and the list follows the file. An appended record with another
// one after it is removed, and the later one stays.
TEST_F(ResultsFileTest, AWriteTakenBackLeavesTheFileByteForByte)
{
    const QString p = path("lauf.vrz");
    QByteArray original = timingrecords::encodeList({ satz(1, 10.0), satz(2, 20.0) });
    for (qsizetype i = 10; i < 44; ++i)
        original[TZwischenZeiten::RecordSize + i] = 'x'; // behind the course name of record 2
    writeRaw(p, original);
    ResultsFile file(p);
    ASSERT_TRUE(file.load().ok());

    ResultsFile::Before ueberschrieben, angehaengt, nochmals;
    ASSERT_TRUE(file.noteBefore(1, ueberschrieben).ok());
    ASSERT_TRUE(file.update(1, satz(2, 25.0)).ok());
    ASSERT_TRUE(file.noteBefore(-1, angehaengt).ok());
    ASSERT_TRUE(file.append(satz(3, 30.0)).ok());
    ASSERT_TRUE(file.noteBefore(2, nochmals).ok());
    ASSERT_TRUE(file.update(2, satz(3, 35.0)).ok());
    ASSERT_NE(bytesOf(p), original);
    for (const ResultsFile::Before* b : { &nochmals, &angehaengt, &ueberschrieben })
        ASSERT_TRUE(file.takeBack(*b).ok());
    EXPECT_EQ(bytesOf(p), original);
    ResultsFile fresh(p);
    ASSERT_TRUE(fresh.load().ok());
    EXPECT_EQ(fresh.records(), file.records());
    EXPECT_EQ(file.indexOf(3), -1);

    ResultsFile::Before vorVier;
    ASSERT_TRUE(file.noteBefore(-1, vorVier).ok());
    ASSERT_TRUE(file.append(satz(4)).ok());
    ASSERT_TRUE(file.append(satz(5)).ok());
    ASSERT_TRUE(file.takeBack(vorVier).ok());
    ASSERT_EQ(file.count(), 3);
    EXPECT_EQ(file.indexOf(4), -1);
    EXPECT_EQ(file.at(2).Startnr, 5);
    expectMirrored(file);
}

TEST_F(ResultsFileTest, TheListHoldsWhatTheFileHolds)
{
    // A course name longer than its field is cut in the file; the list must not keep more.
    ResultsFile file(path("Lauf.vrz"));
    ASSERT_TRUE(file.append(satz(1, 10.0, QString(50, u'x'))));
    EXPECT_EQ(file.at(0).Disziplin, QString(40, u'x'));
    expectMirrored(file);
}

TEST_F(ResultsFileTest, WritesThatCannotBeDoneAreRefusedWithoutChangingFileOrList)
{
    ResultsFile file(path("Lauf.vrz"));
    ASSERT_TRUE(file.rewrite({ satz(1), satz(2), satz(3) }));
    const QByteArray before = bytesOf(file.path());

    // Another program shortened or lengthened the file: record i would no longer be item i.
    ResultsFile other(file.path());
    ASSERT_TRUE(other.load().ok());
    ASSERT_TRUE(other.append(satz(4)));
    const QByteArray lengthened = bytesOf(file.path());
    FileStatus s = file.append(satz(5));
    EXPECT_FALSE(s);
    EXPECT_TRUE(s.message.contains(QStringLiteral("außerhalb dieses Fensters verändert"))) << s.message.toStdString();
    s = file.update(0, satz(6));
    EXPECT_FALSE(s);
    EXPECT_EQ(bytesOf(file.path()), lengthened);
    EXPECT_EQ(file.count(), 3);
    ASSERT_TRUE(file.rewrite()); // the user's choice: this window's list wins
    EXPECT_EQ(bytesOf(file.path()), before);

    const struct {
        const char* what;
        std::function<FileStatus()> write;
    } refused[] = {
        { "update out of range", [&] { return file.update(3, satz(7)); } },
        { "update below range", [&] { return file.update(-1, satz(7)); } },
        { "remove out of range", [&] { return file.removeAt(3); } },
    };
    for (const auto& r : refused) {
        const FileStatus status = r.write();
        EXPECT_FALSE(status) << r.what;
        EXPECT_FALSE(status.message.isEmpty()) << r.what;
        EXPECT_EQ(bytesOf(file.path()), before) << r.what;
        EXPECT_EQ(file.count(), 3) << r.what;
    }
}

TEST_F(ResultsFileTest, AFailedWriteLeavesFileAndListEqualAndIsReported)
{
    ResultsFile file(path("Lauf.vrz"));
    ASSERT_TRUE(file.rewrite({ satz(1), satz(2), satz(3) }));
    const QByteArray before = bytesOf(file.path());
    const QList<TZwischenZeiten> list = file.records();
    {
        // Room for a part of one more record only: the disk runs full in the middle of it.
        FileSizeLimit limit(static_cast<rlim_t>(before.size() + 100));
        const FileStatus appended = file.append(satz(4));
        EXPECT_FALSE(appended);
        EXPECT_TRUE(appended.message.contains(QStringLiteral("konnte nicht geschrieben werden")))
            << appended.message.toStdString();
        EXPECT_EQ(bytesOf(file.path()), before) << "the torn record was taken back";
        EXPECT_EQ(file.records(), list);

        // A whole rewrite fails in its temporary file; the old file stays whole.
        EXPECT_FALSE(file.rewrite({ satz(1), satz(2), satz(3), satz(4) }));
        EXPECT_EQ(bytesOf(file.path()), before);
        EXPECT_EQ(file.records(), list);
    }
    expectMirrored(file);

    // A folder that does not exist: nothing can be opened.
    ResultsFile missing(m_dir.filePath(QStringLiteral("fehlt/Lauf.vrz")));
    const FileStatus s = missing.append(satz(1));
    EXPECT_FALSE(s);
    EXPECT_FALSE(s.message.isEmpty());
    EXPECT_TRUE(missing.isEmpty());
    EXPECT_FALSE(missing.clear());
}

TEST_F(ResultsFileTest, ADamagedFileIsReportedAndLosesNothing)
{
    const QString p = path("Lauf.vrz");
    QByteArray whole = timingrecords::encodeList({ satz(1, 1.0), satz(2, 2.0), satz(3, 3.0) });
    whole[168 + 160] = char(60); // record 2: a status length byte beyond its field
    writeRaw(p, whole);

    // Whole records of which one is damaged: the file stays as it is, a copy keeps its bytes.
    ResultsFile file(p);
    const ResultsFile::LoadResult unsound = file.load();
    ASSERT_TRUE(unsound.ok());
    EXPECT_EQ(unsound.records, 3);
    EXPECT_EQ(unsound.unsoundRecords, 1);
    EXPECT_TRUE(unsound.message.contains(QStringLiteral("beschädigt"))) << unsound.message.toStdString();
    EXPECT_EQ(bytesOf(p), whole);
    EXPECT_EQ(bytesOf(unsound.keptAs), whole);
    ASSERT_TRUE(file.append(satz(4)));
    EXPECT_EQ(file.indexOf(4), 3);
    expectMirrored(file, Bytes::Skip);

    // A missing file is no damage: an empty list, reported as not found.
    ResultsFile none(path("fehlt.vrz"));
    const ResultsFile::LoadResult missing = none.load();
    EXPECT_EQ(missing.file.error, textfile::Error::NotFound);
    EXPECT_FALSE(missing.damaged());
    EXPECT_FALSE(QFile::exists(path("fehlt.vrz")));
}

// A file whose size is no whole number of 168-byte records is of another kind (an older version's
// 164-byte records, a lap file of 104-byte records) or torn: it is refused with a message, left as
// it is byte for byte, no copy is made, and no write reaches it until it reads as a time file. Only
// a torn end after whole records that all read as time records can be repaired, and only when
// asked; a file of another kind cannot be, not even by asking.
TEST_F(ResultsFileTest, AFileOfAnotherRecordSizeIsRefusedAndLeftAsItIs)
{
    TRundenSatz runde;
    runde.Startnr = 7;
    runde.Disziplin = QStringLiteral("Stundenlauf");
    runde.Charakter = 3;
    runde.Rundenlaenge = 400.0f;
    runde.Runden = 25;
    const QByteArray whole = timingrecords::encodeList({ satz(1, 1.0), satz(2, 2.0) });
    QByteArray oldRecords;
    QByteArray lapRecords;
    for (int i = 1; i <= 3; ++i) {
        test::TimeFields f;
        f.startnr = i;
        f.course = QStringLiteral("10 km");
        f.last = 2;
        f.max = 1;
        f.times[0] = test::days(test::ms(0, 20, i));
        f.times[1] = test::days(test::ms(0, 41, i, 100));
        f.timeOfDay = 45500.0 + test::days(test::ms(10, 41, i));
        oldRecords += test::oldTimeRecord(f);
        runde.Startnr = i;
        lapRecords += timingrecords::encode(runde);
    }
    QByteArray unsoundThenTorn = whole + QByteArray(50, 'x');
    unsoundThenTorn[168 + 160] = char(60); // record 2: a status length byte beyond its field
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const QList<Case> cases = {
        { "a results file of an older version", oldRecords },
        { "an older version's file of other bytes", QByteArray(3 * timingrecords::OldZwischenZeitenSize, '\x01') },
        { "a lap file of two records", timingrecords::encode(runde).repeated(2) },
        { "a lap file of three records", lapRecords },
        { "a torn end after a damaged record", unsoundThenTorn },
        { "one record of an older version", oldRecords.first(timingrecords::OldZwischenZeitenSize) },
        { "a lap file of one record", timingrecords::encode(runde) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString p = path("Lauf.vrz");
        writeRaw(p, c.bytes);
        ResultsFile file(p);
        const ResultsFile::LoadResult r = file.load();
        EXPECT_FALSE(r.ok());
        EXPECT_FALSE(r.repairable());
        EXPECT_EQ(r.records, 0);
        EXPECT_TRUE(r.keptAs.isEmpty());
        EXPECT_TRUE(r.message.contains(QStringLiteral("keine Zeitdatei dieser Programmversion")))
            << r.message.toStdString();
        EXPECT_TRUE(r.message.contains(QStringLiteral("%1 Byte").arg(c.bytes.size()))) << r.message.toStdString();
        EXPECT_TRUE(file.isEmpty());
        EXPECT_FALSE(file.append(satz(9)));
        EXPECT_FALSE(file.rewrite({ satz(9) }));
        EXPECT_FALSE(file.clear());
        EXPECT_FALSE(file.repairTornEnd().ok());
        EXPECT_EQ(bytesOf(p), c.bytes) << "the file is left byte for byte";
        const QStringList rest = QDir(m_dir.path()).entryList(QDir::Files);
        EXPECT_EQ(rest, QStringList { "Lauf.vrz" }) << "no copy, no temporary file";

        // Once it reads as a time file again, it is written as usual.
        writeRaw(p, whole);
        ASSERT_TRUE(file.load().ok());
        EXPECT_TRUE(file.append(satz(3)));
        QFile::remove(p);
    }
}

// A write cut off by a power failure leaves whole time records and a partial one, or only the
// partial first record. The load refuses the file and says it can be repaired, without changing a
// byte; the repair, asked for, keeps the whole file as a copy and cuts the partial record, after
// which the file is written as usual.
TEST_F(ResultsFileTest, ATornEndIsRepairedOnlyWhenAskedAndKeepsACopy)
{
    const QByteArray two = timingrecords::encodeList({ satz(1, 1.0), satz(2, 2.0) });
    struct Case {
        const char* name;
        QByteArray whole; // the whole records before the torn one
        QByteArray bytes;
        qsizetype torn;
    };
    const QList<Case> cases = {
        { "whole records and 50 bytes", two, two + timingrecords::encode(satz(3, 3.0)).first(50), 50 },
        { "whole records and all but one byte", two, two + QByteArray(167, '\0'), 167 },
        { "torn in its first record", {}, timingrecords::encode(satz(3, 3.0)).first(50), 50 },
        { "torn in its first record, of other bytes", {}, QByteArray(100, 'z'), 100 },
        { "whole records only", two, two, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString p = dir.filePath("Lauf.vrz");
        writeRaw(p, c.bytes);
        ResultsFile file(p);
        const ResultsFile::LoadResult r = file.load();
        EXPECT_EQ(r.tornBytes, c.torn);
        EXPECT_EQ(bytesOf(p), c.bytes) << "a load never changes the file";
        const int records = static_cast<int>(c.whole.size() / TZwischenZeiten::RecordSize);
        if (c.torn == 0) {
            EXPECT_TRUE(r.ok());
            EXPECT_EQ(r.records, records);
            EXPECT_TRUE(r.message.isEmpty());
            EXPECT_FALSE(file.repairTornEnd().ok()) << "nothing to repair";
            EXPECT_EQ(bytesOf(p), c.bytes);
            continue;
        }
        EXPECT_FALSE(r.ok());
        EXPECT_TRUE(r.repairable());
        EXPECT_TRUE(file.isEmpty());
        EXPECT_TRUE(r.message.contains(QStringLiteral("unvollständigen Datensatz"))) << r.message.toStdString();
        EXPECT_TRUE(r.message.contains(QStringLiteral("%1 Byte nach %2 vollständigen").arg(c.torn).arg(records)))
            << r.message.toStdString();
        EXPECT_TRUE(ResultsFile::repairQuestion(r).contains(QStringLiteral("Soll die Datei repariert werden?")));
        EXPECT_FALSE(file.append(satz(9))) << "no write before the repair";
        EXPECT_EQ(bytesOf(p), c.bytes);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList { "Lauf.vrz" });

        const ResultsFile::RepairResult repaired = file.repairTornEnd();
        ASSERT_TRUE(repaired.ok()) << repaired.message.toStdString();
        EXPECT_EQ(repaired.records, records);
        EXPECT_EQ(repaired.cutBytes, c.torn);
        EXPECT_EQ(repaired.keptAs, p + "_defekt");
        EXPECT_EQ(bytesOf(repaired.keptAs), c.bytes) << "the whole file as it was";
        EXPECT_EQ(bytesOf(p), c.whole);
        EXPECT_TRUE(repaired.message.contains(repaired.keptAs)) << repaired.message.toStdString();
        EXPECT_EQ(file.count(), records);
        ASSERT_TRUE(file.append(satz(3, 3.0)));
        expectMirrored(file);
    }
}

TEST_F(ResultsFileTest, ErrorFileRecordsOfUnregisteredNumbers)
{
    ResultsFile fehler(path("Lauf_Fehler.err"));
    ASSERT_TRUE(fehler.clear());
    TZwischenZeiten r = ResultsFile::neuerFehlerDatensatz(4711);
    EXPECT_EQ(r.Startnr, 4711);
    EXPECT_TRUE(r.Disziplin.isEmpty());
    EXPECT_EQ(r.Charakter, -1);
    EXPECT_EQ(r.MaxZwischenZeiten, -1);
    EXPECT_EQ(r.ZwischenZeiten, 0);
    EXPECT_EQ(r.Status, QStringLiteral("Fehler"));
    r.LaufZeit[0] = sekunden(36930.4);
    r.ZwischenZeiten = 1;
    ASSERT_TRUE(fehler.append(r));
    r.LaufZeit[1] = sekunden(38000.0);
    r.ZwischenZeiten = 2;
    ASSERT_TRUE(fehler.update(fehler.indexOf(4711), r));
    expectMirrored(fehler);
}

// --- Records built from the stored results ---------------------------------------------------------

namespace {

QStringList veranstaltung(const QStringList& teilnehmer)
{
    QStringList d = {
        "VELOCAN - WETTKAMPFDATEI[10]",
        "[Veranstaltung]",
        "Stadtlauf",
        "TV",
        "Ort",
        "01.05.2024",
        "0",
        "1",
        "False;0",
        "0",
        "0",
        "[Altersklassenmapping]",
        "[Startgeldsaetze]",
        "[Startgeldkorrektur]",
        "[Nummernkreise]",
        "False",
        "[Klassen]",
        "[Wettbewerbe]",
        "10 km", // gross, one split point
        "1;0;0;09:30;0;",
        "0:00:00,0;1;0;",
        "[----------]",
        "Halbmarathon", // net timing, two split points
        "1;0;0;09:30;0;",
        "0:00:00,0;2;1;",
        "[----------]",
        "Stundenlauf", // laps: no time competition
        "3;0;0;10:00;0;",
        "0:00:00,0;0;0;",
        "[----------]",
        "Ultra", // more split points than a record holds
        "2;0;0;06:00;0;",
        "0:00:00,0;12;0;",
        "[----------]",
        "[Sonderwertung]",
        "[Mannschaftswertung]",
        "[Negativliste]",
        "[Teilnehmer]",
    };
    d += teilnehmer;
    d << QStringLiteral("[Ende]");
    return d;
}

QString teilnehmer(int nr, const char* wettbewerb, const char* leistung)
{
    return QStringLiteral("%1;Vor;Name;Verein;1980;%2;M 40;%3;;0;0;;GER;-1;;;;;0;0;")
        .arg(nr)
        .arg(QString::fromUtf8(wettbewerb), QString::fromUtf8(leistung));
}

} // namespace

TEST(StoredResults, TimeCompetitionsAreThoseBelowCaptureMaskThree)
{
    const QStringList d = veranstaltung({});
    EXPECT_EQ(DisziplinlisteErstellen(d), (QStringList { "10 km", "Halbmarathon", "Ultra" }));
    const QList<ZeitStrecke> strecken = zeitStrecken(d);
    ASSERT_EQ(strecken.size(), 3);
    EXPECT_EQ(strecken[1].maxZwischenZeiten(), 3);
    EXPECT_EQ(strecken[1].zielSlot(), 4);
    EXPECT_FALSE(strecken[2].passtInDatensatz());
    EXPECT_EQ(strecken[2].zielSlot(), 11);
}

TEST(StoredResults, PerformanceGoesIntoTheFinishSlotOfTheCourse)
{
    const QStringList d = veranstaltung({
        teilnehmer(1, "10 km", "0:40:00,0"),
        teilnehmer(2, "Halbmarathon", "1:02:03,4"),
        teilnehmer(3, "Stundenlauf", "12.345"),
        teilnehmer(4, "10 km", "99:99:99,99"),
        teilnehmer(5, "Unbekannt", "0:30:00,0"),
        teilnehmer(6, "Ultra", "5:00:00,0"),
        teilnehmer(7, "10 km", "0:41:00,25"), // hundredths by their digit count
        teilnehmer(8, "10 km", "abc"),
        teilnehmer(9, "10 km", "0:75:00,0"),
    });
    const ZeitenListeErgebnis e = ZeitenListeErstellen(d, DisziplinlisteErstellen(d));

    const struct {
        qint32 startnr;
        qint32 max;
        int slot;
        double seconds;
    } expected[] = {
        { 1, 1, 2, 2400.0 }, // gross: finish after the one split point
        { 2, 3, 4, 3723.4 }, // net: start slot, two split points, finish
        { 6, 10, 11, 18000.0 }, // cut to the record's last slot
        { 7, 1, 2, 2460.25 },
        { 8, 1, 2, 0.0 }, // unreadable: kept with time 0
        { 9, 1, 2, 0.0 },
    };
    ASSERT_EQ(e.records.size(), std::size(expected));
    for (qsizetype i = 0; i < e.records.size(); ++i) {
        const TZwischenZeiten& r = e.records[i];
        const auto& x = expected[i];
        EXPECT_EQ(r.Startnr, x.startnr);
        EXPECT_EQ(r.MaxZwischenZeiten, x.max) << x.startnr;
        EXPECT_EQ(r.ZwischenZeiten, x.slot) << x.startnr;
        EXPECT_EQ(r.Status, QStringLiteral("OK"));
        EXPECT_EQ(r.Uhrzeit, 0.0);
        for (int slot = 1; slot <= TZwischenZeiten::SlotCount; ++slot) {
            const double want = slot == x.slot ? x.seconds : 0.0;
            EXPECT_NEAR(r.LaufZeit[static_cast<std::size_t>(slot - 1)] * 86400.0, want, 1e-6)
                << x.startnr << " slot " << slot;
        }
        EXPECT_NEAR(aktuelleZeit(r) * 86400.0, x.seconds, 1e-6);
    }
    EXPECT_EQ(e.records[0].Disziplin, QStringLiteral("10 km"));
    EXPECT_EQ(e.records[0].Charakter, 1);
    EXPECT_EQ(e.records[2].Charakter, 2);

    // One notice per unreadable performance, one for the course with too many split points.
    ASSERT_EQ(e.messages.size(), 3) << e.messages.join(u'|').toStdString();
    EXPECT_TRUE(e.messages[0].contains(QStringLiteral("Ultra")));
    EXPECT_TRUE(e.messages[1].startsWith(QStringLiteral("Fehler beim Lesen der Laufzeit")));
    EXPECT_TRUE(e.messages[1].contains(QStringLiteral("8")));
    EXPECT_TRUE(e.messages[2].contains(QStringLiteral("9")));
}

// A performance or a file name holding "%1" is shown as it is, with the numbers where they belong.
TEST_F(ResultsFileTest, TextsShowPercentSignsOfNamesAsTheyAre)
{
    const ZeitenListeErgebnis e
        = ZeitenListeErstellen(veranstaltung({ teilnehmer(8, "10 km", "0:75:%1") }), { QStringLiteral("10 km") });
    ASSERT_EQ(e.messages.size(), 1);
    EXPECT_EQ(e.messages[0], QStringLiteral("Fehler beim Lesen der Laufzeit \"0:75:%1\" der Startnummer 8."));

    const QString p = path("Lauf %1.vrz");
    writeRaw(p, QByteArray(3 * timingrecords::OldZwischenZeitenSize, '\x01'));
    ResultsFile file(p);
    const ResultsFile::LoadResult r = file.load();
    EXPECT_TRUE(r.message.contains(QStringLiteral("\"%1\" ist keine Zeitdatei").arg(p))) << r.message.toStdString();
    EXPECT_TRUE(r.message.contains(QStringLiteral("492 Byte"))) << r.message.toStdString();
}

TEST_F(ResultsFileTest, NeueVeranstaltungWritesTheRecordsInTimeOrder)
{
    const QStringList d = veranstaltung({
        teilnehmer(1, "10 km", "0:40:00,0"),
        teilnehmer(2, "10 km", "0:38:00,0"),
        teilnehmer(3, "Halbmarathon", "0:40:00,0"),
        teilnehmer(4, "10 km", "99:99:99,99"),
    });
    ResultsFile file(path("Lauf.vrz"));
    const NeueVeranstaltungErgebnis e = NeueVeranstaltung(d, file);
    ASSERT_TRUE(e.file.ok());
    EXPECT_FALSE(e.keineZeitWettbewerbe);
    EXPECT_TRUE(e.messages.isEmpty());
    ASSERT_EQ(file.count(), 3);
    // Equal times keep the order of the participant lines.
    EXPECT_EQ(file.at(0).Startnr, 2);
    EXPECT_EQ(file.at(1).Startnr, 1);
    EXPECT_EQ(file.at(2).Startnr, 3);
    expectMirrored(file);

    // An event without time competitions gives the notice and an empty file.
    const QStringList laps = { "[Wettbewerbe]", "Stundenlauf", "3;", "0:00:00,0;0;0;", "[----------]",
        "[Sonderwertung]", "[Teilnehmer]", teilnehmer(1, "Stundenlauf", "12.345"), "[Ende]" };
    const NeueVeranstaltungErgebnis none = NeueVeranstaltung(laps, file);
    EXPECT_TRUE(none.keineZeitWettbewerbe);
    EXPECT_TRUE(keineZeitWettbewerbeMeldung().startsWith(QStringLiteral("In der von Ihnen ausgewählten")));
    EXPECT_TRUE(file.isEmpty());
    expectMirrored(file);
}

// --- Timing log ---------------------------------------------------------------------------------------

TEST_F(ResultsFileTest, TimingLogAppendsLineByLineAndRewritesOnlyOnDeletion)
{
    const QString p = path("Lauf.log");
    TimingLog log(p);
    ASSERT_TRUE(log.load()) << "a missing log is an empty log";
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(log.naechsteDurchgangsnummer(), 1);

    for (const char* line : { "000012 10:15:30.4 S0000123L0011010", "B", "C\r\nD" })
        ASSERT_TRUE(log.append(QString::fromUtf8(line)));
    EXPECT_EQ(bytesOf(p), QByteArray("000012 10:15:30.4 S0000123L0011010\r\nB\r\nC  D\r\n"));

    TimingLog fresh(p);
    ASSERT_TRUE(fresh.load());
    EXPECT_EQ(fresh.lines(), log.lines());

    ASSERT_TRUE(log.removeAt(1));
    EXPECT_EQ(bytesOf(p), QByteArray("000012 10:15:30.4 S0000123L0011010\r\nC  D\r\n"));
    EXPECT_FALSE(log.removeAt(5));

    // A log that another program left without its last line break gets one before the next line.
    writeRaw(p, "000041 x");
    ASSERT_TRUE(log.load());
    ASSERT_TRUE(log.append(QStringLiteral("Ä")));
    EXPECT_EQ(bytesOf(p), QByteArray("000041 x\r\n\xC4\r\n"));

    // A full disk: no part of the line is in the file; it stays in the list, unwritten, and goes to
    // the file in its order once the disk takes writes again.
    const QByteArray before = bytesOf(p);
    {
        FileSizeLimit limit(static_cast<rlim_t>(before.size() + 5));
        const FileStatus s = log.append(QStringLiteral("000043 10:00:00.0 S0000001L0011010"));
        EXPECT_FALSE(s);
        EXPECT_FALSE(s.message.isEmpty());
        EXPECT_FALSE(log.append(QStringLiteral("000044 10:00:01.0 S0000002L0011010")));
        EXPECT_EQ(bytesOf(p), before);
        EXPECT_EQ(log.count(), 4);
        EXPECT_EQ(log.unwrittenCount(), 2);
        EXPECT_FALSE(log.writeUnwritten());
        EXPECT_FALSE(log.load()) << "the file does not have every line";
    }
    EXPECT_EQ(bytesOf(p), before);
    ASSERT_TRUE(log.writeUnwritten());
    EXPECT_EQ(log.unwrittenCount(), 0);
    EXPECT_EQ(bytesOf(p), before + "000043 10:00:00.0 S0000001L0011010\r\n000044 10:00:01.0 S0000002L0011010\r\n");
    ASSERT_TRUE(log.load());
    EXPECT_EQ(log.count(), 4);

    ASSERT_TRUE(log.clear());
    EXPECT_TRUE(bytesOf(p).isEmpty());
    EXPECT_TRUE(log.isEmpty());
}

// The log tells the next opening which lines were taken in and never processed: a line appended
// open stays open until it is marked done, and the file beside the log keeps the count of done
// lines and the lines done behind an open one (a line no queue processes, such as an imported start
// time, or one done out of turn). A line cut short at the end of that file, a deleted line, lines
// added at the top by another editor and a log of an older version without that file each keep it
// right.
TEST_F(ResultsFileTest, TheLogKnowsTheLinesTakenInAndNeverProcessed)
{
    using V = TimingLog::Verarbeitung;
    const QString p = path("Lauf.log");
    const QString stand = TimingLog::standPfad(p);
    EXPECT_EQ(stand, path("Lauf_Protokollstand.txt"));
    const auto offen = [&] {
        TimingLog next(p);
        EXPECT_TRUE(next.load());
        QStringList texte;
        for (const TimingLog::OffeneZeile& z : next.offeneZeilen())
            texte.append(z.text);
        return texte;
    };

    TimingLog log(p);
    ASSERT_TRUE(log.load());
    QList<quint64> ids;
    for (const char* line : { "A", "B", "C" }) {
        ASSERT_TRUE(log.append(QString::fromLatin1(line), V::Offen));
        ids.append(log.lastId());
    }
    ASSERT_TRUE(log.append(QStringLiteral("D"))); // an import's line, done as it is written
    EXPECT_EQ(offen(), (QStringList { "A", "B", "C" }));
    log.erledigt(ids[0]);
    log.erledigt(ids[2]);
    EXPECT_EQ(log.erledigteZeilen(), 1);
    EXPECT_EQ(offen(), QStringList { "B" });
    log.erledigt(ids[1]);
    log.erledigt(ids[1]); // twice changes nothing
    EXPECT_EQ(log.erledigteZeilen(), 4);
    EXPECT_TRUE(offen().isEmpty());

    // The program ends while it writes the count: the line before counts.
    ASSERT_TRUE(log.append(QStringLiteral("E"), V::Offen));
    const QByteArray vorher = bytesOf(stand);
    writeRaw(stand, vorher + "5;E");
    EXPECT_EQ(offen(), QStringList { "E" });
    writeRaw(stand, vorher);

    // A deleted line, and lines another editor put at the top.
    ASSERT_TRUE(log.removeAt(0));
    EXPECT_EQ(offen(), QStringList { "E" });
    writeRaw(p, "X\r\nY\r\n" + bytesOf(p));
    EXPECT_EQ(offen(), QStringList { "E" });

    // The next opening finds the open line, and marks it done there.
    TimingLog next(p);
    ASSERT_TRUE(next.load());
    ASSERT_EQ(next.offeneZeilen().size(), 1);
    EXPECT_EQ(bytesOf(stand).count("\r\n"), 1) << "kept short again";
    next.erledigt(next.offeneZeilen().first().id);
    EXPECT_TRUE(offen().isEmpty());

    // A log of an older version has no count: all of it was processed then.
    ASSERT_TRUE(QFile::remove(stand));
    EXPECT_TRUE(offen().isEmpty());
}

// A full data folder: the lines the log file refuses are kept in the recovery file in the program
// folder at once, come back with the next opening (written to the log there, and open), and the
// recovery file goes once the log has them.
TEST_F(ResultsFileTest, LogLinesTheDiskRefusesAreKeptInTheProgramFolderAndComeBack)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkpath("Daten"));
    const QString p = path("Daten/Lauf.log");
    const capturerecovery::Veranstaltung event { path("Daten/Lauf.vca"), "Stadtlauf", "01.05.2024" };
    const QString recovery = path("~Zeitmessprotokoll.tmp");
    QStringList lines;
    for (int i = 0; i < 12; ++i)
        lines.append(QStringLiteral("%1 10:00:%2.0 S%3L0011010")
                         .arg(i, 6, 10, QLatin1Char('0'))
                         .arg(i, 2, 10, QLatin1Char('0'))
                         .arg(i + 100, 7, 10, QLatin1Char('0')));
    {
        TimingLog log(p);
        log.setRecoveryFile(recovery, event);
        ASSERT_TRUE(log.load());
        for (const QString& l : lines.first(10))
            ASSERT_TRUE(log.append(l, TimingLog::Verarbeitung::Offen));
        const QByteArray before = bytesOf(p);
        {
            // Each file may grow to a few bytes past the log: the log takes nothing more, the small
            // recovery file does.
            FileSizeLimit limit(static_cast<rlim_t>(before.size() + 5));
            EXPECT_FALSE(log.append(lines.at(10), TimingLog::Verarbeitung::Offen));
            EXPECT_FALSE(log.append(lines.at(11), TimingLog::Verarbeitung::Offen));
        }
        EXPECT_EQ(log.unwrittenCount(), 2);
        EXPECT_TRUE(log.unwrittenKept());
        EXPECT_EQ(bytesOf(p), before);
        ASSERT_TRUE(QFile::exists(recovery));
        // The program ends here.
    }
    TimingLog next(p);
    next.setRecoveryFile(recovery, event);
    ASSERT_TRUE(next.load());
    EXPECT_EQ(next.lines(), lines);
    EXPECT_EQ(next.unwrittenCount(), 0);
    EXPECT_EQ(next.offeneZeilen().size(), 12);
    QStringList onDisk;
    ASSERT_TRUE(textfile::readLines(p, onDisk).ok());
    EXPECT_EQ(onDisk, lines);
    EXPECT_FALSE(QFile::exists(recovery));

    // Another event's recovery file is not taken.
    TimingLog other(path("Daten/Anders.log"));
    ASSERT_TRUE(textfile::writeLines(recovery, { "Veranstaltung=" + path("Daten/Lauf.vca"), "0", "Z" }).ok());
    other.setRecoveryFile(recovery, { path("Daten/Anders.vca"), "Anders", "01.05.2024" });
    ASSERT_TRUE(other.load());
    EXPECT_TRUE(other.isEmpty());
}

// After the timing window is opened again, the decoder is asked for the passing after the newest
// one it sent itself: the server's forced and lap lines, the lines of a start-time import and of a
// text file of another reader carry numbers of their own.
TEST_F(ResultsFileTest, TheDecoderResumesAfterItsOwnNewestPassing)
{
    const QString passing55 = "000055 10:15:30.4 S0000123L0000004";
    const QString passing56 = "000056 10:15:31.0 S0000124L0000002";
    const QString fault57 = "000057 10:15:31.9 Transponderfehler";
    const QString forced = "000001 00:41:12.3 S0000123L001101E";
    const QString lap = "000001 10:20:00.0 S0000124L001101M";
    const QString csv1 = "000002 0:01:30,5 S0000123L0000027";
    const QString csv2 = "000003 0:01:31,0 S0000124L0000027";
    struct Case {
        const char* name;
        QStringList lines;
        qint64 next;
    };
    const QList<Case> cases = {
        { "an empty log", {}, 1 },
        { "the newest passing", { passing55, passing56 }, 57 },
        { "a forced line after the passings", { passing55, passing56, forced }, 57 },
        { "a lap line after the passings", { passing55, passing56, lap }, 57 },
        { "a start-time import from CSV after the passings", { passing55, passing56, csv1, csv2 }, 57 },
        { "a passing with a transponder fault counts as sent", { passing55, passing56, fault57, forced }, 58 },
        { "only lines of others", { forced, lap, csv1 }, 1 },
    };
    const QString p = path("Lauf.log");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes;
        for (const QString& line : c.lines)
            bytes += line.toLatin1() + "\r\n";
        writeRaw(p, bytes);
        TimingLog log(p);
        ASSERT_TRUE(log.load());
        EXPECT_EQ(log.naechsteDurchgangsnummer(), c.next);
    }
}

// --- Transponder mapping ------------------------------------------------------------------------------

TEST_F(ResultsFileTest, MappingIsPositionalAndBadLinesKeepTheirPlace)
{
    writeRaw(path("MAPPING.CSV"), "9001;17\r\n9002;23\r\n9003; 42 ;\r\n\r\n");
    const QString p = TransponderMapping::dateiPfad(m_dir.path() + QLatin1Char('/'));
    EXPECT_EQ(p, path("MAPPING.CSV")) << "found without regard to case";

    TransponderMapping mapping;
    ASSERT_TRUE(mapping.load(p).ok());
    EXPECT_EQ(mapping.count(), 3) << "blank lines at the end are no lines";
    const struct {
        qint32 detected;
        std::optional<qint32> startnr;
    } cases[] = { { 1, 17 }, { 2, 23 }, { 3, 42 }, { 4, 4 }, { 0, 0 }, { -1, -1 } };
    for (const auto& c : cases)
        EXPECT_EQ(mapping.ReadMappingList(c.detected), c.startnr) << c.detected;

    writeRaw(
        path("MAPPING.CSV"), "9001;17\r\nkaputt\r\n9003;x\r\n9004;0\r\n;5\r\n9006;99999999\r\n9007;8;9\r\n9008;8\r\n");
    const TransponderMapping::LoadResult r = mapping.load(p);
    EXPECT_TRUE(r.file.ok());
    EXPECT_FALSE(r.ok());
    ASSERT_EQ(r.messages.size(), 6) << r.messages.join(u'|').toStdString();
    EXPECT_TRUE(r.messages[0].startsWith(QStringLiteral("Zeile 2 der Zuordnungsdatei"))) << r.messages[0].toStdString();
    EXPECT_TRUE(r.messages[0].contains(QStringLiteral("\"kaputt\"")));
    EXPECT_EQ(mapping.ReadMappingList(1), 17);
    for (qint32 bad = 2; bad <= 7; ++bad)
        EXPECT_EQ(mapping.ReadMappingList(bad), std::nullopt) << bad;
    EXPECT_EQ(mapping.ReadMappingList(8), 8) << "the lines after bad ones keep their numbers";

    TransponderMapping none;
    EXPECT_EQ(none.load(path("fehlt.csv")).file.error, textfile::Error::NotFound);
    EXPECT_EQ(none.ReadMappingList(3), 3);
}

// --- Crash -----------------------------------------------------------------------------------------------

TEST_F(ResultsFileTest, AKilledWriterLeavesWholeRecordsAndEveryReportedLogLine)
{
    const QString results = path("Lauf.vrz");
    const QString logPath = path("Lauf.log");
    QProcess writer;
    writer.start(QStringLiteral(VELOCAN_CAPTURE_CRASH_WRITER), { results, logPath });
    ASSERT_TRUE(writer.waitForStarted(10000));

    // Kill it in the middle of its work, once it has reported a good number of steps.
    int lastReported = -1;
    QByteArray pending;
    while (lastReported < 300) {
        if (!writer.waitForReadyRead(10000))
            break;
        pending += writer.readAllStandardOutput();
        const qsizetype end = pending.lastIndexOf('\n');
        if (end < 0)
            continue;
        const QList<QByteArray> numbers = pending.left(end).split('\n');
        lastReported = numbers.constLast().toInt();
        pending.remove(0, end + 1);
    }
    writer.kill(); // SIGKILL: no chance to finish a write
    ASSERT_TRUE(writer.waitForFinished(10000));
    ASSERT_GE(lastReported, 300) << writer.readAllStandardError().toStdString();

    const QByteArray bytes = bytesOf(results);
    EXPECT_EQ(bytes.size() % TZwischenZeiten::RecordSize, 0);
    ResultsFile file(results);
    const ResultsFile::LoadResult r = file.load();
    ASSERT_TRUE(r.ok());
    EXPECT_FALSE(r.damaged()) << r.message.toStdString();
    ASSERT_GT(file.count(), lastReported);
    for (qsizetype i = 0; i < file.count(); ++i) {
        const TZwischenZeiten& s = file.at(i);
        ASSERT_EQ(s.Startnr, i + 1);
        EXPECT_EQ(s.Disziplin, QStringLiteral("Halbmarathon"));
        EXPECT_NEAR(s.LaufZeit[0] * 86400.0, double(i + 1), 1e-6);
    }

    TimingLog log(logPath);
    ASSERT_TRUE(log.load());
    ASSERT_GT(log.count(), lastReported);
    for (int i = 0; i <= lastReported; ++i)
        ASSERT_TRUE(log.lines()[i].startsWith(QStringLiteral("%1 ").arg(i, 6, 10, QLatin1Char('0')))) << i;
    // Every line reported done is done, and the three newest (never marked) are open.
    const qsizetype erledigt = log.erledigteZeilen();
    EXPECT_GE(erledigt, lastReported - 2);
    EXPECT_LE(erledigt, log.count() - 3);
    const QList<TimingLog::OffeneZeile> offen = log.offeneZeilen();
    ASSERT_EQ(offen.size(), log.count() - erledigt);
    EXPECT_EQ(offen.first().text, log.lines().at(erledigt));
}
