#pragma once

#include "output/certificates/certificate_layout.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace velocan::certtest {

// A participant line of the fixture event.
QString teilnehmer(int startnummer, const QString& vorname, const QString& name, const QString& wettbewerb,
    const QString& klasse, const QString& leistung = QStringLiteral("99:99:99,99"),
    const QString& urkunde = QStringLiteral("1"), const QString& zaehler = QStringLiteral("0"),
    const QString& verein = QStringLiteral("LG Nord"));

// The fixture event "Stadtlauf" (TSV Nord, Nordstadt, 01.05.2024): competitions "10 km" (mask 1,
// net mode 1, legs "Runde A", "Runde B"; classes M30, W30), "Staffel" (relay of three, MIX),
// "Walking" (mask 0; W30, M30) and "Halbmarathon" (M30), participants 1 to 6 and relay team 20;
// one team scoring of "10 km" (sum of times, team class "Team" of M30 and W30, 2 to 3 members).
QStringList ereignis();
QStringList staffel();

// A text element in "DejaVu Sans", 12 points, black, plain.
certificates::Layoutelement text(
    const QString& bezeichnung, const QString& inhalt, int x, int y, bool zentriert = false, bool mitEinheit = true);
certificates::Layoutelement format(int breite, int hoehe, int links, int rechts);
certificates::Layoutelement bild(const QString& datei, int links, int oben, int rechts, int unten);

// One word of `pdftotext -bbox`, its box in millimetres from the paper's top left corner.
struct Wort {
    QString text;
    double links = 0, oben = 0, rechts = 0, unten = 0;
};
struct PdfSeite {
    double breite = 0, hoehe = 0; // mm
    QList<Wort> woerter;
    QString text; // the page's words joined by blanks
    std::optional<Wort> wort(const QString& w) const;
    // Left and right end of the line on which `w` stands.
    std::pair<double, double> zeile(const QString& w) const;
};
QList<PdfSeite> pdfSeiten(const QString& pdf);

} // namespace velocan::certtest
