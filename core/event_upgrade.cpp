/*
 * Opens an event file of any program version: LoadEvent reads it, rejects files that lack the
 * header or the participant section, carry an unreadable version tag or are newer than the
 * program, and sends older files through upgrade(). upgrade() converts an untagged file to version
 * 3 and then runs each step above the file's version in memory, recording the intermediate states
 * that must be written. Nothing is written unless hasCurrentLayout accepts the result. The saves
 * are then written in order, and the results files are converted just before the version-9 save.
 * At the end the opened state, the main-window view and the notices are derived from the final
 * lines.
 */
#include "core/event_upgrade.h"

#include "core/competition_block.h"
#include "core/event_document.h"
#include "core/event_lines.h"
#include "core/event_lookups.h"
#include "core/results_conversion.h"
#include "core/shared_state.h"
#include "core/slot_count.h"
#include "core/text_file.h"
#include "core/timing_records.h"

#include <QDir>

#include <algorithm>

namespace velocan::eventupgrade {

namespace el = eventlines;

namespace {

    const QString kFileHeader = QStringLiteral("VELOCAN - WETTKAMPFDATEI");

    // The search starts at index 1, past the version line.
    int find(const QStringList& lines, QStringView text) { return el::findLine(lines, text, 1); }

    // Inserts `newLines` before the line `header`; nothing when the line is missing.
    void insertBefore(QStringList& lines, QStringView header, const QStringList& newLines)
    {
        // Each new line goes to at + i, so the lines keep their order: {a, b} before a header at
        // 10 puts a at 10, b at 11 and the header at 12.
        const int at = find(lines, header);
        if (at < 0)
            return;
        for (qsizetype i = 0; i < newLines.size(); ++i)
            lines.insert(at + i, newLines.at(i));
    }

    void insertAt(QStringList& lines, int at, const QString& line)
    {
        // The index is clamped so that a short file gets the line appended: at 6 with four lines,
        // it goes to index 4.
        lines.insert(std::min<qsizetype>(at, lines.size()), line);
    }

    // The participant lines: [first, end).
    std::pair<int, int> participants(const QStringList& lines)
    {
        // Without the header or the end line after it, the range is {0, 0}, so callers' loops
        // change nothing.
        const int header = find(lines, el::Teilnehmer);
        const int end = header < 0 ? -1 : el::findLine(lines, el::Ende, header + 1);
        if (end < 0)
            return { 0, 0 };
        return { header + 1, end };
    }

    // The index after a competition block's last content line (its terminator, or the section's
    // end when a damaged last block has none).
    int blockEnd(const QStringList& lines, const el::Block& block)
    {
        return lines.at(block.last) == el::WettbewerbEnde ? block.last : block.last + 1;
    }

    // The index of line `number` of each competition block; a block too short for it is left out.
    QList<int> blockLines(const QStringList& lines, int number)
    {
        QList<int> result;
        for (const el::Block& block : competitionblocks::list(lines)) {
            const int at = block.first + number - 1;
            if (at < blockEnd(lines, block))
                result.append(at);
        }
        return result;
    }

    // Each step rewrites line 0 completely.
    void setVersion(QStringList& lines, int version)
    {
        // An empty list gets one line so that index 0 exists.
        if (lines.isEmpty())
            lines.append(QString());
        lines[0] = versionLine(version);
    }

    // A minute or second of one digit gets a leading zero: run times are read from the right, and
    // "0:5:17,3" would not read as five minutes.
    QString twoDigits(const QString& part)
    {
        // "5" becomes "05"; "17", "" and non-digits stay as they are.
        return part.size() == 1 && part.at(0).isDigit() ? QStringLiteral("0") + part : part;
    }

    // A participant line of a file without version tag, whose result was four fields.
    QString convertedParticipant(const QString& line)
    {
        const QStringList f = el::fields(line);
        QString result;
        // The first seven fields are copied unchanged. Fields 7 to 10, e.g. "0", "5", "17", "3",
        // become the single field "0:05:17,3;".
        for (int i = 0; i < 7; ++i)
            result += f.value(i) + u';';
        result += f.value(7) + u':' + twoDigits(f.value(8)) + u':' + twoDigits(f.value(9)) + u',' + f.value(10) + u';';
        return result + QStringLiteral(" ;0;0;0");
    }

} // namespace

// versionLine(10) gives "VELOCAN - WETTKAMPFDATEI[10]".
QString versionLine(int version) { return kFileHeader + u'[' + QString::number(version) + u']'; }

void DateiUmschluesseln(QStringList& lines)
{
    if (lines.isEmpty())
        return;
    // The untagged header becomes the version-3 tag that upgrade() continues from.
    lines[0].append(QStringLiteral("[3]"));
    insertBefore(lines, el::Klassen,
        { QStringLiteral("False;0"), QStringLiteral("0"), QStringLiteral("0"), el::Startgeldsaetze.toString(),
            el::Startgeldkorrektur.toString() });
    // The numbering section follows the five fee lines, since both inserts go before "[Klassen]"
    // in call order.
    QStringList numbering = { el::Nummernkreise.toString(), QStringLiteral("False") };
    for (const QString& name : competitionblocks::names(lines))
        numbering.append(name + u';');
    insertBefore(lines, el::Klassen, numbering);
    insertBefore(lines, el::Teilnehmer,
        { el::Mannschaftswertung.toString(), el::Negativliste.toString(),
            QStringLiteral("Volkssport;ohne Verein; ;") });
    // The range is found after the inserts above, so the shifted indices are already accounted
    // for.
    const auto [first, end] = participants(lines);
    for (int i = first; i < end; ++i)
        lines[i] = convertedParticipant(lines.at(i));
}

void upgradeToVersion4(QStringList& lines)
{
    setVersion(lines, 4);
    const int event = find(lines, el::Veranstaltung);
    // The four fee lines are inserted only where "[Nummernkreise]" stands exactly six lines after
    // "[Veranstaltung]". The bounds test keeps the index inside the list.
    if (event >= 0 && event + 6 < lines.size() && lines.at(event + 6) == el::Nummernkreise)
        insertBefore(lines, el::Nummernkreise,
            { QStringLiteral("0"), QStringLiteral("0"), el::Startgeldsaetze.toString(),
                el::Startgeldkorrektur.toString() });
    // A split line holding only "0" gets the time field "0:00:00,0".
    for (const int at : blockLines(lines, 3)) {
        if (lines.at(at) == u"0")
            lines[at] = QStringLiteral("0:00:00,0");
    }
    // The negative list goes before the participants whenever the file has none: behind an empty
    // team section, and behind one with blocks as well.
    if (find(lines, el::Negativliste) < 0)
        insertBefore(
            lines, el::Teilnehmer, { el::Negativliste.toString(), QStringLiteral("Volkssport;ohne Verein; ;") });
    const auto [first, end] = participants(lines);
    // The five semicolons add the empty fields of the new participant layout.
    for (int i = first; i < end; ++i)
        lines[i].append(QStringLiteral(";;;;;"));
}

void upgradeToVersion5(QStringList& lines)
{
    setVersion(lines, 5);
    insertBefore(lines, el::Startgeldsaetze, { el::Altersklassenmapping.toString() });
}

void upgradeToVersion6(QStringList& lines)
{
    setVersion(lines, 6);
    for (const int at : blockLines(lines, 3)) {
        // Only lines that don't already end with ';' are changed, so running the step twice
        // changes nothing more.
        if (!lines.at(at).endsWith(u';'))
            lines[at].append(u';');
    }
}

void upgradeToVersion7(QStringList& lines)
{
    setVersion(lines, 7);
    // The header gains a line at index 6, pushing the later lines down by one; step 8 then inserts
    // at 7, behind it.
    insertAt(lines, 6, QStringLiteral("0"));
}

void upgradeToVersion8(QStringList& lines)
{
    setVersion(lines, 8);
    insertAt(lines, 7, QStringLiteral("0"));
}

void upgradeToVersion9(QStringList& lines) { setVersion(lines, 9); }

void upgradeToVersion10(QStringList& lines)
{
    // The blocks are changed first, and the version line is set only after all of them.
    for (const el::Block& block : competitionblocks::list(lines)) {
        const int end = blockEnd(lines, block);
        const int secondAt = block.first + 1;
        const int thirdAt = block.first + 2;
        if (secondAt >= end)
            continue;
        QString& second = lines[secondAt];
        second.append(QStringLiteral(";0;0;"));
        if (thirdAt >= end)
            continue;
        // The split line: three fields ("0:00:00,0", split count, net mode), then the start time
        // "hh:mm" when the file has one there, then the leg names.
        QString& third = lines[thirdAt];
        // cut walks past three ';'. For "0:00:00,0;2;1;09:30;Rad;Lauf;" it stops after "1;".
        qsizetype cut = 0;
        for (int field = 0; field < 3 && cut >= 0; ++field) {
            const qsizetype semi = third.indexOf(u';', cut);
            cut = semi < 0 ? -1 : semi + 1;
        }
        if (cut < 0)
            continue; // fewer than three fields: nothing follows them
        const QString rest = third.mid(cut);
        if (rest.size() < 3 || rest.at(2) != u':')
            continue;
        const qsizetype semi = rest.indexOf(u';');
        second.append((semi < 0 ? rest : rest.left(semi)) + u';');
        third = third.left(cut) + (semi < 0 ? QString() : rest.mid(semi + 1));
    }
    setVersion(lines, 10);
}

Upgrade upgrade(const QStringList& lines)
{
    using Step = void (*)(QStringList&);
    // steps[i] brings a file to version i + 4, so the index is step - firstStep.
    static constexpr Step steps[] = { upgradeToVersion4, upgradeToVersion5, upgradeToVersion6, upgradeToVersion7,
        upgradeToVersion8, upgradeToVersion9, upgradeToVersion10 };
    constexpr int firstStep = 4;

    Upgrade result;
    result.lines = lines;
    // An untagged file stands at version 3 once it is converted below.
    int version = 3;
    if (lines.isEmpty())
        return result;
    if (!lines.at(0).contains(u'[')) {
        DateiUmschluesseln(result.lines);
        result.saves.append({ 3, result.lines });
    } else {
        result.fromVersion = eventheader::version(lines.at(0));
        Q_ASSERT(result.fromVersion);
        // With no readable number the current version is assumed, and no step runs.
        version = result.fromVersion.value_or(eventheader::kCurrentVersion);
    }
    // From version 7, steps 8, 9 and 10 run (indices 4 to 6). Any version below 3 still starts at
    // step 4.
    for (int step = std::max(version + 1, firstStep); step <= eventheader::kCurrentVersion; ++step) {
        steps[step - firstStep](result.lines);
        // Only these states are written. Each is a complete file of its version, from which a
        // later load can resume.
        const bool writes
            = step == 5 || step == 9 || step == 10 || (step == 6 && !competitionblocks::list(result.lines).isEmpty());
        if (writes)
            result.saves.append({ step, result.lines });
    }
    return result;
}

bool hasCurrentLayout(const QStringList& lines)
{
    // The fixed positions are checked first, then the order of all section headers.
    if (lines.size() < 12 || lines.at(0) != versionLine(eventheader::kCurrentVersion)
        || lines.at(1) != el::Veranstaltung || lines.at(11) != el::Altersklassenmapping)
        return false;
    int at = 1;
    for (const QStringView header : el::sectionOrder()) {
        // Each header is searched from where the previous one was found, so headers out of
        // sectionOrder's order fail.
        at = el::findLine(lines, header, at);
        if (at < 0)
            return false;
    }
    return true;
}

ResultsFiles convertResultsFiles(const QString& eventPath, const QStringList& lines)
{
    using namespace resultsconversion;
    ResultsFiles result;
    // The results file takes its record kinds from the event's competitions, and the error file
    // holds time records only.
    const std::pair<QString, RecordKinds> files[] = {
        { Zeitdateiname(eventPath), RecordKinds::fromEvent(lines) },
        { Fehlerdateiname(eventPath), RecordKinds::timeOnly() },
    };
    for (const auto& [path, kinds] : files) {
        const FileOutcome outcome = convertFile(path, kinds);
        // The first failure ends the loop: after a failed results file, the error file is left
        // unconverted.
        if (!outcome.ok()) {
            result.ok = false;
            result.failure = QStringLiteral("Die Datei \"%1\" konnte nicht in das neue Datenformat umgeschlüsselt "
                                            "werden.<br />%2<br />Die Veranstaltung wurde nicht geladen. Beim nächsten "
                                            "Öffnen wird die Umschlüsselung wiederholt.")
                                 .arg(QDir::toNativeSeparators(path).toHtmlEscaped(), outcome.message.toHtmlEscaped());
            return result;
        }
        if (!outcome.message.isEmpty())
            result.notices.append(outcome.message.toHtmlEscaped());
    }
    return result;
}

EventView eventView(const QStringList& lines)
{
    EventView view;
    view.headline = lines.value(2) + QStringLiteral("     ") + lines.value(5);
    view.competitions = eventheader::hasCompetitions(lines);
    // A first capture mask that is not an integer counts as 0, so it is no lap event.
    view.lapEvent = view.competitions && ErsteErfassungsmaske(lines).value_or(0) >= 3;
    return view;
}

EventLoad LoadEvent(const QString& path, TimingFamily zeitmessfamilie)
{
    EventLoad load;
    const QString name = QDir::toNativeSeparators(path).toHtmlEscaped();
    QStringList lines;
    if (const textfile::Status s = EventDocument::readFiles(path, lines, load.relay); !s) {
        load.failure = QStringLiteral("Die Veranstaltungsdatei \"%1\" konnte nicht geladen werden.<br />%2")
                           .arg(name, s.message.toHtmlEscaped());
        return load;
    }
    const QString notAnEventFile = QStringLiteral("Die Datei \"%1\" ist keine Velocan-Wettkampfdatei.").arg(name);
    if (lines.isEmpty() || !lines.at(0).startsWith(kFileHeader) || find(lines, el::Teilnehmer) < 0
        || find(lines, el::Ende) < 0) {
        load.failure = notAnEventFile;
        return load;
    }

    const bool tagged = lines.at(0).contains(u'[');
    load.fromVersion = eventheader::version(lines.at(0));
    // A bracket without a readable number is refused rather than handled as an untagged file.
    if (tagged && !load.fromVersion) {
        load.failure = QStringLiteral("Die Wettkampfdatei \"%1\" hat eine unlesbare Versionskennung (\"%2\") und "
                                      "wurde nicht geladen.")
                           .arg(name, lines.at(0).toHtmlEscaped());
        return load;
    }
    if (load.fromVersion && *load.fromVersion > eventheader::kCurrentVersion) {
        load.failure = QStringLiteral("Die Wettkampfdatei \"%1\" hat das Datenformat einer neueren Programmversion "
                                      "(Version %2) und wurde nicht geladen.")
                           .arg(name, QString::number(*load.fromVersion));
        return load;
    }

    // A current file is only checked, never rewritten. An untagged file has no version and takes
    // the upgrade branch.
    if (load.fromVersion == eventheader::kCurrentVersion) {
        if (eventheader::check(lines) == eventheader::Check::NotAnEventFile) {
            load.failure = notAnEventFile;
            return load;
        }
    } else {
        Upgrade upgraded = upgrade(lines);
        // Nothing is written unless the steps end in a sound file.
        if (!hasCurrentLayout(upgraded.lines)) {
            load.failure = QStringLiteral("Die Wettkampfdatei \"%1\" (%2) konnte nicht auf das neueste Datenformat "
                                          "umgeschlüsselt werden, da ihre Abschnitte unvollständig sind oder nicht in "
                                          "der erwarteten Reihenfolge stehen. Die Datei wurde nicht verändert.")
                               .arg(name,
                                   load.fromVersion ? QStringLiteral("Version %1").arg(*load.fromVersion)
                                                    : QStringLiteral("ohne Versionskennung"));
            return load;
        }
        // The saves are written in order. A failure part-way leaves the file at the last version
        // written, and the next load starts from there.
        for (const Save& save : std::as_const(upgraded.saves)) {
            // The results files are complete in their new form before the event file says version 9.
            if (save.version == 9) {
                const ResultsFiles results = convertResultsFiles(path, save.lines);
                load.notices.append(results.notices);
                if (!results.ok) {
                    load.failure = results.failure;
                    return load;
                }
            }
            if (const textfile::Status s = textfile::writeLines(path, save.lines); !s) {
                load.failure = QStringLiteral("Die Wettkampfdatei \"%1\" konnte nicht umgeschlüsselt werden.<br />%2")
                                   .arg(name, s.message.toHtmlEscaped());
                return load;
            }
        }
        // From here on the upgraded lines stand in for the ones read.
        lines = std::move(upgraded.lines);
        load.upgraded = true;
        load.notices.append(kUpgradeNotice);
    }

    // State, view and notices come from the final lines, upgraded or not.
    load.state = eventheader::openedState(lines, zeitmessfamilie);
    load.view = eventView(lines);
    const TimingSystem system = load.state.flags.Zeitmesssystem;
    // The timing system is named only when the program has a timing family and the system is a
    // known one.
    if (zeitmessfamilie != TimingFamily::Keine && isKnownTimingSystem(system))
        load.notices.append(QStringLiteral("Für diese Veranstaltung ist zur Zeitmessung das<br /><br /><b><font "
                                           "color=red>")
            + timingSystemName(system) + QStringLiteral("</font></b><br /><br />eingestellt."));
    // A competition that needs more time slots than a record has was written by an older editor
    // or by hand; the operator hears of it now rather than when its first time is refused.
    for (const QString& notice : slotcount::pruefeVeranstaltung(lines))
        load.notices.append(notice);
    load.lines = std::move(lines);
    load.ok = true;
    return load;
}

} // namespace velocan::eventupgrade
