#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

namespace velocan::results {

// The classes that count as male and as female in one competition: from the competition's block
// in [Altersklassenmapping] when it has one, otherwise from every class of [Klassen].
struct SexSets {
    QSet<QString> male;
    QSet<QString> female;
};

SexSets sexSets(const QStringList& wettkampfdatei, const QString& wettbewerb);

} // namespace velocan::results
