// The timing window's small dialogs driven through their widgets: the options with the device
// address, the settings notice, the staggered starts, the clock, and the file-import flow.
#include "capture/timing_file_import.h"
#include "capture/ui/dialogs/clock_dialog.h"
#include "capture/ui/dialogs/file_import_flow.h"
#include "capture/ui/dialogs/staggered_start_dialog.h"
#include "capture/ui/dialogs/timing_notice_dialog.h"
#include "capture/ui/dialogs/timing_options_dialog.h"
#include "core/controls/bit_check_box.h"
#include "core/event_document.h"
#include "core/shared_state.h"
#include "core/text_file.h"
#include "core/timing_records.h"
#include "platform/sound.h"
#include "tests/network/socket_station.h"
#include "tests/support/test_session.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace velocan;

namespace {

// Returns the event file that the fixture writes to disk and adopts. The staggered-start and
// import tests rely on its two competitions, 10K with offset 10:00:00,0 and HM with 00:05:00,0,
// and on its single participant, start number 123.
QStringList eventLines()
{
    return { "VELOCAN - WETTKAMPFDATEI[10]", "[Veranstaltung]", "Lauf", "Verein", "Ort", "01.05.2024", "0", "0",
        "False;0", "0", "0", "[Altersklassenmapping]", "[Startgeldsaetze]", "[Startgeldkorrektur]", "[Nummernkreise]",
        "False", "[Klassen]", "[Wettbewerbe]", "10K", "1;0;0;10:00;0;", "10:00:00,0;1;0;", "M30", "[----------]", "HM",
        "2;0;0;09:00;0;", "00:05:00,0;2;1;", "M30", "[----------]", "[Sonderwertung]", "[Mannschaftswertung]",
        "[Negativliste]", "[Teilnehmer]", "123;Vorname;Name;Verein;1980;10K;M30;99:99:99,99;;0;0;;;;;;;;;0;",
        "[Ende]" };
}

// Gives each test a fresh session and a temporary directory holding the event file and a settings
// file. The default timing setup is the Zordex family on the Corvane network system, which single
// tests then change.
class TimingDialogs : public ::testing::Test {
protected:
    test::TestSession t;
    // The directory is removed with the fixture, so files written by one test never reach the
    // next.
    QTemporaryDir dir;
    QString path;
    // The file is written before it is adopted, so tests that read path back compare against the
    // same lines. The settings file lies in the new directory, so keys checked with contains start
    // absent in every test.
    void SetUp() override
    {
        path = dir.filePath("Lauf.vca");
        ASSERT_TRUE(textfile::writeLines(path, eventLines()));
        t.document().adopt(path, eventLines(), {});
        t.session.settings().setFile(dir.filePath("Velocan.Ini"));
        t.state().Zeitmessfamilie = TimingFamily::Zordex;
        t.state().Zeitmesssystem = TimingSystem::CorvaneNetzwerk;
    }
    Settings& settings() { return t.session.settings(); }
    // Types as a user would: focus, select all and Backspace clear the field, then each character
    // passes through the field's key handling. A plain setText would skip the filtering and beeps
    // that the tests check.
    static void setField(QLineEdit* e, const QString& text)
    {
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
        QTest::keyClicks(e, text);
    }
};

// The stored address keeps its first two parts; confirming unchanged writes it back whole.
TEST_F(TimingDialogs, OptionsKeepAllFourPartsOfTheAddress)
{
    ASSERT_TRUE(settings().set(keys::IPTimeSystem::Adress, "10.0.5.7"));
    TimingOptionsDialog dialog(t.session, TimingOptions::load(settings()), false);
    EXPECT_EQ(dialog.windowTitle(), "Optionen");
    EXPECT_EQ(dialog.m_addressPart1Edit->text(), "10");
    EXPECT_EQ(dialog.m_addressPart2Edit->text(), "0");
    EXPECT_FALSE(dialog.m_addressPart1Edit->isEnabled());
    EXPECT_EQ(dialog.m_addressPart3Edit->text(), "5");
    EXPECT_EQ(dialog.m_addressPart4Edit->text(), "7");
    setField(dialog.m_addressPart4Edit, "9");
    QTest::mouseClick(dialog.m_saveButton, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(settings().get(keys::IPTimeSystem::Adress), "10.0.5.9");
    EXPECT_EQ(dialog.options().adresse.text(), "10.0.5.9");
}

// "&Speichern" refuses an interval of 0 and a lock that is not a number; nothing is stored.
TEST_F(TimingDialogs, OptionsRefuseZeroIntervalAndLockThatIsNoNumber)
{
    // Each case pairs the two field texts with the message expected: first a zero interval with a
    // valid lock of 60, then a valid interval of 500 with an empty lock.
    struct Case {
        QString intervall;
        QString sperre;
        QString message;
    };
    const QList<Case> cases = {
        { "0", "60", "0 Millisekunden kann nicht gespeichert werden" },
        { "500", "", "Bitte geben Sie einen gültigen Wert in Sekunden ein." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.intervall.toStdString() + " / " + c.sperre.toStdString());
        // Cleared per case so that one case's message cannot satisfy the next case's check.
        t.prompter.clear();
        TimingOptionsDialog dialog(t.session, TimingOptions::load(settings()), false);
        dialog.m_intervalEdit->setText(c.intervall);
        dialog.m_lockIntervalEdit->setText(c.sperre);
        // save() is called directly rather than through the button. A refused save leaves the
        // result not Accepted and writes neither key.
        dialog.save();
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        EXPECT_TRUE(t.prompter.texts().join("\n").contains(c.message)) << t.prompter.texts().join("\n").toStdString();
        EXPECT_FALSE(settings().contains(keys::Zordex::BrindleIntervall));
        EXPECT_FALSE(settings().contains(keys::Zordex::Sperrintervall));
    }
}

// An interval below the network minimum is warned about on leaving the field, then stored; the
// field takes digits only; the up-down writes thousands with a point.
TEST_F(TimingDialogs, OptionsWarnButStoreAnIntervalOutsideTheRange)
{
    TimingOptionsDialog dialog(t.session, TimingOptions::load(settings()), false);
    dialog.show();
    // Typed key by key, the letter is dropped with a beep, leaving "50".
    setField(dialog.m_intervalEdit, "5a0");
    EXPECT_EQ(dialog.m_intervalEdit->text(), "50");
    EXPECT_GE(t.sound.beeps(), 1);
    // 50 is below the 100 named in the warning, yet the value stays in the field.
    dialog.leaveInterval();
    EXPECT_TRUE(t.prompter.texts().contains("Bitte geben Sie einen Wert zwischen 100 und 10.000 Millisekunden ein."));
    dialog.m_splitLockCheck->setChecked(false);
    // Saving with the split lock unchecked stores the raw 50 and Sperre false, while
    // queueIntervall() still reports 100.
    dialog.save();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(settings().get(keys::Zordex::BrindleIntervall), 50);
    EXPECT_FALSE(settings().get(keys::Zordex::Sperre));
    EXPECT_EQ(dialog.options().queueIntervall(), 100);

    TimingOptionsDialog zweiter(t.session, TimingOptions::load(settings()), false);
    // Setting the up-down to 1500 writes "1.500" into the text field, and intervallAusText reads
    // that text back as 1500.
    zweiter.m_intervalSpin->setValue(1500);
    EXPECT_EQ(zweiter.m_intervalEdit->text(), "1.500");
    EXPECT_EQ(TimingOptions::intervallAusText(zweiter.m_intervalEdit->text()), 1500);

    // An address segment out of range: the notice, and the dialog stays open.
    t.prompter.clear();
    zweiter.m_addressPart3Edit->setText("300");
    // checkAddressPart returns false for 300 and the notice names the segment number it was given.
    EXPECT_FALSE(zweiter.checkAddressPart(3));
    EXPECT_TRUE(t.prompter.notices().value(0).contains("Segment 3"));
}

// The QVX family hides the connection group. For Zordex the serial-port button follows the
// constructor's third argument: enabled with true, disabled with false.
TEST_F(TimingDialogs, OptionsHideTheConnectionForQuadrel)
{
    t.state().Zeitmessfamilie = TimingFamily::QVX;
    TimingOptionsDialog dialog(t.session, TimingOptions::load(settings()), true);
    EXPECT_TRUE(dialog.m_connectionGroup->isHidden());
    t.state().Zeitmessfamilie = TimingFamily::Zordex;
    TimingOptionsDialog zordex(t.session, TimingOptions::load(settings()), true);
    EXPECT_TRUE(zordex.m_serialPortButton->isEnabled());
    TimingOptionsDialog ohnePort(t.session, TimingOptions::load(settings()), false);
    EXPECT_FALSE(ohnePort.m_serialPortButton->isEnabled());
}

TEST_F(TimingDialogs, NoticeShowsTheSettingsOnce)
{
    // Default options with only sperre turned off: the labels show 500 msec and 60 sec, the split
    // lock reads Nein and the finish lock Ja, and the lock-interval label is disabled.
    TimingOptions o;
    o.sperre = false;
    t.state().Zeitmesssystem = TimingSystem::PacemarkNetzwerk;
    TimingNoticeDialog dialog(t.session, o, nullptr);
    EXPECT_EQ(dialog.windowTitle(), "Hinweis");
    EXPECT_EQ(dialog.m_intervalLabel->text(), "500 msec");
    EXPECT_EQ(dialog.m_lockIntervalLabel->text(), "60 sec");
    EXPECT_FALSE(dialog.m_lockIntervalLabel->isEnabled());
    EXPECT_EQ(dialog.m_splitLockLabel->text(), "Nein");
    EXPECT_EQ(dialog.m_finishLockLabel->text(), "Ja");
    EXPECT_EQ(dialog.m_systemLabel->text(), "System Pacemark (Netzwerk)");
    EXPECT_EQ(dialog.m_closeButton->text(), "Schließen");

    // showIfDue returns false once ZeitmessHinweis is cleared.
    t.state().ZeitmessHinweis = false;
    EXPECT_FALSE(TimingNoticeDialog::showIfDue(t.session, o, nullptr));
}

// A course starting ten hours and more after the clock's zero is taken; only the changed
// competition's line is written.
TEST_F(TimingDialogs, StaggeredStartTakesTenHoursAndWritesOnlyChangedRows)
{
    // Parses the same event lines into course records, one per competition, which gives the grid
    // its two rows.
    const QList<TStreckenSatz> strecken = DetectionProcessing::streckenlisteErstellen(eventLines());
    StaggeredStartDialog dialog(t.session, strecken);
    EXPECT_EQ(dialog.windowTitle(), "Konfiguration von zeitversetzten Starts");
    ASSERT_EQ(dialog.m_courseGrid->rowCount(), 2);
    // The grid pads the course name ("10K   ") and shows offsets with an " h" suffix, HM as
    // 0:05:00,0 against the file's 00:05:00,0. The edit fields start with the first row's values.
    EXPECT_EQ(dialog.m_courseGrid->item(0, 0)->text(), "10K   ");
    EXPECT_EQ(dialog.m_courseGrid->item(0, 1)->text(), "10:00:00,0 h");
    EXPECT_EQ(dialog.m_courseGrid->item(1, 1)->text(), "0:05:00,0 h");
    EXPECT_EQ(dialog.m_courseGrid->item(1, 2)->text(), "2");
    EXPECT_EQ(dialog.m_courseEdit->text(), "10K");
    EXPECT_EQ(dialog.m_offsetEdit->text(), "10:00:00,0");

    dialog.m_offsetEdit->setFocus();
    dialog.m_offsetEdit->selectAll();
    // The offset field takes digits only and inserts the separators itself: 1230155 becomes
    // 12:30:15,5.
    QTest::keyClicks(dialog.m_offsetEdit, "1230155");
    EXPECT_EQ(dialog.m_offsetEdit->text(), "12:30:15,5");
    QTest::mouseClick(dialog.m_applyButton, Qt::LeftButton);
    EXPECT_EQ(dialog.m_courseGrid->item(0, 1)->text(), "12:30:15,5 h");
    QTest::mouseClick(dialog.m_saveButton, Qt::LeftButton);
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    // The start is kept in milliseconds: 12 h is 43,200,000, 30 min is 1,800,000 and 15,5 s is
    // 15,500, which totals 45,015,500.
    EXPECT_EQ(dialog.streckenliste().at(0).start, 45'015'500);

    // On disk the 10K line carries the new offset, while the HM line keeps its original text.
    QStringList disk;
    ASSERT_TRUE(textfile::readLines(path, disk));
    EXPECT_TRUE(disk.contains("12:30:15,5;1;0;"));
    EXPECT_TRUE(disk.contains("00:05:00,0;2;1;"));

    // A tens digit of 6 in the minutes beeps.
    const int beeps = t.sound.beeps();
    // Position 3 is the tens digit of the minutes in "12:30:15,5". A 6 there beeps, and the cursor
    // not moving shows the key was not taken.
    dialog.m_offsetEdit->setFocus();
    dialog.m_offsetEdit->setCursorPosition(3);
    QTest::keyClicks(dialog.m_offsetEdit, "6");
    EXPECT_EQ(t.sound.beeps(), beeps + 1);
    EXPECT_EQ(dialog.m_offsetEdit->cursorPosition(), 3);

    // An empty course list gives an empty grid, and save still accepts.
    StaggeredStartDialog leer(t.session, {});
    EXPECT_EQ(leer.m_courseGrid->rowCount(), 0);
    leer.save();
    EXPECT_EQ(leer.result(), QDialog::Accepted);
}

TEST_F(TimingDialogs, ClockDialogByTarget)
{
    // false selects the internal stopwatch, with title, "&Start" and a zero time. true selects the
    // device, with "&Senden".
    ClockDialog intern(t.session, false);
    EXPECT_EQ(intern.windowTitle(), "Velocan-Stoppuhr stellen");
    EXPECT_EQ(intern.m_confirmButton->text(), "&Start");
    EXPECT_EQ(intern.m_timeEdit->text(), "00:00:00");
    ClockDialog geraet(t.session, true);
    EXPECT_EQ(geraet.windowTitle(), " Stoppuhr TimeSystem einstellen");
    EXPECT_EQ(geraet.m_confirmButton->text(), "&Senden");
    geraet.m_timeEdit->setFocus();
    geraet.m_timeEdit->selectAll();
    // "093015" gives 09:30:15, returned in milliseconds: 9 × 3,600,000 + 30 × 60,000 + 15 × 1,000
    // = 34,215,000.
    QTest::keyClicks(geraet.m_timeEdit, "093015");
    EXPECT_EQ(geraet.enteredTime(), 34'215'000);
    // 25 hours is refused by confirm, so the dialog is not accepted.
    geraet.m_timeEdit->setText("25:00:00");
    geraet.confirm();
    EXPECT_NE(geraet.result(), QDialog::Accepted);
}

// A ResultLink that reports itself disconnected and has no display stations, so the import runs
// without any network.
class NoServer : public ResultLink {
public:
    bool isConnected() const override { return false; }
    // Calls done at once inside the call, with the outcome from ergebnisAusgang for no reply and
    // its kind forced to NotSent.
    void sendAndAwait(SentRequest request, int, const QObject*, OutcomeCallback done) override
    {
        ReplyOutcome o = ergebnisAusgang(request, std::nullopt);
        o.kind = ReplyOutcome::Kind::NotSent;
        done(o);
    }
    qint32 clientId() const override { return 0; }
    bool hasDisplayStations() const override { return false; }
    bool readyForDisplayStations() const override { return true; }
    void sendToDisplayStations(const NetzAntwort&) override { }
};

// The flow of "aus Textdatei": the file is checked first, then one question naming both files,
// then the results are cleared.
TEST_F(TimingDialogs, TextFileFlowChecksFirstThenAsksOnce)
{
    // A serial Brindle system with one course and two points.
    t.state().Zeitmesssystem = TimingSystem::BrindleSeriell;
    t.state().ZeitmessStrecken = QStringList { "10K" };
    t.state().ZeitmessPunkte = QStringList { "1", "2" };
    // The results, error and log files are named from the event path. Both result files are
    // cleared, then one old record for 124 is added, so the later clearing can be seen.
    ResultsFile zeiten(Zeitdateiname(path));
    ResultsFile fehler(Fehlerdateiname(path));
    TimingLog log(Logdateiname(path));
    ASSERT_TRUE(zeiten.clear().ok());
    ASSERT_TRUE(fehler.clear().ok());
    NoServer link;
    DetectionView view;
    TimingFileImport import(t.session, zeiten, fehler, log, link, view);
    TimingFileImport::Einstellungen e;
    e.strecken = DetectionProcessing::streckenlisteErstellen(eventLines());
    TZwischenZeiten alt;
    alt.Startnr = 124;
    alt.Status = "OK";
    ASSERT_TRUE(zeiten.append(alt).ok());

    // A line in another decoder's format: importTextFile returns false after a single prompt whose
    // notice names System Zordex, and record 124 is untouched. The file is judged before any
    // question about clearing.
    const QString falsch = dir.filePath("Decoder.txt");
    ASSERT_TRUE(textfile::writeLines(falsch, { "1;123;2024-05-01;10:15:30.412;3;" }));
    EXPECT_FALSE(timingimportflow::importTextFile(t.session, import, e, nullptr, falsch));
    EXPECT_EQ(t.prompter.prompts().size(), 1);
    EXPECT_TRUE(t.prompter.notices().value(0).contains("System Zordex"));
    EXPECT_EQ(zeiten.count(), 1);

    const QString gut = dir.filePath("Zeiten.txt");
    ASSERT_TRUE(textfile::writeLines(gut, { "000001 10:15:30.4 S0000123L0011010" }));
    t.prompter.clear();
    // Answering No to the one question, which names Lauf.vrz and Lauf_Fehler.err, returns false
    // and changes nothing.
    t.prompter.script({ MsgResult::No });
    EXPECT_FALSE(timingimportflow::importTextFile(t.session, import, e, nullptr, gut));
    ASSERT_EQ(t.prompter.prompts().size(), 1);
    EXPECT_TRUE(t.prompter.texts().at(0).contains("Lauf.vrz"));
    EXPECT_TRUE(t.prompter.texts().at(0).contains("Lauf_Fehler.err"));
    EXPECT_EQ(zeiten.count(), 1);

    t.prompter.clear();
    // With Yes the import starts and runs on, so the test waits until isRunning() is false. Then
    // 124 is gone, 123 from the file is present, the count is 1, and still only one prompt was
    // shown.
    t.prompter.script({ MsgResult::Yes });
    ASSERT_TRUE(timingimportflow::importTextFile(t.session, import, e, nullptr, gut));
    ASSERT_TRUE(sockettest::waitUntil([&] { return !import.isRunning(); }));
    EXPECT_EQ(zeiten.count(), 1);
    EXPECT_NE(zeiten.find(123), nullptr);
    EXPECT_EQ(zeiten.find(124), nullptr);
    EXPECT_EQ(t.prompter.prompts().size(), 1);
}

} // namespace
