// Club renaming, driven through the window's widgets: the list of clubs with their entries, the
// rename reaching the event file and the connected stations, and the printed list.
#include "core/network/client_part.h"
#include "core/network/server_sockets.h"
#include "core/teilnehmerzeile.h"
#include "core/text_file.h"
#include "core/ui/escape_key.h"
#include "registration/ui/teams/club_rename_window.h"
#include "tests/network/socket_station.h"
#include "tests/support/qt_printers.h"
#include "tests/support/test_session.h"
#include "tests/support/typing.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace velocan::test {
namespace {

    using sockettest::RawStation;
    using sockettest::waitUntil;

    // Builds one participant line for the event file through Teilnehmerzeile::toLine: start number
    // N gives the first name "VornameN" and the last name "NameN". Birth year 1990 and age class
    // M30 are fixed, so lines differ only in number, club and competition.
    QString participant(int startnummer, const QString& club, const QString& competition)
    {
        Teilnehmerzeile z;
        z.Startnummer = QString::number(startnummer);
        z.Vorname = QStringLiteral("Vorname%1").arg(startnummer);
        z.Name = QStringLiteral("Name%1").arg(startnummer);
        z.Verein = club;
        z.Geburtsjahr = QStringLiteral("1990");
        z.Wettbewerb = competition;
        z.Altersklasse = QStringLiteral("M30");
        return z.toLine();
    }

    // Wraps participant lines in a whole event file: the fixed sections up to "[Teilnehmer]", then
    // the given lines, then "[Ende]". Its competitions are "10K" and "5K", which the window offers
    // after "Alle Strecken".
    QStringList eventWith(const QStringList& participants)
    {
        QStringList e { "VELOCAN - WETTKAMPFDATEI[10]", "[Veranstaltung]", "Stadtlauf", "TSV Nord", "Nordstadt",
            "01.05.2024", "0", "0", "True;17", "0", "0", "[Altersklassenmapping]", "[Startgeldsaetze]",
            "[Startgeldkorrektur]", "[Nummernkreise]", "False", "[Klassen]", "[Wettbewerbe]", "10K", "0;0;0;00:00;0;",
            "0:00:00,0;0;0;", "M30", "[----------]", "5K", "0;0;0;00:00;0;", "0:00:00,0;0;0;", "M30", "[----------]",
            "[Sonderwertung]", "[Mannschaftswertung]", "[Negativliste]", "Volkssport;", "[Teilnehmer]" };
        // The participants must sit between "[Teilnehmer]" and "[Ende]", the span that clubsInFile
        // reads back.
        e << participants << "[Ende]";
        return e;
    }

    // Two spellings of one club, participants without a club (empty and blanks), two competitions.
    QStringList fixtureEvent()
    {
        // By club: "LG Nord" has participants 1 (10K) and 3 (5K), "lg nord" has 2 (10K) and
        // "Turbo" has 6 (10K). Participants 4 (5K) and 5 (10K) have an empty or blank club. The
        // expected rows and counts below are traced from these six lines.
        return eventWith(
            { participant(1, "LG Nord", "10K"), participant(2, "lg nord", "10K"), participant(3, "LG Nord", "5K"),
                participant(4, "", "5K"), participant(5, "  ", "10K"), participant(6, "Turbo", "10K") });
    }

    // The clubs of the participant lines of a file, by start number.
    QStringList clubsInFile(const QString& path)
    {
        // Reads the file on disk, not the document in memory, so a test sees what a rename
        // actually saved. EXPECT_TRUE is used because a fatal gtest assertion cannot return from a
        // function that has a result.
        QStringList lines;
        EXPECT_TRUE(textfile::readLines(path, lines));
        QStringList clubs;
        bool inside = false;
        for (const QString& line : std::as_const(lines)) {
            // Stops before "[Ende]" would be parsed as a participant.
            if (line == u"[Ende]")
                break;
            if (inside)
                clubs.append(Teilnehmerzeile::parse(line).Verein);
            // The flag is set only after the check above, so the "[Teilnehmer]" line itself is
            // never parsed. For the fixture the result is six clubs in file order, which is
            // start-number order.
            inside = inside || line == u"[Teilnehmer]";
        }
        return clubs;
    }

    // Each test starts from a fresh temporary folder holding the fixture event, written to disk
    // and adopted by the session's document.
    class ClubRenameWindowTest : public ::testing::Test {
    protected:
        // Holds lauf.vca and, in the printing test, the PDF. It is removed together with the
        // fixture.
        QTemporaryDir m_dir;
        // The session, document and scripted prompter shared by every window under test. The
        // prompter answers questions from its script and records their texts and types.
        TestSession m_services;
        // Path of the event file, reset by every open().
        QString m_path;

        // The station serves itself; its own client and one workstation are connected.
        void SetUp() override
        {
            // Fatal, because every path below lies in this folder.
            ASSERT_TRUE(m_dir.isValid());
            open(fixtureEvent());
        }
        // Replaces the current event: it writes the lines and has the document adopt the same
        // lines, so the file and memory both compare equal to fixtureEvent(). A window that is
        // already open sees the new event once it rebuilds its grid.
        void open(const QStringList& lines)
        {
            m_path = m_dir.filePath("lauf.vca");
            ASSERT_TRUE(textfile::writeLines(m_path, lines));
            m_services.document().adopt(m_path, lines, {});
        }

        // The station serves itself over loopback with its own client connected; gives the port.
        quint16 serve() { return sockettest::serveItself(m_services.session); }
        // QTest mouse clicks and key presses that rely on keyboard focus need an active window, so
        // this waits until the window is active.
        static void showActive(ClubRenameWindow& w)
        {
            w.show();
            w.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        }
        // A click on the club's row, as the user chooses it.
        static void clickClub(ClubRenameWindow& w, const QString& club)
        {
            // Club cells carry two leading spaces, so the search adds them. The assertion insists
            // on exactly one matching row, which keeps "LG Nord" and "lg nord" apart.
            const QList<QTableWidgetItem*> found = w.m_clubGrid->findItems("  " + club, Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1) << club.toStdString();
            // Clicks the centre of the cell in viewport coordinates, where the table receives its
            // mouse events.
            QTest::mouseClick(
                w.m_clubGrid->viewport(), Qt::LeftButton, {}, w.m_clubGrid->visualItemRect(found.first()).center());
        }
        // A click into "Neu:", all of it typed over.
        static void typeNewName(ClubRenameWindow& w, const QString& name)
        {
            // The click gives "Neu:" the focus and Ctrl+A selects any old text, so the typed name
            // replaces it.
            QTest::mouseClick(w.m_newNameEdit, Qt::LeftButton);
            QTest::keyClick(w.m_newNameEdit, Qt::Key_A, Qt::ControlModifier);
            typeText(w.m_newNameEdit, name);
        }

        // Renders each grid row as "club|count" with the cells' padding kept. A missing item gives
        // an empty side, so a row without items reads "|". Row 0 is the title row "  Verein|
        // Meldungen".
        static QStringList rows(const ClubRenameWindow& w)
        {
            QStringList out;
            for (int r = 0; r < w.m_clubGrid->rowCount(); ++r) {
                const QTableWidgetItem* club = w.m_clubGrid->item(r, 0);
                const QTableWidgetItem* count = w.m_clubGrid->item(r, 1);
                out.append((club ? club->text() : QString()) + u'|' + (count ? count->text() : QString()));
            }
            return out;
        }
        static void choose(ClubRenameWindow& w, const QString& competition)
        {
            // findText gives -1 for an unknown competition, and setCurrentIndex(-1) would leave
            // the box without a selection.
            w.m_competitionBox->setCurrentIndex(w.m_competitionBox->findText(competition));
            // The grid is rebuilt here, called explicitly after the index changes.
            w.competitionChosen();
        }
        static void selectClub(ClubRenameWindow& w, const QString& club)
        {
            // Unlike clickClub, this sets the current cell directly and needs no visible or active
            // window. Column 0 holds the club.
            const QList<QTableWidgetItem*> found = w.m_clubGrid->findItems("  " + club, Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1) << club.toStdString();
            w.m_clubGrid->setCurrentCell(found.first()->row(), 0);
        }
    };

    TEST_F(ClubRenameWindowTest, ListsTheClubsOfTheSelectionWithTheirEntries)
    {
        ClubRenameWindow w(m_services.session);
        // "Alle Strecken" plus the two competitions of the event.
        ASSERT_EQ(w.m_competitionBox->count(), 3);
        EXPECT_EQ(w.m_competitionBox->itemText(0), "Alle Strecken");
        EXPECT_EQ(w.m_competitionBox->itemText(2), "5K");
        // From the fixture: LG Nord 2 (participants 1 and 3), lg nord 1, ohne Verein 2
        // (participant 4 with an empty club, 5 with blanks), Turbo 1. Spellings that differ only
        // in case stay separate rows.
        EXPECT_EQ(rows(w),
            QStringList(
                { "  Verein|  Meldungen", "  LG Nord|  2", "  lg nord|  1", "  ohne Verein|  2", "  Turbo|  1" }));
        // "ohne Verein" counts as one of the four club rows, and the entries add up to 2+1+2+1 =
        // 6.
        EXPECT_EQ(w.m_clubCountLabel->text(), "4 Vereine");
        EXPECT_EQ(w.m_entryCountLabel->text(), "6 Meldungen");

        // Only rows with a count offer the rename.
        selectClub(w, "lg nord");
        // Choosing a row copies its club into "Alt:".
        EXPECT_EQ(w.m_oldNameEdit->text(), "lg nord");
        EXPECT_TRUE(w.m_renameButton->isEnabled());
        // Row 0 is the title row.
        w.m_clubGrid->setCurrentCell(0, 0);
        EXPECT_FALSE(w.m_renameButton->isEnabled());

        // With 5K only, participant 3 (LG Nord) and participant 4 (no club) remain. Changing the
        // competition clears "Alt:" and withdraws the rename.
        choose(w, "5K");
        EXPECT_EQ(rows(w), QStringList({ "  Verein|  Meldungen", "  LG Nord|  1", "  ohne Verein|  1" }));
        EXPECT_TRUE(w.m_oldNameEdit->text().isEmpty());
        EXPECT_FALSE(w.m_renameButton->isEnabled());

        // A selection without participants: one empty row below the title.
        open(eventWith({ participant(1, "LG Nord", "10K") }));
        // The event now has a single 10K participant, so 5K has nobody in it.
        choose(w, "5K");
        // The empty selection still gets a second row, without items, which rows() prints as "|".
        EXPECT_EQ(rows(w), QStringList({ "  Verein|  Meldungen", "|" }));
        EXPECT_EQ(w.m_clubCountLabel->text(), "0 Vereine");
        w.m_clubGrid->setCurrentCell(1, 0);
        EXPECT_FALSE(w.m_renameButton->isEnabled());
    }

    // A new name typed and not yet renamed survives a stray Escape: the window asks, and "Nein"
    // (also Escape on the question) keeps it open with the name. With no new name typed, or on
    // "Ja", Escape closes it.
    TEST_F(ClubRenameWindowTest, EscapeKeepsATypedNewNameUnlessTheAnswerIsYes)
    {
        ClubRenameWindow w(m_services.session);
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        // "Alt:" now holds "lg nord", so a typed new name is pending.
        selectClub(w, "lg nord");
        QTest::mouseClick(w.m_newNameEdit, Qt::LeftButton);
        QTest::keyClicks(w.m_newNameEdit, "LG Nord");
        // The first press's question is answered by Escape, the second by No. Both answers must
        // keep the window open.
        m_services.prompter.script({ ScriptedPrompter::Escape, MsgResult::No });
        for (int press = 0; press < 2; ++press) {
            QTest::keyClick(w.m_newNameEdit, Qt::Key_Escape);
            EXPECT_TRUE(w.isVisible()) << press;
            EXPECT_EQ(w.m_newNameEdit->text(), "LG Nord") << press;
        }
        // Each press asks once, so two presses give two identical questions.
        EXPECT_EQ(m_services.prompter.texts(), QStringList(2, kDropTypedInputQuestion));
        // Yes gives up the typed name, and the same press then closes the window.
        m_services.prompter.script({ MsgResult::Yes });
        QTest::keyClick(w.m_newNameEdit, Qt::Key_Escape);
        EXPECT_FALSE(w.isVisible());
        // Closing never renames: participant 2 still has the spelling "lg nord".
        EXPECT_EQ(clubsInFile(m_path).count("lg nord"), 1) << "nothing was renamed";

        // A second window on the same session, with nothing typed into it.
        ClubRenameWindow untouched(m_services.session);
        untouched.show();
        untouched.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&untouched));
        // The earlier questions are cleared, so an empty record proves this Escape asked nothing.
        m_services.prompter.clear();
        QTest::keyClick(untouched.m_newNameEdit, Qt::Key_Escape);
        EXPECT_FALSE(untouched.isVisible());
        EXPECT_TRUE(m_services.prompter.texts().isEmpty());
    }

    // Each rename is confirmed, saved to the file, announced to every connected station with
    // "RenameTeams", and reported.
    TEST_F(ClubRenameWindowTest, ARenameReachesTheFileAndEveryConnectedStation)
    {
        // The session listens on its own requests port, and its client connects there, so the
        // station serves itself.
        ServerSockets& sockets = m_services.session.serverSockets();
        ASSERT_TRUE(sockets.listen(ServerPort::Requests));
        const quint16 port = sockets.serverPort(ServerPort::Requests);
        m_services.session.client().connectToServer("localhost", port);
        // Waits until the client's ClientID() reads 0. The test takes this as the client being
        // logged on to its own server.
        ASSERT_TRUE(waitUntil([&] { return m_services.session.client().ClientID() == 0; }));

        struct Case {
            const char* name;
            const char* competition;
            const char* oldName;
            const char* newName;
            QString message;
            QStringList clubs; // of participants 1 to 6 in the file afterwards
            QStringList rowsAfter;
        };
        // Traced from the fixture. LG Nord across all competitions renames participants 1 and 3,
        // which is 2 entries, and lg nord stays. 5K alone renames only participant 3. Renaming
        // "ohne Verein" changes 0 entries, because participants 4 and 5 keep "" and "  ". Renaming
        // Turbo to an empty name in 10K empties participant 6's club, so ohne Verein in 10K then
        // counts 5 and 6, which is 2.
        const QList<Case> cases = {
            { "every competition, only the selected spelling", "Alle Strecken", "LG Nord", "LG Nordstadt",
                "Es wurden 2 Einträge umbenannt.", { "LG Nordstadt", "lg nord", "LG Nordstadt", "", "  ", "Turbo" },
                { "  Verein|  Meldungen", "  lg nord|  1", "  LG Nordstadt|  2", "  ohne Verein|  2", "  Turbo|  1" } },
            { "one competition leaves the others", "5K", "LG Nord", "LG N", "Es wurde 1 Eintrag umbenannt.",
                { "LG Nord", "lg nord", "LG N", "", "  ", "Turbo" },
                { "  Verein|  Meldungen", "  LG N|  1", "  ohne Verein|  1" } },
            { "ohne Verein is only a listing", "Alle Strecken", "ohne Verein", "Neu", "Es wurden 0 Einträge umbenannt.",
                { "LG Nord", "lg nord", "LG Nord", "", "  ", "Turbo" },
                { "  Verein|  Meldungen", "  LG Nord|  2", "  lg nord|  1", "  ohne Verein|  2", "  Turbo|  1" } },
            { "an empty name moves to ohne Verein", "10K", "Turbo", "", "Es wurde 1 Eintrag umbenannt.",
                { "LG Nord", "lg nord", "LG Nord", "", "  ", "" },
                { "  Verein|  Meldungen", "  LG Nord|  1", "  lg nord|  1", "  ohne Verein|  2" } },
        };
        // Each case restarts from the fixture file with a fresh station on the same port, so no
        // case sees another's rename.
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            open(fixtureEvent());
            RawStation station;
            ASSERT_TRUE(station.connectTo(port));
            // Drops whatever arrived while connecting, so the first reply checked afterwards
            // belongs to the rename.
            station.replies.clear();
            m_services.prompter.clear();

            ClubRenameWindow w(m_services.session);
            choose(w, c.competition);
            selectClub(w, c.oldName);
            w.m_newNameEdit->setText(c.newName);
            // Yes confirms the question, and Ok dismisses the report.
            m_services.prompter.script({ MsgResult::Yes, MsgResult::Ok });
            w.m_renameButton->click();
            // The rename finishes only after the server answers, so this waits for the second
            // prompt, the report.
            ASSERT_TRUE(waitUntil([&] { return m_services.prompter.texts().size() == 2; }));

            // The question names the old and new club, with the two characters "\n\r" between its
            // parts.
            EXPECT_EQ(m_services.prompter.texts(),
                QStringList(
                    { QStringLiteral(
                          "Möchten Sie die Vereinsbezeichnung für alle Läufer auf der gewählten Strecke von\n\r\"")
                            + c.oldName + "\" in \"" + c.newName + "\" umbenennen?",
                        c.message }));
            EXPECT_EQ(clubsInFile(m_path), c.clubs);
            EXPECT_EQ(rows(w), c.rowsAfter);
            EXPECT_TRUE(w.m_oldNameEdit->text().isEmpty());
            EXPECT_TRUE(w.m_newNameEdit->text().isEmpty());
            // The other connected station is told about the rename with "RenameTeams" and Nummer2
            // -1.
            ASSERT_TRUE(station.waitForReplies(1));
            EXPECT_EQ(station.replies.first().Antwort, "RenameTeams");
            EXPECT_EQ(station.replies.first().Nummer2, -1);
        }
    }

    // Answering No, or a name that cannot go into a participant line (refused before the
    // question), changes nothing.
    TEST_F(ClubRenameWindowTest, ARefusedRenameChangesNothing)
    {
        struct Case {
            const char* name;
            QString newName;
            QList<MsgResult> answers;
            // How many prompts the case shows in all.
            qsizetype prompts;
        };
        // "Rakete" reaches the question and is answered No. The other three are refused before the
        // question with one box, answered Ok. The 41-character name is refused by its length
        // alone.
        const QList<Case> cases = {
            { "answered No", "Rakete", { MsgResult::No }, 1 },
            { "a separator", "Rak;ete", { MsgResult::Ok }, 1 },
            { "a line break", "Rak\nete", { MsgResult::Ok }, 1 },
            { "longer than the request carries", QString(41, u'R'), { MsgResult::Ok }, 1 },
        };
        // open() is not called per case, so every case must leave the fixture as it was. The
        // checks at the end of each pass confirm this.
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            m_services.prompter.clear();
            ClubRenameWindow w(m_services.session);
            selectClub(w, "Turbo");
            w.m_newNameEdit->setText(c.newName);
            for (MsgResult answer : c.answers)
                m_services.prompter.script({ answer });
            w.m_renameButton->click();
            EXPECT_EQ(m_services.prompter.texts().size(), c.prompts);
            EXPECT_EQ(clubsInFile(m_path), QStringList({ "LG Nord", "lg nord", "LG Nord", "", "  ", "Turbo" }));
            // Both the document in memory and the file on disk are unchanged.
            EXPECT_EQ(m_services.document().Wettkampfdatei(), fixtureEvent());
            // The rename stays offered for another try.
            EXPECT_TRUE(w.m_renameButton->isEnabled());
        }
    }

    // A new name with a letter the event file cannot keep is refused before anything is asked or
    // sent, the letter named: "Neu:" keeps it with the focus, and the event, its file and the
    // stations stay as they were, whether the station serves itself or is connected to nothing.
    // The name mended, the rename goes through as the first the server does.
    TEST_F(ClubRenameWindowTest, ANameWithALetterTheFileCannotKeepIsRefusedWithTheLetterNamed)
    {
        // One pass runs with a workstation station connected to a server the session serves
        // itself. The other runs with no server at all.
        for (const bool serving : { true, false }) {
            SCOPED_TRACE(serving ? "serving itself" : "connected to nothing");
            open(fixtureEvent());
            // Created only in the serving pass.
            std::unique_ptr<RawStation> station;
            if (serving) {
                station = std::make_unique<RawStation>();
                ASSERT_TRUE(station->connectTo(serve()));
                station->replies.clear();
            }
            ClubRenameWindow w(m_services.session);
            showActive(w);
            clickClub(w, "Turbo");
            typeNewName(w, QStringLiteral("KS Łódź"));
            m_services.prompter.clear();
            QTest::mouseClick(w.m_renameButton, Qt::LeftButton);

            // Exactly one prompt, the refusal. On failure, every prompt text is printed.
            ASSERT_EQ(m_services.prompter.texts().size(), 1) << m_services.prompter.texts().join('|').toStdString();
            // Only Ł and ź are named. The ó in the same name is not, so the file can keep it.
            EXPECT_EQ(m_services.prompter.texts().first(),
                QStringLiteral("Das Feld „Vereinsname“ enthält Zeichen, die in der Veranstaltungsdatei nicht "
                               "gespeichert werden können: Ł ź"));
            EXPECT_EQ(m_services.prompter.prompts().first().type, MsgType::Error);
            EXPECT_EQ(w.m_newNameEdit->text(), QStringLiteral("KS Łódź"));
            // The refusal puts the focus back into "Neu:" with the typed name kept.
            EXPECT_EQ(QApplication::focusWidget(), w.m_newNameEdit);
            EXPECT_EQ(w.m_oldNameEdit->text(), "Turbo");
            EXPECT_TRUE(w.m_renameButton->isEnabled());
            EXPECT_EQ(m_services.document().Wettkampfdatei(), fixtureEvent());
            EXPECT_EQ(clubsInFile(m_path), QStringList({ "LG Nord", "lg nord", "LG Nord", "", "  ", "Turbo" }));
            // Without a server, no mended rename is tried.
            if (!serving)
                continue;

            // Typed over the refused name, again through the keyboard.
            typeNewName(w, QStringLiteral("KS Lodz"));
            m_services.prompter.script({ MsgResult::Yes, MsgResult::Ok });
            QTest::mouseClick(w.m_renameButton, Qt::LeftButton);
            ASSERT_TRUE(station->waitForReplies(1));
            // Anzahl 1: the one Turbo entry was renamed.
            EXPECT_EQ(station->replies.first().Anzahl, 1);
            EXPECT_EQ(clubsInFile(m_path), QStringList({ "LG Nord", "lg nord", "LG Nord", "", "  ", "KS Lodz" }));
            // Disconnects and closes the port, so the next pass really runs connected to nothing.
            m_services.session.client().disconnectFromServer();
            m_services.session.serverSockets().close(ServerPort::Requests);
        }
    }

    // A rename that does not reach the server (never connected), or whose server goes away before
    // it answers, leaves the window as it was before "Umbenennen": the club chosen, both names,
    // the list, and the rename offered again. Nothing is renamed.
    TEST_F(ClubRenameWindowTest, ARenameThatDoesNotReachTheServerLeavesTheWindowAsItWas)
    {
        // The false pass never connects. The true pass logs the client on to a HeldServer, which
        // receives the request and is then aborted before it answers.
        for (const bool serverGoes : { false, true }) {
            SCOPED_TRACE(serverGoes ? "the server goes away" : "never connected");
            sockettest::HeldServer server;
            if (serverGoes) {
                ASSERT_TRUE(server.logOn(m_services.session.client()));
            }
            ClubRenameWindow w(m_services.session);
            showActive(w);
            clickClub(w, "Turbo");
            typeNewName(w, "Rakete");
            // The list and the current row are taken before the click, to compare them after the
            // failure.
            const QStringList listed = rows(w);
            const int row = w.m_clubGrid->currentRow();
            m_services.prompter.clear();
            // Only the question is scripted, because the second prompt is the failure.
            m_services.prompter.script({ MsgResult::Yes });
            QTest::mouseClick(w.m_renameButton, Qt::LeftButton);
            if (serverGoes) {
                // The connection is cut only after the request has arrived, so the window is left
                // waiting for an answer.
                ASSERT_TRUE(server.waitForRequests(1));
                server.station()->abort();
            }
            ASSERT_TRUE(waitUntil([&] { return m_services.prompter.texts().size() == 2; }));

            // Both ways end in an error prompt. Only the never-connected text is checked, for
            // "nicht gesendet".
            EXPECT_EQ(m_services.prompter.prompts().at(1).type, MsgType::Error);
            if (!serverGoes) {
                EXPECT_TRUE(m_services.prompter.texts().at(1).contains("nicht gesendet"))
                    << m_services.prompter.texts().at(1).toStdString();
            }
            EXPECT_EQ(w.m_oldNameEdit->text(), "Turbo");
            EXPECT_EQ(w.m_newNameEdit->text(), "Rakete");
            EXPECT_EQ(rows(w), listed);
            EXPECT_EQ(w.m_clubGrid->currentRow(), row);
            EXPECT_TRUE(w.m_renameButton->isEnabled());
            // No wait cursor is left behind after the failure.
            EXPECT_EQ(QApplication::overrideCursor(), nullptr);
            EXPECT_EQ(m_services.document().Wettkampfdatei(), fixtureEvent());
            // Leaves the client unconnected for the next pass.
            m_services.session.client().disconnectFromServer();
        }
    }

    // The server takes the rename but answers after the waiting time: the window says that the
    // rename may still be done and to check before repeating it, and the late reply then says
    // what the server did.
    TEST_F(ClubRenameWindowTest, ATimeOutSaysTheRenameMayStillBeDoneAndTheLateReplyWhatWasDone)
    {
        sockettest::HeldServer server;
        ASSERT_TRUE(server.logOn(m_services.session.client()));

        ClubRenameWindow w(m_services.session);
        // A 200 ms wait for the reply, so the HeldServer, which does not answer, runs into the
        // timeout quickly.
        w.setReplyTimeoutMs(200);
        selectClub(w, "Turbo");
        w.m_newNameEdit->setText("Rakete");
        m_services.prompter.script({ MsgResult::Yes });
        w.m_renameButton->click();
        ASSERT_TRUE(server.waitForRequests(1));
        ASSERT_TRUE(waitUntil([&] { return m_services.prompter.texts().size() == 2; }));
        // The timeout message names both clubs in German quotation marks and warns that the rename
        // may still happen.
        EXPECT_EQ(m_services.prompter.texts().at(1),
            QStringLiteral("Der Server hat die Umbenennung des Vereins \u201ETurbo\u201C in \u201ERakete\u201C nicht "
                           "rechtzeitig bestätigt.\nEs ist möglich, dass er sie dennoch ausführt: bitte prüfen Sie "
                           "das, bevor Sie sie wiederholen. Kommt seine Antwort noch, wird gemeldet, was er getan "
                           "hat."));
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);

        // The late reply is built by hand: "RenameTeams" for client 0, one entry renamed.
        NetzAntwort renamed;
        renamed.Antwort = replies::RenameTeams.toString();
        renamed.ClientID = 0;
        renamed.Startnummer = 1;
        renamed.Nummer2 = -1;
        renamed.Anzahl = 1;
        server.answer(renamed);
        // The late reply adds a third prompt that says what the server did.
        ASSERT_TRUE(waitUntil([&] { return m_services.prompter.texts().size() == 3; }));
        EXPECT_EQ(m_services.prompter.texts().at(2),
            QStringLiteral("Die Antwort des Servers kam erst nach Ablauf der Wartezeit.\nDer Server hat die "
                           "Vereinsnamen geändert.\nWas seither eingegeben wurde, bleibt unverändert."));
    }

    TEST_F(ClubRenameWindowTest, PrintsTheListOnPagesWithHeadAndNumbers)
    {
        QStringList many;
        // Clubs "Verein 01" to "Verein 60", zero-padded to two digits. Together with the title
        // row, these 60 rows fill more than one page.
        for (int i = 1; i <= 60; ++i)
            many.append(participant(i, QStringLiteral("Verein %1").arg(i, 2, 10, QLatin1Char('0')), "10K"));
        open(eventWith(many));
        ClubRenameWindow w(m_services.session);
        const QString pdf = m_dir.filePath("vereine.pdf");
        // Printing goes to a PDF file in the temporary folder.
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        w.printList(printer);

        QProcess text;
        // The external tool pdftotext writes the PDF's text to standard output ("-"), with
        // "-layout" keeping the layout. The test fails if the tool is missing or takes more than
        // 10 s.
        text.start("pdftotext", { "-layout", pdf, "-" });
        ASSERT_TRUE(text.waitForFinished(10000));
        const QString out = QString::fromUtf8(text.readAllStandardOutput());
        // The head carries the event's name, organiser and date, the list title and the chosen
        // selection.
        for (const char* expected : { "Stadtlauf", "TSV Nord", "01.05.2024", "Meldeübersicht Vereine",
                 "*** Alle Strecken ***", "Verein", "Meldungen", "Verein 01", "Verein 60", "Seite 1", "Seite 2" })
            EXPECT_TRUE(out.contains(QString::fromUtf8(expected))) << expected;
        // Exactly two pages: "Seite 2" is found and "Seite 3" is not.
        EXPECT_FALSE(out.contains("Seite 3"));
        EXPECT_EQ(printer.docName(), "Vereinsliste drucken");
    }

} // namespace
} // namespace velocan::test
