/*
 * Keeps competition and age-class names consistent across the event's sections by walking blocks
 * found with the eventlines helpers. Each reference sits at a fixed line or field of its block and
 * is compared as a whole field. The rename functions make one pass per section. removeCompetition
 * deletes team-scoring blocks, then special scorings through SpecialScorings, then the
 * number-range line, then mapping blocks, looking each section up again after the previous
 * removals. The participant queries scan the "[Teilnehmer]" lines.
 */
#include "registration/definition_references.h"

#include "core/event_lines.h"
#include "registration/special_scorings.h"

namespace velocan::definitionreferences {

namespace el = eventlines;

namespace {
    // Replaces every field from `fromField` on that equals `oldName`.
    void renameFields(QString& line, int fromField, const QString& oldName, const QString& newName)
    {
        // Fields are numbered from 1, so the loop includes `count`. A line with fewer than
        // `fromField` fields is left unchanged.
        const int count = el::fieldCount(line);
        for (int n = fromField; n <= count; ++n) {
            if (el::field(line, n) == oldName)
                el::replaceField(line, n, newName);
        }
    }

    // Fee-rate groups start at the first "Gruppe " line; the three leading lines are no group.
    QList<el::Block> feeGroups(const QStringList& lines)
    {
        const el::Section s = el::section(lines, el::Startgeldsaetze);
        // When no line starts with "Gruppe ", `skip` grows to cover the whole section. The
        // `valid()` test keeps a missing section from being scanned.
        int skip = 0;
        while (s.valid() && s.begin + skip < s.end && !lines.at(s.begin + skip).startsWith(u"Gruppe "))
            ++skip;
        return el::blocks(lines, s, el::GruppeEnde, skip);
    }

    void removeBlocks(QStringList& lines, QList<el::Block> doomed)
    {
        // From the back, so that earlier indexes stay valid.
        for (auto it = doomed.crbegin(); it != doomed.crend(); ++it)
            lines.remove(it->first, it->size());
    }
} // namespace

void renameAgeClass(QStringList& lines, const QString& oldName, const QString& newName)
{
    // Mapping class lines: <new class>;<sex>;<standard class>;... (field 2 is the sex).
    for (const el::Block& b : el::blocks(lines, el::section(lines, el::Altersklassenmapping), el::MappingEnde)) {
        // A mapping block's first line is its competition name and `b.last` its terminator, so
        // only the lines between are class lines. Starting renameFields at field 3 leaves field 2
        // alone even when it equals `oldName`.
        for (int i = b.first + 1; i < b.last; ++i) {
            if (el::field(lines[i], 1) == oldName)
                el::replaceField(lines[i], 1, newName);
            renameFields(lines[i], 3, oldName, newName);
        }
    }
    for (const el::Block& b : feeGroups(lines)) {
        // A fee group's first line is its "Gruppe " line and the second its competition scope line
        // (see renameCompetition), so class lines begin at the third.
        for (int i = b.first + 2; i < b.last; ++i) {
            if (el::field(lines[i], 1) == oldName)
                el::replaceField(lines[i], 1, newName);
        }
    }
    for (const el::Block& b : el::blocks(lines, el::section(lines, el::Wettbewerbe), el::WettbewerbEnde)) {
        // The first three lines of a competition block are its name, attribute and split lines.
        // Each admitted-class line holds one class name, so the whole line is compared.
        for (int i = b.first + 3; i < b.last; ++i) {
            if (lines.at(i) == oldName)
                lines[i] = newName;
        }
    }
    for (const el::Block& b : el::blocks(lines, el::section(lines, el::Sonderwertung), el::SonderwertungEnde)) {
        // The class line is the fourth line of a special-scoring block, after the competition line
        // at `b.first + 2`. A block with no line there before its terminator is skipped.
        if (b.first + 3 < b.last)
            renameFields(lines[b.first + 3], 1, oldName, newName);
    }
    for (const el::Block& b : el::blocks(lines, el::section(lines, el::Mannschaftswertung), el::MannschaftEnde)) {
        // Team-class lines start at the sixth line of a team-scoring block; its first line is the
        // competition name.
        for (int i = b.first + 5; i < b.last; ++i)
            renameFields(lines[i], 1, oldName, newName);
    }
    const el::Section p = el::section(lines, el::Teilnehmer);
    // Putting `p.valid()` in the loop condition makes a missing "[Teilnehmer]" section run zero
    // times.
    for (int i = p.begin; p.valid() && i < p.end; ++i) {
        if (el::field(lines[i], el::FeldAltersklasse) == oldName)
            el::replaceField(lines[i], el::FeldAltersklasse, newName);
    }
}

void renameCompetition(QStringList& lines, const QString& oldName, const QString& newName)
{
    for (const el::Block& b : el::blocks(lines, el::section(lines, el::Altersklassenmapping), el::MappingEnde)) {
        if (lines.at(b.first) == oldName)
            lines[b.first] = newName;
    }
    for (const el::Block& b : feeGroups(lines)) {
        if (b.first + 1 <= b.last && el::field(lines[b.first + 1], 1) == oldName)
            el::replaceField(lines[b.first + 1], 1, newName);
    }
    const el::Section ranges = el::section(lines, el::Nummernkreise);
    // Starting at `begin + 1` skips the flag line. The loop stops at the first match, as
    // firstRange in the saving code also reads only the first range line of a competition.
    for (int i = ranges.begin + 1; ranges.valid() && i < ranges.end; ++i) {
        if (el::field(lines[i], 1) == oldName) {
            el::replaceField(lines[i], 1, newName);
            break;
        }
    }
    for (const el::Block& b : el::blocks(lines, el::section(lines, el::Sonderwertung), el::SonderwertungEnde)) {
        if (b.first + 2 < b.last && el::field(lines[b.first + 2], 1) == oldName)
            el::replaceField(lines[b.first + 2], 1, newName);
    }
    for (const el::Block& b : el::blocks(lines, el::section(lines, el::Mannschaftswertung), el::MannschaftEnde)) {
        if (lines.at(b.first) == oldName)
            lines[b.first] = newName;
    }
    const el::Section p = el::section(lines, el::Teilnehmer);
    for (int i = p.begin; p.valid() && i < p.end; ++i) {
        if (el::field(lines[i], el::FeldWettbewerb) == oldName)
            el::replaceField(lines[i], el::FeldWettbewerb, newName);
    }
}

void removeCompetition(QStringList& lines, const QString& name)
{
    // Back to front through the file, so that each removal leaves the sections before it in place.
    QList<el::Block> doomed;
    for (const el::Block& b : el::blocks(lines, el::section(lines, el::Mannschaftswertung), el::MannschaftEnde)) {
        if (lines.at(b.first) == name)
            doomed.append(b);
    }
    removeBlocks(lines, doomed);

    // Runs between the two block removals on a freshly read copy, so it sees the lines as they are
    // after the team scorings have gone.
    SpecialScorings(lines).removeCompetition(name);

    const el::Section ranges = el::section(lines, el::Nummernkreise);
    for (int i = ranges.begin + 1; ranges.valid() && i < ranges.end; ++i) {
        if (el::field(lines[i], 1) == name) {
            lines.remove(i);
            break;
        }
    }

    doomed.clear();
    // The mapping section is looked up anew here, so its indexes reflect every line already
    // removed above.
    for (const el::Block& b : el::blocks(lines, el::section(lines, el::Altersklassenmapping), el::MappingEnde)) {
        if (lines.at(b.first) == name)
            doomed.append(b);
    }
    removeBlocks(lines, doomed);
}

bool hasParticipant(const QStringList& lines, const QString& competition, const QString& ageClass)
{
    const el::Section p = el::section(lines, el::Teilnehmer);
    // A null `ageClass` (the default) matches any class. An empty but non-null string only matches
    // a participant whose class field is empty.
    for (int i = p.begin; p.valid() && i < p.end; ++i) {
        if (el::field(lines.at(i), el::FeldWettbewerb) == competition
            && (ageClass.isNull() || el::field(lines.at(i), el::FeldAltersklasse) == ageClass))
            return true;
    }
    return false;
}

bool hasParticipantInClass(const QStringList& lines, const QString& ageClass)
{
    const el::Section p = el::section(lines, el::Teilnehmer);
    for (int i = p.begin; p.valid() && i < p.end; ++i) {
        if (el::field(lines.at(i), el::FeldAltersklasse) == ageClass)
            return true;
    }
    return false;
}

} // namespace velocan::definitionreferences
