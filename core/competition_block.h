#pragma once

#include "core/event_lines.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace velocan {

// One competition block of "[Wettbewerbe]" as every reader of the event file sees it:
//   line 1   the name;
//   line 2   "capture mask;lap mode;laps;start time;relay size;";
//   line 3   "0:00:00,0;split count;net mode;" followed by the leg names, each ended by ';';
//   then     the admitted age classes, one per line, up to "[----------]".
// Older files hold shorter lines, and they read the same everywhere: a line 2 without ';' is the
// capture mask alone, missing fields of line 2 keep their defaults; a line 3 without ';' after the
// net mode is the older form, whose net mode is 1 when that rest is "1" and 0 otherwise, with no leg
// names; a block without line 3 has no split times. Numbers that are not integers read as 0, except
// the capture mask and the split count: their callers decide what an unreadable value means.
// The section is read as far as a damaged or cut-off file still holds it
// (eventlines::readingSection); whoever adds or removes lines checks the section first.
struct CompetitionBlock {
    eventlines::Block block; // from the name line to the terminator
    QString name;
    QString captureMaskText; // line 2 up to its first ';' (the whole line when it has none)
    std::optional<int> captureMask;
    int lapMode = 0; // read for capture masks above 2 only (lap ranking), else 0
    int laps = 0;
    QString startTime = QStringLiteral("00:00"); // also when the field is there but empty
    int relaySize = 0;
    std::optional<int> splitCount;
    int netMode = 0;
    QString legNames; // each followed by ';'
    QStringList admittedClasses;
};

namespace competitionblocks {

    // The blocks of "[Wettbewerbe]" in file order; none when the section header is missing.
    QList<eventlines::Block> list(const QStringList& lines);
    // The names of all competitions, in file order.
    QStringList names(const QStringList& lines);

    CompetitionBlock read(const QStringList& lines, const eventlines::Block& block);
    // The first block whose name line equals `name` (exactly; case and blanks count).
    std::optional<CompetitionBlock> find(const QStringList& lines, QStringView name);
    std::optional<CompetitionBlock> first(const QStringList& lines);

} // namespace competitionblocks
} // namespace velocan
