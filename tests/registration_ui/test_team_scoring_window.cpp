// The team-scoring window and its team-class and negative-list windows, opened from the event
// editor's "&Mannschaftswertung" and driven through their widgets; prompts are answered by the
// scripted prompter.
#include "core/event_document.h"
#include "core/shared_state.h"
#include "core/text_file.h"
#include "core/ui/escape_key.h"
#include "platform/sound.h"
#include "registration/ui/event_editor/event_editor.h"
#include "registration/ui/event_editor/event_editor_competitions_page.h"
#include "registration/ui/teams/negative_list_window.h"
#include "registration/ui/teams/team_class_window.h"
#include "registration/ui/teams/team_scoring_window.h"
#include "tests/support/qt_printers.h"
#include "tests/support/temp_program_folder.h"
#include "tests/support/test_session.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QtTest/qtestspontaneevent.h>

#include <gtest/gtest.h>

#include <functional>

using namespace velocan;
using Prompt = test::ScriptedPrompter::Prompt;

namespace {

const QString kDeleted = QStringLiteral("Wertung wurde gelöscht");

// Presses and releases the left button at the widget's centre, which is QTest's default position.
void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }

// Clicks 8 pixels from the left edge, halfway down, so the press lands on the round indicator. On
// a wide radio button the centre can lie beyond the indicator and label, outside the area Qt's
// radio button accepts as a hit.
void clickRadio(QRadioButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
}

// Item views take mouse input on their viewport, so the click goes there, at the centre of the
// row's visual rectangle. The row must be visible for that point to fall inside the viewport.
void clickItem(QListWidget* list, int row)
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

// Focusing first and selecting all makes the typed keys replace whatever the edit held. Because
// the edit keeps the focus afterwards, a later tab() or a click elsewhere makes it lose focus, and
// that is when the windows run their rules for the field.
void type(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

// Sends Tab to whichever widget has the focus. This moves the focus on and so triggers the rules
// that run on leaving a field.
void tab() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); }

// Collects the texts of all rows in order, so a whole list can be compared with a QStringList in
// one assertion.
QStringList items(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts.append(list->item(i)->text());
    return texts;
}

QStringList items(const QComboBox* box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts.append(box->itemText(i));
    return texts;
}

// Returns the lines strictly between the first header and the first next. For
// {"[A]","x","y","[B]"} with "[A]" and "[B]": from = 0 + 1 = 1 and length = 3 - 1 = 2, giving
// {"x","y"}. A missing header gives from = 0. Adjacent headers give an empty list, which the tests
// use to assert that nothing is stored.
QStringList sectionOf(const QStringList& lines, const QString& header, const QString& next)
{
    const qsizetype from = lines.indexOf(header) + 1;
    return lines.mid(from, lines.indexOf(next) - from);
}

// "10 km" admits "M 30" (male) and "W 30" (female), "5 km" admits "M 30"; `teams` is the content
// of "[Mannschaftswertung]".
QStringList teamEvent(const QStringList& teams = {})
{
    // The negative list opens with three entries, the last a single space. `teams` is placed
    // directly between "[Mannschaftswertung]" and "[Negativliste]", which is exactly the range
    // teamSection() reads back. Each competition block under "[Wettbewerbe]" ends with
    // "[----------]", and its class lines follow its two setting lines.
    return QStringList { "VELOCAN - WETTKAMPFDATEI[10]", "[Veranstaltung]", "Lauf", "Verein", "Ort", "01.05.2024", "0",
        "0", "False;0", "0", "0", "[Altersklassenmapping]", "[Startgeldsaetze]", "[Startgeldkorrektur]",
        "[Nummernkreise]", "False", "10 km;", "5 km;", "[Klassen]", "M 30", "30", "39", "1", "W 30", "30", "39", "0",
        "[Wettbewerbe]", "10 km", "1;0;0;00:00;0;", "0:00:00,0;0;0;", "M 30", "W 30", "[----------]", "5 km",
        "1;0;0;00:00;0;", "0:00:00,0;0;0;", "M 30", "[----------]", "[Sonderwertung]", "[Mannschaftswertung]" }
    + teams + QStringList { "[Negativliste]", "Volkssport;ohne Verein; ;", "[Teilnehmer]", "[Ende]" };
}

// Two team scorings of "10 km": mode 0 with a short counts line, and mode 3.
const QStringList kTwoOf10 = { "10 km", "0", "1", "1", "3;5;", "M 30;M 30;", "W 30;W 30;", "[-----]", "10 km", "3", "2",
    "1", "2;4;6;1;", "Mannschaftswertung;M 30;W 30;", "[-----]" };

// Each test gets its own temporary program folder and test session. Tests open the team-scoring
// window through a real event editor, answer its prompts through the scripted prompter, and read
// results from the editor's working copy or from the saved file.
class TeamScoringWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both paths name the temporary folder, which is also where `path` puts the event file.
        state.Datenordner = folder.path();
        state.ProgrammPfad = folder.path();
    }
    // The QPointer is null once the editor has been deleted, and deleting a null pointer does
    // nothing. Tests that loop delete each earlier editor themselves, so this removes only the
    // last one.
    void TearDown() override { delete m_editor.data(); }

    // Opens the editor on `lines`, goes to the competitions page, selects the competition in `row`
    // and presses "&Mannschaftswertung".
    TeamScoringWindow* openTeamScorings(const QStringList& lines, int row = 0)
    {
        // EXPECT is used here because gtest's ASSERT macros return from the enclosing function and
        // compile only in functions returning void, and this helper returns the window.
        EXPECT_TRUE(textfile::writeLines(path, lines).ok());
        // The document is pointed at the freshly written file, and its participants are loaded,
        // before the editor is built from the session.
        document.setEvent(path);
        EXPECT_TRUE(document.TeilnehmerLaden().ok());
        // Both settings go into the shared state before the editor is constructed on the next
        // line.
        state.Zeitmesssystem = TimingSystem::BrindleSeriell;
        state.Bearbeitungsmodus = EventEditorMode::AktuelleVeranstaltung;
        m_editor = new EventEditor(services.session);
        m_editor->show();
        activate(m_editor);
        // Tab index 2 is the page the rest of this helper reaches through competitionsPage().
        m_editor->m_pageTabs->setCurrentIndex(2);
        CompetitionsPage& page = competitions();
        // Selecting the competition row is what the next check expects to enable the team-scoring
        // button. Checking before the click lets a failure name the cause rather than a missing
        // window.
        clickItem(page.m_competitionList, row);
        EXPECT_TRUE(page.m_teamScoringButton->isEnabled());
        click(page.m_teamScoringButton);
        // The window is looked up as a child of the competitions page. A null result is reported
        // but still returned, so every caller asserts on it before use.
        auto* window = page.findChild<TeamScoringWindow*>();
        EXPECT_NE(window, nullptr);
        if (window)
            activate(window);
        return window;
    }

    EventEditor& editor() const { return *m_editor; }
    CompetitionsPage& competitions() const { return m_editor->competitionsPage(); }
    // The editor's working copy of the event lines. Stores made in the team-scoring window show
    // here before the editor's own apply writes them to the file.
    const QStringList& copy() const { return m_editor->model().Veranstaltungsdaten(); }
    QStringList teamSection() const { return sectionOf(copy(), "[Mannschaftswertung]", "[Negativliste]"); }

    // Keyboard focus, and with it the rules for leaving a field, needs the window to be the active
    // one; a window above the editor counts as active for Qt's own wait as long as the editor is.
    static void activate(QWidget* window)
    {
        // qWaitFor keeps processing events until the condition holds or its default timeout of
        // five seconds runs out.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }));
    }
    static QStringList fileLines(const QString& file)
    {
        QStringList lines;
        // A failed read is reported, and the list is returned as far as it was filled.
        EXPECT_TRUE(textfile::readLines(file, lines).ok());
        return lines;
    }
    // Windows closed through deleteLater are destroyed only when their deferred-delete event is
    // processed. Sending those events here lets QPointers to closed windows turn null at a known
    // point.
    static void deleteClosedWindows() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Members are initialised in declaration order, so `folder` and `services` exist before the
    // references into `services` and the file path that depend on them.
    test::TempProgramFolder folder;
    test::TestSession services;
    test::ScriptedPrompter& prompter = services.prompter;
    SharedState& state = services.state();
    EventDocument& document = services.document();
    platform::SilentSound& sound = services.sound;
    QString path = folder.file(QStringLiteral("Lauf.vca"));

private:
    // A QPointer lets the fixture notice when a test has already deleted the editor.
    QPointer<EventEditor> m_editor;
};

// ---------------------------------------------------------------------------------------------
// From the editor's button to the saved file

TEST_F(TeamScoringWindowTest, ATeamScoringCreatedThroughTheWidgetsIsSavedWithTheNegativeList)
{
    // Opening on an event with no team scoring gives the window for the first competition, "10
    // km", with an empty scoring list.
    TeamScoringWindow* window = openTeamScorings(teamEvent());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Mannschaftswertung anlegen"));
    EXPECT_EQ(window->competition(), QStringLiteral("10 km"));
    // The changed flag is set by opening alone, before anything is entered.
    EXPECT_TRUE(editor().model().VeranstaltungGeaendert()) << "opening the window marks the event changed";
    EXPECT_EQ(window->m_scoringBox->count(), 0);
    // The mark column shows three spaces for a competition without a team scoring, and "  x" once
    // one is stored, as checked after the apply below.
    EXPECT_EQ(competitions().m_teamMarkList->item(0)->text(), QStringLiteral("   "));
    // The female minimum stays disabled unless age-class mode 3 is chosen.
    EXPECT_FALSE(window->m_femaleMinimumEdit->isEnabled());

    // Age-class mode 2 splits the scoring by sex. The stored block below holds one team class with
    // "M 30" and a separate one with "W 30".
    clickRadio(window->m_ageClassModeRadios[2]);
    clickRadio(window->m_scoringModeRadios[0]);
    type(window->m_minimumEdit, QStringLiteral("3"));
    type(window->m_maximumEdit, QStringLiteral("5"));
    // Leaving "Maximal" by Tab copies its 5 into the still empty listed-maximum field, while the
    // female minimum reads 0.
    tab();
    EXPECT_EQ(window->m_listedMaximumEdit->text(), QStringLiteral("5"))
        << "leaving \"Maximal\" fills the listed maximum";
    EXPECT_EQ(window->m_femaleMinimumEdit->text(), QStringLiteral("0"));

    // The negative list: one club out, one in.
    click(window->m_negativeListButton);
    auto* negative = window->findChild<NegativeListWindow*>();
    ASSERT_NE(negative, nullptr);
    EXPECT_EQ(items(negative->m_entryList), QStringList({ "Volkssport", "ohne Verein", "**Leerzeichen**" }));
    EXPECT_FALSE(negative->m_addButton->isEnabled());
    activate(negative);
    // "Volkssport" is removed because it is the current row on opening. After that, "LG Nord" is
    // added and "&OK" hands the list to the team-scoring window.
    click(negative->m_deleteButton); // the first entry is selected on opening
    type(negative->m_clubEdit, QStringLiteral("LG Nord"));
    click(negative->m_addButton);
    click(negative->m_okButton);
    // The team-scoring window holds the edited list at once. The working copy's "[Negativliste]"
    // keeps the line it was opened with until the editor saves.
    EXPECT_EQ(window->Negativlistenzeile(), QStringLiteral("ohne Verein; ;LG Nord;"));
    EXPECT_EQ(sectionOf(copy(), "[Negativliste]", "[Teilnehmer]"), QStringList({ "Volkssport;ohne Verein; ;" }));

    activate(window);
    click(window->m_applyButton);
    // No prompt means the inputs passed every store rule. On failure, the prompt texts are printed
    // to show which rule objected.
    EXPECT_TRUE(prompter.prompts().isEmpty()) << prompter.texts().join(u'|').toStdString();
    EXPECT_EQ(items(window->m_scoringBox), QStringList({ "10 km" }));
    EXPECT_EQ(competitions().m_teamMarkList->item(0)->text(), QStringLiteral("  x"));
    // The block read back: competition, age-class mode index 2, scoring mode index 0, a "1", then
    // the counts "Minimal;Maximal;listed maximum;female minimum;" as "3;5;5;0;", one line per team
    // class, and the "[-----]" end.
    const QStringList block = { "10 km", "2", "0", "1", "3;5;5;0;", "Mannschaftswertung / männl.;M 30;",
        "Mannschaftswertung / weibl.;W 30;", "[-----]" };
    EXPECT_EQ(teamSection(), block);

    // The server excludes a club while the editor is open.
    QStringList onDisk = fileLines(path);
    onDisk[onDisk.indexOf(QStringLiteral("[Negativliste]")) + 1] += QStringLiteral("LG Langsam;");
    ASSERT_TRUE(textfile::writeLines(path, onDisk).ok());

    // The stored entry closes the window at once. The editor's apply then writes the file.
    click(window->m_cancelButton);
    EXPECT_TRUE(prompter.prompts().isEmpty()) << "a stored team scoring closes without a question";
    click(editor().m_applyButton);
    const QStringList saved = fileLines(path);
    EXPECT_EQ(sectionOf(saved, "[Mannschaftswertung]", "[Negativliste]"), block);
    // The saved line is the window's "ohne Verein; ;LG Nord;" followed by "LG Langsam;" from disk.
    // "Volkssport", removed in the window, stays out although the file on disk still listed it.
    EXPECT_EQ(sectionOf(saved, "[Negativliste]", "[Teilnehmer]"), QStringList({ "ohne Verein; ;LG Nord;LG Langsam;" }));
}

TEST_F(TeamScoringWindowTest, TwoTeamScoringsAreListedStoredBackAndDeletedOneByOne)
{
    // kTwoOf10 holds two blocks. The first has age-class mode 0, scoring mode 1 and only "3;5;" as
    // counts. The second has mode 3, scoring mode 2 and "2;4;6;1;". Row 0 ("10 km") gets the mark,
    // row 1 ("5 km") has none.
    TeamScoringWindow* window = openTeamScorings(teamEvent(kTwoOf10));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(competitions().m_teamMarkList->item(0)->text(), QStringLiteral("  x"));
    EXPECT_EQ(competitions().m_teamMarkList->item(1)->text(), QStringLiteral("   "));
    // The second scoring of the same competition is listed under its name with " [2]" appended.
    EXPECT_EQ(items(window->m_scoringBox), QStringList({ "10 km", "10 km [2]" }));

    // The first is shown; its short counts line reads as listed maximum = Maximal, female 0.
    EXPECT_TRUE(window->m_ageClassModeRadios[0]->isChecked());
    EXPECT_TRUE(window->m_scoringModeRadios[1]->isChecked());
    EXPECT_EQ(window->m_minimumEdit->text(), QStringLiteral("3"));
    EXPECT_EQ(window->m_maximumEdit->text(), QStringLiteral("5"));
    EXPECT_EQ(window->m_listedMaximumEdit->text(), QStringLiteral("5"));
    EXPECT_EQ(window->m_femaleMinimumEdit->text(), QStringLiteral("0"));
    EXPECT_FALSE(window->m_femaleMinimumEdit->isEnabled());

    window->m_scoringBox->setFocus();
    // Down in the focused combo box selects the next entry, and the window shows that scoring's
    // modes and counts.
    QTest::keyClick(window->m_scoringBox, Qt::Key_Down);
    EXPECT_TRUE(window->m_ageClassModeRadios[3]->isChecked());
    EXPECT_TRUE(window->m_scoringModeRadios[2]->isChecked());
    EXPECT_EQ(window->m_listedMaximumEdit->text(), QStringLiteral("6"));
    EXPECT_EQ(window->m_femaleMinimumEdit->text(), QStringLiteral("1"));
    EXPECT_TRUE(window->m_femaleMinimumEdit->isEnabled()) << "the female minimum is entered in mode 3 only";
    // Mode 3 yields a single team class holding both individual classes, as its class line in
    // kTwoOf10 reads.
    EXPECT_EQ(window->Mannschaftsklassen(), QStringList({ "Mannschaftswertung;M 30;W 30;" }));

    // Stored back unchanged, the first block gets all four counts.
    QTest::keyClick(window->m_scoringBox, Qt::Key_Up);
    // Up has returned to the first entry. Storing it unchanged writes its short "3;5;" as
    // "3;5;5;0;": the listed maximum equals Maximal 5 and the female minimum is 0. mid(0, 8) takes
    // exactly that block's eight lines.
    click(window->m_applyButton);
    EXPECT_EQ(teamSection().mid(0, 8),
        QStringList({ "10 km", "0", "1", "1", "3;5;5;0;", "M 30;M 30;", "W 30;W 30;", "[-----]" }));

    // Deleting the shown first scoring reports kDeleted once. The former second entry moves up,
    // and "&Übernehmen" turns disabled.
    click(window->m_deleteButton);
    ASSERT_EQ(prompter.texts(), QStringList({ kDeleted }));
    EXPECT_EQ(items(window->m_scoringBox), QStringList({ "10 km" }));
    EXPECT_TRUE(window->m_ageClassModeRadios[3]->isChecked()) << "the former second is now the first";
    EXPECT_FALSE(window->m_applyButton->isEnabled());
    EXPECT_EQ(competitions().m_teamMarkList->item(0)->text(), QStringLiteral("  x"));

    // Deleting the last entry empties the list, unchecks every age-class mode, clears the mark and
    // empties the section. The prompter's texts are not checked again here.
    click(window->m_deleteButton);
    EXPECT_EQ(window->m_scoringBox->count(), 0);
    for (QRadioButton* mode : window->m_ageClassModeRadios)
        EXPECT_FALSE(mode->isChecked());
    EXPECT_EQ(competitions().m_teamMarkList->item(0)->text(), QStringLiteral("   "));
    EXPECT_TRUE(teamSection().isEmpty());

    // Closing and then applying the editor writes the file with an empty "[Mannschaftswertung]"
    // section.
    click(window->m_cancelButton);
    click(editor().m_applyButton);
    EXPECT_TRUE(sectionOf(fileLines(path), "[Mannschaftswertung]", "[Negativliste]").isEmpty());
}

TEST_F(TeamScoringWindowTest, TheMarkColumnSelectsItsCompetitionAndOneWindowIsOpenAtATime)
{
    // Held in a QPointer so the later closing of this window can be seen.
    QPointer<TeamScoringWindow> first = openTeamScorings(teamEvent(kTwoOf10));
    ASSERT_FALSE(first.isNull());
    // The editor has to be active again for the click into its mark column to be delivered with
    // the focus rules the window expects.
    activate(&editor());
    // A click in the mark column on row 1 makes row 1 current in the competition list, and "5 km"
    // becomes the editor's edited competition.
    clickItem(competitions().m_teamMarkList, 1);
    EXPECT_EQ(competitions().m_competitionList->currentRow(), 1);
    EXPECT_EQ(editor().model().BearbeiteterWettbewerb(), QStringLiteral("5 km"));
    click(competitions().m_teamScoringButton);
    // The earlier window is closed with deferred deletion, so its QPointer turns null only after
    // these events are processed.
    deleteClosedWindows();
    EXPECT_TRUE(first.isNull()) << "the window of \"10 km\" was closed";
    // Exactly one window remains, for "5 km", which has no team scoring of its own.
    const QList<TeamScoringWindow*> open = competitions().findChildren<TeamScoringWindow*>();
    ASSERT_EQ(open.size(), 1);
    EXPECT_EQ(open.first()->competition(), QStringLiteral("5 km"));
    EXPECT_EQ(open.first()->m_scoringBox->count(), 0);
}

// ---------------------------------------------------------------------------------------------
// New team scorings and closing

TEST_F(TeamScoringWindowTest, ANewTeamScoringAsksBeforeItsIncompleteInputsAreLostAndBeforeClosing)
{
    // Only the first block of kTwoOf10, its eight lines, so one complete stored entry is shown on
    // opening.
    TeamScoringWindow* window = openTeamScorings(teamEvent(kTwoOf10.mid(0, 8)));
    ASSERT_NE(window, nullptr);
    QPointer<TeamScoringWindow> alive = window;

    // Because the shown entry is complete, "new" asks nothing. It appends "10 km [2]", selects it,
    // clears the inputs and disables the list until the new entry is stored.
    click(window->m_newScoringButton);
    EXPECT_TRUE(prompter.prompts().isEmpty()) << "the stored entry shown was complete";
    EXPECT_EQ(items(window->m_scoringBox), QStringList({ "10 km", "10 km [2]" }));
    EXPECT_EQ(window->m_scoringBox->currentText(), QStringLiteral("10 km [2]"));
    EXPECT_FALSE(window->m_scoringBox->isEnabled()) << "the list waits for the store";
    EXPECT_FALSE(window->m_ageClassModeRadios[0]->isChecked());
    EXPECT_TRUE(window->m_minimumEdit->text().isEmpty());

    const QString incomplete = QStringLiteral(
        "Die zuletzt von Ihnen angelegte Mannschaftswertung ist noch nicht komplett.\n\rWenn Sie fortfahren, gehen "
        "alle bisherigen Zezavev verloren. Möchten Sie fortfahren?");
    // "Nein" keeps the incomplete new entry. "Ja" replaces it with another fresh one, so the list
    // holds two entries either way.
    prompter.script({ MsgResult::No });
    click(window->m_newScoringButton);
    EXPECT_EQ(prompter.texts(), QStringList({ incomplete }));
    EXPECT_EQ(items(window->m_scoringBox), QStringList({ "10 km", "10 km [2]" }));
    prompter.clear();
    prompter.script({ MsgResult::Yes });
    click(window->m_newScoringButton);
    EXPECT_EQ(prompter.texts(), QStringList({ incomplete }));
    EXPECT_EQ(items(window->m_scoringBox), QStringList({ "10 km", "10 km [2]" })) << "the incomplete one is replaced";

    clickRadio(window->m_ageClassModeRadios[0]);
    clickRadio(window->m_scoringModeRadios[3]);
    type(window->m_minimumEdit, QStringLiteral("2"));
    type(window->m_maximumEdit, QStringLiteral("4"));
    // The focus moves from "Maximal" to "Minimal" before the prompter is cleared, so only the
    // question raised by the cancel click is checked.
    window->m_minimumEdit->setFocus();
    prompter.clear();
    prompter.script({ MsgResult::Yes });
    // "Ja" to the store question stores the entry and closes the window, which is then deleted
    // with the deferred deletions.
    click(window->m_cancelButton);
    EXPECT_EQ(prompter.texts(),
        QStringList({ "Die zuletzt von Ihnen angelegte Mannschaftswertung ist noch nicht gespeichert.\n\rMöchten sie "
                      "diese Mannschaftswertung noch speichern?" }));
    deleteClosedWindows();
    EXPECT_TRUE(alive.isNull()) << "stored and released";
    // The second block has age-class mode 0, scoring mode 3 and counts "2;4;5;0;". The listed
    // maximum of 5 is the one shown before "new", kept although Maximal is now 4.
    EXPECT_EQ(teamSection().mid(8),
        QStringList({ "10 km", "0", "3", "1", "2;4;5;0;", "M 30;M 30;", "W 30;W 30;", "[-----]" }))
        << "a new team scoring keeps the listed maximum shown before";
}

// Closing the editor asks the team-scoring window it holds first: "Nein" there lets its inputs go
// only when the editor closes too, and "Abbrechen" at the editor's own question keeps both windows
// with all that was entered. "Ja" stores the team scoring into the editor's working copy, which
// the editor then offers to save.
TEST_F(TeamScoringWindowTest, ClosingTheEditorAsksTheTeamScoringWindowFirst)
{
    const QString kSaveEvent
        = QStringLiteral("Die Veranstaltungsdaten wurden geändert. Sollen die Änderungen gespeichert werden?");
    const QString kStoreTeam
        = QStringLiteral("Die zuletzt von Ihnen angelegte Mannschaftswertung ist noch nicht gespeichert.\n\rMöchten "
                         "sie diese Mannschaftswertung noch speichern?");
    // The event has no team scoring, so everything the test enters belongs to a new, unstored
    // entry.
    QPointer<TeamScoringWindow> window = openTeamScorings(teamEvent());
    ASSERT_TRUE(window);
    click(window->m_newScoringButton);
    clickRadio(window->m_ageClassModeRadios[3]);
    clickRadio(window->m_scoringModeRadios[0]);
    type(window->m_minimumEdit, QStringLiteral("2"));
    type(window->m_maximumEdit, QStringLiteral("3"));
    // Tab leaves "Maximal", whose rule copies 3 into the listed maximum.
    tab();
    // Clearing drops anything the inputs raised, so each pass checks only the questions caused by
    // closing.
    prompter.clear();

    // Each pass leaves the editor a different way, by its cancel button or by Escape on its page
    // tabs, and expects the same two questions in the same order.
    for (const QString& way : { QStringLiteral("Abbruch"), QStringLiteral("Escape") }) {
        SCOPED_TRACE(way.toStdString());
        prompter.clear();
        // "Nein" to the team-scoring store question, then "Abbrechen" to the editor's save
        // question. Both windows stay open with the inputs, and the working copy gets nothing.
        prompter.script({ MsgResult::No, MsgResult::Cancel });
        activate(&editor());
        if (way == u"Escape")
            QTest::keyClick(editor().m_pageTabs, Qt::Key_Escape);
        else
            click(editor().m_cancelButton);
        EXPECT_EQ(prompter.texts(), QStringList({ kStoreTeam, kSaveEvent }));
        ASSERT_TRUE(window);
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(editor().isVisible());
        EXPECT_EQ(window->m_minimumEdit->text(), QStringLiteral("2"));
        EXPECT_EQ(window->m_maximumEdit->text(), QStringLiteral("3"));
        EXPECT_FALSE(window->MannschaftswertungGespeichert());
        EXPECT_TRUE(teamSection().isEmpty());
    }

    // "Ja" stores into the working copy; the editor's "Abbrechen" keeps it open with it.
    prompter.clear();
    // "Ja" stores into the working copy before the editor asks. The block has age-class mode 3,
    // scoring mode 0 and counts "2;3;3;0;", whose listed 3 came from the Tab above.
    prompter.script({ MsgResult::Yes, MsgResult::Cancel });
    click(editor().m_cancelButton);
    EXPECT_EQ(prompter.texts(), QStringList({ kStoreTeam, kSaveEvent }));
    EXPECT_EQ(
        teamSection(), QStringList({ "10 km", "3", "0", "1", "2;3;3;0;", "Mannschaftswertung;M 30;W 30;", "[-----]" }));
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->MannschaftswertungGespeichert());
}

TEST_F(TeamScoringWindowTest, UnsavedCompleteInputsAreOfferedForStoringBeforeTheNextNewOne)
{
    TeamScoringWindow* window = openTeamScorings(teamEvent());
    ASSERT_NE(window, nullptr);
    click(window->m_newScoringButton);
    clickRadio(window->m_ageClassModeRadios[3]);
    clickRadio(window->m_scoringModeRadios[0]);
    type(window->m_minimumEdit, QStringLiteral("2"));
    type(window->m_maximumEdit, QStringLiteral("3"));
    // The focus moves off "Maximal" before the click on "new".
    window->m_ageClassModeRadios[3]->setFocus();
    // "Ja" to the question about the unstored entry stores its complete inputs first and then
    // starts the next new entry.
    prompter.script({ MsgResult::Yes });
    click(window->m_newScoringButton);
    EXPECT_EQ(prompter.texts(),
        QStringList({ "Sie haben die zuletzt angelegte Mannschaftswertung noch nicht gespeichert.\n\rMöchten Sie "
                      "diese jetzt speichern?" }));
    EXPECT_EQ(
        teamSection(), QStringList({ "10 km", "3", "0", "1", "2;3;3;0;", "Mannschaftswertung;M 30;W 30;", "[-----]" }));
    EXPECT_EQ(items(window->m_scoringBox), QStringList({ "10 km", "10 km [2]" }));

    // Closing with incomplete inputs asks nothing and keeps the working copy as it is.
    prompter.clear();
    click(window->m_cancelButton);
    EXPECT_TRUE(prompter.prompts().isEmpty());
    // The working copy still holds only the seven-line block stored above. Closing on the empty
    // new entry added nothing and asked nothing.
    EXPECT_EQ(teamSection().size(), 7);
}

TEST_F(TeamScoringWindowTest, StoreRefusalsKeepTheInputsAndWriteNothing)
{
    TeamScoringWindow* window = openTeamScorings(teamEvent());
    ASSERT_NE(window, nullptr);
    // A snapshot of the working copy, so the test can show that neither refusal writes anything.
    const QStringList before = copy();
    // "&Übernehmen" with no age-class mode chosen is refused before any other check. ASSERT stops
    // the test if the text differs.
    click(window->m_applyButton);
    ASSERT_EQ(prompter.texts(),
        QStringList({ "Sie müssen angeben, in welchem Altersklassenmodus die Mannschaftswertung erfolgen soll." }));
    clickRadio(window->m_ageClassModeRadios[1]);
    clickRadio(window->m_scoringModeRadios[0]);
    type(window->m_minimumEdit, QStringLiteral("2"));
    type(window->m_maximumEdit, QStringLiteral("3"));
    prompter.clear();
    // Mode 1 needs team classes and none have been made, so the store is refused and the focus is
    // put on the team-classes button.
    click(window->m_applyButton);
    ASSERT_EQ(
        prompter.texts(), QStringList({ "Sie haben noch keine Altersklassen für die Mannschaftswertung angelegt." }));
    EXPECT_EQ(QApplication::focusWidget(), window->m_teamClassesButton);
    EXPECT_EQ(copy(), before);
    EXPECT_EQ(window->m_maximumEdit->text(), QStringLiteral("3"));
}

// "&Übernehmen" clicked away from a listed maximum above "Maximal": the field's warning opens on
// the button's press, before the button has it, and the click's release goes to the warning (the
// window system gives it to the open box). "Ja" goes on with the click and stores; "Nein" keeps the
// field for correcting, stores nothing and leaves the button up.
TEST_F(TeamScoringWindowTest, YesToTheFollowingTeamWarningGoesOnWithTheClickedStore)
{
    const QString warning
        = QStringLiteral("Achtung!\n\rDie automatische Erstellung von Folgeteams mit der gleichen "
                         "Vereinsbezeichnung\n\rwird mit dieser Einstellung nicht mehr funktionieren.\n\rMöchten Sie "
                         "diese Einstellung dennoch beibehalten?");
    TeamScoringWindow* window = openTeamScorings(teamEvent());
    ASSERT_NE(window, nullptr);
    clickRadio(window->m_ageClassModeRadios[3]);
    clickRadio(window->m_scoringModeRadios[0]);
    type(window->m_minimumEdit, QStringLiteral("2"));
    type(window->m_maximumEdit, QStringLiteral("3"));
    type(window->m_listedMaximumEdit, QStringLiteral("5"));
    // Only the press is sent. As the comment above says, the release goes to the warning box that
    // opens on the press.
    const auto pressApply = [window] { QTest::mousePress(window->m_applyButton, Qt::LeftButton); };

    prompter.clear();
    prompter.script({ MsgResult::No });
    // "Nein" stores nothing, returns the focus to the listed-maximum field with its 5, and leaves
    // the button up again.
    pressApply();
    EXPECT_EQ(prompter.texts(), QStringList { warning });
    EXPECT_TRUE(QTest::qWaitFor([window] { return !window->m_applyButton->isDown(); }));
    EXPECT_TRUE(teamSection().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), window->m_listedMaximumEdit);
    EXPECT_EQ(window->m_listedMaximumEdit->text(), QStringLiteral("5"));

    prompter.clear();
    prompter.script({ MsgResult::Yes });
    pressApply();
    EXPECT_EQ(prompter.texts(), QStringList { warning });
    // After "Ja" the store completes only after the press has returned, so the test waits,
    // processing events, until the section fills.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !teamSection().isEmpty(); }));
    // The counts "2;3;5;0;" keep the listed maximum of 5 above Maximal 3, as the answer allowed.
    EXPECT_EQ(
        teamSection(), QStringList({ "10 km", "3", "0", "1", "2;3;5;0;", "Mannschaftswertung;M 30;W 30;", "[-----]" }));
    EXPECT_TRUE(window->MannschaftswertungGespeichert());
    EXPECT_FALSE(window->m_applyButton->isDown());
    // Stored: "Abbruch" closes without asking.
    prompter.clear();
    click(window->m_cancelButton);
    EXPECT_TRUE(prompter.prompts().isEmpty()) << prompter.texts().join(u'|').toStdString();
}

// ---------------------------------------------------------------------------------------------
// Input rules

struct InputCase {
    // Used both as the generated test name and as the parameter's printed form.
    std::string name;
    // Runs against the freshly opened window for "10 km", with nothing entered yet.
    std::function<void(TeamScoringWindow&)> act;
    QList<MsgResult> answers; // scripted before acting
    QString prompt; // empty: none
    // When null, the focus is not checked.
    std::function<QWidget*(TeamScoringWindow&)> focus; // the field that has the focus afterwards (or null)
    // Runs last, for further expectations. When null, it is skipped.
    std::function<void(TeamScoringWindow&)> check;
};

// Reuses the fixture's window-opening helper for each InputCase parameter.
class TeamScoringInputRules : public TeamScoringWindowTest, public ::testing::WithParamInterface<InputCase> { };

TEST_P(TeamScoringInputRules, RefuseOrCompleteTheInput)
{
    const InputCase& c = GetParam();
    TeamScoringWindow* window = openTeamScorings(teamEvent());
    ASSERT_NE(window, nullptr);
    // Each answer is scripted in turn, in the given order, before the action can raise prompts.
    for (MsgResult answer : c.answers)
        prompter.script({ answer });
    c.act(*window);
    // An empty prompt text means no prompt at all is expected.
    if (c.prompt.isEmpty()) {
        EXPECT_TRUE(prompter.prompts().isEmpty()) << prompter.texts().join(u'|').toStdString();
    } else {
        EXPECT_EQ(prompter.texts(), QStringList({ c.prompt }));
    }
    if (c.focus) {
        EXPECT_EQ(QApplication::focusWidget(), c.focus(*window));
    }
    if (c.check)
        c.check(*window);
}

// gtest calls PrintTo to describe a parameter in failure messages. Printing the name keeps it from
// dumping the std::function members as raw bytes.
void PrintTo(const InputCase& c, std::ostream* out) { *out << c.name; }

// Gives each instantiated test its case name. gtest accepts only letters, digits and underscores
// there, which the CamelCase names keep to.
std::string inputCaseName(const ::testing::TestParamInfo<InputCase>& test) { return test.param.name; }

// Field getters passed as the focus expectation of the cases below.
QWidget* edit2(TeamScoringWindow& w) { return w.m_minimumEdit; }
QWidget* edit3(TeamScoringWindow& w) { return w.m_maximumEdit; }
QWidget* edit1(TeamScoringWindow& w) { return w.m_listedMaximumEdit; }
QWidget* edit4(TeamScoringWindow& w) { return w.m_femaleMinimumEdit; }

INSTANTIATE_TEST_SUITE_P(Cases, TeamScoringInputRules,
    ::testing::Values(InputCase { "MinimalBelowTwo",
                          [](TeamScoringWindow& w) {
                              // 1 is below the minimum of 2, so the value is refused and the focus
                              // stays in "Minimal".
                              type(w.m_minimumEdit, "1");
                              tab();
                          },
                          {}, "Zu einer Mannschaft müssen mindestens 2 Teilnehmer gehören.", edit2, {} },
        InputCase { "MaximalLeftEmpty",
            [](TeamScoringWindow& w) {
                // Leaving an empty "Maximal" is refused with its own question, and the focus stays
                // there.
                w.m_maximumEdit->setFocus();
                tab();
            },
            {}, "Bitte geben Sie an, wieviele Läufer maximal zu einem Team gehören.", edit3, {} },
        InputCase { "MaximalOne",
            [](TeamScoringWindow& w) {
                type(w.m_maximumEdit, "1");
                tab();
            },
            {}, "Für eine Mannschaftswertung müssen mindestens 2 Teilnehmer gewertet werden.", edit3, {} },
        InputCase { "ListedBelowMaximalTakesMaximal",
            [](TeamScoringWindow& w) {
                // A listed 3 below Maximal 4 is refused and replaced by Maximal's 4, with the
                // focus kept in the field.
                type(w.m_maximumEdit, "4");
                type(w.m_listedMaximumEdit, "3");
                tab();
            },
            {},
            "Die Anzahl der in der Ergebnisliste ausgewiesenen Einzelstarter kann nicht kleiner sein,\n\rals die "
            "Anzahl der maximal bei einer Teamwertung berücksichtigten Einzelstarter.",
            edit1, [](TeamScoringWindow& w) { EXPECT_EQ(w.m_listedMaximumEdit->text(), "4"); } },
        InputCase { "ListedAboveMaximalAnsweredNoStaysInTheField",
            [](TeamScoringWindow& w) {
                // A listed 6 above Maximal 4 raises the warning. "Nein" keeps the 6 and the focus
                // for correcting.
                type(w.m_maximumEdit, "4");
                type(w.m_listedMaximumEdit, "6");
                tab();
            },
            { MsgResult::No },
            "Achtung!\n\rDie automatische Erstellung von Folgeteams mit der gleichen Vereinsbezeichnung\n\rwird mit "
            "dieser Einstellung nicht mehr funktionieren.\n\rMöchten Sie diese Einstellung dennoch beibehalten?",
            edit1, [](TeamScoringWindow& w) { EXPECT_EQ(w.m_listedMaximumEdit->text(), "6"); } },
        InputCase { "FemaleMinimumAboveMaximal",
            [](TeamScoringWindow& w) {
                // Mode 3 enables the female minimum. A value of 5 is above Maximal 4, so the field
                // is refused.
                clickRadio(w.m_ageClassModeRadios[3]);
                type(w.m_maximumEdit, "4");
                type(w.m_femaleMinimumEdit, "5");
                tab();
            },
            {},
            "Die Mindestanzahl der gewerteten weiblichen Teilnehmer kann nicht größer sein,\n\rals die Anzahl der "
            "maximal bei einer Teamwertung berücksichtigten Einzelstarter.",
            edit4, {} },
        InputCase { "LettersAreSwallowed",
            [](TeamScoringWindow& w) {
                // Only digits are kept: "2a" typed and "x" inserted leave "2".
                type(w.m_minimumEdit, "2a");
                w.m_minimumEdit->insert("x"); // pasted text is kept out as well
            },
            {}, {}, edit2, [](TeamScoringWindow& w) { EXPECT_EQ(w.m_minimumEdit->text(), "2"); } },
        InputCase { "ScoringModeFourAsksForTheNthTime",
            [](TeamScoringWindow& w) { clickRadio(w.m_scoringModeRadios[4]); }, {},
            "Bitte tragen Sie in das Eingabefeld \"Minimal\" ein, die wievielte Einzelzeit der Teammitglieder als "
            "Mannschaftsergebnis gewertet werden soll. Als \"Maximal\" tragen Sie die maximale Anzahl der Läufer, die "
            "zu einem Team gehören, ein.",
            edit2, {} },
        InputCase { "AgeClassModesEnableTheirControls",
            [](TeamScoringWindow& w) {
                // Mode 1 enables the team-classes button and disables the female minimum. The
                // check after switching to mode 3 expects the opposite, and the window counts as
                // changed.
                clickRadio(w.m_ageClassModeRadios[1]);
                EXPECT_TRUE(w.m_teamClassesButton->isEnabled());
                EXPECT_FALSE(w.m_femaleMinimumEdit->isEnabled());
                clickRadio(w.m_ageClassModeRadios[3]);
            },
            {}, {}, {},
            [](TeamScoringWindow& w) {
                EXPECT_FALSE(w.m_teamClassesButton->isEnabled());
                EXPECT_TRUE(w.m_femaleMinimumEdit->isEnabled());
                EXPECT_TRUE(w.MannschaftswertungGeaendert());
            } }),
    inputCaseName);

// ---------------------------------------------------------------------------------------------
// Team classes edited by hand

TEST_F(TeamScoringWindowTest, TeamClassesEditedInTheirWindowAreStoredOnlyAfterOk)
{
    TeamScoringWindow* window = openTeamScorings(teamEvent());
    ASSERT_NE(window, nullptr);
    // The team-classes button is used only after age-class mode 1 is chosen.
    clickRadio(window->m_ageClassModeRadios[1]);
    click(window->m_teamClassesButton);
    auto* classes = window->findChild<TeamClassWindow*>();
    ASSERT_NE(classes, nullptr);
    activate(classes);
    EXPECT_EQ(classes->windowTitle(), QStringLiteral("Altersklassen für Mannschaftswertung festlegen"));
    // The label shows the competition, and the individual list shows the classes "10 km" admits.
    EXPECT_EQ(classes->m_scoringLabel->text(), QStringLiteral("10 km"));
    EXPECT_EQ(items(classes->m_individualClassList), QStringList({ "M 30", "W 30" }));
    // Adding and naming stay disabled until "new" is pressed. The rename panel is hidden until
    // "change" is pressed.
    EXPECT_FALSE(classes->m_addClassesButton->isEnabled());
    EXPECT_FALSE(classes->m_newClassEdit->isEnabled());
    EXPECT_FALSE(classes->m_renamePanel->isVisible());

    click(classes->m_newClassButton);
    EXPECT_TRUE(classes->m_newClassEdit->isEnabled());
    type(classes->m_newClassEdit, QStringLiteral("Alle"));
    // Both rows are clicked, and both end up assigned, so the list keeps several rows marked at
    // once.
    clickItem(classes->m_individualClassList, 0);
    clickItem(classes->m_individualClassList, 1);
    click(classes->m_addClassesButton);
    EXPECT_EQ(items(classes->m_teamClassList), QStringList({ "Alle" }));
    EXPECT_EQ(items(classes->m_assignedClassList), QStringList({ "M 30", "W 30" }));
    // After adding, the name field is disabled again until the next "new".
    EXPECT_FALSE(classes->m_newClassEdit->isEnabled());

    click(classes->m_newClassButton);
    type(classes->m_newClassEdit, QStringLiteral("Alle"));
    // A second team class named "Alle" is refused with the question checked below.
    click(classes->m_addClassesButton);
    EXPECT_EQ(prompter.texts(),
        QStringList({ "Sie haben bereits eine Altersklasse für die Mannschaftswertung mit der gleichen Bezeichnung "
                      "angelegt.\n\rBitte ändern Sie die Bezeichnung der Mannschaftsaltersklasse." }));
    type(classes->m_newClassEdit, QStringLiteral("Junge"));
    // Clearing the selection first leaves only "M 30" marked for "Junge".
    classes->m_individualClassList->clearSelection();
    clickItem(classes->m_individualClassList, 0);
    click(classes->m_addClassesButton);
    EXPECT_EQ(items(classes->m_teamClassList), QStringList({ "Alle", "Junge" }));

    // A class the team class already lists is refused.
    prompter.clear();
    // With "Junge" current and "M 30" marked again, adding is refused because that team class
    // already holds "M 30".
    clickItem(classes->m_teamClassList, 1);
    clickItem(classes->m_individualClassList, 0);
    click(classes->m_addClassesButton);
    EXPECT_EQ(prompter.texts(),
        QStringList({ "Die Einzelwertungsaltersklasse \"M 30\" wurde bereits für diese Mannschaftsaltersklasse "
                      "ausgewählt.Bitte überprüfen Sie Ihre Eintragungen." }));

    // Rename through the panel; Escape closes the panel first.
    click(classes->m_changeButton);
    EXPECT_TRUE(classes->m_renamePanel->isVisible());
    // Escape closes the rename panel first and leaves the window itself open.
    QTest::keyClick(classes, Qt::Key_Escape);
    EXPECT_FALSE(classes->m_renamePanel->isVisible());
    EXPECT_TRUE(classes->isVisible());
    click(classes->m_changeButton);
    type(classes->m_renameEdit, QStringLiteral("Herren"));
    // A changed name is not thrown away by Escape unasked: "Nein" keeps the panel with it.
    prompter.clear();
    // The Escape answer to the discard question keeps the panel open with the changed name.
    prompter.script({ test::ScriptedPrompter::Escape });
    QTest::keyClick(classes->m_renameEdit, Qt::Key_Escape);
    EXPECT_TRUE(classes->m_renamePanel->isVisible());
    EXPECT_EQ(classes->m_renameEdit->text(), QStringLiteral("Herren"));
    EXPECT_EQ(prompter.texts(),
        QStringList({ "Die geänderte Bezeichnung ist noch nicht übernommen.\n\rMöchten Sie die Änderung verwerfen?" }));
    click(classes->m_renameOkButton);
    EXPECT_EQ(items(classes->m_teamClassList), QStringList({ "Alle", "Herren" }));
    // The rename is applied in the window's own list only. The team-scoring window gets nothing
    // before "&OK".
    EXPECT_TRUE(window->Mannschaftsklassen().isEmpty()) << "nothing is handed over before \"&OK\"";
    click(classes->m_okButton);
    // Each handed-over line is the team class name followed by its classes, each ending in ";".
    EXPECT_EQ(window->Mannschaftsklassen(), QStringList({ "Alle;M 30;W 30;", "Herren;M 30;" }));

    // "&Abbruch" hands nothing over.
    deleteClosedWindows();
    // The window opens again on the classes handed over. "delete" removes the current first class
    // "Alle" from its list only.
    click(window->m_teamClassesButton);
    classes = window->findChild<TeamClassWindow*>();
    ASSERT_NE(classes, nullptr);
    click(classes->m_deleteButton);
    EXPECT_EQ(items(classes->m_teamClassList), QStringList({ "Herren" }));
    // Leaving by "&Abbruch" hands nothing over, so the team-scoring window keeps both classes.
    click(classes->m_cancelButton);
    EXPECT_EQ(window->Mannschaftsklassen(), QStringList({ "Alle;M 30;W 30;", "Herren;M 30;" }));
    activate(window);

    // The scoring is completed, stored, closed and saved by the editor.
    clickRadio(window->m_scoringModeRadios[0]);
    type(window->m_minimumEdit, QStringLiteral("2"));
    type(window->m_maximumEdit, QStringLiteral("3"));
    click(window->m_applyButton);
    click(window->m_cancelButton);
    click(editor().m_applyButton);
    // The saved block has age-class mode 1, scoring mode 0, counts "2;3;3;0;" and the two
    // hand-made class lines.
    EXPECT_EQ(sectionOf(fileLines(path), "[Mannschaftswertung]", "[Negativliste]"),
        QStringList({ "10 km", "1", "0", "1", "2;3;3;0;", "Alle;M 30;W 30;", "Herren;M 30;", "[-----]" }));
}

// "&OK" with a new team class named and not added asks first, as the negative list does: Escape
// keeps the window with the name and hands nothing over, "Nein" hands the team classes over
// without it, "Ja" adds it with the classes marked and hands it over.
TEST_F(TeamScoringWindowTest, TeamClassesOkAsksAboutANewTeamClassNamedAndNotAdded)
{
    const QString question = QStringLiteral("Die Mannschaftsaltersklasse \"Senioren\" wurde noch nicht angelegt.\n\r"
                                            "Möchten Sie sie mit den markierten Altersklassen anlegen?");
    // Each case gives the prompter's answer and the classes expected afterwards.
    const struct {
        const char* name;
        test::ScriptedPrompter::Answer answer;
        QStringList handedOver; // empty: nothing handed over, the window stays
    } cases[] = {
        { "Escape", test::ScriptedPrompter::Escape, {} },
        { "Nein", MsgResult::No, { "Alle;M 30;" } },
        { "Ja", MsgResult::Yes, { "Alle;M 30;", "Senioren;W 30;" } },
    };
    bool first = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case opens on a new editor. Deleting the previous editor also deletes its windows,
        // since the team-scoring window was found among its descendants.
        if (!first)
            delete &editor(); // the editor of the case before
        first = false;
        TeamScoringWindow* window = openTeamScorings(teamEvent());
        ASSERT_NE(window, nullptr);
        clickRadio(window->m_ageClassModeRadios[1]);
        click(window->m_teamClassesButton);
        QPointer<TeamClassWindow> classes = window->findChild<TeamClassWindow*>();
        ASSERT_TRUE(classes);
        activate(classes);
        click(classes->m_newClassButton);
        type(classes->m_newClassEdit, QStringLiteral("Alle"));
        clickItem(classes->m_individualClassList, 0);
        click(classes->m_addClassesButton);
        click(classes->m_newClassButton);
        type(classes->m_newClassEdit, QStringLiteral("Senioren"));
        // "Senioren" is named with "W 30" marked but not added when "&OK" is clicked.
        clickItem(classes->m_individualClassList, 1);

        prompter.clear();
        prompter.script({ c.answer });
        click(classes->m_okButton);
        EXPECT_EQ(prompter.texts(), QStringList { question });
        deleteClosedWindows();
        // After Escape, the window stays open with the name. The focus goes to the name field, and
        // the team-scoring window still has no classes.
        if (c.handedOver.isEmpty()) {
            ASSERT_TRUE(classes);
            EXPECT_TRUE(classes->isVisible());
            EXPECT_EQ(classes->m_newClassEdit->text(), "Senioren");
            EXPECT_TRUE(classes->m_newClassEdit->isEnabled());
            EXPECT_EQ(QApplication::focusWidget(), classes->m_newClassEdit);
            EXPECT_TRUE(window->Mannschaftsklassen().isEmpty());
        } else {
            // The window may be hidden or already deleted, so both count as closed.
            EXPECT_TRUE(!classes || !classes->isVisible());
            EXPECT_EQ(window->Mannschaftsklassen(), c.handedOver);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Negative list window

TEST_F(TeamScoringWindowTest, NegativeListCancelRestoresItAndLongNamesAreRefused)
{
    TeamScoringWindow* window = openTeamScorings(teamEvent());
    ASSERT_NE(window, nullptr);
    click(window->m_negativeListButton);
    auto* negative = window->findChild<NegativeListWindow*>();
    ASSERT_NE(negative, nullptr);
    activate(negative);
    EXPECT_EQ(negative->windowTitle(), QStringLiteral("Negativliste Mannschaftsbezeichnungen"));
    // The first row is current on opening, so the delete removes "Volkssport".
    EXPECT_EQ(negative->m_entryList->currentRow(), 0);
    click(negative->m_deleteButton);
    // A single space counts as a name and enables adding.
    type(negative->m_clubEdit, QStringLiteral(" "));
    EXPECT_TRUE(negative->m_addButton->isEnabled());
    click(negative->m_addButton);
    // The space is shown as "**Leerzeichen**", and a second one is accepted next to the first.
    EXPECT_EQ(items(negative->m_entryList), QStringList({ "ohne Verein", "**Leerzeichen**", "**Leerzeichen**" }));
    EXPECT_FALSE(negative->m_addButton->isEnabled());
    // "&Abbruch" hands nothing over, so the line keeps its opening value.
    click(negative->m_cancelButton);
    EXPECT_EQ(window->Negativlistenzeile(), QStringLiteral("Volkssport;ohne Verein; ;"));

    deleteClosedWindows();
    click(window->m_negativeListButton);
    negative = window->findChild<NegativeListWindow*>();
    ASSERT_NE(negative, nullptr);
    activate(negative);
    EXPECT_EQ(items(negative->m_entryList), QStringList({ "Volkssport", "ohne Verein", "**Leerzeichen**" }));
    // 41 characters, one more than the limit in the refusal text.
    type(negative->m_clubEdit, QString(41, u'x'));
    tab();
    EXPECT_EQ(prompter.texts(), QStringList({ "Die Vereinsbezeichnung darf nicht länger als 40 Zeichen sein." }));
    EXPECT_EQ(QApplication::focusWidget(), negative->m_clubEdit);
    // The click takes the focus from the edit, whose rule reports the length again, and the button
    // adds nothing.
    click(negative->m_addButton);
    EXPECT_EQ(prompter.texts().size(), 2) << "leaving the field reports again; the button adds nothing";
    EXPECT_EQ(negative->m_entryList->count(), 3);
    negative->m_clubEdit->clear();
    // With the edit empty, "&OK" asks nothing and hands the list over as opened.
    click(negative->m_okButton);
    EXPECT_EQ(window->Negativlistenzeile(), QStringLiteral("Volkssport;ohne Verein; ;")) << "passes unchanged";
}

// "&OK" with a club name typed and not added asks first: Escape keeps the window with the name and
// hands nothing over, "Nein" hands the list over without it, "Ja" adds it and hands it over.
TEST_F(TeamScoringWindowTest, NegativeListOkAsksAboutAClubNameTypedAndNotAdded)
{
    const QString question = QStringLiteral("Die Vereinsbezeichnung \"LG Gast\" wurde noch nicht in die Liste "
                                            "aufgenommen.\n\rMöchten Sie sie hinzufügen?");
    const QString opened = QStringLiteral("Volkssport;ohne Verein; ;");
    const struct {
        const char* name;
        test::ScriptedPrompter::Answer answer;
        QString handedOver; // empty: nothing handed over, the window stays
    } cases[] = {
        { "Escape", test::ScriptedPrompter::Escape, {} },
        { "Nein", MsgResult::No, QStringLiteral("ohne Verein; ;") },
        { "Ja", MsgResult::Yes, QStringLiteral("ohne Verein; ;LG Gast;") },
    };
    bool first = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!first)
            delete &editor(); // the editor of the case before
        first = false;
        TeamScoringWindow* window = openTeamScorings(teamEvent());
        ASSERT_NE(window, nullptr);
        click(window->m_negativeListButton);
        QPointer<NegativeListWindow> negative = window->findChild<NegativeListWindow*>();
        ASSERT_TRUE(negative);
        activate(negative);
        // The delete makes the window's list differ from the team-scoring window's line, so a
        // handed-over list can be told apart.
        click(negative->m_deleteButton); // "Volkssport", selected on opening
        type(negative->m_clubEdit, QStringLiteral("LG Gast"));

        prompter.clear();
        prompter.script({ c.answer });
        click(negative->m_okButton);
        EXPECT_EQ(prompter.texts(), QStringList { question });
        deleteClosedWindows();
        // After Escape, the window stays with "LG Gast" in the edit. Its own list holds the
        // deletion, while the team-scoring window still has the line it was opened with.
        if (c.handedOver.isEmpty()) {
            ASSERT_TRUE(negative);
            EXPECT_TRUE(negative->isVisible());
            EXPECT_EQ(negative->m_clubEdit->text(), "LG Gast");
            EXPECT_EQ(negative->list().line(), "ohne Verein; ;");
            EXPECT_EQ(window->Negativlistenzeile(), opened);
        } else {
            EXPECT_TRUE(!negative || !negative->isVisible());
            EXPECT_EQ(window->Negativlistenzeile(), c.handedOver);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Ways out of the tool windows

// The window system's close of `window`, as its title bar's button sends it.
void titleBarClose(QWidget* window)
{
    // Marking the event spontaneous makes spontaneous() report true, as it does for a close from
    // the window system rather than from QWidget::close(). The event is sent straight to the
    // window through notify.
    QCloseEvent close;
    QSpontaneKeyEvent::setSpontaneous(&close);
    qApp->notify(window, &close);
}

// What the negative list or the team classes hold that "&OK" has not handed over goes on no way
// out unasked but the window's "&Abbruch": Escape, its title bar and the team-scoring window's own
// "&Abbruch" ask, and the safe answer keeps the window with its edit. "Ja" lets it go, and
// nothing is handed over. Nothing edited, Escape closes at once.
TEST_F(TeamScoringWindowTest, TheToolWindowsAskBeforeAnEditGoesOnEveryWayOutButTheirAbbruch)
{
    // For each tool window: how it is opened, how it is edited without handing anything over, a
    // check that the edit is still there, and a check whether the team-scoring window received
    // anything.
    struct ToolWindow {
        const char* name;
        std::function<QWidget*(TeamScoringWindow&)> open; // opened, nothing edited
        std::function<void(QWidget&)> edit;
        std::function<bool(QWidget&)> edited;
        std::function<bool(TeamScoringWindow&)> handedOver;
    };
    // Each tool window is edited so that something is held back from "&OK": the negative list has
    // "LG Gast" added and "TSV" left in its edit, and the team classes hold "Alle" with "M 30".
    const ToolWindow tools[] = {
        { "the negative list",
            [](TeamScoringWindow& w) -> QWidget* {
                click(w.m_negativeListButton);
                return w.findChild<NegativeListWindow*>();
            },
            [](QWidget& t) {
                auto& n = static_cast<NegativeListWindow&>(t);
                type(n.m_clubEdit, QStringLiteral("LG Gast"));
                click(n.m_addButton);
                type(n.m_clubEdit, QStringLiteral("TSV"));
            },
            [](QWidget& t) {
                auto& n = static_cast<NegativeListWindow&>(t);
                return n.list().line() == u"Volkssport;ohne Verein; ;LG Gast;" && n.m_clubEdit->text() == u"TSV";
            },
            [](TeamScoringWindow& w) { return w.Negativlistenzeile() != u"Volkssport;ohne Verein; ;"; } },
        { "the team classes",
            [](TeamScoringWindow& w) -> QWidget* {
                clickRadio(w.m_ageClassModeRadios[1]);
                click(w.m_teamClassesButton);
                return w.findChild<TeamClassWindow*>();
            },
            [](QWidget& t) {
                auto& c = static_cast<TeamClassWindow&>(t);
                click(c.m_newClassButton);
                type(c.m_newClassEdit, QStringLiteral("Alle"));
                clickItem(c.m_individualClassList, 0);
                click(c.m_addClassesButton);
            },
            [](QWidget& t) { return static_cast<TeamClassWindow&>(t).draft().lines() == QStringList { "Alle;M 30;" }; },
            [](TeamScoringWindow& w) { return !w.Mannschaftsklassen().isEmpty(); } },
    };
    bool first = true;
    for (const ToolWindow& tool : tools) {
        SCOPED_TRACE(tool.name);
        // Each tool window is tried on a new editor, so the earlier one is deleted first.
        if (!first)
            delete &editor(); // the editor of the window before
        first = false;
        TeamScoringWindow* window = openTeamScorings(teamEvent());
        ASSERT_NE(window, nullptr);
        QPointer<QWidget> t = tool.open(*window);
        ASSERT_TRUE(t);
        activate(t);
        prompter.clear();
        // Escape goes to the focused widget, or to the window when nothing inside has the focus.
        // With nothing edited it closes the window without a question.
        QTest::keyClick(t->focusWidget() ? t->focusWidget() : t.data(), Qt::Key_Escape);
        EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(u'|').toStdString();
        deleteClosedWindows();
        EXPECT_FALSE(t);

        t = tool.open(*window);
        ASSERT_TRUE(t);
        activate(t);
        // The edit has to hold before the ways out are tried, or the later checks would prove
        // nothing.
        tool.edit(*t);
        ASSERT_TRUE(tool.edited(*t));
        // Three ways out that should all ask the same question and keep the window when it is
        // answered with Escape.
        const struct {
            const char* way;
            std::function<void()> act;
        } ways[] = {
            { "Escape", [&t] { QTest::keyClick(t->focusWidget() ? t->focusWidget() : t.data(), Qt::Key_Escape); } },
            { "the title bar", [&t] { titleBarClose(t); } },
            { "the team-scoring window's Abbruch", [window] { click(window->m_cancelButton); } },
        };
        for (const auto& way : ways) {
            SCOPED_TRACE(way.way);
            activate(t);
            prompter.clear();
            // Escape takes the question's safe answer, which the next check expects to be "Nein",
            // so the window, the team-scoring window and the edit all stay.
            prompter.script({ test::ScriptedPrompter::Escape });
            way.act();
            ASSERT_EQ(prompter.texts(), QStringList { kDropTypedInputQuestion });
            EXPECT_EQ(prompter.prompts().first().safe, MsgResult::No);
            deleteClosedWindows();
            ASSERT_TRUE(t);
            EXPECT_TRUE(t->isVisible());
            EXPECT_TRUE(window->isVisible());
            EXPECT_TRUE(tool.edited(*t));
        }

        // "Ja": the edit goes, and nothing is handed over.
        prompter.clear();
        // "Ja" lets the edit go: the window closes and is deleted, and the team-scoring window
        // receives nothing.
        prompter.script({ MsgResult::Yes });
        QTest::keyClick(t->focusWidget() ? t->focusWidget() : t.data(), Qt::Key_Escape);
        EXPECT_EQ(prompter.texts(), QStringList { kDropTypedInputQuestion });
        deleteClosedWindows();
        EXPECT_FALSE(t);
        EXPECT_FALSE(tool.handedOver(*window));
    }
}

} // namespace
