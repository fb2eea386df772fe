/*
 * Drives the stage-race window through real mouse and key events against event files written into
 * a temporary directory. File dialogs are answered from the `antworten` queue, one path per dialog
 * in order, and message prompts are scripted on the session's prompter before the click that
 * raises them. The tests build and save a new race, load the race file beside the open event and
 * save it on close, and show certificates with stage totals only while the master stage is the
 * open event.
 */
#include "output/ui/stages/stage_race_window.h"

#include "core/text_file.h"
#include "output/stages/stage_race.h"
#include "output/ui/certificates/certificate_dialog.h"
#include "tests/support/test_session.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace velocan;

namespace {

// Builds a minimal event with the single competition `kurs`; each participant entry is
// "number;time" and must hold a ';', e.g. "1;00:40:00,0" becomes "1;Name;Vorname;Verein;1980;10
// km;M30;00:40:00,0;".
QStringList eventLines(const QString& kurs, const QStringList& teilnehmer = {})
{
    QStringList lines { "Version 10", "[Veranstaltung]", "Etappe", "[Wettbewerbe]", kurs, "1;0;0;09:00;0;",
        "0:00:00,0;0;0;", "M30", "[----------]", "[Sonderwertung]", "[Mannschaftswertung]", "[Negativliste]",
        "[Teilnehmer]" };
    for (const QString& t : teilnehmer) {
        const QStringList f = t.split(u';');
        lines << QStringLiteral("%1;Name;Vorname;Verein;1980;%2;M30;%3;").arg(f[0], kurs, f[1]);
    }
    lines << "[Ende]";
    return lines;
}

class StageRaceWindowTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    test::TestSession t;
    QStringList antworten; // paths the file dialogs answer, in order

    // EXPECT rather than ASSERT, so a failed write is reported but the path is still returned and
    // the test goes on.
    QString datei(const QString& name, const QStringList& lines)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(textfile::writeLines(path, lines).ok());
        return path;
    }
    void dialoge(StageRaceWindow& w)
    {
        // Each dialog takes the next queued path whatever its title or filter; once the queue is
        // used up it answers an empty QString.
        w.setFileChoice([this](QWidget*, bool, const QString&, const QString&) {
            return antworten.isEmpty() ? QString() : antworten.takeFirst();
        });
        w.show();
        // An ASSERT inside a void helper only leaves the helper, so the calling test keeps running
        // after a failure here.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    }
    // What a user does: a click on a page's tab, on a button, on a line of a list.
    static void page(StageRaceWindow& w, int index)
    {
        // Clicks the tab's rectangle on the real tab bar, so page changes go through the same
        // signal path a user triggers.
        QTabBar* tabs = w.m_pages->findChild<QTabBar*>();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
        ASSERT_EQ(w.m_pages->currentIndex(), index);
    }
    static void click(QAbstractButton* button)
    {
        ASSERT_NE(button, nullptr);
        // A stage row added while the window is open is shown by the event loop.
        ASSERT_TRUE(QTest::qWaitFor([button] { return button->isVisible() && button->isEnabled(); }))
            << button->objectName().toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }
    static void clickLine(QListWidget* list, int row)
    {
        // Clicking the centre of the item's visual rectangle in the viewport selects that row; the
        // row must exist in the list.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    }
    // The buttons of the stage row `nummer`: change ("…") and delete ("X").
    static QToolButton* changeButton(StageRaceWindow& w, int nummer)
    {
        // Stage rows are numbered from 1, and the number is the suffix of the button's object
        // name.
        return w.findChild<QToolButton*>(QStringLiteral("Etap_Change%1").arg(nummer));
    }
    static QToolButton* removeButton(StageRaceWindow& w, int nummer)
    {
        return w.findChild<QToolButton*>(QStringLiteral("Etap_Delete%1").arg(nummer));
    }
};

} // namespace

TEST_F(StageRaceWindowTest, NewRaceSavedWithThreeStagesTakesThreeCoursesPerScoring)
{
    const QString a = datei("a.vca", eventLines("10 km A"));
    const QString b = datei("b.vca", eventLines("10 km B"));
    const QString c = datei("c.vca", eventLines("10 km C"));
    const QString d = datei("d.vca", eventLines("10 km D"));
    t.document().setEvent(a);
    StageRaceWindow w(t.session);
    dialoge(w);
    // With no master chosen, the master field shows the placeholder text.
    EXPECT_EQ(w.m_masterStageEdit->text(), "Masteretappe noch nicht festgelegt");
    EXPECT_FALSE(w.m_nameEdit->isEnabled()); // no stage-race file beside the event

    click(w.m_newButton);
    EXPECT_TRUE(w.m_nameEdit->isEnabled());
    QTest::keyClicks(w.m_nameEdit, "Tour");
    page(w, 1);
    // The first queued path answers stage 1's change dialog, which must happen before further
    // stages can be added.
    antworten = { a };
    click(changeButton(w, 1));
    EXPECT_TRUE(w.m_addStageButton->isEnabled());
    // Three queued paths for three add clicks, consumed in that order.
    antworten = { b, c, d };
    click(w.m_addStageButton);
    click(w.m_addStageButton);
    click(w.m_addStageButton);
    EXPECT_EQ(w.stagePaths(), QStringList({ a, b, c, d }));
    EXPECT_EQ(w.m_courseList->count(), 4);

    // Deleting stage 2 of four moves 3 and 4 up.
    t.prompter.script({ MsgResult::Yes });
    click(removeButton(w, 2));
    EXPECT_EQ(w.stagePaths(), QStringList({ a, c, d }));
    // After the delete only three rows remain, so no edit for a fourth stage exists any more.
    EXPECT_EQ(w.findChild<QLineEdit*>("VEdit4"), nullptr);

    page(w, 2);
    QTest::keyClicks(w.m_newScoringEdit, "Lang");
    click(w.m_addScoringButton);
    EXPECT_EQ(w.m_scoringBox->currentText(), "Lang");
    EXPECT_FALSE(w.m_addCourseButton->isEnabled()); // not saved yet: no stage counts

    const QString vsg = dir.filePath("tour.vsg");
    antworten = { vsg };
    // A new race has no file yet, so saving asks for a path; the empty queue afterwards shows the
    // dialog took it.
    click(w.m_saveButton);
    EXPECT_TRUE(antworten.isEmpty());
    EXPECT_FALSE(w.isChanged());
    // With stages a, c, d the course list holds "10 km A", "10 km C", "10 km D"; after three
    // courses the add button is disabled because the count matches the three stages.
    for (int i = 0; i < 3; ++i) {
        clickLine(w.m_courseList, i);
        click(w.m_addCourseButton);
    }
    EXPECT_EQ(w.m_scoringCourseList->count(), 3);
    EXPECT_FALSE(w.m_addCourseButton->isEnabled());

    // The same course twice is refused with the error.
    clickLine(w.m_scoringCourseList, 0);
    // Removing "10 km A" leaves C and D, so adding row 1 ("10 km C") again hits the duplicate
    // check.
    click(w.m_removeCourseButton);
    clickLine(w.m_courseList, 1);
    click(w.m_addCourseButton);
    EXPECT_TRUE(t.prompter.texts().last().contains("bereits Bestandteil der Etappenwertung \"Lang\""));
    EXPECT_EQ(w.m_scoringCourseList->count(), 2);

    // The race now has its file, so this save needs no dialog answer.
    click(w.m_saveButton);
    EXPECT_FALSE(w.isChanged());
    QStringList lines;
    ASSERT_TRUE(textfile::readLines(vsg, lines).ok());
    EXPECT_EQ(stages::stageCount(lines), 3);
    EXPECT_EQ(stages::Wertungsstrecken(stages::KonfigurationLesen(lines).strecken, "Lang"),
        QStringList({ "10 km C", "10 km D" }));
    // The race's name is stored on the file's third line.
    EXPECT_EQ(lines[2], "Tour");
}

TEST_F(StageRaceWindowTest, OpensTheRaceBesideTheEventAndAsksBeforeLosingChanges)
{
    const QString a = datei("lauf.vca", eventLines("10 km", { "1;00:40:00,0" }));
    const QString b = datei("b.vca", eventLines("10 km", { "1;00:41:00,0" }));
    stages::Etappenlauf lauf;
    lauf.bezeichnung = "Tour";
    lauf.etappen = { a, b };
    lauf.strecken = { "[Strecken]", "Lang", "10 km", "10 km", "[----]", "[Ende_Strecken]" };
    // The race file is named like the event, so the window finds it beside "lauf.vca" on opening.
    datei("lauf.vsg", stages::KonfigurationErstellen(lauf));
    t.document().setEvent(a);

    StageRaceWindow w(t.session);
    dialoge(w);
    EXPECT_EQ(w.m_nameEdit->text(), "Tour");
    EXPECT_EQ(w.stagePaths(), QStringList({ a, b }));
    EXPECT_EQ(w.m_scoringCourseList->count(), 2);
    EXPECT_FALSE(w.isChanged());

    // Closing after a change: "Ja" saves.
    QTest::keyClicks(w.m_nameEdit, " 2026");
    EXPECT_TRUE(w.isChanged());
    // Escape closes the window; the scripted Yes answers the unsaved-changes question and saves.
    t.prompter.script({ MsgResult::Yes });
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    QStringList lines;
    ASSERT_TRUE(textfile::readLines(dir.filePath("lauf.vsg"), lines).ok());
    EXPECT_EQ(lines[2], "Tour 2026");
}

TEST_F(StageRaceWindowTest, CertificatesGetTheStageTotalsOnlyWithTheMasterOpen)
{
    const QString a = datei("lauf.vca", eventLines("10 km", { "1;00:40:00,0", "2;00:30:00,0" }));
    const QString b = datei("b.vca", eventLines("10 km", { "1;00:41:00,0", "2;99:99:99,99" }));
    stages::Etappenlauf lauf;
    lauf.etappen = { a, b };
    lauf.strecken = { "[Strecken]", "Lang", "10 km", "10 km", "[----]", "[Ende_Strecken]" };
    const QString vsg = datei("lauf.vsg", stages::KonfigurationErstellen(lauf));

    // The open event is the second stage, not the master, so certificates must be refused first.
    t.document().setEvent(b);
    StageRaceWindow w(t.session);
    dialoge(w);
    antworten = { vsg };
    click(w.m_openButton);
    EXPECT_TRUE(antworten.isEmpty());
    int gezeigt = 0;
    // The handler counts the dialogs instead of showing them, so the test does not block.
    w.setCertificateDialogHandler([&](QDialog&) { ++gezeigt; });
    click(w.m_certificatesButton);
    EXPECT_EQ(gezeigt, 0);
    ASSERT_FALSE(t.prompter.notices().isEmpty());
    EXPECT_TRUE(t.prompter.notices().last().contains("keine Urkunden ausgegeben"));

    QStringList event;
    ASSERT_TRUE(textfile::readLines(a, event).ok());
    // Adopting the master's lines makes the master the open event.
    t.document().adopt(a, event, {});
    w.setCertificateDialogHandler([&](QDialog& d) {
        ++gezeigt;
        // While the dialog is up, stage mode and the stage grid are active; after it, stage mode
        // is cleared again, as checked further down.
        EXPECT_TRUE(t.state().Etappenmodus);
        EXPECT_TRUE(t.state().EtapGridAktiv);
        EXPECT_EQ(d.windowTitle(), "Urkundendruck - Einzelwertung");
    });
    click(w.m_certificatesButton);
    EXPECT_EQ(gezeigt, 1);
    EXPECT_EQ(t.state().AnzEtappen, 2);
    EXPECT_EQ(t.state().EtapDateiName, vsg);
    EXPECT_FALSE(t.state().Etappenmodus);

    // A stage file gone: no certificates with shortened totals.
    QFile::remove(b);
    click(w.m_certificatesButton);
    EXPECT_EQ(gezeigt, 1);
    // The refusal names the missing stage by its number.
    EXPECT_TRUE(t.prompter.texts().last().contains("2. Etappe"));
}
