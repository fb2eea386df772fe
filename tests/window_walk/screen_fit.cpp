/*
 * Checks a window against a screen rectangle and returns its faults as German findings, each
 * prefixed "window › widget". beyondScreen tests the window's frame, then walks its visible
 * widgets that belong to the same window and lie outside any scroll area: panels must lie on the
 * screen, grids go to checkGrid, scroll boxes to checkScrollBox. The overlap findings are appended
 * last. The other public functions give the primary screen's rectangle, tell pop-up panels apart,
 * and find a window's visible, enabled cancel button by its text.
 */
#include "tests/window_walk/screen_fit.h"

#include "tests/support/overlapping_controls.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLCDNumber>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableView>
#include <QToolBox>

namespace velocan::test {

namespace {

    // Every grid has room for this many rows without scrolling.
    constexpr int kFewRows = 3;
    // A scroll bar that moves the content by no more than this is a rounding fault: it hides
    // nothing a user would scroll for.
    constexpr int kFewPixels = 8;

    // Falls back to the class name, so an unnamed widget still shows up readably in a finding.
    QString nameOf(const QWidget* w)
    {
        return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    }

    QString describe(const QWidget* w) { return nameOf(w->window()) + QStringLiteral(" \u203a ") + nameOf(w); }

    QString rectText(const QRect& r)
    {
        return QStringLiteral("%1,%2 %3×%4")
            .arg(QString::number(r.x()), QString::number(r.y()), QString::number(r.width()),
                QString::number(r.height()));
    }

    // Group boxes count as panels, and so do plain QFrames, but not the listed QFrame subclasses:
    // labels, scroll areas (grids included), splitters, stacks, tool boxes and LCD numbers.
    bool isPanel(const QWidget* w)
    {
        if (qobject_cast<const QGroupBox*>(w))
            return true;
        if (!qobject_cast<const QFrame*>(w))
            return false;
        return !qobject_cast<const QLabel*>(w) && !qobject_cast<const QAbstractScrollArea*>(w)
            && !qobject_cast<const QSplitter*>(w) && !qobject_cast<const QStackedWidget*>(w)
            && !qobject_cast<const QToolBox*>(w) && !qobject_cast<const QLCDNumber*>(w);
    }

    // Content inside a scroll area scrolls into view; only the scroll area itself must fit.
    bool insideScrollArea(const QWidget* w, const QWidget* window)
    {
        // Only ancestors below the window count, so a window that is itself a scroll area exempts
        // none of its widgets.
        for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
            if (qobject_cast<const QAbstractScrollArea*>(p))
                return true;
        return false;
    }

    QRect globalRect(const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

    // The part of `w` its window shows, in the window's coordinates: its rectangle cut by every
    // ancestor up to the window.
    QRect shownInWindow(const QWidget* w)
    {
        const QWidget* window = w->window();
        QRect shown(w->mapTo(window, QPoint(0, 0)), w->size());
        // The window's own rectangle is intersected too, then the loop stops. Example: a child at
        // x 300, 100×50, in a window 350 wide leaves 50×50 shown.
        for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
            shown &= QRect(p->mapTo(window, QPoint(0, 0)), p->size());
            if (p == window)
                break;
        }
        return shown;
    }

    // Uses the first visible row's height. With no rows, or all of them hidden, it uses the
    // header's default height, so an empty grid is judged by the rows it will get.
    int rowHeightOf(const QTableView* grid)
    {
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            if (!grid->isRowHidden(r))
                return grid->rowHeight(r);
        return grid->verticalHeader()->defaultSectionSize();
    }

    void checkGrid(const QTableView* grid, const QRect& screen, QStringList& findings)
    {
        const QWidget* window = grid->window();
        const QRect shown = shownInWindow(grid);
        if (shown.size() != grid->size())
            findings << describe(grid)
                    + QStringLiteral(": liegt teils außerhalb seines Fensters, sichtbar %1×%2 von %3×%4 px")
                          .arg(QString::number(shown.width()), QString::number(shown.height()),
                              QString::number(grid->width()), QString::number(grid->height()));
        // Without a model there are no rows or columns to judge; rowHeightOf also needs the model.
        if (!grid->model())
            return;
        // Room for three rows, whether the grid holds them yet or not: a list of starters or
        // results fills while the user works.
        const int rowHeight = rowHeightOf(grid);
        // Integer division: a 70 px viewport with 24 px rows gives room for 2, which is a finding.
        // A zero row height counts as enough room.
        const int room = rowHeight > 0 ? grid->viewport()->height() / rowHeight : kFewRows;
        if (room < kFewRows)
            findings << describe(grid)
                    + QStringLiteral(": Platz für nur %1 Zeilen (%2 px hoch), mindestens %3")
                          .arg(QString::number(room), QString::number(grid->viewport()->height()),
                              QString::number(kFewRows));
        // A grid that never scrolls sideways is exempt from both column checks below.
        if (grid->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
            return;
        // The header's full length minus the visible width. 605 against 600 gives 5, at most
        // kFewPixels, so it is a near miss. 40 missing in a 900 px frame on a 1024 px screen gives
        // 940, which fits, so the window could have grown.
        const int missing = grid->horizontalHeader()->length() - grid->viewport()->width();
        if (missing > 0 && missing <= kFewPixels)
            findings << describe(grid)
                    + QStringLiteral(": Bildlaufleiste für %1 px, die Spalten passen fast")
                          .arg(QString::number(missing));
        // Columns reachable only sideways, though the window, made wider by what they lack, would
        // still fit the screen.
        else if (missing > 0 && window->frameGeometry().width() + missing <= screen.width())
            findings << describe(grid)
                    + QStringLiteral(": Spalten nur seitlich erreichbar (%1 px fehlen), das Fenster könnte sie zeigen")
                          .arg(QString::number(missing));
    }

    // A small scroll box (a few check boxes) that scrolls, though the window, made larger by
    // what it lacks, would still fit the screen.
    void checkScrollBox(const QScrollArea* box, const QRect& screen, QStringList& findings)
    {
        if (!box->widget())
            return;
        // A scroll bar's maximum is the number of pixels by which the content exceeds the
        // viewport.
        const int missingWidth = box->horizontalScrollBar()->maximum();
        const int missingHeight = box->verticalScrollBar()->maximum();
        if (missingWidth == 0 && missingHeight == 0)
            return;
        // Content taller than half the screen is taken as meant to scroll and is not judged.
        if (box->widget()->height() > screen.height() / 2)
            return;
        const QRect frame = box->window()->frameGeometry();
        if (frame.width() + missingWidth <= screen.width() && frame.height() + missingHeight <= screen.height())
            findings << describe(box)
                    + QStringLiteral(": Bildlauf für %1×%2 px, das Fenster könnte alles zeigen")
                          .arg(QString::number(missingWidth), QString::number(missingHeight));
    }

    // Strips mnemonic markers: "Ab&brechen" becomes "Abbrechen", and "A && B" keeps its literal
    // "&" through the placeholder.
    QString withoutMnemonics(QString text)
    {
        text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
        text.remove(u'&');
        text.replace(u'\x01', u'&');
        return text.trimmed();
    }

} // namespace

// The screen's full geometry, not its available area.
QRect walkScreen() { return QGuiApplication::primaryScreen()->geometry(); }

// Needs both: "PopUp" in the object name and a widget that counts as a panel.
bool isPopUpPanel(const QWidget* panel)
{
    return panel->objectName().contains(QStringLiteral("PopUp")) && isPanel(panel);
}

QStringList beyondScreen(QWidget* window, const QRect& screen)
{
    QStringList findings;
    const QRect frame = window->frameGeometry();
    if (!screen.contains(frame))
        findings << nameOf(window) + QStringLiteral(" \u203a ") + nameOf(window)
                + QStringLiteral(": Fenster %1 reicht über den Bildschirm %2").arg(rectText(frame), rectText(screen));
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        // Skips hidden widgets, child windows (they are judged as windows of their own), and
        // content that scrolls into view.
        if (!w->isVisibleTo(window) || w->window() != window || insideScrollArea(w, window))
            continue;
        // The else-if chain gives each widget a single check; scroll areas are never panels, so
        // grids and scroll boxes always reach their own checks.
        if (isPanel(w) && !screen.contains(globalRect(w)))
            findings << describe(w)
                    + QStringLiteral(": Tafel %1 reicht über den Bildschirm %2")
                          .arg(rectText(globalRect(w)), rectText(screen));
        else if (auto* grid = qobject_cast<const QTableView*>(w))
            checkGrid(grid, screen, findings);
        else if (auto* box = qobject_cast<const QScrollArea*>(w))
            checkScrollBox(box, screen, findings);
    }
    findings << overlappingControls(*window);
    return findings;
}

QAbstractButton* cancelButtonOf(QWidget* window)
{
    // Matched exactly, after mnemonics are removed and whitespace is trimmed.
    static const QStringList cancelTexts { QStringLiteral("Abbrechen"), QStringLiteral("Abbruch"),
        QStringLiteral("Schließen"), QStringLiteral("< Zurück"), QStringLiteral("\u2039 Zurück"),
        QStringLiteral("Beenden") };
    // Returns the first match in findChildren order, or nullptr when no visible, enabled button of
    // this window matches.
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (button->window() == window && button->isVisibleTo(window) && button->isEnabled()
            && cancelTexts.contains(withoutMnemonics(button->text())))
            return button;
    }
    return nullptr;
}

} // namespace velocan::test
