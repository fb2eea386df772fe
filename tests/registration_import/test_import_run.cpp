// Number lists, the set-up checks and the import run against the station's own server part on
// 127.0.0.1: accepted, refused and unanswered rows, the event file and the starter database.
#include "core/network/client_part.h"
#include "core/network/server_sockets.h"
#include "core/starter_database.h"
#include "registration/import/import_run.h"
#include "tests/network/socket_station.h"
#include "tests/registration_import/import_fixture.h"
#include "tests/support/event_server.h"
#include "tests/support/test_session.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>

namespace velocan::test {
namespace {

    using namespace registrationimport;
    using sockettest::waitUntil;

    // The six headings that every grid here starts with.
    const QStringList kFixed { kName, kVorname, kVerein, kGeburtsjahr, kGeschlecht, kStrecke };

    // Builds a grid of kFixed plus the extra headings. Rows are numbered from 1 in the order
    // given, as readRows would number them.
    ImportGrid grid(const QStringList& extra, const QList<QStringList>& rows)
    {
        ImportGrid g;
        g.headings = kFixed + extra;
        for (const QStringList& r : rows)
            g.rows.append(g.makeRow(static_cast<int>(g.rows.size()) + 1, r));
        return g;
    }

    // NumberList::check refuses a list with a non-numeric entry. It gives NichtAufsteigend both
    // for a number that does not rise above the one before it and for a list starting with 0.
    TEST(NumberList, RejectedFilesAndAssignment)
    {
        EXPECT_EQ(NumberList::check({ "5", "x" }), runmessages::DateiUngueltig);
        EXPECT_EQ(NumberList::check({ "5", "5" }), runmessages::NichtAufsteigend);
        EXPECT_EQ(NumberList::check({ "0", "1" }), runmessages::NichtAufsteigend);
        EXPECT_TRUE(NumberList::check({ "5", "6", "150" }).isEmpty());

        const QStringList event = fixtureLines("aktuell.vca");
        // With ranges: each number goes to the competition whose range holds it; 100 and 200 are taken.
        NumberList ranged = NumberList::fromFile({ "99", "100", "103", "104", "200", "201", "500" }, event, true);
        EXPECT_EQ(ranged.size(), 5);
        EXPECT_EQ(ranged.takeFor("5K"), 201);
        EXPECT_EQ(ranged.takeFor("10K"), 103);
        EXPECT_EQ(ranged.takeFor("10K"), 104);
        // The 10K range holds no more numbers. The two that are left, 99 and 500, lie outside the
        // 5K and 10K ranges.
        EXPECT_FALSE(ranged.takeFor("10K"));
        EXPECT_FALSE(ranged.takeFor("5K"));
        EXPECT_EQ(ranged.size(), 2);

        // Without ranges: numbers below the first are dropped.
        NumberList plain = NumberList::fromFile({ "3", "7", "8", "9", "12" }, event, false);
        EXPECT_EQ(plain.size(), 4);
        // takeFrom removes and returns the smallest remaining number at or above its argument. It
        // gives 9 and then 12, and then nothing, even though 7 and 8 are still in the list.
        EXPECT_EQ(plain.takeFrom(9), 9);
        EXPECT_EQ(plain.takeFrom(9), 12);
        EXPECT_FALSE(plain.takeFrom(9));
    }

    // These checks run on the grid and options alone and return a message before any request is
    // sent.
    TEST(ImportSetUp, NumberChecksBeforeAnythingIsSent)
    {
        const QStringList event = fixtureLines("aktuell.vca");
        RunOptions consecutive;
        const ImportGrid oneRow = grid({}, { { "A", "a", "", "1994", "m", "5K" } });
        // Numbering in sequence without a first number is refused with ErsteNummer.
        EXPECT_EQ(checkNumberSetUp(oneRow, consecutive, event), runmessages::ErsteNummer);
        consecutive.firstNumber = "500";
        EXPECT_TRUE(checkNumberSetUp(oneRow, consecutive, event).isEmpty());

        RunOptions ranges;
        ranges.useRanges = true;
        QList<QStringList> rows(3, QStringList { "A", "a", "", "1994", "m", "5K" });
        // Three 5K rows with ranges are too many for the 5K range, while two rows fit.
        const QString tooMany = checkNumberSetUp(grid({}, rows), ranges, event);
        EXPECT_TRUE(tooMany.startsWith("Über 5K haben mehr Teilnehmer gemeldet")) << tooMany.toStdString();
        rows.removeLast();
        EXPECT_TRUE(checkNumberSetUp(grid({}, rows), ranges, event).isEmpty());

        QStringList broken = event;
        // Shortening the 5K line of the event breaks its ranges, so the check answers
        // KreiseFalsch.
        broken[broken.indexOf("5K;200;202;201;")] = "5K;200;";
        EXPECT_EQ(checkNumberSetUp(grid({}, rows), ranges, broken), runmessages::KreiseFalsch);

        ranges.typedNumbers = true;
        // With typed numbers the ranges are not used, so the broken event line passes.
        EXPECT_TRUE(checkNumberSetUp(grid({}, rows), ranges, broken).isEmpty());

        // First number 200 is refused and 201 is accepted, matching 200 being taken in the list
        // test above.
        EXPECT_TRUE(checkFirstNumber("200", event).startsWith("Bitte korrigieren"));
        EXPECT_TRUE(checkFirstNumber("201", event).isEmpty());
    }

    TEST(ImportRequest, RowBecomesHinzufuegen)
    {
        const QStringList event = fixtureLines("aktuell.vca");
        RunOptions o;
        o.currentYear = kYear;
        const ImportGrid g = grid({ kStartgeld, kBundesland, kUrkunde, "[1]", "[1001]" },
            { { "Ober", "Olga", "LG Nord", "1992", "w", "10K", "-05,00", "BR", "x", "x", "" },
                { "Kind", "Kai", "", "1920", "m", "10K", "", "", "", "", "" } });
        // Builds the Hinzufuegen request for row 0. The client ID 3 and the start number -2 are
        // passed into the request unchanged.
        const RowRequest r = rowRequest(g, 0, o, event, 3, -2);
        ASSERT_TRUE(r.request);
        EXPECT_EQ(r.request->Befehl, "Hinzufuegen");
        EXPECT_EQ(r.request->ClientID, 3);
        EXPECT_EQ(r.request->Startnummer, -2);
        // The class W30 is derived from 1992, "w" and kYear.
        EXPECT_EQ(r.request->Altersklasse, "W30");
        // The fee field holds the amount without its sign, followed by the cell text in braces. An
        // empty fee gives "00,00{00,00}".
        EXPECT_EQ(r.request->Startgeld, "05,00{-05,00}");
        // The state code "BR" gives index 4, as stateIndexOfCode does.
        EXPECT_EQ(r.request->Bundesland, 4);
        EXPECT_EQ(r.request->Urkunde, 1);
        // Only the ticked scoring column "[1]" appears, followed by "$". The empty "[1001]" cell
        // is left out.
        EXPECT_EQ(r.request->Sonderwertungen, "[1]$");
        EXPECT_EQ(r.request->LKZ, "GER");
        EXPECT_EQ(r.person.genus, 0);

        // No class can be found for 1920, so there is no request, and the error names the person.
        const RowRequest none = rowRequest(g, 1, o, event, 3, -2);
        EXPECT_FALSE(none.request);
        EXPECT_TRUE(none.error.startsWith("Die Altersklasse von Kai Kind konnte nicht bestimmt werden."));

        const ImportGrid bare = grid({}, { { "Ober", "Olga", "", "1992", "w", "10K" } });
        EXPECT_EQ(rowRequest(bare, 0, o, event, 0, 150).request->Startgeld, "00,00{00,00}");
    }

    // Each test writes aktuell.vca into a temporary directory as lauf.vca, and the session's
    // document adopts it. Everything the server stores goes to this copy, which participantsIn
    // reads back.
    class ImportRunTest : public ::testing::Test {
    protected:
        QTemporaryDir m_dir;
        TestSession t;
        QString m_path;

        void SetUp() override
        {
            ASSERT_TRUE(m_dir.isValid());
            m_path = m_dir.filePath("lauf.vca");
            const QStringList lines = fixtureLines("aktuell.vca");
            ASSERT_TRUE(textfile::writeLines(m_path, lines));
            t.document().adopt(m_path, lines, {});
        }
        // The session's own server listens, and its own client connects to it. Waiting for
        // ClientID 0 makes sure the connection has been set up before rows are sent.
        void serve()
        {
            ServerSockets& sockets = t.session.serverSockets();
            ASSERT_TRUE(sockets.listen(ServerPort::Requests));
            t.session.client().connectToServer("localhost", sockets.serverPort(ServerPort::Requests));
            ASSERT_TRUE(waitUntil([&] { return t.session.client().ClientID() == 0; }));
        }
        // Starts an ImportRun and spins the event loop until finished has fired exactly once,
        // waiting at most 10 seconds. The summary is returned even when the wait failed.
        RunSummary run(const ImportGrid& g, const RunOptions& o, NumberList* list = nullptr)
        {
            ImportRun importRun(t.session);
            int finished = 0;
            QObject::connect(&importRun, &ImportRun::finished, [&finished] { ++finished; });
            EXPECT_TRUE(importRun.start(g, o, list));
            EXPECT_TRUE(waitUntil([&] { return finished == 1; }, 10000));
            return importRun.summary();
        }
    };

    TEST_F(ImportRunTest, AcceptedAndRefusedRowsReachFileAndDatabase)
    {
        serve();
        // The database lives in the temporary directory and passes to the session only after the
        // known person is stored.
        auto owned = std::make_unique<StarterDatabase>(StarterDatabase::defaultPath(m_dir.path() + "/"));
        StarterDatabase& db = *owned;
        ASSERT_TRUE(db.CreateDataBase()) << db.lastError().toStdString();
        Starter known;
        known.famname = "MÜLLER";
        known.vorname = "max";
        known.gebjahr = 1994;
        known.verein = "Alter Verein";
        known.genus = 1;
        known.jahr = 2020;
        ASSERT_TRUE(db.insertStarter(known));
        t.session.setDatabase(std::move(owned));

        RunOptions o;
        o.currentYear = kYear;
        o.useRanges = true;
        const ImportGrid g = grid({},
            {
                { "Müller", "Max", "LG Nord", "1994", "m", "10K" },
                { "Dreher", "Dana", "Neuer Club", "2012", "w", "5K" },
                { "Graf", "Gert", "", "1970", "m", "5K" }, // M40: refused (ErrorCode1)
            });
        // With ranges, Müller gets 102 from the 10K range and Dreher gets 201 from the 5K range,
        // as the file lines below show.
        const RunSummary s = run(g, o);
        EXPECT_EQ(s.accepted, 2);
        ASSERT_EQ(s.failed.size(), 1);
        EXPECT_EQ(s.failed.at(0).texts().at(0), "Graf");

        // The lines are read from the file on disk, so they prove the accepted rows were written
        // there.
        const QStringList lines = participantsIn(m_path);
        EXPECT_TRUE(lines.filter(QRegularExpression("^102;Max;Müller;LG Nord;1994;10K;M30;")).size() == 1)
            << lines.join('\n').toStdString();
        EXPECT_TRUE(lines.filter(QRegularExpression("^201;Dana;Dreher;Neuer Club;2012;5K;WJ;")).size() == 1);
        EXPECT_TRUE(lines.filter("Graf").isEmpty());

        // The end message comes after the last reply and counts both.
        const QString end = t.prompter.texts().last();
        EXPECT_TRUE(end.startsWith(runmessages::Fehler)) << end.toStdString();
        EXPECT_TRUE(end.contains("Importiert: 2, nicht importiert: 1"));

        // The known person was found without regard to case and updated, not inserted again.
        const std::optional<Starter> max = t.session.database().findStarter("Müller", "Max", 1994);
        ASSERT_TRUE(max);
        EXPECT_EQ(max->verein, "LG Nord");
        EXPECT_EQ(max->jahr, kYear);
        EXPECT_TRUE(t.session.database().findStarter("Dreher", "Dana", 2012));
        EXPECT_FALSE(t.session.database().findStarter("Graf", "Gert", 1970)) << "refused rows are not stored";
        ASSERT_TRUE(t.session.database().SelectStarter());
        // Exactly two entries: Müller updated and Dreher inserted.
        EXPECT_EQ(t.session.database().starterList().rowCount(), 2);
    }

    TEST_F(ImportRunTest, NumbersFromAListAndTypedNumbers)
    {
        serve();
        RunOptions o;
        o.currentYear = kYear;
        o.storeInDatabase = false;
        o.numbering = Numbering::FromList;
        o.firstNumber = "1";
        // The list is checked against the event lines held by the session's document.
        NumberList list = NumberList::fromFile({ "7", "40", "41" }, t.document().Wettkampfdatei(), false);
        const RunSummary s
            = run(grid({},
                      { { "Alpha", "A", "", "1994", "m", "10K" }, { "Beta", "B", "", "1994", "m", "10K" },
                          { "Gamma", "C", "", "1994", "m", "10K" } }),
                o, &list);
        // Only 40 and 41 are given to rows; the list holds no usable number for the third row.
        EXPECT_EQ(s.accepted, 2);
        EXPECT_EQ(s.failed.size(), 1) << "the list had no number left for the third row";
        const QStringList lines = participantsIn(m_path);
        EXPECT_EQ(lines.filter(QRegularExpression("^(40;A;Alpha|41;B;Beta);")).size(), 2);

        RunOptions typed;
        typed.currentYear = kYear;
        typed.storeInDatabase = false;
        typed.typedNumbers = true;
        // The start number comes from the row's own Startnummer column instead of from a sequence
        // or list.
        const RunSummary s2 = run(grid({ kStartnummer }, { { "Delta", "D", "", "1994", "m", "10K", "7" } }), typed);
        EXPECT_EQ(s2.accepted, 0) << "number 7 is taken: the server refuses";
        EXPECT_EQ(s2.failed.size(), 1);
    }

    TEST_F(ImportRunTest, NoReplyFailsTheRowAndTheRunGoesOn)
    {
        // A server that accepts the connection and never answers.
        QTcpServer silent;
        // The server listens and accepts the connection but never reads or answers, so every
        // request waits for its reply time.
        ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
        t.session.client().connectToServer("127.0.0.1", silent.serverPort());
        // Waits until the connection is pending at the silent server, so the rows go out over an
        // established connection instead of failing as not sent.
        ASSERT_TRUE(waitUntil([&] { return t.session.client().isConnected() && silent.hasPendingConnections(); }));
        RunOptions o;
        o.currentYear = kYear;
        o.firstNumber = "500";
        // Each row fails after 200 ms without a reply, and the run goes on to the next row instead
        // of stopping.
        o.replyTimeoutMs = 200;
        const RunSummary s
            = run(grid({}, { { "Alpha", "A", "", "1994", "m", "10K" }, { "Beta", "B", "", "1994", "m", "10K" } }), o);
        EXPECT_EQ(s.accepted, 0);
        EXPECT_EQ(s.failed.size(), 2);
        EXPECT_TRUE(t.prompter.texts().last().contains("Importiert: 0, nicht importiert: 2"));
    }

    // The first row is refused, and its message stays open longer than the waiting time while
    // the user reads it: the other rows' replies have come meanwhile and count as stored, none as
    // unanswered and none late; only the refused row goes back to the grid, and importing it again
    // registers nobody twice.
    TEST_F(ImportRunTest, AMessageReadLongerThanTheWaitingTimeLeavesEveryOtherRowStored)
    {
        serve();
        // Enough rows that replies keep arriving while the message about the first refusal is
        // still open.
        constexpr int kRows = 21;
        QList<QStringList> rows;
        for (int i = 0; i < kRows; ++i)
            rows.append({ QStringLiteral("Name%1").arg(i), "V", "", "1994", "m", "10K" });
        RunOptions o;
        o.currentYear = kYear;
        o.storeInDatabase = false;
        o.firstNumber = "101"; // taken by Clara Czerny: the first row is refused
        o.replyTimeoutMs = 1000;
        // Every message is read for 1.5 seconds, in an event loop of its own as a box has.
        t.prompter.setResponder([](const ScriptedPrompter::Prompt&) {
            QElapsedTimer reading;
            reading.start();
            while (reading.elapsed() < 1500)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            return MsgResult::Ok;
        });
        // Another window's message is open too while the rows are on their way.
        const QString other = QStringLiteral("Ein anderes Fenster meldet etwas.");
        // This notice from another window opens first, so it is the first of the prompter's texts.
        QTimer::singleShot(1, [&] { t.session.prompter().notice(other); });
        const RunSummary s = run(grid({}, rows), o);
        EXPECT_EQ(s.accepted, kRows - 1);
        EXPECT_TRUE(s.unanswered.isEmpty()) << s.unanswered.size();
        ASSERT_EQ(s.failed.size(), 1);
        EXPECT_EQ(s.failed.at(0).texts().at(0), "Name0");
        QStringList lines = participantsIn(m_path);
        for (int i = 1; i < kRows; ++i)
            EXPECT_EQ(lines.filter(QStringLiteral(";V;Name%1;").arg(i)).size(), 1) << i;
        EXPECT_TRUE(lines.filter(";V;Name0;").isEmpty());
        // One message of the run, at the end, that says why the row was refused.
        ASSERT_EQ(t.prompter.texts().size(), 2) << t.prompter.texts().join("\n---\n").toStdString();
        EXPECT_EQ(t.prompter.texts().first(), other);
        EXPECT_TRUE(t.prompter.texts().last().contains("Importiert: 20, nicht importiert: 1"));
        EXPECT_TRUE(t.prompter.texts().last().contains(replies::refusalMessage(replies::ErrorCode2)))
            << t.prompter.texts().last().toStdString();

        // The refused row imported again: it alone is added.
        t.prompter.setResponder({});
        // A grid with only the fixed headings that takes back the failed rows, as the window does
        // after a run.
        ImportGrid again = grid({}, {});
        again.rows = s.failed;
        // 150 is free, so the refused row is accepted this time.
        o.firstNumber = "150";
        const RunSummary s2 = run(again, o);
        EXPECT_EQ(s2.accepted, 1);
        lines = participantsIn(m_path);
        // Exactly kRows participant names in total, so no row of the first run was added a second
        // time.
        EXPECT_EQ(lines.filter(QRegularExpression(";V;Name\\d+;")).size(), kRows);
        EXPECT_EQ(lines.filter(QRegularExpression("^150;V;Name0;")).size(), 1);
    }

    // The server process is killed in the middle of a pipelined import. Every row it confirmed
    // was saved before the confirmation and is in the event file after a restart; the rest are
    // reported as unanswered or not sent and go back to the grid.
    TEST_F(ImportRunTest, RowsConfirmedBeforeTheServerIsKilledSurviveIt)
    {
        QProcess server;
        // Runs the server program on the copied event file. The port it prints is returned, or 0
        // when it failed to start.
        const quint16 port = startServerProcess(server, QStringLiteral(VELOCAN_IMPORT_SERVER), { m_path });
        ASSERT_NE(port, 0) << server.readAllStandardError().toStdString();
        // A station of its own to that server process: its first workstation.
        t.session.client().connectToServer("127.0.0.1", port);
        // The server in the other process gives this station ClientID 1.
        ASSERT_TRUE(waitUntil([&] { return t.session.client().ClientID() == 1; }));

        constexpr int kRows = 3000;
        QList<QStringList> rows;
        for (int i = 0; i < kRows; ++i)
            rows.append({ QStringLiteral("Zeile%1").arg(i, 4, 10, QChar(u'0')), "Z", "", "1994", "m", "10K" });
        RunOptions o;
        o.currentYear = kYear;
        o.firstNumber = "1000";
        o.storeInDatabase = false;
        o.replyTimeoutMs = 5000;
        ImportRun importRun(t.session);
        bool killed = false;
        bool finished = false;
        // After at least 500 replies have been accepted, the server is killed with SIGKILL, which
        // gives it no chance to act on the way out. The flag makes sure this happens once.
        QObject::connect(&importRun, &ImportRun::rowHandled, [&] {
            if (!killed && importRun.summary().accepted >= 500) {
                ::kill(static_cast<pid_t>(server.processId()), SIGKILL);
                killed = true;
            }
        });
        QObject::connect(&importRun, &ImportRun::finished, [&finished] { finished = true; });
        ASSERT_TRUE(importRun.start(grid({}, rows), o, nullptr));
        ASSERT_TRUE(waitUntil([&] { return finished; }, 60000));
        ASSERT_TRUE(killed);
        server.waitForFinished(10000);

        const RunSummary& s = importRun.summary();
        EXPECT_GE(s.accepted, 500);
        EXPECT_LT(s.accepted, kRows);
        // Every row is either accepted or failed, and every failed row is either unanswered or not
        // sent.
        EXPECT_EQ(s.accepted + s.failed.size(), kRows);
        EXPECT_EQ(s.unanswered.size() + s.notSent.size(), s.failed.size());
        EXPECT_FALSE(s.notSent.isEmpty());
        // The failed rows come back in grid order, right after the confirmed ones.
        EXPECT_EQ(s.failed.first().texts().at(0), QStringLiteral("Zeile%1").arg(s.accepted, 4, 10, QChar(u'0')));
        const QString end = t.prompter.texts().last();
        EXPECT_TRUE(end.contains(QStringLiteral("Nicht gesendet, keine Verbindung zum Server: Zeilen ")))
            << end.toStdString();

        // A restarted server loads the file; it holds every confirmed row.
        QProcess restarted;
        // A port other than 0 shows that the restarted process could load the file the killed one
        // left behind.
        ASSERT_NE(startServerProcess(restarted, QStringLiteral(VELOCAN_IMPORT_SERVER), { m_path }), 0);
        const QStringList lines = participantsIn(m_path);
        QSet<QString> names;
        for (const QString& line : lines)
            names.insert(line.section(u';', 2, 2));
        for (int row : s.acceptedRows)
            EXPECT_TRUE(names.contains(QStringLiteral("Zeile%1").arg(row, 4, 10, QChar(u'0')))) << row;
        restarted.kill();
        restarted.waitForFinished(10000);
    }

    // No first number is given, so start refuses before anything is sent. The test never calls
    // serve, and the only message is ErsteNummer.
    TEST_F(ImportRunTest, SetUpErrorSendsNothing)
    {
        ImportRun importRun(t.session);
        RunOptions o;
        EXPECT_FALSE(importRun.start(grid({}, { { "A", "a", "", "1994", "m", "10K" } }), o, nullptr));
        EXPECT_EQ(t.prompter.texts(), QStringList({ runmessages::ErsteNummer }));
    }

} // namespace
} // namespace velocan::test
