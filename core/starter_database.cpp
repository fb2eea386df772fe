#include "core/starter_database.h"

#include "core/firebird_embedded.h"
#include "core/settings.h"
#include "core/windows1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <atomic>
#include <initializer_list>

namespace velocan {

namespace {

    const QString kDriver = QStringLiteral("QIBASE");

    const char* const kCreateStarter = R"(CREATE TABLE starter (
    "ID" INTEGER NOT NULL,
    "famname" VARCHAR(40) NOT NULL COLLATE DE_DE,
    "vorname" VARCHAR(40) NOT NULL COLLATE DE_DE,
    "gebjahr" SMALLINT NOT NULL,
    "verein" VARCHAR(40) COLLATE DE_DE,
    "genus" SMALLINT NOT NULL,
    "jahr" SMALLINT NOT NULL,
    "LKZ" VARCHAR(3),
    "bundesland" SMALLINT NOT NULL,
    "PLZ" VARCHAR(5) COLLATE DE_DE,
    "ort" VARCHAR(40) COLLATE DE_DE,
    "strasse" VARCHAR(40) COLLATE DE_DE,
    "kontakt" VARCHAR(40) COLLATE DE_DE,
    CONSTRAINT "PK_STARTER" PRIMARY KEY ("ID"))
)";

    const char* const kCreateVerein = R"(CREATE TABLE verein (
    "ID" INTEGER NOT NULL,
    "verein1" VARCHAR(40) NOT NULL COLLATE DE_DE,
    "verein2" VARCHAR(40) COLLATE DE_DE,
    "strasse" VARCHAR(40) COLLATE DE_DE,
    "PLZ" INTEGER,
    "ort" VARCHAR(40) COLLATE DE_DE,
    CONSTRAINT "PK_VEREIN" PRIMARY KEY ("ID"))
)";

    const char* const kSelectStarter = R"(SELECT * FROM starter ORDER BY "famname", "vorname" ASC)";
    const char* const kSelectVerein = R"(SELECT * FROM verein ORDER BY "verein1" ASC)";

    // A byte of the columns' character set as a literal of the statement text.
    QString byteLiteral(char16_t character)
    {
        const QByteArray byte = windows1252::encode(QStringView(&character, 1));
        return QStringLiteral("_ISO8859_1 x'%1'").arg(QString::fromLatin1(byte.toHex().toUpper()));
    }

    // `expression` for a comparison without regard to case. UPPER of the DE_DE collation knows
    // the letters of Latin-1 only, so the Windows-1252 letters with a case of their own are
    // folded first: "š", "ž", "œ" to upper case, "Ÿ" to "ÿ" (which UPPER makes "Y", as it does
    // for a stored "ÿ"). Without this "PAŠKO" would not find "Paško".
    QString caseBlind(const QString& expression)
    {
        static constexpr char16_t kFolds[][2] = { { u'š', u'Š' }, { u'ž', u'Ž' }, { u'œ', u'Œ' }, { u'Ÿ', u'ÿ' } };
        QString folded = expression;
        for (const auto& fold : kFolds)
            folded = QStringLiteral("REPLACE(%1, %2, %3)").arg(folded, byteLiteral(fold[0]), byteLiteral(fold[1]));
        return QStringLiteral("UPPER(%1 COLLATE DE_DE)").arg(folded);
    }

    // A name parameter, compared in the columns' character set: UPPER of a UTF-8 parameter
    // would turn "ÿ" into "Ÿ", which ISO8859_1 cannot hold ("Cannot transliterate").
    const QString kNameParameter = QStringLiteral("CAST(? AS VARCHAR(40) CHARACTER SET ISO8859_1)");

    // The identity of a person: family name and first name without regard to case, year of birth.
    const QString& samePerson()
    {
        static const QString condition = QStringLiteral(R"(%1 = %2 AND %3 = %4 AND "gebjahr" = ?)")
                                             .arg(caseBlind(QStringLiteral(R"("famname")")), caseBlind(kNameParameter),
                                                 caseBlind(QStringLiteral(R"("vorname")")), caseBlind(kNameParameter));
        return condition;
    }

    QVariant optionalInt(const std::optional<int>& value)
    {
        return value ? QVariant(*value) : QVariant(QMetaType::fromType<int>());
    }

    QString sqlError(const QSqlError& error)
    {
        QString message = error.databaseText().trimmed();
        if (message.isEmpty())
            message = error.text().trimmed();
        return message;
    }

    Starter starterFrom(const QSqlQuery& query)
    {
        Starter s;
        s.ID = query.value(QStringLiteral("ID")).toInt();
        const auto text = [&query](const char* name) {
            return StarterDatabase::fromDatabase(query.value(QString::fromLatin1(name)));
        };
        s.famname = text("famname");
        s.vorname = text("vorname");
        s.gebjahr = query.value(QStringLiteral("gebjahr")).toInt();
        s.verein = text("verein");
        s.genus = query.value(QStringLiteral("genus")).toInt();
        s.jahr = query.value(QStringLiteral("jahr")).toInt();
        s.LKZ = text("LKZ");
        s.bundesland = query.value(QStringLiteral("bundesland")).toInt();
        s.PLZ = text("PLZ");
        s.ort = text("ort");
        s.strasse = text("strasse");
        s.kontakt = text("kontakt");
        return s;
    }

    // The twelve values of a person in the column order of the writers' statements.
    QVariantList starterValues(const Starter& s)
    {
        return { s.famname, s.vorname, s.gebjahr, s.verein, s.genus, s.jahr, s.bundesland, s.LKZ, s.PLZ, s.ort,
            s.strasse, s.kontakt };
    }

    const char* const kInsertStarter
        = R"(INSERT INTO starter ("ID", "famname", "vorname", "gebjahr", "verein", "genus", "jahr", "bundesland", )"
          R"("LKZ", "PLZ", "ort", "strasse", "kontakt") VALUES (GEN_ID(GEN_STARTER, 1), ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?))";

    const char* const kUpdateStarterSet
        = R"(UPDATE starter SET "famname" = ?, "vorname" = ?, "gebjahr" = ?, "verein" = ?, "genus" = ?, "jahr" = ?, )"
          R"("bundesland" = ?, "LKZ" = ?, "PLZ" = ?, "ort" = ?, "strasse" = ?, "kontakt" = ? WHERE )";

    // A change of a row that is no longer there; %1 names what it was.
    const QString kNichtMehrVorhanden
        = QStringLiteral("%1 ist nicht mehr in der Datenbank: ein anderes Programm oder Fenster hat ihn inzwischen "
                         "gelöscht. Die Änderung wurde nicht gespeichert; mit „Neu“ kann er wieder angelegt werden.");

    const char* const kInsertVerein = R"(INSERT INTO verein ("ID", "verein1", "verein2", "strasse", "ort", "PLZ") )"
                                      R"(VALUES (GEN_ID(GEN_VEREIN, 1), ?, ?, ?, ?, ?))";

    std::atomic<int> connectionCounter { 0 };

} // namespace

const QStringList StarterDatabase::kBundeslaender
    = { QStringLiteral("Baden-Würtemberg"), QStringLiteral("Bayern"), QStringLiteral("Berlin"),
          QStringLiteral("Brandenburg"), QStringLiteral("Bremen"), QStringLiteral("Hamburg"), QStringLiteral("Hessen"),
          QStringLiteral("Mecklenburg-Vorp."), QStringLiteral("Niedersachsen"), QStringLiteral("Nordrhein-Westf."),
          QStringLiteral("Rheinland-Pfalz"), QStringLiteral("Saarland"), QStringLiteral("Sachsen"),
          QStringLiteral("Sachsen-Anhalt"), QStringLiteral("Schleswig-Holstein"), QStringLiteral("Thüringen") };

const QString StarterDatabase::kDatenbankErzeugt = QStringLiteral("Datenbank erzeugt");

DatabaseLogin DatabaseLogin::read(const Settings& settings)
{
    return { settings.get(keys::Datenbank::Benutzer), settings.get(keys::Datenbank::Passwort) };
}

StarterDatabase::StarterDatabase(QString databasePath, DatabaseLogin login)
    : m_path(std::move(databasePath))
    , m_login(std::move(login))
    , m_connectionName(QStringLiteral("velocan-starterdb-%1").arg(++connectionCounter))
{
}

StarterDatabase::~StarterDatabase() { close(); }

QString StarterDatabase::defaultPath(const QString& programmPfad)
{
    return programmPfad + QStringLiteral("Database/DATA.GDB");
}

std::optional<QString> StarterDatabase::toDatabase(QStringView text)
{
    if (!windows1252::canEncode(text))
        return std::nullopt;
    // An empty text goes in as '' (as the program always stored it), never as NULL.
    if (text.isEmpty())
        return QStringLiteral("");
    return QString::fromLatin1(windows1252::encode(text));
}

QString StarterDatabase::fromDatabase(const QVariant& value)
{
    // The engine hands over ISO8859_1 columns as the Latin-1 character of each byte.
    return windows1252::decode(value.toString().toLatin1());
}

void fetchAllRows(QSqlQueryModel& model)
{
    while (model.canFetchMore()) {
        const int before = model.rowCount();
        model.fetchMore();
        if (model.rowCount() == before)
            break;
    }
}

QVariant DatabaseListModel::data(const QModelIndex& item, int role) const
{
    const QVariant value = QSqlQueryModel::data(item, role);
    if (value.isNull() || value.typeId() != QMetaType::QString)
        return value;
    return StarterDatabase::fromDatabase(value);
}

bool StarterDatabase::fail(const QString& message)
{
    m_lastError = message;
    return false;
}

bool StarterDatabase::ready()
{
    m_lastError.clear();
    if (!isOpen())
        return fail(QStringLiteral("Die Datenbank ist nicht geöffnet."));
    return true;
}

bool StarterDatabase::open()
{
    if (isOpen())
        return true;
    QString error;
    if (!FirebirdEmbedded::prepare(&error))
        return fail(error);
    if (!QSqlDatabase::isDriverAvailable(kDriver))
        return fail(QStringLiteral("Der Datenbanktreiber %1 ist nicht installiert.").arg(kDriver));
    {
        QSqlDatabase db = QSqlDatabase::contains(m_connectionName)
            ? QSqlDatabase::database(m_connectionName, false)
            : QSqlDatabase::addDatabase(kDriver, m_connectionName);
        db.setDatabaseName(m_path);
        db.setUserName(m_login.user);
        db.setPassword(m_login.password);
        if (db.open()) {
            m_lastError.clear();
            return true;
        }
        error = sqlError(db.lastError());
    }
    close();
    return fail(QStringLiteral("Die Datenbank \"%1\" konnte nicht geöffnet werden:\n%2")
                    .arg(QDir::toNativeSeparators(m_path), error));
}

void StarterDatabase::close()
{
    if (!QSqlDatabase::contains(m_connectionName))
        return;
    // The lists hold queries on the connection; they let go of it first so that it can be
    // removed. Only while the driver lives: clearing a list asks the driver for a new query.
    m_starterList.clear();
    m_vereinList.clear();
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

bool StarterDatabase::isOpen() const
{
    return QSqlDatabase::contains(m_connectionName) && QSqlDatabase::database(m_connectionName, false).isOpen();
}

QSqlDatabase StarterDatabase::connection() const
{
    return QSqlDatabase::contains(m_connectionName) ? QSqlDatabase::database(m_connectionName, false) : QSqlDatabase();
}

bool StarterDatabase::CheckDataBase()
{
    const QFileInfo file(m_path);
    if (!QDir().mkpath(file.absolutePath()))
        return fail(QStringLiteral("Der Ordner \"%1\" konnte nicht angelegt werden.")
                        .arg(QDir::toNativeSeparators(file.absolutePath())));
    if (!file.exists())
        return fail(QStringLiteral("Die Datenbank \"%1\" ist nicht vorhanden.").arg(QDir::toNativeSeparators(m_path)));
    return open();
}

bool StarterDatabase::CreateDataBase()
{
    close();
    const QFileInfo file(m_path);
    if (!QDir().mkpath(file.absolutePath()))
        return fail(QStringLiteral("Der Ordner \"%1\" konnte nicht angelegt werden.")
                        .arg(QDir::toNativeSeparators(file.absolutePath())));
    if (file.exists()) {
        // Whatever keeps it from opening, the file may hold the only copy of the data.
        const QString name = QDir::toNativeSeparators(m_path);
        if (open())
            return fail(QStringLiteral("Die Datenbank \"%1\" ist bereits vorhanden.").arg(name));
        return fail(QStringLiteral("Die Datenbank \"%1\" ist vorhanden, kann aber nicht geöffnet werden; sie wird "
                                   "nicht überschrieben.\n%2")
                        .arg(name, m_lastError));
    }
    QString error;
    if (!FirebirdEmbedded::createDatabase(m_path, m_login.user, m_login.password, &error))
        return fail(error);
    if (open() && createTables())
        return true;
    // A file without its tables would pass the next check; the file is our own, made a moment ago.
    const QString message = m_lastError;
    close();
    QFile::remove(m_path);
    return fail(message);
}

bool StarterDatabase::createTables()
{
    QSqlQuery query(connection());
    for (const char* statement :
        { kCreateStarter, "CREATE GENERATOR \"GEN_STARTER\"", kCreateVerein, "CREATE GENERATOR \"GEN_VEREIN\"" }) {
        if (!query.exec(QString::fromLatin1(statement)))
            return fail(QStringLiteral("Die Tabellen der Datenbank konnten nicht angelegt werden:\n%1")
                            .arg(sqlError(query.lastError())));
    }
    return true;
}

namespace {

    // Names the characters of `text` that the database cannot hold.
    QString unstorableMessage(const QString& text)
    {
        return QStringLiteral("„%1“ enthält Zeichen, die die Datenbank nicht speichern kann: %2\n"
                              "Gespeichert werden nur Zeichen des Windows-Zeichensatzes (Windows-1252).")
            .arg(text, windows1252::missingCharacters(text));
    }

    // Runs one statement with bound values, every text through StarterDatabase::toDatabase();
    // the message of a failure goes to `error`. A text the database cannot hold is refused here
    // rather than stored with '?' in place of its characters.
    bool run(QSqlQuery& query, const QString& statement, const QVariantList& values, QString& error)
    {
        QVariantList bound;
        bound.reserve(values.size());
        for (const QVariant& value : values) {
            if (value.typeId() != QMetaType::QString) {
                bound << value;
                continue;
            }
            const QString text = value.toString();
            const std::optional<QString> stored = StarterDatabase::toDatabase(text);
            if (!stored) {
                error = unstorableMessage(text);
                return false;
            }
            bound << *stored;
        }
        if (!query.prepare(statement)) {
            error = sqlError(query.lastError());
            return false;
        }
        for (const QVariant& value : bound)
            query.addBindValue(value);
        if (!query.exec()) {
            error = sqlError(query.lastError());
            return false;
        }
        return true;
    }

    bool run(QSqlQuery& query, const char* statement, const QVariantList& values, QString& error)
    {
        return run(query, QString::fromLatin1(statement), values, error);
    }

} // namespace

bool StarterDatabase::SelectStarter()
{
    if (!ready())
        return false;
    m_starterList.setQuery(QString::fromLatin1(kSelectStarter), connection());
    if (m_starterList.lastError().isValid())
        return fail(QStringLiteral("Die Starterliste konnte nicht gelesen werden:\n%1")
                        .arg(sqlError(m_starterList.lastError())));
    return true;
}

bool StarterDatabase::SelectVerein()
{
    if (!ready())
        return false;
    m_vereinList.setQuery(QString::fromLatin1(kSelectVerein), connection());
    if (m_vereinList.lastError().isValid())
        return fail(QStringLiteral("Die Vereinsliste konnte nicht gelesen werden:\n%1")
                        .arg(sqlError(m_vereinList.lastError())));
    return true;
}

int StarterDatabase::PurgeStarter(int aktuellesJahr, int loeschJahre, const Progress& progress)
{
    if (!ready())
        return -1;
    if (loeschJahre < 0) {
        fail(QStringLiteral("Die Anzahl der Jahre für das Löschen alter Einträge darf nicht negativ sein (%1).")
                 .arg(loeschJahre));
        return -1;
    }
    const int limit = aktuellesJahr - loeschJahre;
    QSqlDatabase db = connection();
    QString error;
    int count = 0;
    // Count and delete in one transaction, so that the count is what the delete removes.
    bool ok = db.transaction();
    if (ok) {
        QSqlQuery query(db);
        ok = run(query, R"(SELECT COUNT("ID") FROM starter WHERE "jahr" < ?)", { limit }, error) && query.next();
        if (ok) {
            count = query.value(0).toInt();
            query.finish();
            ok = run(query, R"(DELETE FROM starter WHERE "jahr" < ?)", { limit }, error) && db.commit();
        }
        if (!ok)
            db.rollback();
    }
    if (!ok) {
        if (error.isEmpty())
            error = sqlError(db.lastError());
        fail(QStringLiteral("Die alten Einträge der Starterdatenbank konnten nicht gelöscht werden:\n%1").arg(error));
        return -1;
    }
    if (progress) {
        progress(0, count);
        for (int i = 1; i <= count; ++i)
            progress(i, count);
    }
    if (!SelectStarter() || !SelectVerein())
        return -1;
    return count;
}

std::optional<Starter> StarterDatabase::findStarter(const QString& famname, const QString& vorname, int gebjahr)
{
    if (!ready())
        return std::nullopt;
    QSqlQuery query(connection());
    QString error;
    const QString statement = QStringLiteral("SELECT * FROM starter WHERE %1 ORDER BY \"ID\"").arg(samePerson());
    if (!run(query, statement, { famname, vorname, gebjahr }, error)) {
        fail(QStringLiteral("Die Starterdatenbank konnte nicht durchsucht werden:\n%1").arg(error));
        return std::nullopt;
    }
    if (!query.next())
        return std::nullopt;
    return starterFrom(query);
}

bool StarterDatabase::storeStarter(const Starter& starter, std::optional<int> alterGebjahr)
{
    if (!ready())
        return false;
    // The search that decides between update and insert ignores case, so the update must find
    // the same rows: a WHERE that compares exactly would find none and the change would be lost.
    QSqlDatabase db = connection();
    QString error;
    if (!db.transaction())
        return fail(QStringLiteral("Der Starter konnte nicht gespeichert werden:\n%1").arg(sqlError(db.lastError())));
    QSqlQuery query(db);
    bool ok = storeStarterIn(query, starter, alterGebjahr, error);
    if (ok && !db.commit()) {
        ok = false;
        error = sqlError(db.lastError());
    }
    if (!ok) {
        db.rollback();
        return fail(QStringLiteral("Der Starter konnte nicht gespeichert werden:\n%1").arg(error));
    }
    return true;
}

bool StarterDatabase::storeStarterIn(
    QSqlQuery& query, const Starter& starter, std::optional<int> alterGebjahr, QString& error)
{
    QVariantList values = starterValues(starter);
    values << starter.famname << starter.vorname << alterGebjahr.value_or(starter.gebjahr);
    bool ok = run(query, QString::fromLatin1(kUpdateStarterSet) + samePerson(), values, error);
    if (ok && query.numRowsAffected() <= 0)
        ok = run(query, kInsertStarter, starterValues(starter), error);
    return ok;
}

namespace {

    // A person's identity as the database compares it (case folded by the engine itself, so
    // that the hash agrees with samePerson()); trailing blanks do not count in its comparisons.
    QString personKey(QString famname, QString vorname, int gebjahr)
    {
        auto trimEnd = [](QString& text) {
            qsizetype n = text.size();
            while (n > 0 && text.at(n - 1) == u' ')
                --n;
            text.truncate(n);
        };
        trimEnd(famname);
        trimEnd(vorname);
        return famname + QChar(0x1F) + vorname + QChar(0x1F) + QString::number(gebjahr);
    }

} // namespace

bool StarterDatabase::storeStarters(
    const QList<Starter>& starters, const QStringList& vereine, const Progress& progress)
{
    if (!ready())
        return false;
    QSqlDatabase db = connection();
    if (!db.transaction())
        return fail(QStringLiteral("Die Starter konnten nicht gespeichert werden:\n%1").arg(sqlError(db.lastError())));
    QSqlQuery query(db);
    QString error;
    bool ok = true;
    // Every person is looked up: reading the table once into a hash keeps the step linear, where
    // one search per person reads the whole table each time. The keys of the stored rows and of
    // the persons are folded by the same expressions, so the hash finds what samePerson() finds.
    QHash<QString, QList<int>> stored;
    ok = run(query,
        QStringLiteral(R"(SELECT "ID", %1, %2, "gebjahr" FROM starter ORDER BY "ID")")
            .arg(caseBlind(QStringLiteral(R"("famname")")), caseBlind(QStringLiteral(R"("vorname")"))),
        {}, error);
    while (ok && query.next())
        stored[personKey(query.value(1).toString(), query.value(2).toString(), query.value(3).toInt())].append(
            query.value(0).toInt());
    query.finish();
    QSqlQuery fold(db);
    QSqlQuery update(db);
    QSqlQuery insert(db);
    QSqlQuery nextId(db);
    if (ok) {
        const QString byId = QString::fromLatin1(kUpdateStarterSet) + QStringLiteral(R"("ID" = ?)");
        ok = fold.prepare(QStringLiteral("SELECT %1, %2 FROM RDB$DATABASE")
                              .arg(caseBlind(kNameParameter), caseBlind(kNameParameter)))
            && update.prepare(byId)
            && insert.prepare(QString::fromLatin1(kInsertStarter)
                                  .replace(QStringLiteral("GEN_ID(GEN_STARTER, 1)"), QStringLiteral("?")))
            && nextId.prepare(QStringLiteral("SELECT GEN_ID(GEN_STARTER, 1) FROM RDB$DATABASE"));
        if (!ok)
            error = sqlError(db.lastError());
    }
    auto bind = [&error](QSqlQuery& q, const QVariantList& values) {
        for (const QVariant& value : values) {
            if (value.typeId() != QMetaType::QString) {
                q.addBindValue(value);
                continue;
            }
            const std::optional<QString> text = StarterDatabase::toDatabase(value.toString());
            if (!text) {
                error = unstorableMessage(value.toString());
                return false;
            }
            q.addBindValue(*text);
        }
        return true;
    };
    auto exec = [&error](QSqlQuery& q) {
        if (q.exec())
            return true;
        error = sqlError(q.lastError());
        return false;
    };
    const int total = static_cast<int>(starters.size() + vereine.size());
    int done = 0;
    // Every person is a few statements: a report per step keeps the cost of showing it small.
    constexpr int kStep = 250;
    // Before each person or club: how many are stored so far.
    auto step = [&] {
        if (progress && done % kStep == 0)
            progress(done, total);
        ++done;
    };
    for (const Starter& starter : starters) {
        if (!ok)
            break;
        step();
        ok = bind(fold, { starter.famname, starter.vorname }) && exec(fold) && fold.next();
        if (!ok)
            break;
        const QString key = personKey(fold.value(0).toString(), fold.value(1).toString(), starter.gebjahr);
        fold.finish();
        QList<int>& ids = stored[key];
        if (ids.isEmpty()) {
            // The new row's ID is drawn first, so that the same person later in the run is
            // found and updated, not inserted twice.
            ok = exec(nextId) && nextId.next();
            if (!ok)
                break;
            const int id = nextId.value(0).toInt();
            nextId.finish();
            ok = bind(insert, QVariantList { id } << starterValues(starter)) && exec(insert);
            ids.append(id);
            continue;
        }
        for (int id : std::as_const(ids)) {
            ok = bind(update, starterValues(starter) << id) && exec(update);
            if (!ok)
                break;
        }
    }
    for (const QString& verein : vereine) {
        if (!ok)
            break;
        step();
        query.finish();
        ok = addVereinIn(query, verein, error) >= 0;
    }
    if (ok && !db.commit()) {
        ok = false;
        error = sqlError(db.lastError());
    }
    if (!ok) {
        db.rollback();
        return fail(QStringLiteral("Die Starter konnten nicht gespeichert werden:\n%1").arg(error));
    }
    if (progress)
        progress(total, total);
    return true;
}

bool StarterDatabase::insertStarter(const Starter& starter)
{
    if (!ready())
        return false;
    QSqlQuery query(connection());
    QString error;
    if (!run(query, kInsertStarter, starterValues(starter), error))
        return fail(QStringLiteral("Der Starter konnte nicht gespeichert werden:\n%1").arg(error));
    return true;
}

bool StarterDatabase::updateStarter(const Starter& starter)
{
    if (!ready())
        return false;
    QSqlQuery query(connection());
    QString error;
    if (!run(query, QString::fromLatin1(kUpdateStarterSet) + QStringLiteral("\"ID\" = ?"),
            starterValues(starter) << starter.ID, error))
        return fail(QStringLiteral("Der Starter konnte nicht gespeichert werden:\n%1").arg(error));
    // The row went meanwhile (the maintenance program, another window): the change has no place.
    if (query.numRowsAffected() == 0)
        return fail(kNichtMehrVorhanden.arg(QStringLiteral("Der Starter")));
    return true;
}

bool StarterDatabase::deleteStarter(int id)
{
    if (!ready())
        return false;
    QSqlQuery query(connection());
    QString error;
    if (!run(query, R"(DELETE FROM starter WHERE "ID" = ?)", { id }, error))
        return fail(QStringLiteral("Der Starter konnte nicht gelöscht werden:\n%1").arg(error));
    return true;
}

std::optional<int> StarterDatabase::genusOfVorname(const QString& vorname)
{
    if (!ready())
        return std::nullopt;
    QSqlQuery query(connection());
    QString error;
    if (!run(query, R"(SELECT "genus" FROM starter WHERE "vorname" = ?)", { vorname }, error)) {
        fail(QStringLiteral("Die Starterdatenbank konnte nicht durchsucht werden:\n%1").arg(error));
        return std::nullopt;
    }
    if (!query.next())
        return std::nullopt;
    return query.value(0).toInt();
}

QList<QPair<QString, int>> StarterDatabase::vornameGenusPairs()
{
    QList<QPair<QString, int>> pairs;
    if (!ready())
        return pairs;
    QSqlQuery query(connection());
    QString error;
    // The check for names stored with both sexes relies on the rows of one name following each other.
    if (!run(query, R"(SELECT DISTINCT "vorname", "genus" FROM starter ORDER BY "vorname", "genus")", {}, error)) {
        fail(QStringLiteral("Die Starterdatenbank konnte nicht gelesen werden:\n%1").arg(error));
        return pairs;
    }
    while (query.next())
        pairs.append({ fromDatabase(query.value(0)), query.value(1).toInt() });
    return pairs;
}

bool StarterDatabase::setGenusForVorname(const QString& vorname, int genus)
{
    if (!ready())
        return false;
    QSqlQuery query(connection());
    QString error;
    if (!run(query, R"(UPDATE starter SET "genus" = ? WHERE "vorname" = ?)", { genus, vorname }, error))
        return fail(QStringLiteral("Das Geschlecht konnte nicht korrigiert werden:\n%1").arg(error));
    return true;
}

bool StarterDatabase::addVereinIfMissing(const QString& verein1, bool* inserted)
{
    if (inserted)
        *inserted = false;
    if (!ready())
        return false;
    QSqlQuery query(connection());
    QString error;
    // Both steps are reported as the storing they serve (also a name the database cannot hold).
    const int added = addVereinIn(query, verein1, error);
    if (added < 0)
        return fail(QStringLiteral("Der Verein konnte nicht gespeichert werden:\n%1").arg(error));
    if (inserted)
        *inserted = added == 1;
    return true;
}

int StarterDatabase::addVereinIn(QSqlQuery& query, const QString& verein1, QString& error)
{
    // A registration without a club leaves no nameless club behind.
    if (verein1.trimmed().isEmpty())
        return 0;
    const QString count = QStringLiteral(R"(SELECT COUNT("ID") FROM verein WHERE %1 = %2)")
                              .arg(caseBlind(QStringLiteral(R"("verein1")")), caseBlind(kNameParameter));
    if (!run(query, count, { verein1 }, error) || !query.next())
        return -1;
    if (query.value(0).toInt() > 0)
        return 0;
    query.finish();
    if (!run(query, R"(INSERT INTO verein ("ID", "verein1") VALUES (GEN_ID(GEN_VEREIN, 1), ?))", { verein1 }, error))
        return -1;
    return 1;
}

bool StarterDatabase::storeVerein(const Verein& verein)
{
    if (!ready())
        return false;
    QSqlDatabase db = connection();
    if (!db.transaction())
        return fail(QStringLiteral("Der Verein konnte nicht gespeichert werden:\n%1").arg(sqlError(db.lastError())));
    QSqlQuery query(db);
    QString error;
    // The club the window showed is updated by its key; one given by name alone is found as the
    // registration finds clubs, without regard to case, so that no second row of it arises.
    const QString update
        = QStringLiteral(R"(UPDATE verein SET "verein2" = ?, "strasse" = ?, "PLZ" = ?, "ort" = ? WHERE )")
        + (verein.ID > 0
                ? QStringLiteral(R"("ID" = ?)")
                : caseBlind(QStringLiteral(R"("verein1")")) + QStringLiteral(" = ") + caseBlind(kNameParameter));
    bool ok = run(query, update,
        { verein.verein2, verein.strasse, optionalInt(verein.PLZ), verein.ort,
            verein.ID > 0 ? QVariant(verein.ID) : QVariant(verein.verein1) },
        error);
    if (ok && query.numRowsAffected() <= 0)
        ok = run(query, kInsertVerein,
            { verein.verein1, verein.verein2, verein.strasse, verein.ort, optionalInt(verein.PLZ) }, error);
    if (ok && !db.commit()) {
        ok = false;
        error = sqlError(db.lastError());
    }
    if (!ok) {
        db.rollback();
        return fail(QStringLiteral("Der Verein konnte nicht gespeichert werden:\n%1").arg(error));
    }
    return true;
}

bool StarterDatabase::insertVerein(const Verein& verein)
{
    if (!ready())
        return false;
    QSqlQuery query(connection());
    QString error;
    if (!run(query, kInsertVerein,
            { verein.verein1, verein.verein2, verein.strasse, verein.ort, optionalInt(verein.PLZ) }, error))
        return fail(QStringLiteral("Der Verein konnte nicht gespeichert werden:\n%1").arg(error));
    return true;
}

bool StarterDatabase::updateVerein(const Verein& verein)
{
    if (!ready())
        return false;
    QSqlQuery query(connection());
    QString error;
    QVariantList values { verein.verein1, verein.verein2, verein.strasse, verein.ort };
    QString statement = QStringLiteral(R"(UPDATE verein SET "verein1" = ?, "verein2" = ?, "strasse" = ?, "ort" = ?)");
    if (verein.PLZ) {
        statement += QStringLiteral(R"(, "PLZ" = ?)");
        values << *verein.PLZ;
    }
    statement += QStringLiteral(R"( WHERE "ID" = ?)");
    values << verein.ID;
    if (!run(query, statement, values, error))
        return fail(QStringLiteral("Der Verein konnte nicht gespeichert werden:\n%1").arg(error));
    if (query.numRowsAffected() == 0)
        return fail(kNichtMehrVorhanden.arg(QStringLiteral("Der Verein")));
    return true;
}

bool StarterDatabase::deleteVerein(int id)
{
    if (!ready())
        return false;
    QSqlQuery query(connection());
    QString error;
    if (!run(query, R"(DELETE FROM verein WHERE "ID" = ?)", { id }, error))
        return fail(QStringLiteral("Der Verein konnte nicht gelöscht werden:\n%1").arg(error));
    return true;
}

} // namespace velocan
