/*
 * Makes Tab and Shift+Tab in the number-range grid visit only cells that are both editable and
 * enabled, in reading order. Past the last cell (or before the first) the focus goes to the
 * window's next (or previous) control instead of wrapping round. neighbour() does the search, and
 * moveCursor(), focusNextPrevChild() and closeEditor() each ask it whether a cell lies ahead
 * before they let the table move. commitEditor() lets a save take the text of an open editor.
 */
#include "registration/ui/event_editor/number_range_grid.h"

namespace velocan {

NumberRangeGrid::NumberRangeGrid(int rows, int columns, QWidget* parent)
    : QTableWidget(rows, columns, parent)
{
    setTabKeyNavigation(true);
}

void NumberRangeGrid::commitEditor()
{
    // Outside the editing state no cell editor is open, so there is nothing to commit.
    if (state() != EditingState)
        return;
    if (QWidget* editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

QModelIndex NumberRangeGrid::neighbour(const QModelIndex& from, bool next) const
{
    const int rows = rowCount();
    const int columns = columnCount();
    if (rows == 0 || columns == 0)
        return {};
    // Cells are counted row by row: in a 3-column grid, cell (1,2) is position 5. A start without
    // a cell is placed just before the first cell (-1) when going forward, or just past the last
    // (rows*columns) when going back, so the first step lands on an end cell.
    int position = from.isValid() ? from.row() * columns + from.column() : (next ? -1 : rows * columns);
    for (position += next ? 1 : -1; position >= 0 && position < rows * columns; position += next ? 1 : -1) {
        const QModelIndex cell = model()->index(position / columns, position % columns, rootIndex());
        if (cell.flags().testFlag(Qt::ItemIsEditable) && cell.flags().testFlag(Qt::ItemIsEnabled))
            return cell;
    }
    return {};
}

QModelIndex NumberRangeGrid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    if (cursorAction == MoveNext || cursorAction == MovePrevious)
        return neighbour(currentIndex(), cursorAction == MoveNext);
    return QTableWidget::moveCursor(cursorAction, modifiers);
}

bool NumberRangeGrid::focusNextPrevChild(bool next)
{
    if (tabKeyNavigation() && neighbour(currentIndex(), next).isValid())
        return QTableWidget::focusNextPrevChild(next);
    // Past the last cell the focus goes on to the window's next control instead of wrapping.
    return QWidget::focusNextPrevChild(next);
}

void NumberRangeGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    const bool moving = hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem;
    const bool next = hint == QAbstractItemDelegate::EditNextItem;
    // When Tab closes the editor on the last editable cell, the hint is dropped to NoHint so the
    // table opens no further editor, and the focus then leaves the grid.
    const bool leaving = moving && !neighbour(currentIndex(), next).isValid();
    QTableWidget::closeEditor(editor, leaving ? QAbstractItemDelegate::NoHint : hint);
    if (leaving)
        QWidget::focusNextPrevChild(next);
}

} // namespace velocan
