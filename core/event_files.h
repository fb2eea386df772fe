#pragma once

#include "core/event_identity.h"
#include "core/status.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace velocan {

// An event is all its files: the event file ("Lauf.vca") and, beside it and named from its path,
// the relay file ("Lauf.vsf"), the results file ("Lauf.vrz"), the timing log ("Lauf.log") with the
// count of its processed lines ("Lauf_Protokollstand.txt") and the error file ("Lauf_Fehler.err").
// (What the program folder keeps for the event, its kept lists, is keyed by the event's path, name
// and date; it follows the event's files through EventDocument::filesMoved.)
//
// This is the one place that names them and that moves, sets aside, copies and checks them
// together, by the event's identity (sameEvent), never by the path they happen to lie at:
// - nothing writes over a file that holds another event: a save writes only where the event file
//   holds the same event or is absent (mayWrite);
// - the files of one event move together, kept in a journal beside them until every one has moved,
//   so that a program killed on the way leaves no file of one event beside another's: the next
//   opening in that folder finishes the move (finishMoves);
// - before a download replaces the open event's file, a copy of the event waits beside it until the
//   download is settled; a program killed meanwhile finds it at the next opening (recover).
//
// Which companion file is whose: the relay file holds the runners the open event holds in memory,
// so a relay file with other lines came with another event's file. The results file, the timing log
// with its count and the error file name no event: they are the open event's files, which this
// station wrote for it, and go with it when another event's file comes to its path; the other event
// opens with only the files that came with it.
namespace eventfiles {

    enum class Kind {
        Event, // "Lauf.vca"
        Relay, // "Lauf.vsf"
        Results, // "Lauf.vrz"
        TimingLog, // "Lauf.log"
        ProcessedCount, // "Lauf_Protokollstand.txt"
        Errors, // "Lauf_Fehler.err"
    };
    // Every kind, the event file first and the relay file second.
    const QList<Kind>& kinds();
    // The files that name no event (results, timing log, its count, errors).
    const QList<Kind>& unnamedKinds();
    // The file of `kind` of the event whose event file is `eventPath`.
    QString pathOf(const QString& eventPath, Kind kind);

    // Whether `lines` are a whole event file: its header line, "[Teilnehmer]" and "[Ende]".
    bool wholeEvent(const QStringList& lines);

    // What the event file at a path holds, read from its head.
    struct Holding {
        enum class What {
            Absent, // no file
            Event, // an event file of the event `event`
            NoEvent, // a file that is no event file (empty, an error page, cut in its head)
            Unreadable, // it cannot be read (`error` says why)
        };
        What what = What::Absent;
        EventIdentity event;
        QString error;
    };
    Holding holding(const QString& eventPath);

    // Whether the files of `event` may be written at `eventPath`: the event file there holds that
    // event (sameEvent) or is absent. Otherwise an OtherEvent status naming what is there (another
    // event, or a file that is no event), or the status of a file that cannot be read; nothing may
    // be written there then.
    Status mayWrite(const QString& eventPath, const EventIdentity& event);

    // The name an event's files get beside another: "<Name> <Datum>", every letter a folder may
    // refuse ('/', '\\', ':', '*', '?', '"', '<', '>', '|') as '-'.
    QString baseName(const EventIdentity& event);
    // An event file path beside `besidePath` (in its folder) named `base` + ".vca", else
    // "<base> (2).vca" and so on, such that none of that event's files exists yet. When
    // `sameBytes` is given, a name whose event file holds exactly these bytes (and no relay file
    // unless `sameRelay` holds its bytes) is taken as it is: what was set aside once is not set
    // aside twice.
    QString freePath(const QString& besidePath, const QString& base, const QByteArray* sameBytes = nullptr,
        const QByteArray* sameRelay = nullptr);

    // The bytes of an event file and of its relay file as this program writes them.
    QByteArray eventBytes(const QStringList& lines);

    // Writes the lines of an event as its event file at `eventPath` and its runner lines as the
    // relay file beside it (none when there are no runner lines), the relay file first, each
    // through the one writer, then reads both back and compares: "checks that it is there". On a
    // failure the status says why; a file it wrote is removed again.
    Status writeChecked(const QString& eventPath, const QStringList& event, const QStringList& relay);

    // One file to move: a name in a folder to another name in the same folder.
    struct Move {
        QString from;
        QString to;
    };
    // The moves that put every file of the event at `from` that exists (but the event file and,
    // unless `withRelay`, the relay file) under the names of the event file `to`.
    QList<Move> companionMoves(const QString& from, const QString& to, bool withRelay);
    // The same for all files of the event at `from`, its event file too.
    QList<Move> allMoves(const QString& from, const QString& to);

    // Notes the moves in a journal beside the event file `eventPath` ("~Wechsel_<file>.tmp"),
    // written through the one writer, without moving anything yet. A journal noted earlier for that
    // path is replaced.
    Status plan(const QString& eventPath, const QList<Move>& moves);
    // Carries out the moves noted for `eventPath` in their order (a rename each, over a file of the
    // target's name), then removes the journal. A move whose file is gone was done before. On a
    // failure the journal stays, and the status names the file.
    Status carryOut(const QString& eventPath);
    // Drops the journal of `eventPath` without moving anything.
    void dropPlan(const QString& eventPath);
    // plan() and carryOut() in one.
    Status moveTogether(const QString& eventPath, const QList<Move>& moves);
    // Finishes every move a killed program left noted in the folder of `eventPath`; what could not
    // be finished is said (HTML).
    QStringList finishMoves(const QString& eventPath);

    // Sets aside every file at `eventPath`, which is not the open event (a file of another event
    // where a new one is to be written, "Speichern unter", a new event saved): the files go
    // together under the free name of their own event beside it ("<Name> <Datum>.vca"), a file
    // that is no event file under "<file name> (keine Veranstaltung).vca". Nothing to do when there
    // is no file. `aside` receives the new path of the event file.
    Status setAside(const QString& eventPath, QString* aside = nullptr);

    // Copies every file but the event and relay file of the event at `from` over the names of
    // `to` (the event saved under another path): the copy has its results, log and errors.
    Status copyCompanions(const QString& from, const QString& to);

    // Before a download replaces the event file at `eventPath`: the open event (its lines and
    // runner lines) is kept in a copy beside it ("~Lauf.vca.vorDownload", "~Lauf.vsf.vorDownload")
    // until the download is settled (downloadSettled). A failure says why: the download does not
    // start.
    Status keepBeforeDownload(const QString& eventPath, const QStringList& event, const QStringList& relay);
    void downloadSettled(const QString& eventPath);
    // The copy kept before a download, empty when there is none.
    QString copyBeforeDownload(const QString& eventPath);

    // Before an event at `eventPath` opens: finishes a move a killed program left in its folder,
    // and puts back what a program killed before a download was settled left: the event as it was
    // before the download goes back to its path when nothing is there, or whole beside it (with
    // the files that are its own) when another event or no event came. Says what it did (HTML).
    QStringList recover(const QString& eventPath);

} // namespace eventfiles
} // namespace velocan
