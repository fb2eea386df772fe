/*
 * Maintains the age classes of the editor's working copy, section "[Klassen]", where each class is
 * a four-line block: name, minimum age, maximum age and sex ("1" male, "0" female). AgeClasses
 * holds a reference to the copy's lines and finds the block starts anew on each call, so every
 * step sees the lines as earlier edits left them. Adding, removing and renaming run their checks
 * before touching the lines, and a refusal leaves the copy unchanged. The fixed federation
 * schemes, the age-class file export and the import fill or read the same blocks. Each edit
 * returns an EditResult that carries a refusal text with a focus field, or a position or count for
 * the dialog.
 */
#include "registration/age_classes.h"
#include "core/digits.h"

#include "core/event_lines.h"
#include "registration/definition_references.h"
#include "registration/event_definition.h"

#include "core/text_file.h"

#include <optional>

namespace velocan {

namespace el = eventlines;

namespace {

    // Inclusive at both ends, e.g. within(20, 20, 29) and within(29, 20, 29) are both true.
    bool within(int value, int low, int high) { return low <= value && value <= high; }

    // Follows the age number in the first two overlap messages of appendScheme.
    const QString kSchemeEnding = QStringLiteral(" Jahren angelegt wurde. Eine weitere Altersklasse kann dafür "
                                                 "deshalb nicht angelegt werden.");
} // namespace

// Only a reference is kept, so the list must outlive this object, and every edit lands directly in
// the caller's lines.
AgeClasses::AgeClasses(QStringList& veranstaltungsdaten)
    : m_lines(veranstaltungsdaten)
{
}

// The first line index of each four-line block in "[Klassen]", in section order; recomputed on
// every call so that indices stay correct after earlier inserts or removals.
QList<int> AgeClasses::blockLines() const
{
    QList<int> starts;
    for (const el::Block& b : el::fixedBlocks(el::section(m_lines, el::Klassen), el::AgeClassBlockSize))
        starts.append(b.first);
    return starts;
}

QList<AgeClassBlock> AgeClasses::blocks() const
{
    QList<AgeClassBlock> result;
    for (int i : blockLines())
        result.append({ m_lines.at(i), m_lines.at(i + 1), m_lines.at(i + 2), m_lines.at(i + 3) });
    return result;
}

QStringList AgeClasses::names() const
{
    QStringList result;
    for (int i : blockLines())
        result.append(m_lines.at(i));
    return result;
}

// Position among the names in block order, -1 when absent; remove and rename use it as an index
// into blockLines, which has the same order.
int AgeClasses::indexOf(const QString& name) const { return static_cast<int>(names().indexOf(name)); }

// Checks run in a fixed order (section, sex, ages, range, overlap, name, duplicate), and the first
// failure returns before any line is changed.
EditResult AgeClasses::add(const QString& name, const QString& minAge, const QString& maxAge, int sex)
{
    // A class is inserted relative to the section; without it there is no place for one.
    const el::Section s = el::section(m_lines, el::Klassen);
    if (!s.valid())
        return EditResult::refused(el::damagedSectionMessage(el::Klassen));
    if (sex != Weiblich && sex != Maennlich)
        return EditResult::refused(
            QStringLiteral("Es wurde kein Geschlecht für diese Altersklasse eingegeben."), EditFocus::Sex);
    const auto low = toIntOrNone(minAge);
    if (!low)
        return EditResult::refused(
            QStringLiteral("Es wurde kein Mindestalter für diese Altersklasse eingegeben."), EditFocus::MinAge);
    const auto high = toIntOrNone(maxAge);
    if (!high)
        return EditResult::refused(
            QStringLiteral("Es wurde kein Höchstalter für diese Altersklasse eingegeben."), EditFocus::MaxAge);
    if (*high < *low)
        return EditResult::refused(
            QStringLiteral("Das Höchstalter für diese Altersklasse liegt unter dem Mindestalter"), EditFocus::MinAge);

    const QList<int> starts = blockLines();
    struct Parsed {
        int line;
        int low;
        int high;
        int sex;
    };
    QList<Parsed> parsed;
    // Every existing block must parse fully; a single non-numeric age or sex refuses the whole add
    // with the read error, while appendScheme skips such blocks instead.
    for (int i : starts) {
        const auto bLow = toIntOrNone(m_lines.at(i + 1));
        const auto bHigh = toIntOrNone(m_lines.at(i + 2));
        const auto bSex = toIntOrNone(m_lines.at(i + 3));
        if (!bLow || !bHigh || !bSex)
            return EditResult::refused(EventDefinition::readErrorMessage());
        parsed.append({ i, *bLow, *bHigh, *bSex });
    }
    // Overlap is checked only against classes of the same sex. With a male 20-29 class, a new male
    // 25-34 fails the first check, 15-22 fails the second, and 15-35 passes both endpoint checks
    // but encloses the existing range and fails the third; 18-19 passes.
    for (const Parsed& b : parsed) {
        if (b.sex != sex)
            continue;
        if (within(*low, b.low, b.high))
            return EditResult::refused(
                QStringLiteral("Für das angegebene Mindestalter wurde bereits eine Altersklasse angelegt."),
                EditFocus::MinAge);
        if (within(*high, b.low, b.high))
            return EditResult::refused(
                QStringLiteral("Für das angegebene Höchststalter wurde bereits eine Altersklasse angelegt."),
                EditFocus::MaxAge);
        if (within(b.low, *low, *high) && within(b.high, *low, *high))
            return EditResult::refused(QStringLiteral("Für den angegebenen Altersbereich wurde bereits mindestens "
                                                      "eine Altersklasse angelegt."),
                EditFocus::MaxAge);
    }
    const QString problem = el::checkName(name);
    if (!problem.isEmpty())
        return EditResult::refused(problem, EditFocus::Name);
    if (names().contains(name))
        return EditResult::refused(
            QStringLiteral("Eine Altersklasse mit dieser Bezeichnugn wurde bereits angelegt."), EditFocus::Name);

    // Men before women, each sex ascending by highest age.
    int insertAt = s.end;
    int position = static_cast<int>(parsed.size());
    for (int k = 0; k < parsed.size(); ++k) {
        const Parsed& b = parsed.at(k);
        if ((b.sex == sex && b.high > *high) || (b.sex == Weiblich && sex == Maennlich)) {
            insertAt = b.line;
            position = k;
            break;
        }
    }
    // The entered age texts are stored, not the parsed numbers; only the sex is normalised to "1"
    // or "0".
    const QStringList block = { name, minAge, maxAge, sex == Maennlich ? QStringLiteral("1") : QStringLiteral("0") };
    // Consecutive indices keep the four lines in block order.
    for (int k = 0; k < block.size(); ++k)
        m_lines.insert(insertAt + k, block.at(k));
    return EditResult::success({}, position);
}

// A class is refused for removal when it is unknown, when any competition block lists it in the
// lines after its first three, or when a participant is in it.
EditResult AgeClasses::checkRemove(const QString& name) const
{
    if (name.isEmpty() || indexOf(name) < 0)
        return EditResult::refused(QStringLiteral("Bitte markieren Sie die Altersklasse, die Sie löschen möchten."));
    for (const el::Block& b : el::blocks(m_lines, el::section(m_lines, el::Wettbewerbe), el::WettbewerbEnde)) {
        for (int i = b.first + 3; i < b.last; ++i) {
            if (m_lines.at(i) == name)
                return EditResult::refused(
                    QStringLiteral("Sie können die ausgewählte Altersklasse nicht löschen, da "
                                   "für diese Altersklasse schon Wettbewerbe ausgewählt wurden."));
        }
    }
    if (definitionreferences::hasParticipantInClass(m_lines, name))
        return EditResult::refused(QStringLiteral(
            "Sie können die ausgewählte Altersklasse nicht löschen, da bereits Teilnehmer dafür eingegeben wurden. "
            "Diese Teilnehmer müssen zuerst gelöscht oder einer anderen Altersklasse zugeordnet werden."));
    return EditResult::success();
}

EditResult AgeClasses::remove(const QString& name)
{
    EditResult check = checkRemove(name);
    if (!check)
        return check;
    const int position = indexOf(name);
    // The block is removed whole, four lines from its start, so the following blocks stay aligned.
    m_lines.remove(blockLines().at(position), 4);
    const int remaining = static_cast<int>(blockLines().size());
    // The class to select next is the previous one, or the first when the first was removed, and
    // -1 when none remain; removing index 2 of three gives 1, and removing index 0 gives 0.
    return EditResult::success({}, remaining == 0 ? -1 : qMax(position - 1, 0));
}

// The new name must pass the name check and must not appear as a class name or as field 1 of any
// mapping class line.
EditResult AgeClasses::checkRename(const QString& oldName, const QString& newName) const
{
    if (oldName.isEmpty() || indexOf(oldName) < 0)
        return EditResult::refused(QStringLiteral("Bitte markieren Sie die Altersklasse, die Sie umbenennen möchten."));
    const QString problem = el::checkName(newName);
    if (!problem.isEmpty())
        return EditResult::refused(problem, EditFocus::Name);
    bool merged = false;
    for (const el::Block& b : el::blocks(m_lines, el::section(m_lines, el::Altersklassenmapping), el::MappingEnde)) {
        // Starting after b.first skips the competition line of each mapping block.
        for (int i = b.first + 1; i < b.last; ++i)
            merged = merged || el::field(m_lines.at(i), 1) == newName;
    }
    // The message names the list that holds the name, and the mapping lines are checked first.
    if (merged || names().contains(newName))
        return EditResult::refused(QStringLiteral("Die gewählte Bezeichnung ist bereits in den")
                + (merged ? QStringLiteral(" zusammengefassten Altersklassen ")
                          : QStringLiteral(" Altersklassendefinitionen "))
                + QStringLiteral("vergeben.\nBitte geben Sie eine andere Bezeichnung an!"),
            EditFocus::Name);
    return EditResult::success();
}

EditResult AgeClasses::rename(const QString& oldName, const QString& newName)
{
    EditResult check = checkRename(oldName, newName);
    if (!check)
        return check;
    // The name is changed in place and the block order stays the same, so the position taken
    // before the change is still the class's position afterwards.
    const int position = indexOf(oldName);
    m_lines[blockLines().at(position)] = newName;
    // The references elsewhere in the copy follow the header line, so that competitions and
    // participants keep pointing at the class.
    definitionreferences::renameAgeClass(m_lines, oldName, newName);
    return EditResult::success(QStringLiteral("Die Altersklasse '") + oldName + QStringLiteral("' wurde in '") + newName
            + QStringLiteral("' umbenannt."),
        position);
}

QString AgeClasses::removeQuestion()
{
    return QStringLiteral("Möchten Sie die ausgewählte Altersklasse wirklich löschen?");
}

QString AgeClasses::renameQuestion()
{
    return QStringLiteral("Möchten Sie die markierte Altersklasse wirklich umbenennen?");
}

// Both tables are built once, on the first call. Complete has 3-6, single years 7-15, U18 16-17,
// U20 18-19, HK 20-29 and five-year classes from 30 up to 85-89. Shortened has two-year youth
// classes up to U20, HK, and ten-year classes from 30 up to 80-89. Row indices are what
// appendScheme receives.
const QList<FederationSchemeRow>& AgeClasses::scheme(FederationScheme which)
{
    static const QList<FederationSchemeRow> complete = [] {
        QList<FederationSchemeRow> rows;
        rows.append({ QStringLiteral("M 6"), QStringLiteral("W 6"), 3, 6 });
        for (int age = 7; age <= 15; ++age)
            rows.append({ QStringLiteral("M %1").arg(age), QStringLiteral("W %1").arg(age), age, age });
        rows.append({ QStringLiteral("MJ U18"), QStringLiteral("WJ U18"), 16, 17 });
        rows.append({ QStringLiteral("MJ U20"), QStringLiteral("WJ U20"), 18, 19 });
        rows.append({ QStringLiteral("MHK"), QStringLiteral("WHK"), 20, 29 });
        for (int age = 30; age <= 85; age += 5)
            rows.append({ QStringLiteral("M %1").arg(age), QStringLiteral("W %1").arg(age), age, age + 4 });
        return rows;
    }();
    static const QList<FederationSchemeRow> shortened = [] {
        QList<FederationSchemeRow> rows = {
            { QStringLiteral("MK U8"), QStringLiteral("WK U8"), 3, 7 },
            { QStringLiteral("MK U10"), QStringLiteral("WK U10"), 8, 9 },
            { QStringLiteral("MK U12"), QStringLiteral("WK U12"), 10, 11 },
            { QStringLiteral("MJ U14"), QStringLiteral("WJ U14"), 12, 13 },
            { QStringLiteral("MJ U16"), QStringLiteral("WJ U16"), 14, 15 },
            { QStringLiteral("MJ U18"), QStringLiteral("WJ U18"), 16, 17 },
            { QStringLiteral("MJ U20"), QStringLiteral("WJ U20"), 18, 19 },
            { QStringLiteral("MHK"), QStringLiteral("WHK"), 20, 29 },
        };
        for (int age = 30; age <= 80; age += 10)
            rows.append({ QStringLiteral("M %1").arg(age), QStringLiteral("W %1").arg(age), age, age + 9 });
        return rows;
    }();
    return which == FederationScheme::Complete ? complete : shortened;
}

// Rows are handled one at a time: a refused row adds a message and the others still go in. All
// male rows come before the female ones, and `appended` counts the blocks written.
SchemeAppendResult AgeClasses::appendScheme(
    FederationScheme which, const QList<int>& maleRows, const QList<int>& femaleRows)
{
    SchemeAppendResult result;
    if (!el::section(m_lines, el::Klassen).valid()) {
        result.messages.append(el::damagedSectionMessage(el::Klassen));
        return result;
    }
    const auto& rows = scheme(which);
    auto appendOne = [&](int row, bool male) {
        // A row index outside the table is skipped without a message.
        if (row < 0 || row >= rows.size())
            return;
        const FederationSchemeRow& r = rows.at(row);
        const QString name = male ? r.male : r.female;
        const int sex = male ? Maennlich : Weiblich;
        // Blocks whose ages or sex are no numbers cannot overlap anything that can be checked.
        for (const AgeClassBlock& b : blocks()) {
            const auto bLow = toIntOrNone(b.Mindestalter);
            const auto bHigh = toIntOrNone(b.Hoechstalter);
            const auto bSex = toIntOrNone(b.Geschlecht);
            if (!bLow || !bHigh || !bSex || *bSex != sex)
                continue;
            QString message;
            if (within(*bLow, r.minAge, r.maxAge))
                message = QStringLiteral("Es existiert bereits eine Altersklasse, die für das Mindestalter von ")
                    + QString::number(r.minAge) + kSchemeEnding;
            else if (within(*bHigh, r.minAge, r.maxAge))
                message = QStringLiteral("Es existiert bereits eine Altersklasse, die für das Höchstalter von ")
                    + QString::number(r.maxAge) + kSchemeEnding;
            else if (within(r.minAge, *bLow, *bHigh) && within(r.maxAge, *bLow, *bHigh))
                message = QStringLiteral("Für den Altersbereich von ") + QString::number(r.minAge)
                    + QStringLiteral(" bis ") + QString::number(r.maxAge)
                    + QStringLiteral(" Jahren wurde bereits mindestens eine Altersklasse angelegt. Eine weitere "
                                     "Altersklasse kann deshalb nicht angelegt werden.");
            if (!message.isEmpty()) {
                result.messages.append(message);
                return;
            }
        }
        // Names stay unique: a class of the other sex may already carry this name.
        if (names().contains(name)) {
            result.messages.append(QStringLiteral("Eine Altersklasse mit dieser Bezeichnugn wurde bereits angelegt."));
            return;
        }
        // The section is looked up again for each row, because earlier inserts moved its end. Rows
        // are appended there rather than sorted, so rows 0 and 1 of the complete scheme add "M 6"
        // and then "M 7" after the existing blocks.
        const el::Section s = el::section(m_lines, el::Klassen);
        const QStringList block = { name, QString::number(r.minAge), QString::number(r.maxAge),
            male ? QStringLiteral("1") : QStringLiteral("0") };
        for (int k = 0; k < block.size(); ++k)
            m_lines.insert(s.end + k, block.at(k));
        ++result.appended;
    };
    for (int row : maleRows)
        appendOne(row, true);
    for (int row : femaleRows)
        appendOne(row, false);
    return result;
}

// Refused when there are no classes or when a block's ages are not numbers; sex "0" becomes 0, and
// any other text becomes 1.
EditResult AgeClasses::exportFile(const QString& path) const
{
    const QList<AgeClassBlock> list = blocks();
    if (list.isEmpty())
        return EditResult::refused(
            QStringLiteral("Es sind noch keine Altersklassen angelegt, die Sie exportieren könnten."));
    QList<AgeClassRecord> records;
    for (const AgeClassBlock& b : list) {
        const auto low = toIntOrNone(b.Mindestalter);
        const auto high = toIntOrNone(b.Hoechstalter);
        if (!low || !high)
            return EditResult::refused(EventDefinition::readErrorMessage());
        records.append({ b.Bezeichnung, *low, *high, static_cast<quint8>(b.Geschlecht == u"0" ? 0 : 1) });
    }
    const QString error = AgeClassFile::write(path, records);
    return error.isEmpty() ? EditResult::success() : EditResult::refused(error);
}

// The first line is always listed; each further line appears only when its section has content, in
// this fixed order.
QStringList AgeClasses::importRemovals() const
{
    QStringList list = { QStringLiteral("- bisher angelegte Altersklassen werden gelöscht") };
    const std::pair<QStringView, const char16_t*> sections[] = {
        { el::Altersklassenmapping, u"- bisher angelegte Sonderaltersklassen werden gelöscht" },
        { el::Startgeldsaetze, u"- bisher angelegte Startgeldsätze werden gelöscht" },
        { el::Wettbewerbe, u"- bisher angelegte Wettbewerbe werden gelöscht" },
        { el::Sonderwertung, u"- bisher angelegte Sonderwertungen werden gelöscht" },
        { el::Mannschaftswertung, u"- bisher angelegte Teamwertungen werden gelöscht" },
    };
    for (const auto& [header, text] : sections) {
        if (!el::section(m_lines, header).isEmpty())
            list.append(QString::fromUtf16(text));
    }
    return list;
}

// With no classes yet, success carries no question. Participants in either the given file lines or
// the copy refuse the import; otherwise the success text is the confirmation question that lists
// what will be removed.
EditResult AgeClasses::checkImport(const QStringList& wettkampfdatei) const
{
    if (names().isEmpty())
        return EditResult::success();
    const el::Section inMemory = el::section(wettkampfdatei, el::Teilnehmer);
    const el::Section inCopy = el::section(m_lines, el::Teilnehmer);
    if (!inMemory.isEmpty() || !inCopy.isEmpty())
        return EditResult::refused(QStringLiteral("Es sind bereits Teilnehmerdaten erfasst. Um die Datenintegrität zu "
                                                  "wahren, ist ein Import von neuen Altersklassendefinitionen daher "
                                                  "nicht mehr möglich."));
    return EditResult::success(
        QStringLiteral(
            "Die Überprüfung der aktuellen Veranstaltung hat ergeben, dass bereits einige Einstellungen, die "
            "sich auf Altersklassen beziehen, vorgenommen wurden. Um die Datenintegrität zu wahren, werden "
            "folgende Aktionen durchgeführt, wenn Sie mit dem Import von Altersklassen aus einer Datei "
            "fortfahren:\n\n")
        + importRemovals().join(u'\n') + QStringLiteral("\n\nMöchten Sie fortfahren ?"));
}

EditResult AgeClasses::importFile(const QString& path)
{
    QList<AgeClassRecord> records;
    QByteArray bytes;
    if (const auto status = textfile::readBytes(path, bytes); !status)
        return EditResult::refused(status.message);
    QString notice;
    AgeClassFile::decode(bytes, records, &notice);
    // Every record name is checked before anything changes, so a bad name in any record leaves the
    // copy as it was.
    for (int n = 0; n < records.size(); ++n) {
        const QString problem = el::checkName(records.at(n).Bezeichnung);
        if (!problem.isEmpty())
            return EditResult::refused(
                QStringLiteral("Die Altersklassendatei wurde nicht übernommen: Datensatz %1 (\"%2\"): ")
                    .arg(n + 1)
                    .arg(records.at(n).Bezeichnung)
                + problem);
    }
    if (!el::section(m_lines, el::Klassen).valid())
        return EditResult::refused(el::damagedSectionMessage(el::Klassen));

    // The dependent sections are cleared only when classes already exist, and "[Klassen]" itself
    // is cleared last.
    if (!names().isEmpty()) {
        // The sections that refer to the old classes go with them.
        auto clear = [this](QStringView header) {
            const el::Section s = el::section(m_lines, header);
            if (!s.isEmpty()) {
                m_lines.remove(s.begin, s.size());
                return true;
            }
            return false;
        };
        clear(el::Altersklassenmapping);
        // Clearing the entry-fee rates also switches fee management off.
        if (clear(el::Startgeldsaetze))
            EventDefinition(m_lines).setStartgeldverwaltungAktiv(false);
        // Clearing the competitions keeps only the first line of the number-range section.
        if (clear(el::Wettbewerbe)) {
            const el::Section ranges = el::section(m_lines, el::Nummernkreise);
            if (ranges.size() > 1)
                m_lines.remove(ranges.begin + 1, ranges.size() - 1);
        }
        clear(el::Sonderwertung);
        clear(el::Mannschaftswertung);
        clear(el::Klassen);
    }
    // Records go in file order at the section end, unsorted. The count of imported classes takes
    // the place where other edits return a position.
    const int at = el::section(m_lines, el::Klassen).end;
    int k = 0;
    for (const AgeClassRecord& r : records) {
        const QStringList block = { r.Bezeichnung, QString::number(r.AlterVon), QString::number(r.AlterBis),
            r.Maennlich != 0 ? QStringLiteral("1") : QStringLiteral("0") };
        for (const QString& line : block)
            m_lines.insert(at + k++, line);
    }
    return EditResult::success(notice, static_cast<int>(records.size()));
}

} // namespace velocan
