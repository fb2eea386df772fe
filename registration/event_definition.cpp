/*
 * Reads and writes the event header, the options and the "[Nummernkreise]" section inside a list
 * of text lines that the caller owns and this class holds by reference. Header lines are found by
 * their number through eventheader::lineIndex, and each header setter writes through
 * setHeaderText, which refuses with the read-error message when that line cannot be found.
 * Sections are located with el::section. writeNumberRanges checks each grid row against the
 * earlier rows and the participants section before it replaces that competition's line. Refusals
 * carry the field to focus and, where there is one, a row or page index.
 */
#include "registration/event_definition.h"

#include "core/digits.h"
#include "core/event_header.h"
#include "core/event_lines.h"

namespace velocan {

namespace el = eventlines;

namespace {
    // formatDate and parseDate share this format, so a date written by one reads back through the
    // other.
    const QString kDateFormat = QStringLiteral("dd.MM.yyyy");

    // Appended to every refusal of the number-range grid.
    const QString kCheckInput = QStringLiteral("Bitte überprüfen Sie Ihre Angaben.");
} // namespace

// Only the reference is kept, so the list must outlive this object, and each setter changes the
// caller's lines directly.
EventDefinition::EventDefinition(QStringList& veranstaltungsdaten)
    : m_lines(veranstaltungsdaten)
{
}

QStringList EventDefinition::newEvent(const QString& name, const QString& organiser, const QString& place,
    const QDate& date, TimingFamily zeitmessfamilie)
{
    return {
        QStringLiteral("VELOCAN - WETTKAMPFDATEI[10]"),
        el::Veranstaltung.toString(),
        name,
        organiser,
        place,
        formatDate(date),
        QStringLiteral("0"),
        timingSystemText(
            zeitmessfamilie == TimingFamily::PMK ? TimingSystem::CorvaneNetzwerk : TimingSystem::BrindleSeriell),
        QStringLiteral("False;0"),
        QStringLiteral("0"),
        QStringLiteral("0"),
        el::Altersklassenmapping.toString(),
        el::Startgeldsaetze.toString(),
        el::Startgeldkorrektur.toString(),
        el::Nummernkreise.toString(),
        QStringLiteral("False"),
        el::Klassen.toString(),
        el::Wettbewerbe.toString(),
        el::Sonderwertung.toString(),
        el::Mannschaftswertung.toString(),
        el::Negativliste.toString(),
        QStringLiteral("Volkssport;ohne Verein; ;"),
        el::Teilnehmer.toString(),
        el::Ende.toString(),
    };
}

QString EventDefinition::formatDate(const QDate& date) { return date.toString(kDateFormat); }

QDate EventDefinition::parseDate(const QString& text) { return QDate::fromString(text, kDateFormat); }

const QStringList& EventDefinition::timingSystemItems()
{
    // Built once on first call; item 0 is the placeholder for no choice.
    static const QStringList items = {
        QStringLiteral("-- bitte wählen --"),
        QStringLiteral("System \"Zordex\""),
        QStringLiteral("System \"Corvane\" (seriell)"),
        QStringLiteral("System \"Corvane\" (Netzwerk)"),
        QStringLiteral("System \"Pacemark\" (Netzwerk)"),
    };
    return items;
}

QString EventDefinition::readErrorMessage()
{
    return QStringLiteral("Fehler beim Lesen der Veranstaltungsdaten. Bitte versuchen Sie es noch einmal.");
}

int EventDefinition::headerLine(int number) const { return eventheader::lineIndex(m_lines, number); }

QString EventDefinition::headerText(int number) const { return eventheader::lineText(m_lines, number); }

EditResult EventDefinition::setHeaderText(int number, const QString& text)
{
    // A negative index means the header could not be located, and nothing is written.
    const int i = headerLine(number);
    if (i < 0)
        return EditResult::refused(readErrorMessage());
    m_lines[i] = text;
    return EditResult::success();
}

QString EventDefinition::Veranstaltungsname() const { return headerText(2); }
QString EventDefinition::Veranstalter() const { return headerText(3); }
QString EventDefinition::Veranstaltungsort() const { return headerText(4); }
QDate EventDefinition::Veranstaltungsdatum() const { return parseDate(headerText(5)); }

EditResult EventDefinition::setHeader(
    const QString& name, const QString& organiser, const QString& place, const QDate& date)
{
    const QStringList texts = { name, organiser, place };
    // The refused text's position, 0 for name, 1 for organiser and 2 for place, goes into `index`
    // with focus Name, so the window can pick the right field.
    for (int i = 0; i < texts.size(); ++i) {
        const QString problem = el::checkHeaderText(texts.at(i));
        if (!problem.isEmpty())
            return EditResult::refused(problem, EditFocus::Name, i);
    }
    if (headerLine(5) < 0)
        return EditResult::refused(readErrorMessage());
    setHeaderText(2, name);
    setHeaderText(3, organiser);
    setHeaderText(4, place);
    setHeaderText(5, formatDate(date));
    return EditResult::success();
}

// A flag that cannot be read counts as off.
bool EventDefinition::MappingAktiv() const { return eventheader::headerFlags(m_lines).MappingAktiv.value_or(false); }
EditResult EventDefinition::setMappingAktiv(bool on)
{
    return setHeaderText(6, on ? QStringLiteral("1") : QStringLiteral("0"));
}

TimingSystem EventDefinition::Zeitmesssystem() const { return eventheader::headerFlags(m_lines).Zeitmesssystem; }

EditResult EventDefinition::setZeitmesssystem(TimingSystem system)
{
    if (!isKnownTimingSystem(system))
        return EditResult::refused(
            QStringLiteral("Bitte geben Sie das Zeitmesssystem, das bei dieser Veranstaltung eingesetzt wird, an."));
    return setHeaderText(7, timingSystemText(system));
}

// Any text other than "False" counts as on.
bool EventDefinition::Startnummernautomatik() const { return el::startNumberText(headerText(8)) != u"False"; }

QString EventDefinition::naechsteStartnummer() const
{
    const QString line = headerText(8);
    // For example, "True;120" gives "120", "False;" gives an empty string, and a line without a
    // semicolon also gives an empty string.
    const qsizetype semi = line.indexOf(u';');
    return semi < 0 ? QString() : line.mid(semi + 1);
}

EditResult EventDefinition::setStartnummernautomatik(bool on, const QString& naechste)
{
    // The field may be empty while the user types; what it holds must be digits.
    if (!naechste.isEmpty() && !isDigits(naechste))
        return EditResult::refused(
            QStringLiteral("Die nächste zu vergebende Startnummer darf nur aus Ziffern bestehen."));
    // For example, on with "57" stores "True;57", and off with an empty field stores "False;".
    return setHeaderText(8, (on ? QStringLiteral("True;") : QStringLiteral("False;")) + naechste);
}

// Only the exact text "1" counts as on; "True" or " 1" count as off.
bool EventDefinition::Urkundenoption() const { return headerText(9) == u"1"; }
EditResult EventDefinition::setUrkundenoption(bool on)
{
    return setHeaderText(9, on ? QStringLiteral("1") : QStringLiteral("0"));
}

bool EventDefinition::StartgeldverwaltungAktiv() const { return headerText(10) == u"1"; }
EditResult EventDefinition::setStartgeldverwaltungAktiv(bool on)
{
    return setHeaderText(10, on ? QStringLiteral("1") : QStringLiteral("0"));
}

bool EventDefinition::hasAgeClasses() const { return !el::section(m_lines, el::Klassen).isEmpty(); }

bool EventDefinition::hasCompetitions() const { return !el::section(m_lines, el::Wettbewerbe).isEmpty(); }

// Page 2 needs age classes, and pages 3 and 4 need both age classes and competitions. A refusal's
// index is the page that supplies what is missing, 1 for classes and 2 for competitions. Any other
// page always passes.
EditResult EventDefinition::checkPage(int page) const
{
    const bool classes = hasAgeClasses();
    const bool competitions = hasCompetitions();
    switch (page) {
    case 2:
        if (!classes)
            return EditResult::refused(QStringLiteral("Bitte legen Sie erst Altersklassen für die Veranstaltung an, "
                                                      "ehe Sie Wettbewerbe definieren."),
                EditFocus::None, 1);
        break;
    case 3:
        if (!classes)
            return EditResult::refused(QStringLiteral("Bitte legen Sie erst Altersklassen für die Veranstaltung an, "
                                                      "ehe Sie weitere Einstellungen definieren."),
                EditFocus::None, 1);
        if (!competitions)
            return EditResult::refused(QStringLiteral("Bitte legen Sie erst Wettbewerbe für die Veranstaltung an, "
                                                      "ehe Sie Somderwertungen definieren."),
                EditFocus::None, 2);
        break;
    case 4:
        if (!classes)
            return EditResult::refused(QStringLiteral("Bitte legen Sie erst Altersklassen für die Veranstaltung an, "
                                                      "ehe Sie weitere Einstellungen vornehmen."),
                EditFocus::None, 1);
        if (!competitions)
            return EditResult::refused(QStringLiteral("Bitte legen Sie erst Wettbewerbe für die Veranstaltung an, "
                                                      "ehe Sie weitere Optionen festlegen."),
                EditFocus::None, 2);
        break;
    default:
        break;
    }
    // The success carries the requested page, so the caller can show it.
    return EditResult::success({}, page);
}

bool EventDefinition::NummernkreiseAktiv() const
{
    return eventheader::headerFlags(m_lines).NummernkreiseAktiv.value_or(false);
}

EditResult EventDefinition::setNummernkreiseAktiv(bool on)
{
    // The section's first line is its flag, and the ranges follow it.
    const el::Section s = el::section(m_lines, el::Nummernkreise);
    if (s.isEmpty())
        return EditResult::refused(readErrorMessage());
    m_lines[s.begin] = on ? QStringLiteral("True") : QStringLiteral("False");
    return EditResult::success();
}

QList<NumberRangeRow> EventDefinition::numberRanges() const
{
    QList<NumberRangeRow> rows;
    const el::Section s = el::section(m_lines, el::Nummernkreise);
    // Starts below the flag line and reads fields 1 to 4 of each line as competition, from, to and
    // next.
    for (int i = s.begin + 1; i < s.end; ++i) {
        const QString& line = m_lines.at(i);
        rows.append({ el::field(line, 1), el::field(line, 2), el::field(line, 3), el::field(line, 4) });
    }
    return rows;
}

EditResult EventDefinition::writeNumberRanges(const QList<NumberRangeRow>& rows)
{
    const el::Section ranges = el::section(m_lines, el::Nummernkreise);
    if (ranges.isEmpty())
        return EditResult::refused(readErrorMessage());
    const el::Section participants = el::section(m_lines, el::Teilnehmer);

    // The from/to pairs of rows already written, against which each later row is checked for
    // overlap.
    QList<std::pair<int, int>> accepted;
    for (int r = 0; r < rows.size(); ++r) {
        const NumberRangeRow& row = rows.at(r);
        // Emptiness is tested before parsing, so a blank field gets its own message rather than
        // the digits one.
        if (row.von.isEmpty() || row.bis.isEmpty())
            return EditResult::refused(
                QStringLiteral("Sie haben in mindestens ein Feld keine Startnummer eingetragen.\n") + kCheckInput,
                EditFocus::Grid, r);
        const auto von = digitsToInt(row.von);
        const auto bis = digitsToInt(row.bis);
        if (!von || !bis)
            return EditResult::refused(
                QStringLiteral("Startnummern dürfen nur aus Ziffern bestehen.\n") + kCheckInput, EditFocus::Grid, r);
        // The range must hold at least two numbers: 100 to 100 is refused, and 100 to 101 passes.
        if (*von >= *bis)
            return EditResult::refused(QStringLiteral("Die Startnummer \"von\" muss kleiner sein als die Startnummer "
                                                      "\"bis\". ")
                    + kCheckInput,
                EditFocus::Grid, r);
        // An empty "nächste" would leave the server without a number to give.
        const auto naechste = digitsToInt(row.naechste);
        // The next number must lie inside the closed range. With 100 to 199, both 100 and 199
        // pass, while 200 and 99 are refused.
        if (!naechste || *naechste < *von || *naechste > *bis)
            return EditResult::refused(QStringLiteral("Die nächste zu vergebende Startnummer befindet sich außerhalb "
                                                      "des Startnummernbereiches. ")
                    + kCheckInput,
                EditFocus::Grid, r);
        // valid() keeps a missing participants section from being scanned. Any participant of this
        // competition whose number is at or above the next number refuses the row. For example,
        // with next 150, a runner holding 150 or 170 blocks it.
        for (int i = participants.begin; participants.valid() && i < participants.end; ++i) {
            const QString& line = m_lines.at(i);
            if (el::field(line, el::FeldWettbewerb) != row.Laufstrecke)
                continue;
            const std::optional<int> number = el::startNumber(line);
            if (number && *number >= *naechste)
                return EditResult::refused(QStringLiteral("Im Wettbewerb \" ") + row.Laufstrecke
                        + QStringLiteral(" \" ist die nächste zu vergebende Startnummer ist bereits für einen "
                                         "Teilnehmer vergeben worden. ")
                        + kCheckInput,
                    EditFocus::Grid, r);
        }
        for (const auto& [otherVon, otherBis] : accepted) {
            // Ranges are closed, so 100–199 and 199–250 overlap because they share 199, while
            // 100–199 and 200–250 do not.
            if (*von <= otherBis && otherVon <= *bis)
                return EditResult::refused(
                    QStringLiteral("Die von Ihnen eingegebenen Startnummernbereiche überschneiden sich.\n")
                        + kCheckInput,
                    EditFocus::Grid, r);
        }
        // The row counts as accepted even when no line below matches its competition. In that case
        // nothing is written, and no refusal follows.
        accepted.append({ *von, *bis });
        for (int i = ranges.begin + 1; i < ranges.end; ++i) {
            if (el::field(m_lines.at(i), 1) == row.Laufstrecke) {
                // The typed texts are stored rather than the parsed numbers, so leading zeros stay
                // as entered.
                m_lines[i] = el::joinFields({ row.Laufstrecke, row.von, row.bis, row.naechste });
                break;
            }
        }
    }
    // Reached only when every row passed; an empty grid succeeds without changing anything.
    return EditResult::success();
}

} // namespace velocan
