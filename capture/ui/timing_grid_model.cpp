/*
 * Backs the timing window's runner grid with a table model whose rows live in append-only slots. A
 * vector holds the rows, a hash maps each start number to its slot, and a Fenwick tree counting
 * live slots converts between a slot and its visible row. showRecord and setEntries build each
 * row's cells with buildRow and append it at the end. A runner shown again gets a fresh slot while
 * the old one is marked dead, and remove only marks a slot dead. When append finds the slots full,
 * compact drops the dead slots and rebuilds the hash and the tree.
 */
#include "capture/ui/timing_grid_model.h"

#include "capture/detection_processing.h"
#include "capture/results_file.h"
#include "core/teilnehmerzeile.h"

#include <algorithm>

namespace velocan {

namespace {

    const QStringList& headerLabels()
    {
        static const QStringList texte = { QString(), QStringLiteral(" Startnr."), QStringLiteral(" Name"),
            QStringLiteral(" Vorname"), QStringLiteral(" Verein"), QStringLiteral(" Altersklasse"),
            QStringLiteral(" Strecke"), QStringLiteral("Zw.-zeiten"), QStringLiteral("Laufzeit") };
        return texte;
    }

} // namespace

TimingGridModel::TimingGridModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

// Only the invisible root has children; m_liveRows leaves out dead slots, so it is the visible row
// count.
int TimingGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_liveRows; }

int TimingGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant TimingGridModel::data(const QModelIndex& index, int role) const
{
    // A row at or past m_liveRows maps to no live slot, so it gets an empty value.
    if (!index.isValid() || index.row() >= m_liveRows)
        return {};
    // Tooltips get the same text as the cell.
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return text(index.row(), index.column());
    return {};
}

QVariant TimingGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return headerLabels().value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

QString TimingGridModel::text(int row, int column) const
{
    if (row < 0 || row >= m_liveRows)
        return {};
    // A column past the row's cells gives an empty string through value().
    return m_slots[static_cast<std::size_t>(slotOfRow(row))].cells.value(column);
}

qint32 TimingGridModel::startnummerAt(int row) const
{
    return row >= 0 && row < m_liveRows ? m_slots[static_cast<std::size_t>(slotOfRow(row))].startnummer : 0;
}

int TimingGridModel::rowOf(qint32 startnummer) const
{
    const auto it = m_slotOf.constFind(startnummer);
    // The hash holds the slot, and the tree turns it into the visible row, which moves up as rows
    // above it die.
    return it == m_slotOf.cend() ? -1 : rowOfSlot(it.value());
}

// --- Slots and rows -------------------------------------------------------------------------------

int TimingGridModel::rowOfSlot(int slot) const
{
    // Live slots up to and including `slot`, minus one.
    int summe = 0;
    // Fenwick prefix sum: i & -i is the lowest set bit, and each step strips it. Example: slot 5
    // gives i = 6, which sums node 6 (slots 4 and 5) and node 4 (slots 0 to 3); with all six live
    // the sum is 6, so the row is 5.
    for (int i = slot + 1; i > 0; i -= i & -i)
        summe += m_tree[static_cast<std::size_t>(i)];
    return summe - 1;
}

int TimingGridModel::slotOfRow(int row) const
{
    // The (row + 1)-th live slot, found by descending the tree.
    int rest = row + 1;
    int pos = 0;
    const int n = static_cast<int>(m_tree.size()) - 1;
    int schritt = 1;
    // schritt starts at the largest power of two not above n, so the descent visits each level of
    // the tree once.
    while (schritt * 2 <= n)
        schritt *= 2;
    for (; schritt > 0; schritt /= 2) {
        const int naechste = pos + schritt;
        // A node whose count is below the number still wanted lies wholly before the target, so
        // the search passes it. Example: n = 4 and slot 1 dead give node counts 1, 1, 1, 3; for
        // row 1, rest is 2; node 4 (3) is not below 2; node 2 (1) is, so pos = 2 and rest = 1;
        // node 3 (1) is not below 1; the result is slot 2.
        if (naechste <= n && m_tree[static_cast<std::size_t>(naechste)] < rest) {
            pos = naechste;
            rest -= m_tree[static_cast<std::size_t>(naechste)];
        }
    }
    return pos; // slots count from 0, the tree from 1
}

void TimingGridModel::addToTree(int slot, int delta)
{
    const int n = static_cast<int>(m_tree.size()) - 1;
    // Climbs i += lowest bit through every node whose range covers the slot, so the slot must lie
    // below the capacity n.
    for (int i = slot + 1; i <= n; i += i & -i)
        m_tree[static_cast<std::size_t>(i)] += delta;
}

void TimingGridModel::compact(qsizetype capacity)
{
    // Only live rows are kept, so the slots become dense and each live row's slot equals its row.
    std::vector<Row> lebende;
    lebende.reserve(static_cast<std::size_t>(capacity));
    for (Row& z : m_slots)
        if (z.alive)
            lebende.push_back(std::move(z));
    m_slots = std::move(lebende);
    m_slotOf.clear();
    // The capacity must be at least the live count. The tree gets capacity + 1 nodes with node 0
    // unused, and the slots may fill to capacity before append compacts again.
    m_tree.assign(static_cast<std::size_t>(capacity) + 1, 0);
    for (std::size_t i = 0; i < m_slots.size(); ++i)
        m_slotOf.insert(m_slots[i].startnummer, static_cast<int>(i));
    // Linear construction: every node adds its own mark and passes its sum on to its parent.
    for (std::size_t knoten = 1; knoten < m_tree.size(); ++knoten) {
        if (knoten <= m_slots.size())
            m_tree[knoten] += 1;
        // ~knoten + 1 equals -knoten, so adding it yields the parent whose range covers this node.
        // Children come before parents, so each node's sum is complete when it is passed on.
        const std::size_t eltern = knoten + (knoten & (~knoten + 1));
        if (eltern < m_tree.size())
            m_tree[eltern] += m_tree[knoten];
    }
    m_liveRows = static_cast<int>(m_slots.size());
}

void TimingGridModel::append(Row row)
{
    // Compacts once every slot is used. Doubling the live count keeps compactions rare, and the
    // floor of 64 covers the empty tree of a new or cleared model. Example: 40 live rows in a full
    // tree of 64 give a new capacity of 82.
    if (m_slots.size() + 1 >= m_tree.size())
        compact(qMax<qsizetype>(64, 2 * (m_liveRows + 1)));
    const int slot = static_cast<int>(m_slots.size());
    m_slotOf.insert(row.startnummer, slot);
    m_slots.push_back(std::move(row));
    addToTree(slot, 1);
    ++m_liveRows;
}

QString TimingGridModel::splitTimeText(const TZwischenZeiten& record, bool netto)
{
    // A count past MaxZwischenZeiten shows the finish, and zero or less shows nothing. In netto
    // mode the first split is the start and the rest shift down by one, so a count of 3 shows 2.
    const int slot = record.ZwischenZeiten;
    if (slot > record.MaxZwischenZeiten)
        return QStringLiteral("Endzeit");
    if (slot <= 0)
        return {};
    if (netto)
        return slot == 1 ? QStringLiteral("Startzeit") : QString::number(slot - 1);
    return QString::number(slot);
}

QString TimingGridModel::runTimeText(const TZwischenZeiten& record, Zeitaufloesung resolution)
{
    // A time that cannot be converted shows as zero.
    const velocan::Laufzeit zeit = timingrecords::daysToMilliseconds(aktuelleZeit(record)).value_or(0);
    // The large label's text with the grid's wider units, so the times line up.
    QString text = DetectionProcessing::anzeigeZeit(zeit, resolution);
    if (text.endsWith(QStringLiteral(" min")))
        return text + QStringLiteral("  ");
    return text + QStringLiteral("     ");
}

TimingGridModel::Row TimingGridModel::buildRow(
    const TZwischenZeiten& record, const QString& participantLine, const QString& splitTime) const
{
    const Teilnehmerzeile t = Teilnehmerzeile::parse(participantLine);
    const QString blank = QStringLiteral(" ");
    // Without an event-file line the four participant cells stay empty rather than holding a lone
    // blank; the start number and the distance come from the record itself.
    const bool mitZeile = !participantLine.isEmpty();
    Row z;
    z.startnummer = record.Startnr;
    // The order must match the Column enum, because text() indexes cells by column.
    z.cells = { QString(), QString::number(record.Startnr) + QStringLiteral("  "),
        mitZeile ? blank + t.Name : QString(), mitZeile ? blank + t.Vorname : QString(),
        mitZeile ? blank + t.Verein : QString(), mitZeile ? blank + t.Altersklasse : QString(),
        blank + record.Disziplin, splitTime, runTimeText(record, m_resolution) };
    return z;
}

int TimingGridModel::showRecord(const TZwischenZeiten& record, const QString& participantLine, const QString& splitTime)
{
    Row neu = buildRow(record, participantLine, splitTime);
    const auto alt = m_slotOf.constFind(record.Startnr);
    if (alt == m_slotOf.cend()) {
        // A new runner always enters at the bottom, so its row index is the old count.
        const int row = m_liveRows;
        beginInsertRows({}, row, row);
        append(std::move(neu));
        endInsertRows();
        return row;
    }
    const int altSlot = alt.value();
    const int altRow = rowOfSlot(altSlot);
    const int letzte = m_liveRows - 1;
    // A runner already on the last row is rewritten in place, with no move signal.
    if (altRow == letzte) {
        m_slots[static_cast<std::size_t>(altSlot)] = std::move(neu);
    } else {
        // One row moves to the bottom; every other row keeps its place relative to the rest.
        beginMoveRows({}, altRow, altRow, {}, m_liveRows);
        // Clearing the cells frees the dead row's texts now instead of at the next compaction.
        m_slots[static_cast<std::size_t>(altSlot)].alive = false;
        m_slots[static_cast<std::size_t>(altSlot)].cells.clear();
        addToTree(altSlot, -1);
        --m_liveRows;
        append(std::move(neu));
        endMoveRows();
    }
    // In both branches the runner ends on the last row, which is repainted with its new cells.
    emit dataChanged(index(letzte, 0), index(letzte, ColumnCount - 1));
    return letzte;
}

void TimingGridModel::setEntries(const QList<Entry>& entries)
{
    beginResetModel();
    m_slots.clear();
    m_slotOf.clear();
    m_liveRows = 0;
    // Starts from a fresh tree sized for twice the entries, so appending the whole list seldom
    // compacts.
    compact(qMax<qsizetype>(64, 2 * entries.size()));
    for (const Entry& e : entries) {
        // A runner listed twice keeps only the last row.
        const auto alt = m_slotOf.constFind(e.record.Startnr);
        // The earlier slot is only marked dead; append then overwrites its hash entry with the new
        // slot.
        if (alt != m_slotOf.cend()) {
            m_slots[static_cast<std::size_t>(alt.value())].alive = false;
            addToTree(alt.value(), -1);
            --m_liveRows;
        }
        append(buildRow(e.record, e.participantLine, e.splitTime));
    }
    endResetModel();
}

bool TimingGridModel::remove(qint32 startnummer)
{
    const auto it = m_slotOf.constFind(startnummer);
    if (it == m_slotOf.cend())
        return false;
    const int slot = it.value();
    const int row = rowOfSlot(slot);
    beginRemoveRows({}, row, row);
    m_slots[static_cast<std::size_t>(slot)].alive = false;
    m_slots[static_cast<std::size_t>(slot)].cells.clear();
    addToTree(slot, -1);
    --m_liveRows;
    // The hash entry goes as well, so rowOf gives -1 and a later showRecord appends a new row.
    m_slotOf.remove(startnummer);
    endRemoveRows();
    return true;
}

void TimingGridModel::clear()
{
    beginResetModel();
    m_slots.clear();
    m_slotOf.clear();
    // An empty tree makes the next append compact to the minimum capacity.
    m_tree.clear();
    m_liveRows = 0;
    endResetModel();
}

} // namespace velocan
