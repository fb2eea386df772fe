// The page "Sonderwertungen" of the event editor driven through its widgets: clicking the named
// buttons and check boxes, typing the name, answering prompts through the scripted prompter, and
// saving through the editor's own button.
#include "core/event_document.h"
#include "core/shared_state.h"
#include "core/text_file.h"
#include "registration/ui/event_editor/event_editor.h"
#include "registration/ui/event_editor/event_editor_special_scorings_page.h"
#include "tests/support/temp_program_folder.h"
#include "tests/support/test_session.h"

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace velocan;
using Prompt = test::ScriptedPrompter::Prompt;

namespace {

// Tab index of the page "Sonderwertungen" in the editor's m_pageTabs. openPage switches to it and
// checks that the switch took effect.
constexpr int SpecialScoringPage = 3;

// A plain left click at the widget's centre, which is where QTest clicks when no position is
// given.
void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }

// A radio button reacts on its indicator and caption only, not on the whole stretched widget.
void clickRadio(QRadioButton* button)
{
    // The x offset of 8 puts the click near the left edge, and y is the vertical middle. For a
    // button 20 pixels high the click lands at (8, 10).
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
}

void clickEntry(QListWidget* list, int row)
{
    // The click goes to the viewport because visualItemRect returns viewport coordinates. A click
    // on the list widget itself would be shifted by its frame.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

// A double click as a user makes it: the first click presses the entry, the second is the double click.
void doubleClickEntry(QListWidget* list, int row)
{
    // Both clicks use the same point, so the second one counts as a double click on the same
    // entry.
    const QPoint at = list->visualItemRect(list->item(row)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

// Clicks the check box of a check list's entry, found by its text (without the leading blanks).
void clickCheck(QListWidget* list, const QString& name)
{
    // Entries carry three leading blanks, so the search text gets them back before the exact
    // match. Exactly one entry must match; otherwise the helper stops before clicking.
    const QList<QListWidgetItem*> found = list->findItems(QStringLiteral("   ") + name, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << name.toStdString();
    // Builds the style option as the view would paint this entry, so the style can report where it
    // draws the check indicator. A click at the entry's centre would hit the text, not the box.
    QStyleOptionViewItem option;
    option.initFrom(list->viewport());
    option.rect = list->visualItemRect(found.first());
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    option.text = found.first()->text();
    // option.rect is already in viewport coordinates, so the indicator rect returned here can be
    // clicked on the viewport directly.
    const QRect box = list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box.center());
}

// Returns the texts of all entries in list order, each with its three leading blanks removed by
// mid(3).
QStringList entries(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts.append(list->item(i)->text().mid(3));
    return texts;
}

// Uses the same trimming but keeps only entries that are fully checked. Partially checked entries
// are left out.
QStringList checked(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->checkState() == Qt::Checked)
            texts.append(list->item(i)->text().mid(3));
    }
    return texts;
}

// Joins the fields with ';' and appends one more ';', so the last field also ends with a
// separator. `marks` holds the scoring marks as the saved file shows them, for example "[1]$".
QString participant(const QString& number, const QString& competition, const QString& ageClass, const QString& marks,
    const QString& club = QStringLiteral("TV Ost"))
{
    return QStringList({ number, "Eva", "Fink", club, "1990", competition, ageClass, "99:99:99,99", marks, "0", "0",
                           "00,00{00,00}", "GER", "-1", "", "", "", "", "0", "0" })
               .join(u';')
        + u';';
}

// Two competitions, "10 km" with a team scoring of the team classes "Team M" and "Team W", and
// the special scorings [1] "Firmenlauf" (10 km) and [2] "Kurz" (5 km), each with participants.
QStringList scoringEvent(const QStringList& scorings
    = { "[1]", "Firmenlauf", "10 km;", "M 30;W 30;", "[-------]", "[2]", "Kurz", "5 km;", "M 30;", "[-------]" })
{
    // Puts `scorings` between "[Sonderwertung]" and "[Mannschaftswertung]". Passing {} gives an
    // event without special scorings. Participant 202 carries no scoring mark.
    return QStringList { "VELOCAN - WETTKAMPFDATEI[10]", "[Veranstaltung]", "Lauf", "Verein", "Ort", "01.05.2024", "0",
        "0", "False;0", "0", "0", "[Altersklassenmapping]", "[Startgeldsaetze]", "[Startgeldkorrektur]",
        "[Nummernkreise]", "False", "10 km;", "5 km;", "[Klassen]", "M 30", "30", "39", "1", "W 30", "30", "39", "0",
        "[Wettbewerbe]", "10 km", "1;0;0;00:00;0;", "0:00:00,0;0;0;", "M 30", "W 30", "[----------]", "5 km",
        "1;0;0;00:00;0;", "0:00:00,0;0;0;", "M 30", "[----------]", "[Sonderwertung]" }
    + scorings
        + QStringList { "[Mannschaftswertung]", "10 km", "0", "0", "1", "3;5;5;0;", "Team M;M 30;", "Team W;W 30;",
              "[-----]", "[Negativliste]", "Volkssport;ohne Verein; ;", "[Teilnehmer]",
              participant("101", "10 km", "M 30", "[1]$"),
              // A club named like the other competition.
              participant("102", "10 km", "W 30", "[1]$", "5 km"), participant("201", "5 km", "M 30", "[2]$"),
              participant("202", "5 km", "M 30", ""), "[Ende]" };
}

class SpecialScoringsPageTest : public ::testing::Test {
protected:
    // Points the data folder and the program path at the temporary folder, so anything the editor
    // reads or writes stays inside it.
    void SetUp() override
    {
        state.Datenordner = folder.path();
        state.ProgrammPfad = folder.path();
    }
    // m_editor is a QPointer, so if the editor is already gone, data() is null and the delete does
    // nothing.
    void TearDown() override { delete m_editor.data(); }

    // Makes `lines` the current event and opens the editor on its page "Sonderwertungen".
    SpecialScoringsPage& openPage(const QStringList& lines)
    {
        // The file is written, made current and its participants loaded before the editor is
        // created, so the editor opens on this event.
        EXPECT_TRUE(textfile::writeLines(path, lines).ok());
        document.setEvent(path);
        EXPECT_TRUE(document.TeilnehmerLaden().ok());
        // The same timing system and edit mode are set for every test, before the editor is built.
        state.Zeitmesssystem = TimingSystem::BrindleSeriell;
        state.Bearbeitungsmodus = EventEditorMode::AktuelleVeranstaltung;
        m_editor = new EventEditor(services.session);
        m_editor->show();
        m_editor->activateWindow();
        // The window must be active because the helpers send real mouse and key events and the
        // tests compare QApplication::focusWidget.
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_editor.data()));
        m_editor->m_pageTabs->setCurrentIndex(SpecialScoringPage);
        EXPECT_EQ(m_editor->m_pageTabs->currentIndex(), SpecialScoringPage);
        // The returned page belongs to the editor and stays valid until TearDown deletes the
        // editor.
        return m_editor->specialScoringsPage();
    }
    EventEditor& editor() { return *m_editor; }

    // Enters a new scoring through the widgets and stores it.
    static void createScoring(
        SpecialScoringsPage& page, const QString& name, int kind, const QString& competition, const QString& cls)
    {
        // Goes through new mode, then name, kind, one competition, one class, then store. `kind`
        // indexes m_kindRadios: 0 is the individual kind and 1 the team kind, as the tests use
        // them.
        click(page.m_newScoringButton);
        QTest::keyClicks(page.m_nameEdit, name);
        clickRadio(page.m_kindRadios[kind]);
        clickCheck(page.m_competitionChecks, competition);
        clickCheck(page.m_classChecks, cls);
        click(page.m_storeButton);
    }

    // Keeps only the message boxes among the prompts the scripted prompter recorded, in the order
    // they were shown.
    QList<Prompt> boxes() const
    {
        QList<Prompt> shown;
        for (const Prompt& p : services.prompter.prompts())
            if (p.kind == Prompt::Kind::Message)
                shown.append(p);
        return shown;
    }

    // The folder is declared before `path`, so it already exists when `path` is initialised from
    // it.
    test::TempProgramFolder folder;
    test::TestSession services;
    // These are references into `services` and stay valid for the fixture's whole life.
    test::ScriptedPrompter& prompter = services.prompter;
    SharedState& state = services.state();
    EventDocument& document = services.document();
    const QString path = folder.file(QStringLiteral("Lauf.vca"));

private:
    // The QPointer turns null if the editor is deleted elsewhere, which lets TearDown delete it
    // unconditionally.
    QPointer<EventEditor> m_editor;
};

} // namespace

TEST_F(SpecialScoringsPageTest, CreateChangeKindDeleteAndSaveKeepTheMarksInStep)
{
    // The event has "Firmenlauf" on 10 km for M 30 and W 30, and "Kurz" on 5 km for M 30.
    SpecialScoringsPage& page = openPage(scoringEvent());

    // Opening shows the first scoring, every input greyed.
    EXPECT_EQ(entries(page.m_scoringList), QStringList({ "Firmenlauf", "Kurz" }));
    EXPECT_EQ(page.m_scoringList->currentRow(), 0);
    EXPECT_EQ(page.m_nameEdit->text(), "Firmenlauf");
    EXPECT_FALSE(page.m_nameEdit->isEnabled());
    // The greyed state is checked through the name field's base colour as well as isEnabled.
    EXPECT_EQ(page.m_nameEdit->palette().color(QPalette::Base), QColor(0xE6, 0xE6, 0xE6));
    EXPECT_TRUE(page.m_kindRadios[0]->isChecked());
    EXPECT_FALSE(page.m_kindGroup->isEnabled());
    // These two lists show the competitions and classes of the selected scoring, while the check
    // lists are the inputs.
    EXPECT_EQ(entries(page.m_scoringCompetitionList), QStringList({ "10 km" }));
    EXPECT_EQ(entries(page.m_scoringClassList), QStringList({ "M 30", "W 30" }));
    EXPECT_EQ(checked(page.m_competitionChecks), QStringList({ "10 km" }));
    EXPECT_EQ(checked(page.m_classChecks), QStringList({ "M 30", "W 30" }));
    EXPECT_FALSE(page.m_competitionChecks->isEnabled());
    EXPECT_TRUE(page.m_deleteButton->isEnabled());
    EXPECT_TRUE(page.m_changeButton->isEnabled());
    EXPECT_FALSE(page.m_storeButton->isEnabled());

    // Two new scorings: a team scoring of "10 km" and an individual one of "5 km".
    click(page.m_newScoringButton);
    // The new button puts the page into new mode, which NeueSonderwertung reports. The button then
    // stays disabled until the scoring is stored.
    EXPECT_TRUE(page.NeueSonderwertung());
    EXPECT_FALSE(page.m_newScoringButton->isEnabled());
    EXPECT_EQ(page.m_storeButton->text(), QStringLiteral("&Hinzufügen >>>"));
    EXPECT_FALSE(page.m_storeButton->isEnabled()) << "nothing to store before a competition is checked";
    QTest::keyClicks(page.m_nameEdit, QStringLiteral("Teamwertung"));
    clickRadio(page.m_kindRadios[1]);
    clickCheck(page.m_competitionChecks, QStringLiteral("5 km"));
    // Checking "5 km" while the team kind is chosen shows an information box at once, because the
    // event has a team scoring only for 10 km.
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes().first().text,
        QStringLiteral("Sie haben für den ausgewählten Wettbewerb keine Mannschaftswertungen angelegt.\nDie weitere "
                       "Verarbeitung wird abgebrochen."));
    EXPECT_EQ(boxes().first().type, MsgType::Information);
    EXPECT_FALSE(page.m_storeButton->isEnabled());
    // Cleared so that later boxes() counts start from zero.
    prompter.clear();
    // Checking a second competition replaces the first one. The class check list then offers the
    // team classes of 10 km instead of age classes.
    clickCheck(page.m_competitionChecks, QStringLiteral("10 km"));
    EXPECT_EQ(checked(page.m_competitionChecks), QStringList({ "10 km" })) << "one competition at most";
    EXPECT_EQ(entries(page.m_classChecks), QStringList({ "Team M", "Team W" }));
    EXPECT_TRUE(page.m_storeButton->isEnabled());
    clickCheck(page.m_classChecks, QStringLiteral("Team M"));
    click(page.m_storeButton);
    EXPECT_EQ(entries(page.m_scoringList), QStringList({ "Firmenlauf", "Kurz", "Teamwertung" }));
    // The stored scoring is appended to the list and selected, and the page leaves new mode.
    EXPECT_EQ(page.m_scoringList->currentRow(), 2);
    EXPECT_EQ(entries(page.m_scoringClassList), QStringList({ "Team M" }));
    EXPECT_FALSE(page.m_storeButton->isEnabled());
    EXPECT_TRUE(page.m_newScoringButton->isEnabled());
    // The second new scoring is an individual one on 5 km. Adding either scoring marks the event
    // as changed.
    createScoring(page, QStringLiteral("Senioren"), 0, QStringLiteral("5 km"), QStringLiteral("M 30"));
    EXPECT_EQ(entries(page.m_scoringList).last(), "Senioren");
    EXPECT_TRUE(editor().model().VeranstaltungGeaendert());

    // "Firmenlauf" becomes a team scoring; its participants move along to the new id.
    clickEntry(page.m_scoringList, 0);
    click(page.m_changeButton);
    EXPECT_FALSE(page.NeueSonderwertung());
    EXPECT_EQ(page.m_storeButton->text(), QStringLiteral("&Ändern >>>"));
    EXPECT_TRUE(page.m_nameEdit->isEnabled());
    // With the team kind chosen, the class check list shows team classes. "Team W" becomes
    // Firmenlauf's only class.
    clickRadio(page.m_kindRadios[1]);
    clickCheck(page.m_classChecks, QStringLiteral("Team W"));
    click(page.m_storeButton);
    EXPECT_TRUE(page.m_kindRadios[1]->isChecked());
    EXPECT_EQ(entries(page.m_scoringClassList), QStringList({ "Team W" }));

    // "Kurz" goes; the scorings behind it move up.
    clickEntry(page.m_scoringList, 1);
    click(page.m_deleteButton);
    ASSERT_FALSE(boxes().isEmpty());
    EXPECT_EQ(boxes().last().text, QStringLiteral("Möchten Sie die ausgewählte Sonderwertung wirklich löschen?"));
    EXPECT_EQ(boxes().last().type, MsgType::Confirmation);
    EXPECT_EQ(entries(page.m_scoringList), QStringList({ "Firmenlauf", "Teamwertung", "Senioren" }));
    // After row 1 is deleted, the selection goes to row 0.
    EXPECT_EQ(page.m_scoringList->currentRow(), 0);
    // Since the clear that followed the information box, the delete confirmation is the only box
    // shown.
    EXPECT_EQ(boxes().size(), 1) << prompter.texts().join(u'|').toStdString();

    // Apply writes the event file. The lines between "[Sonderwertung]" and "[Mannschaftswertung]"
    // are then compared one by one.
    click(editor().m_applyButton);
    QStringList saved;
    ASSERT_TRUE(textfile::readLines(path, saved).ok());
    const qsizetype from = saved.indexOf("[Sonderwertung]");
    const qsizetype to = saved.indexOf("[Mannschaftswertung]");
    // The saved order follows the list. The two team scorings carry [1001] and [1002], "Senioren"
    // keeps [3], and "Kurz"'s [2] is gone.
    EXPECT_EQ(saved.mid(from + 1, to - from - 1),
        QStringList({ "[1001]", "Firmenlauf", "10 km;", "Team W;", "[-------]", "[1002]", "Teamwertung", "10 km;",
            "Team M;", "[-------]", "[3]", "Senioren", "5 km;", "M 30;", "[-------]" }));
    // The marks follow their scoring: the [1] of 101 and 102 becomes [1001], and 201 loses [2]
    // together with "Kurz". 102's club "5 km" stays as it was.
    EXPECT_TRUE(saved.contains(participant("101", "10 km", "M 30", "[1001]$")));
    EXPECT_TRUE(saved.contains(participant("102", "10 km", "W 30", "[1001]$", "5 km")));
    EXPECT_TRUE(saved.contains(participant("201", "5 km", "M 30", "")));
    EXPECT_TRUE(saved.contains(participant("202", "5 km", "M 30", "")));
    // Saving clears the editor's changed flag.
    EXPECT_FALSE(editor().model().VeranstaltungGeaendert());
}

TEST_F(SpecialScoringsPageTest, StoreRefusesInTheOrderOfItsChecksAndFocusesTheField)
{
    // New mode with "5 km" checked enables the store button even though name, kind and class are
    // still missing.
    SpecialScoringsPage& page = openPage(scoringEvent());
    click(page.m_newScoringButton);
    clickCheck(page.m_competitionChecks, QStringLiteral("5 km"));
    ASSERT_TRUE(page.m_storeButton->isEnabled());

    // Each step adds one more input and then clicks store. The checks run in a fixed order (name,
    // kind, class, uniqueness), so each step expects the next check in that order to refuse.
    struct Step {
        const char* what;
        std::function<void()> input;
        const char* message;
        QWidget* focus;
    };
    // The last step fails because "Kurz" already exists. The kind step expects the focus on the
    // first radio button.
    const Step steps[] = {
        { "no name", [] {}, "Sie müssen eine Bezeichnung für die Sonderwertung angeben.", page.m_nameEdit },
        { "no kind", [&] { QTest::keyClicks(page.m_nameEdit, QStringLiteral("Kurz")); },
            "Bitte geben Sie an, ob Sie die Sonderwertung innerhalb der Einzelwertung oder innerhalb der "
            "Mannschaftswertung anlegen möchten.",
            page.m_kindRadios[0] },
        { "no class", [&] { clickRadio(page.m_kindRadios[0]); },
            "Sie müssen mindestens eine Altersklasse für die Sonderwertung angeben.", page.m_classChecks },
        { "taken name", [&] { clickCheck(page.m_classChecks, QStringLiteral("M 30")); },
            "Eine Sonderwertung mit der angegebenen Bezeichnung existiert bereits.", page.m_nameEdit },
    };
    for (const Step& step : steps) {
        step.input();
        // The beep count is taken before each click, so every refusal must beep exactly once.
        const int before = services.sound.beeps();
        click(page.m_storeButton);
        ASSERT_FALSE(boxes().isEmpty()) << step.what;
        EXPECT_EQ(boxes().last().text, QString::fromUtf8(step.message)) << step.what;
        EXPECT_EQ(boxes().last().type, MsgType::Error) << step.what;
        EXPECT_EQ(services.sound.beeps(), before + 1) << step.what;
        EXPECT_EQ(QApplication::focusWidget(), step.focus) << step.what;
        // A refusal never leaves new mode, so the inputs from earlier steps stay in place.
        EXPECT_TRUE(page.NeueSonderwertung()) << step.what << ": the page stays in new mode";
    }
    // None of the refused attempts added a scoring.
    EXPECT_EQ(entries(page.m_scoringList), QStringList({ "Firmenlauf", "Kurz" }));

    // A team scoring of a competition without one is refused when the kind is chosen, and the
    // individual kind makes storing possible again.
    prompter.clear();
    // The team kind with "5 km" checked brings up the same information box as in the first test
    // and disables storing.
    clickRadio(page.m_kindRadios[1]);
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes().first().text,
        QStringLiteral("Sie haben für den ausgewählten Wettbewerb keine Mannschaftswertungen angelegt.\nDie weitere "
                       "Verarbeitung wird abgebrochen."));
    EXPECT_EQ(boxes().first().type, MsgType::Information);
    EXPECT_FALSE(page.m_storeButton->isEnabled());
    // Switching back to the individual kind enables storing again, without a new box.
    clickRadio(page.m_kindRadios[0]);
    EXPECT_TRUE(page.m_storeButton->isEnabled());

    // A double click on the entry still selected leaves the new scoring and changes the stored one,
    // starting from what it holds; the name of another scoring is refused there too.
    doubleClickEntry(page.m_scoringList, 0);
    EXPECT_FALSE(page.NeueSonderwertung());
    EXPECT_EQ(page.m_nameEdit->text(), "Firmenlauf");
    // selectAll lets the typed text replace "Firmenlauf". The store is then refused because "Kurz"
    // belongs to the other scoring.
    page.m_nameEdit->selectAll();
    QTest::keyClicks(page.m_nameEdit, QStringLiteral("Kurz"));
    click(page.m_storeButton);
    EXPECT_EQ(
        boxes().last().text, QStringLiteral("Eine Sonderwertung mit der angegebenen Bezeichnung existiert bereits."));
    // Neither scoring was renamed or added.
    EXPECT_EQ(entries(page.m_scoringList), QStringList({ "Firmenlauf", "Kurz" }));
}

TEST_F(SpecialScoringsPageTest, WithoutScoringsNothingCanBeChangedOrDeleted)
{
    // With no scorings, the competition check list still offers every competition of the event,
    // and opening shows no prompt.
    SpecialScoringsPage& page = openPage(scoringEvent({}));
    EXPECT_EQ(page.m_scoringList->count(), 0);
    EXPECT_EQ(entries(page.m_competitionChecks), QStringList({ "10 km", "5 km" }));
    EXPECT_FALSE(page.m_deleteButton->isEnabled());
    EXPECT_FALSE(page.m_changeButton->isEnabled());
    EXPECT_TRUE(page.m_newScoringButton->isEnabled());
    EXPECT_TRUE(prompter.prompts().isEmpty());
}
