/*
 * Reads and edits the fee-group section of an event's line list, which it holds by reference, so
 * every change lands directly in the caller's list. Each query re-reads the lines through
 * readGroups or el::section instead of caching, so results follow the current lines. A section
 * starts with header lines, the first being the preset rate. Groups follow, each made of a "Gruppe
 * <n>" line, a scope line, class lines and a terminator. addGroup and removeGroup keep the group
 * numbers consecutive from 1 and give every group the first group's scope kind and rate count,
 * which lookupRate relies on when it decides by the first group alone.
 */
#include "registration/fee_rates.h"

#include "core/event_lines.h"
#include "registration/age_classes.h"
#include "registration/competitions.h"
#include "registration/event_definition.h"
#include "registration/fee_text.h"

namespace velocan {

namespace el = eventlines;

namespace {
    // These are the fixed texts of the scope line. A group for every competition carries
    // kAlleStrecken as its first field, and a group for every class adds kAlleAK as a further
    // field.
    const QString kAlleStrecken = QStringLiteral("alle Strecken");
    const QString kAlleAK = QStringLiteral("alle AK");

    // A parsed group together with the line range it came from, so the editing methods can rewrite
    // or remove exactly those lines.
    struct GroupLines {
        el::Block block;
        FeeGroup group;
    };

    // Splits the section into blocks ended by el::GruppeEnde, starting at the first line beginning
    // with "Gruppe ". The number is read behind the 7 characters of "Gruppe ": "Gruppe 3" gives 3,
    // and an unreadable number gives 0. The next line is the scope line unless it is already the
    // terminator. A missing or empty section gives an empty list.
    QList<GroupLines> readGroups(const QStringList& lines)
    {
        QList<GroupLines> result;
        const el::Section s = el::section(lines, el::Startgeldsaetze);
        if (s.isEmpty())
            return result;
        // The three leading lines are no group; groups start at the first "Gruppe " line.
        int skip = 0;
        // Counting up to the first "Gruppe " line, instead of skipping a fixed count, tolerates a
        // header of any length.
        while (s.begin + skip < s.end && !lines.at(s.begin + skip).startsWith(u"Gruppe "))
            ++skip;
        for (const el::Block& b : el::blocks(lines, s, el::GruppeEnde, skip)) {
            GroupLines g { b, {} };
            g.group.number = lines.at(b.first).mid(7).toInt();
            if (b.first + 1 <= b.last && lines.at(b.first + 1) != el::GruppeEnde)
                g.group.scopeLine = lines.at(b.first + 1);
            // Class lines run from after the scope line up to, but not including, b.last. A line
            // of only two fields leaves rate2 empty and hasRate2 false.
            for (int i = b.first + 2; i < b.last; ++i) {
                const QStringList f = el::fields(lines.at(i));
                FeeClassRate rate;
                rate.klasse = f.value(0);
                rate.rate1 = f.value(1);
                rate.hasRate2 = f.size() >= 3;
                rate.rate2 = f.value(2);
                g.group.classes.append(rate);
            }
            result.append(g);
        }
        return result;
    }

    // Builds the scope line stored in a new group: the competition or kAlleStrecken first, then
    // kAlleAK unless rates are per class. Per competition "10 km" and per class gives "10 km;";
    // neither gives "alle Strecken;alle AK;".
    QString scopeLineFor(const FeeScope& scope)
    {
        const QString competitions = scope.perCompetition ? scope.competition : kAlleStrecken;
        return competitions + u';' + (scope.perClass ? QString() : kAlleAK + u';');
    }
} // namespace

// el::field counts from 1 here: field 1 is the first field of the scope line, where scopeLineFor
// puts the competition.
bool FeeGroup::allCompetitions() const { return el::field(scopeLine, 1) == kAlleStrecken; }
// Searches every field after the first, so kAlleAK is found wherever it follows the competition.
bool FeeGroup::allClasses() const { return el::fields(scopeLine).mid(1).contains(kAlleAK); }
QString FeeGroup::competition() const { return allCompetitions() ? QString() : el::field(scopeLine, 1); }
QString FeeGroup::scopeText() const { return QString(scopeLine).replace(u';', u' '); }

FeeRates::FeeRates(QStringList& veranstaltungsdaten)
    : m_lines(veranstaltungsdaten)
{
}

bool FeeRates::hasGroups() const { return !readGroups(m_lines).isEmpty(); }

QList<FeeGroup> FeeRates::groups() const
{
    QList<FeeGroup> result;
    for (const GroupLines& g : readGroups(m_lines))
        result.append(g.group);
    return result;
}

// perClass is the negation of the first group's kAlleAK test, and perCompetition the negation of
// its kAlleStrecken test. A first group with scope "10 km;" gives per class, per competition,
// competition "10 km".
std::optional<FeeScope> FeeRates::lockedScope() const
{
    const auto all = readGroups(m_lines);
    if (all.isEmpty())
        return std::nullopt;
    const FeeGroup& first = all.first().group;
    return FeeScope { !first.allClasses(), !first.allCompetitions(), first.competition() };
}

// Falls back to 1 when there is no group or the first group has no class line, so an empty section
// starts with one rate.
int FeeRates::ratesPerGroup() const
{
    const auto all = readGroups(m_lines);
    if (all.isEmpty() || all.first().group.classes.isEmpty())
        return 1;
    return all.first().group.classes.first().hasRate2 ? 2 : 1;
}

// Works by name: a class counts as taken as soon as any class line of a relevant group carries it.
// For all competitions every group is relevant, and the candidates are all age classes of the
// event. Per competition, only groups whose first scope field equals scope.competition count, and
// the candidates are that competition's admitted classes. The result keeps the candidates' order.
QStringList FeeRates::availableClasses(const FeeScope& scope) const
{
    const auto all = readGroups(m_lines);
    QStringList result;
    if (!scope.perCompetition) {
        for (const QString& cls : AgeClasses(m_lines).names()) {
            bool present = false;
            for (const GroupLines& g : all) {
                for (const FeeClassRate& r : g.group.classes)
                    present = present || r.klasse == cls;
            }
            if (!present)
                result.append(cls);
        }
        return result;
    }
    for (const QString& cls : Competitions(m_lines).admittedClasses(scope.competition)) {
        bool present = false;
        for (const GroupLines& g : all) {
            if (el::field(g.group.scopeLine, 1) != scope.competition)
                continue;
            for (const FeeClassRate& r : g.group.classes)
                present = present || r.klasse == cls;
        }
        if (!present)
            result.append(cls);
    }
    return result;
}

// Checks run in a fixed order and stop at the first refusal: rate 1, rate 2, the rate count
// against the first group, the scope kind, the competition, the classes, and the section's health.
// Lines are written only after every check passes, so a refused call leaves the list unchanged. On
// success the result carries the new group's number.
EditResult FeeRates::addGroup(
    const FeeScope& scope, const QStringList& classes, const QString& rate1, const QString& rate2)
{
    // Rate 1 must be a readable amount of at least 0, and an empty box reads as no amount. Rate 2
    // is optional: empty means one rate, while a negative one is refused.
    const auto first = money::parse(rate1);
    if (!first || *first < 0)
        return EditResult::refused(QStringLiteral("Sie haben keinen Startgeldsatz eingetragen!"), EditFocus::Rate1);
    const auto second = money::parse(rate2);
    if (second && *second < 0)
        return EditResult::refused(QStringLiteral("Sie haben keinen Startgeldsatz eingetragen!"), EditFocus::Rate2);
    const auto all = readGroups(m_lines);
    // The first class line of the first group fixes the rate count for all later groups; it is the
    // same line ratesPerGroup reads.
    if (!all.isEmpty() && !all.first().group.classes.isEmpty()) {
        const bool two = all.first().group.classes.first().hasRate2;
        if (two && !second)
            return EditResult::refused(
                QStringLiteral("Sie haben bereits mindestens eine Startgeldgruppe mit zwei Startgeldsätzen angelegt. "
                               "Alle nachfolgend anzulegenden Startgeldgruppen müssen demzufolge auch über 2 "
                               "Startgeldsätze verfügen."),
                EditFocus::Rate2);
        if (!two && second)
            return EditResult::refused(
                QStringLiteral("Sie haben bereits mindestens eine Startgeldgruppe mit nur einem Startgeldsatz "
                               "angelegt. Alle nachfolgend anzulegenden Startgeldgruppen dürfen demzufolge auch nur "
                               "über 1 Startgeldsatz verfügen."),
                EditFocus::Rate2);
    }
    // The lookup decides by the first group's scope alone, so all groups must share its kind.
    if (const auto locked = lockedScope();
        locked && (locked->perClass != scope.perClass || locked->perCompetition != scope.perCompetition))
        return EditResult::refused(
            QStringLiteral("Alle Startgeldgruppen einer Veranstaltung müssen denselben Geltungsbereich haben."));
    if (scope.perCompetition && !Competitions(m_lines).names().contains(scope.competition))
        return EditResult::refused(QStringLiteral("Bitte wählen Sie einen Wettbewerb aus."));
    // A class belongs to at most one group of its scope.
    const QStringList offered = availableClasses(scope);
    // Drops classes that are not offered, and duplicates, while keeping the caller's order. With
    // offered A and B and classes B, C, B, the group gets B alone.
    QStringList chosen;
    for (const QString& cls : classes) {
        if (offered.contains(cls) && !chosen.contains(cls))
            chosen.append(cls);
    }
    if (chosen.isEmpty())
        return EditResult::refused(QStringLiteral("Bitte wählen Sie mindestens eine Altersklasse aus."));

    const el::Section s = el::section(m_lines, el::Startgeldsaetze);
    if (!s.valid())
        return EditResult::refused(el::damagedSectionMessage(el::Startgeldsaetze));
    // A group appended behind a group without its terminator would be read as part of that one.
    if (!all.isEmpty() && m_lines.at(all.last().block.last) != el::GruppeEnde)
        return EditResult::refused(el::damagedBlockMessage(el::Startgeldsaetze, m_lines.at(all.last().block.first)));
    // A new section gets its header lines first. Each insert at s.begin pushes the earlier ones
    // down, so the lines end up as "1", "1", "0", the first being the preset rate that presetRate
    // reads.
    if (s.isEmpty()) {
        m_lines.insert(s.begin, QStringLiteral("0"));
        m_lines.insert(s.begin, QStringLiteral("1"));
        m_lines.insert(s.begin, QStringLiteral("1"));
    }
    // With three groups the new one becomes "Gruppe 4". Rates are stored in money::format form, so
    // "12.5" becomes "12,50".
    const int number = static_cast<int>(all.size()) + 1;
    QStringList block = { QStringLiteral("Gruppe ") + QString::number(number), scopeLineFor(scope) };
    for (const QString& cls : chosen) {
        QStringList f = { cls, money::format(*first) };
        if (second)
            f.append(money::format(*second));
        block.append(el::joinFields(f));
    }
    block.append(el::GruppeEnde.toString());
    // The section end is looked up again because inserting the header lines moved it; the block
    // goes behind the last group.
    const int at = el::section(m_lines, el::Startgeldsaetze).end;
    for (int k = 0; k < block.size(); ++k)
        m_lines.insert(at + k, block.at(k));
    return EditResult::success({}, number);
}

// Refuses with an empty message when no group has the number; if numbers repeat, the last match is
// removed. Removing group 2 of 4 (position 1) renames position 3 to "Gruppe 3" and position 2 to
// "Gruppe 2", so the remaining groups read 1, 2, 3.
EditResult FeeRates::removeGroup(int number)
{
    const auto all = readGroups(m_lines);
    qsizetype position = -1;
    for (qsizetype k = 0; k < all.size(); ++k) {
        if (all.at(k).group.number == number)
            position = k;
    }
    if (position < 0)
        return EditResult::refused({});
    // Renumber from the back first, then cut the group out: earlier indexes stay valid.
    for (qsizetype k = all.size() - 1; k > position; --k)
        m_lines[all.at(k).block.first] = QStringLiteral("Gruppe ") + QString::number(number + (k - position) - 1);
    const el::Block& b = all.at(position).block;
    m_lines.remove(b.first, b.size());
    // After the only group is removed, just the header lines remain, so the whole section goes and
    // fee administration is switched off.
    if (all.size() == 1) {
        const el::Section s = el::section(m_lines, el::Startgeldsaetze);
        m_lines.remove(s.begin, s.size());
        EventDefinition(m_lines).setStartgeldverwaltungAktiv(false);
    }
    return EditResult::success();
}

// A class line sits at the block's first line plus 2 plus its index among the classes, because the
// group line and scope line come first. Only the sole class of the last group takes its group
// along; a matching class anywhere else loses just its line. An unknown group or class is refused
// with an empty message.
EditResult FeeRates::removeEntry(int number, const QString& klasse)
{
    const auto all = readGroups(m_lines);
    for (qsizetype k = 0; k < all.size(); ++k) {
        const GroupLines& g = all.at(k);
        if (g.group.number != number)
            continue;
        for (qsizetype c = 0; c < g.group.classes.size(); ++c) {
            if (g.group.classes.at(c).klasse != klasse)
                continue;
            if (g.group.classes.size() == 1 && k == all.size() - 1)
                return removeGroup(number);
            m_lines.remove(g.block.first + 2 + static_cast<int>(c));
            return EditResult::success();
        }
    }
    return EditResult::refused({});
}

FeeRatesCloseState FeeRates::close()
{
    // Both values are read before the flag is written, so the flag follows whether groups exist at
    // this moment.
    FeeRatesCloseState state { hasGroups(), ratesPerGroup() };
    EventDefinition(m_lines).setStartgeldverwaltungAktiv(state.StartgeldverwaltungEin);
    return state;
}

QString FeeRates::presetRate() const
{
    const el::Section s = el::section(m_lines, el::Startgeldsaetze);
    return s.isEmpty() ? QString() : m_lines.at(s.begin);
}

// Requires an existing section, since the preset rate lives in its first line. Only the exact
// texts "1" and "2" are accepted, so " 2" is refused for its blank, and "2" is refused when
// saetzeProGruppe is 1.
EditResult FeeRates::setPresetRate(const QString& text, int saetzeProGruppe)
{
    const el::Section s = el::section(m_lines, el::Startgeldsaetze);
    if (s.isEmpty())
        return EditResult::refused(
            QStringLiteral("Es sind noch keine Startgeldsätze angelegt."), EditFocus::PresetRate);
    if (text != u"1" && text != u"2")
        return EditResult::refused(
            QStringLiteral("Bitte geben Sie als Startgeldsatz 1 oder 2 an."), EditFocus::PresetRate);
    if (text.toInt() > saetzeProGruppe)
        return EditResult::refused(
            QStringLiteral("Sie haben nur einen Startgeldsatz angelegt."), EditFocus::PresetRate);
    m_lines[s.begin] = text;
    return EditResult::success();
}

// Static, so it reads whatever line list is passed in. The first section line picks the rate, and
// an unreadable one means rate 1. No value is returned only when the section is missing or empty;
// a section without groups, or with no matching class, gives EmptyFeeBox.
std::optional<QString> FeeRates::lookupRate(
    const QStringList& wettkampfdatei, const QString& ageClass, const QString& competition)
{
    const el::Section s = el::section(wettkampfdatei, el::Startgeldsaetze);
    if (s.isEmpty())
        return std::nullopt;
    bool ok = false;
    const int k = wettkampfdatei.at(s.begin).toInt(&ok);
    const int which = ok ? k : 1;
    const auto all = readGroups(wettkampfdatei);
    if (all.isEmpty())
        return EmptyFeeBox.toString();
    // Only the first group's scope decides: all groups share one kind.
    const bool everyCompetition = all.first().group.allCompetitions();
    // Groups are tried in order and the first class line naming ageClass wins. If the first group
    // covers all competitions, every group is searched; otherwise only groups whose first scope
    // field equals competition are searched.
    for (const GroupLines& g : all) {
        if (!everyCompetition && el::field(g.group.scopeLine, 1) != competition)
            continue;
        for (const FeeClassRate& r : g.group.classes) {
            if (r.klasse != ageClass)
                continue;
            // Rate 2 only comes from a line that has one. A preset of 2 on a one-rate line, or any
            // preset other than 1 or 2, gives an empty rate and so EmptyFeeBox.
            const QString rate = which == 1 ? r.rate1 : (which == 2 && r.hasRate2 ? r.rate2 : QString());
            return rate.isEmpty() ? EmptyFeeBox.toString() : rate;
        }
    }
    return EmptyFeeBox.toString();
}

} // namespace velocan
