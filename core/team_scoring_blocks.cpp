/*
 * Reads the "[Mannschaftswertung]" blocks of an event's lines into TeamScoringBlock values, and
 * their team-class lines into TeamClass values. `all` walks the section's blocks and fills each
 * block's fields by their position in the block. `of` and `find` filter that result by
 * competition, parsing every block again on each call. teamClassOf likewise parses the team-class
 * lines again each time it is asked.
 */
#include "core/team_scoring_blocks.h"

#include "core/digits.h"

namespace velocan {

namespace el = eventlines;

namespace {
    // A mode line reads as its number only when that number is below `modes`; "5" against
    // TeamScoringModeCount (5) gives nullopt, which the caller turns into -1.
    std::optional<int> mode(const QString& line, int modes)
    {
        const std::optional<int> value = digitsToInt(line);
        return value && *value < modes ? value : std::nullopt;
    }
} // namespace

TeamClass TeamClass::parse(QStringView line)
{
    TeamClass teamClass;
    QStringList f = el::fields(line);
    // The first field is the team class's name and the rest are its member classes; a line that
    // yields no fields gives an empty name and no classes.
    if (!f.isEmpty())
        teamClass.name = f.takeFirst();
    teamClass.classes = f;
    return teamClass;
}

QString TeamClass::line() const { return name + u';' + el::joinFields(classes); }

QList<TeamClass> TeamScoringBlock::teamClasses() const
{
    QList<TeamClass> list;
    for (const QString& line : teamClassLines)
        list.append(TeamClass::parse(line));
    return list;
}

std::optional<TeamClass> TeamScoringBlock::teamClassOf(const QString& ageClass) const
{
    for (const TeamClass& teamClass : teamClasses()) {
        if (teamClass.admits(ageClass))
            return teamClass;
    }
    return std::nullopt;
}

namespace teamscoringblocks {

    QList<TeamScoringBlock> all(const QStringList& lines)
    {
        QList<TeamScoringBlock> list;
        const el::Section s = el::readingSection(lines, el::Mannschaftswertung);
        for (const el::Block& b : el::blocks(lines, s, el::MannschaftEnde)) {
            TeamScoringBlock block;
            block.block = b;
            block.competition = lines.at(b.first);
            // A block that reaches the section's end without "[-----]" has no terminator line, so
            // its last line is content and the content range runs one line further.
            const bool terminated = lines.at(b.last) == el::MannschaftEnde;
            const int end = terminated ? b.last : b.last + 1; // first line after the block's content
            // Lines past the content read as empty, so a short block takes the default of each
            // missing field; offset 3, the line "1", is never read.
            const auto line
                = [&](int offset) { return b.first + offset < end ? lines.at(b.first + offset) : QString(); };
            block.ageClassMode = mode(line(1), TeamAgeClassMode::Count).value_or(-1);
            block.scoringMode = mode(line(2), TeamScoringModeCount).value_or(-1);
            const QStringList counts = el::fields(line(4));
            block.minimal = digitsToInt(counts.value(0)).value_or(0);
            // A Minimal of "-1" is recognised by its text, apart from whatever value `minimal`
            // read.
            block.minimalIsMaximal = counts.value(0) == u"-1";
            block.maximal = digitsToInt(counts.value(1)).value_or(0);
            // With fewer than three counts the listed maximum falls back to the Maximal just read,
            // e.g. "2;4;" gives maximal 4 and listedMaximum 4.
            block.listedMaximum = digitsToInt(counts.value(2)).value_or(block.maximal);
            block.femaleMinimum = digitsToInt(counts.value(3)).value_or(0);
            // Every line after the counts line, up to the content's end, is a team-class line; it
            // is kept raw and parsed on demand by teamClasses().
            for (int i = b.first + 5; i < end; ++i)
                block.teamClassLines.append(lines.at(i));
            list.append(block);
        }
        return list;
    }

    QList<TeamScoringBlock> of(const QStringList& lines, const QString& competition)
    {
        QList<TeamScoringBlock> list;
        for (const TeamScoringBlock& block : all(lines)) {
            if (block.competition == competition)
                list.append(block);
        }
        return list;
    }

    std::optional<TeamScoringBlock> find(const QStringList& lines, const QString& competition, int n)
    {
        const QList<TeamScoringBlock> blocks = of(lines, competition);
        // n counts from 1; 0, negatives and numbers past the competition's block count give
        // nullopt.
        if (n < 1 || n > blocks.size())
            return std::nullopt;
        return blocks.at(n - 1);
    }

    QString negativeListLine(const QStringList& lines)
    {
        const el::Section s = el::readingSection(lines, el::Negativliste);
        // Only the section's first line is the negative list.
        return s.isEmpty() ? QString() : lines.at(s.begin);
    }

    QStringList negativeListEntries(const QString& line) { return el::fields(line); }

} // namespace teamscoringblocks

} // namespace velocan
