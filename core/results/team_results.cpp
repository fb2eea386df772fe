/*
 * Builds the team scorings of a competition from its ranked individual results.
 * MannschaftswertungErstellen reads the competition's scoring block and keeps the eligible rows of
 * one team class. It opens one or more teams per club, fills them in rank order, drops teams below
 * the minimum and ranks the rest with MannschaftPlatzierungBerechnen. A team's total follows the
 * scoring mode: times, distances or places summed, or one member's value taken over.
 * MannschaftenErmitteln counts entrants per club, and the remaining helpers add times, distances
 * and integers as text and write team names with Roman numerals.
 */
#include "core/results/team_results.h"

#include "core/event_lines.h"
#include "core/event_lookups.h"
#include "core/team_scoring_blocks.h"

#include <QHash>
#include <QMap>

#include <algorithm>
#include <array>
#include <cstdlib>

namespace velocan::results {

namespace {

    // Field index of the club in a participant line, read with eventlines::field.
    constexpr int FeldVerein = 4;
    // Marks a club's further teams: "Club(#)2" is its second team. clubOf and
    // MannschaftsnameFormatieren cut the name at this text.
    const QString TeamSuffix = QStringLiteral("(#)");

    // Hours, minutes, seconds and hundredths of "[h:]mm:ss[,f|,ff]"; unreadable parts count 0.
    struct TimeFields {
        int hours = 0;
        int minutes = 0;
        int seconds = 0;
        int hundredths = 0;
    };

    // Parts are taken from the right, so "5" is five seconds and "2:03" is two minutes three;
    // hours count only with three parts. One fraction digit counts tenths ("1:02:03,4" gives 40
    // hundredths), two count hundredths, and any other length gives none.
    TimeFields timeFields(const QString& text)
    {
        TimeFields p;
        QString rest = text.trimmed();
        QString fraction;
        if (const qsizetype comma = rest.indexOf(u','); comma >= 0) {
            fraction = rest.mid(comma + 1);
            rest.truncate(comma);
        }
        const QStringList parts = rest.split(u':');
        const auto at = [&parts](qsizetype fromRight) {
            const qsizetype i = parts.size() - 1 - fromRight;
            return i >= 0 ? parts[i].toInt() : 0;
        };
        p.seconds = at(0);
        p.minutes = at(1);
        p.hours = parts.size() >= 3 ? at(2) : 0;
        if (fraction.size() == 1)
            p.hundredths = fraction.toInt() * 10;
        else if (fraction.size() == 2)
            p.hundredths = fraction.toInt();
        return p;
    }

    // A distance or lap text as a number: the first '.' is a thousands point, the comma decimal.
    double distance(const QString& text)
    {
        // "1.234,5" becomes "1234,5" and then 1234.5; only the first point is removed.
        QString t = text.trimmed();
        if (const qsizetype point = t.indexOf(u'.'); point >= 0)
            t.remove(point, 1);
        t.replace(u',', u'.');
        return t.toDouble();
    }

    // The club a team belongs to is the name before "(#)", so "Club(#)2" and "Club" both give
    // "Club".
    QString clubOf(const QString& teamName)
    {
        const qsizetype suffix = teamName.indexOf(TeamSuffix);
        return suffix >= 0 ? teamName.left(suffix) : teamName;
    }

    // A team while it fills: members in the order they joined, the running total and, only when a
    // female minimum applies, the counts by sex.
    struct Team {
        QString name;
        QList<TeamMember> members;
        QString total;
        int males = 0;
        int females = 0;
    };

    // Mode 1 scores by overall place, mode 2 by age-class place, and every other mode by the
    // performance text.
    QString valueOf(const ResultList& list, const ResultRow& row, int mode)
    {
        switch (mode) {
        case 1:
            return platzText(row.gesamtPlatz);
        case 2:
            return platzText(row.akPlatz);
        default:
            return list.leistung(row);
        }
    }

    // In mode 0 a counted value adds as a time for recording masks below 3, otherwise as a
    // distance; modes 1 and 2 add places as integers. Any other mode returns the total unchanged,
    // so there only the assignment rules set it.
    QString added(int mode, int erfassungsmaske, const QString& total, const QString& value, Zeitgenauigkeit g)
    {
        switch (mode) {
        case 0:
            return erfassungsmaske < 3 ? LaufzeitenAddieren(total, value, g)
                                       : StreckenAddieren(erfassungsmaske, total, value);
        case 1:
        case 2:
            return RundenAddieren(total, value);
        default:
            return total;
        }
    }

    // The leg between two times rounded up to the full second, with two-digit hours as every leg
    // time ("00:11:00"); ZeitAufSekundeRunden would shorten such a text to ":11:00".
    QString roundedLeg(const QString& von, const QString& bis)
    {
        const std::optional<Laufzeit> a = StrToLaufzeit(von);
        const std::optional<Laufzeit> b = StrToLaufzeit(bis);
        if (!a || !b)
            return bis;
        // Ceiling of the difference to whole seconds at 1000 units a second: 660500 units give
        // (660500 + 999) / 1000 = 661, written "00:11:01". Hours are not wrapped at 24.
        const qint64 seconds = (std::abs(*b - *a) + 999) / 1000;
        return QStringLiteral("%1:%2:%3")
            .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
            .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
            .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    }

    // Recording masks 0 to 2 hold times; from 3 on they hold distances, as StreckenAddieren reads
    // them.
    bool timed(int erfassungsmaske) { return erfassungsmaske >= 0 && erfassungsmaske <= 2; }

} // namespace

QString TeamMember::text() const
{
    // Counted members read "startnummer{wert}"; members listed beyond the counted maximum read
    // "startnummer{*wert}".
    return startnummer + (gewertet ? QStringLiteral("{") : QStringLiteral("{*")) + wert + u'}';
}

QString TeamRow::text() const
{
    // Four empty fields stand between place and name, and a ';' follows every field, the last
    // member included.
    QString line = platz + QStringLiteral(";;;;") + name + u';' + teamklasse + u';' + gesamt + u';';
    for (const TeamMember& m : mitglieder)
        line += m.text() + u';';
    return line;
}

std::optional<int> MannschaftWertungsmodus(const QStringList& wettkampfdatei, const QString& wettbewerb, int n)
{
    // Null when the competition has no block n, or when the block's mode is negative.
    const auto block = teamscoringblocks::find(wettkampfdatei, wettbewerb, n);
    if (!block || block->scoringMode < 0)
        return std::nullopt;
    return block->scoringMode;
}

QString TeamAltersklasseErmitteln(
    const QStringList& wettkampfdatei, const QString& wettbewerb, const QString& altersklasse, int n)
{
    const auto block = teamscoringblocks::find(wettkampfdatei, wettbewerb, n);
    if (!block)
        return {};
    const auto teamClass = block->teamClassOf(altersklasse);
    return teamClass ? teamClass->name : QString();
}

TeamOptions TeamOptionenFuer(Zeitaufloesung aufloesung, bool zeitRunden)
{
    TeamOptions o;
    o.zeitRunden = zeitRunden;
    // Only hundredths keep hundredths; every other resolution adds in tenths, never in whole
    // seconds.
    o.genauigkeit = aufloesung == Zeitaufloesung::Hundertstel ? Zeitgenauigkeit::Hundertstel : Zeitgenauigkeit::Zehntel;
    return o;
}

QList<TeamRow> MannschaftswertungErstellen(const QStringList& wettkampfdatei, const QString& wettbewerb,
    const QString& teamklasse, int erfassungsmaske, int n, const ResultList& einzel, const TeamOptions& optionen)
{
    const auto block = teamscoringblocks::find(wettkampfdatei, wettbewerb, n);
    if (!block || block->scoringMode < 0 || block->maximal < 1)
        return {};
    const int mode = block->scoringMode;
    const int maxCounted = block->maximal;
    // Members beyond the counted maximum, up to the listed maximum, join a team uncounted; the
    // listed maximum is never below the counted one.
    const int maxListed = std::max(block->listedMaximum, maxCounted);
    const int minFemale = block->femaleMinimum;
    // The member count a team needs to be kept; with the flag set it equals the counted maximum.
    const int minimum = block->minimalIsMaximal ? maxCounted : block->minimal;
    std::optional<TeamClass> teamClass;
    for (const TeamClass& tc : block->teamClasses()) {
        if (tc.name == teamklasse) {
            teamClass = tc;
            break;
        }
    }
    // A team class that the block does not name gives no rows.
    if (!teamClass)
        return {};
    const QStringList negative
        = teamscoringblocks::negativeListEntries(teamscoringblocks::negativeListLine(wettkampfdatei));

    // Eligible members in rank order. A club is excluded by an entry of the negative list as it
    // stands ("ohne Verein" does not exclude "Verein"); runners without a club form no team.
    QList<const ResultRow*> eligible;
    for (const ResultRow& row : einzel.rows) {
        const QString& line = einzel.teilnehmerzeile(row);
        const QStringView club = eventlines::fieldView(line, FeldVerein);
        if (club.isEmpty() || negative.contains(club)
            || eventlines::field(line, eventlines::FeldWettbewerb) != wettbewerb
            || !teamClass->admits(eventlines::field(line, eventlines::FeldAltersklasse)))
            continue;
        eligible.append(&row);
    }
    // One eligible runner or none gives no teams at all.
    if (eligible.size() <= 1)
        return {};

    // Members per club; a club with 2G or more members forms further teams of G.
    QMap<QString, int> perClub;
    for (const ResultRow* row : eligible)
        ++perClub[eventlines::field(einzel.teilnehmerzeile(*row), FeldVerein)];
    // QMap keys come ordered case-sensitively; the stable sort then orders them ignoring case and
    // keeps that order among names that differ only in case.
    QStringList clubs = perClub.keys();
    std::stable_sort(clubs.begin(), clubs.end(),
        [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    QList<Team> teams;
    for (const QString& club : clubs) {
        const int count = perClub.value(club);
        // Take a counted maximum of 3. Seven members give full = 2 and form "Club" and "Club(#)2";
        // two members with a minimum of 3 form none. When full is 2 or more but the counted
        // maximum is below the minimum, the club forms no team.
        const int full = count / maxCounted;
        if (full >= 2) {
            if (maxCounted >= minimum) {
                for (int k = 1; k <= full; ++k)
                    teams.append({ k == 1 ? club : club + TeamSuffix + QString::number(k), {}, {}, 0, 0 });
            }
        } else if (count >= minimum) {
            teams.append({ club, {}, {}, 0, 0 });
        }
    }

    // Assignment in rank order, the best members first.
    for (const ResultRow* row : eligible) {
        const QString& line = einzel.teilnehmerzeile(*row);
        const QString club = eventlines::field(line, FeldVerein);
        const QString startnummer = eventlines::startNumberText(line);
        const QString value = valueOf(einzel, *row, mode);
        const QString ageClass = eventlines::field(line, eventlines::FeldAltersklasse);
        std::optional<bool> male;
        // Each row joins the first team of its club that has room. With three counted and three
        // listed, members 1 to 3 fill team 1, 4 to 6 fill team 2, and the 7th joins none. With
        // four listed, the 4th joins team 1 uncounted.
        for (Team& team : teams) {
            if (clubOf(team.name) != club)
                continue;
            const auto size = team.members.size();
            bool counted = true;
            if (size == 0) {
                counted = true;
            } else if (minFemale <= 0) {
                if (size < maxCounted)
                    counted = true;
                else if (size < maxListed)
                    counted = false;
                else
                    continue;
            } else {
                // The sex is looked up at most once per row, and only when a female minimum
                // applies.
                if (!male)
                    male = KlasseMaennlich(wettkampfdatei, wettbewerb, ageClass) == 1;
                // A man is accepted while the men stay below both the counted maximum less the
                // female minimum and the places not taken by women. With 3 counted and a female
                // minimum of 1, a team holds at most two men. A woman needs a free counted place,
                // and in this branch every member counts.
                const bool accepted = *male
                    ? (maxCounted - minFemale > team.males && maxCounted - team.females > team.males)
                    : size < maxCounted;
                if (!accepted)
                    continue;
            }
            if (minFemale > 0) {
                if (!male)
                    male = KlasseMaennlich(wettkampfdatei, wettbewerb, ageClass) == 1;
                ++(*male ? team.males : team.females);
            }
            // The first member's value starts the total. In mode 3 each later counted value
            // replaces it, ending with the last one; in mode 4 the member that brings the team to
            // `minimum` sets it and added leaves it otherwise. Other modes add.
            if (size == 0)
                team.total = value;
            else if (counted && mode == 3)
                team.total = value;
            else if (counted && mode == 4 && size + 1 == minimum)
                team.total = value;
            else if (counted)
                team.total = added(mode, erfassungsmaske, team.total, value, optionen.genauigkeit);
            team.members.append({ startnummer, value, counted });
            break;
        }
    }

    QList<TeamRow> kept;
    for (const Team& team : teams) {
        // Only counted places count towards the minimum, so listed members beyond the counted
        // maximum do not help a team reach it.
        if (std::min<qsizetype>(team.members.size(), maxCounted) < minimum || team.members.isEmpty())
            continue;
        kept.append({ {}, team.name, teamklasse, team.total, team.members });
    }
    QList<TeamRow> ranked = MannschaftPlatzierungBerechnen(kept, mode, erfassungsmaske);

    // Rounding applies to time recordings only; distances and places stay as they are.
    const bool round = timed(erfassungsmaske) && optionen.zeitRunden;
    for (TeamRow& team : ranked) {
        // Relay members show their legs; distances have none.
        if (mode == 3 && timed(erfassungsmaske)) {
            // In mode 3 member values are running times. Each becomes the leg since the member
            // before, measured from that member's possibly rounded time; the first keeps its own
            // time.
            QString previous;
            for (qsizetype i = 0; i < team.mitglieder.size(); ++i) {
                QString time = team.mitglieder[i].wert;
                if (round)
                    time = ZeitAufSekundeRunden(time);
                QString leg = time;
                if (i > 0)
                    leg = round ? roundedLeg(previous, time) : ZeitDifferenz(previous, time).value_or(time);
                previous = time;
                team.mitglieder[i].wert = leg;
            }
        }
        if (round)
            team.gesamt = ZeitAufSekundeRunden(team.gesamt);
    }
    return ranked;
}

QList<TeamRow> MannschaftPlatzierungBerechnen(QList<TeamRow> teams, int wertungsmodus, int erfassungsmaske)
{
    QList<SourceRow> source;
    source.reserve(teams.size());
    // The team's index travels as text in the source row, so the sorted order maps back to the
    // teams.
    for (qsizetype i = 0; i < teams.size(); ++i)
        source.append({ teams[i].gesamt, QString::number(i) });
    QList<SourceRow> sorted;
    if (wertungsmodus == 1 || wertungsmodus == 2)
        sorted = NachLeistungSortieren(source, 1, Mannschaftsmodus::Ein);
    else if (erfassungsmaske < 3)
        sorted = NachZeitSortieren(source);
    else // a distance: the greatest first in every mode
        sorted = NachLeistungSortieren(source, 0, Mannschaftsmodus::Ein);

    QList<TeamRow> ranked;
    ranked.reserve(teams.size());
    for (qsizetype i = 0; i < sorted.size(); ++i) {
        TeamRow row = teams[sorted[i].teilnehmerzeile.toInt()];
        // Equal totals, compared as text, share the place of the team above; the next different
        // total takes its position, giving 1, 1, 3.
        row.platz = i > 0 && row.gesamt == ranked.back().gesamt ? ranked.back().platz : QString::number(i + 1);
        ranked.append(std::move(row));
    }
    return ranked;
}

QStringList MannschaftenErmitteln(const QStringList& wettkampfdatei, const QString& wettbewerb)
{
    const QStringList negative
        = teamscoringblocks::negativeListEntries(teamscoringblocks::negativeListLine(wettkampfdatei));
    QMap<QString, int> perClub;
    const eventlines::Section teilnehmer = eventlines::readingSection(wettkampfdatei, eventlines::Teilnehmer);
    // Counts entrants per club from the participant section, without team class, result or scoring
    // block; empty clubs and clubs on the negative list are left out. Each line reads
    // "count;club", with clubs ordered ignoring case.
    for (int i = teilnehmer.begin; teilnehmer.valid() && i < teilnehmer.end; ++i) {
        const QString& line = wettkampfdatei[i];
        const QString club = eventlines::field(line, FeldVerein);
        if (club.isEmpty() || eventlines::field(line, eventlines::FeldWettbewerb) != wettbewerb
            || negative.contains(club))
            continue;
        ++perClub[club];
    }
    QStringList clubs = perClub.keys();
    std::stable_sort(clubs.begin(), clubs.end(),
        [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    QStringList lines;
    for (const QString& club : clubs)
        lines.append(QString::number(perClub.value(club)) + u';' + club);
    return lines;
}

QString LaufzeitenAddieren(const QString& a, const QString& b, Zeitgenauigkeit genauigkeit)
{
    const TimeFields x = timeFields(a);
    const TimeFields y = timeFields(b);
    // "58:40,5" plus "1:02:30,75": 50 + 75 = 125 hundredths, carrying to 71 s and then 11 s; 61
    // min, carrying to 1 min; 2 hours. The sum is "2:01:11" before the fraction.
    int hundredths = x.hundredths + y.hundredths;
    int seconds = x.seconds + y.seconds + hundredths / 100;
    hundredths %= 100;
    int minutes = x.minutes + y.minutes + seconds / 60;
    seconds %= 60;
    const int hours = x.hours + y.hours + minutes / 60;
    minutes %= 60;
    // Hours are written only when not zero and without padding, so sums below an hour read
    // "mm:ss".
    QString text = hours > 0 ? QString::number(hours) + u':' : QString();
    text += QStringLiteral("%1:%2").arg(minutes, 2, 10, QLatin1Char('0')).arg(seconds, 2, 10, QLatin1Char('0'));
    switch (genauigkeit) {
    case Zeitgenauigkeit::Hundertstel:
        return text + QStringLiteral(",%1").arg(hundredths, 2, 10, QLatin1Char('0'));
    case Zeitgenauigkeit::Zehntel:
        // Tenths cut the hundredths rather than rounding them: 25 hundredths give ",2".
        return text + u',' + QString::number(hundredths / 10);
    case Zeitgenauigkeit::Sekunden:
        break;
    }
    return text;
}

QString StreckenAddieren(int erfassungsmaske, const QString& a, const QString& b)
{
    // Single precision, as the distances are stored.
    const float sum = static_cast<float>(distance(a)) + static_cast<float>(distance(b));
    const double s = static_cast<double>(sum);
    // Mask 3 writes whole numbers. The widths are minimums, so 42 becomes " 42" and larger values
    // are written in full. Mask 4 writes three decimals with a comma, and any other mask gives an
    // empty text.
    if (erfassungsmaske == 3)
        return QString::asprintf(s >= 100000 ? "%6.0f" : s >= 10000 ? "%5.0f" : "%3.0f", s);
    if (erfassungsmaske == 4) // the decimal comma
        return QString::asprintf(s >= 1000 ? "%4.3f" : s >= 100 ? "%3.3f" : "%2.3f", s).replace(u'.', u',');
    return {};
}

QString RundenAddieren(const QString& a, const QString& b)
{
    // Both texts are trimmed and read as integers; an unreadable one counts 0.
    return QString::number(a.trimmed().toLongLong() + b.trimmed().toLongLong());
}

QString RoemischeZahl(int zahl)
{
    struct Numeral {
        int value;
        const char* symbol;
    };
    static constexpr std::array<Numeral, 16> table = { { { 1000000, "{M}" }, { 100000, "[M]" }, { 10000, "(M)" },
        { 1000, "M" }, { 900, "CM" }, { 500, "D" }, { 400, "CD" }, { 100, "C" }, { 90, "XC" }, { 50, "L" },
        { 40, "XL" }, { 10, "X" }, { 9, "IX" }, { 5, "V" }, { 4, "IV" }, { 1, "I" } } };
    // Greedy from the largest value: 1994 takes M, CM, XC and IV, giving "MCMXCIV". Zero and
    // negative numbers give an empty text.
    QString text;
    for (const Numeral& n : table) {
        while (zahl >= n.value) {
            text += QLatin1String(n.symbol);
            zahl -= n.value;
        }
    }
    return text;
}

QString MannschaftsnameFormatieren(const QString& name)
{
    const qsizetype suffix = name.indexOf(TeamSuffix);
    if (suffix < 0)
        return name;
    bool ok = false;
    // The text after "(#)" is the team number, so "Club(#)2" gives "Club II"; a missing or
    // unreadable number is written as "I".
    const int k = name.mid(suffix + TeamSuffix.size()).toInt(&ok);
    return name.left(suffix) + u' ' + RoemischeZahl(ok ? k : 1);
}

} // namespace velocan::results
