#pragma once

#include "core/network/protocol_records.h"
#include "core/network/reply_outcome.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <functional>

class QObject;

namespace velocan {

class ResultOutbox;
class Session;

// How long a result request waits for the server's confirmation before the user is told.
inline constexpr int kErgebnisAntwortfristMs = 5000;

// What became of requests sent one after the other: the first outcome of each.
struct Sendebericht {
    int bestaetigt = 0; // requests the server stored
    // The start numbers (those above 0) of the requests that got no reply or were not sent, in
    // the order sent.
    QList<qint32> ohneAntwort;
    // The results not sent because a newer value of the runner was put at the station before
    // their turn (NotSent, `superseded`): that value goes in their place; or for a reason of the
    // station's own (NotSent with a `reason`: a question about the runner waits for its answer).
    QList<ReplyOutcome> ersetzt;
    QList<ReplyOutcome> abgelehnt; // the refusals of requests with a start number, each with its reason
    QList<ReplyOutcome> ausgaenge; // every first outcome, in the order sent
};

// Sends requests in order through the station's list of results (each result put into it as the
// runner's newest value first; a request that carries none, "Listenende", only sent), several in
// flight at once, each answered by its own reply (or its time-out); then `fertig` with the first
// outcomes. A reply that comes after its request's time-out, or the late outcome the list's own
// resend of a result brings, goes to `spaet`, together with the late replies that follow it
// closely (the server answers a list at once when it runs on); without `spaet` it is handed back
// to the program, which tells it. All belong to `context`: once it is destroyed, nothing more is
// sent and nothing called (what the list holds it still sends). Never waits in a loop.
void nacheinanderSenden(ResultOutbox& outbox, const QObject* context, QList<SentRequest> anfragen, int timeoutMs,
    std::function<void(const Sendebericht&)> fertig, std::function<void(const QList<ReplyOutcome>&)> spaet = {});
void nacheinanderSenden(ResultOutbox& outbox, const QObject* context, const QList<NetzAnfrage>& anfragen, int timeoutMs,
    std::function<void(const Sendebericht&)> fertig, std::function<void(const QList<ReplyOutcome>&)> spaet = {});

// Sends one request that changes a result (a correction, laps, a deletion) through the station's
// list of results (which keeps it and sends it again until the server confirms it) and tells
// through the session's prompter what the user has to know of it: no connection (at once), and
// from the event loop a refusal with its reason, no reply within the waiting time or a broken
// connection, and a reply that came after all. A stored result is not told.
// `request.task` names the request in words ("die Endzeit 00:45:00,0 der Startnummer 5");
// `hinweis` says what this station keeps of it and follows every notice but the late one. False
// when there was no connection (nothing was sent).
bool ergebnisSendenUndMelden(
    Session& session, SentRequest request, const QString& hinweis, int timeoutMs = kErgebnisAntwortfristMs);
// How the outcome of a result is told: `fehler` for a refusal or a missing reply, else a late reply.
using ErgebnisMeldung = std::function<void(const QString& text, bool fehler)>;

// The same, told through `zeigen`: a capture window shows it in the window, so that no box takes
// the timekeeper's keys.
bool ergebnisSendenUndMelden(Session& session, SentRequest request, const QString& hinweis, ErgebnisMeldung zeigen,
    int timeoutMs = kErgebnisAntwortfristMs);

// The same through `outbox`: a window that writes a file of its event (the timing window's results
// file) sends through that event's list, also should another event have been opened meanwhile.
bool ergebnisSendenUndMelden(ResultOutbox& outbox, Session& session, SentRequest request, const QString& hinweis,
    ErgebnisMeldung zeigen, int timeoutMs = kErgebnisAntwortfristMs);
bool ergebnisSendenUndMelden(ResultOutbox& outbox, Session& session, SentRequest request, const QString& hinweis,
    int timeoutMs = kErgebnisAntwortfristMs);

// Tells through `zeigen` while `fenster` lives, and through the session's prompter once it is gone
// (a reply may come after the window has closed; nothing is dropped).
ErgebnisMeldung imFensterMelden(Session& session, const QObject* fenster, ErgebnisMeldung zeigen);

// The same for several results, sent one after the other: what did not reach the server, what it
// refused and what it answered late are each told once for all of them, through `zeigen` when
// given, else through the session's prompter.
void ergebnisseSendenUndMelden(Session& session, QList<SentRequest> requests, const QString& hinweis,
    ErgebnisMeldung zeigen = {}, int timeoutMs = kErgebnisAntwortfristMs);
void ergebnisseSendenUndMelden(ResultOutbox& outbox, Session& session, QList<SentRequest> requests,
    const QString& hinweis, ErgebnisMeldung zeigen = {}, int timeoutMs = kErgebnisAntwortfristMs);

// The notice of replies that came after their requests' waiting time: what the server stored and
// what it refused, with the reason, each in the words of its request.
QString spaeteAntwortenMeldung(const QList<ReplyOutcome>& spaete);

// The notice of refused results, each in the words of its request, with the reason.
QString ablehnungenMeldung(const QList<ReplyOutcome>& abgelehnt);

// The message for results that did not reach the server, naming their start numbers.
QString nichtGesendetMeldung(const QList<qint32>& startnummern);

} // namespace velocan
