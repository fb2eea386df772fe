/*
 * Keeps an event file and its companion files (relay, results, timing log, processed count,
 * errors) together on disk: it derives their paths from the event path, checks what an event file
 * holds before anything is written over it, and finds free names beside a path. Groups of files
 * are moved through a journal: plan writes the from|to file names into a "~Wechsel_…tmp" file
 * beside the event file, carryOut renames file by file, and the journal is removed only when every
 * rename worked, so finishMoves can replay a move that was cut short. Before a download,
 * keepBeforeDownload stores copies as "~<name>.vorDownload"; recover later decides from what the
 * event path holds whether each copy goes back, goes beside or is dropped. writeChecked writes the
 * relay file, then the event file, and reads both back.
 */
#include "core/event_files.h"

#include "core/event_document.h"
#include "core/event_lines.h"
#include "core/file_writer.h"
#include "core/text_file.h"
#include "core/timing_records.h"
#include "core/windows1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <cerrno>
#include <cstdio>

namespace velocan::eventfiles {

namespace {

    // holding and wholeEvent recognise an event only by its first line starting with this text.
    const QString kEventHeader = QStringLiteral("VELOCAN - WETTKAMPFDATEI");
    // A journal without this first line is reported as Malformed and stays where it is.
    const QString kJournalHead = QStringLiteral("Velocan-Dateiwechsel");
    // A journal is named "~Wechsel_<event file name>.tmp"; finishMoves finds every journal in a
    // folder by this prefix and suffix.
    const QString kJournalPrefix = QStringLiteral("~Wechsel_");
    const QString kJournalSuffix = QStringLiteral(".tmp");
    const QString kBeforeDownload = QStringLiteral(".vorDownload");
    // The head of an event file is far shorter: its name, organiser and place are short lines.
    constexpr qint64 kHeadBytes = 64 * 1024;

    QString shown(const QString& path) { return QDir::toNativeSeparators(path); }

    // A dangling symbolic link also counts as present, so a name held only by a broken link is
    // never taken as free.
    bool present(const QString& path)
    {
        const QFileInfo info(path);
        return info.exists() || info.isSymLink();
    }

    // The n-th name beside `besidePath` for `base`: "<base>.vca", "<base> (2).vca", ...
    QString candidatePath(const QString& besidePath, const QString& base, int n)
    {
        // Example: besidePath "C:/Lauf/a.vca", base "Rennen", n 3 gives "C:/Lauf/Rennen (3).vca";
        // n 1 gives "C:/Lauf/Rennen.vca".
        const QDir folder = QFileInfo(besidePath).dir();
        return folder.filePath(n == 1 ? base + QStringLiteral(".vca") : QStringLiteral("%1 (%2).vca").arg(base).arg(n));
    }

    QString journalPath(const QString& eventPath)
    {
        const QFileInfo info(eventPath);
        return info.dir().filePath(kJournalPrefix + info.fileName() + kJournalSuffix);
    }

    QString beforeDownloadPath(const QString& path)
    {
        const QFileInfo info(path);
        // Example: "C:/Lauf/a.vca" gives "C:/Lauf/~a.vca.vorDownload"; the relay file's copy is
        // derived the same way from the relay path.
        return info.dir().filePath(u'~' + info.fileName() + kBeforeDownload);
    }

    // A file name in a journal line: its UTF-8 bytes with every letter but plain ones as "%XX",
    // so that any name reads back exactly from the code page's file.
    QString encodedName(const QString& name) { return QString::fromLatin1(QUrl::toPercentEncoding(name, " ()")); }
    // Reverses encodedName. Example: "Lauf ä.vca" is written as "Lauf %C3%A4.vca" (space and
    // parentheses stay) and decoded back from its UTF-8 bytes.
    QString decodedName(const QString& text)
    {
        return QString::fromUtf8(QByteArray::fromPercentEncoding(text.toLatin1()));
    }

    Status renameFile(const QString& from, const QString& to)
    {
        // errno is read right after the call so that the message carries the reason for this
        // rename.
        if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
            return {};
        const int error = errno;
        return { Status::Error::WriteFailed,
            QStringLiteral("Die Datei \"%1\" konnte nicht in \"%2\" umbenannt werden (%3).")
                .arg(shown(from), shown(to), filewriter::reason(error)) };
    }

    bool sameFileBytes(const QString& path, const QByteArray& bytes)
    {
        QByteArray onDisk;
        // False when the file is absent, cannot be read, or differs in any byte.
        return present(path) && textfile::readBytes(path, onDisk).ok() && onDisk == bytes;
    }

    Status carryOutJournal(const QString& journal)
    {
        QStringList lines;
        if (const Status read = textfile::readLines(journal, lines); !read)
            return read;
        if (lines.value(0) != kJournalHead) {
            return { Status::Error::Malformed,
                QStringLiteral("Die Datei \"%1\" ist kein Vermerk eines Dateiwechsels.").arg(shown(journal)) };
        }
        const QDir folder = QFileInfo(journal).dir();
        // Each later line is "from|to" with file names only, resolved against the journal's own
        // folder; a line without '|' is skipped.
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype bar = lines.at(i).indexOf(u'|');
            if (bar < 0)
                continue;
            const QString from = folder.filePath(decodedName(lines.at(i).left(bar)));
            const QString to = folder.filePath(decodedName(lines.at(i).mid(bar + 1)));
            // Moved before the program was stopped, or never there.
            if (!present(from))
                continue;
            // A failed rename stops here and the journal stays, so a later replay tries again;
            // moves already done are skipped because their source is gone.
            if (const Status moved = renameFile(from, to); !moved)
                return moved;
        }
        // The journal is removed only after every move succeeded.
        if (!QFile::remove(journal)) {
            return { Status::Error::WriteFailed,
                QStringLiteral("Der Vermerk \"%1\" konnte nicht gelöscht werden.").arg(shown(journal)) };
        }
        return {};
    }

    // The lines of the file at `path` when it can be read whole; nothing otherwise.
    std::optional<QStringList> linesOf(const QString& path)
    {
        QStringList lines;
        // Any read failure gives nothing, so callers only ever compare whole files.
        if (!textfile::readLines(path, lines).ok())
            return std::nullopt;
        return lines;
    }

} // namespace

const QList<Kind>& kinds()
{
    // The event first and the relay second, then the four unnamed kinds; freePath checks all six.
    static const QList<Kind> all
        = { Kind::Event, Kind::Relay, Kind::Results, Kind::TimingLog, Kind::ProcessedCount, Kind::Errors };
    return all;
}

const QList<Kind>& unnamedKinds()
{
    // The companions other than the event and relay files; companionMoves and copyCompanions go
    // over these.
    static const QList<Kind> unnamed = { Kind::Results, Kind::TimingLog, Kind::ProcessedCount, Kind::Errors };
    return unnamed;
}

QString pathOf(const QString& eventPath, Kind kind)
{
    // Each path derives from the event path, except ProcessedCount, which derives from the timing
    // log's path.
    switch (kind) {
    case Kind::Event:
        return eventPath;
    case Kind::Relay:
        return StaffeldateiName(eventPath);
    case Kind::Results:
        return Zeitdateiname(eventPath);
    case Kind::TimingLog:
        return Logdateiname(eventPath);
    case Kind::ProcessedCount:
        return Protokollstanddateiname(Logdateiname(eventPath));
    case Kind::Errors:
        return Fehlerdateiname(eventPath);
    }
    return {};
}

bool wholeEvent(const QStringList& lines)
{
    // The header must start the first line; the Teilnehmer and Ende lines are searched from index
    // 1, in no particular order.
    return !lines.isEmpty() && lines.at(0).startsWith(kEventHeader)
        && eventlines::findLine(lines, eventlines::Teilnehmer, 1) >= 0
        && eventlines::findLine(lines, eventlines::Ende, 1) >= 0;
}

Holding holding(const QString& eventPath)
{
    Holding h;
    if (!present(eventPath))
        return h;
    QFile file(eventPath);
    if (!file.open(QIODevice::ReadOnly)) {
        h.what = Holding::What::Unreadable;
        h.error = QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden (%2).")
                      .arg(shown(eventPath), file.errorString());
        return h;
    }
    // Only the first kHeadBytes are read; atEnd tells whether the file went on beyond them.
    const QByteArray head = file.read(kHeadBytes);
    const bool cut = !file.atEnd();
    QStringList lines = textfile::splitLines(head);
    // A line the head cut in two is not read as it stands.
    if (cut && !lines.isEmpty())
        lines.removeLast();
    if (lines.isEmpty() || !lines.at(0).startsWith(kEventHeader)) {
        h.what = Holding::What::NoEvent;
        return h;
    }
    h.what = Holding::What::Event;
    // The identity is taken from the head lines alone.
    h.event = EventIdentity::of(lines);
    return h;
}

Status mayWrite(const QString& eventPath, const EventIdentity& event)
{
    // Writing is allowed over nothing or over the same event (sameEvent); an unreadable file gives
    // ReadFailed; another event or no event gives OtherEvent.
    const Holding h = holding(eventPath);
    switch (h.what) {
    case Holding::What::Absent:
        return {};
    case Holding::What::Unreadable:
        return { Status::Error::ReadFailed, h.error };
    case Holding::What::Event:
        if (sameEvent(h.event, event))
            return {};
        return { Status::Error::OtherEvent,
            QStringLiteral("Die Datei \"%1\" enthält die Veranstaltung %2; die Veranstaltung %3 wurde nicht "
                           "hineingeschrieben.")
                .arg(shown(eventPath), h.event.text(), event.text()) };
    // Falls through to the no-event message below.
    case Holding::What::NoEvent:
        break;
    }
    return { Status::Error::OtherEvent,
        QStringLiteral("Die Datei \"%1\" enthält keine Veranstaltung; die Veranstaltung %2 wurde nicht "
                       "hineingeschrieben.")
            .arg(shown(eventPath), event.text()) };
}

QString baseName(const EventIdentity& event)
{
    // Characters Windows forbids in file names and control characters become '-'. Example: name
    // "Lauf A/B" with no datum gives "Lauf A-B"; a result that is empty after trimming gives
    // "Veranstaltung".
    QString base = event.datum.isEmpty() ? event.name : event.name + u' ' + event.datum;
    for (QChar& c : base) {
        if (QStringView(u"/\\:*?\"<>|").contains(c) || c.category() == QChar::Other_Control)
            c = u'-';
    }
    base = base.trimmed();
    return base.isEmpty() ? QStringLiteral("Veranstaltung") : base;
}

QString freePath(
    const QString& besidePath, const QString& base, const QByteArray* sameBytes, const QByteArray* sameRelay)
{
    // With sameBytes given, a taken candidate whose event file holds exactly those bytes and whose
    // relay matches sameRelay (or is absent when sameRelay is null or empty) is returned, so one
    // event is not put beside twice. Otherwise the first candidate without any of the six kinds
    // wins; the loop ends only on a return.
    for (int n = 1;; ++n) {
        const QString candidate = candidatePath(besidePath, base, n);
        if (sameBytes && sameFileBytes(candidate, *sameBytes)) {
            const QString relay = pathOf(candidate, Kind::Relay);
            const bool relaySame
                = (sameRelay && !sameRelay->isEmpty()) ? sameFileBytes(relay, *sameRelay) : !present(relay);
            if (relaySame)
                return candidate;
        }
        bool taken = false;
        for (Kind kind : kinds())
            taken = taken || present(pathOf(candidate, kind));
        if (!taken)
            return candidate;
    }
}

QByteArray eventBytes(const QStringList& lines) { return textfile::joinLines(lines); }

Status writeChecked(const QString& eventPath, const QStringList& event, const QStringList& relay)
{
    const QString relayPath = pathOf(eventPath, Kind::Relay);
    // Kept so that undo removes only files this call created; files that were there before keep
    // what was written.
    const bool eventWasThere = present(eventPath);
    const bool relayWasThere = present(relayPath);
    const auto undo = [&] {
        if (!eventWasThere)
            QFile::remove(eventPath);
        if (!relayWasThere)
            QFile::remove(relayPath);
    };
    // The relay file is written before the event file; an empty relay list writes nothing and
    // leaves an existing relay file alone.
    if (!relay.isEmpty()) {
        if (const Status s = textfile::writeLines(relayPath, relay); !s) {
            undo();
            return s;
        }
    }
    if (const Status s = textfile::writeLines(eventPath, event); !s) {
        undo();
        return s;
    }
    // What the disk gives back is what was meant: a stick pulled or a share gone shows here.
    const std::optional<QStringList> eventBack = linesOf(eventPath);
    // An empty relay list counts as read back empty without reading the file.
    const std::optional<QStringList> relayBack
        = relay.isEmpty() ? std::optional<QStringList>(QStringList()) : linesOf(relayPath);
    // Any difference, or a file that cannot be read back, undoes and reports WriteFailed.
    if (!eventBack || *eventBack != event || !relayBack || *relayBack != relay) {
        undo();
        return { Status::Error::WriteFailed,
            QStringLiteral("Die Datei \"%1\" enthält nach dem Schreiben nicht, was geschrieben wurde.")
                .arg(shown(eventPath)) };
    }
    return {};
}

QList<Move> companionMoves(const QString& from, const QString& to, bool withRelay)
{
    QList<Move> moves;
    // With withRelay false the relay file stays at `from`, so a caller can move another relay file
    // there.
    if (withRelay && present(pathOf(from, Kind::Relay)))
        moves.append({ pathOf(from, Kind::Relay), pathOf(to, Kind::Relay) });
    for (Kind kind : unnamedKinds()) {
        if (present(pathOf(from, kind)))
            moves.append({ pathOf(from, kind), pathOf(to, kind) });
    }
    return moves;
}

QList<Move> allMoves(const QString& from, const QString& to)
{
    QList<Move> moves = companionMoves(from, to, true);
    // The event file moves last, so a move cut short leaves companions at `to` without their event
    // file; recover looks for exactly that.
    if (present(from))
        moves.append({ from, to });
    return moves;
}

Status plan(const QString& eventPath, const QList<Move>& moves)
{
    // Only file names go into the journal, so every move stays within the journal's folder.
    QStringList lines { kJournalHead };
    for (const Move& move : moves)
        lines.append(encodedName(QFileInfo(move.from).fileName()) + u'|' + encodedName(QFileInfo(move.to).fileName()));
    return textfile::writeLines(journalPath(eventPath), lines);
}

Status carryOut(const QString& eventPath)
{
    const QString journal = journalPath(eventPath);
    // No journal means nothing is pending.
    if (!present(journal))
        return {};
    return carryOutJournal(journal);
}

void dropPlan(const QString& eventPath) { QFile::remove(journalPath(eventPath)); }

Status moveTogether(const QString& eventPath, const QList<Move>& moves)
{
    // No moves means no journal is written.
    if (moves.isEmpty())
        return {};
    if (const Status planned = plan(eventPath, moves); !planned)
        return planned;
    return carryOut(eventPath);
}

QStringList finishMoves(const QString& eventPath)
{
    QStringList notices;
    const QDir folder = QFileInfo(eventPath).dir();
    // Hidden and system files are listed too; journals are replayed in name order, and each
    // failure adds an HTML-escaped notice.
    const QStringList journals = folder.entryList(
        { kJournalPrefix + u'*' + kJournalSuffix }, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& name : journals) {
        if (const Status done = carryOutJournal(folder.filePath(name)); !done)
            notices.append(QStringLiteral("Ein unterbrochener Wechsel der Veranstaltungsdateien konnte nicht beendet "
                                          "werden:<br />%1")
                               .arg(done.message.toHtmlEscaped()));
    }
    return notices;
}

Status setAside(const QString& eventPath, QString* aside)
{
    // The name beside comes from what the path holds. Example: "Lauf.vca" holding no event goes to
    // "Lauf (keine Veranstaltung).vca", or "(2)" and on when that is taken.
    const Holding h = holding(eventPath);
    QString base;
    switch (h.what) {
    case Holding::What::Unreadable:
        return { Status::Error::ReadFailed, h.error };
    case Holding::What::Event:
        base = baseName(h.event);
        break;
    case Holding::What::NoEvent:
        base = QFileInfo(eventPath).completeBaseName() + QStringLiteral(" (keine Veranstaltung)");
        break;
    case Holding::What::Absent:
        base = QFileInfo(eventPath).completeBaseName() + QStringLiteral(" (ohne Veranstaltungsdatei)");
        break;
    }
    const QString target = freePath(eventPath, base);
    const QList<Move> moves = allMoves(eventPath, target);
    if (moves.isEmpty())
        return {};
    // `aside` is set only when an event file lay at the path; with none, only companions move.
    if (aside && h.what != Holding::What::Absent)
        *aside = target;
    return moveTogether(eventPath, moves);
}

Status copyCompanions(const QString& from, const QString& to)
{
    // Only the unnamed kinds are copied, not the event or relay file; the first failed copy stops,
    // and earlier copies stay.
    for (Kind kind : unnamedKinds()) {
        const QString source = pathOf(from, kind);
        if (!present(source))
            continue;
        if (const Status copied = copyWholeFile(source, pathOf(to, kind)); !copied)
            return copied;
    }
    return {};
}

Status keepBeforeDownload(const QString& eventPath, const QStringList& event, const QStringList& relay)
{
    const QString relayCopy = beforeDownloadPath(pathOf(eventPath, Kind::Relay));
    // An empty relay list removes an older relay copy, so recover cannot bring back a stale relay
    // file.
    if (relay.isEmpty()) {
        QFile::remove(relayCopy);
    } else if (const Status s = textfile::writeLines(relayCopy, relay); !s) {
        return s;
    }
    // The event copy is written last; recover acts only when it exists, so a relay copy without it
    // is not used.
    return textfile::writeLines(beforeDownloadPath(eventPath), event);
}

void downloadSettled(const QString& eventPath)
{
    // Removal failures are ignored.
    QFile::remove(beforeDownloadPath(eventPath));
    QFile::remove(beforeDownloadPath(pathOf(eventPath, Kind::Relay)));
}

QString copyBeforeDownload(const QString& eventPath)
{
    const QString copy = beforeDownloadPath(eventPath);
    return present(copy) ? copy : QString();
}

QStringList recover(const QString& eventPath)
{
    // Interrupted journals are finished first, so the path holds what the last move meant before
    // the copy is judged.
    QStringList notices = finishMoves(eventPath);
    const QString copy = copyBeforeDownload(eventPath);
    if (copy.isEmpty())
        return notices;
    const QString relayCopy = beforeDownloadPath(pathOf(eventPath, Kind::Relay));
    const std::optional<QStringList> kept = linesOf(copy);
    // A copy that cannot be read whole, or holds no whole event, is left in place and reported.
    if (!kept || !wholeEvent(*kept)) {
        notices.append(QStringLiteral("Die vor einem Download gesicherte Kopie \"%1\" kann nicht gelesen werden; sie "
                                      "bleibt liegen.")
                           .arg(shown(copy).toHtmlEscaped()));
        return notices;
    }
    const EventIdentity event = EventIdentity::of(*kept);
    QByteArray relayBytes;
    // relayBytes stays empty when there is no relay copy or it cannot be read.
    if (present(relayCopy))
        (void)textfile::readBytes(relayCopy, relayBytes);
    const Holding h = holding(eventPath);
    const QString name = shown(eventPath).toHtmlEscaped();
    QList<Move> moves;
    QString said;
    // Nothing at the path: both copies go back; a missing relay copy is skipped by the replay.
    if (h.what == Holding::What::Absent) {
        moves = { { relayCopy, pathOf(eventPath, Kind::Relay) }, { copy, eventPath } };
        said = QStringLiteral("Die Veranstaltung %1 lag nach einem unterbrochenen Download nur in ihrer Sicherung; "
                              "sie liegt wieder unter \"%2\".")
                   .arg(event.text().toHtmlEscaped(), name);
    } else if (h.what == Holding::What::Event && sameEvent(h.event, event)) {
        // The download left the same lines: the copies are dropped and nothing moves.
        if (linesOf(eventPath) == kept) {
            downloadSettled(eventPath);
            return notices;
        }
        // The download of the same event came, and nobody said whether it replaces what was stored:
        // both stay.
        const QString aside
            = freePath(eventPath, baseName(event) + QStringLiteral(" (vor Download)"), nullptr, nullptr);
        // The copies go beside under "<base> (vor Download)", and the downloaded files stay at the
        // path.
        moves = { { relayCopy, pathOf(aside, Kind::Relay) }, { copy, aside } };
        said = QStringLiteral("Ein Download der Veranstaltung %1 wurde nicht zu Ende geführt. Die Veranstaltung, wie "
                              "sie vor dem Download war, liegt unter \"%2\".")
                   .arg(event.text().toHtmlEscaped(), shown(aside).toHtmlEscaped());
    } else if (h.what == Holding::What::Event) {
        // Another event came: the files at the path but its own go beside with the event kept, to
        // where a move cut off by the kill has put some of them already (its files there without
        // their event file).
        const QByteArray keptBytes = eventBytes(*kept);
        QString aside;
        // A candidate with companions but no event file is where a cut-off move left them;
        // otherwise a candidate is taken when freePath, started from it, gives it back, i.e. it is
        // free or already holds the kept bytes and relay.
        for (int n = 1; aside.isEmpty(); ++n) {
            const QString candidate = candidatePath(eventPath, baseName(event), n);
            bool companions = false;
            for (Kind kind : unnamedKinds())
                companions = companions || present(pathOf(candidate, kind));
            if (!present(candidate) && companions)
                aside = candidate;
            else if (candidate == freePath(candidate, QFileInfo(candidate).completeBaseName(), &keptBytes, &relayBytes))
                aside = candidate;
        }
        // A relay file at the path equal to the kept relay copy belongs to the kept event and is
        // removed; the relay copy goes beside.
        if (!relayBytes.isEmpty() && sameFileBytes(pathOf(eventPath, Kind::Relay), relayBytes))
            QFile::remove(pathOf(eventPath, Kind::Relay));
        moves = companionMoves(eventPath, aside, false);
        moves.append({ relayCopy, pathOf(aside, Kind::Relay) });
        moves.append({ copy, aside });
        said = QStringLiteral("Nach einem unterbrochenen Download enthält \"%1\" die Veranstaltung %2. Die "
                              "Veranstaltung %3 liegt mit ihren Dateien unter \"%4\".")
                   .arg(name, h.event.text().toHtmlEscaped(), event.text().toHtmlEscaped(),
                       shown(aside).toHtmlEscaped());
    } else {
        // What came is no event: it is kept beside, and the event goes back to its path.
        const QString aside = freePath(
            eventPath, QFileInfo(eventPath).completeBaseName() + QStringLiteral(" (Download ohne Veranstaltung)"));
        // The non-event file leaves the path before the copy moves into it.
        moves = { { eventPath, aside }, { relayCopy, pathOf(eventPath, Kind::Relay) }, { copy, eventPath } };
        said = QStringLiteral("Ein unterbrochener Download hat unter \"%1\" keine Veranstaltung hinterlassen; er "
                              "liegt unter \"%2\", und die Veranstaltung %3 wieder an ihrer Stelle.")
                   .arg(name, shown(aside).toHtmlEscaped(), event.text().toHtmlEscaped());
    }
    // On failure the journal stays, so the next recover finishes it through finishMoves.
    if (const Status moved = moveTogether(eventPath, moves); !moved) {
        notices.append(QStringLiteral("Die vor einem Download gesicherte Veranstaltung %1 konnte nicht an ihren Platz "
                                      "gelegt werden:<br />%2")
                           .arg(event.text().toHtmlEscaped(), moved.message.toHtmlEscaped()));
        return notices;
    }
    notices.append(said);
    return notices;
}

} // namespace velocan::eventfiles
