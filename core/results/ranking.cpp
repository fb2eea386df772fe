#include "core/results/ranking.h"

#include "core/competition_block.h"
#include "core/event_lines.h"
#include "core/event_lookups.h"
#include "core/results/sex_sets.h"
#include "core/slot_count.h"

#include <QSet>

#include <algorithm>
#include <array>
#include <bit>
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
    // Read in one pass without allocating.
    constexpr qint64 NoTime = std::numeric_limits<qint64>::max();

    qint64 anyTimeKey(QStringView text)
    {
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

    // The same for the shapes nearly every time has: "mm:ss,f" or "mm:ss,ff" after "h:", "hh:" or
    // nothing; -1 for any other text. The characters stand at fixed places from the end and are
    // checked all together: a loop over the characters would branch on the shape of each row
    // ("45:12,3", "1:02:03,4" alternate in a list), and every such branch would be mispredicted.
    qint64 usualTimeKey(QStringView text)
    {
        const qsizetype size = text.size();
        if (size < 7 || size > 11)
            return -1;
        const char16_t* const c = text.utf16();
        // A digit's value; any other character gives a value above 9.
        const auto digit = [c](qsizetype i) { return static_cast<quint32>(c[i]) - u'0'; };
        const quint32 tenths = c[size - 2] == u',' ? 1 : 0; // else two fraction digits
        const qsizetype comma = size - 3 + tenths;
        const qsizetype prefix = comma - 5; // "", "h:" or "hh:"
        if (prefix < 0)
            return -1;
        const quint32 last = digit(size - 1);
        const quint32 beforeLast = digit(size - 2);
        const quint32 s1 = digit(comma - 2);
        const quint32 s2 = digit(comma - 1);
        const quint32 m1 = digit(comma - 5);
        const quint32 m2 = digit(comma - 4);
        const quint32 h1 = digit(0);
        const quint32 h2 = digit(1);
        const quint32 noHours = prefix == 0 ? 1 : 0;
        const quint32 oneDigitHours = prefix == 2 ? 1 : 0;
        const quint32 twoDigitHours = prefix == 3 ? 1 : 0;
        const bool ok = c[comma] == u',' && c[comma - 3] == u':'
            && ((last > 9) | (s1 > 9) | (s2 > 9) | (m1 > 9) | (m2 > 9)) == 0 && (tenths != 0 || beforeLast <= 9)
            && (noHours | (oneDigitHours & (c[1] == u':') & (h1 <= 9))
                   | (twoDigitHours & (c[2] == u':') & (h1 <= 9) & (h2 <= 9)))
                != 0;
        if (!ok)
            return -1;
        const quint32 hours = oneDigitHours * h1 + twoDigitHours * (h1 * 10 + h2);
        const quint32 hundredths = tenths != 0 ? last * 10 : beforeLast * 10 + last;
        return qint64 { hours } * 360000 + qint64 { m1 * 10 + m2 } * 6000 + qint64 { s1 * 10 + s2 } * 100 + hundredths;
    }

    qint64 timeKey(QStringView text)
    {
        const qint64 usual = usualTimeKey(text);
        return usual >= 0 ? usual : anyTimeKey(text);
    }

    // A time and the index of its row in the source.
    using TimedRow = std::pair<qint64, qsizetype>;

    // Sorts rows by time, stably. Times are small numbers (hundredths of a second): a radix sort
    // by 11 bits at a time orders 20,000 of them in a fraction of the time a comparison sort
    // takes, and keeps rows of equal times in their order. A short list is sorted by comparison.
    void sortByTime(std::vector<TimedRow>& rows)
    {
        constexpr std::size_t FewRows = 512;
        constexpr int DigitBits = 11;
        constexpr std::size_t Digits = std::size_t { 1 } << DigitBits;
        if (rows.size() < FewRows) {
            std::stable_sort(
                rows.begin(), rows.end(), [](const TimedRow& a, const TimedRow& b) { return a.first < b.first; });
            return;
        }
        // A text that is no time sorts last: it counts as one more than the greatest time.
        quint64 greatest = 0;
        for (const TimedRow& row : rows) {
            if (row.first != NoTime)
                greatest = std::max(greatest, static_cast<quint64>(row.first));
        }
        const quint64 noTime = greatest + 1;
        const auto radixKey
            = [noTime](const TimedRow& row) { return row.first == NoTime ? noTime : static_cast<quint64>(row.first); };
        const auto passes = static_cast<int>((std::bit_width(noTime) + DigitBits - 1) / DigitBits);
        std::vector<TimedRow> other(rows.size());
        std::vector<std::size_t> counts(Digits);
        for (int pass = 0; pass < passes; ++pass) {
            const int shift = pass * DigitBits;
            std::fill(counts.begin(), counts.end(), 0);
            for (const TimedRow& row : rows)
                ++counts[(radixKey(row) >> shift) & (Digits - 1)];
            std::size_t at = 0;
            for (std::size_t& count : counts)
                at += std::exchange(count, at);
            for (const TimedRow& row : rows)
                other[counts[(radixKey(row) >> shift) & (Digits - 1)]++] = row;
            rows.swap(other);
        }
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

    // How many rows ahead the texts are fetched, and the start of a participant line that is
    // fetched: the class field lies within it.
    constexpr std::size_t PrefetchAhead = 8;
    constexpr qsizetype PrefetchBytes = 192;

    // Age-class group and sex of a class that gets a place.
    struct ClassInfo {
        qint32 group = -1;
        qint32 sex = -1; // 1 male, 0 female
    };

    // The classes that get a place, looked up by the text of a participant's class field: a small
    // open table of views of their names, found by a cheap hash of a name's length and three of its
    // characters and confirmed by comparing the text. (A general string hash of every finisher's
    // class cost as much as the sort.)
    class ClassTable {
    public:
        explicit ClassTable(const QHash<QStringView, ClassInfo>& classes)
        {
            std::size_t size = 64;
            while (size < 4 * static_cast<std::size_t>(classes.size()))
                size *= 2;
            m_entries.resize(size);
            m_mask = size - 1;
            for (auto it = classes.cbegin(); it != classes.cend(); ++it) {
                const std::size_t h = hash(it.key());
                std::size_t at = h & m_mask;
                while (m_entries[at].used)
                    at = (at + 1) & m_mask;
                m_entries[at] = { it.key(), h, it.value(), true };
            }
        }

        // No group and no sex for a class that is not in the table.
        ClassInfo find(QStringView name) const
        {
            const std::size_t h = hash(name);
            for (std::size_t at = h & m_mask;; at = (at + 1) & m_mask) {
                const Entry& entry = m_entries[at];
                if (!entry.used)
                    return {};
                if (entry.hash == h && same(entry.name, name))
                    return entry.info;
            }
        }

    private:
        struct Entry {
            QStringView name;
            std::size_t hash = 0;
            ClassInfo info;
            bool used = false;
        };

        static std::size_t hash(QStringView name)
        {
            const auto size = static_cast<std::size_t>(name.size());
            if (size == 0)
                return 0;
            const char16_t* const c = name.utf16();
            std::size_t h
                = size * 0x9E3779B1U ^ c[0] * 0x85EBCA6BU ^ c[size - 1] * 0xC2B2AE35U ^ c[size / 2] * 0x27D4EB2FU;
            h ^= h >> 15;
            h *= 0x2C1B3C6DU;
            return h ^ (h >> 12);
        }

        // Class names are short: compared in place rather than by a library call.
        static bool same(QStringView a, QStringView b)
        {
            if (a.size() != b.size())
                return false;
            for (qsizetype i = 0; i < a.size(); ++i) {
                if (a[i] != b[i])
                    return false;
            }
            return true;
        }

        std::vector<Entry> m_entries;
        std::size_t m_mask = 0;
    };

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

    // Rounds the performances of every source row of the list (each is ranked by exactly one row).
    void roundForDisplay(ResultList& list)
    {
        for (SourceRow& row : list.quelle)
            row.leistung = ZeitAufSekundeRunden(row.leistung);
    }

} // namespace

QString platzText(const Platz& platz) { return platz ? QString::number(*platz) : QString(); }

QString ResultList::text(const ResultRow& row) const
{
    const SourceRow& source = quelle.at(row.quelle);
    return platzText(row.gesamtPlatz) + u';' + platzText(row.weiblichPlatz) + u';' + platzText(row.maennlichPlatz)
        + u';' + platzText(row.akPlatz) + u';' + source.leistung + u';' + source.teilnehmerzeile;
}

QStringList ResultList::texte() const
{
    QStringList texts;
    texts.reserve(rows.size());
    for (const ResultRow& row : rows)
        texts.append(text(row));
    return texts;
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

ResultList PlatzierungBerechnen(const QStringList& wettkampfdatei, QList<SourceRow> quelle, int sortierModus,
    int erfassungsmaske, const QStringList& altersklassen, const QString& wettbewerb, Mannschaftsmodus modus)
{
    ResultList result;
    result.quelle = std::move(quelle);
    // Read through a const reference only: a shared list must not be copied.
    const QList<SourceRow>& source = result.quelle;
    const bool ranked = erfassungsmaske > 0;
    const bool byTime = ranked && sortierModus == 0 && erfassungsmaske < 3;

    // Age-class group and sex of every class that gets a place, found by the participant's class
    // field without copying it. The views point into `altersklassen` and `sexes`, which outlive it.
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

    // Every row's texts are read once, in source order (the order in which they lie in memory):
    // its time and its class's group and sex go into compact keys. The sort and the placing then
    // work on these keys alone, and the result rows refer to the texts by index.
    const auto size = static_cast<std::size_t>(source.size());
    std::vector<ClassInfo> infos;
    infos.reserve(size);
    // (time, source index) pairs, sorted as they are: no indirection into the rows.
    std::vector<TimedRow> keyed;
    keyed.reserve(size);
    const ClassTable classes(classInfo);
    for (std::size_t i = 0; i < size; ++i) {
        // The texts are separate blocks on the heap, too far apart for the processor to fetch ahead
        // by itself: the texts of a row a few ahead are asked for while this one is read.
        // (Written out here: the compiler drops a prefetch wrapped in a function of its own, which
        // it takes for one without effect.)
        if (i + PrefetchAhead < size) {
            const SourceRow& ahead = source[static_cast<qsizetype>(i + PrefetchAhead)];
            const auto* line = reinterpret_cast<const char*>(ahead.teilnehmerzeile.constData());
            const qsizetype bytes = std::min(PrefetchBytes, ahead.teilnehmerzeile.size() * qsizetype(sizeof(QChar)));
            for (qsizetype offset = 0; offset < bytes; offset += 64)
                __builtin_prefetch(line + offset);
            __builtin_prefetch(ahead.leistung.constData());
        }
        const SourceRow& row = source[static_cast<qsizetype>(i)];
        infos.push_back(classes.find(eventlines::fieldView(row.teilnehmerzeile, eventlines::FeldAltersklasse)));
        keyed.emplace_back(byTime ? timeKey(row.leistung) : 0, static_cast<qsizetype>(i));
    }
    if (byTime) {
        sortByTime(keyed);
    } else if (ranked) {
        const std::vector<qsizetype> order = numberOrder(source, sortierModus, modus);
        for (std::size_t i = 0; i < size; ++i)
            keyed[i].second = order[i];
    }

    // The places, position by position in ranked order.
    result.rows.resize(source.size());
    ResultRow* const rows = result.rows.data();
    std::vector<GroupPlacing> classPlacing(static_cast<std::size_t>(altersklassen.size()));
    GroupPlacing female;
    GroupPlacing male;
    int overall = NotRanked;
    for (std::size_t i = 0; i < size; ++i) {
        const qsizetype at = keyed[i].second;
        if (ranked) {
            // Equal performance texts share a place; texts of different times are never equal.
            const bool tie = i > 0 && keyed[i].first == keyed[i - 1].first
                && source[at].leistung == source[keyed[i - 1].second].leistung;
            if (!tie)
                overall = static_cast<int>(i) + 1;
        }
        ResultRow& row = rows[i];
        row.quelle = at;
        row.gesamtPlatz = overall;
        const ClassInfo& info = infos[static_cast<std::size_t>(at)];
        if (ranked && info.group >= 0)
            row.akPlatz = classPlacing[static_cast<std::size_t>(info.group)].next(overall);
        if (info.sex == 1)
            row.maennlichPlatz = ranked ? male.next(overall) : NotRanked;
        else if (info.sex == 0)
            row.weiblichPlatz = ranked ? female.next(overall) : NotRanked;
    }
    return result;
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
        const QStringView course = eventlines::fieldView(line, eventlines::FeldWettbewerb);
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
            const QStringView ergebnis = eventlines::fieldView(line, FeldLeistung);
            if (ergebnis == NoResult || eventlines::fieldView(line, FeldStatus).toInt() != 0)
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
        QList<int> unlesbar = std::move(result.unlesbareStartnummern);
        result = PlatzierungBerechnen(wettkampfdatei, std::move(source), 0, optionen.erfassungsmaske, altersklassen,
            wettbewerb, Mannschaftsmodus::Aus);
        result.unlesbareStartnummern = std::move(unlesbar);
    }
    if (!optionen.mannschaftsliste && optionen.zeitRunden && optionen.erfassungsmaske >= 0
        && optionen.erfassungsmaske <= 2)
        roundForDisplay(result);
    return result;
}

ResultList SonderwertungErstellen(const QStringList& wettkampfdatei, const QString& kennung,
    const ResultList& ergebnisliste, const QStringList& altersklassen, const QString& wettbewerb,
    const ResultListOptions& optionen)
{
    // The mark is "[id]$"; the brackets keep "[2]$" apart from "[12]$".
    const QString mark = kennung + u'$';
    ResultList kept;
    // A team list keeps its rows and places as they are, over the same source rows.
    if (optionen.mannschaftsliste)
        kept.quelle = ergebnisliste.quelle;
    for (const ResultRow& row : ergebnisliste.rows) {
        const SourceRow& source = ergebnisliste.quelle.at(row.quelle);
        if (!eventlines::field(source.teilnehmerzeile, eventlines::FeldSonderwertungen).contains(mark))
            continue;
        if (optionen.mannschaftsliste)
            kept.rows.append(row);
        else
            kept.quelle.append(source);
    }
    if (optionen.mannschaftsliste)
        return kept;
    ResultList list = PlatzierungBerechnen(wettkampfdatei, std::move(kept.quelle), 0, optionen.erfassungsmaske,
        altersklassen, wettbewerb, Mannschaftsmodus::Aus);
    if (optionen.zeitRunden && optionen.erfassungsmaske < 3)
        roundForDisplay(list);
    return list;
}

ResultList EtappenErgebnisseErstellen(const QStringList& wettkampfdatei, const QString& wettbewerb,
    const QStringList& altersklassen, const QHash<QString, QString>& gesamtzeiten, const ResultListOptions& optionen,
    const QHash<QString, Etappenstatus>& status)
{
    const eventlines::Section teilnehmer = eventlines::readingSection(wettkampfdatei, eventlines::Teilnehmer);
    QList<SourceRow> source;
    for (int i = teilnehmer.begin; teilnehmer.valid() && i < teilnehmer.end; ++i) {
        const QString& line = wettkampfdatei[i];
        if (eventlines::field(line, eventlines::FeldWettbewerb) != wettbewerb)
            continue;
        const QString startnummer = eventlines::startNumberText(line);
        if (eventlines::fieldView(line, FeldStatus).toInt() != 0 || status.contains(startnummer))
            continue;
        const QString total = gesamtzeiten.value(startnummer);
        if (total.isEmpty() || total.contains(u"DNF_") || total.contains(u"DNS_"))
            continue;
        source.append({ total, line });
    }
    ResultList list = PlatzierungBerechnen(wettkampfdatei, std::move(source), 0, optionen.erfassungsmaske,
        altersklassen, wettbewerb, Mannschaftsmodus::Aus);
    if (!optionen.mannschaftsliste && optionen.zeitRunden && optionen.erfassungsmaske >= 0
        && optionen.erfassungsmaske <= 2) {
        for (SourceRow& row : list.quelle)
            row.leistung = LeistungKuerzen(ZeitAufSekundeRunden(row.leistung), optionen.erfassungsmaske);
    }
    return list;
}

} // namespace velocan::results
