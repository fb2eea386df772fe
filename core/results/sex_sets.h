#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

namespace velocan::results {

// The classes that count as male and as female in one competition, by the rule of `classSex`
// (core/class_sex.h); classes of unknown sex are in neither set.
struct SexSets {
    QSet<QString> male;
    QSet<QString> female;
};

SexSets sexSets(const QStringList& wettkampfdatei, const QString& wettbewerb);

} // namespace velocan::results
