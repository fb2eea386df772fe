#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

namespace velocan::results {

// The classes that count as male and as female in one competition's result list: the
// competition's mapping block when it has one, else [Klassen] (ClassSexTable::classesOf);
// classes of unknown sex, and classes a mapping block does not name, are in neither set.
struct SexSets {
    QSet<QString> male;
    QSet<QString> female;
};

SexSets sexSets(const QStringList& wettkampfdatei, const QString& wettbewerb);

} // namespace velocan::results
