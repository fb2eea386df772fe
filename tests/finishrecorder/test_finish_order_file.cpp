#include "core/text_file.h"
#include "finishrecorder/finish_order_file.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace velocan;
namespace fof = velocan::finishorderfile;

namespace {

QString fixture(const QString& name) { return QStringLiteral(VELOCAN_FINISHRECORDER_FIXTURES "/") + name; }

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

QStringList numbersOf(const fof::FinishOrder& order)
{
    QStringList numbers;
    for (const auto& entry : order)
        numbers << entry.startNumber;
    return numbers;
}

} // namespace

// Read a stored file, write it again, compare the bytes: the codec keeps the file as the recorder
// writes it (header, one number per line, "[Ende]", CR LF after every line).
TEST(FinishOrderFile, RoundTripsFixturesByteForByte)
{
    QTemporaryDir dir;
    for (const QString& name : { QStringLiteral("three_entries.VZE"), QStringLiteral("empty.VZE") }) {
        SCOPED_TRACE(name.toStdString());
        fof::FinishOrder order;
        ASSERT_TRUE(fof::read(fixture(name), order));
        const QString copy = dir.filePath(name);
        ASSERT_TRUE(fof::write(copy, order));
        EXPECT_EQ(bytesOf(copy), bytesOf(fixture(name)));
    }
}

TEST(FinishOrderFile, ReadsEntriesInOrderWithTheirLines)
{
    fof::FinishOrder order;
    ASSERT_TRUE(fof::read(fixture(QStringLiteral("three_entries.VZE")), order));
    ASSERT_EQ(order.size(), 3);
    EXPECT_EQ(numbersOf(order), (QStringList { "17", "5", "230" }));
    EXPECT_EQ(order.at(0).lineNumber, 2);
    EXPECT_EQ(order.at(2).number(), 230);

    fof::FinishOrder empty { { QStringLiteral("1"), 0 } };
    ASSERT_TRUE(fof::read(fixture(QStringLiteral("empty.VZE")), empty));
    EXPECT_TRUE(empty.isEmpty());
}

TEST(FinishOrderFile, WritesEmptyListAsHeaderAndEnd)
{
    EXPECT_EQ(
        textfile::joinLines(fof::toLines(QStringList())), QByteArray("[Velocan - Zieleinlauferfassung]\r\n[Ende]\r\n"));
}

// The reader skips the first line unread, stops at "[Ende]" and otherwise at the end of the file.
TEST(FinishOrderFile, ParsesUpToEndOrLastLine)
{
    struct Case {
        QStringList lines;
        QStringList expected;
    };
    const QList<Case> cases {
        { { "anything", "3", "[Ende]", "not read" }, { "3" } },
        { { "[Velocan - Zieleinlauferfassung]", "12", "007" }, { "12", "007" } },
        { {}, {} },
        { { "[Velocan - Zieleinlauferfassung]" }, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.join(u'|').toStdString());
        fof::FinishOrder order;
        ASSERT_TRUE(fof::parseLines(c.lines, order));
        EXPECT_EQ(numbersOf(order), c.expected);
    }
    fof::FinishOrder order;
    ASSERT_TRUE(fof::read(fixture(QStringLiteral("without_end.VZE")), order));
    EXPECT_EQ(numbersOf(order), (QStringList { "12", "007" }));
}

// A line the merge could not turn into a start number refuses the file with its line number, and
// the caller's list stays as it was.
TEST(FinishOrderFile, RefusesMalformedLineWithItsNumber)
{
    const QList<std::pair<QStringList, int>> cases {
        { { "h", "12", "7a", "[Ende]" }, 3 },
        { { "h", "" }, 2 },
        { { "h", "1", " 2" }, 3 },
        { { "h", "-5" }, 2 },
        { { "h", "1234567890" }, 2 },
        { { "h", "[ende]" }, 2 },
    };
    for (const auto& [lines, lineNumber] : cases) {
        SCOPED_TRACE(lines.join(u'|').toStdString());
        fof::FinishOrder order { { QStringLiteral("99"), 0 } };
        const fof::Status status = fof::parseLines(lines, order);
        EXPECT_EQ(status.error, fof::Error::Malformed);
        EXPECT_EQ(status.lineNumber, lineNumber);
        EXPECT_TRUE(status.message.contains(QStringLiteral("Zeile %1").arg(lineNumber)))
            << status.message.toStdString();
        ASSERT_EQ(order.size(), 1);
        EXPECT_EQ(order.at(0).startNumber, QStringLiteral("99"));
    }
    fof::FinishOrder order;
    const fof::Status status = fof::read(fixture(QStringLiteral("malformed.VZE")), order);
    EXPECT_EQ(status.lineNumber, 3);
    EXPECT_TRUE(order.isEmpty());
}

TEST(FinishOrderFile, ReadReportsMissingFile)
{
    QTemporaryDir dir;
    fof::FinishOrder order;
    const fof::Status status = fof::read(dir.filePath(QStringLiteral("fehlt.VZE")), order);
    EXPECT_EQ(status.error, fof::Error::NotFound);
    EXPECT_FALSE(status.message.isEmpty());
}

// A write refuses a number the readers would refuse, and a failed write leaves the old file whole.
TEST(FinishOrderFile, WriteRefusesBadNumbersAndKeepsOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lauf.VZE"));
    ASSERT_TRUE(fof::write(path, QStringList { "1", "2" }));
    const QByteArray before = bytesOf(path);

    for (const QStringList& bad : { QStringList { "1", "" }, QStringList { "x" }, QStringList { "1234567890" } }) {
        const fof::Status status = fof::write(path, bad);
        EXPECT_EQ(status.error, fof::Error::Malformed);
        EXPECT_EQ(bytesOf(path), before);
    }

    // A folder where the file should be cannot be written.
    const QString folder = dir.filePath(QStringLiteral("ordner.VZE"));
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_EQ(fof::write(folder, QStringList { "1" }).error, fof::Error::WriteFailed);
}

TEST(FinishOrderFile, StartNumberIsOneToNineDigits)
{
    EXPECT_TRUE(fof::isStartNumber(u"0"));
    EXPECT_TRUE(fof::isStartNumber(u"123456789"));
    EXPECT_FALSE(fof::isStartNumber(u""));
    EXPECT_FALSE(fof::isStartNumber(u"1234567890"));
    EXPECT_FALSE(fof::isStartNumber(u"١٢")); // other Unicode digits
    EXPECT_FALSE(fof::isStartNumber(u"+1"));
}
