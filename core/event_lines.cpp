#include "core/event_lines.h"

#include "core/windows1252.h"

#if defined(__SSE2__)
#include <emmintrin.h>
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

int semicolons(QStringView line, qsizetype* positions, int most)
{
    const char16_t* const data = line.utf16();
    const qsizetype size = line.size();
    int found = 0;
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i semicolon = _mm_set1_epi16(u';');
    for (; i + 16 <= size; i += 16) {
        const __m128i left = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        const __m128i right = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + 8));
        // One bit per character found.
        auto hits = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_packs_epi16(_mm_cmpeq_epi16(left, semicolon), _mm_cmpeq_epi16(right, semicolon))));
        for (; hits != 0; hits &= hits - 1) {
            positions[found++] = i + std::countr_zero(hits);
            if (found == most)
                return found;
        }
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
            "Der Text enthält Zeichen, die in der Veranstaltungsdatei nicht gespeichert werden können.");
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
            "Die Bezeichnung enthält Zeichen, die in der Veranstaltungsdatei nicht gespeichert werden können.");
    return {};
}

QString fromListEntry(const QString& entry) { return entry.mid(3); }

QString toListEntry(const QString& name) { return QStringLiteral("   ") + name; }

} // namespace velocan::eventlines
