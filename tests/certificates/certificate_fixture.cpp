/*
 * Builds the inputs the certificate tests share: participant lines made through Teilnehmerzeile,
 * the fixture event with its relay members, layout records of three kinds, and a reader that turns
 * pdftotext word boxes into pages so tests can check positions. teilnehmer fills one
 * Teilnehmerzeile and serialises it. ereignis appends seven such lines right behind the event's
 * section lines and closes the list with "[Ende]". pdfSeiten copies each page and word from
 * test::pdfPages, and PdfSeite::wort and zeile then search the copied words.
 */
#include "tests/certificates/certificate_fixture.h"

#include "core/teilnehmerzeile.h"
#include "tests/support/pdf_text.h"

namespace velocan::certtest {

// Every participant gets the birth year 1990. The other fields come straight from the arguments,
// with the start number as decimal text, and toLine turns the record into one line of the event
// file.
QString teilnehmer(int startnummer, const QString& vorname, const QString& name, const QString& wettbewerb,
    const QString& klasse, const QString& leistung, const QString& urkunde, const QString& zaehler,
    const QString& verein)
{
    Teilnehmerzeile z;
    z.Startnummer = QString::number(startnummer);
    z.Vorname = vorname;
    z.Name = name;
    z.Verein = verein;
    z.Geburtsjahr = QStringLiteral("1990");
    z.Wettbewerb = wettbewerb;
    z.Altersklasse = klasse;
    z.Leistung = leistung;
    z.Urkunde = urkunde;
    z.Urkundenzaehler = zaehler;
    return z.toLine();
}

QStringList ereignis()
{
    // Participant lines must follow "[Teilnehmer]" directly and end before "[Ende]", because
    // zeileVon in the renderer tests scans only from that marker onward.
    QStringList e = { "VELOCAN - WETTKAMPFDATEI[10]", "[Veranstaltung]", "Stadtlauf", "TSV Nord", "Nordstadt",
        "01.05.2024", "0", "0", "True;17", "0", "0", "[Altersklassenmapping]", "[Startgeldsaetze]",
        "[Startgeldkorrektur]", "[Nummernkreise]", "False", "[Klassen]", "M30", "30", "34", "1", "W30", "30", "34", "0",
        "MIX", "0", "99", "1", "[Wettbewerbe]", "10 km", "1;0;0;00:00;0;", "0:00:00,0;2;1;Runde A;Runde B;", "M30",
        "W30", "[----------]", "Staffel", "1;0;0;00:00;3;", "0:00:00,0;0;0;", "MIX", "[----------]", "Walking",
        "0;0;0;00:00;0;", "0:00:00,0;0;0;", "W30", "M30", "[----------]", "Halbmarathon", "1;0;0;00:00;0;",
        "0:00:00,0;0;0;", "M30", "[----------]", "[Sonderwertung]", "[Mannschaftswertung]", "10 km", "3", "0", "1",
        "2;3;3;0;", "Team;M30;W30;", "[-----]", "[Negativliste]", "[Teilnehmer]" };
    // Each row covers a separate case: 1 has a title and an umlaut in the surname, 2 has a
    // certificate counter of "2", 3 has urkunde "0", 4 is in Walking, 5 keeps the default
    // performance, 6 belongs to another club, and 20 is a relay team line with no first name.
    e << teilnehmer(1, "Hans", "Prof. Dr. M\u00FCller", "10 km", "M30", "0:45:12,3")
      << teilnehmer(2, "Eva", "Engel", "10 km", "W30", "0:50:01,0", "1", "2")
      << teilnehmer(3, "Karl", "Klein", "10 km", "M30", "0:47:00,0", "0")
      << teilnehmer(4, "Ida", "Heiden", "Walking", "W30", "1:10:00,0")
      << teilnehmer(5, "Otto", "Ohnezeit", "10 km", "M30")
      << teilnehmer(6, "Max", "Mara", "Halbmarathon", "M30", "1:35:00,0", "1", "0", "SV S\u00FCd")
      << teilnehmer(20, "", "@Staffelmeldung@", "Staffel", "MIX", "2:10:00,0", "1", "0", "Staffel Nord") << "[Ende]";
    return e;
}

// There is one line per relay member of team 20, with start number, position, surname and first
// name. RelayMembers expects @Name[3]@ to give "Cramer" and @NameGesamt[2]@ to give "Ben Bach".
QStringList staffel() { return { "20;1;Alt;Anna;", "20;2;Bach;Ben;", "20;3;Cramer;Clara;" }; }

// The two booleans become the record's integer flags 1 or 0. The style "[]" is read by StilLesen
// as neither bold, italic nor underlined.
certificates::Layoutelement text(
    const QString& bezeichnung, const QString& inhalt, int x, int y, bool zentriert, bool mitEinheit)
{
    certificates::Layoutelement e;
    e.Bezeichnung = bezeichnung;
    e.Inhalt = inhalt;
    e.X = x;
    e.Y = y;
    e.Zentriert = zentriert ? 1 : 0;
    e.MitEinheit = mitEinheit ? 1 : 0;
    e.Schriftart = QStringLiteral("DejaVu Sans");
    e.Groesse = 12;
    e.Farbe = QStringLiteral("clBlack");
    e.Stil = QStringLiteral("[]");
    return e;
}

// The format record reuses the position fields: width goes into Rechts, height into Y, the left
// margin into X and the right margin into Oben. ElementKindsFormatAndOrientation shows it counts
// as a format only when it is the first record.
certificates::Layoutelement format(int breite, int hoehe, int links, int rechts)
{
    certificates::Layoutelement e;
    e.Bezeichnung = QStringLiteral("@Format@");
    e.Rechts = breite;
    e.Y = hoehe;
    e.X = links;
    e.Oben = rechts;
    return e;
}

// A picture record is named "[Bild1]" and keeps its file name in Inhalt. Its box is stored as left
// in X, top in Oben, right in Rechts and bottom in Y.
certificates::Layoutelement bild(const QString& datei, int links, int oben, int rechts, int unten)
{
    certificates::Layoutelement e;
    e.Bezeichnung = QStringLiteral("[Bild1]");
    e.Inhalt = datei;
    e.X = links;
    e.Oben = oben;
    e.Rechts = rechts;
    e.Y = unten;
    return e;
}

// Returns the first word whose text equals w exactly. A word that pdftotext split or joined
// differently is not found.
std::optional<Wort> PdfSeite::wort(const QString& w) const
{
    for (const Wort& x : woerter)
        if (x.text == w)
            return x;
    return std::nullopt;
}

// Starts from w's own box and widens it left and right over every word whose bottom lies within 1
// mm of w's bottom. The result is the line that holds w. A missing word gives (-1, -1), which no
// centre check can pass by accident.
std::pair<double, double> PdfSeite::zeile(const QString& w) const
{
    const auto a = wort(w);
    if (!a)
        return { -1, -1 };
    double l = a->links, r = a->rechts;
    for (const Wort& x : woerter)
        if (qAbs(x.unten - a->unten) < 1.0) {
            l = qMin(l, x.links);
            r = qMax(r, x.rechts);
        }
    return { l, r };
}

// Pages keep pdftotext's order. text joins the words with single blanks, so the whole-page
// comparisons in the renderer tests cannot see line breaks.
QList<PdfSeite> pdfSeiten(const QString& pdf)
{
    QList<PdfSeite> seiten;
    for (const test::PdfPage& page : test::pdfPages(pdf)) {
        PdfSeite s;
        s.breite = page.width;
        s.hoehe = page.height;
        QStringList alle;
        for (const test::PdfWord& w : page.words) {
            s.woerter.append({ w.text, w.left, w.top, w.right, w.bottom });
            alle.append(w.text);
        }
        s.text = alle.join(' ');
        seiten.append(s);
    }
    return seiten;
}

} // namespace velocan::certtest
