#pragma once

#include <QStringList>

namespace velocan::test {

// Three competitions (one without participants), a mapping block for "10 km", and
// participants that cover the awkward lines: a two-digit year, an empty year, a line that
// ends before the year, a club written in two cases, "Volkssport" and no club, a club named
// like a competition, and classes whose sex the event cannot tell.
inline QStringList statistikFixture()
{
    return {
        QStringLiteral("VELOCAN - WETTKAMPFDATEI[10]"),
        QStringLiteral("[Veranstaltung]"),
        QStringLiteral("Stadtlauf"),
        QStringLiteral("LG Veranstalter"),
        QStringLiteral("Musterstadt"),
        QStringLiteral("14.06.2025"),
        QStringLiteral("0"),
        QStringLiteral("0"),
        QStringLiteral("True;1"),
        QStringLiteral("1"),
        QStringLiteral("1"),
        QStringLiteral("[Altersklassenmapping]"),
        QStringLiteral("10 km"),
        QStringLiteral("Frauen;0;W 30;"),
        QStringLiteral("Offen;2;M 30;"),
        QStringLiteral("[------]"),
        QStringLiteral("[Startgeldsaetze]"),
        QStringLiteral("[Startgeldkorrektur]"),
        QStringLiteral("[Nummernkreise]"),
        QStringLiteral("False"),
        QStringLiteral("[Klassen]"),
        QStringLiteral("M 30"),
        QStringLiteral("30"),
        QStringLiteral("39"),
        QStringLiteral("1"),
        QStringLiteral("W 30"),
        QStringLiteral("30"),
        QStringLiteral("39"),
        QStringLiteral("0"),
        QStringLiteral("M"),
        QStringLiteral("0"),
        QStringLiteral("99"),
        QStringLiteral("1"),
        QStringLiteral("[Wettbewerbe]"),
        QStringLiteral("10 km"),
        QStringLiteral("1;0;0;10:00;0;"),
        QStringLiteral("0:00:00,0;0;0;"),
        QStringLiteral("M 30"),
        QStringLiteral("W 30"),
        QStringLiteral("[----------]"),
        QStringLiteral("5 km"),
        QStringLiteral("1;0;0;11:00;0;"),
        QStringLiteral("0:00:00,0;0;0;"),
        QStringLiteral("M 30"),
        QStringLiteral("W 30"),
        QStringLiteral("M"),
        QStringLiteral("[----------]"),
        QStringLiteral("Walking"),
        QStringLiteral("1;0;0;12:00;0;"),
        QStringLiteral("0:00:00,0;0;0;"),
        QStringLiteral("M 30"),
        QStringLiteral("[----------]"),
        QStringLiteral("[Sonderwertung]"),
        QStringLiteral("[Mannschaftswertung]"),
        QStringLiteral("[Negativliste]"),
        QStringLiteral("[Teilnehmer]"),
        QStringLiteral("1;Anna;Berg;SV Nord;1990;10 km;Frauen;00:40:00,0;;0;2;"),
        QStringLiteral("2;Bert;Adler;Volkssport;85;10 km;M 30;99:99:99,99;;0;x;"),
        QStringLiteral("3;Carl;Zorn;;1970;5 km;M 30;00:20:00,0;;0;1;"),
        QStringLiteral("4;Dora;Eck;sv nord;;5 km;W 30;00:25:00,0;;0;0;"),
        QStringLiteral("5;Emil;Fink;SV Nord;2001;5 km;M;00:21:00,0;;0;1;"),
        QStringLiteral("6;Gero;Hahn;10 km;"),
        QStringLiteral("7;Ida;Kurz;TV Süd;1995;10 km;Gast;00:50:00,0;;0;3;"),
        QStringLiteral("8;Lena;Moor;TV Süd;1980;10 km;Frauen;99:99:99,99;;0;0;"),
        QStringLiteral("[Ende]"),
    };
}

} // namespace velocan::test
