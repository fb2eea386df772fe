#include "core/results/ranking.h"

#include "core/competition_block.h"
#include "core/event_lines.h"
#include "core/event_lookups.h"
#include "core/results/sex_sets.h"
#include "core/slot_count.h"

#include <QSet>

#include <algorithm>
#include <array>
#include <limits>
#include <numeric>
#include <utility>
#include <vector>

namespace velocan::results {

namespace {

    const QString NoResult = QStringLiteral("99:99:99,99");

    // The participant fields the ranking reads (from 1).
    constexpr int FeldLeistung = 8;
    constexpr int FeldStatus = 20;

    // Sort key of a time "[[h:]m:]s[,f]" in hundredths of a second: one fraction digit counts as
    // tenths, two as hundredths, more as 0. A text that is no time sorts after every time.
    // Read in one pass without allocating: the ranking reads one key per finisher.
    qint64 timeKey(QStringView text)
    {
        constexpr qint64 NoTime = std::numeric_limits<qint64>::max();
        constexpr int MaxDigits = 9;
        std::array<qint64, 3> parts {};
        int partCount = 0;
        qint64 current = 0;
        int currentDigits = 0;
        qint64 fraction = 0;
        int fractionDigits = 0;
        bool inFraction = false;
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            if (u >= u'0' && u <= u'9') {
                qint64& value = inFraction ? fraction : current;
                int& digits = inFraction ? fractionDigits : currentDigits;
                if (++digits > MaxDigits)
                    return NoTime;
                value = value * 10 + (u - u'0');
            } else if (u == u':' && !inFraction && currentDigits > 0 && partCount < 2) {
                parts[static_cast<std::size_t>(partCount++)] = current;
                current = 0;
                currentDigits = 0;
            } else if (u == u',' && !inFraction && currentDigits > 0) {
                inFraction = true;
            } else {
                return NoTime;
            }
        }
        if (currentDigits == 0 || (inFraction && fractionDigits == 0))
            return NoTime;
        // The parts read are the last ones of hours, minutes, seconds.
        std::array<qint64, 3> hms {};
        hms[2] = current;
        for (int i = 0; i < partCount; ++i)
            hms[static_cast<std::size_t>(2 - partCount + i)] = parts[static_cast<std::size_t>(i)];
        const qint64 hundredths = fractionDigits == 1 ? fraction * 10 : fractionDigits == 2 ? fraction : 0;
        return hms[0] * 360000 + hms[1] * 6000 + hms[2] * 100 + hundredths;
    }

    // Sort key of a distance, lap count or point sum: the first '.' is a thousands point, the
    // decimal separator is the comma. A text that is no number counts 0.
    double numberKey(const QString& text)
    {
        QString t = text;
        const qsizetype point = t.indexOf(u'.');
        if (point >= 0)
            t.remove(point, 1);
        t.replace(u',', u'.');
        bool ok = false;
        const double value = t.trimmed().toDouble(&ok);
        return ok ? value : 0.0;
    }

    // The stable order of the rows by their keys, as indexes into the source.
    template <typename Key> std::vector<qsizetype> orderBy(const std::vector<Key>& keys, bool descending)
    {
        std::vector<qsizetype> order(keys.size());
        std::iota(order.begin(), order.end(), qsizetype { 0 });
        std::stable_sort(order.begin(), order.end(), [&keys, descending](qsizetype a, qsizetype b) {
            const Key& ka = keys[static_cast<std::size_t>(a)];
            const Key& kb = keys[static_cast<std::size_t>(b)];
            return descending ? kb < ka : ka < kb;
        });
        return order;
    }

    std::vector<qsizetype> timeOrder(const QList<SourceRow>& quelle)
    {
        std::vector<qint64> keys;
        keys.reserve(static_cast<std::size_t>(quelle.size()));
        for (const SourceRow& row : quelle)
            keys.push_back(timeKey(row.leistung));
        return orderBy(keys, false);
    }

    std::vector<qsizetype> sourceOrder(qsizetype size)
    {
        std::vector<qsizetype> order(static_cast<std::size_t>(size));
        std::iota(order.begin(), order.end(), qsizetype { 0 });
        return order;
    }

    std::vector<qsizetype> numberOrder(const QList<SourceRow>& quelle, int sortierModus, Mannschaftsmodus modus)
    {
        if (sortierModus > 0 && modus == Mannschaftsmodus::Aus)
            return sourceOrder(quelle.size());
        std::vector<double> keys;
        keys.reserve(static_cast<std::size_t>(quelle.size()));
        for (const SourceRow& row : quelle)
            keys.push_back(numberKey(row.leistung));
        return orderBy(keys, sortierModus == 0);
    }

    QList<SourceRow> inOrder(const QList<SourceRow>& quelle, const std::vector<qsizetype>& order)
    {
        QList<SourceRow> result;
        result.reserve(quelle.size());
        for (const qsizetype i : order)
            result.append(quelle[i]);
        return result;
    }

    // Field n (from 1) of a ';'-terminated line, without copying; empty when the line is shorter.
    QStringView fieldView(QStringView line, int n)
    {
        // A plain loop: fields are short, and the ranking reads one per finisher.
        const qsizetype size = line.size();
        qsizetype start = 0;
        int field = 1;
        for (qsizetype i = 0; i < size; ++i) {
            if (line[i] != u';')
                continue;
            if (field == n)
                return line.mid(start, i - start);
            ++field;
            start = i + 1;
        }
        return field == n ? line.mid(start) : QStringView();
    }

    // How many rows ahead the texts are fetched, and the start of a participant line that is
    // fetched: the class field lies within it.
    constexpr std::size_t PrefetchAhead = 8;
    constexpr qsizetype PrefetchBytes = 256;

    void prefetch(const void* at) { __builtin_prefetch(at, 1); }

    // Fetches the texts of a row into the cache: their headers (counted on copying) and the
    // characters the ranking reads.
    void prefetchTexts(const SourceRow& row)
    {
        const auto* line = reinterpret_cast<const char*>(row.teilnehmerzeile.constData());
        const qsizetype bytes = std::min(PrefetchBytes, row.teilnehmerzeile.size() * qsizetype(sizeof(QChar)));
        for (qsizetype offset = -64; offset < bytes; offset += 64)
            prefetch(line + offset);
        prefetch(reinterpret_cast<const char*>(row.leistung.constData()) - 16);
    }

    // Places within a group (an age class, a sex): the counter runs over the members; a member
    // whose overall place equals that of the member that last got a new place shares its place.
    struct GroupPlacing {
        int counter = 0;
        int lastGiven = 0;
        int lastOverall = 0;

        int next(int overall)
        {
            ++counter;
            if (counter == 1 || overall != lastOverall) {
                lastGiven = counter;
                lastOverall = overall;
            }
            return lastGiven;
        }
    };

    // The performance of a split time: hours only when there are any (and then all of them, also
    // beyond 24), tenths or, in hundredths, shortened for display.
    QString splitTimeText(qint64 ms, int erfassungsmaske, Zeitaufloesung aufloesung)
    {
        const qint64 hours = ms / 3'600'000;
        const qint64 minutes = ms / 60'000 % 60;
        const qint64 seconds = ms / 1000 % 60;
        const qint64 millis = ms % 1000;
        QString text = hours > 0 ? QStringLiteral("%1:%2:%3,")
                                       .arg(hours)
                                       .arg(minutes, 2, 10, QLatin1Char('0'))
                                       .arg(seconds, 2, 10, QLatin1Char('0'))
                                 : QStringLiteral("%1:%2,").arg(minutes).arg(seconds, 2, 10, QLatin1Char('0'));
        if (aufloesung == Zeitaufloesung::Hundertstel) {
            text += QStringLiteral("%1").arg(millis / 10, 2, 10, QLatin1Char('0'));
            return LeistungKuerzen(text, erfassungsmaske);
        }
        return text + QString::number(millis / 100);
    }

    bool isZeroTime(const QString& leistung, int erfassungsmaske)
    {
        if (leistung.isEmpty())
            return true;
        return erfassungsmaske < 3 && StrToLaufzeit(leistung) == Laufzeit { 0 };
    }

    void roundForDisplay(QList<ResultRow>& rows)
    {
        for (ResultRow& row : rows)
            row.leistung = ZeitAufSekundeRunden(row.leistung);
    }

    QList<SourceRow> withoutPlaces(const QList<ResultRow>& rows)
    {
        QList<SourceRow> source;
        source.reserve(rows.size());
        for (const ResultRow& row : rows)
            source.append({ row.leistung, row.teilnehmerzeile });
        return source;
    }

} // namespace

QString platzText(const Platz& platz) { return platz ? QString::number(*platz) : QString(); }

QString ResultRow::text() const
{
    return platzText(gesamtPlatz) + u';' + platzText(weiblichPlatz) + u';' + platzText(maennlichPlatz) + u';'
        + platzText(akPlatz) + u';' + leistung + u';' + teilnehmerzeile;
}

QString unreadableResultsMessage(const QList<int>& startnummern)
{
    if (startnummern.isEmpty())
        return {};
    QStringList numbers;
    for (const int n : startnummern)
        numbers.append(QString::number(n));
    const QString subject = startnummern.size() == 1 ? QStringLiteral("Das Ergebnis der Startnummer ")
                                                     : QStringLiteral("Die Ergebnisse der Startnummern ");
    const QString verb = startnummern.size() == 1 ? QStringLiteral(" kann") : QStringLiteral(" können");
    return subject + numbers.join(QStringLiteral(", ")) + verb
        + QStringLiteral(" nicht gelesen werden oder es ist kein Ergebnis vorhanden. Bitte überprüfen");
}

QList<SourceRow> NachZeitSortieren(const QList<SourceRow>& quelle) { return inOrder(quelle, timeOrder(quelle)); }

QList<SourceRow> NachLeistungSortieren(const QList<SourceRow>& quelle, int sortierModus, Mannschaftsmodus modus)
{
    return inOrder(quelle, numberOrder(quelle, sortierModus, modus));
}

QList<ResultRow> PlatzierungBerechnen(const QStringList& wettkampfdatei, const QList<SourceRow>& quelle,
    int sortierModus, int erfassungsmaske, const QStringList& altersklassen, const QString& wettbewerb,
    Mannschaftsmodus modus)
{
    const bool ranked = erfassungsmaske > 0;
    const bool byTime = ranked && sortierModus == 0 && erfassungsmaske < 3;

    // Age-class group and sex of every class that gets a place, found by the participant's class
    // field without copying it. The views point into `altersklassen` and `sexes`, which outlive it.
    struct ClassInfo {
        qint32 group = -1;
        qint32 sex = -1; // 1 male, 0 female
    };
    const SexSets sexes = sexSets(wettkampfdatei, wettbewerb);
    QHash<QStringView, ClassInfo> classInfo;
    for (const QString& name : sexes.male)
        classInfo[name].sex = 1;
    for (const QString& name : sexes.female) {
        if (!sexes.male.contains(name))
            classInfo[name].sex = 0;
    }
    // A class named twice in the caller's list is one group.
    for (qsizetype i = 0; i < altersklassen.size(); ++i)
        classInfo[altersklassen[i]].group = static_cast<qint32>(i);

    // Every row's texts are touched in one pass, in source order (the order in which they lie in
    // memory): the row is made with its texts, and its time and its class's group and sex are read
    // into compact keys. The sort and the placing then work on these keys alone, and the finished
    // rows are moved into ranked order without reading their texts again.
    const auto size = static_cast<std::size_t>(quelle.size());
    QList<ResultRow> rows;
    rows.reserve(quelle.size());
    std::vector<ClassInfo> infos;
    infos.reserve(size);
    // (time, source index) pairs, sorted as they are: no indirection into the rows.
    std::vector<std::pair<qint64, qsizetype>> keyed;
    keyed.reserve(size);
    for (std::size_t i = 0; i < size; ++i) {
        // The texts are separate blocks on the heap, too far apart for the processor to fetch ahead
        // by itself: the texts of a row a few ahead are asked for while this one is read.
        if (i + PrefetchAhead < size)
            prefetchTexts(quelle[static_cast<qsizetype>(i + PrefetchAhead)]);
        const SourceRow& source = quelle[static_cast<qsizetype>(i)];
        rows.append({ {}, {}, {}, {}, source.leistung, source.teilnehmerzeile });
        const eventlines::FieldViews<eventlines::FeldAltersklasse> fields(source.teilnehmerzeile);
        infos.push_back(classInfo.value(fields.field(eventlines::FeldAltersklasse)));
        keyed.emplace_back(byTime ? timeKey(source.leistung) : 0, static_cast<qsizetype>(i));
    }
    if (byTime) {
        std::stable_sort(keyed.begin(), keyed.end(),
            [](const std::pair<qint64, qsizetype>& a, const std::pair<qint64, qsizetype>& b) {
                return a.first < b.first;
            });
    } else if (ranked) {
        const std::vector<qsizetype> order = numberOrder(quelle, sortierModus, modus);
        for (std::size_t i = 0; i < size; ++i)
            keyed[i].second = order[i];
    }

    // The places, position by position in ranked order; 0 is no place of that kind.
    struct Places {
        int gesamt = NotRanked;
        int weiblich = 0;
        int maennlich = 0;
        int ak = 0;
    };
    std::vector<Places> places(size);
    std::vector<GroupPlacing> classPlacing(static_cast<std::size_t>(altersklassen.size()));
    GroupPlacing female;
    GroupPlacing male;
    int overall = NotRanked;
    for (std::size_t i = 0; i < size; ++i) {
        const qsizetype at = keyed[i].second;
        if (ranked) {
            // Equal performance texts share a place; texts of different times are never equal.
            const bool tie = i > 0 && keyed[i].first == keyed[i - 1].first
                && quelle[at].leistung == quelle[keyed[i - 1].second].leistung;
            if (!tie)
                overall = static_cast<int>(i) + 1;
        }
        Places& p = places[i];
        p.gesamt = overall;
        const ClassInfo& info = infos[static_cast<std::size_t>(at)];
        if (ranked && info.group >= 0)
            p.ak = classPlacing[static_cast<std::size_t>(info.group)].next(overall);
        if (info.sex == 1)
            p.maennlich = ranked ? male.next(overall) : NotRanked;
        else if (info.sex == 0)
            p.weiblich = ranked ? female.next(overall) : NotRanked;
    }

    // Into ranked order in place, cycle by cycle: position j takes the row that stood at
    // keyed[j].second, and its places. (A second list would cost as much again in fresh memory.)
    const auto place = [&places](ResultRow& row, std::size_t j) {
        const Places& p = places[j];
        row.gesamtPlatz = p.gesamt;
        if (p.weiblich != 0)
            row.weiblichPlatz = p.weiblich;
        if (p.maennlich != 0)
            row.maennlichPlatz = p.maennlich;
        if (p.ak != 0)
            row.akPlatz = p.ak;
    };
    ResultRow* const data = rows.data();
    std::vector<bool> done(size, false);
    for (std::size_t i = 0; i < size; ++i) {
        if (done[i])
            continue;
        ResultRow first = std::move(data[i]);
        std::size_t j = i;
        for (;;) {
            done[j] = true;
            const auto from = static_cast<std::size_t>(keyed[j].second);
            if (from == i) {
                data[j] = std::move(first);
                place(data[j], j);
                break;
            }
            // The row after the next is fetched while this one moves.
            prefetch(data + keyed[from].second);
            data[j] = std::move(data[from]);
            place(data[j], j);
            j = from;
        }
    }
    return rows;
}

ResultList ErgebnislisteErstellen(const QStringList& wettkampfdatei, const QString& wettbewerb,
    const QStringList& altersklassen, const QList<TZwischenZeiten>& zeitliste, const ResultListOptions& optionen)
{
    ResultList result;
    // A special evaluation's title may have no competition block: it has no net mode then.
    const auto block = competitionblocks::find(wettkampfdatei, wettbewerb);
    const int netMode = block ? block->netMode : 0;

    QHash<int, qsizetype> firstRecord;
    if (optionen.sonderauswertung) {
        for (qsizetype i = zeitliste.size() - 1; i >= 0; --i)
            firstRecord.insert(zeitliste[i].Startnr, i);
    }

    const eventlines::Section teilnehmer = eventlines::readingSection(wettkampfdatei, eventlines::Teilnehmer);
    QList<SourceRow> source;
    source.reserve(teilnehmer.size());
    for (int i = teilnehmer.begin; teilnehmer.valid() && i < teilnehmer.end; ++i) {
        const QString& line = wettkampfdatei[i];
        const std::optional<int> startnummer = eventlines::startNumber(line);
        if (!startnummer)
            continue;
        const QStringView course = fieldView(line, eventlines::FeldWettbewerb);
        const bool inCompetition = course == wettbewerb
            || (optionen.sonderauswertung && optionen.wettbewerbsAuswahl.contains(course.toString()));
        if (!inCompetition)
            continue;

        QString leistung;
        if (optionen.sonderauswertung) {
            const auto record = firstRecord.constFind(*startnummer);
            if (record == firstRecord.cend() || !slotcount::gueltigerSlot(optionen.zwischenzeitIndex))
                continue;
            const double slot = zeitliste[*record].LaufZeit[static_cast<std::size_t>(optionen.zwischenzeitIndex - 1)];
            const qint64 ms = timingrecords::daysToMilliseconds(slot).value_or(0);
            if (ms <= 0)
                continue;
            leistung = splitTimeText(ms, optionen.erfassungsmaske, optionen.aufloesung);
        } else {
            // The status (0 when it is no number) and the result are read before anything is copied.
            const QStringView ergebnis = fieldView(line, FeldLeistung);
            if (ergebnis == NoResult || fieldView(line, FeldStatus).toInt() != 0)
                continue;
            leistung = ergebnis.toString();
            if (netMode == 2)
                leistung
                    = NettozeitErmitteln(*startnummer, leistung, zeitliste, optionen.aufloesung).value_or(leistung);
            leistung = LeistungKuerzen(leistung, optionen.erfassungsmaske);
            if (isZeroTime(leistung, optionen.erfassungsmaske)) {
                result.unlesbareStartnummern.append(*startnummer);
                continue;
            }
        }
        source.append({ leistung, line });
    }

    if (!source.isEmpty()) {
        result.rows = PlatzierungBerechnen(
            wettkampfdatei, source, 0, optionen.erfassungsmaske, altersklassen, wettbewerb, Mannschaftsmodus::Aus);
    }
    if (!optionen.mannschaftsliste && optionen.zeitRunden && optionen.erfassungsmaske >= 0
        && optionen.erfassungsmaske <= 2)
        roundForDisplay(result.rows);
    return result;
}

QList<ResultRow> SonderwertungErstellen(const QStringList& wettkampfdatei, const QString& kennung,
    const QList<ResultRow>& ergebnisliste, const QStringList& altersklassen, const QString& wettbewerb,
    const ResultListOptions& optionen)
{
    // The mark is "[id]$"; the brackets keep "[2]$" apart from "[12]$".
    const QString mark = kennung + u'$';
    QList<ResultRow> kept;
    for (const ResultRow& row : ergebnisliste) {
        if (eventlines::field(row.teilnehmerzeile, eventlines::FeldSonderwertungen).contains(mark))
            kept.append(row);
    }
    if (optionen.mannschaftsliste)
        return kept;
    QList<ResultRow> rows = PlatzierungBerechnen(wettkampfdatei, withoutPlaces(kept), 0, optionen.erfassungsmaske,
        altersklassen, wettbewerb, Mannschaftsmodus::Aus);
    if (optionen.zeitRunden && optionen.erfassungsmaske < 3)
        roundForDisplay(rows);
    return rows;
}

QList<ResultRow> EtappenErgebnisseErstellen(const QStringList& wettkampfdatei, const QString& wettbewerb,
    const QStringList& altersklassen, const QHash<QString, QString>& gesamtzeiten, const ResultListOptions& optionen)
{
    const eventlines::Section teilnehmer = eventlines::readingSection(wettkampfdatei, eventlines::Teilnehmer);
    QList<SourceRow> source;
    for (int i = teilnehmer.begin; teilnehmer.valid() && i < teilnehmer.end; ++i) {
        const QString& line = wettkampfdatei[i];
        if (eventlines::field(line, eventlines::FeldWettbewerb) != wettbewerb)
            continue;
        const QString total = gesamtzeiten.value(eventlines::startNumberText(line));
        if (total.isEmpty() || total.contains(u"DNF_") || total.contains(u"DNS_"))
            continue;
        source.append({ total, line });
    }
    QList<ResultRow> rows = PlatzierungBerechnen(
        wettkampfdatei, source, 0, optionen.erfassungsmaske, altersklassen, wettbewerb, Mannschaftsmodus::Aus);
    if (!optionen.mannschaftsliste && optionen.zeitRunden && optionen.erfassungsmaske >= 0
        && optionen.erfassungsmaske <= 2) {
        for (ResultRow& row : rows)
            row.leistung = LeistungKuerzen(ZeitAufSekundeRunden(row.leistung), optionen.erfassungsmaske);
    }
    return rows;
}

} // namespace velocan::results
