#pragma once

#include "registration/edit_result.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace velocan {

// One class line of a fee group: the class and its rate texts as stored.
struct FeeClassRate {
    QString klasse;
    QString rate1;
    QString rate2; // empty when the line carries one rate
    bool hasRate2 = false;
};

// One `Startgeldgruppe`.
struct FeeGroup {
    int number = 0;
    QString scopeLine; // "alle Strecken;alle AK;", "alle Strecken;", "<competition>;alle AK;" or "<competition>;"
    QList<FeeClassRate> classes;

    bool allCompetitions() const;
    bool allClasses() const;
    QString competition() const; // empty for "alle Strecken"
    // The scope as the window's label shows it: each ';' replaced by a blank.
    QString scopeText() const;
};

// The two scope boxes of the fee-rate window.
struct FeeScope {
    bool perClass = false; // "&altersklassenabhängiges Startgeld"
    bool perCompetition = false; // "&disziplinabhängiges Startgeld"
    QString competition;
};

// What the fee-rate window leaves to the editor when it closes.
struct FeeRatesCloseState {
    bool StartgeldverwaltungEin = false;
    int SaetzeProGruppe = 1;
};

// "[Startgeldsaetze]" of the editor's working copy: the fee groups with their checks, the preset
// rate, and the rate lookup of the registration windows.
class FeeRates {
public:
    explicit FeeRates(QStringList& veranstaltungsdaten);

    bool hasGroups() const;
    QList<FeeGroup> groups() const;
    // The scope kind all groups share, fixed by the first group; empty while there is none.
    std::optional<FeeScope> lockedScope() const;
    // `SaetzeProGruppe`: 2 when the first class line of the first group carries a second rate.
    int ratesPerGroup() const;
    // The classes the window offers: for all competitions every class of "[Klassen]" in no group;
    // for one competition its admitted classes that are in no group of that competition.
    QStringList availableClasses(const FeeScope& scope) const;

    // "&Startgeldsatz hinzufügen  >>>": `classes` are the selected classes (per class) or the whole
    // list (all classes); the rates are the texts of the two rate boxes. `index` = the group number.
    EditResult addGroup(const FeeScope& scope, const QStringList& classes, const QString& rate1, const QString& rate2);
    // "&Bereich löschen": removes a group and renumbers the ones behind it; removing the last group
    // empties the section and switches fee administration off in header line 10.
    EditResult removeGroup(int number);
    // "&Eintrag löschen": removes one class line; the only class of the last group takes its group along.
    EditResult removeEntry(int number, const QString& klasse);
    // Closing the window: header line 10 follows whether groups exist.
    FeeRatesCloseState close();

    // `VoreingestellterSatz`, the first line of the section; empty while there is no group.
    QString presetRate() const;
    // The preset-rate field of the editor, "1" or "2", bounded by `saetzeProGruppe`.
    EditResult setPresetRate(const QString& text, int saetzeProGruppe);

    // The rate lookup of the registration windows on the event file in memory: empty when the event
    // has no fee groups (the fee box keeps its text), else the rate found or the empty box text.
    static std::optional<QString> lookupRate(
        const QStringList& wettkampfdatei, const QString& ageClass, const QString& competition);

private:
    QStringList& m_lines;
};

} // namespace velocan
