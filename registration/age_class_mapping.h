#pragma once

#include "registration/edit_result.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace velocan {

class EventDocument;

// One class line of a mapping block: "<new class>;<sex>;<standard class>;<standard class>;...;".
struct MappingClassLine {
    QString newClass;
    QString sex; // "1" male, "0" female
    QStringList standardClasses;

    static MappingClassLine parse(QStringView line);
    QString line() const;
    // "<class>;<sex>;<class>;": a standard class that the mapping keeps as it is.
    bool isIdentity() const;
    bool lists(const QString& standardClass) const { return standardClasses.contains(standardClass); }
};

// What the mapping dialog hands back after "&OK": `Mappingzeilen` (line 0 the competition, then the
// class lines; empty when the competition keeps no mapping) and the standard classes that are in
// no merged class, each entry "<sex>;<class>".
struct AgeClassMappingResult {
    QStringList Mappingzeilen;
    QStringList FreieStandardklassen;
};

// What applying a mapping leaves to the user: the participant lines whose class could not be
// recomputed (`OffeneZuordnungen`, unchanged in the copy) and the new classes to choose from.
struct MappingApplication {
    EditResult status;
    QStringList OffeneZuordnungen;
    QStringList newClasses;
};

// The age-class mappings of the editor's working copy, section "[Altersklassenmapping]": one block
// per competition that merges standard classes of "[Klassen]" into scoring classes, made of the
// competition name, one class line per new class (male lines before female ones) and "[------]".
// Reading the blocks, the registration rule, applying a dialog's result to the whole copy and the
// hand assignment of participants afterwards.
class AgeClassMappings {
public:
    explicit AgeClassMappings(QStringList& veranstaltungsdaten);

    // The competitions that have a block, in section order.
    QStringList competitions() const;
    // The competition line and the class lines of its block, without the terminator; empty when
    // the competition has no block.
    static QStringList block(const QStringList& lines, const QString& competition);
    QStringList block(const QString& competition) const { return block(m_lines, competition); }
    QList<MappingClassLine> classLines(const QString& competition) const;
    // The registration rule: the new class of the first class line that lists `ageClass`; the
    // class itself when the competition has no block or no line lists it.
    QString mappedClass(const QString& competition, const QString& ageClass) const;

    // "Altersklassenma&pping" is refused for a competition with a team scoring.
    EditResult checkOpen(const QString& competition) const;

    // Applies the dialog's result for `competition`: writes (replaces, removes or appends) its
    // block, makes the new classes its admitted classes, translates the class lines of its special
    // scorings, and gives each of its participants the class of the new mapping. The event year is
    // that of header line 5, else that of `today`. A participant keeps the class and is listed for
    // hand assignment when it cannot be recomputed: no birth year while the competition had a
    // mapping before, or no class of the new mapping that fits. A refusal changes nothing.
    MappingApplication apply(const QString& competition, const AgeClassMappingResult& result, const QDate& today);

    // Hand assignment: field 7 of the participant line with this start number becomes `ageClass`;
    // false when no participant has the number.
    bool assignClass(const QString& startNumber, const QString& ageClass);

    // For the save's merge: a participant line as the mapping of `after` places it when the block
    // of its competition differs between `before` and `after` (the line itself when it does not).
    // A participant that cannot be placed anew keeps its class while the competition of `after`
    // still admits it; otherwise there is no value.
    static std::optional<QString> remapParticipant(
        const QStringList& before, const QStringList& after, const QString& line, const QDate& today);

    static QString teamScoringMessage();
    static QString openAssignmentsMessage();
    static QString unassignedQuestion();

private:
    QStringList& m_lines;
};

// The mapping dialog's working lists for one competition, read from the working copy when the
// dialog opens; nothing reaches the copy before the result is applied. `Mappingzeilen` holds the
// competition line and the class lines being edited (kept classes are not among them: they are
// free standard classes until "&OK" writes them as identity lines again), `FreieStandardklassen`
// the admitted standard classes in no class line ("<sex>;<class>"), `Klassenreihenfolge` the
// classes of "[Klassen]" in section order.
class AgeClassMappingDraft {
public:
    static constexpr int Weiblich = 0;
    static constexpr int Maennlich = 1;
    static constexpr int KeinGeschlecht = -1;

    AgeClassMappingDraft(const QStringList& veranstaltungsdaten, const QString& competition);

    const QString& competition() const { return m_competition; }
    const QStringList& Mappingzeilen() const { return m_mappingzeilen; }
    const QStringList& FreieStandardklassen() const { return m_freieStandardklassen; }
    const QStringList& Klassenreihenfolge() const { return m_klassenreihenfolge; }

    // The new classes in line order, as the dialog lists them when it opens.
    QStringList newClasses() const;
    // The class line of a new class; no value when there is none.
    std::optional<MappingClassLine> classLine(const QString& newClass) const;
    // The free standard classes of a sex (all of them for KeinGeschlecht), in list order.
    QStringList freeClasses(int sex) const;

    // "Hinzufügen >>>": a new class without standard classes; a male one goes before the female
    // lines. Refuses a name that is taken in this block or cannot be stored.
    EditResult createClass(const QString& name, int sex);
    // ">>": the free classes join the new class, in the given order.
    void addStandardClasses(const QString& newClass, const QStringList& classes);
    // "<<": the classes leave their class line and return to the free ones in "[Klassen]" order.
    void removeStandardClasses(const QStringList& classes);
    // "AK komplett löschen": all standard classes of the new class return, its line goes.
    void deleteClass(const QString& newClass);

    // "&OK": true when standard classes are left that no new class takes; the dialog then asks
    // whether to keep them.
    bool hasFreeClasses() const { return !m_freieStandardklassen.isEmpty(); }
    // The result without the class lines that list no standard class, and, with `keepFree`,
    // identity lines for the free classes. Without `keepFree` there must be no free class.
    AgeClassMappingResult result(bool keepFree) const;

    static QString duplicateMessage();
    static QString noFreeClassMessage(int sex);
    static QString removeAllQuestion();
    static QString keepFreeQuestion();

private:
    int lineOf(const QString& newClass) const;
    // Inserts a class line into `lines` (line 0 the competition): male before the first female line.
    static void insertClassLine(QStringList& lines, const QString& line, const QString& sex);

    QString m_competition;
    QStringList m_mappingzeilen;
    QStringList m_freieStandardklassen;
    QStringList m_klassenreihenfolge;
};

// Participants the editor deletes from its working copy. Their lines go at once; their relay
// runners (relay file) and time records (results file) only when a save has written the copy, so
// that giving up the copy loses nothing.
namespace removedparticipants {

    // Deletes the participant lines with these start numbers from the copy; returns the numbers of
    // the lines deleted.
    QList<int> removeLines(QStringList& lines, const QStringList& startNumbers);

    // After a save that wrote the copy and reloaded `document` from the file: removes the relay
    // runners and the time records of each start number that the event no longer has (a
    // participant the server kept or added under the number keeps them). The runner lines go
    // through the document's save, the records by rewriting the results file; each write is atomic
    // and comes after the event file, so that an interruption leaves runners or records without a
    // participant, never a participant without them. Returns the German error text, empty when
    // all went well.
    QString purge(EventDocument& document, const QSet<int>& startNumbers);

} // namespace removedparticipants

} // namespace velocan
