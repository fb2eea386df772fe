#pragma once

#include "core/network/protocol_records.h"
#include "core/starter_database.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace velocan {

// What a station keeps with a request it sends until the reply to it: the request itself (the
// person, the start number, the special-scoring ticks), what it does in words when the request
// alone does not say it ("die Änderung des Startgelds von …", "… aus Zeile 3"), and for a
// registration or a correction the person to store in the starter database once the server has
// stored it.
struct SentRequest {
    SentRequest() = default;
    // Implicit: most requests carry nothing besides.
    SentRequest(NetzAnfrage a)
        : anfrage(std::move(a))
    {
    }

    NetzAnfrage anfrage;
    QString task;
    // Stored with the server's confirmation, whatever became of the window that sent it:
    // `person` (not when its gebjahr is -1 or `storePerson` is false) and the club.
    struct StarterEntry {
        Starter person;
        bool storePerson = true;
        std::optional<int> previousGebjahr; // a correction finds the person by the year it had
        QString club; // added to the club table when it is new
    };
    std::optional<StarterEntry> starter;
};

// What became of a request, handed to the one who asked after the socket read has returned.
struct ReplyOutcome {
    enum class Kind {
        Stored, // the server did what was asked; `reply` says so (a registration with its number)
        Refused, // the server refused; `reason` says why in German
        Unanswered, // no reply within the waiting time, or the connection broke: it may have been done
        Late, // the reply came after the waiting time (a second outcome after Unanswered)
        NotSent, // there was no connection: nothing reached the server
    };

    Kind kind = Kind::NotSent;
    SentRequest request; // what was sent
    std::optional<NetzAntwort> reply; // Stored, Refused and Late
    // Refused, and a Late refusal; NotSent or Late without a reply: why the station's list does
    // not send the value (now, or any more), when it is not the connection.
    QString reason;
    bool connectionLost = false; // Unanswered: the connection broke before the reply
    // NotSent: a newer value of the same runner was put at the station before this one's turn
    // came, and goes in its place (an older value is never sent after a newer one). Late without
    // a reply: the value is not sent again, another value of the runner stands in its place.
    bool superseded = false;
    // A Stored or Late registration or correction: what storing its person gave.
    QString databaseError;
    bool clubAdded = false;
    // A stored registration (also a late one): the number the server gave it, when known. The
    // reply carries the number as requested (-1, -2 for an automatic one); a late one is looked
    // up in the event file the server saved.
    std::optional<qint32> storedStartnummer;

    bool isStored() const { return kind == Kind::Stored; }
    // A Late reply that says the server did what was asked.
    bool lateButStored() const;
    // The person sent, "Vorname Name" ("Staffelmeldung" for a relay team); empty when the request
    // names none.
    QString person() const;
    // The start number sent; none for an automatic number or a request without one.
    std::optional<qint32> startnummer() const;
};

namespace replyoutcome {

    // Whether `reply` can be the answer to `request`: a reply with the request's client number,
    // of its kind and, where the reply carries one, for its start number. What the server sends on
    // its own (the backup's results hint, finish messages) and the replies to the lap-counting
    // program (kLapCountingClientId) answer no request of a station.
    bool answers(const NetzAnfrage& request, const NetzAntwort& reply);
    // The requests that the server answers (a refusal included); the others get no reply.
    bool expectsReply(QStringView befehl);

    // A request in words for messages, with its article: "die Anmeldung von Eva Berg (Startnummer
    // 12)", "das Ergebnis der Startnummer 7"; the request's task when it names one.
    QString describe(const SentRequest& request);

    // The message for an outcome that the asker does not show in words of its own: a refusal
    // with its reason, no reply, a late reply, nothing sent; for the requests of a registration
    // with the person and the number. Empty for a stored outcome without a database error.
    QString message(const ReplyOutcome& outcome);

    // The notice for a reply that came after its request's time-out: in words, whether the server
    // did what was asked and, for a refusal, why not. `person`: the registration's name, if known.
    QString lateReplyText(const NetzAntwort& reply, const QString& person = {});
    // The notice for a late outcome, in the words of its request: why the server refused it
    // ("das Löschen von …", "die Korrektur von …"), or what it did (a registration with the number
    // it gave, a deletion with its runner; another change as lateReplyText says it).
    QString lateText(const ReplyOutcome& outcome);
    // Whether a participant line holds the person a registration sent (as the server stores it).
    bool holdsPerson(const NetzAnfrage& registration, const QString& participantLine);
    // The notice after the waiting time passed without a reply: the server may still do it.
    QString unansweredText(const SentRequest& request);

} // namespace replyoutcome
} // namespace velocan
