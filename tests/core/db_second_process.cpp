// A second program on the same database file, run by the tests while they hold a connection of
// their own: it reads the person named on the command line, stores a person of its own and
// reports both on standard output.
//
//   db_second_process <database file> <family name> <first name> <year of birth>
#include "core/starter_database.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

using namespace velocan;

namespace {

void print(FILE* stream, const QString& line)
{
    std::fputs(line.toUtf8().constData(), stream);
    std::fputc('\n', stream);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 5) {
        print(stderr, QStringLiteral("Aufruf: db_second_process <Datei> <Familienname> <Vorname> <Geburtsjahr>"));
        return 2;
    }
    StarterDatabase db(args.at(1));
    if (!db.CheckDataBase()) {
        print(stderr, db.lastError());
        return 1;
    }
    const std::optional<Starter> found = db.findStarter(args.at(2), args.at(3), args.at(4).toInt());
    print(stdout,
        found ? QStringLiteral("gefunden: %1 %2").arg(found->vorname, found->famname)
              : QStringLiteral("nicht gefunden"));

    Starter own;
    own.famname = QStringLiteral("Zweitprozeß");
    own.vorname = QStringLiteral("Anna");
    own.gebjahr = 1990;
    own.genus = 0;
    own.jahr = 2026;
    if (!db.storeStarter(own)) {
        print(stderr, db.lastError());
        return 1;
    }
    print(stdout, QStringLiteral("gespeichert"));
    return 0;
}
