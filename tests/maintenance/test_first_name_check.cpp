#include "core/starter_database.h"
#include "maintenance/first_name_check.h"
#include "maintenance/ui/first_name_window.h"
#include "tests/support/fits_screen.h"
#include "tests/support/scripted_prompter.h"

#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace velocan;
using maintenance::VornameZeile;

namespace {

using Paare = QList<QPair<QString, int>>;

// One table row: `what` names the case in failure messages, `paare` is the input of pruefen,
// `zeilen` the rows expected back and `geprueft` the expected count of checked names.
struct CheckCase {
    const char* what;
    Paare paare;
    QList<VornameZeile> zeilen;
    int geprueft;
};

} // namespace

TEST(FirstNameCheck, FindsNamesStoredWithBothSexes)
{
    const QString anna = QStringLiteral("Anna");
    const QString chris = QStringLiteral("Chris");
    // Each expected `zeilen` holds both rows of every faulty name, in input order. For example,
    // Anna 0 and 1 and Chris 0 and 1 of the first case give four rows and so two faulty names.
    const CheckCase cases[] = {
        { "two faulty names among five pairs",
            { { anna, 0 }, { anna, 1 }, { QStringLiteral("Bernd"), 1 }, { chris, 0 }, { chris, 1 } },
            { { anna, 0 }, { anna, 1 }, { chris, 0 }, { chris, 1 } }, 5 },
        { "no name with both sexes", { { anna, 0 }, { QStringLiteral("Bernd"), 1 } }, {}, 2 },
        { "a sex other than 0 and 1 beside a correct one is no fault", { { anna, 0 }, { anna, 2 } }, {}, 2 },
        { "an invalid sex before both valid ones", { { anna, -1 }, { anna, 0 }, { anna, 1 } },
            { { anna, 0 }, { anna, 1 } }, 3 },
        { "names differing in case are different names", { { anna, 0 }, { QStringLiteral("anna"), 1 } }, {}, 2 },
        { "a single row is not checked", { { anna, 0 } }, {}, 0 },
    };
    for (const CheckCase& c : cases) {
        const maintenance::Pruefergebnis ergebnis = maintenance::pruefen(c.paare);
        EXPECT_EQ(ergebnis.zeilen, c.zeilen) << c.what;
        EXPECT_EQ(ergebnis.geprueft, c.geprueft) << c.what;
        // Every faulty name is expected to give exactly two rows, one per valid sex, so the faulty
        // count is half the rows: four rows give 2.
        EXPECT_EQ(ergebnis.fehlerhaft(), c.zeilen.size() / 2) << c.what;
    }
}

// The window on a real database file in a temporary program folder.
class FirstNameWindowTest : public ::testing::Test {
protected:
    // Writes eight starters, Läufer1 to Läufer8, born 1981 to 1988. Anna appears twice as 0 and
    // once as 1, Chris and D'Arcy once with each sex, and Bernd only as 1. That gives three faulty
    // names, one of them with an apostrophe.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_path = StarterDatabase::defaultPath(m_dir.path() + QLatin1Char('/'));
        StarterDatabase setup(m_path);
        ASSERT_TRUE(setup.CreateDataBase()) << setup.lastError().toStdString();
        const QList<QPair<QString, int>> rows = { { QStringLiteral("Anna"), 0 }, { QStringLiteral("Anna"), 1 },
            { QStringLiteral("Anna"), 0 }, { QStringLiteral("Bernd"), 1 }, { QStringLiteral("Chris"), 0 },
            { QStringLiteral("Chris"), 1 }, { QStringLiteral("D'Arcy"), 1 }, { QStringLiteral("D'Arcy"), 0 } };
        int n = 0;
        for (const auto& [vorname, genus] : rows) {
            Starter s;
            s.famname = QStringLiteral("Läufer%1").arg(++n);
            s.vorname = vorname;
            s.gebjahr = 1980 + n;
            s.genus = genus;
            s.jahr = 2026;
            ASSERT_TRUE(setup.insertStarter(s)) << setup.lastError().toStdString();
        }
    }

    // Renders each grid row as "name sex", with " *" appended when the name cell has the fault
    // colour. A missing item counts as empty text, so a grid holding one empty row reads as the
    // single string " ".
    QStringList gridRows(const FirstNameWindow& form) const
    {
        QStringList rows;
        for (int r = 0; r < form.m_firstNameGrid->rowCount(); ++r) {
            const QTableWidgetItem* name = form.m_firstNameGrid->item(r, 0);
            const QTableWidgetItem* sex = form.m_firstNameGrid->item(r, 1);
            const bool marked = name && name->background().color() == FirstNameWindow::kFehlerfarbe;
            rows << QStringLiteral("%1 %2%3").arg(name ? name->text() : QString(), sex ? sex->text() : QString(),
                marked ? QStringLiteral(" *") : QString());
        }
        return rows;
    }

    // Returns the first row showing both texts, or -1 when none does. It reads both items without
    // a null check, so it needs a grid whose rows all have items.
    int rowOf(const FirstNameWindow& form, const QString& name, const QString& sex) const
    {
        for (int r = 0; r < form.m_firstNameGrid->rowCount(); ++r) {
            if (form.m_firstNameGrid->item(r, 0)->text() == name && form.m_firstNameGrid->item(r, 1)->text() == sex)
                return r;
        }
        return -1;
    }

    // The main program's side: reads the sexes of the name and updates its rows, while this
    // process keeps its own connection open.
    QString mainProgram(const QString& vorname)
    {
        QProcess other;
        other.start(QStringLiteral(VELOCAN_MAIN_PROGRAM_STAND_IN), { m_path, vorname });
        if (!other.waitForFinished(30000)) {
            other.kill();
            other.waitForFinished();
            return QStringLiteral("wartet");
        }
        const QString output = QString::fromUtf8(other.readAllStandardOutput());
        if (other.exitStatus() != QProcess::NormalExit || other.exitCode() != 0)
            return output + QString::fromUtf8(other.readAllStandardError());
        return output;
    }

    QTemporaryDir m_dir;
    QString m_path;
    test::ScriptedPrompter m_prompter;
};

TEST_F(FirstNameWindowTest, ChecksAndCorrectsWhileTheMainProgramUsesTheFile)
{
    StarterDatabase database(m_path);
    FirstNameWindow form(database, m_prompter);
    form.connectDatabase();
    ASSERT_TRUE(m_prompter.texts().isEmpty()) << m_prompter.texts().join(u'|').toStdString();
    EXPECT_FALSE(form.m_correctButton->isEnabled());

    form.m_checkButton->click();
    EXPECT_EQ(gridRows(form),
        QStringList({ QStringLiteral("Anna weibl. *"), QStringLiteral("Anna männl. *"),
            QStringLiteral("Chris weibl. *"), QStringLiteral("Chris männl. *"), QStringLiteral("D'Arcy weibl. *"),
            QStringLiteral("D'Arcy männl. *") }));
    EXPECT_EQ(form.m_checkedPanel->text(), QStringLiteral("  7 Vornamen geprüft"));
    EXPECT_EQ(form.m_faultyPanel->text(), QStringLiteral("  3 fehlerhafte Einträge"));
    EXPECT_TRUE(form.m_correctButton->isEnabled());

    // The wrong entry of Anna is "weibl.": every Anna becomes male.
    form.m_firstNameGrid->setCurrentCell(rowOf(form, QStringLiteral("Anna"), QStringLiteral("weibl.")), 0);
    m_prompter.script({ MsgResult::Yes });
    form.m_correctButton->click();
    ASSERT_EQ(m_prompter.prompts().size(), 1);
    EXPECT_EQ(m_prompter.prompts().at(0).text,
        QStringLiteral("Möchten Sie alle Einträge mit dem Vornamen Anna in ''männlich'' korrigieren?"));
    EXPECT_EQ(m_prompter.prompts().at(0).type, MsgType::Confirmation);
    EXPECT_EQ(form.m_faultyPanel->text(), QStringLiteral("  2 fehlerhafte Einträge"));
    EXPECT_EQ(rowOf(form, QStringLiteral("Anna"), QStringLiteral("männl.")), -1);

    // The correction is committed: the main program sees it at once and its own update of the
    // same rows does not wait for this program, which keeps its connection open.
    EXPECT_EQ(mainProgram(QStringLiteral("Anna")), QStringLiteral("genus 1,1,1\naktualisiert\n"));

    // A name with an apostrophe is corrected like any other.
    form.m_firstNameGrid->setCurrentCell(rowOf(form, QStringLiteral("D'Arcy"), QStringLiteral("männl.")), 0);
    m_prompter.script({ MsgResult::Yes });
    form.m_correctButton->click();
    EXPECT_EQ(mainProgram(QStringLiteral("D'Arcy")), QStringLiteral("genus 0,0\naktualisiert\n"));

    // "Nein" changes nothing; the last faulty name corrected leaves an empty grid.
    form.m_firstNameGrid->setCurrentCell(rowOf(form, QStringLiteral("Chris"), QStringLiteral("männl.")), 0);
    // The first click is answered "Nein" and the second "Ja", both on the same selected Chris row.
    // Only the second drops the faulty count from 1 to 0.
    m_prompter.script({ MsgResult::No });
    form.m_correctButton->click();
    EXPECT_EQ(form.m_faultyPanel->text(), QStringLiteral("  1 fehlerhafte Einträge"));
    m_prompter.script({ MsgResult::Yes });
    form.m_correctButton->click();
    EXPECT_EQ(gridRows(form), QStringList({ QStringLiteral(" ") }));
    EXPECT_EQ(form.m_faultyPanel->text(), QStringLiteral("  0 fehlerhafte Einträge"));
    EXPECT_FALSE(form.m_correctButton->isEnabled());

    // A fresh check after all corrections finds no faulty name and leaves the correct button
    // disabled.
    form.m_checkButton->click();
    EXPECT_EQ(gridRows(form), QStringList({ QStringLiteral(" ") }));
    EXPECT_EQ(form.m_checkedPanel->text(), QStringLiteral("  4 Vornamen geprüft"));
    EXPECT_EQ(form.m_faultyPanel->text(), QStringLiteral("  0 fehlerhafte Einträge"));
    EXPECT_FALSE(form.m_correctButton->isEnabled());
}

TEST_F(FirstNameWindowTest, MissingDatabaseIsReportedAndTheCheckShowsTheDatabaseError)
{
    // The path points into a folder that was never created. Opening reports a missing database
    // once, and the later check adds a second prompt of type Error.
    StarterDatabase database(m_dir.path() + QStringLiteral("/Anderswo/DATA.GDB"));
    FirstNameWindow form(database, m_prompter);
    form.connectDatabase();
    EXPECT_EQ(m_prompter.texts(), QStringList({ QStringLiteral("Die Datenbank wurde nicht gefunden") }));

    form.m_checkButton->click();
    ASSERT_EQ(m_prompter.prompts().size(), 2);
    EXPECT_EQ(m_prompter.prompts().at(1).type, MsgType::Error);
    EXPECT_FALSE(m_prompter.prompts().at(1).text.isEmpty());
    EXPECT_FALSE(form.m_correctButton->isEnabled());
}

// "Datenwartung" opens centred on the screen, not in its corner.
TEST_F(FirstNameWindowTest, TheWindowOpensCentredOnTheScreen)
{
    StarterDatabase database(m_path);
    FirstNameWindow form(database, m_prompter);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    velocan::test::expectCentredOnScreen(form);
}
