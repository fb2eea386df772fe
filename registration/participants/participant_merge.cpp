#include "registration/participants/participant_merge.h"

#include "core/event_document.h"
#include "core/event_header.h"
#include "core/event_lines.h"
#include "core/program_folder.h"
#include "core/session.h"
#include "core/text_file.h"

#include <QFile>
#include <QFileInfo>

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

    // Same event: the event name and the event date stand at the same lines in both files with the
    // same text.
    bool sameEvent(const QStringList& current, const QStringList& other)
    {
        for (const int number : { 2, 5 }) {
            const int index = eventheader::lineIndex(current, number);
            if (index < 0 || index >= other.size() || other.at(index) != current.at(index))
                return false;
        }
        return true;
    }

    QStringList runnersOf(const QStringList& relay, const QString& startnummerText)
    {
        const QString prefix = startnummerText + u';';
        QStringList lines;
        for (const QString& line : relay) {
            if (line.startsWith(prefix))
                lines.append(line);
        }
        return lines;
    }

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

MergeResult merge(Session& session, const QString& otherEventPath)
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

    if (!sameEvent(before, other))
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
    QStringList fehllog = before.mid(0, currentRange->first); // up to and including "[Teilnehmer]"
    QStringList fehllogRunners;
    for (const auto& [line, startnummer] : std::as_const(imported)) {
        // Einfuegen keeps the section ordered by start number, refuses a taken number, and brings
        // the runners of a relay team along only when the team itself was inserted.
        const QStringList runners = runnersOf(otherRelay, el::startNumberText(line));
        if (document.Einfuegen(line, startnummer, runners).NetzStatus == EventDocument::kReceived) {
            ++result.merged;
        } else {
            fehllog.append(line);
            fehllogRunners.append(runners);
            ++result.duplicates;
        }
    }
    fehllog.append(el::Ende.toString());

    const auto undo = [&](const textfile::Status& s) {
        document.restoreLines(before, relayBefore);
        return refused(Outcome::SaveError, s.message + u' ' + kNothingImported);
    };

    if (result.duplicates > 0) {
        result.fehllogPath = ProgrammPfad() + kFehllogName;
        if (const textfile::Status s = writeFehllog(result.fehllogPath, fehllog, fehllogRunners); !s)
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
