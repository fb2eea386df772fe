#pragma once

#include "core/status.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QColor>
#include <QFont>
#include <QList>
#include <QPageLayout>
#include <QString>
#include <QStringList>

#include <optional>

namespace velocan::certificates {

// One element of a certificate layout file (".VCM"): the 456-byte record the outside layout
// editor writes. Positions and sizes are whole millimetres from the paper's top left corner.
struct Layoutelement {
    static constexpr qsizetype RecordSize = 456;
    static constexpr qsizetype BezeichnungCapacity = 20;
    static constexpr qsizetype InhaltCapacity = 254;
    static constexpr qsizetype SchriftartCapacity = 50;
    static constexpr qsizetype FarbeCapacity = 50;
    static constexpr qsizetype StilCapacity = 52;

    QString Bezeichnung; // "@Format@", "[Bild…", "freier Text" or the label of a text element
    QString Inhalt; // the text with "@name@" placeholders, or a picture's file name
    quint8 MitEinheit = 0; // 1: performances keep their unit
    quint8 Zentriert = 0; // 1: centred on the page's centre line
    qint32 Y = 0; // text: baseline; image: bottom edge; format: page height
    qint32 X = 0; // text: left end; image: left edge; format: left margin
    QString Schriftart;
    qint32 Groesse = 0; // points
    QString Farbe; // "clBlack", "$00BBGGRR" or a decimal number
    QString Stil; // "[fsBold,fsItalic]" ...
    qint32 Rechts = 0; // image: right edge; format: page width
    qint32 Oben = 0; // image: top edge; format: right margin

    // The bytes the record was read from: the editor leaves undefined bytes behind short texts
    // and in the reserved gaps, and writing a record back keeps them.
    QByteArray roh;

    bool istFormat() const;
    bool istBild() const;
    bool istText() const;
};

// Reading and writing the records field by field.
namespace layoutcodec {
    // `bytes` holds at least one whole record; only the first is read.
    Layoutelement decode(QByteArrayView bytes);
    QByteArray encode(const Layoutelement& element);
    // Names of the text fields whose length byte exceeds the field: the text is cut at the field.
    QStringList ueberlangeFelder(QByteArrayView bytes);
} // namespace layoutcodec

// The in-memory layout `Urkundenlayout`: the records of one file, at most 51.
struct Urkundenlayout {
    static constexpr int MaxElemente = 51;

    QList<Layoutelement> elemente;

    // Index of the last record read; -1 for none.
    int letzterIndex() const { return static_cast<int>(elemente.size()) - 1; }

    // The page of the format record (first record "@Format@" only); 210 mm wide without one.
    int seitenbreite() const;
    int linkerRand() const;
    int rechterRand() const;
    // Centre line in tenths of a millimetre: (10·W + 10·L − 10·R) div 2.
    int mittellinie() const;
    // Landscape when the first record's Y is smaller than its Rechts (whatever record it is).
    QPageLayout::Orientation ausrichtung() const;
};

struct LayoutLesen {
    Urkundenlayout layout;
    bool gelesen = false;
    // German message: why the file could not be read, or what was wrong with it (damaged
    // lengths, numbers out of range, a torn last record); empty when all is well.
    QString meldung;
};

// Reads a layout file: at most 51 records, a torn last record left out and reported.
LayoutLesen LayoutLaden(const QString& pfad);
// Writes the records back (tests and tools; the program itself only reads layouts).
Status LayoutSpeichern(const QString& pfad, const Urkundenlayout& layout);

// Graphics folder: program folder + "Urkunden/Grafiken/".
QString Grafikordner(const QString& programmPfad);
// The picture of an image element: `Inhalt` when that file exists, else in the graphics folder
// (matched without regard to case); empty when there is none.
QString Bilddatei(const Layoutelement& element, const QString& grafikordner);
// The first image element whose picture is missing; none when every picture is found.
std::optional<int> FehlendesBild(const Urkundenlayout& layout, const QString& grafikordner);

// Font style of a style text; none for a text outside the table (the caller keeps the style of
// the element drawn before).
struct Schriftstil {
    bool fett = false;
    bool kursiv = false;
    bool unterstrichen = false;
};
std::optional<Schriftstil> StilLesen(const QString& stil);

// Colour text: a colour identifier ("clBlack", "clRed", …), "$" and hex digits or a decimal
// number in the blue-green-red order of the layout editor. No value for anything else.
std::optional<QColor> FarbeLesen(const QString& farbe);

// Font size in points within what a printer can draw; none for a size out of range.
std::optional<int> SchriftgroessePruefen(qint32 groesse);
// Whether a position in millimetres lies anywhere near a sheet of paper.
bool PositionPruefen(qint32 mm);

} // namespace velocan::certificates
