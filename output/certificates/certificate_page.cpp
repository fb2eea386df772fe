/*
 * Draws the pages of one certificate print job through its own `PrintEngine`. `beginnen` opens the
 * job and records the device's resolution and the offset of the printable area; `neueSeite` moves
 * to each sheet; `BilderZeichnen` and `TextZeichnen` paint; `beenden` closes the job. Positions go
 * from millimetres to tenths of a millimetre less that offset (`logischX`/`logischY`), then to
 * device pixels (`geraetPunkt`). The font persists between `TextZeichnen` calls, so a style
 * outside the table keeps the style of the previous element.
 */
#include "output/certificates/certificate_page.h"

#include <QFontMetricsF>
#include <QImageReader>
#include <QPagedPaintDevice>
#include <QPainter>

#include <cmath>

namespace velocan::certificates {

namespace {

    // Rounds to the nearest integer, halves to the even neighbour.
    int runden(double wert) { return static_cast<int>(std::nearbyint(wert)); }

    // Tenths of a millimetre per point.
    constexpr double kZehntelProPunkt = 254.0 / 72.0;
    // Used when an element's size is outside 1–1000 points.
    constexpr int kStandardPunkt = 12;

} // namespace

UrkundenSeite::UrkundenSeite(QPagedPaintDevice& geraet, const Urkundenlayout& layout, const QString& grafikordner)
    : m_geraet(geraet)
    , m_engine(geraet)
    , m_layout(layout)
    , m_grafikordner(grafikordner)
{
}

bool UrkundenSeite::beginnen(QPageLayout::Orientation ausrichtung)
{
    if (!m_engine.DruckInitialisieren(ausrichtung))
        return false;
    // Device measures, once per job.
    m_dpiX = m_geraet.logicalDpiX() > 0 ? m_geraet.logicalDpiX() : 300;
    // A device that reports no resolution is treated as 300 dpi.
    m_dpiY = m_geraet.logicalDpiY() > 0 ? m_geraet.logicalDpiY() : 300;
    const QRectF druckbar = m_geraet.pageLayout().paintRect(QPageLayout::Millimeter);
    // The printable area's offset is turned into tenths, for example 4.23 mm into 42.3.
    m_physX = druckbar.left() * 10.0;
    m_physY = druckbar.top() * 10.0;
    // Each job starts from a default font, so no style carries over from an earlier job.
    m_font = QFont();
    return true;
}

bool UrkundenSeite::neueSeite()
{
    // The first page is the sheet the job opened with, so only later pages call `NeueSeite`.
    if (m_seiten > 0)
        m_engine.NeueSeite();
    QPainter* p = m_engine.painter();
    if (!p)
        return false;
    ++m_seiten;
    // Texts have no background.
    p->setBackgroundMode(Qt::TransparentMode);
    p->setBrush(Qt::NoBrush);
    return true;
}

int UrkundenSeite::logischX(qint32 mm) const
{
    if (!PositionPruefen(mm))
        return -1;
    // For example, 25 mm with an offset of 42.3 gives 250 − 42.3 = 207.7, which rounds to 208.
    return runden(10.0 * mm - m_physX);
}

int UrkundenSeite::logischY(qint32 mm) const
{
    if (!PositionPruefen(mm))
        return -1;
    return runden(10.0 * mm - m_physY);
}

// For example, 208 tenths at 300 dpi become 208 × 300 / 254 ≈ 245.7 pixels.
QPointF UrkundenSeite::geraetPunkt(double x, double y) const { return { x * m_dpiX / 254.0, y * m_dpiY / 254.0 }; }

const QImage& UrkundenSeite::bild(const QString& pfad)
{
    auto it = m_bilder.find(pfad);
    // A picture that fails to load is stored as a null image too, so it is not read again during
    // the job.
    if (it == m_bilder.end()) {
        QImageReader leser(pfad);
        // Orientation tags stored in the image file are applied.
        leser.setAutoTransform(true);
        it = m_bilder.insert(pfad, leser.read());
    }
    return *it;
}

void UrkundenSeite::BilderZeichnen()
{
    QPainter* p = m_engine.painter();
    if (!p)
        return;
    for (const Layoutelement& e : m_layout.elemente) {
        if (!e.istBild())
            continue;
        const QString pfad = Bilddatei(e, m_grafikordner);
        if (pfad.isEmpty())
            continue;
        const QImage& b = bild(pfad);
        if (b.isNull() || !PositionPruefen(e.X) || !PositionPruefen(e.Y) || !PositionPruefen(e.Rechts)
            || !PositionPruefen(e.Oben))
            continue;
        // The top-left corner comes from X and Oben, the bottom-right from Rechts and Y.
        // Normalizing keeps the rectangle positive when the edges are given the other way round.
        const QPointF links_oben = geraetPunkt(logischX(e.X), logischY(e.Oben));
        const QPointF rechts_unten = geraetPunkt(logischX(e.Rechts), logischY(e.Y));
        p->drawImage(QRectF(links_oben, rechts_unten).normalized(), b);
    }
}

void UrkundenSeite::TextZeichnen(const Layoutelement& e, const QString& text)
{
    if (text.isEmpty())
        return;
    QPainter* p = m_engine.painter();
    if (!p)
        return;
    m_font.setFamily(e.Schriftart);
    if (const auto stil = StilLesen(e.Stil)) {
        m_font.setBold(stil->fett);
        m_font.setItalic(stil->kursiv);
        m_font.setUnderline(stil->unterstrichen);
    }
    // Strike-out is always switched off, whatever the style text says.
    m_font.setStrikeOut(false);
    // Character height without internal leading, i.e. the em size; a size out of range falls
    // back to the default.
    const int punkt = SchriftgroessePruefen(e.Groesse).value_or(kStandardPunkt);
    const double zehntel = punkt * kZehntelProPunkt;
    // For example, 12 points are 42.33 tenths, which at 300 dpi make 50 pixels. At least 1 pixel
    // is kept.
    m_font.setPixelSize(std::max(1, runden(zehntel * m_dpiY / 254.0)));
    p->setFont(m_font);
    p->setPen(FarbeLesen(e.Farbe).value_or(Qt::black));

    int x = -1;
    // Only the value 1 centres the text. Its measured width is turned from pixels into tenths, and
    // half of it is taken off the centre line: 1050 − 42.3 − 200 gives 808 for a text 400 tenths
    // wide.
    if (e.Zentriert == 1) {
        const QFontMetricsF metrik(m_font, &m_geraet);
        const double breite = metrik.horizontalAdvance(text) * 254.0 / m_dpiX;
        x = runden(m_layout.mittellinie() - m_physX - breite / 2.0);
    } else {
        x = logischX(e.X);
    }
    // Y is where the text's baseline goes.
    const int y = logischY(e.Y);
    p->drawText(geraetPunkt(x, y), text);
}

bool UrkundenSeite::beenden() { return m_engine.DruckBeenden(); }

} // namespace velocan::certificates
