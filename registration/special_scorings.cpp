/*
 * Edits the special scorings kept as blocks in the Sonderwertung section of the event's line list,
 * changing that list in place through the reference m_lines. A block holds an id line "[n]", the
 * name, the competition, the classes and the terminator. An individual scoring's id is its
 * position and a team scoring's is TeamIdOffset plus its position. Participant lines carry their
 * scorings as marks "[n]$" in one field, so create, change and remove keep ids in step with
 * positions and rewrite those marks in the same call. SpecialScoringIdMap carries marks written
 * against one version of the section over to another.
 */
#include "registration/special_scorings.h"

#include "core/competition_block.h"
#include "registration/event_definition.h"

#include <QRegularExpression>

#include <algorithm>

namespace velocan {

namespace el = eventlines;

namespace {
    const QRegularExpression& markPattern()
    {
        // Nine digits at most, so that every id read fits an int.
        static const QRegularExpression pattern(QStringLiteral("\\[(\\d{1,9})\\]\\$"));
        return pattern;
    }

    // The id line of a block, "[12]" for 12; a participant's mark is this plus the "$" that mark()
    // appends.
    QString idLine(int id) { return u'[' + QString::number(id) + u']'; }

    QString selectionMessage(const QString& action)
    {
        return QStringLiteral("Bitte markieren Sie die Sonderwertung, die Sie %1 möchten.").arg(action);
    }
} // namespace

// ---------------------------------------------------------------------------------------------
// Participant marks

namespace scoringmarks {

    // mark(7) gives "[7]$", the form markPattern matches, so ids("[3]$[12]$") gives 3 and 12.
    QString mark(int id) { return u'[' + QString::number(id) + QStringLiteral("]$"); }

    QList<int> ids(QStringView field)
    {
        QList<int> result;
        const QString text = field.toString();
        auto it = markPattern().globalMatch(text);
        while (it.hasNext())
            result.append(it.next().capturedView(1).toInt());
        return result;
    }

    bool contains(QStringView field, int id) { return ids(field).contains(id); }

    // A target of -1 makes renumber drop that mark; all other marks stay.
    QString remove(const QString& field, int id) { return renumber(field, { { id, -1 } }); }

    // Every mark is looked up once in a single pass, so a map of 2 to -1 and 3 to 2 applies at the
    // same time, and a mark moved to 2 is not then deleted. "[2]$[3]$" gives "[2]$". Ids absent
    // from the map stay, and the text between marks is copied unchanged.
    QString renumber(const QString& field, const QHash<int, int>& ids)
    {
        QString result;
        qsizetype pos = 0;
        auto it = markPattern().globalMatch(field);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            result += QStringView(field).mid(pos, m.capturedStart() - pos);
            pos = m.capturedEnd();
            const int id = m.capturedView(1).toInt();
            const int to = ids.value(id, id);
            if (to >= 0)
                result += mark(to);
        }
        result += QStringView(field).mid(pos);
        return result;
    }

} // namespace scoringmarks

// ---------------------------------------------------------------------------------------------
// Blocks and ids

std::optional<ScoringKind> SpecialScoringBlock::kind() const
{
    return id ? SpecialScorings::kindOf(*id) : std::nullopt;
}

SpecialScorings::SpecialScorings(QStringList& veranstaltungsdaten)
    : m_lines(veranstaltungsdaten)
{
}

// Positions count from 1: position 3 gives 3 for an individual scoring and TeamIdOffset + 3 for a
// team one.
int SpecialScorings::idFor(int position, ScoringKind kind)
{
    return kind == ScoringKind::Team ? TeamIdOffset + position : position;
}

// Zero, negative ids and TeamIdOffset itself belong to neither kind.
std::optional<ScoringKind> SpecialScorings::kindOf(int id)
{
    if (id >= 1 && id < TeamIdOffset)
        return ScoringKind::Individual;
    if (id > TeamIdOffset)
        return ScoringKind::Team;
    return std::nullopt;
}

QList<SpecialScoringBlock> SpecialScorings::read(const QStringList& lines)
{
    QList<SpecialScoringBlock> result;
    const el::Section s = el::readingSection(lines, el::Sonderwertung);
    for (const el::Block& b : el::blocks(lines, s, el::SonderwertungEnde)) {
        // The content lines end before the terminator; a cut-off last block has none.
        const int end = lines.at(b.last) == el::SonderwertungEnde ? b.last : b.last + 1;
        // Lines missing from a cut-off block read as empty, so such a block still yields an entry,
        // with empty fields.
        auto line = [&](int k) { return b.first + k < end ? lines.at(b.first + k) : QString(); };
        SpecialScoringBlock block;
        block.block = b;
        block.idLine = line(0);
        bool ok = false;
        // The first and last characters are dropped, so "[12]" gives 12; a line that does not
        // convert leaves id empty.
        const int id = block.idLine.mid(1, block.idLine.size() - 2).toInt(&ok);
        if (ok && block.idLine.size() > 2)
            block.id = id;
        block.Bezeichnung = line(1);
        block.competitions = el::fields(line(2));
        block.classes = el::fields(line(3));
        result.append(block);
    }
    return result;
}

QStringList SpecialScorings::names() const
{
    QStringList result;
    for (const SpecialScoringBlock& b : blocks())
        result.append(b.Bezeichnung);
    return result;
}

std::optional<SpecialScoringBlock> SpecialScorings::at(int row) const
{
    const QList<SpecialScoringBlock> list = blocks();
    if (row < 0 || row >= list.size())
        return std::nullopt;
    return list.at(row);
}

// ---------------------------------------------------------------------------------------------
// Class choices and checks

ClassChoices SpecialScorings::classChoices(const QString& competition, ScoringKind kind) const
{
    ClassChoices choices;
    // An individual scoring may only use the age classes admitted to the competition itself.
    if (kind == ScoringKind::Individual) {
        const std::optional<CompetitionBlock> block = competitionblocks::find(m_lines, competition);
        if (block)
            choices.classes = block->admittedClasses;
        if (choices.classes.isEmpty())
            choices.refusal = QStringLiteral("Sie haben für den ausgewählten Wettbewerb keine startberechtigten "
                                             "Altersklassen festgelegt. Die weitere Verarbeitung wird abgebrochen.");
        return choices;
    }
    const el::Section teams = el::readingSection(m_lines, el::Mannschaftswertung);
    if (teams.isEmpty()) {
        choices.refusal = QStringLiteral("Sie haben in Ihrer Veranstaltung keine Mannschaftswertungen angelegt. Die "
                                         "weitere Verarbeitung wird abgebrochen.");
        return choices;
    }
    // A competition may have several team scorings; a team special scoring may rank inside any of them.
    bool found = false;
    // Team classes are gathered from every team scoring of the competition, each only once, in the
    // order found.
    for (const el::Block& b : el::blocks(m_lines, teams, el::MannschaftEnde)) {
        if (m_lines.at(b.first) != competition)
            continue;
        found = true;
        // Team-class lines from the block's sixth line up to its terminator: the team class comes first.
        for (int i = b.first + 5; i < b.last; ++i) {
            const QString teamClass = el::field(m_lines.at(i), 1);
            if (!teamClass.isEmpty() && !choices.classes.contains(teamClass))
                choices.classes.append(teamClass);
        }
    }
    if (!found)
        choices.refusal = QStringLiteral("Sie haben für den ausgewählten Wettbewerb keine Mannschaftswertungen "
                                         "angelegt.\nDie weitere Verarbeitung wird abgebrochen.");
    return choices;
}

EditResult SpecialScorings::check(const SpecialScoringInput& in, int row) const
{
    // The checks run in a fixed order, and the first failure decides both the message and the
    // field that gets the focus.
    if (in.name.isEmpty())
        return EditResult::refused(
            QStringLiteral("Sie müssen eine Bezeichnung für die Sonderwertung angeben."), EditFocus::Name);
    if (const QString problem = el::checkName(in.name); !problem.isEmpty())
        return EditResult::refused(problem, EditFocus::Name);
    if (!in.kind)
        return EditResult::refused(QStringLiteral("Bitte geben Sie an, ob Sie die Sonderwertung innerhalb der "
                                                  "Einzelwertung oder innerhalb der Mannschaftswertung anlegen "
                                                  "möchten."),
            EditFocus::Kind);
    if (in.competition.isEmpty() || !competitionblocks::find(m_lines, in.competition))
        return EditResult::refused(
            QStringLiteral("Sie müssen eine Laufstrecke für die Sonderwertung angeben."), EditFocus::CompetitionChoice);
    if (in.classes.isEmpty())
        return EditResult::refused(QStringLiteral("Sie müssen mindestens eine Altersklasse für die Sonderwertung "
                                                  "angeben."),
            EditFocus::ClassChoice);
    // Registration and the result lists find a scoring by its name, so a second one of the same
    // name would be unreachable; this holds for a changed name as for a new one.
    const QStringList existing = names();
    for (qsizetype i = 0; i < existing.size(); ++i) {
        // Skipping index row lets a scoring that is being changed keep its own name.
        if (i != row && existing.at(i) == in.name)
            return EditResult::refused(
                QStringLiteral("Eine Sonderwertung mit der angegebenen Bezeichnung existiert bereits."),
                EditFocus::Name);
    }
    // Every chosen class must be among those the competition offers for the chosen kind. A
    // competition without admitted classes or team scorings is therefore refused here as well.
    const ClassChoices choices = classChoices(in.competition, *in.kind);
    if (!choices.ok())
        return EditResult::refused(choices.refusal, EditFocus::CompetitionChoice);
    for (const QString& cls : in.classes) {
        if (!choices.classes.contains(cls))
            return EditResult::refused(
                QStringLiteral("Die Altersklasse \"%1\" kann für diese Sonderwertung nicht gewählt werden.").arg(cls),
                EditFocus::ClassChoice);
    }
    return EditResult::success();
}

// ---------------------------------------------------------------------------------------------
// Changes

EditResult SpecialScorings::create(const SpecialScoringInput& in)
{
    const el::Section s = el::section(m_lines, el::Sonderwertung);
    if (!s.valid())
        return EditResult::refused(el::damagedSectionMessage(el::Sonderwertung));
    // A block appended behind a block without its terminator would be read as part of that one.
    if (const int cut = el::unterminatedLastBlock(m_lines, s, el::SonderwertungEnde); cut >= 0)
        return EditResult::refused(el::damagedBlockMessage(el::Sonderwertung, m_lines.at(cut)));
    // The count is taken before the insert, so the new block's position is count + 1 and the row
    // returned for selection is count.
    const qsizetype count = blocks().size();
    if (count >= MaxScorings)
        return EditResult::refused(
            QStringLiteral("Es können höchstens %1 Sonderwertungen angelegt werden.").arg(MaxScorings));
    if (EditResult checked = check(in); !checked)
        return checked;
    const int position = static_cast<int>(count) + 1;
    // The competition is written as a field line ending in ';', the form read() splits with
    // el::fields.
    const QStringList block = { idLine(idFor(position, *in.kind)), in.name, in.competition + u';',
        el::joinFields(in.classes), el::SonderwertungEnde.toString() };
    // Each line goes to s.end + k, so the block lands behind the last existing one with its lines
    // in order.
    for (qsizetype k = 0; k < block.size(); ++k)
        m_lines.insert(s.end + k, block.at(k));
    return EditResult::success({}, position - 1);
}

template <typename Rewrite> void SpecialScorings::rewriteMarks(Rewrite rewrite)
{
    // Only lines of the Teilnehmer section are visited, and none when that section is damaged.
    // rewrite sees the whole line so it can consult other fields.
    const el::Section p = el::section(m_lines, el::Teilnehmer);
    for (int i = p.begin; p.valid() && i < p.end; ++i) {
        QString& line = m_lines[i];
        const QString marks = el::field(line, el::FeldSonderwertungen);
        // A participant without special scorings stays as it is.
        if (marks.isEmpty())
            continue;
        const QString rewritten = rewrite(line, marks);
        if (rewritten != marks)
            el::replaceField(line, el::FeldSonderwertungen, rewritten);
    }
}

EditResult SpecialScorings::change(int row, const SpecialScoringInput& in)
{
    const std::optional<SpecialScoringBlock> block = at(row);
    if (!block)
        return EditResult::refused(selectionMessage(QStringLiteral("ändern")));
    if (!el::section(m_lines, el::Sonderwertung).valid())
        return EditResult::refused(el::damagedSectionMessage(el::Sonderwertung));
    if (!el::section(m_lines, el::Teilnehmer).valid())
        return EditResult::refused(el::damagedSectionMessage(el::Teilnehmer));
    if (!block->complete())
        return EditResult::refused(EventDefinition::readErrorMessage());
    if (EditResult checked = check(in, row); !checked)
        return checked;

    // The id follows from the row and the possibly new kind: changing row 0 from individual to
    // team turns id 1 into TeamIdOffset + 1. The terminator line after the four rewritten lines
    // stays as it is.
    const int newId = idFor(row + 1, *in.kind);
    const int first = block->block.first;
    m_lines[first] = idLine(newId);
    m_lines[first + 1] = in.name;
    m_lines[first + 2] = in.competition + u';';
    m_lines[first + 3] = el::joinFields(in.classes);

    // A new kind is a new id: the participants move along with their scoring, so that no later
    // renumbering can make their old id point at another one.
    const std::optional<int> oldId = block->id;
    rewriteMarks([&](const QString& line, QString marks) {
        // A participant holding the old id gets the new one. Any mark of newId it already had is
        // removed first, so it is not marked twice.
        if (oldId && *oldId != newId && scoringmarks::contains(marks, *oldId))
            marks = scoringmarks::renumber(scoringmarks::remove(marks, newId), { { *oldId, newId } });
        // Participants whose competition is not the scoring's lose its mark, which matters when
        // the competition changed.
        if (el::field(line, el::FeldWettbewerb) != in.competition)
            marks = scoringmarks::remove(marks, newId);
        return marks;
    });
    return EditResult::success({}, row);
}

QString SpecialScorings::removeQuestion()
{
    return QStringLiteral("Möchten Sie die ausgewählte Sonderwertung wirklich löschen?");
}

EditResult SpecialScorings::remove(int row)
{
    // Refused before any change when the row or either section it touches is unusable.
    if (!at(row))
        return EditResult::refused(selectionMessage(QStringLiteral("löschen")));
    if (!el::section(m_lines, el::Sonderwertung).valid())
        return EditResult::refused(el::damagedSectionMessage(el::Sonderwertung));
    if (!el::section(m_lines, el::Teilnehmer).valid())
        return EditResult::refused(el::damagedSectionMessage(el::Teilnehmer));
    removeRows({ row });
    // Afterwards the first scoring is selected, or none when the list is empty.
    return EditResult::success({}, blocks().isEmpty() ? -1 : 0);
}

void SpecialScorings::removeCompetition(const QString& competition)
{
    // With a damaged section nothing is removed and no message is given.
    if (!el::section(m_lines, el::Sonderwertung).valid())
        return;
    QList<int> rows;
    const QList<SpecialScoringBlock> list = blocks();
    for (qsizetype i = 0; i < list.size(); ++i) {
        // Only the first competition field of a block is compared.
        if (list.at(i).competitions.value(0) == competition)
            rows.append(static_cast<int>(i));
    }
    if (!rows.isEmpty())
        removeRows(rows);
}

void SpecialScorings::removeRows(const QList<int>& rows)
{
    const QList<SpecialScoringBlock> list = blocks();
    QHash<int, int> ids; // old id -> new id, -1 for a deleted scoring
    QList<el::Block> doomed;
    int position = 0;
    // Kept scorings are renumbered by their new position. With individual ids 1, 2, 3 and row 1
    // removed, the map becomes 2 to -1 and 3 to 2, and the third block's id line becomes "[2]".
    for (qsizetype i = 0; i < list.size(); ++i) {
        const SpecialScoringBlock& b = list.at(i);
        if (rows.contains(static_cast<int>(i))) {
            if (b.id)
                ids.insert(*b.id, -1);
            doomed.append(b.block);
            continue;
        }
        ++position;
        // An id line that is no id of either kind is left alone; nothing can refer to it.
        const std::optional<ScoringKind> kind = b.kind();
        if (!kind)
            continue;
        const int newId = idFor(position, *kind);
        if (newId != *b.id) {
            ids.insert(*b.id, newId);
            // The id line is rewritten in place before any block is removed, so the collected
            // block indexes still point at the right lines.
            m_lines[b.block.first] = idLine(newId);
        }
    }
    // From the back, so that earlier indexes stay valid.
    std::sort(doomed.begin(), doomed.end(), [](const el::Block& x, const el::Block& y) { return x.first > y.first; });
    for (const el::Block& b : doomed)
        m_lines.remove(b.first, b.size());
    // One map for all marks at once, so in the example a participant's "[1]$[2]$[3]$" becomes
    // "[1]$[2]$".
    rewriteMarks([&](const QString&, const QString& marks) { return scoringmarks::renumber(marks, ids); });
}

// ---------------------------------------------------------------------------------------------
// Marks written against another version of the section

SpecialScoringIdMap::SpecialScoringIdMap(const QStringList& before, const QStringList& after)
{
    // The ids present after the change; translate uses them to refuse a mark that meant nothing
    // before.
    const QList<SpecialScoringBlock> afterBlocks = SpecialScorings::read(after);
    for (const SpecialScoringBlock& a : afterBlocks) {
        if (a.id)
            m_afterIds.insert(*a.id);
    }
    QSet<int> seen;
    for (const SpecialScoringBlock& b : SpecialScorings::read(before)) {
        if (!b.id)
            continue;
        if (seen.contains(*b.id)) {
            // Two scorings under one id: nobody can tell which one a mark meant.
            m_ids.insert(*b.id, std::nullopt);
            continue;
        }
        seen.insert(*b.id);
        // The same scoring is the one with the same name and competition; its id may have changed.
        QList<int> matches;
        for (const SpecialScoringBlock& a : afterBlocks) {
            if (a.id && a.Bezeichnung == b.Bezeichnung && a.competitions == b.competitions)
                matches.append(*a.id);
        }
        // An unchanged id is kept when it still fits; otherwise only a single candidate is taken.
        // No candidate or several leave the id without a target.
        std::optional<int> to;
        if (matches.contains(*b.id))
            to = *b.id;
        else if (matches.size() == 1)
            to = matches.first();
        m_ids.insert(*b.id, to);
    }
}

std::optional<QString> SpecialScoringIdMap::translate(const QString& marks) const
{
    QHash<int, int> map;
    // Either every mark is translated or nothing is returned: one ambiguous or lost mark refuses
    // the whole field.
    for (const int id : scoringmarks::ids(marks)) {
        const auto it = m_ids.constFind(id);
        if (it == m_ids.cend()) {
            // A mark that meant nothing before must not come to mean a scoring now.
            if (m_afterIds.contains(id))
                return std::nullopt;
            // Ids unknown on both sides stay as they are, since renumber keeps unmapped ids.
            continue;
        }
        if (!it->has_value())
            return std::nullopt;
        // A mark "[2]$" of a scoring that now has id 1 under the same name and competition becomes
        // "[1]$".
        map.insert(id, **it);
    }
    return scoringmarks::renumber(marks, map);
}

} // namespace velocan
