// An event is all its files, in the main window as an organiser drives it: a download never takes
// away what the station stored and never runs under a capture window; nothing writes over a file
// that holds another event; a switch keeps the open event whole on disk first, and what is no event
// changes nothing; the relay file, the results file, the timing log and the error file go with
// their own event.
#include "capture/ui/manual/manual_entry_window.h"
#include "capture/ui/time_reader_window.h"
#include "core/controls/notice_list.h"
#include "core/network/protocol_records.h"
#include "core/network/server_sockets.h"
#include "core/ui/escape_key.h"
#include "platform/program_messages.h"
#include "registration/ui/participants/participant_entry_window.h"
#include "tests/event_switch/switch_driver.h"
#include "tests/support/io_fault.h"

#include <QAbstractButton>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTimer>

namespace velocan::test {
namespace {

    using sockettest::waitUntil;

    class EventSwitchFaults : public SwitchDriver {
    protected:
        // A's participant lines with results: `results` of them with a time, and `entries` more
        // runners registered on race day; the copy of the morning (what the web holds) has none of
        // them.
        static QStringList raceDay(const QStringList& morning, int results, int entries)
        {
            QStringList lines = morning;
            const int end = static_cast<int>(lines.indexOf(QStringLiteral("[Ende]")));
            for (int i = 0; i < results + entries; ++i) {
                const QString time
                    = i < results ? QStringLiteral("0:%1:00,0").arg(40 + i) : QStringLiteral("99:99:99,99");
                lines.insert(end + i,
                    QStringLiteral("%1;Lea;Lauf%1;TV Nord;1980;10 km;W45;%2;12,00{00,00};0;0;0;GER;-1;"
                                   ";;;;0;0;")
                        .arg(100 + i)
                        .arg(time));
            }
            return lines;
        }
        // The first results are also in the morning copy, without their times.
        static QStringList morningOf(const QStringList& raceDayLines, int entries)
        {
            QStringList lines;
            for (const QString& line : raceDayLines) {
                QString l = line;
                l.replace(QRegularExpression(QStringLiteral(";0:4\\d:00,0;")), QStringLiteral(";99:99:99,99;"));
                lines << l;
            }
            const int end = static_cast<int>(lines.indexOf(QStringLiteral("[Ende]")));
            lines.erase(lines.begin() + end - entries, lines.begin() + end);
            return lines;
        }
        QString aside(const QString& name) const { return m_pair->folder + u'/' + name; }
    };

    // Fault 1: "Daten-Download" switched on, then the timing window opened: the automatic download
    // is switched off at once, the status line and the FTP log say so, and its item stays greyed
    // with the reason while the window is open; nothing replaces the file the window stores into.
    TEST_F(EventSwitchFaults, AnAutomaticDownloadStopsWhenTheTimingWindowOpens)
    {
        MainWindow& w = create();
        installTransfix();
        ASSERT_TRUE(switchDownloadAndSettle());
        ASSERT_EQ(ftp().automatic(), FtpHandOff::Transfer::Download);
        EXPECT_EQ(transfixStarts(), 1);

        w.state().Zeitmessfamilie = TimingFamily::PMK;
        w.state().Zeitmesssystem = TimingSystem::PacemarkNetzwerk;
        QTest::mouseClick(w.m_captureButton, Qt::LeftButton);
        QTest::mouseClick(w.m_nextButton, Qt::LeftButton); // "Z&eiterfassung mit Pacemark"
        QPointer<TimeReaderWindow> timing = shownWindow<TimeReaderWindow>();
        ASSERT_TRUE(timing);
        EXPECT_EQ(ftp().automatic(), FtpHandOff::Transfer::None) << "switched off under the timing window";
        QAction* item = w.menuItem(QStringLiteral("DatenDownload1"));
        EXPECT_FALSE(item->isChecked());
        EXPECT_FALSE(item->isEnabled());
        EXPECT_TRUE(item->toolTip().contains(timing->windowTitle())) << qPrintable(item->toolTip());
        const QString said = QStringLiteral("Automatischer Download beendet: das Fenster „%1“ ist geöffnet")
                                 .arg(timing->windowTitle());
        EXPECT_TRUE(ftp().statusText().contains(said)) << qPrintable(ftp().statusText());
        EXPECT_TRUE(w.statusPanel(2)->text().contains(said));
        EXPECT_TRUE(ftpLog().join(u'\n').contains(said)) << qPrintable(ftpLog().join(u'\n'));
        // A download asked for meanwhile does not start.
        EXPECT_FALSE(ftp().StartSilentDownload());
        EXPECT_EQ(transfixStarts(), 1);
        EXPECT_EQ(EventPair::bytesOf(m_pair->a), m_pair->aFiles.vca);

        timing->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(item->isEnabled());
        EXPECT_FALSE(item->toolTip().contains(QStringLiteral("startet erst")));
    }

    // Fault 2: after the race "Daten-Download" brings the copy of the morning: it asks first,
    // naming the runners and results it would take away. Escape keeps the event as it was and sets
    // the download beside; the automatic download that follows sets it beside again without a box
    // (the same bytes once) and names it in the status line and the FTP log; "Ja" keeps the
    // station's version beside and reads the download.
    TEST_F(EventSwitchFaults, ADownloadOfTheSameEventAfterTheRaceAsksBeforeItTakesResultsAway)
    {
        create();
        const QStringList stored = raceDay(m_pair->aLines, 3, 2);
        ASSERT_TRUE(textfile::writeLines(m_pair->a, stored).ok());
        ASSERT_TRUE(m_window->OpenEvent(m_pair->a));
        const QString morning = m_folder.file(QStringLiteral("web/Stadtlauf.vca"));
        ASSERT_TRUE(EventPair::write(morning, textfile::joinLines(morningOf(stored, 2))));
        installTransfix(1000);
        downloadBrings(morning);
        m_services.prompter.clear();
        m_services.prompter.script({ ScriptedPrompter::Escape });

        ASSERT_TRUE(switchDownloadAndSettle());
        ASSERT_EQ(m_services.prompter.prompts().size(), 1);
        const QString question = m_services.prompter.texts().first();
        EXPECT_TRUE(question.contains(QStringLiteral("2 Teilnehmer und 3 Ergebnisse"))) << qPrintable(question);
        EXPECT_EQ(m_services.prompter.prompts().first().safe, MsgResult::No);
        EXPECT_EQ(document().Wettkampfdatei(), stored);
        EXPECT_EQ(EventPair::bytesOf(m_pair->a), textfile::joinLines(stored)) << "the event written back";
        const QString setAside = aside(QStringLiteral("Stadtlauf 14.06.2026 (Download).vca"));
        EXPECT_EQ(EventPair::bytesOf(setAside), EventPair::bytesOf(morning));

        // The automatic download of the interval: beside, named, not asked.
        m_services.prompter.clear();
        QSignalSpy settled(&ftp(), &FtpHandOff::downloadSettled);
        ASSERT_TRUE(settled.wait(10000));
        EXPECT_TRUE(m_services.prompter.prompts().isEmpty());
        EXPECT_EQ(EventPair::bytesOf(m_pair->a), textfile::joinLines(stored));
        EXPECT_FALSE(QFileInfo::exists(aside(QStringLiteral("Stadtlauf 14.06.2026 (Download) (2).vca"))))
            << "the same download not set aside twice";
        EXPECT_TRUE(ftp().statusText().contains(
            QStringLiteral("Automatischer Download nicht übernommen: „Stadtlauf 14.06.2026 (Download).vca“")))
            << qPrintable(ftp().statusText());
        EXPECT_TRUE(
            ftpLog().join(u'\n').contains(QStringLiteral("Automatischer Download nicht übernommen: er enthält 2 "
                                                         "Teilnehmer und 3 Ergebnisse nicht")));
        QSignalSpy late(&ftp(), &FtpHandOff::downloadSettled);
        switchDownload(); // off
        // A transfer of the interval still under way ends and is settled (its message was written
        // before it ended) before the next download is started by hand.
        ASSERT_TRUE(waitUntil([&] { return !ftp().transferRunning(); }, 20000));
        if (late.isEmpty())
            late.wait(1500);

        // By hand again, "Ja": the station's version goes beside, the download is read.
        m_services.prompter.script({ MsgResult::Yes });
        ASSERT_TRUE(switchDownloadAndSettle());
        switchDownload(); // off
        EXPECT_EQ(document().Wettkampfdatei(), morningOf(stored, 2));
        EXPECT_EQ(EventPair::bytesOf(aside(QStringLiteral("Stadtlauf 14.06.2026 (vor Download).vca"))),
            textfile::joinLines(stored));
        // Its relay file, results file and timing log stay with the event at its path.
        EXPECT_EQ(EventPair::filesOf(m_pair->a).vrz, m_pair->aFiles.vrz);
        EXPECT_EQ(EventPair::filesOf(m_pair->a).vsf, m_pair->aFiles.vsf);
    }

    // While the user decides about a download, another one that completes (the interval's, or a
    // message of the outside program) is settled only after the answer, and the answer acts only on
    // the download it named: the event stays at its path, the download lies beside once.
    TEST_F(EventSwitchFaults, ADownloadCompletedWhileTheUserDecidesIsSettledAfterTheAnswer)
    {
        create();
        const QStringList stored = raceDay(m_pair->aLines, 3, 2);
        ASSERT_TRUE(textfile::writeLines(m_pair->a, stored).ok());
        ASSERT_TRUE(m_window->OpenEvent(m_pair->a));
        const QString morning = m_folder.file(QStringLiteral("web/Stadtlauf.vca"));
        ASSERT_TRUE(EventPair::write(morning, textfile::joinLines(morningOf(stored, 2))));
        installTransfix();
        downloadBrings(morning);
        m_services.prompter.clear();
        m_services.prompter.setResponder([this](const ScriptedPrompter::Prompt& p) {
            if (p.buttons == MsgButtons::Ok)
                return MsgResult::Ok;
            // Another completion arrives while the question waits.
            const qsizetype logged = ftpLog().size();
            EXPECT_EQ(platform::sendProgramMessage(ftp().receiverClass(), FtpHandOff::kDownloadComplete),
                platform::SendResult::Sent);
            EXPECT_TRUE(waitUntil([&] { return ftpLog().size() > logged; }, 10000));
            return p.safe;
        });
        QSignalSpy settled(&ftp(), &FtpHandOff::downloadSettled);
        switchDownload();
        ASSERT_TRUE(waitUntil([&] { return settled.count() >= 2; }, 20000)) << settled.count();
        switchDownload(); // off
        EXPECT_EQ(document().Wettkampfdatei(), stored);
        EXPECT_EQ(EventPair::bytesOf(m_pair->a), textfile::joinLines(stored));
        EXPECT_EQ(EventPair::bytesOf(m_folder.file(QStringLiteral("Daten/Stadtlauf 14.06.2026 (Download).vca"))),
            EventPair::bytesOf(morning));
        EXPECT_FALSE(QFileInfo::exists(m_folder.file(QStringLiteral("Daten/Stadtlauf 14.06.2026 (Download) (2).vca"))));
        m_services.prompter.setResponder({});
    }

    // Fault 3: B's event and relay file copied over A's, then "Einzelkorrektur" and a time typed for
    // runner 1: the window names A's runner (its copy of A is not read from B's file), the entry's
    // save finds B there and writes nothing over it; B keeps every byte, A is kept whole, and the
    // time typed for A's runner 1 is in no file of B.
    TEST_F(EventSwitchFaults, AFileOfAnotherEventAtThePathIsNotWrittenOverByTheNextSave)
    {
        create();
        ASSERT_TRUE(m_pair->copyBOverA(true));
        menuKeys(Qt::Key_Z, Qt::Key_G);
        auto* submenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(submenu, nullptr);
        QTest::keyClick(submenu, Qt::Key_E);
        QPointer<ManualEntryWindow> correction = shownWindow<ManualEntryWindow>();
        ASSERT_TRUE(correction);
        // Every question keeps what it can: the event A and its window stay.
        m_services.prompter.setResponder([](const ScriptedPrompter::Prompt& p) { return p.safe; });
        QTest::keyClicks(correction->m_startNumberEdit, QStringLiteral("1"));
        QTest::keyClick(correction->m_startNumberEdit, Qt::Key_Return);
        // The window names A's runner 1, not B's: its copy of the event is not read from B's file.
        QStringList shown;
        for (const QLabel* label : correction->findChildren<QLabel*>())
            shown << label->text();
        EXPECT_TRUE(shown.join(u'|').contains(QStringLiteral("Berger"))) << qPrintable(shown.join(u'|'));
        EXPECT_FALSE(shown.join(u'|').contains(QStringLiteral("Zweit, Anna"))) << qPrintable(shown.join(u'|'));
        QTest::keyClick(correction->m_resultEdit, Qt::Key_Home);
        QTest::keyClicks(correction->m_resultEdit, QStringLiteral("004100"));
        QTest::keyClick(correction->m_resultEdit, Qt::Key_Return);
        ASSERT_TRUE(waitUntil(
            [&] {
                return !m_pair->eventFilesOf(QStringLiteral("Zweitlauf")).contains(m_pair->a)
                    || m_services.prompter.notices().size() > 0;
            },
            10000));
        QCoreApplication::processEvents();
        for (const QString& file : m_pair->eventFilesOf(QStringLiteral("Zweitlauf")))
            EXPECT_FALSE(EventPair::bytesOf(file).contains("0:04:10")) << qPrintable(file);
        // A at its path or beside it, B at A's path or beside it: each whole, with its own relay file.
        m_pair->expectBothWhole(m_pair->aLines, true);
        // The window stayed, asked nothing: what became of B's file stands among its notices, and no
        // box takes the timekeeper's next keys.
        ASSERT_TRUE(correction);
        ASSERT_TRUE(waitUntil(
            [&] { return correction->m_notices->texts().join(u'|').contains(QStringLiteral("Zweitlauf")); }, 10000))
            << qPrintable(correction->m_notices->texts().join(u'|'));
        EXPECT_TRUE(m_services.prompter.prompts().isEmpty()) << qPrintable(m_services.prompter.texts().join(u'|'));
    }

    // Fault 3, the worse half: the re-read found B while a dialog waited, and a workstation's
    // registration is stored meanwhile: nothing of A is written over B, and the workstation hears
    // that its entry was not stored.
    TEST_F(EventSwitchFaults, ARegistrationWhileTheOpeningWaitsWritesNothingOverTheOtherEvent)
    {
        MainWindow& w = create();
        ServerSockets& sockets = m_services.session.serverSockets();
        ASSERT_TRUE(sockets.isListening(ServerPort::Requests));
        ASSERT_TRUE(m_pair->copyBOverA(true));
        m_services.prompter.setResponder([](const ScriptedPrompter::Prompt& p) { return p.safe; });
        QDialog waiting(&w);
        waiting.setWindowTitle(QStringLiteral("wartet"));
        sockettest::RawStation station;
        QTimer::singleShot(0, &waiting, [&] {
            EXPECT_EQ(document().TeilnehmerLaden().error, Status::Error::OtherEvent);
            QTest::qWait(20); // the opening hears of it, and waits for the dialog
            ASSERT_TRUE(station.connectTo(sockets.serverPort(ServerPort::Requests)));
            NetzAnfrage a;
            a.ClientID = station.clientId();
            a.Befehl = QStringLiteral("Hinzufuegen");
            a.Startnummer = 50;
            a.Vorname = QStringLiteral("Vera");
            a.Name = QStringLiteral("Verloren");
            a.Verein = QStringLiteral("TV Nord");
            a.Wettbewerb = QStringLiteral("10 km");
            a.Altersklasse = QStringLiteral("W45");
            a.Geburtsjahr = QStringLiteral("1975");
            a.Bundesland = -1;
            station.send(a);
            EXPECT_TRUE(waitUntil([&] { return station.replies.size() > 1; }, 10000));
            waiting.reject();
        });
        waiting.exec();
        ASSERT_GT(station.replies.size(), 1);
        EXPECT_NE(station.replies.last().Antwort, QStringLiteral("Empfangen"));
        EXPECT_TRUE(waitUntil(
            [&] {
                return m_pair->eventFilesOf(QStringLiteral("Zweitlauf")).size() == 1
                    && m_services.prompter.notices().size() > 0;
            },
            10000));
        for (const QString& file : m_pair->eventFilesOf(QStringLiteral("Zweitlauf")))
            EXPECT_FALSE(EventPair::bytesOf(file).contains("Verloren"));
        m_pair->expectBothWhole(m_pair->aLines, true);
    }

    // Fault 4: B at A's path, and A's lines cannot be kept beside it (the disk is full): nothing
    // else opens, A stays open and the user is told why; B and A's other files keep every byte. Once
    // the disk has room, the next opening keeps A whole beside first.
    TEST_F(EventSwitchFaults, TheOpenEventIsNotLostWhenItCannotBeKeptBeside)
    {
        ASSERT_TRUE(ioFaultShimLoaded());
        create();
        ASSERT_TRUE(m_pair->copyBOverA(false));
        {
            const ScopedIoFault full(
                { QStringLiteral("14.06.2026"), QStringLiteral("write"), QStringLiteral("ENOSPC") });
            EXPECT_FALSE(document().TeilnehmerLaden().ok());
            ASSERT_TRUE(waitUntil([&] { return !m_services.prompter.notices().isEmpty(); }, 10000));
        }
        EXPECT_EQ(openName(), QStringLiteral("Stadtlauf")) << "nothing else opened";
        const QString told = m_services.prompter.notices().join(u'\n');
        EXPECT_TRUE(told.contains(QStringLiteral("konnte nicht unter"))) << qPrintable(told);
        EXPECT_TRUE(told.contains(QStringLiteral("Datenträger ist voll"))) << qPrintable(told);
        EXPECT_EQ(EventPair::bytesOf(m_pair->a), m_pair->bFiles.vca);
        EXPECT_EQ(EventPair::filesOf(m_pair->a).vrz, m_pair->aFiles.vrz);
        EXPECT_TRUE(m_pair->eventFilesOf(QStringLiteral("Stadtlauf")).isEmpty());

        // The disk has room again: "Öffnen" of B's own file keeps A whole beside first.
        ASSERT_TRUE(m_window->OpenEvent(m_pair->b));
        EXPECT_EQ(openName(), QStringLiteral("Zweitlauf"));
        const QString keptA = m_folder.file(QStringLiteral("Daten/Stadtlauf 14.06.2026.vca"));
        EXPECT_EQ(EventPair::filesOf(keptA).vca, m_pair->aFiles.vca);
        EXPECT_EQ(EventPair::filesOf(keptA).vrz, m_pair->aFiles.vrz);
        EXPECT_EQ(EventPair::filesOf(keptA).vsf, m_pair->aFiles.vsf);
        EXPECT_TRUE(EventPair::filesOf(m_pair->a).vrz.isEmpty()) << "A's results file went with A";
    }

    // Fault 4, the download half: a download that brings an empty file or an error page changes
    // nothing: the open event is written back at once, and what came lies beside under a name that
    // says so (the same bytes once).
    TEST_F(EventSwitchFaults, ADownloadThatIsNoEventChangesNothing)
    {
        create();
        installTransfix();
        const QString empty = m_folder.file(QStringLiteral("web/leer.vca"));
        const QString page = m_folder.file(QStringLiteral("web/fehler.vca"));
        ASSERT_TRUE(QDir().mkpath(m_folder.file(QStringLiteral("web"))));
        ASSERT_TRUE(textfile::writeBytes(empty, {}).ok());
        ASSERT_TRUE(EventPair::write(page, "<html><body>404 Not Found</body></html>"));
        for (const QString& came : { empty, page }) {
            SCOPED_TRACE(qPrintable(came));
            downloadBrings(came);
            ASSERT_TRUE(switchDownloadAndSettle());
            switchDownload(); // off
            EXPECT_EQ(EventPair::bytesOf(m_pair->a), m_pair->aFiles.vca) << "written back at once";
            EXPECT_EQ(document().Wettkampfdatei(), m_pair->aLines);
            EXPECT_TRUE(ftpLog().last().contains(QStringLiteral("Der Download enthält keine Veranstaltung")))
                << qPrintable(ftpLog().join(u'\n'));
        }
        EXPECT_EQ(
            EventPair::bytesOf(m_folder.file(QStringLiteral("Daten/Stadtlauf (Download ohne Veranstaltung).vca"))),
            EventPair::bytesOf(empty));
        EXPECT_EQ(
            EventPair::bytesOf(m_folder.file(QStringLiteral("Daten/Stadtlauf (Download ohne Veranstaltung) (2).vca"))),
            EventPair::bytesOf(page));
        EXPECT_TRUE(eventfiles::copyBeforeDownload(m_pair->a).isEmpty()) << "the copy kept before it went";
        m_services.prompter.clear();
        // The next save writes the event as it is.
        EXPECT_TRUE(document().TeilnehmerSpeichern().ok());
    }

    // Fault 5: B's event and relay file copied over A's while a window of A holds what was typed
    // (or nothing is open): "Nein" keeps A and its window, and B lies beside under its own name
    // with its relay file; with nothing to ask B opens, A beside with its own.
    TEST_F(EventSwitchFaults, TheOtherEventKeepsItsRelayFileWhenItIsSetBeside)
    {
        for (const bool typed : { true, false }) {
            SCOPED_TRACE(typed ? "a registration typed" : "nothing open");
            create();
            Opened entry;
            if (typed)
                entry = typeEntry();
            ASSERT_TRUE(m_pair->copyBOverA(true));
            m_services.prompter.script({ MsgResult::No });
            EXPECT_FALSE(document().TeilnehmerLaden().ok());
            ASSERT_TRUE(waitUntil([&] { return !m_services.prompter.notices().isEmpty(); }, 10000));
            if (typed) {
                EXPECT_TRUE(entry.kept());
                EXPECT_EQ(openName(), QStringLiteral("Stadtlauf"));
                EXPECT_EQ(EventPair::filesOf(m_folder.file(QStringLiteral("Daten/Zweitlauf 20.09.2026.vca"))).vsf,
                    m_pair->bFiles.vsf);
                EXPECT_EQ(EventPair::filesOf(m_pair->a).vsf, m_pair->aFiles.vsf);
            } else {
                EXPECT_EQ(openName(), QStringLiteral("Zweitlauf"));
                EXPECT_EQ(document().Staffelliste(), m_pair->bRelay);
            }
            m_pair->expectBothWhole(m_pair->aLines, true);
            m_window.reset();
            QDir(m_folder.file(QStringLiteral("Daten"))).removeRecursively();
        }
    }

    // B's files copied over A's while a window of A holds what was typed, and put back (A's own
    // files again) while its question waits: "Ja" acts only on the file it was asked about, so
    // nothing opens, A stays open with its files at its path and no copy of A is left beside.
    TEST_F(EventSwitchFaults, AnAnswerActsOnlyOnTheFileItWasAskedAbout)
    {
        create();
        Opened entry = typeEntry();
        ASSERT_TRUE(m_pair->copyBOverA(true));
        bool putBack = false;
        m_services.prompter.setResponder([&](const ScriptedPrompter::Prompt& p) {
            if (p.buttons == MsgButtons::Ok)
                return MsgResult::Ok;
            if (!std::exchange(putBack, true)) {
                EXPECT_TRUE(EventPair::write(m_pair->a, m_pair->aFiles.vca));
                EXPECT_TRUE(
                    EventPair::write(eventfiles::pathOf(m_pair->a, eventfiles::Kind::Relay), m_pair->aFiles.vsf));
            }
            return MsgResult::Yes;
        });
        EXPECT_FALSE(document().TeilnehmerLaden().ok());
        ASSERT_TRUE(waitUntil([&] { return !m_services.prompter.notices().isEmpty(); }, 10000));
        m_services.prompter.setResponder({});
        EXPECT_TRUE(putBack);
        EXPECT_EQ(openName(), QStringLiteral("Stadtlauf"));
        EXPECT_EQ(document().WettkampfDateiName(), m_pair->a);
        EXPECT_EQ(EventPair::filesOf(m_pair->a).vrz, m_pair->aFiles.vrz) << "A's results file at its path";
        m_pair->expectBothWhole(m_pair->aLines, true, false);
    }

    // Fault 6: A holds relay team 5, a results file, a timing log and an error file; B's event file
    // alone is downloaded to A's path: B opens without any of them, and A beside has them all.
    // "Speichern unter" copies them with the event.
    TEST_F(EventSwitchFaults, TheOtherFilesOfAnEventGoWithItsEventFile)
    {
        create();
        installTransfix();
        downloadBrings(m_pair->b);
        ASSERT_TRUE(switchDownloadAndSettle());
        switchDownload(); // off
        ASSERT_TRUE(waitUntil([&] { return openName() == u"Zweitlauf"; }, 10000));
        EXPECT_TRUE(document().Staffelliste().isEmpty()) << "no relay runners of A";
        const EventPair::Files atPath = EventPair::filesOf(m_pair->a);
        EXPECT_TRUE(atPath.vsf.isEmpty() && atPath.vrz.isEmpty() && atPath.log.isEmpty() && atPath.count.isEmpty()
            && atPath.err.isEmpty());
        m_pair->expectBothWhole(m_pair->aLines, false);

        // "Speichern unter" of B (now with a results file of its own) takes them along.
        ASSERT_TRUE(EventPair::write(eventfiles::pathOf(m_pair->a, eventfiles::Kind::Results), QByteArray(168, 'B')));
        const QString copy = m_folder.file(QStringLiteral("Daten/Kopie/Zweitlauf.vca"));
        QDir().mkpath(QFileInfo(copy).absolutePath());
        ASSERT_TRUE(m_window->SaveEventAs(copy));
        EXPECT_EQ(EventPair::filesOf(copy).vrz, QByteArray(168, 'B'));
        EXPECT_EQ(EventPair::filesOf(copy).vca, m_pair->bFiles.vca);
    }

    // "Speichern unter" onto a file of another event sets that event beside with its files first.
    TEST_F(EventSwitchFaults, SavingUnderTheNameOfAnotherEventSetsItBesideFirst)
    {
        create();
        const QString target = m_pair->b;
        ASSERT_TRUE(m_window->SaveEventAs(target));
        EXPECT_EQ(EventPair::filesOf(target).vca, m_pair->aFiles.vca);
        EXPECT_EQ(EventPair::filesOf(target).vrz, m_pair->aFiles.vrz);
        const QString keptB = m_folder.file(QStringLiteral("Stick/Zweitlauf 20.09.2026.vca"));
        EXPECT_EQ(EventPair::filesOf(keptB).vca, m_pair->bFiles.vca);
        EXPECT_EQ(EventPair::filesOf(keptB).vsf, m_pair->bFiles.vsf);
        EXPECT_TRUE(m_services.prompter.notices().join(u'\n').contains(QStringLiteral("Zweitlauf 20.09.2026.vca")));
    }

    // The friction: a greyed "Daten-Download" at a workstation says why; the status bar's FTP panel
    // lies inside the window; a question before typed input goes names its window.
    TEST_F(EventSwitchFaults, AGreyedDownloadSaysWhyAndTheFtpPanelFitsTheWindow)
    {
        MainWindow& w = create();
        QLabel* panel = w.statusPanel(2);
        EXPECT_LE(panel->mapTo(&w, QPoint(panel->width(), 0)).x(), w.width());
        EXPECT_GE(panel->width(), 250);

        const Opened entry = typeEntry();
        m_services.prompter.script({ MsgResult::No });
        ASSERT_FALSE(m_window->OpenEvent(m_pair->b));
        ASSERT_EQ(m_services.prompter.texts().size(), 1);
        EXPECT_EQ(m_services.prompter.texts().first(),
            namedQuestion(entry.window,
                QStringLiteral("Die Veranstaltung „Zweitlauf“ vom 20.09.2026 soll geöffnet werden."),
                kDropTypedInputQuestion));
        EXPECT_TRUE(m_services.prompter.texts().first().contains(entry.window->windowTitle()));
    }

} // namespace
} // namespace velocan::test
