// The import, export and master-import windows driven through their widgets, the import against
// the station's own server part on 127.0.0.1.
#include "core/controls/bit_check_box.h"
#include "core/network/client_part.h"
#include "core/network/server_sockets.h"
#include "core/starter_database.h"
#include "registration/import/import_checks.h"
#include "registration/import/registration_export.h"
#include "registration/ui/import/master_import_window.h"
#include "registration/ui/import/registration_export_window.h"
#include "registration/ui/import/registration_import_window.h"
#include "tests/network/socket_station.h"
#include "tests/registration_import/import_fixture.h"
#include "tests/support/event_server.h"
#include "tests/support/io_fault.h"
#include "tests/support/shown_caption.h"
#include "tests/support/test_session.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <csignal>

namespace velocan::test {
namespace {

    using namespace registrationimport;
    using sockettest::waitUntil;

    // Each test gets a fresh temporary folder holding a copy of the "aktuell.vca" fixture, adopted
    // as the session's document, so anything a window or server writes to the event can be read
    // back from m_path.
    class ImportWindowsTest : public ::testing::Test {
    protected:
        // Owns the folder for the event file, the CSV files the tests write and the export
        // targets; QTemporaryDir removes it with its contents when the fixture is destroyed.
        QTemporaryDir m_dir;
        TestSession t;
        // The event file inside m_dir that the adopted document and any server process use.
        QString m_path;

        void SetUp() override
        {
            m_path = m_dir.filePath("lauf.vca");
            const QStringList lines = fixtureLines("aktuell.vca");
            // The file is written before the document adopts it, so the document and the file on
            // disk start with the same lines.
            ASSERT_TRUE(textfile::writeLines(m_path, lines));
            t.document().adopt(m_path, lines, {});
        }
        // Starts the station's own server part on the requests port and connects the session's
        // client to it, then waits until the client holds ID 0, so a test calls this before any
        // import that must reach a server.
        void serve()
        {
            ServerSockets& sockets = t.session.serverSockets();
            ASSERT_TRUE(sockets.listen(ServerPort::Requests));
            t.session.client().connectToServer("localhost", sockets.serverPort(ServerPort::Requests));
            ASSERT_TRUE(waitUntil([&] { return t.session.client().ClientID() == 0; }));
        }
        // Moves the grid's current index by view row, which counts the rows the grid currently
        // shows and may be fewer than the model holds while the faulty-only filter is on; column 1
        // is the first data column after the row number.
        static void select(RegistrationImportWindow& w, int viewRow, int column = 1)
        {
            w.m_entryGrid->setCurrentIndex(w.m_entryGrid->model()->index(viewRow, column));
        }
        // Uses EXPECT rather than ASSERT because gtest's ASSERT macros can only be used in
        // functions that return void.
        QString writeFile(const QString& name, const QStringList& lines)
        {
            const QString path = m_dir.filePath(name);
            EXPECT_TRUE(textfile::writeLines(path, lines).ok());
            return path;
        }
    };

    // The box of a special scoring named with "&" shows the name as it was typed and takes no
    // shortcut from it.
    TEST_F(ImportWindowsTest, AnAmpersandInAScoringsNameShowsAsTyped)
    {
        QStringList lines = fixtureLines("aktuell.vca");
        // The special scoring's name line "Firmenlauf" is replaced by one holding an ampersand and
        // quotes, which a caption could otherwise take as a shortcut mark.
        lines.replace(lines.indexOf("Firmenlauf"), QStringLiteral("Firmen & \"Co\""));
        ASSERT_TRUE(textfile::writeLines(m_path, lines));
        // The document adopts the changed lines again, since SetUp already adopted the unchanged
        // fixture and the window reads its scorings from the document.
        t.document().adopt(m_path, lines, {});
        RegistrationImportWindow w(t.session);
        ASSERT_FALSE(w.m_scoringColumnBoxes.isEmpty());
        // The caption starts with the scoring's position in brackets and two spaces, followed by
        // the name exactly as written in the event file.
        expectShownAsTyped(w.m_scoringColumnBoxes.first()->caption(), QStringLiteral("[1]  Firmen & \"Co\""));
    }

    TEST_F(ImportWindowsTest, FaultyRowsFilterDeleteAndRun)
    {
        // The import needs a server to send to, so the local server part is started before the
        // window exists.
        serve();
        RegistrationImportWindow w(t.session);
        w.m_skipDatabaseCheck->setChecked(true); // no database in this test
        ASSERT_TRUE(w.m_numberRangesCheck->isChecked()) << "the event's number ranges are on";
        ASSERT_TRUE(w.openFile(fixture("meldeliste_basis.csv")));
        // meldeliste_basis.csv holds five entries; the import button stays off while any of them
        // is faulty.
        EXPECT_EQ(w.m_entryGrid->model()->rowCount(), 5);
        EXPECT_EQ(w.m_participantCountLabel->text(), "   Teilnehmer: 5");
        EXPECT_FALSE(w.m_importButton->isEnabled());
        ASSERT_TRUE(w.m_faultyOnlyButton->isEnabled());

        // Only the faulty rows, keeping their numbers; the model keeps every row.
        w.m_faultyOnlyButton->click();
        // This is the model the view shows, which with the filter on holds only the faulty rows
        // while column 0 keeps each row's number from the full list (4 and 5).
        QAbstractItemModel* view = w.m_entryGrid->model();
        ASSERT_EQ(view->rowCount(), 2);
        EXPECT_EQ(view->data(view->index(0, 0)).toInt(), 4);
        EXPECT_EQ(view->data(view->index(1, 0)).toInt(), 5);
        // A faulty cell carries its check message as tooltip; here the empty name of entry 4.
        EXPECT_EQ(view->data(view->index(0, 1), Qt::ToolTipRole).toString(), checkmessages::NameLeer);
        EXPECT_FALSE(w.m_importButton->isEnabled());
        // Deleting both faulty rows in the filtered view.
        select(w, 1);
        w.m_deleteButton->click();
        select(w, 0);
        w.m_deleteButton->click();
        w.m_allEntriesButton->click();
        // Both faulty entries are gone, three clean ones remain, and only now is the import button
        // enabled.
        EXPECT_EQ(w.m_entryGrid->model()->rowCount(), 3);
        ASSERT_TRUE(w.m_importButton->isEnabled());

        // The run: the grid cannot be changed while it goes on.
        w.m_importButton->click();
        // While the run goes on, every control that would change the grid is off, and openFile
        // refuses a new file and returns false.
        ASSERT_TRUE(w.running());
        EXPECT_FALSE(w.m_deleteButton->isEnabled());
        EXPECT_FALSE(w.m_changeButton->isEnabled());
        EXPECT_FALSE(w.m_openButton->isEnabled());
        EXPECT_FALSE(w.openFile(fixture("meldeliste_komma.txt")));
        // Waits up to 10000 ms for the run to end.
        ASSERT_TRUE(waitUntil([&] { return !w.running(); }, 10000));
        // Each row the server accepted leaves the grid, so an empty grid means all three were
        // accepted.
        EXPECT_TRUE(w.grid().rows.isEmpty());
        EXPECT_TRUE(t.prompter.texts().last().startsWith(runmessages::Erfolg));
        QStringList saved;
        ASSERT_TRUE(textfile::readLines(m_path, saved).ok());
        // The event file must hold three lines beginning with 102, 103 or 104, one for each
        // imported entry.
        EXPECT_EQ(saved.filter(QRegularExpression("^10[234];")).size(), 3) << saved.join('\n').toStdString();
    }

    // "A&bbrechen" or closing the window while a run goes on, against a server in a process of
    // its own: the window goes, the rows on their way get their replies and are counted, the rest
    // are reported as not sent, and the server's file holds exactly the rows counted.
    TEST_F(ImportWindowsTest, CancelOrCloseDuringARunKeepsTheRowsOnTheirWay)
    {
        // Enough rows that the run is still sending when the cancel comes at 300 handled rows.
        constexpr int kRows = 3000;
        QStringList csv { "Nr;Vorname;Name;Geschlecht;Geburtsjahr;Verein;Strecke;Bemerkung" };
        for (int i = 0; i < kRows; ++i)
            csv.append(QStringLiteral("%1;Z;Zeile%2;m;1994;;10K;").arg(i + 1).arg(i, 4, 10, QChar(u'0')));
        const QString file = writeFile("gross.csv", csv);
        const QStringList event = fixtureLines("aktuell.vca");

        // The same run twice: first cancelled with the button, then ended by closing the window.
        for (const bool byButton : { true, false }) {
            SCOPED_TRACE(byButton ? "A&bbrechen" : "window closed");
            // Each pass writes back the unchanged event, so rows stored by the first pass are not
            // counted in the second.
            ASSERT_TRUE(textfile::writeLines(m_path, event).ok());
            t.document().adopt(m_path, event, {});
            QProcess server;
            // The server runs as a separate process on the event file; a returned port of 0 means
            // it did not start, and its error output is printed.
            const quint16 port = startServerProcess(server, QStringLiteral(VELOCAN_IMPORT_SERVER), { m_path });
            ASSERT_NE(port, 0) << server.readAllStandardError().toStdString();
            // The client's ID is reset so that the wait below sees this connection's ID and not
            // the one left from the previous pass.
            t.session.client().resetClientID();
            t.session.client().connectToServer("127.0.0.1", port);
            ASSERT_TRUE(waitUntil([&] { return t.session.client().ClientID() >= 0; }));
            // Cleared so that texts().value(0) below is the first prompt of this pass.
            t.prompter.clear();

            // Created on the heap and watched by a QPointer, because cancelling or closing deletes
            // the window, and QPointer turns null once it is gone.
            QPointer<RegistrationImportWindow> w = new RegistrationImportWindow(t.session);
            w->show();
            w->m_skipDatabaseCheck->setChecked(true); // no database in this test
            ASSERT_TRUE(w->openFile(file));
            ASSERT_EQ(w->m_entryGrid->model()->rowCount(), kRows);
            // The number ranges are switched off by a real click, and the first number is typed
            // into its field.
            QTest::mouseClick(w->m_numberRangesCheck, Qt::LeftButton);
            ASSERT_FALSE(w->m_numberRangesCheck->isChecked());
            QTest::keyClicks(w->m_firstNumberEdit, "1000");
            // The user cancels once 300 rows are handled, while the rest are still on their way:
            // asked first, "Ja".
            t.prompter.script({ MsgResult::Yes });
            bool cancelled = false;
            // The connection has the window as context, so it is dropped when the window is
            // deleted; the flag lets it act only once, at the first value of 300 or more.
            QObject::connect(w->m_progressBar, &QProgressBar::valueChanged, w, [&](int handled) {
                if (cancelled || handled < 300)
                    return;
                cancelled = true;
                EXPECT_TRUE(w->m_cancelButton->isEnabled());
                if (byButton)
                    QTest::mouseClick(w->m_cancelButton, Qt::LeftButton);
                else
                    w->close();
            });
            QTest::mouseClick(w->m_importButton, Qt::LeftButton);
            ASSERT_TRUE(w->running());
            // Waits up to 30000 ms for the progress to reach 300.
            ASSERT_TRUE(waitUntil([&] { return cancelled; }, 30000));
            ASSERT_TRUE(waitUntil([&] { return w.isNull(); }));
            // The first prompt of the pass is the question asked before stopping, which names the
            // event.
            EXPECT_TRUE(t.prompter.texts().value(0).startsWith(
                QStringLiteral("Meldedaten importieren: Der Import in die Veranstaltung „")))
                << qPrintable(t.prompter.texts().join(u'|'));

            // The end message comes once the last reply is in.
            ASSERT_TRUE(waitUntil([&] { return !t.prompter.texts().filter("Importiert: ").isEmpty(); }, 30000));
            const QString end = t.prompter.texts().filter("Importiert: ").last();
            const QRegularExpressionMatch counts
                = QRegularExpression("Importiert: (\\d+), nicht importiert: (\\d+)").match(end);
            ASSERT_TRUE(counts.hasMatch()) << end.toStdString();
            const int accepted = counts.captured(1).toInt();
            // The cancel came at 300 handled rows, so at least 300 were accepted, and together
            // with the rows not imported every one of the 3000 rows is counted.
            EXPECT_GE(accepted, 300);
            EXPECT_EQ(accepted + counts.captured(2).toInt(), kRows);
            // The rows never sent are listed as not sent; no "Ohne Antwort" part means each row on
            // its way got its reply.
            EXPECT_TRUE(end.contains("Nicht gesendet, der Import wurde abgebrochen: Zeilen ")) << end.toStdString();
            EXPECT_FALSE(end.contains("Ohne Antwort")) << end.toStdString();

            // The server saved before it answered: its file holds exactly the rows counted.
            QStringList saved;
            ASSERT_TRUE(textfile::readLines(m_path, saved).ok());
            // The rows the server stored must equal the count the end message reports as imported.
            EXPECT_EQ(saved.filter(QRegularExpression("^\\d+;Z;Zeile\\d{4};")).size(), accepted);
            // Each pass disconnects and kills its own server before the next pass starts a new
            // one.
            t.session.client().disconnectFromServer();
            server.kill();
            server.waitForFinished(10000);
        }
    }

    // The server holds six rows past the waiting time of 400 ms (stopped with SIGSTOP), so they come
    // back to the grid unanswered; "&Daten importieren" again meanwhile asks first, and its safe
    // answer sends nothing. When the server goes on and stores them, their late replies take them
    // out of the grid: a second import has nothing left to register twice.
    TEST_F(ImportWindowsTest, RowsTheServerStoresLateLeaveTheGridAndAreNeverImportedTwice)
    {
        QStringList csv { "Nr;Vorname;Name;Geschlecht;Geburtsjahr;Verein;Strecke;Bemerkung" };
        // Six entries named "Spaet0" to "Spaet5"; the pattern in stored() matches exactly these.
        for (int i = 0; i < 6; ++i)
            csv.append(QStringLiteral("%1;Z;Spaet%2;m;1994;;10K;").arg(i + 1).arg(i));
        const QString file = writeFile("spaet.csv", csv);
        QProcess server;
        const quint16 port = startServerProcess(server, QStringLiteral(VELOCAN_IMPORT_SERVER), { m_path });
        ASSERT_NE(port, 0) << server.readAllStandardError().toStdString();
        // Sends a POSIX signal to the server process: SIGSTOP halts it without closing its socket,
        // SIGCONT lets it go on.
        const auto signal = [&server](int sig) { ::kill(static_cast<pid_t>(server.processId()), sig); };
        t.session.client().connectToServer("127.0.0.1", port);
        // Waits until the client holds ID 1 from the server process.
        ASSERT_TRUE(waitUntil([&] { return t.session.client().ClientID() == 1; }));
        // Counts the six entries in the event file as the server has saved it.
        const auto stored = [this] {
            QStringList saved;
            EXPECT_TRUE(textfile::readLines(m_path, saved).ok());
            return saved.filter(QRegularExpression("^\\d+;Z;Spaet\\d;")).size();
        };

        RegistrationImportWindow w(t.session);
        w.show();
        // A waiting time of 400 ms lets the run give up on the halted server within the test's
        // time limit.
        w.setReplyTimeoutMs(400);
        w.m_skipDatabaseCheck->setChecked(true); // no database in this test
        ASSERT_TRUE(w.m_numberRangesCheck->isChecked()) << "the server gives the numbers from the ranges";
        ASSERT_TRUE(w.openFile(file));
        ASSERT_EQ(w.m_entryGrid->model()->rowCount(), 6);

        // Halted before the click, so no row sent in this run can get its reply before the waiting
        // time ends.
        signal(SIGSTOP);
        QTest::mouseClick(w.m_importButton, Qt::LeftButton);
        ASSERT_TRUE(w.running());
        ASSERT_TRUE(waitUntil([&] { return !w.running(); }, 10000));
        // All six rows come back to the grid unanswered, and the end message says so.
        ASSERT_EQ(w.m_entryGrid->model()->rowCount(), 6);
        EXPECT_TRUE(t.prompter.texts().last().contains("Ohne Antwort des Servers"))
            << t.prompter.texts().last().toStdString();

        // Again while the server may still store them: asked, and "Nein" sends nothing.
        t.prompter.clear();
        // Sending again while the six requests are still open asks first; the scripted "No" sends
        // nothing.
        t.prompter.script({ MsgResult::No });
        ASSERT_TRUE(w.m_importButton->isEnabled());
        QTest::mouseClick(w.m_importButton, Qt::LeftButton);
        EXPECT_FALSE(w.running());
        // The question is the only prompt, and the client still counts six requests in flight.
        EXPECT_EQ(t.prompter.texts(), QStringList { ImportRun::sendAgainQuestion(6) });
        EXPECT_EQ(t.session.client().requestsInFlight(), 6);

        // The server goes on: it stores the six rows, and the grid lets them go.
        signal(SIGCONT);
        // Once the server goes on, its late replies remove each stored row from the grid, so the
        // grid empties within 10000 ms.
        ASSERT_TRUE(waitUntil([&] { return w.m_entryGrid->model()->rowCount() == 0; }, 10000));
        // With nothing left the import button is off, and a click on a disabled button does not
        // trigger it, so the file still holds six entries and none twice.
        EXPECT_FALSE(w.m_importButton->isEnabled());
        EXPECT_EQ(stored(), 6);
        QTest::mouseClick(w.m_importButton, Qt::LeftButton);
        EXPECT_FALSE(w.running());
        EXPECT_EQ(stored(), 6);
        t.session.client().disconnectFromServer();
        server.kill();
        server.waitForFinished(10000);
    }

    // The right-click menu as the user opens it: the press marks, the context menu event follows.
    QMenu* rightClick(RegistrationImportWindow& w, int viewRow, int column)
    {
        // A right click from QTest marks the cell but produces no context menu event, so the event
        // is sent by hand with the same point in viewport and global coordinates.
        QWidget* viewport = w.m_entryGrid->viewport();
        const QPoint at = w.m_entryGrid->visualRect(w.m_entryGrid->model()->index(viewRow, column)).center();
        QTest::mouseClick(viewport, Qt::RightButton, {}, at);
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
        QApplication::sendEvent(viewport, &menuEvent);
        // Returns the window's grid menu once it is on screen, so the caller can read and click
        // its items.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.m_gridMenu));
        return w.m_gridMenu;
    }
    QAction* item(QMenu* menu, const QString& text)
    {
        // Finds an action by its exact text, ampersand included; a missing one is a non-fatal
        // failure and gives nullptr.
        for (QAction* a : menu->actions())
            if (a->text() == text)
                return a;
        ADD_FAILURE() << "no menu item " << text.toStdString();
        return nullptr;
    }
    void choose(QMenu* menu, const QString& text)
    {
        QAction* a = item(menu, text);
        ASSERT_TRUE(a && a->isEnabled()) << text.toStdString();
        // Clicks at the centre of the item's rectangle, as the user would, then waits with
        // QTRY_VERIFY until the menu has closed.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
        QTRY_VERIFY(!menu->isVisible());
    }
    // Reads column 0 of the model the view shows, so with the filter on these are the numbers of
    // the shown rows only.
    QList<int> shownNumbers(const RegistrationImportWindow& w)
    {
        QList<int> numbers;
        const QAbstractItemModel* m = w.m_entryGrid->model();
        for (int r = 0; r < m->rowCount(); ++r)
            numbers << m->data(m->index(r, 0)).toInt();
        return numbers;
    }

    // The grid's own commands: the menu, the Del key and a click on a row's number.
    TEST_F(ImportWindowsTest, GridCommandsThroughMenuKeysAndClicks)
    {
        RegistrationImportWindow w(t.session);
        w.show();
        // The window must be exposed before visualRect and clicks refer to painted geometry.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        ASSERT_TRUE(w.openFile(fixture("meldeliste_basis.csv")));
        QTableView* grid = w.m_entryGrid;
        EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal).toString(), "Nr.");
        EXPECT_EQ(grid->model()->headerData(1, Qt::Horizontal).toString(), kName);

        // A click on a row's number marks the whole row.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(1, 0)).center());
        EXPECT_TRUE(grid->selectionModel()->isRowSelected(1, {}));

        // Right click on a cell: "Eintrag ändern" edits that cell.
        QMenu* menu = rightClick(w, 2, 2);
        EXPECT_EQ(w.currentRow(), 2);
        EXPECT_FALSE(grid->selectionModel()->isRowSelected(2, {}));
        EXPECT_FALSE(item(menu, "Alle Einträge")->isEnabled());
        choose(menu, "Eintrag ändern");
        QLineEdit* editor = nullptr;
        // Waits until the focus is a line edit inside the grid, which is the cell editor the menu
        // item opened.
        QTRY_VERIFY((editor = qobject_cast<QLineEdit*>(QApplication::focusWidget())) && grid->isAncestorOf(editor));
        // Ctrl+A selects the old text, so the typed "Kai" replaces it.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, "Kai");
        QTest::keyClick(editor, Qt::Key_Return);
        // The editor hands its text over once the key has been handled.
        QTRY_COMPARE(w.grid().rows.at(2).texts().at(1), QStringLiteral("Kai"));
        EXPECT_TRUE(w.grid().rows.at(2).cells.at(1).edited);

        // Right click on a row's number: the whole row, which is deleted but not changed.
        menu = rightClick(w, 0, 0);
        EXPECT_TRUE(grid->selectionModel()->isRowSelected(0, {}));
        EXPECT_FALSE(item(menu, "Eintrag ändern")->isEnabled());
        choose(menu, "Eintrag löschen");
        // With no answer scripted, the question lets the delete go ahead: four rows remain,
        // renumbered from 1.
        EXPECT_EQ(t.prompter.texts().last(), "Möchten Sie den markierten Eintrag aus der Meldeliste entfernen?");
        EXPECT_EQ(w.grid().rows.size(), 4);
        EXPECT_EQ(w.grid().rows.at(0).texts().at(0), "Schön");
        EXPECT_EQ(shownNumbers(w), QList<int>({ 1, 2, 3, 4 }));
        EXPECT_EQ(w.m_participantCountLabel->text(), "   Teilnehmer: 4");
        EXPECT_EQ(grid->currentIndex().column(), 1) << "the mark moves to the row's first cell";

        // Only the faulty rows, then all again, through the menu.
        choose(rightClick(w, 0, 1), "Nur Fehlereinträge");
        EXPECT_EQ(shownNumbers(w), QList<int>({ 3, 4 }));
        // The buttons follow the filter whether it was set by button or by menu.
        EXPECT_FALSE(w.m_faultyOnlyButton->isEnabled());
        EXPECT_TRUE(w.m_allEntriesButton->isEnabled());
        menu = rightClick(w, 0, 1);
        EXPECT_FALSE(item(menu, "Nur Fehlereinträge")->isEnabled());
        choose(menu, "Alle Einträge");
        EXPECT_EQ(shownNumbers(w), QList<int>({ 1, 2, 3, 4 }));

        // The Del key deletes the marked entry after asking; No keeps it.
        grid->setFocus();
        // Marks view row 3, the last faulty entry; the first Del is answered "No" by the script,
        // the second has nothing scripted and deletes.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(3, 1)).center());
        t.prompter.script({ MsgResult::No });
        QTest::keyClick(grid, Qt::Key_Delete);
        EXPECT_EQ(w.grid().rows.size(), 4);
        QTest::keyClick(grid, Qt::Key_Delete);
        EXPECT_EQ(w.grid().rows.size(), 3);
        // The remaining faulty entry is now row 2; its first data cell, the name, is empty.
        EXPECT_EQ(w.grid().rows.at(2).texts().at(0), "");
    }

    // A spreadsheet's "CSV UTF-8" with its byte-order mark: read and registered with its umlauts.
    TEST_F(ImportWindowsTest, Utf8FileWithByteOrderMarkImportsItsUmlauts)
    {
        serve();
        // The UTF-8 byte-order mark, followed by CRLF lines whose headings are in another order
        // than the fixture file's.
        QByteArray bytes("\xEF\xBB\xBF");
        bytes += QStringLiteral("Name;Vorname;Verein;Geburtsjahr;Geschlecht;Strecke\r\n"
                                "Müller;Jörg;TSV Süd;1994;m;10K\r\n"
                                "Öztürk;Ülkü;Straßenläufer;1980;w;10K\r\n")
                     .toUtf8();
        const QString path = m_dir.filePath("utf8.csv");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();

        RegistrationImportWindow w(t.session);
        w.m_skipDatabaseCheck->setChecked(true); // no database in this test
        ASSERT_TRUE(w.openFile(path)) << t.prompter.texts().join('|').toStdString();
        ASSERT_EQ(w.grid().rows.size(), 2);
        // The umlauts must survive reading; a wrong decoding of the BOM file would change these
        // texts.
        EXPECT_EQ(w.grid().rows.at(0).texts().mid(0, 3), QStringList({ "Müller", "Jörg", "TSV Süd" }));
        EXPECT_EQ(w.grid().rows.at(1).texts().mid(0, 3), QStringList({ "Öztürk", "Ülkü", "Straßenläufer" }));
        ASSERT_TRUE(w.m_importButton->isEnabled());
        w.m_importButton->click();
        ASSERT_TRUE(waitUntil([&] { return !w.running(); }, 10000));
        EXPECT_TRUE(t.prompter.texts().last().startsWith(runmessages::Erfolg))
            << t.prompter.texts().last().toStdString();
        // The event file holds them in Windows-1252, as every event file.
        QStringList saved;
        ASSERT_TRUE(textfile::readLines(m_path, saved).ok());
        // In the saved event line the first name comes before the surname.
        EXPECT_EQ(saved.filter("Jörg;Müller;TSV Süd;").size(), 1) << saved.join('\n').toStdString();
        EXPECT_EQ(saved.filter("Ülkü;Öztürk;Straßenläufer;").size(), 1);
    }

    // What a label showed the user: its text at every paint.
    class PaintedTexts : public QObject {
    public:
        // Watches the label through an event filter and records its text at every paint, so texts
        // set and repainted while a step holds the event loop are seen.
        explicit PaintedTexts(QLabel* label)
            : m_label(label)
        {
            label->installEventFilter(this);
        }
        QStringList texts;

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            // Returning false lets the label paint as usual; the filter only watches.
            if (watched == m_label && event->type() == QEvent::Paint)
                texts.append(m_label->text());
            return false;
        }

    private:
        QLabel* m_label;
    };

    // After the last reply the persons go into the starter database; the window paints how far
    // that step has come while it holds the event loop.
    TEST_F(ImportWindowsTest, TheStarterDatabaseStepShowsItsProgress)
    {
        serve();
        // The starter database is created inside the temporary folder and handed to the session,
        // which then owns it; db stays valid while the session holds it.
        auto owned = std::make_unique<StarterDatabase>(StarterDatabase::defaultPath(m_dir.path() + "/"));
        StarterDatabase& db = *owned;
        ASSERT_TRUE(db.CreateDataBase()) << db.lastError().toStdString();
        t.session.setDatabase(std::move(owned));
        const QString path = writeFile("zwei.csv",
            { "Name;Vorname;Verein;Geburtsjahr;Geschlecht;Strecke", "Berg;Jörg;TSV Süd;1994;m;10K",
                "Kranz;Ina;LG Nord;1980;w;10K" });

        RegistrationImportWindow w(t.session);
        // With a database present, its check is not skipped, so the import ends with the database
        // step.
        ASSERT_FALSE(w.m_skipDatabaseCheck->isChecked());
        w.show();
        // The file dialog is replaced by a handler returning the CSV path, so the open button's
        // real path through the dialog is used.
        w.setFileDialogHandler([&](const FileDialogRequest&) { return path; });
        QTest::mouseClick(w.m_openButton, Qt::LeftButton);
        ASSERT_EQ(w.grid().rows.size(), 2) << t.prompter.texts().join('|').toStdString();
        // Constructed after the window, so it is destroyed first and its filter is removed before
        // the label goes.
        PaintedTexts painted(w.m_numberCountLabel);
        QTest::mouseClick(w.m_importButton, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return !w.running(); }, 10000));
        EXPECT_TRUE(t.prompter.texts().last().startsWith(runmessages::Erfolg))
            << t.prompter.texts().last().toStdString();
        // Two persons and their two clubs.
        EXPECT_TRUE(painted.texts.contains("Starterdatenbank: 0 von 4 gespeichert"))
            << painted.texts.join('|').toStdString();
        EXPECT_TRUE(painted.texts.contains("Starterdatenbank: 4 von 4 gespeichert"))
            << painted.texts.join('|').toStdString();
        ASSERT_TRUE(db.findStarter("Berg", "Jörg", 1994).has_value()) << db.lastError().toStdString();
        ASSERT_TRUE(db.findStarter("Kranz", "Ina", 1980).has_value());
    }

    TEST_F(ImportWindowsTest, ANewFileReplacesRowsMarksAndTheFilteredView)
    {
        RegistrationImportWindow w(t.session);
        ASSERT_TRUE(w.openFile(fixture("meldeliste_basis.csv")));
        // The filter is on when the second file is opened; the new file replaces the rows and
        // turns it off.
        w.m_faultyOnlyButton->click();
        ASSERT_EQ(w.m_entryGrid->model()->rowCount(), 2);
        // The comma-separated file makes the window ask for the separator; the answer is given
        // here instead of a dialog.
        w.setSeparatorQuestion([] { return std::optional<QString>(","); });
        ASSERT_TRUE(w.openFile(fixture("meldeliste_komma.txt")));
        EXPECT_EQ(w.m_entryGrid->model()->rowCount(), 3);
        EXPECT_EQ(w.grid().rows.at(0).texts().at(0), "Stein");
        EXPECT_FALSE(w.grid().rows.at(0).hasFault());
        EXPECT_FALSE(w.m_allEntriesButton->isEnabled());

        // Missing headings leave the grid as it was.
        EXPECT_FALSE(w.openFile(fixture("meldeliste_kopf_zitiert.txt")));
        EXPECT_EQ(w.grid().rows.size(), 3);
        EXPECT_TRUE(t.prompter.texts().last().contains("Es fehlen nachfolgende Spaltenüberschriften"));
    }

    TEST_F(ImportWindowsTest, StartNumberColumnAndNumberFile)
    {
        RegistrationImportWindow w(t.session);
        ASSERT_TRUE(w.openFile(fixture("meldeliste_basis.csv")));
        // The start-number box is found by its object name.
        TBitCheckBox* numbers = w.findChild<TBitCheckBox*>("BitCheckBox6");
        ASSERT_TRUE(numbers);
        // Checking it adds a start-number column whose cells are checked at once, so the empty
        // numbers carry the StnrZahl hint.
        numbers->setChecked(true);
        EXPECT_TRUE(w.grid().hasColumn(kStartnummer));
        // The new column is checked at once: empty numbers are faulty.
        EXPECT_EQ(w.grid().rows.at(0).cells.at(w.grid().column(kStartnummer)).hint, checkmessages::StnrZahl);
        // While the file brings its own numbers, the consecutive and number-range choices are off;
        // unchecking turns them on again.
        EXPECT_FALSE(w.m_consecutiveRadio->isEnabled());
        EXPECT_FALSE(w.m_numberRangesCheck->isEnabled());
        numbers->setChecked(false);
        EXPECT_TRUE(w.m_consecutiveRadio->isEnabled());

        w.m_numberListRadio->setChecked(true);
        // A number file in rising order loads all three numbers, and the count label shows them.
        EXPECT_TRUE(w.loadNumberFile(writeFile("nummern.csv", { "150", "151", "152" })));
        EXPECT_EQ(w.numberList().size(), 3);
        EXPECT_EQ(w.m_numberCountLabel->text(), "3 Startnummern");
        // A rejected file leaves no numbers to draw from.
        EXPECT_FALSE(w.loadNumberFile(writeFile("falsch.csv", { "150", "149" })));
        EXPECT_TRUE(w.numberList().isEmpty());
        EXPECT_TRUE(w.m_numberFileEdit->text().isEmpty());
        EXPECT_EQ(t.prompter.notices().last(), runmessages::NichtAufsteigend);
    }

    TEST_F(ImportWindowsTest, ExportWindowWritesTheChosenFields)
    {
        RegistrationExportWindow w(t.session);
        const QString target = m_dir.filePath("export.csv");
        w.setFileDialogHandler([&](const FileDialogRequest&) { return target; });
        t.prompter.script({ MsgResult::No });
        // Enabled by hand so the click reaches the save with no fields chosen, which is answered
        // by the "no fields" message.
        w.m_saveButton->setEnabled(true);
        w.m_saveButton->click();
        EXPECT_EQ(t.prompter.texts().last(), "Sie haben keine Datenfelder zum Export ausgewählt.");
        // Row 5 of the available fields is "Verein" and row 0 is "Startnummer".
        w.m_availableFieldsList->setCurrentRow(5);
        ASSERT_EQ(w.m_availableFieldsList->currentItem()->text(), "Verein");
        w.m_addFieldButton->click();
        ASSERT_EQ(w.m_chosenFieldsList->item(0)->text(), "Verein");
        w.m_availableFieldsList->setCurrentRow(0); // Startnummer
        w.m_addFieldButton->click();
        ASSERT_EQ(w.m_chosenFieldsList->count(), 2);
        // Added second, "Startnummer" still comes first, so the chosen list keeps the order of the
        // available list, not the order of adding.
        EXPECT_EQ(w.m_chosenFieldsList->item(0)->text(), "Startnummer");
        // Competition row 1 is the 5K; only its runner is exported.
        w.m_competitionList->item(1)->setCheckState(Qt::Checked); // 5K
        w.m_csvRadio->click();
        t.prompter.script({ MsgResult::No });
        w.m_saveButton->click();
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // One heading line and one runner, each field followed by ";" and each line ended by CRLF.
        EXPECT_EQ(f.readAll(), QByteArray("Startnummer;Verein;\r\n200;LG Nord;\r\n"));
    }

    // A failed export keeps the competitions ticked: the retry into another folder exports them.
    TEST_F(ImportWindowsTest, AFailedExportKeepsTheChoiceForTheRetry)
    {
        RegistrationExportWindow w(t.session);
        // The first target lies in a folder that does not exist, so the first save fails; each
        // dialog call takes the next target.
        QStringList targets { m_dir.filePath("fehlt/export.csv"), m_dir.filePath("export.csv") };
        w.setFileDialogHandler([&](const FileDialogRequest&) { return targets.takeFirst(); });
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        const auto clickItem = [](QListWidget* list, int row) {
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
        };
        clickItem(w.m_availableFieldsList, 0);
        ASSERT_EQ(w.m_availableFieldsList->currentItem()->text(), "Startnummer");
        QTest::mouseClick(w.m_addFieldButton, Qt::LeftButton);
        clickItem(w.m_competitionList, 1);
        // A click makes the item current and Space toggles its check box.
        QTest::keyClick(w.m_competitionList, Qt::Key_Space);
        ASSERT_EQ(w.m_competitionList->item(1)->checkState(), Qt::Checked);
        QTest::mouseClick(w.m_csvRadio, Qt::LeftButton);

        QTest::mouseClick(w.m_saveButton, Qt::LeftButton);
        // The failed save gives exactly one prompt, an error, and leaves the 5K ticked.
        ASSERT_EQ(t.prompter.prompts().size(), 1);
        EXPECT_EQ(t.prompter.prompts().first().type, MsgType::Error);
        EXPECT_EQ(w.m_competitionList->item(1)->checkState(), Qt::Checked);

        t.prompter.script({ MsgResult::No });
        QTest::mouseClick(w.m_saveButton, Qt::LeftButton);
        // The retry does not complain that no competitions are chosen, so the ticks survived the
        // failure.
        EXPECT_FALSE(t.prompter.texts().contains(registrationexport::exportmessages::KeineDisziplinen))
            << t.prompter.texts().join(u'|').toStdString();
        QFile f(m_dir.filePath("export.csv"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("Startnummer;\r\n200;\r\n"));
        // Both targets were taken, so the dialog was asked once per save.
        EXPECT_TRUE(targets.isEmpty());
    }

    // The results file cannot be read when the registrations are exported (a disk error): the
    // export is an error that names the file, nothing is written, and the choice stays. Once the
    // file reads, the runner with a split time and no finish is "DNF", not "DNS".
    TEST_F(ImportWindowsTest, AnExportWhoseResultsFileCannotBeReadIsAnErrorAndWritesNothing)
    {
        // The fault below is injected by the I/O fault shim, so the test stops if it is not
        // loaded.
        ASSERT_TRUE(ioFaultShimLoaded());
        // Runner 100 has a split time in 10K and no finish.
        TZwischenZeiten gaveUp;
        gaveUp.Startnr = 100;
        gaveUp.Status = QStringLiteral("Zwzeit");
        gaveUp.Disziplin = QStringLiteral("10K");
        // The results file is written next to the event file with the same base name.
        const QString results = m_dir.filePath("lauf.vrz");
        ASSERT_TRUE(timingrecords::writeFile(results, { gaveUp }));
        RegistrationExportWindow w(t.session);
        const QString target = m_dir.filePath("export.csv");
        w.setFileDialogHandler([&](const FileDialogRequest&) { return target; });
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        const auto clickItem = [](QListWidget* list, int row) {
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
        };
        for (const char* field : { "Startnummer", "Leistung" }) {
            const auto found = w.m_availableFieldsList->findItems(QString::fromUtf8(field), Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1) << field;
            clickItem(w.m_availableFieldsList, w.m_availableFieldsList->row(found.first()));
            QTest::mouseClick(w.m_addFieldButton, Qt::LeftButton);
        }
        clickItem(w.m_competitionList, 0);
        QTest::keyClick(w.m_competitionList, Qt::Key_Space);
        ASSERT_EQ(w.m_competitionList->item(0)->text(), "10K");
        ASSERT_EQ(w.m_competitionList->item(0)->checkState(), Qt::Checked);
        // Turning off the skip of runners without result lets runners 100 and 101 into the export.
        QTest::keyClick(w.m_skipWithoutResultCheck, Qt::Key_Space);
        ASSERT_FALSE(w.m_skipWithoutResultCheck->isChecked());
        QTest::mouseClick(w.m_csvRadio, Qt::LeftButton);

        {
            // While this object lives, reads of the results file fail with EIO; the save is
            // clicked inside that scope.
            const ScopedIoFault unreadable({ results, QStringLiteral("read"), QStringLiteral("EIO") });
            QTest::mouseClick(w.m_saveButton, Qt::LeftButton);
        }
        ASSERT_EQ(t.prompter.prompts().size(), 1) << t.prompter.texts().join(u'|').toStdString();
        const auto& said = t.prompter.prompts().first();
        EXPECT_EQ(said.type, MsgType::Error);
        EXPECT_TRUE(said.text.contains(results)) << said.text.toStdString();
        EXPECT_TRUE(said.text.contains("Die Meldedaten wurden nicht exportiert")) << said.text.toStdString();
        EXPECT_FALSE(said.text.contains("erfolgreich"));
        // The error names the results file, no export file is created, and the 10K stays ticked.
        EXPECT_FALSE(QFileInfo::exists(target));
        EXPECT_EQ(w.m_competitionList->item(0)->checkState(), Qt::Checked);

        t.prompter.script({ MsgResult::No });
        QTest::mouseClick(w.m_saveButton, Qt::LeftButton);
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Once the file reads, runner 7 has a time, 100 with a split time but no finish is "DNF",
        // and 101 with no record is "DNS".
        EXPECT_EQ(f.readAll(), QByteArray("Startnummer;Leistung;\r\n7;0:45:10,0;\r\n100;DNF;\r\n101;DNS;\r\n"));
    }

    TEST_F(ImportWindowsTest, MasterImportWindowCopiesTheChosenCompetition)
    {
        MasterImportWindow w(t.session);
        // Start stays off until a master file is read and competitions are chosen.
        EXPECT_FALSE(w.m_startButton->isEnabled());
        // The master file holds six entries in all, five of them in its HM.
        ASSERT_TRUE(w.readMasterFile(fixture("master.vca")));
        EXPECT_EQ(w.m_masterCountLabel->text(), "6 Teilnehmer gesamt gemeldet");
        w.m_masterCompetitionBox->setCurrentText("HM");
        w.m_currentCompetitionBox->setCurrentText("5K");
        EXPECT_EQ(w.m_masterRunnersLabel->text(), "5 Läufer");
        ASSERT_TRUE(w.m_startButton->isEnabled());
        // Copying into the current 5K leaves four runners there, and the first cell of the current
        // grid is the number followed by a space.
        w.m_startButton->click();
        EXPECT_EQ(w.m_currentRunnersLabel->text(), "4 Läufer");
        EXPECT_EQ(w.m_currentGrid->item(0, 0)->text(), "12 ");
        // master_alt.vca is refused by readMasterFile.
        EXPECT_FALSE(w.readMasterFile(fixture("master_alt.vca")));
    }

} // namespace
} // namespace velocan::test
