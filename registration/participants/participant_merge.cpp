#include "registration/participants/participant_merge.h"

#include "core/event_document.h"
#include "core/event_identity.h"
#include "core/event_lines.h"
#include "core/program_folder.h"
#include "core/session.h"
#include "core/teilnehmerzeile.h"
#include "core/text_file.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace velocan::participantmerge {

namespace el = eventlines;
using Outcome = MergeResult::Outcome;

namespace {

    const QString kNothingImported = QStringLiteral("Es wurden keine Daten importiert.");

    MergeResult refused(Outcome outcome, const QString& message) { return { outcome, 0, 0, message, {} }; }

    // Symbolic links and "." or ".." must not hide that both paths name one file.
    QString canonical(const QString& path)
    {
        const QFileInfo info(path);
        const QString c = info.canonicalFilePath();
        return c.isEmpty() ? info.absoluteFilePath() : c;
    }

    // The participant lines of an event, [first, end), end being "[Ende]"; nothing when the
    // section is missing.
    std::optional<std::pair<int, int>> participantLines(const QStringList& lines)
    {
        const int header = el::findLine(lines, el::Teilnehmer, 1);
        const int end = header < 0 ? -1 : el::findLine(lines, el::Ende, header + 1);
        if (end < 0)
            return std::nullopt;
        return std::make_pair(header + 1, end);
    }

    // The runner lines of the chosen file by the text of their team's start number (the text
    // before the first ';'), each team's lines in file order.
    QHash<QString, QStringList> runnersByTeam(const QStringList& relay)
    {
        QHash<QString, QStringList> teams;
        for (const QString& line : relay) {
            const qsizetype semi = line.indexOf(u';');
            if (semi >= 0)
                teams[line.left(semi)].append(line);
        }
        return teams;
    }

    // How often the work reports: about every hundredth part, and never for every line.
    int progressStep(int total) { return std::max(1, total / 100); }

    // The duplicate log is an event file of its own that Velocan can open, so the runners of
    // duplicate relay teams go into its relay file; a relay file left from an older log would give
    // its teams runners that are not theirs.
    textfile::Status writeFehllog(const QString& path, const QStringList& lines, const QStringList& runners)
    {
        if (const textfile::Status s = textfile::writeLines(path, lines); !s)
            return s;
        const QString relayPath = StaffeldateiName(path);
        if (!runners.isEmpty())
            return textfile::writeLines(relayPath, runners);
        QFile old(relayPath);
        if (old.exists() && !old.remove())
            return {
                textfile::Error::WriteFailed,
                QStringLiteral("Die Datei \"%1\" konnte nicht gelöscht werden (%2).").arg(relayPath, old.errorString())
            };
        return {};
    }

} // namespace

MergedLines mergeLines(const QStringList& event, const QStringList& relay,
    const QList<std::pair<QString, int>>& imported, const QStringList& importedRelay, const Progress& progress)
{
    MergedLines out;
    const auto range = participantLines(event);
    if (!range)
        return out;
    const auto [first, end] = *range;
    const int total = static_cast<int>(imported.size());
    const int step = progressStep(total);
    const auto report = [&](int done) {
        if (progress && (done % step == 0 || done == total))
            progress(done, total);
    };

    // Which lines come in: the first line of a start number wins, whether the number stands in
    // the event or earlier in the chosen file.
    QSet<int> taken;
    taken.reserve(end - first + total);
    for (int i = first; i < end; ++i) {
        if (const std::optional<int> n = el::startNumber(event.at(i)))
            taken.insert(*n);
    }
    const QHash<QString, QStringList> runners = runnersByTeam(importedRelay);
    struct Incoming {
        QString line;
        int startnummer;
    };
    QList<Incoming> incoming;
    incoming.reserve(total);
    QList<std::pair<int, QStringList>> newRunners; // team, cleaned runner lines
    QSet<int> teamsReplaced;
    for (int k = 0; k < total; ++k) {
        const auto& [text, startnummer] = imported.at(k);
        const QStringList teamRunners = runners.value(el::startNumberText(text));
        if (taken.contains(startnummer)) {
            out.duplicates.append(text);
            out.duplicateRunners.append(teamRunners);
        } else {
            taken.insert(startnummer);
            // A line break inside the line would split it into two lines of the file.
            QString line = text;
            line.remove(u'\r');
            line.remove(u'\n');
            // A relay team brings its runners, cleaned as a single insertion cleans them.
            if (line.contains(kRelayEntryName)) {
                QStringList cleaned;
                for (const QString& r : teamRunners) {
                    if (const QString c = EventDocument::runnerLine(startnummer, r); !c.isEmpty())
                        cleaned.append(c);
                }
                if (!cleaned.isEmpty()) {
                    teamsReplaced.insert(startnummer);
                    newRunners.append({ startnummer, cleaned });
                }
            }
            incoming.append({ std::move(line), startnummer });
        }
        report(k + 1);
    }
    out.merged = static_cast<int>(incoming.size());
    std::stable_sort(incoming.begin(), incoming.end(),
        [](const Incoming& a, const Incoming& b) { return a.startnummer < b.startnummer; });

    // The section stays ordered: a new line goes before the first line with a greater number, or
    // before the first line without one ("[Ende]" in a sound file).
    out.event.reserve(event.size() + incoming.size());
    for (int i = 0; i < first; ++i)
        out.event.append(event.at(i));
    qsizetype next = 0;
    bool flushed = false;
    for (int i = first; i < end; ++i) {
        const QString& line = event.at(i);
        const std::optional<int> n = el::startNumber(line);
        while (next < incoming.size() && !flushed && (!n || incoming.at(next).startnummer < *n))
            out.event.append(std::move(incoming[next++].line));
        if (!n)
            flushed = true;
        out.event.append(line);
    }
    while (next < incoming.size())
        out.event.append(std::move(incoming[next++].line));
    for (qsizetype i = end; i < event.size(); ++i)
        out.event.append(event.at(i));

    // The relay file: the teams that came in replace any runner lines of their numbers; the new
    // lines go before the first line of a greater team, lines without a number are passed over.
    std::stable_sort(
        newRunners.begin(), newRunners.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QSet<QString> replacedPrefixes;
    for (const int team : std::as_const(teamsReplaced))
        replacedPrefixes.insert(QString::number(team));
    out.relay.reserve(relay.size() + newRunners.size() * 4);
    qsizetype nextTeam = 0;
    for (const QString& line : relay) {
        const qsizetype semi = line.indexOf(u';');
        if (semi >= 0 && replacedPrefixes.contains(line.left(semi)))
            continue;
        const std::optional<int> n = el::startNumber(line);
        if (n && *n >= 0) {
            while (nextTeam < newRunners.size() && newRunners.at(nextTeam).first < *n)
                out.relay.append(newRunners.at(nextTeam++).second);
        }
        out.relay.append(line);
    }
    while (nextTeam < newRunners.size())
        out.relay.append(newRunners.at(nextTeam++).second);
    return out;
}

MergeResult merge(Session& session, const QString& otherEventPath, const Progress& progress)
{
    EventDocument& document = session.document();
    if (document.WettkampfDateiName().isEmpty())
        return refused(Outcome::ReadError, QStringLiteral("Es ist keine Veranstaltungsdatei gewählt."));
    if (canonical(otherEventPath) == canonical(document.WettkampfDateiName()))
        return refused(Outcome::SameFile, QStringLiteral("Quell- und Zielverzeichnis dürfen nicht identisch sein."));

    QStringList other;
    QStringList otherRelay;
    if (const textfile::Status s = EventDocument::readFiles(otherEventPath, other, otherRelay); !s)
        return refused(Outcome::ReadError, s.message + u' ' + kNothingImported);

    const QStringList before = document.Wettkampfdatei();
    const QStringList relayBefore = document.Staffelliste();
    const auto currentRange = participantLines(before);
    if (!currentRange)
        return refused(Outcome::ReadError, el::damagedSectionMessage(el::Teilnehmer));

    // Participants of another event are never merged into this one: one rule tells events apart.
    if (!sameEvent(EventIdentity::of(before), EventIdentity::of(other)))
        return refused(Outcome::OtherEvent,
            QStringLiteral("Es wurde festgestellt, dass die einzulesenden Daten möglicherweise aus einer anderen "
                           "Veranstaltung stammen. Der Datenimport wird deshalb abgebrochen."));

    const auto otherRange = participantLines(other);
    if (!otherRange)
        return refused(Outcome::ReadError,
            QStringLiteral("Die Datei \"%1\" enthält keinen vollständigen Teilnehmerbereich. ").arg(otherEventPath)
                + kNothingImported);

    // A line whose start number cannot be read has no place in the ordered section; the whole
    // file is refused before anything changes, so that no participant is dropped unnoticed.
    QList<std::pair<QString, int>> imported;
    for (int i = otherRange->first; i < otherRange->second; ++i) {
        const QString& line = other.at(i);
        if (line.trimmed().isEmpty())
            continue;
        const std::optional<int> startnummer = el::startNumber(line);
        if (!startnummer || *startnummer < 0)
            return refused(Outcome::ReadError,
                QStringLiteral("Die Datei \"%1\" enthält eine Teilnehmerzeile ohne gültige Startnummer: \"%2\". ")
                        .arg(otherEventPath, line)
                    + kNothingImported);
        imported.append({ line, *startnummer });
    }
    if (imported.isEmpty()) {
        MergeResult result;
        result.message = QStringLiteral("Die gewählte Datei enthält keine Teilnehmer. ") + kNothingImported;
        return result;
    }

    MergeResult result;
    MergedLines merged = mergeLines(before, relayBefore, imported, otherRelay, progress);
    result.merged = merged.merged;
    result.duplicates = static_cast<int>(merged.duplicates.size());
    QStringList fehllog = before.mid(0, currentRange->first); // up to and including "[Teilnehmer]"
    fehllog.append(merged.duplicates);
    fehllog.append(el::Ende.toString());
    if (result.merged > 0)
        document.replaceLines(std::move(merged.event), std::move(merged.relay));

    const auto undo = [&](const textfile::Status& s) {
        document.restoreLines(before, relayBefore);
        return refused(Outcome::SaveError, s.message + u' ' + kNothingImported);
    };

    if (result.duplicates > 0) {
        result.fehllogPath = ProgrammPfad() + kFehllogName;
        if (const textfile::Status s = writeFehllog(result.fehllogPath, fehllog, merged.duplicateRunners); !s)
            return undo(s);
    }
    if (const textfile::Status s = document.TeilnehmerSpeichern(); !s)
        return undo(s);

    if (result.duplicates == 0)
        result.message = QStringLiteral("Es wurden alle Datensätze ordnungsgemäß importiert.");
    else
        result.message = QStringLiteral("Beim Datenimport wurde festgestellt, dass mindestens eine Startnummer doppelt "
                                        "vergeben wurde. Die betreffenden Teilnehmer wurden in der Datei \"")
            + result.fehllogPath // named as it is written: file names here tell case apart
            + QStringLiteral("\" gespeichert. Diese Datei kann ebenfalls mit Velocan "
                             "bearbeitet werden.");
    return result;
}

} // namespace velocan::participantmerge
