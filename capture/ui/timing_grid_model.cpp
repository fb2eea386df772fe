#include "capture/ui/timing_grid_model.h"

#include "capture/detection_processing.h"
#include "capture/results_file.h"
#include "core/teilnehmerzeile.h"

#include <algorithm>

namespace velocan {

namespace {

    const QStringList& kopfzeile()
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

int TimingGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_lebende; }

int TimingGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : SpaltenAnzahl; }

QVariant TimingGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_lebende)
        return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return text(index.row(), index.column());
    return {};
}

QVariant TimingGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return kopfzeile().value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

QString TimingGridModel::text(int row, int column) const
{
    if (row < 0 || row >= m_lebende)
        return {};
    return m_slots[static_cast<std::size_t>(slotVonZeile(row))].zellen.value(column);
}

qint32 TimingGridModel::startnummerIn(int row) const
{
    return row >= 0 && row < m_lebende ? m_slots[static_cast<std::size_t>(slotVonZeile(row))].startnummer : 0;
}

int TimingGridModel::zeileVon(qint32 startnummer) const
{
    const auto it = m_slotVon.constFind(startnummer);
    return it == m_slotVon.cend() ? -1 : zeileVonSlot(it.value());
}

// --- Slots and rows -------------------------------------------------------------------------------

int TimingGridModel::zeileVonSlot(int slot) const
{
    // Live slots up to and including `slot`, minus one.
    int summe = 0;
    for (int i = slot + 1; i > 0; i -= i & -i)
        summe += m_baum[static_cast<std::size_t>(i)];
    return summe - 1;
}

int TimingGridModel::slotVonZeile(int row) const
{
    // The (row + 1)-th live slot, found by descending the tree.
    int rest = row + 1;
    int pos = 0;
    const int n = static_cast<int>(m_baum.size()) - 1;
    int schritt = 1;
    while (schritt * 2 <= n)
        schritt *= 2;
    for (; schritt > 0; schritt /= 2) {
        const int naechste = pos + schritt;
        if (naechste <= n && m_baum[static_cast<std::size_t>(naechste)] < rest) {
            pos = naechste;
            rest -= m_baum[static_cast<std::size_t>(naechste)];
        }
    }
    return pos; // slots count from 0, the tree from 1
}

void TimingGridModel::baumAendern(int slot, int delta)
{
    const int n = static_cast<int>(m_baum.size()) - 1;
    for (int i = slot + 1; i <= n; i += i & -i)
        m_baum[static_cast<std::size_t>(i)] += delta;
}

void TimingGridModel::verdichten(qsizetype platz)
{
    std::vector<Zeile> lebende;
    lebende.reserve(static_cast<std::size_t>(platz));
    for (Zeile& z : m_slots)
        if (z.lebt)
            lebende.push_back(std::move(z));
    m_slots = std::move(lebende);
    m_slotVon.clear();
    m_baum.assign(static_cast<std::size_t>(platz) + 1, 0);
    for (std::size_t i = 0; i < m_slots.size(); ++i)
        m_slotVon.insert(m_slots[i].startnummer, static_cast<int>(i));
    // Linear construction: every node adds its own mark and passes its sum on to its parent.
    for (std::size_t knoten = 1; knoten < m_baum.size(); ++knoten) {
        if (knoten <= m_slots.size())
            m_baum[knoten] += 1;
        const std::size_t eltern = knoten + (knoten & (~knoten + 1));
        if (eltern < m_baum.size())
            m_baum[eltern] += m_baum[knoten];
    }
    m_lebende = static_cast<int>(m_slots.size());
}

void TimingGridModel::anhaengen(Zeile zeile)
{
    if (m_slots.size() + 1 >= m_baum.size())
        verdichten(qMax<qsizetype>(64, 2 * (m_lebende + 1)));
    const int slot = static_cast<int>(m_slots.size());
    m_slotVon.insert(zeile.startnummer, slot);
    m_slots.push_back(std::move(zeile));
    baumAendern(slot, 1);
    ++m_lebende;
}

QString TimingGridModel::zwischenzeitText(const TZwischenZeiten& record, bool netto)
{
    const int slot = record.ZwischenZeiten;
    if (slot > record.MaxZwischenZeiten)
        return QStringLiteral("Endzeit");
    if (slot <= 0)
        return {};
    if (netto)
        return slot == 1 ? QStringLiteral("Startzeit") : QString::number(slot - 1);
    return QString::number(slot);
}

QString TimingGridModel::laufzeitText(const TZwischenZeiten& record, Zeitaufloesung aufloesung)
{
    const velocan::Laufzeit zeit = timingrecords::daysToMilliseconds(aktuelleZeit(record)).value_or(0);
    // The large label's text with the grid's wider units, so the times line up.
    QString text = DetectionProcessing::anzeigeZeit(zeit, aufloesung);
    if (text.endsWith(QStringLiteral(" min")))
        return text + QStringLiteral("  ");
    return text + QStringLiteral("     ");
}

TimingGridModel::Zeile TimingGridModel::zeileBauen(
    const TZwischenZeiten& record, const QString& teilnehmerzeile, const QString& zwischenzeit) const
{
    const Teilnehmerzeile t = Teilnehmerzeile::parse(teilnehmerzeile);
    const QString blank = QStringLiteral(" ");
    const bool mitZeile = !teilnehmerzeile.isEmpty();
    Zeile z;
    z.startnummer = record.Startnr;
    z.zellen = { QString(), QString::number(record.Startnr) + QStringLiteral("  "),
        mitZeile ? blank + t.Name : QString(), mitZeile ? blank + t.Vorname : QString(),
        mitZeile ? blank + t.Verein : QString(), mitZeile ? blank + t.Altersklasse : QString(),
        blank + record.Disziplin, zwischenzeit, laufzeitText(record, m_aufloesung) };
    return z;
}

int TimingGridModel::zeigen(const TZwischenZeiten& record, const QString& teilnehmerzeile, const QString& zwischenzeit)
{
    Zeile neu = zeileBauen(record, teilnehmerzeile, zwischenzeit);
    const auto alt = m_slotVon.constFind(record.Startnr);
    if (alt == m_slotVon.cend()) {
        const int row = m_lebende;
        beginInsertRows({}, row, row);
        anhaengen(std::move(neu));
        endInsertRows();
        return row;
    }
    const int altSlot = alt.value();
    const int altRow = zeileVonSlot(altSlot);
    const int letzte = m_lebende - 1;
    if (altRow == letzte) {
        m_slots[static_cast<std::size_t>(altSlot)] = std::move(neu);
    } else {
        // One row moves to the bottom; every other row keeps its place relative to the rest.
        beginMoveRows({}, altRow, altRow, {}, m_lebende);
        m_slots[static_cast<std::size_t>(altSlot)].lebt = false;
        m_slots[static_cast<std::size_t>(altSlot)].zellen.clear();
        baumAendern(altSlot, -1);
        --m_lebende;
        anhaengen(std::move(neu));
        endMoveRows();
    }
    emit dataChanged(index(letzte, 0), index(letzte, SpaltenAnzahl - 1));
    return letzte;
}

void TimingGridModel::fuellen(const QList<Eintrag>& eintraege)
{
    beginResetModel();
    m_slots.clear();
    m_slotVon.clear();
    m_lebende = 0;
    verdichten(qMax<qsizetype>(64, 2 * eintraege.size()));
    for (const Eintrag& e : eintraege) {
        // A runner listed twice keeps only the last row.
        const auto alt = m_slotVon.constFind(e.record.Startnr);
        if (alt != m_slotVon.cend()) {
            m_slots[static_cast<std::size_t>(alt.value())].lebt = false;
            baumAendern(alt.value(), -1);
            --m_lebende;
        }
        anhaengen(zeileBauen(e.record, e.teilnehmerzeile, e.zwischenzeit));
    }
    endResetModel();
}

bool TimingGridModel::entfernen(qint32 startnummer)
{
    const auto it = m_slotVon.constFind(startnummer);
    if (it == m_slotVon.cend())
        return false;
    const int slot = it.value();
    const int row = zeileVonSlot(slot);
    beginRemoveRows({}, row, row);
    m_slots[static_cast<std::size_t>(slot)].lebt = false;
    m_slots[static_cast<std::size_t>(slot)].zellen.clear();
    baumAendern(slot, -1);
    --m_lebende;
    m_slotVon.remove(startnummer);
    endRemoveRows();
    return true;
}

void TimingGridModel::leeren()
{
    beginResetModel();
    m_slots.clear();
    m_slotVon.clear();
    m_baum.clear();
    m_lebende = 0;
    endResetModel();
}

} // namespace velocan
