// A workstation just logged on to a freshly started server program (a real Zezavev process, still
// opening its last event) and a typist who enters fifty runners through the registration window
// as fast as the keys go, pressing "&Hinzufügen" without waiting for the server: every runner is
// in the server's event file, or the window said that this runner was not sent.
#include "core/network/client_part.h"
#include "core/network/log_on.h"
#include "core/teilnehmerzeile.h"
#include "core/text_file.h"
#include "registration/participants/participant_entry.h"
#include "registration/ui/participants/participant_entry_window.h"
#include "shell/main_window.h"
#include "tests/apps/zezavev_process.h"
#include "tests/network/socket_station.h"
#include "tests/support/event_server.h"
#include "tests/support/temp_program_folder.h"
#include "tests/support/test_session.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace velocan::test {
namespace {

    using sockettest::waitUntil;

    constexpr int kRunners = 50;

    QStringList eventLines()
    {
        return { "VELOCAN - WETTKAMPFDATEI[10]", "[Veranstaltung]", "Stadtlauf", "TSV Nord", "Nordstadt", "01.05.2026",
            "0", "0", "False;17", "1", "1", "[Altersklassenmapping]", "[Startgeldsaetze]", "1", "1", "0", "Gruppe 1",
            "alle Strecken;alle AK;", "M30;12,50;", "W30;11,00;", "[-----]", "[Startgeldkorrektur]", "[Nummernkreise]",
            "False", "10K;", "[Klassen]", "M30", "30", "34", "1", "W30", "30", "34", "0", "[Wettbewerbe]", "10K",
            "0;0;0;00:00;0;", "0:00:00,0;0;0;", "M30", "W30", "[----------]", "[Sonderwertung]", "[Mannschaftswertung]",
            "[Negativliste]", "[Teilnehmer]", "[Ende]" };
    }

    // One runner as a typist enters it: the number box, Tab, name, Tab, first name, Tab, year,
    // "männlich", Tab on to the class, then a click on "&Hinzufügen".
    void typeRunner(ParticipantEntryWindow& w, const QString& bib, const QString& name, const QString& year)
    {
        QTest::mouseClick(w.m_startNumberEdit, Qt::LeftButton);
        QTest::keyClick(w.m_startNumberEdit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(w.m_startNumberEdit, bib);
        QTest::keyClick(w.m_startNumberEdit, Qt::Key_Tab);
        QTest::keyClick(w.m_nameEdit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(w.m_nameEdit, name);
        QTest::keyClick(w.m_nameEdit, Qt::Key_Tab);
        QTest::keyClick(w.m_firstNameEdit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(w.m_firstNameEdit, QStringLiteral("Max"));
        QTest::keyClick(w.m_firstNameEdit, Qt::Key_Tab);
        QTest::keyClick(w.m_birthYearEdit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(w.m_birthYearEdit, year);
        QTest::mouseClick(w.m_maleRadio, Qt::LeftButton, {}, QPoint(8, w.m_maleRadio->height() / 2));
        QTest::keyClick(w.m_maleRadio, Qt::Key_Tab);
        QTest::mouseClick(w.m_newOrAddButton, Qt::LeftButton);
    }

    TEST(ZezavevWorkstation, FiftyRunnersTypedAtAFreshlyLoggedOnWorkstationAllArriveOrAreReported)
    {
        // The server: a program folder whose configuration names a free request port and opens
        // the event at start. A first unattended run creates the starter database, so that the
        // server's own start shows no message.
        QTemporaryDir serverHome, serverRuntime;
        const QString home = serverHome.path() + u'/';
        const QString event = home + QStringLiteral("lauf.vca");
        ASSERT_TRUE(textfile::writeLines(event, eventLines()).ok());
        quint16 port = 0;
        {
            QTcpServer probe;
            ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
            port = probe.serverPort();
        }
        ASSERT_TRUE(textfile::writeLines(home + QStringLiteral("Velocan.Ini"),
            { QStringLiteral("[General]"), QStringLiteral("LoadLastEvent=1"), QStringLiteral("LastEvent=") + event,
                QStringLiteral("[Netzwerk]"), QStringLiteral("Anfrageport=%1").arg(port) })
                        .ok());
        {
            ZezavevProcess prepare(home, serverRuntime.path(), ZezavevProcess::Mode::QuitAfterStartup);
            ASSERT_TRUE(prepare.start());
            ASSERT_TRUE(prepare.waitForFinished()) << qPrintable(prepare.log());
            ASSERT_EQ(prepare.process().exitCode(), 0) << qPrintable(prepare.log());
        }
        ZezavevProcess server(home, serverRuntime.path(), ZezavevProcess::Mode::KeepRunning);
        ASSERT_TRUE(server.start());
        ASSERT_TRUE(server.waitForLog(QStringLiteral("Hauptfenster erzeugt"))) << qPrintable(server.log());

        // The workstation logs on while the server still opens its event.
        TempProgramFolder stationFolder;
        TestSession station;
        MainWindow stationWindow(station.session, stationFolder.path());
        stationWindow.show();
        QSignalSpy loggedOn(&stationWindow.logOn(), &LogOn::loggedOn);
        stationWindow.logOnTo(QStringLiteral("\\\\127.0.0.1"), event, port);
        ASSERT_TRUE(loggedOn.wait(15000)) << qPrintable(server.log());
        ASSERT_TRUE(waitUntil([&] { return stationWindow.commandContext().competitions; }));
        station.prompter.clear();

        auto* registration = stationWindow.findChild<QToolButton*>(QStringLiteral("SpeedButton2"));
        ASSERT_NE(registration, nullptr);
        ASSERT_TRUE(registration->isEnabled());
        QTest::mouseClick(registration, Qt::LeftButton);
        auto* w = stationWindow.findChild<ParticipantEntryWindow*>();
        ASSERT_NE(w, nullptr);
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        QTest::mouseClick(w->m_newOrAddButton, Qt::LeftButton);
        ASSERT_EQ(w->m_newOrAddButton->text(), QStringLiteral("&Hinzufügen"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == w; }));

        // Born 32 years ago: class M30 of "10K", the event's only competition.
        const QString year
            = QStringLiteral("%1").arg((QDate::currentDate().year() - 32) % 100, 2, 10, QLatin1Char('0'));
        for (int i = 1; i <= kRunners; ++i) {
            typeRunner(*w, QString::number(100 + i), QStringLiteral("Berg%1").arg(i), year);
            // What has arrived meanwhile is handled between two runners, as it would be while
            // the typist's hands move on; nobody waits for it.
            QCoreApplication::processEvents();
        }
        ASSERT_TRUE(
            waitUntil([&] { return !w->waitingForReply() && station.session.client().requestsInFlight() == 0; }, 30000))
            << qPrintable(server.log());

        // Each runner is in the server's file, or was named in a message that it was not sent;
        // nothing else was said.
        const QStringList lines = participantsIn(event);
        QStringList messages = station.prompter.texts();
        int stored = 0;
        for (int i = 1; i <= kRunners; ++i) {
            const QString bib = QString::number(100 + i);
            const QString name = QStringLiteral("Berg%1").arg(i);
            SCOPED_TRACE(bib.toStdString());
            bool inFile = false;
            for (const QString& line : lines) {
                const Teilnehmerzeile z = Teilnehmerzeile::parse(line);
                if (z.Startnummer == bib) {
                    EXPECT_EQ(z.Name, name);
                    inFile = true;
                }
            }
            stored += inFile ? 1 : 0;
            const bool reported = messages.removeOne(ParticipantEntry::notSentWhileWaiting(bib, name));
            EXPECT_NE(inFile, reported) << "in the file: " << inFile << ", reported: " << reported;
        }
        EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'\n'));
        EXPECT_GT(stored, 0);
        EXPECT_EQ(lines.size(), stored);
        w->close();
        EXPECT_TRUE(stationWindow.closeDown(MainWindow::CloseMode::Unattended));
    }

} // namespace
} // namespace velocan::test
