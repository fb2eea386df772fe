#pragma once

#include "core/results/ranking.h"
#include "core/time_precision.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace velocan::results {

// Team results: the members of a team class are assigned to teams of their club, their values
// added by the scoring mode, and the teams ranked.

// The scoring modes of a team scoring.
enum class Wertungsmodus {
    Leistungssumme = 0, // sum of performances
    Platzsumme = 1, // sum of overall places
    AkPlatzsumme = 2, // sum of age-class places
    Staffel = 3, // relay: the last member's cumulative time
    Einzelzeit = 4, // the minimum-th best single performance
};

// One member of a team: counted members make the total, listed ones are shown only.
struct TeamMember {
    QString startnummer;
    QString wert; // performance, overall or age-class place; the leg time in relay mode
    bool gewertet = true;

    // "nr{value}", or "nr{*value}" for a listed member.
    QString text() const;
    friend bool operator==(const TeamMember&, const TeamMember&) = default;
};

// One ranked team: place, name (club, with "(#)k" for the k-th team of a club), team class,
// total and members in the order they were assigned.
struct TeamRow {
    QString platz;
    QString name;
    QString teamklasse;
    QString gesamt;
    QList<TeamMember> mitglieder;

    // "place;;;;name;class;total;" followed by the member entries, each ended by ';'.
    QString text() const;
};

struct TeamOptions {
    bool zeitRunden = false; // round times up to the full second for display
    Zeitgenauigkeit genauigkeit = Zeitgenauigkeit::Zehntel;
};

// The options under which every list and certificate adds a team's times: at the event's time
// resolution (hundredths in the timing family QVX), so that one team has one total everywhere.
TeamOptions TeamOptionenFuer(Zeitaufloesung aufloesung, bool zeitRunden);

// The scoring mode of the competition's n-th team scoring; no value when it has none.
std::optional<int> MannschaftWertungsmodus(const QStringList& wettkampfdatei, const QString& wettbewerb, int n);
// The team class of the n-th team scoring that admits the age class (compared as a whole name);
// empty when none.
QString TeamAltersklasseErmitteln(
    const QStringList& wettkampfdatei, const QString& wettbewerb, const QString& altersklasse, int n);

// The ranked teams of one team class of the competition's n-th team scoring. `einzel` are the
// competition's ranked result rows of a team list (unrounded times). A block whose maximum
// counted is below 1 forms no teams.
QList<TeamRow> MannschaftswertungErstellen(const QStringList& wettkampfdatei, const QString& wettbewerb,
    const QString& teamklasse, int erfassungsmaske, int n, const ResultList& einzel, const TeamOptions& optionen);

// Sorts teams by their total (times fastest first, distances greatest first, place sums smallest
// first; stable) and writes the places; equal totals share a place.
QList<TeamRow> MannschaftPlatzierungBerechnen(QList<TeamRow> teams, int wertungsmodus, int erfassungsmaske);

// For each club of the competition that is not on the negative list: "count;club", clubs in text
// order without regard to case.
QStringList MannschaftenErmitteln(const QStringList& wettkampfdatei, const QString& wettbewerb);

QString LaufzeitenAddieren(const QString& a, const QString& b, Zeitgenauigkeit genauigkeit);
QString StreckenAddieren(int erfassungsmaske, const QString& a, const QString& b);
QString RundenAddieren(const QString& a, const QString& b);
QString RoemischeZahl(int zahl);
// "X(#)3" gives "X III".
QString MannschaftsnameFormatieren(const QString& name);

} // namespace velocan::results
