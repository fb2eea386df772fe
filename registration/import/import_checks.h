#pragma once

#include "registration/import/import_grid.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace velocan::registrationimport {

// The German federal states as the import knows them: "<code>;<name>;[<other spelling>;...]",
// index = the participant line's `Bundesland`.
const QStringList& stateTable();
// The state a "Bundesl." cell names (normalised or typed), as in the state rule; none when it is
// not identified. An empty text gives none as well.
std::optional<int> identifyState(const QString& text);
// The index the request carries for a normalised cell: the line beginning with "<cell>;", -1 else.
int stateIndexOfCode(const QString& cell);

// Sex from a cell: 0 female, 1 male; none when not recognised.
std::optional<int> sexOf(const QString& text);
// The year of birth of a cell as four digits; none when the year rule refuses it.
std::optional<int> yearOf(const QString& text, int currentYear);
// The fee cell normalised ("05,00", "-05,00"); none when it is no decimal number.
std::optional<QString> normalisedFee(const QString& text);
// "nein", "no", "n", "-" and the empty text are no; anything else yes.
bool isYes(const QString& text);

// The class of a participant: the first "[Klassen]" block of the sex and age, mapped by the
// competition's "[Altersklassenmapping]" block. None when no block fits.
std::optional<QString> classFor(
    const QStringList& eventLines, int year4, int sex, const QString& competition, int currentYear);

// The row checks of the import grid against one event. Built once per check run: it reads the
// event's start numbers, competitions and scorings once, so every row costs the same whatever
// the size of the event.
class RowChecks {
public:
    RowChecks(const QStringList& eventLines, int currentYear);

    // Checks rows [first, last] (0-based indexes into grid.rows, inclusive), normalises their cells
    // and marks each checked cell; true when a checked cell is faulty. Start numbers are compared
    // with every row of the grid.
    bool check(ImportGrid& grid, int first, int last) const;
    bool checkAll(ImportGrid& grid) const
    {
        return grid.rows.isEmpty() ? false : check(grid, 0, static_cast<int>(grid.rows.size()) - 1);
    }

private:
    void checkRow(ImportGrid& grid, int row, const QHash<int, QList<int>>& numbers) const;
    bool scoringApplies(const QString& heading, const QString& competition, const QString& ageClass) const;

    const QStringList& m_lines;
    int m_currentYear;
    QSet<int> m_eventNumbers;
    QHash<QString, QStringList> m_competitions; // name -> admitted classes
    QHash<QString, QStringList> m_scoringClasses; // heading "[id]" -> class list
    QHash<QString, QStringList> m_teamClasses; // competition -> team-class lines
    // Classes found so far by sex, age and competition: a file repeats few of these.
    mutable QHash<QString, std::optional<QString>> m_classes;
};

// Messages of the checks.
namespace checkmessages {
    inline const QString NameLeer = QStringLiteral("Das Feld \"Name\" darf nicht leer sein.");
    inline const QString Laenge40 = QStringLiteral("Eintrag darf nicht länger als 40 Zeichen sein.");
    inline const QString Geburtsjahr = QStringLiteral("Das Geburtsjahr konnte nicht zweifelsfrei ermittelt werden.");
    inline const QString KeinGeschlecht = QStringLiteral("Es ist kein Geschlecht für den Teilnehmer angegeben.");
    inline const QString Geschlecht = QStringLiteral("Kann das Geschlecht des Teilnehmers nicht ermitteln.");
    inline const QString KeineAk
        = QStringLiteral("Der eingetragene Geburtsjahrgang konnte keiner gültigen AK zugeordnet werden.");
    inline const QString StreckeFehlt
        = QStringLiteral("Die angegebene Strecke ist in dieser Veranstaltung nicht angelegt.");
    inline const QString StreckeAk
        = QStringLiteral("Die angegebene Strecke ist für die Altersklasse des Teilnehmers nicht ausgeschrieben.");
    inline const QString Strecke30 = QStringLiteral("Die Disziplinbezeichnung darf nicht länger als 30 Zeichen sein.");
    inline const QString Startgeld = QStringLiteral("Das Startgeld konnte nicht korrekt bestimmt werden.");
    inline const QString StnrZahl = QStringLiteral("Die Startnummer darf nur als Zahlenwert vorliegen.");
    inline const QString StnrKlein = QStringLiteral("Die Startnummer darf nicht kleiner als '1' sein.");
    inline const QString StnrDoppelt = QStringLiteral("Die Startnummer darf nicht mehrfach vergeben werden.");
    inline const QString StnrVergeben
        = QStringLiteral("Diese Startnummer ist in der aktuellen Veranstaltung bereits vergeben.");
    inline const QString Plz = QStringLiteral("Die Postleitzahl darf nicht länger als 5 Zeichen sein.");
    inline const QString Ort = QStringLiteral("Der Wohnort darf nicht länger als 40 Zeichen sein.");
    inline const QString Strasse
        = QStringLiteral("Die Angabe von Straße und Hausnummer darf nicht länger als 40 Zeichen sein.");
    inline const QString Telefon
        = QStringLiteral("Die Angabe der Telefonnummer darf nicht länger als 40 Zeichen sein.");
    inline const QString Lkz = QStringLiteral("Die Angabe des Länderkürzels darf nicht länger als 3 Zeichen sein.");
    inline const QString Bundesland = QStringLiteral("Das Bundesland konnte nicht eindeutig identifiziert werden.");
    inline const QString KeinBundesland = QStringLiteral("Es ist kein Bundesland angegeben.");
    inline const QString SwKeineAk = QStringLiteral(
        "Es konnte keine AK ermittelt werden, deshalb ist eine Überprüfung der Sonderwertung nicht möglich.");
    inline const QString SwStrecke = QStringLiteral("Die eingetragene Strecke ist in diesem Wettkampf nicht angelegt.");
    inline const QString SwAk
        = QStringLiteral("Die AK des Läufers ist für diese Sonderwertung im Wettkampf nicht angelegt.");
    inline const QString SwZuViele = QStringLiteral(
        "Die gewählten Sonderwertungen sind zusammen länger als die 36 Zeichen, die eine Anmeldung tragen kann.");
} // namespace checkmessages

} // namespace velocan::registrationimport
