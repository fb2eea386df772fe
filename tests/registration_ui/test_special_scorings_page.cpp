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

constexpr int SpecialScoringPage = 3;

void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }

// A radio button reacts on its indicator and caption only, not on the whole stretched widget.
void clickRadio(QRadioButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
}

void clickEntry(QListWidget* list, int row)
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

// A double click as a user makes it: the first click presses the entry, the second is the double click.
void doubleClickEntry(QListWidget* list, int row)
{
    const QPoint at = list->visualItemRect(list->item(row)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

// Clicks the check box of a check list's entry, found by its text (without the leading blanks).
void clickCheck(QListWidget* list, const QString& name)
{
    const QList<QListWidgetItem*> found = list->findItems(QStringLiteral("   ") + name, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << name.toStdString();
    QStyleOptionViewItem option;
    option.initFrom(list->viewport());
    option.rect = list->visualItemRect(found.first());
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    option.text = found.first()->text();
    const QRect box = list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box.center());
}

QStringList entries(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts.append(list->item(i)->text().mid(3));
    return texts;
}

QStringList checked(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->checkState() == Qt::Checked)
            texts.append(list->item(i)->text().mid(3));
    }
    return texts;
}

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
    void SetUp() override
    {
        state.Datenordner = folder.path();
        state.ProgrammPfad = folder.path();
    }
    void TearDown() override { delete m_editor.data(); }

    // Makes `lines` the current event and opens the editor on its page "Sonderwertungen".
    SpecialScoringsPage& openPage(const QStringList& lines)
    {
        EXPECT_TRUE(textfile::writeLines(path, lines).ok());
        document.setEvent(path);
        EXPECT_TRUE(document.TeilnehmerLaden().ok());
        state.Zeitmesssystem = 0;
        state.Bearbeitungsmodus = EventEditor::AktuelleVeranstaltung;
        m_editor = new EventEditor(services.session);
        m_editor->show();
        m_editor->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_editor.data()));
        m_editor->TabbedNotebook1->setCurrentIndex(SpecialScoringPage);
        EXPECT_EQ(m_editor->TabbedNotebook1->currentIndex(), SpecialScoringPage);
        return m_editor->specialScoringsPage();
    }
    EventEditor& editor() { return *m_editor; }

    // Enters a new scoring through the widgets and stores it.
    static void createScoring(
        SpecialScoringsPage& page, const QString& name, int kind, const QString& competition, const QString& cls)
    {
        click(page.Button11);
        QTest::keyClicks(page.Edit10, name);
        clickRadio(page.RadioItems[kind]);
        clickCheck(page.CheckListBox1, competition);
        clickCheck(page.CheckListBox2, cls);
        click(page.Button6);
    }

    QList<Prompt> boxes() const
    {
        QList<Prompt> shown;
        for (const Prompt& p : services.prompter.prompts())
            if (p.kind == Prompt::Kind::Message)
                shown.append(p);
        return shown;
    }

    test::TempProgramFolder folder;
    test::TestSession services;
    test::ScriptedPrompter& prompter = services.prompter;
    SharedState& state = services.state();
    EventDocument& document = services.document();
    const QString path = folder.file(QStringLiteral("Lauf.vca"));

private:
    QPointer<EventEditor> m_editor;
};

} // namespace

TEST_F(SpecialScoringsPageTest, CreateChangeKindDeleteAndSaveKeepTheMarksInStep)
{
    SpecialScoringsPage& page = openPage(scoringEvent());

    // Opening shows the first scoring, every input greyed.
    EXPECT_EQ(entries(page.ListBox6), QStringList({ "Firmenlauf", "Kurz" }));
    EXPECT_EQ(page.ListBox6->currentRow(), 0);
    EXPECT_EQ(page.Edit10->text(), "Firmenlauf");
    EXPECT_FALSE(page.Edit10->isEnabled());
    EXPECT_EQ(page.Edit10->palette().color(QPalette::Base), QColor(0xE6, 0xE6, 0xE6));
    EXPECT_TRUE(page.RadioItems[0]->isChecked());
    EXPECT_FALSE(page.RadioGroup2->isEnabled());
    EXPECT_EQ(entries(page.ListBox7), QStringList({ "10 km" }));
    EXPECT_EQ(entries(page.ListBox8), QStringList({ "M 30", "W 30" }));
    EXPECT_EQ(checked(page.CheckListBox1), QStringList({ "10 km" }));
    EXPECT_EQ(checked(page.CheckListBox2), QStringList({ "M 30", "W 30" }));
    EXPECT_FALSE(page.CheckListBox1->isEnabled());
    EXPECT_TRUE(page.BitBtn4->isEnabled());
    EXPECT_TRUE(page.BitBtn5->isEnabled());
    EXPECT_FALSE(page.Button6->isEnabled());

    // Two new scorings: a team scoring of "10 km" and an individual one of "5 km".
    click(page.Button11);
    EXPECT_TRUE(page.NeueSonderwertung());
    EXPECT_FALSE(page.Button11->isEnabled());
    EXPECT_EQ(page.Button6->text(), QStringLiteral("&Hinzufügen >>>"));
    EXPECT_FALSE(page.Button6->isEnabled()) << "nothing to store before a competition is checked";
    QTest::keyClicks(page.Edit10, QStringLiteral("Teamwertung"));
    clickRadio(page.RadioItems[1]);
    clickCheck(page.CheckListBox1, QStringLiteral("5 km"));
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes().first().text,
        QStringLiteral("Sie haben für den ausgewählten Wettbewerb keine Mannschaftswertungen angelegt.\nDie weitere "
                       "Verarbeitung wird abgebrochen."));
    EXPECT_EQ(boxes().first().type, MsgType::Information);
    EXPECT_FALSE(page.Button6->isEnabled());
    prompter.clear();
    clickCheck(page.CheckListBox1, QStringLiteral("10 km"));
    EXPECT_EQ(checked(page.CheckListBox1), QStringList({ "10 km" })) << "one competition at most";
    EXPECT_EQ(entries(page.CheckListBox2), QStringList({ "Team M", "Team W" }));
    EXPECT_TRUE(page.Button6->isEnabled());
    clickCheck(page.CheckListBox2, QStringLiteral("Team M"));
    click(page.Button6);
    EXPECT_EQ(entries(page.ListBox6), QStringList({ "Firmenlauf", "Kurz", "Teamwertung" }));
    EXPECT_EQ(page.ListBox6->currentRow(), 2);
    EXPECT_EQ(entries(page.ListBox8), QStringList({ "Team M" }));
    EXPECT_FALSE(page.Button6->isEnabled());
    EXPECT_TRUE(page.Button11->isEnabled());
    createScoring(page, QStringLiteral("Senioren"), 0, QStringLiteral("5 km"), QStringLiteral("M 30"));
    EXPECT_EQ(entries(page.ListBox6).last(), "Senioren");
    EXPECT_TRUE(editor().model().VeranstaltungGeaendert());

    // "Firmenlauf" becomes a team scoring; its participants move along to the new id.
    clickEntry(page.ListBox6, 0);
    click(page.BitBtn5);
    EXPECT_FALSE(page.NeueSonderwertung());
    EXPECT_EQ(page.Button6->text(), QStringLiteral("&Ändern >>>"));
    EXPECT_TRUE(page.Edit10->isEnabled());
    clickRadio(page.RadioItems[1]);
    clickCheck(page.CheckListBox2, QStringLiteral("Team W"));
    click(page.Button6);
    EXPECT_TRUE(page.RadioItems[1]->isChecked());
    EXPECT_EQ(entries(page.ListBox8), QStringList({ "Team W" }));

    // "Kurz" goes; the scorings behind it move up.
    clickEntry(page.ListBox6, 1);
    click(page.BitBtn4);
    ASSERT_FALSE(boxes().isEmpty());
    EXPECT_EQ(boxes().last().text, QStringLiteral("Möchten Sie die ausgewählte Sonderwertung wirklich löschen?"));
    EXPECT_EQ(boxes().last().type, MsgType::Confirmation);
    EXPECT_EQ(entries(page.ListBox6), QStringList({ "Firmenlauf", "Teamwertung", "Senioren" }));
    EXPECT_EQ(page.ListBox6->currentRow(), 0);
    EXPECT_EQ(boxes().size(), 1) << prompter.texts().join(u'|').toStdString();

    click(editor().BitBtn1);
    QStringList saved;
    ASSERT_TRUE(textfile::readLines(path, saved).ok());
    const qsizetype from = saved.indexOf("[Sonderwertung]");
    const qsizetype to = saved.indexOf("[Mannschaftswertung]");
    EXPECT_EQ(saved.mid(from + 1, to - from - 1),
        QStringList({ "[1001]", "Firmenlauf", "10 km;", "Team W;", "[-------]", "[1002]", "Teamwertung", "10 km;",
            "Team M;", "[-------]", "[3]", "Senioren", "5 km;", "M 30;", "[-------]" }));
    EXPECT_TRUE(saved.contains(participant("101", "10 km", "M 30", "[1001]$")));
    EXPECT_TRUE(saved.contains(participant("102", "10 km", "W 30", "[1001]$", "5 km")));
    EXPECT_TRUE(saved.contains(participant("201", "5 km", "M 30", "")));
    EXPECT_TRUE(saved.contains(participant("202", "5 km", "M 30", "")));
    EXPECT_FALSE(editor().model().VeranstaltungGeaendert());
}

TEST_F(SpecialScoringsPageTest, StoreRefusesInTheOrderOfItsChecksAndFocusesTheField)
{
    SpecialScoringsPage& page = openPage(scoringEvent());
    click(page.Button11);
    clickCheck(page.CheckListBox1, QStringLiteral("5 km"));
    ASSERT_TRUE(page.Button6->isEnabled());

    struct Step {
        const char* what;
        std::function<void()> input;
        const char* message;
        QWidget* focus;
    };
    const Step steps[] = {
        { "no name", [] {}, "Sie müssen eine Bezeichnung für die Sonderwertung angeben.", page.Edit10 },
        { "no kind", [&] { QTest::keyClicks(page.Edit10, QStringLiteral("Kurz")); },
            "Bitte geben Sie an, ob Sie die Sonderwertung innerhalb der Einzelwertung oder innerhalb der "
            "Mannschaftswertung anlegen möchten.",
            page.RadioItems[0] },
        { "no class", [&] { clickRadio(page.RadioItems[0]); },
            "Sie müssen mindestens eine Altersklasse für die Sonderwertung angeben.", page.CheckListBox2 },
        { "taken name", [&] { clickCheck(page.CheckListBox2, QStringLiteral("M 30")); },
            "Eine Sonderwertung mit der angegebenen Bezeichnung existiert bereits.", page.Edit10 },
    };
    for (const Step& step : steps) {
        step.input();
        const int before = services.sound.beeps();
        click(page.Button6);
        ASSERT_FALSE(boxes().isEmpty()) << step.what;
        EXPECT_EQ(boxes().last().text, QString::fromUtf8(step.message)) << step.what;
        EXPECT_EQ(boxes().last().type, MsgType::Error) << step.what;
        EXPECT_EQ(services.sound.beeps(), before + 1) << step.what;
        EXPECT_EQ(QApplication::focusWidget(), step.focus) << step.what;
        EXPECT_TRUE(page.NeueSonderwertung()) << step.what << ": the page stays in new mode";
    }
    EXPECT_EQ(entries(page.ListBox6), QStringList({ "Firmenlauf", "Kurz" }));

    // A team scoring of a competition without one is refused when the kind is chosen, and the
    // individual kind makes storing possible again.
    prompter.clear();
    clickRadio(page.RadioItems[1]);
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes().first().text,
        QStringLiteral("Sie haben für den ausgewählten Wettbewerb keine Mannschaftswertungen angelegt.\nDie weitere "
                       "Verarbeitung wird abgebrochen."));
    EXPECT_EQ(boxes().first().type, MsgType::Information);
    EXPECT_FALSE(page.Button6->isEnabled());
    clickRadio(page.RadioItems[0]);
    EXPECT_TRUE(page.Button6->isEnabled());

    // A double click on the entry still selected leaves the new scoring and changes the stored one,
    // starting from what it holds; the name of another scoring is refused there too.
    doubleClickEntry(page.ListBox6, 0);
    EXPECT_FALSE(page.NeueSonderwertung());
    EXPECT_EQ(page.Edit10->text(), "Firmenlauf");
    page.Edit10->selectAll();
    QTest::keyClicks(page.Edit10, QStringLiteral("Kurz"));
    click(page.Button6);
    EXPECT_EQ(
        boxes().last().text, QStringLiteral("Eine Sonderwertung mit der angegebenen Bezeichnung existiert bereits."));
    EXPECT_EQ(entries(page.ListBox6), QStringList({ "Firmenlauf", "Kurz" }));
}

TEST_F(SpecialScoringsPageTest, WithoutScoringsNothingCanBeChangedOrDeleted)
{
    SpecialScoringsPage& page = openPage(scoringEvent({}));
    EXPECT_EQ(page.ListBox6->count(), 0);
    EXPECT_EQ(entries(page.CheckListBox1), QStringList({ "10 km", "5 km" }));
    EXPECT_FALSE(page.BitBtn4->isEnabled());
    EXPECT_FALSE(page.BitBtn5->isEnabled());
    EXPECT_TRUE(page.Button11->isEnabled());
    EXPECT_TRUE(prompter.prompts().isEmpty());
}
