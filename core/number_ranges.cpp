/*
 * Finds a competition's row in the "[Nummernkreise]" section and parses its from, to and next
 * numbers, and rewrites a row line with a new next number.
 */
#include "core/number_ranges.h"

#include "core/event_lines.h"

namespace velocan::nummernkreise {

namespace el = eventlines;

namespace {

    std::optional<qint32> number(const QString& text)
    {
        bool ok = false;
        // Surrounding blanks are trimmed first, so " 100 " reads as 100; an empty field reads as
        // no number.
        const qint32 n = text.trimmed().toInt(&ok);
        return ok ? std::optional<qint32>(n) : std::nullopt;
    }

} // namespace

std::optional<Nummernkreiszeile> zeile(const QStringList& lines, const QString& wettbewerb)
{
    const el::Section section = el::readingSection(lines, el::Nummernkreise);
    if (!section.valid())
        return std::nullopt;
    // The first line of the section is the flag line.
    for (int i = section.begin + 1; i < section.end; ++i) {
        const QStringList f = el::fields(lines.at(i));
        if (f.isEmpty() || f.first() != wettbewerb)
            continue;
        // A missing field gives an empty text and so no number.
        const std::optional<qint32> von = number(f.value(1));
        const std::optional<qint32> bis = number(f.value(2));
        // The first row with the competition's name decides: when its from or to is unreadable,
        // later rows with the same name are not looked at.
        if (!von || !bis)
            return std::nullopt;
        Nummernkreiszeile row;
        row.index = i;
        row.von = *von;
        row.bis = *bis;
        const std::optional<qint32> naechste = number(f.value(3));
        row.naechsteGespeichert = naechste.has_value();
        // For "10K;1;100;" the next number is 1 and naechsteGespeichert is false.
        row.naechste = naechste.value_or(*von);
        return row;
    }
    return std::nullopt;
}

QString mitNaechster(const QString& line, qint32 naechste)
{
    QString changed = line;
    // When replaceField manages to set the field, its result is returned as it stands.
    if (el::replaceField(changed, 4, QString::number(naechste)))
        return changed;
    // "10K;1;100;" or "10K;1;100": the fields up to "to" stay, the next number is appended.
    QStringList f = el::fields(line);
    while (f.size() < 3)
        f.append(QString());
    f = f.mid(0, 3);
    // For "10K;1" the fields become "10K", "1", "" and then the next number; any fields after the
    // third are dropped in this path.
    f.append(QString::number(naechste));
    return el::joinFields(f);
}

} // namespace velocan::nummernkreise
