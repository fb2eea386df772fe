// The data-maintenance window, empty and after a check that found faulty first names: no text of
// its labels, tabs, status panels or grid is shown only in part.
#include "core/starter_database.h"
#include "maintenance/ui/first_name_window.h"
#include "tests/support/scripted_prompter.h"
#include "tests/window_walk/walk_report.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace velocan::test {
namespace {

    TEST(WindowWalkWartung, TheWindowShowsItsTextsWhole)
    {
        setUpLikeTheProgram(QStringLiteral("wartung"));
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = StarterDatabase::defaultPath(dir.path() + QLatin1Char('/'));
        {
            StarterDatabase setup(path);
            ASSERT_TRUE(setup.CreateDataBase()) << setup.lastError().toStdString();
            // First names with both sexes, the longest ones a user meets among them.
            int n = 0;
            for (const QString& vorname :
                { QStringLiteral("Anna-Katharina"), QStringLiteral("Maximilian-Alexander"), QStringLiteral("Chris") }) {
                for (int genus : { 0, 1 }) {
                    Starter s;
                    s.famname = QStringLiteral("Läufer%1").arg(++n);
                    s.vorname = vorname;
                    s.gebjahr = 1980 + n;
                    s.genus = genus;
                    s.jahr = 2026;
                    ASSERT_TRUE(setup.insertStarter(s)) << setup.lastError().toStdString();
                }
            }
        }
        ScriptedPrompter prompter;
        StarterDatabase database(path);
        FirstNameWindow form(database, prompter);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        form.connectDatabase();

        WindowWalker walker;
        walker.check(&form);
        QTest::mouseClick(form.m_checkButton, Qt::LeftButton);
        walker.check(&form);
        expectNoCutTexts(walker, 2);
    }

} // namespace
} // namespace velocan::test
