// The relay runner dialog: its rows and their prefill, which rows are runners, the refusal of
// texts the relay file cannot keep, and cancelling.
#include "registration/ui/participants/relay_runner_dialog.h"
#include "tests/support/scripted_prompter.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace velocan::test {
namespace {

    using Runner = RelayRunnerDialog::Runner;

    // Finds a row box by its object name and reports a non-fatal failure that names the box when
    // it is missing.
    QLineEdit* edit(RelayRunnerDialog& d, const QString& name)
    {
        auto* e = d.findChild<QLineEdit*>(name);
        EXPECT_NE(e, nullptr) << name.toStdString();
        return e;
    }

    // Turns runners into (row, family name, first name) tuples so a whole list can be compared in
    // one EXPECT_EQ.
    QList<std::tuple<int, QString, QString>> asTuples(const QList<Runner>& runners)
    {
        QList<std::tuple<int, QString, QString>> t;
        for (const Runner& r : runners)
            t.append({ r.row, r.famName, r.vorname });
        return t;
    }

    TEST(RelayRunnerDialog, BuildsOneRowPerRunnerAndPrefillsFromTheList)
    {
        ScriptedPrompter prompter;
        // Four rows but only two prefill lines, so rows 3 and 4 start empty.
        RelayRunnerDialog d(prompter, 4, { "Meier, Hans, Jr.", "Schmidt" });
        EXPECT_EQ(d.objectName(), "StaffelForm");
        EXPECT_EQ(d.windowTitle(), "Erfassung Staffelläufer");
        d.open();

        for (int i = 1; i <= 4; ++i) {
            auto* label = d.findChild<QLabel*>(QStringLiteral("MyLabel%1").arg(i));
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->text(), QStringLiteral("Läufer %1").arg(i));
            EXPECT_TRUE(label->isVisible());
            EXPECT_EQ(edit(d, QStringLiteral("Name_Edit%1").arg(i))->maxLength(), 40);
            // Each first-name box carries its row number in the "runner" property.
            EXPECT_EQ(edit(d, QStringLiteral("Vorname_Edit%1").arg(i))->property("runner").toInt(), i);
        }
        EXPECT_EQ(d.findChild<QLabel*>("MyLabel5"), nullptr);
        // Row 0 exists as a box but stays hidden and empty; the visible rows are numbered 1 to the
        // count.
        EXPECT_FALSE(edit(d, "Name_Edit0")->isVisible()); // the hidden row 0
        EXPECT_TRUE(edit(d, "Name_Edit0")->text().isEmpty());

        // Split at the first ", " only; a line without one is a family name alone.
        EXPECT_EQ(edit(d, "Name_Edit1")->text(), "Meier");
        EXPECT_EQ(edit(d, "Vorname_Edit1")->text(), "Hans, Jr.");
        EXPECT_EQ(edit(d, "Name_Edit2")->text(), "Schmidt");
        EXPECT_EQ(edit(d, "Vorname_Edit2")->text(), "");
        EXPECT_EQ(edit(d, "Name_Edit3")->text(), "");
        EXPECT_EQ(edit(d, "Name_Edit4")->text(), "");

        // With zero runners no rows are built and runners() is empty, even though a prefill line
        // is given.
        RelayRunnerDialog none(prompter, 0, { "Meier, Hans" });
        EXPECT_EQ(none.findChild<QLineEdit*>("Name_Edit1"), nullptr);
        EXPECT_TRUE(none.runners().isEmpty());
    }

    TEST(RelayRunnerDialog, RowsWithAFamilyNameAreRunners)
    {
        ScriptedPrompter prompter;
        RelayRunnerDialog d(prompter, 4, { "Meier, Hans" });
        d.open();
        QTest::keyClicks(edit(d, "Vorname_Edit2"), "Nur Vorname"); // no runner
        QTest::keyClicks(edit(d, "Name_Edit3"), "   "); // blanks name nobody
        QTest::keyClicks(edit(d, "Name_Edit4"), "Nurname"); // a runner without first name
        QTest::mouseClick(d.m_acceptButton, Qt::LeftButton);

        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_TRUE(prompter.prompts().isEmpty());
        // Row 2 has only a first name and row 3 only blanks, so neither counts. Row 4 counts with
        // an empty first name. The rows keep their numbers, 1 and 4.
        EXPECT_EQ(asTuples(d.runners()),
            (QList<std::tuple<int, QString, QString>> { { 1, "Meier", "Hans" }, { 4, "Nurname", "" } }));
    }

    TEST(RelayRunnerDialog, RefusesSeparatorsBeforeAccepting)
    {
        ScriptedPrompter prompter;
        RelayRunnerDialog d(prompter, 2, {});
        d.open();
        d.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        QTest::keyClicks(edit(d, "Name_Edit1"), "Meier");
        QTest::keyClicks(edit(d, "Vorname_Edit2"), "Hans;Peter");
        // Return fires the accept button, which checks each box for a semicolon before closing.
        QTest::keyClick(edit(d, "Vorname_Edit2"), Qt::Key_Return); // Enter is "Ü&bernehmen"

        EXPECT_TRUE(d.isVisible());
        ASSERT_EQ(prompter.prompts().size(), 1);
        EXPECT_TRUE(prompter.prompts().at(0).text.contains("Vorname von Läufer 2"));
        EXPECT_TRUE(prompter.prompts().at(0).text.contains("Semikolon"));
        // After the refusal, focus goes back to the box that holds the semicolon, so it can be
        // corrected in place.
        EXPECT_EQ(QApplication::focusWidget(), edit(d, "Vorname_Edit2"));

        edit(d, "Vorname_Edit2")->clear();
        QTest::keyClicks(edit(d, "Vorname_Edit2"), "Hans");
        QTest::mouseClick(d.m_acceptButton, Qt::LeftButton);
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_FALSE(d.isVisible());
    }

    TEST(RelayRunnerDialog, CancelAndEscapeReject)
    {
        ScriptedPrompter prompter;
        // One prompter serves both runs, so the final check covers cancelling by button and by
        // Escape.
        for (const bool escape : { false, true }) {
            RelayRunnerDialog d(prompter, 2, { "Meier, Hans" });
            d.open();
            // The semicolon here would be refused on accepting, but rejecting skips that check.
            QTest::keyClicks(edit(d, "Name_Edit2"), "Neu;");
            if (escape)
                QTest::keyClick(edit(d, "Name_Edit2"), Qt::Key_Escape);
            else
                QTest::mouseClick(d.m_cancelButton, Qt::LeftButton);
            EXPECT_EQ(d.result(), QDialog::Rejected);
            EXPECT_FALSE(d.isVisible());
        }
        EXPECT_TRUE(prompter.prompts().isEmpty()); // a cancelled dialog checks nothing
    }

} // namespace
} // namespace velocan::test
