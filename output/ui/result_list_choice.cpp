/*
 * Helpers behind the result-list dialog's lists of choice: selecting every entry of a list widget,
 * reading the selected texts in list order, splitting a team entry into its scoring name and
 * number, and reading the age class names and a named special scoring from the event's lines.
 */
#include "output/ui/result_list_choice.h"

#include "core/event_lines.h"

#include <QListWidget>

namespace velocan::resultlistchoice {

namespace el = eventlines;

void selectAll(QListWidget* liste)
{
    for (int i = 0; i < liste->count(); ++i)
        liste->item(i)->setSelected(true);
}

QStringList selectedTexts(const QListWidget* liste)
{
    QStringList texte;
    for (int i = 0; i < liste->count(); ++i)
        if (liste->item(i)->isSelected())
            texte.append(liste->item(i)->text());
    return texte;
}

std::pair<QString, int> teamEntry(const QString& text)
{
    // "Lauf [2]" gives klammer 4 and mid(6, 1) "2", so {"Lauf", 2}; without " [" or a closing ']',
    // or with a number that is not positive such as "Lauf [0]", the whole text comes back with 1.
    const qsizetype klammer = text.lastIndexOf(QStringLiteral(" ["));
    if (klammer < 0 || !text.endsWith(QLatin1Char(']')))
        return { text, 1 };
    bool ok = false;
    const int n = text.mid(klammer + 2, text.size() - klammer - 3).toInt(&ok);
    return ok && n > 0 ? std::pair { text.left(klammer), n } : std::pair { text, 1 };
}

QStringList classNames(const QStringList& lines)
{
    QStringList namen;
    const el::Section section = el::readingSection(lines, el::Klassen);
    if (section.valid())
        for (const el::Block& b : el::fixedBlocks(section, el::AgeClassBlockSize))
            namen.append(lines.at(b.first));
    return namen;
}

std::optional<SpecialScoringBlock> specialScoring(const QStringList& lines, const QString& name)
{
    // The first block whose Bezeichnung matches wins when names repeat.
    for (const SpecialScoringBlock& b : SpecialScorings::read(lines))
        if (b.Bezeichnung == name)
            return b;
    return std::nullopt;
}

} // namespace velocan::resultlistchoice
