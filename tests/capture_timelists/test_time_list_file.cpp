// The time list file: byte round trips of stored files, the refusal of damaged files with their
// line, and the editor's state over the file.
#include "capture/timelists/time_list_editing.h"
#include "capture/timelists/time_list_file.h"
#include "tests/capture_timelists/fixtures.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velocan::test {
namespace {

    using namespace timelistfile;

    TEST(TimeListFile, StoredFilesRoundTripByteForByte)
    {
        QTemporaryDir dir;
        for (const char* name : { "zeiten.VCZ", "zeiten_leer.VCZ" }) {
            SCOPED_TRACE(name);
            QByteArray original;
            ASSERT_TRUE(textfile::readBytes(timelistFixture(name), original));
            TimeList list;
            ASSERT_TRUE(read(timelistFixture(name), list));
            const QString copy = dir.filePath(name);
            ASSERT_TRUE(write(copy, list));
            QByteArray written;
            ASSERT_TRUE(textfile::readBytes(copy, written));
            EXPECT_EQ(written, original);
        }
        TimeList list;
        ASSERT_TRUE(read(timelistFixture("zeiten.VCZ"), list));
        EXPECT_EQ(list.times, QStringList({ "0:12:34,56", "0:13:01,0", "0:13:02", "1:02:03,45", "99:99:99,99" }));
    }

    TEST(TimeListFile, DamagedFilesAreRefusedWithTheirLineAndLeaveTheListAlone)
    {
        struct Case {
            const char* name;
            QStringList lines;
            int line;
            const char* range = ""; // what the message says of the line
        };
        const QList<Case> cases = {
            { "a line that is no time", { "[Velocan-Zeitdatei]", "0:12:34,5", "Hallo", "[Ende]" }, 3, "keine gültige" },
            { "minutes of one digit", { "[Velocan-Zeitdatei]", "0:1:34,5", "[Ende]" }, 2 },
            { "four fraction digits", { "[Velocan-Zeitdatei]", "0:12:34,5678", "[Ende]" }, 2 },
            { "an empty line", { "[Velocan-Zeitdatei]", "", "[Ende]" }, 2 },
            { "no closing line", { "[Velocan-Zeitdatei]", "0:12:34,5" }, 3 },
            // Minutes and seconds of 60 to 99 are refused as the time edits refuse them; the
            // merge could not write such a time and would keep the finisher's old result.
            { "75 minutes", { "[Velocan-Zeitdatei]", "0:12:34,5", "0:75:00,0", "[Ende]" }, 3, "Minutenbereich" },
            { "60 seconds", { "[Velocan-Zeitdatei]", "1:00:60", "[Ende]" }, 2, "Sekundenbereich" },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            TimeList list;
            list.times = QStringList { "1:00:00,0" };
            const Status s = parseLines(c.lines, list);
            EXPECT_EQ(s.error, Error::Malformed);
            EXPECT_EQ(s.lineNumber, c.line);
            EXPECT_TRUE(s.message.contains(QStringLiteral("Zeile %1").arg(c.line))) << s.message.toStdString();
            EXPECT_TRUE(s.message.contains(QString::fromUtf8(c.range))) << s.message.toStdString();
            EXPECT_EQ(list.times, QStringList { "1:00:00,0" });
        }
        // Readers stop at "[Ende]"; the header is not examined.
        TimeList list;
        ASSERT_TRUE(parseLines({ "irgendwas", "0:12:34", "[Ende]", "Rest" }, list));
        EXPECT_EQ(list.times, QStringList { "0:12:34" });
    }

    TEST(TimeListFile, BlanksAroundALineAreNoFault)
    {
        // As a hand-edited file or an editor that pads its lines leaves them: blanks after a time,
        // before a time and after the closing line.
        QTemporaryDir dir;
        const QString path = dir.filePath("zeiten.VCZ");
        ASSERT_TRUE(textfile::writeBytes(
            path, "[Velocan-Zeitdatei] \r\n0:12:34,5 \r\n 0:13:01,0\r\n99:99:99,99  \r\n1:00:00,00\r\n[Ende] \r\n"));
        TimeList list;
        const Status s = read(path, list);
        ASSERT_TRUE(s) << s.message.toStdString();
        EXPECT_EQ(list.times, QStringList({ "0:12:34,5", "0:13:01,0", "99:99:99,99", "1:00:00,00" }));
    }

    TEST(TimeListEditing, EditsAtThePositionsGivenAndKeepsTheFileUntilASaveSucceeds)
    {
        QTemporaryDir dir;
        TimeListEditing e;
        EXPECT_FALSE(e.hinzufuegen(" :  :  ,  "));
        EXPECT_TRUE(TimeListEditing::istLeer(" :  :  ,  "));
        ASSERT_TRUE(e.hinzufuegen("0:12:34,56"));
        ASSERT_TRUE(e.hinzufuegen("0:13:01,02"));
        ASSERT_TRUE(e.hinzufuegen("0:14:00,00"));
        ASSERT_TRUE(e.einfuegen(2, "0:12:50,00"));
        EXPECT_EQ(e.liste().times, QStringList({ "0:12:34,56", "0:12:50,00", "0:13:01,02", "0:14:00,00" }));
        ASSERT_TRUE(e.loeschen(1));
        EXPECT_EQ(e.position(), 1);
        ASSERT_TRUE(e.loeschen(3));
        EXPECT_EQ(e.position(), 2);
        EXPECT_FALSE(e.aendern(5, "0:10:00,00"));
        EXPECT_TRUE(e.geaendert());

        // A failed write keeps the file name and the changed flag.
        const QString blocked = dir.filePath("fehlt/zeiten.VCZ");
        EXPECT_FALSE(e.speichern(blocked));
        EXPECT_TRUE(e.dateiName().isEmpty());
        EXPECT_TRUE(e.geaendert());
        const QString path = dir.filePath("zeiten.VCZ");
        ASSERT_TRUE(e.speichern(path));
        EXPECT_EQ(e.dateiName(), path);
        EXPECT_FALSE(e.geaendert());
        QStringList lines;
        ASSERT_TRUE(textfile::readLines(path, lines));
        EXPECT_EQ(lines, QStringList({ "[Velocan-Zeitdatei]", "0:12:50,00", "0:13:01,02", "[Ende]" }));

        // Opening a damaged file changes nothing.
        ASSERT_TRUE(textfile::writeLines(dir.filePath("kaputt.VCZ"), { "[Velocan-Zeitdatei]", "x" }));
        EXPECT_FALSE(e.oeffnen(dir.filePath("kaputt.VCZ")));
        EXPECT_EQ(e.anzahl(), 2);
        EXPECT_EQ(e.dateiName(), path);
    }

} // namespace
} // namespace velocan::test
