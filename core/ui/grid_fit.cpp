#include "core/ui/grid_fit.h"

#include "core/ui/window_placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QVariant>

#include <algorithm>

namespace velocan::look {

namespace {

    // What a window manager's frame takes beside the window's own width (the window's margins
    // are part of that width).
    constexpr int kScreenMargin = 16;
    // A grid that gives up width for its window keeps at least this much.
    constexpr int kNarrowestGrid = 160;
    // The rows every grid shows without scrolling.
    constexpr int kRowsInView = 3;
    // The width of all a grid's columns, as fitGridToColumns measured it.
    const char* const kWholeWidth = "velocanWholeWidth";

    int roomOnScreen(const QWidget* window)
    {
        const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
        const int room = screen ? screen->availableGeometry().width() - kScreenMargin : 1024 - kScreenMargin;
        return std::min(room, window->maximumWidth());
    }

    int wholeWidthOf(const QTableView* grid)
    {
        int width = 2 * grid->frameWidth() + grid->verticalScrollBar()->sizeHint().width();
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            if (!grid->isColumnHidden(c))
                width += grid->columnWidth(c);
        return width;
    }

    int rowsInViewHeight(const QTableView* grid)
    {
        int height = 2 * grid->frameWidth() + kRowsInView * grid->verticalHeader()->defaultSectionSize();
        if (!grid->horizontalHeader()->isHidden())
            height += grid->horizontalHeader()->sizeHint().height();
        // The sideways scroll bar takes its height from the rows when columns are cut.
        if (grid->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
            height += grid->horizontalScrollBar()->sizeHint().height();
        return height;
    }

    QList<QTableView*> fittedGrids(QWidget* window)
    {
        QList<QTableView*> grids;
        for (QTableView* grid : window->findChildren<QTableView*>())
            if (grid->window() == window && grid->property(kWholeWidth).isValid())
                grids << grid;
        return grids;
    }

    // Gives the fitted grids of `window` the width of all their columns where the screen has room
    // for the window with them, else the most that keeps the window on the screen: each grid
    // wider than a common limit gives up what lies beyond it.
    void shareScreenWidth(QWidget* window)
    {
        const QList<QTableView*> grids = fittedGrids(window);
        if (grids.isEmpty())
            return;
        int widest = 0;
        for (QTableView* grid : grids) {
            grid->setMinimumHeight(rowsInViewHeight(grid));
            widest = std::max(widest, grid->property(kWholeWidth).toInt());
        }
        const auto windowWidthFor = [&grids, window](int limit) {
            for (QTableView* grid : grids)
                grid->setMinimumWidth(std::min(grid->property(kWholeWidth).toInt(), std::max(limit, kNarrowestGrid)));
            for (QTableView* grid : grids)
                settleLayoutsAbove(grid);
            return window->minimumSizeHint().width();
        };
        const int room = roomOnScreen(window);
        if (windowWidthFor(widest) > room) {
            int fits = kNarrowestGrid;
            int tooWide = widest;
            while (tooWide - fits > 1) {
                const int limit = (fits + tooWide) / 2;
                (windowWidthFor(limit) <= room ? fits : tooWide) = limit;
            }
            windowWidthFor(fits);
        }
        if (window->width() > room)
            window->resize(std::max(room, window->minimumWidth()), window->height());
    }

    // Shares the screen's width when the grid's window shows it: only then is the window whole,
    // its fonts and styles set, and the screen known.
    class GridFit : public QObject {
    public:
        explicit GridFit(QTableView* grid)
            : QObject(grid)
        {
            grid->installEventFilter(this);
        }

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Show && watched == parent())
                shareScreenWidth(static_cast<QWidget*>(watched)->window());
            return QObject::eventFilter(watched, event);
        }
    };

    // Widens the columns of `grid` to its rows in view, within the room its viewport leaves.
    void widenToRowsInView(QTableView* grid)
    {
        const QAbstractItemModel* model = grid->model();
        if (!model || model->rowCount() == 0)
            return;
        const int first = std::max(0, grid->rowAt(0));
        int last = grid->rowAt(grid->viewport()->height() - 1);
        if (last < 0)
            last = model->rowCount() - 1;
        // Room for the vertical scroll bar stays, should more rows come that need it.
        const QScrollBar* bar = grid->verticalScrollBar();
        int room = grid->viewport()->width() - (bar->isVisible() ? 0 : bar->sizeHint().width());
        for (int c = 0; c < model->columnCount(); ++c)
            if (!grid->isColumnHidden(c))
                room -= grid->columnWidth(c);
        for (int c = 0; c < model->columnCount() && room > 0; ++c) {
            if (grid->isColumnHidden(c))
                continue;
            int wanted = 0;
            for (int r = first; r <= last; ++r)
                wanted = std::max(wanted, grid->sizeHintForIndex(model->index(r, c)).width());
            // The grid's lines take one pixel beside each cell, as the table view counts them.
            wanted += grid->showGrid() ? 1 : 0;
            const int grow = std::min(wanted - grid->columnWidth(c), room);
            if (grow > 0) {
                grid->setColumnWidth(c, grid->columnWidth(c) + grow);
                room -= grow;
            }
        }
    }

    // Runs the widening once the changes of one event have settled: a reset and the scroll that
    // follows it measure once.
    class RowsInViewFit : public QObject {
    public:
        explicit RowsInViewFit(QTableView* grid)
            : QObject(grid)
            , m_grid(grid)
        {
            m_timer.setSingleShot(true);
            m_timer.setInterval(0);
            connect(&m_timer, &QTimer::timeout, this, [this] {
                if (m_grid && m_grid->isVisible())
                    widenToRowsInView(m_grid);
            });
            const auto later = [this] { m_timer.start(); };
            QAbstractItemModel* model = grid->model();
            connect(model, &QAbstractItemModel::modelReset, this, later);
            connect(model, &QAbstractItemModel::rowsInserted, this, later);
            connect(model, &QAbstractItemModel::dataChanged, this, later);
            connect(model, &QAbstractItemModel::layoutChanged, this, later);
            connect(grid->verticalScrollBar(), &QScrollBar::valueChanged, this, later);
            grid->viewport()->installEventFilter(this);
        }

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
                m_timer.start();
            return QObject::eventFilter(watched, event);
        }

    private:
        QPointer<QTableView> m_grid;
        QTimer m_timer;
    };

} // namespace

void widenColumnsToRowsInView(QTableView* grid)
{
    if (grid && grid->model())
        new RowsInViewFit(grid);
}

void widenColumnsToContents(QTableView* grid)
{
    if (!grid || !grid->model())
        return;
    for (int c = 0; c < grid->model()->columnCount(); ++c) {
        if (grid->isColumnHidden(c) || grid->columnWidth(c) == 0)
            continue;
        const int designed = grid->columnWidth(c);
        // The table view keeps its measure protected; the item view's is the same function.
        const int content = std::max(static_cast<const QAbstractItemView*>(grid)->sizeHintForColumn(c),
            !grid->horizontalHeader()->isHidden() ? grid->horizontalHeader()->sectionSizeHint(c) : 0);
        if (content > designed)
            grid->setColumnWidth(c, content);
    }
}

void fitGridToColumns(QTableView* grid)
{
    widenColumnsToContents(grid);
    if (!grid || !grid->model())
        return;
    const int whole = wholeWidthOf(grid);
    if (!grid->property(kWholeWidth).isValid())
        new GridFit(grid);
    grid->setProperty(kWholeWidth, whole);
    if (grid->isVisible()) {
        shareScreenWidth(grid->window());
        return;
    }
    // Until the window is shown: never wider than the screen leaves room for.
    grid->setMinimumWidth(std::min(whole, roomOnScreen(grid->window())));
    grid->setMinimumHeight(rowsInViewHeight(grid));
}

} // namespace velocan::look
