#pragma once

#include "registration/import/import_grid.h"

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>

#include <functional>

namespace velocan {

// The import grid as a table: column 0 the running row number, then the data columns with their
// marks (a faulty cell light yellow with red text and its message as tool tip, a changed cell green
// text). Cells can be changed only while editing is allowed; a change calls back with the row.
class ImportGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ImportGridModel(registrationimport::ImportGrid& grid, QObject* parent = nullptr);

    // Call after the grid's rows or headings were replaced or re-checked.
    void reset();
    void rowChanged(int row);
    void setEditable(bool editable) { m_editable = editable; }
    bool editable() const { return m_editable; }
    // Called after the user changed a cell, with the grid row.
    void setOnEdited(std::function<void(int row)> onEdited) { m_onEdited = std::move(onEdited); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    registrationimport::ImportGrid& m_grid;
    bool m_editable = false;
    std::function<void(int)> m_onEdited;
};

// The view "Nur fehlerhafte Einträge": only rows with a faulty cell, while the model keeps all.
class FaultyRowsFilter : public QSortFilterProxyModel {
    Q_OBJECT
public:
    FaultyRowsFilter(const registrationimport::ImportGrid& grid, QObject* parent = nullptr);
    void setActive(bool active);
    bool active() const { return m_active; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    const registrationimport::ImportGrid& m_grid;
    bool m_active = false;
};

} // namespace velocan
