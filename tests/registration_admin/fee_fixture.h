/*
 * Builds event-file text for fee tests. feeParticipant turns one participant into a line through
 * Teilnehmerzeile::toLine, and feeEvent places such lines and any correction lines into a fixed
 * event whose section order is set by the lists below.
 */
#pragma once

#include "core/teilnehmerzeile.h"

#include <QString>
#include <QStringList>

namespace velocan::test {

// A participant line with a club and a fee text.
inline QString feeParticipant(
    int startnummer, const QString& club, const QString& startgeld, const QString& competition = QStringLiteral("10K"))
{
    Teilnehmerzeile z;
    z.Startnummer = QString::number(startnummer);
    // The names are derived from the start number, so 7 gives "Vorname7" and "Name7", and lines
    // with different numbers stay apart.
    z.Vorname = QStringLiteral("Vorname%1").arg(startnummer);
    z.Name = QStringLiteral("Name%1").arg(startnummer);
    z.Verein = club;
    z.Geburtsjahr = QStringLiteral("1990");
    z.Wettbewerb = competition;
    z.Altersklasse = QStringLiteral("M30");
    z.Startgeld = startgeld;
    return z.toLine();
}

// An event with fee administration on and the given participant lines and correction lines.
inline QStringList feeEvent(const QStringList& participants, const QStringList& corrections = {})
{
    QStringList e { "VELOCAN - WETTKAMPFDATEI[10]", "[Veranstaltung]", "Stadtlauf", "TSV Nord", "Nordstadt",
        "01.05.2024", "0", "0", "True;17", "0", "1", "[Altersklassenmapping]", "[Startgeldsaetze]",
        "[Startgeldkorrektur]" };
    // Corrections go right after the "[Startgeldkorrektur]" header and before "[Nummernkreise]".
    // An empty list leaves that section without lines.
    e << corrections;
    e << QStringList { "[Nummernkreise]", "False", "[Klassen]", "[Wettbewerbe]", "10K", "0;0;0;00:00;0;",
        "0:00:00,0;0;0;", "M30", "[----------]", "[Sonderwertung]", "[Mannschaftswertung]", "[Negativliste]",
        "[Teilnehmer]" };
    // Participants follow "[Teilnehmer]", and "[Ende]" closes the list even when no participants
    // are given.
    e << participants << "[Ende]";
    return e;
}

} // namespace velocan::test
