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
// open: each is measured with cutTexts() and beyondScreen() on the laptop screen, Escape is
// pressed where it has a cancel button, and then it is closed. Buttons named for a window class are
// clicked once that window is open, so the windows it opens are walked too.
class WindowWalker {
public:
    // Runs `open` (a click, a menu command) and walks every window it shows.
    void walk(const QString& step, const std::function<void()>& open);
    // Checks a window that is already shown, without closing it.
    void check(QWidget* window);
    // Clicks these controls (object names) of every window of the class once it has been checked,
    // walks what each click opens and checks the window again.
    void follow(const char* windowClass, const QStringList& buttons)
    {
        m_follow[QString::fromLatin1(windowClass)] = buttons;
    }

    // Leaves findings of one control out ("Window › Control"), for a reason the test states.
    void exempt(const QString& control) { m_exempt << control; }

    const QStringList& findings() const { return m_findings; }
    // The windows checked, as "class (title)".
    const QStringList& checkedWindows() const { return m_checked; }

private:
    void tick();
    void report(const QStringList& found);
    // Presses Escape in a window with a cancel button: the button must run or the window close.
    void checkEscape(QWidget* window);
    void checkAndClose(QWidget* window);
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
