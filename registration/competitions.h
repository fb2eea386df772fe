#pragma once

#include "registration/edit_result.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace velocan {

// The attributes of one competition block, as the editor and the competition dialog exchange them.
struct CompetitionAttributes {
    QString BearbeiteterWettbewerb;
    int Erfassungsmaske = -1;
    int Rundenmodus = 0;
    int Rundenzahl = 0;
    QString Startzeit = QStringLiteral("00:00");
    int Staffelgroesse = 0;
    int Zwischenzeitenzahl = 0;
    bool Zwischenzeitnahme = false;
    int Nettomodus = 0;
    QString Einzelstrecken; // each leg name followed by ';'
    bool operator==(const CompetitionAttributes&) const = default;
};

// What the competition dialog holds when "&OK" is pressed.
struct CompetitionInput {
    QString name;
    QString startTime = QStringLiteral("00:00");
    int captureMask = -1; // -1: none chosen
    bool splitTiming = false;
    QString splitCount = QStringLiteral("0");
    QStringList legNames; // the five leg-name fields in order (missing ones count as empty)
    bool netGrossAndNet = false; // "Nettozeitnahme / Auswertung Brutto/Netto"
    bool netOnly = false; // "Nettozeitnahme / Auswertung nur Netto"
    bool lapsAdditional = false;
    QString lapsAdditionalCount = QStringLiteral("0");
    bool lapsExclusive = false;
    QString lapsExclusiveCount = QStringLiteral("0");
    bool relay = false;
    QString relaySize = QStringLiteral("0");
};

// Result of the dialog's checks: every failed check (the dialog shows each, the last focus wins)
// and, when none failed, the attributes to store.
struct CompetitionInputCheck {
    QList<EditResult> refusals;
    CompetitionAttributes attributes;
    bool ok() const { return refusals.isEmpty(); }
};

// The competitions of the editor's working copy: reading blocks (also the older short forms),
// creating, changing with renaming everywhere, deleting, and the admitted classes.
class Competitions {
public:
    static constexpr int MaxNameLength = 30;

    explicit Competitions(QStringList& veranstaltungsdaten);

    QStringList names() const;
    // Empty when the competition does not exist or its capture mask is no number.
    std::optional<CompetitionAttributes> read(const QString& name) const;
    QStringList admittedClasses(const QString& name) const;
    // True when a team scoring exists for the competition (the "MW" column shows "  x").
    bool hasTeamScoring(const QString& name) const;

    // Line 2 and line 3 of a block as the editor writes them.
    static QString attributeLine(const CompetitionAttributes& a);
    static QString splitLine(const CompetitionAttributes& a);

    // Questions the window asks before the actions that need a confirmation.
    static QString renameQuestion();
    static QString removeQuestion();

    static CompetitionInputCheck checkInput(const CompetitionInput& input);

    // Appends the number-range line and the block. Refuses a name that is taken or cannot be stored.
    EditResult create(const CompetitionAttributes& attributes);
    // True when changing `oldName` to `newName` needs the question about registered participants.
    bool renameNeedsConfirmation(const QString& oldName, const QString& newName) const;
    // Writes the attributes and renames the competition everywhere; the message on success is the
    // notice to show.
    EditResult change(const QString& oldName, const CompetitionAttributes& attributes);
    // The participant guard of "L&öschen" (after the confirmation); remove() checks it again.
    EditResult checkRemove(const QString& name) const;
    EditResult remove(const QString& name);

    // Admits the selected standard classes in the order of "[Klassen]"; `index` is how many were added.
    EditResult admitClasses(const QString& competition, const QStringList& selectedClasses);
    // Withdraws an admitted class, also from the competition's team-class lines.
    EditResult withdrawClass(const QString& competition, const QString& ageClass);
    // Moves an admitted class one place up (-1) or down (+1); `index` is its new position.
    EditResult moveClass(const QString& competition, const QString& ageClass, int direction);

private:
    int blockStart(const QString& name) const;
    int blockEnd(int start) const;
    // Success, `index` the block's first line, when the copy holds the block of `name` whole: its
    // name, attribute and split lines, the admitted classes and its terminator. A block cut off
    // before its terminator, or shorter than its three lines, has no place where a line could go:
    // its refusal (eventlines::damagedBlockMessage).
    EditResult wholeBlock(const QString& name) const;

    QStringList& m_lines;
};

} // namespace velocan
