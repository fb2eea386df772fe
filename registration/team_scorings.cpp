/*
 * Reads and edits the team scorings and hand-edited team classes of the working copy. TeamScorings
 * holds a reference to the event-data lines and changes them in place, so every read after a store
 * or remove sees the new lines. A team scoring is addressed by its competition and its position n
 * (from 1) among that competition's blocks in section order. store() runs all its checks before it
 * touches a line, so a refusal leaves the copy as it was. TeamClassDraft works on its own copy of
 * one scoring's team-class lines and never touches the event data.
 */
#include "registration/team_scorings.h"

#include "core/class_sex.h"
#include "core/competition_block.h"
#include "core/digits.h"
#include "registration/negative_list.h"

namespace velocan {

namespace el = eventlines;

namespace {
    // The refusal gives no focus; the field travels as a number in `index`, where
    // TeamScorings::field() turns it back into a TeamScoringField.
    EditResult refuse(const char16_t* text, TeamScoringField field)
    {
        return EditResult::refused(QString::fromUtf16(text), EditFocus::None, static_cast<int>(field));
    }

    // Used for each of the four count fields when digitsToInt does not accept the typed text.
    EditResult notANumber(TeamScoringField field)
    {
        return refuse(u"Bitte geben Sie die Anzahl der Teilnehmer als ganze Zahl ein.", field);
    }

    // The team-class names that the by-sex and all-classes modes write as the first field of their
    // generated lines.
    const QString kMaleTeamClass = QStringLiteral("Mannschaftswertung / männl.");
    const QString kFemaleTeamClass = QStringLiteral("Mannschaftswertung / weibl.");
    const QString kAllTeamClass = QStringLiteral("Mannschaftswertung");
} // namespace

// ---------------------------------------------------------------------------------------------
// Reading

TeamScorings::TeamScorings(QStringList& veranstaltungsdaten)
    : m_lines(veranstaltungsdaten)
{
}

QList<TeamScoringBlock> TeamScorings::all() const { return teamscoringblocks::all(m_lines); }

// Reads the whole section again on every call. The result keeps section order, so the entry at
// index n-1 is the competition's n-th team scoring.
QList<TeamScoringBlock> TeamScorings::of(const QString& competition) const
{
    QList<TeamScoringBlock> list;
    for (const TeamScoringBlock& block : all()) {
        if (block.competition == competition)
            list.append(block);
    }
    return list;
}

int TeamScorings::count(const QString& competition) const { return static_cast<int>(of(competition).size()); }

// With two blocks for the competition, n = 3, n = 0 or a negative n all give nothing; store()
// treats that as a new scoring.
std::optional<TeamScoringBlock> TeamScorings::find(const QString& competition, int n) const
{
    const QList<TeamScoringBlock> list = of(competition);
    if (n < 1 || n > list.size())
        return std::nullopt;
    return list.at(n - 1);
}

// For example, ("Rennen", 1) gives "Rennen" and ("Rennen", 2) gives "Rennen [2]"; n of 0 or below
// also gives the bare name.
QString TeamScorings::entryName(const QString& competition, int n)
{
    return n <= 1 ? competition : competition + QStringLiteral(" [") + QString::number(n) + u']';
}

QStringList TeamScorings::entries(const QString& competition) const
{
    QStringList list;
    const int n = count(competition);
    for (int i = 1; i <= n; ++i)
        list.append(entryName(competition, i));
    return list;
}

// Maps the class's sex to the strings "1" (male) and "0" (female) that generatedTeamClasses
// compares; an unknown sex gives an empty string.
QString TeamScorings::sexOf(const QString& competition, const QString& ageClass) const
{
    switch (classSex(m_lines, competition, ageClass)) {
    case ClassSex::Male:
        return QStringLiteral("1");
    case ClassSex::Female:
        return QStringLiteral("0");
    case ClassSex::Unknown:
        break;
    }
    return {};
}

// When the competition has no block, the admitted list is empty. Mode IndividualClasses then
// yields no lines, BySex yields two lines without classes and AllClasses yields one. Mode
// TeamClasses and any unknown mode fall through to default and yield none.
QStringList TeamScorings::generatedTeamClasses(const QString& competition, int ageClassMode) const
{
    const std::optional<CompetitionBlock> block = competitionblocks::find(m_lines, competition);
    const QStringList admitted = block ? block->admittedClasses : QStringList();
    QStringList lines;
    switch (ageClassMode) {
    case TeamAgeClassMode::IndividualClasses:
        // Each admitted class becomes its own team class of the same name; admitted "M40" and
        // "W40" give two lines, each listing only itself.
        for (const QString& ageClass : admitted)
            lines.append(TeamClass { ageClass, { ageClass } }.line());
        break;
    case TeamAgeClassMode::BySex: {
        TeamClass male { kMaleTeamClass, {} };
        TeamClass female { kFemaleTeamClass, {} };
        // A class whose sex is unknown goes into neither list and so into no line.
        for (const QString& ageClass : admitted) {
            const QString sex = sexOf(competition, ageClass);
            if (sex == u"1")
                male.classes.append(ageClass);
            else if (sex == u"0")
                female.classes.append(ageClass);
        }
        // Both lines are written even when one of them lists no class, male first.
        lines = { male.line(), female.line() };
        break;
    }
    case TeamAgeClassMode::AllClasses:
        lines.append(TeamClass { kAllTeamClass, admitted }.line());
        break;
    default:
        break;
    }
    return lines;
}

// ---------------------------------------------------------------------------------------------
// Changing

EditResult TeamScorings::checkInput(const TeamScoringInput& in)
{
    using F = TeamScoringField;
    // Checks run in a fixed order and the first failure is returned. A mode of -1 (none chosen)
    // fails the lower bound.
    if (in.ageClassMode < 0 || in.ageClassMode >= TeamAgeClassMode::Count)
        return refuse(u"Sie müssen angeben, in welchem Altersklassenmodus die Mannschaftswertung erfolgen soll.",
            F::AgeClassMode);
    if (in.scoringMode < 0 || in.scoringMode >= TeamScoringModeCount)
        return refuse(
            u"Sie müssen angeben, nach welchem Wertungsmodus die Mannschaftswertung erfolgen soll.", F::ScoringMode);
    if (in.minimal.isEmpty())
        return refuse(u"Sie müssen die Anzahl der zu einer Mannschaft gehörenden Teilnehmer eingeben.", F::Minimal);
    if (in.maximal.isEmpty())
        return refuse(
            u"Sie müssen angeben, wieviel Teilnehmer maximal für die Mannschaftswertung gewertet werden.", F::Maximal);
    // The empty cases were refused above, so a missing value here means text that digitsToInt
    // rejects.
    const std::optional<int> minimal = digitsToInt(in.minimal);
    if (!minimal)
        return notANumber(F::Minimal);
    const std::optional<int> maximal = digitsToInt(in.maximal);
    if (!maximal)
        return notANumber(F::Maximal);
    // Equal values pass: minimum 3 with maximum 3 is accepted, minimum 4 with maximum 3 is
    // refused. The focus goes to Minimal.
    if (*maximal < *minimal)
        return refuse(u"Die Mindestanzahl der in die Wertung kommenden Teilnehmer darf nicht größer sein, als die "
                      u"maximale Teilnehmerzahl pro Mannschaft.",
            F::Minimal);
    if (in.listedMaximum.isEmpty())
        return refuse(u"Sie müssen angeben, wieviele Teilnehmer maximal in der Ergebnisliste ausgegeben werden sollen.",
            F::ListedMaximum);
    // The listed maximum and the female minimum are only required to be numbers; they are not
    // compared with the other counts.
    if (!digitsToInt(in.listedMaximum))
        return notANumber(F::ListedMaximum);
    if (in.femaleMinimum.isEmpty())
        return refuse(
            u"Sie müssen angeben, wieviele weibliche Teilnehmer mindestens zu einem Team gehören.", F::FemaleMinimum);
    if (!digitsToInt(in.femaleMinimum))
        return notANumber(F::FemaleMinimum);
    // Only the hand-edited mode needs lines from the input. The other modes generate theirs in
    // store(), so an empty teamClassLines passes for them.
    if (in.ageClassMode == TeamAgeClassMode::TeamClasses && in.teamClassLines.isEmpty())
        return refuse(u"Sie haben noch keine Altersklassen für die Mannschaftswertung angelegt.", F::Classes);
    return EditResult::success();
}

EditResult TeamScorings::store(
    const QString& competition, int n, const TeamScoringInput& input, const NegativeListEdit& negative)
{
    // The competition is looked up again because the copy may have lost it since the window
    // opened.
    if (!competitionblocks::names(m_lines).contains(competition))
        return EditResult::refused(
            QStringLiteral("Der Wettbewerb \"%1\" ist in den Veranstaltungsdaten nicht mehr vorhanden.")
                .arg(competition));
    if (EditResult check = checkInput(input); !check)
        return check;
    // The negative-list section is checked too, because the store also writes the negative list.
    for (QStringView header : { el::Mannschaftswertung, el::Negativliste }) {
        if (!el::section(m_lines, header).valid())
            return EditResult::refused(el::damagedSectionMessage(header));
    }
    // Looked up before any line changes; it decides between replacing and appending.
    const std::optional<TeamScoringBlock> existing = find(competition, n);
    // A block appended behind a block without its terminator would be read as part of that one.
    if (const int cut
        = el::unterminatedLastBlock(m_lines, el::section(m_lines, el::Mannschaftswertung), el::MannschaftEnde);
        !existing && cut >= 0)
        return EditResult::refused(el::damagedBlockMessage(el::Mannschaftswertung, m_lines.at(cut)));
    // Replacing relies on block.last being the terminator: the lines between the competition line
    // and block.last are replaced, so a block without its terminator is refused.
    if (existing && m_lines.at(existing->block.last) != el::MannschaftEnde)
        return EditResult::refused(
            QStringLiteral("Die Mannschaftswertung \"%1\" ist in den Veranstaltungsdaten unvollständig (\"[-----]\" "
                           "fehlt). Es wurde nichts geändert.")
                .arg(entryName(competition, n)));

    // Generated classes come from the admitted classes as they are at the time of the store.
    const QStringList teamClasses = input.ageClassMode == TeamAgeClassMode::TeamClasses
        ? input.teamClassLines
        : generatedTeamClasses(competition, input.ageClassMode);
    // checkInput has accepted all four counts, so each digitsToInt here has a value. The counts
    // are written from that value, not as typed.
    const QString counts
        = el::joinFields({ QString::number(*digitsToInt(input.minimal)), QString::number(*digitsToInt(input.maximal)),
            QString::number(*digitsToInt(input.listedMaximum)), QString::number(*digitsToInt(input.femaleMinimum)) });
    // Body order: age-class mode, scoring mode, the constant "1", the counts line, then the
    // team-class lines. The competition line and the terminator are not part of it.
    const QStringList body = QStringList {
        QString::number(input.ageClassMode), QString::number(input.scoringMode), QStringLiteral("1"), counts
    } + teamClasses;

    // The user's changes to the negative list go onto the line the copy holds now.
    const QString current = NegativeList::read(m_lines);
    // An unchanged list keeps the copy's current line. Otherwise the user's change from base to
    // edited is merged onto the current line.
    const QString negativeLine
        = negative.edited == negative.base ? current : NegativeList::merge(negative.base, negative.edited, current);

    int stored = n;
    if (existing) {
        const int first = existing->block.first + 1;
        m_lines.remove(first, existing->block.last - first);
        for (qsizetype k = 0; k < body.size(); ++k)
            m_lines.insert(first + k, body.at(k));
    } else {
        // The new block goes at the end of the section: competition line, body, terminator.
        const int at = el::section(m_lines, el::Mannschaftswertung).end;
        const QStringList block = QStringList { competition } + body + QStringList { el::MannschaftEnde.toString() };
        for (qsizetype k = 0; k < block.size(); ++k)
            m_lines.insert(at + k, block.at(k));
        // The appended block is the last of the competition's blocks, so its n is the new count. A
        // request for n = 5 when the competition had two scorings stores n = 3.
        stored = count(competition);
    }
    // Written last, after the block lines have already moved.
    NegativeList::write(m_lines, negativeLine);
    return EditResult::success({}, stored);
}

QString TeamScorings::deletedMessage() { return QStringLiteral("Wertung wurde gelöscht"); }

// Checks only that the section is valid and the block exists; unlike store(), a missing terminator
// does not stop the deletion.
EditResult TeamScorings::remove(const QString& competition, int n)
{
    if (!el::section(m_lines, el::Mannschaftswertung).valid())
        return EditResult::refused(el::damagedSectionMessage(el::Mannschaftswertung));
    const std::optional<TeamScoringBlock> existing = find(competition, n);
    if (!existing)
        return EditResult::refused(
            QStringLiteral("Die Mannschaftswertung \"%1\" ist nicht vorhanden.").arg(entryName(competition, n)));
    // Removes block.size() lines from the competition line onward, the terminator included when
    // present.
    m_lines.remove(existing->block.first, existing->block.size());
    return EditResult::success(deletedMessage());
}

// ---------------------------------------------------------------------------------------------
// Team classes edited by hand

TeamClassDraft::TeamClassDraft(QStringList lines)
    : m_lines(std::move(lines))
{
}

QStringList TeamClassDraft::names() const
{
    QStringList list;
    for (const QString& line : m_lines)
        list.append(TeamClass::parse(line).name);
    return list;
}

// Gives the first line with that name, or -1. addNew and rename refuse duplicates, so drafts built
// through them hold each name once.
int TeamClassDraft::indexOf(const QString& teamClass) const { return static_cast<int>(names().indexOf(teamClass)); }

QStringList TeamClassDraft::classesOf(const QString& teamClass) const
{
    const int i = indexOf(teamClass);
    return i < 0 ? QStringList() : TeamClass::parse(m_lines.at(i)).classes;
}

QString TeamClassDraft::duplicateMessage()
{
    return QStringLiteral("Sie haben bereits eine Altersklasse für die Mannschaftswertung mit der gleichen Bezeichnung "
                          "angelegt.\n\rBitte ändern Sie die Bezeichnung der Mannschaftsaltersklasse.");
}

// el::checkName runs before the duplicate test, so an unusable name is reported first. `index` of
// a success is the appended last row.
EditResult TeamClassDraft::addNew(const QString& name, const QStringList& selected)
{
    if (const QString problem = el::checkName(name); !problem.isEmpty())
        return EditResult::refused(problem, EditFocus::Name);
    if (indexOf(name) >= 0)
        return EditResult::refused(duplicateMessage(), EditFocus::Name);
    m_lines.append(TeamClass { name, selected }.line());
    return EditResult::success({}, static_cast<int>(m_lines.size()) - 1);
}

// Any selected class the line already lists refuses the whole call, so nothing is added.
EditResult TeamClassDraft::addClasses(const QString& teamClass, const QStringList& selected)
{
    const int i = indexOf(teamClass);
    if (i < 0)
        return EditResult::refused(QStringLiteral("Bitte markieren Sie eine Mannschaftsaltersklasse."));
    TeamClass line = TeamClass::parse(m_lines.at(i));
    for (const QString& ageClass : selected) {
        if (line.classes.contains(ageClass))
            return EditResult::refused(QStringLiteral("Die Einzelwertungsaltersklasse \"") + ageClass
                + QStringLiteral("\" wurde bereits für diese Mannschaftsaltersklasse ausgewählt.Bitte überprüfen Sie "
                                 "Ihre Eintragungen."));
    }
    line.classes += selected;
    m_lines[i] = line.line();
    return EditResult::success({}, i);
}

// The refusals carry no text; only the first occurrence of the class is removed.
EditResult TeamClassDraft::removeClass(const QString& teamClass, const QString& ageClass)
{
    const int i = indexOf(teamClass);
    if (i < 0)
        return EditResult::refused({});
    TeamClass line = TeamClass::parse(m_lines.at(i));
    if (!line.classes.removeOne(ageClass))
        return EditResult::refused({});
    m_lines[i] = line.line();
    return EditResult::success({}, i);
}

// `index` of a success is the removed row, which then holds the following line, if there is one.
EditResult TeamClassDraft::remove(const QString& teamClass)
{
    const int i = indexOf(teamClass);
    if (i < 0)
        return EditResult::refused({});
    m_lines.removeAt(i);
    return EditResult::success({}, i);
}

// Checks in order: unknown old name, empty new name, taken name, then el::checkName. The old name
// counts as taken, so renaming a class to its own name is refused. The class list is kept.
EditResult TeamClassDraft::rename(const QString& oldName, const QString& newName)
{
    const int i = indexOf(oldName);
    if (i < 0)
        return EditResult::refused({});
    if (newName.isEmpty())
        return EditResult::refused(
            QStringLiteral("Sie haben keine Altersklassenbezeichnung für die Mannschaftswertung angegeben."),
            EditFocus::Name);
    if (indexOf(newName) >= 0)
        return EditResult::refused(duplicateMessage(), EditFocus::Name);
    if (const QString problem = el::checkName(newName); !problem.isEmpty())
        return EditResult::refused(problem, EditFocus::Name);
    TeamClass line = TeamClass::parse(m_lines.at(i));
    line.name = newName;
    m_lines[i] = line.line();
    return EditResult::success({}, i);
}

} // namespace velocan
