// Reading registration files of each column layout into the grid and the checks of its rows: the
// normalised cells and the faulty cells with their messages.
#include "core/windows1252.h"
#include "registration/import/import_checks.h"
#include "tests/registration_import/import_fixture.h"

#include <gtest/gtest.h>

namespace velocan::test {
namespace {

    using namespace registrationimport;
    namespace m = checkmessages;

    // The six headings that every grid here starts with, in this order. Optional headings and
    // scoring columns are appended after them, so the first appended column has index 6.
    const QStringList kFixed { kName, kVorname, kVerein, kGeburtsjahr, kGeschlecht, kStrecke };

    // Gives the cell texts of one row in heading order, so that a whole row can be compared in one
    // assertion.
    QStringList texts(const ImportGrid& g, int row) { return g.rows.at(row).texts(); }
    // Finds the cell through the grid's column lookup by heading, so the assertions do not depend
    // on where a column sits in the file or in the grid.
    const Cell& cell(const ImportGrid& g, int row, const QString& heading)
    {
        return g.rows.at(row).cells.at(g.column(heading));
    }
    // Returns the hint as a std::string so that gtest prints both sides when a message does not
    // match.
    std::string hint(const ImportGrid& g, int row, const QString& heading)
    {
        return cell(g, row, heading).hint.toStdString();
    }

    // Each test gets its own copy of the event lines of aktuell.vca. The checks compare
    // competitions, classes and start numbers against these lines.
    class ImportChecksTest : public ::testing::Test {
    protected:
        // fixtureLines records a failed read as a non-fatal expectation and still returns the
        // list, which may then be empty.
        QStringList event = fixtureLines("aktuell.vca");
    };

    // The columns in the basic file follow a different order from kFixed. columnMap maps them, so
    // every row's texts come out in kFixed order.
    TEST_F(ImportChecksTest, SemicolonFileWithColumnsInAnyOrder)
    {
        bool faulty = false;
        // checkAll reports true because rows 3 and 4 have faults, even though rows 0 to 2 are
        // clean.
        const ImportGrid g = checkedGrid(event, "meldeliste_basis.csv", ";", kFixed, &faulty);
        ASSERT_EQ(g.rows.size(), 5);
        EXPECT_TRUE(faulty);
        // Row numbers start at 1 for the first line after the heading line.
        EXPECT_EQ(g.rows.at(0).number, 1);
        EXPECT_EQ(texts(g, 0), QStringList({ "Müller", "Max", "LG Nord", "1994", "m", "10K" }));
        EXPECT_FALSE(g.rows.at(0).hasFault());
        // Two-digit year, a date, spelled-out and upper-case sex are normalised.
        EXPECT_EQ(texts(g, 1), QStringList({ "Schön", "Eva", "", "1980", "w", "10K" }));
        EXPECT_FALSE(g.rows.at(1).hasFault());
        EXPECT_EQ(texts(g, 2), QStringList({ "Kurz", "Karl", "TSV Süd", "1980", "m", "10K" }));
        EXPECT_FALSE(g.rows.at(2).hasFault());
        // A blank line: name, year and sex are faulty, the competition carries the class message.
        EXPECT_EQ(hint(g, 3, kName), m::NameLeer.toStdString());
        EXPECT_EQ(hint(g, 3, kGeburtsjahr), m::Geburtsjahr.toStdString());
        EXPECT_EQ(hint(g, 3, kGeschlecht), m::KeinGeschlecht.toStdString());
        EXPECT_EQ(hint(g, 3, kStrecke), m::KeineAk.toStdString());
        // An empty first name is not marked, unlike the empty name.
        EXPECT_FALSE(cell(g, 3, kVorname).faulty);
        // An unknown sex and a three-character year.
        EXPECT_EQ(hint(g, 4, kGeschlecht), m::Geschlecht.toStdString());
        EXPECT_EQ(hint(g, 4, kGeburtsjahr), m::Geburtsjahr.toStdString());
        EXPECT_TRUE(cell(g, 4, kStrecke).faulty);
    }

    // checkedGrid expects no missing headings, so the heading line of the tab file must name every
    // optional column and the scoring column "[1]".
    TEST_F(ImportChecksTest, TabFileWithEveryOptionalColumn)
    {
        QStringList headings = kFixed;
        headings << kStartgeld << kStartnummer << kLkz << kBundesland << kPlz << kOrt << kStrasse << kTelefon
                 << kUrkunde << kDlv << "[1]";
        // No faulty pointer is passed here, so checkAll's result is dropped and each cell is
        // asserted on its own.
        const ImportGrid g = checkedGrid(event, "meldeliste_voll.txt", "\t", headings);
        ASSERT_EQ(g.rows.size(), 4);

        // Ober: everything valid and normalised.
        EXPECT_FALSE(g.rows.at(0).hasFault());
        // The fee is normalised to two decimals with a decimal comma.
        EXPECT_EQ(g.text(0, kStartgeld), "12,50");
        // The state cell is shown as its code, and the hint carries the full name.
        EXPECT_EQ(g.text(0, kBundesland), "SA");
        EXPECT_EQ(hint(g, 0, kBundesland), "Sachsen");
        // Yes/no columns are normalised to "x" for yes and an empty text for no.
        EXPECT_EQ(g.text(0, kUrkunde), "x");
        EXPECT_EQ(g.text(0, kDlv), "");
        EXPECT_EQ(g.text(0, "[1]"), "x");

        // Pohl and Quast: 007 and 7 are the same number; both rows are marked.
        EXPECT_EQ(g.text(1, kStartgeld), "-05,00");
        // Start numbers are compared as numbers, so the leading zeros of 007 do not make it differ
        // from 7. Both rows of the pair are marked, not only the later one.
        EXPECT_EQ(hint(g, 1, kStartnummer), m::StnrDoppelt.toStdString());
        EXPECT_EQ(hint(g, 2, kStartnummer), m::StnrDoppelt.toStdString());
        EXPECT_EQ(hint(g, 1, kPlz), m::Plz.toStdString());
        EXPECT_EQ(g.text(1, kBundesland), "HE");
        EXPECT_EQ(g.text(1, kDlv), "x");
        // M35 is not among the scoring's classes: the cell shows "x" and is faulty.
        EXPECT_EQ(g.text(1, "[1]"), "x");
        EXPECT_EQ(hint(g, 1, "[1]"), m::SwAk.toStdString());

        // Quast: an unpaid fee of 100 would not fit the request's fee field whole.
        EXPECT_EQ(g.text(2, kStartgeld), "-100,00");
        // The fee is readable but too wide for the fee field. The cell is faulty, as with "1.500"
        // in the fee test.
        EXPECT_TRUE(cell(g, 2, kStartgeld).faulty);
        EXPECT_EQ(hint(g, 2, kLkz), m::Lkz.toStdString());
        EXPECT_EQ(hint(g, 2, kBundesland), m::Bundesland.toStdString());
        EXPECT_EQ(g.text(2, kUrkunde), "");
        EXPECT_EQ(g.text(2, kDlv), "");
        EXPECT_EQ(g.text(2, "[1]"), "");
        // An empty scoring cell is not checked against the class, so it stays clear.
        EXPECT_FALSE(cell(g, 2, "[1]").faulty);

        // Rau: a ';' inside a value would shift every later field of the participant line.
        EXPECT_TRUE(cell(g, 3, kVerein).faulty);
        EXPECT_EQ(g.text(3, kVerein), "Club; mit Semikolon");
        EXPECT_EQ(hint(g, 3, kStartgeld), m::Startgeld.toStdString());
        // The text "MVP" stays in the cell as written.
        EXPECT_EQ(g.text(3, kBundesland), "MVP");
        // A start number that is unique and accepted by the event leaves the cell clear.
        EXPECT_FALSE(cell(g, 3, kStartnummer).faulty);
    }

    // A comma-separated file with quoted values and a line with fewer fields than headings.
    TEST_F(ImportChecksTest, CommaFileWithQuotesAndShortLines)
    {
        const ImportGrid g = checkedGrid(event, "meldeliste_komma.txt", ",", kFixed);
        ASSERT_EQ(g.rows.size(), 3);
        EXPECT_EQ(texts(g, 0), QStringList({ "Stein", "Sara", "LG Nord", "1993", "w", "10K" }));
        EXPECT_FALSE(g.rows.at(0).hasFault());
        // Quotes are removed before splitting: the separator inside them still separates.
        EXPECT_EQ(g.text(1, kVerein), "LG Nord");
        // The comma inside the quoted club name split it. "Abt. Lauf" shifted into the year column
        // and fails there as a year.
        EXPECT_EQ(g.text(1, kGeburtsjahr), "Abt. Lauf");
        EXPECT_TRUE(cell(g, 1, kGeburtsjahr).faulty);
        // A short line gives empty cells.
        EXPECT_EQ(texts(g, 2).mid(0, 2), QStringList({ "Tal", "Tom" }));
        EXPECT_EQ(g.text(2, kStrecke), "");
        EXPECT_TRUE(cell(g, 2, kGeburtsjahr).faulty);
    }

    // Headings written in quotes do not match, so they count as missing.
    TEST_F(ImportChecksTest, QuotedHeadingsAreMissing)
    {
        QStringList lines;
        ASSERT_TRUE(readImportFile(fixture("meldeliste_kopf_zitiert.txt"), lines).ok());
        const QStringList missing = missingHeadings(lines.at(0), ",", kFixed);
        // missingHeadings returns the missing headings in the order of the expected list.
        EXPECT_EQ(missing, QStringList({ kName, kVorname, kStrecke }));
        // The message puts "\n\r" after each missing heading and an empty line before the request
        // to create them.
        EXPECT_TRUE(missingHeadingsMessage(missing).contains("Name\n\rVorname\n\rStrecke\n\r\n\rBitte legen"));
    }

    // Here the grid is built by hand without reading a file. The column "[1001]" is checked
    // against the event's team scoring, as the row comments describe.
    TEST_F(ImportChecksTest, ClassCompetitionAndStartNumberAgainstTheEvent)
    {
        ImportGrid g;
        g.headings = kFixed;
        g.headings << kStartnummer << "[1001]";
        // Numbers each row by its position plus 1, the same way readRows numbers the lines of a
        // file.
        auto row = [&](const QStringList& t) { g.rows.append(g.makeRow(static_cast<int>(g.rows.size()) + 1, t)); };
        row({ "A", "a", "", "1980", "m", "Marathon", "150", "x" }); // unknown competition
        row({ "B", "b", "", "2012", "m", "10K", "7", "" }); // MJ not admitted; number taken by the event
        row({ "C", "c", "", "1990", "m", "10K", "0", "ja" }); // M35: team class "Männer" of 10K
        row({ "D", "d", "", "1994", "w", "10K", "abc", "ja" }); // W30: no team class
        row({ "E", "e", "", "1994", "w", "5K", "160", "x" }); // 5K has no team scoring
        // The overall result is not used; each expected fault is asserted through its cell's hint.
        RowChecks(event, kYear).checkAll(g);
        EXPECT_EQ(hint(g, 0, kStrecke), m::StreckeFehlt.toStdString());
        EXPECT_EQ(hint(g, 0, "[1001]"), m::SwStrecke.toStdString());
        EXPECT_EQ(hint(g, 1, kStrecke), m::StreckeAk.toStdString());
        EXPECT_EQ(hint(g, 1, kStartnummer), m::StnrVergeben.toStdString());
        EXPECT_FALSE(cell(g, 2, "[1001]").faulty);
        EXPECT_EQ(hint(g, 2, kStartnummer), m::StnrKlein.toStdString());
        EXPECT_EQ(hint(g, 3, "[1001]"), m::SwAk.toStdString());
        EXPECT_EQ(hint(g, 3, kStartnummer), m::StnrZahl.toStdString());
        EXPECT_EQ(hint(g, 4, "[1001]"), m::SwAk.toStdString());
    }

    // Two rows share 150. After checkAll both are marked, and rechecking one row does not clear
    // the mark on the other.
    TEST_F(ImportChecksTest, CorrectingOneDuplicateLeavesTheOtherMarkedUntilChecked)
    {
        ImportGrid g;
        g.headings = kFixed;
        g.headings << kStartnummer;
        g.rows.append(g.makeRow(1, { "A", "a", "", "1994", "m", "10K", "150" }));
        g.rows.append(g.makeRow(2, { "B", "b", "", "1994", "m", "10K", "150" }));
        const RowChecks checks(event, kYear);
        EXPECT_TRUE(checks.checkAll(g));
        // Cell 6 is the Startnummer column, the seventh heading.
        g.rows[0].cells[6].text = "151";
        // check returns false because row 0 now has no fault. Row 1 still carries the duplicate
        // mark that checkAll set.
        EXPECT_FALSE(checks.check(g, 0, 0));
        EXPECT_TRUE(g.hasFaultyCell());
        // Only after row 1 is checked again does the grid have no faulty cell left.
        EXPECT_FALSE(checks.check(g, 1, 1));
        EXPECT_FALSE(g.hasFaultyCell());
    }

    // Checks how years of birth are read as four digits, two digits, one digit or a date, against
    // the fixed year kYear.
    TEST(ImportRules, YearOfBirth)
    {
        const struct {
            const char* text;
            int year; // 0: faulty
        } cases[] = { { "1980", 1980 }, { "80", 1980 }, { "12.05.1980", 1980 }, { "05", 2005 }, { "5", 2005 },
            { "00.00.1980", 1980 }, { "12.05.80", 1980 }, { "123", 0 }, { "2025", 0 }, { "1926", 0 }, { "", 0 },
            { "31.02.1980", 0 }, { "abcd", 0 } };
        for (const auto& c : cases) {
            // A 0 in the table means yearOf gave no value. "80" becomes 1980 and "05" becomes
            // 2005. "00.00.1980" is accepted, while the impossible date "31.02.1980" and the years
            // 1926 and 2025 are refused for kYear.
            const std::optional<int> y = yearOf(QString::fromUtf8(c.text), kYear);
            EXPECT_EQ(y.value_or(0), c.year) << c.text;
        }
    }

    // German files group thousands with "."; the decimal comma decides. "1.500" is 1500,00 (which
    // the request's fee field cannot carry, so the cell is faulty), never 1,50.
    TEST_F(ImportChecksTest, FeeCellsReadTheDotAsGermanFilesWriteIt)
    {
        // One line per fee. Each line has its cell text, the text after the check, whether the
        // cell is faulty, and which message it gets.
        const struct {
            const char* cell;
            const char* text; // as the check leaves the cell
            bool faulty;
            bool unreadable; // faulty with the fee message rather than the field's width
        } fees[] = {
            { "1.500", "1500,00", true, false },
            { "1.500,00", "1500,00", true, false },
            { "-1.500", "-1500,00", true, false },
            { "15,00", "15,00", false, false },
            { "15.5", "15,50", false, false },
            { "1,5", "01,50", false, false },
            { "-1.50", "-01,50", false, false },
            { "1.5000", "1.5000", true, true },
            { "0.015", "0.015", true, true },
        };
        // The file's heading line names Startgeld, so the grid's headings are kFixed plus
        // kStartgeld.
        QStringList lines { QStringLiteral("Name;Vorname;Verein;Geburtsjahr;Geschlecht;Strecke;Startgeld") };
        for (const auto& f : fees)
            lines << QStringLiteral("Muster;Max;;1994;m;10K;") + QString::fromUtf8(f.cell);
        ImportGrid g;
        g.headings = kFixed;
        g.headings << kStartgeld;
        // Builds the rows directly from the lines, as checkedGrid does after reading a file.
        g.rows = readRows(lines, ";", columnMap(lines.first(), ";", g.headings));
        RowChecks(event, kYear).checkAll(g);
        for (int i = 0; i < int(std::size(fees)); ++i) {
            const Cell& c = cell(g, i, kStartgeld);
            EXPECT_EQ(c.text, QString::fromUtf8(fees[i].text)) << fees[i].cell;
            EXPECT_EQ(c.faulty, fees[i].faulty) << fees[i].cell;
            if (fees[i].faulty) {
                // A faulty fee carries the Startgeld message only when the text could not be read.
                // A readable but too large amount gets a different message.
                EXPECT_EQ(c.hint == m::Startgeld, fees[i].unreadable) << fees[i].cell << ": " << c.hint.toStdString();
            }
            // The other cells of every line are valid, so any fault found comes from the fee
            // alone.
            EXPECT_FALSE(cell(g, i, kStrecke).faulty) << hint(g, i, kStrecke);
        }
    }

    // Spreadsheets save UTF-8 (with or without a byte-order mark) and UTF-16 text; their umlauts
    // arrive as they were typed. Windows-1252 stays the default.
    TEST(ImportFileEncodings, Utf8AndUtf16AreRecognised)
    {
        // All five inputs must decode to the same two lines, whatever the encoding, byte-order
        // mark or line ending.
        const QString heading = QStringLiteral("Name;Vorname;Verein");
        const QString row = QStringLiteral("Müller;Jörg;TSV Süd");
        const QStringList expected { heading, row };
        const QByteArray utf8 = (heading + "\r\n" + row + "\r\n").toUtf8();
        // Prefixes the UTF-8 byte-order mark.
        EXPECT_EQ(importLines("\xEF\xBB\xBF" + utf8), expected);
        EXPECT_EQ(importLines(utf8), expected);
        EXPECT_EQ(importLines(windows1252::encode(heading + "\r\n" + row + "\r\n")), expected);
        // A bare "\n" and no final line break give the same two lines as "\r\n".
        EXPECT_EQ(importLines(windows1252::encode(heading + "\n" + row)), expected);
        // Builds UTF-16 little-endian by hand: the byte-order mark, then the low byte and then the
        // high byte of each character.
        QByteArray utf16("\xFF\xFE");
        for (const QChar c : heading + "\r\n" + row + "\r\n") {
            utf16.append(char(c.unicode() & 0xFF));
            utf16.append(char(c.unicode() >> 8));
        }
        EXPECT_EQ(importLines(utf16), expected);
    }

    TEST(ImportRules, SexStateFeeAndYesNo)
    {
        // sexOf gives 0 for the female spellings, 1 for the male ones, and no value for anything
        // else.
        for (const char* w : { "w", "Weiblich", "F", "female" })
            EXPECT_EQ(sexOf(QString::fromUtf8(w)), 0) << w;
        for (const char* m : { "m", "Männlich", "M", "male" })
            EXPECT_EQ(sexOf(QString::fromUtf8(m)), 1) << m;
        EXPECT_FALSE(sexOf("x"));

        // identifyState finds states by name, abbreviation or number. The number n gives the index
        // n-1, as "1" gives 0 and "16" gives 15, while 0 and 17 are not identified.
        const struct {
            const char* text;
            int index; // -1: not identified
        } states[] = { { "sachsen", 12 }, { "anhalt", 13 }, { "Meck-Pomm", 7 }, { "s", 8 }, { "nrw", 9 }, { "1", 0 },
            { "16", 15 }, { "7", 6 }, { "0", -1 }, { "17", -1 }, { "x", -1 }, { "BR", 4 } };
        // value_or(-1) makes "not identified" comparable with the -1 entries of the table.
        for (const auto& s : states)
            EXPECT_EQ(identifyState(QString::fromUtf8(s.text)).value_or(-1), s.index) << s.text;
        // stateIndexOfCode gives -1 for an empty code.
        EXPECT_EQ(stateIndexOfCode("BR"), 4);
        EXPECT_EQ(stateIndexOfCode(""), -1);

        // normalisedFee pads the amount to two integer digits and two decimals and keeps a leading
        // minus.
        EXPECT_EQ(normalisedFee("5"), "05,00");
        EXPECT_EQ(normalisedFee("-5"), "-05,00");
        EXPECT_EQ(normalisedFee("12,5"), "12,50");
        // An empty fee gives no value rather than a zero amount.
        EXPECT_FALSE(normalisedFee(""));
        // isYes is false for an empty text as well as for the spellings of no.
        for (const char* no : { "nein", "No", "n", "-", "" })
            EXPECT_FALSE(isYes(QString::fromUtf8(no))) << no;
        EXPECT_TRUE(isYes("ja"));
    }

    // Ticking and unticking optional columns rebuilds the headings and keeps the cells that belong
    // to them.
    TEST(ImportGridColumns, OptionalColumnsKeepTheirOrderAndCells)
    {
        // One flag per optional column; the index of each column follows the order of
        // optionalColumns.
        QList<bool> ticked(optionalColumns().size(), false);
        ticked[4] = true; // PLZ
        ticked[0] = true; // Startgeld
        ImportGrid g;
        // The headings are kFixed, then the ticked columns in the order of optionalColumns
        // whatever order they were ticked in, then the scoring columns.
        g.headings = gridHeadings(ticked, { "[1]" });
        EXPECT_EQ(g.headings.mid(6), QStringList({ kStartgeld, kPlz, "[1]" }));
        g.rows.append(g.makeRow(1, { "A", "a", "", "1994", "m", "10K", "5", "12345", "x" }));
        ticked[1] = true; // Startnummer goes between them
        ticked[0] = false;
        // setHeadings moves cells by heading. The PLZ and "[1]" cells follow their headings, the
        // Startgeld cell is dropped, and the new Startnummer column starts empty.
        g.setHeadings(gridHeadings(ticked, { "[1]" }));
        EXPECT_EQ(g.headings.mid(6), QStringList({ kStartnummer, kPlz, "[1]" }));
        EXPECT_EQ(texts(g, 0).mid(6), QStringList({ "", "12345", "x" }));
    }

} // namespace
} // namespace velocan::test
