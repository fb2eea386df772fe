/*
 * Checks and normalises the cells of an import grid before its rows become registrations. Free
 * functions read single values (state, sex, birth year, fee, yes/no) and derive an age class.
 * RowChecks gathers the event's start numbers, competitions, special scorings and team scorings
 * once in its constructor, then checks rows against them. check indexes the start numbers of every
 * grid row, then checkRow rewrites each cell of the requested rows into its stored form and marks
 * it valid or faulty.
 */
#include "registration/import/import_checks.h"

#include "core/competition_block.h"
#include "core/event_lines.h"
#include "core/team_scoring_blocks.h"
#include "registration/fee_text.h"
#include "registration/participants/registration_rules.h"
#include "registration/special_scorings.h"

#include <QDate>

namespace velocan::registrationimport {

namespace el = eventlines;
namespace msg = checkmessages;

const QStringList& stateTable()
{
    // Each line holds a code, a full name and any further aliases, all ';'-terminated. The line
    // index is what identifyState returns, and checkRow reads field 1 as the code to store and
    // field 2 as the name to show.
    static const QStringList table { QStringLiteral("BW;Baden-Württemberg;"), QStringLiteral("BY;Bayern;"),
        QStringLiteral("BER;Berlin;BLN;"), QStringLiteral("BRB;Brandenburg;BBG;"), QStringLiteral("BR;Bremen;"),
        QStringLiteral("HH;Hamburg;"), QStringLiteral("HE;Hessen;"),
        QStringLiteral("MVP;Mecklenburg-Vorpommern;MV;MeckPomm;Meck-Pomm;"), QStringLiteral("NS;Niedersachsen;"),
        QStringLiteral("NRW;Nordrhein-Westfalen;"), QStringLiteral("RP;Rheinland-Pfalz;"),
        QStringLiteral("SL;Saarland;"), QStringLiteral("SA;Sachsen;SN;"), QStringLiteral("ST;Sachsen-Anhalt;SAH;"),
        QStringLiteral("SH;Schleswig-Holstein;"), QStringLiteral("TH;Thüringen;") };
    return table;
}

// A number from 1 to 16 picks a line directly (7 gives index 6), and any other number is refused.
// Text is matched case-insensitively as a substring of whole lines, so "bay" finds only the Bayern
// line.
std::optional<int> identifyState(const QString& text)
{
    const QString t = text.toLower().trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool isNumber = false;
    const int n = t.toInt(&isNumber);
    if (isNumber) {
        if (n >= 1 && n <= 16)
            return n - 1;
        return std::nullopt;
    }
    const QStringList& table = stateTable();
    int count = 0;
    int candidate = -1;
    for (qsizetype i = 0; i < table.size(); ++i) {
        if (table.at(i).toLower().contains(t)) {
            ++count;
            candidate = static_cast<int>(i);
        }
    }
    if (count == 1)
        return candidate;
    if (count == 0)
        return std::nullopt;
    // Several lines hold the text: only a whole field (or a field's end) decides.
    const QString withSeparator = t + u';';
    candidate = -1;
    // For "sachsen" three lines match at first. "sachsen;" then occurs in the Niedersachsen and
    // Sachsen lines, and since the loop keeps the last hit, the result is Sachsen.
    for (qsizetype i = 0; i < table.size(); ++i)
        if (table.at(i).toLower().contains(withSeparator))
            candidate = static_cast<int>(i);
    if (candidate < 0)
        return std::nullopt;
    return candidate;
}

// Matches the first field only, exactly and case-sensitively: "NRW" finds its line, while "nrw" or
// an alias such as "BLN" gives -1.
int stateIndexOfCode(const QString& cell)
{
    if (cell.isEmpty())
        return -1;
    const QStringList& table = stateTable();
    for (qsizetype i = 0; i < table.size(); ++i)
        if (table.at(i).startsWith(cell + u';'))
            return static_cast<int>(i);
    return -1;
}

// 0 is what checkRow stores as "w" and 1 what it stores as "m". The first test runs first, so any
// text starting with 'f' gives 0 before the 'm' prefixes are tried.
std::optional<int> sexOf(const QString& text)
{
    const QString t = text.toLower().trimmed();
    if (t == u"w" || t.startsWith(u"weib") || t.startsWith(u'f'))
        return 0;
    if (t == u"m" || t.startsWith(u"männ") || t.startsWith(u'm'))
        return 1;
    return std::nullopt;
}

// Accepts three shapes: a date longer than 4 characters, a four-digit year, or a year of one or
// two digits expanded by registrationrules::fourDigitYear. A three-character text is refused. The
// resulting year must also give an age from 2 to 99 in currentYear.
std::optional<int> yearOf(const QString& text, int currentYear)
{
    const QString t = text.trimmed();
    int year = -1;
    if (t.size() > 4) {
        // A date: "00." as day or month stands for an unknown part and reads as the first.
        QString d = t;
        // The day and month positions assume two-digit "dd.mm." fields, so "00.00.1980" becomes
        // "01.01.1980".
        if (d.mid(0, 3) == u"00.")
            d[1] = u'1';
        if (d.mid(3, 3) == u"00.")
            d[4] = u'1';
        const QStringList parts = d.split(u'.');
        if (parts.size() != 3)
            return std::nullopt;
        bool okDay = false;
        bool okMonth = false;
        bool okYear = false;
        const int day = parts.at(0).toInt(&okDay);
        const int month = parts.at(1).toInt(&okMonth);
        year = parts.at(2).toInt(&okYear);
        if (!okDay || !okMonth || !okYear || parts.at(2).isEmpty())
            return std::nullopt;
        // A two-digit year up to the current year's last two digits becomes 20xx, and a larger one
        // 19xx. In 2024, "01.03.15" gives 2015 and "01.03.60" gives 1960.
        if (year < 100 && year < currentYear)
            year = year <= currentYear - 2000 ? 2000 + year : 1900 + year;
        if (!QDate(year, month, day).isValid())
            return std::nullopt;
    } else if (t.size() == 4 || t.size() <= 2) {
        if (t.isEmpty())
            return std::nullopt;
        year = registrationrules::fourDigitYear(t, registrationrules::YearPivot::Import, currentYear);
        bool ok = false;
        // The numeric test comes after the conversion, so a text such as "ab" is refused here
        // whatever fourDigitYear returned.
        t.toInt(&ok);
        if (!ok)
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    const int age = registrationrules::age(year, currentYear);
    if (age < 2 || age > 99)
        return std::nullopt;
    return year;
}

// Gives the amount in money::format form, so " 12.5 " becomes "12,50"; unreadable text gives no
// value.
std::optional<QString> normalisedFee(const QString& text)
{
    const std::optional<qint64> cents = money::parse(text.trimmed());
    if (!cents)
        return std::nullopt;
    return money::format(*cents);
}

bool isYes(const QString& text)
{
    const QString t = text.toLower().trimmed();
    // Anything outside the short list of no-words counts as yes, so "0" and "x" both mean yes.
    return !(t.isEmpty() || t == u"nein" || t == u"no" || t == u"n" || t == u"-");
}

std::optional<QString> classFor(
    const QStringList& eventLines, int year4, int sex, const QString& competition, int currentYear)
{
    // Finds the class for sex and age first, then lets registrationrules::mappedClass map it for
    // the competition. There is no value when either step finds none.
    const std::optional<QString> ageClass
        = registrationrules::classForSexAndAge(eventLines, sex, registrationrules::age(year4, currentYear));
    if (!ageClass)
        return std::nullopt;
    return registrationrules::mappedClass(eventLines, competition, *ageClass);
}

// Collects everything checkRow compares against, so checking many rows reads the event lines only
// once. For competitions and special scorings the first block of a name wins, while the team class
// lines of all blocks of one competition are kept together.
RowChecks::RowChecks(const QStringList& eventLines, int currentYear)
    : m_lines(eventLines)
    , m_currentYear(currentYear)
{
    const el::Section participants = el::readingSection(eventLines, el::Teilnehmer);
    for (int i = participants.begin; participants.valid() && i < participants.end; ++i)
        if (const std::optional<int> n = el::startNumber(eventLines.at(i)))
            m_eventNumbers.insert(*n);
    for (const el::Block& b : competitionblocks::list(eventLines)) {
        const CompetitionBlock c = competitionblocks::read(eventLines, b);
        if (!m_competitions.contains(c.name))
            m_competitions.insert(c.name, c.admittedClasses);
    }
    for (const SpecialScoringBlock& s : SpecialScorings::read(eventLines))
        if (!m_scoringClasses.contains(s.idLine))
            m_scoringClasses.insert(s.idLine, s.classes);
    for (const TeamScoringBlock& t : teamscoringblocks::all(eventLines))
        m_teamClasses[t.competition].append(t.teamClassLines);
}

bool RowChecks::check(ImportGrid& grid, int first, int last) const
{
    // Every readable start number of the grid with the rows that carry it, so that a row is
    // compared with the others in one look-up.
    QHash<int, QList<int>> numbers;
    const int numberColumn = grid.column(kStartnummer);
    if (numberColumn >= 0) {
        // Every row is indexed, not only first..last, so a duplicate outside the checked range is
        // still found.
        for (qsizetype r = 0; r < grid.rows.size(); ++r) {
            bool ok = false;
            const int n = grid.rows.at(r).cells.value(numberColumn).text.trimmed().toInt(&ok);
            if (ok)
                numbers[n].append(static_cast<int>(r));
        }
    }
    bool faulty = false;
    // A negative first starts at 0 and rows past the grid are ignored. The result is true when any
    // checked row has a fault.
    for (int r = qMax(0, first); r <= last && r < grid.rows.size(); ++r) {
        checkRow(grid, r, numbers);
        faulty = faulty || grid.rows.at(r).hasFault();
    }
    return faulty;
}

namespace {

    // A text that cannot go into a ';'-terminated field, or is too long for the request field.
    bool checkText(Cell& cell, const QString& label, int capacity, const QString& tooLong)
    {
        // Trims in place, then refuses first with checkFieldText's message and second with the
        // length message; only a text passing both is marked valid.
        cell.text = cell.text.trimmed();
        const QString refusal = registrationrules::checkFieldText(label, cell.text);
        if (!refusal.isEmpty()) {
            cell.fault(refusal);
            return false;
        }
        if (cell.text.size() > capacity) {
            cell.fault(tooLong);
            return false;
        }
        cell.valid();
        return true;
    }

} // namespace

void RowChecks::checkRow(ImportGrid& grid, int r, const QHash<int, QList<int>>& numbers) const
{
    ImportRow& row = grid.rows[r];
    // Cells are resized to the heading count first, so every column index used below exists even
    // for short rows. Columns 0 to 5 are fixed; the rest are identified by their heading.
    row.cells.resize(grid.headings.size());
    QVector<Cell>& cells = row.cells;

    Cell& name = cells[0];
    name.text = name.text.trimmed();
    if (name.text.isEmpty())
        name.fault(msg::NameLeer);
    else
        checkText(name, kName, 40, msg::Laenge40);
    checkText(cells[1], kVorname, 40, msg::Laenge40);
    checkText(cells[2], kVerein, 40, msg::Laenge40);

    Cell& yearCell = cells[3];
    yearCell.text = yearCell.text.trimmed();
    // On success the year cell is rewritten to its four-digit form.
    const std::optional<int> year = yearOf(yearCell.text, m_currentYear);
    if (year) {
        yearCell.text = QString::number(*year);
        yearCell.valid();
    } else {
        yearCell.fault(msg::Geburtsjahr);
    }

    Cell& sexCell = cells[4];
    sexCell.text = sexCell.text.toLower().trimmed();
    const std::optional<int> sex = sexOf(sexCell.text);
    if (sexCell.text.isEmpty()) {
        sexCell.fault(msg::KeinGeschlecht);
    } else if (!sex) {
        sexCell.fault(msg::Geschlecht);
    } else {
        sexCell.text = *sex == 0 ? QStringLiteral("w") : QStringLiteral("m");
        sexCell.valid();
    }

    Cell& competitionCell = cells[5];
    competitionCell.text = competitionCell.text.trimmed();
    const QString competition = competitionCell.text;
    std::optional<QString> ageClass;
    bool competitionKnown = false;
    // The class needs both year and sex, so a failure of either marks the year cell, the sex cell
    // and the competition cell. The year cell is only flagged, keeping whatever message it already
    // has.
    if (!year || !sex) {
        yearCell.faulty = true;
        if (!sexCell.faulty)
            sexCell.fault(msg::KeineAk);
        competitionCell.fault(msg::KeineAk);
    } else {
        // Class results are cached per sex, year and competition, e.g. "1;1980;10 km", so rows of
        // the same kind call classFor only once.
        const QString key = QString::number(*sex) + u';' + QString::number(*year) + u';' + competition;
        auto cached = m_classes.constFind(key);
        if (cached == m_classes.constEnd())
            cached = m_classes.insert(key, classFor(m_lines, *year, *sex, competition, m_currentYear));
        ageClass = *cached;
        // Without a class there is nothing to test the competition against, so the sex cell takes
        // the fault and the competition cell counts as valid.
        if (!ageClass) {
            sexCell.fault(msg::KeineAk);
            competitionCell.valid();
        } else {
            sexCell.valid();
            const auto found = m_competitions.constFind(competition);
            competitionKnown = found != m_competitions.constEnd();
            if (!competitionKnown)
                competitionCell.fault(msg::StreckeFehlt);
            else if (!found->contains(*ageClass))
                competitionCell.fault(msg::StreckeAk);
            else
                checkText(competitionCell, kStrecke, 30, msg::Strecke30);
        }
    }

    QString scoringField;
    int lastScoringYes = -1;
    for (qsizetype c = 6; c < grid.headings.size(); ++c) {
        const QString& heading = grid.headings.at(c);
        Cell& cell = cells[c];
        // The fee is rewritten in format form first, then checked as the stored text "x{00,00}"
        // would be, so an amount too long for FeeTextFieldWidth faults here.
        if (heading == kStartgeld) {
            const std::optional<QString> fee = normalisedFee(cell.text);
            if (!fee) {
                cell.text = cell.text.trimmed();
                cell.fault(msg::Startgeld);
                continue;
            }
            cell.text = *fee;
            // The fee text the request carries must fit its field whole: a cut would lose the
            // closing brace or digits of the amount.
            const FeeTextResult text = feetext::forImport(cell.text, true);
            if (!text.ok())
                cell.fault(text.message);
            else
                cell.valid();
        } else if (heading == kStartnummer) {
            cell.text = cell.text.trimmed();
            bool ok = false;
            const int n = cell.text.toInt(&ok);
            // A start number fails if it is unreadable, below 1, shared with another grid row
            // (both rows are marked), or already used by a participant of the event.
            if (!ok) {
                cell.fault(msg::StnrZahl);
            } else if (n < 1) {
                cell.fault(msg::StnrKlein);
            } else {
                int other = -1;
                for (int o : numbers.value(n))
                    if (o != r) {
                        other = o;
                        break;
                    }
                if (other >= 0) {
                    cell.fault(msg::StnrDoppelt);
                    grid.rows[other].cells[c].fault(msg::StnrDoppelt);
                } else if (m_eventNumbers.contains(n)) {
                    cell.fault(msg::StnrVergeben);
                } else {
                    cell.valid();
                }
            }
        } else if (heading == kPlz) {
            checkText(cell, kPlz, 5, msg::Plz);
        } else if (heading == kOrt) {
            checkText(cell, kOrt, 40, msg::Ort);
        } else if (heading == kStrasse) {
            checkText(cell, kStrasse, 40, msg::Strasse);
        } else if (heading == kTelefon) {
            checkText(cell, kTelefon, 40, msg::Telefon);
        } else if (heading == kLkz) {
            checkText(cell, kLkz, 3, msg::Lkz);
        } else if (heading == kBundesland) {
            const QString t = cell.text.toLower().trimmed();
            // An empty state is allowed and stays valid with a notice. A known one is stored as
            // its code with the full name as its message, so "bayern" becomes "BY".
            if (t.isEmpty()) {
                cell.text.clear();
                cell.valid(msg::KeinBundesland);
            } else if (const std::optional<int> state = identifyState(t)) {
                const QString& line = stateTable().at(*state);
                cell.text = el::field(line, 1);
                cell.valid(el::field(line, 2));
            } else {
                cell.text = t;
                cell.fault(msg::Bundesland);
            }
        } else if (heading == kUrkunde || heading == kDlv) {
            // These marks are stored as "x" or left empty.
            cell.text = isYes(cell.text) ? QStringLiteral("x") : QString();
            cell.valid();
        } else if (heading.startsWith(u'[') && heading.endsWith(u']')) {
            if (!isYes(cell.text)) {
                cell.text.clear();
                cell.valid();
            } else if (!ageClass) {
                cell.fault(msg::SwKeineAk);
            } else if (!competitionKnown) {
                cell.fault(msg::SwStrecke);
            } else {
                cell.text = QStringLiteral("x");
                if (scoringApplies(heading, competition, *ageClass))
                    cell.valid();
                else
                    cell.fault(msg::SwAk);
                // Each yes adds its heading plus '$'. With headings like "[12]", seven fit in 35
                // characters, and an eighth makes 40 and faults the last yes cell.
                scoringField += heading + u'$';
                lastScoringYes = static_cast<int>(c);
            }
        }
    }
    // The request carries every wanted scoring in one field of 36 characters.
    if (lastScoringYes >= 0 && scoringField.size() > 36)
        cells[lastScoringYes].fault(msg::SwZuViele);
}

// The heading's class list comes from the special scoring blocks read in the constructor. A number
// above 1000 between the brackets marks a team scoring, whose list names team classes; it applies
// when the list names one of the competition's team classes that admits ageClass. Any other
// heading applies when ageClass itself is listed.
bool RowChecks::scoringApplies(const QString& heading, const QString& competition, const QString& ageClass) const
{
    const QStringList classes = m_scoringClasses.value(heading);
    bool isNumber = false;
    const int id = heading.mid(1, heading.size() - 2).toInt(&isNumber);
    if (isNumber && id > 1000) {
        // A team scoring lists team classes: those of the competition's team scorings that hold
        // the participant's class.
        QStringList teamClasses;
        for (const QString& line : m_teamClasses.value(competition)) {
            const TeamClass t = TeamClass::parse(line);
            if (t.admits(ageClass))
                teamClasses.append(t.name);
        }
        for (const QString& c : classes)
            if (!c.isEmpty() && teamClasses.contains(c))
                return true;
        return false;
    }
    return classes.contains(ageClass);
}

} // namespace velocan::registrationimport
