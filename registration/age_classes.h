#pragma once

#include "registration/age_class_file.h"
#include "registration/edit_result.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace velocan {

// One four-line block of "[Klassen]", as it stands in the file.
struct AgeClassBlock {
    QString Bezeichnung;
    QString Mindestalter;
    QString Hoechstalter;
    QString Geschlecht; // "1" male, "0" female
};

// The two class schemes of the national athletics federation offered by the scheme dialog.
enum class FederationScheme { Complete, Shortened };

struct FederationSchemeRow {
    QString male;
    QString female;
    int minAge = 0;
    int maxAge = 0;
};

// Outcome of appending scheme classes: how many were appended and the refusal of each skipped one.
struct SchemeAppendResult {
    int appended = 0;
    QStringList messages;
};

// The age classes of the editor's working copy: listing, adding in order, deleting and renaming
// with their guards, the federation schemes, and export and import of age-class files.
class AgeClasses {
public:
    // Sex values as the sex choice gives them.
    static constexpr int Weiblich = 0;
    static constexpr int Maennlich = 1;
    static constexpr int KeinGeschlecht = -1;

    explicit AgeClasses(QStringList& veranstaltungsdaten);

    QList<AgeClassBlock> blocks() const;
    QStringList names() const;
    int indexOf(const QString& name) const;

    // The checks of "&Hinzufügen" in their order, then the ordered insertion; `index` of a success
    // is the new class's position in the list.
    EditResult add(const QString& name, const QString& minAge, const QString& maxAge, int sex);

    // The guards of "&Löschen" (before the confirmation); remove() checks them again. `index` of a
    // successful removal is the entry to select afterwards (-1 when the list is empty).
    EditResult checkRemove(const QString& name) const;
    EditResult remove(const QString& name);

    // "&OK" of the rename dialog; rename() checks it again, rewrites every reference and returns
    // the confirmation text as its message.
    EditResult checkRename(const QString& oldName, const QString& newName) const;
    EditResult rename(const QString& oldName, const QString& newName);

    // Questions the window asks before removing and renaming.
    static QString removeQuestion();
    static QString renameQuestion();

    static const QList<FederationSchemeRow>& scheme(FederationScheme which);
    // Appends the selected rows (male list first, then female), each checked against the classes
    // of its sex including those appended before it.
    SchemeAppendResult appendScheme(FederationScheme which, const QList<int>& maleRows, const QList<int>& femaleRows);

    // Export: refuses an empty list or a stored age that is not a number.
    EditResult exportFile(const QString& path) const;
    // Before the import's file dialog. Refused when the event already has participants (in the
    // main window's `wettkampfdatei` or the working copy) while classes exist; otherwise a success
    // whose message, when not empty, is the question to confirm (what the import removes).
    EditResult checkImport(const QStringList& wettkampfdatei) const;
    // Reads the whole file first and refuses it (changing nothing) when it cannot be read or a
    // name cannot be stored; then removes what checkImport announced and appends the records.
    EditResult importFile(const QString& path);

private:
    QList<int> blockLines() const;
    QStringList importRemovals() const;

    QStringList& m_lines;
};

} // namespace velocan
