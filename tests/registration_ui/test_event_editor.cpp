// The event editor driven through its widgets only: typing into the named fields, clicking the
// named buttons, answering prompts through the scripted prompter and file dialogs through the
// editor's test hook.
#include "core/controls/bit_check_box.h"
#include "core/event_document.h"
#include "core/shared_state.h"
#include "core/slot_count.h"
#include "core/text_file.h"
#include "core/ui/dialog_prompter.h"
#include "core/ui/escape_key.h"
#include "platform/sound.h"
#include "registration/ui/event_editor/age_class_rename_dialog.h"
#include "registration/ui/event_editor/competition_dialog.h"
#include "registration/ui/event_editor/event_editor.h"
#include "registration/ui/event_editor/event_editor_age_classes_page.h"
#include "registration/ui/event_editor/event_editor_competitions_page.h"
#include "registration/ui/event_editor/event_editor_header_page.h"
#include "registration/ui/event_editor/event_editor_options_page.h"
#include "registration/ui/event_editor/fee_rate_window.h"
#include "registration/ui/event_editor/number_range_grid.h"
#include "tests/support/temp_program_folder.h"
#include "tests/support/test_session.h"
#include "tests/support/typing.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QtTest/qtestspontaneevent.h>

#include <gtest/gtest.h>

#include <functional>

using namespace velocan;
using Prompt = test::ScriptedPrompter::Prompt;

namespace {

const QString kSaveQuestion
    = QStringLiteral("Die Veranstaltungsdaten wurden geändert. Sollen die Änderungen gespeichert werden?");

// Runs `step` on the modal dialog of type D that the next action opens.
template <typename D> void whenModal(std::function<void(D&)> step)
{
    QTimer::singleShot(0, [step] {
        auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        step(*dialog);
    });
}

void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }

// A radio button reacts on its indicator and caption only, not on the whole stretched widget.
void clickRadio(QRadioButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
}

void clickBox(TBitCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, box->glyphRect().center()); }

void type(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

// Types as a user does: every key goes to whatever has the focus at that moment ('\t' is Tab).
void typeKeys(const QString& keys)
{
    for (QChar key : keys) {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        if (key == u'\t')
            QTest::keyClick(target, Qt::Key_Tab);
        else
            QTest::keyClick(target, key.toLatin1());
    }
}

// Test names of a table of cases: the case's `name`.
template <typename Case> std::string caseName(const ::testing::TestParamInfo<Case>& test) { return test.param.name; }

bool inside(const QWidget* widget, const QWidget* container)
{
    return widget && (widget == container || container->isAncestorOf(widget));
}

// An event with two age classes and the competitions "10 km" (both classes) and "5 km", number
// ranges switched on and, unless given, none entered yet.
QStringList twoCompetitionEvent(const QStringList& ranges = { "10 km;", "5 km;" })
{
    return QStringList { "VELOCAN - WETTKAMPFDATEI[10]", "[Veranstaltung]", "Lauf", "Verein", "Ort", "01.05.2024", "0",
        "0", "False;0", "0", "0", "[Altersklassenmapping]", "[Startgeldsaetze]", "[Startgeldkorrektur]",
        "[Nummernkreise]", "True" }
    + ranges
        + QStringList { "[Klassen]", "M 30", "30", "39", "1", "W 30", "30", "39", "0", "[Wettbewerbe]", "10 km",
              "1;0;0;00:00;0;", "0:00:00,0;0;0;", "M 30", "W 30", "[----------]", "5 km", "1;0;0;00:00;0;",
              "0:00:00,0;0;0;", "M 30", "[----------]", "[Sonderwertung]", "[Mannschaftswertung]", "[Negativliste]",
              "Volkssport;ohne Verein; ;", "[Teilnehmer]", "[Ende]" };
}

class EventEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        state.Datenordner = folder.path();
        state.ProgrammPfad = folder.path();
    }

    EventEditor* openEditor(EventEditorMode modus)
    {
        state.Bearbeitungsmodus = modus;
        auto* editor = new EventEditor(services.session);
        editor->setFileDialogHandler([this](const FileDialogRequest& request) {
            fileRequests.append(request);
            return chosenFile;
        });
        editor->show();
        m_editor = editor;
        return editor;
    }

    // Makes `lines` the current event, stored at `path`, and opens the editor on it.
    EventEditor* openEvent(const QString& path, const QStringList& lines)
    {
        EXPECT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        EXPECT_TRUE(textfile::writeLines(path, lines).ok());
        document.setEvent(path);
        EXPECT_TRUE(document.TeilnehmerLaden().ok());
        state.Zeitmesssystem = TimingSystem::BrindleSeriell;
        return openEditor(EventEditorMode::AktuelleVeranstaltung);
    }

    // Keyboard focus needs an active window.
    static void activate(QWidget* window)
    {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }

    void TearDown() override { delete m_editor.data(); }

    // The texts of the standard message boxes shown so far.
    QList<Prompt> boxes() const
    {
        QList<Prompt> shown;
        for (const Prompt& p : services.prompter.prompts())
            if (p.kind == Prompt::Kind::Message)
                shown.append(p);
        return shown;
    }
    static QStringList fileLines(const QString& path)
    {
        QStringList lines;
        EXPECT_TRUE(textfile::readLines(path, lines).ok());
        return lines;
    }

    test::TempProgramFolder folder;
    test::TestSession services;
    test::ScriptedPrompter& prompter = services.prompter;
    SharedState& state = services.state();
    EventDocument& document = services.document();
    platform::SilentSound& sound = services.sound;
    QString chosenFile;
    QList<FileDialogRequest> fileRequests;

private:
    QPointer<EventEditor> m_editor;
};

void addAgeClass(AgeClassesPage& page, const QString& name, const QString& from, const QString& to, bool male)
{
    if (page.m_newButton->text() == u"&Neu")
        click(page.m_newButton);
    type(page.m_classNameEdit, name);
    type(page.m_ageFromEdit, from);
    type(page.m_ageToEdit, to);
    clickRadio(male ? page.m_maleRadio : page.m_femaleRadio);
    click(page.m_newButton);
}

TEST_F(EventEditorTest, NewEventTypedThroughTheWidgetsIsSavedAsAWholeEventFile)
{
    chosenFile = folder.file(QStringLiteral("Daten/Stadtlauf.vca"));
    QDir().mkpath(folder.file(QStringLiteral("Daten")));
    state.Zeitmesssystem = TimingSystem::Keines;
    EventEditor* editor = openEditor(EventEditorMode::NeueVeranstaltung);
    EventHeaderPage& header = editor->headerPage();
    AgeClassesPage& classes = editor->ageClassesPage();
    CompetitionsPage& competitions = editor->competitionsPage();
    OptionsPage& options = editor->optionsPage();

    // Page 0: the header and the timing system.
    type(header.m_eventNameEdit, QStringLiteral("Stadtlauf"));
    type(header.m_organiserEdit, QStringLiteral("LG Nord"));
    type(header.m_venueEdit, QStringLiteral("Hamm"));
    header.m_eventDateEdit->setDate(QDate(2024, 5, 1));
    header.m_timingSystemBox->setFocus();
    QTest::keyClick(header.m_timingSystemBox, Qt::Key_Down);
    EXPECT_EQ(state.Zeitmesssystem, TimingSystem::BrindleSeriell) << "the main window learns the timing system at once";

    // Page 2 without classes is refused and the editor goes to page 1.
    editor->m_pageTabs->setCurrentIndex(2);
    EXPECT_EQ(editor->m_pageTabs->currentIndex(), 1);
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes().last().text,
        QStringLiteral("Bitte legen Sie erst Altersklassen für die Veranstaltung an, ehe Sie Wettbewerbe definieren."));

    // Page 1: two classes; the female one typed first still ends up after the male one.
    addAgeClass(classes, QStringLiteral("W 30"), QStringLiteral("30"), QStringLiteral("39"), false);
    addAgeClass(classes, QStringLiteral("M 30"), QStringLiteral("30"), QStringLiteral("39"), true);
    ASSERT_EQ(classes.m_classList->count(), 2);
    EXPECT_EQ(classes.m_classList->item(0)->text(), QStringLiteral("   M 30"));

    // Page 2: a competition; a name with ';' is refused and the dialog stays open.
    editor->m_pageTabs->setCurrentIndex(2);
    ASSERT_EQ(editor->m_pageTabs->currentIndex(), 2);
    const qsizetype boxesBefore = boxes().size();
    bool refusedWhileOpen = false;
    whenModal<CompetitionDialog>([&](CompetitionDialog& dialog) {
        type(dialog.m_nameEdit, QStringLiteral("10;km"));
        clickRadio(dialog.m_captureMaskRadios[1]);
        click(dialog.m_okButton);
        refusedWhileOpen = dialog.isVisible();
        type(dialog.m_nameEdit, QStringLiteral("10 km"));
        click(dialog.m_okButton);
    });
    click(competitions.m_newCompetitionButton);
    EXPECT_TRUE(refusedWhileOpen);
    EXPECT_EQ(boxes().size(), boxesBefore + 1);
    ASSERT_EQ(competitions.m_competitionList->count(), 1);
    EXPECT_EQ(competitions.m_competitionList->item(0)->text(), QStringLiteral("   10 km"));
    competitions.m_standardClassList->selectAll();
    click(competitions.m_addClassesButton);
    ASSERT_EQ(competitions.m_competitionClassList->count(), 2);
    EXPECT_TRUE(competitions.m_removeClassButton->isEnabled());
    EXPECT_TRUE(competitions.m_teamScoringButton->isEnabled()) << "a competition with classes offers its team scorings";
    EXPECT_TRUE(competitions.m_mappingButton->isEnabled()) << "a competition with classes offers its age-class mapping";

    // Page 4: fee administration with one group for all competitions and classes.
    editor->m_pageTabs->setCurrentIndex(4);
    ASSERT_EQ(editor->m_pageTabs->currentIndex(), 4);
    clickBox(options.m_feeAdministrationCheck);
    ASSERT_TRUE(options.m_feeRatesButton->isEnabled());
    click(options.m_feeRatesButton);
    auto* fees = editor->findChild<FeeRateWindow*>();
    ASSERT_NE(fees, nullptr);
    fees->m_rate1Edit->setFocus();
    fees->m_rate1Edit->setCursorPosition(0);
    QTest::keyClicks(fees->m_rate1Edit, QStringLiteral("1250"));
    click(fees->m_addButton);
    // The window has a button of its own that closes it.
    QPointer<FeeRateWindow> feesOpen(fees);
    auto* closeButton = fees->findChild<QPushButton*>(QStringLiteral("closeButton"));
    ASSERT_NE(closeButton, nullptr);
    EXPECT_EQ(closeButton->text(), QStringLiteral("S&chließen"));
    click(closeButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(feesOpen.isNull());

    // Save: the file dialog proposes name and date in the data folder.
    click(editor->m_applyButton);
    ASSERT_EQ(fileRequests.size(), 1);
    EXPECT_EQ(fileRequests[0].proposedName, QStringLiteral("Stadtlauf 01.05.2024.vca"));
    EXPECT_EQ(fileRequests[0].folder, state.Datenordner);

    const QStringList expected = { "VELOCAN - WETTKAMPFDATEI[10]", "[Veranstaltung]", "Stadtlauf", "LG Nord", "Hamm",
        "01.05.2024", "0", "0", "False;0", "0", "1", "[Altersklassenmapping]", "[Startgeldsaetze]", "1", "1", "0",
        "Gruppe 1", "alle Strecken;alle AK;", "M 30;12,50;", "W 30;12,50;", "[-----]", "[Startgeldkorrektur]",
        "[Nummernkreise]", "False", "10 km;", "[Klassen]", "M 30", "30", "39", "1", "W 30", "30", "39", "0",
        "[Wettbewerbe]", "10 km", "1;0;0;00:00;0;", "0:00:00,0;0;0;", "M 30", "W 30", "[----------]", "[Sonderwertung]",
        "[Mannschaftswertung]", "[Negativliste]", "Volkssport;ohne Verein; ;", "[Teilnehmer]", "[Ende]" };
    EXPECT_EQ(fileLines(chosenFile), expected);

    // The new event is now the current one, loaded into the main window's memory.
    EXPECT_EQ(state.Bearbeitungsmodus, EventEditorMode::AktuelleVeranstaltung);
    EXPECT_EQ(document.WettkampfDateiName(), chosenFile);
    EXPECT_EQ(document.Wettkampfdatei(), expected);
    EXPECT_FALSE(editor->model().VeranstaltungGeaendert());
}

TEST_F(EventEditorTest, SavingWithoutTimingSystemOrWithCancelledDialogWritesNothing)
{
    EventEditor* editor = openEditor(EventEditorMode::NeueVeranstaltung);
    EventHeaderPage& header = editor->headerPage();
    type(header.m_eventNameEdit, QStringLiteral("Lauf"));
    click(editor->m_applyButton);
    ASSERT_EQ(prompter.notices().size(), 1);
    EXPECT_EQ(prompter.notices()[0],
        QStringLiteral("Bitte geben Sie das Zeitmesssystem, das bei dieser Veranstaltung eingesetzt wird, an."));
    EXPECT_TRUE(fileRequests.isEmpty());

    header.m_timingSystemBox->setCurrentIndex(2);
    chosenFile.clear(); // the user cancels the file dialog
    click(editor->m_applyButton);
    EXPECT_EQ(fileRequests.size(), 1);
    EXPECT_TRUE(editor->model().VeranstaltungGeaendert());
    EXPECT_EQ(state.Bearbeitungsmodus, EventEditorMode::NeueVeranstaltung);
    EXPECT_EQ(state.Zeitmesssystem, TimingSystem::CorvaneSeriell);
}

// The same refusal as the user meets it, with real message boxes: Alt+O while the header field
// has the focus. The box takes the focus from the field; that must not bring the refusal a second
// time in a box of its own over the first.
TEST_F(EventEditorTest, AltOInAHeaderFieldTheFileCannotKeepShowsOneRefusalBox)
{
    DialogPrompter boxes(sound);
    prompter.setResponder([&](const Prompt& p) {
        QTimer::singleShot(300, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                box->done(QMessageBox::Ok);
        });
        return boxes.message(p.text, p.type, p.buttons, p.safe);
    });
    const QString path = folder.file(QStringLiteral("Daten/Lauf.vca"));
    QPointer<EventEditor> editor = openEvent(path, twoCompetitionEvent());
    activate(editor);
    QLineEdit* organiser = editor->headerPage().m_organiserEdit;
    QTest::mouseClick(organiser, Qt::LeftButton);
    QTest::keyClick(organiser, Qt::Key_A, Qt::ControlModifier);
    test::typeText(organiser, QStringLiteral("KS \u0141\u00F3d\u017A"));
    prompter.clear();
    QTest::keyClick(organiser, Qt::Key_O, Qt::AltModifier);
    QTest::qWait(1500);
    EXPECT_EQ(prompter.texts().size(), 1) << prompter.texts().join(u'|').toStdString();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    ASSERT_TRUE(editor);
    editor->close();
}

// "&OK" with a header text the event file cannot keep (a click, or its key while the field has
// the focus): the refusal, naming the letters, comes once; no question follows, the window stays
// on its header page with the focus in the field and nothing is written. Mended, "&OK" saves and
// closes without asking.
TEST_F(EventEditorTest, OkWithAHeaderTextTheFileCannotKeepRefusesOnceWithTheFocusInTheField)
{
    const QString path = folder.file(QStringLiteral("Daten/Lauf.vca"));
    const struct {
        const char* name;
        std::function<void(EventEditor&)> ok;
    } ways[] = {
        { "a click", [](EventEditor& e) { click(e.m_okButton); } },
        { "Alt+O", [](EventEditor&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::AltModifier); } },
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        QPointer<EventEditor> editor = openEvent(path, twoCompetitionEvent());
        activate(editor);
        QLineEdit* organiser = editor->headerPage().m_organiserEdit;
        QTest::mouseClick(organiser, Qt::LeftButton);
        QTest::keyClick(organiser, Qt::Key_A, Qt::ControlModifier);
        test::typeText(organiser, QStringLiteral("KS Łódź"));
        prompter.clear();
        way.ok(*editor);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !prompter.texts().isEmpty(); }));

        EXPECT_EQ(prompter.texts(),
            QStringList { QStringLiteral(
                "Der Text enthält Zeichen, die in der Veranstaltungsdatei nicht gespeichert werden können: Ł ź") });
        ASSERT_TRUE(editor);
        EXPECT_TRUE(editor->isVisible());
        EXPECT_EQ(editor->m_pageTabs->currentIndex(), 0);
        EXPECT_EQ(QApplication::focusWidget(), organiser);
        EXPECT_EQ(organiser->text(), QStringLiteral("KS Łódź"));
        EXPECT_EQ(fileLines(path), twoCompetitionEvent());

        QTest::keyClick(organiser, Qt::Key_A, Qt::ControlModifier);
        test::typeText(organiser, QStringLiteral("KS Lodz"));
        prompter.clear();
        click(editor->m_okButton);
        EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(u'|').toStdString();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(editor);
        EXPECT_EQ(fileLines(path).at(3), "KS Lodz");
    }
}

// The event's date is typed as any field is: Ctrl+A and the whole date, or the day typed over
// from its first place; Tab takes what was typed.
TEST_F(EventEditorTest, TheEventDateIsTypedByKeys)
{
    EventEditor* editor = openEditor(EventEditorMode::NeueVeranstaltung);
    ASSERT_NO_FATAL_FAILURE(activate(editor));
    QDateEdit* date = editor->headerPage().m_eventDateEdit;
    // A click lands on the text inside the field.
    auto* text = date->findChild<QLineEdit*>();
    ASSERT_NE(text, nullptr);
    const QPoint day(4, text->height() / 2);
    QTest::mouseClick(text, Qt::LeftButton, {}, day);
    ASSERT_EQ(QApplication::focusWidget(), date);
    QTest::keyClick(date, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(date, QStringLiteral("17.12.2026"));
    QTest::keyClick(date, Qt::Key_Tab);
    EXPECT_EQ(date->date().toString(QStringLiteral("dd.MM.yyyy")), "17.12.2026");

    QTest::mouseClick(text, Qt::LeftButton, {}, day);
    ASSERT_EQ(QApplication::focusWidget(), date);
    QTest::keyClicks(date, QStringLiteral("05"));
    QTest::keyClick(date, Qt::Key_Tab);
    EXPECT_EQ(date->date().toString(QStringLiteral("dd.MM.yyyy")), "05.12.2026");
    // Entered by Tab, the whole date typed at once.
    date->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(date, QStringLiteral("3.1.2027"));
    QTest::keyClick(date, Qt::Key_Tab);
    EXPECT_EQ(date->date().toString(QStringLiteral("dd.MM.yyyy")), "03.01.2027");
}

TEST_F(EventEditorTest, AProposedFileNameNeverLeadsOutOfTheDataFolder)
{
    EventEditor* editor = openEditor(EventEditorMode::NeueVeranstaltung);
    EventHeaderPage& header = editor->headerPage();
    type(header.m_eventNameEdit, QStringLiteral("Lauf 1/2"));
    header.m_eventDateEdit->setDate(QDate(2024, 5, 1));
    header.m_timingSystemBox->setCurrentIndex(1);
    click(editor->m_applyButton); // the dialog is cancelled (no file chosen)
    ASSERT_EQ(fileRequests.size(), 1);
    EXPECT_EQ(fileRequests[0].proposedName, QStringLiteral("Lauf 1-2 01.05.2024.vca"));
}

TEST_F(EventEditorTest, RenamingAClassKeepsAParticipantTheServerAddedMeanwhile)
{
    const QString path = folder.file(QStringLiteral("Lauf.vca"));
    const QString renamed = QStringLiteral("1;Anna;Alt;TV Ost;1990;10 km;M 30;99:99:99,99;;0;0;00,00{00,00};");
    const QStringList event = { "VELOCAN - WETTKAMPFDATEI[10]", "[Veranstaltung]", "Lauf", "Verein", "Ort",
        "01.05.2024", "0", "0", "False;0", "0", "0", "[Altersklassenmapping]", "[Startgeldsaetze]",
        "[Startgeldkorrektur]", "[Nummernkreise]", "False", "10 km;", "[Klassen]", "M 30", "30", "39", "1", "W 30",
        "30", "39", "0", "[Wettbewerbe]", "10 km", "1;0;0;00:00;0;", "0:00:00,0;0;0;", "M 30", "W 30", "[----------]",
        "[Sonderwertung]", "[Mannschaftswertung]", "[Negativliste]", "Volkssport;ohne Verein; ;", "[Teilnehmer]",
        renamed, "[Ende]" };
    EventEditor* editor = openEvent(path, event);
    AgeClassesPage& classes = editor->ageClassesPage();
    EXPECT_EQ(editor->headerPage().m_eventNameEdit->text(), QStringLiteral("Lauf"));
    EXPECT_EQ(editor->headerPage().m_timingSystemBox->currentIndex(), 1);
    editor->m_pageTabs->setCurrentIndex(1);
    classes.m_classList->setCurrentRow(0);
    whenModal<AgeClassRenameDialog>([](AgeClassRenameDialog& dialog) {
        type(dialog.m_newNameEdit, QStringLiteral("W 30")); // taken: refused, the dialog stays
        click(dialog.m_okButton);
        EXPECT_TRUE(dialog.isVisible());
        type(dialog.m_newNameEdit, QStringLiteral("M30"));
        click(dialog.m_okButton);
    });
    click(classes.m_renameButton);
    ASSERT_FALSE(boxes().isEmpty());
    EXPECT_EQ(boxes().last().text, QStringLiteral("Die Altersklasse 'M 30' wurde in 'M30' umbenannt."));
    EXPECT_EQ(classes.m_classList->item(0)->text(), QStringLiteral("   M30"));

    // The server registers a participant while the editor is open.
    const QString added = QStringLiteral("2;Berta;Neu;TV West;1988;10 km;W 30;99:99:99,99;;0;0;00,00{00,00};");
    QStringList onDisk = event;
    onDisk.insert(onDisk.indexOf(QStringLiteral("[Ende]")), added);
    ASSERT_TRUE(textfile::writeLines(path, onDisk).ok());

    click(editor->m_applyButton);
    const QStringList written = fileLines(path);
    EXPECT_TRUE(written.contains(added)) << "the participant the server added survives the save";
    EXPECT_TRUE(written.contains(QStringLiteral("1;Anna;Alt;TV Ost;1990;10 km;M30;99:99:99,99;;0;0;00,00{00,00};")));
    const qsizetype klassen = written.indexOf(QStringLiteral("[Klassen]"));
    EXPECT_EQ(written.value(klassen + 1), QStringLiteral("M30"));
    EXPECT_EQ(written.count(QStringLiteral("M30")), 2) << "class block and admitted class";
    EXPECT_EQ(document.Wettkampfdatei(), written);
    EXPECT_FALSE(editor->model().VeranstaltungGeaendert());
}

TEST_F(EventEditorTest, ClickingAnotherCompetitionWithTheMouseShowsItsClasses)
{
    EventEditor* editor = openEvent(folder.file(QStringLiteral("Lauf.vca")), twoCompetitionEvent());
    editor->m_pageTabs->setCurrentIndex(2);
    CompetitionsPage& page = editor->competitionsPage();
    ASSERT_EQ(page.m_competitionList->count(), 2);
    const auto clickRow = [](QListWidget* list, int row) {
        const QRect rect = list->visualItemRect(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    };
    for (const auto& [row, classes] :
        { std::pair { 1, QStringList { "   M 30" } }, std::pair { 0, QStringList { "   M 30", "   W 30" } } }) {
        clickRow(page.m_competitionList, row);
        QStringList shown;
        for (int i = 0; i < page.m_competitionClassList->count(); ++i)
            shown << page.m_competitionClassList->item(i)->text();
        EXPECT_EQ(shown, classes) << "row " << row;
        EXPECT_TRUE(page.m_changeCompetitionButton->isEnabled()) << "row " << row;
    }
    // A click on an admitted class selects it for withdrawal.
    clickRow(page.m_competitionClassList, 0);
    EXPECT_TRUE(page.m_removeClassButton->isEnabled());
}

// A damaged event file whose last competition block is cut off at the end (the file ends after
// the block's second line) opens in the editor; adding a class to that competition, as the user
// does it with the mouse, is refused with a German message, the editor's copy stays as it was and
// closing the editor writes nothing.
TEST_F(EventEditorTest, ADamagedFileWithACutOffCompetitionOpensAndTheBlockIsRefused)
{
    QStringList event = twoCompetitionEvent();
    event = event.mid(0, event.indexOf(QStringLiteral("5 km"), event.indexOf(QStringLiteral("[Wettbewerbe]"))) + 2);
    ASSERT_EQ(event.last(), QStringLiteral("1;0;0;00:00;0;"));
    const QString path = folder.file(QStringLiteral("Lauf.vca"));
    ASSERT_TRUE(textfile::writeLines(path, event).ok());
    QByteArray bytes;
    ASSERT_TRUE(textfile::readBytes(path, bytes).ok());
    document.setEvent(path);
    (void)document.TeilnehmerLaden();
    state.Zeitmesssystem = TimingSystem::BrindleSeriell;
    QPointer<EventEditor> editor = openEditor(EventEditorMode::AktuelleVeranstaltung);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
    const QStringList copy = editor->model().Veranstaltungsdaten();
    ASSERT_EQ(copy, event);

    QTest::keyClick(editor->m_pageTabs->tabBar(), Qt::Key_Right);
    QTest::keyClick(editor->m_pageTabs->tabBar(), Qt::Key_Right);
    ASSERT_EQ(editor->m_pageTabs->currentIndex(), 2) << prompter.texts().join(u'|').toStdString();
    CompetitionsPage& page = editor->competitionsPage();
    ASSERT_EQ(page.m_competitionList->count(), 2);
    const auto clickRow = [](QListWidget* list, int row) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    };
    clickRow(page.m_competitionList, 1); // "5 km", the block cut off
    ASSERT_TRUE(page.m_standardClassList->isEnabled());
    clickRow(page.m_standardClassList, 1); // "W 30"
    ASSERT_TRUE(page.m_addClassesButton->isEnabled());
    prompter.clear();
    click(page.m_addClassesButton);

    ASSERT_EQ(boxes().size(), 1) << prompter.texts().join(u'|').toStdString();
    EXPECT_EQ(boxes().first().text,
        QStringLiteral("Die Veranstaltungsdaten sind beschädigt: Im Abschnitt \"[Wettbewerbe]\" ist der Eintrag "
                       "\"5 km\" unvollständig. Es wurde nichts geändert."));
    EXPECT_EQ(page.m_competitionClassList->count(), 0);
    EXPECT_EQ(editor->model().Veranstaltungsdaten(), copy);
    EXPECT_FALSE(editor->model().VeranstaltungGeaendert());

    // The whole block of "10 km" is still edited as before.
    clickRow(page.m_competitionList, 0);
    EXPECT_EQ(page.m_competitionClassList->count(), 2);

    prompter.clear();
    click(editor->m_cancelButton);
    EXPECT_TRUE(!editor || !editor->isVisible());
    EXPECT_TRUE(boxes().isEmpty()) << "nothing to save: " << prompter.texts().join(u'|').toStdString();
    QByteArray after;
    ASSERT_TRUE(textfile::readBytes(path, after).ok());
    EXPECT_EQ(after, bytes) << "nothing written";
}

// A time record has eleven slots: ten splits and the finish fit, ten splits with net timing need
// a twelfth for the start and are refused, naming the competition; nine are taken.
TEST_F(EventEditorTest, ACompetitionWhoseSplitsDoNotFitTheTimeRecordIsRefused)
{
    const QString path = folder.file(QStringLiteral("Lauf.vca"));
    EventEditor* editor = openEvent(path, twoCompetitionEvent());
    editor->m_pageTabs->setCurrentIndex(2);
    CompetitionsPage& page = editor->competitionsPage();
    QString refusal;
    bool refusedWhileOpen = false;
    whenModal<CompetitionDialog>([&](CompetitionDialog& dialog) {
        activate(&dialog);
        type(dialog.m_nameEdit, QStringLiteral("Marathon"));
        clickRadio(dialog.m_captureMaskRadios[1]);
        clickBox(dialog.m_splitTimingCheck);
        type(dialog.m_splitCountEdit, QStringLiteral("10"));
        QTest::keyClick(dialog.m_splitCountEdit, Qt::Key_Tab);
        clickBox(dialog.m_netOnlyCheck);
        click(dialog.m_okButton);
        refusedWhileOpen = dialog.isVisible();
        refusal = boxes().isEmpty() ? QString() : boxes().last().text;
        type(dialog.m_splitCountEdit, QStringLiteral("9"));
        click(dialog.m_okButton);
    });
    click(page.m_newCompetitionButton);

    EXPECT_TRUE(refusedWhileOpen);
    EXPECT_EQ(refusal, slotcount::zuVieleZwischenzeiten(QStringLiteral("Marathon"), 10, true));
    EXPECT_TRUE(refusal.contains(QStringLiteral("\"Marathon\"")));
    ASSERT_EQ(boxes().size(), 1) << prompter.texts().join(u'|').toStdString();
    const QStringList& copy = editor->model().Veranstaltungsdaten();
    const qsizetype block = copy.indexOf(QStringLiteral("Marathon"));
    ASSERT_GE(block, 0);
    EXPECT_EQ(copy.at(block + 2), QStringLiteral("0:00:00,0;9;2;"));
}

TEST_F(EventEditorTest, ClickingTheClassJustAddedShowsItAndOffersNewAgain)
{
    EventEditor* editor = openEditor(EventEditorMode::NeueVeranstaltung);
    AgeClassesPage& classes = editor->ageClassesPage();
    editor->m_pageTabs->setCurrentIndex(1);
    addAgeClass(classes, QStringLiteral("W 40"), QStringLiteral("40"), QStringLiteral("49"), false);
    ASSERT_EQ(classes.m_classList->count(), 1);
    ASSERT_EQ(classes.m_classList->currentRow(), 0) << "the new class is the current entry";
    ASSERT_EQ(classes.m_newButton->text(), QStringLiteral("&Hinzufügen"));
    ASSERT_TRUE(classes.m_classNameEdit->text().isEmpty());

    QListWidgetItem* added = classes.m_classList->item(0);
    QTest::mouseClick(
        classes.m_classList->viewport(), Qt::LeftButton, {}, classes.m_classList->visualItemRect(added).center());

    EXPECT_EQ(classes.m_classNameEdit->text(), QStringLiteral("W 40"));
    EXPECT_EQ(classes.m_ageFromEdit->text(), QStringLiteral("40"));
    EXPECT_EQ(classes.m_ageToEdit->text(), QStringLiteral("49"));
    EXPECT_TRUE(classes.m_femaleRadio->isChecked());
    EXPECT_EQ(classes.m_newButton->text(), QStringLiteral("&Neu"));
    EXPECT_FALSE(classes.m_classNameEdit->isEnabled()) << "a shown class is read-only until \"&Neu\"";
    EXPECT_TRUE(classes.m_deleteButton->isEnabled());
    EXPECT_TRUE(prompter.prompts().isEmpty());
}

// ---------------------------------------------------------------------------------------------
// The fee-rate window beside the editor

// The event of twoCompetitionEvent without number ranges, fee administration off.
QStringList feeEvent()
{
    QStringList lines = twoCompetitionEvent();
    lines[15] = QStringLiteral("False");
    return lines;
}

// Types `rate1` and `rate2` (digits only) into the fee-rate window's boxes, from their start.
void typeRates(FeeRateWindow& fees, const QString& rate1, const QString& rate2 = {})
{
    for (const auto& [edit, digits] :
        { std::pair { fees.m_rate1Edit, rate1 }, std::pair { fees.m_rate2Edit, rate2 } }) {
        if (digits.isEmpty())
            continue;
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keyClick(edit, Qt::Key_Home);
        QTest::keyClicks(edit, digits);
    }
}

// Makes `window` the active one. Qt's own wait counts the fee-rate window as active while the
// editor is: this waits for the window itself.
void activateItself(QWidget* window)
{
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }));
}

// The editor saves what the fee-rate window made while it is still open: the second rate of its
// groups (the preset rate "2" is offered and saved) and fee administration, which a group
// switches on also after it was switched off in the editor; the editor's box shows it on.
TEST_F(EventEditorTest, ASaveWhileTheFeeRatesAreOpenKeepsWhatTheyMade)
{
    const QString path = folder.file(QStringLiteral("Lauf.vca"));
    EventEditor* editor = openEvent(path, feeEvent());
    activateItself(editor);
    editor->m_pageTabs->setCurrentIndex(4);
    OptionsPage& options = editor->optionsPage();
    clickBox(options.m_feeAdministrationCheck);
    click(options.m_feeRatesButton);
    QPointer<FeeRateWindow> fees = editor->findChild<FeeRateWindow*>();
    ASSERT_TRUE(fees);
    activateItself(fees);
    typeRates(*fees, QStringLiteral("1250"), QStringLiteral("1000"));
    click(fees->m_addButton);
    ASSERT_TRUE(editor->model().hasFeeRates());

    // The preset rate "2" in the editor, and a save, the window still open.
    activateItself(editor);
    type(options.m_presetRateEdit, QStringLiteral("2"));
    QTest::keyClick(options.m_presetRateEdit, Qt::Key_Tab);
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(u'|').toStdString();
    click(editor->m_applyButton);
    QStringList saved = fileLines(path);
    EXPECT_EQ(saved.value(10), QStringLiteral("1")) << "fee administration";
    EXPECT_EQ(saved.value(saved.indexOf(QStringLiteral("[Startgeldsaetze]")) + 1), QStringLiteral("2"))
        << "the preset rate";
    ASSERT_TRUE(fees && fees->isVisible());

    // Fee administration switched off in the editor; the window removes its group and makes it
    // anew: the event is saved with fee administration on, and the editor's box shows it.
    clickBox(options.m_feeAdministrationCheck);
    ASSERT_FALSE(options.m_feeAdministrationCheck->isChecked());
    activateItself(fees);
    QTest::mouseClick(fees->m_rateGrid->viewport(), Qt::LeftButton, {},
        fees->m_rateGrid->visualItemRect(fees->m_rateGrid->item(0, 0)).center());
    ASSERT_TRUE(fees->m_removeButton->isEnabled());
    click(fees->m_removeButton);
    ASSERT_FALSE(editor->model().hasFeeRates());
    typeRates(*fees, QStringLiteral("1500"));
    click(fees->m_addButton);
    ASSERT_TRUE(editor->model().hasFeeRates());
    activateItself(editor);
    EXPECT_TRUE(options.m_feeAdministrationCheck->isChecked());
    EXPECT_TRUE(options.m_feeRatesButton->isEnabled());
    click(editor->m_applyButton);
    saved = fileLines(path);
    EXPECT_EQ(saved.value(10), QStringLiteral("1")) << "fee administration";
    EXPECT_TRUE(saved.contains(QStringLiteral("M 30;15,00;10,00;"))) << saved.join(u'|').toStdString();
}

// A rate typed and not added goes on no way out unasked: Escape, the window's "S&chließen", its
// title bar and the editor's "&Abbruch" ask, and the safe answer keeps the window with the rate.
// Added, or nothing typed, the window closes without asking.
TEST_F(EventEditorTest, ARateTypedInTheFeeRatesIsAskedAboutBeforeItGoes)
{
    EventEditor* editor = openEvent(folder.file(QStringLiteral("Lauf.vca")), feeEvent());
    activateItself(editor);
    editor->m_pageTabs->setCurrentIndex(4);
    OptionsPage& options = editor->optionsPage();
    // Closed without a group, the window leaves fee administration off.
    const auto open = [&] {
        if (!options.m_feeAdministrationCheck->isChecked())
            clickBox(options.m_feeAdministrationCheck);
        click(options.m_feeRatesButton);
        FeeRateWindow* fees = editor->findChild<FeeRateWindow*>();
        if (fees)
            activateItself(fees);
        return fees;
    };
    QPointer<FeeRateWindow> fees = open();
    ASSERT_TRUE(fees);
    prompter.clear();
    QTest::keyClick(fees->focusWidget() ? fees->focusWidget() : fees.data(), Qt::Key_Escape);
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(u'|').toStdString();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(fees);

    fees = open();
    ASSERT_TRUE(fees);
    typeRates(*fees, QStringLiteral("1250"));
    const QString typed = fees->m_rate1Edit->text();
    ASSERT_EQ(typed, QStringLiteral("12,50"));
    const struct {
        const char* way;
        std::function<void()> act;
    } ways[] = {
        { "Escape", [&fees] { QTest::keyClick(fees->m_rate1Edit, Qt::Key_Escape); } },
        { "S&chliessen", [&fees] { click(fees->findChild<QPushButton*>(QStringLiteral("closeButton"))); } },
        { "the title bar",
            [&fees] {
                QCloseEvent close;
                QSpontaneKeyEvent::setSpontaneous(&close);
                qApp->notify(fees.data(), &close);
            } },
        { "the editor's Abbruch", [editor] { click(editor->m_cancelButton); } },
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        activateItself(fees);
        prompter.clear();
        prompter.script({ test::ScriptedPrompter::Escape });
        way.act();
        ASSERT_EQ(prompter.texts(), QStringList { kDropTypedInputQuestion });
        EXPECT_EQ(prompter.prompts().first().safe, MsgResult::No);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(fees);
        EXPECT_TRUE(fees->isVisible());
        EXPECT_TRUE(editor->isVisible());
        EXPECT_EQ(fees->m_rate1Edit->text(), typed);
    }

    // Added, the rate is the editor's: the window closes without asking.
    click(fees->m_addButton);
    prompter.clear();
    QTest::keyClick(fees->m_rate1Edit, Qt::Key_Escape);
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(u'|').toStdString();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(fees);
    EXPECT_TRUE(editor->model().hasFeeRates());
}

// ---------------------------------------------------------------------------------------------
// Number ranges typed with the keyboard

// The preset fee rate is shown once, in "Edit7"; its up-down control beside it is arrows only.
TEST_F(EventEditorTest, ThePresetFeeRateIsShownOnce)
{
    EventEditor* editor = openEvent(folder.file(QStringLiteral("Lauf.vca")), twoCompetitionEvent());
    editor->m_pageTabs->setCurrentIndex(4);
    QSpinBox* arrows = editor->optionsPage().m_presetRateSpin;
    ASSERT_TRUE(arrows->isVisible());
    EXPECT_TRUE(editor->optionsPage().m_presetRateEdit->isVisible());
    for (const QLineEdit* text : arrows->findChildren<QLineEdit*>())
        EXPECT_FALSE(text->isVisible()) << "the arrows show no number of their own";
    EXPECT_LE(arrows->width(), 30);
}

TEST_F(EventEditorTest, TabLeavesTheRangeGridAfterItsLastCellAndTheRangesAreWritten)
{
    EventEditor* editor = openEvent(folder.file(QStringLiteral("Lauf.vca")), twoCompetitionEvent());
    activate(editor);
    editor->m_pageTabs->setCurrentIndex(4);
    NumberRangeGrid* grid = editor->optionsPage().m_numberRangeGrid;
    ASSERT_TRUE(grid->isEnabled());
    ASSERT_EQ(grid->rowCount(), 2);
    grid->setFocus();
    grid->setCurrentCell(0, 1);

    typeKeys(QStringLiteral("10\t20\t10\t"));
    EXPECT_EQ(grid->currentIndex(), grid->model()->index(1, 1)) << "Tab goes on to the next row's first number";
    EXPECT_TRUE(inside(QApplication::focusWidget(), grid));
    typeKeys(QStringLiteral("30\t40\t30\t"));

    EXPECT_FALSE(inside(QApplication::focusWidget(), grid)) << "Tab after the last cell leaves the grid";
    EXPECT_NE(grid->currentIndex(), grid->model()->index(0, 1)) << "no wrap to the first cell";
    EXPECT_TRUE(prompter.prompts().isEmpty()) << prompter.texts().join(u'|').toStdString();
    const QStringList& copy = editor->model().Veranstaltungsdaten();
    EXPECT_TRUE(copy.contains(QStringLiteral("10 km;10;20;10;")));
    EXPECT_TRUE(copy.contains(QStringLiteral("5 km;30;40;30;")));
    EXPECT_TRUE(editor->model().VeranstaltungGeaendert());
}

TEST_F(EventEditorTest, ShiftTabLeavesTheRangeGridBeforeItsFirstCell)
{
    EventEditor* editor = openEvent(
        folder.file(QStringLiteral("Lauf.vca")), twoCompetitionEvent({ "10 km;10;20;10;", "5 km;30;40;30;" }));
    activate(editor);
    editor->m_pageTabs->setCurrentIndex(4);
    NumberRangeGrid* grid = editor->optionsPage().m_numberRangeGrid;
    grid->setFocus();
    grid->setCurrentCell(0, 1);
    ASSERT_TRUE(inside(QApplication::focusWidget(), grid));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_FALSE(inside(QApplication::focusWidget(), grid));
    EXPECT_TRUE(prompter.prompts().isEmpty()) << prompter.texts().join(u'|').toStdString();
}

// A save by the accelerator key while a cell editor is open: the grid's content is checked and
// written first; a refused row refuses the save with the check's message.
struct AcceleratorCase {
    const char* name;
    const char* keys; // typed from cell (0,1); the last cell's editor stays open
    const char* message; // start of the refusal, empty when the save goes through
    QStringList copyLines; // the range lines of the working copy afterwards
    QStringList fileLines; // the range lines of the file afterwards
};

void PrintTo(const AcceleratorCase& c, std::ostream* out) { *out << c.name; }

class AcceleratorSave : public EventEditorTest, public ::testing::WithParamInterface<AcceleratorCase> { };

TEST_P(AcceleratorSave, ChecksAndWritesWhatTheGridHoldsFirst)
{
    const AcceleratorCase& c = GetParam();
    const QString path = folder.file(QStringLiteral("Lauf.vca"));
    EventEditor* editor = openEvent(path, twoCompetitionEvent());
    activate(editor);
    editor->m_pageTabs->setCurrentIndex(4);
    NumberRangeGrid* grid = editor->optionsPage().m_numberRangeGrid;
    grid->setFocus();
    grid->setCurrentCell(0, 1);
    typeKeys(QString::fromUtf8(c.keys));
    ASSERT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("StringAlignGrid1Editor"));

    QSignalSpy clicked(editor->m_applyButton, &QPushButton::clicked);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Udiaeresis, Qt::AltModifier); // "&Übernehmen"
    ASSERT_TRUE(clicked.count() > 0 || clicked.wait(2000)) << "Alt+Ü presses \"&Übernehmen\"";

    auto ranges = [](const QStringList& lines) { return lines.mid(lines.indexOf(QStringLiteral("True")) + 1, 2); };
    EXPECT_EQ(ranges(editor->model().Veranstaltungsdaten()), c.copyLines);
    EXPECT_EQ(ranges(fileLines(path)), c.fileLines);
    if (QByteArray(c.message).isEmpty()) {
        EXPECT_TRUE(prompter.prompts().isEmpty()) << prompter.texts().join(u'|').toStdString();
        EXPECT_FALSE(editor->model().VeranstaltungGeaendert());
    } else {
        ASSERT_EQ(prompter.prompts().size(), 1);
        EXPECT_EQ(prompter.prompts()[0].type, MsgType::Error);
        EXPECT_TRUE(prompter.prompts()[0].text.startsWith(QString::fromUtf8(c.message)))
            << prompter.prompts()[0].text.toStdString();
        EXPECT_TRUE(editor->model().VeranstaltungGeaendert()) << "nothing was saved";
        EXPECT_TRUE(inside(QApplication::focusWidget(), grid)) << "the focus is back in the grid";
    }
}

INSTANTIATE_TEST_SUITE_P(EventEditor, AcceleratorSave,
    ::testing::Values(AcceleratorCase { "valid", "10\t20\t10\t30\t40\t30", "", { "10 km;10;20;10;", "5 km;30;40;30;" },
                          { "10 km;10;20;10;", "5 km;30;40;30;" } },
        AcceleratorCase { "fromAboveTo", "20\t10", "Die Startnummer \"von\" muss kleiner sein", { "10 km;", "5 km;" },
            { "10 km;", "5 km;" } },
        // The rows above a refused one are written into the working copy, as when the grid is left.
        AcceleratorCase { "missingTo", "10\t20\t10\t30", "Sie haben in mindestens ein Feld keine Startnummer",
            { "10 km;10;20;10;", "5 km;" }, { "10 km;", "5 km;" } }),
    caseName<AcceleratorCase>);

// ---------------------------------------------------------------------------------------------
// The timing system after a save

TEST_F(EventEditorTest, TheChosenTimingSystemSurvivesASaveWithoutTimingFamily)
{
    ASSERT_TRUE(state.Zeitmessfamilie == TimingFamily::Keine);
    chosenFile = folder.file(QStringLiteral("Lauf.vca"));
    EventEditor* first = openEditor(EventEditorMode::NeueVeranstaltung);
    type(first->headerPage().m_eventNameEdit, QStringLiteral("Lauf"));
    first->headerPage().m_timingSystemBox->setCurrentIndex(2);
    click(first->m_applyButton);
    ASSERT_EQ(fileLines(chosenFile).value(7), QStringLiteral("1"));
    EXPECT_EQ(state.Zeitmesssystem, TimingSystem::CorvaneSeriell);
    click(first->m_cancelButton); // saved: closes without a question
    ASSERT_FALSE(first->isVisible());
    EXPECT_TRUE(prompter.prompts().isEmpty()) << prompter.texts().join(u'|').toStdString();

    EventEditor* second = openEditor(state.Bearbeitungsmodus);
    ASSERT_EQ(state.Bearbeitungsmodus, EventEditorMode::AktuelleVeranstaltung);
    EXPECT_EQ(second->headerPage().m_timingSystemBox->currentIndex(), 2) << "not \"-- bitte wählen --\"";
    type(second->headerPage().m_organiserEdit, QStringLiteral("LG Nord"));
    click(second->m_applyButton);
    EXPECT_TRUE(prompter.prompts().isEmpty()) << prompter.texts().join(u'|').toStdString();
    EXPECT_EQ(fileLines(chosenFile).value(3), QStringLiteral("LG Nord"));
    EXPECT_FALSE(second->model().VeranstaltungGeaendert());
    EXPECT_EQ(state.Zeitmesssystem, TimingSystem::CorvaneSeriell);
}

// ---------------------------------------------------------------------------------------------
// The closing question

struct CloseCase {
    const char* name;
    MsgResult answer;
    bool closes;
    bool saves;
};

void PrintTo(const CloseCase& c, std::ostream* out) { *out << c.name; }

class CloseQuestion : public EventEditorTest, public ::testing::WithParamInterface<CloseCase> { };

TEST_P(CloseQuestion, AnswerDecidesBetweenSavingDiscardingAndStaying)
{
    const CloseCase& c = GetParam();
    const QString path = folder.file(QStringLiteral("Lauf.vca"));
    const QStringList event = twoCompetitionEvent();
    QPointer<EventEditor> editor = openEvent(path, event);
    type(editor->headerPage().m_organiserEdit, QStringLiteral("LG West"));
    ASSERT_TRUE(editor->model().VeranstaltungGeaendert());

    prompter.script({ c.answer });
    click(editor->m_cancelButton);

    ASSERT_FALSE(prompter.prompts().isEmpty());
    const Prompt& question = prompter.prompts().first();
    EXPECT_EQ(question.text, kSaveQuestion);
    EXPECT_EQ(question.type, MsgType::Confirmation);
    EXPECT_EQ(question.buttons, MsgButtons::YesNoCancel);
    EXPECT_EQ(prompter.prompts().size(), 1) << prompter.texts().join(u'|').toStdString();

    EXPECT_EQ(fileLines(path).value(3), c.saves ? QStringLiteral("LG West") : QStringLiteral("Verein"));
    if (c.closes) {
        EXPECT_TRUE(!editor || !editor->isVisible());
    } else {
        ASSERT_TRUE(editor);
        EXPECT_TRUE(editor->isVisible());
        EXPECT_TRUE(editor->model().VeranstaltungGeaendert());
        EXPECT_EQ(editor->headerPage().m_organiserEdit->text(), QStringLiteral("LG West"));
    }
}

INSTANTIATE_TEST_SUITE_P(EventEditor, CloseQuestion,
    ::testing::Values(CloseCase { "Ja", MsgResult::Yes, true, true }, CloseCase { "Nein", MsgResult::No, true, false },
        CloseCase { "Abbrechen", MsgResult::Cancel, false, false }),
    caseName<CloseCase>);

// "Ja" with a save that fails keeps the window open and loses nothing.
struct FailingSaveCase {
    const char* name;
    std::function<void(const QString& eventPath)> breakFile;
};

void PrintTo(const FailingSaveCase& c, std::ostream* out) { *out << c.name; }

class CloseWithFailingSave : public EventEditorTest, public ::testing::WithParamInterface<FailingSaveCase> { };

TEST_P(CloseWithFailingSave, KeepsTheWindowAndTheWorkingCopy)
{
    const QString path = folder.file(QStringLiteral("Daten/Lauf.vca"));
    QPointer<EventEditor> editor = openEvent(path, twoCompetitionEvent());
    type(editor->headerPage().m_organiserEdit, QStringLiteral("LG West"));
    editor->headerPage().leaveHeaderField();
    const QStringList copy = editor->model().Veranstaltungsdaten();
    ASSERT_EQ(copy.value(3), QStringLiteral("LG West"));
    GetParam().breakFile(path);

    prompter.script({ MsgResult::Yes });
    click(editor->m_cancelButton);

    ASSERT_EQ(prompter.prompts().size(), 2) << prompter.texts().join(u'|').toStdString();
    EXPECT_EQ(prompter.prompts()[0].text, kSaveQuestion);
    EXPECT_EQ(prompter.prompts()[1].type, MsgType::Error) << "the save's failure is shown";
    EXPECT_FALSE(prompter.prompts()[1].text.isEmpty());
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->model().Veranstaltungsdaten(), copy);
    EXPECT_TRUE(editor->model().VeranstaltungGeaendert());
    EXPECT_EQ(editor->headerPage().m_organiserEdit->text(), QStringLiteral("LG West"));
    EXPECT_EQ(state.Bearbeitungsmodus, EventEditorMode::AktuelleVeranstaltung);
}

INSTANTIATE_TEST_SUITE_P(EventEditor, CloseWithFailingSave,
    ::testing::Values(FailingSaveCase { "FolderRemoved",
                          [](const QString& eventPath) {
                              ASSERT_TRUE(QDir(QFileInfo(eventPath).absolutePath()).removeRecursively());
                          } },
        FailingSaveCase { "FileReplacedByAFolder",
            [](const QString& eventPath) {
                ASSERT_TRUE(QFile::remove(eventPath));
                ASSERT_TRUE(QDir().mkpath(eventPath));
            } }),
    caseName<FailingSaveCase>);

} // namespace
