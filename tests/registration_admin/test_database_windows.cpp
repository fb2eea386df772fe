// The starter and club windows on a real embedded database file: search without regard to case,
// changes by key, refused input that leaves nothing behind, postcodes, deletion and sorting.
#include "core/session.h"
#include "core/starter_database.h"
#include "registration/ui/admin/database_windows.h"
#include "tests/support/qt_printers.h"
#include "tests/support/test_session.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

namespace velocan::test {
namespace {

    class DatabaseWindowTest : public ::testing::Test {
    protected:
        QTemporaryDir m_dir;
        TestSession m_services;
        StarterDatabase* m_db = nullptr;

        void SetUp() override
        {
            auto owned = std::make_unique<StarterDatabase>(StarterDatabase::defaultPath(m_dir.path() + "/"));
            m_db = owned.get();
            ASSERT_TRUE(m_db->CreateDataBase()) << m_db->lastError().toStdString();
            m_services.session.setDatabase(std::move(owned));
            m_services.state().AktuellesJahr = "2026";
        }
        void person(const QString& famname, const QString& vorname, int gebjahr, int genus = 0)
        {
            Starter s;
            s.famname = famname;
            s.vorname = vorname;
            s.gebjahr = gebjahr;
            s.genus = genus;
            s.jahr = 2020;
            s.verein = "LG Nord";
            ASSERT_TRUE(m_db->insertStarter(s)) << m_db->lastError().toStdString();
        }
        int count(const QString& table)
        {
            QSqlQuery q(m_db->connection());
            EXPECT_TRUE(q.exec("SELECT COUNT(*) FROM " + table));
            return q.next() ? q.value(0).toInt() : -1;
        }
    };

    TEST_F(DatabaseWindowTest, FindsAPersonWithoutRegardToCaseAndChangesItByKey)
    {
        person("Müller", "Anna", 1980);
        person("Müller", "Bernd", 1975, 1);
        person("Adler", "Carla", 1990);
        StarterDatabaseWindow w(m_services.session);
        EXPECT_EQ(w.m_recordCountLabel->text(), "  3 Datensätze");
        EXPECT_EQ(w.m_nameEdit->text(), "Adler");

        w.openSearch();
        EXPECT_FALSE(w.m_searchGroup->isHidden());
        w.m_searchNameEdit->setText("MÜL");
        w.m_searchFirstNameEdit->setText("be");
        emit w.m_searchFirstNameEdit->textEdited("be");
        EXPECT_EQ(w.m_firstNameEdit->text(), "Bernd");
        const int key = w.currentId();

        w.m_firstNameEdit->setText("Bernhard");
        w.saveRecord();
        EXPECT_EQ(count("starter"), 3);
        EXPECT_EQ(w.currentId(), key);
        EXPECT_EQ(w.m_firstNameEdit->text(), "Bernhard");
        QSqlQuery q(m_db->connection());
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT \"vorname\", \"jahr\" FROM starter WHERE \"ID\" = %1").arg(key)));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), "Bernhard");
        EXPECT_EQ(q.value(1).toInt(), 2026);
        EXPECT_TRUE(m_services.prompter.texts().isEmpty());
    }

    // A refused new person leaves nothing that the next save would insert.
    TEST_F(DatabaseWindowTest, RefusedNewPersonWritesNothing)
    {
        person("Adler", "Carla", 1990);
        StarterDatabaseWindow w(m_services.session);
        w.newRecord();
        EXPECT_TRUE(w.neuerDatensatz());
        EXPECT_FALSE(w.m_navigator->isEnabled());
        w.m_nameEdit->setText("Neu");
        w.m_firstNameEdit->setText("Nina");
        w.m_birthYearEdit->setText("19x");
        w.saveRecord();
        ASSERT_EQ(m_services.prompter.texts().size(), 1);
        EXPECT_EQ(m_services.prompter.texts().at(0),
            "Es sind folgende Eingabefehler aufgetreten:\n\n- kein Geburtsjahr angegeben\n- kein Geschlecht "
            "angegeben\n\nDer Datensatz kann nicht gespeichert werden");
        EXPECT_EQ(count("starter"), 1);
        EXPECT_FALSE(w.neuerDatensatz());
        EXPECT_TRUE(w.m_navigator->isEnabled());
        EXPECT_EQ(w.m_nameEdit->text(), "Adler");
        w.saveRecord();
        EXPECT_EQ(count("starter"), 1);

        w.newRecord();
        w.m_nameEdit->setText("Neu");
        w.m_firstNameEdit->setText("Nina");
        w.m_birthYearEdit->setText("2001");
        w.m_femaleRadio->setChecked(true);
        w.saveRecord();
        EXPECT_EQ(count("starter"), 2);
        EXPECT_EQ(w.m_nameEdit->text(), "Neu");
        EXPECT_FALSE(w.neuerDatensatz());
    }

    TEST_F(DatabaseWindowTest, DeletesAndKeepsTheNeighbouringRowAndSortsBothWays)
    {
        for (const char* name : { "Aa", "Bb", "Cc", "Dd", "Ee", "Ff" })
            person(name, "X", 1990);
        StarterDatabaseWindow w(m_services.session);
        w.selectRow(4);
        EXPECT_EQ(w.m_nameEdit->text(), "Ee");
        m_services.prompter.script({ MsgResult::Yes });
        w.deleteRecord();
        EXPECT_EQ(m_services.prompter.texts().value(0), databaserecords::kStarterLoeschen);
        EXPECT_EQ(w.currentRow(), 3);
        EXPECT_EQ(w.m_nameEdit->text(), "Dd");
        w.selectRow(0);
        m_services.prompter.script({ MsgResult::Yes });
        w.deleteRecord();
        EXPECT_EQ(w.currentRow(), 0);
        EXPECT_EQ(w.m_nameEdit->text(), "Bb");
        EXPECT_EQ(w.m_recordCountLabel->text(), "  4 Datensätze");

        const int famname = 1; // "ID" comes first
        w.sortByColumn(famname);
        w.selectRow(0);
        EXPECT_EQ(w.m_nameEdit->text(), "Bb");
        w.sortByColumn(famname);
        w.selectRow(0);
        EXPECT_EQ(w.m_nameEdit->text(), "Ff");
    }

    TEST_F(DatabaseWindowTest, ClubPostcodesAreNumbersShownWithFiveDigits)
    {
        ClubDatabaseWindow w(m_services.session);
        EXPECT_EQ(w.m_recordCountLabel->text(), "  0 Datensätze");
        w.newRecord();
        w.saveRecord();
        EXPECT_EQ(m_services.prompter.texts().value(0),
            "Es sind folgende Eingabefehler aufgetreten:-keine Vereinsbezeichnung eingegeben\nDer Datensatz kann "
            "nicht gespeichert werden");
        EXPECT_EQ(count("verein"), 0);

        w.newRecord();
        w.m_clubNameEdit->setText("TSV Süd");
        w.m_postcodeEdit->setText("01234");
        w.m_townEdit->setText("Südstadt");
        w.saveRecord();
        w.newRecord();
        w.m_clubNameEdit->setText("LG Nord");
        w.m_postcodeEdit->setText("");
        w.saveRecord();
        EXPECT_EQ(count("verein"), 2);
        QSqlQuery q(m_db->connection());
        ASSERT_TRUE(q.exec("SELECT \"verein1\", \"PLZ\" FROM verein ORDER BY \"verein1\""));
        ASSERT_TRUE(q.next());
        EXPECT_TRUE(q.value(1).isNull()); // LG Nord: no postcode
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(1).toInt(), 1234);

        w.openSearch();
        w.m_searchClubEdit->setText("tsv");
        emit w.m_searchClubEdit->textEdited("tsv");
        EXPECT_EQ(w.m_clubNameEdit->text(), QString::fromUtf8("TSV Süd"));
        EXPECT_EQ(w.m_postcodeEdit->text(), "01234");
        w.m_townEdit->setText("Neustadt");
        w.saveRecord();
        EXPECT_EQ(count("verein"), 2);
        EXPECT_EQ(w.m_townEdit->text(), "Neustadt");
        EXPECT_EQ(w.m_postcodeEdit->text(), "01234");
    }

} // namespace
} // namespace velocan::test
