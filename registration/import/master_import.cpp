/*
 * Reads a master event file, lists its participants by competition, and copies the participants of
 * one of its competitions into a competition of the current event. run refuses a client station,
 * keeps a snapshot of the event and relay lines, and collects every start number the event already
 * uses. It then inserts each master line whose number is free, with its relay runner lines, and
 * saves once at the end. A failed save restores the snapshot.
 */
#include "registration/import/master_import.h"

#include "core/competition_block.h"
#include "core/event_document.h"
#include "core/event_lines.h"
#include "core/event_upgrade.h"
#include "core/session.h"
#include "core/teilnehmerzeile.h"

#include <QSet>

namespace velocan::masterimport {

namespace el = eventlines;

QString readMaster(const QString& path, MasterFile& master)
{
    // Reads into a local copy so that `master` stays unchanged when reading fails or the layout is
    // not current.
    MasterFile read;
    read.path = path;
    const textfile::Status status = EventDocument::readFiles(path, read.lines, read.relay);
    if (!status.ok())
        return status.message;
    // The copy takes fields by position: a file of another layout would put them in wrong places.
    if (!eventupgrade::hasCurrentLayout(read.lines))
        return kAndereVersion;
    master = read;
    return {};
}

int countParticipants(const QStringList& lines)
{
    const el::Section s = el::readingSection(lines, el::Teilnehmer);
    if (!s.valid())
        return 0;
    int n = 0;
    // Stops at the end of the section or at the first "[Ende]" line, whichever comes first.
    for (int i = s.begin; i < s.end && lines.at(i) != el::Ende; ++i)
        ++n;
    return n;
}

QStringList competitions(const QStringList& lines) { return competitionblocks::names(lines); }

QStringList participantsOf(const QStringList& lines, const QString& competition)
{
    QStringList result;
    const el::Section s = el::readingSection(lines, el::Teilnehmer);
    for (int i = s.begin; s.valid() && i < s.end && lines.at(i) != el::Ende; ++i)
        if (el::field(lines.at(i), el::FeldWettbewerb) == competition)
            result.append(lines.at(i));
    return result;
}

QStringList gridRow(const QString& line)
{
    const QStringList f = el::fields(line);
    // f.value gives an empty string for a missing field, so a short line still yields all three
    // cells.
    return { f.value(0) + u' ', u' ' + f.value(2) + QStringLiteral(", ") + f.value(1), u' ' + f.value(5) };
}

QString copiedLine(const QString& masterLine, const QString& targetCompetition)
{
    QStringList f = el::fields(masterLine);
    // Pads to eight fields so that indexes 5 and 7 exist; a longer line keeps its further fields
    // as they stand.
    while (f.size() < 8)
        f.append(QString());
    f[5] = targetCompetition;
    f[7] = kNoResult.toString();
    return el::joinFields(f);
}

Result run(
    Session& session, const MasterFile& master, const QString& masterCompetition, const QString& targetCompetition)
{
    Result result;
    if (session.state().Netzmodus == NetworkRole::Client) {
        result.error = kNurServer;
        return result;
    }
    EventDocument& document = session.document();
    const QStringList eventBefore = document.Wettkampfdatei();
    const QStringList relayBefore = document.Staffelliste();

    // Start numbers stay unique across the whole event, not only within the target competition.
    QSet<int> taken;
    const el::Section s = el::readingSection(eventBefore, el::Teilnehmer);
    // Lines without a readable start number add nothing to `taken`.
    for (int i = s.begin; s.valid() && i < s.end; ++i)
        if (const std::optional<int> n = el::startNumber(eventBefore.at(i)))
            taken.insert(*n);

    for (const QString& line : participantsOf(master.lines, masterCompetition)) {
        const std::optional<int> number = el::startNumber(line);
        // Each inserted number joins `taken`, so a number repeated within the master is copied
        // only once and its later lines count as skipped.
        if (!number || taken.contains(*number)) {
            ++result.skipped;
            continue;
        }
        QStringList runners;
        if (el::field(line, 3) == kRelayEntryName) {
            // The semicolon keeps team 1 from matching the runners of team 12.
            const QString prefix = QString::number(*number) + u';';
            for (const QString& r : master.relay)
                if (r.startsWith(prefix))
                    runners.append(r);
        }
        const QString copy = copiedLine(line, targetCompetition);
        const InsertResult inserted = document.Einfuegen(copy, *number, runners);
        // Any status other than received counts as skipped and leaves the number free for a later
        // line.
        if (inserted.NetzStatus != EventDocument::kReceived) {
            ++result.skipped;
            continue;
        }
        taken.insert(*number);
        ++result.inserted;
        result.insertedLines.append(copy);
    }
    // On failure the skipped count stays as counted, while the inserted count and lines are reset
    // to match the restored event.
    const textfile::Status saved = document.TeilnehmerSpeichern();
    if (!saved.ok()) {
        // Memory and file must agree: what could not be saved is taken back.
        document.restoreLines(eventBefore, relayBefore);
        result.error = saved.message;
        result.inserted = 0;
        result.insertedLines.clear();
    }
    return result;
}

} // namespace velocan::masterimport
