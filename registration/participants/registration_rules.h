#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace velocan {

// How the registration windows derive a participant's birth year, age, class, sex and open
// special scorings from what the operator typed and from the event's lines. Nothing here keeps
// state: every call reads the lines it is given, so the caller passes the event file as it was
// last (re)loaded. "Today" is always passed in.
namespace registrationrules {

    // A start number has at most this many digits: the largest the server gives or takes is
    // 9,999,999.
    inline constexpr int kStartnummerDigits = 7;
    // The number in a typed start number box; none for an empty text, a text that is no number,
    // and a number outside 1 to 9,999,999.
    std::optional<int> typedStartnummer(const QString& typed);
    // The message for a start number that typedStartnummer refuses.
    QString invalidStartnummerText(const QString& typed);

    // How a two-digit year becomes four digits.
    enum class YearPivot {
        // Entry and correction windows: yy above (current year - 2000) is 19yy, otherwise 20yy,
        // so a child born this year or in any year up to it keeps its century.
        CurrentYear,
        // Registration import: yy below (current year - 2000) is 20yy, otherwise 19yy.
        Import,
    };
    // The year boxes take a year of birth as two digits, or written whole. Whether a typed text is
    // such a year: one or two digits (widened by the pivot) or four digits from 1000 on (that very
    // year); also no number at all (no year) or a negative one (kept as it is). Three digits, five
    // or more, or four beginning with "0" are none: cut to two digits or widened they would give
    // another year, so the windows refuse them with invalidYearText.
    bool isYearText(QStringView typed);
    // The message for a year that isYearText refuses; what was typed stays in the box.
    QString invalidYearText(const QString& typed);
    // The typed year as four digits: one or two digits by the pivot, four digits as they are; -1
    // when the text is no number or no year (isYearText); a negative number stays as it is.
    int fourDigitYear(QStringView typed, YearPivot pivot, int currentYear);
    // The two digits the year box shows for a stored year: 2000 to 2099 minus 2000, 1901 to 1999
    // minus 1900, always two digits ("05", "00"); empty for -1 (no year); any other number as it
    // is, since two digits could not give it back.
    QString twoDigitYear(int year4);
    // What a year box shows for a stored year: its two digits where the windows' pivot
    // (CurrentYear) gives that year back from them, else the whole year, so that a participant
    // corrected without touching the year keeps it (born 1925: "1925" in 2026, not "25", which
    // is 2025). Empty for -1.
    QString yearBoxText(int year4, int currentYear);
    // A year of birth as stored (the event file's year field, the starter table's "gebjahr"): four
    // digits, or two where an earlier version left two, read as the year boxes read what is typed
    // (fourDigitYear, CurrentYear; birthyear::fromStored, which the starter table's look-up of a
    // person shares); -1 when it holds no year. Every reader of a stored year goes through here,
    // and the starter window stores what this gives for the year typed there.
    int storedYear(QStringView stored, int currentYear);
    // Age in whole calendar years; the day of birth plays no part.
    inline int age(int year4, int currentYear) { return currentYear - year4; }

    // The first "[Klassen]" block whose sex (0 female, 1 male) matches and whose minimum <= age <=
    // maximum; none when no block fits. Blocks whose bounds are no numbers are passed over.
    std::optional<QString> classForSexAndAge(const QStringList& lines, int sex, int age);
    // The class as the competition names it: the new class of the competition's mapping line that
    // lists `ageClass` (whole names compared); the class itself without such a line or mapping.
    QString mappedClass(const QStringList& lines, const QString& competition, const QString& ageClass);
    // The classes the competition's block admits, in file order; empty for an unknown competition.
    QStringList admittedClasses(const QStringList& lines, const QString& competition);

    // The sex of a stored participant of `competition` with class `ageClass`: from the mapping
    // block when the competition has one (the line whose new class is `ageClass`), else from the
    // "[Klassen]" block of that name. -1 when it cannot be derived.
    int storedParticipantSex(const QStringList& lines, const QString& competition, const QString& ageClass);

    // The check of a class chosen by hand against the typed year.
    enum class HandClassCheck { Valid, NotAClass, OutsideAges };
    HandClassCheck checkHandChosenClass(const QStringList& lines, const QString& ageClass, int age);

    // One entry of the special scorings a registration window lists, in file order, with the
    // "all" entry (id 0, "Alle gültigen Sonderwertungen") in front when there are two or more.
    // A block whose id line holds no number is not listed: no participant line could mark it.
    struct SpecialScoringChoice {
        int id = 0; // 0 for the "all" entry
        QString name;
        QStringList competitions;
        bool isAll() const { return id == 0; }
        bool operator==(const SpecialScoringChoice&) const = default;
    };
    inline const QString kAllScorings = QStringLiteral("Alle gültigen Sonderwertungen");
    QList<SpecialScoringChoice> Sonderwertungsliste(const QStringList& lines);
    // Which entries are open to a participant of `competition` and `ageClass` (one flag per entry
    // of `choices`): an individual scoring (id below 1000) when it names the competition and its
    // class line lists the class; a team scoring (id above 1000) when it names the competition and
    // lists a team class of that competition whose member classes hold the class; 1000 never.
    // Names are compared whole. The "all" entry is open when any other entry is.
    QList<bool> openScorings(const QStringList& lines, const QList<SpecialScoringChoice>& choices,
        const QString& competition, const QString& ageClass);
    // The special-scoring field of a request: "[id]$" per id in the order given (id 0 skipped).
    QString scoringField(const QList<int>& ids);
    // The ids the special-scoring field of a participant line marks that are scorings of the event.
    QList<int> markedScorings(const QStringList& lines, QStringView field);

    // Texts a registration field cannot hold: the event file separates fields by ';' and lines by
    // line ends (CR or LF), and keeps only Windows-1252 characters. Empty when `text` may be
    // stored, else the German reason naming `label` (and the characters the file cannot keep).
    QString checkFieldText(const QString& label, const QString& text);

    // The name as the windows tidy it on leaving the box: blanks trimmed at both ends, the first
    // character upper-cased unless the name begins with "von ", "van " or "de ".
    QString tidyFamilyName(const QString& text);
    // Blanks trimmed, first character upper-cased (first names and clubs).
    QString tidyName(const QString& text);

} // namespace registrationrules
} // namespace velocan
