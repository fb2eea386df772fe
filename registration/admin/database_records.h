#pragma once

#include "core/starter_database.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

namespace velocan {

// One table of the starter and club database as the database windows browse it: its own list in
// the chosen order, the search by the beginning of values and the checks of typed records. Rows
// are told apart by their key `ID`.
class DatabaseTable {
public:
    enum class Kind { Starter, Verein };

    DatabaseTable(StarterDatabase& database, Kind kind);

    Kind kind() const { return m_kind; }
    QSqlQueryModel& model() { return m_model; }
    const QString& lastError() const { return m_lastError; }

    // The list in its default order (persons by family and first name, clubs by name).
    [[nodiscard]] bool reload();
    // "SELECT * FROM <table> ORDER BY "<column>" ASC|DESC": `column` must be one of the columns the
    // window shows; the list keeps that order until the next sort.
    bool sortBy(const QString& column, bool descending);
    // All rows, fetched to the end.
    int rowCount();

    int id(int row) const;
    int rowOfId(int id);
    // The first row whose columns begin with the given texts, without regard to case; -1 when none.
    int findPrefix(const QList<QPair<QString, QString>>& columnTexts);
    // The row written last (the highest key) whose columns equal the values without regard to case.
    int findSaved(const QList<QPair<QString, QString>>& columnValues);

    Starter starterAt(int row) const;
    Verein vereinAt(int row) const;

private:
    bool select(const QString& orderBy);
    QString text(int row, const QString& column) const;

    StarterDatabase& m_database;
    Kind m_kind;
    DatabaseListModel m_model;
    QString m_orderBy;
    QString m_lastError;
};

namespace databaserecords {

    // The columns the windows show, in grid order, with their captions.
    const QList<QPair<QString, QString>>& starterColumns();
    const QList<QPair<QString, QString>>& vereinColumns();

    // The input errors of a person, one line each followed by a line break; empty when it may be saved.
    // The year of birth is read as the year boxes of the registration read it
    // (registrationrules::storedYear in `currentYear`): two digits or four.
    QString starterInputErrors(
        const QString& famname, const QString& vorname, const QString& gebjahr, int genus, int currentYear);
    // The error box text for those lines.
    QString starterErrorMessage(const QString& errorLines);
    // The error box text of a club without name.
    QString vereinErrorMessage();

    // A typed postcode as stored: a non-negative number, none for anything else (an empty field too).
    std::optional<int> postcode(const QString& text);
    // A stored postcode as shown: five digits with leading zeros, empty when there is none.
    QString postcodeText(const std::optional<int>& plz);

    inline const QString kStarterLoeschen
        = QStringLiteral("Wollen Sie diesen Teilnehmer wirklich aus der Sportlerdatenbank löschen?");
    inline const QString kVereinLoeschen
        = QStringLiteral("Wollen Sie diesen Verein wirklich aus der Vereinsdatenbank löschen?");

} // namespace databaserecords
} // namespace velocan
