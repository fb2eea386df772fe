// Every line of a page of 20,000 rows is built in one allocation.
#define QT_USE_QSTRINGBUILDER

#include "output/html_lists.h"

#include "core/event_header.h"
#include "core/event_lines.h"
#include "core/file_writer.h"
#include "core/time_text.h"
#include "core/windows1252.h"
#include "registration/special_scorings.h"

#include <QHash>
#include <QStringBuilder>

#include <algorithm>
#include <charconv>

namespace velocan::output {

namespace el = eventlines;

namespace {

    const QString Nbsp = QStringLiteral("&nbsp;");

    // The event header lines the pages show, escaped.
    struct Veranstaltung {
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
            name = HtmlText(kopf.value(0));
            veranstalter = HtmlText(kopf.value(1));
            datum = HtmlText(kopf.value(3));
        }
    };

    // A head or foot text line. The text is the organiser's own and may carry his mark-up.
    QString textZeile(const QString& font, const QString& text, int ausrichtung)
    {
        const QString align = ausrichtung == 1 ? QStringLiteral("center")
            : ausrichtung == 2                 ? QStringLiteral("right")
                                               : QStringLiteral("left");
        return QStringLiteral("<Font face=\"") + font + QStringLiteral("\" size=\"3\"><P align=") + align + u'>' + text
            + QStringLiteral("</p></font>");
    }

    // One line of a page in Windows-1252 with its CR LF appended to `out`. A character the code
    // page has no byte for becomes a numeric character reference.
    void zeileAnhaengen(QByteArray& out, QStringView zeile)
    {
        // Most lines are plain ASCII: their characters are their bytes, written in place.
        const qsizetype anfang = out.size();
        out.resize(anfang + zeile.size() + 2);
        char* ziel = out.data() + anfang;
        const char16_t* quelle = zeile.utf16();
        const qsizetype laenge = zeile.size();
        qsizetype i = 0;
        while (i < laenge && quelle[i] < 0x80)
            *ziel++ = static_cast<char>(quelle[i++]);
        if (i == laenge) {
            *ziel++ = '\r';
            *ziel = '\n';
            return;
        }
        out.resize(anfang + i);
        while (i < laenge) {
            if (quelle[i] < 0x80) {
                out.append(static_cast<char>(quelle[i++]));
                continue;
            }
            const qsizetype n = QChar::isHighSurrogate(quelle[i]) && i + 1 < laenge ? 2 : 1;
            const QStringView zeichen = zeile.mid(i, n);
            if (n == 1 && windows1252::canEncode(zeichen))
                out.append(windows1252::encode(zeichen));
            else
                out.append("&#" + QByteArray::number(zeichen.toUcs4().value(0)) + ';');
            i += n;
        }
        out.append("\r\n", 2);
    }

    // Where the writers put their lines: a list of lines, or straight into the bytes of the file
    // (a page of 20,000 rows then never holds a million line strings at once).
    class Ausgabe {
    public:
        // With a writer the bytes go into the file whenever a piece is full: the page is never
        // held whole, and the piece stays warm in the cache.
        explicit Ausgabe(QByteArray* bytes = nullptr, FileWriter* writer = nullptr)
            : m_bytes(bytes)
            , m_writer(writer)
        {
        }
        Ausgabe& operator<<(const QString& zeile)
        {
            if (m_bytes) {
                zeileAnhaengen(*m_bytes, zeile);
                weitergeben();
            } else {
                m_zeilen.append(zeile);
            }
            return *this;
        }
        // A line built by concatenation is built in one buffer that every line reuses.
        template <typename A, typename B> Ausgabe& operator<<(const QStringBuilder<A, B>& zeile)
        {
            if (!m_bytes)
                return *this << QString(zeile);
            m_puffer.resize(0);
            m_puffer += zeile;
            zeileAnhaengen(*m_bytes, m_puffer);
            weitergeben();
            return *this;
        }
        Ausgabe& operator<<(const QStringList& zeilen)
        {
            for (const QString& z : zeilen)
                *this << z;
            return *this;
        }
        QStringList zeilen() { return std::move(m_zeilen); }
        // Hands the bytes made so far to the writer.
        void abschliessen()
        {
            if (m_writer && m_bytes) {
                (void)m_writer->write(*m_bytes); // a failed piece is what commit() reports
                m_bytes->resize(0);
            }
        }

    private:
        static constexpr qsizetype kStueck = 256 * 1024;
        void weitergeben()
        {
            if (m_writer && m_bytes->size() >= kStueck)
                abschliessen();
        }

        QByteArray* m_bytes;
        FileWriter* m_writer;
        QStringList m_zeilen;
        QString m_puffer;
    };

    template <typename Ziel> void metaZeilen(Ziel& z)
    {
        z << QStringLiteral(R"(<meta http-equiv="Content-Type" content="text/html; charset=windows-1252">)")
          << QStringLiteral(R"(<meta http-equiv="Content-Language" content="de">)");
    }

    // "12." for a numeric place from 1, empty for "-1", an empty or an unreadable place.
    QString platzMitPunkt(const QString& platz)
    {
        const QStringView text = QStringView(platz).trimmed();
        bool ok = false;
        const int p = text.toInt(&ok);
        return ok && p > 0 ? text % u'.' : QString();
    }

    // A formatted performance in the two cells of the page: the value up to the first blank and
    // the rest from that blank on.
    struct Wert {
        QString wert;
        QString einheit;
    };
    Wert zerlegen(const QString& text)
    {
        const qsizetype blank = text.indexOf(u' ');
        if (blank < 0)
            return { text, QString() };
        return { text.left(blank), text.mid(blank) };
    }

    // Metres in their shortest decimal form ("12.5", "300").
    QString meterText(float meter)
    {
        char buffer[64];
        const auto [ende, fehler] = std::to_chars(buffer, buffer + sizeof buffer, meter, std::chars_format::fixed);
        if (fehler != std::errc())
            return QString::number(static_cast<double>(meter), 'f', 1);
        return QString::fromLatin1(buffer, ende - buffer);
    }

    enum class Blockart { Gesamt, Maennl, Weibl, Klasse };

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

    QString aktDisziplin(const Wettbewerbsdaten& w) { return w.ueberschrift.isEmpty() ? w.disziplin : w.ueberschrift; }

    // --- Result lists ---------------------------------------------------------------------------

    class ErgebnisSeite {
    public:
        ErgebnisSeite(const QStringList& wettkampfdatei, const Listenoptionen& optionen, const ZeitListe* zeitliste,
            QByteArray* bytes = nullptr, FileWriter* writer = nullptr)
            : m_o(optionen)
            , m_e(optionen.Ergebnisliste)
            , m_font(HtmlText(optionen.General.Schrift))
            , m_veranstaltung(wettkampfdatei)
            , m_z(bytes, writer)
        {
            // Birth years by start number, looked up once for a list of 20,000 rows.
            const el::Section s = el::readingSection(wettkampfdatei, el::Teilnehmer);
            if (s.valid()) {
                for (int i = s.end - 1; i >= s.begin; --i) {
                    const QString& line = wettkampfdatei.at(i);
                    if (line == el::Ende)
                        continue;
                    m_jahrgang.insert(el::startNumberText(line), el::field(line, 5));
                }
            }
            // `ZeitListe` is searched from its end: the last lap record of a start number counts.
            if (zeitliste) {
                for (const TRundenSatz& r : zeitliste->runden)
                    m_restmeter.insert(r.Startnr, r.Restmeter);
            }
            m_navAnfang = QStringLiteral("<Font face=\"") + m_font
                + QStringLiteral(R"(" size="1"><a href="#top">[Top]</a>&nbsp;&nbsp;&nbsp;<a href="#)");
        }

        QStringList zeilen(const QList<ErgebnisListe>& listen)
        {
            kopf(listen);
            for (const ErgebnisListe& liste : listen)
                ergebnisliste(liste);
            fuss();
            m_z.abschliessen();
            return m_z.zeilen();
        }

    private:
        QString font(const char16_t* vorher, const char16_t* nachher) const
        {
            return QString::fromUtf16(vorher) + m_font + QString::fromUtf16(nachher);
        }
        QString navigation(int n) const
        {
            return m_navAnfang + QString::number(n) + QStringLiteral(R"(">[Next]</a>&nbsp;&nbsp;</font>)");
        }

        // `HTMLKopf`.
        void kopf(const QList<ErgebnisListe>& listen)
        {
            if (!listen.isEmpty() && !listen.first().veranstaltung.isEmpty())
                m_veranstaltung.etappenlauf(listen.first().veranstaltung);
            m_z << QStringLiteral("<html>") << QStringLiteral("<head>");
            metaZeilen(m_z);
            m_z << QStringLiteral("<title>") + m_veranstaltung.name + u' ' + m_veranstaltung.datum
                    + QStringLiteral("</title>");
            m_z << QStringLiteral(
                R"(<meta name="Keywords" content="Volkslauf, Laufauswertung, Stoppuhr,Auswertungssoftware, Laufauswertungssoftware, Laufauswertung, Sportsoftware, Ergebnislisten, Ergebnisse, Laufergebnisse, Urkundendruck,Marathon, Halbmarathon, Leichtathletik, Leichtathletiksoftware, Wettkampfsoftware">)");
            m_z << QStringLiteral("</head>") << QStringLiteral(R"(<a name="top">&nbsp;</a>)")
                << QStringLiteral(R"(<body bgcolor=")") + hintergrundHtml(m_o.General.Hintergrund)
                    + QStringLiteral(R"(">)");
            if (m_e.Kopfzeile)
                m_z << textZeile(m_font, m_e.Kopftext, m_e.Kopfausrichtung);
            if (!m_e.PRModus) {
                // The award-list header of the page stands before every competition: it names
                // the competitions of the page, the classes follow in the blocks.
                QStringList namen;
                for (const ErgebnisListe& l : listen)
                    namen << HtmlText(aktDisziplin(l.wettbewerb));
                const ListenArt art = listen.isEmpty() ? ListenArt::Einzel : listen.first().wettbewerb.art;
                header(art, namen.join(QStringLiteral(", ")), {});
            }
        }

        // `HTMLHeader`; `ausdruckAK` empty leaves the class out of an award list's line.
        void header(ListenArt art, const QString& disziplin, const QString& ausdruckAK)
        {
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
                if (!ausdruckAK.isEmpty())
                    text += QStringLiteral("&nbsp;&nbsp;-&nbsp;&nbsp;") + ausdruckAK;
                m_z << QStringLiteral("<td align=left>")
                    << font(u"<Font face=\"", u"\" size=\"4\">") + text + QStringLiteral("</td>")
                    << QStringLiteral("<td>&nbsp;</td>");
            } else {
                m_z << QStringLiteral("<td colspan=2 align=left>");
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
            m_z << QStringLiteral("<br>")
                << font(u"<Font face=\"", u"\" size=\"2\">Dieser Lauf wurde mit <b>Velocan</b> ausgewertet.<br>")
                << QStringLiteral("</font>") << QStringLiteral("</body>") << QStringLiteral("</html>");
        }

        // `HTMLErgebnisliste`.
        void ergebnisliste(const ErgebnisListe& liste)
        {
            const Wettbewerbsdaten& w = liste.wettbewerb;
            const QString disziplin = HtmlText(aktDisziplin(w));
            int n = 0;
            for (const KlassenBlock& block : liste.klassen) {
                if (block.zeilen.isEmpty())
                    continue;
                ++n;
                const QString klasse = HtmlText(block.ausdruckAK);
                if (m_e.PRModus) {
                    m_z << QStringLiteral(R"(<a name=")") + QString::number(n) + QStringLiteral(R"(">&nbsp;)");
                    header(w.art, disziplin, klasse);
                } else {
                    m_z << QStringLiteral(R"(<a name=")") + QString::number(n) + QStringLiteral(R"(">)");
                }
                klassenkopf(w, disziplin, klasse, n);
                const Blockart art = w.art == ListenArt::Team ? Blockart::Klasse : blockart(block.ausdruckAK);
                const int spalten = tabelle(w, art);
                if (w.art == ListenArt::Team)
                    teamZeilen(w, block);
                else
                    einzelZeilen(w, art, block, spalten);

                m_z << QStringLiteral("</table>") << QStringLiteral("<br>")
                    << QStringLiteral(R"(<table width="100%"><tr>)")
                    << QStringLiteral(R"(<td width="100%" align="right">)") << navigation(n + 1)
                    << QStringLiteral("</td></tr></table>");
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
            if (m_e.Fusszeile)
                m_z << textZeile(m_font, m_e.Fusstext, m_e.Fussausrichtung);
        }

        void klassenkopf(const Wettbewerbsdaten& w, const QString& disziplin, const QString& klasse, int n)
        {
            const bool sonder = w.art == ListenArt::Sonder;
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

        bool netto(const Wettbewerbsdaten& w) const { return w.art != ListenArt::Team && w.nettomodus == 1; }
        static bool runden(const Wettbewerbsdaten& w) { return w.erfassungsmaske == 3 || w.erfassungsmaske == 4; }

        // The table line, its column group and header rows; returns the number of columns.
        int tabelle(const Wettbewerbsdaten& w, Blockart art)
        {
            const QString rahmen = m_e.Rahmen ? QStringLiteral("1") : QStringLiteral("0");
            if (m_e.PRModus) {
                m_z << QStringLiteral("<table border=") + rahmen
                        + QStringLiteral(" cellpadding=2 style=\"font-family: ") + m_font
                        + QStringLiteral("; font-size: 20px\">")
                    << QStringLiteral("<Colgroup>") << QStringLiteral(R"(<Col Width="50">)")
                    << QStringLiteral(
                           R"(<Col Width="15"><Col Width="300"><Col Width="350"><Col Width="120"><Col Width="40">)");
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
            const bool platzziffer = w.art == ListenArt::Team && w.wertungsmodus >= 1 && w.wertungsmodus <= 3;
            const QString leistungKopf = platzziffer ? QStringLiteral(R"(<td align="right"><b>Platzziffer</b></td>)")
                : netto(w)                           ? QStringLiteral(R"(<td align="right"><b>Bruttozeit</b></td>)")
                                                     : QStringLiteral(R"(<td align="right"><b>Leistung</b></td>)");
            const QString platzKopf = maske0 ? leereRechts : QStringLiteral(R"(<td align="right"><b>Platz</b></td>)");
            int spalten = 0;
            QStringList kopf;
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
                const bool gesamtListe = art != Blockart::Klasse;
                m_z << col40;
                ++spalten;
                kopf << platzKopf;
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
            m_z << QStringLiteral("</Colgroup>") << QStringLiteral("<tr>") << kopf << QStringLiteral("</tr>");
            if (w.art == ListenArt::Team && m_e.Einzellaeufer) {
                m_z << QStringLiteral("<tr>") << QStringLiteral("<td>&nbsp;</td>") << QStringLiteral("<td>&nbsp;</td>");
                if (m_e.Startnummern)
                    m_z << QStringLiteral(R"(<td style="font-size:8pt;" align="right">Stnr.</td>)");
                m_z << QStringLiteral(R"(<td style="font-size:8pt;" align="left">Name, Vorname</td>)")
                    << QStringLiteral(R"(<td style="font-size:8pt;" align="center">Geb</td>)")
                    << QStringLiteral("<td>&nbsp;</td>");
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
            QString text = z.runden.isEmpty() ? Nbsp : HtmlText(z.runden);
            bool ok = false;
            const int nr = z.startnummer.toInt(&ok);
            const float rest = ok ? m_restmeter.value(nr, 0.0F) : 0.0F;
            if (rest > 0.0F)
                text += trenner + meterText(rest) + QStringLiteral(" m");
            return text;
        }

        void einzelZeilen(const Wettbewerbsdaten& w, Blockart art, const KlassenBlock& block, int spalten)
        {
            const bool pr = m_e.PRModus;
            const bool maske0 = w.erfassungsmaske == 0;
            const bool gesamtListe = art != Blockart::Klasse;
            const QString rechts = QStringLiteral(R"(<td valign = "top" align="right">)");
            const QString rechtsLeer = QStringLiteral(R"(<td valign = "top" align="right">&nbsp;</td>)");
            const QString links = QStringLiteral(R"(<td valign = "top" align="left" >)");
            const QString rechtsB = QStringLiteral(R"(<td valign = "top" align="right" >)");
            const QString leer = QStringLiteral("<td>&nbsp;</td>");
            const QString ende = QStringLiteral("</td>");
            const auto wertZelle = [&](const QString& platz) -> QString { return rechts + platz + ende; };
            int vorher = 0;
            for (const ListenZeile& z : block.zeilen) {
                if (!m_o.Siegerehrungsliste && z.status != vorher) {
                    m_z << QStringLiteral("<tr>")
                        << QStringLiteral("<td colspan=") + QString::number(spalten)
                            + QStringLiteral(
                                R"( style="border-style:solid;border-left-width:0px;border-right-width:0px;border-top-width:0px;border-bottom-width:1px;text-indent:15px;" height=35 valign=bottom><b>)")
                            + Statustexte.at(static_cast<std::size_t>(std::clamp(z.status, 0, StatusAnzahl - 1)))
                                  .toString()
                            + QStringLiteral("</b></td>")
                        << QStringLiteral("</tr>");
                }
                vorher = z.status;
                m_z << QStringLiteral("<tr>");
                const QString platz = HtmlText(z.platz);
                if (art == Blockart::Maennl || art == Blockart::Weibl)
                    m_z << (platz.isEmpty() ? leer : wertZelle(platz));
                else
                    m_z << (platz.isEmpty() || maske0 ? rechtsLeer : wertZelle(platz));
                if (!pr && m_e.Gesamtplatz && art != Blockart::Gesamt) {
                    const QString g = HtmlText(platzMitPunkt(z.gesamtPlatz));
                    if (g.isEmpty() || (maske0 && art == Blockart::Klasse))
                        m_z << (art == Blockart::Klasse ? rechtsLeer : leer);
                    else
                        m_z << wertZelle(g);
                }
                if (!pr && m_e.PlatzGeschlecht && (art == Blockart::Gesamt || art == Blockart::Klasse)) {
                    const QString m = HtmlText(platzMitPunkt(z.maennlPlatz));
                    const QString f = HtmlText(platzMitPunkt(z.weiblPlatz));
                    m_z << (m.isEmpty() ? leer : maske0 ? rechtsLeer : wertZelle(m));
                    if (f.isEmpty())
                        m_z << (art == Blockart::Gesamt ? QStringLiteral("<td >&nbsp;</td>") : leer);
                    else
                        m_z << (maske0 ? rechtsLeer : wertZelle(f));
                }
                if (!pr && m_e.Startnummern)
                    m_z << rechts + HtmlText(z.startnummer) + ende;
                m_z << leer << links + HtmlText(z.name) + ende;
                if (!pr) {
                    m_z << QStringLiteral(R"(<td valign = "top" align="center" >)")
                            + HtmlText(m_jahrgang.value(z.startnummer)) + ende;
                    if (gesamtListe) {
                        m_z << (m_e.AKDrucken ? links + HtmlText(z.altersklasse) + ende : leer);
                        if (m_e.PlatzAK)
                            m_z << (z.akPlatz.isEmpty() ? leer : links + HtmlText(z.akPlatz) + ende);
                    }
                }
                m_z << links + (z.verein.isEmpty() ? Nbsp : HtmlText(z.verein)) + ende;
                if (!pr && m_e.Nation)
                    m_z << links + (z.nation.isEmpty() ? Nbsp : HtmlText(z.nation)) + ende;
                if (!pr && m_e.Bundesland) {
                    m_z << (z.bundesland.isEmpty() ? QStringLiteral(R"(<td valign = "top" align="left">&nbsp;</td>)")
                                                   : links + HtmlText(z.bundesland) + ende);
                }
                if (runden(w))
                    m_z << rechtsB + rundenText(z, QStringLiteral(" / ")) + ende;
                const bool ohneLeistung = z.status == 3 || z.status == 5;
                const Wert leistung = ohneLeistung ? Wert { QString(), Nbsp } : zerlegen(z.leistung);
                m_z << rechtsB + HtmlText(leistung.wert) + ende << links + HtmlText(leistung.einheit) + ende;
                if (netto(w)) {
                    if (!ohneLeistung && !z.nettozeit.isEmpty()) {
                        const Wert n = zerlegen(LeistungFormatieren(z.nettozeit, w.erfassungsmaske));
                        m_z << rechtsB + u'(' + HtmlText(n.wert) + ende << links + HtmlText(n.einheit) + u')' + ende;
                    } else {
                        m_z << QStringLiteral("<td >&nbsp;</td>") << QStringLiteral("<td >&nbsp;</td>");
                    }
                }
                if (m_e.SpalteDLV)
                    m_z << rechtsB + HtmlText(z.dlv) + ende;
                m_z << QStringLiteral("</tr>");
            }
        }

        void teamZeilen(const Wettbewerbsdaten& w, const KlassenBlock& block)
        {
            const bool pr = m_e.PRModus;
            const bool platzziffer = w.wertungsmodus >= 1 && w.wertungsmodus <= 3;
            const QString s = pr ? QStringLiteral("12") : QStringLiteral("8");
            const QString stil = QStringLiteral(R"(<td style="font-size:)") + s + QStringLiteral("pt;");
            const QString leerKlein = stil + QStringLiteral(R"(">&nbsp;</td>)");
            // Each empty cell closes its style attribute; an open quote would swallow the rest of
            // the row into the attribute.
            const QString leer8 = QStringLiteral(R"(<td style="font-size:8pt;">&nbsp;</td>)");
            for (const ListenZeile& z : block.zeilen) {
                Wert leistung;
                if (platzziffer)
                    leistung = { z.leistung.section(u' ', 0, 0), Nbsp };
                else
                    leistung = zerlegen(z.leistung);
                m_z << QStringLiteral("<tr>")
                    << QStringLiteral(R"(<td valign = "top" align="right"><b>)") + HtmlText(z.platz)
                        + QStringLiteral("</b></td>");
                if (m_e.Startnummern)
                    m_z << QStringLiteral("<td>&nbsp;</td>");
                m_z << QStringLiteral(R"(<td valign = "top" align="left" colspan="2"><b>)") + HtmlText(z.name)
                        + QStringLiteral("</b></td>");
                if (!pr)
                    m_z << QStringLiteral("<td>&nbsp;</td>") << QStringLiteral("<td>&nbsp;</td>");
                if (runden(w))
                    m_z << QStringLiteral(R"(<td valign = "top" align="right" ><b>)")
                            + (z.runden.isEmpty() ? QStringLiteral("0") : HtmlText(z.runden))
                            + QStringLiteral(" R.</b></td>");
                else
                    m_z << QStringLiteral("<td>&nbsp;</td>");
                m_z << QStringLiteral(R"(<td valign = "top" align="right" ><b>)") + HtmlText(leistung.wert)
                        + QStringLiteral("</b></td>")
                    << QStringLiteral(R"(<td valign = "top" align="left" ><b>)")
                        + (platzziffer ? leistung.einheit : HtmlText(leistung.einheit))
                        + QStringLiteral("</b>&nbsp;&nbsp;&nbsp;</td>")
                    << QStringLiteral("</tr>");
                if (!m_e.Einzellaeufer)
                    continue;
                for (const Mitgliedszeile& m : z.mitglieder) {
                    m_z << QStringLiteral("<tr>") << leerKlein << leerKlein;
                    if (!pr && m_e.Startnummern)
                        m_z << stil + QStringLiteral(R"(" valign="top" align="right">)") + HtmlText(m.startnummer)
                                + QStringLiteral("</td>");
                    m_z << stil + QStringLiteral(R"(padding-left:30px;" valign="top" align="left" >)")
                            + (m.name.isEmpty() ? Nbsp : HtmlText(m.name)) + QStringLiteral("</td>");
                    if (!pr) {
                        const QString jahrgang = m_jahrgang.value(m.startnummer);
                        m_z << stil + QStringLiteral(R"(" valign="top" align="center" >)")
                                + (jahrgang.isEmpty() ? Nbsp : HtmlText(jahrgang)) + QStringLiteral("</td>")
                            << leerKlein;
                    }
                    if (m_e.SingleTime) {
                        Wert wert;
                        if (platzziffer)
                            wert = { m.ergebnis.section(u' ', 0, 0), Nbsp };
                        else
                            wert = zerlegen(m.ergebnis);
                        m_z << stil + QStringLiteral(R"(" valign="top" align="right" >)") + HtmlText(wert.wert) + u' '
                                + (platzziffer ? wert.einheit : HtmlText(wert.einheit)) + QStringLiteral("&nbsp;</td>");
                    } else {
                        m_z << leerKlein << leerKlein;
                    }
                    if (runden(w) && m_e.SingleTime) {
                        QString text = m.runden.isEmpty() ? Nbsp : HtmlText(m.runden) + QStringLiteral(" R.");
                        bool ok = false;
                        const int nr = m.startnummer.toInt(&ok);
                        const float rest = ok ? m_restmeter.value(nr, 0.0F) : 0.0F;
                        if (rest > 0.0F)
                            text += u'/' + meterText(rest) + QStringLiteral(" m");
                        m_z << QStringLiteral(R"(<td colspan="2" style="nowrap; font-size:8pt;" align="left" >()")
                                + text + QStringLiteral(")</td>");
                    } else {
                        m_z << leer8 << leer8;
                    }
                    m_z << QStringLiteral("</tr>");
                }
            }
        }

        const Listenoptionen& m_o;
        const Listenoptionen::ErgebnislisteWerte& m_e;
        QString m_font;
        Veranstaltung m_veranstaltung;
        QHash<QString, QString> m_jahrgang;
        QHash<qint32, float> m_restmeter;
        QString m_navAnfang;
        Ausgabe m_z;
    };

} // namespace

QString HtmlText(const QString& text)
{
    qsizetype i = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == u'&' || c == u'<' || c == u'>' || c == u'"' || c == u'\'')
            break;
    }
    if (i == text.size())
        return text;
    QString out;
    out.reserve(text.size() + 16);
    out.append(QStringView(text).left(i));
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        switch (c.unicode()) {
        case u'&':
            out.append(QStringLiteral("&amp;"));
            break;
        case u'<':
            out.append(QStringLiteral("&lt;"));
            break;
        case u'>':
            out.append(QStringLiteral("&gt;"));
            break;
        case u'"':
            out.append(QStringLiteral("&quot;"));
            break;
        case u'\'':
            out.append(QStringLiteral("&#39;"));
            break;
        default:
            out.append(c);
        }
    }
    return out;
}

// --- Start lists ------------------------------------------------------------------------------

QStringList HtmlStartliste(
    const QStringList& wettkampfdatei, const QList<StartlistenWettbewerb>& wettbewerbe, const Listenoptionen& optionen)
{
    const Veranstaltung v(wettkampfdatei);
    const QString f = HtmlText(optionen.General.Schrift);
    const auto& e = optionen.Ergebnisliste;
    QStringList z;
    z << QStringLiteral("<html>") << QStringLiteral("<head>");
    metaZeilen(z);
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

    const QString zelle = QStringLiteral(R"(<td valign="top" Height="15">)");
    for (const StartlistenWettbewerb& w : wettbewerbe) {
        const QList<Sonderwertungszeile> sonder
            = optionen.Startliste.DruckSonderwertungen ? w.sonderwertungen : QList<Sonderwertungszeile> {};
        const auto k = static_cast<int>(sonder.size());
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
    return ErgebnisSeite(wettkampfdatei, optionen, zeitliste).zeilen(listen);
}

textfile::Status ErgebnislistenAlsHtmlSchreiben(const QString& pfad, const QStringList& wettkampfdatei,
    const QList<ErgebnisListe>& listen, const Listenoptionen& optionen, const ZeitListe* zeitliste)
{
    FileWriter datei(pfad);
    if (textfile::Status s = datei.open(); !s)
        return s;
    QByteArray stueck;
    stueck.reserve(512 * 1024);
    ErgebnisSeite(wettkampfdatei, optionen, zeitliste, &stueck, &datei).zeilen(listen);
    return datei.commit();
}

// --- The file ---------------------------------------------------------------------------------

QByteArray HtmlDateiInhalt(const QStringList& zeilen)
{
    qsizetype groesse = 0;
    for (const QString& z : zeilen)
        groesse += z.size() + 2;
    QByteArray out;
    out.reserve(groesse);
    for (const QString& z : zeilen)
        zeileAnhaengen(out, z);
    return out;
}

textfile::Status HtmlDateiSchreiben(const QString& pfad, const QStringList& zeilen)
{
    return textfile::writeBytes(pfad, HtmlDateiInhalt(zeilen));
}

} // namespace velocan::output
