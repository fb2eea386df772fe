// The configuration window "Velocan Konfiguration", driven through its controls.
#include "core/controls/bit_check_box.h"
#include "core/ini_file.h"
#include "core/settings.h"
#include "core/text_file.h"
#include "core/ui/configuration_window.h"
#include "tests/support/qt_printers.h"
#include "tests/support/temp_program_folder.h"
#include "tests/support/test_session.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace velocan::test {
namespace {

    // The text a save shows when it succeeds; the tests compare the prompter's texts with it to
    // tell a confirmed save from a refused one.
    const QString kNeustart = QStringLiteral(
        "Bitte beachten Sie, dass die vorgenommenen Änderungen erst nach einem Neustart des Programms wirksam werden.");

    // Each test gets a fresh program folder in a temporary place and its own TestSession, so
    // neither a file nor a prompt from another test shows up in its checks.
    class ConfigurationWindowTest : public ::testing::Test {
    protected:
        // The window is built in open(), after this constructor. So the program path, the data
        // folder and the settings file all point into the temporary folder before the window first
        // reads anything.
        ConfigurationWindowTest()
        {
            m_services.state().ProgrammPfad = m_folder.path();
            m_services.state().Datenordner = m_folder.path();
            settings().setFile(iniPath());
        }

        // If OK has already freed the window, m_window is null and the delete does nothing.
        // Otherwise the window still open at the end of a test is freed here.
        ~ConfigurationWindowTest() override { delete m_window; }

        // This is the same path that the constructor hands to settings().setFile. So what the
        // window saves is what writeIni wrote over and what ini() reads back.
        QString iniPath() const { return m_folder.file(QStringLiteral("Velocan.Ini")); }
        Settings& settings() { return m_services.session.settings(); }
        // A failed write marks the test as failed, but the ASSERT only returns from this helper.
        void writeIni(const QStringList& lines) { ASSERT_TRUE(textfile::writeLines(iniPath(), lines).ok()); }

        // Opens the window as the menu does; it frees itself when it closes.
        ConfigurationWindow* open()
        {
            // Each call builds a new window on the shared session. The QPointer member tracks it,
            // so a test can tell afterwards whether saving closed and freed it.
            m_window = new ConfigurationWindow(m_services.session);
            m_window->show();
            return m_window;
        }

        // This clicks the save button, which is the window's OK. A save that passes the checks
        // shows the restart notice and closes the window. A refused save shows an error and leaves
        // the window open.
        void save() { QTest::mouseClick(m_window->m_saveButton, Qt::LeftButton); }

        // What the window showed, in order.
        QStringList shown() const { return m_services.prompter.texts(); }

        // Each call constructs a new IniFile over the path, so checks made after a save do not
        // reuse a reader made before it.
        IniFile ini() const { return IniFile(iniPath()); }

        // This is declared before m_services and the window, so the folder exists by the time the
        // constructor points the session's paths at it.
        TempProgramFolder m_folder;
        TestSession m_services;
        // The QPointer turns null when the window is destroyed, including a deferred delete after
        // OK, which is what the isNull checks rely on.
        QPointer<ConfigurationWindow> m_window;
    };

    // [Datenbank] Check has one default, shared with start-up: opening the window and saving must
    // not change what start-up reads. A present [FTP] Intervall is kept likewise; a missing one is
    // offered as a minute (the transfers alone wait two minutes then) and saved as such.
    struct KeptCase {
        // This names the case in the SCOPED_TRACE output.
        const char* name;
        QStringList lines;
        // The value Check should have as start-up reads it (default false), as the box shows it,
        // and after the save.
        bool check;
        // The interval in milliseconds as the file holds it; the spin box shows it divided by
        // 1000, e.g. 90000 as 90.
        int intervall;
    };

    TEST_F(ConfigurationWindowTest, SavingUnchangedKeepsCheckAndIntervall)
    {
        const KeptCase cases[] = {
            { "keys missing", { QStringLiteral("[General]"), QStringLiteral("Schrift=Arial") }, false, 60000 },
            { "check on",
                { QStringLiteral("[Datenbank]"), QStringLiteral("Check=1"), QStringLiteral("[FTP]"),
                    QStringLiteral("Intervall=90000") },
                true, 90000 },
            { "check off",
                { QStringLiteral("[Datenbank]"), QStringLiteral("Check=0"), QStringLiteral("[FTP]"),
                    QStringLiteral("Intervall=300000") },
                false, 300000 },
        };
        for (const KeptCase& c : cases) {
            SCOPED_TRACE(c.name);
            writeIni(c.lines);
            // Reading Check the way start-up does, with a default of false, ties the case's
            // expectation to start-up and not only to what the window shows.
            const bool startupCheck = ini().readBool(QStringLiteral("Datenbank"), QStringLiteral("Check"), false);
            ASSERT_EQ(startupCheck, c.check);
            ConfigurationWindow* window = open();
            EXPECT_EQ(window->m_databaseCheck->isChecked(), c.check);
            // The years edit is enabled exactly when the database check is on.
            EXPECT_EQ(window->m_yearsEdit->isEnabled(), c.check);
            EXPECT_EQ(window->m_intervalSpin->value(), c.intervall / 1000);
            // Both the value and the shown text are checked, e.g. 300000 ms must read "300".
            EXPECT_EQ(window->m_intervalSpin->text(), QString::number(c.intervall / 1000));
            // Clearing here leaves shown() with only what the save itself displays.
            m_services.prompter.clear();
            save();
            EXPECT_EQ(shown(), QStringList { kNeustart });
            // The single message must be a confirmation, not an error carrying the same wording.
            EXPECT_EQ(m_services.prompter.prompts().first().type, MsgType::Confirmation);
            // Freeing the window on OK is a deferred delete. Sending the posted DeferredDelete
            // events carries it out now, so the QPointer can be checked for null.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(m_window.isNull()) << "OK closes and frees the window";
            EXPECT_EQ(ini().readBool(QStringLiteral("Datenbank"), QStringLiteral("Check"), false), c.check);
            // The default of 120000 differs from every case's value, so a missing key would fail
            // here.
            EXPECT_EQ(ini().readInteger(QStringLiteral("FTP"), QStringLiteral("Intervall"), 120000), c.intervall);
        }
    }

    // A stored 45500 ms is shown as 45 whole seconds. Saving writes 45 × 1000 = 45000, so the half
    // second is dropped.
    TEST_F(ConfigurationWindowTest, IntervalIsShownInWholeSecondsAndSavedInMilliseconds)
    {
        writeIni({ QStringLiteral("[FTP]"), QStringLiteral("Intervall=45500") });
        ConfigurationWindow* window = open();
        EXPECT_EQ(window->m_intervalSpin->value(), 45);
        save();
        EXPECT_EQ(ini().readString(QStringLiteral("FTP"), QStringLiteral("Intervall")), QStringLiteral("45000"));
    }

    TEST_F(ConfigurationWindowTest, SwissFrancsWriteTheNameAndSFR)
    {
        // The file starts with Euro and €, so the label shows € before anything is changed.
        writeIni({ QStringLiteral("[Waehrung]"), QStringLiteral("Lang=Euro"), QStringLiteral("Kurz=€") });
        ConfigurationWindow* window = open();
        EXPECT_EQ(window->m_currencySymbolLabel->text(), QStringLiteral("€"));
        // Down goes to the combo box and moves to the next entry, "Schweizer Franken". The symbol
        // label follows the choice at once, before any save.
        window->m_currencyBox->setFocus();
        QTest::keyClick(window->m_currencyBox, Qt::Key_Down);
        EXPECT_EQ(window->m_currencyBox->currentText(), QStringLiteral("Schweizer Franken"));
        EXPECT_EQ(window->m_currencySymbolLabel->text(), QStringLiteral("SFR"));
        save();
        EXPECT_EQ(
            ini().readString(QStringLiteral("Waehrung"), QStringLiteral("Lang")), QStringLiteral("Schweizer Franken"));
        // Both the long name and the short symbol SFR are written under [Waehrung].
        EXPECT_EQ(ini().readString(QStringLiteral("Waehrung"), QStringLiteral("Kurz")), QStringLiteral("SFR"));
    }

    TEST_F(ConfigurationWindowTest, SavingWritesEveryPageAndUpdatesTheSharedState)
    {
        // Check=1 enables the years edit, so the 5 typed there is saved over Delete=2.
        writeIni({ QStringLiteral("[Datenbank]"), QStringLiteral("Check=1"), QStringLiteral("Delete=2") });
        ConfigurationWindow* window = open();
        window->m_yearsEdit->setText(QStringLiteral("5"));
        // The nation is stored as the box's index: the file holds "26", and settings() returns the
        // number 26.
        window->m_nationBox->setCurrentIndex(26); // "SUI"
        window->m_dataFolderEdit->setText(QStringLiteral("/daten/"));
        // Clicking at the glyph's centre toggles the check box. Per the checks below, the
        // start-pass box ends up saved as 0 and the load-last-event box as 1.
        QTest::mouseClick(window->m_startPassCheck, Qt::LeftButton, {}, window->m_startPassCheck->glyphRect().center());
        QTest::mouseClick(
            window->m_loadLastEventCheck, Qt::LeftButton, {}, window->m_loadLastEventCheck->glyphRect().center());
        window->m_ftpServerEdit->setText(QStringLiteral("ftp.example.org"));
        window->m_ftpPasswordEdit->setText(QStringLiteral("geheim wort"));
        window->m_clubLine1Edit->setText(QStringLiteral("LAC Müßighausen e.V."));
        save();

        // A single reader taken after the save serves every check of the file below.
        const IniFile file = ini();
        EXPECT_EQ(file.readString(QStringLiteral("Datenbank"), QStringLiteral("Delete")), QStringLiteral("5"));
        EXPECT_EQ(file.readString(QStringLiteral("General"), QStringLiteral("Nationalitaet")), QStringLiteral("26"));
        EXPECT_EQ(file.readString(QStringLiteral("General"), QStringLiteral("Datenordner")), QStringLiteral("/daten/"));
        EXPECT_EQ(file.readString(QStringLiteral("General"), QStringLiteral("DLV_Startpass")), QStringLiteral("0"));
        EXPECT_EQ(file.readString(QStringLiteral("General"), QStringLiteral("LoadLastEvent")), QStringLiteral("1"));
        EXPECT_EQ(file.readString(QStringLiteral("FTP"), QStringLiteral("Server")), QStringLiteral("ftp.example.org"));
        EXPECT_EQ(file.readString(QStringLiteral("FTP"), QStringLiteral("Passwort")), QStringLiteral("geheim wort"));
        EXPECT_EQ(file.readString(QStringLiteral("Verein"), QStringLiteral("Zeile1")),
            QStringLiteral("LAC Müßighausen e.V."));
        // What takes effect at once is what the program reads from now on.
        EXPECT_EQ(settings().get(keys::General::Nationalitaet), 26);
        // The new data folder reaches both the settings and the session's shared state, which the
        // constructor had set to the temporary folder.
        EXPECT_EQ(settings().get(keys::General::Datenordner), QStringLiteral("/daten/"));
        EXPECT_EQ(m_services.state().Datenordner, QStringLiteral("/daten/"));
        EXPECT_FALSE(settings().get(keys::General::DLV_Startpass));
    }

    TEST_F(ConfigurationWindowTest, YearsEditTakesDigitsOnlyAndBecomesZeroWhenLeftEmpty)
    {
        writeIni({ QStringLiteral("[Datenbank]"), QStringLiteral("Check=1"), QStringLiteral("Delete=3") });
        ConfigurationWindow* window = open();
        // The edit is only given focus once the window is really active, so the key clicks reach
        // it. The focus change at the end then also counts as a focus-out.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        window->m_yearsEdit->setFocus();
        window->m_yearsEdit->clear();
        // The edit refuses "a" and "-", and each refusal beeps once. That leaves the text "12" and
        // a count of 2 beeps.
        QTest::keyClicks(window->m_yearsEdit, QStringLiteral("1a-2"));
        EXPECT_EQ(window->m_yearsEdit->text(), QStringLiteral("12"));
        EXPECT_EQ(m_services.sound.beeps(), 2);
        // Deleting both digits is accepted, so the beep count stays at 2.
        QTest::keyClick(window->m_yearsEdit, Qt::Key_Backspace);
        QTest::keyClick(window->m_yearsEdit, Qt::Key_Backspace);
        EXPECT_EQ(m_services.sound.beeps(), 2);
        EXPECT_TRUE(window->m_yearsEdit->text().isEmpty());
        // Moving focus away from an empty edit fills it with "0".
        window->m_ftpServerEdit->setFocus();
        EXPECT_EQ(window->m_yearsEdit->text(), QStringLiteral("0"));
    }

    TEST_F(ConfigurationWindowTest, CheckBoxEnablesTheYearsEdit)
    {
        // With Check=0, both the years edit and the purge label start disabled.
        writeIni({ QStringLiteral("[Datenbank]"), QStringLiteral("Check=0") });
        ConfigurationWindow* window = open();
        EXPECT_FALSE(window->m_yearsEdit->isEnabled());
        EXPECT_FALSE(window->m_purgeBeforeLabel->isEnabled());
        // Ticking the box by its glyph enables the edit and the years label together.
        QTest::mouseClick(window->m_databaseCheck, Qt::LeftButton, {}, window->m_databaseCheck->glyphRect().center());
        EXPECT_TRUE(window->m_databaseCheck->isChecked());
        EXPECT_TRUE(window->m_yearsEdit->isEnabled());
        EXPECT_TRUE(window->m_yearsLabel->isEnabled());
    }

    TEST_F(ConfigurationWindowTest, AFailedWriteIsReportedAndNotConfirmed)
    {
        // The file is pointed into a folder "fehlt" that the temporary folder does not contain, so
        // the save cannot write it.
        settings().setFile(m_folder.file(QStringLiteral("fehlt/Velocan.Ini")));
        open();
        save();
        // Exactly one message appears, and it is an error; the restart notice never follows it.
        ASSERT_EQ(shown().size(), 1);
        EXPECT_TRUE(shown().first().contains(QStringLiteral("konnten nicht gespeichert werden")))
            << qPrintable(shown().first());
        EXPECT_EQ(m_services.prompter.prompts().first().type, MsgType::Error);
        EXPECT_FALSE(shown().contains(kNeustart));
        // A failed write keeps the window open. It is closed here, and the fixture's destructor
        // frees it.
        ASSERT_FALSE(m_window.isNull());
        EXPECT_TRUE(m_window->isVisible());
        m_window->close();
    }

    // A value with a line break would add lines of its own to the configuration file. A pasted
    // line break is refused before anything is written; the window stays open to mend it.
    TEST_F(ConfigurationWindowTest, APastedLineBreakIsRefusedAndNothingIsWritten)
    {
        writeIni({ QStringLiteral("[Datenbank]"), QStringLiteral("Check=0"), QStringLiteral("Delete=3") });
        // The exact bytes are kept, so the check after the refused save covers every key, not just
        // the ones a reader would parse.
        QByteArray before;
        ASSERT_TRUE(textfile::readBytes(iniPath(), before));
        ConfigurationWindow* window = open();
        window->m_yearsEdit->setText(QStringLiteral("7"));
        // The town holds a line break followed by text shaped like a section header and a key.
        window->m_townEdit->setText(QStringLiteral("Köln\n[Datenbank]\nCheck=1"));
        save();
        ASSERT_EQ(shown().size(), 1);
        EXPECT_EQ(m_services.prompter.prompts().first().type, MsgType::Error);
        EXPECT_TRUE(shown().first().contains(QStringLiteral("\"Ort\" enthält einen Zeilenumbruch")))
            << qPrintable(shown().first());
        QByteArray after;
        ASSERT_TRUE(textfile::readBytes(iniPath(), after));
        // The 7 typed into the years edit was not written either, because the refusal comes before
        // any value.
        EXPECT_EQ(after, before);
        ASSERT_FALSE(m_window.isNull());
        EXPECT_TRUE(m_window->isVisible());

        // Once the line break is removed, the same window saves everything: the town, and the 7
        // still in the years edit.
        window->m_townEdit->setText(QStringLiteral("Köln"));
        m_services.prompter.clear();
        save();
        EXPECT_EQ(shown(), QStringList { kNeustart });
        EXPECT_EQ(ini().readString(QStringLiteral("Verein"), QStringLiteral("Ort")), QStringLiteral("Köln"));
        EXPECT_EQ(ini().readInteger(QStringLiteral("Datenbank"), QStringLiteral("Delete"), 0), 7);
        // The default is true, so only a stored 0 makes this false.
        EXPECT_FALSE(ini().readBool(QStringLiteral("Datenbank"), QStringLiteral("Check"), true));
    }

    // A letter the configuration file cannot hold ("Łódź", typed as the town of the receipts or as
    // the FTP server) refuses the whole save before its first value is written: the file keeps
    // every byte, also the club lines and the street typed before it, and after "Abbruch" too.
    TEST_F(ConfigurationWindowTest, AValueTheFileCannotHoldWritesNoneOfTheValues)
    {
        const struct {
            const char* what;
            int page;
            // This is a pointer to the edit member, so one loop can type into either field through
            // window->*field.
            QLineEdit* ConfigurationWindow::*field;
        } cases[] = {
            { "the town of the receipts", 2, &ConfigurationWindow::m_townEdit },
            { "the FTP server", 1, &ConfigurationWindow::m_ftpServerEdit },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            writeIni({ QStringLiteral("[Verein]"), QStringLiteral("Zeile1=TV Alt"), QStringLiteral("[General]"),
                QStringLiteral("LoadLastEvent=0"), QStringLiteral("[Datenbank]"), QStringLiteral("Check=0") });
            QByteArray before;
            ASSERT_TRUE(textfile::readBytes(iniPath(), before));
            // The previous round left an error in the prompter, so each round starts with an empty
            // list.
            m_services.prompter.clear();
            ConfigurationWindow* window = open();
            // Page 2 is shown first, because the club line and the street typed before the bad
            // letter live there.
            window->m_pages->setCurrentIndex(2);
            // Letter by letter, as the keyboard delivers them (also those outside Latin-1).
            const auto type = [](QLineEdit* edit, const QString& text) {
                QTest::mouseClick(edit, Qt::LeftButton);
                QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
                // Each letter is sent as a key event carrying its text, so letters beyond Latin-1
                // reach the edit the way a keyboard delivers them.
                for (const QChar letter : text)
                    QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(letter), Qt::NoModifier);
            };
            type(window->m_clubLine1Edit, QStringLiteral("TV Neu"));
            type(window->m_streetEdit, QStringLiteral("Neuweg 2"));
            window->m_pages->setCurrentIndex(c.page);
            type(window->*c.field, QStringLiteral("Łódź"));
            // This confirms the letters arrived, so the refusal below is about the value and not
            // about an empty field.
            ASSERT_EQ((window->*c.field)->text(), QStringLiteral("Łódź"));
            save();
            ASSERT_EQ(shown().size(), 1) << qPrintable(shown().join(u'|'));
            EXPECT_EQ(m_services.prompter.prompts().first().type, MsgType::Error);
            // Of the letters in "Łódź", ó is in Latin-1, while Ł and ź are not. So the message
            // names only those two.
            EXPECT_TRUE(shown().first().contains(QStringLiteral("(Ł ź)"))) << qPrintable(shown().first());
            QByteArray after;
            ASSERT_TRUE(textfile::readBytes(iniPath(), after));
            EXPECT_EQ(after, before);
            ASSERT_FALSE(m_window.isNull());
            EXPECT_TRUE(m_window->isVisible());
            // Cancel must not write the values that were held back either.
            QTest::mouseClick(window->m_cancelButton, Qt::LeftButton);
            ASSERT_TRUE(textfile::readBytes(iniPath(), after));
            EXPECT_EQ(after, before);
            // This frees the window, or does nothing if Cancel already freed it, so the next
            // round's open() starts from a fresh window.
            delete m_window;
        }
    }

    TEST_F(ConfigurationWindowTest, ConnectionTestStartsTheFtpProgramWithOneArgumentPerValue)
    {
        writeIni({ QStringLiteral("[FTP]"), QStringLiteral("Server=ftp.example.org") });
        ConfigurationWindow* window = open();
        window->m_ftpUserEdit->setText(QStringLiteral("lauf"));
        window->m_ftpPasswordEdit->setText(QStringLiteral("mit blank"));

        // No Transfix exists in the program folder yet. The click therefore starts nothing and
        // gives one "nicht gefunden" notice.
        QTest::mouseClick(window->m_connectionTestButton, Qt::LeftButton);
        EXPECT_TRUE(m_services.launcher.starts().isEmpty());
        ASSERT_EQ(m_services.prompter.notices().size(), 1);
        EXPECT_TRUE(shown().first().contains(QStringLiteral("nicht gefunden"))) << qPrintable(shown().first());

        // An empty file with that name in the program folder is enough for the second click to
        // start it.
        QFile program(m_folder.file(QStringLiteral("Transfix")));
        ASSERT_TRUE(program.open(QIODevice::WriteOnly));
        program.close();
        QTest::mouseClick(window->m_connectionTestButton, Qt::LeftButton);
        ASSERT_EQ(m_services.launcher.starts().size(), 1);
        const auto& start = m_services.launcher.starts().first();
        EXPECT_EQ(start.program, m_folder.file(QStringLiteral("Transfix")));
        // Each value is its own argument, so the password "mit blank" stays one argument despite
        // its space. The server comes from the file, while user and password come from the edits.
        EXPECT_EQ(start.arguments,
            (QStringList { m_folder.file(QStringLiteral("Daten/dummy.vca")), QStringLiteral("TForm5"),
                QStringLiteral("ftp.example.org"), QStringLiteral("lauf"), QStringLiteral("mit blank"),
                QStringLiteral("test"), QStringLiteral("download") }));
        // The program starts in the program folder.
        EXPECT_EQ(start.workingFolder, m_folder.path());
        window->close();
    }

} // namespace
} // namespace velocan::test
