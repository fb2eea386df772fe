// The starter and club windows on a real embedded database file: search without regard to case,
// changes by key, refused input that leaves nothing behind and the window as it was, years of birth, postcodes,
// deletion and sorting.
#include "core/session.h"
#include "core/starter_database.h"
#include "core/ui/escape_key.h"
#include "registration/ui/admin/database_windows.h"
#include "tests/support/qt_printers.h"
#include "tests/support/test_session.h"
#include "tests/support/typing.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QtTest/qtestspontaneevent.h>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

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
        void club(const QString& verein1, const QString& ort = {})
        {
            Verein v;
            v.verein1 = verein1;
            v.ort = ort;
            ASSERT_TRUE(m_db->insertVerein(v)) << m_db->lastError().toStdString();
        }
        // Every row of `table` by its key, its values joined, as the program reads them.
        QMap<int, QString> rows(const QString& table)
        {
            QMap<int, QString> all;
            QSqlQuery q(m_db->connection());
            EXPECT_TRUE(q.exec("SELECT * FROM " + table));
            while (q.next()) {
                QStringList values;
                for (int c = 0; c < q.record().count(); ++c)
                    values << StarterDatabase::fromDatabase(q.value(c));
                all.insert(q.value("ID").toInt(), values.join(u'|'));
            }
            return all;
        }
        QString value(const QString& table, int id, const QString& column)
        {
            QSqlQuery q(m_db->connection());
            EXPECT_TRUE(q.exec(QStringLiteral("SELECT \"%1\" FROM %2 WHERE \"ID\" = %3").arg(column, table).arg(id)));
            return q.next() ? StarterDatabase::fromDatabase(q.value(0)) : QStringLiteral("(no row)");
        }
    };

    // What a user does in the windows: clicks on buttons, rows and column titles, and typing.
    void click(QAbstractButton* button)
    {
        ASSERT_TRUE(button->isVisible() && button->isEnabled()) << button->objectName().toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }
    void type(QWidget* w, const QString& text) { typeText(w, text); }
    // Replaces what the field holds by `text`, as selecting all and typing over it does.
    void retype(QLineEdit* edit, const QString& text)
    {
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
        else
            type(edit, text);
    }
    void clickRow(QTableView* grid, int row)
    {
        int column = 0;
        while (grid->isColumnHidden(column))
            ++column;
        const QModelIndex index = grid->model()->index(row, column);
        grid->scrollTo(index);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
    }
    void clickColumnTitle(QTableView* grid, int column)
    {
        QHeaderView* header = grid->horizontalHeader();
        const QPoint middle(
            header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, middle);
    }
    void show(QWidget& w)
    {
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    }
    void showActive(QWidget& w)
    {
        show(w);
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }
    // A click into the field, all of it selected and typed over.
    void typeInto(QLineEdit* edit, const QString& text)
    {
        QTest::mouseClick(edit, Qt::LeftButton);
        retype(edit, text);
    }
    void clickRadio(QRadioButton* radio)
    {
        // On its round indicator: the button takes clicks on its indicator and text only.
        QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
    }
    // The row of the grid whose column `column` shows `text`; -1 when none.
    int rowShowing(QTableView* grid, const QString& column, const QString& text)
    {
        const QAbstractItemModel* model = grid->model();
        for (int c = 0; c < model->columnCount(); ++c) {
            if (model->headerData(c, Qt::Horizontal).toString() != column)
                continue;
            for (int r = 0; r < model->rowCount(); ++r)
                if (model->index(r, c).data().toString() == text)
                    return r;
        }
        return -1;
    }
    // What the record fields of a window show: every text and the sex chosen.
    QStringList fieldsShown(DatabaseWindow& w)
    {
        QStringList shown;
        for (const QLineEdit* e : w.m_fieldsGroup->findChildren<QLineEdit*>())
            shown << e->objectName() + u'=' + e->text();
        for (const QRadioButton* r : w.m_fieldsGroup->findChildren<QRadioButton*>())
            shown << r->objectName() + u'=' + QString::number(r->isChecked());
        return shown;
    }

    TEST_F(DatabaseWindowTest, FindsAPersonWithoutRegardToCaseAndChangesItByKey)
    {
        person("Müller", "Anna", 1980);
        person("Müller", "Bernd", 1975, 1);
        person("Adler", "Carla", 1990);
        StarterDatabaseWindow w(m_services.session);
        show(w);
        EXPECT_EQ(w.m_recordCountLabel->text(), "  3 Datensätze");
        EXPECT_EQ(w.m_nameEdit->text(), "Adler");

        click(w.m_searchButton);
        EXPECT_FALSE(w.m_searchGroup->isHidden());
        type(w.m_searchNameEdit, "MÜL");
        type(w.m_searchFirstNameEdit, "be");
        EXPECT_EQ(w.m_firstNameEdit->text(), "Bernd");
        const int key = w.currentId();

        retype(w.m_firstNameEdit, "Bernhard");
        click(w.m_saveButton);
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

    // Enter with a field missing refuses the record and keeps what was typed, to be completed:
    // nothing is written, and once it is complete Enter inserts it, once.
    TEST_F(DatabaseWindowTest, EnterWithAMissingFieldKeepsWhatWasTypedAndWritesNothing)
    {
        person("Adler", "Carla", 1990);
        StarterDatabaseWindow w(m_services.session);
        show(w);
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        click(w.m_newButton);
        EXPECT_TRUE(w.isNewRecord());
        EXPECT_FALSE(w.m_navigator->isEnabled());
        w.m_nameEdit->setFocus();
        type(w.m_nameEdit, "Neu");
        QTest::keyClick(w.m_nameEdit, Qt::Key_Tab);
        type(w.m_firstNameEdit, "Nina");
        w.m_birthYearEdit->setFocus();
        type(w.m_birthYearEdit, "19x");
        QTest::keyClick(w.m_birthYearEdit, Qt::Key_Return);
        ASSERT_EQ(m_services.prompter.texts().size(), 1);
        EXPECT_EQ(m_services.prompter.texts().at(0),
            "Es sind folgende Eingabefehler aufgetreten:\n\n- kein Geburtsjahr angegeben\n- kein Geschlecht "
            "angegeben\n\nDer Datensatz kann nicht gespeichert werden");
        EXPECT_EQ(count("starter"), 1);
        EXPECT_EQ(w.m_nameEdit->text(), "Neu");
        EXPECT_EQ(w.m_firstNameEdit->text(), "Nina");
        EXPECT_EQ(w.m_birthYearEdit->text(), "19x");
        EXPECT_TRUE(w.isNewRecord());
        EXPECT_FALSE(w.m_navigator->isEnabled());

        // The year mended, the sex still missing.
        retype(w.m_birthYearEdit, "2001");
        m_services.prompter.clear();
        QTest::keyClick(w.m_birthYearEdit, Qt::Key_Return);
        EXPECT_EQ(m_services.prompter.texts().value(0),
            "Es sind folgende Eingabefehler aufgetreten:\n\n- kein Geschlecht angegeben\n\nDer Datensatz kann "
            "nicht gespeichert werden");
        EXPECT_EQ(w.m_birthYearEdit->text(), "2001");
        EXPECT_EQ(count("starter"), 1);

        // On its round indicator: the button takes clicks on its indicator and text only.
        QTest::mouseClick(w.m_femaleRadio, Qt::LeftButton, {}, QPoint(6, w.m_femaleRadio->height() / 2));
        ASSERT_TRUE(w.m_femaleRadio->isChecked());
        m_services.prompter.clear();
        QTest::keyClick(w.m_femaleRadio, Qt::Key_Return);
        EXPECT_TRUE(m_services.prompter.texts().isEmpty()) << qPrintable(m_services.prompter.texts().join(u'|'));
        EXPECT_EQ(count("starter"), 2);
        EXPECT_EQ(w.m_nameEdit->text(), "Neu");
        EXPECT_FALSE(w.isNewRecord());
        EXPECT_TRUE(w.m_navigator->isEnabled());

        // The club window: a club without its first name keeps the rest as typed.
        ClubDatabaseWindow clubs(m_services.session);
        show(clubs);
        clubs.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&clubs));
        click(clubs.m_newButton);
        clubs.m_townEdit->setFocus();
        type(clubs.m_townEdit, "Nordstadt");
        m_services.prompter.clear();
        QTest::keyClick(clubs.m_townEdit, Qt::Key_Return);
        EXPECT_EQ(m_services.prompter.texts(),
            QStringList { "Es sind folgende Eingabefehler aufgetreten:-keine Vereinsbezeichnung eingegeben\nDer "
                          "Datensatz kann nicht gespeichert werden" });
        EXPECT_EQ(clubs.m_townEdit->text(), "Nordstadt");
        EXPECT_TRUE(clubs.isNewRecord());
        clubs.m_clubNameEdit->setFocus();
        type(clubs.m_clubNameEdit, "LG Nord");
        QTest::keyClick(clubs.m_clubNameEdit, Qt::Key_Return);
        EXPECT_EQ(count("verein"), 1);
        EXPECT_EQ(clubs.m_townEdit->text(), "Nordstadt");
    }

    // Every way to another record asks before it replaces a record typed and not saved (a click on
    // a row, a moving key in the grid, the navigator, a new empty record, the search): "Nein", also
    // Escape, keeps what was typed; "Ja" shows the other record. Sorting keeps what was typed.
    TEST_F(DatabaseWindowTest, AnotherRecordAsksBeforeItReplacesATypedOne)
    {
        person("Adler", "Carla", 1990);
        person("Berger", "Bernd", 1980, 1);
        StarterDatabaseWindow w(m_services.session);
        show(w);
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        const int starters = count("starter");
        const auto typed = [&w](const char* name) {
            EXPECT_EQ(w.m_nameEdit->text(), name);
            EXPECT_EQ(w.m_firstNameEdit->text(), "Vera");
        };

        // A new record typed.
        click(w.m_newButton);
        w.m_nameEdit->setFocus();
        type(w.m_nameEdit, "Verloren");
        QTest::keyClick(w.m_nameEdit, Qt::Key_Tab);
        type(w.m_firstNameEdit, "Vera");
        const struct {
            const char* way;
            std::function<void()> act;
        } ways[] = {
            { "a click on another row", [&w] { clickRow(w.m_recordGrid, 1); } },
            { "a click on the row shown", [&w] { clickRow(w.m_recordGrid, w.currentRow()); } },
            { "a moving key in the grid",
                [&w] {
                    w.m_recordGrid->setFocus();
                    QTest::keyClick(w.m_recordGrid, Qt::Key_Down);
                } },
            { "a new empty record", [&w] { click(w.m_newButton); } },
            { "the search",
                [&w] {
                    if (w.m_searchGroup->isHidden())
                        click(w.m_searchButton);
                    type(w.m_searchNameEdit, "B");
                } },
        };
        for (const auto& way : ways) {
            SCOPED_TRACE(way.way);
            m_services.prompter.clear();
            m_services.prompter.script({ ScriptedPrompter::Escape });
            way.act();
            ASSERT_EQ(m_services.prompter.texts(), QStringList { kDropTypedRecordQuestion });
            EXPECT_EQ(m_services.prompter.prompts().first().safe, MsgResult::No);
            typed("Verloren");
            EXPECT_TRUE(w.isNewRecord());
        }
        // Sorting changes the order, not the record.
        m_services.prompter.clear();
        clickColumnTitle(w.m_recordGrid, 1);
        EXPECT_TRUE(m_services.prompter.texts().isEmpty());
        typed("Verloren");
        EXPECT_TRUE(w.isNewRecord());

        m_services.prompter.script({ MsgResult::Yes });
        clickRow(w.m_recordGrid, 1);
        EXPECT_EQ(m_services.prompter.texts(), QStringList { kDropTypedRecordQuestion });
        EXPECT_FALSE(w.isNewRecord());
        EXPECT_TRUE(w.m_navigator->isEnabled());
        const QString shown = w.m_nameEdit->text();
        EXPECT_TRUE(shown == "Adler" || shown == "Berger") << qPrintable(shown);

        // A stored record changed: the navigator asks too.
        retype(w.m_firstNameEdit, "Vera");
        m_services.prompter.clear();
        m_services.prompter.script({ MsgResult::No });
        click(w.m_navigator->findChild<QToolButton*>("DBNavigator1Button0"));
        typed(qPrintable(shown));
        EXPECT_EQ(m_services.prompter.texts(), QStringList { kDropTypedRecordQuestion });
        EXPECT_EQ(count("starter"), starters);
    }

    TEST_F(DatabaseWindowTest, DeletesAndKeepsTheNeighbouringRowAndSortsBothWays)
    {
        for (const char* name : { "Aa", "Bb", "Cc", "Dd", "Ee", "Ff" })
            person(name, "X", 1990);
        StarterDatabaseWindow w(m_services.session);
        show(w);
        clickRow(w.m_recordGrid, 4);
        EXPECT_EQ(w.m_nameEdit->text(), "Ee");
        m_services.prompter.script({ MsgResult::Yes });
        click(w.m_deleteButton);
        EXPECT_EQ(m_services.prompter.texts().value(0), databaserecords::kStarterLoeschen);
        EXPECT_EQ(w.currentRow(), 3);
        EXPECT_EQ(w.m_nameEdit->text(), "Dd");
        clickRow(w.m_recordGrid, 0);
        // The Delete key in the grid deletes as the button does.
        m_services.prompter.script({ MsgResult::Yes });
        w.m_recordGrid->setFocus();
        QTest::keyClick(w.m_recordGrid, Qt::Key_Delete);
        EXPECT_EQ(m_services.prompter.texts().size(), 2);
        EXPECT_EQ(w.currentRow(), 0);
        EXPECT_EQ(w.m_nameEdit->text(), "Bb");
        EXPECT_EQ(w.m_recordCountLabel->text(), "  4 Datensätze");

        const int famname = 1; // "ID" comes first
        clickColumnTitle(w.m_recordGrid, famname);
        clickRow(w.m_recordGrid, 0);
        EXPECT_EQ(w.m_nameEdit->text(), "Bb");
        clickColumnTitle(w.m_recordGrid, famname);
        clickRow(w.m_recordGrid, 0);
        EXPECT_EQ(w.m_nameEdit->text(), "Ff");
    }

    // "Aktuellen Datensatz löschen" deletes the row highlighted in the grid and then shows the
    // row that follows it: a record typed meanwhile (a new one, or a stored one changed) is asked
    // about first, and "Nein" keeps it with nothing deleted. Let go, the deletion asks its own
    // question, and the fields show a stored row again, which a save changes and never adds anew.
    TEST_F(DatabaseWindowTest, DeletingWhileARecordIsTypedAsksBeforeTheTypedRecordGoes)
    {
        for (const char* name : { "Aa", "Bb", "Cc" })
            person(name, "X", 1990);
        StarterDatabaseWindow w(m_services.session);
        show(w);
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        clickRow(w.m_recordGrid, 1);
        ASSERT_EQ(w.m_nameEdit->text(), "Bb");
        const struct {
            const char* record;
            bool isNew;
        } records[] = { { "the highlighted record changed", false }, { "a new record", true } };
        for (const auto& r : records) {
            SCOPED_TRACE(r.record);
            if (r.isNew) {
                m_services.prompter.script({ MsgResult::Yes }); // the change before goes
                click(w.m_newButton);
                ASSERT_TRUE(w.isNewRecord());
            }
            w.m_nameEdit->setFocus();
            retype(w.m_nameEdit, "Neumann");
            const struct {
                const char* way;
                std::function<void()> act;
            } ways[] = {
                { "the delete button", [&w] { click(w.m_deleteButton); } },
                { "the Delete key in the grid",
                    [&w] {
                        w.m_recordGrid->setFocus();
                        QTest::keyClick(w.m_recordGrid, Qt::Key_Delete);
                    } },
            };
            for (const auto& way : ways) {
                SCOPED_TRACE(way.way);
                m_services.prompter.clear();
                m_services.prompter.script({ ScriptedPrompter::Escape });
                way.act();
                ASSERT_EQ(m_services.prompter.texts(), QStringList { kDropTypedRecordQuestion });
                EXPECT_EQ(m_services.prompter.prompts().first().safe, MsgResult::No);
                EXPECT_EQ(w.m_nameEdit->text(), "Neumann");
                EXPECT_EQ(w.isNewRecord(), r.isNew);
                EXPECT_EQ(count("starter"), 3);
            }
        }

        // "Ja", then the deletion's "Ja": the highlighted row goes, the fields show its successor.
        m_services.prompter.clear();
        m_services.prompter.script({ MsgResult::Yes, MsgResult::Yes });
        click(w.m_deleteButton);
        EXPECT_EQ(
            m_services.prompter.texts(), (QStringList { kDropTypedRecordQuestion, databaserecords::kStarterLoeschen }));
        EXPECT_EQ(count("starter"), 2);
        EXPECT_FALSE(w.isNewRecord());
        EXPECT_TRUE(w.m_navigator->isEnabled());
        const QString shown = w.m_nameEdit->text();
        EXPECT_TRUE(shown == "Aa" || shown == "Cc") << qPrintable(shown);
        // A save now changes the row shown.
        retype(w.m_firstNameEdit, "Y");
        click(w.m_saveButton);
        EXPECT_EQ(count("starter"), 2);
        QSqlQuery changed(m_db->connection());
        ASSERT_TRUE(
            changed.exec("SELECT \"vorname\" FROM starter WHERE \"famname\" = '" + shown + "'") && changed.next());
        EXPECT_EQ(changed.value(0).toString(), "Y");
    }

    TEST_F(DatabaseWindowTest, ClubPostcodesAreNumbersShownWithFiveDigits)
    {
        ClubDatabaseWindow w(m_services.session);
        show(w);
        EXPECT_EQ(w.m_recordCountLabel->text(), "  0 Datensätze");
        click(w.m_newButton);
        click(w.m_saveButton);
        EXPECT_EQ(m_services.prompter.texts().value(0),
            "Es sind folgende Eingabefehler aufgetreten:-keine Vereinsbezeichnung eingegeben\nDer Datensatz kann "
            "nicht gespeichert werden");
        EXPECT_EQ(count("verein"), 0);

        click(w.m_newButton);
        type(w.m_clubNameEdit, "TSV Süd");
        type(w.m_postcodeEdit, "01234");
        type(w.m_townEdit, "Südstadt");
        click(w.m_saveButton);
        click(w.m_newButton);
        type(w.m_clubNameEdit, "LG Nord");
        retype(w.m_postcodeEdit, "");
        click(w.m_saveButton);
        EXPECT_EQ(count("verein"), 2);
        QSqlQuery q(m_db->connection());
        ASSERT_TRUE(q.exec("SELECT \"verein1\", \"PLZ\" FROM verein ORDER BY \"verein1\""));
        ASSERT_TRUE(q.next());
        EXPECT_TRUE(q.value(1).isNull()); // LG Nord: no postcode
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(1).toInt(), 1234);

        click(w.m_searchButton);
        type(w.m_searchClubEdit, "tsv");
        EXPECT_EQ(w.m_clubNameEdit->text(), QString::fromUtf8("TSV Süd"));
        EXPECT_EQ(w.m_postcodeEdit->text(), "01234");
        retype(w.m_townEdit, "Neustadt");
        click(w.m_saveButton);
        EXPECT_EQ(count("verein"), 2);
        EXPECT_EQ(w.m_townEdit->text(), "Neustadt");
        EXPECT_EQ(w.m_postcodeEdit->text(), "01234");
    }

    // Escape in a window with a record typed and not saved asks first; "Nein", and Escape on the
    // question, keep the window open with what was typed. With nothing typed, or on "Ja", Escape
    // closes the window as before, and nothing typed is stored.
    TEST_F(DatabaseWindowTest, EscapeKeepsATypedRecordUnlessTheAnswerIsYes)
    {
        person("Adler", "Carla", 1990);
        Verein club;
        club.verein1 = "LG Nord";
        ASSERT_TRUE(m_db->insertVerein(club)) << m_db->lastError().toStdString();
        StarterDatabaseWindow starters(m_services.session);
        ClubDatabaseWindow clubs(m_services.session);
        const struct {
            DatabaseWindow* window;
            QLineEdit* field;
            const char* table;
        } cases[] = { { &starters, starters.m_nameEdit, "starter" }, { &clubs, clubs.m_clubNameEdit, "verein" } };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.table);
            DatabaseWindow& w = *c.window;
            show(w);
            w.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
            const int stored = count(QString::fromLatin1(c.table));
            m_services.prompter.clear();

            // A new record typed.
            click(w.m_newButton);
            c.field->setFocus();
            type(c.field, "Neumann");
            m_services.prompter.script({ ScriptedPrompter::Escape, MsgResult::No });
            for (int press = 0; press < 2; ++press) {
                QTest::keyClick(c.field, Qt::Key_Escape);
                EXPECT_TRUE(w.isVisible()) << press;
                EXPECT_EQ(c.field->text(), "Neumann") << press;
            }
            ASSERT_EQ(m_services.prompter.prompts().size(), 2);
            EXPECT_EQ(m_services.prompter.texts().first(), kDropTypedInputQuestion);
            EXPECT_EQ(m_services.prompter.prompts().first().safe, MsgResult::No);
            m_services.prompter.script({ MsgResult::Yes });
            QTest::keyClick(c.field, Qt::Key_Escape);
            EXPECT_FALSE(w.isVisible());
            EXPECT_EQ(count(QString::fromLatin1(c.table)), stored);

            // A stored record changed, then typed back as it was: nothing typed, Escape closes.
            show(w);
            w.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
            clickRow(w.m_recordGrid, 0);
            const QString shown = c.field->text();
            retype(c.field, "Anders");
            m_services.prompter.script({ MsgResult::No });
            QTest::keyClick(c.field, Qt::Key_Escape);
            EXPECT_TRUE(w.isVisible());
            retype(c.field, shown);
            m_services.prompter.clear();
            QTest::keyClick(c.field, Qt::Key_Escape);
            EXPECT_FALSE(w.isVisible());
            EXPECT_TRUE(m_services.prompter.texts().isEmpty()) << qPrintable(m_services.prompter.texts().join(u'|'));
        }
    }

    // Closing the window from its title bar with a record typed asks as Escape does: "Nein" (the
    // safe answer) keeps the window and the record, "Ja" closes. The program's own close asks the
    // same, unless the program's closing asked already and closes it after asking.
    TEST_F(DatabaseWindowTest, ClosingFromTheTitleBarKeepsATypedRecordUnlessTheAnswerIsYes)
    {
        StarterDatabaseWindow w(m_services.session);
        show(w);
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        click(w.m_newButton);
        w.m_nameEdit->setFocus();
        type(w.m_nameEdit, "Neumann");
        // The window system's close, as the title bar's button sends it.
        const auto titleBarClose = [&w] {
            QCloseEvent close;
            QSpontaneKeyEvent::setSpontaneous(&close);
            qApp->notify(&w, &close); // as QTest delivers its spontaneous events
            return close.isAccepted();
        };
        m_services.prompter.clear();
        m_services.prompter.script({ ScriptedPrompter::Escape });
        EXPECT_FALSE(titleBarClose());
        EXPECT_EQ(w.m_nameEdit->text(), "Neumann");
        ASSERT_EQ(m_services.prompter.texts(), QStringList { kDropTypedInputQuestion });
        EXPECT_EQ(m_services.prompter.prompts().first().safe, MsgResult::No);
        m_services.prompter.script({ MsgResult::Yes });
        EXPECT_TRUE(titleBarClose());
        EXPECT_FALSE(w.isVisible());

        // Shown again with the record still typed: the program's close asks the same.
        show(w);
        m_services.prompter.clear();
        m_services.prompter.script({ ScriptedPrompter::Escape });
        EXPECT_FALSE(w.close());
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(m_services.prompter.texts(), QStringList { kDropTypedInputQuestion });
        EXPECT_EQ(w.m_nameEdit->text(), "Neumann");
        m_services.prompter.clear();
        EXPECT_TRUE(closeAfterAsking(&w));
        EXPECT_FALSE(w.isVisible());
        EXPECT_TRUE(m_services.prompter.texts().isEmpty());
    }

    // After a refusal (a field check, a save the database refuses) the window is as it was before:
    // the record as typed, its mode (a new record stays new, the change of a row stays the change
    // of that row), the list not read again over the fields and nothing written. The save after
    // the user's correction stores what the user meant: a new row, or that row changed, and
    // nothing else.
    TEST_F(DatabaseWindowTest, AfterARefusedSaveTheNextSaveStoresTheRecordTheUserMeant)
    {
        person("Adler", "Anna", 1990);
        person("Berger", "Bernd", 1980, 1);
        club("SV Alt", "Altstadt");
        club("TSV Zwei", "Zweistadt");
        StarterDatabaseWindow starters(m_services.session);
        ClubDatabaseWindow clubs(m_services.session);
        const QString kCannotStore = QStringLiteral("enthält Zeichen, die die Datenbank nicht speichern kann: ");
        const QString kNoFirstName = QStringLiteral("- kein Vorname angegeben");
        const QString kNoClubName = QStringLiteral("-keine Vereinsbezeichnung eingegeben");
        const struct {
            const char* what;
            DatabaseWindow* window;
            const char* table;
            const char* changedRow; // the first column's text of the row changed; null: a new record
            std::function<void()> type; // the record typed before the refused save
            QString refusal; // a part of the message
            std::function<void()> correct;
            QList<std::pair<QString, QString>> stored; // column and value of the record saved
        } cases[] = {
            { "a new person the database refuses", &starters, "starter", nullptr,
                [&] {
                    typeInto(starters.m_nameEdit, "Michał");
                    typeInto(starters.m_firstNameEdit, "Jan");
                    typeInto(starters.m_birthYearEdit, "1985");
                    clickRadio(starters.m_maleRadio);
                    starters.m_nameEdit->setFocus();
                },
                kCannotStore + "ł", [&] { typeInto(starters.m_nameEdit, "Michal"); },
                { { "famname", "Michal" }, { "vorname", "Jan" }, { "gebjahr", "1985" }, { "genus", "1" } } },
            { "a person's change the database refuses", &starters, "starter", "Adler",
                [&] { typeInto(starters.m_firstNameEdit, "Łucja"); }, kCannotStore + "Ł",
                [&] { typeInto(starters.m_firstNameEdit, "Lucja"); },
                { { "famname", "Adler" }, { "vorname", "Lucja" }, { "gebjahr", "1990" } } },
            { "a new person without first name", &starters, "starter", nullptr,
                [&] {
                    typeInto(starters.m_nameEdit, "Neumann");
                    typeInto(starters.m_birthYearEdit, "1975");
                    clickRadio(starters.m_femaleRadio);
                    starters.m_nameEdit->setFocus();
                },
                kNoFirstName, [&] { typeInto(starters.m_firstNameEdit, "Nina"); },
                { { "famname", "Neumann" }, { "vorname", "Nina" }, { "genus", "0" } } },
            { "a person's first name taken away", &starters, "starter", "Berger",
                [&] { typeInto(starters.m_firstNameEdit, ""); }, kNoFirstName,
                [&] { typeInto(starters.m_firstNameEdit, "Bert"); },
                { { "famname", "Berger" }, { "vorname", "Bert" }, { "gebjahr", "1980" } } },
            { "a new club the database refuses", &clubs, "verein", nullptr,
                [&] { typeInto(clubs.m_clubNameEdit, "KS Łodź"); }, kCannotStore + "Ł ź",
                [&] { typeInto(clubs.m_clubNameEdit, "KS Lodz"); }, { { "verein1", "KS Lodz" } } },
            { "a club's change the database refuses", &clubs, "verein", "SV Alt",
                [&] { typeInto(clubs.m_townEdit, "Łódź"); }, kCannotStore + "Ł",
                [&] { typeInto(clubs.m_townEdit, "Lodz"); }, { { "verein1", "SV Alt" }, { "ort", "Lodz" } } },
            { "a new club without name", &clubs, "verein", nullptr, [&] { typeInto(clubs.m_townEdit, "Nordstadt"); },
                kNoClubName, [&] { typeInto(clubs.m_clubNameEdit, "LG Nord"); },
                { { "verein1", "LG Nord" }, { "ort", "Nordstadt" } } },
            { "a club's name taken away", &clubs, "verein", "TSV Zwei", [&] { typeInto(clubs.m_clubNameEdit, ""); },
                kNoClubName, [&] { typeInto(clubs.m_clubNameEdit, "TSV Drei"); },
                { { "verein1", "TSV Drei" }, { "ort", "Zweistadt" } } },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            DatabaseWindow& w = *c.window;
            const QString table = QString::fromLatin1(c.table);
            showActive(w);
            if (c.changedRow) {
                const QString column
                    = table == u"starter" ? QStringLiteral("Familienname") : QStringLiteral("Vereinsname");
                const int row = rowShowing(w.m_recordGrid, column, QString::fromUtf8(c.changedRow));
                ASSERT_GE(row, 0);
                clickRow(w.m_recordGrid, row);
            } else
                click(w.m_newButton);
            const bool isNew = c.changedRow == nullptr;
            ASSERT_EQ(w.isNewRecord(), isNew);
            const int id = w.currentId();
            const int gridRow = w.currentRow();
            c.type();
            const QStringList typed = fieldsShown(w);
            QWidget* focus = QApplication::focusWidget();
            const QMap<int, QString> before = rows(table);
            m_services.prompter.clear();

            QTest::keyClick(focus, Qt::Key_Return);
            ASSERT_EQ(m_services.prompter.texts().size(), 1);
            EXPECT_TRUE(m_services.prompter.texts().first().contains(c.refusal))
                << qPrintable(m_services.prompter.texts().first());
            EXPECT_EQ(fieldsShown(w), typed);
            EXPECT_EQ(w.isNewRecord(), isNew);
            EXPECT_EQ(w.m_navigator->isEnabled(), !isNew);
            EXPECT_EQ(w.currentId(), id);
            EXPECT_EQ(w.currentRow(), gridRow);
            EXPECT_EQ(QApplication::focusWidget(), focus);
            EXPECT_EQ(rows(table), before);

            // Corrected, the record goes where the user meant it, and nowhere else.
            c.correct();
            m_services.prompter.clear();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            EXPECT_TRUE(m_services.prompter.texts().isEmpty()) << qPrintable(m_services.prompter.texts().join(u'|'));
            EXPECT_FALSE(w.isNewRecord());
            QMap<int, QString> after = rows(table);
            const int savedId = isNew ? after.lastKey() : id;
            ASSERT_EQ(after.size(), before.size() + (isNew ? 1 : 0));
            for (const auto& [column, stored] : c.stored)
                EXPECT_EQ(value(table, savedId, column), stored) << qPrintable(column);
            EXPECT_EQ(w.currentId(), savedId);
            after.remove(savedId);
            QMap<int, QString> others = before;
            others.remove(savedId);
            EXPECT_EQ(after, others) << "another row was written";
            w.hide();
        }
    }

    // Enter in an empty table with a complete record typed, "Neu" never pressed: the record is
    // stored as the table's first row and shown, without a word. Nothing typed goes to a save
    // that stores nothing.
    TEST_F(DatabaseWindowTest, EnterInAnEmptyTableStoresTheRecordTyped)
    {
        StarterDatabaseWindow starters(m_services.session);
        ClubDatabaseWindow clubs(m_services.session);
        const struct {
            const char* what;
            DatabaseWindow* window;
            const char* table;
            std::function<void()> type;
            QList<std::pair<QString, QString>> stored; // column and value of the row
        } cases[] = {
            { "a person", &starters, "starter",
                [&] {
                    typeInto(starters.m_nameEdit, "Neumann");
                    typeInto(starters.m_firstNameEdit, "Nina");
                    typeInto(starters.m_birthYearEdit, "1975");
                    clickRadio(starters.m_femaleRadio);
                },
                { { "famname", "Neumann" }, { "vorname", "Nina" }, { "gebjahr", "1975" }, { "genus", "0" } } },
            { "a club", &clubs, "verein",
                [&] {
                    typeInto(clubs.m_clubNameEdit, "LG Nord");
                    typeInto(clubs.m_townEdit, "Nordstadt");
                },
                { { "verein1", "LG Nord" }, { "ort", "Nordstadt" } } },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            DatabaseWindow& w = *c.window;
            const QString table = QString::fromLatin1(c.table);
            showActive(w);
            ASSERT_EQ(count(table), 0);
            ASSERT_FALSE(w.isNewRecord());
            c.type();
            const QStringList typed = fieldsShown(w);
            m_services.prompter.clear();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

            EXPECT_TRUE(m_services.prompter.texts().isEmpty()) << qPrintable(m_services.prompter.texts().join(u'|'));
            const QMap<int, QString> stored = rows(table);
            ASSERT_EQ(stored.size(), 1);
            const int id = stored.firstKey();
            for (const auto& [column, value] : c.stored)
                EXPECT_EQ(this->value(table, id, column), value) << qPrintable(column);
            EXPECT_EQ(w.currentId(), id);
            EXPECT_FALSE(w.isNewRecord());
            EXPECT_EQ(fieldsShown(w), typed);
            EXPECT_EQ(w.m_recordCountLabel->text(), "  1 Datensätze");
            w.hide();
        }
    }

    // The row of a change was deleted meanwhile by another program: the window says so and offers
    // to store the record typed as a new row. Escape ("Nein") keeps the window as it was, with
    // what was typed; "Ja" stores the record as a new row and shows it.
    TEST_F(DatabaseWindowTest, AChangeOfARowDeletedMeanwhileIsOfferedAsANewRow)
    {
        person("Adler", "Anna", 1990);
        club("SV Alt", "Altstadt");
        StarterDatabaseWindow starters(m_services.session);
        ClubDatabaseWindow clubs(m_services.session);
        const QString kGone
            = QStringLiteral(" ist nicht mehr in der Datenbank: ein anderes Programm oder Fenster hat "
                             "ihn inzwischen gelöscht. Die Änderung wurde nicht gespeichert.\n\nMöchten "
                             "Sie die Eingaben als neuen Datensatz speichern?");
        const struct {
            const char* what;
            DatabaseWindow* window;
            const char* table;
            const char* column; // the grid's column of the row changed
            const char* row;
            std::function<void()> change;
            std::function<bool(StarterDatabase&, int)> deleteRow;
            QString question;
            QList<std::pair<QString, QString>> stored;
        } cases[] = {
            { "a person", &starters, "starter", "Familienname", "Adler",
                [&] { typeInto(starters.m_firstNameEdit, "Anne"); },
                [](StarterDatabase& other, int id) { return other.deleteStarter(id); }, "Der Starter" + kGone,
                { { "famname", "Adler" }, { "vorname", "Anne" }, { "gebjahr", "1990" } } },
            { "a club", &clubs, "verein", "Vereinsname", "SV Alt", [&] { typeInto(clubs.m_townEdit, "Neustadt"); },
                [](StarterDatabase& other, int id) { return other.deleteVerein(id); }, "Der Verein" + kGone,
                { { "verein1", "SV Alt" }, { "ort", "Neustadt" } } },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            DatabaseWindow& w = *c.window;
            const QString table = QString::fromLatin1(c.table);
            showActive(w);
            const int row = rowShowing(w.m_recordGrid, QString::fromLatin1(c.column), QString::fromLatin1(c.row));
            ASSERT_GE(row, 0);
            clickRow(w.m_recordGrid, row);
            const int id = w.currentId();
            c.change();
            const QStringList typed = fieldsShown(w);
            QWidget* focus = QApplication::focusWidget();
            {
                // The maintenance program deletes the row through a connection of its own.
                StarterDatabase wartung(m_db->path());
                ASSERT_TRUE(wartung.CheckDataBase()) << wartung.lastError().toStdString();
                ASSERT_TRUE(c.deleteRow(wartung, id)) << wartung.lastError().toStdString();
            }

            m_services.prompter.clear();
            m_services.prompter.script({ ScriptedPrompter::Escape });
            QTest::keyClick(focus, Qt::Key_Return);
            EXPECT_EQ(m_services.prompter.texts(), QStringList { c.question });
            EXPECT_EQ(m_services.prompter.prompts().first().safe, MsgResult::No);
            EXPECT_EQ(fieldsShown(w), typed);
            EXPECT_EQ(w.currentId(), id);
            EXPECT_EQ(QApplication::focusWidget(), focus);
            EXPECT_EQ(count(table), 0);

            m_services.prompter.clear();
            m_services.prompter.script({ MsgResult::Yes });
            QTest::keyClick(focus, Qt::Key_Return);
            EXPECT_EQ(m_services.prompter.texts(), QStringList { c.question });
            const QMap<int, QString> stored = rows(table);
            ASSERT_EQ(stored.size(), 1);
            const int newId = stored.firstKey();
            EXPECT_NE(newId, id);
            for (const auto& [column, value] : c.stored)
                EXPECT_EQ(this->value(table, newId, column), value) << qPrintable(column);
            EXPECT_EQ(w.currentId(), newId);
            EXPECT_FALSE(w.isNewRecord());
            EXPECT_EQ(fieldsShown(w), typed);
            w.hide();
        }
    }

    // The year box reads a year as every year box of the registration does: two digits are widened
    // ("61" is 1961, "00" is 2000) and stored with four, so that the registration, which looks
    // the person up under the year it derives, finds the row instead of adding a second one of
    // him. The box shows the year stored, and a later change of the row keeps it. A row an earlier
    // version stored with two digits is read the same way.
    TEST_F(DatabaseWindowTest, ATwoDigitYearIsStoredAsTheYearTheRegistrationDerives)
    {
        Starter earlier;
        earlier.famname = "Alt";
        earlier.vorname = "Ida";
        earlier.gebjahr = 0; // "00" as an earlier version stored it
        earlier.jahr = 2020;
        ASSERT_TRUE(m_db->insertStarter(earlier)) << m_db->lastError().toStdString();
        StarterDatabaseWindow w(m_services.session);
        showActive(w);
        const struct {
            const char* famname;
            const char* vorname;
            const char* typed; // empty: the row stored before, only shown and changed
            int year;
        } cases[] = { { "Greis", "Otto", "61", 1961 }, { "Klein", "Kim", "00", 2000 }, { "Alt", "Ida", "", 2000 } };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.famname);
            const QString famname = QString::fromLatin1(c.famname);
            const QString vorname = QString::fromLatin1(c.vorname);
            if (*c.typed) {
                click(w.m_newButton);
                typeInto(w.m_nameEdit, famname);
                typeInto(w.m_firstNameEdit, vorname);
                typeInto(w.m_birthYearEdit, QString::fromLatin1(c.typed));
                clickRadio(w.m_maleRadio);
                m_services.prompter.clear();
                QTest::keyClick(w.m_maleRadio, Qt::Key_Return);
                ASSERT_TRUE(m_services.prompter.texts().isEmpty())
                    << qPrintable(m_services.prompter.texts().join(u'|'));
            } else
                clickRow(w.m_recordGrid, rowShowing(w.m_recordGrid, "Familienname", famname));
            ASSERT_EQ(w.m_nameEdit->text(), famname);
            const int id = w.currentId();
            EXPECT_EQ(value("starter", id, "gebjahr").toInt(), *c.typed ? c.year : 0);
            EXPECT_EQ(w.m_birthYearEdit->text(), QString::number(c.year));

            // A later change of the row is taken and keeps the year.
            typeInto(w.m_clubEdit, "SV Neu");
            m_services.prompter.clear();
            QTest::keyClick(w.m_clubEdit, Qt::Key_Return);
            EXPECT_TRUE(m_services.prompter.texts().isEmpty()) << qPrintable(m_services.prompter.texts().join(u'|'));
            EXPECT_EQ(value("starter", id, "verein"), "SV Neu");
            EXPECT_EQ(value("starter", id, "gebjahr").toInt(), c.year);

            // The registration finds him under the year it derives and stores no second row.
            const std::optional<Starter> found = m_db->findStarter(famname, vorname, c.year);
            ASSERT_TRUE(found);
            EXPECT_EQ(found->ID, id);
            Starter registered = *found;
            registered.verein = "LG Nord";
            ASSERT_TRUE(m_db->storeStarter(registered)) << m_db->lastError().toStdString();
            QSqlQuery same(m_db->connection());
            ASSERT_TRUE(same.exec(QStringLiteral("SELECT COUNT(*) FROM starter WHERE \"famname\" = '%1'").arg(famname))
                && same.next());
            EXPECT_EQ(same.value(0).toInt(), 1);
        }

        // Three digits are no year the box can mean: refused, and what was typed stays.
        click(w.m_newButton);
        typeInto(w.m_nameEdit, "Drei");
        typeInto(w.m_firstNameEdit, "Dora");
        typeInto(w.m_birthYearEdit, "196");
        clickRadio(w.m_femaleRadio);
        const int stored = count("starter");
        m_services.prompter.clear();
        QTest::keyClick(w.m_femaleRadio, Qt::Key_Return);
        EXPECT_EQ(m_services.prompter.texts(),
            QStringList {
                databaserecords::starterErrorMessage("- das Geburtsjahr „196“ ist kein gültiges Jahr (zweistellig, "
                                                     "z.B. 61, oder vierstellig, z.B. 1961)\n") });
        EXPECT_EQ(w.m_birthYearEdit->text(), "196");
        EXPECT_TRUE(w.isNewRecord());
        EXPECT_EQ(count("starter"), stored);
    }

} // namespace
} // namespace velocan::test
