/*
 * Holds the starter table in memory and serves it both to name completion and to the registration
 * grid. load reads every row with one query and converts each column, while setRows and remember
 * replace or merge rows; each of them ends in sortRows. sortRows rebuilds the folded key vectors
 * m_famKeys and m_vornameKeys and the index m_byVorname, which find searches by binary search.
 * Every index handed out by remember or find, and every grid row of StarterTableModel, is a
 * position in the sorted m_rows, so it holds only until the rows next change.
 */
#include "registration/participants/starter_completion.h"

#include "core/birth_year.h"

#include <QDate>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <numeric>

namespace velocan {

namespace {

    QString fold(const QString& text) { return text.toCaseFolded(); }

    // Reads an integer column that may hold text. The value is trimmed before conversion, so "
    // 1961 " gives 1961, while NULL, an empty string or anything non-numeric gives no value.
    std::optional<int> intValue(const QVariant& value)
    {
        if (value.isNull())
            return std::nullopt;
        bool ok = false;
        const int n = value.toString().trimmed().toInt(&ok);
        return ok ? std::optional<int>(n) : std::nullopt;
    }

} // namespace

bool StarterCompletion::load(StarterDatabase& database, QString* error)
{
    if (!database.isOpen()) {
        if (error)
            *error = QStringLiteral("Die Starterdatenbank ist nicht geöffnet.");
        return false;
    }
    QSqlQuery query(database.connection());
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral(R"(SELECT "famname", "vorname", "gebjahr", "verein", "genus", "bundesland", )"
                                   R"("LKZ", "PLZ", "ort", "strasse", "kontakt" FROM starter)"))) {
        if (error)
            *error
                = QStringLiteral("Die Starterdatenbank konnte nicht gelesen werden:\n%1").arg(query.lastError().text());
        return false;
    }
    QVector<StarterRow> rows;
    while (query.next()) {
        StarterRow r;
        Starter& s = r.starter;
        s.famname = StarterDatabase::fromDatabase(query.value(0));
        s.vorname = StarterDatabase::fromDatabase(query.value(1));
        const std::optional<int> year = intValue(query.value(2));
        // hasYear keeps a missing year apart from a stored one. gebjahr then holds -1, which the
        // grid does not show and remember never matches.
        r.hasYear = year.has_value();
        s.gebjahr = year.value_or(-1);
        s.verein = StarterDatabase::fromDatabase(query.value(3));
        const std::optional<int> genus = intValue(query.value(4));
        // Only 0 and 1 count as a genus; any other number, like a missing one, leaves hasGenus
        // false and genus -1.
        r.hasGenus = genus.has_value() && (*genus == 0 || *genus == 1);
        s.genus = r.hasGenus ? *genus : -1;
        s.bundesland = intValue(query.value(5)).value_or(-1);
        s.LKZ = StarterDatabase::fromDatabase(query.value(6));
        s.PLZ = StarterDatabase::fromDatabase(query.value(7));
        s.ort = StarterDatabase::fromDatabase(query.value(8));
        s.strasse = StarterDatabase::fromDatabase(query.value(9));
        s.kontakt = StarterDatabase::fromDatabase(query.value(10));
        rows.append(std::move(r));
    }
    // setRows sorts and so rebuilds the keys before find can use them. Each earlier failure return
    // leaves the previous rows untouched.
    setRows(std::move(rows));
    return true;
}

void StarterCompletion::setRows(QVector<StarterRow> rows)
{
    m_rows = std::move(rows);
    sortRows();
}

int StarterCompletion::remember(const StarterRow& row)
{
    const Starter& s = row.starter;
    // The person as the table finds it: a row an earlier version wrote with the year's two digits
    // (or one) is the same person, which storing gave the four digits (samePerson of the starter
    // table), and storing wrote the person into each of its rows, as here; a person without a row
    // got one.
    const QList<int> years = birthyear::storedForms(s.gebjahr, s.jahr > 0 ? s.jahr : QDate::currentDate().year());
    bool found = false;
    // Every matching row is overwritten, not only the first, so rows stored with "61" and with
    // "1961" both become the stored row. A row without a year never matches, because the test
    // needs hasYear.
    for (StarterRow& r : m_rows) {
        if (r.hasYear && years.contains(r.starter.gebjahr)
            && QString::compare(r.starter.famname, s.famname, Qt::CaseInsensitive) == 0
            && QString::compare(r.starter.vorname, s.vorname, Qt::CaseInsensitive) == 0) {
            r = row;
            found = true;
        }
    }
    if (!found)
        m_rows.append(row);
    // The sort can move the changed row, so its position is looked up afterwards by exact,
    // case-sensitive comparison of the stored values; of several equal rows the first is returned.
    sortRows();
    for (int i = 0; i < size(); ++i)
        if (m_rows.at(i).starter.gebjahr == s.gebjahr && m_rows.at(i).starter.famname == s.famname
            && m_rows.at(i).starter.vorname == s.vorname)
            return i;
    return -1;
}

void StarterCompletion::sortRows()
{
    // The rows are ordered by the same folded keys the search compares, so that the rows whose
    // family name begins with a typed text are one run of the order.
    QVector<QString> fam(m_rows.size());
    QVector<QString> vor(m_rows.size());
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        fam[i] = fold(m_rows.at(i).starter.famname);
        vor[i] = fold(m_rows.at(i).starter.vorname);
    }
    QVector<int> order(m_rows.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&fam, &vor](int a, int b) {
        if (fam.at(a) != fam.at(b))
            return fam.at(a) < fam.at(b);
        return vor.at(a) < vor.at(b);
    });
    QVector<StarterRow> rows;
    rows.reserve(m_rows.size());
    m_famKeys.clear();
    m_vornameKeys.clear();
    for (int i : std::as_const(order)) {
        rows.append(std::move(m_rows[i]));
        m_famKeys.append(fam.at(i));
        m_vornameKeys.append(vor.at(i));
    }
    m_rows = std::move(rows);
    // A second order over the same rows by folded first name. It starts from 0..n-1 and is
    // stable-sorted, so equal first names stay in row order.
    m_byVorname.resize(m_rows.size());
    std::iota(m_byVorname.begin(), m_byVorname.end(), 0);
    std::stable_sort(m_byVorname.begin(), m_byVorname.end(),
        [this](int a, int b) { return m_vornameKeys.at(a) < m_vornameKeys.at(b); });
}

std::optional<int> StarterCompletion::find(const QString& famname, const QString& vorname) const
{
    const QString fam = fold(famname);
    const QString vor = fold(vorname);
    // With keys maier, meier, meyer, mueller and typed "me", lower_bound lands on meier and the
    // run ends before mueller. Of meier and meyer, the first whose first name fits is returned.
    if (!fam.isEmpty()) {
        // Rows whose folded family name begins with `fam` are one run of the sorted keys.
        auto it = std::lower_bound(m_famKeys.begin(), m_famKeys.end(), fam);
        for (; it != m_famKeys.end() && it->startsWith(fam); ++it) {
            const auto i = static_cast<int>(it - m_famKeys.begin());
            if (vor.isEmpty() || m_vornameKeys.at(i).startsWith(vor))
                return i;
        }
        return std::nullopt;
    }
    if (vor.isEmpty())
        return std::nullopt;
    // For the first name alone, the prefix matches form one run of m_byVorname, but that run spans
    // several different first names. So the whole run is scanned for the smallest row index, the
    // first in list order, instead of taking its first entry.
    auto it = std::lower_bound(m_byVorname.begin(), m_byVorname.end(), vor,
        [this](int row, const QString& key) { return m_vornameKeys.at(row) < key; });
    std::optional<int> best;
    for (; it != m_byVorname.end() && m_vornameKeys.at(*it).startsWith(vor); ++it)
        if (!best || *it < *best)
            best = *it;
    return best;
}

// The model keeps only a reference and copies nothing, so the completion must outlive it. Changes
// to the rows reach attached views only through reset.
StarterTableModel::StarterTableModel(const StarterCompletion& completion, QObject* parent)
    : QAbstractTableModel(parent)
    , m_completion(completion)
{
}

int StarterTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_completion.size(); }

int StarterTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 4; }

QVariant StarterTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_completion.size())
        return {};
    const StarterRow& r = m_completion.row(index.row());
    if (role == Qt::TextAlignmentRole && index.column() == 2)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case 0:
        return r.starter.famname;
    case 1:
        return r.starter.vorname;
    case 2:
        // A row without a year shows an empty cell rather than the -1 held in gebjahr.
        return r.hasYear ? QString::number(r.starter.gebjahr) : QString();
    default:
        return r.starter.verein;
    }
}

QVariant StarterTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const QStringList titles = { QStringLiteral("Familienname"), QStringLiteral("Vorname"),
        QStringLiteral("Gebjahr"), QStringLiteral("Verein") };
    return section >= 0 && section < titles.size() ? QVariant(titles.at(section)) : QVariant();
}

void StarterTableModel::reset()
{
    // The model holds no state of its own, so an empty begin/end pair is enough to make views
    // query counts and data again.
    beginResetModel();
    endResetModel();
}

} // namespace velocan
