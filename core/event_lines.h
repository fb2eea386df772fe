#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <optional>

namespace velocan {

// Small readers and writers for the lines of an event file held as a string list: section
// boundaries, ';'-terminated fields, and the checks every typed name must pass before it may
// become a line or a field.
namespace eventlines {

    inline constexpr QStringView Veranstaltung = u"[Veranstaltung]";
    inline constexpr QStringView Altersklassenmapping = u"[Altersklassenmapping]";
    inline constexpr QStringView Startgeldsaetze = u"[Startgeldsaetze]";
    inline constexpr QStringView Startgeldkorrektur = u"[Startgeldkorrektur]";
    inline constexpr QStringView Nummernkreise = u"[Nummernkreise]";
    inline constexpr QStringView Klassen = u"[Klassen]";
    inline constexpr QStringView Wettbewerbe = u"[Wettbewerbe]";
    inline constexpr QStringView Sonderwertung = u"[Sonderwertung]";
    inline constexpr QStringView Mannschaftswertung = u"[Mannschaftswertung]";
    inline constexpr QStringView Negativliste = u"[Negativliste]";
    inline constexpr QStringView Teilnehmer = u"[Teilnehmer]";
    inline constexpr QStringView Ende = u"[Ende]";

    // Block terminators of the definition sections.
    inline constexpr QStringView MappingEnde = u"[------]";
    inline constexpr QStringView WettbewerbEnde = u"[----------]";
    inline constexpr QStringView SonderwertungEnde = u"[-------]";
    inline constexpr QStringView MannschaftEnde = u"[-----]";
    inline constexpr QStringView GruppeEnde = u"[-----]";

    // The file's sections in their fixed order; each ends where the next one begins.
    const QList<QStringView>& sectionOrder();

    // Index of the first line equal to `text` at or after `from`, -1 when there is none.
    int findLine(const QStringList& lines, QStringView text, int from = 1);

    // A section's content lines are [begin, end); `end` is the index of the next header line.
    struct Section {
        int header = -1;
        int begin = -1;
        int end = -1;
        bool valid() const { return header >= 0; }
        bool isEmpty() const { return begin >= end; }
        int size() const { return valid() ? end - begin : 0; }
    };
    // Found by a scan from line 1 for the header; invalid when it or the following header is missing.
    // Everything that changes lines relative to a section uses this one: a damaged file has no
    // place where a line could go, and the change is refused.
    Section section(const QStringList& lines, QStringView header);
    // For queries that only read: when the header after this one is missing, the section ends at the
    // next later header there is, or at the end of the list, so that a query still answers from
    // what a damaged or cut-off file holds. Invalid only when the header itself is missing.
    Section readingSection(const QStringList& lines, QStringView header);

    // A block of a definition section: lines [first, last], `last` being its terminator line
    // (or the section's last line when a damaged block has none).
    struct Block {
        int first = -1;
        int last = -1;
        int size() const { return last - first + 1; }
    };
    // The blocks of a section that ends each block with `terminator`, after `skip` leading lines.
    QList<Block> blocks(const QStringList& lines, const Section& section, QStringView terminator, int skip = 0);
    // The blocks of a section made of blocks of `size` lines without a terminator ("[Klassen]": four
    // lines per class); an incomplete block at the end is no block.
    QList<Block> fixedBlocks(const Section& section, int size);
    inline constexpr int AgeClassBlockSize = 4;

    // The German message of an operation refused because `header` or the section header after it
    // is missing or out of order: the lines are damaged and nothing was changed.
    QString damagedSectionMessage(QStringView header);
    // The German message of an operation refused because the block `name` of the section `header`
    // is cut off (its terminator or lines of it are missing): nothing was changed.
    QString damagedBlockMessage(QStringView header, const QString& name);
    // The first line of the section's last block when that block lacks its terminator (a damaged
    // or cut-off file), else -1. A block appended behind it would be read as part of it.
    int unterminatedLastBlock(const QStringList& lines, const Section& section, QStringView terminator, int skip = 0);

    // The ';'-terminated fields of a line; text after the last ';' counts as a last field,
    // so a line without any ';' is one field.
    QStringList fields(QStringView line);
    // Field n (from 1); empty when the line has fewer fields.
    QString field(QStringView line, int n);
    // The same as a view into the line, without copying: for code that reads a field of every line.
    QStringView fieldView(QStringView line, int n);
    int fieldCount(QStringView line);
    // Replaces field n (from 1) and leaves the rest of the line byte for byte; false when missing.
    bool replaceField(QString& line, int n, const QString& value);
    // Each field followed by ';'.
    QString joinFields(const QStringList& fields);

    // Where the first `most` ';' of a line stand, into `positions`; gives how many there are.
    // Code that reads every line of big events searches with it: thirty-two characters at a time
    // where the processor can (asked once), else sixteen. `positions` holds `most` +
    // SemicolonSlack places: the search may write behind the count.
    inline constexpr int SemicolonSlack = 32;
    int semicolons(QStringView line, qsizetype* positions, int most);
    // The same search sixteen characters at a time, as every processor the program is built for
    // runs it.
    int semicolons16(QStringView line, qsizetype* positions, int most);

    // The first `Count` fields of a line as views into it, found in one pass without copying: for
    // code that reads a few fields of every line of an event. A field the line does not have is
    // empty, as `field` gives it; the last field read runs to the next ';' or the line's end.
    template <int Count> class FieldViews {
        static_assert(Count > 0);

    public:
        explicit FieldViews(QStringView line)
            : m_line(line)
            , m_found(semicolons(line, m_positions.data(), Count))
        {
        }
        // Field n, from 1 to Count.
        QStringView field(int n) const
        {
            Q_ASSERT(n >= 1 && n <= Count);
            const qsizetype begin = n == 1 ? 0 : n - 1 <= m_found ? m_positions[std::size_t(n - 2)] + 1 : -1;
            if (begin < 0 || begin >= m_line.size())
                return {};
            const qsizetype end = n <= m_found ? m_positions[std::size_t(n - 1)] : m_line.size();
            return m_line.sliced(begin, end - begin);
        }

    private:
        QStringView m_line;
        // Only the places before m_found are set: clearing them all would cost more than the search.
        std::array<qsizetype, std::size_t(Count + SemicolonSlack)> m_positions;
        int m_found = 0;
    };

    // Start number text of a participant or relay runner line: the text before its first ';'
    // (the whole line when it has none).
    QString startNumberText(QStringView line);
    // The same text as a view into the line.
    QStringView startNumberView(QStringView line);
    // That text read as an integer; empty when it is none (as for "[Ende]").
    std::optional<int> startNumber(QStringView line);

    // Participant field numbers used by the definition code.
    inline constexpr int FeldStartnummer = 1;
    inline constexpr int FeldWettbewerb = 6;
    inline constexpr int FeldAltersklasse = 7;
    inline constexpr int FeldSonderwertungen = 9;
    inline constexpr int FeldStartgeld = 12;

    // Empty when `name` may be stored as a line or a ';'-terminated field; otherwise the German
    // reason. Names must not be empty, carry ';' or a line break, look like a section or block
    // line ("[...]"), or hold characters the Windows-1252 file cannot keep (the reason names them).
    QString checkName(const QString& name);
    // The same for free texts of the header: only line breaks and unstorable characters are refused.
    QString checkHeaderText(const QString& text);

    // Strips the three leading blanks with which the editor's lists show every name.
    QString fromListEntry(const QString& entry);
    QString toListEntry(const QString& name);

} // namespace eventlines
} // namespace velocan
