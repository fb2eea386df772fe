// Every line of a page of 20,000 rows is built in one allocation.
#define QT_USE_QSTRINGBUILDER

#include "output/html_lists.h"

#include "core/digits.h"
#include "core/event_header.h"
#include "core/event_lines.h"
#include "core/file_writer.h"
#include "core/time_text.h"
#include "core/windows1252.h"
#include "output/list_bytes.h"
#include "registration/special_scorings.h"

#include <QHash>
#include <QStringBuilder>

#include <algorithm>
#include <charconv>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velocan::output {

namespace {

    // Whether a character of the event's texts becomes a character reference on a page: '"', '&',
    // '\'', '<' or '>'.
    constexpr bool htmlSonderzeichen(char16_t c)
    {
        // Each of the five characters is below 64, so one bit of a 64-bit word stands for each:
        // '"' is bit 34, '&' bit 38, '\'' bit 39, '<' bit 60 and '>' bit 62.
        constexpr quint64 kZeichen = (quint64 { 1 } << u'"') | (quint64 { 1 } << u'&') | (quint64 { 1 } << u'\'')
            | (quint64 { 1 } << u'<') | (quint64 { 1 } << u'>');
        // The test c < 64 comes first because shifting a 64-bit value by 64 or more is undefined.
        // Every character from 64 up, such as 'A' (65) or any letter beyond ASCII, is never a
        // special character here.
        return c < 64 && ((kZeichen >> c) & 1) != 0;
    }

    // The character reference that a character of the event's texts becomes on a page; empty for
    // every character that stands as it is.
    QLatin1StringView htmlReferenz(char16_t c)
    {
        // These five references match the five characters htmlSonderzeichen accepts, so a
        // character is escaped exactly when this returns a non-empty view. The longest, "&quot;",
        // has six characters, and Seitenbytes::html reserves room on that basis.
        switch (c) {
        case u'&':
            return QLatin1StringView("&amp;");
        case u'<':
            return QLatin1StringView("&lt;");
        case u'>':
            return QLatin1StringView("&gt;");
        case u'"':
            return QLatin1StringView("&quot;");
        case u'\'':
            return QLatin1StringView("&#39;");
        default:
            return {};
        }
    }

    // A text of the event in a line of a page (`links + Html { z.name } + ende`): it is escaped as
    // HtmlText escapes it while the line is put together, without a string of its own.
    struct Html {
        // Only a view: the text it refers to must live until the line it stands in has been put
        // together or written into the bytes.
        QStringView text;
    };

} // namespace
} // namespace velocan::output

// Lets Html stand in a QStringBuilder expression beside strings, so that `links + Html { z.name }
// + ende` escapes the name while the builder fills its single allocation.
template <> struct QConcatenable<velocan::output::Html> {
    using type = velocan::output::Html;
    using ConvertTo = QString;
    // The size reported below is exact, so the builder allocates the final length once and need
    // not shrink the result afterwards.
    enum { ExactSize = true };
    static qsizetype size(const type& h)
    {
        // Each character counts once, and a character with a reference adds the reference's length
        // less one: "A&B" gives 3 + (5 - 1) = 7, the length of "A&amp;B".
        qsizetype n = h.text.size();
        for (const QChar c : h.text)
            n += qMax(qsizetype(0), velocan::output::htmlReferenz(c.unicode()).size() - 1);
        return n;
    }
    static void appendTo(const type& h, QChar*& out)
    {
        // Writes in the same order and with the same references that size() counted, so the
        // builder's precounted length is filled exactly.
        for (const QChar c : h.text) {
            const QLatin1StringView referenz = velocan::output::htmlReferenz(c.unicode());
            if (referenz.isEmpty()) {
                *out++ = c;
                continue;
            }
            // The references are ASCII, so each of their bytes widens to one QChar.
            for (const char r : referenz)
                *out++ = QLatin1Char(r);
        }
    }
};

namespace velocan::output {

namespace el = eventlines;
using namespace Qt::Literals::StringLiterals;

namespace {

    // Mark-up, not text: when it is concatenated as a QString it passes through Seitenbytes::text,
    // which encodes but never escapes, so it stays "&nbsp;" on the page.
    const QString Nbsp = QStringLiteral("&nbsp;");

    // The event header lines the pages show, escaped.
    struct Veranstaltung {
        // Each field is held already escaped, so the title, header and start-list lines insert it
        // without escaping it again.
        QString name;
        QString veranstalter;
        QString datum;

        explicit Veranstaltung(const QStringList& wettkampfdatei)
            : name(HtmlText(eventheader::lineText(wettkampfdatei, 2)))
            , veranstalter(HtmlText(eventheader::lineText(wettkampfdatei, 3)))
            , datum(HtmlText(eventheader::lineText(wettkampfdatei, 5)))
        {
        }

        // A stage race heads its lists with its own name, organiser and dates.
        void etappenlauf(const QStringList& kopf)
        {
            // QStringList::value gives an empty string for a missing index, so a stage-race header
            // with fewer than four entries leaves those fields empty instead of failing.
            name = HtmlText(kopf.value(0));
            veranstalter = HtmlText(kopf.value(1));
            datum = HtmlText(kopf.value(3));
        }
    };

    // A head or foot text line. The text is the organiser's own and may carry his mark-up.
    QString textZeile(const QString& font, const QString& text, int ausrichtung)
    {
        // 1 centres and 2 right-aligns; any other value, 0 or out of range, aligns left.
        const QString align = ausrichtung == 1 ? QStringLiteral("center")
            : ausrichtung == 2                 ? QStringLiteral("right")
                                               : QStringLiteral("left");
        // The text is inserted unescaped, so any tags in it reach the page; the font name is
        // escaped by its callers before it gets here.
        return QStringLiteral("<Font face=\"") + font + QStringLiteral("\" size=\"3\"><P align=") + align + u'>' + text
            + QStringLiteral("</p></font>");
    }

    // The lines of a page into the bytes of its file: Windows-1252, each line followed by CR LF; a
    // character the code page has no byte for becomes a numeric character reference, so no letter
    // of a name is lost. The pieces of a line are encoded straight into the bytes, with no string
    // of the line between them.
    class Seitenbytes {
    public:
        // Holds a reference only: the Listenbytes must outlive this object. Every write asks it
        // for room with platz and hands back the end of what was written with weiter.
        explicit Seitenbytes(Listenbytes& bytes)
            : m_bytes(bytes)
        {
        }

        // Room for one byte per character is asked for first; encodeInto returns how many
        // characters it encoded, one byte each, stopping at the first character the code page
        // lacks.
        void text(QStringView t)
        {
            char* p = m_bytes.platz(t.size());
            qsizetype n = windows1252::encodeInto(t, p);
            p += n;
            // Each pass handles one character that could not be encoded and the run of encodable
            // ones after it. Example: "aΩb" writes "a", then "&#937;" for Ω (code point 937), then
            // "b".
            while (n < t.size()) {
                t = t.sliced(n);
                // A high surrogate followed by another unit is taken as a pair and forms one code
                // point, so one reference covers both units; a lone high surrogate at the end is
                // taken alone.
                const qsizetype laenge = QChar::isHighSurrogate(t.front().unicode()) && t.size() > 1 ? 2 : 1;
                const QByteArray referenz = "&#" + QByteArray::number(t.first(laenge).toUcs4().value(0)) + ';';
                t = t.sliced(laenge);
                // The end of what has been written goes back first, so the room asked for next
                // starts after it instead of over it.
                m_bytes.weiter(p);
                // Room for the reference plus one byte per remaining character, so the rest can
                // again be encoded straight behind the reference.
                p = std::copy(referenz.cbegin(), referenz.cend(), m_bytes.platz(referenz.size() + t.size()));
                n = windows1252::encodeInto(t, p);
                p += n;
            }
            // Marks the bytes of the last run as written.
            m_bytes.weiter(p);
        }
        // The page's own mark-up, ASCII.
        [[gnu::always_inline]] void markup(QLatin1StringView t) { m_bytes.roh(t.data(), t.size()); }
        // A text of the event, escaped as HtmlText escapes it. Names and clubs are nearly all
        // ASCII without a character to escape: eight such characters are written at once, the
        // others one by one as they are checked.
        void html(QStringView t)
        {
            // Six bytes per character cover the worst case, a text made only of '"', each of which
            // becomes "&quot;".
            constexpr qsizetype kLaengsteReferenz = 6; // "&quot;"
            const char16_t* s = t.utf16();
            const qsizetype n = t.size();
            // Room for the worst case is asked for once, so the plain characters below need no
            // further check on space.
            char* p = m_bytes.platz(kLaengsteReferenz * n);
#if defined(__SSE2__)
            // A 16-bit lane ANDed with 0xFF80 is zero only when its character is below 128, that
            // is ASCII.
            const __m128i nichtAscii = _mm_set1_epi16(static_cast<short>(0xFF80));
            const auto gleich = [](__m128i zeichen, char16_t c) {
                return _mm_cmpeq_epi16(zeichen, _mm_set1_epi16(static_cast<short>(c)));
            };
#endif
            // Up to here the characters are looked at one by one (after eight that were not all plain).
            qsizetype einzeln = 0;
            // i moves by eight over a plain window, by one over a character checked alone, or over
            // a whole run handed to text().
            for (qsizetype i = 0; i < n;) {
#if defined(__SSE2__)
                // Eight characters are tried at once only past the window that last failed, and
                // only while eight remain, so the load never reads beyond the text.
                if (i >= einzeln && i + 8 <= n) {
                    const __m128i acht = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
                    // A lane becomes all ones where its character equals one of the five that need
                    // a reference.
                    const __m128i sonder = _mm_or_si128(_mm_or_si128(gleich(acht, u'"'), gleich(acht, u'&')),
                        _mm_or_si128(_mm_or_si128(gleich(acht, u'\''), gleich(acht, u'<')), gleich(acht, u'>')));
                    const __m128i ascii = _mm_cmpeq_epi16(_mm_and_si128(acht, nichtAscii), _mm_setzero_si128());
                    // movemask gives two bits per 16-bit lane, so 0xFFFF means all eight
                    // characters are ASCII and none needs a reference.
                    if (_mm_movemask_epi8(_mm_andnot_si128(sonder, ascii)) == 0xFFFF) {
                        // Packing with unsigned saturation turns each lane into its low byte,
                        // exact here because every lane is below 128. The low eight bytes, the
                        // eight characters, are stored as they are.
                        _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(acht, acht));
                        p += 8;
                        i += 8;
                        continue;
                    }
                    // At least one of these eight needs care, so positions up to i + 8 go one by
                    // one; without this the vector test would be retried at every following
                    // position.
                    einzeln = i + 8;
                }
#endif
                // An ASCII character is one byte in Windows-1252, so it is either copied or
                // replaced by its reference right here.
                if (s[i] < 0x80) {
                    const char16_t c = s[i++];
                    if (!htmlSonderzeichen(c)) {
                        *p++ = static_cast<char>(c);
                        continue;
                    }
                    const QLatin1StringView referenz = htmlReferenz(c);
                    p = std::copy(referenz.begin(), referenz.end(), p);
                    continue;
                }
                // From a character beyond ASCII to the next one to escape: encoded as a whole.
                qsizetype ende = i + 1;
                while (ende < n && !htmlSonderzeichen(s[ende]))
                    ++ende;
                // text() asks the same Listenbytes for room, so the bytes written so far are
                // handed back before it runs.
                m_bytes.weiter(p);
                text(t.sliced(i, ende - i));
                i = ende;
                // text() has moved the end of the bytes, so room for the rest of the text is asked
                // for anew.
                p = m_bytes.platz(kLaengsteReferenz * (n - i));
            }
            m_bytes.weiter(p);
        }
        void zeilenende() { m_bytes.zeilenende(); }

    private:
        Listenbytes& m_bytes;
    };

    // The pieces of a line built by concatenation, each into the bytes as it is.
    void anhaengen(Seitenbytes& bytes, const QString& text) { bytes.text(text); }
    [[gnu::always_inline]] inline void anhaengen(Seitenbytes& bytes, QLatin1StringView markup) { bytes.markup(markup); }
    // A single character, such as the '.' after a place or the '(' before a net time, is encoded
    // like any text.
    void anhaengen(Seitenbytes& bytes, char16_t c) { bytes.text(QStringView(&c, 1)); }
    void anhaengen(Seitenbytes& bytes, const Html& html) { bytes.html(html.text); }
    // A QStringBuilder is a tree of pairs. Walking `a` before `b` sends the pieces to the bytes in
    // the order they stand in the expression, and no concatenated string is ever built.
    template <typename A, typename B> void anhaengen(Seitenbytes& bytes, const QStringBuilder<A, B>& zeile)
    {
        anhaengen(bytes, zeile.a);
        anhaengen(bytes, zeile.b);
    }

    // Where the writers put their lines: a list of lines, or straight into the bytes of the file
    // (a page of 20,000 rows then never holds a million line strings at once).
    class Ausgabe {
    public:
        // Without bytes the lines are collected in m_zeilen; with bytes each line goes into the
        // file as soon as it is given.
        explicit Ausgabe(Seitenbytes* bytes = nullptr)
            : m_bytes(bytes)
        {
        }
        // A template so that a QStringBuilder reaches anhaengen still in pieces; only the list
        // path turns it into a QString.
        template <typename Zeile> Ausgabe& operator<<(const Zeile& zeile)
        {
            if (m_bytes) {
                anhaengen(*m_bytes, zeile);
                // Every line, however it was built, ends with CR LF in the bytes, just as a
                // collected line does when HtmlDateiInhalt writes it.
                m_bytes->zeilenende();
            } else {
                m_zeilen.append(QString(zeile));
            }
            return *this;
        }
        // Each string of the list becomes a line of its own; tabelle writes its header cells this
        // way.
        Ausgabe& operator<<(const QStringList& zeilen)
        {
            for (const QString& z : zeilen)
                *this << z;
            return *this;
        }
        // Moves the lines out and leaves the list empty, so a second call returns nothing. When
        // writing into bytes the list was never filled.
        QStringList zeilen() { return std::move(m_zeilen); }

    private:
        // Null selects collecting lines; otherwise it points at the page's bytes, which must
        // outlive this object.
        Seitenbytes* m_bytes;
        QStringList m_zeilen;
    };

    // A template so the same two lines go into a plain QStringList for start lists and into an
    // Ausgabe for result lists.
    template <typename Ziel> void metaZeilen(Ziel& z)
    {
        z << QStringLiteral(R"(<meta http-equiv="Content-Type" content="text/html; charset=windows-1252">)")
          << QStringLiteral(R"(<meta http-equiv="Content-Language" content="de">)");
    }

    // The number of a place that the page shows as "12.": the place from 1 without blanks; empty
    // for "-1", an empty or an unreadable place.
    QStringView platzZahl(const QString& platz)
    {
        // Nearly every place is written plainly ("12"): read in place.
        if (const std::optional<int> p = plainNumber(platz))
            return *p > 0 ? QStringView(platz) : QStringView();
        // The slower path trims blanks and reads the rest: " 7 " gives "7", while "-1", "0", ""
        // and "x" give an empty view. The result is a view into `platz`, which must outlive it.
        const QStringView text = QStringView(platz).trimmed();
        bool ok = false;
        const int p = text.toInt(&ok);
        return ok && p > 0 ? text : QStringView();
    }

    // A formatted performance in the two cells of the page: the value up to the first blank and
    // the rest from that blank on (views into the text, which must outlive them).
    struct Wert {
        QStringView wert;
        QStringView einheit;
    };
    Wert zerlegen(QStringView text)
    {
        // Looked for in place: every row asks.
        const char16_t* anfang = text.utf16();
        // std::find returns the end when there is no blank, so `blank` is then the size. Example:
        // "0:45:12 h" gives "0:45:12" and " h", the unit keeping its blank; "17" gives "17" and an
        // empty unit.
        const qsizetype blank = std::find(anfang, anfang + text.size(), u' ') - anfang;
        return { text.first(blank), text.sliced(blank) };
    }

    // Metres in their shortest decimal form ("12.5", "300").
    QString meterText(float meter)
    {
        // 64 bytes hold any float in fixed notation; the largest float has 39 integral digits.
        char buffer[64];
        // Without a precision, to_chars writes the shortest fixed text that reads back as the same
        // float: 12.5F gives "12.5", 300.0F gives "300".
        const auto [ende, fehler] = std::to_chars(buffer, buffer + sizeof buffer, meter, std::chars_format::fixed);
        // Should the conversion still fail, one decimal place is written instead.
        if (fehler != std::errc())
            return QString::number(static_cast<double>(meter), 'f', 1);
        return QString::fromLatin1(buffer, ende - buffer);
    }

    enum class Blockart { Gesamt, Maennl, Weibl, Klasse };

    // A class text equal to one of the three overall-ranking names picks that block kind; every
    // other text is treated as an age class.
    Blockart blockart(const QString& ak)
    {
        if (ak == Gesamtwertung)
            return Blockart::Gesamt;
        if (ak == MaennlGesamtwertung)
            return Blockart::Maennl;
        if (ak == WeiblGesamtwertung)
            return Blockart::Weibl;
        return Blockart::Klasse;
    }

    // A non-empty heading replaces the discipline name wherever a list names its competition.
    QString aktDisziplin(const Wettbewerbsdaten& w) { return w.ueberschrift.isEmpty() ? w.disziplin : w.ueberschrift; }

    // --- Result lists ---------------------------------------------------------------------------

    class ErgebnisSeite {
    public:
        // The page keeps the options and the event lines by reference and by view, so both must
        // outlive it. The zeitliste may be null; the page then has no remaining metres.
        ErgebnisSeite(const QStringList& wettkampfdatei, const Listenoptionen& optionen, const ZeitListe* zeitliste,
            Seitenbytes* bytes = nullptr)
            : m_o(optionen)
            , m_e(optionen.Ergebnisliste)
            , m_font(HtmlText(optionen.General.Schrift))
            , m_veranstaltung(wettkampfdatei)
            , m_z(bytes)
        {
            // Birth years by start number, looked up once for a list of 20,000 rows; views into
            // the event's lines, which outlive the page.
            const el::Section s = el::readingSection(wettkampfdatei, el::Teilnehmer);
            if (s.valid()) {
                m_jahrgang.reserve(s.size());
                // Walking from the last line back, a start number that appears twice keeps the
                // value of its first line, because a later insert replaces an earlier one.
                for (int i = s.end - 1; i >= s.begin; --i) {
                    const QString& line = wettkampfdatei.at(i);
                    // The section's end marker is not a participant line.
                    if (line == el::Ende)
                        continue;
                    // Field 5 of a participant line is taken as the birth year. Key and value are
                    // views into the event lines, which must not change while the page lives.
                    m_jahrgang.insert(el::startNumberView(line), el::fieldView(line, 5));
                }
            }
            // `ZeitListe` is searched from its end: the last lap record of a start number counts.
            if (zeitliste) {
                // Inserting in file order lets a later record of a start number replace an earlier
                // one.
                for (const TRundenSatz& r : zeitliste->runden)
                    m_restmeter.insert(r.Startnr, r.Restmeter);
            }
            // Everything of a navigation link before its anchor number; navigation(n) adds only
            // the number and the closing.
            m_navAnfang = QStringLiteral("<Font face=\"") + m_font
                + QStringLiteral(R"(" size="1"><a href="#top">[Top]</a>&nbsp;&nbsp;&nbsp;<a href="#)");
        }

        // The head must come first: it uses the first list for a stage-race header and the
        // award-list heading. Then come each list's blocks and the foot. When writing into bytes
        // the returned list is empty.
        QStringList zeilen(const QList<ErgebnisListe>& listen)
        {
            kopf(listen);
            for (const ErgebnisListe& liste : listen)
                ergebnisliste(liste);
            fuss();
            return m_z.zeilen();
        }

    private:
        QString font(const char16_t* vorher, const char16_t* nachher) const
        {
            return QString::fromUtf16(vorher) + m_font + QString::fromUtf16(nachher);
        }
        QString navigation(int n) const
        {
            // "[Top]" jumps to the anchor written before the body, "[Next]" to the anchor numbered
            // n.
            return m_navAnfang + QString::number(n) + QStringLiteral(R"(">[Next]</a>&nbsp;&nbsp;</font>)");
        }

        // `HTMLKopf`.
        void kopf(const QList<ErgebnisListe>& listen)
        {
            // Only the first list's event lines are looked at, and they replace the event file's
            // header for the whole page.
            if (!listen.isEmpty() && !listen.first().veranstaltung.isEmpty())
                m_veranstaltung.etappenlauf(listen.first().veranstaltung);
            m_z << QStringLiteral("<html>") << QStringLiteral("<head>");
            metaZeilen(m_z);
            m_z << QStringLiteral("<title>") + m_veranstaltung.name + u' ' + m_veranstaltung.datum
                    + QStringLiteral("</title>");
            m_z << QStringLiteral(
                R"(<meta name="Keywords" content="Volkslauf, Laufauswertung, Stoppuhr,Auswertungssoftware, Laufauswertungssoftware, Laufauswertung, Sportsoftware, Ergebnislisten, Ergebnisse, Laufergebnisse, Urkundendruck,Marathon, Halbmarathon, Leichtathletik, Leichtathletiksoftware, Wettkampfsoftware">)");
            // The anchor "top" that every navigation link's "[Top]" jumps to.
            m_z << QStringLiteral("</head>") << QStringLiteral(R"(<a name="top">&nbsp;</a>)")
                << QStringLiteral(R"(<body bgcolor=")") + hintergrundHtml(m_o.General.Hintergrund)
                    + QStringLiteral(R"(">)");
            if (m_e.Kopfzeile)
                m_z << textZeile(m_font, m_e.Kopftext, m_e.Kopfausrichtung);
            // In PR mode each block gets its own header instead, written in ergebnisliste.
            if (!m_e.PRModus) {
                // The award-list header of the page stands before every competition: it names
                // the competitions of the page, the classes follow in the blocks.
                QStringList namen;
                for (const ErgebnisListe& l : listen)
                    namen << HtmlText(aktDisziplin(l.wettbewerb));
                // The kind of the first list decides the title of the whole page; an empty page is
                // titled as an individual list.
                const ListenArt art = listen.isEmpty() ? ListenArt::Einzel : listen.first().wettbewerb.art;
                // With an empty class the award line names the disciplines alone.
                header(art, namen.join(QStringLiteral(", ")), {});
            }
        }

        // `HTMLHeader`; `ausdruckAK` empty leaves the class out of an award list's line.
        void header(ListenArt art, const QString& disziplin, const QString& ausdruckAK)
        {
            // In an award list the second row reads "Siegerehrung" and the third names discipline
            // and class. Otherwise the second row gives organiser and date, and the third gives
            // the list title for the list kind.
            m_z << QStringLiteral(R"(<Table border=0 width="100%">)") << QStringLiteral("<Colgroup>")
                << QStringLiteral(R"(<Col Width="75%"><Col Width="25%"></Colgroup>)") << QStringLiteral("<tr>")
                << QStringLiteral("<td colspan=2 align=left>");
            m_z << font(u"<Font face=\"", u"\" color=\"#CC0000\" size=\"5\">") + m_veranstaltung.name
                    + QStringLiteral("</td>");
            m_z << QStringLiteral("</tr>") << QStringLiteral("<tr>");
            if (m_o.Siegerehrungsliste) {
                m_z << QStringLiteral("<td align=left>") << font(u"<Font face=\"", u"\" size=\"5\">Siegerehrung</td>")
                    << QStringLiteral("<td align=right>&nbsp;</td>");
            } else {
                m_z << QStringLiteral("<td align=left>")
                    << font(u"<Font face=\"", u"\" size=\"4\">") + m_veranstaltung.veranstalter
                        + QStringLiteral("</td>")
                    << QStringLiteral("<td align=right>")
                    << font(u"<Font face=\"", u"\" size=\"4\">") + m_veranstaltung.datum + QStringLiteral("</td>");
            }
            m_z << QStringLiteral("</tr>") << QStringLiteral("<tr>");
            if (m_o.Siegerehrungsliste) {
                QString text = disziplin;
                // Example: discipline "10 km" and class "M40" give "10
                // km&nbsp;&nbsp;-&nbsp;&nbsp;M40".
                if (!ausdruckAK.isEmpty())
                    text += QStringLiteral("&nbsp;&nbsp;-&nbsp;&nbsp;") + ausdruckAK;
                m_z << QStringLiteral("<td align=left>")
                    << font(u"<Font face=\"", u"\" size=\"4\">") + text + QStringLiteral("</td>")
                    << QStringLiteral("<td>&nbsp;</td>");
            } else {
                m_z << QStringLiteral("<td colspan=2 align=left>");
                // Team and special lists get titles of their own; every other kind is titled
                // "Ergebnisliste".
                const char16_t* titel = art == ListenArt::Team
                    ? u"\" size=\"4\">Ergebnisliste - Mannschaftswertung</font></td>"
                    : art == ListenArt::Sonder ? u"\" size=\"4\">Ergebnisliste - Sonderwertungen</font></td>"
                                               : u"\" size=\"4\">Ergebnisliste</font></td>";
                m_z << font(u"<Font face=\"", titel);
            }
            m_z << QStringLiteral("</tr>") << QStringLiteral("</table>") << QStringLiteral("<hr>");
        }

        // `HTMLFuss`.
        void fuss()
        {
            // The foot closes the body and the document, so it must come after the last list.
            m_z << QStringLiteral("<br>")
                << font(u"<Font face=\"", u"\" size=\"2\">Dieser Lauf wurde mit <b>Velocan</b> ausgewertet.<br>")
                << QStringLiteral("</font>") << QStringLiteral("</body>") << QStringLiteral("</html>");
        }

        // `HTMLErgebnisliste`.
        void ergebnisliste(const ErgebnisListe& liste)
        {
            const Wettbewerbsdaten& w = liste.wettbewerb;
            const QString disziplin = HtmlText(aktDisziplin(w));
            // Blocks are numbered from 1 within each list, counting only those with rows. The
            // number names the block's anchor, and its Next links point to the number after it.
            int n = 0;
            for (const KlassenBlock& block : liste.klassen) {
                // An empty block gets no anchor, no table and no number.
                if (block.zeilen.isEmpty())
                    continue;
                ++n;
                // The class is escaped once and used by both the PR header and the class head.
                const QString klasse = HtmlText(block.ausdruckAK);
                if (m_e.PRModus) {
                    m_z << QStringLiteral(R"(<a name=")") + QString::number(n) + QStringLiteral(R"(">&nbsp;)");
                    header(w.art, disziplin, klasse);
                } else {
                    m_z << QStringLiteral(R"(<a name=")") + QString::number(n) + QStringLiteral(R"(">)");
                }
                klassenkopf(w, disziplin, klasse, n);
                // Team rows take the column layout of an age-class block, whatever their class
                // text.
                const Blockart art = w.art == ListenArt::Team ? Blockart::Klasse : blockart(block.ausdruckAK);
                // The column count is kept for the status rows in einzelZeilen, which span the
                // whole table.
                const int spalten = tabelle(w, art);
                if (w.art == ListenArt::Team)
                    teamZeilen(w, block);
                else
                    einzelZeilen(w, art, block, spalten);

                m_z << QStringLiteral("</table>") << QStringLiteral("<br>")
                    << QStringLiteral(R"(<table width="100%"><tr>)")
                    << QStringLiteral(R"(<td width="100%" align="right">)") << navigation(n + 1)
                    << QStringLiteral("</td></tr></table>");
                // The finisher count stands under every block of an individual list, except in
                // award lists.
                if (w.art != ListenArt::Team && !m_o.Siegerehrungsliste) {
                    m_z << QStringLiteral("<hr>") << QStringLiteral(R"(<table border=0 width="850"><ColGroup>)")
                        << QStringLiteral(R"(<Col Width="87%"><Col Width="13%"></ColGroup>)") << QStringLiteral("<tr>")
                        << QStringLiteral("<td>&nbsp;</td>")
                        << font(u"<td align=\"right\" ><Font face=\"", u"\" size=\"2\">")
                            + QString::number(block.finisher) + QStringLiteral(" Finisher</font></td>")
                        << QStringLiteral("</tr>") << QStringLiteral("</table>");
                }
                if (m_e.PRModus) {
                    m_z << QStringLiteral("<hr>");
                    for (int i = 0; i < 30; ++i)
                        m_z << QStringLiteral("<br>");
                }
                m_z << QStringLiteral("<br>");
            }
            // The foot text stands once after all blocks of each list, so a page of several lists
            // shows it several times.
            if (m_e.Fusszeile)
                m_z << textZeile(m_font, m_e.Fusstext, m_e.Fussausrichtung);
        }

        // Three cells: the class on the left, or in an award list the special ranking's name or
        // nothing; the discipline in the middle, joined by the special ranking for a special list
        // and empty in an award list; the Next link on the right.
        void klassenkopf(const Wettbewerbsdaten& w, const QString& disziplin, const QString& klasse, int n)
        {
            const bool sonder = w.art == ListenArt::Sonder;
            // The special ranking's name, escaped and in quotes, is built for every block but used
            // only by special lists.
            const QString sonderName = u'"' + HtmlText(w.sonderwertungName) + u'"';
            m_z << QStringLiteral(R"(<table border=0 width="100%">)") << QStringLiteral("<Colgroup>")
                << QStringLiteral(R"(<Col Width="30%"><Col Width="50%"><Col Width="20%">)")
                << QStringLiteral("</Colgroup>") << QStringLiteral("<tr>") << QStringLiteral("<td align=left>");
            if (m_o.Siegerehrungsliste && sonder) {
                m_z << font(u"<Font face=\"", u"\" size=\"5\" color=\"#CC0000\"><b>Sonderwertung&nbsp;") + sonderName
                        + QStringLiteral("</b></font></td>");
            } else if (m_o.Siegerehrungsliste) {
                m_z << QStringLiteral("&nbsp;</td>");
            } else {
                m_z << font(u"<Font face=\"", u"\" size=\"3\"><b>") + klasse + QStringLiteral("</b></font></td>");
            }
            m_z << QStringLiteral("<td>");
            if (m_o.Siegerehrungsliste) {
                m_z << QStringLiteral("&nbsp;</td>");
            } else if (sonder) {
                m_z << font(u"<Font face=\"", u"\" size=\"3\" color=\"#CC0000\"><b>") + disziplin
                        + QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;Sonderwertung&nbsp;") + sonderName
                        + QStringLiteral("</b></font></td>");
            } else {
                m_z << font(u"<Font face=\"", u"\" size=\"3\"><b>") + disziplin + QStringLiteral("</b></font></td>");
            }
            m_z << QStringLiteral(R"(<td align="right">)") << navigation(n + 1) << QStringLiteral("</td></tr>")
                << QStringLiteral("</table>");
        }

        // Net time columns exist only in non-team lists with net mode 1.
        bool netto(const Wettbewerbsdaten& w) const { return w.art != ListenArt::Team && w.nettomodus == 1; }
        // Capture masks 3 and 4 add a laps column to the table and lap cells to the rows.
        static bool runden(const Wettbewerbsdaten& w) { return w.erfassungsmaske == 3 || w.erfassungsmaske == 4; }

        // The table line, its column group and header rows; returns the number of columns.
        int tabelle(const Wettbewerbsdaten& w, Blockart art)
        {
            // Rahmen decides the border width of the table.
            const QString rahmen = m_e.Rahmen ? QStringLiteral("1") : QStringLiteral("0");
            if (m_e.PRModus) {
                m_z << QStringLiteral("<table border=") + rahmen
                        + QStringLiteral(" cellpadding=2 style=\"font-family: ") + m_font
                        + QStringLiteral("; font-size: 20px\">")
                    << QStringLiteral("<Colgroup>") << QStringLiteral(R"(<Col Width="50">)")
                    << QStringLiteral(
                           R"(<Col Width="15"><Col Width="300"><Col Width="350"><Col Width="120"><Col Width="40">)");
                // PR mode has a fixed set of six columns, eight with net time, and no header row
                // of its own.
                int spalten = 6;
                if (netto(w)) {
                    m_z << QStringLiteral(R"(<Col Width="120"><Col Width="40">)");
                    spalten = 8;
                }
                m_z << QStringLiteral("</Colgroup>")
                    << QStringLiteral("<tr><td colspan=") + QString::number(spalten) + QStringLiteral(">&nbsp;</td>");
                return spalten;
            }
            m_z << QStringLiteral("<table border=") + rahmen + QStringLiteral(" style=\"font-family: ") + m_font
                    + QStringLiteral("; font-size: 13px\">")
                << QStringLiteral("<Colgroup>");
            const bool maske0 = w.erfassungsmaske == 0;
            const QString leereRechts = QStringLiteral(R"(<td align="right">&nbsp;</td>)");
            const QString col40 = QStringLiteral(R"(<Col Width="40">)");
            // For a team list with scoring mode 1 to 3 the performance column is headed
            // "Platzziffer"; otherwise net mode heads it "Bruttozeit", and every other list heads
            // it "Leistung".
            const bool platzziffer = w.art == ListenArt::Team && w.wertungsmodus >= 1 && w.wertungsmodus <= 3;
            const QString leistungKopf = platzziffer ? QStringLiteral(R"(<td align="right"><b>Platzziffer</b></td>)")
                : netto(w)                           ? QStringLiteral(R"(<td align="right"><b>Bruttozeit</b></td>)")
                                                     : QStringLiteral(R"(<td align="right"><b>Leistung</b></td>)");
            const QString platzKopf = maske0 ? leereRechts : QStringLiteral(R"(<td align="right"><b>Platz</b></td>)");
            // Each column added to the column group raises `spalten`, and each header cell goes
            // into `kopf`, so the two stay in step. Example: an age-class block with PLG, PLM/PLW
            // and start numbers on and nothing else gives 1 + 1 + 2 + 1 + 3 + 1 + 2 = 11 columns.
            int spalten = 0;
            QStringList kopf;
            // Team table: place and spacer, an optional start-number column, club over two columns
            // plus one more, optional nation and state, then performance and unit. That is 7
            // columns with no option on.
            if (w.art == ListenArt::Team) {
                m_z << col40 << QStringLiteral(R"(<Col Width="15">)");
                spalten = 2;
                kopf << platzKopf;
                if (m_e.Startnummern) {
                    m_z << col40;
                    ++spalten;
                    kopf << QStringLiteral("<td>&nbsp;</td>");
                }
                kopf << QStringLiteral(R"(<td align="left" colspan="2"><b>Verein</b></td>)");
                m_z << QStringLiteral(R"(<Col Width="190"><Col Width="40">)") << QStringLiteral(R"(<Col Width="250">)");
                spalten += 3;
                if (m_e.Nation) {
                    m_z << col40;
                    ++spalten;
                }
                if (m_e.Bundesland) {
                    m_z << col40;
                    ++spalten;
                }
                m_z << QStringLiteral(R"(<Col Width="70"><Col Width="20">)");
                spalten += 2;
                for (int i = 0; i < 3; ++i)
                    kopf << QStringLiteral("<td>&nbsp;</td>");
                kopf << leistungKopf << QStringLiteral(R"(<td align="left">&nbsp;</td>)");
            } else {
                // Blocks of the overall, male and female rankings add the age-class column and its
                // place.
                const bool gesamtListe = art != Blockart::Klasse;
                m_z << col40;
                ++spalten;
                kopf << platzKopf;
                // PLG stands in every block except the overall one.
                if (art != Blockart::Gesamt && m_e.Gesamtplatz) {
                    m_z << col40;
                    ++spalten;
                    kopf << (maske0 ? leereRechts : QStringLiteral(R"(<td align="right"><b>PLG</b></td>)"));
                }
                // The male and female places stand only beside the overall and age-class places.
                if (m_e.PlatzGeschlecht && art != Blockart::Maennl && art != Blockart::Weibl) {
                    m_z << QStringLiteral(R"(<Col Width="40"><Col Width="40">)");
                    spalten += 2;
                    if (maske0)
                        kopf << leereRechts << leereRechts;
                    else
                        kopf << QStringLiteral(R"(<td align="right"><b>PLM</b></td>)")
                             << QStringLiteral(R"(<td align="right"><b>PLW</b></td>)");
                }
                if (m_e.Startnummern) {
                    m_z << col40;
                    ++spalten;
                    kopf << QStringLiteral(R"(<td align="right"><b>Stnr.</b></td>)");
                }
                m_z << QStringLiteral(R"(<Col Width="15"><Col Width="190"><Col Width="40">)");
                spalten += 3;
                kopf << QStringLiteral("<td>&nbsp;</td>")
                     << QStringLiteral(R"(<td align="left"><b>Name, Vorname</b></td>)")
                     << QStringLiteral(R"(<td align="center"><b>Geb</b></td>)");
                if (gesamtListe) {
                    m_z << QStringLiteral(R"(<Col Width="110">)");
                    ++spalten;
                    kopf << (m_e.AKDrucken ? QStringLiteral(R"(<td align="left"><b>Altersklasse</b></td>)")
                                           : QStringLiteral("<td>&nbsp;</td>"));
                    if (m_e.PlatzAK) {
                        m_z << col40;
                        ++spalten;
                        kopf << (maske0 ? leereRechts : QStringLiteral(R"(<td align="left"><b>PL</b></td>)"));
                    }
                }
                m_z << QStringLiteral(R"(<Col Width="250">)");
                ++spalten;
                kopf << QStringLiteral(R"(<td align="left"><b>Verein</b></td>)");
                if (m_e.Nation) {
                    m_z << col40;
                    ++spalten;
                    kopf << QStringLiteral(R"(<td align="left"><b>LKZ</b></td>)");
                }
                if (m_e.Bundesland) {
                    m_z << col40;
                    ++spalten;
                    kopf << QStringLiteral(R"(<td align="left"><b>BL</b></td>)");
                }
                if (runden(w)) {
                    m_z << col40;
                    ++spalten;
                    kopf << QStringLiteral(R"(<td align="right"><b>Rund./Restmeter</b></td>)");
                }
                m_z << QStringLiteral(R"(<Col Width="70"><Col Width="20">)");
                spalten += 2;
                kopf << leistungKopf << QStringLiteral(R"(<td align="left">&nbsp;</td>)");
                if (netto(w)) {
                    m_z << QStringLiteral(R"(<Col Width="70"><Col Width="20">)");
                    spalten += 2;
                    kopf << QStringLiteral(R"(<td align="right"><b>Nettozeit</b></td>)")
                         << QStringLiteral(R"(<td align="left">&nbsp;</td>)");
                }
                if (m_e.SpalteDLV) {
                    m_z << QStringLiteral(R"(<Col Width="50">)");
                    ++spalten;
                    kopf << QStringLiteral(R"(<td align="right"><b>DLV</b></td>)");
                }
            }
            // The column group must be closed before the header row. The header cells follow in
            // the order the columns were added.
            m_z << QStringLiteral("</Colgroup>") << QStringLiteral("<tr>") << kopf << QStringLiteral("</tr>");
            // A team list that shows its members gets a second, smaller header row over the member
            // lines.
            if (w.art == ListenArt::Team && m_e.Einzellaeufer) {
                m_z << QStringLiteral("<tr>") << QStringLiteral("<td>&nbsp;</td>") << QStringLiteral("<td>&nbsp;</td>");
                if (m_e.Startnummern)
                    m_z << QStringLiteral(R"(<td style="font-size:8pt;" align="right">Stnr.</td>)");
                m_z << QStringLiteral(R"(<td style="font-size:8pt;" align="left">Name, Vorname</td>)")
                    << QStringLiteral(R"(<td style="font-size:8pt;" align="center">Geb</td>)")
                    << QStringLiteral("<td>&nbsp;</td>");
                // Without single times this cell stays empty; otherwise scoring modes 1 to 3 head
                // it "Platzziffer" and all others "Einzelleistung".
                if (!m_e.SingleTime)
                    m_z << QStringLiteral("<td>&nbsp;</td>");
                else if (w.wertungsmodus >= 1 && w.wertungsmodus <= 3)
                    m_z << QStringLiteral(R"(<td style="font-size:8pt;" align="left">Platzziffer</td>)");
                else
                    m_z << QStringLiteral(R"(<td style="font-size:8pt;" align="left">Einzelleistung</td>)");
                m_z << QStringLiteral("<td>&nbsp;</td>") << QStringLiteral("</tr>");
            }
            return spalten;
        }

        // The lap cell's text of an individual row: laps, then the remaining metres.
        QString rundenText(const ListenZeile& z, const QString& trenner) const
        {
            // Example: laps "12" and 250 remaining metres give "12 / 250 m"; without laps the cell
            // begins with "&nbsp;" before the separator.
            QString text = z.runden.isEmpty() ? Nbsp : HtmlText(z.runden);
            bool ok = false;
            // A start number that does not read as a number has no remaining metres.
            const int nr = z.startnummer.toInt(&ok);
            const float rest = ok ? m_restmeter.value(nr, 0.0F) : 0.0F;
            if (rest > 0.0F)
                text += trenner + meterText(rest) + QStringLiteral(" m");
            return text;
        }

        // The lines of the rows of an individual list, 15 or more for each of up to 60,000 rows:
        // every cell is concatenated straight into the page, with no string of its own.
        void einzelZeilen(const Wettbewerbsdaten& w, Blockart art, const KlassenBlock& block, int spalten)
        {
            const bool pr = m_e.PRModus;
            const bool maske0 = w.erfassungsmaske == 0;
            const bool gesamtListe = art != Blockart::Klasse;
            // The mark-up as Latin-1 views: copied into the bytes as it is, without encoding.
            const auto rechts = R"(<td valign = "top" align="right">)"_L1;
            const auto rechtsLeer = R"(<td valign = "top" align="right">&nbsp;</td>)"_L1;
            const auto links = R"(<td valign = "top" align="left" >)"_L1;
            const auto linksLeer = R"(<td valign = "top" align="left" >&nbsp;</td>)"_L1;
            const auto rechtsB = R"(<td valign = "top" align="right" >)"_L1;
            const auto leer = "<td>&nbsp;</td>"_L1;
            const auto leerG = "<td >&nbsp;</td>"_L1;
            const auto ende = "</td>"_L1;
            // A place of the column PLG, PLM or PLW, "12.", or the cell for none; `maskeLeert`: an
            // event without places (capture mask 0) shows the column's cells empty.
            const auto platzZelle = [&](const QString& platz, QLatin1StringView ohne, bool maskeLeert) {
                // "7" gives "7."; "-1", "0" or an empty place give the `ohne` cell. In a mask-0
                // event a column that empties its cells shows an empty right cell even when a
                // place exists.
                const QStringView zahl = platzZahl(platz);
                if (zahl.isEmpty())
                    m_z << ohne;
                else if (maskeLeert && maske0)
                    m_z << rechtsLeer;
                else
                    m_z << rechts + Html { zahl } + u'.' + ende;
            };
            // A text cell, or `leerZelle` for an empty text.
            const auto textZelle = [&](const QString& text, QLatin1StringView leerZelle) {
                if (text.isEmpty())
                    m_z << leerZelle;
                else
                    m_z << links + Html { text } + ende;
            };
            // The status of the previous row starts at 0. A block whose first row has status 0
            // gets no separator at its top; a block beginning with any other status gets one.
            int vorher = 0;
            for (const ListenZeile& z : block.zeilen) {
                if (!m_o.Siegerehrungsliste && z.status != vorher) {
                    // The status is clamped into 0 .. StatusAnzahl - 1 before its text is looked
                    // up, so an out-of-range status shows the first or the last text.
                    m_z << QStringLiteral("<tr>")
                        << QStringLiteral("<td colspan=") + QString::number(spalten)
                            + QStringLiteral(
                                R"( style="border-style:solid;border-left-width:0px;border-right-width:0px;border-top-width:0px;border-bottom-width:1px;text-indent:15px;" height=35 valign=bottom><b>)")
                            + Statustexte.at(static_cast<std::size_t>(std::clamp(z.status, 0, StatusAnzahl - 1)))
                                  .toString()
                            + QStringLiteral("</b></td>")
                        << QStringLiteral("</tr>");
                }
                // Kept up to date in award lists too, where no separator is written.
                vorher = z.status;
                m_z << "<tr>"_L1;
                // Unlike PLG, PLM and PLW, the main place is written as the row holds it, with no
                // "." added.
                if (z.platz.isEmpty())
                    m_z << (art == Blockart::Maennl || art == Blockart::Weibl ? leer : rechtsLeer);
                else if (maske0 && art != Blockart::Maennl && art != Blockart::Weibl)
                    m_z << rechtsLeer;
                else
                    m_z << rechts + Html { z.platz } + ende;
                // Matches tabelle: PLG exists in non-overall blocks when Gesamtplatz is on. PR
                // mode writes none of these cells, as its table has none of these columns.
                if (!pr && m_e.Gesamtplatz && art != Blockart::Gesamt) {
                    if (maske0 && art == Blockart::Klasse)
                        m_z << rechtsLeer;
                    else
                        platzZelle(z.gesamtPlatz, art == Blockart::Klasse ? rechtsLeer : leer, false);
                }
                // PLM and PLW stand in overall and age-class blocks only, as in tabelle.
                if (!pr && m_e.PlatzGeschlecht && (art == Blockart::Gesamt || art == Blockart::Klasse)) {
                    platzZelle(z.maennlPlatz, leer, true);
                    platzZelle(z.weiblPlatz, art == Blockart::Gesamt ? leerG : leer, true);
                }
                if (!pr && m_e.Startnummern)
                    m_z << rechts + Html { z.startnummer } + ende;
                // An empty cell under the narrow spacer column comes before the name.
                m_z << leer << links + Html { z.name } + ende;
                if (!pr) {
                    // The birth year comes from the participant lines by start number; it is empty
                    // when the start number is not found there.
                    m_z << R"(<td valign = "top" align="center" >)"_L1 + Html { m_jahrgang.value(z.startnummer) }
                            + ende;
                    if (gesamtListe) {
                        if (m_e.AKDrucken)
                            m_z << links + Html { z.altersklasse } + ende;
                        else
                            m_z << leer;
                        if (m_e.PlatzAK)
                            textZelle(z.akPlatz, leer);
                    }
                }
                textZelle(z.verein, linksLeer);
                if (!pr && m_e.Nation)
                    textZelle(z.nation, linksLeer);
                if (!pr && m_e.Bundesland)
                    textZelle(z.bundesland, R"(<td valign = "top" align="left">&nbsp;</td>)"_L1);
                if (runden(w))
                    m_z << rechtsB + rundenText(z, QStringLiteral(" / ")) + ende;
                // Without a performance the value cell is empty and the unit cell a blank: "&nbsp;"
                // is mark-up here, written as it is; a performance's unit comes from the event and
                // is escaped.
                const bool ohneLeistung = z.status == 3 || z.status == 5;
                if (ohneLeistung) {
                    m_z << rechtsB + ende << links + Nbsp + ende;
                } else {
                    // The performance is split at its first blank: the value goes right-aligned,
                    // the unit with its blank left-aligned.
                    const Wert leistung = zerlegen(z.leistung);
                    m_z << rechtsB + Html { leistung.wert } + ende << links + Html { leistung.einheit } + ende;
                }
                if (netto(w)) {
                    // A net time is shown only with a performance and a non-empty net time;
                    // otherwise two empty cells keep the columns in place.
                    if (!ohneLeistung && !z.nettozeit.isEmpty()) {
                        // FormatierteLeistung formats the raw net time for the capture mask, and
                        // its text is split like the performance.
                        const FormatierteLeistung nettozeit(z.nettozeit, w.erfassungsmaske);
                        const Wert n = zerlegen(nettozeit.text());
                        // The parentheses enclose value and unit across the two cells: "(" before
                        // the value, ")" after the unit.
                        m_z << rechtsB + u'(' + Html { n.wert } + ende << links + Html { n.einheit } + u')' + ende;
                    } else {
                        m_z << leerG << leerG;
                    }
                }
                if (m_e.SpalteDLV)
                    m_z << rechtsB + Html { z.dlv } + ende;
                m_z << "</tr>"_L1;
            }
        }

        void teamZeilen(const Wettbewerbsdaten& w, const KlassenBlock& block)
        {
            const bool pr = m_e.PRModus;
            const bool platzziffer = w.wertungsmodus >= 1 && w.wertungsmodus <= 3;
            // Member lines use 12 pt in PR mode and 8 pt otherwise.
            const QString s = pr ? QStringLiteral("12") : QStringLiteral("8");
            // The style attribute is left open: each use adds further style or the closing quote
            // and the rest of the tag.
            const QString stil = QStringLiteral(R"(<td style="font-size:)") + s + QStringLiteral("pt;");
            const QString leerKlein = stil + QStringLiteral(R"(">&nbsp;</td>)");
            // Each empty cell closes its style attribute; an open quote would swallow the rest of
            // the row into the attribute.
            const QString leer8 = QStringLiteral(R"(<td style="font-size:8pt;">&nbsp;</td>)");
            for (const ListenZeile& z : block.zeilen) {
                // A place figure shows its number alone, the unit cell a blank.
                const Wert leistung = zerlegen(z.leistung);
                m_z << QStringLiteral("<tr>")
                    << QStringLiteral(R"(<td valign = "top" align="right"><b>)") + Html { z.platz }
                        + QStringLiteral("</b></td>");
                // An empty cell under the start-number column keeps the club name beneath its
                // header.
                if (m_e.Startnummern)
                    m_z << QStringLiteral("<td>&nbsp;</td>");
                m_z << QStringLiteral(R"(<td valign = "top" align="left" colspan="2"><b>)") + Html { z.name }
                        + QStringLiteral("</b></td>");
                if (!pr)
                    m_z << QStringLiteral("<td>&nbsp;</td>") << QStringLiteral("<td>&nbsp;</td>");
                // A team row with laps shows its laps with " R.", and "0 R." when it has none.
                if (runden(w))
                    m_z << QStringLiteral(R"(<td valign = "top" align="right" ><b>)")
                            + (z.runden.isEmpty() ? QStringLiteral("0") : HtmlText(z.runden))
                            + QStringLiteral(" R.</b></td>");
                else
                    m_z << QStringLiteral("<td>&nbsp;</td>");
                m_z << QStringLiteral(R"(<td valign = "top" align="right" ><b>)") + Html { leistung.wert }
                        + QStringLiteral("</b></td>");
                // With place figures the unit cell shows a blank instead of the unit.
                if (platzziffer)
                    m_z << QStringLiteral(R"(<td valign = "top" align="left" ><b>)") + Nbsp
                            + QStringLiteral("</b>&nbsp;&nbsp;&nbsp;</td>");
                else
                    m_z << QStringLiteral(R"(<td valign = "top" align="left" ><b>)") + Html { leistung.einheit }
                            + QStringLiteral("</b>&nbsp;&nbsp;&nbsp;</td>");
                m_z << QStringLiteral("</tr>");
                if (!m_e.Einzellaeufer)
                    continue;
                for (const Mitgliedszeile& m : z.mitglieder) {
                    // Two small empty cells stand under the place and its spacer.
                    m_z << QStringLiteral("<tr>") << leerKlein << leerKlein;
                    if (!pr && m_e.Startnummern)
                        m_z << stil + QStringLiteral(R"(" valign="top" align="right">)") + HtmlText(m.startnummer)
                                + QStringLiteral("</td>");
                    m_z << stil + QStringLiteral(R"(padding-left:30px;" valign="top" align="left" >)")
                            + (m.name.isEmpty() ? Nbsp : HtmlText(m.name)) + QStringLiteral("</td>");
                    if (!pr) {
                        // Looked up by the member's start number in the same table the individual
                        // rows use.
                        const QStringView jahrgang = m_jahrgang.value(m.startnummer);
                        if (jahrgang.isEmpty())
                            m_z << stil + QStringLiteral(R"(" valign="top" align="center" >)") + Nbsp
                                    + QStringLiteral("</td>");
                        else
                            m_z << stil + QStringLiteral(R"(" valign="top" align="center" >)") + Html { jahrgang }
                                    + QStringLiteral("</td>");
                        m_z << leerKlein;
                    }
                    // With single times the member's result shows value and unit in one cell, the
                    // unit replaced by a blank under place figures; without single times two empty
                    // cells follow.
                    if (m_e.SingleTime) {
                        const Wert wert = zerlegen(m.ergebnis);
                        if (platzziffer)
                            m_z << stil + QStringLiteral(R"(" valign="top" align="right" >)") + Html { wert.wert }
                                    + u' ' + Nbsp + QStringLiteral("&nbsp;</td>");
                        else
                            m_z << stil + QStringLiteral(R"(" valign="top" align="right" >)") + Html { wert.wert }
                                    + u' ' + Html { wert.einheit } + QStringLiteral("&nbsp;</td>");
                    } else {
                        m_z << leerKlein << leerKlein;
                    }
                    if (runden(w) && m_e.SingleTime) {
                        // Example: laps "3" and 120 remaining metres give "(3 R./120 m)"; no laps
                        // and no metres give "(&nbsp;)".
                        QString text = m.runden.isEmpty() ? Nbsp : HtmlText(m.runden) + QStringLiteral(" R.");
                        bool ok = false;
                        const int nr = m.startnummer.toInt(&ok);
                        const float rest = ok ? m_restmeter.value(nr, 0.0F) : 0.0F;
                        if (rest > 0.0F)
                            text += u'/' + meterText(rest) + QStringLiteral(" m");
                        m_z << QStringLiteral(R"(<td colspan="2" style="nowrap; font-size:8pt;" align="left" >()")
                                + text + QStringLiteral(")</td>");
                    } else {
                        // Two empty 8 pt cells take the place of the laps cell.
                        m_z << leer8 << leer8;
                    }
                    m_z << QStringLiteral("</tr>");
                }
            }
        }

        const Listenoptionen& m_o;
        // A reference into m_o, the result-list part of the same options.
        const Listenoptionen::ErgebnislisteWerte& m_e;
        QString m_font;
        Veranstaltung m_veranstaltung;
        // Birth year by start number; keys and values are views into the event lines.
        QHash<QStringView, QStringView> m_jahrgang;
        // Remaining metres by start number from the lap records; empty when no results file was
        // given.
        QHash<qint32, float> m_restmeter;
        QString m_navAnfang;
        Ausgabe m_z;
    };

} // namespace

QString HtmlText(const QString& text)
{
    const Html html { text };
    using Concatenable = QConcatenable<Html>;
    const qsizetype laenge = Concatenable::size(html);
    // Equal lengths mean no character needs a reference, so the text comes back as it is and no
    // new string is built.
    if (laenge == text.size())
        return text;
    // Otherwise one uninitialised string of the exact length is filled by appendTo.
    QString out(laenge, Qt::Uninitialized);
    QChar* ziel = out.data();
    Concatenable::appendTo(html, ziel);
    return out;
}

// --- Start lists ------------------------------------------------------------------------------

QStringList HtmlStartliste(
    const QStringList& wettkampfdatei, const QList<StartlistenWettbewerb>& wettbewerbe, const Listenoptionen& optionen)
{
    // Start lists are collected as lines and written afterwards, not streamed into the file.
    const Veranstaltung v(wettkampfdatei);
    const QString f = HtmlText(optionen.General.Schrift);
    const auto& e = optionen.Ergebnisliste;
    QStringList z;
    z << QStringLiteral("<html>") << QStringLiteral("<head>");
    metaZeilen(z);
    // The title joins the event name and the date with a blank.
    z << QStringLiteral("<title>") + v.name + u' ' + v.datum + QStringLiteral("</title>") << QStringLiteral("</head>")
      << QStringLiteral(R"(<body bgcolor=")") + hintergrundHtml(optionen.General.Hintergrund) + QStringLiteral(R"(">)");
    if (optionen.Startliste.Kopfzeile)
        z << textZeile(f, e.Kopftext, e.Kopfausrichtung);
    z << QStringLiteral(R"(<Table border=0 width="100%"><Colgroup>)")
      << QStringLiteral(R"(<Col Width="75%"><Col Width="25%"></Colgroup>)") << QStringLiteral("<tr>")
      << QStringLiteral("<td>")
      << QStringLiteral(R"(<h2><Font face=")") + f + QStringLiteral(R"(" color=CC0000><p align=left>)") + v.name
            + QStringLiteral("</h2></p align></td>")
      << QStringLiteral("<tr>")
      << QStringLiteral(R"(<td><Font face=")") + f + QStringLiteral(R"("><h2><p align=left>)") + v.veranstalter
            + QStringLiteral("</h2></p align></td>")
      << QStringLiteral(R"(<td><Font face=")") + f + QStringLiteral(R"("><h2><p align=right>)") + v.datum
            + QStringLiteral("</h2></p align></td>")
      << QStringLiteral("</font></table>");

    // The opening shared by most body cells of a start list.
    const QString zelle = QStringLiteral(R"(<td valign="top" Height="15">)");
    for (const StartlistenWettbewerb& w : wettbewerbe) {
        // Special-ranking columns appear only when DruckSonderwertungen is set; otherwise k is 0
        // and none are added.
        const QList<Sonderwertungszeile> sonder
            = optionen.Startliste.DruckSonderwertungen ? w.sonderwertungen : QList<Sonderwertungszeile> {};
        const auto k = static_cast<int>(sonder.size());
        // Example: two special rankings widen the table from 815 to 1115 pixels, the six fixed
        // columns adding up to 815.
        z << QStringLiteral(R"(<H3><Font face=")") + f + QStringLiteral(R"("><p align=left>Startliste   )")
                + HtmlText(w.name) + QStringLiteral("</p align></H3>")
          << QStringLiteral(R"(<table border=0 width=")") + QString::number(815 + 150 * k)
                + QStringLiteral(R"(" style="font-family: )") + f + QStringLiteral(R"(; font-size: 11px">)")
          << QStringLiteral("<ColGroup>")
          << QStringLiteral(
                 R"(<Col Width="55"><Col Width="20"><Col Width="220"><Col Width="80"><Col Width="220"><Col Width="220">)")
                + QStringLiteral(R"(<Col Width="150">)").repeated(k)
          << QStringLiteral("</Colgroup>") << QStringLiteral("<tr>")
          << QStringLiteral(R"(<td valign="top" align=right Height="15"><b>Stnr.</b></td>)")
          << QStringLiteral(R"(<td Height="15">&nbsp;</td>)")
          << QStringLiteral(R"(<td valign="top" Height="15"><b>Name, Vorname</b></td>)")
          << QStringLiteral(R"(<td valign="top" align=center Height="15"><b>Gebjahr</b></td>)")
          << QStringLiteral(R"(<td valign="top" Height="15"><b>Altersklasse</b></td>)")
          << QStringLiteral(R"(<td valign="top" Height="15"><b>Verein</b></td>)");
        for (const Sonderwertungszeile& s : sonder)
            z << zelle + QStringLiteral("<b>") + HtmlText(s.name) + QStringLiteral("</b></td>");
        int anzahl = 0;
        for (const StartlistenBlock& block : w.bloecke) {
            for (const StartlistenZeile& t : block.zeilen) {
                // Counts every row of every block of the competition, for the line "N Teilnehmer".
                ++anzahl;
                z << QStringLiteral("<tr>")
                  << QStringLiteral(R"(<td valign="top" align=right Height="10">)") + HtmlText(t.startnummer)
                        + QStringLiteral("</td>")
                  << QStringLiteral(R"(<td valign="top" Height="15">&nbsp;</td>)")
                  << zelle + HtmlText(t.name + QStringLiteral(", ") + t.vorname) + QStringLiteral("</td>")
                  << QStringLiteral(R"(<td valign="top" align=center Height="15">)")
                        + (t.jahrgang.isEmpty() ? Nbsp : HtmlText(t.jahrgang)) + QStringLiteral("</td>")
                  << zelle + HtmlText(t.altersklasse) + QStringLiteral("</td>")
                  << zelle + (t.verein.isEmpty() ? Nbsp : HtmlText(t.verein)) + QStringLiteral("</td>");
                if (k > 0) {
                    // A column is marked by its own number only: "[1]" is no mark of "[11]".
                    const QList<int> ids = scoringmarks::ids(t.sonderwertungen);
                    for (const Sonderwertungszeile& s : sonder) {
                        bool gemeldet = false;
                        for (const int id : ids)
                            gemeldet = gemeldet || s.id == u'[' + QString::number(id) + u']';
                        z << zelle + (gemeldet ? QStringLiteral("X") : Nbsp) + QStringLiteral("</td>");
                    }
                }
                z << QStringLiteral("</tr>");
            }
        }
        // Each competition ends with a rule and a row showing its participant count on the right.
        z << QStringLiteral("</font></table>") << QStringLiteral("<hr>")
          << QStringLiteral(R"(<table border=0 width="100%"><ColGroup>)")
          << QStringLiteral(R"(<Col Width="74%"><Col Width="26%"></Colgroup>)") << QStringLiteral("<tr>")
          << QStringLiteral(R"(<td><Font face=")") + f + QStringLiteral(R"(" size="2"> </font></td>)")
          << QStringLiteral(R"(<td><Font face=")") + f + QStringLiteral(R"(" size="2">)") + QString::number(anzahl)
                + QStringLiteral(" Teilnehmer</font></td>")
          << QStringLiteral("</tr>") << QStringLiteral("</font></table>") << QStringLiteral("<br>");
    }
    if (optionen.Startliste.Fusszeile)
        z << textZeile(f, e.Fusstext, e.Fussausrichtung);
    z << QStringLiteral("<br>")
      << QStringLiteral(R"(<Font face=")") + f
            + QStringLiteral(R"(" size="2">Dieser Lauf wurde mit <b>Velocan</b> ausgewertet.</font><br>)")
      << QStringLiteral("</body>") << QStringLiteral("</html>");
    return z;
}

textfile::Status StartlisteAlsHtmlSchreiben(const QString& pfad, const QStringList& wettkampfdatei,
    const QStringList& staffelliste, const QStringList& wettbewerbsAuswahl, const Listenoptionen& optionen)
{
    QList<StartlistenWettbewerb> wettbewerbe;
    // Competitions are built in the order of the selection and appear on the page in that order.
    for (const QString& name : wettbewerbsAuswahl)
        wettbewerbe.append(StartlistenWettbewerbErstellen(wettkampfdatei, staffelliste, name, optionen));
    return HtmlDateiSchreiben(pfad, HtmlStartliste(wettkampfdatei, wettbewerbe, optionen));
}

QString StartlisteAusgegebenText(const QString& pfad)
{
    return QStringLiteral("Die Startliste wurde in die Datei \"") + pfad + QStringLiteral("\" ausgegeben.");
}

// --- Result lists -----------------------------------------------------------------------------

QStringList HtmlErgebnislisten(const QStringList& wettkampfdatei, const QList<ErgebnisListe>& listen,
    const Listenoptionen& optionen, const ZeitListe* zeitliste)
{
    // Without bytes the page collects its lines and returns them.
    return ErgebnisSeite(wettkampfdatei, optionen, zeitliste).zeilen(listen);
}

textfile::Status ErgebnislistenAlsHtmlSchreiben(const QString& pfad, const QStringList& wettkampfdatei,
    const QList<ErgebnisListe>& listen, const Listenoptionen& optionen, const ZeitListe* zeitliste)
{
    FileWriter datei(pfad);
    // A file that cannot be opened returns its status before any line is built.
    if (textfile::Status s = datei.open(); !s)
        return s;
    // The bytes go into the open file, and the page streams each line into them as it is built.
    Listenbytes bytes(&datei);
    Seitenbytes seite(bytes);
    ErgebnisSeite(wettkampfdatei, optionen, zeitliste, &seite).zeilen(listen);
    // The bytes are finished before the file is committed; the commit's status is the result.
    bytes.abschliessen();
    return datei.commit();
}

// --- The file ---------------------------------------------------------------------------------

QByteArray HtmlDateiInhalt(const QStringList& zeilen)
{
    // One byte per character plus CR LF is the size when every character is in the code page;
    // references for other characters make it longer.
    qsizetype groesse = 0;
    for (const QString& z : zeilen)
        groesse += z.size() + 2;
    // With no file the bytes are collected in memory and returned by abschliessen.
    Listenbytes bytes(nullptr, groesse);
    Seitenbytes seite(bytes);
    for (const QString& z : zeilen) {
        // The lines are already mark-up, so they are encoded, not escaped; only characters outside
        // Windows-1252 become references.
        seite.text(z);
        seite.zeilenende();
    }
    return bytes.abschliessen();
}

textfile::Status HtmlDateiSchreiben(const QString& pfad, const QStringList& zeilen)
{
    // The status of writeBytes is passed on unchanged.
    return textfile::writeBytes(pfad, HtmlDateiInhalt(zeilen));
}

} // namespace velocan::output
