#pragma once

#include "core/starter_database.h"

#include <QAbstractTableModel>
#include <QString>
#include <QVector>

#include <optional>

namespace velocan {

// One person of the starter table as the registration window takes it over.
struct StarterRow {
    Starter starter;
    bool hasYear = true; // "gebjahr" held a number
    bool hasGenus = true; // "genus" held a number
};

// The starter table held in memory for the registration window's completion: read once with one
// statement, kept sorted by family and first name without regard to case, and searched by
// binary search, so that typing never waits for the database whatever the table's size.
class StarterCompletion {
public:
    // Reads every row of `starter`; false (leaving the rows as they were) when the database fails,
    // its message in `error`.
    [[nodiscard]] bool load(StarterDatabase& database, QString* error = nullptr);
    // For tests and for callers that have the rows already.
    void setRows(QVector<StarterRow> rows);
    // Puts in a person just stored as the starter table stores it: every row of the same person
    // (the names without regard to case, the year in any form a row holds it, "61" for 1961) takes
    // the person, or a new row does; gives its row.
    int remember(const StarterRow& row);

    int size() const { return static_cast<int>(m_rows.size()); }
    const StarterRow& row(int index) const { return m_rows.at(index); }

    // The first row (in list order) whose family name begins with `famname` and, when `vorname`
    // is not empty, whose first name begins with `vorname`, both without regard to case. With an
    // empty `famname` the first name alone decides. None when no row fits or both are empty.
    std::optional<int> find(const QString& famname, const QString& vorname) const;

private:
    void sortRows();

    QVector<StarterRow> m_rows; // sorted by (famname, vorname) folded
    QVector<QString> m_famKeys; // folded family names, parallel to m_rows
    QVector<int> m_byVorname; // row indexes sorted by folded first name, then row
    QVector<QString> m_vornameKeys; // folded first names, parallel to m_rows
};

// The starter grid of the registration window over the rows in memory: "Familienname",
// "Vorname", "Gebjahr" (centred), "Verein".
class StarterTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit StarterTableModel(const StarterCompletion& completion, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // The rows changed as a whole.
    void reset();

private:
    const StarterCompletion& m_completion;
};

} // namespace velocan
