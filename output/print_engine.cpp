/*
 * Draws paged lists onto a Qt paged paint device, with positions given in millimetres from the
 * paper's corner and converted to device units at the device's logical DPI. A job runs
 * DruckInitialisieren, then heads, text, rules and page breaks, then DruckBeenden; DruckAbbrechen
 * ends it early and keeps the first failure message. Each page's layout moves the page state
 * (`m_seite`) whether or not the page is in the print range. Drawing happens only on pages inside
 * the range, and each of them opens its device sheet on its first draw. Text goes out as glyph
 * runs from a per-size cache of Latin-1 glyphs, and falls back to shaped drawing for any text with
 * a character the cache lacks.
 */
#include "output/print_engine.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPen>
#include <QRawFont>

#include <array>
#include <utility>

namespace velocan {

namespace {

    // The sheet marker of the cover page, which has no page number.
    constexpr int kDeckblatt = -1;

    // Truncates toward zero; DruckInitialisieren adds 1e-6 first, so a printable width such as
    // 199.9999999 mm counts as 200, not 199.
    int abschneiden(double wert) { return static_cast<int>(wert); }

} // namespace

// The font takes the family of the default options and the starting point size; the painter exists
// only while a job runs.
PrintEngine::PrintEngine(QPagedPaintDevice& geraet)
    : m_geraet(geraet)
{
    m_font.setFamily(m_optionen.Schrift);
    m_font.setPointSize(m_punkt);
}

PrintEngine::~PrintEngine()
{
    // A job still running is aborted, so the spooler callback and the painter's end run before the
    // engine goes away.
    if (aktiv())
        DruckAbbrechen(QStringLiteral("Der Druck wurde nicht abgeschlossen."));
}

void PrintEngine::setOptionen(const Druckoptionen& optionen)
{
    m_optionen = optionen;
    m_font.setFamily(m_optionen.Schrift);
    // The glyph cache is keyed by size and weight only, so a family change must drop it together
    // with the metrics.
    m_metrik.reset();
    m_glyphen.clear();
    m_aktuelleGlyphen = nullptr;
    if (m_painter && m_painter->isActive())
        m_painter->setFont(m_font);
}

void PrintEngine::setVeranstaltung(const Veranstaltungsdaten& daten) { m_veranstaltung = daten; }

void PrintEngine::setDruckbereich(Druckbereich bereich) { m_bereich = bereich; }

void PrintEngine::setAbbruchFunktion(std::function<void()> abbrechen) { m_abbrechen = std::move(abbrechen); }

bool PrintEngine::DruckInitialisieren(QPageLayout::Orientation ausrichtung)
{
    // A second start aborts the running job instead of restarting it.
    if (m_begonnen) {
        DruckAbbrechen(QStringLiteral("Der Druckauftrag wurde zweimal gestartet."));
        return false;
    }
    m_begonnen = true;
    m_seite = Druckseite {};
    m_seite.Seite = 1;

    // The orientation must be set before the document starts.
    m_geraet.setPageOrientation(ausrichtung);
    const QPageLayout layout = m_geraet.pageLayout();
    const QRectF papier = layout.fullRect(QPageLayout::Millimeter);
    const QRectF druckbar = layout.paintRect(QPageLayout::Millimeter);
    // Paper size is rounded and printable size truncated; the offset is half the unprintable
    // margin, e.g. 210 mm paper width with 200 mm printable gives VersatzX 5.
    m_seite.Papierbreite = qRound(papier.width());
    m_seite.Papierhoehe = qRound(papier.height());
    m_seite.Druckbreite = abschneiden(druckbar.width() + 1e-6);
    m_seite.Druckhoehe = abschneiden(druckbar.height() + 1e-6);
    m_seite.VersatzX = (m_seite.Papierbreite - m_seite.Druckbreite) / 2;
    m_seite.VersatzY = (m_seite.Papierhoehe - m_seite.Druckhoehe) / 2;
    m_seite.DpiX = m_geraet.logicalDpiX();
    m_seite.DpiY = m_geraet.logicalDpiY();
    UnterkanteZuruecksetzen();
    m_metrik.reset();
    m_glyphen.clear();
    m_aktuelleGlyphen = nullptr;

    m_painter = std::make_unique<QPainter>();
    if (!m_painter->begin(&m_geraet)) {
        m_painter.reset();
        m_fehler = QStringLiteral("Der Druck konnte nicht gestartet werden.");
        // Marking the job finished makes aktiv() false, so every later draw call does nothing.
        m_beendet = true;
        return false;
    }
    m_font.setFamily(m_optionen.Schrift);
    m_painter->setFont(m_font);
    m_painter->setPen(m_farbe);
    // Taken once, so every footer of the job shows the same start time.
    m_druckbeginn = QDateTime::currentDateTime();
    return true;
}

bool PrintEngine::DruckBeenden()
{
    if (!m_begonnen) {
        m_fehler = QStringLiteral("Der Druck wurde nicht gestartet.");
        return false;
    }
    // A job already finished or aborted reports its outcome again without touching the painter.
    if (m_beendet)
        return !fehlgeschlagen();
    // A range beyond the list's last page would give one blank sheet.
    if (m_blaetter == 0) {
        DruckAbbrechen(QStringLiteral("Im gewählten Druckbereich liegt keine Seite der Liste."));
        return false;
    }
    m_beendet = true;
    if (!m_painter->end() && m_fehler.isEmpty())
        m_fehler = QStringLiteral("Der Druck konnte nicht abgeschlossen werden.");
    m_painter.reset();
    return !fehlgeschlagen();
}

void PrintEngine::DruckAbbrechen(const QString& grund)
{
    // Only the first reason is kept, so a later abort during cleanup does not hide the cause.
    if (m_fehler.isEmpty())
        m_fehler = grund.isEmpty() ? QStringLiteral("Der Druck wurde abgebrochen.") : grund;
    if (!aktiv())
        return;
    m_beendet = true;
    // The spooler has to drop the document before the painter ends it.
    if (m_abbrechen)
        m_abbrechen();
    if (m_painter && m_painter->isActive())
        m_painter->end();
    m_painter.reset();
}

bool PrintEngine::aktiv() const { return m_begonnen && !m_beendet; }

bool PrintEngine::SeiteImDruckbereich() const { return m_bereich.enthaelt(m_seite.Seite); }

bool PrintEngine::blattBeginnen(int blatt)
{
    // Repeated draws on the same page reuse the open sheet.
    if (m_blatt == blatt)
        return true;
    // The device starts with its first sheet open; every further one has to be asked for.
    if (m_blaetter > 0 && !m_geraet.newPage()) {
        DruckAbbrechen(QStringLiteral("Eine neue Seite konnte nicht gedruckt werden."));
        return false;
    }
    // Counts sheets begun, the cover included; DruckBeenden treats zero as nothing printed.
    ++m_blaetter;
    m_blatt = blatt;
    return true;
}

bool PrintEngine::zeichnen()
{
    if (!aktiv())
        return false;
    // The cover has no page number, so the range test is skipped while it is drawn.
    if (m_blatt == kDeckblatt && m_imDeckblatt)
        return true;
    if (!SeiteImDruckbereich())
        return false;
    // The sheet opens only here, on the first draw of a page, so pages outside the range never
    // produce a sheet.
    return blattBeginnen(m_seite.Seite);
}

// Null when the current page is not drawn, so callers must check before painting.
QPainter* PrintEngine::painter() { return zeichnen() ? m_painter.get() : nullptr; }

int PrintEngine::geraetX(int mm) const
{
    // Millimetres from the paper corner become device units from the printable corner: 10 mm with
    // VersatzX 5 at 600 dpi gives 5 * 6000 / 254 = 118, truncated.
    return static_cast<int>(qint64(mm - m_seite.VersatzX) * m_seite.DpiX * 10 / 254);
}

int PrintEngine::geraetY(int mm) const
{
    return static_cast<int>(qint64(mm - m_seite.VersatzY) * m_seite.DpiY * 10 / 254);
}

int PrintEngine::laengeX(int mm) const { return static_cast<int>(qint64(mm) * m_seite.DpiX * 10 / 254); }

int PrintEngine::millimeterX(int geraeteBreite) const
{
    const qint64 nenner = qint64(m_seite.DpiX) * 10;
    // Rounds up, the inverse of laengeX: 118 device units at 600 dpi give ceil(29972 / 6000) = 5
    // mm.
    return static_cast<int>((qint64(geraeteBreite) * 254 + nenner - 1) / nenner);
}

int PrintEngine::laengeY(int mm) const { return static_cast<int>(qint64(mm) * m_seite.DpiY * 10 / 254); }

QRect PrintEngine::AusgabeRechtEck(int links, int oben, int hoehe, int breite) const
{
    const int left = geraetX(links);
    const int top = geraetY(oben);
    // Height comes before width in the arguments; the rectangle spans from the converted corner by
    // the two converted lengths.
    return QRect(QPoint(left, top), QPoint(left + laengeX(breite), top + laengeY(hoehe)));
}

void PrintEngine::setSchrift(int punkt, bool fett)
{
    // Skipped only when nothing changes and metrics exist; after setOptionen dropped them, the
    // font is applied again.
    if (punkt == m_punkt && fett == m_fett && m_metrik)
        return;
    m_punkt = punkt;
    m_fett = fett;
    m_font.setPointSize(punkt);
    m_font.setBold(fett);
    m_metrik.reset();
    // Only the shortcut is cleared; glyphen() finds or builds the entry for the new size and
    // weight on its next call.
    m_aktuelleGlyphen = nullptr;
    if (m_painter && m_painter->isActive())
        m_painter->setFont(m_font);
}

void PrintEngine::setFarbe(const QColor& farbe)
{
    m_farbe = farbe;
    if (m_painter && m_painter->isActive())
        m_painter->setPen(farbe);
}

const QFontMetrics& PrintEngine::metrik() const
{
    // Built lazily against the device, so its widths are device units like the glyph advances.
    if (!m_metrik)
        m_metrik = std::make_unique<QFontMetrics>(m_font, &m_geraet);
    return *m_metrik;
}

// Glyph indexes and advances of one font size and weight, read once from a raw font, so common
// text skips shaping.
struct PrintEngine::Glyphen {
    QRawFont roh;
    std::array<quint32, 256> index {}; // 0: the font has no glyph, the text is shaped instead
    std::array<qreal, 256> vorschub {};

    // Characters beyond Latin-1 ("Š", "€", "„"), looked up when first met.
    mutable QHash<char16_t, std::pair<quint32, qreal>> weitere;

    std::pair<quint32, qreal> glyph(char16_t c) const
    {
        if (c < 256)
            return { index[c], vorschub[c] };
        // Misses are cached too, as glyph 0, so a lacking character is looked up once per size.
        auto it = weitere.constFind(c);
        if (it == weitere.cend()) {
            std::pair<quint32, qreal> neu { 0, 0 };
            // Surrogates and characters the font lacks are left to shaping (font fallback).
            if (!QChar::isSurrogate(c) && roh.isValid()) {
                const QList<quint32> g = roh.glyphIndexesForString(QString(QChar(c)));
                if (g.size() == 1 && g[0] != 0)
                    neu = { g[0], roh.advancesForGlyphIndexes(g).value(0).x() };
            }
            it = weitere.insert(c, neu);
        }
        return *it;
    }

    // The glyphs of `text` with their positions and its width, when the font has every character.
    bool zerlegen(const QString& text, QList<quint32>* glyphen, QList<QPointF>* positionen, qreal* breite) const
    {
        // Positions are the summed advances with no kerning; at the first character without a
        // glyph it returns false and leaves `breite` untouched, so the caller shapes the whole
        // text.
        qreal summe = 0;
        if (glyphen) {
            glyphen->resize(text.size());
            positionen->resize(text.size());
        }
        for (qsizetype i = 0; i < text.size(); ++i) {
            const auto [g, vor] = glyph(text.at(i).unicode());
            if (g == 0)
                return false;
            if (glyphen) {
                (*glyphen)[i] = g;
                (*positionen)[i] = QPointF(summe, 0);
            }
            summe += vor;
        }
        *breite = summe;
        return true;
    }
};

const PrintEngine::Glyphen& PrintEngine::glyphen() const
{
    if (m_aktuelleGlyphen)
        return *m_aktuelleGlyphen;
    // Key is 2 * size + bold: 12 pt bold is 25, 12 pt regular 24.
    const int schluessel = m_punkt * 2 + (m_fett ? 1 : 0);
    auto& eintrag = m_glyphen[schluessel];
    if (!eintrag) {
        eintrag = std::make_shared<Glyphen>();
        eintrag->roh = QRawFont::fromFont(m_font);
        if (eintrag->roh.isValid()) {
            // Pixel size for the device: 12 pt at 600 dpi is 12 * 600 / 72 = 100 px, so advances
            // come out in device units.
            eintrag->roh.setPixelSize(m_punkt * m_seite.DpiY / 72.0);
            QString zeichen;
            // Characters 32 to 255 only; 0 to 31 keep index 0 and are always shaped.
            for (int c = 32; c < 256; ++c)
                zeichen.append(QChar(c));
            const QList<quint32> index = eintrag->roh.glyphIndexesForString(zeichen);
            // If the lookup does not return one index per character, the tables stay zero and all
            // text of this size is shaped.
            if (index.size() == zeichen.size()) {
                const QList<QPointF> vorschub = eintrag->roh.advancesForGlyphIndexes(index);
                for (std::size_t c = 32; c < 256; ++c) {
                    // Control characters of Latin-1 stay shaped, as any glyph the font lacks.
                    if (c >= 127 && c < 160)
                        continue;
                    eintrag->index[c] = index[static_cast<qsizetype>(c) - 32];
                    eintrag->vorschub[c] = vorschub[static_cast<qsizetype>(c) - 32].x();
                }
            }
        }
    }
    m_aktuelleGlyphen = eintrag.get();
    return *m_aktuelleGlyphen;
}

int PrintEngine::textBreite(const QString& text) const
{
    qreal breite = 0;
    // The fast path takes the rounded sum of the cached advances; otherwise the device metrics
    // measure the shaped text.
    if (glyphen().zerlegen(text, nullptr, nullptr, &breite))
        return qRound(breite);
    return metrik().horizontalAdvance(text);
}

// `y` is the top of the text line in millimetres; the ascent moves it down to the baseline.
int PrintEngine::basisLinie(int y) const { return geraetY(y) + metrik().ascent(); }

void PrintEngine::mitschreiben(const QString& text)
{
    // The transcript gets page 0 on the cover; its callers reach it only after zeichnen()
    // succeeded, so it sees only text that is drawn.
    if (m_mitschrift)
        m_mitschrift(m_imDeckblatt ? 0 : m_seite.Seite, text);
}

void PrintEngine::TextAusGeraet(int geraeteX, int y, const QString& text)
{
    if (text.isEmpty() || !zeichnen())
        return;
    mitschreiben(text);
    const Glyphen& g = glyphen();
    QList<quint32> index;
    QList<QPointF> positionen;
    qreal breite = 0;
    // Any character without a cached glyph sends the whole text through QPainter's shaping and
    // font fallback.
    if (!g.zerlegen(text, &index, &positionen, &breite)) {
        m_painter->drawText(QPoint(geraeteX, basisLinie(y)), text);
        return;
    }
    QGlyphRun lauf;
    lauf.setRawFont(g.roh);
    lauf.setGlyphIndexes(index);
    lauf.setPositions(positionen);
    m_painter->drawGlyphRun(QPointF(geraeteX, basisLinie(y)), lauf);
}

void PrintEngine::TextAus(int x, int y, const QString& text) { TextAusGeraet(geraetX(x), y, text); }

void PrintEngine::TextRechts(int xEnde, int y, const QString& text)
{
    if (text.isEmpty() || !zeichnen())
        return;
    // `xEnde` is the right edge in millimetres; the measured width moves the start to the left.
    TextAusGeraet(geraetX(xEnde) - textBreite(text), y, text);
}

int PrintEngine::zentriertX(const QString& text) const
{
    // Centred on the printable width the device reports, which may differ from the paper's.
    return (laengeX(m_seite.Druckbreite) - textBreite(text)) / 2;
}

void PrintEngine::TextAusgerichtet(Textausrichtung ausrichtung, int y, const QString& text)
{
    // Left and right alignment keep 10 mm from the paper edges; centring uses zentriertX in device
    // units.
    switch (ausrichtung) {
    case Textausrichtung::Zentriert:
        if (zeichnen())
            TextAusGeraet(zentriertX(text), y, text);
        break;
    case Textausrichtung::Rechts:
        TextRechts(m_seite.Papierbreite - 10, y, text);
        break;
    case Textausrichtung::Links:
        TextAus(10, y, text);
        break;
    }
}

QString PrintEngine::passendGekuerzt(const QString& text, int breite) const
{
    // The quick check uses the glyph widths, the search below the device metrics.
    if (textBreite(text) <= breite)
        return text;
    const QFontMetrics& fm = metrik();
    // The longest front part that fits: a cell cuts its text at the right edge.
    qsizetype passt = 0;
    qsizetype zuLang = text.size();
    // Binary search keeping left(passt) fitting and left(zuLang) too wide: with 10 characters of
    // which 6 fit, 5 fits, 7 does not, 6 fits, and the loop ends with passt 6; the result is empty
    // when not even one character fits.
    while (zuLang - passt > 1) {
        const qsizetype mitte = (passt + zuLang) / 2;
        if (fm.horizontalAdvance(text.left(mitte)) <= breite)
            passt = mitte;
        else
            zuLang = mitte;
    }
    return text.left(passt);
}

void PrintEngine::TextImRechteck(int links, int oben, int hoehe, int breite, const QString& text)
{
    if (text.isEmpty() || hoehe <= 0 || !zeichnen())
        return;
    // The text is cut at the edge, not elided, and drawn shaped; `hoehe` only decides whether
    // anything is drawn.
    const QString sichtbar = passendGekuerzt(text, laengeX(breite));
    if (sichtbar.isEmpty())
        return;
    mitschreiben(sichtbar);
    m_painter->drawText(QPoint(geraetX(links), basisLinie(oben)), sichtbar);
}

int PrintEngine::TextEinpassen(int x, int y, int breite, const QString& text, int kleinstePunkt)
{
    const int punkt = m_punkt;
    const bool istFett = m_fett;
    const int grenze = laengeX(breite);
    int groesse = punkt;
    // Shrinks one point at a time, but never below the smallest readable size.
    while (groesse > kleinstePunkt && textBreite(text) > grenze) {
        --groesse;
        setSchrift(groesse, istFett);
    }
    QString sichtbar = text;
    // Still too wide at the smallest size, the text is elided with an ellipsis.
    if (textBreite(text) > grenze)
        sichtbar = metrik().elidedText(text, Qt::ElideRight, grenze);
    TextAus(x, y, sichtbar);
    // The caller's font is restored; the returned size tells which size was used.
    setSchrift(punkt, istFett);
    return groesse;
}

void PrintEngine::linieBei(int y)
{
    // Y moves and X ends at the right margin even when nothing is drawn, so later layout is the
    // same on skipped pages.
    m_seite.Y = y;
    if (zeichnen()) {
        QPen stift(m_farbe);
        // The width is 4 device units, so the line's thickness depends on the DPI.
        stift.setWidth(4);
        m_painter->setPen(stift);
        m_painter->drawLine(geraetX(m_seite.X), geraetY(y), geraetX(m_seite.Papierbreite - 7), geraetY(y));
        m_painter->setPen(m_farbe);
    }
    // Callers set X back to 10 before the next rule, as the head and footer do.
    m_seite.X = m_seite.Papierbreite - 7;
}

void PrintEngine::LinieZeichnen() { linieBei(m_seite.Y); }

void PrintEngine::UnterkanteZuruecksetzen()
{
    // On 297 mm paper the usable bottom is 278 mm with a footer line, 283 mm without.
    m_seite.Unterkante = m_seite.Papierhoehe - (m_optionen.Fusszeile ? 19 : 14);
}

void PrintEngine::Seitenkopfdrucken(const QString& listenbezeichnung)
{
    m_listenbezeichnung = listenbezeichnung;
    const int w = m_seite.Papierbreite;

    setFarbe(Qt::black);
    setSchrift(16, true);
    m_seite.X = 10;
    m_seite.Y = 15;
    // A logo fills a 15 mm band from 10 to 200 mm and pushes the head down by 20 mm.
    if (!m_optionen.Kopflogo.isNull()) {
        if (zeichnen())
            m_painter->drawImage(
                QRect(QPoint(geraetX(10), geraetY(m_seite.Y)), QPoint(geraetX(200), geraetY(m_seite.Y + 15))),
                m_optionen.Kopflogo);
        m_seite.Y += 20;
    }
    TextAus(10, m_seite.Y, m_veranstaltung.Name);
    m_seite.Y += 10;

    setSchrift(12, false);
    TextAus(10, m_seite.Y, m_veranstaltung.Veranstalter);
    TextRechts(w - 10, m_seite.Y, m_veranstaltung.Datum);
    m_seite.Y += 6;

    QString titel = listenbezeichnung;
    if (m_optionen.StartlistenModus)
        titel += m_optionen.Alphabetisch ? QStringLiteral(" - Alphabetische Sortierung")
                                         : QStringLiteral(" - Numerische Sortierung");
    TextAus(10, m_seite.Y, titel);
    TextRechts(w - 10, m_seite.Y, QStringLiteral("Seite %1").arg(m_seite.Seite));
    m_seite.Y += 7;

    if (m_optionen.Kopfzeile) {
        TextAusgerichtet(m_optionen.Kopfausrichtung, m_seite.Y, m_optionen.Kopftext);
        m_seite.Y += 6;
    }
    m_seite.X = 10;
    // A double rule: LinieZeichnen draws at Y, and the second rule lies 1 mm below it.
    LinieZeichnen();
    m_seite.X = 10;
    linieBei(m_seite.Y + 1);
}

void PrintEngine::SeitenfussDrucken()
{
    // Positions move on pages outside the print range too: the next list part decides from `Y`
    // whether it starts a new page, so every page is laid out the same whichever pages come out.
    const int w = m_seite.Papierbreite;
    // A reference: the footer moves the bottom edge down line by line, so Seitenumbruch and
    // DeckBlattDrucken reset it afterwards.
    int& u = m_seite.Unterkante;

    setFarbe(Qt::black);
    m_seite.X = 10;
    // linieBei sets Y to u - 2, so the two rules lie 2 mm and 1 mm above the bottom edge.
    linieBei(u - 2);
    m_seite.X = 10;
    linieBei(m_seite.Y + 1);

    if (m_optionen.Fusszeile) {
        setSchrift(9, false);
        TextAusgerichtet(m_optionen.Fussausrichtung, u, m_optionen.Fusstext);
        u += 5;
    }
    setSchrift(8, false);
    if (m_einzelzeitFussnote)
        TextRechts(w - 30, u, QStringLiteral("* Einzelzeit in Teamergebnis nicht enthalten"));
    setSchrift(6, false);
    u += 4;
    TextRechts(w - 10, u,
        m_druckbeginn.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" - ")
            + m_druckbeginn.toString(QStringLiteral("HH:mm:ss")));
}

void PrintEngine::Seitenumbruch()
{
    const int fertig = m_seite.Seite;
    const int neu = fertig + 1;
    setFarbe(Qt::black);
    setSchrift(9, false);
    m_seite.Unterkante = m_seite.Papierhoehe - 14;
    // The finished page names the following one when both come out.
    if (m_bereich.enthaelt(fertig) && m_bereich.enthaelt(neu))
        TextRechts(m_seite.Papierbreite - 10, m_seite.Papierhoehe - 14, QStringLiteral("Seite %1").arg(neu));
    UnterkanteZuruecksetzen();
    m_seite.Seite = neu;

    // With KopfSeite1 set, later pages get only the page number and the two rules instead of the
    // full head.
    if (!m_optionen.KopfSeite1) {
        Seitenkopfdrucken(m_listenbezeichnung);
        return;
    }
    setSchrift(12, false);
    m_seite.Y = 15;
    TextRechts(m_seite.Papierbreite - 10, m_seite.Y, QStringLiteral("Seite %1").arg(m_seite.Seite));
    m_seite.Y += 7;
    m_seite.X = 10;
    LinieZeichnen();
    m_seite.X = 10;
    linieBei(m_seite.Y + 1);
}

// Moves to the next page without drawing anything or opening a sheet; the sheet begins when the
// page is first drawn on.
void PrintEngine::NeueSeite()
{
    UnterkanteZuruecksetzen();
    ++m_seite.Seite;
    m_seite.X = 10;
    m_seite.Y = 15;
}

void PrintEngine::DeckBlattDrucken()
{
    // The cover is a sheet of its own under kDeckblatt; a new device page is requested only if a
    // sheet was begun before.
    if (!aktiv() || !blattBeginnen(kDeckblatt))
        return;
    // While this is set, zeichnen skips the range test and the transcript reports page 0.
    m_imDeckblatt = true;
    setFarbe(Qt::black);
    const auto zentriert = [this](int y, const QString& text) { TextAusGeraet(zentriertX(text), y, text); };
    setSchrift(26, true);
    zentriert(80, m_veranstaltung.Name);
    setSchrift(20, false);
    zentriert(100, m_veranstaltung.Veranstalter);
    setSchrift(18, false);
    zentriert(120, m_veranstaltung.Ort);
    zentriert(140, m_veranstaltung.Datum);
    // The footer moved Unterkante down, so it is reset for the first list page.
    SeitenfussDrucken();
    UnterkanteZuruecksetzen();
    m_imDeckblatt = false;
    // The first list page asks for a sheet of its own when it is drawn on.
}

} // namespace velocan
