#pragma once

// The station the manual-entry window tests run on: a program folder, an event with 12 to 15
// (14 and 15 with results) that this station serves itself, a stopwatch clock at 10:00, and a way
// to become the workstation of a server part in a process of its own; with the ways a test keys
// into the window and reads what it says and what the event file holds.
#include "capture/manual/stopwatch.h"
#include "capture/ui/manual/manual_entry_dialogs.h"
#include "capture/ui/manual/manual_entry_window.h"
#include "core/controls/notice_list.h"
#include "core/event_lines.h"
#include "core/network/client_part.h"
#include "core/network/server_sockets.h"
#include "core/text_file.h"
#include "tests/capture_manual/fixture_event.h"
#include "tests/network/socket_station.h"
#include "tests/support/event_server.h"
#include "tests/support/test_session.h"
#include "tests/support/typing.h"

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace velocan::test {

class ManualEntryStation : public ::testing::Test {
protected:
    QTemporaryDir m_dir;
    TestSession m_s;
    QString m_path;
    FakeStopwatchClock m_clock;

    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_s.state().ProgrammPfad = m_dir.path() + u'/';
        m_path = m_dir.filePath("lauf.vca");
        const QStringList lines = manual::eventWith({ manual::participant(12, "10K", "M30"),
            manual::participant(13, "10K", "M30"), manual::participant(14, "10K", "M40", "0:39:00,0"),
            manual::participant(15, "10K", "M30", "0:45:00,0") });
        ASSERT_TRUE(textfile::writeLines(m_path, lines));
        m_s.document().adopt(m_path, lines, {});
        ServerSockets& sockets = m_s.session.serverSockets();
        ASSERT_TRUE(sockets.listen(ServerPort::Requests));
        m_s.session.client().connectToServer("localhost", sockets.serverPort(ServerPort::Requests));
        ASSERT_TRUE(sockettest::waitUntil([&] { return m_s.session.client().ClientID() == 0; }));
        m_clock.set(10 * 3'600'000);
    }

    // The result the event file holds for a start number.
    QString resultInFile(int nr) const
    {
        QStringList lines;
        if (!textfile::readLines(m_path, lines))
            return QStringLiteral("<unreadable>");
        for (const QString& l : std::as_const(lines))
            if (eventlines::field(l, 1) == QString::number(nr) && l.count(u';') >= 19)
                return eventlines::field(l, 8);
        return QStringLiteral("<missing>");
    }
    bool waitForResult(int nr, const QString& result)
    {
        return sockettest::waitUntil([&] { return resultInFile(nr) == result; });
    }
    // A window that is not shown cannot be closed by the test's end; it goes with its delete.
    std::unique_ptr<ManualEntryWindow> window(ManualEntryWindow::Modus modus)
    {
        auto w = std::make_unique<ManualEntryWindow>(m_s.session, modus, nullptr, &m_clock);
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        return w;
    }
    // Shown and active, so that the keys typed at the focus reach its number field.
    static void showActive(ManualEntryWindow& w)
    {
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        ASSERT_EQ(QApplication::focusWidget(), w.m_startNumberEdit);
    }
    // In the open "Fehlerliste bearbeiten": its first entry clicked, `startnummer` typed and looked
    // up with Enter, and "Übernehmen" clicked, as the timekeeper gives a time to a runner.
    static void giveFirstEntryTo(ManualErrorListDialog& d, const QString& startnummer)
    {
        const QRect zelle = d.m_errorGrid->visualItemRect(d.m_errorGrid->item(0, 0));
        QTest::mouseClick(d.m_errorGrid->viewport(), Qt::LeftButton, {}, zelle.center());
        d.m_startNumberEdit->selectAll();
        QTest::keyClicks(d.m_startNumberEdit, startnummer);
        QTest::keyClick(d.m_startNumberEdit, Qt::Key_Return);
        ASSERT_TRUE(d.m_assignButton->isEnabled());
        QTest::mouseClick(d.m_assignButton, Qt::LeftButton);
    }
    // What the window says on its own stands in its notices, never in a box.
    static QStringList notices(const ManualEntryWindow& w) { return w.m_notices->texts(); }
    // A click on "Ja" or "Nein" of the `index`th question in the window (0: the oldest).
    static void answer(ManualEntryWindow& w, bool yes, qsizetype index = 0)
    {
        QPushButton* b = w.m_notices->answerButton(index, yes);
        ASSERT_NE(b, nullptr) << "no such question in the window";
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // Keys as the timekeeper types them: each goes to whatever has the focus now, a box
    // included; '\n' is Enter, 'Z' the stop key (Alt+Z, "&Zeit einstoppen").
    static void typeAtFocus(const QString& keys)
    {
        velocan::test::typeAtFocus(keys, { { u'Z', Qt::Key_Z, Qt::AltModifier } });
    }

    // Types a start number and Enter, as the judge does.
    static void enterNumber(ManualEntryWindow& w, const QString& nr)
    {
        QTest::keyClicks(w.m_startNumberEdit, nr);
        QTest::keyClick(w.m_startNumberEdit, Qt::Key_Return);
    }

    // This station becomes the first workstation of a server part in a process of its own,
    // which serves the fixture's event file.
    bool connectToServerProcess(QProcess& server)
    {
        const quint16 port = startServerProcess(server, QStringLiteral(VELOCAN_SERVER_PROCESS), { m_path });
        if (port == 0)
            return false;
        // A workstation, as the log-on makes it: what the server holds is its saved file.
        m_s.state().Netzmodus = NetworkRole::Client;
        ClientPart& client = m_s.session.client();
        client.resetClientID();
        client.connectToServer("127.0.0.1", port);
        if (!sockettest::waitUntil([&] { return client.ClientID() == 1; }))
            return false;
        m_s.prompter.clear(); // the server's welcome
        return true;
    }
};

} // namespace velocan::test
