// The master-event import: one competition of a master file copied into the current event with
// colliding start numbers, its relay runners, a second copy, another version and a workstation.
#include "core/event_lines.h"
#include "core/text_file.h"
#include "registration/import/master_import.h"
#include "tests/registration_import/import_fixture.h"
#include "tests/support/test_session.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velocan::test {
namespace {

    // Returns the lines strictly between "[Teilnehmer]" and "[Ende]". For example, with the header
    // at index 10 and "[Ende]" at 17, mid(11, 6) yields indexes 11 to 16. If the header is
    // missing, from is -1 and the slice starts at the first line.
    QStringList participantsOf(const QStringList& lines)
    {
        const qsizetype from = lines.indexOf("[Teilnehmer]");
        const qsizetype to = lines.indexOf("[Ende]");
        return lines.mid(from + 1, to - from - 1);
    }

    // Each test gets its own temporary folder, a session, the path of the event copy and the
    // parsed master file.
    class MasterImportTest : public ::testing::Test {
    protected:
        QTemporaryDir m_dir;
        TestSession t;
        QString m_path;
        masterimport::MasterFile m_master;

        // The fixture event is written to a temporary file and adopted with the same lines, so the
        // import changes a writable copy that matches the open document. readMaster reports an
        // error text, and an empty text means success.
        void SetUp() override
        {
            m_path = m_dir.filePath("lauf.vca");
            const QStringList lines = fixtureLines("aktuell.vca");
            ASSERT_TRUE(textfile::writeLines(m_path, lines));
            t.document().adopt(m_path, lines, {});
            ASSERT_TRUE(masterimport::readMaster(fixture("master.vca"), m_master).isEmpty());
        }
    };

    TEST_F(MasterImportTest, CopiesOneCompetitionKeepingNumbersUnique)
    {
        // The master holds six participants in all, and five of them are in "HM". So copying "HM"
        // should account for five lines: three inserted and two skipped.
        EXPECT_EQ(masterimport::countParticipants(m_master.lines), 6);
        EXPECT_EQ(masterimport::competitions(m_master.lines), QStringList({ "10K", "5K", "Staffel", "HM" }));
        EXPECT_EQ(masterimport::participantsOf(m_master.lines, "HM").size(), 5);
        // The first master participant line splits into the three cells shown, with their padding
        // kept.
        EXPECT_EQ(masterimport::gridRow(m_master.lines.at(m_master.lines.indexOf("[Teilnehmer]") + 1)),
            QStringList({ "7 ", " Ernst, Emil", " HM" }));

        // Copies the master competition "HM" into the current event's competition "10K".
        const masterimport::Result r = masterimport::run(t.session, m_master, "HM", "10K");
        ASSERT_TRUE(r.error.isEmpty()) << r.error.toStdString();
        // 7 and 100 are taken in the current event (7 in another competition).
        EXPECT_EQ(r.inserted, 3);
        EXPECT_EQ(r.skipped, 2);

        // The result is read back from disk, so the check covers what the import wrote and not
        // only what it kept in memory.
        QStringList saved;
        ASSERT_TRUE(textfile::readLines(m_path, saved).ok());
        const QStringList participants = participantsOf(saved);
        // The expected lines are in ascending start-number order, and the copied lines carry the
        // target competition "10K".
        EXPECT_EQ(participants,
            QStringList({ "7;Anna;Alt;LG Nord;1990;10K;W35;0:45:10,0;[1]$;1;0;12,50{00,00};GER;4;28195;Bremen;Weg "
                          "1;0421 1;0;0;",
                "8;Frida;Fuchs;LG West;1992;10K;W30;99:99:99,99;[1]$;1;2;15,00{-15,00};GER;2;;;;0170;1;0;",
                "12;HM;HM;HM;1988;10K;M35;99:99:99,99;;0;0;;GER;-1;;;;;0;0;",
                "100;Bernd;Bäcker;TSV Süd;1994;10K;M30;99:99:99,99;;0;0;20,00{-05,00};GER;15;99084;Erfurt;Anger "
                "2;;1;0;",
                "101;Clara;Czerny;;1980;10K;W40;99:99:99,99;[1]$;0;0;-12,00;AUT;-1;;;;;0;0;",
                "200;Dora;Dreher;LG Nord;2012;5K;WJ;0:25:00,0;;0;0;12,50{-12,50};GER;99;;;;;0;0;",
                "300;Team Ost;@Staffelmeldung@;LG Ost;;10K;M30;99:99:99,99;;0;0;;GER;-1;;;;;0;0;" }));
        // The relay team brings its own runners, not those of another team.
        QStringList relay;
        // The relay runners are stored next to the event file, under the same name with the
        // extension "vsf".
        ASSERT_TRUE(textfile::readLines(m_dir.filePath("lauf.vsf"), relay).ok());
        EXPECT_EQ(relay, QStringList({ "300;1;Ost;Ida;", "300;2;Ost;Jan;" }));

        // A second copy finds every number taken.
        const masterimport::Result again = masterimport::run(t.session, m_master, "HM", "10K");
        // Nothing is inserted this time, and all five "HM" participants count as skipped.
        EXPECT_EQ(again.inserted, 0);
        EXPECT_EQ(again.skipped, 5);
    }

    TEST_F(MasterImportTest, RefusesAnotherVersionAndAWorkstation)
    {
        masterimport::MasterFile old;
        // A master of another version is refused with kAndereVersion. A missing file gives some
        // non-empty error.
        EXPECT_EQ(masterimport::readMaster(fixture("master_alt.vca"), old), masterimport::kAndereVersion);
        EXPECT_FALSE(masterimport::readMaster(m_dir.filePath("fehlt.vca"), old).isEmpty());

        // With the station set as a client, run must refuse with kNurServer.
        t.state().Netzmodus = NetworkRole::Client;
        // Takes the raw bytes of the event file before the run, or an empty array if it cannot be
        // opened. The later comparison proves that nothing was written.
        const QByteArray before = [&] {
            QFile f(m_path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        const masterimport::Result r = masterimport::run(t.session, m_master, "HM", "10K");
        EXPECT_EQ(r.error, masterimport::kNurServer);
        QFile f(m_path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), before);
    }

} // namespace
} // namespace velocan::test
