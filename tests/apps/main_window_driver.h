// The main window of a test, driven as a user drives it: its menus by their keys, its command
// buttons, and the windows it opens with something typed in them.
#pragma once

#include "capture/ui/manual/manual_entry_window.h"
#include "capture/ui/manual/result_tools_windows.h"
#include "core/controls/time_text_edit.h"
#include "registration/ui/event_editor/event_editor.h"
#include "registration/ui/event_editor/event_editor_header_page.h"
#include "registration/ui/participants/participant_entry_window.h"
#include "shell/main_window.h"
#include "tests/support/temp_program_folder.h"
#include "tests/support/test_session.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace velocan::test {

// Types `text` key by key into `edit`, after a click into it and Ctrl+A.
inline void typeInto(QLineEdit* edit, const QString& text)
{
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
}

// Makes `window` the active one. Qt's own wait counts a window as active while one of its own
// windows is: this waits for the window itself.
inline void activate(QWidget* window)
{
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }));
}

// A window opened through the main window with something typed or changed in it.
struct Opened {
    QPointer<QWidget> window;
    std::function<bool()> kept; // what was typed is still there
};

// A test of the main window: its program folder, its services and the window, which goes first.
class MainWindowDriver : public ::testing::Test {
protected:
    TempProgramFolder m_folder;
    TestSession m_services;
    std::unique_ptr<MainWindow> m_window;

    // A command of the main window's menu by its keys: Alt and the menu's letter, then the
    // item's letter.
    void menuKeys(Qt::Key menu, Qt::Key item)
    {
        activate(m_window.get());
        QTest::keyClick(m_window.get(), menu, Qt::AltModifier);
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(popup, nullptr);
        QTest::keyClick(popup, item);
    }

    // A command button of the main window's client area.
    QToolButton* commandButton(const char* name)
    {
        return m_window->centralWidget()->findChild<QToolButton*>(QString::fromLatin1(name));
    }

    // The window of `T` the main window holds, shown.
    template <typename T> T* shownWindow()
    {
        T* window = m_window->findChild<T*>();
        EXPECT_TRUE(window && window->isVisible());
        if (window)
            activate(window);
        return window;
    }

    EventEditor* openEventEditor()
    {
        QTest::mouseClick(commandButton("SpeedButton1"), Qt::LeftButton);
        return shownWindow<EventEditor>();
    }

    // The event editor with the organiser changed to `organiser`.
    Opened changeEvent(const QString& organiser)
    {
        QPointer<EventEditor> e = openEventEditor();
        if (!e)
            return {};
        typeInto(e->headerPage().m_organiserEdit, organiser);
        return { e.data(), [e, organiser] {
                    return e && e->isVisible() && e->headerPage().m_organiserEdit->text() == organiser
                        && e->model().VeranstaltungGeaendert();
                } };
    }

    // In the manual entry: runner 1's number, Enter, and the time 0:41:12,3 typed over the result
    // field from its start.
    static void typeTimeOfRunner1(ManualEntryWindow& w)
    {
        QTest::keyClicks(w.m_startNumberEdit, QStringLiteral("1"));
        QTest::keyClick(w.m_startNumberEdit, Qt::Key_Return);
        QTest::keyClick(w.m_resultEdit, Qt::Key_Home);
        QTest::keyClicks(w.m_resultEdit, QStringLiteral("041123"));
    }

    // "Teilnehmer erfassen", "&Neu" and a name typed.
    Opened typeEntry()
    {
        QTest::mouseClick(commandButton("SpeedButton2"), Qt::LeftButton);
        QPointer<ParticipantEntryWindow> w = shownWindow<ParticipantEntryWindow>();
        if (!w)
            return {};
        QTest::mouseClick(w->m_newOrAddButton, Qt::LeftButton);
        typeInto(w->m_nameEdit, QStringLiteral("Verloren"));
        return { w.data(), [w] {
                    return w && w->isVisible() && w->m_nameEdit->text() == u"Verloren"
                        && w->m_newOrAddButton->text() == u"&Hinzufügen";
                } };
    }

    // "Zeitmessung > Zeiten korri&gieren > Se&rienkorrektur" with a shift typed, not saved.
    Opened typeSeriesCorrection()
    {
        menuKeys(Qt::Key_Z, Qt::Key_G);
        auto* submenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!submenu)
            return {};
        QTest::keyClick(submenu, Qt::Key_R);
        QPointer<SeriesCorrectionWindow> w = shownWindow<SeriesCorrectionWindow>();
        if (!w)
            return {};
        w->m_competitionBox->setFocus();
        QTest::keyClick(w->m_competitionBox, Qt::Key_Down);
        QTest::mouseClick(w->m_differenceEdit, Qt::LeftButton);
        QTest::keyClick(w->m_differenceEdit, Qt::Key_Home);
        QTest::keyClicks(w->m_differenceEdit, QStringLiteral("00010"));
        const QString typed = w->m_differenceEdit->text();
        EXPECT_TRUE(w->m_differenceEdit->validatedText().has_value()) << qPrintable(typed);
        return { w.data(), [w, typed] {
                    return w && w->isVisible() && w->m_differenceEdit->text() == typed
                        && w->m_differenceEdit->validatedText().has_value();
                } };
    }
};

} // namespace velocan::test
