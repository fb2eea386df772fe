#pragma once

class QTableView;

namespace velocan::look {

// Widens every column of a filled grid to its widest cell and header, never narrowing it below
// the width the window gave it; wider content then scrolls instead of being cut.
void widenColumnsToContents(QTableView* grid);

// Widens the columns as above and lets the grid ask for the width of all its columns and its
// vertical scroll bar, and for the height of three rows, so that the window grows to show every
// column whole and a few rows. Where the screen is too narrow for the window with all columns of
// its grids, the window takes the screen's width and the widest grids give up what it lacks:
// their last columns scroll. Call it when the columns are set and again when the grid is filled;
// the window shares the screen's width among its grids when it is shown.
void fitGridToColumns(QTableView* grid);

// For a grid whose rows come and go while its window is open (a list narrowed by what is typed):
// whenever other rows come into view (the model resets or changes, the grid scrolls or grows),
// widens each column to what the rows in view show, as far as the grid has room beside its
// columns. A long name then shows whole while the grid has room; no column ever narrows, and the
// columns together never grow past the grid's width, so that nothing needs to scroll sideways.
void widenColumnsToRowsInView(QTableView* grid);

} // namespace velocan::look
