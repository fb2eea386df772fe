// The age-class mapping driven through its widgets: the dialog "Altersklassenmapping", the
// editor's button "Altersklassenma&pping", the hand-assignment grid on the competitions page, and
// what the editor's save then writes into the event, relay and results files.
#include "core/event_document.h"
#include "core/shared_state.h"
#include "core/text_file.h"
#include "core/timing_records.h"
#include "platform/sound.h"
#include "registration/ui/event_editor/age_class_mapping_dialog.h"
#include "registration/ui/event_editor/event_editor.h"
#include "registration/ui/event_editor/event_editor_competitions_page.h"
#include "tests/support/temp_program_folder.h"
#include "tests/support/test_session.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace velocan;
using Prompt = test::ScriptedPrompter::Prompt;

namespace {

// The question the editor asks on closing when the event has changed.
const QString kSaveQuestion
    = QStringLiteral("Die Veranstaltungsdaten wurden geändert. Sollen die Änderungen gespeichert werden?");

// Only the number, birth year, competition and class vary between lines. Every other field is
// fixed, so saved lines can be compared with strings built the same way.
QString participant(const QString& number, const QString& birthYear, const QString& competition, const QString& cls)
{
    return number + QStringLiteral(";Vorname;Name;SV Nord;") + birthYear + u';' + competition + u';' + cls
        + QStringLiteral(";99:99:99,99;;0;0;00,00{00,00};GER;-1;;;;;0;0;");
}

// "10 km" merges M 30 and M 35 into "M 30-39" and keeps M 40 and W 30; "5 km" is not mapped. Two
// participants of "10 km" have no birth year.
QStringList mappedEvent()
{
    // The Firmenlauf special scoring lists "W 30;M 30-39;" for "10 km", so a mapping change there
    // must also reach that line.
    return { "VELOCAN - WETTKAMPFDATEI[10]", "[Veranstaltung]", "Lauf", "Verein", "Ort", "14.06.2025", "0", "0",
        "False;0", "0", "0", "[Altersklassenmapping]", "10 km", "M 30-39;1;M 30;M 35;", "M 40;1;M 40;", "W 30;0;W 30;",
        "[------]", "[Startgeldsaetze]", "[Startgeldkorrektur]", "[Nummernkreise]", "False", "10 km;", "5 km;",
        "[Klassen]", "M 30", "30", "34", "1", "M 35", "35", "39", "1", "M 40", "40", "49", "1", "W 30", "30", "39", "0",
        "[Wettbewerbe]", "10 km", "1;0;0;00:00;0;", "0:00:00,0;0;0;", "M 30-39", "M 40", "W 30", "[----------]", "5 km",
        "1;0;0;00:00;0;", "0:00:00,0;0;0;", "M 30", "W 30", "[----------]", "[Sonderwertung]", "[1]", "Firmenlauf",
        "10 km;", "W 30;M 30-39;", "[-------]", "[Mannschaftswertung]", "[Negativliste]", "Volkssport;ohne Verein; ;",
        "[Teilnehmer]", participant("101", "1992", "10 km", "M 30-39"), participant("102", "1988", "10 km", "M 30-39"),
        participant("103", "-1", "10 km", "W 30"), participant("104", "", "10 km", "M 40"),
        participant("201", "1990", "5 km", "M 30"), "[Ende]" };
}

// Runs `step` on the modal dialog that the next action opens.
void whenModal(std::function<void(AgeClassMappingDialog&)> step)
{
    // A zero-delay timer fires inside the event loop of the modal dialog that the next click
    // opens. An ASSERT in the lambda returns from the lambda only.
    QTimer::singleShot(0, [step] {
        auto* dialog = qobject_cast<AgeClassMappingDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        step(*dialog);
    });
}

void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }

void clickRadio(QRadioButton* button)
{
    // Clicks 8 pixels from the left edge at mid-height instead of at the centre of the button.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
}

// A click on an entry of a multi-selection list toggles it.
void toggle(QListWidget* list, const QString& text)
{
    // Exactly one entry must match. The click goes to the viewport at the item's centre, so the
    // list handles it as a mouse click.
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
}

void clickCell(QTableWidget* grid, int row, int column)
{
    // The click lands at the centre of the cell's rectangle on the viewport, as a user's click
    // would.
    QTest::mouseClick(
        grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(row, column)).center());
}

QStringList entries(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts.append(list->item(i)->text());
    return texts;
}

QStringList comboItems(const QComboBox* combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts.append(combo->itemText(i));
    return texts;
}

QStringList fileLines(const QString& path)
{
    QStringList lines;
    // A failed read is a non-fatal failure, and whatever was read, possibly nothing, is returned.
    EXPECT_TRUE(textfile::readLines(path, lines).ok()) << path.toStdString();
    return lines;
}

class AgeClassMappingDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both the data folder and the program folder point at the temporary folder, so every
        // written file lands there.
        state.Datenordner = folder.path();
        state.ProgrammPfad = folder.path();
    }

    // The QPointer is null if the editor was already destroyed, and deleting null does nothing.
    void TearDown() override { delete m_editor.data(); }

    // Stores the event with runner lines and time records of 101 and 104, opens the editor on it
    // and shows the competitions page with `competition` selected.
    EventEditor* openEditor(const QStringList& lines, const QString& competition = QStringLiteral("10 km"))
    {
        EXPECT_TRUE(textfile::writeLines(eventPath, lines).ok());
        // The relay file and the time file each start with entries for 101 and 104, so the test
        // can see whether removing 104 reaches those files.
        EXPECT_TRUE(textfile::writeLines(StaffeldateiName(eventPath), { "101;1;Berg;Arne;", "104;1;Dorn;Dirk;" }).ok());
        TZwischenZeiten record;
        record.Disziplin = QStringLiteral("10 km");
        record.Status = QStringLiteral("OK");
        QList<TZwischenZeiten> records;
        for (int number : { 101, 104 }) {
            record.Startnr = number;
            records.append(record);
        }
        EXPECT_TRUE(timingrecords::writeFile(Zeitdateiname(eventPath), records).ok());
        document.setEvent(eventPath);
        // The participants are loaded from the stored file before the editor is built on the
        // session.
        EXPECT_TRUE(document.TeilnehmerLaden().ok());
        state.Zeitmesssystem = TimingSystem::BrindleSeriell;
        // The timing system and the editing mode are set before the editor is constructed.
        state.Bearbeitungsmodus = EventEditorMode::AktuelleVeranstaltung;
        auto* editor = new EventEditor(services.session);
        editor->show();
        m_editor = editor;
        // Index 2 is the competitions page, whose list entries carry a prefix of three spaces.
        editor->m_pageTabs->setCurrentIndex(2);
        // The competition is chosen with the arrow keys: the page reads a competition when the
        // list's current row changes, which a mouse click does before it selects the row.
        QListWidget* list = editor->competitionsPage().m_competitionList;
        // The loop presses Down until the entry reads "   " plus the competition, or the last row
        // is reached. The check below then fails if the competition was not found.
        while (list->currentItem() && list->currentItem()->text() != QStringLiteral("   ") + competition
            && list->currentRow() < list->count() - 1)
            QTest::keyClick(list, Qt::Key_Down);
        EXPECT_EQ(list->currentItem()->text(), QStringLiteral("   ") + competition);
        return editor;
    }

    // Returns the recorded prompts of one kind, in the order they were shown.
    QList<Prompt> prompts(Prompt::Kind kind) const
    {
        QList<Prompt> shown;
        for (const Prompt& p : prompter.prompts())
            if (p.kind == kind)
                shown.append(p);
        return shown;
    }

    // Reads the time file back and lists the start numbers of its records.
    QList<int> recordNumbers() const
    {
        QList<TZwischenZeiten> records;
        EXPECT_TRUE(timingrecords::readFile(Zeitdateiname(eventPath), records).ok());
        QList<int> numbers;
        for (const TZwischenZeiten& r : records)
            numbers.append(r.Startnr);
        return numbers;
    }

    // Members are initialised in declaration order: folder exists before eventPath uses it, and
    // services exists before the references into it are bound.
    test::TempProgramFolder folder;
    test::TestSession services;
    test::ScriptedPrompter& prompter = services.prompter;
    SharedState& state = services.state();
    EventDocument& document = services.document();
    QString eventPath = folder.file(QStringLiteral("Lauf.vca"));

private:
    QPointer<EventEditor> m_editor;
};

} // namespace

TEST_F(AgeClassMappingDialogTest, MappingAgainWithHandAssignmentReachesTheSavedFiles)
{
    EventEditor* editor = openEditor(mappedEvent());
    CompetitionsPage& page = editor->competitionsPage();
    ASSERT_TRUE(page.m_mappingButton->isEnabled());
    // Before any mapping, the button is enabled and the hand-assignment panel is hidden.
    ASSERT_FALSE(page.m_mappingPanel->isVisible());

    // The flag shows that the dialog step ran to its end, because failures inside the lambda do
    // not stop the test.
    bool dialogAsExpected = false;
    whenModal([&](AgeClassMappingDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Altersklassenmapping");
        EXPECT_EQ(dialog.m_competitionEdit->text(), "10 km");
        EXPECT_EQ(comboItems(dialog.m_newClassBox), QStringList { "M 30-39" });
        EXPECT_EQ(entries(dialog.m_mappedClassList), (QStringList { "M 30", "M 35" }));
        EXPECT_TRUE(dialog.m_maleRadio->isChecked());
        EXPECT_FALSE(dialog.m_originalClassList->isEnabled());
        EXPECT_FALSE(dialog.m_mapButton->isEnabled());

        // M 35 leaves "M 30-39".
        toggle(dialog.m_mappedClassList, "M 35");
        click(dialog.m_unmapButton);
        EXPECT_EQ(entries(dialog.m_mappedClassList), QStringList { "M 30" });
        // After the unmap, the free male originals are M 35 and M 40, so M 40, kept as its own
        // class in the file, counts as free.
        EXPECT_EQ(entries(dialog.m_originalClassList), (QStringList { "M 35", "M 40" }));

        // The new class "M 35+" takes M 35 and M 40.
        click(dialog.m_newClassButton);
        EXPECT_TRUE(dialog.m_newClassEdit->isEnabled());
        // The create button stays disabled until both a name and a sex are given.
        EXPECT_FALSE(dialog.m_createButton->isEnabled());
        QTest::keyClicks(dialog.m_newClassEdit, "M 35+");
        clickRadio(dialog.m_maleRadio);
        // Choosing the sex after typing the name is what enables creating the class.
        ASSERT_TRUE(dialog.m_createButton->isEnabled());
        click(dialog.m_createButton);
        EXPECT_EQ(comboItems(dialog.m_newClassBox), (QStringList { "M 30-39", "M 35+" }));
        // The new class is appended and selected, so the following map moves the originals into
        // it.
        EXPECT_EQ(dialog.m_newClassBox->currentText(), "M 35+");
        toggle(dialog.m_originalClassList, "M 35");
        toggle(dialog.m_originalClassList, "M 40");
        click(dialog.m_mapButton);
        EXPECT_EQ(entries(dialog.m_mappedClassList), (QStringList { "M 35", "M 40" }));
        // No free male original is left, so the original list is empty.
        EXPECT_EQ(dialog.m_originalClassList->count(), 0);
        dialogAsExpected = true;
        click(dialog.m_okButton); // W 30 stays free: the question is answered "Ja"
    });
    click(page.m_mappingButton);
    ASSERT_TRUE(dialogAsExpected);
    // Two messages follow the OK: the question about the remaining classes and the notice about
    // missing birth years.
    ASSERT_EQ(prompts(Prompt::Kind::Message).size(), 2);
    EXPECT_EQ(prompts(Prompt::Kind::Message).at(0).text,
        "Sie haben nicht alle Originalaltersklassen zu neuen Altersklassen zusammengefasst.\n\rMöchten Sie die "
        "restlichen Altersklassen unverändert in diesem Wettbewerb beibehalten?");
    EXPECT_EQ(prompts(Prompt::Kind::Message).at(1).text,
        "Es konnten wegen fehlender Geburtsjahre nicht alle Altersklassenzuordnungen neu berechnet werden. Bitte "
        "korrigieren Sie die fehlerhaften Einträge manuell.");
    // The competition's classes are now the two merged classes and W 30, which was kept unchanged.
    EXPECT_EQ(entries(page.m_competitionClassList), (QStringList { "   M 30-39", "   M 35+", "   W 30" }));
    EXPECT_TRUE(editor->model().VeranstaltungGeaendert());

    // The grid lists the two participants without birth year, each with its warning picture.
    AgeClassMappingPanel& panel = *page.m_mappingPanel;
    ASSERT_TRUE(panel.isVisible());
    QTableWidget* grid = panel.m_participantGrid;
    ASSERT_EQ(panel.rowCount(), 2);
    EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), "Stnr.");
    // Column 1 holds the start number and column 7 the age class. 104 still shows M 40, a class
    // the competition no longer has.
    EXPECT_EQ(grid->horizontalHeaderItem(7)->text(), "AK");
    EXPECT_EQ(grid->item(0, 1)->text(), "103");
    EXPECT_EQ(grid->item(1, 1)->text(), "104");
    EXPECT_EQ(grid->item(1, 7)->text(), "M 40");
    // Warning pictures are numbered from 1 by grid row (row 0 has image 1). The property "open"
    // marks a row that still needs a class.
    for (int row : { 1, 2 }) {
        ASSERT_NE(panel.warningImage(row), nullptr);
        EXPECT_EQ(panel.warningImage(row)->objectName(), QStringLiteral("MyWarningImage%1").arg(row));
        EXPECT_TRUE(panel.warningImage(row)->property("open").toBool());
    }
    EXPECT_EQ(comboItems(panel.m_classBox), (QStringList { "M 30-39", "M 35+", "W 30" }));

    // The class box appears over the class cell only.
    clickCell(grid, 0, 2);
    // A click outside column 7 does not open the class box.
    EXPECT_FALSE(panel.m_classBox->isVisible());
    clickCell(grid, 0, 7);
    ASSERT_TRUE(panel.m_classBox->isVisible());
    EXPECT_TRUE(grid->visualRect(grid->model()->index(0, 7)).contains(panel.m_classBox->geometry()));
    // End selects the last entry, W 30, which closes the box, writes the cell and clears the
    // warning of that row only.
    QTest::keyClick(panel.m_classBox, Qt::Key_End); // "W 30"
    EXPECT_FALSE(panel.m_classBox->isVisible());
    EXPECT_EQ(grid->item(0, 7)->text(), "W 30");
    EXPECT_FALSE(panel.warningImage(1)->property("open").toBool());
    EXPECT_TRUE(panel.warningImage(2)->property("open").toBool());

    // "&Übernehmen" deletes 104, left without a class, after the question.
    const int beeps = services.sound.beeps();
    click(panel.m_applyButton);
    EXPECT_EQ(services.sound.beeps(), beeps + 1);
    EXPECT_EQ(prompts(Prompt::Kind::Message).last().text,
        "Es sind noch nicht alle Einträge bearbeitet worden. Nicht bearbeitete Läufer werden aus dem Wettkampf "
        "gelöscht. Möchten Sie dennoch fortfahren?");
    EXPECT_FALSE(panel.isVisible());
    EXPECT_EQ(panel.rowCount(), 0);
    // The relay and time files keep 104 until the editor saves.
    EXPECT_EQ(fileLines(StaffeldateiName(eventPath)).size(), 2) << "the runners go with the save, not before";
    EXPECT_EQ(recordNumbers(), (QList<int> { 101, 104 }));

    // Closing asks, and "Ja" saves.
    editor->close();
    // The default scripted answer "Ja" saves the event on close.
    EXPECT_EQ(prompts(Prompt::Kind::Message).last().text, kSaveQuestion);
    const QStringList saved = fileLines(eventPath);
    const auto section = [&saved](const char* header) {
        const qsizetype h = saved.indexOf(QString::fromLatin1(header));
        // Returns the five lines after the header. For "[Sonderwertung]", value(3) is the class
        // line after "[1]", "Firmenlauf" and "10 km;".
        return saved.mid(h + 1, 5);
    };
    EXPECT_EQ(section("[Altersklassenmapping]"),
        (QStringList { "10 km", "M 30-39;1;M 30;", "M 35+;1;M 35;M 40;", "W 30;0;W 30;", "[------]" }));
    // The new class M 35+ is appended to the Firmenlauf classes of "10 km".
    EXPECT_EQ(section("[Sonderwertung]").value(3), "W 30;M 30-39;M 35+;");
    // With the event date in 2025, 102 (born 1988, so 37) falls in M 35 and goes to M 35+. 101
    // (born 1992, so 33) stays in M 30-39. 103 keeps the W 30 chosen by hand, and 104 is gone.
    EXPECT_EQ(section("[Teilnehmer]"),
        (QStringList { participant("101", "1992", "10 km", "M 30-39"), participant("102", "1988", "10 km", "M 35+"),
            participant("103", "-1", "10 km", "W 30"), participant("201", "1990", "5 km", "M 30"), "[Ende]" }));
    // The save drops 104's relay runner and its time record.
    EXPECT_EQ(fileLines(StaffeldateiName(eventPath)), QStringList { "101;1;Berg;Arne;" });
    EXPECT_EQ(recordNumbers(), QList<int> { 101 });
}

TEST_F(AgeClassMappingDialogTest, AnAppliedMappingMarksTheEventChangedAndACancelledOneDoesNot)
{
    EventEditor* editor = openEditor(mappedEvent(), QStringLiteral("5 km"));
    CompetitionsPage& page = editor->competitionsPage();

    // Cancelling leaves the event unchanged.
    whenModal([](AgeClassMappingDialog& dialog) { click(dialog.m_cancelButton); });
    click(page.m_mappingButton);
    EXPECT_FALSE(editor->model().VeranstaltungGeaendert());

    whenModal([](AgeClassMappingDialog& dialog) {
        EXPECT_EQ(dialog.m_newClassBox->count(), 0);
        EXPECT_EQ(entries(dialog.m_originalClassList), (QStringList { "M 30", "W 30" }));
        click(dialog.m_newClassButton);
        QTest::keyClicks(dialog.m_newClassEdit, "Offen");
        clickRadio(dialog.m_maleRadio);
        click(dialog.m_createButton);
        toggle(dialog.m_originalClassList, "M 30");
        click(dialog.m_mapButton);
        // W 30 is left free, and the default answer keeps it, so the competition ends with Offen
        // and W 30.
        click(dialog.m_okButton);
    });
    click(page.m_mappingButton);
    EXPECT_EQ(entries(page.m_competitionClassList), (QStringList { "   Offen", "   W 30" }));
    // 201 has a birth year, so no hand assignment is needed and the panel stays hidden.
    EXPECT_FALSE(page.m_mappingPanel->isVisible());
    EXPECT_TRUE(editor->model().VeranstaltungGeaendert());

    // Closing asks before the mapping is lost; "Nein" leaves the file as it was.
    prompter.script({ MsgResult::No });
    editor->close();
    EXPECT_EQ(prompts(Prompt::Kind::Message).last().text, kSaveQuestion);
    EXPECT_EQ(fileLines(eventPath), mappedEvent());
}

TEST_F(AgeClassMappingDialogTest, ACompetitionWithATeamScoringIsRefused)
{
    QStringList lines = mappedEvent();
    // Each line is inserted directly after the header, in front of the previous one. The section
    // therefore reads "5 km", "0", "0", "1", "3;5;5;0;", "M 30;M 30;", "[-----]".
    for (const char* line : { "[-----]", "M 30;M 30;", "3;5;5;0;", "1", "0", "0", "5 km" })
        lines.insert(lines.indexOf("[Mannschaftswertung]") + 1, QString::fromLatin1(line));
    EventEditor* editor = openEditor(lines, QStringLiteral("5 km"));
    // A dialog that opened against the rule would wait for input: close it.
    QTimer::singleShot(0, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    click(editor->competitionsPage().m_mappingButton);
    ASSERT_EQ(prompts(Prompt::Kind::Message).size(), 1);
    // Exactly one error is shown, and the event stays unchanged.
    EXPECT_EQ(prompts(Prompt::Kind::Message).first().type, MsgType::Error);
    EXPECT_EQ(prompts(Prompt::Kind::Message).first().text,
        "Für die gewählte Disziplin ist bereits mindestens eine Mannschaftswertung angelegt worden.\n\rSie müssen "
        "diese Mannschaftswertung erst entfernen, ehe Sie Altersklassen zusammenfassen können.");
    EXPECT_FALSE(editor->model().VeranstaltungGeaendert());
}

TEST_F(AgeClassMappingDialogTest, TheDialogRefusesADuplicateNameAndASexWithoutFreeClasses)
{
    // The dialog is built directly from the lines and the competition, with the fixture's prompter
    // and sound.
    AgeClassMappingDialog dialog(mappedEvent(), QStringLiteral("10 km"), prompter, services.sound);
    dialog.show();

    // "AK komplett löschen" returns M 30 and M 35 in the order of the classes.
    click(dialog.m_deleteClassButton);
    EXPECT_EQ(prompts(Prompt::Kind::Message).last().text,
        "Möchten Sie wirklich alle Altersklassen entfernen? Damit wird die gemappte Altersklasse gelöscht.");
    EXPECT_EQ(dialog.m_newClassBox->count(), 0);
    // After the deletion, all four originals are free again and no new class remains.
    EXPECT_EQ(entries(dialog.m_originalClassList), (QStringList { "M 30", "M 35", "M 40", "W 30" }));

    // Opens the entry of a new class, types the name and chooses female.
    const auto enterClass = [&dialog](const char* name) {
        click(dialog.m_newClassButton);
        QTest::keyClicks(dialog.m_newClassEdit, QString::fromUtf8(name));
        clickRadio(dialog.m_femaleRadio);
    };
    enterClass("Frauen");
    click(dialog.m_createButton);
    toggle(dialog.m_originalClassList, "W 30");
    // Frauen takes W 30, the only female original.
    click(dialog.m_mapButton);

    const qsizetype before = prompts(Prompt::Kind::Message).size();
    const int beeps = services.sound.beeps();
    enterClass("Frauen");
    // Choosing female again reports an error at once, before create is clicked, because no female
    // class is free.
    ASSERT_EQ(prompts(Prompt::Kind::Message).size(), before + 1);
    EXPECT_EQ(prompts(Prompt::Kind::Message).last().type, MsgType::Error);
    EXPECT_EQ(prompts(Prompt::Kind::Message).last().text,
        "Achtung !\n\r\n\rEs stehen keine weiteren weiblichen Altersklassen mehr zur Verfügung.");
    click(dialog.m_createButton);
    EXPECT_EQ(prompts(Prompt::Kind::Message).last().text,
        "Sie haben bereits einen Altersklasseneintrag mit der gleichen Bezeichnung angelegt.\n\rBitte geben Sie eine "
        "neue Bezeichnung an.");
    // There is one beep per refusal: no free class, then the duplicate name.
    EXPECT_EQ(services.sound.beeps(), beeps + 2);
    EXPECT_EQ(comboItems(dialog.m_newClassBox), QStringList { "Frauen" });
    // The dialog stays open and keeps its single class Frauen.
    EXPECT_TRUE(dialog.isVisible());
}
