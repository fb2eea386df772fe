// The registration and correction windows against a server in a process of its own: what they do
// with an outcome that comes after they gave up waiting (the test stops the server with SIGSTOP
// across the waiting time and then lets it go on): the window settles what it still shows, and no
// retry registers a runner twice; and a correction sent on top of what another station changed.
#include "core/controls/bit_check_box.h"
#include "core/network/client_part.h"
#include "core/teilnehmerzeile.h"
#include "core/text_file.h"
#include "registration/admin/fee_administration.h"
#include "registration/fee_text.h"
#include "registration/participants/participant_entry.h"
#include "registration/ui/participants/participant_correction_window.h"
#include "registration/ui/participants/participant_entry_window.h"
#include "tests/network/socket_station.h"
#include "tests/support/event_server.h"
#include "tests/support/test_session.h"

#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <csignal>

namespace velocan::test {
namespace {

    using sockettest::waitUntil;

    QString participant(const QString& bib, const QString& name)
    {
        Teilnehmerzeile z;
        z.Startnummer = bib;
        z.Vorname = QStringLiteral("Vorname") + bib;
        z.Name = name;
        z.Verein = QStringLiteral("LG Nord");
        z.Geburtsjahr = QStringLiteral("1994");
        z.Wettbewerb = QStringLiteral("10K");
        z.Altersklasse = QStringLiteral("M30");
        z.Startgeld = QStringLiteral("00,00{00,00}");
        return z.toLine();
    }

    // One competition 10K (M30, W30), automatic numbers from 17 when `automatic`.
    QStringList eventWith(const QStringList& participants, bool automatic = false)
    {
        QStringList e { "VELOCAN - WETTKAMPFDATEI[10]", "[Veranstaltung]", "Stadtlauf", "TSV Nord", "Nordstadt",
            "01.05.2026", "0", "0", automatic ? "True;17" : "False;17", "1", "1", "[Altersklassenmapping]",
            "[Startgeldsaetze]", "1", "1", "0", "Gruppe 1", "alle Strecken;alle AK;", "M30;12,50;", "W30;11,00;",
            "[-----]", "[Startgeldkorrektur]", "[Nummernkreise]", "False", "10K;", "[Klassen]", "M30", "30", "34", "1",
            "W30", "30", "34", "0", "[Wettbewerbe]", "10K", "0;0;0;00:00;0;", "0:00:00,0;0;0;", "M30", "W30",
            "[----------]", "[Sonderwertung]", "[Mannschaftswertung]", "[Negativliste]", "Volkssport;",
            "[Teilnehmer]" };
        e << participants << "[Ende]";
        return e;
    }

    // A workstation logged on to a server process that serves the event file it is given.
    class ServerProcessTest : public ::testing::Test {
    protected:
        QTemporaryDir m_dir;
        TestSession t;
        QString m_path;
        QProcess m_server;
        quint16 m_serverPort = 0;

        void serve(const QStringList& lines)
        {
            m_path = m_dir.filePath("lauf.vca");
            ASSERT_TRUE(textfile::writeLines(m_path, lines).ok());
            t.document().adopt(m_path, lines, {});
            const quint16 port = startServerProcess(m_server, QStringLiteral(VELOCAN_IMPORT_SERVER), { m_path });
            ASSERT_NE(port, 0) << m_server.readAllStandardError().toStdString();
            m_serverPort = port;
            t.state().Netzmodus = NetworkRole::Client;
            t.session.client().connectToServer("127.0.0.1", port);
            ASSERT_TRUE(waitUntil([&] { return t.session.client().ClientID() == 1; }));
        }
        void TearDown() override
        {
            signal(SIGCONT);
            m_server.kill();
            m_server.waitForFinished(10000);
        }
        void signal(int sig)
        {
            if (m_server.state() == QProcess::Running)
                ::kill(static_cast<pid_t>(m_server.processId()), sig);
        }
        // The registered runners named `name` in the server's file.
        int registered(const QString& name)
        {
            int n = 0;
            for (const QString& line : participantsIn(m_path))
                n += Teilnehmerzeile::parse(line).Name == name ? 1 : 0;
            return n;
        }
        bool told(const QString& part) { return !t.prompter.texts().filter(part).isEmpty(); }
        // "Neu", then the runner typed with keys and Tab, "weiblich", the competition.
        static void typeRunner(ParticipantEntryWindow& w, const QString& name, const QString& firstName)
        {
            QTest::mouseClick(w.m_newOrAddButton, Qt::LeftButton);
            for (const auto& [edit, text] : { std::pair { w.m_nameEdit, name },
                     std::pair { w.m_firstNameEdit, firstName }, std::pair { w.m_birthYearEdit, QString("94") } }) {
                edit->setFocus();
                QTest::keyClicks(edit, text);
                QTest::keyClick(edit, Qt::Key_Tab);
            }
            QTest::mouseClick(w.m_femaleRadio, Qt::LeftButton, {}, QPoint(8, w.m_femaleRadio->height() / 2));
            QTest::keyClick(w.m_femaleRadio, Qt::Key_Tab);
            const int tenK = w.m_competitionBox->findText("10K");
            ASSERT_GE(tenK, 0);
            w.m_competitionBox->setCurrentIndex(tenK);
        }
    };

    // A registration with an automatic number that the server confirms only after the window gave
    // up: "Hinzufügen" for the same runner meanwhile asks first (its safe answer sends nothing);
    // the late confirmation empties the fields and names the number the server gave. Zora is
    // registered once, however often "Hinzufügen" is pressed.
    TEST_F(ServerProcessTest, ARegistrationConfirmedLateEmptiesTheFieldsAndIsNeverSentTwice)
    {
        ASSERT_NO_FATAL_FAILURE(serve(eventWith({ participant("3", "Adler") }, true)));
        ParticipantEntryWindow w(t.session);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        w.setReplyTimeoutMs(300);
        ASSERT_NO_FATAL_FAILURE(typeRunner(w, "Zweimal", "Zora"));
        EXPECT_TRUE(w.m_startNumberEdit->text().isEmpty()) << "the server gives the number";

        signal(SIGSTOP);
        QTest::mouseClick(w.m_newOrAddButton, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return told(ParticipantEntry::kNichtBestaetigt); }));
        EXPECT_EQ(w.m_nameEdit->text(), "Zweimal");

        // Pressed again for the same runner: asked, and "Nein" (as Escape) sends nothing.
        t.prompter.clear();
        t.prompter.script({ MsgResult::No });
        QTest::mouseClick(w.m_newOrAddButton, Qt::LeftButton);
        ASSERT_EQ(t.prompter.texts(), QStringList { ParticipantEntry::sendAgainQuestion("Zora Zweimal") });
        EXPECT_EQ(t.session.client().requestsInFlight(), 1);
        EXPECT_FALSE(w.waitingForReply());

        // The server goes on and stores the first registration; its confirmation comes late.
        t.prompter.clear();
        signal(SIGCONT);
        ASSERT_TRUE(waitUntil([&] { return told("nach Ablauf der Wartezeit"); }, 10000));
        EXPECT_TRUE(told("Der Server hat Zora Zweimal mit der Startnummer 17 angemeldet."))
            << t.prompter.texts().join('\n').toStdString();
        EXPECT_TRUE(w.m_nameEdit->text().isEmpty());
        EXPECT_TRUE(w.m_firstNameEdit->text().isEmpty());

        // "Hinzufügen" on the emptied fields registers nobody.
        t.prompter.clear();
        QTest::mouseClick(w.m_newOrAddButton, Qt::LeftButton);
        EXPECT_FALSE(w.waitingForReply());
        EXPECT_EQ(t.session.client().requestsInFlight(), 0);
        EXPECT_EQ(registered("Zweimal"), 1);
        EXPECT_EQ(participantsIn(m_path).filter(QRegularExpression("^17;Zora;Zweimal;")).size(), 1);
        w.close();
    }

    // A registration with an automatic number the server has not confirmed yet, and the club typed
    // afterwards: "Hinzufügen" for the same person asks first, and Escape sends nothing and keeps
    // what was typed. Another person is sent without a question. Jan is registered once.
    TEST_F(ServerProcessTest, ARegistrationSentAgainWithAFieldChangedAsksFirst)
    {
        ASSERT_NO_FATAL_FAILURE(serve(eventWith({}, true)));
        ParticipantEntryWindow w(t.session);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        w.setReplyTimeoutMs(300);
        ASSERT_NO_FATAL_FAILURE(typeRunner(w, "Zweifel", "Jan"));
        signal(SIGSTOP);
        QTest::mouseClick(w.m_newOrAddButton, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return told(ParticipantEntry::kNichtBestaetigt); }));

        // The club typed, then "Hinzufügen": asked; Escape (the safe answer, "Nein") sends nothing
        // and keeps the fields.
        w.m_clubBox->setFocus();
        QTest::keyClicks(w.m_clubBox, "LG Nord");
        QTest::keyClick(w.m_clubBox, Qt::Key_Tab);
        t.prompter.clear();
        t.prompter.script({ ScriptedPrompter::Escape });
        QTest::mouseClick(w.m_newOrAddButton, Qt::LeftButton);
        ASSERT_EQ(t.prompter.texts().size(), 1);
        EXPECT_TRUE(t.prompter.texts().first().contains("Eine Meldung von Jan Zweifel wurde schon gesendet"))
            << t.prompter.texts().first().toStdString();
        EXPECT_EQ(t.prompter.prompts().first().safe, MsgResult::No);
        EXPECT_EQ(t.session.client().requestsInFlight(), 1);
        EXPECT_FALSE(w.waitingForReply());
        EXPECT_EQ(w.m_clubBox->currentText(), "LG Nord");
        EXPECT_EQ(w.m_nameEdit->text(), "Zweifel");

        // Another person (another first name) goes without a question.
        w.m_firstNameEdit->setFocus();
        QTest::keyClick(w.m_firstNameEdit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(w.m_firstNameEdit, "Janine");
        QTest::keyClick(w.m_firstNameEdit, Qt::Key_Tab);
        t.prompter.clear();
        QTest::mouseClick(w.m_newOrAddButton, Qt::LeftButton);
        EXPECT_TRUE(t.prompter.texts().filter("schon gesendet").isEmpty())
            << t.prompter.texts().join('\n').toStdString();
        EXPECT_TRUE(w.waitingForReply());
        EXPECT_EQ(t.session.client().requestsInFlight(), 2);
        ASSERT_TRUE(waitUntil([&] { return !w.waitingForReply(); }));

        signal(SIGCONT);
        ASSERT_TRUE(waitUntil([&] { return t.session.client().requestsInFlight() == 0; }, 10000));
        ASSERT_TRUE(waitUntil([&] { return registered("Zweifel") == 2; }, 10000));
        EXPECT_EQ(participantsIn(m_path).filter(QRegularExpression("^[0-9]+;Jan;Zweifel;")).size(), 1);
        EXPECT_EQ(participantsIn(m_path).filter(QRegularExpression("^[0-9]+;Janine;Zweifel;")).size(), 1);
        w.close();
    }

    // The fields changed before the late confirmation: what is typed stays, and the notice names
    // the runner the server registered.
    TEST_F(ServerProcessTest, ARegistrationConfirmedLateLeavesTheNextRunnerTyped)
    {
        ASSERT_NO_FATAL_FAILURE(serve(eventWith({}, true)));
        ParticipantEntryWindow w(t.session);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        w.setReplyTimeoutMs(300);
        ASSERT_NO_FATAL_FAILURE(typeRunner(w, "Zweimal", "Zora"));
        signal(SIGSTOP);
        QTest::mouseClick(w.m_newOrAddButton, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return told(ParticipantEntry::kNichtBestaetigt); }));
        w.m_firstNameEdit->setFocus();
        QTest::keyClick(w.m_firstNameEdit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(w.m_firstNameEdit, "Zita");
        signal(SIGCONT);
        ASSERT_TRUE(waitUntil([&] { return told("nach Ablauf der Wartezeit"); }, 10000));
        EXPECT_TRUE(told("Der Server hat Zora Zweimal mit der Startnummer 17 angemeldet."));
        EXPECT_EQ(w.m_nameEdit->text(), "Zweimal");
        EXPECT_EQ(w.m_firstNameEdit->text(), "Zita");
        w.close();
    }

    // A deletion that the server confirms only after the window gave up: the deleted runner leaves
    // the screen, and the notice speaks of the deletion.
    TEST_F(ServerProcessTest, ADeletionConfirmedLateTakesTheRunnerOffTheScreen)
    {
        ASSERT_NO_FATAL_FAILURE(
            serve(eventWith({ participant("3", "Adler"), participant("5", "Biber"), participant("9", "Chamäleon") })));
        ParticipantEntryWindow w(t.session);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        w.setReplyTimeoutMs(300);
        QTest::mouseClick(w.m_nextButton, Qt::LeftButton);
        ASSERT_EQ(w.m_startNumberEdit->text(), "5");

        signal(SIGSTOP);
        t.prompter.script({ MsgResult::Yes });
        QTest::mouseClick(w.m_deleteButton, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return told("nicht rechtzeitig bestätigt"); }));
        EXPECT_TRUE(told("das Löschen von Vorname5 Biber (Startnummer 5)"))
            << t.prompter.texts().join('\n').toStdString();
        EXPECT_EQ(w.m_startNumberEdit->text(), "5");

        t.prompter.clear();
        signal(SIGCONT);
        ASSERT_TRUE(waitUntil([&] { return told("nach Ablauf der Wartezeit"); }, 10000));
        EXPECT_TRUE(told("Der Server hat Vorname5 Biber (Startnummer 5) gelöscht."))
            << t.prompter.texts().join('\n').toStdString();
        EXPECT_FALSE(told("Anmeldung")) << t.prompter.texts().join('\n').toStdString();
        EXPECT_EQ(registered("Biber"), 0);
        EXPECT_NE(w.m_startNumberEdit->text(), "5");
        EXPECT_NE(w.m_nameEdit->text(), "Biber");
        w.close();
    }

    // The line of a start number in the server's file.
    Teilnehmerzeile lineOf(const QString& path, int startnummer)
    {
        for (const QString& line : participantsIn(path))
            if (Teilnehmerzeile::parse(line).Startnummer == QString::number(startnummer))
                return Teilnehmerzeile::parse(line);
        ADD_FAILURE() << "no participant " << startnummer;
        return {};
    }

    CorrectionOpening opening(const Teilnehmerzeile& z)
    {
        CorrectionOpening o;
        o.opener = CorrectionOpener::RegistrationWindow;
        o.startnummer = z.Startnummer;
        o.name = z.Name;
        o.vorname = z.Vorname;
        o.jahr = z.Geburtsjahr.right(2);
        o.sex = 1;
        o.altersklasse = z.Altersklasse;
        o.verein = z.Verein;
        o.startgeld = QStringLiteral("12,50");
        return o;
    }

    // The workstation opens the correction of runner 5; meanwhile another station books the fee of
    // 12,50 as paid; the workstation corrects the first name. The server keeps the payment: the
    // correction carries what was changed on top of the runner as the server holds him now.
    TEST_F(ServerProcessTest, ACorrectionKeepsWhatAnotherStationChangedMeanwhile)
    {
        Teilnehmerzeile five = Teilnehmerzeile::parse(participant("5", "Biber"));
        five.Startgeld = QStringLiteral("12,50{-12,50}");
        five.Ort = QStringLiteral("Freiburg");
        ASSERT_NO_FATAL_FAILURE(serve(eventWith({ participant("3", "Adler"), five.toLine() })));
        ParticipantCorrectionWindow w(t.session, opening(five));
        ASSERT_TRUE(w.opened());
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        EXPECT_FALSE(w.m_feePaidCheck->isChecked());

        // Another station books the payment.
        sockettest::RawStation other;
        ASSERT_TRUE(other.connectTo(m_serverPort));
        Teilnehmerzeile booked = lineOf(m_path, 5);
        other.send(feeadmin::feeRequest(other.clientId(), booked, feetext::forAdministration(1250, 0)));
        ASSERT_TRUE(other.waitForReplies(2));
        ASSERT_EQ(other.replies.last().Antwort, "Korrigiert1");
        const QString paid = lineOf(m_path, 5).Startgeld;
        ASSERT_NE(paid, five.Startgeld);

        w.m_firstNameEdit->setFocus();
        QTest::keyClick(w.m_firstNameEdit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(w.m_firstNameEdit, "Berta");
        QTest::keyClick(w.m_firstNameEdit, Qt::Key_Tab);
        QTest::mouseClick(w.m_applyButton, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return !w.isVisible(); }, 10000)) << t.prompter.texts().join('\n').toStdString();
        EXPECT_EQ(w.result(), QDialog::Accepted);
        const Teilnehmerzeile corrected = lineOf(m_path, 5);
        EXPECT_EQ(corrected.Vorname, "Berta");
        EXPECT_EQ(corrected.Startgeld, paid) << "the payment another station booked stays";
        EXPECT_EQ(corrected.Ort, "Freiburg");
        EXPECT_EQ(corrected.Name, "Biber");
    }

    // Escape (and "Abbrechen") while the correction waits for the server: the window stays until
    // the reply, which closes it as stored; the correction is not lost unseen.
    TEST_F(ServerProcessTest, EscapeWhileTheCorrectionWaitsKeepsTheWindowUntilTheReply)
    {
        const Teilnehmerzeile five = Teilnehmerzeile::parse(participant("5", "Biber"));
        ASSERT_NO_FATAL_FAILURE(serve(eventWith({ five.toLine() })));
        ParticipantCorrectionWindow w(t.session, opening(five));
        ASSERT_TRUE(w.opened());
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        w.m_nameEdit->setFocus();
        QTest::keyClick(w.m_nameEdit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(w.m_nameEdit, "Bieber");
        QTest::keyClick(w.m_nameEdit, Qt::Key_Tab);

        signal(SIGSTOP);
        QTest::mouseClick(w.m_applyButton, Qt::LeftButton);
        ASSERT_TRUE(w.waitingForReply());
        QTest::keyClick(w.m_nameEdit, Qt::Key_Escape);
        EXPECT_TRUE(w.isVisible());
        QTest::mouseClick(w.m_cancelButton, Qt::LeftButton);
        w.close();
        EXPECT_TRUE(w.isVisible());
        EXPECT_TRUE(w.waitingForReply());

        signal(SIGCONT);
        ASSERT_TRUE(waitUntil([&] { return !w.isVisible(); }, 10000));
        EXPECT_EQ(w.result(), QDialog::Accepted);
        EXPECT_EQ(lineOf(m_path, 5).Name, "Bieber");
    }

} // namespace
} // namespace velocan::test
