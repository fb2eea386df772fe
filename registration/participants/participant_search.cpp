/*
 * Finds the participant lines of an event's line list that match one criterion and orders the hits
 * for the result grid. search locates the "[Teilnehmer]" header, walks the lines up to "[Ende]",
 * tests one field per line with matches and turns each match into a Hit with hitOf. cell and cells
 * map a Hit onto the grid's columns. sortByColumn and sortRows share the comparison less, so hits
 * and text rows order the same way.
 */
#include "registration/participants/participant_search.h"

#include "core/event_lines.h"

#include <algorithm>

namespace velocan::participantsearch {

namespace el = eventlines;

namespace {

    // Field numbers here count from 1 (Startnummer is 1), while hitOf indexes the split field list
    // from 0.
    int criterionField(Criterion criterion)
    {
        switch (criterion) {
        case Criterion::Startnummer:
            return 1;
        case Criterion::Name:
            return 3;
        case Criterion::Vorname:
            return 2;
        case Criterion::Verein:
            return 4;
        }
        // Reached only for a value outside the enumerators the switch names.
        return 1;
    }

    bool matches(const QString& line, Criterion criterion, const QString& text, const QString& lowerText)
    {
        const QString value = el::field(line, criterionField(criterion));
        if (criterion == Criterion::Startnummer)
            return value == text; // whole text: 7 finds 7, not 17 or 70
        return value.toLower().contains(lowerText);
    }

    Hit hitOf(const QString& line)
    {
        const QStringList f = el::fields(line);
        Hit hit;
        // The appended blank is trimmed again by numberOf, so "12 " still sorts as 12.
        hit.startnummer = f.value(0) + u' ';
        hit.vorname = f.value(1);
        hit.name = f.value(2);
        hit.verein = f.value(3);
        hit.geburtsjahr = f.value(4);
        hit.wettbewerb = f.value(5);
        hit.altersklasse = f.value(6);
        return hit;
    }

    // A start number cell as its number; a cell that holds none sorts first.
    qlonglong numberOf(const QString& cellText)
    {
        bool ok = false;
        const qlonglong n = cellText.trimmed().toLongLong(&ok);
        // -1 puts a cell that holds no number ahead of every non-negative start number.
        return ok ? n : -1;
    }

    // Start numbers compare by value, so that 9 comes before 10 whatever their lengths; the other
    // columns by their text, without regard to case. The sort is stable, so equal cells keep the
    // order they had.
    bool less(const QString& a, const QString& b, Column column)
    {
        if (column == Column::Startnummer)
            return numberOf(a) < numberOf(b);
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    }

} // namespace

QList<Hit> search(const QStringList& wettkampfdatei, Criterion criterion, const QString& text)
{
    QList<Hit> hits;
    if (text.isEmpty())
        return hits;
    const int header = el::findLine(wettkampfdatei, el::Teilnehmer, 1);
    // An event without a participant section yields no hits rather than scanning the whole file.
    if (header < 0)
        return hits;
    // Lower-cased once here rather than once per line in matches.
    const QString lowerText = text.toLower();
    for (qsizetype i = header + 1; i < wettkampfdatei.size(); ++i) {
        const QString& line = wettkampfdatei.at(i);
        // Without this stop, the lines after the participant section would be searched too.
        if (line == el::Ende)
            break;
        if (matches(line, criterion, text, lowerText))
            hits.append(hitOf(line));
    }
    return hits;
}

QString cell(const Hit& hit, Column column)
{
    switch (column) {
    case Column::Startnummer:
        return hit.startnummer;
    case Column::Name:
        return hit.name;
    case Column::Vorname:
        return hit.vorname;
    case Column::Geburtsjahr:
        return hit.geburtsjahr;
    case Column::Altersklasse:
        return hit.altersklasse;
    case Column::Verein:
        return hit.verein;
    case Column::Wettbewerb:
        return hit.wettbewerb;
    }
    return {};
}

QStringList cells(const Hit& hit)
{
    QStringList row;
    // Relies on the seven enumerators of Column running from 0 to ColumnCount - 1 in grid order.
    for (int c = 0; c < ColumnCount; ++c)
        row.append(cell(hit, static_cast<Column>(c)));
    return row;
}

void sortByColumn(QList<Hit>& hits, Column column)
{
    std::stable_sort(hits.begin(), hits.end(),
        [column](const Hit& a, const Hit& b) { return less(cell(a, column), cell(b, column), column); });
}

void sortRows(QList<QStringList>& rows, Column column)
{
    // The column's enumerator doubles as the cell's index in a row; a row too short for it gives
    // an empty cell through value(), which sorts like any empty text.
    const auto c = static_cast<qsizetype>(column);
    std::stable_sort(rows.begin(), rows.end(),
        [column, c](const QStringList& a, const QStringList& b) { return less(a.value(c), b.value(c), column); });
}

} // namespace velocan::participantsearch
