#include "core/class_sex.h"

#include "core/event_lines.h"

namespace velocan {

namespace {

    namespace el = eventlines;

    ClassSex fromSexText(QStringView text)
    {
        if (text == u"1")
            return ClassSex::Male;
        if (text == u"0")
            return ClassSex::Female;
        return ClassSex::Unknown;
    }

} // namespace

ClassSexTable::ClassSexTable(const QStringList& wettkampfdatei)
{
    const el::Section mapping = el::readingSection(wettkampfdatei, el::Altersklassenmapping);
    if (mapping.valid()) {
        for (const el::Block& b : el::blocks(wettkampfdatei, mapping, el::MappingEnde)) {
            const QString& competition = wettkampfdatei.at(b.first);
            // A competition named twice keeps its first block, as a scan from the top would.
            if (m_mapping.contains(competition))
                continue;
            QHash<QString, ClassSex>& classes = m_mapping[competition];
            for (int i = b.first + 1; i <= b.last; ++i) {
                const QString& line = wettkampfdatei.at(i);
                if (line == el::MappingEnde)
                    break;
                const QString klasse = el::field(line, 1);
                if (!classes.contains(klasse))
                    classes.insert(klasse, fromSexText(el::field(line, 2)));
            }
        }
    }
    for (const el::Block& b : el::fixedBlocks(el::readingSection(wettkampfdatei, el::Klassen), el::AgeClassBlockSize)) {
        const QString& klasse = wettkampfdatei.at(b.first);
        if (!m_classes.contains(klasse))
            m_classes.insert(klasse, fromSexText(wettkampfdatei.at(b.first + 3)));
    }
}

ClassSex ClassSexTable::sexOf(const QString& wettbewerb, const QString& altersklasse) const
{
    const auto mapped = m_mapping.constFind(wettbewerb);
    if (mapped != m_mapping.cend()) {
        const auto sex = mapped->constFind(altersklasse);
        if (sex != mapped->cend())
            return *sex;
    }
    return m_classes.value(altersklasse, ClassSex::Unknown);
}

QHash<QString, ClassSex> ClassSexTable::classesOf(const QString& wettbewerb) const
{
    // A competition with a mapping block places exactly the classes of that block: a class of
    // [Klassen] that the block does not name is no class of that competition's lists.
    const auto mapped = m_mapping.constFind(wettbewerb);
    return mapped != m_mapping.cend() ? *mapped : m_classes;
}

ClassSex classSex(const QStringList& wettkampfdatei, const QString& wettbewerb, const QString& altersklasse)
{
    // Scans only the header sections instead of building the table: lists ask this for every
    // participant of an event of many thousands.
    const el::Section mapping = el::readingSection(wettkampfdatei, el::Altersklassenmapping);
    if (mapping.valid()) {
        for (const el::Block& b : el::blocks(wettkampfdatei, mapping, el::MappingEnde)) {
            if (wettkampfdatei.at(b.first) != wettbewerb)
                continue;
            for (int i = b.first + 1; i <= b.last; ++i) {
                const QString& line = wettkampfdatei.at(i);
                if (line == el::MappingEnde)
                    break;
                if (el::field(line, 1) == altersklasse)
                    return fromSexText(el::field(line, 2));
            }
            break; // the first block of a competition counts
        }
    }
    for (const el::Block& b : el::fixedBlocks(el::readingSection(wettkampfdatei, el::Klassen), el::AgeClassBlockSize)) {
        if (wettkampfdatei.at(b.first) == altersklasse)
            return fromSexText(wettkampfdatei.at(b.first + 3));
    }
    return ClassSex::Unknown;
}

} // namespace velocan
