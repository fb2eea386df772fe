/*
 * Builds one competition's male and female class sets from the per-class sexes ClassSexTable
 * gives; a class whose sex is neither Male nor Female joins neither set.
 */
#include "core/results/sex_sets.h"

#include "core/class_sex.h"

namespace velocan::results {

SexSets sexSets(const QStringList& wettkampfdatei, const QString& wettbewerb)
{
    SexSets sets;
    const QHash<QString, ClassSex> classes = ClassSexTable(wettkampfdatei).classesOf(wettbewerb);
    for (auto it = classes.cbegin(); it != classes.cend(); ++it) {
        if (it.value() == ClassSex::Male)
            sets.male.insert(it.key());
        else if (it.value() == ClassSex::Female)
            sets.female.insert(it.key());
    }
    return sets;
}

} // namespace velocan::results
