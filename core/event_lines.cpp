#include "core/event_lines.h"

#include "core/windows1252.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define VELOCAN_SEMICOLONS_AVX2 1
#endif

#include <algorithm>
#include <bit>

namespace velocan::eventlines {

const QList<QStringView>& sectionOrder()
{
    static const QList<QStringView> order = { Veranstaltung, Altersklassenmapping, Startgeldsaetze, Startgeldkorrektur,
        Nummernkreise, Klassen, Wettbewerbe, Sonderwertung, Mannschaftswertung, Negativliste, Teilnehmer, Ende };
    return order;
}

int findLine(const QStringList& lines, QStringView text, int from)
{
    for (qsizetype i = qMax(from, 0); i < lines.size(); ++i) {
        if (lines.at(i) == text)
            return static_cast<int>(i);
    }
    return -1;
}

Section section(const QStringList& lines, QStringView header)
{
    const auto& order = sectionOrder();
    const qsizetype pos = order.indexOf(header);
    if (pos < 0 || pos + 1 >= order.size())
        return {};
    const int start = findLine(lines, header, 1);
    if (start < 0)
        return {};
    const int next = findLine(lines, order.at(pos + 1), start + 1);
    if (next < 0)
        return {};
    return { start, start + 1, next };
}

Section readingSection(const QStringList& lines, QStringView header)
{
    if (const Section s = section(lines, header); s.valid())
        return s;
    const auto& order = sectionOrder();
    const qsizetype pos = order.indexOf(header);
    const int start = pos < 0 ? -1 : findLine(lines, header, 1);
    if (start < 0)
        return {};
    int end = static_cast<int>(lines.size());
    for (int i = start + 1; i < end; ++i) {
        if (order.indexOf(QStringView(lines.at(i))) > pos) {
            end = i;
            break;
        }
    }
    return { start, start + 1, end };
}

QList<Block> blocks(const QStringList& lines, const Section& s, QStringView terminator, int skip)
{
    QList<Block> result;
    if (!s.valid())
        return result;
    int first = s.begin + skip;
    for (int i = first; i < s.end; ++i) {
        if (lines.at(i) == terminator) {
            result.append({ first, i });
            first = i + 1;
        }
    }
    if (first < s.end)
        result.append({ first, s.end - 1 });
    return result;
}

QList<Block> fixedBlocks(const Section& s, int size)
{
    QList<Block> result;
    if (!s.valid() || size < 1)
        return result;
    for (int i = s.begin; i + size <= s.end; i += size)
        result.append({ i, i + size - 1 });
    return result;
}

QString damagedSectionMessage(QStringView header)
{
    const auto& order = sectionOrder();
    const qsizetype pos = order.indexOf(header);
    const QString next = pos >= 0 && pos + 1 < order.size() ? order.at(pos + 1).toString() : QString();
    return QStringLiteral("Die Veranstaltungsdaten sind beschädigt: Der Abschnitt \"%1\" oder der ihm "
                          "folgende Abschnitt \"%2\" fehlt. Es wurde nichts geändert.")
        .arg(header.toString(), next);
}

QString damagedBlockMessage(QStringView header, const QString& name)
{
    return QStringLiteral("Die Veranstaltungsdaten sind beschädigt: Im Abschnitt \"%1\" ist der Eintrag \"%2\" "
                          "unvollständig. Es wurde nichts geändert.")
        .arg(header.toString(), name);
}

int unterminatedLastBlock(const QStringList& lines, const Section& section, QStringView terminator, int skip)
{
    const QList<Block> all = blocks(lines, section, terminator, skip);
    if (all.isEmpty() || lines.at(all.last().last) == terminator)
        return -1;
    return all.last().first;
}

QStringList fields(QStringView line)
{
    QStringList result;
    qsizetype start = 0;
    while (start < line.size()) {
        const qsizetype semi = line.indexOf(u';', start);
        if (semi < 0) {
            result.append(line.mid(start).toString());
            break;
        }
        result.append(line.mid(start, semi - start).toString());
        start = semi + 1;
    }
    return result;
}

namespace {
    // The number of bits set, in a few operations (the processors this program is built for need
    // not have an instruction for it).
    int bitsSet(quint64 mask)
    {
        mask = mask - ((mask >> 1) & 0x5555555555555555U);
        mask = (mask & 0x3333333333333333U) + ((mask >> 2) & 0x3333333333333333U);
        mask = (mask + (mask >> 4)) & 0x0F0F0F0F0F0F0F0FU;
        return static_cast<int>((mask * 0x0101010101010101U) >> 56);
    }

    // Adds the `count` hits of a block to `found`; true once `most` are found, `found` then `most`.
    inline bool countHits(int& found, int count, int most)
    {
        found += count;
        if (found < most)
            return false;
        found = most;
        return true;
    }

#if defined(__SSE2__)
    // The ';' among the sixteen characters at `at`, one bit each.
    quint64 semicolonBits(const char16_t* at)
    {
        const __m128i semicolon = _mm_set1_epi16(u';');
        const __m128i left = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const __m128i right = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 8));
        return static_cast<quint16>(
            _mm_movemask_epi8(_mm_packs_epi16(_mm_cmpeq_epi16(left, semicolon), _mm_cmpeq_epi16(right, semicolon))));
    }
#endif

    // Start and length of field n (from 1), or start -1 when the line has fewer fields. Sixteen
    // characters at a time: the ';' of a block are counted, and only the block in which the field
    // begins is looked into; passing a field costs no branch per ';' (whose place varies from
    // line to line and defeats prediction).
    std::pair<qsizetype, qsizetype> fieldSpan(QStringView line, int n)
    {
        const char16_t* const data = line.utf16();
        const qsizetype size = line.size();
        int toPass = std::max(n, 1) - 1; // the ';' before the field
        qsizetype start = toPass == 0 ? 0 : -1;
        qsizetype i = 0;
#if defined(__SSE2__)
        // The fields read most (up to the class of a participant) begin within the first 64
        // characters: their ';' are gathered into one word, and the ones before the field are
        // taken off in a loop whose length is the field's number, the same on every line.
        if (toPass > 0 && size >= 64) {
            const quint64 bits = semicolonBits(data) | semicolonBits(data + 16) << 16 | semicolonBits(data + 32) << 32
                | semicolonBits(data + 48) << 48;
            quint64 rest = bits;
            for (int k = 1; k < toPass && rest != 0; ++k)
                rest &= rest - 1;
            if (rest != 0) {
                start = std::countr_zero(rest) + 1;
                rest &= rest - 1;
                if (rest != 0)
                    return { start, std::countr_zero(rest) - start };
            } else {
                toPass -= bitsSet(bits);
            }
            i = 64;
        }
        for (; i + 16 <= size; i += 16) {
            quint64 hits = semicolonBits(data + i);
            if (start < 0) {
                const int count = bitsSet(hits);
                if (count < toPass) {
                    toPass -= count;
                    continue;
                }
                for (; toPass > 1; --toPass)
                    hits &= hits - 1;
                start = i + std::countr_zero(hits) + 1;
                hits &= hits - 1;
            }
            if (hits != 0)
                return { start, i + std::countr_zero(hits) - start };
        }
#endif
        for (; i < size; ++i) {
            if (data[i] != u';')
                continue;
            if (start >= 0)
                return { start, i - start };
            if (--toPass == 0)
                start = i + 1;
        }
        if (start < 0 || start >= size)
            return { -1, 0 };
        return { start, size - start };
    }
} // namespace

QStringView fieldView(QStringView line, int n)
{
    const auto [start, length] = fieldSpan(line, n);
    return start < 0 ? QStringView() : line.sliced(start, length);
}

QString field(QStringView line, int n)
{
    const auto [start, length] = fieldSpan(line, n);
    return start < 0 ? QString() : line.mid(start, length).toString();
}

int fieldCount(QStringView line) { return static_cast<int>(fields(line).size()); }

bool replaceField(QString& line, int n, const QString& value)
{
    const auto [start, length] = fieldSpan(line, n);
    if (start < 0)
        return false;
    line.replace(start, length, value);
    return true;
}

QString joinFields(const QStringList& list)
{
    QString line;
    for (const QString& f : list)
        line += f + u';';
    return line;
}

namespace {

#if defined(VELOCAN_SEMICOLONS_AVX2)
    // Nearly every processor the program runs on searches thirty-two characters at a time, with
    // the instructions that count and take off bits in one step; the program is built for those
    // that cannot too, so the search asks the processor once.
    const bool avx2 = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("popcnt");
    }();

    // The ';' among the thirty-two characters at `at`, one bit each.
    __attribute__((target("avx2"))) quint64 semicolonBits32(const char16_t* at)
    {
        const __m256i semicolon = _mm256_set1_epi16(u';');
        const __m256i left = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
        const __m256i right = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 16));
        // Packing works within each half of the register: the quarters are put back in order.
        const __m256i packed
            = _mm256_packs_epi16(_mm256_cmpeq_epi16(left, semicolon), _mm256_cmpeq_epi16(right, semicolon));
        return static_cast<quint32>(_mm256_movemask_epi8(_mm256_permute4x64_epi64(packed, 0xD8)));
    }

    // The places of the hits of a block from `at` behind the `found` ones; true once `most` are
    // found. Eight places are written without a branch that depends on how many hits there are (a
    // block seldom holds more, and a mispredicted branch costs more than the writes); places
    // behind the last hit are overwritten by the next block or lie behind the count.
    __attribute__((target("bmi,popcnt"), always_inline)) inline bool takeHits32(
        qsizetype at, quint64 hits, qsizetype* positions, int& found, int most)
    {
        qsizetype* const p = positions + found;
        const int count = std::popcount(hits);
        // A bit above the block keeps the place defined for a mask without hits.
        const quint64 h0 = hits | (quint64(1) << 32);
        const quint64 h1 = h0 & (h0 - 1);
        const quint64 h2 = h1 & (h1 - 1);
        const quint64 h3 = h2 & (h2 - 1);
        const quint64 h4 = h3 & (h3 - 1);
        const quint64 h5 = h4 & (h4 - 1);
        const quint64 h6 = h5 & (h5 - 1);
        const quint64 h7 = h6 & (h6 - 1);
        p[0] = at + std::countr_zero(h0);
        p[1] = at + std::countr_zero(h1);
        p[2] = at + std::countr_zero(h2);
        p[3] = at + std::countr_zero(h3);
        p[4] = at + std::countr_zero(h4);
        p[5] = at + std::countr_zero(h5);
        p[6] = at + std::countr_zero(h6);
        p[7] = at + std::countr_zero(h7);
        if (count > 8) {
            int k = 8;
            for (quint64 h = h7 & (h7 - 1); k < count; h &= h - 1)
                p[k++] = at + std::countr_zero(h);
        }
        return countHits(found, count, most);
    }

    // The search of lines of at least thirty-two characters.
    __attribute__((target("avx2,bmi,popcnt"))) int semicolons32(
        const char16_t* data, qsizetype size, qsizetype* positions, int most)
    {
        int found = 0;
        qsizetype i = 0;
        for (; i + 32 <= size; i += 32) {
            if (takeHits32(i, semicolonBits32(data + i), positions, found, most))
                return found;
        }
        if (i < size) {
            // The last characters: the final thirty-two once more, without those already looked at.
            const qsizetype at = size - 32;
            takeHits32(at, semicolonBits32(data + at) & (~quint64(0) << (i - at)), positions, found, most);
        }
        return found;
    }
#endif

} // namespace

int semicolons(QStringView line, qsizetype* positions, int most)
{
#if defined(VELOCAN_SEMICOLONS_AVX2)
    if (avx2 && line.size() >= 32)
        return semicolons32(line.utf16(), line.size(), positions, most);
#endif
    return semicolons16(line, positions, most);
}

int semicolons16(QStringView line, qsizetype* positions, int most)
{
    const char16_t* const data = line.utf16();
    const qsizetype size = line.size();
    int found = 0;
    qsizetype i = 0;
#if defined(__SSE2__)
    const auto block = [data](qsizetype at) { return static_cast<unsigned>(semicolonBits(data + at)); };
    // Takes the hits of a block; true once `most` are found. A block of a line seldom holds more
    // than four ';': their places are written without a branch that depends on how many there
    // are (a mispredicted branch costs more than the writes); the places behind the last hit are
    // overwritten by the next block or lie behind the count.
    const auto take = [&](qsizetype at, unsigned hits) {
        qsizetype* const p = positions + found;
        const unsigned h1 = hits & (hits - 1);
        const unsigned h2 = h1 & (h1 - 1);
        const unsigned h3 = h2 & (h2 - 1);
        // A bit above the block's sixteen keeps the count defined for a mask without hits.
        p[0] = at + std::countr_zero(hits | 0x10000u);
        p[1] = at + std::countr_zero(h1 | 0x10000u);
        p[2] = at + std::countr_zero(h2 | 0x10000u);
        p[3] = at + std::countr_zero(h3 | 0x10000u);
        const int count = bitsSet(hits);
        if (count > 4) {
            int k = 4;
            for (unsigned h = h3 & (h3 - 1); h != 0; h &= h - 1)
                p[k++] = at + std::countr_zero(h);
        }
        return countHits(found, count, most);
    };
    for (; i + 16 <= size; i += 16) {
        if (take(i, block(i)))
            return found;
    }
    if (i < size && size >= 16) {
        // The last characters: the final sixteen once more, without those already looked at.
        const qsizetype at = size - 16;
        take(at, block(at) & (0xFFFFu << (i - at)) & 0xFFFFu);
        return found;
    }
#endif
    for (; i < size; ++i) {
        if (data[i] == u';') {
            positions[found++] = i;
            if (found == most)
                return found;
        }
    }
    return found;
}

QStringView startNumberView(QStringView line)
{
    const qsizetype semi = line.indexOf(u';');
    return semi < 0 ? line : line.left(semi);
}

QString startNumberText(QStringView line) { return startNumberView(line).toString(); }

std::optional<int> startNumber(QStringView line)
{
    bool ok = false;
    const int n = startNumberView(line).toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

QString checkHeaderText(const QString& text)
{
    if (text.contains(u'\r') || text.contains(u'\n'))
        return QStringLiteral("Der Text darf keinen Zeilenumbruch enthalten.");
    if (!windows1252::canEncode(text))
        return QStringLiteral(
            "Der Text enthält Zeichen, die in der Veranstaltungsdatei nicht gespeichert werden können: %1")
            .arg(windows1252::unencodable(text));
    return {};
}

QString checkName(const QString& name)
{
    if (name.isEmpty())
        return QStringLiteral("Bitte geben Sie eine Bezeichnung ein.");
    if (name.contains(u';') || name.contains(u'\r') || name.contains(u'\n'))
        return QStringLiteral("Die Bezeichnung darf weder ein Semikolon noch einen Zeilenumbruch enthalten.");
    if (name.startsWith(u'[') && name.endsWith(u']'))
        return QStringLiteral("Die Bezeichnung darf nicht in eckigen Klammern stehen.");
    if (!windows1252::canEncode(name))
        return QStringLiteral(
            "Die Bezeichnung enthält Zeichen, die in der Veranstaltungsdatei nicht gespeichert werden können: %1")
            .arg(windows1252::unencodable(name));
    return {};
}

QString fromListEntry(const QString& entry) { return entry.mid(3); }

QString toListEntry(const QString& name) { return QStringLiteral("   ") + name; }

} // namespace velocan::eventlines
