#include "tests/window_walk/window_walker.h"

#include "tests/window_walk/screen_fit.h"
#include "tests/window_walk/text_fit.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <algorithm>

namespace velocan::test {

namespace {

    // Qt's own dialogs are not the program's windows; they are only closed.
    bool isQtsOwnDialog(const QWidget* w)
    {
        return qobject_cast<const QFileDialog*>(w) || qobject_cast<const QMessageBox*>(w)
            || qobject_cast<const QColorDialog*>(w) || qobject_cast<const QFontDialog*>(w)
            || qobject_cast<const QInputDialog*>(w) || qobject_cast<const QProgressDialog*>(w)
            || w->inherits("QPrintDialog") || w->inherits("QPageSetupDialog") || w->inherits("QPrintPreviewDialog");
    }

    bool isWindowOfInterest(const QWidget* w)
    {
        if (!w->isVisible() || !w->isWindow())
            return false;
        switch (w->windowType()) {
        case Qt::Popup:
        case Qt::ToolTip:
        case Qt::SplashScreen:
        case Qt::Desktop:
            return false;
        default:
            return true;
        }
    }

    // Brings the tab page that holds `w` to the front, as a user would click its tab.
    void showPageOf(QWidget* w)
    {
        for (QWidget *child = w, *p = w->parentWidget(); p; child = p, p = p->parentWidget()) {
            if (auto* tabs = qobject_cast<QTabWidget*>(p->parentWidget())) {
                if (tabs->indexOf(child) >= 0)
                    tabs->setCurrentWidget(child);
            }
        }
    }

    QString nameOf(const QWidget* w)
    {
        return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    }

    void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

} // namespace

QList<QWidget*> WindowWalker::newWindows() const
{
    QList<QWidget*> windows;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (isWindowOfInterest(w) && !m_known.contains(w) && !m_inProgress.contains(w))
            windows << w;
    }
    return windows;
}

void WindowWalker::check(QWidget* window)
{
    settle();
    const QString name = QString::fromLatin1(window->metaObject()->className());
    m_checked << QStringLiteral("%1 (%2)").arg(name, window->windowTitle());
    report(cutTexts(window) + beyondScreen(window, walkScreen()));
}

void WindowWalker::report(const QStringList& found)
{
    for (const QString& cut : found) {
        // A window checked again after a click reports only what is newly found.
        if (m_reported.contains(cut))
            continue;
        if (std::any_of(
                m_exempt.cbegin(), m_exempt.cend(), [&cut](const QString& finding) { return cut.startsWith(finding); }))
            continue;
        m_reported.insert(cut);
        m_findings << m_step + QStringLiteral(": ") + cut;
    }
}

void WindowWalker::checkEscape(QWidget* window)
{
    QAbstractButton* cancel = cancelButtonOf(window);
    if (!cancel)
        return;
    QPointer<QWidget> guard(window);
    const QString caption = cancel->text();
    QSignalSpy clicked(cancel, &QAbstractButton::clicked);
    // Escape reaches the window a user works in: the active one, at its focused control.
    if (QApplication::activeWindow() != window) {
        window->activateWindow();
        // A window that stays inactive shows as a finding below.
        static_cast<void>(QTest::qWaitForWindowActive(window, 200));
    }
    QWidget* target = window->focusWidget() ? window->focusWidget() : window;
    QTest::keyClick(target, Qt::Key_Escape);
    settle();
    if (clicked.isEmpty() && guard && guard->isVisible()) {
        const QString name = window->objectName().isEmpty() ? QString::fromLatin1(window->metaObject()->className())
                                                            : window->objectName();
        report({ name
            + QStringLiteral(" \u203a Escape: das Fenster bleibt offen, \"%1\" wird nicht ausgelöst").arg(caption) });
    }
}

std::function<void()> WindowWalker::opener(QWidget* window, const QString& name) const
{
    if (QWidget* button = window->findChild<QWidget*>(name)) {
        showPageOf(button);
        if (!button->isVisible() || !button->isEnabled())
            return {};
        return [button] { QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2)); };
    }
    // A command of the window's menu or context menu.
    QAction* action = window->findChild<QAction*>(name);
    if (!action || !action->isEnabled())
        return {};
    return [action] { action->trigger(); };
}

QList<QWidget*> WindowWalker::openPanels(QWidget* window)
{
    QList<QWidget*> panels;
    for (QWidget* w : window->findChildren<QWidget*>())
        if (w->window() == window && w->isVisible() && isPopUpPanel(w))
            panels << w;
    return panels;
}

void WindowWalker::checkPanelEscape(QWidget* window, QWidget* panel)
{
    // What the window holds outside the panel: it must stay as typed.
    const auto typed = [window, panel] {
        QStringList texts;
        for (const QLineEdit* edit : window->findChildren<QLineEdit*>())
            if (edit->window() == window && !panel->isAncestorOf(edit))
                texts << edit->objectName() + u'=' + edit->text();
        return texts;
    };
    const QStringList before = typed();
    QPointer<QWidget> guard(window);
    QPointer<QWidget> panelGuard(panel);
    if (QApplication::activeWindow() != window) {
        window->activateWindow();
        static_cast<void>(QTest::qWaitForWindowActive(window, 200));
    }
    QWidget* target = window->focusWidget() ? window->focusWidget() : window;
    QTest::keyClick(target, Qt::Key_Escape);
    settle();
    const QString where = nameOf(window) + QStringLiteral(" \u203a ") + nameOf(panel);
    if (!guard || !guard->isVisible()) {
        report({ where + QStringLiteral(": Escape bei offener Tafel schließt das Fenster, Eingaben gehen verloren") });
        return;
    }
    if (panelGuard && panelGuard->isVisible())
        report({ where + QStringLiteral(": Escape schließt die offene Tafel nicht") });
    if (typed() != before)
        report({ where + QStringLiteral(": Escape bei offener Tafel ändert Eingaben des Fensters") });
}

void WindowWalker::checkAndClose(QWidget* window)
{
    m_inProgress.insert(window);
    QPointer<QWidget> guard(window);
    if (!isQtsOwnDialog(window)) {
        check(window);
        // The windows this one opens, one button after the other.
        const auto follow = m_follow.value(QString::fromLatin1(window->metaObject()->className()));
        for (const QString& name : follow) {
            if (!guard)
                break;
            const std::function<void()> open = opener(window, name);
            if (!open)
                continue;
            const QList<QWidget*> panelsBefore = openPanels(window);
            const QString outer = m_step;
            walk(outer + QStringLiteral(" / ") + name, open);
            m_step = outer;
            // The click may have changed the window itself (a mode, a filled list, an open panel).
            if (guard) {
                m_step = outer + QStringLiteral(" / ") + name;
                check(window);
                for (QWidget* panel : openPanels(window))
                    if (guard && !panelsBefore.contains(panel))
                        checkPanelEscape(window, panel);
                m_step = outer;
            }
        }
    }
    // Escape closes a panel still open first, then acts as the window's cancel button; what it
    // leaves open is closed as usual.
    if (guard && !isQtsOwnDialog(window)) {
        for (QWidget* panel : openPanels(window))
            if (guard)
                checkPanelEscape(window, panel);
        if (guard)
            checkEscape(window);
    }
    m_inProgress.remove(window);
    if (guard)
        closeWindow(guard);
}

void WindowWalker::closeWindow(QWidget* window)
{
    // A window that refuses to close (it asks, and the answer was "Nein") is hidden.
    QPointer<QWidget> guard(window);
    if (auto* dialog = qobject_cast<QDialog*>(window))
        dialog->reject();
    else
        window->close();
    if (guard && guard->isVisible())
        guard->hide();
}

void WindowWalker::tick()
{
    // A modal window runs its own event loop inside `open`: it is checked and closed from here.
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && !m_inProgress.contains(modal) && isWindowOfInterest(modal))
        checkAndClose(modal);
}

void WindowWalker::walk(const QString& step, const std::function<void()>& open)
{
    m_step = step;
    // What is open now belongs to the walk around this one.
    const QSet<QWidget*> outerKnown = m_known;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (isWindowOfInterest(w))
            m_known.insert(w);
    }
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, &timer, [this] { tick(); });
    timer.start();
    open();
    settle();
    // The windows that stay open after the command: checked, then closed, the newest first.
    for (QList<QWidget*> stillOpen = newWindows(); !stillOpen.isEmpty(); stillOpen = newWindows())
        checkAndClose(stillOpen.last());
    timer.stop();
    settle();
    m_known = outerKnown;
}

} // namespace velocan::test
