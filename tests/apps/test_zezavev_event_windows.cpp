// One event under every window, in the built main program driven by keys on an X server of the
// test's own: event A "Stadtlauf" is open with the event editor or the registration window holding
// what was typed, and event B "Zweitlauf" is opened ("Veranstaltung > Öffnen") or downloaded to A's
// path ("Online > Daten-Download" with a stand-in for the outside FTP program). The window is
// asked first; its keeping answer keeps A and the window (what is saved there goes into A), the
// other answer closes it, and B's file keeps every byte.
#include "core/teilnehmerzeile.h"
#include "core/text_file.h"
#include "tests/apps/virtual_display.h"
#include "tests/apps/zezavev_process.h"
#include "tests/network/socket_station.h"
#include "tests/support/event_server.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

namespace velocan::test {
namespace {

    using sockettest::waitUntil;

    const QString kEditor = QStringLiteral("Velocan - Veranstaltungsdaten eingeben");
    const QString kRegistrationA = QStringLiteral("Velocan - Teilnehmererfassung  -  Stadtlauf");
    const QString kRegistrationB = QStringLiteral("Velocan - Teilnehmererfassung  -  Zweitlauf");
    const QString kQuestion = QStringLiteral("Bestätigen");

    QStringList eventLines(const QString& name, const QString& datum, const QString& runner)
    {
        return { "VELOCAN - WETTKAMPFDATEI[10]", "[Veranstaltung]", name, "LAC", "Ort", datum, "0", "0", "False;0", "0",
            "0", "[Altersklassenmapping]", "[Startgeldsaetze]", "[Startgeldkorrektur]", "[Nummernkreise]", "False",
            "[Klassen]", "W45", "45", "49", "0", "M30", "30", "34", "1", "[Wettbewerbe]", "10 km Lauf",
            "0;0;0;10:00;0;0;0;", "0:00:00,0;0;0;", "W45", "M30", "[----------]", "[Sonderwertung]",
            "[Mannschaftswertung]", "[Negativliste]", "Volkssport;ohne Verein; ;", "[Teilnehmer]",
            "1;Anna;" + runner + ";TV Nord;1975;10 km Lauf;W45;99:99:99,99;12,00{00,00};0;0;0;GER;-1;;;;;0;0;",
            "[Ende]" };
    }

    class ZezavevEventWindows : public ::testing::Test {
    protected:
        VirtualDisplay x;
        QTemporaryDir home, runtime;
        QString stadtlauf; // event A
        QString zweitlauf; // event B
        QByteArray zweitlaufBytes;
        QStringList ini;
        std::unique_ptr<ZezavevProcess> program;
        std::unique_ptr<ProgramWindows> windows;

        void SetUp() override
        {
            VELOCAN_REQUIRE_DISPLAY_TOOLS();
            ASSERT_FALSE(x.name().isEmpty()) << "no X server";
            ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("Daten/Stadt"))));
            ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("Daten/Zweit"))));
            stadtlauf = home.filePath(QStringLiteral("Daten/Stadt/lauf.vca"));
            zweitlauf = home.filePath(QStringLiteral("Daten/Zweit/Zweitlauf.vca"));
            ASSERT_TRUE(textfile::writeLines(
                stadtlauf, eventLines(QStringLiteral("Stadtlauf"), QStringLiteral("14.06.2026"), "Berger")));
            ASSERT_TRUE(textfile::writeLines(
                zweitlauf, eventLines(QStringLiteral("Zweitlauf"), QStringLiteral("20.09.2026"), "Zweit")));
            zweitlaufBytes = bytesOf(zweitlauf);
            ini = networkSection()
                + QStringList { QStringLiteral("[General]"), QStringLiteral("LoadLastEvent=1"),
                      QStringLiteral("LastEvent=") + stadtlauf, QStringLiteral("[Datenbank]"),
                      QStringLiteral("Check=0") };
        }
        void TearDown() override
        {
            if (program && program->process().state() != QProcess::NotRunning) {
                ::kill(static_cast<pid_t>(program->process().processId()), SIGKILL);
                program->waitForFinished(30000);
            }
        }
        void start()
        {
            ASSERT_TRUE(textfile::writeLines(home.filePath(QStringLiteral("Velocan.Ini")), ini).ok());
            program = std::make_unique<ZezavevProcess>(
                home.path() + u'/', runtime.path(), ZezavevProcess::Mode::KeepRunning);
            program->showOn(x.name());
            ASSERT_TRUE(program->start());
            windows = std::make_unique<ProgramWindows>(x, program->process().processId());
            confirmFirstStartNotice(x, *program);
            ASSERT_TRUE(program->waitForLog(QStringLiteral("Start abgeschlossen"))) << qPrintable(program->log());
        }
        static QByteArray bytesOf(const QString& path)
        {
            QByteArray bytes;
            EXPECT_TRUE(textfile::readBytes(path, bytes).ok()) << qPrintable(path);
            return bytes;
        }
        static void pause(int ms)
        {
            waitUntil([] { return false; }, ms);
        }
        QString lastEvent() const
        {
            QStringList lines;
            EXPECT_TRUE(textfile::readLines(home.filePath(QStringLiteral("Velocan.Ini")), lines).ok());
            for (const QString& line : lines)
                if (line.startsWith(QStringLiteral("LastEvent=")))
                    return line.mid(10);
            return {};
        }
        bool answer(const QString& title, const QStringList& keys) { return windows->answer(title, keys); }
        void clickCommand(int top) { ASSERT_TRUE(windows->clickCommand(top)); }
        // "Veranstaltung > Öffnen", B chosen in the file dialog.
        void openB()
        {
            windows->keys(windows->wait(QStringLiteral("Velocan")), { QStringLiteral("alt+v"), QStringLiteral("f") });
            const QString dialog = windows->wait(QStringLiteral("Veranstaltung öffnen"));
            ASSERT_FALSE(dialog.isEmpty());
            windows->type(dialog, zweitlauf);
            windows->keys(dialog, { QStringLiteral("Return") });
        }
        // "Online > Daten-Download", switched on or off: "Online" has no letter of its own, it is
        // reached from "Inf&o" beside it.
        void switchDownload()
        {
            windows->keys(windows->wait(QStringLiteral("Velocan")),
                { QStringLiteral("alt+o"), QStringLiteral("Left"), QStringLiteral("Up"), QStringLiteral("Return") });
        }
        // "Teilnehmer erfassen" of event A, "&Neu" and Vera Verloren typed whole, not added.
        void typeRegistration(const QString& bib, const QString& name)
        {
            const QString entry = windows->wait(kRegistrationA);
            ASSERT_FALSE(entry.isEmpty());
            windows->keys(entry, { QStringLiteral("alt+n") });
            pause(300);
            windows->type(entry, bib);
            windows->keys(entry, { QStringLiteral("Tab") });
            windows->type(entry, name);
            windows->keys(entry, { QStringLiteral("Tab") });
            windows->type(entry, QStringLiteral("Vera"));
            windows->keys(entry, { QStringLiteral("Tab") });
            windows->type(entry, QStringLiteral("1980"));
            windows->keys(entry, { QStringLiteral("Tab"), QStringLiteral("space"), QStringLiteral("Tab") });
        }
    };

    // Fault 1: the event editor of A with the organiser changed and a timing system chosen;
    // "Öffnen" of B asks it first. "Abbrechen" (Escape) keeps the editor and A; "Ja" saves A's
    // changes into A, closes the editor and opens B, whose file keeps every byte.
    TEST_F(ZezavevEventWindows, TheEventEditorIsAskedAndNeverSavesIntoTheNextEvent)
    {
        ASSERT_NO_FATAL_FAILURE(start());
        clickCommand(65);
        const QString editor = windows->wait(kEditor);
        ASSERT_FALSE(editor.isEmpty()) << qPrintable(program->log());
        x.xdotool({ QStringLiteral("windowfocus"), QStringLiteral("--sync"), editor });
        x.click(editor, 500, 83); // "Veranstalter :"
        windows->keys(editor, { QStringLiteral("ctrl+a") });
        windows->type(editor, QStringLiteral("Neuer Veranstalter"));
        x.click(editor, 500, 168); // "Zeitmesssystem:"
        pause(500);
        x.xdotool({ QStringLiteral("key"), QStringLiteral("Down"), QStringLiteral("Return") });
        const QByteArray stadtlaufBytes = bytesOf(stadtlauf);

        ASSERT_NO_FATAL_FAILURE(openB());
        ASSERT_TRUE(answer(kQuestion, { QStringLiteral("Escape") })) << "the editor asks first";
        pause(500);
        EXPECT_FALSE(windows->now(kEditor).isEmpty()) << "the editor stays";
        EXPECT_EQ(lastEvent(), stadtlauf);
        EXPECT_EQ(bytesOf(stadtlauf), stadtlaufBytes);
        EXPECT_EQ(bytesOf(zweitlauf), zweitlaufBytes);

        ASSERT_NO_FATAL_FAILURE(openB());
        ASSERT_TRUE(answer(kQuestion, { QStringLiteral("alt+j") }));
        ASSERT_TRUE(waitUntil([&] { return lastEvent() == zweitlauf; }, 20000)) << qPrintable(program->log());
        EXPECT_TRUE(windows->now(kEditor).isEmpty());
        EXPECT_EQ(bytesOf(zweitlauf), zweitlaufBytes);
        QStringList a;
        ASSERT_TRUE(textfile::readLines(stadtlauf, a).ok());
        EXPECT_EQ(a.mid(2, 4), QStringList({ "Stadtlauf", "Neuer Veranstalter", "Ort", "14.06.2026" }));
    }

    // Fault 2: the registration window of A with Vera Verloren typed; "Öffnen" of B asks it first.
    // "Nein" keeps the window and A: "Hinzufügen" there registers her into A. Another runner typed,
    // "Ja" closes the window without him and opens B, whose file keeps every byte.
    TEST_F(ZezavevEventWindows, TheRegistrationWindowIsAskedAndNeverRegistersIntoTheNextEvent)
    {
        ASSERT_NO_FATAL_FAILURE(start());
        clickCommand(122);
        ASSERT_NO_FATAL_FAILURE(typeRegistration(QStringLiteral("120"), QStringLiteral("Verloren")));

        ASSERT_NO_FATAL_FAILURE(openB());
        ASSERT_TRUE(answer(kQuestion, { QStringLiteral("Escape") })) << "the registration window asks first";
        pause(500);
        ASSERT_FALSE(windows->now(kRegistrationA).isEmpty()) << "the window stays, for event A";
        EXPECT_EQ(lastEvent(), stadtlauf);
        windows->keys(windows->wait(kRegistrationA), { QStringLiteral("alt+h") });
        EXPECT_TRUE(waitUntil(
            [&] { return participantsIn(stadtlauf).join(u'\n').contains(QStringLiteral("120;Vera;Verloren;")); },
            20000))
            << qPrintable(participantsIn(stadtlauf).join(u'\n'));
        EXPECT_EQ(bytesOf(zweitlauf), zweitlaufBytes);

        ASSERT_NO_FATAL_FAILURE(typeRegistration(QStringLiteral("121"), QStringLiteral("Vergessen")));
        ASSERT_NO_FATAL_FAILURE(openB());
        ASSERT_TRUE(answer(kQuestion, { QStringLiteral("alt+j") }));
        ASSERT_TRUE(waitUntil([&] { return lastEvent() == zweitlauf; }, 20000)) << qPrintable(program->log());
        EXPECT_TRUE(windows->now(kRegistrationA).isEmpty());
        EXPECT_EQ(bytesOf(zweitlauf), zweitlaufBytes);
        EXPECT_FALSE(participantsIn(stadtlauf).join(u'\n').contains(QStringLiteral("Vergessen")));
    }

    // Fault 3 in the program: "Daten-Download" brings B to A's path while A's registration window
    // holds what was typed. The window is asked first. "Nein" keeps A and the window: B's file is
    // kept beside A's under B's name, byte for byte, A's file is A again, and "Hinzufügen" registers
    // into A. The next download, "Ja": the window closes and B is the open event, its file at A's
    // path byte for byte as it came, and A as it was open is kept beside it under its name.
    TEST_F(ZezavevEventWindows, ADownloadOfAnotherEventAsksTheWindowsOfTheOpenOneFirst)
    {
        const QString transfix = home.filePath(QStringLiteral("Transfix"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(VELOCAN_FAKE_TRANSFIX), transfix));
        QFile::setPermissions(transfix, QFile::permissions(transfix) | QFileDevice::ExeOwner);
        qputenv("FAKE_TRANSFIX_DOWNLOAD", zweitlauf.toLocal8Bit());
        qputenv("FAKE_TRANSFIX_SAY", "Velocan Download complete");
        qputenv("FAKE_TRANSFIX_RECORD", home.filePath(QStringLiteral("transfix.txt")).toLocal8Bit());
        // The program and its FTP program meet on names of their own, not on another program's
        // "TForm5" of this user.
        qputenv("VELOCAN_MESSAGE_SCOPE", QFileInfo(home.path()).fileName().toLocal8Bit());
        ini << QStringLiteral("[FTP]") << QStringLiteral("Intervall=600000");
        ASSERT_NO_FATAL_FAILURE(start());
        qunsetenv("FAKE_TRANSFIX_DOWNLOAD");
        qunsetenv("FAKE_TRANSFIX_SAY");
        qunsetenv("FAKE_TRANSFIX_RECORD");
        qunsetenv("VELOCAN_MESSAGE_SCOPE");
        const QByteArray stadtlaufBytes = bytesOf(stadtlauf);
        clickCommand(122);
        ASSERT_NO_FATAL_FAILURE(typeRegistration(QStringLiteral("120"), QStringLiteral("Verloren")));

        switchDownload();
        ASSERT_TRUE(answer(kQuestion, { QStringLiteral("Escape") })) << qPrintable(program->log());
        ASSERT_TRUE(answer(QStringLiteral("Hinweis"), { QStringLiteral("Return") }));
        ASSERT_FALSE(windows->now(kRegistrationA).isEmpty()) << "the window stays, for event A";
        EXPECT_EQ(bytesOf(stadtlauf), stadtlaufBytes) << "A's file is A again";
        EXPECT_EQ(bytesOf(home.filePath(QStringLiteral("Daten/Stadt/Zweitlauf 20.09.2026.vca"))), zweitlaufBytes);
        windows->keys(windows->wait(kRegistrationA), { QStringLiteral("alt+h") });
        EXPECT_TRUE(waitUntil(
            [&] { return participantsIn(stadtlauf).join(u'\n').contains(QStringLiteral("120;Vera;Verloren;")); },
            20000))
            << qPrintable(participantsIn(stadtlauf).join(u'\n'));

        const QByteArray stadtlaufWithVera = bytesOf(stadtlauf);
        ASSERT_NO_FATAL_FAILURE(typeRegistration(QStringLiteral("121"), QStringLiteral("Vergessen")));
        switchDownload(); // off
        pause(500);
        switchDownload(); // on again: a download at once
        ASSERT_TRUE(answer(kQuestion, { QStringLiteral("alt+j") })) << qPrintable(program->log());
        ASSERT_TRUE(waitUntil([&] { return windows->now(kRegistrationA).isEmpty(); }, 20000));
        EXPECT_EQ(bytesOf(stadtlauf), zweitlaufBytes) << "B at A's path, as it came";
        // A, as it was open (with Vera Verloren, without the runner left in the window), is kept.
        const QString keptA = home.filePath(QStringLiteral("Daten/Stadt/Stadtlauf 14.06.2026.vca"));
        EXPECT_TRUE(waitUntil([&] { return QFile::exists(keptA); }, 5000));
        EXPECT_EQ(bytesOf(keptA), stadtlaufWithVera);
        ASSERT_TRUE(answer(QStringLiteral("Hinweis"), { QStringLiteral("Return") }));
        clickCommand(122);
        EXPECT_FALSE(windows->wait(kRegistrationB).isEmpty()) << "B is the open event";
    }

} // namespace
} // namespace velocan::test
