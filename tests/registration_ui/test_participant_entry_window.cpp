// The registration window driven through its widgets against the station's own server part on
// 127.0.0.1: registering a participant and a relay team, deleting, browsing, a registration
// without reply, the take-over from the starter database, and the reply handling around it.
#include "core/controls/bit_check_box.h"
#include "core/network/client_part.h"
#include "core/network/protocol_records.h"
#include "core/network/server_sockets.h"
#include "core/starter_database.h"
#include "core/teilnehmerzeile.h"
#include "core/text_file.h"
#include "core/ui/escape_key.h"
#include "registration/club_renaming.h"
#include "registration/import/import_run.h"
#include "registration/participants/registration_requests.h"
#include "registration/participants/registration_rules.h"
#include "registration/ui/participants/participant_entry_window.h"
#include "registration/ui/participants/relay_runner_dialog.h"
#include "tests/network/socket_station.h"
#include "tests/registration_ui/participant_entry_fixture.h"
#include "tests/support/event_server.h"
#include "tests/support/fits_screen.h"
#include "tests/support/shown_caption.h"
#include "tests/support/temp_program_folder.h"
#include "tests/support/test_session.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTableView>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QtTest/qtestspontaneevent.h>

#include <gtest/gtest.h>

#include <functional>

namespace velocan::test {
namespace {

    QStringList fileLines(const QString& path)
    {
        QStringList lines;
        EXPECT_TRUE(textfile::readLines(path, lines));
        return lines;
    }

    TEST_F(ParticipantEntryWindowTest, RegistersAParticipantThroughTheServer)
    {
        open(eventWith({ participant("3", "Adler") }));
        serve();
        ParticipantEntryWindow w(t.session);
        EXPECT_EQ(w.objectName(), "Form1");
        EXPECT_TRUE(t.state().ErfassungOffen);
        EXPECT_EQ(w.windowTitle(), "Velocan - Teilnehmererfassung  -  Stadtlauf");
        ASSERT_EQ(w.scoringBoxes().size(), 3);
        EXPECT_EQ(w.scoringBoxes().at(0)->objectName(), "MyBitCheckBox0");
        EXPECT_EQ(w.scoringBoxes().at(2)->caption(), "Schülerlauf");

        w.m_newOrAddButton->click();
        EXPECT_EQ(w.m_newOrAddButton->text(), "&Hinzufügen");
        EXPECT_EQ(w.statusText(), " Status: Teilnehmer neu erfassen");
        w.m_startNumberEdit->setText("12");
        w.m_nameEdit->setText("  berg ");
        w.leaveName();
        EXPECT_EQ(w.m_nameEdit->text(), "Berg");
        w.m_firstNameEdit->setText("Anna");
        w.m_birthYearEdit->setText("94");
        w.m_femaleRadio->setChecked(true);
        choose(w.m_competitionBox, "10K");
        w.leaveSex();
        EXPECT_EQ(w.m_ageClassBox->currentText(), "W30");
        EXPECT_EQ(w.entry().Jahrgang4(), 1994);
        EXPECT_EQ(w.m_feeEdit->text(), "11,00");
        // Both scorings take W30 in 10K; check the second one.
        EXPECT_TRUE(w.scoringBoxes().at(2)->isEnabled());
        w.scoringBoxes().at(2)->setChecked(true);
        w.m_feePaidCheck->setChecked(true);
        w.m_clubBox->setEditText("LG Süd");
        w.leaveClub();

        send(w);
        EXPECT_TRUE(t.prompter.texts().isEmpty()) << t.prompter.texts().join("|").toStdString();
        const QStringList lines = participantsIn(m_path);
        ASSERT_EQ(lines.size(), 2);
        const Teilnehmerzeile z = Teilnehmerzeile::parse(lines.at(1));
        EXPECT_EQ(z.Startnummer, "12");
        EXPECT_EQ(z.Name, "Berg");
        EXPECT_EQ(z.Vorname, "Anna");
        EXPECT_EQ(z.Geburtsjahr, "1994");
        EXPECT_EQ(z.Altersklasse, "W30");
        EXPECT_EQ(z.Verein, "LG Süd");
        EXPECT_EQ(z.Startgeld, "11,00{00,00}");
        EXPECT_EQ(z.Sonderwertungen, "[2]$");
        // The reply emptied the window for the next entry.
        EXPECT_TRUE(w.m_nameEdit->text().isEmpty());
        EXPECT_TRUE(w.m_startNumberEdit->text().isEmpty());
        EXPECT_EQ(w.sex(), -1);

        // Refusals before sending leave the file alone.
        w.m_startNumberEdit->setText("3");
        w.m_nameEdit->setText("Doppelt");
        choose(w.m_competitionBox, "10K");
        w.m_newOrAddButton->click();
        EXPECT_EQ(t.prompter.texts(), QStringList { ParticipantEntry::kStartnummerVergeben });
        w.m_startNumberEdit->setText("13");
        w.m_clubBox->setEditText("LG;Nord");
        t.prompter.clear();
        w.m_newOrAddButton->click();
        EXPECT_EQ(t.prompter.texts(),
            QStringList {
                QStringLiteral("Das Feld „Verein“ darf kein Semikolon und keinen Zeilenumbruch enthalten.") });
        EXPECT_EQ(participantsIn(m_path).size(), 2);
        EXPECT_EQ(w.m_nameEdit->text(), "Doppelt");

        w.close();
        EXPECT_FALSE(t.state().ErfassungOffen);
    }

    // "Neu", then "&Adresse": the address panel lies over the window, whose size stays as it was,
    // with its OK and Abbruch inside the window on a laptop screen; both close it again.
    TEST_F(ParticipantEntryWindowTest, TheAddressPanelOpensOverTheWindowWithoutGrowingIt)
    {
        open(eventWith({ participant("3", "Adler") }));
        ParticipantEntryWindow w(t.session);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        const QSize before = w.size();
        expectWindowFits(w, kSmallScreen);
        QTest::mouseClick(w.m_newOrAddButton, Qt::LeftButton);
        for (QPushButton* close : { w.m_addressCancelButton, w.m_addressOkButton }) {
            SCOPED_TRACE(qPrintable(close->text()));
            QTest::mouseClick(w.m_addressButton, Qt::LeftButton);
            auto* panel = w.findChild<QWidget*>(QStringLiteral("PopUpPanel2"));
            ASSERT_NE(panel, nullptr);
            QCoreApplication::processEvents();
            EXPECT_EQ(w.size(), before);
            expectWindowFits(w, kSmallScreen);
            expectInsideWindow(*panel);
            expectInsideWindow(*w.m_addressOkButton);
            expectInsideWindow(*w.m_addressCancelButton);
            // The panel lies on top: a click at the button's middle reaches the button.
            const QPoint middle = close->mapTo(&w, close->rect().center());
            EXPECT_EQ(w.childAt(middle), close);
            QTest::mouseClick(close, Qt::LeftButton);
            EXPECT_TRUE(panel->isHidden());
            QCoreApplication::processEvents();
            EXPECT_EQ(w.size(), before);
        }
    }

    // Escape with the address panel open closes the panel only: what was typed in the window and
    // in the panel stays for "Hinzufügen".
    TEST_F(ParticipantEntryWindowTest, EscapeWithTheAddressPanelOpenClosesOnlyThePanel)
    {
        open(eventWith({ participant("3", "Adler") }));
        ParticipantEntryWindow w(t.session);
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        QTest::mouseClick(w.m_newOrAddButton, Qt::LeftButton);
        QTest::mouseClick(w.m_nameEdit, Qt::LeftButton);
        QTest::keyClicks(w.m_nameEdit, "Falke");
        QTest::mouseClick(w.m_addressButton, Qt::LeftButton);
        auto* panel = w.findChild<QWidget*>(QStringLiteral("PopUpPanel2"));
        ASSERT_TRUE(panel && panel->isVisible());
        QTest::mouseClick(w.m_townEdit, Qt::LeftButton);
        QTest::keyClicks(w.m_townEdit, "Freiburg");
        QTest::keyClick(w.m_townEdit, Qt::Key_Escape);
        EXPECT_TRUE(w.isVisible());
        EXPECT_FALSE(panel->isVisible());
        EXPECT_EQ(w.m_nameEdit->text(), "Falke");
        EXPECT_EQ(w.m_townEdit->text(), "Freiburg");
    }

    // The red notice of automatic numbering has a row of its own: the fields stay in their
    // columns, wherever the event numbers its participants, and the notice is shown whole.
    TEST_F(ParticipantEntryWindowTest, TheNoticeOfAutomaticNumberingMovesNoField)
    {
        auto columns = [](ParticipantEntryWindow& w) {
            QList<int> x;
            for (QWidget* field : { static_cast<QWidget*>(w.m_startNumberEdit), static_cast<QWidget*>(w.m_nameEdit),
                     static_cast<QWidget*>(w.m_firstNameEdit), static_cast<QWidget*>(w.m_birthYearEdit),
                     static_cast<QWidget*>(w.m_ageClassBox), static_cast<QWidget*>(w.m_competitionBox),
                     static_cast<QWidget*>(w.m_clubBox), static_cast<QWidget*>(w.m_addressButton) })
                x << field->mapTo(&w, QPoint(0, 0)).x() << field->width();
            return x;
        };
        QList<int> plain;
        for (const bool automatic : { false, true }) {
            SCOPED_TRACE(automatic ? "automatic numbers" : "numbers typed");
            QStringList lines = eventWith({ participant("3", "Adler") });
            lines[lines.indexOf("False;17")] = automatic ? QStringLiteral("True;17") : QStringLiteral("False;17");
            open(lines);
            ParticipantEntryWindow w(t.session);
            w.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
            auto* notice = w.findChild<QLabel*>(QStringLiteral("Label5"));
            ASSERT_NE(notice, nullptr);
            if (!automatic) {
                plain = columns(w);
                EXPECT_EQ(notice->text(), "Startnummer");
                continue;
            }
            EXPECT_EQ(notice->text(), "Automatische Startnummernvergabe ist aktiviert");
            expectTextWhole(*notice);
            EXPECT_EQ(columns(w), plain);
        }
    }

    TEST_F(ParticipantEntryWindowTest, RegistersARelayTeamWithItsRunners)
    {
        open(eventWith({}));
        serve();
        ParticipantEntryWindow w(t.session);
        EXPECT_FALSE(w.m_relayCheck->isHidden());
        w.m_newOrAddButton->click();
        w.m_relayCheck->setChecked(true);
        w.relayEntryClicked();
        EXPECT_EQ(w.m_nameEdit->text(), "Staffelmeldung");
        EXPECT_EQ(w.m_competitionBox->count(), 1);
        EXPECT_EQ(w.m_competitionBox->currentText(), "Staffel");
        EXPECT_EQ(w.m_runnersButton->text(), "max. 3 Starter namentlich erfassen");
        // The only relay competition is chosen without a click: its classes are offered.
        QStringList offered;
        for (int i = 0; i < w.m_ageClassBox->count(); ++i)
            offered << w.m_ageClassBox->itemText(i);
        EXPECT_EQ(offered, (QStringList { "", "M30" }));
        w.m_startNumberEdit->setText("20");
        w.m_ageClassBox->setEditText("M30");

        // The runner dialog, driven through its rows.
        bool filled = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<RelayRunnerDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            ASSERT_EQ(dialog->m_familyNameEdits.size(), 4);
            dialog->m_familyNameEdits.at(1)->setText("Kurz");
            dialog->m_firstNameEdits.at(1)->setText("Karl");
            dialog->m_familyNameEdits.at(2)->setText("Lang");
            dialog->m_firstNameEdits.at(3)->setText("Ohne Namen");
            filled = true;
            dialog->m_acceptButton->click();
        });
        w.m_runnersButton->click();
        ASSERT_TRUE(filled);
        ASSERT_EQ(w.m_runnerList->count(), 2);
        EXPECT_EQ(w.m_runnerList->item(0)->text(), "Kurz, Karl");
        EXPECT_EQ(w.m_runnerList->item(1)->text(), "Lang, ");

        send(w);
        EXPECT_TRUE(t.prompter.texts().isEmpty()) << t.prompter.texts().join("|").toStdString();
        const QStringList lines = participantsIn(m_path);
        ASSERT_EQ(lines.size(), 1);
        const Teilnehmerzeile z = Teilnehmerzeile::parse(lines.first());
        EXPECT_EQ(z.Startnummer, "20");
        EXPECT_EQ(z.Name, "@Staffelmeldung@");
        EXPECT_EQ(z.Wettbewerb, "Staffel");
        EXPECT_EQ(fileLines(m_dir.filePath("lauf.vsf")), (QStringList { "20;1;Kurz;Karl;", "20;2;Lang;;" }));

        // Shown again: the name, the greyed relay box and the runners.
        w.m_firstButton->click();
        EXPECT_EQ(w.m_startNumberEdit->text(), "20");
        EXPECT_EQ(w.m_nameEdit->text(), "Staffelmeldung");
        EXPECT_EQ(w.m_relayCheck->state(), TBitCheckBox::CheckBoxState::Grayed);
        ASSERT_EQ(w.m_runnerList->count(), 2);
        EXPECT_EQ(w.m_runnerList->item(1)->text(), "Lang, ");
    }

    TEST_F(ParticipantEntryWindowTest, BrowsesAndDeletes)
    {
        open(eventWith({ participant("3", "Adler"), participant("5", "Biber"), participant("9", "Chamäleon", "W30") }));
        serve();
        ParticipantEntryWindow w(t.session);
        auto buttons = [&w] {
            return QString("%1%2%3%4")
                .arg(w.m_firstButton->isEnabled())
                .arg(w.m_previousButton->isEnabled())
                .arg(w.m_nextButton->isEnabled())
                .arg(w.m_lastButton->isEnabled());
        };
        // Opening shows the first participant.
        EXPECT_EQ(w.m_startNumberEdit->text(), "3");
        EXPECT_EQ(buttons(), "0011");
        EXPECT_EQ(w.statusText(), " Teilnehmer : 1 von 3");
        EXPECT_EQ(w.m_newOrAddButton->text(), "&Neu");
        EXPECT_FALSE(w.m_nameEdit->isEnabled());

        w.m_nextButton->click();
        EXPECT_EQ(w.m_startNumberEdit->text(), "5");
        EXPECT_EQ(w.m_nameEdit->text(), "Biber");
        EXPECT_EQ(w.m_birthYearEdit->text(), "94");
        EXPECT_EQ(w.sex(), 1);
        EXPECT_EQ(buttons(), "1111");
        EXPECT_EQ(w.statusText(), " Teilnehmer : 2 von 3");
        w.m_lastButton->click();
        EXPECT_EQ(w.m_startNumberEdit->text(), "9");
        EXPECT_EQ(w.sex(), 0);
        EXPECT_EQ(buttons(), "1100");
        EXPECT_EQ(w.statusText(), " Teilnehmer : 3 von 3");
        w.m_previousButton->click();
        EXPECT_EQ(w.m_startNumberEdit->text(), "5");
        w.m_firstButton->click();
        EXPECT_EQ(w.m_startNumberEdit->text(), "3");
        EXPECT_EQ(buttons(), "0011");
        EXPECT_EQ(participantsIn(m_path).size(), 3);

        // Deleting the shown participant: asked, sent, and the window follows the server's reply.
        w.m_nextButton->click();
        t.prompter.script({ MsgResult::No });
        w.m_deleteButton->click();
        EXPECT_EQ(t.prompter.texts(),
            QStringList { ParticipantEntry::kLoeschenFrage + "\n\r" + ParticipantEntry::kLoeschenNichtDatenbank });
        EXPECT_EQ(participantsIn(m_path).size(), 3);
        t.prompter.script({ MsgResult::Yes });
        w.m_deleteButton->click();
        ASSERT_TRUE(waitUntil([&] { return participantsIn(m_path).size() == 2; }));
        EXPECT_FALSE(participantsIn(m_path).join("\n").contains("Biber"));
        // The line that took the deleted one's place is shown.
        ASSERT_TRUE(waitUntil([&] { return w.m_startNumberEdit->text() == "9"; }));
        EXPECT_EQ(w.statusText(), " Teilnehmer : 2 von 2");
    }

    // The window's own change to browse state moves the focus out of the boxes it disables: no
    // leave check may take that for the user leaving them ("Bitte tragen Sie das Geschlecht ...").
    TEST_F(ParticipantEntryWindowTest, SearchingFromAFreshEntryAsksNothing)
    {
        open(eventWith({}));
        ParticipantEntryWindow w(t.session);
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        w.m_newOrAddButton->click();
        ASSERT_TRUE(waitUntil([&] { return w.m_startNumberEdit->hasFocus(); }));
        t.prompter.clear();
        bool searched = false;
        QTimer::singleShot(0, [&searched] {
            if (QWidget* dialog = QApplication::activeModalWidget()) {
                searched = true;
                dialog->close();
            }
        });
        QTest::mouseClick(w.m_searchButton, Qt::LeftButton);
        EXPECT_TRUE(searched);
        EXPECT_TRUE(t.prompter.texts().isEmpty()) << t.prompter.texts().join(u'\n').toStdString();
    }

    // The window system's close of `w`, as its title bar's button sends it; whether it was accepted.
    bool titleBarClose(QWidget& w)
    {
        QCloseEvent close;
        QSpontaneKeyEvent::setSpontaneous(&close);
        qApp->notify(&w, &close);
        return close.isAccepted();
    }

    // An entry typed and not sent goes on no way out unasked: closing the window (its title bar,
    // the program's own close), moving to a registered participant, the search (its button and
    // Ctrl+F) and the merge ask first, and the safe answer keeps the entry as typed; Escape closes
    // nothing here. A stored participant shown, or an entry begun and left empty, moves and closes
    // without a question.
    TEST_F(ParticipantEntryWindowTest, ATypedEntryIsAskedAboutOnEveryWayOut)
    {
        open(eventWith({ participant("3", "Adler"), participant("5", "Biber") }));
        ParticipantEntryWindow w(t.session);
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        QTest::mouseClick(w.m_newOrAddButton, Qt::LeftButton);
        QTest::keyClicks(w.m_startNumberEdit, "12");
        QTest::mouseClick(w.m_nameEdit, Qt::LeftButton);
        QTest::keyClicks(w.m_nameEdit, "Verloren");
        const auto typed = [&w] {
            EXPECT_TRUE(w.isVisible());
            EXPECT_EQ(w.m_startNumberEdit->text(), "12");
            EXPECT_EQ(w.m_nameEdit->text(), "Verloren");
            EXPECT_EQ(w.m_newOrAddButton->text(), "&Hinzufügen");
            EXPECT_TRUE(w.m_nameEdit->isEnabled());
        };
        const struct {
            const char* way;
            QString question;
            std::function<void()> act;
        } ways[] = {
            { "the title bar", kDropTypedInputQuestion, [&w] { EXPECT_FALSE(titleBarClose(w)); } },
            { "the program's close", kDropTypedInputQuestion, [&w] { EXPECT_FALSE(w.close()); } },
            { "\"Nächster Teilnehmer\"", kDropTypedRecordQuestion,
                [&w] { QTest::mouseClick(w.m_nextButton, Qt::LeftButton); } },
            { "\"Letzter Teilnehmer\"", kDropTypedRecordQuestion,
                [&w] { QTest::mouseClick(w.m_lastButton, Qt::LeftButton); } },
            { "\"Teilnehmer suchen\"", kDropTypedRecordQuestion,
                [&w] { QTest::mouseClick(w.m_searchButton, Qt::LeftButton); } },
            { "Ctrl+F", kDropTypedRecordQuestion,
                [&w] { QTest::keyClick(w.m_nameEdit, Qt::Key_F, Qt::ControlModifier); } },
            { "the merge", kDropTypedRecordQuestion, [&w] { QTest::mouseClick(w.m_mergeButton, Qt::LeftButton); } },
        };
        for (const auto& way : ways) {
            SCOPED_TRACE(way.way);
            t.prompter.clear();
            t.prompter.script({ ScriptedPrompter::Escape });
            way.act();
            ASSERT_EQ(t.prompter.texts(), QStringList { way.question });
            EXPECT_EQ(t.prompter.prompts().first().safe, MsgResult::No);
            typed();
        }
        t.prompter.clear();
        QTest::keyClick(w.m_nameEdit, Qt::Key_Escape);
        EXPECT_TRUE(t.prompter.texts().isEmpty()) << t.prompter.texts().join(u'|').toStdString();
        typed();

        // "Ja" lets the entry go: the next participant is shown.
        t.prompter.script({ MsgResult::Yes });
        QTest::mouseClick(w.m_nextButton, Qt::LeftButton);
        EXPECT_EQ(t.prompter.texts(), QStringList { kDropTypedRecordQuestion });
        EXPECT_EQ(w.m_nameEdit->text(), "Biber");
        EXPECT_EQ(w.m_newOrAddButton->text(), "&Neu");

        // An entry begun and left empty, a participant shown: nothing to ask about.
        QTest::mouseClick(w.m_newOrAddButton, Qt::LeftButton);
        t.prompter.clear();
        QTest::mouseClick(w.m_firstButton, Qt::LeftButton);
        EXPECT_EQ(w.m_nameEdit->text(), "Adler");
        EXPECT_TRUE(t.prompter.texts().isEmpty()) << t.prompter.texts().join(u'|').toStdString();
        EXPECT_TRUE(titleBarClose(w));
        EXPECT_TRUE(t.prompter.texts().isEmpty()) << t.prompter.texts().join(u'|').toStdString();
        EXPECT_FALSE(t.state().ErfassungOffen);
    }

    // A registration sent and not confirmed is still typed input: while it waits for its reply
    // and after the reply failed to come the fields hold it, and closing asks; "Nein" keeps it.
    // Once the server has stored it the window is empty for the next entry and closes at once.
    TEST_F(ParticipantEntryWindowTest, ClosingAsksWhileARegistrationIsNotConfirmed)
    {
        open(eventWith({}));
        {
            QTcpServer silent;
            ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
            t.session.client().connectToServer("127.0.0.1", silent.serverPort());
            ASSERT_TRUE(waitUntil([&] { return t.session.client().isConnected(); }));
            ParticipantEntryWindow w(t.session);
            w.setReplyTimeoutMs(400);
            w.show();
            QTest::mouseClick(w.m_newOrAddButton, Qt::LeftButton);
            QTest::keyClicks(w.m_startNumberEdit, "12");
            QTest::mouseClick(w.m_nameEdit, Qt::LeftButton);
            QTest::keyClicks(w.m_nameEdit, "Berg");
            choose(w.m_competitionBox, "10K");
            QTest::mouseClick(w.m_newOrAddButton, Qt::LeftButton);
            ASSERT_TRUE(w.waitingForReply());
            t.prompter.clear();
            t.prompter.script({ MsgResult::No });
            EXPECT_FALSE(titleBarClose(w));
            EXPECT_EQ(t.prompter.texts(), QStringList { kDropTypedInputQuestion });
            EXPECT_TRUE(w.waitingForReply());

            ASSERT_TRUE(waitUntil([&] { return !w.waitingForReply(); }));
            EXPECT_EQ(w.m_nameEdit->text(), "Berg");
            t.prompter.clear();
            t.prompter.script({ ScriptedPrompter::Escape });
            EXPECT_FALSE(titleBarClose(w));
            EXPECT_EQ(t.prompter.texts(), QStringList { kDropTypedInputQuestion });
            EXPECT_EQ(w.m_nameEdit->text(), "Berg");
            EXPECT_EQ(w.m_startNumberEdit->text(), "12");
            t.session.client().disconnectFromServer();
        }

        serve();
        ParticipantEntryWindow w(t.session);
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        QTest::mouseClick(w.m_newOrAddButton, Qt::LeftButton);
        QTest::keyClicks(w.m_startNumberEdit, "12");
        QTest::mouseClick(w.m_nameEdit, Qt::LeftButton);
        QTest::keyClicks(w.m_nameEdit, "Berg");
        QTest::mouseClick(w.m_birthYearEdit, Qt::LeftButton);
        QTest::keyClicks(w.m_birthYearEdit, "94");
        choose(w.m_competitionBox, "10K");
        QTest::mouseClick(w.m_maleRadio, Qt::LeftButton, {}, QPoint(8, w.m_maleRadio->height() / 2));
        QTest::keyClick(w.m_maleRadio, Qt::Key_Tab);
        ASSERT_EQ(w.m_ageClassBox->currentText(), "M30");
        t.prompter.clear();
        send(w);
        ASSERT_EQ(participantsIn(m_path).size(), 1) << t.prompter.texts().join(u'|').toStdString();
        EXPECT_TRUE(w.m_nameEdit->text().isEmpty());
        t.prompter.clear();
        EXPECT_TRUE(titleBarClose(w));
        EXPECT_TRUE(t.prompter.texts().isEmpty()) << t.prompter.texts().join(u'|').toStdString();
    }

    // A registration whose reply never comes is reported and not shown as done.
    TEST_F(ParticipantEntryWindowTest, ARegistrationWithoutReplyIsReportedAndKept)
    {
        open(eventWith({}));
        QTcpServer silent;
        ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
        t.session.client().connectToServer("127.0.0.1", silent.serverPort());
        ASSERT_TRUE(waitUntil([&] { return t.session.client().isConnected(); }));
        ParticipantEntryWindow w(t.session);
        w.setReplyTimeoutMs(200);
        w.m_newOrAddButton->click();
        w.m_startNumberEdit->setText("12");
        w.m_nameEdit->setText("Berg");
        choose(w.m_competitionBox, "10K");
        w.m_newOrAddButton->click();
        EXPECT_TRUE(w.waitingForReply());
        // Pressed again while waiting: nothing more is sent, and the operator is told so.
        ASSERT_TRUE(w.m_newOrAddButton->isEnabled());
        w.m_newOrAddButton->click();
        EXPECT_EQ(t.prompter.texts(), QStringList { ParticipantEntry::notSentWhileWaiting("12", "Berg") });
        EXPECT_EQ(t.session.client().requestsInFlight(), 1);
        t.prompter.clear();
        ASSERT_TRUE(waitUntil([&] { return !w.waitingForReply(); }));
        EXPECT_EQ(t.prompter.texts(), QStringList { ParticipantEntry::kNichtBestaetigt });
        EXPECT_EQ(w.m_nameEdit->text(), "Berg");
        EXPECT_EQ(w.m_startNumberEdit->text(), "12");
        EXPECT_TRUE(w.m_newOrAddButton->isEnabled());

        // Without any connection nothing is sent and the operator is told.
        t.session.client().disconnectFromServer();
        t.prompter.clear();
        w.m_newOrAddButton->click();
        EXPECT_EQ(t.prompter.texts(), QStringList { ParticipantEntry::kNichtGesendet });
    }

    // A reply belongs to the request that asked for it: neither a reply that comes after the
    // window gave up waiting nor the reply to another request of this station (the import's)
    // touches what the operator has typed since, nor stores it in the starter database.
    class ReplyOwnershipTest : public ParticipantEntryWindowTest {
    protected:
        int starters()
        {
            EXPECT_TRUE(m_db->SelectStarter());
            return m_db->starterList().rowCount();
        }
        // A server on loopback that takes the requests and answers only when the test says so;
        // the station's connection to it, numbered 0. Null when it failed.
        QTcpSocket* controlledServer(QTcpServer& server)
        {
            if (!server.listen(QHostAddress::LocalHost))
                return nullptr;
            t.session.client().connectToServer("127.0.0.1", server.serverPort());
            if (!server.waitForNewConnection(5000))
                return nullptr;
            QTcpSocket* station = server.nextPendingConnection();
            NetzAntwort anmeldung;
            anmeldung.Antwort = replies::Anmeldung.toString();
            anmeldung.ClientID = 0;
            station->write(protocolrecords::encode(anmeldung));
            return waitUntil([&] { return t.session.client().ClientID() == 0; }) ? station : nullptr;
        }
        // The server's "Empfangen" for `startnummer`, once the station has handled it.
        void answer(QTcpSocket* station, qint32 startnummer)
        {
            NetzAntwort empfangen;
            empfangen.Antwort = replies::Empfangen.toString();
            empfangen.ClientID = 0;
            empfangen.Startnummer = startnummer;
            empfangen.Anzahl = 1;
            QSignalSpy handled(&t.session.client(), &ClientPart::replyHandled);
            station->write(protocolrecords::encode(empfangen));
            ASSERT_TRUE(handled.wait(5000));
        }
        // Types over whatever the fields show: number, name, first name, two-digit year, each
        // selected with Ctrl+A and left with Tab; "männlich"; the competition.
        static void typePerson(ParticipantEntryWindow& w, const QString& bib, const QString& name,
            const QString& firstName, const QString& year)
        {
            for (const auto& [edit, text] : { std::pair { w.m_startNumberEdit, bib }, std::pair { w.m_nameEdit, name },
                     std::pair { w.m_firstNameEdit, firstName }, std::pair { w.m_birthYearEdit, year } }) {
                edit->setFocus();
                QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(edit, text);
                QTest::keyClick(edit, Qt::Key_Tab);
            }
            QTest::mouseClick(w.m_maleRadio, Qt::LeftButton, {}, QPoint(8, w.m_maleRadio->height() / 2));
            choose(w.m_competitionBox, "10K");
        }
        // The operator types a runner the way the window is used: keys and Tab.
        static void type(ParticipantEntryWindow& w, const QString& number, const QString& name)
        {
            w.m_startNumberEdit->setFocus();
            QTest::keyClicks(w.m_startNumberEdit, number);
            QTest::keyClick(w.m_startNumberEdit, Qt::Key_Tab);
            w.m_nameEdit->setFocus();
            QTest::keyClicks(w.m_nameEdit, name);
            QTest::keyClick(w.m_nameEdit, Qt::Key_Tab);
        }
    };

    TEST_F(ReplyOwnershipTest, ALateReplyChangesNothingTypedSince)
    {
        open(eventWith({}));
        withDatabase();
        // A server on loopback that takes the request and answers only when the test says so.
        QTcpServer server;
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
        t.session.client().connectToServer("127.0.0.1", server.serverPort());
        ASSERT_TRUE(server.waitForNewConnection(5000));
        QTcpSocket* station = server.nextPendingConnection();
        NetzAntwort anmeldung;
        anmeldung.Antwort = replies::Anmeldung.toString();
        anmeldung.ClientID = 0;
        station->write(protocolrecords::encode(anmeldung));
        ASSERT_TRUE(waitUntil([&] { return t.session.client().ClientID() == 0; }));

        ParticipantEntryWindow w(t.session);
        w.show();
        w.setReplyTimeoutMs(200);
        w.m_newOrAddButton->click();
        type(w, "12", "Berg");
        choose(w.m_competitionBox, "10K");
        w.m_newOrAddButton->click();
        ASSERT_TRUE(waitUntil([&] { return station->bytesAvailable() >= NetzAnfrage::RecordSize; }));
        ASSERT_TRUE(waitUntil([&] { return !w.waitingForReply(); }));
        EXPECT_EQ(t.prompter.texts(), QStringList { ParticipantEntry::kNichtBestaetigt });

        // The operator goes on with the next runner; then the server's "Empfangen" comes.
        w.m_nameEdit->clear();
        w.m_startNumberEdit->clear();
        type(w, "13", "Neumann");
        t.prompter.clear();
        NetzAntwort empfangen;
        empfangen.Antwort = replies::Empfangen.toString();
        empfangen.ClientID = 0;
        empfangen.Startnummer = 12;
        empfangen.Anzahl = 1;
        QSignalSpy handled(&t.session.client(), &ClientPart::replyHandled);
        station->write(protocolrecords::encode(empfangen));
        ASSERT_TRUE(handled.wait(5000));

        EXPECT_EQ(w.m_nameEdit->text(), "Neumann");
        EXPECT_EQ(w.m_startNumberEdit->text(), "13");
        EXPECT_EQ(starters(), 0);
        ASSERT_EQ(t.prompter.texts().size(), 1);
        // Told in words: who was registered under which number, no wire word.
        EXPECT_EQ(t.prompter.texts().first(), replyoutcome::lateReplyText(empfangen, "Berg"));
        EXPECT_TRUE(t.prompter.texts().first().contains("Berg mit der Startnummer 12 angemeldet"));
        EXPECT_FALSE(t.prompter.texts().first().contains("Empfangen"));
    }

    // Typed over while the server is still saving: the reply stores the person sent, and the
    // window keeps the next runner the operator has begun.
    TEST_F(ReplyOwnershipTest, AReplyWithinTheWaitStoresThePersonSentAndKeepsTheNextOne)
    {
        open(eventWith({}));
        withDatabase();
        QTcpServer server;
        QTcpSocket* station = controlledServer(server);
        ASSERT_TRUE(station);

        ParticipantEntryWindow w(t.session);
        w.show();
        w.setReplyTimeoutMs(10000);
        QTest::mouseClick(w.m_newOrAddButton, Qt::LeftButton);
        typePerson(w, "12", "Berg", "Paul", "94");
        QTest::mouseClick(w.m_newOrAddButton, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return station->bytesAvailable() >= NetzAnfrage::RecordSize; }));
        ASSERT_TRUE(w.waitingForReply());

        typePerson(w, "13", "Neumann", "Max", "93");
        answer(station, 12);

        EXPECT_FALSE(w.waitingForReply());
        EXPECT_EQ(w.m_nameEdit->text(), "Neumann");
        EXPECT_EQ(w.m_firstNameEdit->text(), "Max");
        EXPECT_EQ(w.m_startNumberEdit->text(), "13");
        EXPECT_TRUE(m_db->findStarter("Berg", "Paul", 1994));
        EXPECT_FALSE(m_db->findStarter("Neumann", "Max", 1993));
        EXPECT_EQ(starters(), 1);

        // Left as it was sent, the next person is emptied by his reply.
        typePerson(w, "14", "Kurz", "Uwe", "92");
        QTest::mouseClick(w.m_newOrAddButton, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return station->bytesAvailable() >= 2 * NetzAnfrage::RecordSize; }));
        answer(station, 14);
        EXPECT_TRUE(w.m_nameEdit->text().isEmpty());
        EXPECT_TRUE(w.m_startNumberEdit->text().isEmpty());
        EXPECT_TRUE(m_db->findStarter("Kurz", "Uwe", 1992));
    }

    // The special scorings go with the runner: the reply for the runner sent leaves the boxes of
    // the runner typed since as they are, and he is sent with his scoring.
    TEST_F(ReplyOwnershipTest, TheReplyForTheRunnerSentLeavesTheScoringsOfTheRunnerTypedSince)
    {
        open(eventWith({}));
        QTcpServer server;
        QTcpSocket* station = controlledServer(server);
        ASSERT_TRUE(station);

        ParticipantEntryWindow w(t.session);
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        w.setReplyTimeoutMs(10000);
        TBitCheckBox* firmenlauf = w.scoringBoxes().at(1);
        ASSERT_EQ(firmenlauf->caption(), "Firmenlauf");
        QTest::mouseClick(w.m_newOrAddButton, Qt::LeftButton);
        typePerson(w, "12", "Berg", "Paul", "94");
        // Leaving the sex box gives the class, and the scorings open to it.
        QTest::keyClick(w.m_maleRadio, Qt::Key_Tab);
        ASSERT_EQ(w.m_ageClassBox->currentText(), "M30");
        ASSERT_TRUE(firmenlauf->isEnabled());
        QTest::mouseClick(firmenlauf, Qt::LeftButton, {}, QPoint(8, firmenlauf->height() / 2));
        ASSERT_TRUE(firmenlauf->isChecked());
        QTest::mouseClick(w.m_newOrAddButton, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return station->bytesAvailable() >= NetzAnfrage::RecordSize; }));

        // The next runner, with the same scoring, typed before the reply comes.
        typePerson(w, "13", "Neumann", "Max", "93");
        QTest::keyClick(w.m_maleRadio, Qt::Key_Tab);
        if (!firmenlauf->isChecked())
            QTest::mouseClick(firmenlauf, Qt::LeftButton, {}, QPoint(8, firmenlauf->height() / 2));
        ASSERT_TRUE(firmenlauf->isChecked());
        answer(station, 12);

        EXPECT_EQ(w.m_nameEdit->text(), "Neumann");
        EXPECT_TRUE(firmenlauf->isChecked());
        EXPECT_TRUE(firmenlauf->isEnabled());
        QTest::mouseClick(w.m_newOrAddButton, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return station->bytesAvailable() >= 2 * NetzAnfrage::RecordSize; }));
        const QByteArray sent = station->readAll();
        const NetzAnfrage neumann = protocolrecords::decodeAnfrage(sent.mid(NetzAnfrage::RecordSize));
        EXPECT_EQ(neumann.Name, "Neumann");
        EXPECT_EQ(neumann.Startnummer, 13);
        EXPECT_EQ(neumann.Sonderwertungen, "[1]$");
    }

    // The window that sent is closed and a new one opened before the reply: the reply stores the
    // person sent and leaves the new window alone, even when it shows the same person.
    TEST_F(ReplyOwnershipTest, AReplyForAClosedWindowStoresThePersonAndTouchesNoWindow)
    {
        open(eventWith({}));
        withDatabase();
        QTcpServer server;
        QTcpSocket* station = controlledServer(server);
        ASSERT_TRUE(station);

        auto* first = new ParticipantEntryWindow(t.session);
        first->show();
        first->setReplyTimeoutMs(10000);
        QTest::mouseClick(first->m_newOrAddButton, Qt::LeftButton);
        typePerson(*first, "12", "Berg", "Paul", "94");
        QTest::mouseClick(first->m_newOrAddButton, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return station->bytesAvailable() >= NetzAnfrage::RecordSize; }));
        first->close();
        delete first;

        ParticipantEntryWindow second(t.session);
        second.show();
        QTest::mouseClick(second.m_newOrAddButton, Qt::LeftButton);
        typePerson(second, "12", "Berg", "Paul", "94");
        answer(station, 12);

        EXPECT_EQ(second.m_nameEdit->text(), "Berg");
        EXPECT_EQ(second.m_startNumberEdit->text(), "12");
        EXPECT_FALSE(second.waitingForReply());
        EXPECT_TRUE(m_db->findStarter("Berg", "Paul", 1994));
    }

    // Another station renames a club, deletes every participant or corrects the number the
    // operator has typed: the window takes the change into its lists and keeps the entry that is
    // typed and not sent. Showing a participant, it shows the change.
    TEST_F(ReplyOwnershipTest, AnotherStationsChangeKeepsTheEntryBeingTyped)
    {
        struct Case {
            const char* name;
            QString typedBib;
            std::function<NetzAnfrage(qint32 clientId)> request;
            QString reply;
        };
        const auto adler = [] {
            registrationrequests::ParticipantEntry e;
            e.startnummer = 3;
            e.vorname = "Vorname3";
            e.name = "Adler";
            e.verein = "LG Nord";
            e.jahrgang4 = 1994;
            e.altersklasse = "M30";
            e.wettbewerb = "10K";
            e.startgeld = "00,00{00,00}";
            e.lkz = "GER";
            return e;
        };
        const QList<Case> cases = {
            { "club renamed", "50",
                [](qint32 id) { return clubrenaming::renameRequest(id, QString(), "LG Nord", "LG Nordost"); },
                "RenameTeams" },
            { "every participant deleted", "50", [&](qint32 id) { return registrationrequests::Loeschen(id, adler()); },
                "Alle gelöscht" },
            { "the typed number corrected", "3",
                [&](qint32 id) {
                    registrationrequests::ParticipantEntry e = adler();
                    e.verein = "LG Süd";
                    return registrationrequests::Korrektur(
                        id, e, 3, registrationrequests::CorrectionSource::RegistrationWindow);
                },
                "Korrigiert1" },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            open(eventWith({ participant("3", "Adler") }));
            t.session.client().disconnectFromServer();
            t.session.serverSockets().close(ServerPort::Requests);
            serve();
            sockettest::RawStation other;
            ASSERT_TRUE(other.connectTo(t.session.serverSockets().serverPort(ServerPort::Requests)));

            ParticipantEntryWindow w(t.session);
            w.show();
            w.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
            QTest::mouseClick(w.m_newOrAddButton, Qt::LeftButton);
            typePerson(w, c.typedBib, "Ungesendet", "Ute", "94");
            w.m_clubBox->setEditText("SV Typ");
            QSignalSpy handled(&t.session.client(), &ClientPart::replyHandled);
            other.send(c.request(other.clientId()));
            ASSERT_TRUE(handled.wait(5000));
            ASSERT_EQ(handled.first().first().value<NetzAntwort>().Antwort, c.reply);
            QCoreApplication::sendPostedEvents();

            EXPECT_EQ(w.m_startNumberEdit->text(), c.typedBib);
            EXPECT_EQ(w.m_nameEdit->text(), "Ungesendet");
            EXPECT_EQ(w.m_firstNameEdit->text(), "Ute");
            EXPECT_EQ(w.m_birthYearEdit->text(), "94");
            EXPECT_EQ(w.sex(), 1);
            EXPECT_EQ(w.m_competitionBox->currentText(), "10K");
            EXPECT_EQ(w.m_clubBox->currentText(), "SV Typ");
            EXPECT_EQ(w.m_newOrAddButton->text(), "&Hinzufügen");
            w.close();
        }
    }

    // Showing a participant, the window follows another station's rename of its club.
    TEST_F(ReplyOwnershipTest, AnotherStationsRenameShowsInTheParticipantShown)
    {
        open(eventWith({ participant("3", "Adler") }));
        serve();
        sockettest::RawStation other;
        ASSERT_TRUE(other.connectTo(t.session.serverSockets().serverPort(ServerPort::Requests)));
        ParticipantEntryWindow w(t.session);
        w.show();
        ASSERT_EQ(w.m_startNumberEdit->text(), "3");
        ASSERT_EQ(w.m_clubBox->currentText(), "LG Nord");
        other.send(clubrenaming::renameRequest(other.clientId(), QString(), "LG Nord", "LG Nordost"));
        ASSERT_TRUE(waitUntil([&] { return w.m_clubBox->currentText() == "LG Nordost"; }));
        EXPECT_EQ(w.m_startNumberEdit->text(), "3");
    }

    TEST_F(ReplyOwnershipTest, TheImportsReplyLeavesTheUnsentEntry)
    {
        open(eventWith({ participant("3", "Adler") }));
        withDatabase();
        serve();
        ParticipantEntryWindow w(t.session);
        w.show();
        w.m_newOrAddButton->click();
        type(w, "20", "Ungesendet");
        choose(w.m_competitionBox, "10K");

        // The import of this station registers a runner through the same connection.
        registrationimport::ImportGrid grid;
        grid.headings
            = QStringList { registrationimport::kName, registrationimport::kVorname, registrationimport::kVerein,
                  registrationimport::kGeburtsjahr, registrationimport::kGeschlecht, registrationimport::kStrecke };
        grid.rows.append(grid.makeRow(1, { "Importiert", "Ida", "LG Nord", "1994", "m", "10K" }));
        registrationimport::RunOptions options;
        options.currentYear = 2026;
        options.firstNumber = "50";
        options.storeInDatabase = false;
        registrationimport::ImportRun run(t.session);
        QSignalSpy finished(&run, &registrationimport::ImportRun::finished);
        ASSERT_TRUE(run.start(grid, options, nullptr));
        ASSERT_TRUE(finished.wait(5000));
        EXPECT_EQ(run.summary().accepted, 1);
        EXPECT_EQ(participantsIn(m_path).filter("Importiert").size(), 1);

        EXPECT_EQ(w.m_nameEdit->text(), "Ungesendet");
        EXPECT_EQ(w.m_startNumberEdit->text(), "20");
        EXPECT_EQ(w.m_competitionBox->currentText(), "10K");
        EXPECT_EQ(starters(), 0);
        EXPECT_TRUE(participantsIn(m_path).filter("Ungesendet").isEmpty());
    }

    // Take-over keeps the stored four-digit year, shown whole where two digits would read as another
    // year; the first name's sex comes from a bound query.
    TEST_F(ParticipantEntryWindowTest, TakesOverFromTheStarterDatabase)
    {
        open(eventWith({ participant("7", "Adler") }));
        auto owned = std::make_unique<StarterDatabase>(StarterDatabase::defaultPath(m_dir.path() + "/"));
        StarterDatabase& db = *owned;
        ASSERT_TRUE(db.CreateDataBase()) << db.lastError().toStdString();
        Starter old;
        old.famname = "Greis";
        old.vorname = "O'Neill";
        old.gebjahr = 1921;
        old.verein = "SV Alt";
        old.genus = 1;
        old.jahr = 2026;
        old.bundesland = 2;
        old.LKZ = "AUT";
        old.ort = "Wien";
        ASSERT_TRUE(db.insertStarter(old)) << db.lastError().toStdString();
        ASSERT_TRUE(db.SelectStarter() && db.SelectVerein());
        t.session.setDatabase(std::move(owned));

        ParticipantEntryWindow w(t.session);
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        QTest::mouseClick(w.m_newOrAddButton, Qt::LeftButton);
        ASSERT_EQ(w.m_starterGrid->model()->rowCount(), 1);
        QTest::mouseClick(w.m_nameEdit, Qt::LeftButton);
        QTest::keyClicks(w.m_nameEdit, "gre");
        EXPECT_EQ(w.m_starterGrid->currentIndex().row(), 0);
        choose(w.m_competitionBox, "10K");
        QTest::mouseClick(w.m_takeOverButton, Qt::LeftButton);
        EXPECT_EQ(w.m_nameEdit->text(), "Greis");
        EXPECT_EQ(w.m_birthYearEdit->text(), "1921") << "\"21\" would read as 2021";
        EXPECT_EQ(w.entry().Jahrgang4(), 1921);
        EXPECT_EQ(w.m_ageClassBox->currentText(), "M80");
        EXPECT_EQ(w.sex(), 1);
        EXPECT_EQ(w.m_countryBox->currentText(), "AUT");
        EXPECT_EQ(w.m_townEdit->text(), "Wien");
        // Leaving the year box as it is (here by a click into the first-name box) keeps the century.
        QTest::mouseClick(w.m_birthYearEdit, Qt::LeftButton);
        QTest::mouseClick(w.m_firstNameEdit, Qt::LeftButton);
        EXPECT_EQ(w.entry().Jahrgang4(), 1921);

        // A quote in the first name reaches the database as a value. Tab leaves the first name
        // for the year box; the first name is typed again after a click into it.
        w.setSex(-1);
        const auto typeFirstName = [&w](const QString& text) {
            QTest::mouseClick(w.m_firstNameEdit, Qt::LeftButton);
            QTest::keyClick(w.m_firstNameEdit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(w.m_firstNameEdit, text);
            QTest::keyClick(w.m_firstNameEdit, Qt::Key_Tab);
        };
        typeFirstName("o'Neill");
        EXPECT_EQ(w.m_firstNameEdit->text(), "O'Neill");
        EXPECT_EQ(w.sex(), 1);
        typeFirstName("Unbekannt");
        EXPECT_EQ(w.sex(), -1);
        EXPECT_TRUE(t.prompter.texts().isEmpty()) << t.prompter.texts().join("|").toStdString();

        // The bib box's own check compares numbers: "007" is the registered 7.
        QTest::mouseClick(w.m_startNumberEdit, Qt::LeftButton);
        QTest::keyClick(w.m_startNumberEdit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(w.m_startNumberEdit, "007");
        QTest::keyClick(w.m_startNumberEdit, Qt::Key_Tab);
        EXPECT_EQ(t.prompter.texts(), QStringList { ParticipantEntry::kStartnummerImWettbewerb });
    }

    // A year of birth an earlier version stored with two digits, or one ("0", "5"), is read as
    // the year box reads two digits: "Greis", "Otto", "61" taken over is born 1961, gets his class,
    // and the event stores 1961. The registration finds the person's row under the year it
    // derives and gives it the four digits: the table then holds one row of each person, not "61"
    // beside "1961", and so does the look-up of the next entry.
    TEST_F(ParticipantEntryWindowTest, ATwoDigitYearTakenOverIsReadAsTheYearBoxReadsIt)
    {
        QStringList lines = eventWith({});
        const qsizetype classes = lines.indexOf("[Wettbewerbe]");
        for (const char* line : { "1", "49", "0", "MJ", "1", "99", "65", "M65" })
            lines.insert(classes, QString::fromLatin1(line));
        const qsizetype admitted = lines.indexOf("M80", lines.indexOf("10K")) + 1;
        lines.insert(admitted, "MJ");
        lines.insert(admitted, "M65");
        open(lines);
        serve();
        withDatabase();
        const struct {
            const char* famname;
            const char* vorname;
            int stored; // "gebjahr" as the earlier version left it
            const char* typed; // the start of the name typed to find the row
            const char* bib;
            int year;
            const char* box; // the year box after the take-over
            const char* klasse;
        } cases[] = {
            { "Greis", "Otto", 61, "gre", "61", 1961, "61", "M65" },
            { "Nullmann", "Nils", 0, "nul", "62", 2000, "00", "MJ" },
            { "Fuchs", "Finn", 5, "fuc", "63", 2005, "05", "MJ" },
        };
        for (const auto& c : cases) {
            Starter earlier;
            earlier.famname = c.famname;
            earlier.vorname = c.vorname;
            earlier.gebjahr = c.stored;
            earlier.genus = 1;
            earlier.jahr = 2019;
            ASSERT_TRUE(m_db->insertStarter(earlier)) << m_db->lastError().toStdString();
        }
        ASSERT_TRUE(m_db->SelectStarter());

        ParticipantEntryWindow w(t.session);
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        QTest::mouseClick(w.m_newOrAddButton, Qt::LeftButton);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.famname);
            QTest::mouseClick(w.m_startNumberEdit, Qt::LeftButton);
            QTest::keyClicks(w.m_startNumberEdit, c.bib);
            QTest::mouseClick(w.m_nameEdit, Qt::LeftButton);
            QTest::keyClicks(w.m_nameEdit, c.typed);
            ASSERT_EQ(w.m_starterGrid->currentIndex().data().toString(), c.famname);
            choose(w.m_competitionBox, "10K");
            QTest::mouseClick(w.m_takeOverButton, Qt::LeftButton);
            EXPECT_TRUE(t.prompter.texts().isEmpty()) << t.prompter.texts().join("|").toStdString();
            EXPECT_EQ(w.m_birthYearEdit->text(), c.box);
            EXPECT_EQ(w.entry().Jahrgang4(), c.year);
            EXPECT_EQ(w.m_ageClassBox->currentText(), c.klasse);

            send(w);
            EXPECT_TRUE(t.prompter.texts().isEmpty()) << t.prompter.texts().join("|").toStdString();
            const QStringList stored = participantsIn(m_path);
            ASSERT_FALSE(stored.isEmpty());
            const Teilnehmerzeile z = Teilnehmerzeile::parse(stored.last());
            EXPECT_EQ(z.Name, c.famname);
            EXPECT_EQ(z.Geburtsjahr, QString::number(c.year));
            EXPECT_EQ(z.Altersklasse, c.klasse);
        }

        QSqlQuery rows(m_db->connection());
        ASSERT_TRUE(rows.exec(R"(SELECT "famname", "gebjahr", "jahr" FROM starter ORDER BY "ID")"));
        QStringList table;
        while (rows.next())
            table << QStringLiteral("%1 %2 %3")
                         .arg(rows.value(0).toString(), rows.value(1).toString(), rows.value(2).toString());
        const int now = QDate::currentDate().year();
        EXPECT_EQ(table,
            QStringList({ QStringLiteral("Greis 1961 %1").arg(now), QStringLiteral("Nullmann 2000 %1").arg(now),
                QStringLiteral("Fuchs 2005 %1").arg(now) }));

        // The look-up offers each person once, as the table holds him: "Greis" typed for the next
        // entry finds Otto born 1961, not "61" beside him.
        const QAbstractItemModel* grid = w.m_starterGrid->model();
        QStringList offered;
        for (int r = 0; r < grid->rowCount(); ++r)
            offered << grid->index(r, 0).data().toString() + u' ' + grid->index(r, 2).data().toString();
        EXPECT_EQ(offered, QStringList({ "Fuchs 2005", "Greis 1961", "Nullmann 2000" }));
        QTest::mouseClick(w.m_nameEdit, Qt::LeftButton);
        QTest::keyClicks(w.m_nameEdit, "Greis");
        EXPECT_EQ(grid->index(w.m_starterGrid->currentIndex().row(), 2).data().toString(), "1961");
    }

    // The starter grid shows long names whole while it has room: its columns follow the starters
    // that typing brings into view, never past the grid's width.
    TEST_F(ParticipantEntryWindowTest, TheStarterGridShowsALongNameWholeWhileItHasRoom)
    {
        open(eventWith({}));
        withDatabase();
        for (const auto& [famname, vorname] : { std::pair { "Adler", "Carla" }, std::pair { "Berg", "Anna" },
                 std::pair { "Musterländer-Schwarzenbergerhausen", "Maximiliane-Charlotte" } }) {
            Starter s;
            s.famname = QString::fromUtf8(famname);
            s.vorname = QString::fromUtf8(vorname);
            s.gebjahr = 1980;
            s.genus = 0;
            s.jahr = 2026;
            s.verein = "LG Nord";
            ASSERT_TRUE(m_db->insertStarter(s)) << m_db->lastError().toStdString();
        }
        ASSERT_TRUE(m_db->SelectStarter());
        ParticipantEntryWindow w(t.session);
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        QTest::mouseClick(w.m_newOrAddButton, Qt::LeftButton);
        QTest::mouseClick(w.m_nameEdit, Qt::LeftButton);
        QTest::keyClicks(w.m_nameEdit, "Muster");
        QTableView* grid = w.m_starterGrid;
        ASSERT_EQ(grid->model()->data(grid->currentIndex()).toString(), "Musterländer-Schwarzenbergerhausen");
        const int row = grid->currentIndex().row();
        for (int column : { 0, 1 }) {
            SCOPED_TRACE(column);
            const QModelIndex cell = grid->model()->index(row, column);
            EXPECT_TRUE(waitUntil([&] { return grid->columnWidth(column) >= grid->sizeHintForIndex(cell).width(); }))
                << grid->columnWidth(column) << " px for " << grid->sizeHintForIndex(cell).width();
        }
        int columns = 0;
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            columns += grid->columnWidth(c);
        EXPECT_LE(columns, grid->viewport()->width()) << "nothing scrolls sideways";
    }

    // A special scoring named with "&" shows on its box as it was typed, takes no shortcut from it,
    // and is ticked and registered as any other.
    TEST_F(ParticipantEntryWindowTest, AnAmpersandInAScoringsNameShowsAsTyped)
    {
        QStringList lines = eventWith({});
        lines.replace(lines.indexOf("Firmenlauf"), QStringLiteral("Firmen & \"Co\""));
        open(lines);
        serve();
        ParticipantEntryWindow w(t.session);
        ASSERT_EQ(w.scoringBoxes().size(), 3);
        expectShownAsTyped(w.scoringBoxes().at(1)->caption(), QStringLiteral("Firmen & \"Co\""));
        expectShownAsTyped(w.scoringBoxes().at(2)->caption(), QStringLiteral("Schülerlauf"));
    }

    // Merging another single station's file: cancelled, the same file, and a merge with a duplicate.
    TEST_F(ParticipantEntryWindowTest, MergesAnotherStationsFile)
    {
        TempProgramFolder folder;
        open(eventWith({ participant("3", "Adler"), participant("9", "Chamäleon") }));
        const QString other = m_dir.filePath("andere.vca");
        ASSERT_TRUE(textfile::writeLines(other, eventWith({ participant("3", "Doppelt"), participant("5", "Biber") })));
        ParticipantEntryWindow w(t.session);
        EXPECT_TRUE(w.m_mergeButton->isEnabled());
        w.m_lastButton->click();
        EXPECT_EQ(w.m_startNumberEdit->text(), "9");

        QString answer;
        w.fileChooser().setHandler([&answer](const FileDialogRequest&) { return answer; });
        w.m_mergeButton->click();
        EXPECT_EQ(w.m_startNumberEdit->text(), "3");
        EXPECT_TRUE(t.prompter.texts().isEmpty());

        answer = m_path;
        w.m_mergeButton->click();
        EXPECT_EQ(t.prompter.texts(), QStringList { "Quell- und Zielverzeichnis dürfen nicht identisch sein." });

        t.prompter.clear();
        answer = other;
        w.m_mergeButton->click();
        ASSERT_EQ(t.prompter.texts().size(), 1);
        EXPECT_TRUE(t.prompter.texts().first().startsWith("Beim Datenimport wurde festgestellt"));
        const QStringList lines = participantsIn(m_path);
        ASSERT_EQ(lines.size(), 3);
        EXPECT_TRUE(lines.at(1).startsWith("5;"));
        EXPECT_EQ(w.m_startNumberEdit->text(), "3");
        EXPECT_EQ(w.statusText(), " Teilnehmer : 1 von 3");
        // The bar went through every line of the chosen file and is gone again.
        EXPECT_EQ(w.m_mergeProgress->maximum(), 2);
        EXPECT_EQ(w.m_mergeProgress->value(), 2);
        EXPECT_TRUE(w.m_mergeProgress->isHidden());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }

} // namespace
} // namespace velocan::test
