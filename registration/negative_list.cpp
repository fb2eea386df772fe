/*
 * Keeps the entries of the negative-list line in order and converts them between three forms: the
 * stored ';'-terminated line, the list the windows show (a single blank shown as a placeholder)
 * and the event file section. Edits go through add and removeAt. line() then gives the text that
 * write stores after the section header, and merge combines two edits of the same starting line.
 */
#include "registration/negative_list.h"

#include "core/event_lines.h"
#include "core/team_scoring_blocks.h"

namespace velocan {

namespace el = eventlines;

QString NegativeList::blankEntry() { return QStringLiteral("**Leerzeichen**"); }

NegativeList NegativeList::fromLine(const QString& line)
{
    NegativeList list;
    list.m_entries = teamscoringblocks::negativeListEntries(line);
    return list;
}

QString NegativeList::line() const { return el::joinFields(m_entries); }

bool NegativeList::contains(const QString& club) const { return m_entries.contains(club); }

// Only an entry of exactly one blank is replaced; other whitespace entries are shown as they are.
QString NegativeList::shown(const QString& entry) { return entry == u" " ? blankEntry() : entry; }

QString NegativeList::fromShown(const QString& shownEntry)
{
    return shownEntry == blankEntry() ? QStringLiteral(" ") : shownEntry;
}

QStringList NegativeList::shownEntries() const
{
    QStringList list;
    for (const QString& entry : m_entries)
        list.append(shown(entry));
    return list;
}

QString NegativeList::lengthMessage(const QString& typed)
{
    if (typed.size() > MaxEntryLength)
        return QStringLiteral("Die Vereinsbezeichnung darf nicht länger als 40 Zeichen sein.");
    return {};
}

EditResult NegativeList::add(const QString& typed)
{
    // A single blank skips the length and name checks, which would refuse it, and is stored as the
    // blank entry.
    if (typed == u" ") {
        m_entries.append(typed);
        return EditResult::success({}, static_cast<int>(m_entries.size()) - 1);
    }
    if (const QString problem = lengthMessage(typed); !problem.isEmpty())
        return EditResult::refused(problem, EditFocus::Name);
    if (const QString problem = el::checkName(typed); !problem.isEmpty())
        return EditResult::refused(problem, EditFocus::Name);
    // fromShown turns typed placeholder text back into the blank entry, so typing
    // "**Leerzeichen**" adds a blank, not that text.
    m_entries.append(fromShown(typed));
    return EditResult::success({}, static_cast<int>(m_entries.size()) - 1);
}

bool NegativeList::removeAt(int index)
{
    if (index < 0 || index >= m_entries.size())
        return false;
    m_entries.removeAt(index);
    return true;
}

QString NegativeList::read(const QStringList& lines) { return teamscoringblocks::negativeListLine(lines); }

EditResult NegativeList::write(QStringList& lines, const QString& line)
{
    const el::Section s = el::section(lines, el::Negativliste);
    if (!s.valid())
        return EditResult::refused(el::damagedSectionMessage(el::Negativliste));
    // An empty section gets the line inserted right after its header; otherwise the first line
    // after the header is overwritten.
    if (s.isEmpty())
        lines.insert(s.begin, line);
    else
        lines[s.begin] = line;
    return EditResult::success();
}

QString NegativeList::merge(const QString& base, const QString& mine, const QString& theirs)
{
    // When only one side changed, that side's line is returned as text, unparsed.
    if (mine == base)
        return theirs;
    if (theirs == base)
        return mine;
    const QStringList baseEntries = fromLine(base).entries();
    const QStringList theirEntries = fromLine(theirs).entries();
    QStringList result = fromLine(mine).entries();
    // Example: base "A;B;", mine "A;B;C;", theirs "B;D;". Removing A, which theirs dropped, and
    // adding D gives "B;C;D;". removeAll also drops duplicates of a removed entry.
    for (const QString& entry : baseEntries) {
        if (!theirEntries.contains(entry))
            result.removeAll(entry);
    }
    for (const QString& entry : theirEntries) {
        if (!baseEntries.contains(entry) && !result.contains(entry))
            result.append(entry);
    }
    return el::joinFields(result);
}

} // namespace velocan
