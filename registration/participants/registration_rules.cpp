/*
 * Turns what the registration windows typed into checked values: start numbers, years of birth
 * widened from two digits, ages, age classes and special scorings, plus field checks and name
 * tidying. The "[Klassen]" section is read into ClassBlock values, which classForSexAndAge,
 * checkHandChosenClass and storedParticipantSex search by age or by name. Sonderwertungsliste
 * builds the scoring choices that openScorings then flags, using isOpen against the event's
 * current scoring and team blocks. Every function reads only the lines and the year it is given.
 */
#include "registration/participants/registration_rules.h"

#include "core/birth_year.h"
#include "core/digits.h"

#include "core/competition_block.h"
#include "core/event_lines.h"
#include "core/network/server_requests.h"
#include "core/team_scoring_blocks.h"
#include "core/windows1252.h"
#include "registration/age_class_mapping.h"
#include "registration/special_scorings.h"

namespace velocan::registrationrules {

namespace el = eventlines;

// Fails the build if the digit limit of a start number box and the server's largest start number
// drift apart.
static_assert(RequestServer::kMaxStartnummer == 9'999'999 && kStartnummerDigits == 7,
    "a start number box holds every number the server takes");

std::optional<int> typedStartnummer(const QString& typed)
{
    bool ok = false;
    const int number = typed.trimmed().toInt(&ok);
    // " 42 " gives 42; "4x", an empty text or a number outside the server's range give none.
    if (!ok || number < RequestServer::kMinStartnummer || number > RequestServer::kMaxStartnummer)
        return std::nullopt;
    return number;
}

QString invalidStartnummerText(const QString& typed)
{
    return QStringLiteral("Die Startnummer „%1“ ist keine gültige Startnummer.<br />Bitte korrigieren.")
        .arg(typed.trimmed());
}

namespace {

    // One block of "[Klassen]" with its numbers read; a field that is no number stays empty.
    struct ClassBlock {
        QString name;
        std::optional<int> minAge;
        std::optional<int> maxAge;
        std::optional<int> sex;
        // A class whose minimum or maximum is no number holds no age at all, so it can never be
        // chosen by age.
        bool holds(int age) const { return minAge && maxAge && *minAge <= age && age <= *maxAge; }
    };

    QList<ClassBlock> classBlocks(const QStringList& lines)
    {
        QList<ClassBlock> result;
        // Each block takes its name, minimum age, maximum age and sex from its first four lines,
        // in that order.
        for (const el::Block& b : el::fixedBlocks(el::readingSection(lines, el::Klassen), el::AgeClassBlockSize))
            result.append({ lines.at(b.first), toIntOrNone(lines.at(b.first + 1)), toIntOrNone(lines.at(b.first + 2)),
                toIntOrNone(lines.at(b.first + 3)) });
        return result;
    }

    std::optional<ClassBlock> classBlockNamed(const QStringList& lines, const QString& name)
    {
        // With two blocks of the same name, the first one in the file wins.
        for (const ClassBlock& c : classBlocks(lines)) {
            if (c.name == name)
                return c;
        }
        return std::nullopt;
    }

    std::optional<SpecialScoringBlock> scoringWithId(const QStringList& lines, int id)
    {
        for (const SpecialScoringBlock& b : SpecialScorings::read(lines)) {
            if (b.id == id)
                return b;
        }
        return std::nullopt;
    }

    // Whether the scoring `choice` is open to a participant of `competition` and `ageClass`.
    bool isOpen(const QStringList& lines, const SpecialScoringChoice& choice, const QString& competition,
        const QString& ageClass)
    {
        // The "all" entry and the entry with id TeamIdOffset are never open by themselves; the
        // window's own competition list is checked first, then the block read now.
        if (choice.isAll() || choice.id == SpecialScorings::TeamIdOffset || !choice.competitions.contains(competition))
            return false;
        // The class line is read from the event as it is now, not as the window listed it.
        const std::optional<SpecialScoringBlock> block = scoringWithId(lines, choice.id);
        if (!block || !block->competitions.contains(competition))
            return false;
        const std::optional<ScoringKind> kind = block->kind();
        if (kind == ScoringKind::Individual)
            return block->classes.contains(ageClass);
        // A block of any other kind, or of no kind, is never open.
        if (kind == ScoringKind::Team) {
            for (const TeamScoringBlock& team : teamscoringblocks::of(lines, competition)) {
                for (const TeamClass& teamClass : team.teamClasses()) {
                    if (block->classes.contains(teamClass.name) && teamClass.admits(ageClass))
                        return true;
                }
            }
        }
        return false;
    }

    QString upperFirst(QString text)
    {
        if (!text.isEmpty())
            text[0] = text.at(0).toUpper();
        return text;
    }

} // namespace

bool isYearText(QStringView typed)
{
    const QStringView text = typed.trimmed();
    bool ok = false;
    const int value = text.toInt(&ok);
    // No number at all (including an empty box) or a negative number is accepted here;
    // fourDigitYear then gives -1 or keeps the negative value.
    if (!ok || value < 0)
        return true;
    if (!isDigits(text))
        return false;
    // "61" and "1961" pass; "061" has three digits and "0961" is 961, below 1000, so both are
    // refused.
    return text.size() <= 2 || (text.size() == 4 && value >= 1000);
}

QString invalidYearText(const QString& typed)
{
    return QStringLiteral("Das Geburtsjahr „%1“ ist kein gültiges Jahr.<br />Bitte tragen Sie das Jahr zweistellig "
                          "(z.B. 61) oder vierstellig (z.B. 1961) ein. Ihre Eingabe bleibt im Feld stehen.")
        .arg(typed.trimmed());
}

int fourDigitYear(QStringView typed, YearPivot pivot, int currentYear)
{
    bool ok = false;
    const int value = typed.trimmed().toInt(&ok);
    if (!ok || !isYearText(typed))
        return -1;
    // A four-digit year such as 1961 passes unchanged; only 0 to 99 are widened.
    if (value < 0 || value >= 100)
        return value;
    switch (pivot) {
    case YearPivot::CurrentYear:
        return birthyear::widened(value, currentYear);
    case YearPivot::Import:
        // In 2026 the threshold is 26: "25" gives 2025, while "26" and "61" give 1926 and 1961.
        return value < currentYear - 2000 ? 2000 + value : 1900 + value;
    }
    return -1;
}

int storedYear(QStringView stored, int currentYear)
{
    bool ok = false;
    const int value = stored.trimmed().toInt(&ok);
    if (!ok || !isYearText(stored))
        return -1;
    return birthyear::fromStored(value, currentYear);
}

QString twoDigitYear(int year4)
{
    if (year4 == -1)
        return {};
    // 2005 gives "05" and 2000 gives "00"; 1900 falls through to "1900", since "00" would stand
    // for 2000.
    if (year4 >= 2000 && year4 <= 2099)
        return QStringLiteral("%1").arg(year4 - 2000, 2, 10, QLatin1Char('0'));
    if (year4 >= 1901 && year4 <= 1999)
        return QStringLiteral("%1").arg(year4 - 1900, 2, 10, QLatin1Char('0'));
    return QString::number(year4);
}

QString yearBoxText(int year4, int currentYear)
{
    const QString twoDigits = twoDigitYear(year4);
    // Round trip through the windows' pivot: the two digits are shown only when they widen back to
    // the same year; otherwise the whole year is shown so that an untouched box does not change
    // it.
    if (year4 < 0 || fourDigitYear(twoDigits, YearPivot::CurrentYear, currentYear) == year4)
        return twoDigits;
    return QString::number(year4);
}

std::optional<QString> classForSexAndAge(const QStringList& lines, int sex, int age)
{
    for (const ClassBlock& c : classBlocks(lines)) {
        // A block whose sex field is no number never matches, because an empty optional never
        // equals an int.
        if (c.sex == sex && c.holds(age))
            return c.name;
    }
    return std::nullopt;
}

QString mappedClass(const QStringList& lines, const QString& competition, const QString& ageClass)
{
    // The mappings only read here; the copy shares the data of `lines`.
    QStringList shared = lines;
    return AgeClassMappings(shared).mappedClass(competition, ageClass);
}

QStringList admittedClasses(const QStringList& lines, const QString& competition)
{
    const std::optional<CompetitionBlock> block = competitionblocks::find(lines, competition);
    // An unknown competition gives an empty list rather than every class.
    return block ? block->admittedClasses : QStringList();
}

int storedParticipantSex(const QStringList& lines, const QString& competition, const QString& ageClass)
{
    const QStringList mapping = AgeClassMappings::block(lines, competition);
    if (!mapping.isEmpty()) {
        // Only the mapping counts: its new classes need not be classes of "[Klassen]".
        for (qsizetype i = 1; i < mapping.size(); ++i) {
            const MappingClassLine line = MappingClassLine::parse(mapping.at(i));
            if (line.newClass == ageClass)
                return toIntOrNone(line.sex).value_or(-1);
        }
        // A mapping without a line for the class gives -1 and does not fall back to "[Klassen]".
        return -1;
    }
    const std::optional<ClassBlock> block = classBlockNamed(lines, ageClass);
    return block && block->sex ? *block->sex : -1;
}

HandClassCheck checkHandChosenClass(const QStringList& lines, const QString& ageClass, int age)
{
    const std::optional<ClassBlock> block = classBlockNamed(lines, ageClass);
    if (!block)
        return HandClassCheck::NotAClass;
    // The age counts as inside when minimum <= age <= maximum; a block with non-numeric bounds is
    // always OutsideAges.
    return block->holds(age) ? HandClassCheck::Valid : HandClassCheck::OutsideAges;
}

QList<SpecialScoringChoice> Sonderwertungsliste(const QStringList& lines)
{
    QList<SpecialScoringChoice> result;
    for (const SpecialScoringBlock& b : SpecialScorings::read(lines)) {
        // A block whose id line holds no number cannot be marked in a participant line.
        if (b.id && *b.id != 0)
            result.append({ *b.id, b.Bezeichnung, b.competitions });
    }
    // With a single scoring there is nothing to combine, so no "all" entry is added.
    if (result.size() > 1)
        result.prepend({ 0, kAllScorings, {} });
    return result;
}

QList<bool> openScorings(const QStringList& lines, const QList<SpecialScoringChoice>& choices,
    const QString& competition, const QString& ageClass)
{
    QList<bool> open;
    bool any = false;
    for (const SpecialScoringChoice& c : choices) {
        const bool o = isOpen(lines, c, competition, ageClass);
        any = any || o;
        open.append(o);
    }
    // A second pass is needed because the "all" flag depends on every other flag, and isOpen
    // always answers false for it.
    for (qsizetype i = 0; i < choices.size(); ++i) {
        if (choices.at(i).isAll())
            open[i] = any;
    }
    return open;
}

QString scoringField(const QList<int>& ids)
{
    QString field;
    for (const int id : ids) {
        // The "all" entry stands for no single scoring and leaves no mark of its own.
        if (id != 0)
            field += scoringmarks::mark(id);
    }
    return field;
}

QList<int> markedScorings(const QStringList& lines, QStringView field)
{
    QList<int> known;
    for (const SpecialScoringBlock& b : SpecialScorings::read(lines)) {
        if (b.id)
            known.append(*b.id);
    }
    QList<int> result;
    for (const int id : scoringmarks::ids(field)) {
        // Ids the event does not define and repeated marks are dropped; the rest keep their order
        // in the field.
        if (known.contains(id) && !result.contains(id))
            result.append(id);
    }
    return result;
}

QString checkFieldText(const QString& label, const QString& text)
{
    // Separators are checked before the encoding, so a text with both faults gets the separator
    // message.
    if (text.contains(u';') || text.contains(u'\r') || text.contains(u'\n'))
        return QStringLiteral("Das Feld „%1“ darf kein Semikolon und keinen Zeilenumbruch enthalten.").arg(label);
    if (!windows1252::canEncode(text))
        return QStringLiteral("Das Feld „%1“ enthält Zeichen, die in der Veranstaltungsdatei nicht gespeichert "
                              "werden können: %2")
            .arg(label, windows1252::unencodable(text));
    return {};
}

QString tidyFamilyName(const QString& text)
{
    const QString name = text.trimmed();
    // The prefixes are compared case-sensitively: "von berg" stays as it is, while "Von berg" is
    // only trimmed.
    for (const QStringView prefix : { u"von ", u"van ", u"de " }) {
        if (name.startsWith(prefix))
            return name;
    }
    return upperFirst(name);
}

QString tidyName(const QString& text) { return upperFirst(text.trimmed()); }

} // namespace velocan::registrationrules
