#include "core/results/stage_queries.h"

#include "core/time_text.h"

#include <optional>

namespace velocan::results {

namespace {

    const QString NoResult = QStringLiteral("99:99:99,99");
    const QString Strecken = QStringLiteral("[Strecken]");
    const QString StreckenEnde = QStringLiteral("[Ende_Strecken]");
    const QString BlockEnde = QStringLiteral("[----]");

    // The last row (below the captions) whose first cell is the start number; the total window
    // writes a participant once, and a later row replaces an earlier one.
    const QStringList* rowOf(const StageGrid& grid, const QString& startnummer)
    {
        const QStringList* found = nullptr;
        for (qsizetype r = 1; r < grid.size(); ++r) {
            if (!grid[r].isEmpty() && grid[r].first() == startnummer)
                found = &grid[r];
        }
        return found;
    }

    QString cell(const QStringList& row, qsizetype spalte)
    {
        return spalte >= 0 && spalte < row.size() ? row[spalte] : QString();
    }

    // Where the [Strecken] section's lines lie: from the line after its head up to, not
    // including, its end line (or the end of the list).
    struct Range {
        qsizetype begin = 0;
        qsizetype end = 0;
    };

    std::optional<Range> streckenSection(const QStringList& lines)
    {
        const qsizetype head = lines.indexOf(Strecken);
        if (head < 0)
            return std::nullopt;
        const qsizetype end = lines.indexOf(StreckenEnde, head + 1);
        return Range { head + 1, end < 0 ? lines.size() : end };
    }

    // The first line of the section equal to `name`.
    std::optional<qsizetype> findInSection(const QStringList& lines, const Range& section, const QString& name)
    {
        for (qsizetype i = section.begin; i < section.end; ++i) {
            if (lines[i] == name)
                return i;
        }
        return std::nullopt;
    }

} // namespace

QString EtappenzeitLesen(const StageGrid& grid, const QString& startnummer, int spalte)
{
    const QStringList* row = rowOf(grid, startnummer);
    if (!row)
        return {};
    const QString text = cell(*row, spalte);
    return text == NoResult ? QStringLiteral("0") : text;
}

QString EtappenGesamtzeit(
    const StageGrid& grid, int anzEtappen, const QString& startnummer, int etappe, bool zeitRunden)
{
    const QStringList* row = rowOf(grid, startnummer);
    if (!row)
        return {};
    if (etappe > 0)
        return cell(*row, anzEtappen + etappe);

    // The net times stand from column anzEtappen + 1 up to the column before the total.
    Laufzeit summe = 0;
    for (qsizetype spalte = anzEtappen + 1; spalte < row->size() - 1; ++spalte) {
        const QString& text = (*row)[spalte];
        // Read before rounding: rounding the no-result time "99:99:99,99" would make a time of it.
        std::optional<Laufzeit> zeit = text.isEmpty() ? std::nullopt : StrToLaufzeit(text);
        if (zeit && zeitRunden)
            zeit = StrToLaufzeit(ZeitAufSekundeRunden(text));
        if (!zeit)
            return {};
        summe += *zeit;
    }
    return LaufzeitFormatieren(summe);
}

QString EtappenstreckeLesen(const QStringList& etapKonfigListe, int n, const QString& name)
{
    const std::optional<Range> section = streckenSection(etapKonfigListe);
    if (!section || n < 1)
        return {};
    const std::optional<qsizetype> nameLine = findInSection(etapKonfigListe, *section, name);
    if (!nameLine)
        return {};
    // The course must still belong to the scoring's block: a block of fewer courses gives none
    // rather than its end mark or the next scoring's name.
    for (qsizetype i = *nameLine + 1; i < section->end && i <= *nameLine + n; ++i) {
        if (etapKonfigListe[i] == BlockEnde)
            return {};
        if (i == *nameLine + n)
            return etapKonfigListe[i];
    }
    return {};
}

QString StreckenblockName(const QStringList& etapKonfigListe, const QString& name)
{
    const std::optional<Range> section = streckenSection(etapKonfigListe);
    if (!section)
        return {};
    const std::optional<qsizetype> found = findInSection(etapKonfigListe, *section, name);
    if (!found)
        return {};
    qsizetype first = *found;
    while (first > section->begin && etapKonfigListe[first - 1] != BlockEnde)
        --first;
    return etapKonfigListe[first];
}

} // namespace velocan::results
