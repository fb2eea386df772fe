/*
 * Builds the registration statistic and the per-club registration lists from the participant
 * section of the event file, and prints the lists. Each function parses the participant lines it
 * needs again. Clubs are keyed through MeldeVerein, so blank clubs collect under one name in the
 * statistic, the club lists and the printout alike. MeldelistenDrucken sets up an A4 portrait job
 * and passes the club names to a Meldelistendruck. That class keeps a vertical cursor m_y in
 * millimetres and prints each club's lines from VereinsMeldungen, breaking pages at fixed limits
 * and adding fee totals or results as the options ask.
 */
#include "output/reglists/registration_lists.h"

#include "core/event_lines.h"
#include "core/event_lookups.h"
#include "core/teilnehmerzeile.h"
#include "core/text_order.h"
#include "core/time_text.h"
#include "output/list_rows.h"
#include "registration/fee_text.h"

#include <QFileInfo>
#include <QMap>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPen>

#include <algorithm>

namespace velocan::output {

namespace {

    // Returns the non-blank lines of the participant section, still unparsed; empty when the file
    // has no such section.
    QStringList teilnehmerZeilen(const QStringList& wettkampfdatei)
    {
        const eventlines::Section s = eventlines::readingSection(wettkampfdatei, eventlines::Teilnehmer);
        if (!s.valid())
            return {};
        QStringList zeilen;
        for (int i = s.begin; i < s.end; ++i) {
            if (!wettkampfdatei[i].trimmed().isEmpty())
                zeilen.append(wettkampfdatei[i]);
        }
        return zeilen;
    }

    bool gehoertZurStrecke(const Teilnehmerzeile& t, const QString& strecke)
    {
        // AlleStrecken selects every competition; any other value must match the competition name
        // exactly.
        return strecke == AlleStrecken || t.Wettbewerb == strecke;
    }

    // The participant lines of each club of the chosen competition, in file order.
    QMap<QString, QList<Teilnehmerzeile>> vereinsGruppen(const QStringList& zeilen, const QString& strecke)
    {
        // QMap orders its keys by plain string comparison, so callers that need German name order
        // sort the keys again.
        QMap<QString, QList<Teilnehmerzeile>> gruppen;
        for (const QString& z : zeilen) {
            const Teilnehmerzeile t = Teilnehmerzeile::parse(z);
            if (gehoertZurStrecke(t, strecke))
                gruppen[MeldeVerein(t.Verein)].append(t);
        }
        return gruppen;
    }

    int maske(const QStringList& wettkampfdatei, const QString& wettbewerb)
    {
        bool ok = false;
        const int m = ErfassungsmaskeLesen(wettkampfdatei, wettbewerb).trimmed().toInt(&ok);
        // A missing or non-numeric mask counts as 1, which ergebnisText rounds to the second and
        // which never asks for laps.
        return ok ? m : 1;
    }

    // A performance equal to kNoResult counts as no performance, the same as a blank one.
    bool hatLeistung(const Teilnehmerzeile& t) { return !t.Leistung.trimmed().isEmpty() && t.Leistung != kNoResult; }

} // namespace

qint64 MeldungStartgeldCent(const QString& feld)
{
    // Three cases. Without a brace, the whole field is parsed. With a brace and a '-' anywhere, as
    // in "12,50{-8,00}", the text inside the braces is parsed ("-8,00"), running to the end of the
    // field if no '}' follows. Otherwise, as in "12,50{8,00}", the text before the brace is parsed
    // ("12,50").
    const qsizetype klammer = feld.indexOf(u'{');
    if (klammer < 0)
        return money::parseOrZero(feld);
    if (feld.contains(u'-')) {
        const qsizetype ende = feld.indexOf(u'}', klammer);
        return money::parseOrZero(QStringView(feld).mid(klammer + 1, ende < 0 ? -1 : ende - klammer - 1));
    }
    return money::parseOrZero(QStringView(feld).left(klammer));
}

QString BetragText(qint64 cent, bool tausender)
{
    // Sign and digits are handled apart, so neither the separators nor the cents see a minus.
    // -123456 cents gives "1.234" and "56", hence "-1.234,56"; 5 cents gives "0,05".
    const bool negativ = cent < 0;
    const qint64 betrag = negativ ? -cent : cent;
    QString ganz = QString::number(betrag / 100);
    if (tausender) {
        // Dots are inserted from the right, so positions not yet visited do not shift: "1234567"
        // becomes "1234.567" and then "1.234.567".
        for (qsizetype i = ganz.size() - 3; i > 0; i -= 3)
            ganz.insert(i, u'.');
    }
    return (negativ ? QStringLiteral("-") : QString()) + ganz + u','
        + QStringLiteral("%1").arg(betrag % 100, 2, 10, QLatin1Char('0'));
}

QString MeldeVerein(const QString& verein) { return verein.trimmed().isEmpty() ? OhneVerein : verein; }

// Any 'S' in the start number marks a relay entry.
bool IstStaffelmeldung(const QString& startnummer) { return startnummer.contains(u'S'); }

QString StaffelStartnummer(const QString& startnummer)
{
    const qsizetype s = startnummer.indexOf(u'S');
    if (s < 0)
        return startnummer;
    // Drops the 'S' and the one character after it: "12S1" gives "12" and "5S2a" gives "5a".
    return startnummer.left(s) + startnummer.mid(s + 2);
}

Meldestatistik MeldestatistikErstellen(
    const QStringList& wettkampfdatei, const QString& strecke, bool firmen, Statistiksortierung sortierung)
{
    Meldestatistik st;
    const QStringList zeilen = teilnehmerZeilen(wettkampfdatei);
    const QMap<QString, QList<Teilnehmerzeile>> gruppen = vereinsGruppen(zeilen, strecke);
    const QList<Sonderwertungszeile> sonder = SonderwertungszeilenErstellen(wettkampfdatei);
    // Sorting by company leaves out the special scoring columns entirely: no names and no counts.
    const bool mitSonder = sortierung != Statistiksortierung::Firmen;
    if (mitSonder) {
        for (const Sonderwertungszeile& w : sonder)
            st.sonderwertungsNamen.append(w.name);
    }
    // Special scorings count the club's participants of every competition.
    QMap<QString, QList<Teilnehmerzeile>> alle;
    if (mitSonder && !sonder.isEmpty())
        alle = vereinsGruppen(zeilen, AlleStrecken);

    // Clubs in name order, German and without regard to case.
    QStringList vereine = gruppen.keys();
    std::stable_sort(vereine.begin(), vereine.end(), textorder::less);
    for (const QString& verein : std::as_const(vereine)) {
        const QList<Teilnehmerzeile>& gruppe = *gruppen.constFind(verein);
        Statistikzeile z;
        z.anzahl = static_cast<int>(gruppe.size());
        // The company is the Ort of the club's last line in file order. The group is never empty,
        // because a key exists only after an append.
        const QString firma = gruppe.last().Ort;
        // With companies, spalte0 holds the company and spalte2 the club, except in alphabetical
        // order, where both hold the club. Without companies spalte2 stays empty. In every case
        // AlleVereine finds the club.
        if (firmen && sortierung != Statistiksortierung::Alphabetisch) {
            z.spalte0 = firma;
            z.spalte2 = verein;
        } else {
            z.spalte0 = verein;
            if (firmen)
                z.spalte2 = verein;
        }
        if (mitSonder) {
            for (const Sonderwertungszeile& w : sonder) {
                int n = 0;
                // Counted over all of the club's competitions, not only the chosen one. A line
                // counts once per scoring whose id followed by '$' appears in its field. A club
                // whose only such lines lie in other competitions gets no row, since rows come
                // from gruppen.
                for (const Teilnehmerzeile& t : alle.value(verein))
                    n += t.Sonderwertungen.contains(w.id + u'$') ? 1 : 0;
                z.sonderwertungen.append(n);
            }
        }
        st.zeilen.append(z);
        st.meldungen += z.anzahl;
    }
    st.vereine = static_cast<int>(st.zeilen.size());

    // Alphabetical order needs no sort here, because the rows were already built in club name
    // order.
    if (sortierung == Statistiksortierung::Numerisch) {
        // Counts descending; among equal counts the club later in name order first.
        std::stable_sort(st.zeilen.begin(), st.zeilen.end(), [](const Statistikzeile& a, const Statistikzeile& b) {
            if (a.anzahl != b.anzahl)
                return a.anzahl > b.anzahl;
            // Names are compared b before a so that the later name comes first. The name used is
            // spalte2 where it is set, otherwise spalte0; either way it is the club.
            return textorder::less(
                b.spalte2.isEmpty() ? b.spalte0 : b.spalte2, a.spalte2.isEmpty() ? a.spalte0 : a.spalte2);
        });
    } else if (sortierung == Statistiksortierung::Firmen) {
        // By company, then club.
        std::stable_sort(st.zeilen.begin(), st.zeilen.end(), [](const Statistikzeile& a, const Statistikzeile& b) {
            // With firmen set, spalte0 is the company and spalte2 the club. Without firmen,
            // spalte0 is the club and spalte2 is empty, so this is plain club order.
            if (const int firma = textorder::compare(a.spalte0, b.spalte0); firma != 0)
                return firma < 0;
            return textorder::less(a.spalte2, b.spalte2);
        });
    }
    return st;
}

QStringList AlleVereine(const Meldestatistik& statistik, bool firmen)
{
    QStringList vereine;
    for (const Statistikzeile& z : statistik.zeilen)
        vereine.append(firmen ? z.spalte2 : z.spalte0);
    return vereine;
}

QStringList VereinsMeldungen(
    const QStringList& wettkampfdatei, const QString& verein, const Meldelistenoptionen& optionen)
{
    QList<QPair<QString, QString>> liste;
    for (const QString& z : teilnehmerZeilen(wettkampfdatei)) {
        const Teilnehmerzeile t = Teilnehmerzeile::parse(z);
        // Participants without a club are listed under "ohne Verein", as the statistic counts them.
        if (MeldeVerein(t.Verein) != verein || !gehoertZurStrecke(t, optionen.strecke))
            continue;
        // Relays sort by club and then team name; single entries sort by name and then first name.
        const QString schluessel
            = IstStaffelmeldung(t.Startnummer) ? t.Verein + u';' + t.Name : t.Name + u';' + t.Vorname;
        liste.append({ schluessel, z });
    }
    if (optionen.alphabetisch) {
        // Field by field: the order of names must not depend on how a collator weighs the ";".
        std::stable_sort(liste.begin(), liste.end(), [](const auto& a, const auto& b) {
            const qsizetype sa = a.first.indexOf(u';');
            const qsizetype sb = b.first.indexOf(u';');
            const int erstes = textorder::compare(a.first.left(sa), b.first.left(sb));
            if (erstes != 0)
                return erstes < 0;
            // Ties on the first field are decided by the rest. stable_sort keeps file order for
            // equal keys, and without alphabetisch the file order stays as it is.
            return textorder::less(a.first.mid(sa + 1), b.first.mid(sb + 1));
        });
    }
    // Returns the raw lines; the printer parses them again.
    QStringList ergebnis;
    for (const auto& p : liste)
        ergebnis.append(p.second);
    return ergebnis;
}

bool MeldelisteBrauchtRunden(const QStringList& wettkampfdatei, const Meldelistenoptionen& optionen)
{
    if (!optionen.ergebnis)
        return false;
    for (const QString& z : teilnehmerZeilen(wettkampfdatei)) {
        const Teilnehmerzeile t = Teilnehmerzeile::parse(z);
        // True as soon as one line of the chosen competition has a mask above 2, the masks for
        // which MeldelisteEinzel may print laps.
        if (gehoertZurStrecke(t, optionen.strecke) && maske(wettkampfdatei, t.Wettbewerb) > 2)
            return true;
    }
    return false;
}

Meldelistenrunden MeldelistenRundenLaden(const QStringList& wettkampfdatei, const QString& wettkampfDateiName)
{
    Meldelistenrunden r;
    // Without a time file nothing is read, and runden stays empty, with vorhanden telling the
    // caller why.
    r.vorhanden = QFileInfo::exists(Zeitdateiname(wettkampfDateiName));
    if (!r.vorhanden)
        return r;
    ZeitListeLaden geladen = ErgebnisseNachladen(wettkampfdatei, wettkampfDateiName);
    // The file keeps the record kind of the event's first competition: time records carry no laps.
    if (geladen.liste.rundenSaetze)
        r.runden = std::move(geladen.liste.runden);
    // meldung is passed on only when the time file could not be read.
    if (!geladen.gelesen)
        r.meldung = geladen.meldung;
    return r;
}

namespace {

    // Prints the lists of one job. It holds references to the engine, file, options and laps, so
    // all of them must outlive it. m_y is the cursor in millimetres from the top of the page; each
    // printed row advances it, and each page header resets it.
    class Meldelistendruck {
    public:
        Meldelistendruck(PrintEngine& engine, const QStringList& wettkampfdatei, const Meldelistenoptionen& optionen,
            const QList<TRundenSatz>& runden)
            : m_e(engine)
            , m_datei(wettkampfdatei)
            , m_o(optionen)
            , m_runden(runden)
            , m_veranstaltung(VeranstaltungLesen(wettkampfdatei))
        {
        }

        // The header comes first, then each club gets the company heading and its list. Between
        // clubs there is either a page break with footer and header or, with fortlaufend, a 5 mm
        // gap on the same page. The last club is followed only by the footer, so with no clubs the
        // single page holds just a header and a footer.
        void MeldungenDrucken(const QStringList& vereine)
        {
            SeitenkopfDrucken();
            for (qsizetype i = 0; i < vereine.size(); ++i) {
                const QStringList meldungen = VereinsMeldungen(m_datei, vereine[i], m_o);
                QString firma;
                if (m_o.firmen && !meldungen.isEmpty())
                    firma = Teilnehmerzeile::parse(meldungen.last()).Ort;
                FirmaDrucken(firma);
                MeldelisteEinzel(meldungen, vereine[i]);
                if (i + 1 < vereine.size()) {
                    if (!m_o.fortlaufend) {
                        SeitenfussDrucken();
                        m_e.NeueSeite();
                        SeitenkopfDrucken();
                    } else {
                        m_y += 5;
                    }
                }
            }
            SeitenfussDrucken();
        }

    private:
        // The line ends are converted from millimetres by geraetX and geraetY, and the line always
        // runs to 200 mm. The pen goes back to plain black afterwards, ready for text. Nothing is
        // drawn when the engine gives no painter.
        void linie(int von, int y)
        {
            if (QPainter* p = m_e.painter()) {
                QPen stift(Qt::black);
                stift.setWidth(4);
                p->setPen(stift);
                p->drawLine(m_e.geraetX(von), m_e.geraetY(y), m_e.geraetX(200), m_e.geraetY(y));
                p->setPen(Qt::black);
            }
        }

        void SeitenkopfDrucken()
        {
            // With companies, the header starts at 35 mm, below the company heading at 15 and its
            // rules at 26 and 27; without companies it starts at 15.
            const int y0 = m_o.firmen ? 35 : 15;
            m_e.setSchrift(16, true);
            m_e.TextAus(15, y0, m_veranstaltung.Name);
            m_e.setSchrift(12, false);
            m_e.TextAus(15, y0 + 10, m_veranstaltung.Veranstalter);
            m_e.TextRechts(200, y0 + 10, m_veranstaltung.Datum);
            m_e.TextAus(15, y0 + 16, QStringLiteral("Meldeliste  -  ") + m_o.strecke);
            m_e.TextRechts(200, y0 + 16, QStringLiteral("Seite %1").arg(m_e.seite().Seite));
            linie(15, y0 + 23);
            linie(15, y0 + 24);
            // Rows start below the double rule, and m_y marks the last line used.
            m_y = y0 + 24;
        }

        void FirmaDrucken(const QString& firma)
        {
            m_e.setSchrift(24, true);
            // Centred in device units over the full 210 mm sheet width. It draws at fixed heights
            // on the current page and leaves m_y unchanged.
            const int breite = m_e.geraetX(210);
            m_e.TextAusGeraet((breite - m_e.textBreite(firma)) / 2, 15, firma);
            const int oben = m_o.firmen ? 26 : 22;
            linie(15, oben);
            linie(15, oben + 1);
            m_e.setSchrift(10, false);
        }

        void SeitenfussDrucken() { linie(15, 280); }

        // The note at the bottom names the number of the following page. The new page then gets
        // only the page header; the company heading is not repeated.
        void Seitenumbruch()
        {
            m_e.setSchrift(10, false);
            m_e.TextRechts(200, 283, QStringLiteral("Seite %1").arg(m_e.seite().Seite + 1));
            m_e.NeueSeite();
            SeitenkopfDrucken();
        }

        void spaltenkoepfe(int spalteRechts)
        {
            m_e.setSchrift(10, true);
            m_e.TextRechts(26, m_y, QStringLiteral("Stnr."));
            m_e.TextAus(30, m_y, QStringLiteral("Name, Vorname"));
            m_e.TextAus(90, m_y, QStringLiteral("Geb."));
            m_e.TextAus(105, m_y, QStringLiteral("Altersklasse"));
            m_e.TextAus(142, m_y, QStringLiteral("Disziplin"));
            // The fee column takes precedence when both fees and results are asked for, just as in
            // MeldelisteEinzel.
            if (m_o.startgeld)
                m_e.TextAus(spalteRechts, m_y, QStringLiteral("Startgeld"));
            else if (m_o.ergebnis)
                m_e.TextAus(spalteRechts, m_y, QStringLiteral("Leistung"));
            m_e.setSchrift(10, false);
        }

        // The competition at 142; a name reaching past 200 mm is broken after a comma.
        void wettbewerbDrucken(const QString& name)
        {
            const int grenze = m_e.geraetX(200);
            const int start = m_e.geraetX(142);
            // No break when the name fits or has no comma to break at.
            if (start + m_e.textBreite(name) < grenze || !name.contains(u',')) {
                m_e.TextAus(142, m_y, name);
                return;
            }
            QString erste;
            qsizetype pos = 0;
            // Collects whole pieces ending in a comma while they still fit. For "10 km, Lauf,
            // Jugend" it may keep "10 km, Lauf," and print "Jugend" on the next row; the one
            // character after the last kept comma is skipped.
            while (pos < name.size()) {
                const qsizetype komma = name.indexOf(u',', pos);
                if (komma < 0)
                    break;
                const QString teil = name.mid(pos, komma - pos + 1);
                if (start + m_e.textBreite(erste + teil) >= grenze)
                    break;
                erste += teil;
                pos = komma + 1;
            }
            // When even the first piece is too wide, the name is printed whole on one row.
            if (erste.isEmpty()) {
                m_e.TextAus(142, m_y, name);
                return;
            }
            m_e.TextAus(142, m_y, erste);
            m_y += 5;
            m_e.TextAus(142, m_y, name.mid(erste.size() + 1));
        }

        QString ergebnisText(const Teilnehmerzeile& t, int m) const
        {
            // Masks up to 2 show times rounded to the second and shortened according to the mask;
            // higher masks go through LeistungFormatieren.
            if (m <= 2)
                return LeistungKuerzen(ZeitAufSekundeRunden(t.Leistung), m);
            return LeistungFormatieren(t.Leistung, m);
        }

        int rundenZahl(const QString& startnummer) const
        {
            bool ok = false;
            const int nr = startnummer.trimmed().toInt(&ok);
            // A non-numeric start number, such as a relay's, has no laps.
            if (!ok)
                return 0;
            // Searched from the end, so the last record of a start number wins; no record gives 0.
            for (qsizetype i = m_runden.size() - 1; i >= 0; --i) {
                if (m_runden[i].Startnr == nr)
                    return m_runden[i].Runden;
            }
            return 0;
        }

        void MeldelisteEinzel(const QStringList& meldungen, const QString& verein)
        {
            // An empty list prints nothing, not even the club name. A list whose lines are all
            // skipped below still prints its heading and, with fees, its totals.
            if (meldungen.isEmpty())
                return;
            // A club that would start at 255 mm or lower moves to a new page first; its right
            // column header then sits at 185 instead of 184.
            const int kopf = m_y < 255 ? 184 : 185;
            if (m_y >= 255) {
                SeitenfussDrucken();
                Seitenumbruch();
            }
            m_e.setSchrift(12, true);
            m_y += 5;
            m_e.TextAus(15, m_y, verein);
            m_y += 5;
            linie(15, m_y);
            m_y += 5;
            spaltenkoepfe(kopf);

            qint64 summe = 0;
            qint64 bezahlt = 0;
            for (const QString& zeile : meldungen) {
                const Teilnehmerzeile t = Teilnehmerzeile::parse(zeile);
                if (m_o.ergebnis && m_o.ohneErgebnisIgnorieren && !hatLeistung(t))
                    continue;
                // At the row limit of 270 mm: footer, note and new page header, then the club's
                // continuation heading and column headers.
                if (m_y >= 270) {
                    SeitenfussDrucken();
                    Seitenumbruch();
                    fortsetzung(verein);
                    spaltenkoepfe(184);
                }
                m_y += 5;
                m_e.setSchrift(10, false);
                const bool staffel = IstStaffelmeldung(t.Startnummer);
                // Right-aligned at 25 mm, under the header at 26. Relays show the number without
                // its 'S' part.
                m_e.TextRechts(25, m_y, staffel ? StaffelStartnummer(t.Startnummer) : t.Startnummer);
                if (staffel) {
                    m_e.TextAus(30, m_y, t.Verein);
                    QStringList namen;
                    // Relay members are split at '&', blank pieces are dropped, and the rest
                    // appear in brackets on the next row; the extra 5 mm after the row reserves
                    // that space.
                    for (const QString& n : t.Name.split(u'&')) {
                        if (!n.trimmed().isEmpty())
                            namen.append(n.trimmed());
                    }
                    m_e.TextAus(
                        35, m_y + 5, QStringLiteral("( ") + namen.join(QStringLiteral(", ")) + QStringLiteral(" )"));
                } else {
                    m_e.TextAus(30, m_y, t.Name + QStringLiteral(", ") + t.Vorname);
                }
                m_e.TextAus(90, m_y, t.Geburtsjahr);
                m_e.TextAus(105, m_y, t.Altersklasse);
                // wettbewerbDrucken may move m_y down a row, so the amount or result is printed on
                // this saved row.
                const int zeilenY = m_y;
                wettbewerbDrucken(t.Wettbewerb);
                if (m_o.startgeld) {
                    const qint64 betrag = MeldungStartgeldCent(t.Startgeld);
                    m_e.TextRechts(198, zeilenY, BetragText(betrag, false) + u' ' + m_o.waehrung);
                    // Amounts 25,00 and -15,00 give summe 40,00 and bezahlt 25,00, so 15,00
                    // appears as still open. Row amounts carry no thousands separators; the totals
                    // below do.
                    summe += betrag < 0 ? -betrag : betrag;
                    bezahlt += betrag > 0 ? betrag : 0;
                } else if (m_o.ergebnis) {
                    // Each competition's own capture mask decides how its performance reads.
                    const int m = maske(m_datei, t.Wettbewerb);
                    if (hatLeistung(t)) {
                        m_e.TextRechts(198, zeilenY, ergebnisText(t, m));
                        // Laps are printed only for masks above 2 and only when a record gives a
                        // non-zero count; they go left of the result, at 180 mm.
                        const int runden = m > 2 ? rundenZahl(t.Startnummer) : 0;
                        if (runden != 0)
                            m_e.TextRechts(180, zeilenY, QStringLiteral("%1 R.").arg(runden));
                    } else {
                        m_e.TextRechts(198, zeilenY, QStringLiteral("-"));
                    }
                }
                if (staffel)
                    m_y += 5;
            }
            m_y += 5;
            linie(15, m_y);

            if (!m_o.startgeld)
                return;
            // From 260 mm on, the totals move to a new page under a continuation heading. That
            // page gets its own header row, with columns at positions other than those of
            // spaltenkoepfe.
            if (m_y >= 260) {
                SeitenfussDrucken();
                Seitenumbruch();
                fortsetzung(verein);
                m_e.setSchrift(10, true);
                m_e.TextRechts(26, m_y, QStringLiteral("Stnr."));
                m_e.TextAus(30, m_y, QStringLiteral("Name, Vorname"));
                m_e.TextAus(88, m_y, QStringLiteral("Gebjahr"));
                m_e.TextAus(110, m_y, QStringLiteral("Altersklasse"));
                m_e.TextAus(148, m_y, QStringLiteral("Disziplin"));
                m_e.TextAus(184, m_y, QStringLiteral("Startgeld"));
                m_e.setSchrift(10, false);
                m_y += 5;
                linie(15, m_y);
                m_y += 2;
            }
            m_e.setSchrift(10, false);
            m_y += 2;
            m_e.TextRechts(170, m_y, QStringLiteral("Summe Startgeld:"));
            m_e.TextRechts(198, m_y, BetragText(summe, true) + u' ' + m_o.waehrung);
            m_y += 5;
            m_e.TextRechts(170, m_y, QStringLiteral("bezahlt:"));
            m_e.TextRechts(198, m_y, BetragText(bezahlt, true) + u' ' + m_o.waehrung);
            // The open amount appears only when the paid amount is less than the sum.
            if (bezahlt < summe) {
                m_y += 5;
                linie(15, m_y);
                m_y += 2;
                m_e.setSchrift(10, true);
                m_e.TextRechts(170, m_y, QStringLiteral("noch offen:"));
                m_e.TextRechts(198, m_y, BetragText(summe - bezahlt, true) + u' ' + m_o.waehrung);
                m_e.setSchrift(10, false);
            }
        }

        void fortsetzung(const QString& verein)
        {
            // Advances m_y by 15 mm in all: the heading, the rule and room for the column headers.
            m_e.setSchrift(12, true);
            m_y += 5;
            m_e.TextAus(15, m_y, QStringLiteral("Fortsetzung - ") + verein);
            m_y += 5;
            linie(15, m_y);
            m_y += 5;
        }

        PrintEngine& m_e;
        const QStringList& m_datei;
        const Meldelistenoptionen& m_o;
        const QList<TRundenSatz>& m_runden;
        // Read once per job and used by every page header.
        Veranstaltungsdaten m_veranstaltung;
        int m_y = 15;
    };

} // namespace

Druckergebnis MeldelistenDrucken(QPagedPaintDevice& geraet, const QStringList& wettkampfdatei,
    const QStringList& vereine, const Meldelistenoptionen& optionen, const QList<TRundenSatz>& runden,
    const Druckauftrag& auftrag)
{
    Druckergebnis r;
    PrintEngine engine(geraet);
    Druckoptionen d;
    // Only the font comes from the options; everything else keeps the Druckoptionen defaults.
    d.Schrift = optionen.schrift;
    engine.setOptionen(d);
    engine.setDruckbereich(auftrag.bereich);
    if (auftrag.abbrechen)
        engine.setAbbruchFunktion(auftrag.abbrechen);
    // Always A4 portrait, set before initialization.
    geraet.setPageSize(QPageSize(QPageSize::A4));
    if (!engine.DruckInitialisieren(QPageLayout::Portrait)) {
        r.fehler = engine.fehler();
        return r;
    }
    // The temporary lives through the whole print, so its references to the arguments stay valid.
    Meldelistendruck(engine, wettkampfdatei, optionen, runden).MeldungenDrucken(vereine);
    return DruckAbschliessen(engine);
}

} // namespace velocan::output
