/*
 * Edits the competition blocks of the event's working copy, which it holds by reference, so every
 * change lands directly in the caller's line list. Each block in "[Wettbewerbe]" is a name line,
 * an attribute line, a split line, one line per admitted age class and a terminator, so admitted
 * classes sit at block start + 3. The window first runs checkInput to turn its fields into
 * CompetitionAttributes, then create or change writes them. Edits that write at fixed offsets
 * first confirm with wholeBlock that the block is complete. Renames and removals are carried into
 * the other sections through definitionreferences.
 */
#include "registration/competitions.h"
#include "core/digits.h"

#include "core/competition_block.h"
#include "core/event_lines.h"
#include "core/slot_count.h"
#include "registration/age_classes.h"
#include "registration/definition_references.h"

#include <QRegularExpression>

namespace velocan {

namespace el = eventlines;

namespace {

    // Text that is not a whole number counts as 0, so an empty or non-numeric count fails the "<=
    // 0" checks below.
    int intOrZero(const QString& text) { return toIntOrNone(text).value_or(0); }
} // namespace

Competitions::Competitions(QStringList& veranstaltungsdaten)
    : m_lines(veranstaltungsdaten)
{
}

QStringList Competitions::names() const { return competitionblocks::names(m_lines); }

// Linear search where the first block with that name wins; -1 when none. The index points into
// m_lines, so it is stale after any insert or remove.
int Competitions::blockStart(const QString& name) const
{
    for (const el::Block& b : competitionblocks::list(m_lines)) {
        if (m_lines.at(b.first) == name)
            return b.first;
    }
    return -1;
}

// Expects a start index as returned by blockStart and gives the index of that block's last line;
// -1 when no block starts exactly there.
int Competitions::blockEnd(int start) const
{
    for (const el::Block& b : competitionblocks::list(m_lines)) {
        if (b.first == start)
            return b.last;
    }
    return -1;
}

// Succeeds, with the first line as index, only when the named block has at least the four fixed
// lines and really ends with the terminator. A missing block and a damaged one both give the
// damaged-block message.
EditResult Competitions::wholeBlock(const QString& name) const
{
    for (const el::Block& b : competitionblocks::list(m_lines)) {
        if (m_lines.at(b.first) != name)
            continue;
        if (b.size() < 4 || m_lines.at(b.last) != el::WettbewerbEnde)
            break;
        return EditResult::success({}, b.first);
    }
    return EditResult::refused(el::damagedBlockMessage(el::Wettbewerbe, name));
}

// Also nullopt when the block has no capture mask. Zwischenzeitnahme is not stored but derived: it
// is on when the split count is above zero, and a missing count reads as 0.
std::optional<CompetitionAttributes> Competitions::read(const QString& name) const
{
    // The block is read by the rules every reader of the file shares (older short forms included).
    const std::optional<CompetitionBlock> block = competitionblocks::find(m_lines, name);
    if (!block || !block->captureMask)
        return std::nullopt;
    CompetitionAttributes a;
    a.BearbeiteterWettbewerb = name;
    a.Erfassungsmaske = *block->captureMask;
    a.Rundenmodus = block->lapMode;
    a.Rundenzahl = block->laps;
    a.Startzeit = block->startTime;
    a.Staffelgroesse = block->relaySize;
    a.Zwischenzeitenzahl = block->splitCount.value_or(0);
    a.Zwischenzeitnahme = a.Zwischenzeitenzahl > 0;
    a.Nettomodus = block->netMode;
    a.Einzelstrecken = block->legNames;
    return a;
}

QStringList Competitions::admittedClasses(const QString& name) const
{
    const std::optional<CompetitionBlock> block = competitionblocks::find(m_lines, name);
    return block ? block->admittedClasses : QStringList();
}

// True when any block of "[Mannschaftswertung]" starts with this name.
bool Competitions::hasTeamScoring(const QString& name) const
{
    for (const el::Block& b : el::blocks(m_lines, el::section(m_lines, el::Mannschaftswertung), el::MannschaftEnde)) {
        if (m_lines.at(b.first) == name)
            return true;
    }
    return false;
}

QString Competitions::attributeLine(const CompetitionAttributes& a)
{
    return el::joinFields({ QString::number(a.Erfassungsmaske), QString::number(a.Rundenmodus),
        QString::number(a.Rundenzahl), a.Startzeit, QString::number(a.Staffelgroesse) });
}

// New split lines get the fixed first field "0:00:00,0", while change() keeps the first field
// already present. Example: 2 splits, gross and net, legs "A;B;C" gives "0:00:00,0;2;1;A;B;C".
QString Competitions::splitLine(const CompetitionAttributes& a)
{
    return QStringLiteral("0:00:00,0;") + QString::number(a.Zwischenzeitenzahl) + u';' + QString::number(a.Nettomodus)
        + u';' + a.Einzelstrecken;
}

QString Competitions::renameQuestion()
{
    return QStringLiteral("Für den gewählten Wettbewerb sind schon Teilnehmer gemeldet. Soll die bisherige "
                          "Streckenbezeichnung automatisch auf die neue Streckenbezeichnung umgeschrieben werden?");
}

QString Competitions::removeQuestion()
{
    return QStringLiteral("Möchten Sie den ausgewählten Wettbewerb wirklich löschen?");
}

// Runs every check and collects each refusal with the field to focus. Only the three name checks
// exclude each other, so only the first failing one is reported.
CompetitionInputCheck Competitions::checkInput(const CompetitionInput& in)
{
    CompetitionInputCheck check;
    auto refuse
        = [&check](const QString& text, EditFocus focus) { check.refusals.append(EditResult::refused(text, focus)); };
    if (in.name.isEmpty())
        refuse(
            QStringLiteral("Sie müssen eine Bezeichnung für die zu erfassende Disziplin eingeben !"), EditFocus::Name);
    else if (const QString problem = el::checkName(in.name); !problem.isEmpty())
        refuse(problem, EditFocus::Name);
    else if (in.name.size() > MaxNameLength)
        refuse(QStringLiteral("Die Wettbewerbsbezeichnung darf maximal 30 Zeichen lang sein."), EditFocus::Name);
    // Valid masks are 0 to 4.
    if (in.captureMask < 0 || in.captureMask > 4)
        refuse(QStringLiteral("Sie müssen eine Erfassungsmaske für die zu erfassende Disziplin auswählen !"),
            EditFocus::CaptureMask);
    // Only the shape is checked: two digits, a colon, two digits.
    static const QRegularExpression time(QStringLiteral("^\\d\\d:\\d\\d$"));
    if (!time.match(in.startTime).hasMatch())
        refuse(QStringLiteral("Bitte geben Sie die Startzeit in der Form hh:mm ein."), EditFocus::StartTime);
    // Without split timing the count field is ignored and splits is 0.
    const int splits = in.splitTiming ? intOrZero(in.splitCount) : 0;
    // One slot of the time record per split, one for the finish and, with net timing, one for the
    // start: the rule every reader of the records applies.
    const bool netto = in.netOnly || in.netGrossAndNet;
    // The absolute limit, asked without net timing, is checked first with its fixed text. Only
    // below it does the net-dependent check give its message naming the competition.
    if (splits > slotcount::hoechsteZwischenzeiten(false))
        refuse(QStringLiteral("Sie können maximal 10 Zwischenzeiten speichern."), EditFocus::SplitCount);
    else if (!slotcount::passt(splits, netto))
        refuse(slotcount::zuVieleZwischenzeiten(in.name, splits, netto), EditFocus::SplitCount);
    // Leg names exist for 1 to 4 splits: one per section of the course.
    QStringList legs;
    // Reads splits + 1 names (indices 0..splits), e.g. up to three names for 2 splits. Empty
    // entries are dropped rather than kept, so later names move forward.
    if (in.splitTiming && splits >= 1 && splits <= 4) {
        for (int i = 0; i <= splits && i < in.legNames.size(); ++i) {
            if (!in.legNames.at(i).isEmpty())
                legs.append(in.legNames.at(i));
        }
    }
    // Only the first unusable leg name is reported.
    for (const QString& leg : legs) {
        if (const QString problem = el::checkName(leg); !problem.isEmpty()) {
            refuse(problem, EditFocus::LegNames);
            break;
        }
    }
    // Both lap options are validated independently; when both are ticked, the assignment further
    // down gives the additional one precedence.
    if (in.lapsAdditional && intOrZero(in.lapsAdditionalCount) <= 0)
        refuse(QStringLiteral("Sie müssen angeben, nach wie vielen Runden eine<br /><b>zusätzliche Auswertung</b><br />"
                              "nach Laufzeit erfolgen soll."),
            EditFocus::LapsAdditional);
    if (in.lapsExclusive && intOrZero(in.lapsExclusiveCount) <= 0)
        refuse(QStringLiteral("Sie müssen angeben, nach wie vielen Runden eine<br /><b>ausschließliche Auswertung</b>"
                              "<br />nach Laufzeit erfolgen soll."),
            EditFocus::LapsExclusive);
    const auto relaySize = toIntOrNone(in.relaySize);
    // The relay size must parse and lie in 2..10; text that is not a number counts as missing.
    if (in.relay && (!relaySize || *relaySize < 2 || *relaySize > 10))
        refuse(QStringLiteral("Sie müssen angeben, wie viele Läufer zu einer Staffel gehören (min. 2, max. 10).<br />"
                              "Die Option <b>Staffellauf</b> darf nur gewählt werden, wenn alle Läufer einer Staffel "
                              "mit derselben Startnummer starten."),
            EditFocus::RelaySize);
    // On any refusal the attributes stay unfilled.
    if (!check.ok())
        return check;

    CompetitionAttributes& a = check.attributes;
    a.BearbeiteterWettbewerb = in.name;
    a.Erfassungsmaske = in.captureMask;
    a.Zwischenzeitenzahl = splits;
    a.Zwischenzeitnahme = splits > 0;
    a.Einzelstrecken = splits > 0 ? el::joinFields(legs) : QString();
    // 2 means net only, 1 gross and net, 0 gross only; netOnly wins when both are set.
    a.Nettomodus = in.netOnly ? 2 : (in.netGrossAndNet ? 1 : 0);
    a.Startzeit = in.startTime;
    // Lap evaluation is stored only for masks 3 and 4. For lower masks, or when neither lap option
    // is set, Rundenmodus and Rundenzahl keep the values CompetitionAttributes starts with.
    if (in.captureMask > 2) {
        if (in.lapsAdditional) {
            a.Rundenmodus = 1;
            a.Rundenzahl = intOrZero(in.lapsAdditionalCount);
        } else if (in.lapsExclusive) {
            a.Rundenmodus = 2;
            a.Rundenzahl = intOrZero(in.lapsExclusiveCount);
        }
    }
    // A relay size of 0 marks a competition without relay.
    a.Staffelgroesse = in.relay ? relaySize.value_or(0) : 0;
    return check;
}

EditResult Competitions::create(const CompetitionAttributes& a)
{
    const QString& name = a.BearbeiteterWettbewerb;
    if (const QString problem = el::checkName(name); !problem.isEmpty())
        return EditResult::refused(problem, EditFocus::Name);
    // Every lookup by name finds the first block, so a second one of the same name would be unreachable.
    if (names().contains(name))
        return EditResult::refused(
            QStringLiteral("Ein Wettbewerb mit dieser Bezeichnung wurde bereits angelegt."), EditFocus::Name);
    // The range line goes to the end of "[Nummernkreise]", the block to the end of "[Wettbewerbe]".
    const el::Section ranges = el::section(m_lines, el::Nummernkreise);
    // Both sections are checked before anything is written, so a refusal leaves the lines
    // unchanged.
    if (!ranges.valid())
        return EditResult::refused(el::damagedSectionMessage(el::Nummernkreise));
    if (!el::section(m_lines, el::Wettbewerbe).valid())
        return EditResult::refused(el::damagedSectionMessage(el::Wettbewerbe));
    // A block appended behind a block without its terminator would be read as part of that one.
    const el::Section section = el::section(m_lines, el::Wettbewerbe);
    if (const int cut = el::unterminatedLastBlock(m_lines, section, el::WettbewerbEnde); cut >= 0)
        return EditResult::refused(el::damagedBlockMessage(el::Wettbewerbe, m_lines.at(cut)));
    // The range line goes in first. The "[Wettbewerbe]" end is then looked up again, because this
    // insert shifts it when "[Nummernkreise]" comes earlier in the file.
    m_lines.insert(ranges.end, name + u';');
    const int end = el::section(m_lines, el::Wettbewerbe).end;
    const QStringList block = { name, attributeLine(a), splitLine(a), el::WettbewerbEnde.toString() };
    // Inserting at end + k keeps the four lines in their order.
    for (int k = 0; k < block.size(); ++k)
        m_lines.insert(end + k, block.at(k));
    // The new block was appended at the section end, so its position is the last one in names().
    return EditResult::success({}, static_cast<int>(names().size()) - 1);
}

// A confirmation is needed only for a real rename of a competition that already has participants.
bool Competitions::renameNeedsConfirmation(const QString& oldName, const QString& newName) const
{
    return newName != oldName && definitionreferences::hasParticipant(m_lines, oldName);
}

EditResult Competitions::change(const QString& oldName, const CompetitionAttributes& a)
{
    const QString& newName = a.BearbeiteterWettbewerb;
    // The block is looked up by its old name, before anything is rewritten.
    const int start = blockStart(oldName);
    if (start < 0)
        return EditResult::refused(QStringLiteral("Bitte markieren Sie den Wettbewerb, den Sie ändern möchten."));
    if (const QString problem = el::checkName(newName); !problem.isEmpty())
        return EditResult::refused(problem, EditFocus::Name);
    // The duplicate check applies only when the name changes; keeping the same name is allowed.
    if (newName != oldName && names().contains(newName))
        return EditResult::refused(
            QStringLiteral("Ein Wettbewerb mit dieser Bezeichnung wurde bereits angelegt."), EditFocus::Name);
    // Ensures start + 1 and start + 2 belong to this block before they are overwritten.
    if (const EditResult whole = wholeBlock(oldName); !whole)
        return whole;

    // Only the three fixed lines are rewritten; admitted classes and the terminator stay as they
    // are.
    m_lines[start] = newName;
    m_lines[start + 1] = attributeLine(a);
    const QString& old3 = m_lines.at(start + 2);
    const qsizetype semi = old3.indexOf(u';');
    // Keeps the old split line's first field; a line without ';' becomes the first field as a
    // whole. Example: "0:05:00,0;1;0;" with 3 splits, net mode 2 and no legs gives
    // "0:05:00,0;3;2;".
    const QString first = semi < 0 ? old3 + u';' : old3.left(semi + 1);
    m_lines[start + 2] = first + QString::number(a.Zwischenzeitenzahl) + u';' + QString::number(a.Nettomodus) + u';'
        + a.Einzelstrecken;
    // References in the other sections are rewritten only on an actual rename.
    if (newName != oldName)
        definitionreferences::renameCompetition(m_lines, oldName, newName);
    return EditResult::success(
        QStringLiteral("Alle Einträge wurden geändert."), static_cast<int>(names().indexOf(newName)));
}

EditResult Competitions::checkRemove(const QString& name) const
{
    // An empty name is refused like an unknown one.
    if (name.isEmpty() || blockStart(name) < 0)
        return EditResult::refused(QStringLiteral("Bitte markieren Sie den Wettbewerb, den Sie löschen möchten."));
    if (definitionreferences::hasParticipant(m_lines, name))
        return EditResult::refused(QStringLiteral("Sie können den gewählten Wettbewerb  nicht entfernen, da bereits "
                                                  "Teilnehmer dafür eingegeben wurden.\nDiese Teilnehmer müssen "
                                                  "zuerst gelöscht oder einem anderen Wettbewerb zugeordnet werden."));
    return EditResult::success();
}

EditResult Competitions::remove(const QString& name)
{
    EditResult check = checkRemove(name);
    if (!check)
        return check;
    // checkRemove has just made sure the block exists, so start is valid here.
    const int start = blockStart(name);
    // Removes from the name line through the block's last line, e.g. a block at 40..45 loses 6
    // lines.
    m_lines.remove(start, blockEnd(start) - start + 1);
    definitionreferences::removeCompetition(m_lines, name);
    // Selection moves to the first remaining competition.
    return EditResult::success({}, names().isEmpty() ? -1 : 0);
}

EditResult Competitions::admitClasses(const QString& competition, const QStringList& selectedClasses)
{
    if (blockStart(competition) < 0)
        return EditResult::refused(QStringLiteral("Bitte markieren Sie zuerst einen Wettbewerb."));
    // The classes go between the split line and the terminator.
    if (const EditResult whole = wholeBlock(competition); !whole)
        return whole;
    // The order comes from the age classes of the same working copy. Selected names that are not
    // among them are ignored.
    const QStringList standard = AgeClasses(m_lines).names();
    int added = 0;
    for (const QString& cls : standard) {
        if (!selectedClasses.contains(cls))
            continue;
        // Re-read on each pass because the previous insert changed the block.
        const QStringList admitted = admittedClasses(competition);
        if (admitted.contains(cls))
            continue;
        // Keep the order of the standard classes; classes outside them (merged ones) never count as later.
        const qsizetype rank = standard.indexOf(cls);
        // Skips admitted classes of lower or equal rank; unknown ones have index -1 and are always
        // skipped. Example: standard [M20, M30, M40] with admitted [M20, M40]: adding M30 (rank 1)
        // stops at k = 1 and inserts between them.
        qsizetype k = 0;
        while (k < admitted.size() && standard.indexOf(admitted.at(k)) <= rank)
            ++k;
        m_lines.insert(blockStart(competition) + 3 + static_cast<int>(k), cls);
        ++added;
    }
    // The index carries the number of classes added, not a position.
    return EditResult::success({}, added);
}

EditResult Competitions::withdrawClass(const QString& competition, const QString& ageClass)
{
    const int start = blockStart(competition);
    const qsizetype k = admittedClasses(competition).indexOf(ageClass);
    // Refused when the competition, the class or its admission is missing.
    if (start < 0 || ageClass.isEmpty() || k < 0)
        return EditResult::refused(QStringLiteral("Bitte markieren Sie die Altersklasse, die Sie löschen möchten."));
    // wholeBlock confirms the full layout that the offset start + 3 + k relies on.
    if (const EditResult whole = wholeBlock(competition); !whole)
        return whole;
    if (definitionreferences::hasParticipant(m_lines, competition, ageClass))
        return EditResult::refused(QStringLiteral(
            "Sie können die gewählte Altersklasse aus diesem Wettbewerb  nicht entfernen, da bereits Teilnehmer dafür "
            "eingegeben wurden. Diese Teilnehmer müssen zuerst gelöscht oder einer anderen Altersklasse zugeordnet "
            "werden."));
    m_lines.remove(start + 3 + static_cast<int>(k));
    for (const el::Block& b : el::blocks(m_lines, el::section(m_lines, el::Mannschaftswertung), el::MannschaftEnde)) {
        if (m_lines.at(b.first) != competition)
            continue;
        // Scans the team-scoring lines of this competition from the block's sixth line to just
        // before its terminator. Field 0 is kept, and only the first occurrence of the class from
        // field 1 on is removed.
        for (int i = b.first + 5; i < b.last; ++i) {
            QStringList f = el::fields(m_lines.at(i));
            const qsizetype at = f.indexOf(ageClass, 1);
            if (at >= 1) {
                f.removeAt(at);
                m_lines[i] = el::joinFields(f);
            }
        }
    }
    return EditResult::success();
}

EditResult Competitions::moveClass(const QString& competition, const QString& ageClass, int direction)
{
    const int start = blockStart(competition);
    const QStringList admitted = admittedClasses(competition);
    const qsizetype k = admitted.indexOf(ageClass);
    // A negative direction moves up by one; any other value, zero included, moves down.
    const qsizetype to = k + (direction < 0 ? -1 : 1);
    // Moving past either end is refused with an empty message.
    if (start < 0 || k < 0 || to < 0 || to >= admitted.size())
        return EditResult::refused({});
    if (const EditResult whole = wholeBlock(competition); !whole)
        return whole;
    m_lines.swapItemsAt(start + 3 + k, start + 3 + to);
    // The index is the class's new position among the admitted classes.
    return EditResult::success({}, static_cast<int>(to));
}

} // namespace velocan
