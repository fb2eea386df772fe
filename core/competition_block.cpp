/*
 * Reads the competition blocks of [Wettbewerbe]. list finds the blocks through eventlines, and
 * read turns one block into a CompetitionBlock by its line numbers within the block. find and
 * first pick a block by name or by position and then pass it to read, so short or cut-off blocks
 * come out the same whichever way they are reached.
 */
#include "core/competition_block.h"
#include "core/digits.h"

namespace velocan::competitionblocks {

namespace el = eventlines;

namespace {

    // The text of a line after its first ';' (empty when it has none).
    QString afterFirstField(const QString& line)
    {
        const qsizetype semi = line.indexOf(u';');
        return semi < 0 ? QString() : line.mid(semi + 1);
    }
} // namespace

QList<el::Block> list(const QStringList& lines)
{
    return el::blocks(lines, el::readingSection(lines, el::Wettbewerbe), el::WettbewerbEnde);
}

QStringList names(const QStringList& lines)
{
    QStringList result;
    for (const el::Block& b : list(lines))
        result.append(lines.at(b.first));
    return result;
}

CompetitionBlock read(const QStringList& lines, const el::Block& b)
{
    CompetitionBlock c;
    c.block = b;
    c.name = lines.at(b.first);
    // A damaged last block without its terminator ends with a content line.
    const int end = lines.at(b.last) == el::WettbewerbEnde ? b.last : b.last + 1;
    const auto line
        = [&](int number) { return b.first + number - 1 < end ? lines.at(b.first + number - 1) : QString(); };

    const QString line2 = line(2);
    c.captureMaskText = el::field(line2, 1);
    c.captureMask = toIntOrNone(c.captureMaskText);
    const QStringList f2 = el::fields(line2);
    if (f2.size() >= 4 && !f2.at(3).isEmpty())
        c.startTime = f2.at(3);
    if (f2.size() >= 5)
        c.relaySize = toIntOrNone(f2.at(4)).value_or(0);
    // An unreadable capture mask counts as 0 here, so lap mode and laps keep 0.
    if (c.captureMask.value_or(0) > 2) {
        c.lapMode = toIntOrNone(f2.value(1)).value_or(0);
        c.laps = toIntOrNone(f2.value(2)).value_or(0);
    }

    // A block without its split line has no split times; a split line's count must be a number.
    const QString rest = afterFirstField(line(3));
    c.splitCount = b.first + 2 < end ? toIntOrNone(el::field(rest, 1)) : std::optional<int>(0);
    const QString tail = afterFirstField(rest);
    // For "0:00:00,0;3;1;Swim;Bike;", tail is "1;Swim;Bike;", so the net mode is 1 and the leg
    // names are "Swim;Bike;". The older "0:00:00,0;3;1" leaves tail "1", which has no ';'.
    if (tail.contains(u';')) {
        c.netMode = toIntOrNone(el::field(tail, 1)).value_or(0);
        c.legNames = afterFirstField(tail);
    } else {
        c.netMode = tail == u"1" ? 1 : 0;
    }

    // Classes start at the fourth line and stop before the terminator, or at the last line of a
    // block that has none.
    for (int i = b.first + 3; i < end; ++i)
        c.admittedClasses.append(lines.at(i));
    return c;
}

std::optional<CompetitionBlock> find(const QStringList& lines, QStringView name)
{
    for (const el::Block& b : list(lines)) {
        if (lines.at(b.first) == name)
            return read(lines, b);
    }
    return std::nullopt;
}

std::optional<CompetitionBlock> first(const QStringList& lines)
{
    const QList<el::Block> all = list(lines);
    if (all.isEmpty())
        return std::nullopt;
    return read(lines, all.first());
}

} // namespace velocan::competitionblocks
