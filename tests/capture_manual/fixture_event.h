/*
 * Builds manual-entry fixtures: participant makes one participant line whose names follow the
 * start number, and eventWith wraps such lines in a fixed event file.
 */
#pragma once

#include "core/teilnehmerzeile.h"

#include <QString>
#include <QStringList>

namespace velocan::test::manual {

// A participant line of the fixtures.
inline QString participant(int startnummer, const QString& competition, const QString& ageClass,
    const QString& result = QStringLiteral("99:99:99,99"))
{
    Teilnehmerzeile z;
    z.Startnummer = QString::number(startnummer);
    // Start number 12 gives "Vorname12" and "Name12", which the lookup tests read back as "Name12,
    // Vorname12".
    z.Vorname = QStringLiteral("Vorname%1").arg(startnummer);
    z.Name = QStringLiteral("Name%1").arg(startnummer);
    z.Verein = QStringLiteral("LG Nord");
    z.Geburtsjahr = QStringLiteral("1990");
    z.Wettbewerb = competition;
    z.Altersklasse = ageClass;
    // The default "99:99:99,99" is what the tests treat as no result yet.
    z.Leistung = result;
    return z.toLine();
}

// An event with the competitions "10K" (capture mask 1), "Walk" (0) and "Stunde" (3, metres).
inline QStringList eventWith(const QStringList& participants)
{
    // Index 2 holds the event name "Stadtlauf", which a test overwrites to make a second event.
    QStringList e { "VELOCAN - WETTKAMPFDATEI[10]", "[Veranstaltung]", "Stadtlauf", "TSV Nord", "Nordstadt",
        "01.05.2024", "0", "0", "True;17", "0", "0", "[Altersklassenmapping]", "[Startgeldsaetze]",
        "[Startgeldkorrektur]", "[Nummernkreise]", "False", "[Klassen]", "[Wettbewerbe]", "10K", "1;0;0;00:00;0;",
        "0:10:00,0;0;0;", "M30", "M40", "[----------]", "Walk", "0;0;0;00:00;0;", "0:00:00,0;0;0;", "M30",
        "[----------]", "Stunde", "3;0;0;00:00;0;", "0:00:00,0;0;0;", "M30", "[----------]", "[Sonderwertung]",
        "[Mannschaftswertung]", "[Negativliste]", "Volkssport;", "[Teilnehmer]" };
    // Participants stay in the given order, between "[Teilnehmer]" and the closing "[Ende]".
    e << participants << "[Ende]";
    return e;
}

} // namespace velocan::test::manual
