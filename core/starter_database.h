#pragma once

#include "core/settings.h"

#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QSqlQueryModel>
#include <QString>
#include <QStringView>
#include <QVariant>

#include <functional>
#include <optional>

class QSqlQuery;

namespace velocan {

// The administrator login of the database, kept in [Datenbank] of "Velocan.Ini". The embedded
// engine does not check it; a Firebird server named by the database path does.
struct DatabaseLogin {
    QString user = keys::Datenbank::Benutzer.fallback.toString();
    QString password = keys::Datenbank::Passwort.fallback.toString();

    static DatabaseLogin read(const Settings& settings);
};

// One row of the table `starter`: a person remembered across events.
struct Starter {
    int ID = 0;
    QString famname;
    QString vorname;
    int gebjahr = 0;
    QString verein;
    int genus = 0; // 0 female, 1 male
    int jahr = 0; // the year in which the row was last written
    QString LKZ;
    int bundesland = -1; // index into kBundeslaender, -1 none
    QString PLZ;
    QString ort;
    QString strasse;
    QString kontakt;
};

// One row of the table `verein`: a club with its postal address.
struct Verein {
    int ID = 0;
    QString verein1;
    QString verein2;
    QString strasse;
    std::optional<int> PLZ; // shown with five digits
    QString ort;
};

// Fetches every row of a browsed list. Stops as soon as a fetch brings no new row, so a query the
// driver keeps calling unfinished cannot hold the interface in an endless loop.
void fetchAllRows(QSqlQueryModel& model);

// A browsed list of the starter database whose texts read as the program wrote them.
class DatabaseListModel : public QSqlQueryModel {
public:
    using QSqlQueryModel::QSqlQueryModel;
    // record(row) reads through data() as well.
    QVariant data(const QModelIndex& item, int role = Qt::DisplayRole) const override;
};

// The starter and club database "Database/DATA.GDB" (embedded Firebird): creation, connection,
// the two browsed lists, the writers' statements and the purge of old persons at start-up.
// Every value goes into a statement as a bound parameter. Failures return false (or an empty
// result) and leave a German message in lastError(); a call that succeeds leaves it empty, so an
// empty result with a message is a failure and one without is "nothing found".
class StarterDatabase {
public:
    using Progress = std::function<void(int done, int total)>;

    // Federal states by `bundesland` index 0-15.
    static const QStringList kBundeslaender;
    // Shown by the main window after CreateDataBase succeeded.
    static const QString kDatenbankErzeugt;

    // `databasePath` is the database file, normally defaultPath(ProgrammPfad()).
    explicit StarterDatabase(QString databasePath, DatabaseLogin login = {});
    ~StarterDatabase();
    StarterDatabase(const StarterDatabase&) = delete;
    StarterDatabase& operator=(const StarterDatabase&) = delete;

    static QString defaultPath(const QString& programmPfad);

    // The one pair of conversions for every text that goes into or comes out of a statement.
    // The columns are ISO8859_1 and hold the Windows-1252 byte of each character, as the Windows
    // program writes them; Qt's driver always talks UTF-8 to the engine, which translates to the
    // column's character set. So a text goes in as the Latin-1 character of each Windows-1252
    // byte ("Š" as U+008A, stored as byte 0x8A) and comes back the same way. toDatabase() gives
    // none for a text with a character outside Windows-1252; an empty text becomes '', never NULL.
    static std::optional<QString> toDatabase(QStringView text);
    static QString fromDatabase(const QVariant& value);

    const QString& path() const { return m_path; }
    const QString& lastError() const { return m_lastError; }

    // Creates the database folder when missing; false when the file is missing or cannot be
    // opened, otherwise the connection is open.
    bool CheckDataBase();
    // Creates the file with both tables and generators and leaves the connection open. Never
    // replaces an existing file (one that exists but cannot be opened stays as it is).
    bool CreateDataBase();

    bool open();
    void close();
    bool isOpen() const;
    // The connection, for models of the windows; invalid while closed.
    QSqlDatabase connection() const;

    // (Re)open the browsed lists: starters by family and first name, clubs by name.
    bool SelectStarter();
    bool SelectVerein();
    QSqlQueryModel& starterList() { return m_starterList; }
    QSqlQueryModel& vereinList() { return m_vereinList; }

    // Removes every person whose row was last written before `aktuellesJahr` - `loeschJahre`
    // and commits; then reports progress (0, n), (1, n) ... (n, n) and reopens both lists.
    // Gives the number of rows removed, or -1 on failure (also for a negative number of years,
    // which would otherwise remove this year's rows too).
    int PurgeStarter(int aktuellesJahr, int loeschJahre, const Progress& progress = {});

    // --- Persons: identified by family name, first name and year of birth, without regard to case.
    // The first row of the person stored with exactly this year.
    std::optional<Starter> findStarter(const QString& famname, const QString& vorname, int gebjahr);
    // Registration: updates every row of the person (looked up with `alterGebjahr` when the year
    // was corrected) with all values of `starter`, or inserts a new row when there is none. A row
    // an earlier version wrote with two digits ("61") is the person's when the registration reads
    // them as the year (birthyear::storedForms in `starter.jahr`), and gets the four digits.
    [[nodiscard]] bool storeStarter(const Starter& starter, std::optional<int> alterGebjahr = {});
    // A registration run: every person stored as storeStarter does and every club added as
    // addVereinIfMissing does, in one transaction; on a failure nothing of the run is kept.
    // Reports progress (0, n) ... (n, n) over persons and clubs, in steps, so that a window can
    // show how far a long run has come.
    [[nodiscard]] bool storeStarters(
        const QList<Starter>& starters, const QStringList& vereine, const Progress& progress = {});
    // What a change of a row by its ID did: written, or no row of that ID (another program or
    // window deleted it meanwhile; lastError() says so), or failed (lastError() says why).
    enum class RowChange { Written, Missing, Failed };
    // The starter window: insert a new row, or rewrite or remove the row with the given ID.
    bool insertStarter(const Starter& starter);
    [[nodiscard]] RowChange updateStarter(const Starter& starter);
    bool deleteStarter(int id);
    // The sex stored for a first name (first row), none when the name is unknown.
    std::optional<int> genusOfVorname(const QString& vorname);
    // Data maintenance: the distinct pairs of first name and sex, ordered by name and sex, and
    // the correction of the sex of all rows of a first name.
    QList<QPair<QString, int>> vornameGenusPairs();
    bool setGenusForVorname(const QString& vorname, int genus);

    // --- Clubs: identified by `verein1`.
    // Registration: inserts a club by name alone unless one of that name (without regard to
    // case) exists. `inserted` tells whether a row was added.
    bool addVereinIfMissing(const QString& verein1, bool* inserted = nullptr);
    // Fee administration: updates the address of the club with the key `ID` (when above 0) or
    // of the club named `verein1` without regard to case; inserts the club when there is none.
    [[nodiscard]] bool storeVerein(const Verein& verein);
    // The club window: insert a new row, or rewrite or remove the row with the given ID. A
    // missing postcode is left as it is by the update.
    bool insertVerein(const Verein& verein);
    [[nodiscard]] RowChange updateVerein(const Verein& verein);
    bool deleteVerein(int id);

private:
    bool fail(const QString& message);
    bool storeStarterIn(QSqlQuery& query, const Starter& starter, std::optional<int> alterGebjahr, QString& error);
    // -1 on failure, else 1 when the club was added, 0 when it was there or has no name.
    int addVereinIn(QSqlQuery& query, const QString& verein1, QString& error);
    // Starts an operation on the open database: clears lastError(), fails when closed.
    bool ready();
    bool createTables();

    QString m_path;
    DatabaseLogin m_login;
    QString m_connectionName;
    QString m_lastError;
    DatabaseListModel m_starterList;
    DatabaseListModel m_vereinList;
};

} // namespace velocan
