#pragma once

#include <QStringList>

namespace velocan::test {

// An event file's lines with one course ("10K"), one class (M30) and no participants: enough for
// the program to open it and take registrations.
inline QStringList oneClassEventLines()
{
    return { "VELOCAN - WETTKAMPFDATEI[10]", "[Veranstaltung]", "Stadtlauf", "TSV Nord", "Nordstadt", "01.05.2026", "0",
        "0", "False;17", "1", "1", "[Altersklassenmapping]", "[Startgeldsaetze]", "[Startgeldkorrektur]",
        "[Nummernkreise]", "False", "[Klassen]", "M30", "30", "34", "1", "[Wettbewerbe]", "10K", "0;0;0;00:00;0;",
        "0:00:00,0;0;0;", "M30", "[----------]", "[Sonderwertung]", "[Mannschaftswertung]", "[Negativliste]",
        "[Teilnehmer]", "[Ende]" };
}

} // namespace velocan::test
