// A capture window of the built main program captures for the event it was opened for: the timing
// window reading from a reader on a pseudo-terminal stores every detection before and after the
// event editor (left with "Abbruch", and with the date corrected) and no log-on is offered under it;
// no other event is opened under the stopwatch: "Öffnen" asks it first, Escape keeps the event and
// the window. The program runs on an X server of the test's own and is driven with xdotool.
#include "core/teilnehmerzeile.h"
#include "core/text_file.h"
#include "core/time_text.h"
#include "tests/apps/virtual_display.h"
#include "tests/apps/zezavev_process.h"
#include "tests/capture/simulators/timing_simulators.h"
#include "tests/network/socket_station.h"
#include "tests/support/event_server.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

namespace velocan::test {
namespace {

    using sockettest::waitUntil;

    constexpr qint64 kZehnUhr = 10LL * 3600 * 1000;
    const QString kTimingWindow = QStringLiteral("Datenübernahme Zeitmessanlage");
    const QString kEditor = QStringLiteral("Velocan - Veranstaltungsdaten eingeben");
    const QString kStopwatch = QStringLiteral("Zieleinlauferfassung");

    QString participant(int nr, const QString& name)
    {
        Teilnehmerzeile z;
        z.Startnummer = QString::number(nr);
        z.Vorname = QStringLiteral("Vorname%1").arg(nr);
        z.Name = name;
        z.Wettbewerb = QStringLiteral("10 km");
        z.Altersklasse = QStringLiteral("M30");
        return z.toLine();
    }

    // One competition without split points whose course starts at 0:00 on the reader's clock: a
    // detection's time of day is the run time. The timing system is the serial reader.
    QStringList eventLines(const QString& name, const QString& runnerName)
    {
        QStringList lines { "VELOCAN - WETTKAMPFDATEI[10]", "[Veranstaltung]", name, "LAC", "Ort", "31.12.2024", "0",
            "0", "False;0", "0", "0", "[Altersklassenmapping]", "[Startgeldsaetze]", "[Startgeldkorrektur]",
            "[Nummernkreise]", "False", "[Klassen]", "[Wettbewerbe]", "10 km", "1;0;0;00:00;0;0;0;", "0:00:00,0;0;0;",
            "M30", "[----------]", "[Sonderwertung]", "[Mannschaftswertung]", "[Negativliste]", "[Teilnehmer]" };
        for (int nr : { 3, 12, 32, 45 })
            lines << participant(nr, runnerName + QString::number(nr));
        return lines << QStringLiteral("[Ende]");
    }

    class ZezavevCaptureEvent : public ::testing::Test {
    protected:
        VirtualDisplay x;
        QTemporaryDir home, runtime;
        QString event;
        QStringList ini;
        std::unique_ptr<ZezavevProcess> program;
        std::unique_ptr<ProgramWindows> windows;

        void SetUp() override
        {
            VELOCAN_REQUIRE_DISPLAY_TOOLS();
            ASSERT_FALSE(x.name().isEmpty()) << "no X server";
            event = writeEvent(QStringLiteral("Stadtlauf"), QStringLiteral("Stadt"), QStringLiteral("Läufer"));
            ini = networkSection()
                + QStringList { QStringLiteral("[General]"), QStringLiteral("LoadLastEvent=1"),
                      QStringLiteral("LastEvent=") + event, QStringLiteral("[Zordex]"),
                      QStringLiteral("BrindleIntervall=100") };
        }
        QString writeEvent(const QString& name, const QString& folder, const QString& runnerName)
        {
            const QString dir = home.filePath(QStringLiteral("Daten/") + folder);
            EXPECT_TRUE(QDir().mkpath(dir));
            const QString path = QDir(dir).filePath(QStringLiteral("lauf.vca"));
            EXPECT_TRUE(textfile::writeLines(path, eventLines(name, runnerName)).ok());
            return path;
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
            // With a timing system the event's load names it in a notice.
            for (int i = 0; i < 60 && !program->log().contains(QStringLiteral("Start abgeschlossen")); ++i) {
                if (const QStringList notice = windows->now(QStringLiteral("Hinweis")); !notice.isEmpty())
                    windows->keys(notice.first(), { QStringLiteral("Return") });
                program->waitForLog(QStringLiteral("Start abgeschlossen"), 500);
            }
            ASSERT_TRUE(program->waitForLog(QStringLiteral("Start abgeschlossen"))) << qPrintable(program->log());
        }
        void TearDown() override
        {
            if (program && program->process().state() != QProcess::NotRunning) {
                ::kill(static_cast<pid_t>(program->process().processId()), SIGKILL);
                program->waitForFinished(30000);
            }
        }
        static void pause(int ms)
        {
            waitUntil([] { return false; }, ms);
        }
        bool answer(const QString& title, const QStringList& keys) { return windows->answer(title, keys); }
        void clickCommand(int top) { ASSERT_TRUE(windows->clickCommand(top)); }
        QString resultIn(const QString& path, int nr) const
        {
            for (const QString& line : participantsIn(path)) {
                const Teilnehmerzeile z = Teilnehmerzeile::parse(line);
                if (z.Startnummer == QString::number(nr))
                    return z.Leistung;
            }
            return {};
        }
        QString eventDate() const
        {
            QStringList lines;
            EXPECT_TRUE(textfile::readLines(event, lines).ok());
            return lines.value(5);
        }
    };

    // The timing window reads from the serial reader, the course and the finish released: each
    // detection fed before the event editor, after the editor left with "Abbruch" and after the
    // event's date stepped back a day with "OK" is stored and reaches the event as the runner's
    // result; the window reads on, "Netzwerkanmeldung am Server" does nothing meanwhile, and after
    // "Stop" it starts again with what it shows released.
    TEST_F(ZezavevCaptureEvent, TheTimingWindowStoresEveryDetectionThroughEveryEditOfItsEvent)
    {
        SerialReaderSimulator reader;
        ASSERT_TRUE(reader.start());
        ini << QStringLiteral("[Zeit]") << QStringLiteral("Zeitmessfamilie=Zordex") << QStringLiteral("[ComPort1]")
            << QStringLiteral("Port=") + reader.path();
        ASSERT_NO_FATAL_FAILURE(start());

        ASSERT_TRUE(windows->openCapture({}));
        const QString timing = windows->wait(kTimingWindow);
        ASSERT_FALSE(timing.isEmpty()) << qPrintable(program->log());
        ASSERT_TRUE(answer(QStringLiteral("Hinweis"), { QStringLiteral("Return") }));
        // "10 km" in "freigegebene Strecken"; "Endzeit im Ziel" is the only point and ticked.
        x.click(timing, 686, 132);
        const auto startReading = [&] {
            const int polls = reader.anzahl(QStringLiteral("i"));
            windows->keys(timing, { QStringLiteral("alt+s") });
            return waitUntil([&] { return reader.anzahl(QStringLiteral("i")) > polls; }, 20000);
        };
        ASSERT_TRUE(startReading());

        struct Step {
            const char* what;
            std::function<void()> edit;
            int nr;
            qint64 ms;
            QString result;
        };
        const QList<Step> steps {
            { "before the editor", [] {}, 12, kZehnUhr + 180'000, QStringLiteral("10:03:00,0") },
            { "after the editor left with \"Abbruch\"",
                [&] {
                    clickCommand(65);
                    ASSERT_FALSE(windows->wait(kEditor).isEmpty());
                    windows->keys(windows->wait(kEditor), { QStringLiteral("alt+a") });
                },
                32, kZehnUhr + 190'000, QStringLiteral("10:03:10,0") },
            { "after the date was corrected",
                [&] {
                    clickCommand(65);
                    const QString editor = windows->wait(kEditor);
                    ASSERT_FALSE(editor.isEmpty());
                    x.xdotool({ QStringLiteral("windowfocus"), QStringLiteral("--sync"), editor });
                    x.click(editor, 146, 139); // the day of "Veranstaltungsdatum"
                    windows->keys(editor, { QStringLiteral("Down"), QStringLiteral("alt+o") });
                    ASSERT_TRUE(waitUntil([&] { return eventDate() == u"30.12.2024"; }, 20000));
                },
                45, kZehnUhr + 200'000, QStringLiteral("10:03:20,0") },
        };
        for (const Step& step : steps) {
            SCOPED_TRACE(step.what);
            ASSERT_NO_FATAL_FAILURE(step.edit());
            ASSERT_TRUE(waitUntil([&] { return windows->now(kEditor).isEmpty(); }, 20000));
            reader.sendDetection(step.nr, step.ms);
            EXPECT_TRUE(waitUntil([&] { return resultIn(event, step.nr) == step.result; }, 20000))
                << qPrintable(resultIn(event, step.nr)) << qPrintable(program->log());
        }
        EXPECT_TRUE(windows->now(QStringLiteral("Information")).isEmpty());
        // No log-on to a server makes another event the open one under the timing window.
        clickCommand(464);
        pause(1000);
        EXPECT_TRUE(windows->now(QStringLiteral("Verbinden mit Server ...")).isEmpty());

        // Stopped and started again: the course and the finish shown ticked are released.
        windows->keys(timing, { QStringLiteral("alt+p") });
        pause(500);
        EXPECT_TRUE(startReading());
        EXPECT_TRUE(windows->now(QStringLiteral("Hinweis")).isEmpty()) << "Start refused";
    }

    // Event A "Stadtlauf" is open with the technical stopwatch running; "Veranstaltung > Öffnen"
    // chooses event B (another folder, the same numbers, other people). The stopwatch is asked
    // first, and Escape keeps event A and the window: "3" and Return there store runner 3's time
    // in event A, none in event B. "Ja" then closes the window and event B opens.
    TEST_F(ZezavevCaptureEvent, NoOtherEventIsOpenedUnderTheStopwatch)
    {
        const QString other = writeEvent(QStringLiteral("Waldlauf"), QStringLiteral("Wald"), QStringLiteral("Wald"));
        ASSERT_NO_FATAL_FAILURE(start());
        ASSERT_TRUE(windows->openCapture({ QStringLiteral("alt+e") }));
        const QString capture = windows->wait(kStopwatch);
        ASSERT_FALSE(capture.isEmpty()) << qPrintable(program->log());
        windows->keys(capture, { QStringLiteral("alt+m") });

        const auto openOther = [&] {
            windows->keys(windows->wait(QStringLiteral("Velocan")), { QStringLiteral("alt+v"), QStringLiteral("f") });
            const QString dialog = windows->wait(QStringLiteral("Veranstaltung öffnen"));
            ASSERT_FALSE(dialog.isEmpty());
            windows->type(dialog, other);
            windows->keys(dialog, { QStringLiteral("Return") });
        };
        ASSERT_NO_FATAL_FAILURE(openOther());
        ASSERT_TRUE(answer(QStringLiteral("Bestätigen"), { QStringLiteral("Escape") })) << "the stopwatch asks first";
        pause(1000);
        ASSERT_FALSE(windows->now(kStopwatch).isEmpty()) << "the stopwatch window closed";
        windows->type(capture, QStringLiteral("3"));
        windows->keys(capture, { QStringLiteral("Return") });
        EXPECT_TRUE(waitUntil([&] { return resultIn(event, 3) != u"99:99:99,99"; }, 20000))
            << qPrintable(program->log());
        EXPECT_EQ(resultIn(other, 3), QStringLiteral("99:99:99,99"));

        ASSERT_NO_FATAL_FAILURE(openOther());
        // "Ja": the safe "Nein" has the focus.
        ASSERT_TRUE(answer(QStringLiteral("Bestätigen"), { QStringLiteral("shift+Tab"), QStringLiteral("space") }));
        EXPECT_TRUE(waitUntil([&] { return windows->now(kStopwatch).isEmpty(); }, 20000));
        QStringList stored;
        EXPECT_TRUE(waitUntil(
            [&] {
                return textfile::readLines(home.filePath(QStringLiteral("Velocan.Ini")), stored).ok()
                    && stored.contains(QStringLiteral("LastEvent=") + other);
            },
            20000))
            << qPrintable(stored.join(u'\n'));
    }

    // "manuelle Ergebniseingabe" chosen with the keys in the main window, on a display without a
    // window manager: the window that opens has the keys at once, in its number field; the
    // timekeeper types 12, Enter, his time and Enter without touching the mouse.
    TEST_F(ZezavevCaptureEvent, TheManualEntryOpenedFromTheChooserHasTheKeysAtOnce)
    {
        ASSERT_NO_FATAL_FAILURE(start());
        ASSERT_TRUE(windows->openCapture({ QStringLiteral("alt+m") }));
        ASSERT_FALSE(windows->wait(QStringLiteral("Ergebnis manuell erfassen")).isEmpty())
            << qPrintable(program->log());
        pause(500);
        x.xdotool({ QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1"),
            QStringLiteral("2"), QStringLiteral("Return"), QStringLiteral("0"), QStringLiteral("4"),
            QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
            QStringLiteral("Return") });
        EXPECT_TRUE(waitUntil([&] { return resultIn(event, 12) == u"00:41:12,3"; }, 20000))
            << qPrintable(resultIn(event, 12));
    }

    // The keys as a timekeeper types them blind, three a second, to whatever has the focus.
    QStringList keysOf(const QString& typed)
    {
        QStringList keys;
        for (const QChar c : typed)
            keys << (c == u'\n' ? QStringLiteral("Return") : c == u'\x1b' ? QStringLiteral("Escape") : QString(c));
        return keys;
    }

    // "manuelle Ergebniseingabe" typed blind at three keys a second from a list with a slip, as it
    // was found: 12's seconds typed "65" for "55". The 6 is refused in its place, the time is
    // refused on Enter and held, and the keys of 32 and 3 typed on blind store nothing on anybody
    // (they made 12's time 0:17:50,3 and a start number of 32's time). Escape, and the list typed
    // again from 12's time on stores each runner's own.
    TEST_F(ZezavevCaptureEvent, ASlipTypedBlindInTheManualEntryLandsOnNoRunner)
    {
        ASSERT_NO_FATAL_FAILURE(start());
        ASSERT_TRUE(windows->openCapture({ QStringLiteral("alt+m") }));
        ASSERT_FALSE(windows->wait(QStringLiteral("Ergebnis manuell erfassen")).isEmpty())
            << qPrintable(program->log());
        pause(500);
        const auto typeBlind = [&](const QString& typed) {
            x.xdotool(QStringList { QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("333") }
                + keysOf(typed));
        };
        typeBlind(QStringLiteral("12\n017650\n32\n018010\n3\n019020\n"));
        // What the keys reached is in the event file once a key stored anything: 45, typed last,
        // is the mark that every key before it has been handled.
        typeBlind(QStringLiteral("\x1b"
                                 "017550\n32\n018010\n3\n019020\n45\n020030\n"));
        EXPECT_TRUE(waitUntil([&] { return resultIn(event, 45) == u"00:20:03,0"; }, 20000))
            << qPrintable(resultIn(event, 45)) << qPrintable(program->log());
        EXPECT_EQ(resultIn(event, 12), QStringLiteral("00:17:55,0"));
        EXPECT_EQ(resultIn(event, 32), QStringLiteral("00:18:01,0"));
        EXPECT_EQ(resultIn(event, 3), QStringLiteral("00:19:02,0"));
        EXPECT_TRUE(windows->now(QStringLiteral("Fehler bei Laufzeiteingabe")).isEmpty());
    }

} // namespace
} // namespace velocan::test
