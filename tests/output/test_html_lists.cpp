/*
 * Checks the HTML result lists and start lists built from the semicolon-separated event lines, and
 * how those pages are written to disk. ergebnisseite runs ErgebnislistenErstellen and then
 * HtmlErgebnislisten, so each result test covers the whole path from raw lines to page lines. The
 * pages must escape participant data (names, clubs, nations, team names) but pass the organiser's
 * head and foot texts through as mark-up. elemente reduces a page to its tag and attribute names,
 * so a page built from hostile entries can be compared with one built from harmless entries. The
 * file tests expect Windows-1252 bytes, CRLF line ends and numeric references for characters the
 * code page lacks.
 */
#include "output/html_lists.h"

#include "core/text_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace velocan::output {

// Base fixture of event lines that htmlFixture extends. Tests find rows in it by exact line text,
// so edits to it can break indexOf lookups here.
QStringList listenFixture(); // test_list_rows.cpp

namespace {

    // Mark-up used as the first name of the added participant. The harmless variant replaces it
    // with "Name", and the character test uses it to find that row again.
    const QString Skript = QStringLiteral("<script>alert(1)</script>");

    // The list fixture with a participant of the 5 km whose name and club carry mark-up.
    QStringList htmlFixture()
    {
        QStringList lines = listenFixture();
        // The new row goes in at this index, directly before the relay entry. The rest of the
        // fixture keeps its order.
        const qsizetype staffel = lines.indexOf(QStringLiteral(
            "20;;@Staffelmeldung@;Team Blitz;;Staffel;M 30;01:10:00,0;;0;0;30,00{00,00};GER;-1;;;;;0;0;"));
        // Start number 10, first name Skript, surname O'Neil and club "Müller & Söhne" together
        // cover the four characters the page must escape: angle brackets, apostrophe and
        // ampersand. The fields after these are 1980, 5 km, M 30 and a time of 00:20:00,0.
        lines.insert(staffel,
            QStringLiteral("10;") + Skript
                + QStringLiteral(";O'Neil;M\u00FCller & S\u00F6hne;1980;5 km;M 30;00:20:00,0;;0;0;0;GER;1;;;;;0;0;"));
        return lines;
    }

    // Shared options: Arial, background FF8000 and a result list without the full protocol. Tests
    // take a copy and change single flags on it.
    Listenoptionen optionen()
    {
        Listenoptionen o;
        o.General.Schrift = QStringLiteral("Arial");
        o.General.Hintergrund = QStringLiteral("FF8000");
        o.Ergebnisliste.Komplettprotokoll = false;
        return o;
    }

    // Builds the lists with no second input, an empty time list and tenth-second resolution, and
    // renders them. art defaults to individual lists; team tests pass ListenArt::Team.
    QStringList ergebnisseite(const QStringList& lines, const QStringList& wettbewerbe, const QStringList& klassen,
        const Listenoptionen& o, ListenArt art = ListenArt::Einzel)
    {
        const QList<ErgebnisListe> listen
            = ErgebnislistenErstellen(lines, {}, art, wettbewerbe, klassen, ZeitListe {}, o, Zeitaufloesung::Zehntel);
        return HtmlErgebnislisten(lines, listen, o);
    }

} // namespace

// Compares the head lines exactly, checks a few title lines by presence, then compares the whole
// class block from the first anchor to the last line.
TEST(HtmlErgebnisliste, LinesOfAnIndividualListAsThePageGivesThem)
{
    const QStringList seite
        = ergebnisseite(htmlFixture(), { QStringLiteral("5 km") }, { QStringLiteral("Gesamtwertung") }, optionen());
    const QStringList erwartet = {
        QStringLiteral("<html>"),
        QStringLiteral("<head>"),
        QStringLiteral(R"(<meta http-equiv="Content-Type" content="text/html; charset=windows-1252">)"),
        QStringLiteral(R"(<meta http-equiv="Content-Language" content="de">)"),
        QStringLiteral("<title>Stadtlauf Nord 14.06.2025</title>"),
    };
    // mid would silently return fewer lines on a short page, so the size is asserted first and the
    // comparison cannot pass on a truncated head.
    ASSERT_GE(seite.size(), erwartet.size());
    EXPECT_EQ(seite.mid(0, erwartet.size()), erwartet);
    EXPECT_TRUE(seite.contains(QStringLiteral(R"(<body bgcolor="#0080FF">)"))); // blue FF, green 80, red 00
    EXPECT_TRUE(seite.contains(QStringLiteral(R"(<Font face="Arial" color="#CC0000" size="5">Stadtlauf Nord</td>)")));
    EXPECT_TRUE(seite.contains(QStringLiteral(R"(<Font face="Arial" size="4">Ergebnisliste</font></td>)")));

    // The class block from its anchor to the end: heading, table, header row, the row (escaped),
    // the closing, the finishers and the foot.
    const QStringList alles = seite.mid(seite.indexOf(QStringLiteral(R"(<a name="1">)")));
    // The header row and the data row both have 14 cells, one per Col entry. In the row the PLW
    // cell is blank while PLM holds "1.". The time 00:20:00,0 is shown as 20:00,0, followed by a
    // separate " min" unit cell. The name reads surname, first name. The apostrophe becomes &#39;,
    // < and > become &lt; and &gt;, and & becomes &amp;. The umlauts stay as characters here,
    // because bytes are only produced when the file is written.
    const QStringList erwarteterBlock = {
        QStringLiteral(R"(<a name="1">)"),
        QStringLiteral(R"(<table border=0 width="100%">)"),
        QStringLiteral("<Colgroup>"),
        QStringLiteral(R"(<Col Width="30%"><Col Width="50%"><Col Width="20%">)"),
        QStringLiteral("</Colgroup>"),
        QStringLiteral("<tr>"),
        QStringLiteral("<td align=left>"),
        QStringLiteral(R"(<Font face="Arial" size="3"><b>Gesamtwertung</b></font></td>)"),
        QStringLiteral("<td>"),
        QStringLiteral(R"(<Font face="Arial" size="3"><b>5 km</b></font></td>)"),
        QStringLiteral(R"(<td align="right">)"),
        QStringLiteral(
            R"(<Font face="Arial" size="1"><a href="#top">[Top]</a>&nbsp;&nbsp;&nbsp;<a href="#2">[Next]</a>&nbsp;&nbsp;</font>)"),
        QStringLiteral("</td></tr>"),
        QStringLiteral("</table>"),
        QStringLiteral(R"(<table border=0 style="font-family: Arial; font-size: 13px">)"),
        QStringLiteral("<Colgroup>"),
        QStringLiteral(R"(<Col Width="40">)"),
        QStringLiteral(R"(<Col Width="40"><Col Width="40">)"),
        QStringLiteral(R"(<Col Width="40">)"),
        QStringLiteral(R"(<Col Width="15"><Col Width="190"><Col Width="40">)"),
        QStringLiteral(R"(<Col Width="110">)"),
        QStringLiteral(R"(<Col Width="40">)"),
        QStringLiteral(R"(<Col Width="250">)"),
        QStringLiteral(R"(<Col Width="40">)"),
        QStringLiteral(R"(<Col Width="40">)"),
        QStringLiteral(R"(<Col Width="70"><Col Width="20">)"),
        QStringLiteral("</Colgroup>"),
        QStringLiteral("<tr>"),
        QStringLiteral(R"(<td align="right"><b>Platz</b></td>)"),
        QStringLiteral(R"(<td align="right"><b>PLM</b></td>)"),
        QStringLiteral(R"(<td align="right"><b>PLW</b></td>)"),
        QStringLiteral(R"(<td align="right"><b>Stnr.</b></td>)"),
        QStringLiteral("<td>&nbsp;</td>"),
        QStringLiteral(R"(<td align="left"><b>Name, Vorname</b></td>)"),
        QStringLiteral(R"(<td align="center"><b>Geb</b></td>)"),
        QStringLiteral(R"(<td align="left"><b>Altersklasse</b></td>)"),
        QStringLiteral(R"(<td align="left"><b>PL</b></td>)"),
        QStringLiteral(R"(<td align="left"><b>Verein</b></td>)"),
        QStringLiteral(R"(<td align="left"><b>LKZ</b></td>)"),
        QStringLiteral(R"(<td align="left"><b>BL</b></td>)"),
        QStringLiteral(R"(<td align="right"><b>Leistung</b></td>)"),
        QStringLiteral(R"(<td align="left">&nbsp;</td>)"),
        QStringLiteral("</tr>"),
        QStringLiteral("<tr>"),
        QStringLiteral(R"(<td valign = "top" align="right">1.</td>)"),
        QStringLiteral(R"(<td valign = "top" align="right">1.</td>)"),
        QStringLiteral("<td >&nbsp;</td>"),
        QStringLiteral(R"(<td valign = "top" align="right">10</td>)"),
        QStringLiteral("<td>&nbsp;</td>"),
        QStringLiteral(R"(<td valign = "top" align="left" >O&#39;Neil, &lt;script&gt;alert(1)&lt;/script&gt;</td>)"),
        QStringLiteral(R"(<td valign = "top" align="center" >1980</td>)"),
        QStringLiteral(R"(<td valign = "top" align="left" >M 30</td>)"),
        QStringLiteral(R"(<td valign = "top" align="left" >1</td>)"),
        QStringLiteral(u"<td valign = \"top\" align=\"left\" >M\u00FCller &amp; S\u00F6hne</td>"),
        QStringLiteral(R"(<td valign = "top" align="left" >GER</td>)"),
        QStringLiteral(R"(<td valign = "top" align="left" >BY</td>)"),
        QStringLiteral(R"(<td valign = "top" align="right" >20:00,0</td>)"),
        QStringLiteral(R"(<td valign = "top" align="left" > min</td>)"),
        QStringLiteral("</tr>"),
        QStringLiteral("</table>"),
        QStringLiteral("<br>"),
        QStringLiteral(R"(<table width="100%"><tr>)"),
        QStringLiteral(R"(<td width="100%" align="right">)"),
        QStringLiteral(
            R"(<Font face="Arial" size="1"><a href="#top">[Top]</a>&nbsp;&nbsp;&nbsp;<a href="#2">[Next]</a>&nbsp;&nbsp;</font>)"),
        QStringLiteral("</td></tr></table>"),
        QStringLiteral("<hr>"),
        QStringLiteral(R"(<table border=0 width="850"><ColGroup>)"),
        QStringLiteral(R"(<Col Width="87%"><Col Width="13%"></ColGroup>)"),
        QStringLiteral("<tr>"),
        QStringLiteral("<td>&nbsp;</td>"),
        QStringLiteral(R"(<td align="right" ><Font face="Arial" size="2">1 Finisher</font></td>)"),
        QStringLiteral("</tr>"),
        QStringLiteral("</table>"),
        QStringLiteral("<br>"),
        QStringLiteral("<br>"),
        QStringLiteral(R"(<Font face="Arial" size="2">Dieser Lauf wurde mit <b>Velocan</b> ausgewertet.<br>)"),
        QStringLiteral("</font>"),
        QStringLiteral("</body>"),
        QStringLiteral("</html>"),
    };
    // Comparing the block as a whole list also pins the order of the finisher count, the credit
    // line and the closing tags.
    EXPECT_EQ(alles, erwarteterBlock);
}

// A stored name, club or team name never becomes an element of the page; the organiser's own
// head and foot texts stay mark-up.
TEST(HtmlErgebnisliste, ParticipantDataIsEscapedOrganiserTextsAreNot)
{
    // The club "SV Nord" is given tags and an ampersand. The head and foot texts carry tags that
    // must survive unescaped.
    QStringList lines = htmlFixture();
    lines.replaceInStrings(QStringLiteral(";SV Nord;"), QStringLiteral(";SV <i>Nord</i> & Co;"));
    Listenoptionen o = optionen();
    o.Ergebnisliste.Kopfzeile = true;
    o.Ergebnisliste.Kopftext = QStringLiteral("<b>Willkommen</b>");
    o.Ergebnisliste.Fusszeile = true;
    o.Ergebnisliste.Fusstext = QStringLiteral("<i>Danke</i>");
    // With 2 the foot text is expected right-aligned, as the align=right in the count check below
    // shows.
    o.Ergebnisliste.Fussausrichtung = 2;

    const QStringList einzel = ergebnisseite(
        lines, { QStringLiteral("5 km"), QStringLiteral("10 km") }, { QStringLiteral("Gesamtwertung") }, o);
    // "&Mannschaft&Alle" is passed as the class to select the team list for 10 km.
    const QStringList team
        = ergebnisseite(lines, { QStringLiteral("10 km") }, { QStringLiteral("&Mannschaft&Alle") }, o, ListenArt::Team);
    // Start list competitions are built before Startliste.Kopfzeile is switched on. Their creation
    // only sees the options as they are at that point.
    QList<StartlistenWettbewerb> wettbewerbe;
    for (const QString& name : { QStringLiteral("5 km"), QStringLiteral("10 km") })
        wettbewerbe.append(StartlistenWettbewerbErstellen(lines, {}, name, o));
    // The start page is then expected to show the same "Willkommen" head line as the result pages.
    o.Startliste.Kopfzeile = true;
    const QStringList start = HtmlStartliste(lines, wettbewerbe, o);

    // Pointers let one loop run the same checks over all three pages without copying the lists.
    for (const QStringList* seite : { &einzel, &team, &start }) {
        const QString text = seite->join(u'\n');
        // The case-insensitive search also catches an upper-case variant of the tag.
        EXPECT_FALSE(text.contains(QStringLiteral("<script"), Qt::CaseInsensitive));
        EXPECT_FALSE(text.contains(QStringLiteral("<i>Nord")));
        EXPECT_TRUE(text.contains(QStringLiteral("SV &lt;i&gt;Nord&lt;/i&gt; &amp; Co"))) << qPrintable(text);
        EXPECT_TRUE(seite->contains(
            QStringLiteral(R"(<Font face="Arial" size="3"><P align=left><b>Willkommen</b></p></font>)")));
    }
    // The start list must escape the first name and the club just as the result list does.
    EXPECT_TRUE(start.join(u'\n').contains(QStringLiteral("O&#39;Neil, &lt;script&gt;alert(1)&lt;/script&gt;")));
    EXPECT_TRUE(start.join(u'\n').contains(QStringLiteral(u"M\u00FCller &amp; S\u00F6hne")));
    // The foot text after each competition, the anchors restarting in each.
    EXPECT_EQ(einzel.count(QStringLiteral(R"(<Font face="Arial" size="3"><P align=right><i>Danke</i></p></font>)")), 2);
    // Two competitions give two foot texts. The anchor numbering restarts in each competition, so
    // <a name="1"> occurs twice.
    EXPECT_EQ(einzel.count(QStringLiteral(R"(<a name="1">)")), 2);
}

namespace {

    // The elements of a page as a browser's tokenizer finds them: each tag's name and its
    // attribute names, in order. Quoted attribute values are skipped whole.
    QStringList elemente(const QStringList& seite)
    {
        // The page lines are joined with newlines so a tag split across lines is still read as
        // one.
        const QString text = seite.join(u'\n');
        QStringList gefunden;
        qsizetype i = 0;
        // '/' counts as a name character, so closing tags come out as names such as "/td" and
        // differ from opening ones.
        const auto istNamenszeichen = [](QChar c) { return c.isLetterOrNumber() || c == u'-' || c == u'/'; };
        while ((i = text.indexOf(u'<', i)) >= 0) {
            ++i;
            // A '<' not followed by a letter or '/' opens no element, just as in a browser. So
            // escaped text, which has only &lt;, and a lone "<" before a digit or space yield
            // nothing.
            if (i >= text.size() || !(text.at(i).isLetter() || text.at(i) == u'/'))
                continue;
            qsizetype ende = i;
            while (ende < text.size() && istNamenszeichen(text.at(ende)))
                ++ende;
            // Lower-casing makes <Font> and <font> count as the same element.
            QString element = text.mid(i, ende - i).toLower();
            i = ende;
            while (i < text.size() && text.at(i) != u'>') {
                const QChar c = text.at(i);
                // A quoted value is skipped up to its matching quote, so mark-up inside an
                // attribute value adds no element. An unclosed quote swallows the rest of the
                // text.
                if (c == u'"' || c == u'\'') {
                    const qsizetype zu = text.indexOf(c, i + 1);
                    i = zu < 0 ? text.size() : zu + 1;
                } else if (c.isLetter()) {
                    qsizetype e = i;
                    while (e < text.size() && (text.at(e).isLetterOrNumber() || text.at(e) == u'-'))
                        ++e;
                    element += u' ' + text.mid(i, e - i).toLower();
                    i = e;
                } else {
                    // Digits, '=', spaces and other signs are stepped over. In border=0 only
                    // "border" is kept.
                    ++i;
                }
            }
            // The element is recorded even when the text ends before its closing '>'.
            gefunden.append(element);
        }
        return gefunden;
    }

} // namespace

// Names, clubs, nations, classes and team names that carry mark-up give the same elements as plain
// ones: parsed, the page of hostile entries has exactly the elements of the page of harmless ones.
TEST(HtmlErgebnisliste, StoredNamesMakeNoElements)
{
    // The value opens with a quote and '>' so that, if left unescaped, it would close an attribute
    // and its tag and start an img element.
    const QString feindlich = QStringLiteral(R"("><img src=x onerror=alert(1)>)");
    QStringList boese = htmlFixture();
    // The hostile value replaces the club, <b>GER</b> replaces the nation, and a script tag goes
    // into the team name. The first name keeps Skript.
    boese.replaceInStrings(QStringLiteral(";SV Nord;"), u';' + feindlich + u';');
    boese.replaceInStrings(QStringLiteral(";GER;"), QStringLiteral(";<b>GER</b>;"));
    boese.replaceInStrings(QStringLiteral(";Team Blitz;"), QStringLiteral(";Team <script>x</script>;"));
    // The harmless page keeps the plain club, nation and team, and only the script first name
    // becomes "Name". Every difference between the pages is then in escaped data.
    QStringList harmlos = htmlFixture();
    harmlos.replaceInStrings(Skript, QStringLiteral("Name"));

    Listenoptionen o = optionen();
    // The nation column is switched on, so the altered nation field actually reaches the page.
    o.Ergebnisliste.Nation = true;
    const QStringList wettbewerbe { QStringLiteral("5 km"), QStringLiteral("10 km") };
    const QStringList klassen { QStringLiteral("Gesamtwertung"), QStringLiteral("M 30") };
    const QStringList boeseSeite = ergebnisseite(boese, wettbewerbe, klassen, o);
    const QStringList harmloseSeite = ergebnisseite(harmlos, wettbewerbe, klassen, o);
    // Without this guard two empty element lists would compare equal and the test would pass on
    // nothing.
    ASSERT_FALSE(elemente(harmloseSeite).isEmpty());
    EXPECT_EQ(elemente(boeseSeite), elemente(harmloseSeite));
    // The team page is checked separately because team names are printed there.
    const QStringList boeseTeams
        = ergebnisseite(boese, { QStringLiteral("10 km") }, { QStringLiteral("&Mannschaft&Alle") }, o, ListenArt::Team);
    const QStringList harmloseTeams = ergebnisseite(
        harmlos, { QStringLiteral("10 km") }, { QStringLiteral("&Mannschaft&Alle") }, o, ListenArt::Team);
    EXPECT_EQ(elemente(boeseTeams), elemente(harmloseTeams));
    // A direct check that the hostile img never appears as an element, in case both lists were
    // wrong the same way.
    EXPECT_FALSE(elemente(boeseSeite).join(u'|').contains(QStringLiteral("img")));
}

TEST(HtmlErgebnisliste, StatusGroupsAwardListsAndWalking)
{
    const QStringList lines = htmlFixture();
    Listenoptionen o = optionen();
    // With DNFDrucken on, the 10 km list also prints the non-finisher groups, each under a single
    // bold status row.
    o.Ergebnisliste.DNFDrucken = true;
    const QStringList seite = ergebnisseite(lines, { QStringLiteral("10 km") }, { QStringLiteral("Gesamtwertung") }, o);
    const QString text = seite.join(u'\n');
    // One status row at the start of each group, then the finishers of status 0 counted.
    EXPECT_EQ(text.count(QStringLiteral("<b>disqualifiziert</b></td>")), 1);
    EXPECT_EQ(text.count(QStringLiteral("><b>DNF</b></td>")), 1);
    EXPECT_TRUE(text.contains(QStringLiteral(">4 Finisher</font></td>"))) << qPrintable(text);
    // The status row spans all 14 columns with a top and bottom border only.
    EXPECT_TRUE(text.contains(
        QStringLiteral(R"(<td colspan=14 style="border-style:solid;border-left-width:0px;border-right-width:0px;)")));

    // The award list with MaxRank 2 stops after place 2. It drops the finisher count and the
    // status groups.
    o.Siegerehrungsliste = true;
    o.Ergebnisliste.MaxRank = 2;
    const QString ehrung
        = ergebnisseite(lines, { QStringLiteral("10 km") }, { QStringLiteral("Gesamtwertung") }, o).join(u'\n');
    EXPECT_TRUE(ehrung.contains(QStringLiteral(R"(<Font face="Arial" size="5">Siegerehrung</td>)")));
    EXPECT_TRUE(ehrung.contains(QStringLiteral(R"(<td valign = "top" align="right">2.</td>)")));
    EXPECT_FALSE(ehrung.contains(QStringLiteral(R"(<td valign = "top" align="right">3.</td>)")));
    EXPECT_FALSE(ehrung.contains(QStringLiteral("Finisher")));
    EXPECT_FALSE(ehrung.contains(QStringLiteral("disqualifiziert")));

    // Walking: no place header and no places in the overall block.
    QStringList walking = lines;
    // The settings line that directly follows the line "5 km" is overwritten with zeros. For 5 km
    // the expected page then has no place header and no place numbers.
    walking[walking.indexOf(QStringLiteral("5 km")) + 1] = QStringLiteral("0;0;0;00:00;0;");
    const QStringList w
        = ergebnisseite(walking, { QStringLiteral("5 km") }, { QStringLiteral("Gesamtwertung") }, optionen());
    EXPECT_FALSE(w.contains(QStringLiteral(R"(<td align="right"><b>Platz</b></td>)")));
    EXPECT_FALSE(w.contains(QStringLiteral(R"(<td valign = "top" align="right">1.</td>)")));
    // The place cell stays in the row as a blank cell, so the columns keep their alignment.
    EXPECT_TRUE(w.contains(QStringLiteral(R"(<td valign = "top" align="right">&nbsp;</td>)")));
}

TEST(HtmlStartliste, SpecialScoringColumnsAndCount)
{
    const QStringList lines = htmlFixture();
    Listenoptionen o = optionen();
    // With special scoring columns on, a start table gets extra columns. The 10 km and 5 km tables
    // are expected with different widths, 1115 and 815.
    o.Startliste.DruckSonderwertungen = true;
    const QList<StartlistenWettbewerb> wettbewerbe
        = { StartlistenWettbewerbErstellen(lines, {}, QStringLiteral("10 km"), o),
              StartlistenWettbewerbErstellen(lines, {}, QStringLiteral("5 km"), o) };
    const QStringList seite = HtmlStartliste(lines, wettbewerbe, o);
    EXPECT_TRUE(
        seite.contains(QStringLiteral(R"(<table border=0 width="1115" style="font-family: Arial; font-size: 11px">)")));
    EXPECT_TRUE(
        seite.contains(QStringLiteral(R"(<table border=0 width="815" style="font-family: Arial; font-size: 11px">)")));
    EXPECT_TRUE(seite.contains(QStringLiteral(R"(<td valign="top" Height="15"><b>Firmenlauf</b></td>)")));
    EXPECT_TRUE(
        seite.contains(QStringLiteral(R"(<H3><Font face="Arial"><p align=left>Startliste   10 km</p align></H3>)")));
    // Anna Berg ("[1]$") is marked in the first column only.
    const qsizetype anna = seite.indexOf(QStringLiteral(R"(<td valign="top" Height="15">Berg, Anna</td>)"));
    ASSERT_GE(anna, 0);
    EXPECT_EQ(seite.mid(anna + 1, 5),
        QStringList({ QStringLiteral(R"(<td valign="top" align=center Height="15">1990</td>)"),
            QStringLiteral(R"(<td valign="top" Height="15">W 30</td>)"),
            QStringLiteral(R"(<td valign="top" Height="15">SV Nord</td>)"),
            QStringLiteral(R"(<td valign="top" Height="15">X</td>)"),
            QStringLiteral(R"(<td valign="top" Height="15">&nbsp;</td>)") }));
    // A count line of one participant must appear, and the page must end with </html> and nothing
    // after it.
    EXPECT_TRUE(seite.contains(QStringLiteral(R"(<td><Font face="Arial" size="2">1 Teilnehmer</font></td>)")));
    EXPECT_EQ(seite.last(), QStringLiteral("</html>"));
    // The message quotes the path as given, without changing it.
    EXPECT_EQ(StartlisteAusgegebenText(QStringLiteral("/tmp/s.htm")),
        QStringLiteral("Die Startliste wurde in die Datei \"/tmp/s.htm\" ausgegeben."));
}

// Checks the exact bytes of a written file, that a rendered page is written unchanged, and the
// error for a folder that does not exist.
TEST(HtmlDatei, Windows1252WithCrLfWrittenWhole)
{
    QTemporaryDir dir;
    const QString pfad = dir.filePath(QStringLiteral("liste.htm"));
    const QStringList zeilen = { QStringLiteral(u"<td>M\u00FCller &amp; S\u00F6hne</td>"),
        QStringLiteral(u"<td>\u0141\u00F3d\u017E \u20AC</td>") };
    // Each line, the last one too, must end in CRLF in the expected bytes. The &amp; already in
    // the line is written as it is and not escaped again.
    ASSERT_TRUE(HtmlDateiSchreiben(pfad, zeilen).ok());
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // "ü" 0xFC, "ö" 0xF6, "€" 0x80, "ž" 0x9E; "Ł" has no byte and becomes a reference.
    EXPECT_EQ(f.readAll(),
        QByteArray("<td>M\xFCller &amp; S\xF6hne</td>\r\n<td>&#321;\xF3"
                   "d\x9E \x80</td>\r\n"));

    // A result page written straight into the file gives the bytes of its lines.
    Listenoptionen o = optionen();
    const QStringList lines = htmlFixture();
    const QList<ErgebnisListe> listen
        = ErgebnislistenErstellen(lines, {}, ListenArt::Einzel, { QStringLiteral("5 km"), QStringLiteral("10 km") },
            { QStringLiteral("Gesamtwertung") }, ZeitListe {}, o, Zeitaufloesung::Zehntel);
    // The same path is reused, so this write replaces the first file.
    ASSERT_TRUE(ErgebnislistenAlsHtmlSchreiben(pfad, lines, listen, o).ok());
    QByteArray geschrieben;
    ASSERT_TRUE(textfile::readBytes(pfad, geschrieben).ok());
    // The written bytes must equal HtmlDateiInhalt of the rendered lines, so writing adds no
    // changes of its own.
    EXPECT_EQ(geschrieben, HtmlDateiInhalt(HtmlErgebnislisten(lines, listen, o)));
    EXPECT_TRUE(geschrieben.contains("M\xFCller &amp; S\xF6hne"));

    // The "fehlt" folder is never created, so opening the file fails and the status must carry a
    // German message.
    const textfile::Status fehler = HtmlDateiSchreiben(dir.filePath(QStringLiteral("fehlt/liste.htm")), zeilen);
    EXPECT_FALSE(fehler.ok());
    EXPECT_TRUE(fehler.message.startsWith(QStringLiteral("Die Datei"))) << qPrintable(fehler.message);
}

// A page written straight into its file gives the bytes of its lines also where a name carries
// characters the code page has no byte for (a reference each, a pair of surrogates one) beside
// characters to escape, with every column of the list shown.
TEST(HtmlDatei, CharactersWithoutAByteBecomeReferencesInAWrittenPage)
{
    QTemporaryDir dir;
    Listenoptionen o = optionen();
    auto& e = o.Ergebnisliste;
    // Every optional column is turned on so that every cell of the row goes through the encoding.
    e.Gesamtplatz = e.PlatzGeschlecht = e.PlatzAK = e.Nation = e.Bundesland = e.SpalteDLV = true;
    QStringList lines = htmlFixture();
    const qsizetype zehn = lines.indexOf(QStringLiteral("10;") + Skript
        + QStringLiteral(";O'Neil;M\u00FCller & S\u00F6hne;1980;5 km;M 30;00:20:00,0;;0;0;0;GER;1;;;;;0;0;"));
    // Guards the replacement below against a fixture row that has changed.
    ASSERT_GE(zehn, 0);
    // Start number 10 keeps its class and time but gets a first name with Ł, ź, tags and an
    // ampersand, a surname with an emoji and ë, a club with € and double quotes, and the nation
    // ŁÄ.
    lines[zehn]
        = QStringLiteral("10;\u0141\u00F3d\u017A<b>x</b>&\u0141;Zo\U0001F600\u00EB;\u20AC-Club \"\u0141\";1980;5 km;"
                         "M 30;00:20:00,0;;0;0;0;\u0141\u00C4;1;;;;;0;0;");
    // Two classes put the same row on the page twice, so each expected byte run below occurs
    // twice.
    const QList<ErgebnisListe> listen
        = ErgebnislistenErstellen(lines, {}, ListenArt::Einzel, { QStringLiteral("5 km") },
            { QStringLiteral("Gesamtwertung"), QStringLiteral("M 30") }, ZeitListe {}, o, Zeitaufloesung::Zehntel);
    const QString pfad = dir.filePath(QStringLiteral("zeichen.htm"));
    ASSERT_TRUE(ErgebnislistenAlsHtmlSchreiben(pfad, lines, listen, o).ok());
    QByteArray geschrieben;
    ASSERT_TRUE(textfile::readBytes(pfad, geschrieben).ok());
    EXPECT_EQ(geschrieben, HtmlDateiInhalt(HtmlErgebnislisten(lines, listen, o)));
    // "Ł" U+0141, "ź" U+017A and the smiling face U+1F600 have no byte; "ó", "ë", "Ä" and "€" have.
    const QByteArray name = "Zo&#128512;\xEB, &#321;\xF3"
                            "d&#378;&lt;b&gt;x&lt;/b&gt;&amp;&#321;</td>";
    EXPECT_EQ(geschrieben.count(name), 2) << geschrieben.constData();
    // The double quote is escaped as &quot;, and € becomes its single code page byte.
    EXPECT_EQ(geschrieben.count("\x80-Club &quot;&#321;&quot;</td>"), 2);
    EXPECT_EQ(geschrieben.count(">&#321;\xC4</td>"), 2);
}

TEST(HtmlErgebnisliste, TeamRowsAndMemberRows)
{
    Listenoptionen o = optionen();
    // SingleTime is switched off for the team page.
    o.Ergebnisliste.SingleTime = false;
    const QStringList seite = ergebnisseite(
        htmlFixture(), { QStringLiteral("10 km") }, { QStringLiteral("&Mannschaft&Alle") }, o, ListenArt::Team);
    const QString text = seite.join(u'\n');
    EXPECT_TRUE(seite.contains(
        QStringLiteral(R"(<Font face="Arial" size="4">Ergebnisliste - Mannschaftswertung</font></td>)")));
    // The team's own row puts the team name in bold across two columns.
    EXPECT_TRUE(seite.contains(QStringLiteral(R"(<td valign = "top" align="left" colspan="2"><b>SV Nord</b></td>)")))
        << qPrintable(text);
    // Member rows are set in 8pt, and the name cell is indented 30px under the team row.
    EXPECT_TRUE(seite.contains(
        QStringLiteral(R"(<td style="font-size:8pt;padding-left:30px;" valign="top" align="left" >Berg, Anna</td>)")));
    EXPECT_TRUE(seite.contains(QStringLiteral(R"(<td style="font-size:8pt;" valign="top" align="center" >1990</td>)")));
    // Every empty member cell closes its style attribute.
    EXPECT_TRUE(seite.contains(QStringLiteral(R"(<td style="font-size:8pt;">&nbsp;</td>)")));
    // "pt;>" would mean a style value whose closing quote is missing, which would swallow the rest
    // of the tag.
    EXPECT_FALSE(text.contains(QStringLiteral("pt;>")));
    // Team pages print no finisher count.
    EXPECT_FALSE(text.contains(QStringLiteral("Finisher")));
}

// The unit cell of a row without performance (DNF, DNS) is a blank cell, as a browser shows it;
// a participant's text that reads like mark-up is still shown as typed.
TEST(HtmlErgebnisliste, RowsWithoutPerformanceShowABlankUnitCell)
{
    QStringList lines = htmlFixture();
    // Start number 7 gets the surname "<i>&nbsp</i>": a tag and an entity without a semicolon,
    // which must still be shown literally.
    lines.replaceInStrings(QStringLiteral("7;Gert;Gans;"), QStringLiteral("7;Gert;<i>&nbsp</i>;"));
    Listenoptionen o = optionen();
    o.Ergebnisliste.DNFDrucken = true;
    o.Ergebnisliste.DNSDrucken = true;
    const QString seite
        = ergebnisseite(lines, { QStringLiteral("10 km") }, { QStringLiteral("Gesamtwertung") }, o).join(u'\n');
    ASSERT_TRUE(seite.contains(QStringLiteral("><b>DNF</b></td>"))) << qPrintable(seite);
    ASSERT_TRUE(seite.contains(QStringLiteral("nicht angetreten")));
    // QTextDocument parses the page the way a browser would, so the checks run on the text as
    // displayed and not on the source.
    QTextDocument browser;
    browser.setHtml(seite);
    const QString gezeigt = browser.toPlainText();
    EXPECT_TRUE(gezeigt.contains(QStringLiteral("Ernst, Emil"))) << "the DNF row";
    EXPECT_TRUE(gezeigt.contains(QStringLiteral("Huber, Hans"))) << "a DNS row";
    // The surname appears as typed only if its '<' and '&' were escaped in the source.
    EXPECT_TRUE(gezeigt.contains(QStringLiteral("<i>&nbsp</i>, Gert"))) << "the name as typed";
    // A literal "&nbsp;" in the shown text would mean a blank cell was written escaped, as
    // &amp;nbsp;, instead of as the entity.
    EXPECT_FALSE(gezeigt.contains(QStringLiteral("&nbsp;"))) << qPrintable(gezeigt);
}

} // namespace velocan::output
