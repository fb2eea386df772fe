#pragma once

#include <QAbstractItemView>
#include <QScrollBar>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace velocan::test {

// Expects every column of a shown grid to be as wide as its widest cell, and the grid to show all
// columns side by side without a horizontal scroll bar.
inline void expectAllColumnsInView(const QTableWidget& grid)
{
    int columns = 0;
    for (int c = 0; c < grid.columnCount(); ++c) {
        const int widest = static_cast<const QAbstractItemView&>(grid).sizeHintForColumn(c);
        EXPECT_GE(grid.columnWidth(c), widest) << "column " << c;
        columns += grid.columnWidth(c);
    }
    EXPECT_GE(grid.viewport()->width(), columns);
}

} // namespace velocan::test
