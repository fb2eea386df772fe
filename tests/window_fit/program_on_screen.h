#pragma once

// The main program on the screen its ctest entry gives (1366×768, or 1024×768 for the tests that
// end in "@1024x768"), set up as main() sets it up, with a generated event loaded; and what a
// window on that screen must show.
#include "core/text_file.h"
#include "core/ui/common_look.h"
#include "shell/main_commands.h"
#include "shell/main_window.h"
#include "tests/support/event_generator.h"
#include "tests/support/temp_program_folder.h"
#include "tests/support/test_session.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace velocan::test {

class ProgramOnScreen : public ::testing::Test {
protected:
    // One program folder for all tests: the program creates its starter database there once,
    // which takes longer than all the rest.
    static inline std::unique_ptr<TempProgramFolder> folder;
    TestSession services;
    std::unique_ptr<MainWindow> main;
    QString eventPath;

    static void SetUpTestSuite()
    {
        look::setUpProgram(QStringLiteral("Zezavev"));
        if (!folder)
            folder = std::make_unique<TempProgramFolder>();
    }

    void SetUp() override
    {
        // Each test starts with its own event and nothing a test before it recorded.
        ASSERT_TRUE(QDir(folder->file(QStringLiteral("Daten"))).removeRecursively());
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        ASSERT_TRUE(screen.size() == QSize(1366, 768) || screen.size() == QSize(1024, 768))
            << "Run through ctest: the tests need a screen of 1366x768 or 1024x768.";
        // Questions are answered "Nein", so that nothing changes on the way to a window.
        services.prompter.setResponder([](const ScriptedPrompter::Prompt& p) {
            return p.buttons == MsgButtons::Ok ? MsgResult::Ok : MsgResult::No;
        });
    }

    QRect screen() const { return QGuiApplication::primaryScreen()->geometry(); }

    // Starts the program with `timingFamily` configured and opens the event of `lines`.
    void start(const QString& timingFamily, const QStringList& lines, const GeneratedEvent& relays = {})
    {
        ASSERT_TRUE(textfile::writeLines(folder->file(QStringLiteral("Velocan.Ini")),
            { QStringLiteral("[Zeit]"), QStringLiteral("Zeitmessfamilie=") + timingFamily })
                        .ok());
        eventPath = folder->file(QStringLiteral("Daten/Lauf.vca"));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(eventPath).path()));
        ASSERT_TRUE(textfile::writeLines(eventPath, lines).ok());
        if (!relays.relayLines.isEmpty()) {
            ASSERT_TRUE(textfile::writeLines(eventPath.chopped(3) + QStringLiteral("vsf"), relays.relayLines).ok());
        }
        main = std::make_unique<MainWindow>(services.session, folder->path());
        main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
        ASSERT_TRUE(main->OpenEvent(eventPath));
    }
    void start(const QString& timingFamily = QString())
    {
        const GeneratedEvent event = generateEventWithRelays(600, 37);
        start(timingFamily, event.eventLines, event);
    }

    // Runs `open`; every question or notice that comes up meanwhile is closed with its safe answer.
    static void dismissingModals(const std::function<void()>& open)
    {
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [] {
            if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                modal->reject();
        });
        poll.start();
        open();
        QCoreApplication::processEvents();
    }

    // Triggers the command as its menu entry does and returns the window of class W it shows.
    template <class W> W* open(Command id)
    {
        QAction* action = main->command(id);
        EXPECT_TRUE(action && action->isEnabled());
        if (!action || !action->isEnabled())
            return nullptr;
        dismissingModals([action] { action->trigger(); });
        return shown<W>();
    }

    // Chooses the entry of the chooser the main window shows that begins with `entry`, and goes on.
    void choose(const QString& entry)
    {
        ASSERT_TRUE(main->m_chooserPanel->isVisible());
        QRadioButton* radio = nullptr;
        for (QRadioButton* r : main->m_chooserGroup->findChildren<QRadioButton*>())
            if (r->text().startsWith(entry))
                radio = r;
        ASSERT_NE(radio, nullptr) << entry.toStdString();
        QTest::mouseClick(radio, Qt::LeftButton);
        dismissingModals([this] { QTest::mouseClick(main->m_nextButton, Qt::LeftButton); });
    }

    // The shown top-level window of class W.
    template <class W> static W* shown()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* window = qobject_cast<W*>(w); window && window->isVisible())
                return window;
        return nullptr;
    }

    // Runs `open`, which shows a modal window of class W, and `inspect` while it is open; then closes it.
    template <class W> static void whileOpen(const std::function<void()>& open, const std::function<void(W&)>& inspect)
    {
        bool seen = false;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* window = qobject_cast<W*>(QApplication::activeModalWidget());
            if (!window || seen)
                return;
            seen = true;
            inspect(*window);
            window->reject();
        });
        poll.start();
        open();
        EXPECT_TRUE(seen) << "no window of the class opened";
    }
};

// The window, frame included, lies on the screen.
inline void expectOnScreen(const QWidget& window, const QRect& screen)
{
    EXPECT_TRUE(screen.contains(window.frameGeometry()))
        << qPrintable(window.objectName()) << " " << window.frameGeometry().width() << "x"
        << window.frameGeometry().height() << " at " << window.frameGeometry().x() << "," << window.frameGeometry().y();
}

// The grid shows every column side by side: no sideways scroll bar.
inline void expectColumnsWhole(const QTableView& grid)
{
    EXPECT_LE(grid.horizontalHeader()->length(), grid.viewport()->width()) << qPrintable(grid.objectName());
    EXPECT_FALSE(grid.horizontalScrollBar()->isVisible()) << qPrintable(grid.objectName());
}

// The grid has room for `rows` rows without scrolling.
inline void expectRowsInView(const QTableView& grid, int rows = 3)
{
    EXPECT_GE(grid.viewport()->height(), rows * grid.verticalHeader()->defaultSectionSize())
        << qPrintable(grid.objectName()) << " " << grid.viewport()->height() << " px for rows of "
        << grid.verticalHeader()->defaultSectionSize();
}

} // namespace velocan::test
