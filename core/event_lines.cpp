#include "core/event_lines.h"

#include "core/windows1252.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
    // Start and length of field n (from 1), or start -1 when the line has fewer fields.
    std::pair<qsizetype, qsizetype> fieldSpan(QStringView line, int n)
    {
        qsizetype start = 0;
        for (int i = 1; i < n; ++i) {
            const qsizetype semi = line.indexOf(u';', start);
            if (semi < 0)
                return { -1, 0 };
            start = semi + 1;
        }
        if (start >= line.size())
            return { -1, 0 };
        const qsizetype semi = line.indexOf(u';', start);
        return { start, (semi < 0 ? line.size() : semi) - start };
    }
} // namespace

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

namespace {
    QStringView startNumberView(QStringView line)
    {
        const qsizetype semi = line.indexOf(u';');
        return semi < 0 ? line : line.left(semi);
    }
} // namespace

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
