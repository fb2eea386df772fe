#pragma once

#include "output/printed_lists.h"

#include <QList>
#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <QStringList>

#include <optional>

class QPagedPaintDevice;

namespace velocan::output {

// Participant labels on sheets of labels arranged in columns and rows, all lengths in whole
// millimetres.

// The sheet formats the label window offers, by index.
struct Etikettenformat {
    QString name;
    int breite = 210;
    int hoehe = 297;
    QPageSize::PageSizeId papier = QPageSize::A4;
    QPageLayout::Orientation ausrichtung = QPageLayout::Portrait;
};
const QList<Etikettenformat>& Etikettenformate();
// An index outside the list gives the first format.
const Etikettenformat& EtikettenformatFuer(int index);

// Columns and rows a sheet may have.
inline constexpr int MaxEtikettenSpalten = 10;
inline constexpr int MaxEtikettenZeilen = 10;
inline constexpr int MaxEtikettenRand = 20;

struct Etikettenbogen {
    int format = 0;
    int randOben = 0;
    int randUnten = 0;
    int spalten = 3;
    int zeilen = 7;
    int startSpalte = 1;
    int startZeile = 1;
};

// Empty when the sheet can be printed; otherwise the German reason (no columns or rows, more
// than ten, margins that leave no room for a row).
QString EtikettenbogenPruefen(const Etikettenbogen& bogen);

// The text of a margin box: what is not a number counts 0.
int RandAusText(const QString& text);

// One label: the fields of a participant line.
struct Etikett {
    QString startnummer;
    QString name;
    QString vorname;
    QString verein;
    QString strecke;
};

// The labels of every participant line of the event, in file order.
QList<Etikett> EtikettenLesen(const QStringList& wettkampfdatei);

// The geometry of one print and its cursor: where each next label goes.
class Etikettenlage {
public:
    // `versatzY`: half the difference between paper and printable height. Columns and rows are
    // bounded to 1 to 10, the start column and row to the sheet.
    Etikettenlage(const Etikettenbogen& bogen, int versatzY);

    struct Position {
        int x = 0; // left edge of the texts
        int oben = 0; // top of the label
        bool neuerBogen = false; // this label starts a further sheet
    };
    // Moves the cursor to the next free label and gives its place.
    Position naechste();

    int zeilenhoehe() const { return m_h; }
    int randOben() const { return m_oben; }

private:
    int m_breite;
    int m_spalten;
    int m_zeilen;
    int m_oben;
    int m_h;
    int m_spalte;
    int m_zeile;
};

// The whole job: the labels in order, starting at the bogen's start column and row. Refused with
// the reason of `EtikettenbogenPruefen` before anything is printed.
Druckergebnis EtikettenDrucken(QPagedPaintDevice& geraet, const Etikettenbogen& bogen, const QList<Etikett>& etiketten,
    const Druckauftrag& auftrag = {});

} // namespace velocan::output
