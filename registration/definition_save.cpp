/*
 * Merges the editor's working copy with the event file as it now lies on disk, using the copy as
 * loaded as the common base. For each part the server writes, a part the editor left equal to the
 * loaded one is replaced by the disk's. "[Teilnehmer]" is rebuilt from the disk's list, so a line
 * that is only in the working copy is not carried over. First all three copies must hold their
 * sections, and the file must still hold the same event. A new event first sets aside whatever
 * lies at its path. Every later refusal returns before writeLines, so the file stays as it was.
 */
#include "registration/definition_save.h"

#include "core/event_files.h"
#include "core/event_identity.h"
#include "core/event_lines.h"
#include "registration/age_class_mapping.h"
#include "registration/age_classes.h"
#include "registration/competitions.h"
#include "registration/negative_list.h"
#include "registration/special_scorings.h"

#include "core/text_file.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace velocan {

namespace el = eventlines;

namespace {
    bool wellFormed(const QStringList& lines)
    {
        // Every section in the order except the last must be present. The mapping header must be
        // at index 11 or later, so the line that line8 finds three lines above it has index 8 or
        // more.
        const auto& order = el::sectionOrder();
        for (qsizetype i = 0; i + 1 < order.size(); ++i) {
            if (!el::section(lines, order.at(i)).valid())
                return false;
        }
        return el::findLine(lines, el::Altersklassenmapping, 1) >= 11;
    }

    QStringList content(const QStringList& lines, QStringView header)
    {
        const el::Section s = el::section(lines, header);
        return lines.mid(s.begin, s.size());
    }

    // Removes the old section body, then inserts the replacement line by line at the same start,
    // so the two may differ in length.
    void replaceContent(QStringList& lines, QStringView header, const QStringList& replacement)
    {
        const el::Section s = el::section(lines, header);
        lines.remove(s.begin, s.size());
        for (qsizetype k = 0; k < replacement.size(); ++k)
            lines.insert(s.begin + k, replacement.at(k));
    }

    // Every class a participant line may name: the classes and the merged classes of the mappings.
    QSet<QString> classNames(QStringList lines)
    {
        QSet<QString> names;
        for (const QString& n : AgeClasses(lines).names())
            names.insert(n);
        for (const el::Block& b : el::blocks(lines, el::section(lines, el::Altersklassenmapping), el::MappingEnde)) {
            for (int i = b.first + 1; i < b.last; ++i)
                names.insert(el::field(lines.at(i), 1));
        }
        return names;
    }

    // By value for the same reason: the Competitions constructor takes a `QStringList&`.
    QSet<QString> competitionNames(QStringList lines)
    {
        const QStringList list = Competitions(lines).names();
        return QSet<QString>(list.cbegin(), list.cend());
    }

    // When a start number occurs twice, the first line is kept and later ones are ignored.
    QHash<QString, QString> byStartNumber(const QStringList& lines)
    {
        QHash<QString, QString> map;
        for (const QString& line : content(lines, el::Teilnehmer)) {
            const QString key = el::startNumberText(line);
            if (!map.contains(key))
                map.insert(key, line);
        }
        return map;
    }

    // "1;17" gives ("1", "17"). A line without ';' is all flag, with an empty number.
    std::pair<QString, QString> splitNumbering(const QString& line)
    {
        const qsizetype semi = line.indexOf(u';');
        return semi < 0 ? std::pair(line, QString()) : std::pair(line.left(semi), line.mid(semi + 1));
    }

    // Row 0 is the flag line, so the search starts at row 1. The result is empty when no range
    // names the competition.
    QString firstRange(const QStringList& lines, const QString& competition)
    {
        const QStringList rows = content(lines, el::Nummernkreise);
        for (qsizetype i = 1; i < rows.size(); ++i) {
            if (el::field(rows.at(i), 1) == competition)
                return rows.at(i);
        }
        return {};
    }

    QString notSaved(const QString& startNumber)
    {
        return QStringLiteral("Die Veranstaltungsdaten wurden nicht gespeichert: Der Teilnehmer mit der Startnummer ")
            + startNumber + QStringLiteral(" wurde inzwischen am Server erfasst oder geändert ");
    }

    const QString kReload = QStringLiteral("Bitte öffnen Sie die Veranstaltung erneut und wiederholen Sie Ihre "
                                           "Änderungen.");
} // namespace

EditResult saveDefinition(
    const QStringList& veranstaltungsdaten, const QStringList& loaded, const QString& path, QStringList* written)
{
    // `written` is filled only after a successful write, so on a refusal the caller's list is
    // unchanged.
    auto write = [&](const QStringList& lines) {
        const textfile::Status status = textfile::writeLines(path, lines);
        if (!status)
            return EditResult::refused(status.message);
        if (written)
            *written = lines;
        return EditResult::success();
    };
    if (!wellFormed(veranstaltungsdaten))
        return EditResult::refused(
            QStringLiteral("Die Veranstaltungsdaten sind unvollständig und wurden nicht gespeichert."));
    // Only the new-event branch sets anything aside. Its notice replaces the success message only
    // when something was actually moved.
    if (loaded.isEmpty()) {
        // A new event is no other event's file: what lies at its name (another event, with its
        // files) goes beside under its own event's name first, and nothing is written over it.
        QString aside;
        if (const Status setAside = eventfiles::setAside(path, &aside); !setAside)
            return EditResult::refused(QStringLiteral("Die Veranstaltungsdaten wurden nicht gespeichert: die Dateien "
                                                      "unter \"%1\" konnten nicht beiseitegelegt werden.\n\r%2")
                                           .arg(path, setAside.message));
        EditResult saved = write(veranstaltungsdaten);
        if (saved && !aside.isEmpty())
            saved.message = QStringLiteral("Die Datei \"%1\" enthielt eine andere Veranstaltung; sie liegt jetzt "
                                           "mit ihren Dateien unter \"%2\".")
                                .arg(path, aside);
        return saved;
    }
    // When the file has vanished there is nothing to merge with, so the working copy is written as
    // it stands.
    if (!QFileInfo::exists(path))
        return write(veranstaltungsdaten);

    QStringList disk;
    if (const textfile::Status status = textfile::readLines(path, disk); !status)
        return EditResult::refused(status.message);
    // Anything after the "Ende" line is dropped from the disk copy before the checks and the
    // merge.
    const int end = el::findLine(disk, el::Ende, 1);
    if (end >= 0)
        disk = disk.mid(0, end + 1);
    // `loaded` is checked too, since line8 and content() below index into it as well.
    if (!wellFormed(disk) || !wellFormed(loaded))
        return EditResult::refused(QStringLiteral("Die Veranstaltungsdatei \"%1\" ist beschädigt; die "
                                                  "Veranstaltungsdaten wurden nicht gespeichert.")
                                       .arg(path));
    // The file holds another event now (a download, a copy put there): the definition of the event
    // the editor read is no change of that one.
    if (const EventIdentity read = EventIdentity::of(loaded), now = EventIdentity::of(disk); !sameEvent(read, now))
        return EditResult::refused(QStringLiteral("Die Veranstaltungsdatei \"%1\" enthält inzwischen die Veranstaltung "
                                                  "%2. Die Veranstaltungsdaten von %3 wurden nicht gespeichert.")
                                       .arg(path, now.text(), read.text()));

    const QStringList& editor = veranstaltungsdaten;
    QStringList out = editor;

    // Header line 8, part by part.
    {
        // Computed for each copy separately, as the header sits three lines above that copy's own
        // mapping header.
        const auto line8
            = [](const QStringList& lines) { return el::findLine(lines, el::Altersklassenmapping, 1) - 3; };
        const auto [eFlag, eNumber] = splitNumbering(editor.at(line8(editor)));
        const auto [lFlag, lNumber] = splitNumbering(loaded.at(line8(loaded)));
        const auto [dFlag, dNumber] = splitNumbering(disk.at(line8(disk)));
        // With the editor at "0;120", loaded "1;100" and disk "1;105": the flag was edited, so "0"
        // wins. The number was not, so the disk's "105" is taken, giving "0;105".
        out[line8(out)] = (eFlag != lFlag ? eFlag : dFlag) + u';' + (eNumber != lNumber ? eNumber : dNumber);
    }

    // Number ranges: flag line and the rows the user left alone follow the disk.
    QList<std::pair<QString, int>> editedRanges;
    {
        const el::Section e = el::section(out, el::Nummernkreise);
        const QStringList dRows = content(disk, el::Nummernkreise);
        const QStringList lRows = content(loaded, el::Nummernkreise);
        // The flag line follows the disk only when the editor left it as loaded. `value(0)` avoids
        // indexing an empty loaded section.
        if (!e.isEmpty() && !dRows.isEmpty() && out.at(e.begin) == lRows.value(0))
            out[e.begin] = dRows.first();
        for (int i = e.begin + 1; i < e.end; ++i) {
            const QString competition = el::field(out.at(i), 1);
            const QString onDisk = firstRange(disk, competition);
            // An unchanged range takes the disk's version, which may hold an advanced "nächste".
            // An edited range keeps the editor's line, and its field 4, when numeric, is kept for
            // the start-number clash check below.
            if (out.at(i) == firstRange(loaded, competition)) {
                if (!onDisk.isEmpty())
                    out[i] = onDisk;
            } else {
                bool ok = false;
                const int next = el::field(out.at(i), 4).toInt(&ok);
                if (ok)
                    editedRanges.append({ competition, next });
            }
        }
    }

    if (content(editor, el::Startgeldkorrektur) == content(loaded, el::Startgeldkorrektur))
        replaceContent(out, el::Startgeldkorrektur, content(disk, el::Startgeldkorrektur));

    // The negative list entry by entry: the server appends clubs that the user removes from every
    // team scoring, while the editor may have added or removed others.
    {
        const QStringList e = content(editor, el::Negativliste);
        const QStringList l = content(loaded, el::Negativliste);
        const QStringList d = content(disk, el::Negativliste);
        // The merge only runs when each copy has exactly one entry line. In any other shape where
        // the editor changed the list, the editor's version stands.
        if (e == l)
            replaceContent(out, el::Negativliste, d);
        else if (e.size() == 1 && l.size() == 1 && d.size() == 1)
            replaceContent(out, el::Negativliste, { NegativeList::merge(l.first(), e.first(), d.first()) });
    }

    // Participants: the disk decides who is there; the editor's version wins where the server
    // did not touch a line since the editor loaded it.
    const QHash<QString, QString> loadedLines = byStartNumber(loaded);
    const QHash<QString, QString> editorLines = byStartNumber(editor);
    // Names present when loaded but absent from the working copy are the ones deleted or renamed.
    const QSet<QString> lostCompetitions = competitionNames(loaded) - competitionNames(editor);
    const QSet<QString> lostClasses = classNames(loaded) - classNames(editor);
    const SpecialScoringIdMap scoringIds(loaded, editor);

    QStringList participants;
    for (const QString& line : content(disk, el::Teilnehmer)) {
        const QString key = el::startNumberText(line);
        const auto loadedLine = loadedLines.constFind(key);
        // The server has not touched this line since loading, so the editor's version is taken.
        // When the editor removed the participant, nothing is appended.
        if (loadedLine != loadedLines.cend() && *loadedLine == line) {
            const auto editorLine = editorLines.constFind(key);
            if (editorLine != editorLines.cend())
                participants.append(*editorLine);
            continue;
        }
        const QString competition = el::field(line, el::FeldWettbewerb);
        if (lostCompetitions.contains(competition))
            return EditResult::refused(notSaved(key) + QStringLiteral("und ist dem Wettbewerb \"") + competition
                + QStringLiteral("\" zugeordnet, den Sie gelöscht oder umbenannt haben.\n") + kReload);
        // The server placed the participant in the classes of the mapping as loaded; where the editor
        // changed its competition's mapping, it is placed anew as the editor placed the others.
        const std::optional<QString> placed
            = AgeClassMappings::remapParticipant(loaded, editor, line, QDate::currentDate());
        if (!placed)
            return EditResult::refused(notSaved(key) + QStringLiteral("und ist dem Wettbewerb \"") + competition
                + QStringLiteral("\" zugeordnet, dessen Altersklassen Sie neu zusammengefasst haben; seine "
                                 "Altersklasse kann nicht neu bestimmt werden.\n")
                + kReload);
        const QString ageClass = el::field(*placed, el::FeldAltersklasse);
        if (lostClasses.contains(ageClass))
            return EditResult::refused(notSaved(key) + QStringLiteral("und ist der Altersklasse \"") + ageClass
                + QStringLiteral("\" zugeordnet, die Sie gelöscht oder umbenannt haben.\n") + kReload);
        // The server wrote the marks against the special scorings as the editor loaded them; where
        // the editor only renumbered a scoring or changed its kind, they follow it to its new id.
        QString kept = *placed;
        // A participant with no special-scoring marks is kept without any translation.
        if (const QString marks = el::field(line, el::FeldSonderwertungen); !marks.isEmpty()) {
            const std::optional<QString> translated = scoringIds.translate(marks);
            if (!translated)
                return EditResult::refused(notSaved(key)
                    + QStringLiteral("und nimmt an Sonderwertungen teil, die Sie gelöscht oder geändert haben.\n")
                    + kReload);
            el::replaceField(kept, el::FeldSonderwertungen, *translated);
        }
        // With an edited range whose next number is 200 and a disk participant of the same
        // competition numbered 205, the save is refused with focus on the grid. A non-numeric
        // start number never clashes.
        for (const auto& [rangeCompetition, next] : editedRanges) {
            bool ok = false;
            const int number = key.toInt(&ok);
            if (competition == rangeCompetition && ok && number >= next)
                return EditResult::refused(QStringLiteral("Im Wettbewerb \" ") + competition
                        + QStringLiteral(
                            " \" ist die nächste zu vergebende Startnummer ist bereits für einen Teilnehmer "
                            "vergeben worden. Bitte überprüfen Sie Ihre Angaben."),
                    EditFocus::Grid);
        }
        participants.append(kept);
    }
    // Only now is the participant section replaced and the merged copy written in one call.
    replaceContent(out, el::Teilnehmer, participants);
    return write(out);
}

} // namespace velocan
