// The main window "Velocan": its state before and after an event is loaded, and the commands
// that have their windows.
#include "capture/detection_processing.h"
#include "capture/result_outbox.h"
#include "capture/ui/manual/manual_entry_window.h"
#include "capture/ui/time_reader_window.h"
#include "core/ini_file.h"
#include "core/starter_database.h"
#include "core/text_file.h"
#include "core/ui/configuration_window.h"
#include "core/ui/info_window.h"
#include "output/ui/list_dialogs.h"
#include "output/ui/list_preview.h"
#include "output/ui/output_window.h"
#include "registration/ui/participants/participant_entry_window.h"
#include "registration/ui/teams/club_rename_window.h"
#include "shell/main_window.h"
#include "tests/support/fits_screen.h"
#include "tests/support/qt_printers.h"
#include "tests/support/temp_program_folder.h"
#include "tests/support/test_session.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSet>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace velocan::test {
namespace {

    // A current-version event with one competition and one participant.
    QStringList eventLines(const QString& versionLine = QStringLiteral("VELOCAN - WETTKAMPFDATEI[10]"))
    {
        return { versionLine, QStringLiteral("[Veranstaltung]"), QStringLiteral("Silvesterlauf"),
            QStringLiteral("LAC Müßighausen"), QStringLiteral("Müßighausen"), QStringLiteral("31.12.2024"),
            QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("False;0"), QStringLiteral("0"),
            QStringLiteral("0"), QStringLiteral("[Altersklassenmapping]"), QStringLiteral("[Startgeldsaetze]"),
            QStringLiteral("[Startgeldkorrektur]"), QStringLiteral("[Nummernkreise]"), QStringLiteral("True"),
            QStringLiteral("[Klassen]"), QStringLiteral("[Wettbewerbe]"), QStringLiteral("10 km"),
            QStringLiteral("0;0;0;10:00;0;0;0;"), QStringLiteral("0:00:00,0;0;0;"), QStringLiteral("[Sonderwertung]"),
            QStringLiteral("[Mannschaftswertung]"), QStringLiteral("[Negativliste]"),
            QStringLiteral("Volkssport;ohne Verein; ;"), QStringLiteral("[Teilnehmer]"),
            QStringLiteral("1;Anna;Berger;TV Nord;1975;10 km;W45;99:99:99,99;;0;0;0;GER;-1;;;;;0;0;"),
            QStringLiteral("[Ende]") };
    }

    // Fixture for one test: a fresh program folder, a test session with scripted notices, and the
    // window under test. Members are destroyed in reverse order of declaration, so the window goes
    // before the session and the folder it uses.
    class MainWindowTest : public ::testing::Test {
    protected:
        // Builds the window in the test's program folder, with the given configuration file.
        MainWindow& create(const QStringList& ini = {})
        {
            // An empty list writes nothing. The window then starts on whatever configuration file
            // the folder already holds, which may be one written earlier in the same test.
            if (!ini.isEmpty()) {
                EXPECT_TRUE(textfile::writeLines(m_folder.file(QStringLiteral("Velocan.Ini")), ini).ok());
            }
            // The new window is built before the old one is released. Tests that create a second
            // window call m_window.reset() first, so that two windows never share the session.
            m_window = std::make_unique<MainWindow>(m_services.session, m_folder.path());
            // Notices from construction are kept here and then cleared, so shown() reports only
            // what happens after creation.
            m_creationMessages = shown();
            m_services.prompter.clear();
            return *m_window;
        }

        // Puts the event file in the program folder's Daten subfolder and returns its full path.
        // EXPECT rather than ASSERT lets the caller go on and fail at the opening instead.
        QString writeEvent(const QString& name, const QStringList& lines)
        {
            const QString path = m_folder.file(QStringLiteral("Daten/") + name);
            EXPECT_TRUE(textfile::writeLines(path, lines).ok());
            return path;
        }

        // Menu items are looked up by object name. An unknown name records a failure and counts as
        // disabled.
        bool enabled(const QString& item) const
        {
            const QAction* action = m_window->menuItem(item);
            EXPECT_NE(action, nullptr) << qPrintable(item);
            return action && action->isEnabled();
        }

        // Reads the remembered event from the configuration file on disk, not from the window, so
        // tests see what was actually written.
        QString lastEvent() const
        {
            return IniFile(m_folder.file(QStringLiteral("Velocan.Ini")))
                .readString(QStringLiteral("General"), QStringLiteral("LastEvent"));
        }

        // The notices shown so far.
        QStringList shown() const { return m_services.prompter.notices(); }

        // Holds Velocan.Ini, Daten and the starter database for this test alone.
        TempProgramFolder m_folder;
        // Supplies the session handed to the window, plus the prompter, opener and launcher whose
        // records the tests inspect.
        TestSession m_services;
        QStringList m_creationMessages; // shown while the window was created
        std::unique_ptr<MainWindow> m_window;
    };

    // A first start with no configuration file and no event.
    TEST_F(MainWindowTest, WithoutAnEventTheWorkCommandsAreDisabled)
    {
        MainWindow& w = create();
        // The first start in this program folder creates the starter database.
        EXPECT_EQ(m_creationMessages, QStringList { StarterDatabase::kDatenbankErzeugt });
        // The window is shown so that its widgets have real sizes.
        w.show();
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Velocan"));
        // The status bar and central area together make up the client height checked here.
        EXPECT_EQ(w.centralWidget()->width(), 784);
        EXPECT_EQ(w.centralWidget()->height() + w.statusBar()->height(), 542);
        // The first two status panels have fixed widths; the third one gets the rest.
        EXPECT_EQ(w.statusPanel(0)->width(), 300);
        EXPECT_EQ(w.statusPanel(1)->width(), 150);
        // The FTP panel takes the rest of the window, and ends inside it.
        QLabel* ftp = w.statusPanel(2);
        // The panel's right edge, mapped into window coordinates, must not reach past the window's
        // width.
        EXPECT_GE(ftp->width(), 250);
        EXPECT_LE(ftp->mapTo(&w, QPoint(ftp->width(), 0)).x(), w.width());
        EXPECT_TRUE(ftp->wordWrap());
        // The headline and the editor label show the texts for "no event".
        EXPECT_EQ(w.m_headlineLabel->text(), MainWindow::kKeineVeranstaltung);
        EXPECT_EQ(w.m_eventEditorLabel->text(), MainWindow::kNeueVeranstaltung);
        // The capture chooser is hidden until "Ergebnisse erfassen" is clicked.
        EXPECT_TRUE(w.m_chooserPanel->isHidden());

        // Each work command is a button with its own label, and both are disabled without an
        // event.
        const std::pair<QToolButton*, QLabel*> work[] = { { w.m_registrationButton, w.m_registrationLabel },
            { w.m_captureButton, w.m_captureLabel }, { w.m_listOutputButton, w.m_listOutputLabel },
            { w.m_certificateButton, w.m_certificateLabel }, { w.m_speakerButton, w.m_speakerLabel } };
        // objectName in the message tells which button or label failed.
        for (const auto& [button, label] : work) {
            EXPECT_FALSE(button->isEnabled()) << qPrintable(button->objectName());
            EXPECT_FALSE(label->isEnabled()) << qPrintable(label->objectName());
        }
        // These commands need an open event.
        for (const char* item : { "Speichernunter1", "Zeitdateianzeigen1", "Statistik1", "FTPClient1", "Videoplayer1" })
            EXPECT_FALSE(enabled(QString::fromLatin1(item))) << item;
        // Open, close, configuration and info work without an event.
        for (const char* item : { "ffnen1", "Schliessen1", "Konfiguration1", "InfozuVelocan1" })
            EXPECT_TRUE(enabled(QString::fromLatin1(item))) << item;
        // The event editor is always at hand.
        EXPECT_TRUE(enabled(QStringLiteral("Neu1")));
        // The editor button and label stay enabled, since they create a new event.
        EXPECT_TRUE(w.m_eventEditorButton->isEnabled());
        EXPECT_TRUE(w.m_eventEditorLabel->isEnabled());
    }

    // Every command button draws its picture at the same full size.
    TEST_F(MainWindowTest, EveryCommandPictureHasTheSameSize)
    {
        // Shown so that icons are drawn at their final sizes.
        MainWindow& w = create();
        w.show();
        for (QToolButton* b : { w.m_eventEditorButton, w.m_registrationButton, w.m_speakerButton, w.m_finishOrderButton,
                 w.m_captureButton, w.m_listOutputButton, w.m_certificateButton, w.m_networkLogOnButton }) {
            // The trace names the failing button, because the checks below run once per button.
            SCOPED_TRACE(b->objectName().toStdString());
            // The longer side fills the button's picture size; a picture need not be square.
            auto longer = [](const QSize& s) { return std::max(s.width(), s.height()); };
            // Every command button asks for the same picture size.
            EXPECT_EQ(b->iconSize(), QSize(32, 32));
            // actualSize can come back smaller than the requested size. Requiring the longer side
            // to be 32 means no picture is drawn below full size.
            EXPECT_EQ(longer(b->icon().actualSize(b->iconSize())), 32);
            // The disabled picture is the one shown before an event is loaded, so it must keep the
            // full size too.
            EXPECT_EQ(longer(b->icon().pixmap(b->iconSize(), QIcon::Disabled).size()), 32);
        }
    }

    // Opening a version-10 file needs no conversion and gives no notice.
    TEST_F(MainWindowTest, OpeningACurrentEventShowsItAndRemembersIt)
    {
        MainWindow& w = create();
        const QString path = writeEvent(QStringLiteral("Silvester.vca"), eventLines());
        // OpenEvent reports success as a bool.
        ASSERT_TRUE(w.OpenEvent(path));
        // The headline is the event name and its date, separated by five spaces.
        EXPECT_EQ(w.m_headlineLabel->text(), QStringLiteral("Silvesterlauf     31.12.2024"));
        EXPECT_EQ(w.m_eventEditorLabel->text(), MainWindow::kAktuelleVeranstaltung);
        // Loading switches the editor from "new event" to "current event".
        EXPECT_EQ(w.state().Bearbeitungsmodus, EventEditorMode::AktuelleVeranstaltung);
        // One participant line in the file gives a count of 1.
        EXPECT_EQ(w.state().TeilnehmerAnzahl, 1);
        EXPECT_TRUE(w.state().NummernkreiseAktiv);
        EXPECT_EQ(w.document().WettkampfDateiName(), path);
        // The document keeps the file's lines exactly as they were read.
        EXPECT_EQ(w.document().Wettkampfdatei(), eventLines());
        EXPECT_TRUE(enabled(QStringLiteral("Speichernunter1")));
        // The path is written to the configuration file at once, not at shutdown.
        EXPECT_EQ(lastEvent(), path);
        EXPECT_TRUE(shown().isEmpty()) << qPrintable(shown().join(u'\n'));
    }

    // A good event is loaded first, so that each failed opening can be checked against it.
    TEST_F(MainWindowTest, FilesThatCannotBeLoadedLeaveThePreviousEvent)
    {
        MainWindow& w = create();
        const QString current = writeEvent(QStringLiteral("Aktuell.vca"), eventLines());
        // This becomes the reference state that every failing case must leave untouched.
        ASSERT_TRUE(w.OpenEvent(current));

        // Three kinds of bad file: a newer version, a version tag that is not a number, and a file
        // with only its first and last lines.
        const struct {
            const char* name;
            QStringList lines;
            const char* message;
        } cases[] = {
            { "Neu.vca", eventLines(QStringLiteral("VELOCAN - WETTKAMPFDATEI[11]")), "(Version 11)" },
            { "Unlesbar.vca", eventLines(QStringLiteral("VELOCAN - WETTKAMPFDATEI[x]")), "unlesbare Versionskennung" },
            { "Kurz.vca", { QStringLiteral("VELOCAN - WETTKAMPFDATEI[10]"), QStringLiteral("[Ende]") },
                "keine Velocan-Wettkampfdatei" },
        };
        // Each case writes its own file and tries to open it over the loaded event.
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            // Cleared so that each case counts only its own notice.
            m_services.prompter.clear();
            EXPECT_FALSE(w.OpenEvent(writeEvent(QString::fromLatin1(c.name), c.lines)));
            // Exactly one notice per failure; its text must contain the case's phrase.
            ASSERT_EQ(shown().size(), 1);
            EXPECT_TRUE(shown().first().contains(QString::fromUtf8(c.message))) << qPrintable(shown().first());
            // Name, lines, headline and the remembered path all stay those of the event loaded
            // before.
            EXPECT_EQ(w.document().WettkampfDateiName(), current);
            EXPECT_EQ(w.document().Wettkampfdatei(), eventLines());
            EXPECT_EQ(w.m_headlineLabel->text(), QStringLiteral("Silvesterlauf     31.12.2024"));
            EXPECT_EQ(lastEvent(), current);
        }
        // A path with no file behind it also fails with one notice and keeps the event.
        m_services.prompter.clear();
        EXPECT_FALSE(w.OpenEvent(m_folder.file(QStringLiteral("Daten/fehlt.vca"))));
        EXPECT_EQ(shown().size(), 1);
        EXPECT_EQ(w.document().WettkampfDateiName(), current);
    }

    // The event as versions 8 and 9 wrote it: the second line of a competition the capture mask
    // alone, the start time on the third.
    QStringList olderEventLines(int version)
    {
        QStringList lines = eventLines(QStringLiteral("VELOCAN - WETTKAMPFDATEI[%1]").arg(version));
        lines[19] = QStringLiteral("0");
        lines[20] = QStringLiteral("0:00:00,0;0;0;10:00;");
        return lines;
    }

    QStringList upgradedEventLines()
    {
        QStringList lines = eventLines();
        lines[19] = QStringLiteral("0;0;0;10:00;");
        lines[20] = QStringLiteral("0:00:00,0;0;0;");
        return lines;
    }

    // Both ways of opening an event upgrade an older file: "Ö&ffnen" and the last event at start-up.
    TEST_F(MainWindowTest, OpeningAnOlderVersionUpgradesIt)
    {
        // The results file sits beside the event file with the same base name.
        const QString path = m_folder.file(QStringLiteral("Daten/Alt.vca"));
        const QString results = m_folder.file(QStringLiteral("Daten/Alt.vrz"));
        const struct {
            const char* name;
            int version;
            bool atStartUp;
        } cases[] = { { "Öffnen", 9, false }, { "last event", 8, true } };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            // The previous case's window is destroyed before a new one is created on the same
            // folder.
            m_window.reset();
            // LastEvent names the test file, so the start-up case can load it.
            MainWindow& w = create({ QStringLiteral("[General]"), QStringLiteral("LoadLastEvent=1"),
                QStringLiteral("LastEvent=") + path });
            // The older file is written after creation and is in place before either way of
            // opening runs.
            ASSERT_TRUE(textfile::writeLines(path, olderEventLines(c.version)).ok());
            // One 164-byte time record of start number 1 (no times, status "OK").
            QByteArray oldRecord(164, '\0');
            oldRecord[0] = 1;
            oldRecord[156] = 2;
            oldRecord[157] = 'O';
            oldRecord[158] = 'K';
            // One record stands in the results file before the opening.
            ASSERT_TRUE(textfile::writeBytes(results, oldRecord).ok());
            // A backup left by an earlier case is removed, so that the check below sees only this
            // case's work.
            QFile::remove(results + QStringLiteral("_old"));

            // show() starts the load timer; loadLastEvent() then does its work without waiting for
            // the timer.
            if (c.atStartUp) {
                w.show();
                ASSERT_TRUE(w.m_loadTimer->isActive());
                w.loadLastEvent();
            } else {
                ASSERT_TRUE(w.OpenEvent(path));
            }
            // The upgrade is announced with exactly this one notice and nothing else.
            EXPECT_EQ(shown(),
                QStringList { QStringLiteral("Die Wettkampfdatei wurde auf das neueste Datenformat umgeschlüsselt.") });
            EXPECT_EQ(w.document().WettkampfDateiName(), path);
            EXPECT_EQ(w.document().Wettkampfdatei(), upgradedEventLines());
            QStringList onDisk;
            ASSERT_TRUE(textfile::readLines(path, onDisk).ok());
            // The file on disk is rewritten in the new layout, not only the copy in memory.
            EXPECT_EQ(onDisk, upgradedEventLines());
            // A version-8 results file grows from 164 to 168 bytes; a version-9 file keeps its
            // size.
            EXPECT_EQ(QFileInfo(results).size(), c.version < 9 ? 168 : 164);
            // A backup with the suffix "_old" is left only when the results file was converted,
            // that is, below version 9.
            EXPECT_EQ(QFileInfo::exists(results + QStringLiteral("_old")), c.version < 9);
            EXPECT_EQ(w.m_headlineLabel->text(), QStringLiteral("Silvesterlauf     31.12.2024"));
            EXPECT_EQ(w.m_eventEditorLabel->text(), MainWindow::kAktuelleVeranstaltung);
            // The command context records a loaded event with competitions and no lap competition.
            EXPECT_EQ(w.commandContext().event, CommandContext::Event::Loaded);
            EXPECT_TRUE(w.commandContext().competitions);
            EXPECT_FALSE(w.commandContext().lapEvent);
            EXPECT_TRUE(enabled(QStringLiteral("Speichernunter1")));
            EXPECT_EQ(w.state().TeilnehmerAnzahl, 1);
            EXPECT_EQ(lastEvent(), path);
        }
    }

    // Save as writes the copy, keeps the open event's name, and remembers the copy's path.
    TEST_F(MainWindowTest, SaveAsWritesACopyAndRemembersItsName)
    {
        MainWindow& w = create();
        const QString current = writeEvent(QStringLiteral("Lauf.vca"), eventLines());
        ASSERT_TRUE(w.OpenEvent(current));
        const QString copy = m_folder.file(QStringLiteral("Daten/Kopie.vca"));
        // The target file does not exist beforehand.
        ASSERT_TRUE(w.SaveEventAs(copy));
        QStringList written;
        ASSERT_TRUE(textfile::readLines(copy, written).ok());
        // The copy holds the same lines that were loaded.
        EXPECT_EQ(written, eventLines());
        // The document still names the file it was opened from.
        EXPECT_EQ(w.document().WettkampfDateiName(), current);
        // The copy, not the open file, becomes the event to load at the next start.
        EXPECT_EQ(lastEvent(), copy);
        // Statistik is enabled while an event is loaded.
        EXPECT_TRUE(enabled(QStringLiteral("Statistik1")));
    }

    // The list of results keeps 1's finish (no server reached it) when the event is saved under
    // another name; the program ends. The event at its new path, opened at the next start, offers
    // the finish kept at the former path with both places named; "Ja" takes it into its list.
    TEST_F(MainWindowTest, SaveAsOffersTheKeptValuesOfTheFormerPathAtTheNewOne)
    {
        MainWindow& w = create();
        const QString current = writeEvent(QStringLiteral("Lauf.vca"), eventLines());
        ASSERT_TRUE(w.OpenEvent(current));
        (void)ResultOutbox::of(m_services.session).vormerken(DetectionProcessing::chipErgebnis(1, "00:41:00,0"));
        const QString copy = m_folder.file(QStringLiteral("Daten/Kopie.vca"));
        ASSERT_TRUE(w.SaveEventAs(copy));
        // The document and notices are cleared, so the copy is opened with no event loaded and the
        // prompts are counted from here.
        m_services.document().clear();
        m_services.prompter.clear();
        // Yes/No questions get "Yes", so the kept finish is taken over. Any other prompt gets its
        // own safe answer.
        m_services.prompter.setResponder(
            [](const ScriptedPrompter::Prompt& p) { return p.buttons == MsgButtons::YesNo ? MsgResult::Yes : p.safe; });
        ASSERT_TRUE(w.OpenEvent(copy));
        // All prompt texts are joined, so the checks do not depend on which prompt carries which
        // phrase.
        const QString said = m_services.prompter.texts().join(u'|');
        // The offer names the former path together with the event's name and date.
        EXPECT_TRUE(
            said.contains(QStringLiteral("an ihrem früheren Ort, „Silvesterlauf“ vom 31.12.2024 (%1)").arg(current)))
            << qPrintable(said);
        // The kept value is listed by start number and time.
        EXPECT_TRUE(said.contains(QStringLiteral("Startnummer 1: 00:41:00,0"))) << qPrintable(said);
        // After "Yes" the outbox holds an entry for start number 1.
        ASSERT_TRUE(ResultOutbox::of(m_services.session).eintrag(1).has_value());
    }

    // An event in a folder whose name has a letter the configuration file's code page lacks: its
    // path would be noted as "B?h 2026" and not be found again. The opening says so, and the next
    // start opens no event (not the one noted before either).
    TEST_F(MainWindowTest, AnEventWhosePathTheIniCannotHoldIsToldAndNoOtherOpensAtTheNextStart)
    {
        const QString before = m_folder.file(QStringLiteral("Daten/Vorher.vca"));
        // A valid last event is configured, to show that it is not the one opened at the next
        // start.
        MainWindow& w = create(
            { QStringLiteral("[General]"), QStringLiteral("LoadLastEvent=1"), QStringLiteral("LastEvent=") + before });
        writeEvent(QStringLiteral("Vorher.vca"), eventLines());
        // The folder name contains a letter that the configuration file cannot store.
        ASSERT_TRUE(QDir().mkpath(m_folder.file(QStringLiteral("Daten/Běh 2026"))));
        const QString path = writeEvent(QStringLiteral("Běh 2026/Lauf.vca"), eventLines());
        // The event still opens; only remembering its path fails.
        ASSERT_TRUE(w.OpenEvent(path));
        EXPECT_EQ(w.document().WettkampfDateiName(), path);
        const QString said = shown().join(u'|');
        // The notice names the letter in parentheses and says that no event will be opened at the
        // next start.
        EXPECT_TRUE(said.contains(QStringLiteral("(ě)"))) << qPrintable(said);
        EXPECT_TRUE(said.contains(QStringLiteral("keine Veranstaltung geöffnet"))) << qPrintable(said);
        // LastEvent is emptied rather than left pointing at the earlier file.
        EXPECT_EQ(lastEvent(), QString());

        // The first window is gone before the next start is simulated.
        m_window.reset();
        // No configuration is passed, so this start reads the file the first window left behind.
        MainWindow& next = create();
        next.show();
        // An empty LastEvent starts no load timer.
        EXPECT_FALSE(next.m_loadTimer->isActive());
        EXPECT_EQ(next.m_headlineLabel->text(), MainWindow::kKeineVeranstaltung);
        // The next start gives no notice about the event that could not be remembered.
        EXPECT_TRUE(shown().isEmpty()) << qPrintable(shown().join(u'|'));
    }

    TEST_F(MainWindowTest, LastEventIsLoadedAfterShowingWhenConfigured)
    {
        const QString path = m_folder.file(QStringLiteral("Daten/Letzte.vca"));
        MainWindow& w = create(
            { QStringLiteral("[General]"), QStringLiteral("LoadLastEvent=1"), QStringLiteral("LastEvent=") + path });
        // The event file is written after creation; the window reads it only when the timer's work
        // runs.
        ASSERT_TRUE(textfile::writeLines(path, eventLines()).ok());
        bool completed = false;
        // startupCompleted tells when start-up has finished, which may be after the last event is
        // loaded.
        QObject::connect(&w, &MainWindow::startupCompleted, [&completed] { completed = true; });
        w.show();
        // show() starts a single delayed load of 3000 ms.
        EXPECT_TRUE(w.m_loadTimer->isActive());
        EXPECT_EQ(w.m_loadTimer->interval(), 3000);
        // The headline says the event is being loaded while the timer waits.
        EXPECT_EQ(w.m_headlineLabel->text(), QStringLiteral("Lade zuletzt bearbeitete Veranstaltung ..."));
        // The timer's work, without waiting three seconds.
        w.activateFirstTime();
        // The first activation alone does not complete start-up while a load is still pending.
        EXPECT_FALSE(completed) << "start-up goes on until the last event is loaded";
        w.loadLastEvent();
        // Loading stops the timer, so the event is not loaded a second time.
        EXPECT_FALSE(w.m_loadTimer->isActive());
        EXPECT_EQ(w.document().WettkampfDateiName(), path);
        EXPECT_EQ(w.m_headlineLabel->text(), QStringLiteral("Silvesterlauf     31.12.2024"));
        // startupCompleted fires once the last event is in.
        EXPECT_TRUE(completed);
        EXPECT_TRUE(shown().isEmpty()) << qPrintable(shown().join(u'\n'));
    }

    TEST_F(MainWindowTest, AMissingLastEventGivesOneNotice)
    {
        // The configured path points at a file that does not exist.
        const QString path = m_folder.file(QStringLiteral("Daten/Geloescht.vca"));
        MainWindow& w = create(
            { QStringLiteral("[General]"), QStringLiteral("LoadLastEvent=1"), QStringLiteral("LastEvent=") + path });
        w.show();
        // The timer starts even though the file is missing; the check happens only when it fires.
        ASSERT_TRUE(w.m_loadTimer->isActive());
        w.loadLastEvent();
        // A missing file gives exactly one notice.
        EXPECT_EQ(shown(),
            QStringList {
                QStringLiteral("Die zuletzt bearbeitete Velocan-Wettkampfdatei konnte nicht gefunden werden.") });
        // The window stays in its "no event" state and no file name is set.
        EXPECT_EQ(w.m_headlineLabel->text(), MainWindow::kKeineVeranstaltung);
        EXPECT_TRUE(w.document().WettkampfDateiName().isEmpty());
    }

    TEST_F(MainWindowTest, NoTimerWhenTheLastEventIsEmpty)
    {
        // LoadLastEvent is set but names no file.
        MainWindow& w
            = create({ QStringLiteral("[General]"), QStringLiteral("LoadLastEvent=1"), QStringLiteral("LastEvent=") });
        bool completed = false;
        QObject::connect(&w, &MainWindow::startupCompleted, [&completed] { completed = true; });
        w.show();
        // No path means no timer and no loading headline.
        EXPECT_FALSE(w.m_loadTimer->isActive());
        EXPECT_EQ(w.m_headlineLabel->text(), MainWindow::kKeineVeranstaltung);
        // With nothing to load, the first activation completes start-up at once.
        w.activateFirstTime();
        EXPECT_TRUE(completed);
        EXPECT_TRUE(shown().isEmpty()) << qPrintable(shown().join(u'\n'));
    }

    TEST_F(MainWindowTest, FirstActivationPurgesOldStartersWhenConfigured)
    {
        // Check=1 turns on the purge of old starters at the first activation.
        const QStringList ini
            = { QStringLiteral("[Datenbank]"), QStringLiteral("Check=1"), QStringLiteral("Delete=0") };
        {
            // The first window creates the database, so that a starter can be put into it.
            MainWindow& first = create(ini);
            ASSERT_TRUE(first.session().database().isOpen()) << qPrintable(first.session().database().lastError());
            Starter alt;
            alt.famname = QStringLiteral("Berger");
            alt.vorname = QStringLiteral("Anna");
            alt.gebjahr = 1975;
            // A starter from the previous year counts as old.
            alt.jahr = QDate::currentDate().year() - 1;
            ASSERT_TRUE(first.session().database().insertStarter(alt))
                << qPrintable(first.session().database().lastError());
            // Destroying the first window ends its session before the second one opens the same
            // database.
            m_window.reset();
        }
        // The second start finds the old starter still there, because purging waits for the first
        // activation.
        MainWindow& w = create(ini);
        ASSERT_TRUE(
            w.session().database().findStarter(QStringLiteral("Berger"), QStringLiteral("Anna"), 1975).has_value());
        // The window stays at the Created stage until its first activation.
        EXPECT_EQ(w.startupStage(), MainWindow::StartupStage::Created);
        // The purge's progress panel is prepared at construction.
        ASSERT_NE(w.m_purgePanel, nullptr);
        w.activateFirstTime();
        EXPECT_EQ(w.startupStage(), MainWindow::StartupStage::Activated);
        EXPECT_EQ(w.m_purgePanel, nullptr) << "the progress panel is removed";
        // After activation the starter from last year is gone.
        EXPECT_FALSE(
            w.session().database().findStarter(QStringLiteral("Berger"), QStringLiteral("Anna"), 1975).has_value());
        // Later activations do nothing.
        w.activateFirstTime();
        // The stage stays Activated, and nothing is purged again.
        EXPECT_EQ(w.startupStage(), MainWindow::StartupStage::Activated);
    }

    TEST_F(MainWindowTest, MenuOpensConfigurationAndInfoWindows)
    {
        MainWindow& w = create();
        // The configuration window is created as a child of the main window, so findChild finds
        // it.
        w.menuItem(QStringLiteral("Konfiguration1"))->trigger();
        auto* configuration = w.findChild<ConfigurationWindow*>();
        ASSERT_NE(configuration, nullptr);
        EXPECT_TRUE(configuration->isVisible());
        EXPECT_EQ(configuration->windowTitle(), QStringLiteral("Velocan Konfiguration"));
        // A second click brings the open window forward instead of opening another.
        w.menuItem(QStringLiteral("Konfiguration1"))->trigger();
        EXPECT_EQ(w.findChildren<ConfigurationWindow*>().size(), 1);

        w.menuItem(QStringLiteral("InfozuVelocan1"))->trigger();
        auto* info = w.findChild<InfoWindow*>();
        ASSERT_NE(info, nullptr);
        EXPECT_TRUE(info->isVisible());

        // The manual is opened by the desktop; a missing file gives the notice.
        m_services.opener.setResult(false);
        w.menuItem(QStringLiteral("Handbuchanzeigen1"))->trigger();
        // The manual is looked up in the program folder under this fixed name.
        EXPECT_EQ(m_services.opener.opened(), QStringList { m_folder.file(QStringLiteral("Anleitix.PDF")) });
        // A failed opening gives this one generic notice.
        EXPECT_EQ(shown(), QStringList { QStringLiteral("Es ist ein Fehler aufgetreten") });
    }

    // Every command of a loaded event opens a window (modal ones are closed as they appear) or
    // starts its outside program from the program folder.
    TEST_F(MainWindowTest, EveryWindowCommandOpensItsWindowOrProgram)
    {
        // Empty files named like the outside programs are put into the program folder.
        for (const char* program : { "Urkundix", "Chronix", "Zeitblick", "rizevirivade", "Transfix.exe" }) {
            QFile file(m_folder.file(QString::fromLatin1(program)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        MainWindow& w = create();
        // A loaded event enables the commands below.
        ASSERT_TRUE(w.OpenEvent(writeEvent(QStringLiteral("Silvester.vca"), eventLines())));
        m_services.prompter.clear();

        // Collects the visible top-level widgets, so that a command's new window shows as the set
        // difference.
        const auto offen = [] {
            QSet<QWidget*> fenster;
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (widget->isVisible())
                    fenster.insert(widget);
            }
            return fenster;
        };
        QStringList modal;
        // A modal dialog's exec() blocks trigger() until it closes. This timer runs inside that
        // event loop, notes the dialog's class and closes it.
        QTimer schliesser;
        QObject::connect(&schliesser, &QTimer::timeout, [&modal] {
            if (QWidget* dialog = QApplication::activeModalWidget()) {
                modal << dialog->metaObject()->className();
                dialog->close();
            }
        });
        // Every 5 ms, for the whole test.
        schliesser.start(5);

        using C = Command;
        // The commands that open a window of their own.
        const C fenster[] = { C::Starterdatenbank, C::Vereinsdatenbank, C::Startgeldverwaltung,
            C::MeldedatenImportieren, C::MeldedatenExportieren, C::DatenimportMasterlauf, C::Backup, C::Einzelkorrektur,
            C::Serienkorrektur, C::Zeitenrechner, C::ZeitdateiBearbeiten, C::StoppuhrDigi110, C::StoppuhrDigi111,
            C::LaManagerZeitdatei, C::StopWatchZeitdatei, C::VerwaltungEtappenlauf, C::StarteretikettenDrucken,
            C::Statistik, C::SpeakerInformation };
        for (C id : fenster) {
            QAction* action = w.command(id);
            SCOPED_TRACE(action->objectName().toStdString());
            // Every command must be enabled once the event is loaded.
            ASSERT_TRUE(action->isEnabled());
            const QSet<QWidget*> vorher = offen();
            modal.clear();
            action->trigger();
            // New visible top-level windows, compared with the snapshot taken just before the
            // trigger.
            QSet<QWidget*> neu = offen() - vorher;
            // Either a non-modal window stayed open or the timer closed a modal one.
            EXPECT_TRUE(!neu.isEmpty() || !modal.isEmpty()) << "no window";
            // No command may give a notice on a loaded event.
            EXPECT_TRUE(m_services.prompter.notices().isEmpty())
                << m_services.prompter.notices().join(u'|').toStdString();
            for (QWidget* widget : std::as_const(neu))
                widget->close();
            // Deferred deletions are run so that closed windows are gone before the next command's
            // snapshot.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            m_services.prompter.clear();
        }

        // Commands that start an outside program rather than opening a window.
        const C programme[]
            = { C::FinishOrder, C::Urkundeneditor, C::Stoppuhr, C::ZeitdateiAnzeigen, C::Videoplayer, C::FtpClient };
        for (C id : programme)
            w.command(id)->trigger();
        // The launcher records each start in order; only the file names are compared.
        QStringList gestartet;
        for (const auto& start : m_services.launcher.starts())
            gestartet << QFileInfo(start.program).fileName();
        // One start per command, in the order the commands were triggered.
        EXPECT_EQ(gestartet,
            (QStringList { QStringLiteral("Zadazaz"), QStringLiteral("Urkundix"), QStringLiteral("Chronix"),
                QStringLiteral("Zeitblick"), QStringLiteral("rizevirivade"), QStringLiteral("Transfix.exe") }));
    }

    TEST_F(MainWindowTest, ClubRenamingOpensModallyOnTheOpenEvent)
    {
        MainWindow& w = create();
        // Renaming clubs needs an open event.
        EXPECT_FALSE(enabled(QStringLiteral("UmbenennungTeamnamen1")));
        ASSERT_TRUE(w.OpenEvent(writeEvent(QStringLiteral("Silvester.vca"), eventLines())));
        ASSERT_TRUE(enabled(QStringLiteral("UmbenennungTeamnamen1")));
        w.menuItem(QStringLiteral("UmbenennungTeamnamen1"))->trigger();
        auto* renaming = w.findChild<ClubRenameWindow*>();
        ASSERT_NE(renaming, nullptr);
        EXPECT_TRUE(renaming->isVisible());
        // The renaming window blocks the whole application while it is open.
        EXPECT_EQ(renaming->windowModality(), Qt::ApplicationModal);
        // The renaming window lists the event's clubs, here one.
        EXPECT_EQ(renaming->Vereinsliste().size(), 1);
    }

    TEST_F(MainWindowTest, RegistrationOpensOneWindowBesideTheMainWindow)
    {
        MainWindow& w = create();
        ASSERT_TRUE(w.OpenEvent(writeEvent(QStringLiteral("Silvester.vca"), eventLines())));
        ASSERT_TRUE(w.m_registrationButton->isEnabled());
        // click() triggers the button, whether or not the window has been shown.
        w.m_registrationButton->click();
        auto* registration = w.findChild<ParticipantEntryWindow*>();
        ASSERT_NE(registration, nullptr);
        EXPECT_TRUE(registration->isVisible());
        // Non-modal: the main window stays usable beside it.
        EXPECT_EQ(registration->windowModality(), Qt::NonModal);
        // Opening the registration window leaves the participant count unchanged.
        EXPECT_EQ(w.state().TeilnehmerAnzahl, 1);
        // A second click brings the open window forward: the replies reach only one.
        w.m_registrationButton->click();
        // The second click reuses the window that is already open.
        EXPECT_EQ(w.findChildren<ParticipantEntryWindow*>().size(), 1);
        registration->close();
        // The closed window is deleted only once posted deferred deletions are run.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // No registration window is left after it closes.
        EXPECT_TRUE(w.findChildren<ParticipantEntryWindow*>().isEmpty());
    }

    TEST_F(MainWindowTest, TheCaptureChooserOpensTheTimingWindowAndItsClosingGivesTheCommandsBack)
    {
        MainWindow& w = create();
        // The timing family is set before opening, so the chooser offers the Pacemark entry.
        w.state().Zeitmessfamilie = TimingFamily::PMK;
        ASSERT_TRUE(w.OpenEvent(writeEvent(QStringLiteral("Silvester.vca"), eventLines())));
        ASSERT_TRUE(w.m_captureButton->isEnabled());
        // Escape closes the chooser wherever the focus is in the main window.
        w.show();
        w.m_captureButton->click();
        ASSERT_TRUE(w.m_chooserPanel->isVisible());
        // The key goes to the main window, not to the chooser panel itself.
        QTest::keyClick(&w, Qt::Key_Escape);
        EXPECT_TRUE(w.m_chooserPanel->isHidden());
        // Escape hides only the chooser, not the window.
        EXPECT_TRUE(w.isVisible());
        w.m_captureButton->click();
        ASSERT_FALSE(w.m_chooserPanel->isHidden());
        QStringList entries;
        // Entry texts in their order within the chooser group.
        for (QAbstractButton* b : w.m_chooserGroup->findChildren<QAbstractButton*>())
            entries << b->text();
        // With the PMK family the chooser holds exactly these two entries.
        EXPECT_EQ(entries, (QStringList { "Z&eiterfassung mit Pacemark", "&manuelle Ergebniseingabe" }));
        // No entry is clicked, so "Weiter" takes the one already chosen, which opens the time
        // reader.
        w.m_nextButton->click();
        EXPECT_TRUE(w.m_chooserPanel->isHidden());
        auto* timing = w.findChild<TimeReaderWindow*>();
        ASSERT_NE(timing, nullptr);
        EXPECT_TRUE(timing->isVisible());
        // While the time reader is open, capture and "Öffnen" are disabled.
        EXPECT_FALSE(w.m_captureButton->isEnabled());
        EXPECT_FALSE(enabled(QStringLiteral("ffnen1")));
        timing->close();
        // The closed window is deleted, and the main window takes its commands back.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(w.m_captureButton->isEnabled());
        EXPECT_TRUE(enabled(QStringLiteral("ffnen1")));
    }

    // The program closes down with a capture window still open: the window goes first and reports
    // its closing to a main window that is still whole; the timing window closes down as on "x".
    TEST_F(MainWindowTest, TheWindowClosesDownWithACaptureWindowOpen)
    {
        // Each case picks one chooser entry and opens its capture window.
        for (const QString entry : { "Z&eiterfassung mit Pacemark", "&manuelle Ergebniseingabe" }) {
            SCOPED_TRACE(entry.toStdString());
            m_window.reset();
            MainWindow& w = create();
            // The family makes both entries appear in the chooser.
            w.state().Zeitmessfamilie = TimingFamily::PMK;
            w.state().ZeitmessHinweis = false;
            ASSERT_TRUE(w.OpenEvent(writeEvent(QStringLiteral("Silvester.vca"), eventLines())));
            w.show();
            // Real mouse clicks, so the panel reacts as it does for a user.
            QTest::mouseClick(w.m_captureButton, Qt::LeftButton);
            QAbstractButton* choice = nullptr;
            // The entry is found by its exact text, accelerator ampersand included.
            for (QAbstractButton* b : w.m_chooserGroup->findChildren<QAbstractButton*>())
                if (b->text() == entry)
                    choice = b;
            ASSERT_NE(choice, nullptr);
            QTest::mouseClick(choice, Qt::LeftButton);
            QTest::mouseClick(w.m_nextButton, Qt::LeftButton);
            // QPointer becomes null once the window is deleted, so its destruction can be checked.
            QPointer<QWidget> window = w.findChild<TimeReaderWindow*>();
            // The manual entry gives a ManualEntryWindow instead of a time reader.
            if (!window)
                window = w.findChild<ManualEntryWindow*>();
            ASSERT_TRUE(window && window->isVisible());
            // The main window is destroyed while the capture window is still open.
            m_window.reset();
            // The capture window goes with the main window.
            EXPECT_TRUE(window.isNull());
            // The capture window reported its closing, so the state no longer marks capture as
            // open.
            EXPECT_FALSE(m_services.state().ZeitmessungOffen);
        }
    }

    // Without a timing family a lap event has one capture entry only: "Ergebnisse erfassen" runs it
    // at once instead of showing a panel with nothing to choose; a workstation gets its refusal.
    TEST_F(MainWindowTest, ALapEventRunsItsOnlyCaptureEntryAtOnce)
    {
        QStringList lapEvent = eventLines();
        // Only the competition line after its name changes; the rest is the one-participant event.
        lapEvent[lapEvent.indexOf(QStringLiteral("0;0;0;10:00;0;0;0;"))] = QStringLiteral("3;0;0;10:00;0;0;0;");
        struct Case {
            NetworkRole netzmodus;
            QString shown; // the first text the entry shows
        };
        // A client is refused at once; a single station is asked for the lap length, which is not
        // set yet.
        const Case cases[] = {
            { NetworkRole::Client,
                QStringLiteral("Die Erfassung von Runden bzw. Restmetern kann nur am Server des Netzwerkes "
                               "erfolgen.") },
            { NetworkRole::Einzelplatz,
                QStringLiteral("Velocan hat festgestellt, dass noch keine Rundenlänge für die Rundenzählung "
                               "festgelegt wurde.\n\rBitte geben Sie im nächsten Schritt die Rundenlänge an.") },
        };
        for (const Case& c : cases) {
            // The role is traced by its numeric value.
            SCOPED_TRACE(static_cast<int>(c.netzmodus));
            m_window.reset();
            MainWindow& w = create();
            ASSERT_TRUE(w.OpenEvent(writeEvent(QStringLiteral("Stundenlauf.vca"), lapEvent)));
            // The role is set after opening, so it holds when capture is started.
            w.state().Netzmodus = c.netzmodus;
            w.show();
            m_services.prompter.clear();
            // The lap-length question that follows on a single station is answered with Escape.
            int escapes = 0;
            QTimer answer;
            // Each firing presses Escape on whatever modal widget is active, and counts the
            // presses.
            QObject::connect(&answer, &QTimer::timeout, [&] {
                if (QWidget* modal = QApplication::activeModalWidget()) {
                    ++escapes;
                    QTest::keyClick(modal, Qt::Key_Escape);
                }
            });
            // The timer fires inside the modal loops that the click starts.
            answer.start(20);
            // The click returns only after every modal question it raised is answered.
            QTest::mouseClick(w.m_captureButton, Qt::LeftButton);
            answer.stop();
            // No chooser panel appears for a single entry.
            EXPECT_TRUE(w.m_chooserPanel->isHidden());
            ASSERT_FALSE(m_services.prompter.texts().isEmpty());
            // The first prompt is the refusal or the lap-length notice, depending on the role.
            EXPECT_EQ(m_services.prompter.texts().first(), c.shown);
            // Only the single station reaches the modal lap-length question.
            EXPECT_EQ(escapes, c.netzmodus == NetworkRole::Einzelplatz ? 1 : 0);
        }
    }

    // A capture window from the chooser keeps "Ergebnisse erfassen" off until it is closed, so that
    // a second one cannot be opened beside it.
    TEST_F(MainWindowTest, AManualResultWindowKeepsTheCaptureChooserOffUntilItCloses)
    {
        struct Case {
            TimingFamily family;
            const char* entry;
        };
        // Three entries that each open a ManualEntryWindow, under two timing families.
        const Case cases[] = {
            { TimingFamily::PMK, "&manuelle Ergebniseingabe" },
            { TimingFamily::Keine, "&manuelle Ergebniseingabe" },
            { TimingFamily::Keine, "t&echnische Zeiterfassung mit Velocan-Stoppuhr" },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.entry);
            m_window.reset();
            MainWindow& w = create();
            w.state().Zeitmessfamilie = c.family;
            ASSERT_TRUE(w.OpenEvent(writeEvent(QStringLiteral("Silvester.vca"), eventLines())));
            w.show();
            ASSERT_TRUE(w.m_captureButton->isEnabled());
            // Opens the chooser so that the entry can be clicked.
            QTest::mouseClick(w.m_captureButton, Qt::LeftButton);
            QAbstractButton* choice = nullptr;
            for (QAbstractButton* b : w.m_chooserGroup->findChildren<QAbstractButton*>())
                if (b->text() == QString::fromUtf8(c.entry))
                    choice = b;
            ASSERT_NE(choice, nullptr);
            QTest::mouseClick(choice, Qt::LeftButton);
            // "Weiter" opens the window for the chosen entry.
            QTest::mouseClick(w.m_nextButton, Qt::LeftButton);
            auto* manual = w.findChild<ManualEntryWindow*>();
            ASSERT_NE(manual, nullptr);
            // Button and label are both disabled while the window is open.
            EXPECT_FALSE(w.m_captureButton->isEnabled());
            EXPECT_FALSE(w.m_captureLabel->isEnabled());
            // A click on the disabled label must not bring the chooser back.
            QTest::mouseClick(w.m_captureLabel, Qt::LeftButton);
            EXPECT_TRUE(w.m_chooserPanel->isHidden());

            manual->close();
            // Deferred deletions are run so that the window is really gone.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(w.findChildren<ManualEntryWindow*>().isEmpty());
            // Closing the window enables capture again.
            EXPECT_TRUE(w.m_captureButton->isEnabled());
            EXPECT_TRUE(w.m_captureLabel->isEnabled());
        }
    }

    // A configuration file that is no text file: the program starts on the defaults, says so once,
    // and neither start-up nor a later setting writes over the file.
    TEST_F(MainWindowTest, AnUnreadableConfigurationFileIsReportedOnceAndKept)
    {
        // Text lines with bytes that are not text between them make the file unreadable as a
        // configuration file.
        QByteArray binary = QByteArrayLiteral("[General]\r\nLoadLastEvent=1\r\n");
        for (const char c : { '\0', '\x01', '\xff', '\0' })
            binary.append(c);
        binary.append("Schrift=Courier\r\n");
        const QString ini = m_folder.file(QStringLiteral("Velocan.Ini"));
        {
            QFile f(ini);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(binary);
        }
        // No configuration is passed, so the binary file stays as written.
        MainWindow& w = create();
        // Only notices about the configuration file are counted; creation also reports the starter
        // database.
        const QStringList said = m_creationMessages.filter(QStringLiteral("Konfigurationsdatei"));
        // The problem is told exactly once.
        ASSERT_EQ(said.size(), 1) << qPrintable(m_creationMessages.join(u'|'));
        EXPECT_TRUE(said.first().startsWith(QStringLiteral("Die Konfigurationsdatei")));
        EXPECT_TRUE(said.first().contains(QStringLiteral("Standardeinstellungen")));
        // LoadLastEvent=1 from the file is not taken; the defaults apply.
        EXPECT_FALSE(w.state().LetzteVeranstaltungLaden);

        // Opening an event would note it in the file: the file stays, and the user hears why.
        ASSERT_TRUE(w.OpenEvent(writeEvent(QStringLiteral("Silvester.vca"), eventLines())));
        // One notice explains why the event is not remembered.
        EXPECT_EQ(shown().size(), 1);
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The file's bytes are unchanged after start-up and after the opening.
        EXPECT_EQ(f.readAll(), binary);
    }

    TEST_F(MainWindowTest, ListOutputOpensOneWindow)
    {
        MainWindow& w = create();
        ASSERT_TRUE(w.OpenEvent(writeEvent(QStringLiteral("Silvester.vca"), eventLines())));
        // Two clicks, and the second reuses the open output window.
        w.m_listOutputButton->click();
        w.m_listOutputButton->click();
        ASSERT_EQ(w.findChildren<OutputWindow*>().size(), 1);
        EXPECT_TRUE(w.findChild<OutputWindow*>()->isVisible());
    }

    // "Startlisten" on the screen: the pages appear in the list window's scroll box, so the
    // preview fits wherever the list window fits; its buttons turn the pages.
    TEST_F(MainWindowTest, TheScreenPreviewShowsItsPagesInTheListWindow)
    {
        QStringList lines = eventLines();
        const qsizetype end = lines.indexOf(QStringLiteral("[Ende]"));
        // Adds participants 2 to 150 before "[Ende]". For n = 2 the insert goes at end; each later
        // one goes one place further, so the numbers run in order and "[Ende]" stays last.
        for (int n = 2; n <= 150; ++n)
            lines.insert(end + n - 2,
                QStringLiteral("%1;Läufer%1;Berger;TV Nord;1975;10 km;W45;99:99:99,99;;0;0;0;GER;-1;;;;;0;0;").arg(n));
        MainWindow& w = create();
        ASSERT_TRUE(w.OpenEvent(writeEvent(QStringLiteral("Silvester.vca"), lines)));
        // The click opens the list window for the loaded event.
        QTest::mouseClick(w.m_listOutputButton, Qt::LeftButton);
        auto* output = w.findChild<OutputWindow*>();
        ASSERT_NE(output, nullptr);
        // Waits until the output window is on screen, since its layout is checked below.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(output));
        QTest::mouseClick(output->m_startListsButton, Qt::LeftButton);
        StartListDialog* dialog = output->startListDialog();
        ASSERT_NE(dialog, nullptr);
        // The screen choice makes the dialog build a preview instead of printing.
        QTest::mouseClick(dialog->m_screenRadio, Qt::LeftButton);
        const auto items = dialog->m_competitionList->findItems(QStringLiteral("10 km"), Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        QListWidget* list = dialog->m_competitionList;
        // Clicks at the center of the "10 km" row in the list's viewport to select it.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items.first()).center());
        // OK is enabled only once a competition is chosen.
        ASSERT_TRUE(dialog->m_okButton->isEnabled());
        QTest::mouseClick(dialog->m_okButton, Qt::LeftButton);

        ListPreview* preview = nullptr;
        // The preview appears after the dialog closes; qWaitFor polls until it exists.
        ASSERT_TRUE(QTest::qWaitFor([&] { return (preview = output->findChild<ListPreview*>()) != nullptr; }));
        // Building the preview gives no prompts.
        EXPECT_TRUE(m_services.prompter.texts().isEmpty()) << qPrintable(m_services.prompter.texts().join(u'|'));
        // The preview is a widget inside the list window, not a window of its own.
        EXPECT_FALSE(preview->isWindow());
        // The preview sits in the list window's scroll area.
        EXPECT_EQ(output->m_listArea->widget(), preview);
        // Pending layout events are processed before the sizes are checked.
        QCoreApplication::processEvents();
        // The output window with the preview in it fits on both screen sizes.
        expectWindowFits(*output, kLaptopScreen);
        expectWindowFits(*output, kSmallScreen);
        expectInsideWindow(*preview);
        expectInsideWindow(*preview->m_nextPageButton);
        // 150 participants fill at least two pages.
        ASSERT_GE(preview->pageCount(), 2);
        EXPECT_EQ(preview->currentPage(), 1);
        // The label shows the current page and the page count.
        EXPECT_EQ(preview->m_pageLabel->text(), QStringLiteral("Seite 1 von %1").arg(preview->pageCount()));
        EXPECT_TRUE(preview->m_sheet->isVisible());
        // The first page lists participant 2 among its texts.
        EXPECT_TRUE(preview->pageTexts().join(u' ').contains(QStringLiteral("Läufer2")));

        // The next-page button goes one page forward.
        QTest::mouseClick(preview->m_nextPageButton, Qt::LeftButton);
        EXPECT_EQ(preview->currentPage(), 2);
        EXPECT_EQ(preview->m_pageLabel->text(), QStringLiteral("Seite 2 von %1").arg(preview->pageCount()));
        // The first-page button goes back to page 1.
        QTest::mouseClick(preview->m_firstPageButton, Qt::LeftButton);
        EXPECT_EQ(preview->currentPage(), 1);
    }

} // namespace
} // namespace velocan::test
