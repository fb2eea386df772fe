/*
 * Tests the result-list dialog, and the start-list dialog where the two share options, against a
 * small three-competition event stored in a temporary program folder. Each test builds a dialog
 * over the shared session and a ResultListChoice tied to the fixture's Listenoptionen, drives its
 * widgets, and then reads the competition and class selections and the options the dialog wrote
 * back. Two tests go through OutputWindow: its service hook opens the dialog and a zero-delay
 * timer clicks through it, and the printed PDF is read afterwards. Other tests check what is
 * written to Velocan.Ini and what a fresh Listenoptionen::laden reads from it. Across the tests, a
 * grey box counts as off for a single run but keeps the user's tick.
 */
#include "output/ui/result_list_dialog.h"

#include "core/controls/bit_check_box.h"
#include "core/ini_file.h"
#include "core/text_file.h"
#include "core/timing_records.h"
#include "output/ui/list_dialogs.h"
#include "output/ui/output_window.h"
#include "tests/support/pdf_text.h"
#include "tests/support/shown_caption.h"
#include "tests/support/temp_program_folder.h"
#include "tests/support/test_session.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace velocan;

namespace {

using State = TBitCheckBox::CheckBoxState;

// These names appear in the event lines, in the dialog's list texts and in the expected
// selections, so a change must be made in all three places at once.
const QString kHaupt = QStringLiteral("10 km Hauptlauf");
const QString kVolks = QStringLiteral("5 km Volkslauf");
const QString kFirma = QStringLiteral("Firmenstaffel");

// Three competitions: the main run with two split times, the fun run, and a company relay whose
// only team scoring counts all members together (scoring mode 3) and so has no individual list.
QStringList eventLines()
{
    // SetUp writes these lines to disk and also adopts them as the open document. In the
    // participant rows, number 7 (00:39:02,1) comes ahead of number 3 (00:41:12,3) in the main
    // run, number 9 is the only WHK runner, and number 21 runs the fun run. Among the special
    // scorings, id 1 is an individual scoring on the main run and id 1002 is a team scoring on the
    // fun run. The main run has two team scorings, the second with an extra class "Ohne" that
    // lists no age classes.
    return {
        "VELOCAN - WETTKAMPFDATEI[10]",
        "[Veranstaltung]",
        "Silvesterlauf Müßighausen",
        "LAC Müßighausen e.V.",
        "Müßighausen",
        "31.12.2024",
        "0",
        "1",
        "False;0",
        "1",
        "1",
        "[Altersklassenmapping]",
        "[Startgeldsaetze]",
        "[Startgeldkorrektur]",
        "[Nummernkreise]",
        "False",
        "[Klassen]",
        "MHK",
        "20",
        "29",
        "1",
        "WHK",
        "20",
        "29",
        "0",
        "[Wettbewerbe]",
        kHaupt,
        "1;0;0;11:00;0;",
        "0:00:00,0;2;0;",
        "MHK",
        "WHK",
        "[----------]",
        kVolks,
        "1;0;0;10:00;0;",
        "0:00:00,0;0;0;",
        "MHK",
        "WHK",
        "[----------]",
        kFirma,
        "1;0;0;10:00;0;",
        "0:00:00,0;0;0;",
        "MHK",
        "[----------]",
        "[Sonderwertung]",
        "[1]",
        "Lehrerwertung",
        kHaupt + ";",
        "MHK;WHK;",
        "[-------]",
        "[1002]",
        "Vereinsteams",
        kVolks + ";",
        "Männer;",
        "[-------]",
        "[Mannschaftswertung]",
        kHaupt,
        "0",
        "0",
        "1",
        "3;3;3;0;",
        "Männer;MHK;",
        "[-----]",
        kHaupt,
        "1",
        "1",
        "1",
        "3;3;3;0;",
        "Mixed;MHK;WHK;",
        "Ohne;",
        "[-----]",
        kFirma,
        "0",
        "3",
        "1",
        "3;3;3;0;",
        "Alle;MHK;",
        "[-----]",
        "[Negativliste]",
        "",
        "[Teilnehmer]",
        "3;Jürgen;Müller;TSV Grünwald;1996;10 km Hauptlauf;MHK;00:41:12,3;;1;1;12,50{00,00};GER;1;80331;München;"
        "Königsstraße 7;;0;0;",
        "7;Hans;Dr. van der Berg;LG Nord;1997;10 km Hauptlauf;MHK;00:39:02,1;;0;0;12,50{00,00};NED;-1;;;;;0;0;",
        "9;Käthe;Weiß;SC Süd;1999;10 km Hauptlauf;WHK;00:47:30,0;;0;0;12,50{00,00};GER;0;;;;;0;0;",
        "21;Otto;Volk;ohne Verein;1995;5 km Volkslauf;MHK;00:25:00,0;;0;0;8,00{00,00};GER;0;;;;;0;0;",
        "[Ende]",
    };
}

// Collects the item texts in row order, so a whole list can be compared, order included, with one
// QStringList.
QStringList texte(const QListWidget* liste)
{
    QStringList t;
    for (int i = 0; i < liste->count(); ++i)
        t.append(liste->item(i)->text());
    return t;
}

// Returns the first item whose text matches exactly, or null. Callers use the result without a
// check, so the text must be in the list.
QListWidgetItem* eintrag(QListWidget* liste, const QString& text)
{
    const auto items = liste->findItems(text, Qt::MatchExactly);
    return items.isEmpty() ? nullptr : items.first();
}

// Polls the condition and processes events in slices of up to 20 ms, so queued timers and the
// output window's work can run while the test waits. Returns true as soon as the condition holds
// and false once more than ms have passed (5 s by default). Because the condition is tested before
// the clock, a condition that turns true right at the limit still counts.
template <typename Condition> bool waitUntil(Condition condition, int ms = 5000)
{
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Every test gets a fresh temporary folder and session. optionen is loaded in SetUp and is passed
// into each choice by wahl, and the tests read it after OK to see what the dialog stored.
class ResultListDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both the settings file and the event file live in the temporary folder, so the INI
        // checks read the same file the dialog writes and no test touches another test's settings.
        ts.state().ProgrammPfad = folder.path();
        ts.session.settings().setFile(folder.file(QStringLiteral("Velocan.Ini")));
        eventPath = folder.file(QStringLiteral("Lauf.vca"));
        ASSERT_TRUE(textfile::writeLines(eventPath, eventLines()).ok());
        // The dialog reads the event through the session's document. The file on disk keeps the
        // same lines, so the timing file name derived from eventPath points into the same folder.
        ts.document().adopt(eventPath, eventLines(), {});
        // Opening with WriteOnly creates an empty timing file, which is closed when vrz leaves
        // scope at the end of SetUp. Only the split-time test fills it.
        QFile vrz(Zeitdateiname(eventPath));
        ASSERT_TRUE(vrz.open(QIODevice::WriteOnly));
        // With the fresh settings file this gives the default options, unless a test sets keys
        // before loading its own Listenoptionen.
        optionen.laden(ts.session.settings());
    }

    // Builds a choice with a fixed title and the fixture's options; its two trailing members start
    // empty and are filled by the dialog on OK.
    ResultListChoice wahl(ResultListKind kind)
    {
        return ResultListChoice { kind, QStringLiteral("Titel"), optionen, {}, {} };
    }

    test::TempProgramFolder folder;
    test::TestSession ts;
    QString eventPath;
    Listenoptionen optionen;
};

// Checks the individual list: the relay is missing from the competitions because its only team
// scoring counts all members together and has no individual list.
TEST_F(ResultListDialogTest, IndividualListTakesTheChosenCompetitionAndClasses)
{
    auto w = wahl(ResultListKind::Individual);
    w.caption = QStringLiteral("Ergebnislisten Einzelwertung");
    ResultListDialog d(ts.session, w);
    EXPECT_EQ(d.objectName(), "Form12");
    EXPECT_EQ(d.windowTitle(), "Ergebnislisten Einzelwertung");
    // The individual list offers five media; index 1 is the printer and index 4 is the online
    // certificate, and other tests rely on these indices.
    ASSERT_EQ(d.m_mediumButtons.size(), 5);
    EXPECT_EQ(d.m_mediumButtons.at(4)->text(), "&Online-Urkunde");
    EXPECT_EQ(texte(d.m_competitionList), (QStringList { kHaupt, kVolks })) << "the relay counts only as a team";
    EXPECT_TRUE(d.m_mediumButtons.at(1)->isChecked()) << "the printer is the first medium";
    EXPECT_EQ(d.m_completeRecordCheck->checkState(), Qt::Checked) << "Komplettprotokoll is on by default";
    EXPECT_TRUE(d.m_okButton->isEnabled()) << "the complete protocol needs no choice";

    // Clearing the complete protocol unlocks the lists. From then on OK stays disabled until at
    // least one class is selected.
    d.m_completeRecordCheck->click();
    EXPECT_FALSE(d.m_okButton->isEnabled()) << "OK waits for a class";
    EXPECT_TRUE(d.m_competitionList->isEnabled());
    EXPECT_TRUE(d.m_pages->isTabVisible(1)) << "special evaluations are offered on the printer";
    EXPECT_EQ(texte(d.m_classList),
        (QStringList { "Gesamtwertung", "männl. Gesamtwertung", "weibl. Gesamtwertung", "MHK", "WHK" }));
    EXPECT_TRUE(d.m_splitTimesCheck->isEnabled()) << "the main run has split times";
    // The split-times box follows the current competition row: row 0 is the main run (two splits),
    // row 1 the fun run (none). Going back to row 0 restores the state the rest of the test
    // expects.
    d.m_competitionList->setCurrentRow(1);
    EXPECT_FALSE(d.m_splitTimesCheck->isEnabled()) << "the fun run has none";
    d.m_competitionList->setCurrentRow(0);

    eintrag(d.m_classList, "Gesamtwertung")->setSelected(true);
    EXPECT_TRUE(d.m_okButton->isEnabled());
    // Selecting "Gesamtwertung" greys the overall-place box even though MHK is selected next. The
    // expectation at the end shows that the grey box is saved as false.
    EXPECT_FALSE(d.m_overallPlaceCheck->isEnabled()) << "an overall list has no separate overall place";
    EXPECT_EQ(d.m_overallPlaceCheck->state(), State::Grayed) << "the option stays, shown grey";
    eintrag(d.m_classList, "MHK")->setSelected(true);
    d.m_okButton->click();

    EXPECT_EQ(d.result(), QDialog::Accepted);
    // Only the current competition row is taken. The class list keeps the list's row order, so
    // "Gesamtwertung" comes before "MHK".
    EXPECT_EQ(w.wettbewerbsAuswahl, QStringList { kHaupt });
    EXPECT_EQ(w.akAuswahl, (QStringList { "Gesamtwertung", "MHK" }));
    EXPECT_EQ(optionen.AusgabeMedium, medium::Printer);
    EXPECT_FALSE(optionen.Ergebnisliste.Komplettprotokoll);
    EXPECT_FALSE(optionen.Sonderauswertung);
    EXPECT_EQ(optionen.Zwischenzeitindex, -1);
    EXPECT_FALSE(optionen.Ergebnisliste.Gesamtplatz) << "a grey box counts as off";
}

// Two independent dialogs. The first keeps the default complete protocol. The second clears it and
// switches between the certificate medium and the printer, which change how many competitions may
// be selected.
TEST_F(ResultListDialogTest, CompleteProtocolAndCertificatesSelectTheirWay)
{
    {
        auto w = wahl(ResultListKind::Individual);
        ResultListDialog d(ts.session, w);
        EXPECT_FALSE(d.m_competitionList->isEnabled());
        EXPECT_FALSE(d.m_classList->isEnabled());
        // While the complete protocol is on, both lists are disabled, every competition is
        // preselected, and a single "alle Klassen" entry stands in for the classes.
        EXPECT_EQ(texte(d.m_classList), QStringList { "alle Klassen" });
        EXPECT_EQ(d.m_competitionList->selectedItems().size(), 2);
        d.m_mediumButtons.at(0)->click(); // the screen keeps the complete protocol's choice
        EXPECT_EQ(texte(d.m_classList), QStringList { "alle Klassen" });
        EXPECT_TRUE(d.m_okButton->isEnabled());
        d.m_okButton->click();
        EXPECT_EQ(w.wettbewerbsAuswahl, (QStringList { kHaupt, kVolks }));
        // With the complete protocol, akAuswahl stays empty even though "alle Klassen" is shown,
        // and wettbewerbsAuswahl takes both selected competitions.
        EXPECT_TRUE(w.akAuswahl.isEmpty()) << "the run takes all classes of each competition";
        EXPECT_TRUE(optionen.Ergebnisliste.Komplettprotokoll);
        EXPECT_EQ(optionen.AusgabeMedium, medium::Screen);
    }
    {
        auto w = wahl(ResultListKind::Individual);
        ResultListDialog d(ts.session, w);
        d.m_completeRecordCheck->click();
        // Index 4 is the online certificate. It narrows the classes to the overall list and greys
        // the DNF and DNS boxes.
        d.m_mediumButtons.at(4)->click();
        EXPECT_EQ(texte(d.m_classList), QStringList { "Gesamtwertung" });
        EXPECT_FALSE(d.m_dnfCheck->isEnabled());
        EXPECT_FALSE(d.m_dnsCheck->isEnabled());
        d.m_competitionList->item(0)->setSelected(true);
        d.m_competitionList->item(1)->setSelected(true);
        // Switching to the printer with two competitions selected leaves only one selected;
        // switching back to certificates allows several again.
        d.m_mediumButtons.at(1)->click();
        EXPECT_EQ(d.m_competitionList->selectedItems().size(), 1) << "the printer takes one competition at a time";
        d.m_mediumButtons.at(4)->click();
        d.m_competitionList->item(1)->setSelected(true);
        d.m_classList->item(0)->setSelected(true);
        d.m_okButton->click();
        EXPECT_EQ(w.wettbewerbsAuswahl, (QStringList { kHaupt, kVolks })) << "several competitions at once";
        EXPECT_EQ(w.akAuswahl, QStringList { "Gesamtwertung" });
        EXPECT_EQ(optionen.AusgabeMedium, medium::Urkunde);
    }
}

// Team lists have one competition row per team scoring, so the main run appears twice and its
// second scoring gets " [2]". The relay, which the individual list leaves out, appears here.
TEST_F(ResultListDialogTest, TeamListNumbersRepeatedScoringsAndPrefixesTheirClasses)
{
    auto w = wahl(ResultListKind::Team);
    ResultListDialog d(ts.session, w);
    // The online certificate button is not created for team lists, so index 4 does not exist here.
    EXPECT_EQ(d.m_mediumButtons.size(), 4) << "online certificates are for individual lists only";
    EXPECT_EQ(texte(d.m_competitionList), (QStringList { kHaupt, kHaupt + " [2]", kFirma }));
    EXPECT_FALSE(d.m_completeRecordCheck->isEnabled());
    // The complete protocol is greyed and partially checked, and the special-evaluation tab is
    // hidden.
    EXPECT_EQ(d.m_completeRecordCheck->checkState(), Qt::PartiallyChecked);
    EXPECT_FALSE(d.m_pages->isTabVisible(1));
    EXPECT_TRUE(d.m_singleRunnersCheck->isEnabled());
    EXPECT_EQ(texte(d.m_classList), QStringList { "Männer" });

    d.m_competitionList->setCurrentRow(1);
    // The second main-run scoring has classes "Mixed" and "Ohne", but "Ohne" names no age class
    // and is not listed.
    EXPECT_EQ(texte(d.m_classList), QStringList { "Mixed" }) << "a team class without classes is left out";
    d.m_classList->item(0)->setSelected(true);
    d.m_okButton->click();
    EXPECT_EQ(w.wettbewerbsAuswahl, QStringList { kHaupt + " [2]" });
    // Team classes come back prefixed with "&Mannschaft&", so the list run can tell a team class
    // from an age class.
    EXPECT_EQ(w.akAuswahl, QStringList { "&Mannschaft&Mixed" });
    EXPECT_FALSE(optionen.Ergebnisliste.Komplettprotokoll);
}

// Special scorings are chosen from a combo box. An entry's id decides whether it is an individual
// or a team scoring, and the chosen competition carries the id as a tag.
TEST_F(ResultListDialogTest, SpecialScoringEntriesCarryTheirTag)
{
    auto w = wahl(ResultListKind::Special);
    ResultListDialog d(ts.session, w);
    EXPECT_EQ(d.m_competitionGroup->title(), " Sonderwertung ");
    ASSERT_EQ(d.m_specialScoringBox->count(), 2);
    EXPECT_FALSE(optionen.Teamliste);
    EXPECT_EQ(texte(d.m_competitionList), QStringList { kHaupt });
    // Scoring id 1 covers MHK and WHK; its class list offers no plain "Gesamtwertung", only the
    // sex-split overall lists and the age classes.
    EXPECT_EQ(texte(d.m_classList), (QStringList { "männl. Gesamtwertung", "weibl. Gesamtwertung", "MHK", "WHK" }));

    d.m_specialScoringBox->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, which Qt emits only for user interaction, so the
    // test emits it itself to make the dialog reload for scoring id 1002.
    d.m_specialScoringBox->activated(1);
    EXPECT_TRUE(optionen.Teamliste) << "an id above 1000 is a team special scoring";
    EXPECT_EQ(texte(d.m_classList), QStringList { "Männer" });
    d.m_classList->item(0)->setSelected(true);
    d.m_okButton->click();
    // The choice carries the fun run with the scoring id appended, as "name;[id]".
    EXPECT_EQ(w.wettbewerbsAuswahl, QStringList { kVolks + ";[1002]" });
    EXPECT_EQ(w.akAuswahl, QStringList { "Männer" });
}

// The special-evaluation page lists one box per competition and a split index that picks which
// recorded time ranks the runners. The OK button first opens a title panel instead of accepting.
TEST_F(ResultListDialogTest, SpecialEvaluationRanksTheTickedCompetitionsByOneRecordedTime)
{
    auto w = wahl(ResultListKind::Individual);
    ResultListDialog d(ts.session, w);
    d.m_completeRecordCheck->click();
    d.m_pages->setCurrentWidget(d.m_specialPage);
    EXPECT_FALSE(d.m_dnfCheck->isEnabled());
    ASSERT_EQ(d.competitionBoxes().size(), 3);
    // kHaupt is index 26 of eventLines(), counted from zero, which gives the box name
    // "MyBitCheckBox26".
    EXPECT_EQ(d.competitionBoxes().at(0)->objectName(), "MyBitCheckBox26") << "named by the line of the name";
    // The maximum is the main run's two splits plus the finish (2 + 1 = 3).
    EXPECT_EQ(d.m_splitIndexSpin->maximum(), 3) << "two split times and the finish";
    EXPECT_EQ(texte(d.m_specialClassList),
        (QStringList { "Gesamtwertung", "männl. Gesamtwertung", "weibl. Gesamtwertung", "MHK", "WHK" }));
    d.competitionBoxes().at(0)->toggle();
    d.competitionBoxes().at(1)->toggle();
    // The edit beside the spin box mirrors its value. Index 3 greys the fun-run box, and its
    // earlier tick is then shown grey.
    d.m_splitIndexSpin->setValue(3);
    EXPECT_EQ(d.m_splitIndexEdit->text(), "3");
    EXPECT_FALSE(d.competitionBoxes().at(1)->isEnabled()) << "the fun run has no second split";
    EXPECT_EQ(d.competitionBoxes().at(1)->state(), State::Grayed);
    d.m_specialClassList->clearSelection();
    d.m_specialClassList->item(1)->setSelected(true);

    d.m_okButton->click();
    EXPECT_FALSE(d.m_titlePanel->isHidden());
    // The first OK only shows the title panel; the dialog stays open and unaccepted until the
    // title is confirmed.
    EXPECT_NE(d.result(), QDialog::Accepted) << "the title is asked first";
    d.m_titleCancelButton->click();
    EXPECT_TRUE(d.m_titlePanel->isHidden());
    // Escape closes the title's panel as "Abbruch" does: the dialog stays with the title typed.
    d.show();
    // The dialog is shown first so that the title edit gets real key events, and Escape reaches
    // the panel instead of an unshown window.
    d.m_okButton->click();
    ASSERT_TRUE(d.m_titlePanel->isVisible());
    QTest::keyClicks(d.m_titleEdit, "Schnellste Zwischenzeit");
    QTest::keyClick(d.m_titleEdit, Qt::Key_Escape);
    EXPECT_TRUE(d.m_titlePanel->isHidden());
    EXPECT_TRUE(d.isVisible());
    // Opening the panel again keeps the title typed before Escape; confirming it accepts the
    // dialog.
    d.m_okButton->click();
    EXPECT_EQ(d.m_titleEdit->text(), "Schnellste Zwischenzeit");
    d.m_titleOkButton->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_TRUE(optionen.Sonderauswertung);
    EXPECT_EQ(optionen.SonderauswertungTitel, "Schnellste Zwischenzeit");
    EXPECT_EQ(optionen.Zwischenzeitindex, 3);
    // The fun run was ticked but shown grey, so only the main run is taken.
    EXPECT_EQ(w.wettbewerbsAuswahl, QStringList { kHaupt }) << "a grey box is not chosen";
    EXPECT_EQ(w.akAuswahl, QStringList { "männl. Gesamtwertung" });
}

// The special evaluation's box of a competition named with "&" shows the name as it was typed,
// takes no shortcut from it, and chooses the competition by its name.
TEST_F(ResultListDialogTest, SpecialEvaluationShowsAnAmpersandAsTypedAndChoosesByTheName)
{
    // replaceInStrings replaces substrings, so the competition line, the special-scoring and
    // team-scoring lines and the participant rows all take the new name. The file and the document
    // are both rewritten before the dialog is built.
    const QString haupt = QStringLiteral("10 km Lauf & Walk");
    QStringList lines = eventLines();
    lines.replaceInStrings(kHaupt, haupt);
    ASSERT_TRUE(textfile::writeLines(eventPath, lines).ok());
    ts.document().adopt(eventPath, lines, {});
    auto w = wahl(ResultListKind::Individual);
    ResultListDialog d(ts.session, w);
    d.m_completeRecordCheck->click();
    d.m_pages->setCurrentWidget(d.m_specialPage);
    ASSERT_EQ(d.competitionBoxes().size(), 3);
    test::expectShownAsTyped(d.competitionBoxes().at(0)->caption(), haupt);
    // Toggling the box must select the competition by its full name, "&" included, as the expected
    // wettbewerbsAuswahl shows.
    d.competitionBoxes().at(0)->toggle();
    d.m_specialClassList->clearSelection();
    d.m_specialClassList->item(1)->setSelected(true);
    d.m_okButton->click();
    ASSERT_FALSE(d.m_titlePanel->isHidden()) << "the title is asked first";
    QTest::keyClicks(d.m_titleEdit, "Schnellste Zeit");
    d.m_titleOkButton->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(w.wettbewerbsAuswahl, QStringList { haupt });
}

// Options are stored in optionen on every OK, but written to the INI only when "Optionen
// speichern" is ticked. The last dialog shows the stored values again.
TEST_F(ResultListDialogTest, OptionsAreSavedOnlyWithTheirBoxAndReadBack)
{
    IniFile ini(folder.file(QStringLiteral("Velocan.Ini")));
    {
        auto w = wahl(ResultListKind::Individual);
        ResultListDialog d(ts.session, w);
        d.m_ceremonyPlacesEdit->clear();
        d.m_okButton->click();
        // An emptied award-places field falls back to 6 for the run.
        EXPECT_EQ(optionen.Ergebnisliste.MaxRank, 6) << "an empty award-list field";
        EXPECT_FALSE(ini.valueExists("Ergebnisliste", "MaxRank")) << "nothing saved without the box";
    }
    {
        // ZeitRunden is set only in the fixture options, which checks that the dialog shows the
        // options it is given.
        optionen.Ergebnisliste.ZeitRunden = true;
        auto w = wahl(ResultListKind::Individual);
        ResultListDialog d(ts.session, w);
        // Replacing the font and colour pickers with fixed answers keeps the actions from opening
        // real dialogs.
        d.setFontChoice([](const QString&) { return std::optional<QString>(QStringLiteral("DejaVu Serif")); });
        d.setColourChoice([](const QColor&) { return std::optional<QColor>(QColor(0x11, 0x22, 0x33)); });
        EXPECT_TRUE(d.m_roundTimesCheck->isChecked());
        d.m_fontAction->trigger();
        // Index 2 is the HTML medium; the background and frame actions are triggered after the
        // switch.
        d.m_mediumButtons.at(2)->click();
        d.m_backgroundAction->trigger();
        d.m_htmlFrameAction->trigger();
        d.m_roundTimesCheck->toggle(); // "Laufzeiten auf sec runden" off
        d.m_dnsCheck->toggle();
        d.m_ceremonyPlacesEdit->setText(QStringLiteral("10"));
        // Letters are refused with a beep, digits go in.
        for (const QString& t : { QStringLiteral("x"), QStringLiteral("4") }) {
            QKeyEvent taste(QEvent::KeyPress, t == "4" ? Qt::Key_4 : Qt::Key_X, Qt::NoModifier, t);
            QApplication::sendEvent(d.m_ceremonyPlacesEdit, &taste);
        }
        EXPECT_EQ(d.m_ceremonyPlacesEdit->text(), "104");
        EXPECT_EQ(ts.sound.beeps(), 1);
        d.m_saveOptionsCheck->toggle();
        d.m_okButton->click();
        // No message may be shown on OK; if one is, its texts are printed with the failure.
        EXPECT_TRUE(ts.prompter.texts().isEmpty()) << ts.prompter.texts().join(" | ").toStdString();
    }
    // Toggling the box off is saved as 0. The -1 default tells a missing key apart from a stored
    // false.
    EXPECT_EQ(ini.readInteger("Ergebnisliste", "ZeitRunden", -1), 0);
    EXPECT_FALSE(ini.valueExists("Ergebnisliste", "Einzelläufer")) << "saved by team lists only";

    Listenoptionen neu;
    neu.laden(ts.session.settings());
    EXPECT_FALSE(neu.Ergebnisliste.ZeitRunden);
    EXPECT_TRUE(neu.Ergebnisliste.DNSDrucken);
    EXPECT_TRUE(neu.Ergebnisliste.Rahmen);
    EXPECT_EQ(neu.Ergebnisliste.MaxRank, 104);
    EXPECT_EQ(neu.AusgabeMedium, medium::HTML);
    EXPECT_EQ(neu.General.Schrift, "DejaVu Serif");
    // The colour 0x11, 0x22, 0x33 is saved with its bytes reversed, as "332211".
    EXPECT_EQ(neu.General.Hintergrund, "332211");

    auto w = wahl(ResultListKind::Individual);
    ResultListDialog wieder(ts.session, w);
    EXPECT_TRUE(wieder.m_mediumButtons.at(2)->isChecked());
    EXPECT_EQ(wieder.m_ceremonyPlacesEdit->text(), "104");
}

// Runs the whole path from OutputWindow: the individual button asks for a choice through the
// service hook, the list is printed to a PDF file, and then the dialog is offered again.
TEST_F(ResultListDialogTest, TheOutputWindowPrintsTheListChosenInTheDialog)
{
    const QString pdf = folder.file(QStringLiteral("liste.pdf"));
    QPointer<OutputWindow> fenster = new OutputWindow(ts.session);
    fenster->printToPdf(pdf);
    fenster->show();

    int aufrufe = 0;
    bool gewaehlt = false;
    ListOutputServices dienste;
    // The hook counts its calls and queues a zero-delay timer, which fires once
    // showResultListDialog's modal loop is running. runde captures the count by value because
    // aufrufe keeps changing.
    dienste.askResultListChoice = [&](ResultListChoice& w) {
        ++aufrufe;
        QTimer::singleShot(0, [&, runde = aufrufe] {
            // If the dialog is not the active modal widget, the visible top-level ResultListDialog
            // is used instead.
            auto* d = qobject_cast<ResultListDialog*>(QApplication::activeModalWidget());
            if (!d) {
                for (QWidget* top : QApplication::topLevelWidgets())
                    if (auto* form = qobject_cast<ResultListDialog*>(top); form && form->isVisible())
                        d = form;
            }
            ASSERT_NE(d, nullptr);
            // Later rounds cancel the dialog offered after printing, which ends the window's run.
            if (runde > 1) {
                d->m_cancelButton->click(); // the dialog offered again after printing
                return;
            }
            EXPECT_EQ(d->windowTitle(), "Ergebnislisten Einzelwertung");
            d->m_mediumButtons.at(1)->click();
            d->m_completeRecordCheck->click();
            d->m_competitionList->setCurrentRow(0);
            eintrag(d->m_classList, "Gesamtwertung")->setSelected(true);
            eintrag(d->m_classList, "WHK")->setSelected(true);
            // OK's enabled state is recorded before the click, since the dialog closes on the
            // click.
            gewaehlt = d->m_okButton->isEnabled();
            d->m_okButton->click();
        });
        return showResultListDialog(ts.session, w, fenster);
    };
    fenster->setServices(dienste);
    ASSERT_TRUE(fenster->m_individualButton->isEnabled());
    fenster->m_individualButton->click();
    ASSERT_TRUE(gewaehlt);
    // Waits for the second request and for the window to finish running, so the PDF is complete
    // before it is read.
    ASSERT_TRUE(waitUntil([&] { return aufrufe == 2 && !fenster->isRunning(); }));

    QProcess p;
    // pdftotext with -layout keeps rows together and writes to standard output ("-"); the test
    // waits up to 30 s for it.
    p.start(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), pdf, QStringLiteral("-") });
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains("Ergebnisliste")) << text.toStdString();
    EXPECT_TRUE(text.contains("Gesamtwertung"));
    EXPECT_TRUE(text.contains("WHK"));
    EXPECT_TRUE(text.contains("Weiß, Käthe"));
    // van der Berg's 39:02 beats Müller's 41:12, so his name must come first.
    EXPECT_LT(text.indexOf("van der Berg"), text.indexOf("Müller, Jürgen")) << "ranked by time";
    EXPECT_FALSE(text.contains("Volk, Otto")) << "another competition";
    delete fenster.data();
}

// The medium never changes the user's list options: with "Zwischenzeiten drucken" ticked, a list
// written as HTML (where the box stands grey) and then printed still prints its split times, and
// "Optionen speichern" on the HTML run keeps the tick in the configuration file.
TEST_F(ResultListDialogTest, APrintAfterAnHtmlRunKeepsTheSplitTimes)
{
    // The split-times option is set in the settings, which is where the output window's dialog
    // reads its options from, before any dialog is built.
    ASSERT_TRUE(ts.session.settings().set(keys::Ergebnisliste::Zwischenzeiten, true));
    QList<TZwischenZeiten> zeiten;
    // Each runner gets three recorded times at one, two and three times their minute value. For
    // number 7 these are 13, 26 and 39 minutes, so its second split reads "13:00,0 (26:00,0)": the
    // lap time, then the time since the start.
    for (const auto& [nummer, minuten] : { std::pair { 3, 14 }, std::pair { 7, 13 }, std::pair { 9, 16 } }) {
        TZwischenZeiten r;
        r.Startnr = nummer;
        r.Disziplin = kHaupt;
        r.MaxZwischenZeiten = 2;
        r.ZwischenZeiten = 3;
        for (int i = 0; i < 3; ++i)
            r.LaufZeit.at(std::size_t(i)) = timingrecords::millisecondsToDays(qint64(i + 1) * minuten * 60 * 1000);
        zeiten.append(r);
    }
    ASSERT_TRUE(timingrecords::writeFile(Zeitdateiname(eventPath), zeiten).ok());

    const QString pdf = folder.file(QStringLiteral("liste.pdf"));
    QPointer<OutputWindow> fenster = new OutputWindow(ts.session);
    fenster->printToPdf(pdf);
    fenster->show();
    // A mouse click at the widget's centre goes through the same event path a user's click takes.
    const auto klicken = [](QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); };

    int aufrufe = 0;
    QStringList medien; // the media the lists went to, other than the printer
    bool gezeigt = false; // the printer's round showed the box ticked
    ListOutputServices dienste;
    dienste.askResultListChoice = [&](ResultListChoice& w) {
        ++aufrufe;
        QTimer::singleShot(0, [&, runde = aufrufe] {
            auto* d = qobject_cast<ResultListDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            if (runde == 1) {
                ASSERT_TRUE(d->m_splitTimesCheck->isChecked());
                // HTML greys the split-times box; the tick must survive into the printer round.
                klicken(d->m_mediumButtons.at(2)); // "&HTML-Datei"
                EXPECT_FALSE(d->m_splitTimesCheck->isEnabled());
                QTest::mouseClick(
                    d->m_saveOptionsCheck, Qt::LeftButton, {}, d->m_saveOptionsCheck->glyphRect().center());
                ASSERT_TRUE(d->m_saveOptionsCheck->isChecked());
                klicken(d->m_okButton);
            } else if (runde == 2) {
                klicken(d->m_mediumButtons.at(1)); // "&Drucker"
                gezeigt = d->m_splitTimesCheck->isEnabled() && d->m_splitTimesCheck->isChecked();
                klicken(d->m_okButton);
            } else {
                klicken(d->m_cancelButton); // offered again after printing
            }
        });
        return showResultListDialog(ts.session, w, fenster);
    };
    // List output to a medium is caught here instead of being written. Printing goes to the PDF
    // and does not pass through this hook, so only HTML is expected in medien.
    dienste.resultListsToMedium = [&](const QString& medium, const QList<output::ErgebnisListe>&) { medien << medium; };
    fenster->setServices(dienste);
    klicken(fenster->m_individualButton);
    ASSERT_TRUE(waitUntil([&] { return aufrufe == 3 && !fenster->isRunning(); }));
    delete fenster.data();

    EXPECT_EQ(medien, QStringList { medium::HTML });
    EXPECT_TRUE(gezeigt) << "the printer's round shows the split times ticked";
    // The INI must hold the user's tick (1), not the greyed HTML state.
    EXPECT_EQ(IniFile(folder.file(QStringLiteral("Velocan.Ini"))).readInteger("Ergebnisliste", "Zwischenzeiten", -1), 1)
        << "saved as the user left it";
    const QString text = test::pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Zwischenzeiten"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("13:00,0 (26:00,0)"))) << "number 7's second split";
    EXPECT_TRUE(text.contains(QStringLiteral("16:00,0 (32:00,0)"))) << "number 9's second split";
}

// The head logo is an option of the result lists too: a start list on the screen, where its box
// stands grey, prints no logo, and the next result list still has the tick.
TEST_F(ResultListDialogTest, AStartListOnTheScreenKeepsTheHeadLogoTick)
{
    // The head logo is ticked in the fixture options, which the start-list dialog and the result
    // dialog share.
    optionen.Ergebnisliste.Kopflogo = true;
    const auto klicken = [](QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); };
    {
        StartListDialog s(ts.session, optionen);
        s.setCompetitions({ kHaupt });
        s.show();
        ASSERT_TRUE(s.m_headLogoCheck->isChecked());
        klicken(s.m_screenRadio);
        EXPECT_FALSE(s.m_headLogoCheck->isEnabled());
        // This local variable hides the helper eintrag inside this block.
        QListWidgetItem* eintrag = s.m_competitionList->item(0);
        QTest::mouseClick(
            s.m_competitionList->viewport(), Qt::LeftButton, {}, s.m_competitionList->visualItemRect(eintrag).center());
        ASSERT_TRUE(s.m_okButton->isEnabled());
        klicken(s.m_okButton);
        EXPECT_EQ(s.result(), QDialog::Accepted);
        // The screen run clears Kopflogo in the options, yet the next result dialog on the printer
        // must still show the logo ticked.
        EXPECT_FALSE(optionen.Ergebnisliste.Kopflogo) << "no logo on the screen";
    }
    auto w = wahl(ResultListKind::Individual);
    ResultListDialog d(ts.session, w);
    ASSERT_TRUE(d.m_mediumButtons.at(1)->isChecked());
    EXPECT_TRUE(d.m_headLogoCheck->isChecked()) << "the printer prints the logo the user ticked";
}

// The start list's ticks after a run on a medium where some boxes stand grey: the grey ones
// count as off for that run only. The next start list on the printer shows every tick again,
// "Optionen speichern" writes them as on, and the result lists' options of the same key names
// ("Kopfzeile", "KopfSeite1") are not ticked by them.
TEST_F(ResultListDialogTest, AStartListOnAnotherMediumKeepsTheTicksOfItsGreyBoxes)
{
    // haken clicks a box on its check glyph, so the click toggles it.
    const auto klicken = [](QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); };
    const auto haken = [](TBitCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, box->glyphRect().center()); };
    // A case names the medium's radio button and the boxes that medium greys, as pointers to
    // members, so one loop can drive both dialogs.
    struct Fall {
        const char* medium;
        QRadioButton* StartListDialog::*knopf;
        QList<TBitCheckBox * StartListDialog::*> grau; // the boxes that medium greys
    };
    const QList<Fall> faelle = {
        { "Bildschirm", &StartListDialog::m_screenRadio,
            { &StartListDialog::m_headTextCheck, &StartListDialog::m_footTextCheck,
                &StartListDialog::m_headOnFirstPageCheck, &StartListDialog::m_headLogoCheck } },
        { "HTML", &StartListDialog::m_htmlRadio,
            { &StartListDialog::m_headOnFirstPageCheck, &StartListDialog::m_feeCheck,
                &StartListDialog::m_headLogoCheck } },
    };
    const QList<TBitCheckBox* StartListDialog::*> getickt = { &StartListDialog::m_headTextCheck,
        &StartListDialog::m_footTextCheck, &StartListDialog::m_headOnFirstPageCheck, &StartListDialog::m_feeCheck,
        &StartListDialog::m_headLogoCheck };
    // The INI keys of the five boxes in getickt, in the same order; the head logo is stored under
    // the result-list section.
    const QList<std::pair<const char*, const char*>> schluessel
        = { { "Startliste", "Kopfzeile" }, { "Startliste", "Fusszeile" }, { "Startliste", "KopfSeite1" },
              { "Startliste", "StartGeld" }, { "Ergebnisliste", "Kopflogo" } };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.medium);
        QFile::remove(folder.file(QStringLiteral("Velocan.Ini"))); // each case starts without settings
        ASSERT_FALSE(QFile::exists(folder.file(QStringLiteral("Velocan.Ini"))));
        Listenoptionen o;
        // Without an INI every box starts unticked, which the loop below asserts before ticking it
        // on the printer.
        o.laden(ts.session.settings());
        {
            StartListDialog d(ts.session, o);
            d.setCompetitions({ kHaupt });
            d.show();
            klicken(d.m_printerRadio);
            for (auto box : getickt) {
                ASSERT_FALSE((d.*box)->isChecked()) << (d.*box)->objectName().toStdString();
                haken(d.*box);
                ASSERT_TRUE((d.*box)->isChecked()) << (d.*box)->objectName().toStdString();
            }
            klicken(d.*fall.knopf);
            for (auto box : fall.grau)
                EXPECT_EQ((d.*box)->state(), State::Grayed) << (d.*box)->objectName().toStdString();
            haken(d.m_saveOptionsCheck);
            QTest::mouseClick(d.m_competitionList->viewport(), Qt::LeftButton, {},
                d.m_competitionList->visualItemRect(d.m_competitionList->item(0)).center());
            ASSERT_TRUE(d.m_okButton->isEnabled());
            klicken(d.m_okButton);
            ASSERT_EQ(d.result(), QDialog::Accepted);
            EXPECT_TRUE(ts.prompter.texts().isEmpty()) << ts.prompter.texts().join(u'|').toStdString();
        }
        // The run itself took the grey boxes as off.
        const bool bildschirm = fall.knopf == &StartListDialog::m_screenRadio;
        EXPECT_EQ(o.Startliste.Kopfzeile, !bildschirm);
        EXPECT_EQ(o.Startliste.KopfSeite1, false);
        EXPECT_EQ(o.Startliste.StartGeld, bildschirm);
        EXPECT_FALSE(o.Ergebnisliste.Kopflogo);

        IniFile ini(folder.file(QStringLiteral("Velocan.Ini")));
        // Every key must be saved as 1 (the user's tick), whatever the medium greyed for the run.
        for (const auto& [abschnitt, name] : schluessel)
            EXPECT_EQ(ini.readInteger(QString::fromLatin1(abschnitt), QString::fromLatin1(name), -1), 1)
                << abschnitt << "/" << name << " saved as the user ticked it";

        // The same window's next start list, on the printer.
        {
            StartListDialog d(ts.session, o);
            d.setCompetitions({ kHaupt });
            d.show();
            klicken(d.m_printerRadio);
            for (auto box : getickt)
                EXPECT_EQ((d.*box)->state(), State::Checked) << (d.*box)->objectName().toStdString();
        }
        // The next start of the program reads them ticked.
        Listenoptionen neu;
        neu.laden(ts.session.settings());
        EXPECT_TRUE(neu.Startliste.Kopfzeile);
        EXPECT_TRUE(neu.Startliste.Fusszeile);
        EXPECT_TRUE(neu.Startliste.KopfSeite1);
        EXPECT_TRUE(neu.Startliste.StartGeld);
        EXPECT_TRUE(neu.Ergebnisliste.Kopflogo);

        // The result lists keep their own head text and first-page options.
        auto w = ResultListChoice { ResultListKind::Individual, QStringLiteral("Titel"), o, {}, {} };
        // The result lists read their head text, foot text and first-page options from their own
        // keys, so the start list's ticks must not show here; only the shared head logo does.
        ResultListDialog ergebnis(ts.session, w);
        ASSERT_TRUE(ergebnis.m_mediumButtons.at(1)->isChecked());
        EXPECT_FALSE(ergebnis.m_headTextCheck->isChecked());
        EXPECT_FALSE(ergebnis.m_footTextCheck->isChecked());
        EXPECT_FALSE(ergebnis.m_headOnFirstPageCheck->isChecked());
        EXPECT_TRUE(ergebnis.m_headLogoCheck->isChecked()) << "the head logo is the result lists' option too";
    }
}

// The team (also of a relay) and special-scoring lists grey the options they have no column for:
// each such tick stays the user's, is saved as on and shows again in the next individual list.
TEST_F(ResultListDialogTest, TeamAndSpecialListsKeepTheTicksOfTheirGreyBoxes)
{
    namespace E = keys::Ergebnisliste;
    // A case gives the list kind, the competition row to pick, and each greyed option's settings
    // key with its box.
    struct Fall {
        const char* name;
        ResultListKind kind;
        int wettbewerb; // row of the competition list
        QList<std::pair<FlagKey, TBitCheckBox * ResultListDialog::*>> grau;
    };
    const QList<Fall> faelle = {
        { "team", ResultListKind::Team, 0,
            { { E::Gesamtplatz, &ResultListDialog::m_overallPlaceCheck },
                { E::PlatzGeschlecht, &ResultListDialog::m_sexPlaceCheck },
                { E::Bundesland, &ResultListDialog::m_stateCheck }, { E::Nation, &ResultListDialog::m_nationCheck },
                { E::PlatzAK, &ResultListDialog::m_classPlaceCheck },
                { E::SpalteDLV, &ResultListDialog::m_dlvPassCheck } } },
        { "relay", ResultListKind::Team, 2,
            { { E::Gesamtplatz, &ResultListDialog::m_overallPlaceCheck },
                { E::PlatzAK, &ResultListDialog::m_classPlaceCheck } } },
        { "special scoring", ResultListKind::Special, 0, { { E::PlatzAK, &ResultListDialog::m_classPlaceCheck } } },
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        QFile::remove(folder.file(QStringLiteral("Velocan.Ini"))); // each case starts without settings
        ASSERT_FALSE(QFile::exists(folder.file(QStringLiteral("Velocan.Ini"))));
        // The keys are set to true in the settings before loading, so each greyed box starts from
        // a stored tick.
        for (const auto& [key, box] : fall.grau)
            ASSERT_TRUE(ts.session.settings().set(key, true));
        Listenoptionen o;
        o.laden(ts.session.settings());
        {
            auto w = ResultListChoice { fall.kind, QStringLiteral("Titel"), o, {}, {} };
            ResultListDialog d(ts.session, w);
            d.show();
            for (const auto& [key, box] : fall.grau)
                EXPECT_EQ((d.*box)->state(), State::Grayed) << key.name.toString().toStdString();
            QTest::mouseClick(d.m_saveOptionsCheck, Qt::LeftButton, {}, d.m_saveOptionsCheck->glyphRect().center());
            d.m_competitionList->setCurrentRow(fall.wettbewerb);
            // The chosen row must offer at least one class, since OK stays disabled until a class
            // is selected.
            ASSERT_GT(d.m_classList->count(), 0);
            d.m_classList->item(0)->setSelected(true);
            ASSERT_TRUE(d.m_okButton->isEnabled());
            QTest::mouseClick(d.m_okButton, Qt::LeftButton);
            ASSERT_EQ(d.result(), QDialog::Accepted);
        }
        // Every case greys the class-place box, so the run's options hold it as false.
        EXPECT_FALSE(o.Ergebnisliste.PlatzAK) << "a grey box counts as off for the run";
        IniFile ini(folder.file(QStringLiteral("Velocan.Ini")));
        for (const auto& [key, box] : fall.grau)
            EXPECT_EQ(ini.readInteger(QStringLiteral("Ergebnisliste"), key.name.toString(), -1), 1)
                << key.name.toString().toStdString();
        auto w = ResultListChoice { ResultListKind::Individual, QStringLiteral("Titel"), o, {}, {} };
        ResultListDialog einzel(ts.session, w);
        einzel.show();
        // The individual list turns off its complete protocol here. A box still disabled in it
        // must be grey; an enabled one must show the saved tick.
        einzel.m_completeRecordCheck->click();
        for (const auto& [key, box] : fall.grau) {
            if ((einzel.*box)->isEnabled())
                EXPECT_EQ((einzel.*box)->state(), State::Checked) << key.name.toString().toStdString();
            else
                EXPECT_EQ((einzel.*box)->state(), State::Grayed) << key.name.toString().toStdString();
        }
    }
}

} // namespace

// The page-division action opens a text-input dialog set up only for the split-time column width,
// and its result is written back to the list options.
TEST_F(ResultListDialogTest, PageLayoutAsksForTheSplitTimeColumnWidth)
{
    auto w = wahl(ResultListKind::Individual);
    ResultListDialog d(ts.session, w);
    d.show();
    ASSERT_TRUE(d.m_pageDivisionAction->isEnabled()) << "the printer is chosen";
    d.m_pageDivisionAction->trigger();
    // trigger returns while the input dialog is still open, so the test finds it as a child of the
    // dialog and waits until its window is exposed.
    auto* eingabe = d.findChild<ListTextDialog*>();
    ASSERT_NE(eingabe, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(eingabe));
    EXPECT_EQ(eingabe->windowTitle(), QStringLiteral("Einteilung der Druckseite"));
    EXPECT_EQ(eingabe->m_inputGroup->title(), QStringLiteral("Spaltenbreite für Zwischenzeiten"));
    EXPECT_FALSE(eingabe->m_textEdit->isVisible());
    EXPECT_FALSE(eingabe->m_alignmentGroup->isVisible());
    EXPECT_FALSE(eingabe->m_saveTextCheck->isVisible());
    EXPECT_TRUE(eingabe->m_widthSpin->isVisible());
    EXPECT_TRUE(eingabe->m_unitLabel->isVisible());
    // The width is shown once, in "Edit2"; the up-down beside it is arrows only.
    EXPECT_TRUE(eingabe->m_widthEdit->isVisible());
    // The spin box's own line edit is hidden and the box is at most 30 px wide, so only its arrows
    // show next to the width edit.
    for (const QLineEdit* text : eingabe->m_widthSpin->findChildren<QLineEdit*>())
        EXPECT_FALSE(text->isVisible());
    EXPECT_LE(eingabe->m_widthSpin->width(), 30);

    const int vorher = optionen.Ergebnisliste.Spaltenbreite;
    eingabe->m_widthSpin->setFocus();
    // Two Up keys on the focused spin box raise the width by two steps, and the edit beside it
    // follows.
    QTest::keyClick(eingabe->m_widthSpin, Qt::Key_Up);
    QTest::keyClick(eingabe->m_widthSpin, Qt::Key_Up);
    EXPECT_EQ(eingabe->m_widthEdit->text(), QString::number(vorher + 2));
    QTest::mouseClick(eingabe->m_okButton, Qt::LeftButton);
    // OK on the input dialog stores the new width in the fixture options.
    EXPECT_EQ(optionen.Ergebnisliste.Spaltenbreite, vorher + 2);
}
