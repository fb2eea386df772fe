/*
 * Prints participant labels onto sheets of labels. It offers the sheet formats, checks a sheet's
 * settings, reads the labels from the participant section of the event file, and keeps a cursor
 * that hands out label positions. EtikettenDrucken checks the sheet first and then sets up the
 * engine and the device. It builds an Etikettenlage from the sheet and the printer's vertical
 * offset, asks it for one position per label, and starts a new page whenever the cursor reports a
 * new sheet.
 */
#include "output/reglists/labels.h"

#include "core/event_lines.h"
#include "core/teilnehmerzeile.h"

#include <QPagedPaintDevice>

#include <algorithm>

namespace velocan::output {

const QList<Etikettenformat>& Etikettenformate()
{
    // Built once on the first call and returned by reference, so references handed out by
    // EtikettenformatFuer stay valid for the whole run. Width and height describe the page in its
    // orientation, which is why each landscape entry has them swapped.
    static const QList<Etikettenformat> formate {
        { QStringLiteral("A4  (210 x 297 mm)"), 210, 297, QPageSize::A4, QPageLayout::Portrait },
        { QStringLiteral("A4  Querformat (297 x 210 mm)"), 297, 210, QPageSize::A4, QPageLayout::Landscape },
        { QStringLiteral("A5  (148 x 210 mm)"), 148, 210, QPageSize::A5, QPageLayout::Portrait },
        { QStringLiteral("A5  Querformat (210 x 148 mm)"), 210, 148, QPageSize::A5, QPageLayout::Landscape },
    };
    return formate;
}

const Etikettenformat& EtikettenformatFuer(int index)
{
    const QList<Etikettenformat>& f = Etikettenformate();
    return f[index >= 0 && index < f.size() ? index : 0];
}

QString EtikettenbogenPruefen(const Etikettenbogen& bogen)
{
    if (bogen.spalten < 1 || bogen.spalten > MaxEtikettenSpalten)
        return QStringLiteral("Die Zahl der Spalten muss zwischen 1 und %1 liegen.").arg(MaxEtikettenSpalten);
    if (bogen.zeilen < 1 || bogen.zeilen > MaxEtikettenZeilen)
        return QStringLiteral("Die Zahl der Zeilen muss zwischen 1 und %1 liegen.").arg(MaxEtikettenZeilen);
    if (bogen.randOben < 0 || bogen.randUnten < 0 || bogen.randOben > MaxEtikettenRand
        || bogen.randUnten > MaxEtikettenRand)
        return QStringLiteral("Die Ränder müssen zwischen 0 und %1 mm liegen.").arg(MaxEtikettenRand);
    const Etikettenformat& f = EtikettenformatFuer(bogen.format);
    // Integer division, as the printed rows use. On A4 portrait with margins 10 and 10 and 7 rows,
    // the row height is (297 - 10 - 10) / 7 = 39 mm. A format index outside the list is checked
    // against the first format, which is also the one that gets printed.
    if ((f.hoehe - bogen.randOben - bogen.randUnten) / bogen.zeilen < 1)
        return QStringLiteral("Die Ränder lassen keinen Platz für die Etiketten.");
    return {};
}

int RandAusText(const QString& text)
{
    bool ok = false;
    // Negative numbers pass through here; EtikettenbogenPruefen refuses them later.
    const int wert = text.trimmed().toInt(&ok);
    return ok ? wert : 0;
}

QList<Etikett> EtikettenLesen(const QStringList& wettkampfdatei)
{
    QList<Etikett> liste;
    // Without a participant section the list is empty, and blank lines inside the section are
    // skipped.
    const eventlines::Section s = eventlines::readingSection(wettkampfdatei, eventlines::Teilnehmer);
    if (!s.valid())
        return liste;
    for (int i = s.begin; i < s.end; ++i) {
        if (wettkampfdatei[i].trimmed().isEmpty())
            continue;
        const Teilnehmerzeile t = Teilnehmerzeile::parse(wettkampfdatei[i]);
        // The competition field fills the label's strecke line.
        liste.append({ t.Startnummer, t.Name, t.Vorname, t.Verein, t.Wettbewerb });
    }
    return liste;
}

Etikettenlage::Etikettenlage(const Etikettenbogen& bogen, int versatzY)
{
    const Etikettenformat& f = EtikettenformatFuer(bogen.format);
    // Bounded again: a sheet of no columns or rows is never divided by.
    m_spalten = std::clamp(bogen.spalten, 1, MaxEtikettenSpalten);
    m_zeilen = std::clamp(bogen.zeilen, 1, MaxEtikettenZeilen);
    // Integer division, e.g. 210 / 3 = 70 mm per column on A4 portrait; any remainder stays unused
    // at the right edge.
    m_breite = f.breite / m_spalten;
    // The row height follows the entered margins; the first row starts no higher than the
    // printer can print.
    m_h = (f.hoehe - bogen.randOben - bogen.randUnten) / m_zeilen;
    // The row height above uses only randOben, so a larger printer offset shifts all rows down
    // without making them shorter.
    m_oben = std::max(bogen.randOben, versatzY);
    // Kept one column before the start and zero-based, so the first naechste() lands exactly on
    // startSpalte; the row is kept as given.
    m_spalte = std::clamp(bogen.startSpalte, 1, m_spalten) - 1;
    m_zeile = std::clamp(bogen.startZeile, 1, m_zeilen);
}

Etikettenlage::Position Etikettenlage::naechste()
{
    Position p;
    ++m_spalte;
    // Going past the last column wraps to the first column of the next row, and going past the
    // last row wraps to the top left of a new sheet. With 3 columns and 7 rows, the call after
    // column 3, row 7 gives column 1, row 1 and sets neuerBogen.
    if (m_spalte > m_spalten) {
        m_spalte = 1;
        ++m_zeile;
    }
    if (m_zeile > m_zeilen) {
        m_spalte = 1;
        m_zeile = 1;
        p.neuerBogen = true;
    }
    // Texts start 7 mm inside the label. With 70 mm columns, a top of 10 and a row height of 39,
    // column 2, row 3 gives x = 70 + 7 = 77 and oben = 10 + 39 * 2 = 88.
    p.x = m_breite * (m_spalte - 1) + 7;
    p.oben = m_oben + m_h * (m_zeile - 1);
    return p;
}

Druckergebnis EtikettenDrucken(QPagedPaintDevice& geraet, const Etikettenbogen& bogen, const QList<Etikett>& etiketten,
    const Druckauftrag& auftrag)
{
    Druckergebnis r;
    // Both refusals come before the engine or the device is touched, so nothing is printed.
    r.fehler = EtikettenbogenPruefen(bogen);
    if (!r.fehler.isEmpty())
        return r;
    if (etiketten.isEmpty()) {
        r.fehler = QStringLiteral("Es wurden keine Teilnehmer zum Drucken ausgewählt.");
        return r;
    }
    const Etikettenformat& f = EtikettenformatFuer(bogen.format);
    PrintEngine engine(geraet);
    engine.setOptionen(Druckoptionen {}); // Arial
    engine.setDruckbereich(auftrag.bereich);
    if (auftrag.abbrechen)
        engine.setAbbruchFunktion(auftrag.abbrechen);
    // The paper size is set before DruckInitialisieren, which receives the format's orientation.
    geraet.setPageSize(QPageSize(f.papier));
    if (!engine.DruckInitialisieren(f.ausrichtung)) {
        r.fehler = engine.fehler();
        return r;
    }
    // The cursor needs the engine's page data, which is only read once initialization has
    // succeeded.
    Etikettenlage lage(bogen, engine.seite().VersatzY);
    for (const Etikett& e : etiketten) {
        const Etikettenlage::Position p = lage.naechste();
        // The first label never starts a sheet, because the clamped start column and row always
        // lie within the current sheet.
        if (p.neuerBogen)
            engine.NeueSeite();
        // Offsets from the label's top: the start number at 3 mm in 20 pt bold, the name at 11 mm
        // in 12 pt bold, and the club and competition at 16 and 21 mm in 10 pt.
        engine.setSchrift(20, true);
        engine.TextAus(p.x, p.oben + 3, e.startnummer);
        engine.setSchrift(12, true);
        engine.TextAus(p.x, p.oben + 11, e.name + QStringLiteral(", ") + e.vorname);
        engine.setSchrift(10, false);
        engine.TextAus(p.x, p.oben + 16, e.verein);
        engine.TextAus(p.x, p.oben + 21, e.strecke);
    }
    return DruckAbschliessen(engine);
}

} // namespace velocan::output
