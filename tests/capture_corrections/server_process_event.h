#pragma once

// An event served by a server part in a process of its own, with the capture windows' way of
// telling: what the test's station was told in a box, or in the timing window's notices.
#include "capture/ui/corrections/time_correction_window.h"
#include "capture/ui/time_reader_window.h"
#include "core/controls/notice_list.h"
#include "tests/capture_corrections/corrections_fixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace velocan::correctiontest {

// An event served by a server part in a process of its own, which a test stops (a server that does
// not reply), lets go on, or kills (a server that is gone).
class ServerProcessEvent : public ServedEvent {
protected:
    std::unique_ptr<ServerProcess> server = std::make_unique<ServerProcess>();

    void SetUp() override
    {
        ServedEvent::SetUp();
        t.session.settings().setFile(dir.filePath("Velocan.Ini"));
        t.state().ZeitmessHinweis = false;
    }
    void serveByProcess(
        const QStringList& lines, const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
    {
        path = dir.filePath("Lauf.vca");
        ASSERT_TRUE(textfile::writeLines(path, lines));
        t.document().adopt(path, lines, {});
        ASSERT_TRUE(server->start(path, t, environment));
    }
    // Whether a text told so far holds `part`; waits for it up to `ms`.
    // What the user was told: in a box, or, while the timing window is shown, what the program
    // said on its own in the window's notices.
    QStringList toldTexts() const
    {
        QStringList all = t.prompter.texts();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* timing = qobject_cast<TimeReaderWindow*>(w); timing && timing->isVisible())
                all += timing->m_notices->texts();
        return all;
    }
    bool told(const QString& part, int ms = 15000)
    {
        return sockettest::waitUntil([&] { return !toldTexts().filter(part).isEmpty(); }, ms);
    }
    QString allTold() const { return toldTexts().join(" | "); }
    // "Läufer hinzufügen" for `nr`, the finish typed as `ziffern`, "Speichern" (the staggered
    // start not taken off), and the window closed.
    void correctFinish(TimeReaderWindow& timing, const char* nr, const char* ziffern)
    {
        QTest::mouseClick(timing.m_addButton, Qt::LeftButton);
        QPointer<TimeCorrectionWindow> k = timing.findChild<TimeCorrectionWindow*>();
        ASSERT_FALSE(k.isNull());
        k->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(k));
        QTest::keyClicks(k->m_startNumberEdit, nr);
        QTest::keyClick(k->m_startNumberEdit, Qt::Key_Return);
        ASSERT_EQ(k->timeEdits().size(), 2);
        QLineEdit* ende = k->timeEdits().at(1);
        QTest::mouseClick(ende, Qt::LeftButton);
        QTest::keyClick(ende, Qt::Key_Home);
        QTest::keyClicks(ende, ziffern);
        t.prompter.script({ MsgResult::No }); // the staggered start is not taken off
        QTest::mouseClick(k->m_saveButton, Qt::LeftButton);
        k->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static void lapFile(const QString& eventPath, const QList<qint32>& numbers)
    {
        QList<TRundenSatz> runden;
        for (qint32 nr : numbers)
            runden << lapRecord(nr);
        ASSERT_TRUE(timingrecords::writeFile(Zeitdateiname(eventPath), runden));
    }
};

} // namespace velocan::correctiontest
