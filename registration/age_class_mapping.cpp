/*
 * Keeps each competition's age-class mapping in an event's lines: a block under
 * "[Altersklassenmapping]" made of the competition line, class lines "<new class>;<sex>;<standard
 * classes>" and a terminator. AgeClassMappingDraft builds the dialog's working lists from the
 * stored block and the competition's admitted classes. Its result goes to AgeClassMappings::apply,
 * which runs every check first and then rewrites the block, the admitted classes, the
 * competition's special-scoring class lines and each participant's class in the lines it holds by
 * reference. Participants it cannot place are returned for assignClass. removedparticipants drops
 * deleted participants' lines, relay entries and timing records.
 */
#include "registration/age_class_mapping.h"
#include "core/digits.h"

#include "core/competition_block.h"
#include "core/event_document.h"
#include "core/event_header.h"
#include "core/event_lines.h"
#include "core/event_lookups.h"
#include "core/timing_records.h"
#include "registration/competitions.h"
#include "registration/participants/registration_rules.h"

#include <QFileInfo>

#include <algorithm>

namespace velocan {

namespace el = eventlines;

namespace {

    // The sex digits of class lines. isIdentity accepts only these two, and insertClassLine orders
    // lines by them.
    const QString kMale = QStringLiteral("1");
    const QString kFemale = QStringLiteral("0");

    // The class lines of a block's lines (line 0 the competition).
    QList<MappingClassLine> parseLines(const QStringList& block)
    {
        QList<MappingClassLine> result;
        // Starts at 1 to skip the competition line, so an empty block or a block with only that
        // line gives an empty list.
        for (qsizetype i = 1; i < block.size(); ++i)
            result.append(MappingClassLine::parse(block.at(i)));
        return result;
    }

    // The competition's block as lines [first, end) of the copy: the competition line up to the
    // terminator (excluded); first -1 when there is none.
    struct BlockSpan {
        int first = -1;
        // end is one past the last class line: the terminator's index, or, in a damaged block
        // without a terminator, the line after its last line.
        int end = -1;
        int terminator = -1; // -1 when a damaged block has none
    };
    BlockSpan findBlock(const QStringList& lines, const el::Section& section, const QString& competition)
    {
        for (const el::Block& b : el::blocks(lines, section, el::MappingEnde)) {
            // The first block whose competition line equals the name wins; a later block for the
            // same competition is never reached.
            if (lines.at(b.first) != competition)
                continue;
            const bool terminated = lines.at(b.last) == el::MappingEnde;
            return { b.first, terminated ? b.last : b.last + 1, terminated ? b.last : -1 };
        }
        return {};
    }

    // One class of "[Klassen]" and its sex; the ages are the registration rule's to read.
    struct StandardClass {
        QString name;
        QString sex;
    };
    QList<StandardClass> standardClasses(const QStringList& lines)
    {
        QList<StandardClass> result;
        // Each class takes el::AgeClassBlockSize lines: the name is the block's first line and the
        // sex its fourth.
        for (const el::Block& b : el::fixedBlocks(el::readingSection(lines, el::Klassen), el::AgeClassBlockSize))
            result.append({ lines.at(b.first), lines.at(b.first + 3) });
        return result;
    }

    // The year of header line 5 ("dd.MM.yyyy": the text after the second '.'), else today's.
    int eventYear(const QStringList& lines, const QDate& today)
    {
        const QString date = eventheader::lineText(lines, 5);
        const qsizetype first = date.indexOf(u'.');
        const qsizetype second = first < 0 ? -1 : date.indexOf(u'.', first + 1);
        // Only the text after the second dot is read, so "dd.MM.yyyy" yields yyyy. Fewer than two
        // dots, or a non-number after the second one, falls back to today's year.
        if (second >= 0) {
            if (const std::optional<int> year = toIntOrNone(date.mid(second + 1)))
                return *year;
        }
        return today.year();
    }

    // How one competition's mapping changes, and what placing a participant anew needs.
    struct MappingChange {
        bool hadMapping = false;
        QList<MappingClassLine> former;
        QList<MappingClassLine> result;
        int year = 0;
        QList<StandardClass> classes;
        QStringList lines; // the lines whose "[Klassen]" places participants anew
    };

    // The class a participant of the competition gets under the new mapping: its current class
    // when nothing is to be placed; no value when it cannot be recomputed.
    std::optional<QString> placeParticipant(const MappingChange& change, const QString& line)
    {
        const QString current = el::field(line, el::FeldAltersklasse);
        if (!change.hadMapping && change.result.isEmpty())
            return current; // no mapping before or after: the standard classes stay
        if (!change.hadMapping) {
            // A first mapping: the standard class leads to the new class that lists it.
            for (const MappingClassLine& l : change.result) {
                // The first class line that lists the standard class decides.
                if (l.lists(current))
                    return l.newClass;
            }
            return std::nullopt;
        }
        // Mapped before: the class is placed anew from sex, birth year and event year.
        const std::optional<int> birthYear = toIntOrNone(el::field(line, 5));
        // Field 5 is read as the birth year; a missing, non-numeric or -1 value leaves the
        // participant unplaced.
        if (!birthYear || *birthYear == -1)
            return std::nullopt;
        std::optional<QString> sex;
        // The sex comes from the former class line whose new class is the participant's current
        // class.
        for (const MappingClassLine& l : change.former) {
            if (l.newClass == current) {
                sex = l.sex;
                break;
            }
        }
        if (!sex) {
            // A standard class admitted after the former mapping: its sex is its own.
            for (const StandardClass& c : change.classes) {
                if (c.name == current) {
                    sex = c.sex;
                    break;
                }
            }
        }
        if (!sex)
            return std::nullopt;
        const std::optional<int> sexNumber = toIntOrNone(*sex);
        // A sex text that is not a number also leaves the participant unplaced.
        if (!sexNumber)
            return std::nullopt;
        // The age is the event year minus the birth year. The registration rule picks a standard
        // class for that sex and age from change.lines, the copy taken before apply rewrites
        // anything.
        const std::optional<QString> fitting
            = registrationrules::classForSexAndAge(change.lines, *sexNumber, change.year - *birthYear);
        if (!fitting)
            return std::nullopt;
        // With no mapping afterwards, the participant gets the fitting standard class itself.
        if (change.result.isEmpty())
            return *fitting;
        // Searched from the last class line backwards, so when two lines list the same standard
        // class the later one wins. mappedClass searches from the first.
        for (auto it = change.result.crbegin(); it != change.result.crend(); ++it) {
            if (it->lists(*fitting))
                return it->newClass;
        }
        // A standard class that no new class lists leaves the participant unplaced.
        return std::nullopt;
    }

    // A special scoring's class line under the changed mapping: first back to the standard
    // classes of the former block, then each standard class replaced by its new class, which
    // stands once, at the place of its first member.
    QString translateScoringClasses(const QString& classLine, const MappingChange& change)
    {
        QStringList classes = el::fields(classLine);
        if (change.hadMapping) {
            // Each scoring class is replaced by the standard classes of the former line that names
            // it as its new class. A class that no former line names is not carried over.
            QStringList standard;
            for (const QString& c : std::as_const(classes)) {
                for (const MappingClassLine& l : change.former) {
                    if (l.newClass == c) {
                        standard += l.standardClasses;
                        break;
                    }
                }
            }
            classes = standard;
        }
        // For example, result line "B;1;M30;M35" with classes [M30, M35, W30]: M30 is replaced by
        // B at index 0, then M35 is removed without a second B, giving [B, W30].
        for (const MappingClassLine& l : change.result) {
            for (const QString& member : l.standardClasses) {
                const qsizetype at = classes.indexOf(member);
                if (at < 0)
                    continue;
                classes.removeAt(at);
                if (!classes.contains(l.newClass))
                    classes.insert(at, l.newClass);
            }
        }
        return el::joinFields(classes);
    }

    // Every participant line's start number text.
    QSet<QString> participantNumbers(const QStringList& lines)
    {
        QSet<QString> numbers;
        const el::Section p = el::readingSection(lines, el::Teilnehmer);
        // valid() is part of the loop condition, so a damaged section gives an empty set.
        for (int i = p.begin; p.valid() && i < p.end; ++i)
            numbers.insert(el::startNumberText(lines.at(i)));
        return numbers;
    }

    template <typename Record> QString purgeRecords(const QString& path, const QSet<int>& gone, qsizetype recordSize)
    {
        // A size that is not a multiple of the record size stops before reading, so records are
        // never rewritten from a misaligned file.
        if (QFileInfo(path).size() % recordSize != 0)
            return QStringLiteral("Die Zeitdatei \"%1\" enthält keine ganze Zahl von Datensätzen. Die Zeiten der "
                                  "gelöschten Teilnehmer wurden deshalb nicht entfernt.")
                .arg(path);
        QList<Record> records;
        const timingrecords::ReadStatus read = timingrecords::readFile(path, records);
        if (!read.ok())
            return read.message;
        const qsizetype removed
            = records.removeIf([&gone](const Record& record) { return gone.contains(record.Startnr); });
        // Only records whose Startnr is in gone are dropped. When none are dropped, the file is
        // not written again.
        if (removed == 0)
            return {};
        const textfile::Status written = timingrecords::writeFile(path, records);
        return written.ok() ? QString() : written.message;
    }

} // namespace

// ---------------------------------------------------------------------------------------------
// Class lines

MappingClassLine MappingClassLine::parse(QStringView line)
{
    const QStringList f = el::fields(line);
    // Field 0 is the new class, field 1 the sex and the rest the standard classes. value() gives
    // an empty string for a missing field.
    return { f.value(0), f.value(1), f.mid(2) };
}

// The reverse of parse: joins the new class, the sex and the standard classes again.
QString MappingClassLine::line() const { return el::joinFields(QStringList { newClass, sex } + standardClasses); }

bool MappingClassLine::isIdentity() const
{
    // An identity line keeps exactly one standard class under its own name with sex 0 or 1, the
    // form result(true) writes for a kept free class, such as "M40;1;M40".
    return (sex == kMale || sex == kFemale) && standardClasses.size() == 1 && standardClasses.first() == newClass;
}

// ---------------------------------------------------------------------------------------------
// The mappings of the working copy

AgeClassMappings::AgeClassMappings(QStringList& veranstaltungsdaten)
    : m_lines(veranstaltungsdaten)
{
}

QStringList AgeClassMappings::competitions() const
{
    // The competition line of each block, in file order.
    QStringList names;
    for (const el::Block& b :
        el::blocks(m_lines, el::readingSection(m_lines, el::Altersklassenmapping), el::MappingEnde))
        names.append(m_lines.at(b.first));
    return names;
}

QStringList AgeClassMappings::block(const QStringList& lines, const QString& competition)
{
    const BlockSpan span = findBlock(lines, el::readingSection(lines, el::Altersklassenmapping), competition);
    // The block from the competition line up to the terminator, without the terminator; empty when
    // the competition has no block.
    return span.first < 0 ? QStringList() : lines.mid(span.first, span.end - span.first);
}

QList<MappingClassLine> AgeClassMappings::classLines(const QString& competition) const
{
    return parseLines(block(competition));
}

QString AgeClassMappings::mappedClass(const QString& competition, const QString& ageClass) const
{
    // The first class line that lists the class gives its new class. A class that no line lists,
    // or a competition without a block, maps to itself.
    for (const MappingClassLine& l : classLines(competition)) {
        if (l.lists(ageClass))
            return l.newClass;
    }
    return ageClass;
}

EditResult AgeClassMappings::checkOpen(const QString& competition) const
{
    // Any team scoring of the competition refuses both the opening of the dialog and apply.
    if (Competitions(m_lines).hasTeamScoring(competition))
        return EditResult::refused(teamScoringMessage());
    return EditResult::success();
}

MappingApplication AgeClassMappings::apply(
    const QString& competition, const AgeClassMappingResult& result, const QDate& today)
{
    MappingApplication outcome;
    // Every check first: a refusal leaves the copy as it was.
    for (QStringView header : { el::Altersklassenmapping, el::Wettbewerbe, el::Sonderwertung, el::Teilnehmer }) {
        // Each of these four sections must be readable, because all four are rewritten below.
        if (!el::section(m_lines, header).valid()) {
            outcome.status = EditResult::refused(el::damagedSectionMessage(header));
            return outcome;
        }
    }
    if (const EditResult open = checkOpen(competition); !open) {
        outcome.status = open;
        return outcome;
    }
    const std::optional<CompetitionBlock> competitionBlock = competitionblocks::find(m_lines, competition);
    if (!competitionBlock || competitionBlock->block.size() < 4
        || m_lines.at(competitionBlock->block.last) != el::WettbewerbEnde) {
        outcome.status = EditResult::refused(el::damagedBlockMessage(el::Wettbewerbe, competition));
        return outcome;
    }
    // A block appended behind a block without its terminator would be read as part of that one.
    const el::Section mappings = el::section(m_lines, el::Altersklassenmapping);
    // Refused only when the competition has no block of its own, because only then is a new block
    // appended after the unterminated one. An existing block is rewritten in place.
    if (const int cut = el::unterminatedLastBlock(m_lines, mappings, el::MappingEnde);
        cut >= 0 && findBlock(m_lines, mappings, competition).first < 0) {
        outcome.status = EditResult::refused(el::damagedBlockMessage(el::Altersklassenmapping, m_lines.at(cut)));
        return outcome;
    }
    const QStringList resultLines = result.Mappingzeilen.mid(1);
    for (const QString& line : resultLines) {
        for (const QString& name : el::fields(line)) {
            // Every field of every class line, including the sex digit, must pass the name check.
            // The first problem refuses the whole apply with the lines untouched.
            if (const QString problem = el::checkName(name); !problem.isEmpty()) {
                outcome.status = EditResult::refused(problem);
                return outcome;
            }
        }
    }

    // Gathered before any edit: the former block and a full copy of the lines. Placing
    // participants later therefore sees the old mapping and the unchanged "[Klassen]".
    MappingChange change;
    change.year = eventYear(m_lines, today);
    const QStringList former = block(competition);
    change.hadMapping = !former.isEmpty();
    change.former = parseLines(former);
    change.result = parseLines(result.Mappingzeilen);
    change.classes = standardClasses(m_lines);
    change.lines = m_lines;

    // The block.
    {
        const el::Section section = el::section(m_lines, el::Altersklassenmapping);
        const BlockSpan span = findBlock(m_lines, section, competition);
        if (span.first >= 0) {
            m_lines.remove(span.first + 1, span.end - span.first - 1);
            if (resultLines.isEmpty()) {
                // The competition line and the terminator go too.
                m_lines.remove(span.first, span.terminator >= 0 ? 2 : 1);
            } else {
                for (qsizetype k = 0; k < resultLines.size(); ++k)
                    m_lines.insert(span.first + 1 + k, resultLines.at(k));
                // A damaged block gets its missing terminator after the new class lines.
                if (span.terminator < 0)
                    m_lines.insert(span.first + 1 + resultLines.size(), el::MappingEnde.toString());
            }
        } else if (!resultLines.isEmpty()) {
            // A new block goes at the end of the section, in the order competition line, class
            // lines, terminator.
            const QStringList added
                = QStringList { competition } + resultLines + QStringList { el::MappingEnde.toString() };
            for (qsizetype k = 0; k < added.size(); ++k)
                m_lines.insert(section.end + k, added.at(k));
        }
    }

    // The admitted classes: the new classes, or the free standard classes without a mapping.
    {
        QStringList admitted;
        for (const MappingClassLine& l : std::as_const(change.result))
            admitted.append(l.newClass);
        // With no class lines, the free standard classes are admitted instead. Their entries are
        // "<sex>;<name>", and field 2 is the name.
        if (change.result.isEmpty()) {
            for (const QString& entry : result.FreieStandardklassen)
                admitted.append(el::field(entry, 2));
        }
        // Looked up again because the edits of the mapping section above may have shifted the
        // lines. The check at the start found this block.
        const el::Block b = competitionblocks::find(m_lines, competition)->block;
        m_lines.remove(b.first + 3, b.last - b.first - 3);
        for (qsizetype k = 0; k < admitted.size(); ++k)
            m_lines.insert(b.first + 3 + k, admitted.at(k));
    }

    // The class lines of the competition's special scorings.
    const QString competitionLine = competition + u';';
    for (const el::Block& b : el::blocks(m_lines, el::section(m_lines, el::Sonderwertung), el::SonderwertungEnde)) {
        if (b.first + 3 < b.last && m_lines.at(b.first + 2) == competitionLine)
            m_lines[b.first + 3] = translateScoringClasses(m_lines.at(b.first + 3), change);
    }

    // The participants.
    const el::Section participants = el::section(m_lines, el::Teilnehmer);
    for (int i = participants.begin; i < participants.end; ++i) {
        QString& line = m_lines[i];
        // Lines of other competitions keep their class. An unplaced line keeps its class and is
        // returned in OffeneZuordnungen for manual assignment.
        if (el::field(line, el::FeldWettbewerb) != competition)
            continue;
        const std::optional<QString> placed = placeParticipant(change, line);
        if (placed)
            el::replaceField(line, el::FeldAltersklasse, *placed);
        else
            outcome.OffeneZuordnungen.append(line);
    }
    // The names of the applied class lines; empty when the mapping was removed.
    for (const MappingClassLine& l : std::as_const(change.result))
        outcome.newClasses.append(l.newClass);
    return outcome;
}

bool AgeClassMappings::assignClass(const QString& startNumber, const QString& ageClass)
{
    // The first participant with this start number text gets the class and the result of
    // replaceField is returned. The result is false when none matches or the section is damaged.
    const el::Section p = el::section(m_lines, el::Teilnehmer);
    for (int i = p.begin; p.valid() && i < p.end; ++i) {
        if (el::startNumberText(m_lines.at(i)) == startNumber)
            return el::replaceField(m_lines[i], el::FeldAltersklasse, ageClass);
    }
    return false;
}

std::optional<QString> AgeClassMappings::remapParticipant(
    const QStringList& before, const QStringList& after, const QString& line, const QDate& today)
{
    const QString competition = el::field(line, el::FeldWettbewerb);
    const QStringList former = block(before, competition);
    const QStringList current = block(after, competition);
    // Identical blocks before and after leave the line unchanged.
    if (former == current)
        return line;
    // Built like apply's change, but from two versions of the lines: the former block from before,
    // and everything else, including the event year and the class table, from after.
    MappingChange change;
    change.year = eventYear(after, today);
    change.hadMapping = !former.isEmpty();
    change.former = parseLines(former);
    change.result = parseLines(current);
    change.classes = standardClasses(after);
    change.lines = after;
    const std::optional<QString> placed = placeParticipant(change, line);
    if (!placed) {
        // Not to be placed anew (no birth year, an age no class covers): the class stays while the
        // competition still admits it, as after a mere rename in the block.
        const std::optional<CompetitionBlock> admitting = competitionblocks::find(after, competition);
        if (admitting && admitting->admittedClasses.contains(el::field(line, el::FeldAltersklasse)))
            return line;
        return std::nullopt;
    }
    QString remapped = line;
    el::replaceField(remapped, el::FeldAltersklasse, *placed);
    return remapped;
}

QString AgeClassMappings::teamScoringMessage()
{
    return QStringLiteral("Für die gewählte Disziplin ist bereits mindestens eine Mannschaftswertung angelegt "
                          "worden.\n\rSie müssen diese Mannschaftswertung erst entfernen, ehe Sie Altersklassen "
                          "zusammenfassen können.");
}

QString AgeClassMappings::openAssignmentsMessage()
{
    return QStringLiteral("Es konnten wegen fehlender Geburtsjahre nicht alle Altersklassenzuordnungen neu berechnet "
                          "werden. Bitte korrigieren Sie die fehlerhaften Einträge manuell.");
}

QString AgeClassMappings::unassignedQuestion()
{
    return QStringLiteral("Es sind noch nicht alle Einträge bearbeitet worden. Nicht bearbeitete Läufer werden aus "
                          "dem Wettkampf gelöscht. Möchten Sie dennoch fortfahren?");
}

// ---------------------------------------------------------------------------------------------
// The dialog's working lists

AgeClassMappingDraft::AgeClassMappingDraft(const QStringList& veranstaltungsdaten, const QString& competition)
    : m_competition(competition)
{
    // The stored block is the starting point, competition line included.
    const QStringList stored = AgeClassMappings::block(veranstaltungsdaten, competition);
    m_mappingzeilen = stored;
    for (const StandardClass& c : standardClasses(veranstaltungsdaten))
        m_klassenreihenfolge.append(c.name);

    // Kept classes leave the lines and count as free standard classes again.
    for (qsizetype i = m_mappingzeilen.size() - 1; i >= 1; --i) {
        const MappingClassLine line = MappingClassLine::parse(m_mappingzeilen.at(i));
        if (line.isIdentity()) {
            m_mappingzeilen.removeAt(i);
            m_freieStandardklassen.prepend(line.sex + u';' + line.newClass);
        }
    }
    // Admitted standard classes that the stored block does not list are free too; a class that is
    // no standard class (a new class of the applied mapping) is none of them.
    const QList<MappingClassLine> storedLines = parseLines(stored);
    const QList<StandardClass> classes = standardClasses(veranstaltungsdaten);
    const std::optional<CompetitionBlock> competitionBlock = competitionblocks::find(veranstaltungsdaten, competition);
    // A competition without a block contributes no admitted classes.
    for (const QString& admitted : competitionBlock ? competitionBlock->admittedClasses : QStringList()) {
        const bool listed = std::any_of(storedLines.cbegin(), storedLines.cend(),
            [&admitted](const MappingClassLine& l) { return l.lists(admitted); });
        if (listed)
            continue;
        // Only classes of "[Klassen]" become free, with the sex recorded there.
        for (const StandardClass& c : classes) {
            if (c.name == admitted) {
                m_freieStandardklassen.append(c.sex + u';' + c.name);
                break;
            }
        }
    }
}

QStringList AgeClassMappingDraft::newClasses() const
{
    QStringList names;
    for (qsizetype i = 1; i < m_mappingzeilen.size(); ++i)
        names.append(el::field(m_mappingzeilen.at(i), 1));
    return names;
}

int AgeClassMappingDraft::lineOf(const QString& newClass) const
{
    // An index into m_mappingzeilen, so a found line is always 1 or more; -1 means no line has
    // this new class.
    for (qsizetype i = 1; i < m_mappingzeilen.size(); ++i) {
        if (el::field(m_mappingzeilen.at(i), 1) == newClass)
            return static_cast<int>(i);
    }
    return -1;
}

std::optional<MappingClassLine> AgeClassMappingDraft::classLine(const QString& newClass) const
{
    const int i = lineOf(newClass);
    if (i < 0)
        return std::nullopt;
    return MappingClassLine::parse(m_mappingzeilen.at(i));
}

QStringList AgeClassMappingDraft::freeClasses(int sex) const
{
    QStringList result;
    for (const QString& entry : m_freieStandardklassen) {
        // Entries are "<sex>;<name>". KeinGeschlecht returns all names, in list order.
        if (sex == KeinGeschlecht || el::field(entry, 1) == QString::number(sex))
            result.append(el::field(entry, 2));
    }
    return result;
}

void AgeClassMappingDraft::insertClassLine(QStringList& lines, const QString& line, const QString& sex)
{
    // A male line goes before the first female line, so male classes stay in front. Any other line
    // is appended at the end.
    if (sex == kMale) {
        for (qsizetype i = 1; i < lines.size(); ++i) {
            if (MappingClassLine::parse(lines.at(i)).sex == kFemale) {
                lines.insert(i, line);
                return;
            }
        }
    }
    lines.append(line);
}

EditResult AgeClassMappingDraft::createClass(const QString& name, int sex)
{
    if (const QString problem = el::checkName(name); !problem.isEmpty())
        return EditResult::refused(problem, EditFocus::Name);
    // An invalid sex is refused without a message, only with the focus on the sex field.
    if (sex != Weiblich && sex != Maennlich)
        return EditResult::refused({}, EditFocus::Sex);
    if (lineOf(name) >= 0)
        return EditResult::refused(duplicateMessage(), EditFocus::Name);
    if (m_mappingzeilen.isEmpty())
        m_mappingzeilen.append(m_competition);
    const QString sexDigit = QString::number(sex);
    // A new class starts without standard classes, and result() drops it again unless some are
    // added.
    insertClassLine(m_mappingzeilen, el::joinFields({ name, sexDigit }), sexDigit);
    return EditResult::success();
}

void AgeClassMappingDraft::addStandardClasses(const QString& newClass, const QStringList& classes)
{
    const int i = lineOf(newClass);
    if (i < 0)
        return;
    // Field 2 of the line is its sex, which selects the matching free entries.
    const QString sex = el::field(m_mappingzeilen.at(i), 2);
    for (const QString& c : classes)
        m_mappingzeilen[i] += c + u';';
    // One free entry with this sex and name is taken out per class. A class listed under the other
    // sex stays free.
    for (auto it = classes.crbegin(); it != classes.crend(); ++it) {
        const qsizetype at = m_freieStandardklassen.lastIndexOf(sex + u';' + *it);
        if (at >= 0)
            m_freieStandardklassen.removeAt(at);
    }
}

void AgeClassMappingDraft::removeStandardClasses(const QStringList& classes)
{
    for (auto it = classes.crbegin(); it != classes.crend(); ++it) {
        const QString& c = *it;
        QString sex;
        bool found = false;
        // Only the first line that lists the class loses it; the search stops there.
        for (qsizetype i = 1; i < m_mappingzeilen.size() && !found; ++i) {
            MappingClassLine line = MappingClassLine::parse(m_mappingzeilen.at(i));
            if (!line.lists(c))
                continue;
            line.standardClasses.removeOne(c);
            m_mappingzeilen[i] = line.line();
            sex = line.sex;
            found = true;
        }
        if (!found)
            continue;
        // Back among the free classes in the order of "[Klassen]".
        const qsizetype rank = m_klassenreihenfolge.indexOf(c);
        // For example, with the order [M30, M35, M40], the free list [M30, M40] and M35 returning
        // at rank 1: M30 has rank 0 and is passed, M40 has rank 2 and stops the search, so M35
        // goes to index 1.
        qsizetype at = 0;
        while (at < m_freieStandardklassen.size()
            && m_klassenreihenfolge.indexOf(el::field(m_freieStandardklassen.at(at), 2)) <= rank)
            ++at;
        m_freieStandardklassen.insert(at, sex + u';' + c);
    }
}

void AgeClassMappingDraft::deleteClass(const QString& newClass)
{
    const std::optional<MappingClassLine> line = classLine(newClass);
    if (!line)
        return;
    // The standard classes go back to the free list first. removeStandardClasses rewrites lines
    // but never moves them, so lineOf still finds the line.
    removeStandardClasses(line->standardClasses);
    m_mappingzeilen.removeAt(lineOf(newClass));
}

AgeClassMappingResult AgeClassMappingDraft::result(bool keepFree) const
{
    AgeClassMappingResult out;
    QStringList& lines = out.Mappingzeilen;
    lines = m_mappingzeilen;
    // Class lines without standard classes are dropped. A block left with only its competition
    // line becomes empty, which apply treats as removing the mapping.
    for (qsizetype i = lines.size() - 1; i >= 1; --i) {
        if (MappingClassLine::parse(lines.at(i)).standardClasses.isEmpty())
            lines.removeAt(i);
    }
    if (lines.size() == 1)
        lines.clear();
    out.FreieStandardklassen = m_freieStandardklassen;
    // With keepFree false, the free classes are only reported, and apply admits them when no class
    // line is left.
    if (!keepFree)
        return out;
    // With keepFree true, each free class becomes an identity line "<name>;<sex>;<name>", which
    // the draft constructor turns back into a free class the next time the dialog opens.
    for (const QString& entry : m_freieStandardklassen) {
        const QString sex = el::field(entry, 1);
        const QString name = el::field(entry, 2);
        if (lines.isEmpty())
            lines.append(m_competition);
        insertClassLine(lines, el::joinFields({ name, sex, name }), sex);
    }
    return out;
}

QString AgeClassMappingDraft::duplicateMessage()
{
    return QStringLiteral("Sie haben bereits einen Altersklasseneintrag mit der gleichen Bezeichnung angelegt.\n\r"
                          "Bitte geben Sie eine neue Bezeichnung an.");
}

QString AgeClassMappingDraft::noFreeClassMessage(int sex)
{
    // Any sex other than Maennlich gets the female text.
    return sex == Maennlich
        ? QStringLiteral("Achtung !\n\r\n\rEs stehen keine weiteren männlichen Altersklassen mehr zur Verfügung.")
        : QStringLiteral("Achtung !\n\r\n\rEs stehen keine weiteren weiblichen Altersklassen mehr zur Verfügung.");
}

QString AgeClassMappingDraft::removeAllQuestion()
{
    return QStringLiteral(
        "Möchten Sie wirklich alle Altersklassen entfernen? Damit wird die gemappte Altersklasse gelöscht.");
}

QString AgeClassMappingDraft::keepFreeQuestion()
{
    return QStringLiteral("Sie haben nicht alle Originalaltersklassen zu neuen Altersklassen zusammengefasst.\n\r"
                          "Möchten Sie die restlichen Altersklassen unverändert in diesem Wettbewerb beibehalten?");
}

// ---------------------------------------------------------------------------------------------
// Participants deleted by the editor

namespace removedparticipants {

    QList<int> removeLines(QStringList& lines, const QStringList& startNumbers)
    {
        QList<int> removed;
        const el::Section p = el::section(lines, el::Teilnehmer);
        if (!p.valid())
            return removed;
        // Walked from the end so removals do not shift lines still to be checked. A matching line
        // whose start number is not a number is removed but not reported.
        for (int i = p.end - 1; i >= p.begin; --i) {
            if (!startNumbers.contains(el::startNumberText(lines.at(i))))
                continue;
            if (const std::optional<int> number = el::startNumber(lines.at(i)))
                removed.append(*number);
            lines.removeAt(i);
        }
        return removed;
    }

    QString purge(EventDocument& document, const QSet<int>& startNumbers)
    {
        const QSet<QString> present = participantNumbers(document.Wettkampfdatei());
        QSet<int> gone;
        // Only numbers that no participant line still holds are purged, so a number already given
        // to another participant keeps its data.
        for (int number : startNumbers) {
            if (!present.contains(QString::number(number)))
                gone.insert(number);
        }
        if (gone.isEmpty())
            return {};

        QStringList errors;
        bool runnersRemoved = false;
        // Only numbers found in the relay list are removed from it, and the event is then saved
        // once under its own file name.
        for (int number : std::as_const(gone)) {
            const QString prefix = QString::number(number) + u';';
            const QStringList& relay = document.Staffelliste();
            if (std::none_of(relay.cbegin(), relay.cend(), [&](const QString& l) { return l.startsWith(prefix); }))
                continue;
            document.StaffelTNLoeschen(number);
            runnersRemoved = true;
        }
        if (runnersRemoved) {
            document.setSpeicherDateiName(document.WettkampfDateiName());
            if (const textfile::Status saved = document.TeilnehmerSpeichern(); !saved.ok())
                errors.append(QStringLiteral("Die Staffelläufer der gelöschten Teilnehmer konnten nicht entfernt "
                                             "werden: ")
                    + saved.message);
        }

        const QString results = Zeitdateiname(document.WettkampfDateiName());
        if (QFileInfo::exists(results)) {
            // Lap and hour runs (capture mask 3 or more of the first competition) keep lap records.
            const std::optional<int> mask = ErsteErfassungsmaske(document.Wettkampfdatei());
            // For example, mask 3 reads the file as TRundenSatz records, while no mask or mask 2
            // reads it as TZwischenZeiten records.
            const QString error = mask && *mask >= 3
                ? purgeRecords<TRundenSatz>(results, gone, TRundenSatz::RecordSize)
                : purgeRecords<TZwischenZeiten>(results, gone, TZwischenZeiten::RecordSize);
            if (!error.isEmpty())
                errors.append(error);
        }
        // The failures of the save and the purge, one per line; empty when all succeeded.
        return errors.join(u'\n');
    }

} // namespace removedparticipants

} // namespace velocan
