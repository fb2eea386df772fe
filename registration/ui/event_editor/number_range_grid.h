#pragma once

#include <QTableWidget>

namespace velocan {

// The grid of number ranges: Tab moves from one editable cell to the next and leaves the grid
// after the last one (Shift+Tab before the first), so that leaving it checks what was typed. A
// save takes what an open cell editor holds through commitEditor().
class NumberRangeGrid : public QTableWidget {
    Q_OBJECT
public:
    NumberRangeGrid(int rows, int columns, QWidget* parent = nullptr);

    // Writes the text of an open cell editor into its cell and closes the editor.
    void commitEditor();

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    bool focusNextPrevChild(bool next) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    // The editable cell after (or before) `from` in reading order; invalid past the last (first).
    QModelIndex neighbour(const QModelIndex& from, bool next) const;
};

} // namespace velocan
