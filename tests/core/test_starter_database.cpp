#include "core/ini_file.h"
#include "core/starter_database.h"
#include "core/text_file.h"
#include "core/windows1252.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace velocan;

namespace {

// The program folder holds an apostrophe and an umlaut: the file name goes into CREATE DATABASE
// as a literal and into the connection as bytes.
QString temporaryTemplate() { return QDir::tempPath() + QStringLiteral("/velocan-db-O'Brien-ü-XXXXXX"); }

Starter person(const QString& famname, const QString& vorname, int gebjahr, int jahr, int genus = 1)
{
    Starter s;
    s.famname = famname;
    s.vorname = vorname;
    s.gebjahr = gebjahr;
    s.jahr = jahr;
    s.genus = genus;
    return s;
}

QStringList column(QSqlDatabase db, const QString& statement)
{
    QStringList values;
    QSqlQuery query(db);
    EXPECT_TRUE(query.exec(statement)) << statement.toStdString();
    while (query.next())
        values << query.value(0).toString().trimmed();
    return values;
}

} // namespace

TEST(StarterDatabaseFiles, MissingFileIsReportedAndAFileThatCannotBeOpenedIsNeverReplaced)
{
    QTemporaryDir dir(temporaryTemplate());
    const QString path = StarterDatabase::defaultPath(dir.path() + QLatin1Char('/'));
    StarterDatabase db(path);

    EXPECT_FALSE(db.CheckDataBase());
    EXPECT_TRUE(db.lastError().contains(QStringLiteral("nicht vorhanden")));
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("Database"))).exists()) << "the folder is made by the check";
    EXPECT_FALSE(QFile::exists(path));

    const QByteArray garbage(4096, 'x');
    ASSERT_TRUE(textfile::writeBytes(path, garbage));
    EXPECT_FALSE(db.CheckDataBase());
    EXPECT_FALSE(db.lastError().isEmpty());
    EXPECT_FALSE(db.CreateDataBase());
    EXPECT_TRUE(db.lastError().contains(QStringLiteral("nicht überschrieben")));
    QByteArray after;
    ASSERT_TRUE(textfile::readBytes(path, after));
    EXPECT_EQ(after, garbage);
}

TEST(StarterDatabaseFiles, LoginComesFromTheDatenbankSectionWithDefaults)
{
    QTemporaryDir dir;
    IniFile ini(dir.filePath(QStringLiteral("Velocan.Ini")));
    DatabaseLogin login = DatabaseLogin::read(Settings(ini.path()));
    EXPECT_EQ(login.user, QStringLiteral("SYSDBA"));
    EXPECT_EQ(login.password, QStringLiteral("masterkey"));
    ASSERT_TRUE(ini.writeString(QStringLiteral("Datenbank"), QStringLiteral("Benutzer"), QStringLiteral("LAUF")));
    ASSERT_TRUE(ini.writeString(QStringLiteral("Datenbank"), QStringLiteral("Passwort"), QStringLiteral("ge'heim")));
    login = DatabaseLogin::read(Settings(ini.path()));
    EXPECT_EQ(login.user, QStringLiteral("LAUF"));
    EXPECT_EQ(login.password, QStringLiteral("ge'heim"));
}

// One database file for the suite: creating it takes most of the time.
class StarterDatabaseTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = std::make_unique<QTemporaryDir>(temporaryTemplate());
        s_db = std::make_unique<StarterDatabase>(StarterDatabase::defaultPath(s_dir->path() + QLatin1Char('/')));
        s_created = s_db->CreateDataBase();
        if (s_created)
            s_created = s_db->SelectStarter() && s_db->SelectVerein();
    }
    static void TearDownTestSuite()
    {
        s_db.reset();
        s_dir.reset();
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_created) << s_db->lastError().toStdString();
        QSqlQuery query(s_db->connection());
        ASSERT_TRUE(query.exec(QStringLiteral("DELETE FROM starter")));
        ASSERT_TRUE(query.exec(QStringLiteral("DELETE FROM verein")));
    }

    static StarterDatabase& db() { return *s_db; }

    static inline std::unique_ptr<QTemporaryDir> s_dir;
    static inline std::unique_ptr<StarterDatabase> s_db;
    static inline bool s_created = false;
};

TEST_F(StarterDatabaseTest, CreatesBothTablesWithTheirColumnsKeysAndGenerators)
{
    const QString fields = QStringLiteral("SELECT RDB$FIELD_NAME FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = "
                                          "'%1' ORDER BY RDB$FIELD_POSITION");
    EXPECT_EQ(column(db().connection(), fields.arg(QStringLiteral("STARTER"))),
        QStringList({ "ID", "famname", "vorname", "gebjahr", "verein", "genus", "jahr", "LKZ", "bundesland", "PLZ",
            "ort", "strasse", "kontakt" }));
    EXPECT_EQ(column(db().connection(), fields.arg(QStringLiteral("VEREIN"))),
        QStringList({ "ID", "verein1", "verein2", "strasse", "PLZ", "ort" }));
    EXPECT_EQ(column(db().connection(),
                  QStringLiteral("SELECT RDB$CONSTRAINT_NAME FROM RDB$RELATION_CONSTRAINTS WHERE "
                                 "RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' ORDER BY 1")),
        QStringList({ "PK_STARTER", "PK_VEREIN" }));
    EXPECT_EQ(column(db().connection(),
                  QStringLiteral("SELECT RDB$GENERATOR_NAME FROM RDB$GENERATORS WHERE RDB$SYSTEM_FLAG = 0 "
                                 "ORDER BY 1")),
        QStringList({ "GEN_STARTER", "GEN_VEREIN" }));

    // A second connection in the same process, as a window's own check would open one.
    StarterDatabase second(db().path());
    EXPECT_TRUE(second.CheckDataBase()) << second.lastError().toStdString();
    EXPECT_TRUE(second.SelectStarter());
    second.close();
    EXPECT_FALSE(second.isOpen());
    EXPECT_TRUE(db().isOpen());
}

TEST_F(StarterDatabaseTest, PersonsWithApostrophesAndUmlautsRoundTripAndKeepTheirIdentity)
{
    Starter obrien = person(QStringLiteral("O'Brien"), QStringLiteral("Seán"), 1980, 2024);
    obrien.verein = QStringLiteral("LG \"Süd\"; Köln");
    obrien.LKZ = QStringLiteral("IRL");
    obrien.bundesland = 9;
    obrien.PLZ = QStringLiteral("50667");
    obrien.ort = QStringLiteral("Köln");
    obrien.strasse = QStringLiteral("Hohe Straße 1");
    obrien.kontakt = QStringLiteral("0171 1234567");
    const Starter mueller = person(QStringLiteral("Müller-Lüdenscheid"), QStringLiteral("\"Jürgen\""), 1975, 2024);
    ASSERT_TRUE(db().storeStarter(obrien)) << db().lastError().toStdString();
    ASSERT_TRUE(db().storeStarter(mueller)) << db().lastError().toStdString();

    ASSERT_TRUE(db().SelectStarter());
    QSqlQueryModel& list = db().starterList();
    ASSERT_EQ(list.rowCount(), 2);
    EXPECT_EQ(list.record(0).value(QStringLiteral("famname")).toString(), mueller.famname);
    EXPECT_EQ(list.record(0).value(QStringLiteral("vorname")).toString(), mueller.vorname);
    const QSqlRecord row = list.record(1);
    EXPECT_EQ(row.value(QStringLiteral("famname")).toString(), obrien.famname);
    EXPECT_EQ(row.value(QStringLiteral("verein")).toString(), obrien.verein);
    EXPECT_EQ(row.value(QStringLiteral("ort")).toString(), obrien.ort);
    EXPECT_EQ(row.value(QStringLiteral("strasse")).toString(), obrien.strasse);
    EXPECT_EQ(row.value(QStringLiteral("bundesland")).toInt(), 9);

    // The identity ignores case; registering again in a later year updates the same row,
    // even when typed in another case (an exact-case update would change nothing).
    const std::optional<Starter> found
        = db().findStarter(QStringLiteral("MÜLLER-LÜDENSCHEID"), QStringLiteral("\"jürgen\""), 1975);
    ASSERT_TRUE(found.has_value()) << db().lastError().toStdString();
    EXPECT_EQ(found->famname, mueller.famname);
    EXPECT_FALSE(db().findStarter(mueller.famname, mueller.vorname, 1976).has_value());
    ASSERT_TRUE(db().storeStarter(person(QStringLiteral("o'brien"), QStringLiteral("SEÁN"), 1980, 2026)));
    std::optional<Starter> again = db().findStarter(obrien.famname, obrien.vorname, 1980);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->jahr, 2026);
    EXPECT_EQ(again->ID, db().findStarter(QStringLiteral("O'BRIEN"), QStringLiteral("seán"), 1980)->ID);
    // A corrected year of birth finds the person by the old year.
    ASSERT_TRUE(db().storeStarter(person(mueller.famname, mueller.vorname, 1974, 2026), 1975));
    EXPECT_TRUE(db().findStarter(mueller.famname, mueller.vorname, 1974).has_value());
    EXPECT_FALSE(db().findStarter(mueller.famname, mueller.vorname, 1975).has_value());
    ASSERT_TRUE(db().SelectStarter());
    EXPECT_EQ(db().starterList().rowCount(), 2);

    // The sex of a first name, as the entry window and the data maintenance use it.
    EXPECT_EQ(db().genusOfVorname(QStringLiteral("\"Jürgen\"")), 1);
    EXPECT_FALSE(db().genusOfVorname(QStringLiteral("Niemand")).has_value());
    ASSERT_TRUE(db().setGenusForVorname(QStringLiteral("\"Jürgen\""), 0));
    // The registration writes the names as typed last.
    EXPECT_EQ(db().vornameGenusPairs(),
        (QList<QPair<QString, int>> { { QStringLiteral("\"Jürgen\""), 0 }, { QStringLiteral("SEÁN"), 1 } }));

    ASSERT_TRUE(db().deleteStarter(again->ID));
    EXPECT_FALSE(db().findStarter(obrien.famname, obrien.vorname, 1980).has_value());
}

// Names with the letters Windows-1252 has beyond Latin-1: stored as their Windows-1252 bytes (as
// stations of earlier versions store them, so a database file reads the same on every station),
// read back as typed, and found again in any case, also where UPPER alone would not fold ("š",
// "ž", "œ").
TEST_F(StarterDatabaseTest, WindowsLettersAreStoredAsTheirBytesReadBackAndFoundInAnyCase)
{
    const QString names[] = {
        QStringLiteral("Žák"), QStringLiteral("Šimon"), QStringLiteral("Œuvre"), QStringLiteral("€uro"),
        QStringLiteral("„Zitat“"), QStringLiteral("Gedanken–strich"), QStringLiteral("Müller"),
        QStringLiteral("O'Neill-Paško"), QStringLiteral("Ÿvonne-Haÿ"),
        QString(40, QChar(u'ž')), // the full column width: 40 bytes in the file, 80 in UTF-8
    };
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        Starter starter = person(name, name, 1990, 2026);
        starter.verein = name;
        starter.ort = name;
        ASSERT_TRUE(db().storeStarter(starter)) << db().lastError().toStdString();

        const QString bytes
            = QStringLiteral("_ISO8859_1 x'%1'").arg(QString::fromLatin1(windows1252::encode(name).toHex()));
        EXPECT_EQ(
            column(db().connection(),
                QStringLiteral(R"(SELECT COUNT(*) FROM starter WHERE "famname" = %1 AND "verein" = %1)").arg(bytes)),
            QStringList { QStringLiteral("1") });

        const std::optional<Starter> found = db().findStarter(name.toUpper(), name.toLower(), 1990);
        ASSERT_TRUE(found.has_value()) << db().lastError().toStdString();
        EXPECT_EQ(found->famname, name);
        EXPECT_EQ(found->vorname, name);
        EXPECT_EQ(found->verein, name);
        EXPECT_EQ(found->ort, name);
        EXPECT_EQ(db().genusOfVorname(name), 1);
        // Registering again in upper case rewrites the same row.
        ASSERT_TRUE(db().storeStarter(person(name.toUpper(), name, 1990, 2027))) << db().lastError().toStdString();
        EXPECT_EQ(db().findStarter(name, name, 1990)->ID, found->ID);

        bool inserted = false;
        ASSERT_TRUE(db().addVereinIfMissing(name, &inserted)) << db().lastError().toStdString();
        EXPECT_TRUE(inserted);
        ASSERT_TRUE(db().addVereinIfMissing(name.toLower(), &inserted));
        EXPECT_FALSE(inserted);
    }

    // The browsed lists read through the same conversion.
    const auto listed = [](QSqlQueryModel& list, const char* field) {
        QStringList values;
        for (int row = 0; row < list.rowCount(); ++row)
            values << list.record(row).value(QString::fromLatin1(field)).toString();
        values.sort();
        return values;
    };
    QStringList expected(std::begin(names), std::end(names));
    expected.sort();
    ASSERT_TRUE(db().SelectStarter());
    EXPECT_EQ(listed(db().starterList(), "vorname"), expected);
    ASSERT_TRUE(db().SelectVerein());
    EXPECT_EQ(listed(db().vereinList(), "verein1"), expected);
}

// A text with a character outside Windows-1252 cannot be stored: the call fails with a German
// message that names the characters, instead of storing '?' or failing without a word.
TEST_F(StarterDatabaseTest, TextsOutsideWindows1252AreRefusedWithAMessageNamingTheCharacters)
{
    struct Case {
        QString text;
        QStringList refused;
    };
    const Case cases[] = {
        { QStringLiteral("Ǆemal"), { QStringLiteral("Ǆ") } },
        { QStringLiteral("Łódź"), { QStringLiteral("Ł"), QStringLiteral("ź") } }, // "ó" is a Windows-1252 letter
        { QStringLiteral("李娜"), { QStringLiteral("李"), QStringLiteral("娜") } },
        { QStringLiteral("Läufer 🏃"), { QStringLiteral("🏃") } }, // two UTF-16 units, one character
    };
    const QString marker = QStringLiteral("nicht speichern kann: ");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const auto expectRefused = [&](const QString& context) {
            const QString message = db().lastError();
            EXPECT_TRUE(message.startsWith(context)) << message.toStdString();
            const qsizetype at = message.indexOf(marker);
            ASSERT_GE(at, 0) << message.toStdString();
            const QString listed = message.mid(at + marker.size()).section(QLatin1Char('\n'), 0, 0);
            EXPECT_EQ(listed.split(QLatin1Char(' ')), c.refused);
        };
        Starter starter = person(QStringLiteral("Nowak"), QStringLiteral("Anna"), 1990, 2026);
        starter.ort = c.text;
        EXPECT_FALSE(db().storeStarter(starter));
        expectRefused(QStringLiteral("Der Starter konnte nicht gespeichert werden"));
        EXPECT_FALSE(db().insertStarter(person(c.text, QStringLiteral("Anna"), 1990, 2026)));
        expectRefused(QStringLiteral("Der Starter konnte nicht gespeichert werden"));
        bool inserted = true;
        EXPECT_FALSE(db().addVereinIfMissing(c.text, &inserted));
        EXPECT_FALSE(inserted);
        expectRefused(QStringLiteral("Der Verein konnte nicht gespeichert werden"));
        // A lookup cannot tell "not found" by its result alone; the message tells the failure.
        EXPECT_FALSE(db().findStarter(c.text, QStringLiteral("Anna"), 1990).has_value());
        expectRefused(QStringLiteral("Die Starterdatenbank konnte nicht durchsucht werden"));
    }
    EXPECT_FALSE(db().findStarter(QStringLiteral("Nowak"), QStringLiteral("Anna"), 1990).has_value());
    EXPECT_TRUE(db().lastError().isEmpty()) << "nothing was stored, and a call that succeeds clears the message";
    // The refused store rolled its transaction back: the next one works.
    ASSERT_TRUE(db().storeStarter(person(QStringLiteral("Nowak"), QStringLiteral("Anna"), 1990, 2026)))
        << db().lastError().toStdString();
    ASSERT_TRUE(db().SelectStarter());
    EXPECT_EQ(db().starterList().rowCount(), 1);
    ASSERT_TRUE(db().SelectVerein());
    EXPECT_EQ(db().vereinList().rowCount(), 0);
}

// A registration run stores its persons and clubs in one transaction: a refused person keeps none
// of the others, and the next run stores them all, updating a known person in any case.
TEST_F(StarterDatabaseTest, ARunStoresAllPersonsAndClubsOrNone)
{
    ASSERT_TRUE(db().storeStarter(person(QStringLiteral("Nowak"), QStringLiteral("Anna"), 1990, 2025)));
    QList<Starter> run { person(QStringLiteral("NOWAK"), QStringLiteral("anna"), 1990, 2026),
        person(QStringLiteral("Berg"), QStringLiteral("Bernd"), 1985, 2026),
        person(QStringLiteral("Łódź"), QStringLiteral("Ina"), 1982, 2026) };
    const QStringList vereine { QStringLiteral("SV Nord"), QStringLiteral("sv nord"), QString() };
    QList<QPair<int, int>> refusedProgress;
    EXPECT_FALSE(db().storeStarters(run, vereine, [&refusedProgress](int done, int total) {
        refusedProgress.append({ done, total });
    }));
    EXPECT_EQ(refusedProgress, (QList<QPair<int, int>> { { 0, 6 } })) << "a refused run never reports itself complete";
    EXPECT_TRUE(db().lastError().startsWith(QStringLiteral("Die Starter konnten nicht gespeichert werden")));
    ASSERT_TRUE(db().SelectStarter());
    EXPECT_EQ(db().starterList().rowCount(), 1);
    ASSERT_TRUE(db().SelectVerein());
    EXPECT_EQ(db().vereinList().rowCount(), 0);

    run.removeLast();
    // The run reports how far it has come, from none to all persons and clubs.
    QList<QPair<int, int>> progress;
    ASSERT_TRUE(db().storeStarters(run, vereine, [&progress](int done, int total) {
        progress.append({ done, total });
    })) << db().lastError().toStdString();
    EXPECT_EQ(progress, (QList<QPair<int, int>> { { 0, 5 }, { 5, 5 } }));
    ASSERT_TRUE(db().SelectStarter());
    EXPECT_EQ(db().starterList().rowCount(), 2);
    ASSERT_TRUE(db().SelectVerein());
    EXPECT_EQ(db().vereinList().rowCount(), 1);
}

// Rows an earlier version wrote with a year of two digits, or one, are the person's when the
// registration reads them as the year it stores: a registration (one, or a run of them) updates
// them to four digits instead of adding a second row. "25" is 2025 in 2026, so a person born in
// 1925 is another than the row "25" and gets a row of his own.
TEST_F(StarterDatabaseTest, ARowWithATwoDigitYearIsThePersonsRowAndGetsTheFourDigits)
{
    const struct {
        const char* famname;
        int stored;
        int year;
        bool inRun; // stored by a registration run, else by one registration
        QStringList rows; // "gebjahr" of the person's rows afterwards
    } cases[] = {
        { "Greis", 61, 1961, false, { "1961" } },
        { "Null", 0, 2000, false, { "2000" } },
        { "Fuchs", 5, 2005, true, { "2005" } },
        { "Alt", 25, 1925, true, { "25", "1925" } },
    };
    for (const auto& c : cases)
        ASSERT_TRUE(db().insertStarter(person(QString::fromLatin1(c.famname), "Otto", c.stored, 2019)));
    QList<Starter> run;
    for (const auto& c : cases) {
        const Starter registered = person(QString::fromLatin1(c.famname).toUpper(), "otto", c.year, 2026);
        if (c.inRun)
            run << registered;
        else
            ASSERT_TRUE(db().storeStarter(registered)) << db().lastError().toStdString();
    }
    ASSERT_TRUE(db().storeStarters(run, {})) << db().lastError().toStdString();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.famname);
        EXPECT_EQ(column(db().connection(),
                      QStringLiteral(R"(SELECT "gebjahr" FROM starter WHERE UPPER("famname") = '%1' ORDER BY "ID")")
                          .arg(QString::fromLatin1(c.famname).toUpper())),
            c.rows);
    }
}

TEST_F(StarterDatabaseTest, ClubsAreInsertedOnceByNameAndTheirAddressIsStored)
{
    bool inserted = false;
    ASSERT_TRUE(db().addVereinIfMissing(QStringLiteral("TV O'Neill Südstadt"), &inserted));
    EXPECT_TRUE(inserted);
    ASSERT_TRUE(db().addVereinIfMissing(QStringLiteral("tv o'neill SÜDSTADT"), &inserted));
    EXPECT_FALSE(inserted);
    ASSERT_TRUE(db().addVereinIfMissing(QStringLiteral("  "), &inserted));
    EXPECT_FALSE(inserted) << "no nameless club";

    Verein address;
    address.verein1 = QStringLiteral("TV O'Neill Südstadt");
    address.verein2 = QStringLiteral("Abt. Leichtathletik");
    address.strasse = QStringLiteral("Postfach 12");
    address.PLZ = 1067;
    address.ort = QStringLiteral("Dresden");
    ASSERT_TRUE(db().storeVerein(address)) << db().lastError().toStdString();
    address.verein1 = QStringLiteral("LAV \"Blitz\"");
    ASSERT_TRUE(db().storeVerein(address)) << db().lastError().toStdString();

    ASSERT_TRUE(db().SelectVerein());
    QSqlQueryModel& list = db().vereinList();
    ASSERT_EQ(list.rowCount(), 2);
    EXPECT_EQ(list.record(0).value(QStringLiteral("verein1")).toString(), QStringLiteral("LAV \"Blitz\""));
    const QSqlRecord updated = list.record(1);
    EXPECT_EQ(updated.value(QStringLiteral("verein1")).toString(), QStringLiteral("TV O'Neill Südstadt"));
    EXPECT_EQ(updated.value(QStringLiteral("verein2")).toString(), QStringLiteral("Abt. Leichtathletik"));
    EXPECT_EQ(updated.value(QStringLiteral("PLZ")).toInt(), 1067);

    // The club window: an update without a postcode keeps the stored one.
    Verein edited;
    edited.ID = updated.value(QStringLiteral("ID")).toInt();
    edited.verein1 = QStringLiteral("TV O'Neill Südstadt e.V.");
    ASSERT_EQ(db().updateVerein(edited), StarterDatabase::RowChange::Written);
    ASSERT_TRUE(db().SelectVerein());
    EXPECT_EQ(list.record(1).value(QStringLiteral("verein1")).toString(), edited.verein1);
    EXPECT_EQ(list.record(1).value(QStringLiteral("PLZ")).toInt(), 1067);
}

// A row that another program or window deleted meanwhile: a change of it stores nothing and says
// so, instead of reporting a save that changed no row.
TEST_F(StarterDatabaseTest, AChangeOfARowDeletedMeanwhileIsRefusedWithAMessage)
{
    ASSERT_TRUE(db().storeStarter(person(QStringLiteral("Adler"), QStringLiteral("Anna"), 1990, 2024)));
    ASSERT_TRUE(db().addVereinIfMissing(QStringLiteral("SV Alt")));
    ASSERT_TRUE(db().SelectStarter());
    ASSERT_TRUE(db().SelectVerein());
    Starter starter = person(QStringLiteral("Adler"), QStringLiteral("Anne"), 1990, 2024);
    starter.ID = db().starterList().record(0).value(QStringLiteral("ID")).toInt();
    Verein verein;
    verein.ID = db().vereinList().record(0).value(QStringLiteral("ID")).toInt();
    verein.verein1 = QStringLiteral("SV Alt 1900");
    // The maintenance program deletes both, through a connection of its own.
    StarterDatabase wartung(db().path());
    ASSERT_TRUE(wartung.CheckDataBase()) << wartung.lastError().toStdString();
    ASSERT_TRUE(wartung.deleteStarter(starter.ID));
    ASSERT_TRUE(wartung.deleteVerein(verein.ID));
    wartung.close();

    EXPECT_EQ(db().updateStarter(starter), StarterDatabase::RowChange::Missing);
    EXPECT_TRUE(db().lastError().startsWith("Der Starter ist nicht mehr in der Datenbank"))
        << db().lastError().toStdString();
    EXPECT_EQ(db().updateVerein(verein), StarterDatabase::RowChange::Missing);
    EXPECT_TRUE(db().lastError().startsWith("Der Verein ist nicht mehr in der Datenbank"))
        << db().lastError().toStdString();
}

TEST_F(StarterDatabaseTest, PurgeRemovesPersonsLastWrittenBeforeTheLimit)
{
    struct Case {
        int loeschJahre;
        int removed;
        QList<int> kept; // the `jahr` values left over, in 2026
    };
    const Case cases[] = {
        { 3, 2, { 2023, 2024, 2025, 2026 } }, // 2022 and earlier go, 2023 is the boundary and stays
        { 0, 5, { 2026 } }, // only rows written this year stay
        { -1, -1, { 2021, 2022, 2023, 2024, 2025, 2026 } }, // refused: it would remove this year's rows too
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loeschJahre);
        QSqlQuery query(db().connection());
        ASSERT_TRUE(query.exec(QStringLiteral("DELETE FROM starter")));
        for (int jahr = 2021; jahr <= 2026; ++jahr)
            ASSERT_TRUE(db().insertStarter(person(QStringLiteral("D'Läufer"), QString::number(jahr), 1990, jahr)));

        QList<QPair<int, int>> progress;
        const int removed = db().PurgeStarter(2026, c.loeschJahre, [&](int done, int total) {
            progress.append({ done, total });
        });
        EXPECT_EQ(removed, c.removed) << db().lastError().toStdString();

        QList<int> kept;
        for (const QString& jahr : column(db().connection(), QStringLiteral("SELECT \"jahr\" FROM starter ORDER BY 1")))
            kept << jahr.toInt();
        EXPECT_EQ(kept, c.kept);
        if (removed < 0) {
            EXPECT_TRUE(progress.isEmpty());
            EXPECT_FALSE(db().lastError().isEmpty());
            continue;
        }
        QList<QPair<int, int>> expected;
        for (int i = 0; i <= removed; ++i)
            expected.append({ i, removed });
        EXPECT_EQ(progress, expected);
        EXPECT_EQ(db().starterList().rowCount(), kept.size()) << "the list is reopened";
    }
}

TEST_F(StarterDatabaseTest, TwoProcessesUseTheFileAtTheSameTime)
{
    ASSERT_TRUE(db().storeStarter(person(QStringLiteral("O'Brien"), QStringLiteral("Seán"), 1980, 2026)));
    ASSERT_TRUE(db().SelectStarter()); // this process keeps the list open while the other one writes

    QProcess other;
    other.start(QStringLiteral(VELOCAN_DB_SECOND_PROCESS),
        { db().path(), QStringLiteral("o'brien"), QStringLiteral("Seán"), QStringLiteral("1980") });
    ASSERT_TRUE(other.waitForFinished(60000)) << other.errorString().toStdString();
    EXPECT_EQ(other.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(other.exitCode(), 0) << other.readAllStandardError().toStdString();
    EXPECT_EQ(
        QString::fromUtf8(other.readAllStandardOutput()), QStringLiteral("gefunden: Seán O'Brien\ngespeichert\n"));

    EXPECT_TRUE(db().findStarter(QStringLiteral("Zweitprozeß"), QStringLiteral("Anna"), 1990).has_value());
    ASSERT_TRUE(db().SelectStarter());
    EXPECT_EQ(db().starterList().rowCount(), 2);
}
