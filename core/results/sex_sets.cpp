#include "core/results/sex_sets.h"

#include "core/event_lines.h"

namespace velocan::results {

namespace {
    void add(SexSets& sets, const QString& klasse, QStringView sex)
    {
        if (sex == u"1")
            sets.male.insert(klasse);
        else if (sex == u"0")
            sets.female.insert(klasse);
    }
} // namespace

SexSets sexSets(const QStringList& wettkampfdatei, const QString& wettbewerb)
{
    SexSets sets;
    const eventlines::Section mapping = eventlines::readingSection(wettkampfdatei, eventlines::Altersklassenmapping);
    if (mapping.valid()) {
        for (const eventlines::Block& block : eventlines::blocks(wettkampfdatei, mapping, eventlines::MappingEnde)) {
            if (wettkampfdatei[block.first] != wettbewerb)
                continue;
            const int end = wettkampfdatei[block.last] == eventlines::MappingEnde ? block.last : block.last + 1;
            for (int i = block.first + 1; i < end; ++i) {
                const QString& line = wettkampfdatei[i];
                add(sets, eventlines::field(line, 1), eventlines::field(line, 2));
            }
            return sets;
        }
    }
    const eventlines::Section klassen = eventlines::readingSection(wettkampfdatei, eventlines::Klassen);
    if (!klassen.valid())
        return sets;
    for (const eventlines::Block& block : eventlines::fixedBlocks(klassen, eventlines::AgeClassBlockSize))
        add(sets, wettkampfdatei[block.first], wettkampfdatei[block.first + 3]);
    return sets;
}

} // namespace velocan::results
