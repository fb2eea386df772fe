/*
 * Reads the starter and club tables into a query model for the database windows. select opens the
 * database on demand, runs the ordered SELECT, and only then hands the query to the model and
 * remembers the order. reload repeats the remembered order, and sortBy checks the column against
 * the shown columns before ordering by it. The searches go through rowCount, which fetches every
 * row first, and read values by column name. The databaserecords functions hold the column lists,
 * input checks, error texts and postcode conversion.
 */
#include "registration/admin/database_records.h"

#include "registration/participants/registration_rules.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace velocan {

namespace {

    QString tableName(DatabaseTable::Kind kind)
    {
        // Any kind other than Starter reads the club table.
        return kind == DatabaseTable::Kind::Starter ? QStringLiteral("starter") : QStringLiteral("verein");
    }

    QString defaultOrder(DatabaseTable::Kind kind)
    {
        // Used by the constructor as the starting order, which reload repeats until a sort
        // succeeds.
        return kind == DatabaseTable::Kind::Starter ? QStringLiteral("\"famname\", \"vorname\" ASC")
                                                    : QStringLiteral("\"verein1\" ASC");
    }

} // namespace

DatabaseTable::DatabaseTable(StarterDatabase& database, Kind kind)
    : m_database(database)
    , m_kind(kind)
    , m_orderBy(defaultOrder(kind))
{
}

bool DatabaseTable::select(const QString& orderBy)
{
    // Cleared first, so after success lastError is empty.
    m_lastError.clear();
    // The database is opened only on demand. A failure to open takes over the database's own error
    // text.
    if (!m_database.isOpen() && !m_database.open()) {
        m_lastError = m_database.lastError();
        return false;
    }
    QSqlQuery query(m_database.connection());
    // orderBy goes into the statement as text: here it is either the default order or one that
    // sortBy built from a listed column.
    if (!query.exec(QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(tableName(m_kind), orderBy))) {
        m_lastError = QStringLiteral("Die Liste konnte nicht gelesen werden:\n%1").arg(query.lastError().text());
        return false;
    }
    // The model gets the query only after it ran, so a failed statement leaves the previous list
    // in place.
    m_model.setQuery(std::move(query));
    // Stored only on success, so reload after a failed sort repeats the last order that worked.
    m_orderBy = orderBy;
    return true;
}

bool DatabaseTable::reload() { return select(m_orderBy); }

bool DatabaseTable::sortBy(const QString& column, bool descending)
{
    // Only the first element of each pair, the column name, is compared, and case matters.
    const auto& columns
        = m_kind == Kind::Starter ? databaserecords::starterColumns() : databaserecords::vereinColumns();
    const bool known
        = std::any_of(columns.begin(), columns.end(), [&column](const auto& c) { return c.first == column; });
    if (!known) {
        m_lastError = QStringLiteral("Nach der Spalte \"%1\" kann nicht sortiert werden.").arg(column);
        return false;
    }
    // Example: "ort" with descending gives the order text "\"ort\" DESC". A name outside the list
    // sets lastError and leaves both the list and the order as they were.
    return select(u'"' + column + u'"' + (descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC")));
}

int DatabaseTable::rowCount()
{
    // All rows are fetched before counting, so rowOfId, findPrefix and findSaved loop over the
    // whole table and not just the rows fetched so far.
    fetchAllRows(m_model);
    return m_model.rowCount();
}

QString DatabaseTable::text(int row, const QString& column) const
{
    return m_model.record(row).value(column).toString();
}

int DatabaseTable::id(int row) const
{
    if (row < 0 || row >= m_model.rowCount())
        return -1;
    return m_model.record(row).value(QStringLiteral("ID")).toInt();
}

int DatabaseTable::rowOfId(int key)
{
    const int n = rowCount();
    // Linear search by key; -1 when no row has it.
    for (int r = 0; r < n; ++r) {
        if (id(r) == key)
            return r;
    }
    return -1;
}

int DatabaseTable::findPrefix(const QList<QPair<QString, QString>>& columnTexts)
{
    const int n = rowCount();
    for (int r = 0; r < n; ++r) {
        // Every pair must match, and an empty list matches the first row. Example: ("famname",
        // "mü") finds "Müller" as well as "MÜLLER".
        const bool all = std::all_of(columnTexts.begin(), columnTexts.end(),
            [&](const auto& c) { return text(r, c.first).startsWith(c.second, Qt::CaseInsensitive); });
        if (all)
            return r;
    }
    return -1;
}

int DatabaseTable::findSaved(const QList<QPair<QString, QString>>& columnValues)
{
    const int n = rowCount();
    int found = -1;
    for (int r = 0; r < n; ++r) {
        const bool all = std::all_of(columnValues.begin(), columnValues.end(),
            [&](const auto& c) { return text(r, c.first).compare(c.second, Qt::CaseInsensitive) == 0; });
        // Rows with keys 7 and 12 that both match give the row of 12.
        if (all && (found < 0 || id(r) > id(found)))
            found = r;
    }
    return found;
}

Starter DatabaseTable::starterAt(int row) const
{
    Starter s;
    // An out-of-range row gives a default-constructed Starter.
    if (row < 0 || row >= m_model.rowCount())
        return s;
    const QSqlRecord r = m_model.record(row);
    s.ID = r.value(QStringLiteral("ID")).toInt();
    s.famname = r.value(QStringLiteral("famname")).toString();
    s.vorname = r.value(QStringLiteral("vorname")).toString();
    s.gebjahr = r.value(QStringLiteral("gebjahr")).toInt();
    s.verein = r.value(QStringLiteral("verein")).toString();
    bool ok = false;
    // A genus that does not convert to a number gives -1, which starterInputErrors reports as no
    // sex given.
    const int genus = r.value(QStringLiteral("genus")).toInt(&ok);
    s.genus = ok ? genus : -1;
    s.jahr = r.value(QStringLiteral("jahr")).toInt();
    s.LKZ = r.value(QStringLiteral("LKZ")).toString();
    const QVariant land = r.value(QStringLiteral("bundesland"));
    // Only SQL NULL maps to -1; any other value goes through toInt.
    s.bundesland = land.isNull() ? -1 : land.toInt();
    s.PLZ = r.value(QStringLiteral("PLZ")).toString();
    s.ort = r.value(QStringLiteral("ort")).toString();
    s.strasse = r.value(QStringLiteral("strasse")).toString();
    s.kontakt = r.value(QStringLiteral("kontakt")).toString();
    return s;
}

Verein DatabaseTable::vereinAt(int row) const
{
    Verein v;
    if (row < 0 || row >= m_model.rowCount())
        return v;
    const QSqlRecord r = m_model.record(row);
    v.ID = r.value(QStringLiteral("ID")).toInt();
    v.verein1 = r.value(QStringLiteral("verein1")).toString();
    v.verein2 = r.value(QStringLiteral("verein2")).toString();
    v.strasse = r.value(QStringLiteral("strasse")).toString();
    v.ort = r.value(QStringLiteral("ort")).toString();
    const QVariant plz = r.value(QStringLiteral("PLZ"));
    // The postcode stays unset when it is NULL or empty. Otherwise postcode() converts it, which
    // also leaves it unset for a non-number or a negative value.
    if (!plz.isNull() && !plz.toString().isEmpty())
        v.PLZ = databaserecords::postcode(plz.toString());
    return v;
}

namespace databaserecords {

    const QList<QPair<QString, QString>>& starterColumns()
    {
        // Built once. The first of each pair is the column name that sortBy accepts; the second is
        // the caption.
        static const QList<QPair<QString, QString>> columns { { "famname", "Familienname" }, { "vorname", "Vorname" },
            { "gebjahr", "Geburtsjahr" }, { "verein", "Verein" }, { "LKZ", "LKZ" }, { "PLZ", "PLZ" }, { "ort", "Ort" },
            { "strasse", "Straße" }, { "kontakt", "Kontakt" } };
        return columns;
    }

    const QList<QPair<QString, QString>>& vereinColumns()
    {
        static const QList<QPair<QString, QString>> columns { { "verein1", "Vereinsname" },
            { "verein2", "Vereinsname 2" }, { "strasse", "Strasse" }, { "PLZ", "PLZ" }, { "ort", "Ort" } };
        return columns;
    }

    QString starterInputErrors(
        const QString& famname, const QString& vorname, const QString& gebjahr, int genus, int currentYear)
    {
        QString lines;
        // The year's shape is checked first. storedYear is asked only for text of a valid shape,
        // and a negative result there counts as no year. Lines come in the order year, sex, family
        // name, first name.
        if (!registrationrules::isYearText(gebjahr))
            lines += QStringLiteral("- das Geburtsjahr „%1“ ist kein gültiges Jahr (zweistellig, z.B. 61, oder "
                                    "vierstellig, z.B. 1961)\n")
                         .arg(gebjahr.trimmed());
        else if (registrationrules::storedYear(gebjahr, currentYear) < 0)
            lines += QStringLiteral("- kein Geburtsjahr angegeben\n");
        if (genus < 0)
            lines += QStringLiteral("- kein Geschlecht angegeben\n");
        if (famname.isEmpty())
            lines += QStringLiteral("- kein Familienname angegeben\n");
        if (vorname.isEmpty())
            lines += QStringLiteral("- kein Vorname angegeben\n");
        return lines;
    }

    QString starterErrorMessage(const QString& errorLines)
    {
        return QStringLiteral("Es sind folgende Eingabefehler aufgetreten:\n\n") + errorLines
            + QStringLiteral("\nDer Datensatz kann nicht gespeichert werden");
    }

    QString vereinErrorMessage()
    {
        return QStringLiteral("Es sind folgende Eingabefehler aufgetreten:-keine Vereinsbezeichnung eingegeben\n"
                              "Der Datensatz kann nicht gespeichert werden");
    }

    std::optional<int> postcode(const QString& text)
    {
        bool ok = false;
        // Blanks around the number are dropped: " 01234 " gives 1234, while "-5" and "" give none.
        const int value = text.trimmed().toInt(&ok);
        if (!ok || value < 0)
            return std::nullopt;
        return value;
    }

    QString postcodeText(const std::optional<int>& plz)
    {
        // The padding sets a minimum width: 1234 shows as "01234", and 123456 stays "123456".
        return plz ? QStringLiteral("%1").arg(*plz, 5, 10, QLatin1Char('0')) : QString();
    }

} // namespace databaserecords
} // namespace velocan
