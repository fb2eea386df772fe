/*
 * Builds age, club and competition figures from the participant section of an event file. The
 * constructor parses each non-empty participant line once into a Participant and keeps one copy
 * ordered by year and one ordered by club. It also collects the first line of each competition
 * block. The three statistic methods only filter and count those copies and never read the file
 * again. The age statistic marks the oldest and youngest dated rows, the club statistic counts per
 * exact club text and orders by count, and the competition statistic sums entries, finishers and
 * certificate counters per competition name.
 */
#include "output/statistics/event_statistics.h"

#include "core/event_lines.h"
#include "core/teilnehmerzeile.h"

#include <QCollator>
#include <QHash>

#include <algorithm>

namespace velocan::statistics {

namespace {

    namespace el = eventlines;

    // Positions of the fields read from a participant line with el::field; the competition and
    // age-class positions come from eventlines.
    constexpr int FeldVorname = 2;
    constexpr int FeldName = 3;
    constexpr int FeldVerein = 4;
    constexpr int FeldGeburtsjahr = 5;
    constexpr int FeldLeistung = 8;
    constexpr int FeldUrkundenzaehler = 11;

    // Texts ordered as the lists of the program order them: case-insensitive, by the locale.
    QCollator textOrder()
    {
        // A default collator follows the default locale; with case switched off, texts that differ
        // only in case tie and fall through to the next criterion of a sort.
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        return collator;
    }

    QString yearOf(const QString& line)
    {
        // A line that ends before the year field gets kNoYear; a line that has the field but
        // leaves it empty keeps an empty year.
        if (el::fieldCount(line) < FeldGeburtsjahr)
            return kNoYear.toString();
        const QString year = el::field(line, FeldGeburtsjahr);
        // Two-digit years are read as 19xx, so "85" becomes "1985"; a year of any other length is
        // kept unchanged.
        return year.size() == 2 ? QStringLiteral("19") + year : year;
    }

    QString clubOf(const QString& line)
    {
        const QString club = el::field(line, FeldVerein);
        // An empty club and the literal "Volkssport" both become kNoClub, so they are counted as
        // one club.
        return club.isEmpty() || club == u"Volkssport" ? kNoClub.toString() : club;
    }

    QString indented(const QString& text) { return QStringLiteral("  ") + text; }

} // namespace

QString noParticipantsMessage()
{
    return QStringLiteral("Eine Statistik kann noch nicht erstellt werden, da für den aktuellen\n"
                          "Wettkampf noch keine Teilnehmer erfasst wurden !");
}

// When the section is not valid the loop does not run and the result is false; empty lines inside
// the section do not count.
bool hasParticipants(const QStringList& wettkampfdatei)
{
    const el::Section section = el::readingSection(wettkampfdatei, el::Teilnehmer);
    for (int i = section.begin; section.valid() && i < section.end; ++i) {
        if (!wettkampfdatei.at(i).isEmpty())
            return true;
    }
    return false;
}

// An empty performance and the no-result marker both count as not finished.
bool Participant::finished() const { return !performance.isEmpty() && performance != kNoResult; }

EventStatistics::EventStatistics(const QStringList& wettkampfdatei)
{
    // The sex is looked up per competition and age class in the class table, not read from the
    // participant line.
    const ClassSexTable sexes(wettkampfdatei);
    const el::Section section = el::readingSection(wettkampfdatei, el::Teilnehmer);
    for (int i = section.begin; section.valid() && i < section.end; ++i) {
        const QString& line = wettkampfdatei.at(i);
        if (line.isEmpty())
            continue;
        Participant p;
        p.line = line;
        p.year = yearOf(line);
        p.club = clubOf(line);
        p.firstName = el::field(line, FeldVorname);
        p.name = el::field(line, FeldName);
        p.competition = el::field(line, el::FeldWettbewerb);
        p.performance = el::field(line, FeldLeistung);
        p.certificateCounter = el::field(line, FeldUrkundenzaehler);
        p.sex = sexes.sexOf(p.competition, el::field(line, el::FeldAltersklasse));
        m_byAge.append(p);
    }
    // The club copy starts from the same file-ordered list, so both sorts begin from identical
    // input.
    m_byClub = m_byAge;

    // By year (club), then by the whole line, so that equal years keep the order of their lines.
    // Compared as two texts rather than as one "<year>;<line>": a collator may pass over the ";",
    // and an empty year would then sort by the line's start number among the years.
    const QCollator order = textOrder();
    // Sorts stably by the key first and by the whole line second, so two participants keep their
    // input order only when both key and line collate equal.
    const auto sortBy = [&order](QList<Participant>& list, auto key) {
        std::stable_sort(list.begin(), list.end(), [&order, &key](const Participant& a, const Participant& b) {
            const int byKey = order.compare(key(a), key(b));
            return byKey != 0 ? byKey < 0 : order.compare(a.line, b.line) < 0;
        });
    };
    sortBy(m_byAge, [](const Participant& p) -> const QString& { return p.year; });
    sortBy(m_byClub, [](const Participant& p) -> const QString& { return p.club; });

    const el::Section competitions = el::readingSection(wettkampfdatei, el::Wettbewerbe);
    // Each competition block contributes its first line, which later serves as the competition
    // name; a repeated name is kept as a second entry.
    for (const el::Block& b : el::blocks(wettkampfdatei, competitions, el::WettbewerbEnde))
        m_competitions.append(wettkampfdatei.at(b.first));
}

AgeStatistic EventStatistics::ageStatistic(const QString& competition, SexFilter sex, const QString& boxText) const
{
    // All and Unknown both map to ClassSex::Unknown, but All skips the sex test below, so only
    // Unknown actually filters on it.
    const ClassSex wanted = sex == SexFilter::Female ? ClassSex::Female
        : sex == SexFilter::Male                     ? ClassSex::Male
                                                     : ClassSex::Unknown;
    AgeStatistic result;
    for (const Participant& p : m_byAge) {
        if (sex != SexFilter::All && p.sex != wanted)
            continue;
        if (!competition.isEmpty() && p.competition != competition)
            continue;
        // An empty year is shown as kNoYear too, so the year column is never blank and the marker
        // test below treats it as undated.
        const QString year = p.year.isEmpty() ? kNoYear.toString() : p.year;
        result.rows.append({ QString(), indented(p.name), indented(p.firstName), indented(p.club), indented(year),
            indented(p.competition) });
    }

    const bool female = sex == SexFilter::Female;
    // Column 4 is the year; because rows follow byAge order, the first row with a year is the
    // oldest participant.
    const auto hasYear = [](const QStringList& row) { return row.at(4) != indented(kNoYear.toString()); };
    const auto oldest = std::find_if(result.rows.begin(), result.rows.end(), hasYear);
    if (oldest != result.rows.end())
        (*oldest)[0] = female ? QStringLiteral("  Älteste TN") : QStringLiteral("  Ältester TN");
    // Only the last row can be marked youngest, and only when it is dated; a single dated row gets
    // the youngest marker over the oldest one.
    if (!result.rows.isEmpty() && hasYear(result.rows.last()))
        result.rows.last()[0] = female ? QStringLiteral("  Jüngste TN") : QStringLiteral("  Jüngster TN");

    result.countText = boxText + QStringLiteral(": %1 Teilnehmer").arg(result.rows.size());
    // The total counts every participant of the event, whatever the competition and sex filters.
    result.totalText = QStringLiteral("Gesamtzahl Teilnehmer: %1").arg(participantCount());
    return result;
}

ClubStatistic EventStatistics::clubStatistic(const QString& competition, bool finishersOnly) const
{
    // Counted per exact club text: lines of clubs that differ only in case may interleave in the
    // case-insensitive order and must still give one row per club.
    ClubStatistic result;
    // Maps the exact club text to its row index, so each distinct text gets exactly one row in
    // first-seen byClub order.
    QHash<QString, qsizetype> rowOf;
    for (const Participant& p : m_byClub) {
        if (finishersOnly && !p.finished())
            continue;
        if (!competition.isEmpty() && p.competition != competition)
            continue;
        const auto found = rowOf.constFind(p.club);
        if (found != rowOf.cend()) {
            ++result.rows[*found].count;
            continue;
        }
        rowOf.insert(p.club, result.rows.size());
        result.rows.append({ p.club, 1 });
    }
    // sortByCount is stable, so clubs with equal counts keep the collated club order they had from
    // m_byClub.
    sortByCount(result.rows);
    result.countText = QStringLiteral("Anzahl der Sportvereine: %1").arg(result.rows.size());
    return result;
}

CompetitionStatistic EventStatistics::competitionStatistic() const
{
    CompetitionStatistic result;
    QHash<QString, qsizetype> rowOf;
    // Every name gets a row, including a repeated one, but rowOf keeps only the first index, so
    // only that first row is filled below.
    for (const QString& name : m_competitions) {
        if (!rowOf.contains(name))
            rowOf.insert(name, result.rows.size());
        result.rows.append({ name });
    }
    for (const Participant& p : m_byAge) {
        const auto found = rowOf.constFind(p.competition);
        // Participants whose competition is not in the list are skipped entirely.
        if (found == rowOf.cend())
            continue;
        CompetitionFigures& row = result.rows[*found];
        // Participants of unknown sex add only to unknownSexEntries; their finishing and
        // certificates are not counted.
        if (p.sex == ClassSex::Unknown) {
            ++row.unknownSexEntries;
            continue;
        }
        const bool male = p.sex == ClassSex::Male;
        ++(male ? row.maleEntries : row.femaleEntries);
        if (p.finished())
            ++(male ? row.maleFinishers : row.femaleFinishers);
        bool ok = false;
        // A counter that is not a number, an empty one included, adds nothing to certificates.
        const int counter = p.certificateCounter.toInt(&ok);
        if (ok)
            row.certificates += counter;
    }
    // A competition named twice shows its figures in its first row, as a scan by name would.
    for (const CompetitionFigures& row : std::as_const(result.rows)) {
        result.totals.maleEntries += row.maleEntries;
        result.totals.maleFinishers += row.maleFinishers;
        result.totals.femaleEntries += row.femaleEntries;
        result.totals.femaleFinishers += row.femaleFinishers;
        result.totals.certificates += row.certificates;
        result.totals.unknownSexEntries += row.unknownSexEntries;
    }
    return result;
}

void sortByClub(QList<ClubCount>& rows)
{
    const QCollator order = textOrder();
    // Clubs that differ only in case collate equal and keep their current relative order.
    std::stable_sort(rows.begin(), rows.end(),
        [&order](const ClubCount& a, const ClubCount& b) { return order.compare(a.club, b.club) < 0; });
}

void sortByCount(QList<ClubCount>& rows)
{
    std::stable_sort(
        rows.begin(), rows.end(), [](const ClubCount& a, const ClubCount& b) { return a.count > b.count; });
}

// Right-aligned in width three: 7 gives "  7" followed by six blanks.
QString clubCountText(int count) { return QStringLiteral("%1      ").arg(count, 3); }

// 5 becomes "5" followed by four blanks.
QString figureText(int value) { return QString::number(value) + QStringLiteral("    "); }

} // namespace velocan::statistics
