#pragma once

#include "core/time_text.h"
#include "core/timing_records.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

namespace velocan {

// The grid " bisher registrierte Läufer " of the timing window: one row per start number, the
// runner written last at the bottom. A detection moves or appends exactly one row; rows are found
// by start number in logarithmic time, so a grid of thousands of runners is never rebuilt.
class TimingGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        Leer = 0, // a narrow empty column
        Startnr,
        Name,
        Vorname,
        Verein,
        Altersklasse,
        Strecke,
        Zwischenzeiten,
        Laufzeit,
        ColumnCount
    };

    explicit TimingGridModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Shows the record as the last row, with the participant's data from its
    // event-file line (empty names when there is none) and `splitTime` in "Zw.-zeiten". The
    // runner's old row, if any, is moved to the bottom and changed there. Returns the row.
    int showRecord(const TZwischenZeiten& record, const QString& participantLine, const QString& splitTime);
    // Replaces all rows at once (TimeReaderWindow::showGrid when the window opens).
    struct Entry {
        TZwischenZeiten record;
        QString participantLine;
        QString splitTime;
    };
    void setEntries(const QList<Entry>& entries);
    // Removes the runner's row; false when it has none.
    bool remove(qint32 startnummer);
    // Removes every row (TimeReaderWindow::clearGrid).
    void clear();

    // The row of a start number, -1 when it has none.
    int rowOf(qint32 startnummer) const;
    // The start number of a row, 0 for a row outside the grid.
    qint32 startnummerAt(int row) const;
    // The text of a cell as the grid shows it.
    QString text(int row, int column) const;

    // How times appear: tenths, or hundredths for the family QVX.
    void setResolution(Zeitaufloesung resolution) { m_resolution = resolution; }

    // The cell texts of the columns "Zw.-zeiten" and "Laufzeit" of a record.
    static QString splitTimeText(const TZwischenZeiten& record, bool netto);
    static QString runTimeText(const TZwischenZeiten& record, Zeitaufloesung resolution);

private:
    struct Row {
        qint32 startnummer = 0;
        bool alive = true;
        QStringList cells;
    };
    Row buildRow(const TZwischenZeiten& record, const QString& participantLine, const QString& splitTime) const;

    // Rows live in append-only slots: a runner written again gets a new slot at the end and its old
    // slot is marked dead. A Fenwick tree over the live marks turns a slot into its row and a row
    // into its slot in logarithmic time; dead slots are dropped when the slots are full.
    int rowOfSlot(int slot) const;
    int slotOfRow(int row) const;
    void addToTree(int slot, int delta);
    void append(Row row);
    void compact(qsizetype capacity);

    std::vector<Row> m_slots;
    std::vector<int> m_tree; // Fenwick tree, 1-based, over the capacity of m_slots
    QHash<qint32, int> m_slotOf; // start number -> slot of its row
    int m_liveRows = 0;
    Zeitaufloesung m_resolution = Zeitaufloesung::Zehntel;
};

} // namespace velocan
