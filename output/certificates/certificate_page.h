#pragma once

#include "output/certificates/certificate_layout.h"
#include "output/print_engine.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <QPageLayout>
#include <QString>

class QPagedPaintDevice;

namespace velocan::certificates {

// Draws certificate pages of one layout on a printer or a PDF writer: positions are whole
// millimetres from the paper's top left corner, mapped in tenths of a millimetre with the
// device's unprintable margin subtracted. One object per print job; it owns the job's engine.
class UrkundenSeite {
public:
    UrkundenSeite(QPagedPaintDevice& geraet, const Urkundenlayout& layout, const QString& grafikordner);

    // Opens the job with the orientation of the layout or the one given.
    bool beginnen(QPageLayout::Orientation ausrichtung);
    bool beginnen() { return beginnen(m_layout.ausrichtung()); }
    // Starts the next certificate page (the first call uses the job's first sheet).
    bool neueSeite();
    // Every image element in record order (before any text of the page).
    void BilderZeichnen();
    // One text with the element's font at its position; empty texts are not drawn.
    void TextZeichnen(const Layoutelement& element, const QString& text);
    bool beenden();
    void abbrechen(const QString& grund) { m_engine.DruckAbbrechen(grund); }
    void setAbbruchFunktion(std::function<void()> f) { m_engine.setAbbruchFunktion(std::move(f)); }

    bool fehlgeschlagen() const { return m_engine.fehlgeschlagen(); }
    QString fehler() const { return m_engine.fehler(); }
    int seiten() const { return m_seiten; }

    // Logical coordinates (tenths of a millimetre, origin at the printable area) of a position in
    // millimetres; halves round to even. -1 when the position is out of range.
    int logischX(qint32 mm) const;
    int logischY(qint32 mm) const;
    double physX() const { return m_physX; }
    double physY() const { return m_physY; }

private:
    QPointF geraetPunkt(double x, double y) const; // tenths of a millimetre to device pixels
    const QImage& bild(const QString& pfad);

    QPagedPaintDevice& m_geraet;
    PrintEngine m_engine;
    const Urkundenlayout& m_layout;
    QString m_grafikordner;
    QFont m_font; // keeps the style of the element drawn last
    QHash<QString, QImage> m_bilder; // each picture is decoded once per job
    double m_dpiX = 300;
    double m_dpiY = 300;
    double m_physX = 0;
    double m_physY = 0;
    int m_seiten = 0;
};

} // namespace velocan::certificates
