// The CSV result import: the check of the first record, the placing of fields by the column
// order, the normalised times, records without participant in the error file (kept there until
// their time is saved), the question on a second time, and the one save of all results.
#include "capture/timelists/csv_result_import.h"
#include "tests/capture_timelists/fixtures.h"
#include "tests/network/socket_station.h"
#include "tests/support/test_session.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velocan::test {
namespace {

    using Spalten = CsvResultImport::Spalten;

    // DataCheck gives an empty text for an accepted first record and a refusal otherwise; each
    // case checks only that the refusal names the failing column, with the default Spalten and
    // with or without a leading running number.
    TEST(CsvResultImportCheck, TheFirstRecordIsCheckedInTheRolesOfItsColumns)
    {
        struct Case {
            const char* zeile;
            bool mitLfdNr;
            QString meldung; // a part of the refusal; empty when it passes
        };
        const QList<Case> cases = {
            { "0:12:34,56;117;10 km", false, {} },
            { "1;0:12:34,56;117;10 km", true, {} },
            { "0:12:34;117", false, "Spalte 2 tatsächlich in einem korrekten Zeitformat" },
            { "0:12:34,5;abc", false, "Spalte 3 die Startnummer" },
            { "x;0:12:34,56;117", true, "Spalte 1 eine fortlaufende Nummer" },
            { "0:12:34,56 117", false, "Trennzeichen" },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.zeile);
            const QString m = CsvResultImport::DataCheck(c.zeile, u';', Spalten {}, c.mitLfdNr);
            if (c.meldung.isEmpty())
                EXPECT_TRUE(m.isEmpty()) << m.toStdString();
            else
                EXPECT_TRUE(m.contains(c.meldung)) << m.toStdString();
        }
        // A layout that uses a column twice (2 here) falls back to the default Spalten; an order
        // with each column once, like 4,1,2,3, is kept.
        EXPECT_EQ(CsvResultImport::spaltenMitRueckfall({ 2, 2, 3, 4 }), Spalten {});
        EXPECT_EQ(CsvResultImport::spaltenMitRueckfall({ 4, 1, 2, 3 }), (Spalten { 4, 1, 2, 3 }));
    }

    TEST(CsvResultImportCheck, RunTimesAreNormalisedAndRoundedUpForTheFamily)
    {
        struct Case {
            const char* zeit;
            const char* zehntel;
            const char* hundertstel;
        };
        // For tenths, ,56 becomes ,6. A bare "34.7" gets zero hours and minutes, a dot works as
        // the decimal sign, "00" hours become "0", and an unreadable hour or a minutes tens digit
        // of 7 gives no value.
        const QList<Case> cases = {
            { "0:12:34,56", "0:12:34,6", "0:12:34,56" },
            { "34.7", "0:00:34,7", "0:00:34,70" },
            { "12:34", "0:12:34,0", "0:12:34,00" },
            { "1:02:03.45", "1:02:03,5", "1:02:03,45" },
            { "00:12:34,5", "0:12:34,5", "0:12:34,50" },
            { "x:12:34,5", "-", "-" },
            { "0:75:00", "-", "-" },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.zeit);
            EXPECT_EQ(CsvResultImport::GetLeistung(c.zeit, Zeitaufloesung::Zehntel).value_or("-"), c.zehntel);
            EXPECT_EQ(CsvResultImport::GetLeistung(c.zeit, Zeitaufloesung::Hundertstel).value_or("-"), c.hundertstel);
        }
    }

    // Each test gets its own temporary folder with lauf.vca holding participants 2, 3 and 117; the
    // same lines are adopted into the session so the import finds these numbers.
    class CsvResultImportTest : public ::testing::Test {
    protected:
        QTemporaryDir m_dir;
        TestSession m_session;
        QString m_path;

        void SetUp() override
        {
            m_path = m_dir.filePath("lauf.vca");
            const QStringList lines
                = eventWith({ participantLine(2, "10 km"), participantLine(3, "5 km"), participantLine(117, "10 km") });
            ASSERT_TRUE(textfile::writeLines(m_path, lines));
            m_session.document().adopt(m_path, lines, {});
        }
        // TimeImportError.txt sits beside the event file; a missing one counts as empty.
        QStringList errorFile() const
        {
            QStringList lines;
            const velocan::Status read = textfile::readLines(m_dir.filePath("TimeImportError.txt"), lines);
            EXPECT_TRUE(read.ok() || read.error == velocan::Status::Error::NotFound)
                << read.message.toStdString(); // none: empty
            return lines;
        }
        // The last Ausgang passed to the callback is returned; if the callback has not run when
        // speichern returns, a default Ausgang comes back.
        static participantresults::Ausgang save(CsvResultImport& import, ParticipantResults& writer)
        {
            participantresults::Ausgang out;
            import.speichern(writer, [&out](const participantresults::Ausgang& a) { out = a;
        });
        return out;
    }
};

// The first file has no header, so lfdNr stays empty; the second, with useLfdNr and ueberschrift
// set, skips its header line and trims the spaces around the time.
TEST_F(CsvResultImportTest, FieldsGoToTheirColumnsByTheLayout)
{
    CsvResultImport import(m_session.session);
    ASSERT_TRUE(textfile::writeLines(m_dir.filePath("a.csv"), { "0:12:34,56;117;10 km" }));
    ASSERT_EQ(import.dateiLesen(m_dir.filePath("a.csv")), QString());
    ASSERT_EQ(import.importZeilen().size(), 1);
    const CsvResultImport::ImportZeile& z = import.importZeilen().first();
    EXPECT_EQ(QStringList({ z.lfdNr, z.laufzeit, z.startnummer, z.strecke }),
        QStringList({ "", "0:12:34,56", "117", "10 km" }));

    import.useLfdNr = true;
    import.ueberschrift = true;
    ASSERT_TRUE(textfile::writeLines(m_dir.filePath("b.csv"), { "Nr;Zeit;Stnr;Strecke", "1; 0:12:34,56 ;117;10 km" }));
    ASSERT_EQ(import.dateiLesen(m_dir.filePath("b.csv")), QString());
    ASSERT_EQ(import.importZeilen().size(), 1);
    const CsvResultImport::ImportZeile& y = import.importZeilen().first();
    EXPECT_EQ(QStringList({ y.lfdNr, y.laufzeit, y.startnummer, y.strecke }),
        QStringList({ "1", "0:12:34,56", "117", "10 km" }));

    // A file with only a header line gives no records: a message and an empty row list.
    ASSERT_TRUE(textfile::writeLines(m_dir.filePath("leer.csv"), { "Nr;Zeit" }));
    EXPECT_TRUE(import.dateiLesen(m_dir.filePath("leer.csv")).contains("keine Datensätze"));
    EXPECT_TRUE(import.importZeilen().isEmpty());
}

// The fixture yields three records with participants and one for 999, which no participant has;
// only that one goes to the error file.
TEST_F(CsvResultImportTest, UnknownNumbersGoToTheErrorFileAndLeaveItOnlyOnceSaved)
{
    CsvResultImport import(m_session.session);
    EXPECT_TRUE(errorFile().isEmpty());
    const QSet<QString> beide { "10 km", "5 km" };
    const auto ja = [](int, const QString&, const QString&) { return true; };
    ASSERT_EQ(import.dateiLesen(timelistFixture("ergebnisse.csv")), QString());
    CsvResultImport::ImportAusgang a = import.importieren(beide, ja);
    EXPECT_EQ(a.uebernommen, 3);
    EXPECT_EQ(a.ohneTeilnehmer, 1);
    EXPECT_EQ(errorFile(), QStringList { "0:14:00,0;999;" });
    // The same file again: asked for each number, the error record not added twice.
    int asked = 0;
    ASSERT_EQ(import.dateiLesen(timelistFixture("ergebnisse.csv")), QString());
        import.importieren(beide, [&asked](int, const QString&, const QString&) {
            ++asked;
        return false;
});
EXPECT_EQ(asked, 3);
EXPECT_EQ(errorFile(), QStringList { "0:14:00,0;999;" });
EXPECT_EQ(import.ergebnisse().size(), 3);

ParticipantResults writer(m_session.session, m_path);
participantresults::Ausgang s = save(import, writer);
ASSERT_TRUE(s.ok) << s.meldung.toStdString();
// The event uses tenths, so ,56 is saved as ,6.
EXPECT_EQ(leistungInFile(m_path, 117), "0:12:34,6");
EXPECT_EQ(leistungInFile(m_path, 2), "0:13:01,1");
EXPECT_EQ(leistungInFile(m_path, 3), "0:15:00,0");
EXPECT_TRUE(import.ergebnisse().isEmpty());
EXPECT_FALSE(import.ungespeichert());

// 999 registers; its record is imported from the error file but stays there until saved.
ASSERT_EQ(m_session.document().Einfuegen(participantLine(999, "5 km"), 999, {}).NetzStatus, EventDocument::kReceived);
ASSERT_EQ(import.fehlerdateiOeffnen(), QString());
ASSERT_TRUE(import.fehlerdateiModus());
ASSERT_EQ(import.importZeilen().size(), 1);
EXPECT_EQ(import.importZeilen().first().lfdNr, " Name999, Vorname999");
import.importieren(beide, ja);
ASSERT_EQ(import.ergebnisse().size(), 1);
EXPECT_EQ(errorFile(), QStringList { "0:14:00,0;999;" });

// A failed save keeps both the row and the record.
QDir(m_dir.path()).rename("lauf.vca", "weg.vca");
QDir().mkdir(m_path);
s = save(import, writer);
EXPECT_FALSE(s.ok);
EXPECT_EQ(import.ergebnisse().size(), 1);
EXPECT_EQ(errorFile(), QStringList { "0:14:00,0;999;" });
QDir().rmdir(m_path);

// With the folder gone the save succeeds, and only then is the 999 record removed from the error
// file.
s = save(import, writer);
ASSERT_TRUE(s.ok) << s.meldung.toStdString();
EXPECT_EQ(leistungInFile(m_path, 999), "0:14:00,0");
EXPECT_TRUE(errorFile().isEmpty());
EXPECT_TRUE(import.fehlerliste().isEmpty());
}

// Releasing only "10 km" takes the results of 117 and 2 and drops that of 3.
TEST_F(CsvResultImportTest, CompetitionsNotReleasedAreDroppedAndSavingLeavesOtherFieldsAlone)
{
    CsvResultImport import(m_session.session);
    ASSERT_EQ(import.dateiLesen(timelistFixture("ergebnisse.csv")), QString());
    const CsvResultImport::ImportAusgang a
        = import.importieren({ "10 km" }, [](int, const QString&, const QString&) { return true; });
    EXPECT_EQ(a.uebernommen, 2);
    EXPECT_EQ(a.verworfen, 1);
    ParticipantResults writer(m_session.session, m_path);
    ASSERT_TRUE(save(import, writer).ok);
    QStringList lines;
    ASSERT_TRUE(textfile::readLines(m_path, lines));
    // The saved line of 117 equals the built line in every field but the result.
    Teilnehmerzeile expected = Teilnehmerzeile::parse(participantLine(117, "10 km"));
    expected.Leistung = QStringLiteral("0:12:34,6");
    EXPECT_TRUE(lines.contains(expected.toLine()));
    // 3 keeps the default result of participantLine.
    EXPECT_EQ(leistungInFile(m_path, 3), "99:99:99,99");
}

} // namespace
} // namespace velocan::test
