#pragma once

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace velocan::test {

// Opens windows as a user would and checks every window that appears, modal ones while they are
// open: each is measured with cutTexts() and beyondScreen() on the walk's screen, Escape is
// pressed where it has a cancel button, and then it is closed. Buttons and menu commands named
// for a window class are clicked once that window is open, so the windows and pop-up panels they
// open are walked too; with a panel just opened, Escape must close the panel and keep the window
// and what it holds.
class WindowWalker {
public:
    // Runs `open` (a click, a menu command) and walks every window it shows.
    void walk(const QString& step, const std::function<void()>& open);
    // Checks a window that is already shown, without closing it.
    void check(QWidget* window);
    // Clicks these controls or triggers these actions (object names) of every window of the class
    // once it has been checked, walks what each opens and checks the window again.
    void follow(const char* windowClass, const QStringList& buttons)
    {
        m_follow[QString::fromLatin1(windowClass)] = buttons;
    }

    // Leaves findings out that begin so ("Window › Control: what"), for a reason the test states.
    void exempt(const QString& finding) { m_exempt << finding; }

    const QStringList& findings() const { return m_findings; }
    // The windows checked, as "class (title)".
    const QStringList& checkedWindows() const { return m_checked; }

private:
    void tick();
    void report(const QStringList& found);
    // Presses Escape in a window with a cancel button: the button must run or the window close.
    void checkEscape(QWidget* window);
    // Presses Escape in a window with `panel` just opened: the panel closes, the window stays
    // open with what its fields hold.
    void checkPanelEscape(QWidget* window, QWidget* panel);
    void checkAndClose(QWidget* window);
    // Clicks the control or triggers the action `name` of `window`; null when it cannot be used.
    std::function<void()> opener(QWidget* window, const QString& name) const;
    static QList<QWidget*> openPanels(QWidget* window);
    void closeWindow(QWidget* window);
    QList<QWidget*> newWindows() const;

    QSet<QWidget*> m_known; // open when the current walk started: not this walk's to close
    QSet<QWidget*> m_inProgress; // being checked, or walking what their buttons open
    QHash<QString, QStringList> m_follow;
    QStringList m_findings;
    QSet<QString> m_reported;
    QStringList m_exempt;
    QStringList m_checked;
    QString m_step;
};

} // namespace velocan::test
