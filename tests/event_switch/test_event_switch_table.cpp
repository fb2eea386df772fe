// Every way another event comes to the open event's path or is opened ("Öffnen", "&Neu ...", a
// log-on, a download by hand and the automatic one, a copy over the path, the editor's save of a
// renamed event) × what the station holds then (event A's relay file, results file, timing log and
// error file; a window with something typed; what a capture window kept unsent in the program
// folder) × the answer ("Ja", "Nein", Escape) × a disk that refuses writes: afterwards every file
// of both events is whole, each with its own event, and nothing one event held is in the other's
// files. Where the disk refused, nothing else opened and the user was told; once it has room again
// the next "Öffnen" keeps A whole first.
#include "capture/capture_recovery.h"
#include "core/ui/escape_key.h"
#include "registration/ui/event_editor/event_editor.h"
#include "registration/ui/event_editor/event_editor_header_page.h"

#include "tests/event_switch/switch_driver.h"
#include "tests/support/io_fault.h"
#include <QComboBox>

#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>

#include <functional>

namespace velocan::test {
namespace {

    using sockettest::waitUntil;

    enum class Held {
        Files, // A's files only
        Typed, // and a registration window with a runner typed, not added
        Kept, // and the timing log lines a capture window kept unsent in the program folder
    };
    enum class Answer { Ja, Nein, Escape };

    const char* heldName(Held h)
    {
        switch (h) {
        case Held::Files:
            return "A's files";
        case Held::Typed:
            return "a typed window";
        case Held::Kept:
            return "kept unsent lines";
        }
        return "";
    }
    const char* answerName(Answer a)
    {
        switch (a) {
        case Answer::Ja:
            return "Ja";
        case Answer::Nein:
            return "Nein";
        case Answer::Escape:
            return "Escape";
        }
        return "";
    }

    const QStringList kKeptLines { QStringLiteral("000001 10:02:03.4 S0000001L001101E") };

    class EventSwitchTable : public SwitchDriver {
    protected:
        struct Way {
            const char* name;
            bool bComes; // B comes into the data folder (at A's path)
            bool bRelayCame; // with its relay file
            bool asksWindows; // the windows of A are asked (else the way leaves them be)
            bool writes; // the way has to write into the data folder before anything opens
            std::function<void()> go;
        };

        quint16 m_deadPort = 0;
        Opened m_typed;
        bool m_diskFails = false;

        QList<Way> ways()
        {
            return {
                { "Öffnen", false, false, true, false, [this] { m_window->OpenEvent(m_pair->b); } },
                { "&Neu ...", false, false, true, false,
                    [this] {
                        menuKeys(Qt::Key_V, Qt::Key_N);
                        // The editor of the new event, left unchanged.
                        if (auto* editor = m_window->findChild<EventEditor*>(); editor && editor->isVisible())
                            editor->close();
                    } },
                { "a log-on", false, false, true, false,
                    [this] {
                        m_window->logOnTo(
                            QStringLiteral("\\\\127.0.0.1"), m_folder.file(QStringLiteral("x.vca")), m_deadPort);
                    } },
                { "a download by hand", true, false, true, true,
                    [this] {
                        installTransfix();
                        downloadBrings(m_pair->b);
                        // A download that cannot keep the event first does not start.
                        if (m_diskFails) {
                            switchDownload();
                            EXPECT_EQ(transfixStarts(), 0);
                            EXPECT_TRUE(ftp().statusText().contains(QStringLiteral("nicht gestartet")))
                                << qPrintable(ftp().statusText());
                        } else {
                            EXPECT_TRUE(switchDownloadAndSettle());
                        }
                        switchDownload(); // off again
                        QTest::qWait(20); // the opening of the other event runs once the settling has returned
                    } },
                { "the automatic download", true, false, false, true,
                    [this] {
                        installTransfix(1000);
                        // The first download (of the click) brings the same file; the next one, of the
                        // interval, brings B.
                        downloadBrings({});
                        if (m_diskFails) {
                            switchDownload();
                            EXPECT_EQ(transfixStarts(), 0);
                            switchDownload(); // off
                            return;
                        }
                        ASSERT_TRUE(switchDownloadAndSettle());
                        downloadBrings(m_pair->b);
                        QSignalSpy settled(&ftp(), &FtpHandOff::downloadSettled);
                        if (transfixStarts() > 0) {
                            EXPECT_TRUE(settled.wait(10000));
                        }
                        switchDownload(); // off
                    } },
                { "a copy over the path", true, true, true, true,
                    [this] {
                        ASSERT_TRUE(m_pair->copyBOverA(true));
                        // Any reading of the event file finds it (here: the one of the list windows).
                        EXPECT_FALSE(document().TeilnehmerLaden().ok());
                        QTest::qWait(20);
                    } },
            };
        }

        void SetUp() override
        {
            SwitchDriver::SetUp();
            QTcpServer probe;
            ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
            m_deadPort = probe.serverPort();
        }

        QString keptFile(const QString& eventPath) const
        {
            return capturerecovery::path(m_folder.path(), eventPath, capturerecovery::kTimingLog);
        }
        // The kept lines are A's where its event file lies now: its next opening there takes them.
        void expectKeptWithA()
        {
            const QStringList as = m_pair->eventFilesOf(QStringLiteral("Stadtlauf"));
            ASSERT_EQ(as.size(), 1);
            const capturerecovery::Inhalt kept = capturerecovery::read(
                keptFile(as.first()), capturerecovery::Veranstaltung::aus(as.first(), m_pair->aLines));
            EXPECT_EQ(kept.herkunft, capturerecovery::Herkunft::Eigen) << qPrintable(as.first());
            EXPECT_EQ(kept.lines, kKeptLines);
        }

        void runRow(const Way& way, Held held, Answer answer, bool diskFails)
        {
            SCOPED_TRACE(std::string(way.name) + ", " + heldName(held) + ", " + answerName(answer)
                + (diskFails ? ", the disk refuses" : ""));
            create();
            if (held == Held::Kept) {
                ASSERT_TRUE(capturerecovery::write(
                    keptFile(m_pair->a), capturerecovery::Veranstaltung::aus(m_pair->a, m_pair->aLines), kKeptLines)
                                .ok());
            }
            m_typed = held == Held::Typed ? typeEntry() : Opened {};
            const QString typedTitle = m_typed.window ? m_typed.window->windowTitle() : QString();
            m_services.prompter.clear();
            // Where the disk refuses what must be written first, nothing is asked and nothing opens.
            const bool asked = held == Held::Typed && way.asksWindows && !(diskFails && way.writes);
            if (asked)
                m_services.prompter.script({ answer == Answer::Ja ? ScriptedPrompter::Answer(MsgResult::Yes)
                        : answer == Answer::Nein                  ? ScriptedPrompter::Answer(MsgResult::No)
                                                 : ScriptedPrompter::Answer(ScriptedPrompter::Escape) });
            m_diskFails = diskFails;
            {
                std::optional<ScopedIoFault> full;
                if (diskFails)
                    full.emplace(IoFault { m_pair->folder, QStringLiteral("write"), QStringLiteral("ENOSPC") });
                way.go();
            }
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (asked) {
                ASSERT_FALSE(m_services.prompter.texts().isEmpty());
                EXPECT_TRUE(
                    m_services.prompter.texts().first().contains(QStringLiteral("im Fenster „%1“").arg(typedTitle)))
                    << qPrintable(m_services.prompter.texts().first());
            }
            const bool stayed = asked && answer != Answer::Ja;
            if (held == Held::Typed) {
                EXPECT_EQ(m_typed.kept(), !asked || stayed) << "the typed window";
            }

            if (diskFails && way.writes && !stayed) {
                // Nothing else opened; the user was told why. Once the disk has room again, "Öffnen"
                // of B keeps A whole first.
                EXPECT_EQ(openName(), QStringLiteral("Stadtlauf"));
                EXPECT_FALSE(m_services.prompter.notices().isEmpty() && transfixStarts() > 0);
                if (m_typed.window)
                    closeAfterAsking(m_typed.window);
                m_services.prompter.setResponder([](const ScriptedPrompter::Prompt& p) { return p.safe; });
                ASSERT_TRUE(m_window->OpenEvent(m_pair->b));
                m_pair->expectBothWhole(m_pair->aLines, way.bRelayCame, way.bComes && way.bRelayCame);
                m_services.prompter.setResponder({});
                return;
            }
            m_pair->expectBothWhole(m_pair->aLines, way.bRelayCame, way.bComes);
            if (held == Held::Kept)
                expectKeptWithA();
            // A, the other event, or a new one is open as the answer said.
            const bool otherOpens = !stayed && way.asksWindows;
            if (QLatin1String(way.name) == QLatin1String("&Neu ..."))
                EXPECT_EQ(document().Wettkampfdatei().isEmpty(), otherOpens);
            else if (QLatin1String(way.name) == QLatin1String("a log-on"))
                EXPECT_EQ(m_window->commandContext().connecting || !document().eventOpen()
                        || document().WettkampfDateiName() != m_pair->a,
                    otherOpens);
            else
                EXPECT_EQ(openName(), otherOpens ? QStringLiteral("Zweitlauf") : QStringLiteral("Stadtlauf"));
        }
    };

    TEST_F(EventSwitchTable, EveryWayToAnotherEventKeepsBothEventsWholeWithTheirOwnFiles)
    {
        ASSERT_TRUE(ioFaultShimLoaded());
        for (const Way& way : ways()) {
            for (const Held held : { Held::Files, Held::Typed, Held::Kept }) {
                const QList<Answer> answers = held == Held::Typed && way.asksWindows
                    ? QList<Answer> { Answer::Ja, Answer::Nein, Answer::Escape }
                    : QList<Answer> { Answer::Ja };
                for (const Answer answer : answers) {
                    runRow(way, held, answer, false);
                    if (held != Held::Kept && answer == Answer::Ja)
                        runRow(way, held, answer, true);
                    if (HasFatalFailure())
                        return;
                }
            }
        }
    }

    // The editor of A with its name changed, and B's files copied over A's: "Übernehmen" writes
    // nothing over B, and the opening of B asks the editor, saying why; neither "Ja" (its save
    // cannot go into B's file) nor "Nein" nor Escape drops the changes: the editor stays with them, B
    // goes beside with its relay file, A is written back, and then the editor saves into A.
    TEST_F(EventSwitchTable, TheEditorsRenameIsNotSavedIntoAnotherEventsFile)
    {
        for (const Answer answer : { Answer::Ja, Answer::Nein, Answer::Escape }) {
            SCOPED_TRACE(answerName(answer));
            create();
            const Opened changed = changeEvent(QStringLiteral("Neuer Veranstalter"));
            ASSERT_TRUE(changed.window && changed.kept());
            auto* editor = qobject_cast<EventEditor*>(changed.window.data());
            typeInto(editor->headerPage().m_eventNameEdit, QStringLiteral("Stadtlauf Neu"));
            // The timing system of the event, chosen.
            editor->headerPage().m_timingSystemBox->setFocus();
            QTest::keyClick(editor->headerPage().m_timingSystemBox, Qt::Key_Down);
            ASSERT_TRUE(m_pair->copyBOverA(true));
            m_services.prompter.clear();
            // The refusal of "Übernehmen", the editor's question, and "Ja"'s refusal once more.
            m_services.prompter.setResponder([answer](const ScriptedPrompter::Prompt& p) {
                if (p.buttons == MsgButtons::Ok)
                    return MsgResult::Ok;
                return answer == Answer::Ja ? MsgResult::Yes : answer == Answer::Nein ? MsgResult::No : p.safe;
            });
            QTest::mouseClick(editor->findChild<QPushButton*>(QStringLiteral("BitBtn1")), Qt::LeftButton);
            ASSERT_TRUE(waitUntil(
                [&] { return m_pair->eventFilesOf(QStringLiteral("Zweitlauf")) != QStringList { m_pair->a }; }, 10000))
                << qPrintable(m_services.prompter.texts().join(u'\n'));
            QCoreApplication::processEvents();
            QStringList questions;
            for (const ScriptedPrompter::Prompt& p : m_services.prompter.prompts())
                if (p.buttons != MsgButtons::Ok)
                    questions << p.text;
            ASSERT_FALSE(questions.isEmpty()) << qPrintable(m_services.prompter.texts().join(u"\n---\n"));
            EXPECT_TRUE(questions.first().startsWith(QStringLiteral("Die Datei der geöffneten Veranstaltung")))
                << qPrintable(questions.first());
            EXPECT_TRUE(changed.kept()) << "the changes stay";
            EXPECT_EQ(openName(), QStringLiteral("Stadtlauf"));
            m_pair->expectBothWhole(m_pair->aLines, true);
            // Now the rename goes into A's own file.
            m_services.prompter.setResponder({});
            QTest::mouseClick(editor->findChild<QPushButton*>(QStringLiteral("BitBtn1")), Qt::LeftButton);
            EXPECT_EQ(openName(), QStringLiteral("Stadtlauf Neu"));
            QStringList lines;
            ASSERT_TRUE(textfile::readLines(m_pair->a, lines).ok());
            EXPECT_EQ(lines.value(2), QStringLiteral("Stadtlauf Neu"));
            m_window.reset();
        }
    }

} // namespace
} // namespace velocan::test
