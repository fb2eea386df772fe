// The main program on the database file that wartung has open: reads the sex of every starter
// with the first name given, then updates those rows itself (which waits, or fails, while another
// program holds them in an open transaction) and reports both on standard output.
//
//   maintenance_main_program_stand_in <database file> <first name>
#include "core/starter_database.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <algorithm>
#include <cstdio>

using namespace velocan;

namespace {

int fail(const QString& message)
{
    std::fputs(message.toUtf8().constData(), stderr);
    std::fputc('\n', stderr);
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3)
        return fail(QStringLiteral("Aufruf: maintenance_main_program_stand_in <Datei> <Vorname>"));
    StarterDatabase db(args.at(1));
    if (!db.open())
        return fail(db.lastError());
    const QString vorname = StarterDatabase::toDatabase(args.at(2)).value_or(QString());

    QSqlDatabase connection = db.connection();
    QStringList genus;
    {
        QSqlQuery query(connection);
        query.prepare(QStringLiteral(R"(SELECT "genus" FROM starter WHERE "vorname" = ?)"));
        query.addBindValue(vorname);
        if (!query.exec())
            return fail(query.lastError().text());
        while (query.next())
            genus << query.value(0).toString();
    }
    std::sort(genus.begin(), genus.end());
    std::printf("genus %s\n", genus.join(u',').toUtf8().constData());

    if (!connection.transaction())
        return fail(connection.lastError().text());
    {
        QSqlQuery update(connection);
        update.prepare(QStringLiteral(R"(UPDATE starter SET "jahr" = "jahr" + 1 WHERE "vorname" = ?)"));
        update.addBindValue(vorname);
        if (!update.exec())
            return fail(update.lastError().text());
    }
    if (!connection.commit())
        return fail(connection.lastError().text());
    std::printf("aktualisiert\n");
    return 0;
}
