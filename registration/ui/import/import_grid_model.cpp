/*
 * Shows a registration import grid, held by reference, as a Qt table and writes user edits back
 * into its cells. A proxy can narrow the view to rows with a faulty cell. The model reads the grid
 * live, so after rows or headings are replaced the owner must call reset() before views read
 * again. A single changed row is repainted through rowChanged(). setData() first marks the cell as
 * edited, then calls the edit callback, then repaints the row.
 */
#include "registration/ui/import/import_grid_model.h"

#include <QBrush>
#include <QColor>

namespace velocan {

using registrationimport::Cell;

ImportGridModel::ImportGridModel(registrationimport::ImportGrid& grid, QObject* parent)
    : QAbstractTableModel(parent)
    , m_grid(grid)
{
}

void ImportGridModel::reset()
{
    beginResetModel();
    endResetModel();
}

void ImportGridModel::rowChanged(int row) { emit dataChanged(index(row, 0), index(row, columnCount() - 1)); }

int ImportGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_grid.rows.size());
}

int ImportGridModel::columnCount(const QModelIndex& parent) const
{
    // There is one column more than there are headings: column 0 holds the row number, and table
    // column c shows cell c-1. With 4 headings the table has 5 columns.
    return parent.isValid() ? 0 : static_cast<int>(m_grid.headings.size()) + 1;
}

QVariant ImportGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_grid.rows.size())
        return {};
    const registrationimport::ImportRow& row = m_grid.rows.at(index.row());
    if (index.column() == 0)
        return role == Qt::DisplayRole ? QVariant(row.number) : QVariant();
    const int c = index.column() - 1;
    // A row with fewer cells than headings shows its missing cells as empty.
    if (c >= row.cells.size())
        return {};
    const Cell& cell = row.cells.at(c);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return cell.text;
    case Qt::ToolTipRole:
        return cell.hint.isEmpty() ? QVariant() : QVariant(cell.hint);
    case Qt::BackgroundRole:
        return QBrush(cell.faulty ? QColor(255, 255, 147) : QColor(Qt::white));
    case Qt::ForegroundRole:
        // An edited cell shows green text even while it is still faulty; its background stays
        // yellow.
        if (cell.edited)
            return QBrush(QColor(0, 0x80, 0));
        return QBrush(cell.faulty ? QColor(Qt::red) : QColor(Qt::black));
    default:
        return {};
    }
}

QVariant ImportGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The number column has a heading of its own, not the view's running "1".
    if (orientation == Qt::Horizontal && section == 0)
        return role == Qt::DisplayRole ? QVariant(QStringLiteral("Nr.")) : QVariant();
    if (orientation != Qt::Horizontal || section < 1 || section > m_grid.headings.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return m_grid.headings.at(section - 1);
    return {};
}

Qt::ItemFlags ImportGridModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // The number column is never editable, even while editing is allowed.
    if (m_editable && index.column() > 0)
        f |= Qt::ItemIsEditable;
    return f;
}

bool ImportGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!m_editable || role != Qt::EditRole || !index.isValid() || index.column() == 0)
        return false;
    registrationimport::ImportRow& row = m_grid.rows[index.row()];
    const int c = index.column() - 1;
    if (c >= row.cells.size())
        return false;
    const QString text = value.toString();
    // Writing back the same text leaves the edited mark as it was, but the callback and the
    // repaint still run and the edit counts as accepted.
    if (text != row.cells.at(c).text) {
        row.cells[c].text = text;
        row.cells[c].edited = true;
    }
    if (m_onEdited)
        m_onEdited(index.row());
    rowChanged(index.row());
    return true;
}

FaultyRowsFilter::FaultyRowsFilter(const registrationimport::ImportGrid& grid, QObject* parent)
    : QSortFilterProxyModel(parent)
    , m_grid(grid)
{
    // A row corrected in the filtered view stays shown until the full list is shown again.
    setDynamicSortFilter(false);
}

void FaultyRowsFilter::setActive(bool active)
{
    m_active = active;
    // Switching the filter re-evaluates every row at once, since dynamic filtering is off.
    invalidateFilter();
}

bool FaultyRowsFilter::filterAcceptsRow(int sourceRow, const QModelIndex&) const
{
    // While inactive, every row passes; while active, only rows whose hasFault() holds. A source
    // row past the grid's end is rejected.
    return !m_active || (sourceRow < m_grid.rows.size() && m_grid.rows.at(sourceRow).hasFault());
}

} // namespace velocan
