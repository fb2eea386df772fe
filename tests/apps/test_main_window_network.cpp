// The main window's event network: its server part and own client from creation on, the
// commands that logged-on workstations switch off, and closing with workstations logged on.
#include "capture/ui/manual/manual_entry_window.h"
#include "core/controls/notice_list.h"
#include "core/network/client_part.h"
#include "core/network/server_requests.h"
#include "core/network/server_sockets.h"
#include "core/text_file.h"
#include "core/ui/escape_key.h"
#include "registration/ui/event_editor/event_editor.h"
#include "registration/ui/participants/participant_entry_window.h"
#include "shell/main_window.h"
#include "shell/server_logon_window.h"
#include "tests/network/socket_station.h"
#include "tests/support/event_server.h"
#include "tests/support/qt_printers.h"
#include "tests/support/temp_program_folder.h"
#include "tests/support/test_session.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <csignal>

namespace velocan::test {
namespace {

    using sockettest::RawStation;
    using sockettest::waitUntil;

    // The fixture gives each test its own program folder and test services. It also holds the
    // window, which create() builds on demand, so a test can first write files or change ports.
    // Members are destroyed in reverse order of declaration, so the window goes before the session
    // and folder it was built on.
    class MainWindowNetworkTest : public ::testing::Test {
    protected:
        // The folder handed to the window as its program folder; tests write their event files and
        // the ini into it.
        TempProgramFolder m_folder;
        // Session, prompter, sound and state that the window works on and that the tests read
        // back.
        TestSession m_services;
        // Held by pointer so create() can build the window late, and a test can reset it before
        // building the next one on the same services.
        std::unique_ptr<MainWindow> m_window;

        // Builds the window on the fixture's session and folder and returns a reference to it. The
        // reference stays valid until the next create() or reset of m_window.
        MainWindow& create()
        {
            m_window = std::make_unique<MainWindow>(m_services.session, m_folder.path());
            // Start-up messages are dropped here, so later checks on the prompter count only what
            // the test itself causes.
            m_services.prompter.clear();
            return *m_window;
        }
        // The port where this station's own server part takes requests; the test stations connect
        // here.
        quint16 requestPort() { return m_services.session.serverSockets().serverPort(ServerPort::Requests); }
        // Looks up a menu item by its object name, as it stands, and reports whether it is
        // enabled. The window must exist and the name must be known, or the lookup is dereferenced
        // unchecked.
        bool enabled(const char* name) const { return m_window->menuItem(QString::fromLatin1(name))->isEnabled(); }
    };

    // Right after creation the window already serves: both server ports listen and its own client
    // logs on to them. The role stays Einzelplatz, because the own client does not count as a
    // logged-on client.
    TEST_F(MainWindowNetworkTest, TheStationServesItselfFromCreationOn)
    {
        create();
        EXPECT_TRUE(m_services.session.serverSockets().isListening(ServerPort::Requests));
        EXPECT_TRUE(m_services.session.serverSockets().isListening(ServerPort::ResultCopies));
        // The own client gets its ID only after its log-on round trip, so the test waits rather
        // than checking at once.
        ASSERT_TRUE(waitUntil([&] { return m_services.session.client().ClientID() == 0; }));
        EXPECT_EQ(m_window->statusPanel(1)->text(), QStringLiteral("ClientID: 0"));
        EXPECT_EQ(m_services.state().Netzmodus, NetworkRole::Einzelplatz);
        // The own client is not counted: zero logged-on clients even though one connection exists.
        EXPECT_EQ(m_services.session.requestServer().AngemeldeteClients(), 0);
    }

    // A foreign station on the request port makes this station a server and disables the commands
    // that would replace the event. When the station leaves, the commands come back.
    TEST_F(MainWindowNetworkTest, LoggedOnWorkstationsSwitchOffTheEventCommands)
    {
        MainWindow& w = create();
        // Waiting for the own client first makes sure it holds ID 0, so the next station is given
        // 1.
        ASSERT_TRUE(waitUntil([&] { return m_services.session.client().ClientID() == 0; }));
        auto station = std::make_unique<RawStation>();
        ASSERT_TRUE(station->connectTo(requestPort()));
        EXPECT_EQ(station->clientId(), 1);
        // The server learns of the new station through its event loop, so the flag is polled, not
        // read at once.
        ASSERT_TRUE(waitUntil([&] { return w.commandContext().workstationsLoggedOn; }));
        // The server counts stations logged on to it but is not a workstation itself.
        EXPECT_FALSE(w.commandContext().workstation);
        EXPECT_EQ(m_services.state().Netzmodus, NetworkRole::Server);
        EXPECT_EQ(w.statusPanel(0)->text(), QStringLiteral("   Dieser Rechner ist Server !"));
        // Each name is a menu item's object name as it stands; the name is streamed into the
        // failure so a failing item is identified.
        for (const char* name : { "Neu1", "ffnen1", "Speichernunter1" })
            EXPECT_FALSE(enabled(name)) << name;
        // Calling newEvent directly bypasses the disabled menu item and still yields one notice,
        // so the check lives in the command too, not only in the menu state.
        w.newEvent();
        EXPECT_EQ(m_services.prompter.notices().size(), 1);

        // Destroying the station closes its socket; the server sees the disconnect asynchronously,
        // hence the wait.
        station.reset();
        ASSERT_TRUE(waitUntil([&] { return !w.commandContext().workstationsLoggedOn; }));
        for (const char* name : { "Neu1", "ffnen1" })
            EXPECT_TRUE(enabled(name)) << name;
    }

    // A workstation on the request port: the event editor stays shut, with a beep and the reason; once
    // the workstation has gone the same click opens it.
    TEST_F(MainWindowNetworkTest, TheEventEditorStaysShutWhileWorkstationsAreConnected)
    {
        // Same start as the previous test: the own client first, then one foreign station, so the
        // flag is set before the click.
        MainWindow& w = create();
        ASSERT_TRUE(waitUntil([&] { return m_services.session.client().ClientID() == 0; }));
        auto station = std::make_unique<RawStation>();
        ASSERT_TRUE(station->connectTo(requestPort()));
        ASSERT_TRUE(waitUntil([&] { return w.commandContext().workstationsLoggedOn; }));
        // The button stays enabled while stations are logged on; the refusal must come from its
        // click handler.
        ASSERT_TRUE(w.m_eventEditorButton->isEnabled());

        // The click is expected to open no editor, beep once and show exactly one information
        // prompt with the reason.
        QTest::mouseClick(w.m_eventEditorButton, Qt::LeftButton);
        EXPECT_TRUE(w.findChildren<EventEditor*>().isEmpty());
        EXPECT_EQ(m_services.sound.beeps(), 1);
        ASSERT_EQ(m_services.prompter.prompts().size(), 1);
        EXPECT_EQ(m_services.prompter.prompts().first().type, MsgType::Information);
        EXPECT_EQ(m_services.prompter.prompts().first().text,
            QStringLiteral("Um die Veranstaltungsdaten bearbeiten zu können, muss an allen angemeldeten "
                           "Workstation Velocan beendet werden."));

        // After the station is gone, two conditions are awaited. One is the flag. The other is
        // that the request port is down to a single connection, so the server's connection list
        // has dropped the station too before the second click.
        station.reset();
        ASSERT_TRUE(waitUntil([&] { return !w.commandContext().workstationsLoggedOn; }));
        ASSERT_TRUE(waitUntil(
            [&] { return m_services.session.serverSockets().connections(ServerPort::Requests).size() == 1; }));
        // Only prompts caused by the second click should be seen, so the earlier refusal is
        // cleared.
        m_services.prompter.clear();
        QTest::mouseClick(w.m_eventEditorButton, Qt::LeftButton);
        EXPECT_EQ(w.findChildren<EventEditor*>().size(), 1);
        EXPECT_TRUE(m_services.prompter.prompts().isEmpty());
    }

    // The table walks closeDown through four cases. Without a foreign station no question is
    // asked. With one, Ask mode asks and the scripted answer decides. Unattended mode closes
    // without asking.
    TEST_F(MainWindowNetworkTest, ClosingAServerWithWorkstationsAsksUnlessUnattended)
    {
        // One row: whether a station connects, the close mode, the answer to script, whether a
        // question is expected and whether closeDown should return true.
        struct Case {
            const char* name;
            bool workstation;
            MainWindow::CloseMode mode;
            MsgResult answer;
            bool asked;
            bool closes;
        };
        // In the last row the answer No is never scripted, since asked is false; a closing that
        // still asked would show up as a prompt.
        const Case cases[] = {
            { "only the own client", false, MainWindow::CloseMode::Ask, MsgResult::Yes, false, true },
            { "a workstation, answer No", true, MainWindow::CloseMode::Ask, MsgResult::No, true, false },
            { "a workstation, answer Yes", true, MainWindow::CloseMode::Ask, MsgResult::Yes, true, true },
            { "a workstation, termination signal", true, MainWindow::CloseMode::Unattended, MsgResult::No, false,
                true },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // The previous row's window is destroyed first, so only one window at a time works on
            // the shared session and its server sockets.
            m_window.reset();
            MainWindow& w = create();
            ASSERT_TRUE(waitUntil([&] { return m_services.session.client().ClientID() == 0; }));
            // The station exists in every row but connects only in rows with a workstation. It is
            // destroyed at the end of each pass.
            RawStation station;
            if (c.workstation) {
                ASSERT_TRUE(station.connectTo(requestPort()));
            }
            // An answer is scripted only where a question is expected, so an unexpected question
            // is not silently answered.
            if (c.asked)
                m_services.prompter.script({ c.answer });
            // closeDown returns whether the window really closes; the rows expect false only for
            // the answer No.
            EXPECT_EQ(w.closeDown(c.mode), c.closes);
            // Asked means any prompt at all was recorded; create() and the clear at the end of
            // each pass start every row with an empty prompter.
            const bool asked = !m_services.prompter.prompts().isEmpty();
            EXPECT_EQ(asked, c.asked);
            if (asked) {
                EXPECT_EQ(m_services.prompter.prompts().first().text,
                    QStringLiteral("Möglicherweise ist noch nicht an allen Workstation Velocan beendet worden.\n\r"
                                   "Möchten Sie den Server dennoch schließen?"));
            }
            // A closing server stops listening on the request port; a refused close keeps serving.
            // For example, the row "answer No" expects closes false and the port still listening.
            EXPECT_EQ(m_services.session.serverSockets().isListening(ServerPort::Requests), !c.closes);
            if (c.workstation && c.closes) {
                // The workstation hears that its server is gone.
                EXPECT_TRUE(waitUntil([&] { return station.socket.state() == QAbstractSocket::UnconnectedState; }));
            }
            // In the refused row the station's connection must survive the question.
            if (c.workstation && !c.closes) {
                EXPECT_EQ(station.socket.state(), QAbstractSocket::ConnectedState);
            }
            m_services.prompter.clear();
        }
    }

    // Gives the lines of a minimal event file: a header, the event section, empty sections, one
    // competition "10 km" with its two setting lines, one participant line and the end marker.
    // Tests write it with textfile::writeLines and open it.
    QStringList eventLines()
    {
        return { QStringLiteral("VELOCAN - WETTKAMPFDATEI[10]"), QStringLiteral("[Veranstaltung]"),
            QStringLiteral("Silvesterlauf"), QStringLiteral("LAC"), QStringLiteral("Ort"), QStringLiteral("31.12.2024"),
            QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("False;0"), QStringLiteral("0"),
            QStringLiteral("0"), QStringLiteral("[Altersklassenmapping]"), QStringLiteral("[Startgeldsaetze]"),
            QStringLiteral("[Startgeldkorrektur]"), QStringLiteral("[Nummernkreise]"), QStringLiteral("False"),
            QStringLiteral("[Klassen]"), QStringLiteral("[Wettbewerbe]"), QStringLiteral("10 km"),
            QStringLiteral("0;0;0;10:00;0;0;0;"), QStringLiteral("0:00:00,0;0;0;"), QStringLiteral("[Sonderwertung]"),
            QStringLiteral("[Mannschaftswertung]"), QStringLiteral("[Negativliste]"), QStringLiteral("[Teilnehmer]"),
            QStringLiteral("1;Anna;Berger;TV Nord;1975;10 km;W45;99:99:99,99;;0;0;0;GER;-1;;;;;0;0;"),
            QStringLiteral("[Ende]") };
    }

    // Two stations, each with its own main window: a server and one that logs on to it.
    TEST(MainWindowLogOn, AWorkstationWorksOnTheServersEventAndLogsOffOnClosing)
    {
        // Two independent stations in one process, each with its own folder, session and window:
        // one serves and one logs on.
        TempProgramFolder serverFolder, stationFolder;
        TestSession server, station;
        MainWindow serverWindow(server.session, serverFolder.path());
        MainWindow stationWindow(station.session, stationFolder.path());
        // The server's own client must hold ID 0 before the station logs on, so the station's ID
        // is 1.
        ASSERT_TRUE(waitUntil([&] { return server.session.client().ClientID() == 0; }));
        const QString path = serverFolder.file(QStringLiteral("Daten/lauf.vca"));
        ASSERT_TRUE(textfile::writeLines(path, eventLines()).ok());
        // The server opens the event so the station logging on to it works on that event.
        ASSERT_TRUE(serverWindow.OpenEvent(path));

        // The spy is attached before logOnTo so a quick loggedOn signal is not missed.
        QSignalSpy loggedOn(&stationWindow.logOn(), &LogOn::loggedOn);
        // The server is named in the backslash form with its address, and the request port is
        // taken from the server's sockets.
        stationWindow.logOnTo(
            QStringLiteral("\\\\127.0.0.1"), path, server.session.serverSockets().serverPort(ServerPort::Requests));
        ASSERT_TRUE(loggedOn.wait(5000));
        // The station's only message is the welcome naming the server's address.
        EXPECT_EQ(station.prompter.texts(), QStringList { QStringLiteral("Willkommen am Server 127.0.0.1") });
        EXPECT_EQ(station.state().Netzmodus, NetworkRole::Client);
        // Once logged on, the station is a Client and a workstation with the event loaded. Status
        // panel 1 shows ID 1, the number after the server's own client.
        EXPECT_TRUE(stationWindow.commandContext().workstation);
        EXPECT_EQ(stationWindow.commandContext().event, CommandContext::Event::Loaded);
        EXPECT_EQ(stationWindow.statusPanel(0)->text(), QStringLiteral("   Verbunden mit Server :  127.0.0.1"));
        EXPECT_EQ(stationWindow.statusPanel(1)->text(), QStringLiteral("ClientID: 1"));
        // The headline joins the event's name line and its date line from the file.
        EXPECT_EQ(stationWindow.m_headlineLabel->text(), QStringLiteral("Silvesterlauf     31.12.2024"));
        EXPECT_EQ(stationWindow.m_eventEditorLabel->text(),
            QStringLiteral("Die aktuelle Veranstaltung kann nur am Server bearbeitet werden"));
        // Shown whole, not cut at the label's first width.
        EXPECT_GE(stationWindow.m_eventEditorLabel->width(), stationWindow.m_eventEditorLabel->sizeHint().width());
        // On the workstation, SpeedButton1 and SpeedButton7 are disabled as well as the file
        // commands.
        for (const char* name : { "Neu1", "ffnen1", "Speichernunter1", "SpeedButton1", "SpeedButton7" })
            EXPECT_FALSE(stationWindow.menuItem(QString::fromLatin1(name))->isEnabled()) << name;
        EXPECT_TRUE(stationWindow.commandContext().competitions);
        // The server sees the workstation and disables SpeedButton7 on its side too.
        ASSERT_TRUE(waitUntil([&] { return serverWindow.commandContext().workstationsLoggedOn; }));
        EXPECT_FALSE(serverWindow.menuItem(QStringLiteral("SpeedButton7"))->isEnabled());

        // Closing the workstation logs it off; the server's commands come back.
        EXPECT_TRUE(stationWindow.closeDown());
        // The one prompt is still the earlier welcome, since the prompter was not cleared; a
        // closing question would make it two.
        EXPECT_TRUE(station.prompter.prompts().size() == 1); // no question on a workstation
        // The log-off reaches the server asynchronously; only then are SpeedButton7 and Neu1
        // enabled again.
        ASSERT_TRUE(waitUntil([&] { return !serverWindow.commandContext().workstationsLoggedOn; }));
        EXPECT_TRUE(serverWindow.menuItem(QStringLiteral("SpeedButton7"))->isEnabled());
        EXPECT_TRUE(serverWindow.menuItem(QStringLiteral("Neu1"))->isEnabled());
    }

    // The event of the tests above with the class M30 in "10 km", and a registration for it.
    QStringList eventWithClassM30()
    {
        QStringList lines = eventLines();
        // Both markers are in eventLines, so neither lookup yields -1.
        const qsizetype klassen = lines.indexOf(QStringLiteral("[Klassen]"));
        lines.insert(klassen + 1, QStringLiteral("M30"));
        lines.insert(klassen + 2, QStringLiteral("30"));
        lines.insert(klassen + 3, QStringLiteral("34"));
        lines.insert(klassen + 4, QStringLiteral("1"));
        const qsizetype sonder = lines.indexOf(QStringLiteral("[Sonderwertung]"));
        lines.insert(sonder, QStringLiteral("M30"));
        lines.insert(sonder + 1, QStringLiteral("[----------]"));
        return lines;
    }
    // A restarted server opens its last event a moment after it listens: a registration that arrives
    // in between waits for the event and is taken, not refused.
    TEST_F(MainWindowNetworkTest, ARegistrationSentWhileTheLastEventLoadsIsTaken)
    {
        // The event file sits in the program folder's "Daten" folder, which is created before the
        // write.
        const QString path = m_folder.file(QStringLiteral("Daten/lauf.vca"));
        ASSERT_TRUE(QDir().mkpath(m_folder.file(QStringLiteral("Daten"))));
        ASSERT_TRUE(textfile::writeLines(path, eventWithClassM30()).ok());
        // The ini makes the window reopen that event at start: LoadLastEvent on, with LastEvent
        // naming the path.
        ASSERT_TRUE(textfile::writeLines(m_folder.file(QStringLiteral("Velocan.Ini")),
            { QStringLiteral("[General]"), QStringLiteral("LoadLastEvent=1"), QStringLiteral("LastEvent=") + path })
                        .ok());

        MainWindow& w = create();
        // The spy exists before show(), so startupCompleted, awaited later, is not missed.
        QSignalSpy completed(&w, &MainWindow::startupCompleted);
        w.show();
        ASSERT_TRUE(waitUntil([&] { return m_services.session.client().ClientID() == 0; }));
        // At this point the server listens and its own client is logged on, but the event is not
        // open yet; that gap is what the test aims at.
        ASSERT_TRUE(m_services.document().Wettkampfdatei().isEmpty()) << "the event is not open yet";

        RawStation station;
        ASSERT_TRUE(station.connectTo(requestPort()));
        // A registration for start number 8 in "10 km", the competition that holds M30.
        station.send(sockettest::registrationRequest(station.clientId(), 8, QStringLiteral("10 km")));
        // The server parks the request instead of answering it: one pending request.
        ASSERT_TRUE(waitUntil([&] { return m_services.session.serverSockets().pendingRequests() == 1; }));
        // The station has only the single reply it already had; the registration is not answered
        // while no event is open.
        EXPECT_EQ(station.replies.size(), 1) << "no answer before the event is open";

        // Start-up, including the event load, may take up to 15 s. After it, the parked
        // registration gets the second reply.
        ASSERT_TRUE(completed.wait(15000));
        ASSERT_TRUE(station.waitForReplies(2));
        EXPECT_EQ(station.replies.at(1).Antwort, QStringLiteral("Empfangen")) << qPrintable(station.words().join(u' '));
        // The registered runner's line is in the event's data, so the request was carried out, not
        // just acknowledged.
        EXPECT_TRUE(m_services.document().Wettkampfdatei().join(u'\n').contains(QStringLiteral("8;Eva;Engel;")));
    }

    // A restarted server shows a notice when it opens its last event (the timing system the event
    // is set for), or that the event is gone. Nobody clicks it: an outside station's registration,
    // sent while the event was still to be opened, is answered while the notice is on screen,
    // taken when the event is open and refused when there is none.
    TEST_F(MainWindowNetworkTest, AServerAnswersWhileItsStartUpNoticeIsOpen)
    {
        // One row: whether the event file exists, a piece of the start-up notice to wait for, and
        // the answer the station should get.
        struct Case {
            const char* name;
            bool eventThere;
            QString notice;
            QString answer;
        };
        // With the file there, the opening shows the timing-system notice and the registration is
        // taken. Without it, the missing-file notice shows and the registration is refused with
        // ErrorCode9.
        const QList<Case> cases = {
            { "timing system", true, QStringLiteral("zur Zeitmessung das"), QStringLiteral("Empfangen") },
            { "last event missing", false,
                QStringLiteral("Die zuletzt bearbeitete Velocan-Wettkampfdatei konnte nicht gefunden werden."),
                QStringLiteral("ErrorCode9") },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // Each pass has its own folder, session, window and station. Reverse destruction
            // removes the station before the window, and the window before its session.
            TempProgramFolder folder;
            TestSession services;
            const QString path = folder.file(QStringLiteral("Daten/lauf.vca"));
            ASSERT_TRUE(QDir().mkpath(folder.file(QStringLiteral("Daten"))));
            if (c.eventThere) {
                ASSERT_TRUE(textfile::writeLines(path, eventWithClassM30()).ok());
            }
            // The "[Zeit]" section with its Zeitmessfamilie entry gives the opened event a timing
            // system, which is what brings up the notice in the first row.
            ASSERT_TRUE(textfile::writeLines(folder.file(QStringLiteral("Velocan.Ini")),
                { QStringLiteral("[General]"), QStringLiteral("LoadLastEvent=1"), QStringLiteral("LastEvent=") + path,
                    QStringLiteral("[Zeit]"), QStringLiteral("Zeitmessfamilie=Zordex") })
                            .ok());
            MainWindow w(services.session, folder.path());
            // The window is built directly here, so prompts from its construction are cleared by
            // hand.
            services.prompter.clear();
            RawStation station;
            bool noticeShown = false;
            bool answeredWhileOpen = false;
            // The notice stays open until the station has its answer, or five seconds.
            services.prompter.setResponder([&](const ScriptedPrompter::Prompt& p) {
                if (p.text.contains(c.notice)) {
                    noticeShown = true;
                    answeredWhileOpen = station.waitForReplies(2, 5000);
                }
                return MsgResult::Ok;
            });
            QSignalSpy completed(&w, &MainWindow::startupCompleted);
            w.show();
            ASSERT_TRUE(waitUntil([&] { return services.session.client().ClientID() == 0; }));
            // The station connects only after the own client has ID 0, and sends its registration
            // before start-up has completed.
            ASSERT_TRUE(station.connectTo(services.session.serverSockets().serverPort(ServerPort::Requests)));
            station.send(sockettest::registrationRequest(station.clientId(), 8, QStringLiteral("10 km")));
            ASSERT_TRUE(completed.wait(15000));
            EXPECT_TRUE(noticeShown) << qPrintable(services.prompter.texts().join(u'\n'));
            EXPECT_TRUE(answeredWhileOpen);
            // value(1) gives an empty string instead of failing when the station has fewer words,
            // so a missing answer shows as a plain mismatch.
            EXPECT_EQ(station.words().value(1), c.answer);
        }
    }

    // The server's event file cannot be saved: the station that sent hears the refusal at once,
    // also while the notice of the failed save is on screen and nobody has clicked it, and the
    // same request sent again is refused again without a second copy of the notice.
    TEST_F(MainWindowNetworkTest, AFailedSaveRefusesAtOnceAndShowsItsNoticeOnce)
    {
        MainWindow& w = create();
        ASSERT_TRUE(waitUntil([&] { return m_services.session.client().ClientID() == 0; }));
        const QString folder = m_folder.file(QStringLiteral("Daten/weg"));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/lauf.vca");
        ASSERT_TRUE(textfile::writeLines(path, eventWithClassM30()).ok());
        // The event opens while its folder still exists; removing the folder afterwards makes
        // every later save fail.
        ASSERT_TRUE(w.OpenEvent(path));
        // The event's folder disappears: no save can be written.
        ASSERT_TRUE(QDir(folder).removeRecursively());
        // Prompts from opening the event are cleared, so the counters count only notices after the
        // failed save.
        m_services.prompter.clear();

        RawStation station;
        ASSERT_TRUE(station.connectTo(requestPort()));
        // noticesOpen counts notices currently inside the responder; noticesShown counts every
        // notice shown.
        int noticesOpen = 0;
        int noticesShown = 0;
        bool refusedWhileOpen = false;
        // Other prompts pass at once. Inside the save notice, the responder waits for the refusal
        // of the first request, then sends two more requests and waits for each refusal. All three
        // must arrive while the notice is still open.
        m_services.prompter.setResponder([&](const ScriptedPrompter::Prompt& p) {
            if (!p.text.contains(QStringLiteral("konnte nicht gespeichert werden")))
                return MsgResult::Ok;
            ++noticesShown;
            ++noticesOpen;
            // Nobody clicks; meanwhile the refusal comes, and the station sends twice more.
            bool refused = station.waitForReplies(2, 5000);
            station.send(sockettest::registrationRequest(station.clientId(), 8, QStringLiteral("10 km")));
            // The && skips a later wait once one has failed, but the next request is still sent.
            refused = refused && station.waitForReplies(3, 5000);
            station.send(sockettest::registrationRequest(station.clientId(), 8, QStringLiteral("10 km")));
            refused = refused && station.waitForReplies(4, 5000);
            refusedWhileOpen = refusedWhileOpen || refused;
            --noticesOpen;
            return MsgResult::Ok;
        });
        // This first request is the one whose save fails and brings up the notice.
        station.send(sockettest::registrationRequest(station.clientId(), 8, QStringLiteral("10 km")));
        // Up to 20 s, since one notice may block three waits of 5 s each; the test goes on once a
        // notice was shown and has closed again.
        ASSERT_TRUE(waitUntil([&] { return noticesShown > 0 && noticesOpen == 0; }, 20000));
        EXPECT_TRUE(refusedWhileOpen);
        EXPECT_EQ(noticesShown, 1);
        // Four replies: the one from connecting plus three refusals, each checked to be ErrorCode4
        // (i = 1, 2, 3).
        ASSERT_EQ(station.replies.size(), 4);
        for (int i = 1; i < 4; ++i)
            EXPECT_EQ(station.replies.at(i).Antwort, QStringLiteral("ErrorCode4")) << i;
    }

    // A registration sent from a window that is closed before the server refuses it: the refusal
    // says whom it concerns, and the registration window opened since keeps its entry and focus.
    TEST_F(MainWindowNetworkTest, ARefusalForAClosedRegistrationWindowNamesTheRunnerAndLeavesTheNewOne)
    {
        MainWindow& w = create();
        ASSERT_TRUE(waitUntil([&] { return m_services.session.client().ClientID() == 0; }));
        const QString path = m_folder.file(QStringLiteral("Daten/lauf.vca"));
        ASSERT_TRUE(QDir().mkpath(m_folder.file(QStringLiteral("Daten"))));
        QStringList event = eventWithClassM30();
        // The existing participant line is removed, so the event starts without registrations.
        event.removeIf([](const QString& line) { return line.startsWith(QStringLiteral("1;Anna;")); });
        ASSERT_TRUE(textfile::writeLines(path, event).ok());
        ASSERT_TRUE(w.OpenEvent(path));
        w.show();
        // The server answers when the test says.
        sockettest::HeldServer server;
        ASSERT_TRUE(server.listen());
        // The own client is pointed at the held server instead of the window's own server part.
        m_services.session.client().connectToServer("127.0.0.1", server.port());
        ASSERT_TRUE(server.accept(0));
        ASSERT_TRUE(waitUntil([&] { return m_services.session.client().isConnected(); }));
        m_services.prompter.clear();

        // Opens a registration window from the main window and makes it the active window. It then
        // clicks new/add to start an empty entry. It returns nullptr if the window is missing or
        // never becomes active, so callers can assert on it.
        const auto openWindow = [&]() -> ParticipantEntryWindow* {
            QTest::mouseClick(w.m_registrationButton, Qt::LeftButton);
            auto* entry = w.findChild<ParticipantEntryWindow*>();
            if (!entry)
                return nullptr;
            entry->activateWindow();
            if (!QTest::qWaitForWindowActive(entry)
                || !QTest::qWaitFor([&] { return QApplication::activeWindow() == entry; }))
                return nullptr;
            QTest::mouseClick(entry->m_newOrAddButton, Qt::LeftButton);
            return entry;
        };
        // Each field gets focus, takes the keys, and is left with Tab, as a user would leave it.
        const auto type = [](QLineEdit* edit, const QString& text) {
            edit->setFocus();
            QTest::keyClicks(edit, text);
            QTest::keyClick(edit, Qt::Key_Tab);
        };
        // A QPointer turns null when the window is deleted; that is how the test sees the close
        // finish.
        QPointer<ParticipantEntryWindow> first = openWindow();
        ASSERT_TRUE(first);
        type(first->m_startNumberEdit, "12");
        type(first->m_nameEdit, "Berg");
        type(first->m_firstNameEdit, "Eva");
        type(first->m_birthYearEdit, "94");
        // The click lands 8 pixels in from the left, halfway down, on the radio button's indicator
        // side rather than its centre.
        QTest::mouseClick(first->m_maleRadio, Qt::LeftButton, {}, QPoint(8, first->m_maleRadio->height() / 2));
        QTest::keyClick(first->m_maleRadio, Qt::Key_Tab);
        // The second new/add click sends the entry; the held server then has one request and
        // answers none.
        QTest::mouseClick(first->m_newOrAddButton, Qt::LeftButton);
        ASSERT_TRUE(server.waitForRequests(1));
        // Closed while the registration waits for its reply: asked first, "Ja" closes it.
        m_services.prompter.script({ MsgResult::Yes });
        first->close();
        ASSERT_TRUE(waitUntil([&] { return first.isNull(); }));
        // kDropTypedInputQuestion is the only prompt from the close.
        EXPECT_EQ(m_services.prompter.texts(), QStringList { kDropTypedInputQuestion });
        m_services.prompter.clear();

        // The second window gets start number 13 and keeps focus in the name field; focus is
        // checked before the refusal arrives.
        ParticipantEntryWindow* second = openWindow();
        ASSERT_TRUE(second);
        type(second->m_startNumberEdit, "13");
        second->m_nameEdit->setFocus();
        QTest::keyClicks(second->m_nameEdit, "Neu");
        ASSERT_EQ(QApplication::focusWidget(), second->m_nameEdit);

        // The refusal is built by hand: ClientID 0 is the own client, and start number 12 matches
        // the entry sent from the closed window.
        NetzAntwort refusal;
        refusal.Antwort = replies::ErrorCode2.toString();
        refusal.ClientID = 0;
        refusal.Startnummer = 12;
        server.answer(refusal);
        ASSERT_TRUE(waitUntil([&] { return !m_services.prompter.prompts().isEmpty(); }));
        const ScriptedPrompter::Prompt& told = m_services.prompter.prompts().first();
        // The refusal comes as one box with caption "ACHTUNG !". It names the runner of number 12
        // by the names typed in the closed window and carries the refusal message for ErrorCode2.
        EXPECT_EQ(told.caption, QStringLiteral("ACHTUNG !"));
        EXPECT_TRUE(told.text.contains(QStringLiteral("Eva Berg (Startnummer 12)"))) << told.text.toStdString();
        EXPECT_TRUE(told.text.contains(replies::refusalMessage(replies::ErrorCode2))) << told.text.toStdString();
        EXPECT_EQ(m_services.prompter.prompts().size(), 1);
        // The second window keeps its text and focus; the refusal did not touch the open entry.
        EXPECT_EQ(second->m_startNumberEdit->text(), QStringLiteral("13"));
        EXPECT_EQ(second->m_nameEdit->text(), QStringLiteral("Neu"));
        EXPECT_EQ(QApplication::focusWidget(), second->m_nameEdit);
        second->close();
    }

    // A workstation logged on to a server part in a process of its own that serves `event`.
    struct LoggedOnWorkstation {
        TempProgramFolder stationFolder;
        QTemporaryDir serverFolder;
        // path is built from serverFolder, which is declared, and so constructed, before it.
        QString path = serverFolder.filePath(QStringLiteral("lauf.vca"));
        QProcess server;
        TestSession station;
        std::unique_ptr<MainWindow> window;

        // Writes the event, starts the server process on it and logs a new window on to that
        // server, waiting up to 10 s. An ASSERT here only leaves start(), so callers check
        // HasFatalFailure afterwards.
        void start(const QStringList& event)
        {
            ASSERT_TRUE(textfile::writeLines(path, event).ok());
            // The server executable comes from the build macro. A returned port of 0 means it did
            // not start; its error output is then shown.
            const quint16 port = startServerProcess(server, QStringLiteral(VELOCAN_IMPORT_SERVER), { path });
            ASSERT_NE(port, 0) << server.readAllStandardError().toStdString();
            window = std::make_unique<MainWindow>(station.session, stationFolder.path());
            window->show();
            QSignalSpy loggedOn(&window->logOn(), &LogOn::loggedOn);
            window->logOnTo(QStringLiteral("\\\\127.0.0.1"), path, port);
            ASSERT_TRUE(loggedOn.wait(10000));
        }
    };

    // A workstation whose server process goes away says which of its entries the server had not
    // confirmed, or that nothing was pending: never that the last data were lost when the server
    // had stored them.
    TEST(MainWindowLogOn, ALostServerNamesWhatItHadNotConfirmed)
    {
        // Two passes over a fresh workstation and server: one where every registration was
        // confirmed, one with a registration still on its way.
        for (const bool pending : { false, true }) {
            SCOPED_TRACE(pending ? "a registration on its way" : "everything confirmed");
            QStringList event = eventWithClassM30();
            event.removeIf([](const QString& line) { return line.startsWith(QStringLiteral("1;Anna;")); });
            LoggedOnWorkstation ws;
            ws.start(event);
            // A failed ASSERT inside start() only left that function, so the test stops here
            // itself.
            if (HasFatalFailure())
                return;
            QProcess& server = ws.server;
            TestSession& station = ws.station;
            MainWindow& w = *ws.window;
            // The registration button is enabled once the served event has arrived on the
            // workstation.
            ASSERT_TRUE(waitUntil([&] { return w.m_registrationButton->isEnabled(); }));
            QTest::mouseClick(w.m_registrationButton, Qt::LeftButton);
            auto* entry = w.findChild<ParticipantEntryWindow*>();
            ASSERT_TRUE(entry);
            entry->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(entry));
            ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == entry; }));
            // Starts a new entry, fills start number, name, first name and year, each left with
            // Tab, picks the male option and clicks new/add to send.
            const auto typeRunner = [entry](const QString& bib, const QString& name) {
                QTest::mouseClick(entry->m_newOrAddButton, Qt::LeftButton);
                for (const auto& [edit, text] : { std::pair { entry->m_startNumberEdit, bib },
                         std::pair { entry->m_nameEdit, name }, std::pair { entry->m_firstNameEdit, QString("Eva") },
                         std::pair { entry->m_birthYearEdit, QString("94") } }) {
                    edit->setFocus();
                    QTest::keyClicks(edit, text);
                    QTest::keyClick(edit, Qt::Key_Tab);
                }
                QTest::mouseClick(entry->m_maleRadio, Qt::LeftButton, {}, QPoint(8, entry->m_maleRadio->height() / 2));
                QTest::keyClick(entry->m_maleRadio, Qt::Key_Tab);
                QTest::mouseClick(entry->m_newOrAddButton, Qt::LeftButton);
            };
            // Berg is stored and confirmed: the window is emptied for the next runner.
            typeRunner(QStringLiteral("12"), QStringLiteral("Berg"));
            // The entry is confirmed once the window stops waiting for a reply and has emptied its
            // name field.
            ASSERT_TRUE(waitUntil([&] { return !entry->waitingForReply(); }));
            ASSERT_TRUE(entry->m_nameEdit->text().isEmpty()) << qPrintable(station.prompter.texts().join(u'\n'));
            if (pending) {
                // The server stops answering; Kurz goes out and is not confirmed.
                ::kill(static_cast<pid_t>(server.processId()), SIGSTOP);
                typeRunner(QStringLiteral("13"), QStringLiteral("Kurz"));
                ASSERT_TRUE(waitUntil([&] { return station.session.client().requestsInFlight() == 1; }));
            }
            // Cleared so the texts checked below come only from losing the server.
            station.prompter.clear();
            // QProcess::kill sends SIGKILL on Unix, which ends the process even while it is
            // stopped.
            server.kill();
            server.waitForFinished(10000);

            ASSERT_TRUE(waitUntil([&] {
                return !station.prompter.texts()
                            .filter(QStringLiteral("Die Verbindung zum Server ist ausgefallen. Bitte "
                                                   "beenden Sie Velocan."))
                            .isEmpty();
            }));
            // The first message with the lost-server sentence is the one inspected.
            const QString told = station.prompter.texts().filter(QStringLiteral("Bitte beenden Sie Velocan.")).first();
            // The message must not claim lost data or name the confirmed runner of number 12. It
            // names the pending registration of number 13, or says nothing was pending.
            EXPECT_FALSE(told.contains(QStringLiteral("Daten wurden nicht gespeichert"))) << told.toStdString();
            EXPECT_FALSE(told.contains(QStringLiteral("Berg"))) << told.toStdString();
            if (pending)
                EXPECT_TRUE(told.contains(QStringLiteral("Die Anmeldung von Eva Kurz (Startnummer 13)")))
                    << told.toStdString();
            else
                EXPECT_TRUE(told.contains(QStringLiteral("es stand nichts aus"))) << told.toStdString();
            // The client records that its connection was lost.
            EXPECT_TRUE(station.session.client().VerbindungVerloren());
            entry->close();
        }
    }

    // The server process of a workstation goes away while its manual capture is open: the lost
    // connection is said in the capture window, where it stays until read, and no box takes the
    // keys; the next number typed goes into the number field. Closed, the capture window takes
    // nothing more: the next thing the program says on its own is a box again.
    TEST(MainWindowLogOn, ALostServerIsSaidInTheCaptureWindowNotInABox)
    {
        LoggedOnWorkstation ws;
        ws.start(eventWithClassM30());
        if (HasFatalFailure())
            return;
        QProcess& server = ws.server;
        TestSession& station = ws.station;
        MainWindow& w = *ws.window;
        // The capture button is enabled once the workstation has the event.
        ASSERT_TRUE(waitUntil([&] { return w.m_captureButton->isEnabled(); }));
        QTest::mouseClick(w.m_captureButton, Qt::LeftButton);
        QAbstractButton* manual = nullptr;
        // The manual option is found by its label, including the "&" shortcut marker.
        for (QAbstractButton* b : w.m_chooserGroup->findChildren<QAbstractButton*>())
            if (b->text() == u"&manuelle Ergebniseingabe")
                manual = b;
        ASSERT_NE(manual, nullptr);
        QTest::mouseClick(manual, Qt::LeftButton);
        // "Next" opens the manual capture window, which the test then makes active.
        QTest::mouseClick(w.m_nextButton, Qt::LeftButton);
        QPointer<ManualEntryWindow> capture = w.findChild<ManualEntryWindow*>();
        ASSERT_TRUE(capture);
        capture->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(capture));
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == capture; }));
        // Focus starts in the start number field; the test checks later that it is still there
        // after the loss.
        QTest::mouseClick(capture->m_startNumberEdit, Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), capture->m_startNumberEdit);
        // Cleared so any box caused by the loss would show up.
        station.prompter.clear();

        server.kill();
        server.waitForFinished(10000);
        const QString lost = QStringLiteral("Die Verbindung zum Server ist ausgefallen. Bitte beenden Sie Velocan.");
        // The lost-server sentence must reach the capture window's notice list; on failure the
        // prompter's texts are printed.
        ASSERT_TRUE(waitUntil([&] { return !capture->m_notices->texts().filter(lost).isEmpty(); }))
            << qPrintable(station.prompter.texts().join(u'|'));
        // No box was shown and no modal widget is open, so the keys still reach the capture
        // window.
        EXPECT_TRUE(station.prompter.texts().isEmpty()) << qPrintable(station.prompter.texts().join(u'|'));
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        // The keys go to whatever has focus; they must land in the start number field.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("12"));
        EXPECT_EQ(capture->m_startNumberEdit->text(), u"12");

        // Closed, the window says nothing more: a late word of the program is a box again.
        capture->close();
        // Pending deferred deletions are processed, so a window closed with deleteLater is gone
        // before the next notice is sent.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // With the capture window gone, a program notice is expected to come as a box again.
        station.session.programNotices().tell(QStringLiteral("Nachricht"), MsgType::Warning);
        EXPECT_EQ(station.prompter.texts(), QStringList { QStringLiteral("Nachricht") });
    }

    // The server process stops while the manual capture sends runner 1's time, and then goes away:
    // the lost connection is said with what the station's list of results keeps and sends once the
    // server is back; never "es stand nichts aus" beside the capture's notice that the time was not
    // confirmed, nor as data lost that must be typed again.
    TEST(MainWindowLogOn, ALostServerNamesWhatTheListOfResultsKeeps)
    {
        LoggedOnWorkstation ws;
        ws.start(eventWithClassM30());
        if (HasFatalFailure())
            return;
        MainWindow& w = *ws.window;
        ASSERT_TRUE(waitUntil([&] { return w.m_captureButton->isEnabled(); }));
        QTest::mouseClick(w.m_captureButton, Qt::LeftButton);
        for (QAbstractButton* b : w.m_chooserGroup->findChildren<QAbstractButton*>())
            if (b->text() == u"&manuelle Ergebniseingabe")
                QTest::mouseClick(b, Qt::LeftButton);
        QTest::mouseClick(w.m_nextButton, Qt::LeftButton);
        QPointer<ManualEntryWindow> capture = w.findChild<ManualEntryWindow*>();
        ASSERT_TRUE(capture);
        // A 300 ms reply timeout makes the capture's "not confirmed" notice come quickly once the
        // server is frozen.
        capture->setReplyTimeoutMs(300);
        capture->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(capture));
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == capture; }));
        QTest::mouseClick(capture->m_startNumberEdit, Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), capture->m_startNumberEdit);

        // kill returns 0 when the stop signal was delivered.
        ASSERT_EQ(::kill(static_cast<pid_t>(ws.server.processId()), SIGSTOP), 0);
        // The keys are start number "1", Return, a time typed as digits, Return. Each character
        // goes to the widget that has focus at that moment, so input follows focus as Return moves
        // it.
        for (const QString& keys :
            { QStringLiteral("1"), QStringLiteral("\n"), QStringLiteral("041123"), QStringLiteral("\n") })
            for (QChar c : keys) {
                if (c == u'\n')
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                else
                    QTest::keyClicks(QApplication::focusWidget(), QString(c));
            }
        // "Startnummer 1 " ends with a space, so it matches number 1 and not, for example, 12.
        ASSERT_TRUE(waitUntil([&] { return !capture->m_notices->texts().filter("Startnummer 1 ").isEmpty(); }))
            << qPrintable(capture->m_notices->texts().join(u'|'));
        // The server is killed only after the time was left unconfirmed.
        ws.server.kill();
        ws.server.waitForFinished(10000);
        const QString lost = QStringLiteral("Die Verbindung zum Server ist ausgefallen.");
        ASSERT_TRUE(waitUntil([&] { return !capture->m_notices->texts().filter(lost).isEmpty(); }))
            << qPrintable(capture->m_notices->texts().join(u'|'));
        // The lost-server notice must say that number 1 is kept ("gesichert"), without "es stand
        // nichts aus" and without calling it unsaved.
        const QString told = capture->m_notices->texts().filter(lost).first();
        EXPECT_FALSE(told.contains("es stand nichts aus")) << qPrintable(told);
        EXPECT_FALSE(told.contains("gelten als nicht gespeichert")) << qPrintable(told);
        EXPECT_TRUE(told.contains("der Startnummer 1") && told.contains("gesichert")) << qPrintable(told);
        capture->close();
    }

    // Another program holds the request port: the station cannot serve, and says so at start
    // instead of failing every registration later for want of a connection.
    TEST_F(MainWindowNetworkTest, ATakenRequestPortIsReportedAtStart)
    {
        QTcpServer other;
        // Another listener takes a free port on localhost, and the session is told to use that
        // port for requests.
        ASSERT_TRUE(other.listen(QHostAddress::LocalHost));
        NetworkPorts ports = m_services.session.networkPorts();
        ports.requests = other.serverPort();
        m_services.session.setNetworkPorts(ports);

        // The window is built directly, not with create(), so its start-up notice is not cleared.
        MainWindow w(m_services.session, m_folder.path());
        EXPECT_FALSE(m_services.session.serverSockets().isListening(ServerPort::Requests));
        // The expected text comes from the window's own static function, fed with the taken port
        // and the reason.
        const QString expected = MainWindow::requestPortUnavailableText(
            other.serverPort(), QStringLiteral("ein anderes Programm benutzt ihn bereits"));
        // Exactly one such notice, printed with all notices on failure.
        EXPECT_EQ(m_services.prompter.notices().count(expected), 1)
            << qPrintable(m_services.prompter.notices().join(u'\n'));
        // The notice names the port, the "[Netzwerk]" section and the "Anfrageport" key.
        EXPECT_TRUE(expected.contains(QStringLiteral("Der Anfrageport %1 ").arg(other.serverPort())));
        EXPECT_TRUE(expected.contains(QStringLiteral("[Netzwerk]")));
        EXPECT_TRUE(expected.contains(QStringLiteral("„Anfrageport“")));
        // Nothing of the other program's was taken for the station's own server.
        EXPECT_FALSE(other.hasPendingConnections());
        // A taken port is reported but does not count as a failed start-up.
        EXPECT_FALSE(w.startupFailed());
    }

    TEST_F(MainWindowNetworkTest, AFailedLogOnLeavesASingleStationServingItself)
    {
        MainWindow& w = create();
        ASSERT_TRUE(waitUntil([&] { return m_services.session.client().ClientID() == 0; }));
        // The probe listens only inside this block and closes at its end, so nothing listens on
        // deadPort and the log-on fails.
        quint16 deadPort = 0;
        {
            QTcpServer probe;
            ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
            deadPort = probe.serverPort();
        }
        QSignalSpy failed(&w.logOn(), &LogOn::failed);
        // The event file does not exist; the failure comes from the closed port.
        w.logOnTo(QStringLiteral("\\\\127.0.0.1"), m_folder.file(QStringLiteral("Daten/x.vca")), deadPort);
        // Checked right after logOnTo: while connecting, SpeedButton1 is off.
        EXPECT_FALSE(enabled("SpeedButton1")); // while connecting
        ASSERT_TRUE(failed.wait(10000));
        // After the failure the station is back to Einzelplatz and still serves itself. The own
        // client gets ID 0 again, the commands are enabled and status panel 0 is empty.
        EXPECT_EQ(m_services.state().Netzmodus, NetworkRole::Einzelplatz);
        EXPECT_TRUE(m_services.session.serverSockets().isListening(ServerPort::Requests));
        ASSERT_TRUE(waitUntil([&] { return m_services.session.client().ClientID() == 0; }));
        for (const char* name : { "SpeedButton1", "SpeedButton7", "Neu1" })
            EXPECT_TRUE(enabled(name)) << name;
        EXPECT_TRUE(w.statusPanel(0)->text().isEmpty());
    }

    // Escape during the search for servers ends the search, not the window with the file typed;
    // then Escape is the window's "Abbruch".
    TEST_F(MainWindowNetworkTest, EscapeDuringTheServerSearchEndsOnlyTheSearch)
    {
        create();
        // The server choice is built on the session and the window's discovery.
        ServerLogonWindow choice(m_services.session, m_window->discovery());
        choice.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&choice));
        QTest::mouseClick(choice.m_eventFileEdit, Qt::LeftButton);
        QTest::keyClicks(choice.m_eventFileEdit, "lauf.vca");
        QTest::mouseClick(choice.m_searchButton, Qt::LeftButton);
        // The search panel is found by its object name and must be visible while searching.
        auto* searching = choice.findChild<QWidget*>(QStringLiteral("PopUpPanel3"));
        ASSERT_TRUE(searching && searching->isVisible());
        // The first Escape only hides the search panel; the window and the typed file stay.
        QTest::keyClick(choice.m_eventFileEdit, Qt::Key_Escape);
        EXPECT_FALSE(searching->isVisible());
        EXPECT_TRUE(choice.isVisible());
        EXPECT_EQ(choice.m_eventFileEdit->text(), "lauf.vca");
        // The second Escape closes the window as rejected.
        QTest::keyClick(choice.m_eventFileEdit, Qt::Key_Escape);
        EXPECT_FALSE(choice.isVisible());
        EXPECT_EQ(choice.result(), QDialog::Rejected);
    }

    TEST_F(MainWindowNetworkTest, TheServerChoiceWantsAServerAndAnExistingFile)
    {
        create();
        ServerLogonWindow choice(m_services.session, m_window->discovery());
        // After scanning, the box shows kBitteWaehlen and OK stays off.
        choice.ScanningVelocanNetwork();
        EXPECT_EQ(choice.m_serverBox->currentText(), ServerLogonWindow::kBitteWaehlen);
        EXPECT_FALSE(choice.m_okButton->isEnabled());

        // leaveEventFile is called as when focus leaves the field; a missing file brings one
        // message and keeps OK off.
        choice.m_eventFileEdit->setText(m_folder.file(QStringLiteral("Daten/fehlt.vca")));
        choice.leaveEventFile();
        EXPECT_EQ(
            m_services.prompter.texts(), QStringList { QStringLiteral("Die angegebene Datei ist nicht vorhanden!") });
        EXPECT_FALSE(choice.m_okButton->isEnabled());

        // With an existing file, OK is enabled, but confirming is refused with a request to choose
        // a server while the box still shows kBitteWaehlen.
        const QString path = m_folder.file(QStringLiteral("Daten/lauf.vca"));
        ASSERT_TRUE(textfile::writeLines(path, eventLines()).ok());
        choice.m_eventFileEdit->setText(path);
        choice.leaveEventFile();
        EXPECT_TRUE(choice.m_okButton->isEnabled());
        choice.confirmChoice();
        EXPECT_EQ(m_services.prompter.texts().last(),
            QStringLiteral("Bitte wählen Sie den Server-PC, mit dem Sie sich verbinden möchten, aus."));
        EXPECT_NE(choice.result(), QDialog::Accepted);

        // Once a server name is typed, the same confirm accepts.
        choice.m_serverBox->setEditText(QStringLiteral("\\\\SERVER"));
        choice.confirmChoice();
        EXPECT_EQ(choice.result(), QDialog::Accepted);
    }

    // The server named and an existing event file typed into the path: "&OK" takes it at once by
    // its key, without leaving the path first, and its letter never lands in the path.
    TEST_F(MainWindowNetworkTest, TheServerChoiceTakesATypedPathWithAltO)
    {
        create();
        const QString path = m_folder.file(QStringLiteral("Daten/lauf.vca"));
        ASSERT_TRUE(textfile::writeLines(path, eventLines()).ok());
        ServerLogonWindow choice(m_services.session, m_window->discovery());
        choice.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&choice));
        // The server name is typed into the box, then the path into the file field without leaving
        // it.
        choice.m_serverBox->setFocus();
        QTest::keyClicks(choice.m_serverBox, QStringLiteral("\\\\SERVER"));
        QTest::mouseClick(choice.m_eventFileEdit, Qt::LeftButton);
        QTest::keyClicks(choice.m_eventFileEdit, path);
        // Alt+O while the path field has focus leaves the path unchanged: no "o" is appended.
        QTest::keyClick(choice.m_eventFileEdit, Qt::Key_O, Qt::AltModifier);
        EXPECT_EQ(choice.m_eventFileEdit->text(), path);
        // A button's key presses it as a click does, a moment later.
        EXPECT_TRUE(QTest::qWaitFor([&choice] { return choice.result() == QDialog::Accepted; }));
        // No message came, so the file check passed without the field ever being left.
        EXPECT_TRUE(m_services.prompter.texts().isEmpty()) << qPrintable(m_services.prompter.texts().join('|'));
    }

} // namespace
} // namespace velocan::test
