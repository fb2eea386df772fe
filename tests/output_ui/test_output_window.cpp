/*
 * Tests the list output window and its dialogs with Google Test and QtTest. Each fixture test
 * writes an event file into a temporary program folder, can add an empty results file beside it,
 * loads the same lines into the session's document and opens an OutputWindow whose printer output
 * goes to a PDF. Tests then click toolbar buttons or drive dialogs, and read the PDF back through
 * pdfText and the pdfinfo tool. Result-list choices are supplied through ListOutputServices
 * callbacks, and the session's scripted prompter and opener record every message and every file
 * the code asks to show.
 */
#include "output/ui/output_window.h"

#include "core/controls/bit_check_box.h"
#include "core/ini_file.h"
#include "core/text_file.h"
#include "core/timing_records.h"
#include "output/ui/list_dialogs.h"
#include "output/ui/list_export.h"
#include "tests/support/io_fault.h"
#include "tests/support/pdf_text.h"
#include "tests/support/qt_printers.h"
#include "tests/support/temp_program_folder.h"
#include "tests/support/test_session.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace velocan;

namespace {

using State = TBitCheckBox::CheckBoxState;

// The competition most tests print; the same text appears literally in the participant lines, so
// changing it here alone would leave those participants in no competition.
const QString kHaupt = QStringLiteral("10 km Hauptlauf");

// Builds an event file with two competitions and classes MHK and WHK. mitTeilnehmern adds four
// participants, three in kHaupt and one in the 5 km race. mitSonderwertung adds special scoring
// "[1]" tied to kHaupt for both classes.
QStringList eventLines(bool mitTeilnehmern = true, bool mitSonderwertung = false)
{
    QStringList l {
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
        "0:00:00,0;0;0;",
        "MHK",
        "WHK",
        "[----------]",
        "5 km Volkslauf",
        "1;0;0;10:00;0;",
        "0:00:00,0;0;0;",
        "MHK",
        "WHK",
        "[----------]",
        "[Sonderwertung]",
    };
    // The block must sit between "[Sonderwertung]" and "[Mannschaftswertung]". A participant only
    // joins it when their line carries the "[1]$" marker, as the special-scoring test adds for
    // start number 9.
    if (mitSonderwertung)
        l << "[1]"
          << "Firmenlauf" << kHaupt + ";"
          << "MHK;WHK;"
          << "[-------]";
    l << "[Mannschaftswertung]"
      << "[Negativliste]"
      << "[Teilnehmer]";
    if (mitTeilnehmern) {
        // The leading field is the number the tests use to find a line, for example "^9;" or start
        // number 21 in the timing record below. The multi-word name of number 7 checks that inner
        // blanks survive into "van der Berg, Dr.".
        l << "3;Jürgen;Müller;TSV Grünwald;1996;10 km Hauptlauf;MHK;00:41:12,3;;1;1;12,50{00,00};GER;1;80331;München;"
             "Königsstraße 7;;0;0;"
          << "7;Hans;Dr. van der Berg;LG Nord;1997;10 km Hauptlauf;MHK;00:39:02,1;;0;0;12,50{00,00};NED;-1;;;;;0;0;"
          << "9;Käthe;Weiß;SC Süd;1999;10 km Hauptlauf;WHK;00:47:30,0;;0;0;12,50{00,00};GER;0;;;;;0;0;"
          << "21;Otto;Volk;ohne Verein;1995;5 km Volkslauf;MHK;99:99:99,99;;0;0;8,00{00,00};GER;0;;;;;0;0;";
    }
    // Tests that need an extra participant insert it just before this terminator by looking up its
    // index.
    l << "[Ende]";
    return l;
}

using test::pdfText;

// Returns the page count that pdfinfo reports, or -1 when the tool cannot be run or prints no
// "Pages:" line; it waits at most 30 seconds.
int pdfSeiten(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), { pdf });
    p.waitForFinished(30000);
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}

// Polls the condition and processes events for up to 20 ms per round; returns false once ms has
// passed. Tests use it where the window shows a dialog again or calls a service only after events
// are processed.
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

class OutputWindowTest : public ::testing::Test {
protected:
    // Points the program path and the settings file at the temporary folder, so each test starts
    // with its own Velocan.Ini and no state left by another test.
    void SetUp() override
    {
        ts.state().ProgrammPfad = folder.path();
        ts.session.settings().setFile(folder.file(QStringLiteral("Velocan.Ini")));
        eventPath = folder.file(QStringLiteral("Lauf.vca"));
        pdf = folder.file(QStringLiteral("liste.pdf"));
    }
    // The QPointer is already null when a test deleted the window itself, as the role loop does,
    // so the window is never deleted twice.
    void TearDown() override
    {
        if (window)
            delete window.data();
    }

    // The event on disk and in memory; with `ergebnisse` an (empty) results file beside it.
    void eventLaden(const QStringList& lines, bool ergebnisse = true)
    {
        // Disk and memory get the same lines. Some tests then change one side on purpose to see
        // which one the window prints from.
        ASSERT_TRUE(textfile::writeLines(eventPath, lines).ok());
        ts.document().adopt(eventPath, lines, {});
        if (ergebnisse) {
            // Opening for writing creates an empty results file next to the event; later
            // assertions expect it to be named Lauf.vrz. Its mere presence is what enables the
            // result-list buttons.
            QFile vrz(Zeitdateiname(eventPath));
            ASSERT_TRUE(vrz.open(QIODevice::WriteOnly));
        }
    }

    OutputWindow& oeffnen()
    {
        // The PDF target is set before the window is shown, so every printer output of this window
        // lands in pdf unless a test redirects it.
        window = new OutputWindow(ts.session);
        window->printToPdf(pdf);
        window->show();
        return *window;
    }

    // Chooses the printer and the competition in the open start-list dialog and confirms it.
    void startlisteDrucken(OutputWindow& w, const QString& wettbewerb = kHaupt)
    {
        // The output is finished when the OK click returns, since callers read the PDF right
        // afterwards without waiting.
        w.m_startListsButton->click();
        StartListDialog* dialog = w.startListDialog();
        ASSERT_NE(dialog, nullptr);
        dialog->m_printerRadio->click();
        const auto items = dialog->m_competitionList->findItems(wettbewerb, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        // OK stays disabled until a competition is selected; the check before and after the
        // selection keeps that rule covered.
        EXPECT_FALSE(dialog->m_okButton->isEnabled());
        items.first()->setSelected(true);
        ASSERT_TRUE(dialog->m_okButton->isEnabled());
        dialog->m_okButton->click();
    }

    // The run offers its dialog again after an output; the user cancels it.
    void erneutenDialogAbbrechen(OutputWindow& w)
    {
        // After an output the window offers the start-list dialog again, but only once events have
        // been processed, hence the wait. Cancelling must also clear the window's pointer to the
        // dialog.
        ASSERT_TRUE(waitUntil([&] { return w.startListDialog() != nullptr; }));
        w.startListDialog()->m_cancelButton->click();
        EXPECT_EQ(w.startListDialog(), nullptr);
    }

    // Every busy sign the window sets during an output must be undone afterwards: the override
    // cursor, the disabled toolbar, the wait label and the running flag.
    void fensterWiederBereit(OutputWindow& w)
    {
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_TRUE(w.m_toolbar->isEnabled());
        EXPECT_FALSE(w.m_waitLabel->isVisible());
        EXPECT_FALSE(w.isRunning());
    }

    // The session holds the state, the document, the scripted prompter and the opener that the
    // tests inspect.
    test::TempProgramFolder folder;
    test::TestSession ts;
    QString eventPath;
    QString pdf;
    // Guarded pointer, so TearDown can see whether a test already deleted the window.
    QPointer<OutputWindow> window;
};

TEST_F(OutputWindowTest, StartListIsPrintedIntoAPdfThroughTheDialog)
{
    eventLaden(eventLines());
    OutputWindow& w = oeffnen();
    EXPECT_EQ(w.windowTitle(), "Velocan - Listenausgabe");
    startlisteDrucken(w);

    const QString text = pdfText(pdf);
    // Start number 21 runs the 5 km race, so it must not appear in a list for kHaupt; all rows fit
    // on one page.
    EXPECT_TRUE(text.contains("Startliste - Numerische Sortierung")) << text.toStdString();
    EXPECT_TRUE(text.contains("Silvesterlauf Müßighausen"));
    EXPECT_TRUE(text.contains(kHaupt));
    EXPECT_TRUE(text.contains("van der Berg, Dr.")) << "inner blanks of a name stay";
    EXPECT_TRUE(text.contains("Weiß, Käthe"));
    EXPECT_FALSE(text.contains("Volk, Otto")) << "another competition";
    EXPECT_TRUE(text.contains("Seite 1"));
    EXPECT_EQ(pdfSeiten(pdf), 1);
    fensterWiederBereit(w);
    erneutenDialogAbbrechen(w);
}

TEST_F(OutputWindowTest, ResultListIsPrintedIntoAPdfWithTheChosenCompetition)
{
    eventLaden(eventLines());
    OutputWindow& w = oeffnen();
    int aufrufe = 0;
    ListOutputServices dienste;
    // The window calls this twice. The first call makes a choice; the second comes when the window
    // offers the dialog again after the output, and returning false cancels it.
    dienste.askResultListChoice = [&](ResultListChoice& wahl) {
        ++aufrufe;
        EXPECT_EQ(wahl.kind, ResultListKind::Individual);
        EXPECT_EQ(wahl.caption, "Ergebnislisten Einzelwertung");
        if (aufrufe > 1)
            return false; // the user cancels the dialog offered again
        wahl.options.AusgabeMedium = medium::Printer;
        wahl.options.Ergebnisliste.Komplettprotokoll = false;
        wahl.wettbewerbsAuswahl = QStringList { kHaupt };
        wahl.akAuswahl = QStringList { QStringLiteral("Gesamtwertung") };
        return true;
    };
    w.setServices(dienste);
    ASSERT_TRUE(w.m_individualButton->isEnabled());
    w.m_individualButton->click();

    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains("Ergebnisliste")) << text.toStdString();
    EXPECT_TRUE(text.contains("Gesamtwertung"));
    EXPECT_TRUE(text.contains("Müller, Jürgen"));
    // All three kHaupt participants have a finishing time, giving "3 Finisher". Ranked by time,
    // 00:39:02,1 for number 7 comes before 00:41:12,3 for number 3.
    EXPECT_TRUE(text.contains("3 Finisher"));
    EXPECT_LT(text.indexOf("van der Berg"), text.indexOf("Müller, Jürgen")) << "ranked by time";
    fensterWiederBereit(w);
    // The second callback arrives only after events are processed, so the window must be idle both
    // before and after it.
    ASSERT_TRUE(waitUntil([&] { return aufrufe == 2; }));
    fensterWiederBereit(w);
}

TEST_F(OutputWindowTest, SpecialScoringListKeepsOnlyItsParticipants)
{
    QStringList lines = eventLines(true, true);
    const int weiss = lines.indexOf(QRegularExpression("^9;.*"));
    ASSERT_GE(weiss, 0);
    // Puts the "[1]" marker into the field after participant 9's time, making 9 the only member of
    // special scoring 1.
    lines[weiss].replace("00:47:30,0;;", "00:47:30,0;[1]$;");
    eventLaden(lines);
    OutputWindow& w = oeffnen();
    int aufrufe = 0;
    ListOutputServices dienste;
    dienste.askResultListChoice = [&](ResultListChoice& wahl) {
        EXPECT_EQ(wahl.kind, ResultListKind::Special);
        EXPECT_EQ(wahl.caption, "Ergebnislisten Sonderwertungen");
        wahl.options.AusgabeMedium = medium::Printer;
        wahl.options.Ergebnisliste.Komplettprotokoll = false;
        // A special-scoring selection is written as the competition name, a semicolon and the
        // scoring tag, here "10 km Hauptlauf;[1]".
        wahl.wettbewerbsAuswahl = QStringList { kHaupt + ";[1]" };
        wahl.akAuswahl = QStringList { QStringLiteral("Gesamtwertung") };
        return ++aufrufe == 1;
    };
    w.setServices(dienste);
    ASSERT_TRUE(w.m_specialButton->isEnabled());
    w.m_specialButton->click();
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains("Ergebnisliste - Sonderwertungen")) << text.toStdString();
    EXPECT_TRUE(text.contains("Firmenlauf"));
    EXPECT_TRUE(text.contains("Weiß, Käthe"));
    EXPECT_FALSE(text.contains("Müller, Jürgen"));
    ASSERT_TRUE(waitUntil([&] { return aufrufe == 2; }));
    // The choice made in the callback stays in the window's options after the run, including that
    // a special list was printed.
    EXPECT_TRUE(w.options().Sonderliste);
}

TEST_F(OutputWindowTest, IntermediateStandingsAskForTheOrientation)
{
    eventLaden(eventLines());
    OutputWindow& w = oeffnen();
    int fragen = 0;
    // Replaces the interactive orientation question. The intermediate-standings option must ask it
    // exactly once per output.
    w.setOrientationQuestion([&] {
        ++fragen;
        return QPageLayout::Landscape;
    });
    int aufrufe = 0;
    ListOutputServices dienste;
    dienste.askResultListChoice = [&](ResultListChoice& wahl) {
        wahl.options.AusgabeMedium = medium::Printer;
        wahl.options.Ergebnisliste.Zwischenstand = true;
        wahl.wettbewerbsAuswahl = QStringList { kHaupt };
        wahl.akAuswahl = QStringList { QStringLiteral("Gesamtwertung") };
        return ++aufrufe == 1;
    };
    w.setServices(dienste);
    w.m_individualButton->click();
    EXPECT_EQ(fragen, 1);
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), { pdf });
    info.waitForFinished(30000);
    const QString ausgabe = QString::fromUtf8(info.readAllStandardOutput());
    // A width of 841 or 842 by 595 points is A4 with width larger than height, which shows that
    // the landscape answer reached the page layout.
    EXPECT_TRUE(ausgabe.contains(QRegularExpression("Page size:\\s+84[12](\\.\\d+)? x 595"))) << ausgabe.toStdString();
    ASSERT_TRUE(waitUntil([&] { return aufrufe == 2; }));
}

TEST_F(OutputWindowTest, APrintErrorEndsTheJobAndGivesTheWindowBack)
{
    eventLaden(eventLines());
    OutputWindow& w = oeffnen();
    // A PDF in a folder that does not exist: the device cannot start the document.
    w.printToPdf(folder.file(QStringLiteral("fehlt/liste.pdf")));
    startlisteDrucken(w);
    ASSERT_FALSE(ts.prompter.texts().isEmpty());
    EXPECT_TRUE(ts.prompter.texts().last().startsWith("Der Druckauftrag wurde abgebrochen."))
        << ts.prompter.texts().last().toStdString();
    fensterWiederBereit(w);
    erneutenDialogAbbrechen(w);

    int aufrufe = 0;
    ListOutputServices dienste;
    dienste.askResultListChoice = [&](ResultListChoice& wahl) {
        wahl.options.AusgabeMedium = medium::Printer;
        wahl.wettbewerbsAuswahl = QStringList { kHaupt };
        wahl.akAuswahl = QStringList { QStringLiteral("Gesamtwertung") };
        return ++aufrufe == 1;
    };
    w.setServices(dienste);
    // Cleared so the abort message checked below can only come from the result-list run.
    ts.prompter.clear();
    w.m_individualButton->click();
    ASSERT_FALSE(ts.prompter.texts().isEmpty());
    EXPECT_TRUE(ts.prompter.texts().last().startsWith("Der Druckauftrag wurde abgebrochen."));
    fensterWiederBereit(w);
    // A failed job must not leave a partial file behind.
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("fehlt/liste.pdf"))));
}

TEST_F(OutputWindowTest, AClientReloadsChangedParticipantsAndKeepsAChangeArrivingMeanwhile)
{
    // On disk another station has added participant 30; the client's copy does not have it yet.
    QStringList aufDisk = eventLines();
    // Only the disk copy gets participant 30; the document in memory is loaded from the plain
    // lines just below.
    aufDisk.insert(aufDisk.indexOf("[Ende]"),
        "30;Neu;Angemeldet;LG Nord;1990;10 km Hauptlauf;MHK;99:99:99,99;;0;0;12,50{00,00};GER;0;;;;;0;0;");
    eventLaden(eventLines());
    ASSERT_TRUE(textfile::writeLines(eventPath, aufDisk).ok());
    // In client mode with the participants-changed flag set, the window reloads the file before
    // printing, so participant 30 must appear.
    ts.state().Netzmodus = NetworkRole::Client;
    ts.state().TeilnehmerGeaendert = true;
    // A registration reported while the file is being read.
    QObject::connect(&ts.document(), &EventDocument::changed, [&](DocumentChange what, int) {
        if (what == DocumentChange::Whole)
            ts.state().TeilnehmerGeaendert = true;
    });

    OutputWindow& w = oeffnen();
    startlisteDrucken(w);
    EXPECT_TRUE(pdfText(pdf).contains("Angemeldet, Neu"));
    EXPECT_TRUE(ts.state().TeilnehmerGeaendert) << "the change that came during the reload is still pending";
    erneutenDialogAbbrechen(w);
}

TEST_F(OutputWindowTest, TheServerAndASingleStationPrintTheMasterInMemory)
{
    for (const NetworkRole modus : { NetworkRole::Server, NetworkRole::Einzelplatz }) {
        SCOPED_TRACE(static_cast<int>(modus));
        // Participant 40 is registered in memory; the file on disk does not hold it yet.
        QStringList imSpeicher = eventLines();
        imSpeicher.insert(imSpeicher.indexOf("[Ende]"),
            "40;Frisch;Gemeldet;LG Nord;1990;10 km Hauptlauf;MHK;99:99:99,99;;0;0;12,50{00,00};GER;0;;;;;0;0;");
        eventLaden(eventLines());
        // Memory now holds participant 40 while the disk copy, written by eventLaden, does not.
        ts.document().adopt(eventPath, imSpeicher, {});
        ts.state().Netzmodus = modus;
        ts.state().TeilnehmerGeaendert = true;
        // Removes the previous round's PDF, so a stale file cannot satisfy the check for the
        // second role.
        QFile::remove(pdf);

        OutputWindow& w = oeffnen();
        startlisteDrucken(w);
        EXPECT_TRUE(pdfText(pdf).contains("Gemeldet, Frisch"));
        // Server and single station print from memory and must not replace the document with the
        // disk copy, even though the changed flag is set.
        EXPECT_EQ(ts.document().Wettkampfdatei(), imSpeicher);
        erneutenDialogAbbrechen(w);
        // Each role needs a fresh window; the QPointer becomes null so TearDown skips it.
        delete window.data();
    }
}

// Each toolbar button shows a picture of the full size above its whole caption, enabled or not.
TEST_F(OutputWindowTest, ToolbarButtonsShowAPictureAboveTheirCaption)
{
    eventLaden(eventLines(true, true), true);
    OutputWindow& w = oeffnen();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    for (QToolButton* b : { w.m_clubListsButton, w.m_startListsButton, w.m_individualButton, w.m_teamButton,
             w.m_specialButton, w.m_stageButton }) {
        SCOPED_TRACE(b->objectName().toStdString());
        EXPECT_FALSE(b->icon().isNull());
        EXPECT_EQ(b->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        const QSize picture = b->icon().actualSize(b->iconSize());
        // The icon may be non-square, so only its larger side is required to fill the 32-pixel
        // icon size.
        EXPECT_EQ(std::max(picture.width(), picture.height()), 32);
        EXPECT_EQ(b->iconSize(), QSize(32, 32));
        // The button must be at least as large as its own size hint, so no part of the caption or
        // picture is cut off.
        EXPECT_GE(b->width(), b->sizeHint().width()) << "caption and picture fit the button";
        EXPECT_GE(b->height(), b->sizeHint().height());
    }
}

TEST_F(OutputWindowTest, ToolbarFollowsParticipantsAndResultsFile)
{
    // No participants and no results file, so every toolbar button starts disabled.
    eventLaden(eventLines(false, true), false);
    OutputWindow& w = oeffnen();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // The user works in another window and comes back: the toolbar looks at the event again.
    QWidget anderes;
    anderes.resize(200, 100);
    anderes.show();
    // The toolbar re-checks the event when the window becomes active again, so each change to the
    // files is followed by a switch to another window and back.
    const auto zurueck = [&] {
        anderes.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&anderes));
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    };
    for (auto* b : { w.m_clubListsButton, w.m_startListsButton, w.m_individualButton, w.m_teamButton, w.m_specialButton,
             w.m_stageButton })
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();

    eventLaden(eventLines(true, true), false);
    zurueck();
    EXPECT_TRUE(w.m_clubListsButton->isEnabled());
    EXPECT_TRUE(w.m_startListsButton->isEnabled());
    // Participants alone enable the club and start lists; result lists still need the results
    // file, which neither load has created yet.
    EXPECT_FALSE(w.m_individualButton->isEnabled());
    EXPECT_FALSE(w.m_specialButton->isEnabled());

    eventLaden(eventLines(true, true), true);
    zurueck();
    EXPECT_TRUE(w.m_individualButton->isEnabled());
    EXPECT_TRUE(w.m_specialButton->isEnabled());
    // The event defines no team scorings, and the stage button needs the window to be opened from
    // the stage-race window.
    EXPECT_FALSE(w.m_teamButton->isEnabled()) << "no team scorings";
    EXPECT_FALSE(w.m_stageButton->isEnabled()) << "not opened for a stage race";
    w.setOpener(ListOutputOpener::StageRaceWindow);
    zurueck();
    EXPECT_TRUE(w.m_stageButton->isEnabled());
}

TEST_F(OutputWindowTest, AMissingLogoIsReportedAndTheListPrintedWithoutIt)
{
    // Asks for a head logo in the settings while the temporary folder holds no Kopflogo.bmp.
    ASSERT_TRUE(IniFile(folder.file(QStringLiteral("Velocan.Ini"))).writeBool("Ergebnisliste", "Kopflogo", true));
    eventLaden(eventLines());
    OutputWindow& w = oeffnen();
    startlisteDrucken(w);
    EXPECT_EQ(ts.prompter.notices(),
        QStringList {
            "Die Datei \"Kopflogo.bmp\" konnte nicht gefunden werden.<br />Ein Kopflogo wird nicht gedruckt" });
    EXPECT_TRUE(pdfText(pdf).contains("van der Berg, Dr."));
    // The logo option is switched off only in memory for this window; the stored setting below
    // still says true.
    EXPECT_FALSE(w.options().Ergebnisliste.Kopflogo);
    EXPECT_TRUE(IniFile(folder.file(QStringLiteral("Velocan.Ini"))).readBool("Ergebnisliste", "Kopflogo", false));
    erneutenDialogAbbrechen(w);
}

// The file media: the confirmation comes only after the file is written, "Ja" opens the file.
TEST_F(OutputWindowTest, AnExportIsConfirmedAfterTheWriteAndOpensTheFileOnRequest)
{
    eventLaden(eventLines());
    // Builds the result lists directly, without the window, so each export medium can be called on
    // its own.
    Listenoptionen o;
    o.Ergebnisliste.Komplettprotokoll = false;
    const QList<output::ErgebnisListe> listen
        = output::ErgebnislistenErstellen(ts.document().Wettkampfdatei(), {}, output::ListenArt::Einzel, { kHaupt },
            { QStringLiteral("Gesamtwertung") }, output::ZeitListe {}, o, Zeitaufloesung::Zehntel);
    ASSERT_FALSE(listen.isEmpty());
    const QString frage = QStringLiteral("Die Daten wurden erfolgreich in die angegebene Datei exportiert."
                                         "<br /><br />Möchten Sie die Datei anzeigen?");
    struct Fall {
        QString medium;
        QString datei;
        bool showOptions;
    };
    // The flag in each case is both the answer given to the question and whether the opener must
    // receive the file.
    const QList<Fall> faelle = {
        { medium::HTML, folder.file(QStringLiteral("liste.htm")), true },
        { medium::CSV, folder.file(QStringLiteral("liste.csv")), false },
        { medium::Urkunde, folder.file(QStringLiteral("urkunden.csv")), true },
    };
    for (const Fall& f : faelle) {
        bool geschrieben = false;
        // Records, at the moment the question appears, whether the file already has content; this
        // proves the confirmation follows the write. The answer is yes only for cases whose flag
        // is set.
        ts.prompter.setResponder([&](const test::ScriptedPrompter::Prompt& p) {
            geschrieben = QFileInfo(f.datei).size() > 0;
            return p.kind == test::ScriptedPrompter::Prompt::Kind::Question && f.showOptions ? MsgResult::Yes
                                                                                             : MsgResult::No;
        });
        const qsizetype vorher = ts.prompter.prompts().size();
        const qsizetype geoeffnet = ts.opener.opened().size();
        EXPECT_TRUE(exportResultLists(ts.session, o, f.medium, listen, f.datei)) << f.medium.toStdString();
        ASSERT_EQ(ts.prompter.prompts().size(), vorher + 1) << f.medium.toStdString();
        const auto& p = ts.prompter.prompts().last();
        EXPECT_EQ(p.kind, test::ScriptedPrompter::Prompt::Kind::Question);
        EXPECT_EQ(p.text, frage);
        EXPECT_TRUE(geschrieben) << "the question comes after the write: " << f.medium.toStdString();
        if (f.showOptions)
            EXPECT_EQ(ts.opener.opened().value(geoeffnet), f.datei);
        else
            EXPECT_EQ(ts.opener.opened().size(), geoeffnet);
    }
    QStringList csv;
    ASSERT_TRUE(textfile::readLines(faelle.at(1).datei, csv).ok());
    // The CSV case must really contain the list data, not only a non-empty file.
    EXPECT_TRUE(csv.join(u'\n').contains(QStringLiteral("Müller")));

    // A file that cannot be written is reported, never confirmed.
    ts.prompter.setResponder({});
    const qsizetype vorher = ts.prompter.prompts().size();
    // A path whose folders do not exist makes the export return false with exactly one prompt,
    // which is an error.
    EXPECT_FALSE(
        exportResultLists(ts.session, o, medium::CSV, listen, folder.file(QStringLiteral("fehlt/ordner/liste.csv"))));
    ASSERT_EQ(ts.prompter.prompts().size(), vorher + 1);
    EXPECT_EQ(ts.prompter.prompts().last().type, MsgType::Error);
}

// The results file cannot be read when the list is exported (a disk error on reading): the export
// is an error that says the data were not exported, nothing is written (an earlier export stays as
// it was), and no question says it was done. Without the file's records a runner who gave up (a
// split time, no finish) would be written as not started.
TEST_F(OutputWindowTest, AnExportWhoseResultsFileCannotBeReadIsAnErrorAndWritesNothing)
{
    // The whole test depends on the I/O fault shim; without it the results file would be readable
    // and the export would succeed.
    ASSERT_TRUE(test::ioFaultShimLoaded());
    eventLaden(eventLines());
    TZwischenZeiten aufgegeben;
    // A split-time record for start number 21 with no finish is the runner who gave up in the
    // comment above.
    aufgegeben.Startnr = 21;
    aufgegeben.Status = QStringLiteral("Zwzeit");
    aufgegeben.Disziplin = QStringLiteral("5 km Volkslauf");
    ASSERT_TRUE(timingrecords::writeFile(Zeitdateiname(eventPath), { aufgegeben }));
    Listenoptionen o;
    o.Ergebnisliste.Komplettprotokoll = false;
    const QList<output::ErgebnisListe> listen
        = output::ErgebnislistenErstellen(ts.document().Wettkampfdatei(), {}, output::ListenArt::Einzel, { kHaupt },
            { QStringLiteral("Gesamtwertung") }, output::ZeitListe {}, o, Zeitaufloesung::Zehntel);
    ASSERT_FALSE(listen.isEmpty());
    const QString frueher = folder.file(QStringLiteral("frueher.csv"));
    // An existing file with known content, so the test can check that a failed export leaves it as
    // it was.
    ASSERT_TRUE(textfile::writeLines(frueher, { "die Liste von vorhin" }));
    for (const QString& medium : { medium::HTML, medium::CSV, medium::Urkunde }) {
        SCOPED_TRACE(medium.toStdString());
        for (const QString& datei : { folder.file(QStringLiteral("neu.csv")), frueher }) {
            ts.prompter.clear();
            const qsizetype geoeffnet = ts.opener.opened().size();
            bool exportiert = true;
            {
                // The fault makes reads of the results file fail with EIO only while this block
                // runs; it ends before the checks, which read other files.
                const test::ScopedIoFault unlesbar(
                    { Zeitdateiname(eventPath), QStringLiteral("read"), QStringLiteral("EIO") });
                exportiert = exportResultLists(ts.session, o, medium, listen, datei);
            }
            EXPECT_FALSE(exportiert);
            ASSERT_EQ(ts.prompter.prompts().size(), 1) << ts.prompter.texts().join(u'|').toStdString();
            const auto& p = ts.prompter.prompts().first();
            EXPECT_EQ(p.type, MsgType::Error);
            EXPECT_TRUE(p.text.contains(QStringLiteral("Lauf.vrz"))) << p.text.toStdString();
            EXPECT_TRUE(p.text.contains(QStringLiteral("konnte nicht gelesen werden"))) << p.text.toStdString();
            EXPECT_TRUE(p.text.contains(QStringLiteral("Die Daten wurden nicht exportiert"))) << p.text.toStdString();
            EXPECT_FALSE(p.text.contains(QStringLiteral("erfolgreich")));
            // A failed export must not open any file, whatever the prompter would answer.
            EXPECT_EQ(ts.opener.opened().size(), geoeffnet);
        }
        // After all attempts for this medium, the new target must still not exist and the old file
        // must hold its one original line.
        EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("neu.csv"))));
        QStringList dort;
        ASSERT_TRUE(textfile::readLines(frueher, dort));
        EXPECT_EQ(dort, QStringList { "die Liste von vorhin" });
    }
}

// --- The start-list dialog ------------------------------------------------------------------

class StartListDialogTest : public OutputWindowTest { };

TEST_F(StartListDialogTest, ScreenDisablesPrinterBoxesAndPrinterRestoresTicks)
{
    IniFile ini(folder.file(QStringLiteral("Velocan.Ini")));
    // Medium 0 in the settings comes up as the screen radio in the dialog.
    ASSERT_TRUE(ini.writeInteger("Startliste", "Medium", 0));
    ASSERT_TRUE(ini.writeBool("Startliste", "Kopfzeile", true));
    ASSERT_TRUE(ini.writeBool("Startliste", "KopfSeite1", true));
    ASSERT_TRUE(ini.writeBool("Ergebnisliste", "Kopflogo", true));
    ASSERT_TRUE(ini.writeBool("Startliste", "DruckSonderwertungen", true));
    eventLaden(eventLines());
    Listenoptionen optionen;
    optionen.laden(ts.session.settings());
    StartListDialog d(ts.session, optionen);
    d.setCompetitions({ kHaupt, QStringLiteral("5 km Volkslauf") });

    EXPECT_TRUE(d.m_screenRadio->isChecked());
    // Screen output disables the printer-only boxes and shows them greyed. The special-scoring box
    // stays greyed and disabled because this event has no special scoring.
    for (auto* b :
        { d.m_headTextCheck, d.m_footTextCheck, d.m_continuousCheck, d.m_headOnFirstPageCheck, d.m_headLogoCheck })
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_EQ(d.m_headTextCheck->state(), State::Grayed);
    EXPECT_EQ(d.m_specialScoringsCheck->state(), State::Grayed) << "no special scorings";
    EXPECT_FALSE(d.m_specialScoringsCheck->isEnabled());

    // Switching to printer restores the ticks stored in the settings: head text, head on page 1
    // and logo checked; the foot text, never stored, stays unchecked.
    d.m_printerRadio->click();
    for (auto* b :
        { d.m_headTextCheck, d.m_footTextCheck, d.m_continuousCheck, d.m_headOnFirstPageCheck, d.m_headLogoCheck })
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_EQ(d.m_headTextCheck->state(), State::Checked);
    EXPECT_EQ(d.m_headOnFirstPageCheck->state(), State::Checked);
    EXPECT_EQ(d.m_headLogoCheck->state(), State::Checked);
    EXPECT_EQ(d.m_footTextCheck->state(), State::Unchecked);

    d.m_competitionList->item(0)->setSelected(true);
    EXPECT_TRUE(d.m_okButton->isEnabled());
    d.m_htmlRadio->click();
    // A change of medium requires a fresh competition choice. The item selected before stays
    // selected, so both competitions are chosen once the second is added.
    EXPECT_FALSE(d.m_okButton->isEnabled()) << "OK waits for a competition after a change of medium";
    EXPECT_TRUE(d.m_backgroundButton->isEnabled());
    d.m_competitionList->item(1)->setSelected(true);
    ASSERT_TRUE(d.m_okButton->isEnabled());
    d.m_unpaidRadio->click();
    d.m_okButton->click();
    // The stored tick for special scorings is not carried into the options, since the event has
    // none.
    EXPECT_FALSE(optionen.Startliste.DruckSonderwertungen);
    EXPECT_EQ(optionen.Startliste.Medium, medium::HTML);
    EXPECT_EQ(d.chosenCompetitions(), (QStringList { kHaupt, QStringLiteral("5 km Volkslauf") }));
    // The unpaid radio clears both the all-registrations and the paid-only flags.
    EXPECT_FALSE(optionen.AlleMeldungen);
    EXPECT_FALSE(optionen.NurBezahlte);
    // Without the save box, accepting changes only the options in memory; the file still holds 0.
    EXPECT_EQ(ini.readInteger("Startliste", "Medium", -1), 0) << "not saved without \"Optionen speichern\"";
}

TEST_F(StartListDialogTest, OptionsAreSavedWithTheirBoxAndReadByTheNextWindow)
{
    eventLaden(eventLines(true, true));
    Listenoptionen optionen;
    optionen.laden(ts.session.settings());
    StartListDialog d(ts.session, optionen);
    d.setCompetitions({ kHaupt });
    // Stubs the colour and font pickers so the buttons below return fixed values without a dialog.
    d.setColourChoice([](const QColor&) { return std::optional<QColor>(QColor(0x11, 0x22, 0x33)); });
    d.setFontChoice([](const QString&) { return std::optional<QString>(QStringLiteral("DejaVu Serif")); });
    d.m_printerRadio->click();
    EXPECT_TRUE(d.m_specialScoringsCheck->isEnabled()) << "the event has a special scoring";
    d.m_alphabeticalCheck->setChecked(true);
    d.m_specialScoringsCheck->toggle();
    d.m_feeCheck->toggle();
    // Switching to HTML enables the background and font buttons; the medium is then set back to
    // printer before saving.
    d.m_htmlRadio->click();
    d.m_backgroundButton->click();
    d.m_fontButton->click();
    d.m_printerRadio->click();
    // Ticking the save box makes OK write the options to the settings file, which a fresh
    // Listenoptionen then reads.
    d.m_saveOptionsCheck->toggle();
    d.m_competitionList->item(0)->setSelected(true);
    d.m_okButton->click();
    EXPECT_TRUE(ts.prompter.texts().isEmpty()) << ts.prompter.texts().join(" | ").toStdString();

    Listenoptionen neu;
    neu.laden(ts.session.settings());
    EXPECT_TRUE(neu.Startliste.Alphabetisch);
    EXPECT_TRUE(neu.Startliste.DruckSonderwertungen);
    EXPECT_TRUE(neu.Startliste.StartGeld);
    EXPECT_EQ(neu.Startliste.Medium, medium::Printer);
    EXPECT_EQ(neu.General.Schrift, "DejaVu Serif");
    // The colour with red 0x11, green 0x22 and blue 0x33 is saved as "332211", blue first, then
    // green, then red.
    EXPECT_EQ(neu.General.Hintergrund, "332211");
}

TEST_F(StartListDialogTest, TextInputKeepsItsLimitsAndSavesOnlyWhenAsked)
{
    eventLaden(eventLines());
    Listenoptionen optionen;
    optionen.laden(ts.session.settings());
    IniFile ini(folder.file(QStringLiteral("Velocan.Ini")));
    {
        ListTextDialog kopf(ts.session, optionen);
        kopf.setUse(ListTextUse::HeadText);
        EXPECT_EQ(kopf.windowTitle(), "Ergebnislistenkopftext erfassen");
        // The head text is limited to 60 characters and the foot text to 90; an 80-character text
        // is cut to 60.
        EXPECT_EQ(kopf.m_textEdit->maxLength(), 60);
        kopf.m_textEdit->setText(QString(80, QLatin1Char('k')));
        EXPECT_EQ(kopf.m_textEdit->text().size(), 60);
        kopf.m_textEdit->setText(QStringLiteral("Kreismeisterschaft"));
        kopf.m_centreRadio->click();
        // Cancel discards both the text and the alignment chosen in the dialog.
        kopf.m_cancelButton->click();
        EXPECT_TRUE(optionen.Ergebnisliste.Kopftext.isEmpty()) << "cancel changes nothing";
    }
    {
        ListTextDialog fuss(ts.session, optionen);
        fuss.setUse(ListTextUse::FootText);
        EXPECT_EQ(fuss.m_textEdit->maxLength(), 90);
        fuss.m_textEdit->setText(QStringLiteral("Zeitnahme Velocan"));
        fuss.m_rightRadio->click();
        fuss.m_okButton->click();
        EXPECT_EQ(optionen.Ergebnisliste.Fusstext, "Zeitnahme Velocan");
        // The right-aligned radio is stored as 2, and centre as 1 further below.
        EXPECT_EQ(optionen.Ergebnisliste.Fussausrichtung, 2);
        EXPECT_FALSE(ini.valueExists("Ergebnisliste", "Fusstext")) << "memory only";
    }
    {
        ListTextDialog kopf(ts.session, optionen);
        kopf.setUse(ListTextUse::HeadText);
        kopf.m_textEdit->setText(QStringLiteral("Kreismeisterschaft"));
        kopf.m_centreRadio->click();
        // Only with this box does OK write the text and its alignment to the settings file.
        kopf.m_saveTextCheck->toggle();
        kopf.m_okButton->click();
        EXPECT_EQ(ini.readString("Ergebnisliste", "Kopftext"), "Kreismeisterschaft");
        EXPECT_EQ(ini.readInteger("Ergebnisliste", "Kopfausrichtung", -1), 1);
    }
    {
        ListTextDialog breite(ts.session, optionen);
        breite.setUse(ListTextUse::SplitColumnWidth);
        // The width spin box has a lower limit of 18, so 5 becomes 18, and the edit field mirrors
        // the spin value.
        breite.m_widthSpin->setValue(5);
        EXPECT_EQ(breite.m_widthSpin->value(), 18);
        EXPECT_EQ(breite.m_widthEdit->text(), "18");
        breite.m_widthSpin->setValue(30);
        breite.m_okButton->click();
        EXPECT_EQ(optionen.Ergebnisliste.Spaltenbreite, 30);
    }
}

TEST(OrientationQuestionTest, TakesOverOnlyAfterAChoice)
{
    OrientationDialog frage;
    // Accept stays disabled until a radio is clicked, while orientation() reports portrait by
    // default.
    EXPECT_FALSE(frage.m_acceptButton->isEnabled());
    EXPECT_EQ(frage.orientation(), QPageLayout::Portrait);
    frage.m_landscapeRadio->click();
    EXPECT_TRUE(frage.m_acceptButton->isEnabled());
    EXPECT_EQ(frage.orientation(), QPageLayout::Landscape);
    frage.m_portraitRadio->click();
    EXPECT_EQ(frage.orientation(), QPageLayout::Portrait);
}

} // namespace
