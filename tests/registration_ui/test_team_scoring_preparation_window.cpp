// The team-scoring preparation window through its widgets: the clubs of a team scoring, removing a
// club through the server, renaming a club in the file and at the connected stations.
#include "core/network/client_part.h"
#include "core/network/server_sockets.h"
#include "core/teilnehmerzeile.h"
#include "core/text_file.h"
#include "core/ui/escape_key.h"
#include "registration/ui/teams/team_scoring_preparation_window.h"
#include "tests/network/socket_station.h"
#include "tests/support/qt_printers.h"
#include "tests/support/test_session.h"
#include "tests/support/typing.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace velocan::test {
namespace {

    using sockettest::RawStation;
    using sockettest::waitUntil;

    // The participant is built through Teilnehmerzeile so the line has the format the window
    // parses. Names derive from the number, so 4 gives "Vorname4" and "Name4", and the birth year
    // and class are fixed.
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

    // Builds one team scoring block for `competition`, closed by "[-----]". The other lines are
    // the same in every block.
    QStringList teamBlock(const QString& competition)
    {
        return { competition, "1", "0", "1", "2;3;3;0;", "Mannschaft;M30;", "[-----]" };
    }

    // The team blocks go between "[Mannschaftswertung]" and "[Negativliste]". In 10K the clubs are
    // "LG Nord" twice, "lg nord", "Turbo" and "Volkssport"; 5K has "lg nord" only; "Volkssport" is
    // on the negative list.
    QStringList eventWith(const QStringList& teamBlocks)
    {
        QStringList e { "VELOCAN - WETTKAMPFDATEI[10]", "[Veranstaltung]", "Stadtlauf", "TSV Nord", "Nordstadt",
            "01.05.2024", "0", "0", "True;17", "0", "0", "[Altersklassenmapping]", "[Startgeldsaetze]",
            "[Startgeldkorrektur]", "[Nummernkreise]", "False", "[Klassen]", "[Wettbewerbe]", "10K", "0;0;0;00:00;0;",
            "0:00:00,0;0;0;", "M30", "[----------]", "5K", "0;0;0;00:00;0;", "0:00:00,0;0;0;", "M30", "[----------]",
            "[Sonderwertung]", "[Mannschaftswertung]" };
        // Participants 1 to 6 follow "[Teilnehmer]" in number order, which the rename tests use to
        // find them by position.
        e << teamBlocks << "[Negativliste]"
          << "Volkssport;"
          << "[Teilnehmer]" << participant(1, "LG Nord", "10K") << participant(2, "Volkssport", "10K")
          << participant(3, "lg nord", "10K") << participant(4, "Turbo", "10K") << participant(5, "LG Nord", "10K")
          << participant(6, "lg nord", "5K") << "[Ende]";
        return e;
    }

    // Three blocks with 10K twice, so the filter must list a competition once even when it has two
    // team scorings.
    QStringList twoScorings() { return teamBlock("10K") + teamBlock("5K") + teamBlock("10K"); }

    // Returns the item texts exactly as the list shows them, with no trimming.
    QStringList items(const QListWidget* list)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out.append(list->item(i)->text());
        return out;
    }

    class TeamScoringPreparationTest : public ::testing::Test {
    protected:
        QTemporaryDir m_dir;
        TestSession m_services;
        QString m_path;

        void open(const QStringList& lines)
        {
            // Every call uses the same path, so the loop tests overwrite one file per case.
            m_path = m_dir.filePath("lauf.vca");
            ASSERT_TRUE(textfile::writeLines(m_path, lines));
            // The lines become the document's content directly, matching what was just written to
            // the file.
            m_services.document().adopt(m_path, lines, {});
        }
        // The station serves itself over loopback with its own client connected.
        quint16 serve() { return sockettest::serveItself(m_services.session); }
        static void choose(TeamScoringPreparationWindow& w, const QString& scoring)
        {
            // Sets the combo box and then runs scoringChanged itself, so the club list is refilled
            // for that scoring.
            w.m_scoringBox->setCurrentIndex(w.m_scoringBox->findText(scoring));
            w.scoringChanged();
        }
        static void selectClub(TeamScoringPreparationWindow& w, const QString& club)
        {
            // Requires exactly one item with exactly this text, then runs clubSelected so the name
            // field and buttons follow the choice.
            const QList<QListWidgetItem*> found = w.m_clubList->findItems(club, Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1) << club.toStdString();
            w.m_clubList->setCurrentItem(found.first());
            w.clubSelected();
        }
        static void showActive(TeamScoringPreparationWindow& w)
        {
            // Shows the window and waits until it is active, which the real key events and the
            // focus checks need.
            w.show();
            w.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        }
        // The filter's first team scoring chosen by key, and a click on the club.
        static void chooseFirstScoringAndClick(TeamScoringPreparationWindow& w, const QString& club)
        {
            // The combo box needs focus for the Down key. From "-- bitte wählen --" at index 0,
            // Down picks the first team scoring, "10K" in these events.
            w.m_scoringBox->setFocus();
            QTest::keyClick(w.m_scoringBox, Qt::Key_Down);
            const QList<QListWidgetItem*> found = w.m_clubList->findItems(club, Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1) << club.toStdString();
            QTest::mouseClick(
                w.m_clubList->viewport(), Qt::LeftButton, {}, w.m_clubList->visualItemRect(found.first()).center());
            // The name field showing the club proves that the click selected it.
            ASSERT_EQ(w.m_clubNameEdit->text(), club);
        }
        // A click into the name field, all of it typed over.
        static void typeName(TeamScoringPreparationWindow& w, const QString& name)
        {
            QTest::mouseClick(w.m_clubNameEdit, Qt::LeftButton);
            // Ctrl+A selects the whole field, so the typed name replaces the old one.
            QTest::keyClick(w.m_clubNameEdit, Qt::Key_A, Qt::ControlModifier);
            typeText(w.m_clubNameEdit, name);
        }
        // Reads the file again on each call. A failed read is recorded as a test failure and
        // yields an empty list.
        QStringList fileLines() const
        {
            QStringList lines;
            EXPECT_TRUE(textfile::readLines(m_path, lines));
            return lines;
        }
    };

    TEST_F(TeamScoringPreparationTest, TheFilterListsTheClubsOfTheChosenTeamScoring)
    {
        struct Case {
            const char* name;
            QStringList teamBlocks;
            QStringList filter;
        };
        const QList<Case> cases = {
            { "no team scoring", {}, { "-- bitte wählen --" } },
            { "a competition with two scorings once", twoScorings(), { "-- bitte wählen --", "10K", "5K" } },
        };
        // Each case opens a fresh file and window. "10K" appears once although it has two blocks,
        // and the club list stays empty until a scoring is chosen.
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            open(eventWith(c.teamBlocks));
            TeamScoringPreparationWindow w(m_services.session);
            QStringList filter;
            for (int i = 0; i < w.m_scoringBox->count(); ++i)
                filter.append(w.m_scoringBox->itemText(i));
            EXPECT_EQ(filter, c.filter);
            EXPECT_EQ(w.m_clubList->count(), 0);
        }

        open(eventWith(twoScorings()));
        TeamScoringPreparationWindow w(m_services.session);
        choose(w, "10K");
        // Without member counts, negative-list clubs left out.
        EXPECT_EQ(items(w.m_clubList), QStringList({ "LG Nord", "lg nord", "Turbo" }));
        // Remove stays disabled until a club is selected.
        EXPECT_FALSE(w.m_removeClubButton->isEnabled());
        selectClub(w, "Turbo");
        EXPECT_TRUE(w.m_removeClubButton->isEnabled());
        EXPECT_TRUE(w.m_renameButton->isEnabled());
        EXPECT_EQ(w.m_clubNameEdit->text(), "Turbo");
        // Going back to the placeholder empties the list and the name field and disables removal
        // again.
        choose(w, "-- bitte wählen --");
        EXPECT_EQ(w.m_clubList->count(), 0);
        EXPECT_TRUE(w.m_clubNameEdit->text().isEmpty());
        EXPECT_FALSE(w.m_removeClubButton->isEnabled());
    }

    // A club name changed in the rename field and not yet renamed survives a stray Escape: the
    // window asks, and "Nein" keeps it open with the name. With the name as the list shows it, or
    // on "Ja", Escape closes it.
    TEST_F(TeamScoringPreparationTest, EscapeKeepsAChangedClubNameUnlessTheAnswerIsYes)
    {
        open(eventWith(twoScorings()));
        TeamScoringPreparationWindow w(m_services.session);
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        choose(w, "10K");
        selectClub(w, "lg nord");
        // "LG Nord" differs from the listed "lg nord" only in case, and that still counts as a
        // changed name.
        QTest::mouseClick(w.m_clubNameEdit, Qt::LeftButton);
        QTest::keyClick(w.m_clubNameEdit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(w.m_clubNameEdit, "LG Nord");
        // The question is answered with Escape, which is not "Ja", so the window stays open with
        // the typed name.
        m_services.prompter.script({ ScriptedPrompter::Escape });
        QTest::keyClick(w.m_clubNameEdit, Qt::Key_Escape);
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.m_clubNameEdit->text(), "LG Nord");
        // Exactly one question was asked: whether to drop the typed input.
        EXPECT_EQ(m_services.prompter.texts(), QStringList { kDropTypedInputQuestion });

        // Typed back as listed: nothing is lost, Escape closes at once.
        QTest::keyClick(w.m_clubNameEdit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(w.m_clubNameEdit, "lg nord");
        m_services.prompter.clear();
        QTest::keyClick(w.m_clubNameEdit, Qt::Key_Escape);
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(w.result(), QDialog::Rejected);
        EXPECT_TRUE(m_services.prompter.texts().isEmpty());
    }

    TEST_F(TeamScoringPreparationTest, ARemovedClubGoesThroughTheServerAndTheListFollowsItsReply)
    {
        open(eventWith(twoScorings()));
        // The station serves itself, so the removal request reaches a server and its reply comes
        // back to this window.
        serve();
        TeamScoringPreparationWindow w(m_services.session);
        choose(w, "10K");
        selectClub(w, "Turbo");
        // The removal's confirmation is answered Yes.
        m_services.prompter.script({ MsgResult::Yes });
        w.m_removeClubButton->click();

        // The request carries the command "LoescheVerein", the competition in Vorname and the club
        // in Name.
        EXPECT_EQ(w.VereinLoeschAnfrage().Befehl, "LoescheVerein");
        EXPECT_EQ(w.VereinLoeschAnfrage().Vorname, "10K");
        EXPECT_EQ(w.VereinLoeschAnfrage().Name, "Turbo");
        // The list changes only when the server's reply arrives, so the test waits for it.
        ASSERT_TRUE(waitUntil([&] { return w.m_clubList->findItems("Turbo", Qt::MatchExactly).isEmpty(); }));
        EXPECT_EQ(items(w.m_clubList), QStringList({ "LG Nord", "lg nord" }));
        EXPECT_FALSE(w.m_removeClubButton->isEnabled());
        // After the removal, the file's negative list reads "Volkssport;Turbo;".
        EXPECT_TRUE(fileLines().contains("Volkssport;Turbo;"));
    }

    // No reply to the removal, whether the connection is gone or the server stays silent: the
    // user is told, and the list keeps the club.
    TEST_F(TeamScoringPreparationTest, ARemovalWithoutReplyIsToldAndChangesNothing)
    {
        // The test runs two cases: no connection at all, and a server that accepts the connection
        // but never answers.
        for (const bool silentServer : { false, true }) {
            SCOPED_TRACE(silentServer ? "silent server" : "no connection");
            open(eventWith(twoScorings()));
            QTcpServer silent;
            ClientPart& client = m_services.session.client();
            if (silentServer) {
                // The QTcpServer only listens and accepts. It reads nothing and sends nothing.
                ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
                client.connectToServer("127.0.0.1", silent.serverPort());
                ASSERT_TRUE(waitUntil([&] { return client.isConnected() && silent.hasPendingConnections(); }));
            } else {
                client.disconnectFromServer();
            }
            TeamScoringPreparationWindow w(m_services.session);
            // A 200 ms reply timeout keeps the silent case short.
            w.setReplyTimeoutMs(200);
            w.show();
            choose(w, "10K");
            selectClub(w, "Turbo");
            m_services.prompter.clear();
            m_services.prompter.script({ MsgResult::Yes });
            QTest::mouseClick(w.m_removeClubButton, Qt::LeftButton);
            // Two prompts are expected: the confirmation answered Yes, then the error about the
            // missing reply.
            ASSERT_TRUE(waitUntil([&] { return m_services.prompter.texts().size() == 2; }));
            // Not sent is not sent; a time-out may still be done by the server, and says so.
            const QString told = m_services.prompter.texts().last();
            if (silentServer) {
                EXPECT_EQ(told,
                    QStringLiteral("Der Server hat die Herausnahme des Vereins \u201ETurbo\u201C aus den "
                                   "Mannschaftswertungen nicht rechtzeitig bestätigt.\nEs ist möglich, dass er sie "
                                   "dennoch ausführt: bitte prüfen Sie das, bevor Sie sie wiederholen. Kommt seine "
                                   "Antwort noch, wird gemeldet, was er getan hat."));
            } else {
                EXPECT_EQ(told,
                    QStringLiteral("Keine Verbindung zum Server: die Herausnahme des Vereins \u201ETurbo\u201C aus "
                                   "den Mannschaftswertungen wurde nicht gesendet."));
            }
            EXPECT_EQ(m_services.prompter.prompts().last().type, MsgType::Error);
            // The club stays listed, and the file's negative list does not gain it.
            EXPECT_EQ(items(w.m_clubList), QStringList({ "LG Nord", "lg nord", "Turbo" }));
            EXPECT_FALSE(fileLines().contains("Volkssport;Turbo;"));
            // Disconnecting makes the next case start without a connection.
            client.disconnectFromServer();
        }
    }

    TEST_F(TeamScoringPreparationTest, ARenameReachesTheFileAndTheConnectedStations)
    {
        open(eventWith(twoScorings()));
        // The backup copy must equal the event as it was before the rename.
        const QStringList before = eventWith(twoScorings());
        const quint16 port = serve();
        RawStation station;
        ASSERT_TRUE(station.connectTo(port));
        // Replies received while connecting are dropped, so the first reply counted belongs to the
        // rename.
        station.replies.clear();

        TeamScoringPreparationWindow w(m_services.session);
        const QString copy = m_dir.filePath("Kopie von lauf.vca");
        QString proposed;
        // The file dialog is replaced: the handler records the proposed name and returns the
        // copy's path, so the backup is written without a real dialog.
        w.setFileDialogHandler([&](const FileDialogRequest& r) {
            proposed = r.proposedName;
            return copy;
        });
        choose(w, "10K");
        selectClub(w, "lg nord");
        w.m_clubNameEdit->setText("LG Nord");
        // Both questions the rename asks are answered Yes.
        m_services.prompter.script({ MsgResult::Yes, MsgResult::Yes });
        w.m_renameButton->click();

        EXPECT_EQ(proposed, "Kopie von lauf.vca");
        QStringList copied;
        ASSERT_TRUE(textfile::readLines(copy, copied));
        EXPECT_EQ(copied, before);
        ASSERT_TRUE(station.waitForReplies(1));
        // Every competition, saved to the file and announced.
        QStringList clubs;
        // Reads the six participant lines after "[Teilnehmer]". Every "lg nord" becomes "LG Nord",
        // including participant 6 in 5K, even though 10K was chosen.
        for (const QString& line : fileLines().mid(fileLines().indexOf("[Teilnehmer]") + 1, 6))
            clubs.append(Teilnehmerzeile::parse(line).Verein);
        EXPECT_EQ(clubs, QStringList({ "LG Nord", "Volkssport", "LG Nord", "Turbo", "LG Nord", "LG Nord" }));
        // The connected station receives a "RenameTeams" reply.
        EXPECT_EQ(station.replies.first().Antwort, "RenameTeams");
        // Both spellings merge into one entry, which stays selected, and rename is then disabled.
        ASSERT_TRUE(waitUntil([&] { return items(w.m_clubList) == QStringList({ "LG Nord", "Turbo" }); }));
        ASSERT_NE(w.m_clubList->currentItem(), nullptr);
        EXPECT_EQ(w.m_clubList->currentItem()->text(), "LG Nord");
        EXPECT_FALSE(w.m_renameButton->isEnabled());

        // Answering No to the first question changes nothing.
        selectClub(w, "Turbo");
        w.m_clubNameEdit->setText("Rakete");
        // Answering No to the first question leaves "Turbo" in the file.
        m_services.prompter.script({ MsgResult::No });
        w.m_renameButton->click();
        EXPECT_TRUE(fileLines().join('\n').contains("Turbo"));
    }

    // A name with a letter the event file cannot keep is refused before any question, copy or
    // request, the letter named; the field keeps it with the focus, the club stays chosen, and the
    // event and its file are as they were, whether the station serves itself or is connected to
    // nothing.
    TEST_F(TeamScoringPreparationTest, ANameWithALetterTheFileCannotKeepIsRefusedWithTheLetterNamed)
    {
        // The same refusal is expected whether the station serves itself or is connected to
        // nothing.
        for (const bool serving : { true, false }) {
            SCOPED_TRACE(serving ? "serving itself" : "connected to nothing");
            open(eventWith(twoScorings()));
            if (serving)
                serve();
            TeamScoringPreparationWindow w(m_services.session);
            bool copyOffered = false;
            // The handler records whether a backup copy was offered and returns an empty path.
            w.setFileDialogHandler([&](const FileDialogRequest&) {
                copyOffered = true;
                return QString();
            });
            showActive(w);
            chooseFirstScoringAndClick(w, "Turbo");
            typeName(w, QStringLiteral("KS Łódź"));
            m_services.prompter.clear();
            QTest::mouseClick(w.m_renameButton, Qt::LeftButton);

            // The message names only "Ł" and "ź", so "ó" is accepted. No question comes before the
            // refusal.
            EXPECT_EQ(m_services.prompter.texts(),
                QStringList { QStringLiteral("Das Feld „Vereinsname“ enthält Zeichen, die in der Veranstaltungsdatei "
                                             "nicht gespeichert werden können: Ł ź") });
            EXPECT_FALSE(copyOffered);
            EXPECT_EQ(w.m_clubNameEdit->text(), QStringLiteral("KS Łódź"));
            EXPECT_EQ(QApplication::focusWidget(), w.m_clubNameEdit);
            ASSERT_NE(w.m_clubList->currentItem(), nullptr);
            EXPECT_EQ(w.m_clubList->currentItem()->text(), "Turbo");
            EXPECT_TRUE(w.m_renameButton->isEnabled());
            // Both the document's lines and the file still equal the event as built.
            EXPECT_EQ(m_services.document().Wettkampfdatei(), eventWith(twoScorings()));
            EXPECT_EQ(fileLines(), eventWith(twoScorings()));
            // The client is disconnected and the request port closed, so the next case starts
            // connected to nothing.
            m_services.session.client().disconnectFromServer();
            m_services.session.serverSockets().close(ServerPort::Requests);
        }
    }

    // A rename that does not reach the server (never connected), or whose server goes away before
    // it answers, leaves the window as it was: the team scoring, the club chosen, the name typed,
    // the list, and the rename offered again.
    TEST_F(TeamScoringPreparationTest, ARenameThatDoesNotReachTheServerLeavesTheWindowAsItWas)
    {
        // The test runs two cases: the client never logs on, or it logs on and the server drops
        // the connection after receiving the request.
        for (const bool serverGoes : { false, true }) {
            SCOPED_TRACE(serverGoes ? "the server goes away" : "never connected");
            open(eventWith(twoScorings()));
            sockettest::HeldServer server;
            if (serverGoes) {
                ASSERT_TRUE(server.logOn(m_services.session.client()));
            }
            TeamScoringPreparationWindow w(m_services.session);
            showActive(w);
            chooseFirstScoringAndClick(w, "Turbo");
            typeName(w, "Turbo Team");
            m_services.prompter.clear();
            // The first question is answered Yes and the second No. Three prompts are expected in
            // all: the two questions and the error.
            m_services.prompter.script({ MsgResult::Yes, MsgResult::No });
            QTest::mouseClick(w.m_renameButton, Qt::LeftButton);
            if (serverGoes) {
                ASSERT_TRUE(server.waitForRequests(1));
                // The connection is aborted only after the request has arrived, so the rename was
                // sent but never answered.
                server.station()->abort();
            }
            ASSERT_TRUE(waitUntil([&] { return m_services.prompter.texts().size() == 3; }));

            EXPECT_EQ(m_services.prompter.prompts().at(2).type, MsgType::Error);
            EXPECT_EQ(w.m_scoringBox->currentText(), "10K");
            EXPECT_EQ(items(w.m_clubList), QStringList({ "LG Nord", "lg nord", "Turbo" }));
            ASSERT_NE(w.m_clubList->currentItem(), nullptr);
            EXPECT_EQ(w.m_clubList->currentItem()->text(), "Turbo");
            EXPECT_TRUE(w.m_clubList->currentItem()->isSelected());
            EXPECT_EQ(w.m_clubNameEdit->text(), "Turbo Team");
            EXPECT_TRUE(w.m_renameButton->isEnabled());
            // No busy cursor is left set after the failure.
            EXPECT_EQ(QApplication::overrideCursor(), nullptr);
            // The document's lines are the event as built, so nothing of the rename was applied.
            EXPECT_EQ(m_services.document().Wettkampfdatei(), eventWith(twoScorings()));
            m_services.session.client().disconnectFromServer();
        }
    }

    // The rename's reply comes after the waiting time: the window says that the rename may still
    // be done and to check before repeating it, and the late reply then says what was done.
    TEST_F(TeamScoringPreparationTest, ATimeOutSaysTheRenameMayStillBeDoneAndTheLateReplyWhatWasDone)
    {
        open(eventWith(twoScorings()));
        sockettest::HeldServer server;
        ASSERT_TRUE(server.logOn(m_services.session.client()));

        TeamScoringPreparationWindow w(m_services.session);
        // With a 200 ms timeout, the held server's silence becomes a timeout quickly.
        w.setReplyTimeoutMs(200);
        choose(w, "10K");
        selectClub(w, "Turbo");
        w.m_clubNameEdit->setText("Rakete");
        m_services.prompter.clear();
        m_services.prompter.script({ MsgResult::Yes, MsgResult::No });
        w.m_renameButton->click();
        // The request has reached the server, which keeps it unanswered past the timeout.
        ASSERT_TRUE(server.waitForRequests(1));
        ASSERT_TRUE(waitUntil([&] { return m_services.prompter.texts().size() == 3; }));
        EXPECT_EQ(m_services.prompter.texts().at(2),
            QStringLiteral("Der Server hat die Umbenennung des Vereins \u201ETurbo\u201C in \u201ERakete\u201C nicht "
                           "rechtzeitig bestätigt.\nEs ist möglich, dass er sie dennoch ausführt: bitte prüfen Sie "
                           "das, bevor Sie sie wiederholen. Kommt seine Antwort noch, wird gemeldet, was er getan "
                           "hat."));
        // The busy cursor is gone after the timeout, before any reply arrives.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);

        // The late reply is built by hand with Antwort set to RenameTeams and sent through the
        // held server.
        NetzAntwort renamed;
        renamed.Antwort = replies::RenameTeams.toString();
        renamed.Startnummer = 1;
        renamed.Nummer2 = -1;
        renamed.Anzahl = 1;
        server.answer(renamed);
        // A fourth prompt reports what the server did once the late reply arrives.
        ASSERT_TRUE(waitUntil([&] { return m_services.prompter.texts().size() == 4; }));
        EXPECT_TRUE(m_services.prompter.texts().at(3).contains("Der Server hat die Vereinsnamen geändert."))
            << m_services.prompter.texts().at(3).toStdString();
    }

    // A workstation's rename goes through the server: the server's memory, its file and the
    // workstation's own view all carry it, so the server's next save cannot undo it.
    TEST_F(TeamScoringPreparationTest, AWorkstationRenamesThroughTheServer)
    {
        open(eventWith(twoScorings()));
        const quint16 port = serve();
        // A second session acts as a workstation on the same event file.
        TestSession workstation;
        workstation.document().setEvent(m_path);
        ClientPart& client = workstation.session.client();
        client.setServerName("127.0.0.1");
        client.connectToServer("127.0.0.1", port);
        // The workstation waits until its client reports ID 1 from the server.
        ASSERT_TRUE(waitUntil([&] { return client.ClientID() == 1; }));

        TeamScoringPreparationWindow w(workstation.session);
        choose(w, "10K");
        selectClub(w, "Turbo");
        w.m_clubNameEdit->setText("Turbo Team");
        // The rename is confirmed Yes and the second question answered No.
        workstation.prompter.script({ MsgResult::Yes, MsgResult::No });
        w.m_renameButton->click();
        ASSERT_TRUE(waitUntil([&] { return items(w.m_clubList).contains("Turbo Team"); }));

        // Reads the fourth participant line, which is participant 4 with club "Turbo" in the event
        // as built.
        const auto club4 = [](const QStringList& lines) {
            return Teilnehmerzeile::parse(lines.at(lines.indexOf("[Teilnehmer]") + 4)).Verein;
        };
        // The rename shows in the server's memory, in the file and in the workstation's own
        // document.
        EXPECT_EQ(club4(m_services.document().Wettkampfdatei()), "Turbo Team");
        EXPECT_EQ(club4(fileLines()), "Turbo Team");
        EXPECT_EQ(club4(workstation.document().Wettkampfdatei()), "Turbo Team");
        EXPECT_EQ(w.m_clubList->currentItem()->text(), "Turbo Team");

        // A later change at the server keeps the rename in the file.
        selectClub(w, "LG Nord");
        workstation.prompter.script({ MsgResult::Yes });
        w.m_removeClubButton->click();
        ASSERT_TRUE(waitUntil([&] { return !items(w.m_clubList).contains("LG Nord"); }));
        EXPECT_EQ(club4(fileLines()), "Turbo Team");
    }

} // namespace
} // namespace velocan::test
