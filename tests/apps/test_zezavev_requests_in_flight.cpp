// A registration import of event A running in the built main program when "Veranstaltung >
// Öffnen" opens event B, driven by keys and clicks on an X server of the test's own. A's folder
// lies on a slow disk (each sync a second longer, until the test makes it fast again), so that the
// import still runs when B has been chosen, as a long import on a slow stick does.
#include "core/text_file.h"
#include "tests/apps/virtual_display.h"
#include "tests/apps/zezavev_process.h"
#include "tests/network/socket_station.h"
#include "tests/support/io_fault.h"

#include <QDir>
#include <QFile>
#include <QPoint>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

namespace velocan::test {
namespace {

    using sockettest::waitUntil;

    constexpr int kRows = 1200;
    const QString kImport = QStringLiteral("Meldedaten importieren ...");
    const QString kQuestion = QStringLiteral("Bestätigen");

    QStringList eventLines(const QString& name, const QString& datum, const QString& runner)
    {
        return { "VELOCAN - WETTKAMPFDATEI[10]", "[Veranstaltung]", name, "LAC", "Ort", datum, "0", "0", "False;0", "0",
            "0", "[Altersklassenmapping]", "[Startgeldsaetze]", "[Startgeldkorrektur]", "[Nummernkreise]", "False",
            "[Klassen]", "W45", "45", "49", "0", "[Wettbewerbe]", "10 km", "0;0;0;10:00;0;0;0;", "0:00:00,0;0;0;",
            "W45", "[----------]", "[Sonderwertung]", "[Mannschaftswertung]", "[Negativliste]",
            "Volkssport;ohne Verein; ;", "[Teilnehmer]",
            "1;Anna;" + runner + ";TV Nord;1978;10 km;W45;99:99:99,99;12,00{00,00};0;0;0;GER;-1;;;;;0;0;", "[Ende]" };
    }

    class ZezavevRequestsInFlight : public ::testing::Test {
    protected:
        VirtualDisplay x;
        QTemporaryDir home, runtime;
        QString stadtlauf; // event A
        QString zweitlauf; // event B
        QString importFile;
        QString slow; // while it exists, A's folder is a slow disk
        QByteArray zweitlaufBytes;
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
            importFile = home.filePath(QStringLiteral("Meldeliste.csv"));
            slow = home.filePath(QStringLiteral("langsam"));
            QStringList csv { QStringLiteral("Nr;Vorname;Name;Geschlecht;Geburtsjahr;Verein;Strecke") };
            for (int i = 0; i < kRows; ++i)
                csv.append(QStringLiteral("%1;Vor;Importiert%1;w;1979;LG A;10 km").arg(i));
            ASSERT_TRUE(textfile::writeLines(importFile, csv).ok());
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
            ASSERT_TRUE(textfile::writeLines(
                stadtlauf, eventLines(QStringLiteral("Stadtlauf"), QStringLiteral("14.06.2026"), "Berger")));
            ASSERT_TRUE(textfile::writeLines(
                zweitlauf, eventLines(QStringLiteral("Zweitlauf"), QStringLiteral("20.09.2026"), "Zweit")));
            zweitlaufBytes = bytesOf(zweitlauf);
            ASSERT_TRUE(textfile::writeLines(home.filePath(QStringLiteral("Velocan.Ini")),
                networkSection()
                    + QStringList { QStringLiteral("[General]"), QStringLiteral("LoadLastEvent=1"),
                        QStringLiteral("LastEvent=") + stadtlauf, QStringLiteral("[Datenbank]"),
                        QStringLiteral("Check=0") })
                            .ok());
            program = std::make_unique<ZezavevProcess>(
                home.path() + u'/', runtime.path(), ZezavevProcess::Mode::KeepRunning);
            program->showOn(x.name());
            QProcessEnvironment env = program->process().processEnvironment();
            addIoFault(env, IoFault { QString() });
            env.insert(QStringLiteral("VELOCAN_IO_SLOW_PATH"), QStringLiteral("Daten/Stadt/"));
            env.insert(QStringLiteral("VELOCAN_IO_SLOW_MS"), QStringLiteral("1000"));
            env.insert(QStringLiteral("VELOCAN_IO_SLOW_WHILE"), slow);
            program->process().setProcessEnvironment(env);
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
        static int importedIn(const QString& path)
        {
            QStringList lines;
            EXPECT_TRUE(textfile::readLines(path, lines).ok()) << qPrintable(path);
            return static_cast<int>(
                lines.filter(QRegularExpression(QStringLiteral("^\\d+;Vor;Importiert\\d+;"))).size());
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
        void setSlow(bool on)
        {
            if (on) {
                QFile gate(slow);
                ASSERT_TRUE(gate.open(QIODevice::WriteOnly));
            } else {
                ASSERT_TRUE(QFile::remove(slow));
            }
        }
        // "Tools > &Meldedaten importieren", the list opened through the window's "Öffnen", the
        // first number 100 typed, the starter database left alone, "&Daten importieren".
        void startImport()
        {
            windows->keys(windows->wait(QStringLiteral("Velocan")), { QStringLiteral("alt+t"), QStringLiteral("m") });
            const QString import = windows->wait(kImport);
            ASSERT_FALSE(import.isEmpty()) << qPrintable(program->log());
            x.click(import, kOpenButton.x(), kOpenButton.y());
            const QString dialog = windows->wait(kFileDialog);
            ASSERT_FALSE(dialog.isEmpty());
            windows->type(dialog, importFile);
            windows->keys(dialog, { QStringLiteral("Return") });
            ASSERT_TRUE(waitUntil([&] { return windows->now(kFileDialog).isEmpty(); }, 20000));
            x.click(import, kFirstNumber.x(), kFirstNumber.y());
            windows->type(import, QStringLiteral("100"));
            x.click(import, kSkipDatabase.x(), kSkipDatabase.y());
            windows->keys(import, { QStringLiteral("alt+d") });
        }
        // The import started on the slow disk, B chosen through "Öffnen" once its first rows are in
        // A's file, the import window's question answered with `key`, the disk fast again.
        void importUnderOpening(const QString& key)
        {
            ASSERT_NO_FATAL_FAILURE(setSlow(true));
            ASSERT_NO_FATAL_FAILURE(start());
            ASSERT_NO_FATAL_FAILURE(startImport());
            ASSERT_TRUE(waitUntil([&] { return importedIn(stadtlauf) > 0; }, 30000)) << state();
            ASSERT_NO_FATAL_FAILURE(openB());
            ASSERT_FALSE(windows->wait(kQuestion).isEmpty()) << "the import window asks first; " << state();
            EXPECT_LT(importedIn(stadtlauf), kRows) << "still running when asked";
            ASSERT_TRUE(windows->answer(kQuestion, { key }));
            ASSERT_NO_FATAL_FAILURE(setSlow(false));
        }
        // What the program shows and has done, for a failure.
        std::string state()
        {
            const QString titles = x.xdotool({ QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                QStringLiteral("--pid"), QString::number(program->process().processId()), QStringLiteral("--name"),
                QStringLiteral(".*"), QStringLiteral("getwindowname"), QStringLiteral("%@") });
            return QStringLiteral("windows: %1; rows in A: %2; last event: %3\n%4")
                .arg(titles.split(u'\n').join(QStringLiteral(" | ")))
                .arg(importedIn(stadtlauf))
                .arg(lastEvent(), program->log().right(2000))
                .toStdString();
        }
        // "Veranstaltung > Öffnen", B chosen in the file dialog.
        void openB()
        {
            windows->keys(windows->wait(QStringLiteral("Velocan")), { QStringLiteral("alt+v"), QStringLiteral("f") });
            const QString dialog = windows->wait(QStringLiteral("Veranstaltung öffnen"));
            ASSERT_FALSE(dialog.isEmpty());
            windows->type(dialog, zweitlauf);
            windows->keys(dialog, { QStringLiteral("Return") });
        }

        // Within the import window: "Öffnen", "erste zu vergebende  Startnummer", "Meldedaten
        // NICHT in Datenbank übernehmen".
        inline static const QPoint kOpenButton { 33, 20 };
        inline static const QPoint kFirstNumber { 252, 367 };
        inline static const QPoint kSkipDatabase { 32, 492 };
        inline static const QString kFileDialog = QStringLiteral("Öffnen");
    };

    // The import has sent its first rows when B is chosen: the import window asks first. Escape
    // keeps it and A: the import goes on and every row is in A's file, B keeps every byte.
    TEST_F(ZezavevRequestsInFlight, AnImportRunningUnderOeffnenGoesOnIntoItsEventAfterEscape)
    {
        ASSERT_NO_FATAL_FAILURE(importUnderOpening(QStringLiteral("Escape")));
        ASSERT_TRUE(windows->answer(QStringLiteral("Information"), { QStringLiteral("Return") })) << state();
        EXPECT_FALSE(windows->now(kImport).isEmpty()) << "the window stays";
        EXPECT_EQ(lastEvent(), stadtlauf);
        EXPECT_EQ(importedIn(stadtlauf), kRows);
        EXPECT_EQ(bytesOf(zweitlauf), zweitlaufBytes);
    }

    // "Ja" stops the import and B opens: the rows the import had sent are in A's file (the end
    // message counts them) and none in B's, which keeps every byte; the others are not imported.
    TEST_F(ZezavevRequestsInFlight, AnImportStoppedUnderOeffnenLeavesItsRowsInItsEventOnly)
    {
        ASSERT_NO_FATAL_FAILURE(importUnderOpening(QStringLiteral("alt+j")));
        ASSERT_TRUE(waitUntil([&] { return lastEvent() == zweitlauf; }, 20000)) << state();
        EXPECT_TRUE(windows->now(kImport).isEmpty());
        ASSERT_TRUE(windows->answer(QStringLiteral("Fehler"), { QStringLiteral("Return") })) << state();
        const int imported = importedIn(stadtlauf);
        EXPECT_GT(imported, 0);
        EXPECT_LT(imported, kRows);
        EXPECT_EQ(bytesOf(zweitlauf), zweitlaufBytes);
    }

} // namespace
} // namespace velocan::test
