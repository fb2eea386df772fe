/*
 * Decides whether a server reply belongs to a request that this station sent, and turns the
 * outcome of a sent request into the German text a station shows. answers pairs a request with a
 * reply by client number, start number and the command word matching the reply word, and
 * expectsReply names the commands that wait for a reply. describe builds the phrase for a request;
 * message, lateText and unansweredText embed it. person and startnummer of ReplyOutcome feed
 * describe, and holdsPerson compares a sent registration with a stored participant line the way
 * the server stores it.
 */
#include "core/network/reply_outcome.h"

#include "core/teilnehmerzeile.h"

namespace velocan {

namespace {

    // Only these commands carry a person in Vorname and Name. Other commands use those fields for
    // other data, such as the club of "LoescheVerein" or a result text, so person() returns
    // nothing for them.
    bool isParticipantRequest(QStringView befehl)
    {
        using namespace commands;
        return befehl == Hinzufuegen || befehl == Loeschen || befehl == Korrektur1 || befehl == Korrektur2
            || befehl == Korrektur3;
    }

    // These commands are answered with "Einzelergebnis" and are described by their start number
    // alone.
    bool isResultRequest(QStringView befehl)
    {
        using namespace commands;
        return befehl == Ergebnisse || befehl == Ergebnisliste || befehl == ChipErgebnis || befehl == LoeschErgebnis
            || befehl == Restmeter;
    }

    // Wraps the text in the German quotation marks U+201E and U+201C.
    QString quoted(const QString& text) { return u'\u201E' + text + u'\u201C'; }

} // namespace

// A late reply means something was stored only if it arrived and is no refusal; a late refusal
// stored nothing.
bool ReplyOutcome::lateButStored() const { return kind == Kind::Late && reply && !replies::isRefusal(reply->Antwort); }

QString ReplyOutcome::person() const
{
    const NetzAnfrage& a = request.anfrage;
    if (!isParticipantRequest(a.Befehl))
        return {};
    // A relay entry carries a marker in Name instead of a person's name, so it is shown by that
    // word.
    if (a.Name == kRelayEntryName)
        return QStringLiteral("Staffelmeldung");
    // trimmed drops the space when one name part is empty. If both are empty the result is empty,
    // which callers read as no person.
    return (a.Vorname + u' ' + a.Name).trimmed();
}

std::optional<qint32> ReplyOutcome::startnummer() const
{
    // A number of 0 or below, such as -1 or -2 asking for an automatic number, is no start number
    // yet, so describe writes "automatische Startnummer".
    const qint32 n = request.anfrage.Startnummer;
    return n > 0 ? std::optional<qint32>(n) : std::nullopt;
}

namespace replyoutcome {

    bool expectsReply(QStringView befehl)
    {
        using namespace commands;
        // Commands not listed here, such as "Kampfrichter+", "Abmeldung" or "Runde+", wait for no
        // reply, so answers never takes a refusal as their reply.
        for (QStringView c : { Restmeter, Urkundenliste, Ergebnisse, Ergebnisliste, ChipErgebnis, LoeschErgebnis,
                 Listenende, LoescheVerein, RenameTeams, Hinzufuegen, Loeschen, Korrektur1, Korrektur2, Korrektur3 })
            if (befehl == c)
                return true;
        return false;
    }

    bool answers(const NetzAnfrage& request, const NetzAntwort& reply)
    {
        using namespace commands;
        const QString& befehl = request.Befehl;
        const QString& w = reply.Antwort;
        // A reply answers a request of the station that sent it: one for the lap-counting
        // program, which carries a number of its own, never answers a station's request.
        if (reply.ClientID != request.ClientID)
            return false;
        // The server's replies carry the start number of the request they answer, except the
        // refusals of a registration that has no number yet (its class not admitted, the range
        // used up: 0) and the replies that concern no participant (matched by their kind).
        const bool sameNumber = reply.Startnummer == request.Startnummer;
        // This is checked before the reply word, because such a reply's Antwort holds the team
        // scoring and not a reply word.
        if (reply.Zusatztext == replies::VeGeloescht)
            return befehl == LoescheVerein;
        if (replies::isRefusal(w)) {
            if (!expectsReply(befehl))
                return false;
            // Example: "Hinzufuegen" with Startnummer -1 is refused with ErrorCode8 and
            // Startnummer 0. The numbers differ, yet the reply is taken; an ErrorCode2 with 0
            // would not be.
            if (befehl == Hinzufuegen && reply.Startnummer == 0)
                return w == replies::ErrorCode1 || w == replies::ErrorCode8;
            return sameNumber;
        }
        if (w == replies::Empfangen)
            return befehl == Hinzufuegen && sameNumber;
        // The backup's results hint has the same word, with the start number -1, which no result
        // request carries: it is never taken as a reply.
        if (w == replies::Einzelergebnis)
            return isResultRequest(befehl) && sameNumber;
        if (w == replies::Urkundenliste)
            return befehl == Urkundenliste;
        // This reply is matched by its kind alone, because its start number is not that of the
        // request.
        if (w == replies::Ergebnisliste)
            return befehl == Listenende; // its number is whatever the server handled last
        if (w == replies::Geloescht || w == replies::ErsterGeloescht || w == replies::LetzterGeloescht
            || w == replies::AlleGeloescht)
            return befehl == Loeschen && sameNumber;
        if (w == replies::Korrigiert1)
            return befehl == Korrektur1 && sameNumber;
        // Example: a correction from 12 to 15 sends Startnummer 15 and Zusatznummer 12. Only a
        // "Korrigiert2" with Startnummer 15 and Nummer2 12 answers it.
        if (w == replies::Korrigiert2)
            return befehl == Korrektur2 && sameNumber && reply.Nummer2 == request.Zusatznummer;
        if (w == replies::Korrigiert3)
            return befehl == Korrektur3 && sameNumber;
        if (w == replies::RenameTeams)
            return befehl == RenameTeams;
        // Any other word, such as "Anmeldung", "Zieleinlauf;" or "Restmeter;", never answers a
        // request.
        return false;
    }

    QString describe(const SentRequest& request)
    {
        using namespace commands;
        // A non-empty task text replaces the generated description.
        if (!request.task.isEmpty())
            return request.task;
        const NetzAnfrage& a = request.anfrage;
        // A temporary outcome lets the same person and number rules serve here without a real
        // reply.
        ReplyOutcome o;
        o.request = request;
        const QString who = o.person();
        const QString number = o.startnummer() ? QStringLiteral("Startnummer %1").arg(*o.startnummer())
                                               : QStringLiteral("automatische Startnummer");
        QString text;
        if (a.Befehl == Hinzufuegen)
            text = who.isEmpty() ? QStringLiteral("die Anmeldung mit %1").arg(number)
                                 : QStringLiteral("die Anmeldung von %1 (%2)").arg(who, number);
        else if (a.Befehl == Loeschen)
            text = QStringLiteral("das Löschen von %1 (%2)").arg(who, number);
        else if (a.Befehl == Korrektur2)
            text = QStringLiteral("die Korrektur von %1 (Startnummer %2, neu %3)")
                       .arg(who, QString::number(a.Zusatznummer), QString::number(a.Startnummer));
        else if (a.Befehl == Korrektur1 || a.Befehl == Korrektur3)
            text = QStringLiteral("die Korrektur von %1 (%2)").arg(who, number);
        else if (isResultRequest(a.Befehl))
            text = QStringLiteral("das Ergebnis der Startnummer %1").arg(a.Startnummer);
        else if (a.Befehl == Urkundenliste)
            text = QStringLiteral("die Zählung der gedruckten Urkunden");
        else if (a.Befehl == Listenende)
            text = QStringLiteral("das Ende der Ergebnisliste");
        else if (a.Befehl == LoescheVerein)
            text = QStringLiteral("die Herausnahme des Vereins %1 aus den Mannschaftswertungen").arg(quoted(a.Name));
        else if (a.Befehl == RenameTeams)
            text = QStringLiteral("die Umbenennung des Vereins %1 in %2").arg(quoted(a.Verein), quoted(a.Name));
        else if (a.Befehl.isEmpty())
            text = QStringLiteral("eine Anfrage");
        else
            text = QStringLiteral("die Anfrage %1").arg(quoted(a.Befehl));
        return text;
    }

    // The text is chosen by the reply word, not by the request. Unlike lateText, the refusal
    // branch names a registration whenever a person is given.
    QString lateReplyText(const NetzAntwort& reply, const QString& person)
    {
        using namespace replies;
        const QString& w = reply.Antwort;
        const QString number = QString::number(reply.Startnummer);
        QString what;
        if (w == Empfangen) {
            what = person.isEmpty()
                ? QStringLiteral("Der Server hat den Teilnehmer mit der Startnummer %1 angemeldet.").arg(number)
                : QStringLiteral("Der Server hat %1 mit der Startnummer %2 angemeldet.").arg(person, number);
        } else if (isRefusal(w)) {
            what = (person.isEmpty() ? QStringLiteral("Der Server hat die Anfrage abgelehnt:")
                                     : QStringLiteral("Der Server hat die Anmeldung von %1 abgelehnt:").arg(person))
                + u'\n' + refusalMessage(w);
        } else if (reply.Zusatztext == VeGeloescht) {
            what = QStringLiteral("Der Server hat den Verein aus der Mannschaftswertung genommen.");
        } else if (w == Einzelergebnis) {
            what = QStringLiteral("Der Server hat das Ergebnis der Startnummer %1 gespeichert.").arg(number);
        } else if (w == Geloescht || w == ErsterGeloescht || w == LetzterGeloescht) {
            what = QStringLiteral("Der Server hat den Teilnehmer mit der Startnummer %1 gelöscht.").arg(number);
        } else if (w == AlleGeloescht) {
            what = QStringLiteral("Der Server hat alle Teilnehmer gelöscht.");
        } else if (w == Korrigiert1 || w == Korrigiert2 || w == Korrigiert3) {
            what = QStringLiteral("Der Server hat die Korrektur der Startnummer %1 gespeichert.").arg(number);
        } else if (w == RenameTeams) {
            what = QStringLiteral("Der Server hat die Vereinsnamen geändert.");
        } else if (w == Urkundenliste || w == Ergebnisliste) {
            what = QStringLiteral("Der Server hat die angeforderte Liste geschickt.");
        } else {
            what = QStringLiteral("Der Server hat die Anfrage beantwortet.");
        }
        return QStringLiteral("Die Antwort des Servers kam erst nach Ablauf der Wartezeit.\n") + what
            + QStringLiteral("\nWas seither eingegeben wurde, bleibt unverändert.");
    }

    bool holdsPerson(const NetzAnfrage& a, const QString& participantLine)
    {
        // The server removes ';', CR and LF from every field before it stores it.
        const auto same = [](const QString& sent, const QString& stored) {
            QString cleaned = sent;
            cleaned.remove(u';');
            cleaned.remove(u'\r');
            cleaned.remove(u'\n');
            return cleaned.trimmed() == stored.trimmed();
        };
        // The line is parsed into fields, and the five identifying fields are compared; the start
        // number is not compared.
        const Teilnehmerzeile z = Teilnehmerzeile::parse(participantLine);
        return same(a.Vorname, z.Vorname) && same(a.Name, z.Name) && same(a.Verein, z.Verein)
            && same(a.Wettbewerb, z.Wettbewerb) && same(a.Altersklasse, z.Altersklasse);
    }

    QString lateText(const ReplyOutcome& outcome)
    {
        using namespace commands;
        if (!outcome.reply) {
            // Not sent again: the station's list says why.
            if (outcome.reason.isEmpty())
                return {};
            const QString what = describe(outcome.request);
            return QStringLiteral("%1 wird nicht mehr gesendet:\n%2")
                .arg(what.left(1).toUpper() + what.mid(1), outcome.reason);
        }
        const NetzAntwort& reply = *outcome.reply;
        const NetzAnfrage& a = outcome.request.anfrage;
        const QString who = outcome.person();
        QString what;
        if (replies::isRefusal(reply.Antwort)) {
            what = QStringLiteral("Der Server hat %1 abgelehnt:\n%2")
                       .arg(describe(outcome.request), replies::refusalMessage(reply.Antwort));
        } else if (a.Befehl == Hinzufuegen) {
            // The stored number is used instead of the request's number, because a request for an
            // automatic number carries -1 or -2.
            const QString number = outcome.storedStartnummer
                ? QStringLiteral("der Startnummer %1").arg(*outcome.storedStartnummer)
                : QStringLiteral("einer automatischen Startnummer");
            what = who.isEmpty() ? QStringLiteral("Der Server hat den Teilnehmer mit %1 angemeldet.").arg(number)
                                 : QStringLiteral("Der Server hat %1 mit %2 angemeldet.").arg(who, number);
        } else if (a.Befehl == Loeschen) {
            what = who.isEmpty()
                ? QStringLiteral("Der Server hat den Teilnehmer mit der Startnummer %1 gelöscht.").arg(a.Startnummer)
                : QStringLiteral("Der Server hat %1 (Startnummer %2) gelöscht.").arg(who).arg(a.Startnummer);
        } else {
            // A correction, a result, a club's change: the reply's own words say what was stored.
            return lateReplyText(reply, who);
        }
        return QStringLiteral("Die Antwort des Servers kam erst nach Ablauf der Wartezeit.\n") + what
            + QStringLiteral("\nWas seither eingegeben wurde, bleibt unverändert.");
    }

    QString unansweredText(const SentRequest& request)
    {
        // describe's phrase is a feminine noun ("die Anmeldung", "die Korrektur"), which the
        // pronoun "sie" refers back to.
        return QStringLiteral("Der Server hat %1 nicht rechtzeitig bestätigt.\nEs ist möglich, dass er sie dennoch "
                              "ausführt: bitte prüfen Sie das, bevor Sie sie wiederholen. Kommt seine Antwort noch, "
                              "wird gemeldet, was er getan hat.")
            .arg(describe(request));
    }

    QString message(const ReplyOutcome& outcome)
    {
        using Kind = ReplyOutcome::Kind;
        const QString what = describe(outcome.request);
        QString text;
        switch (outcome.kind) {
        case Kind::Stored:
            // A stored request needs no message; the text stays empty unless a database error is
            // added below.
            break;
        case Kind::Refused:
            text = QStringLiteral("Der Server hat %1 abgelehnt:\n%2").arg(what, outcome.reason);
            break;
        case Kind::Unanswered:
            text = outcome.connectionLost
                ? QStringLiteral("Die Verbindung zum Server ist ausgefallen, bevor er %1 bestätigt hat.\nEs ist "
                                 "möglich, dass er sie dennoch ausgeführt hat: bitte prüfen Sie das, bevor Sie sie "
                                 "wiederholen.")
                      .arg(what)
                : unansweredText(outcome.request);
            break;
        case Kind::Late:
            text = lateText(outcome);
            break;
        case Kind::NotSent:
            // A superseded result is reported first, even when a reason is also set.
            if (outcome.superseded)
                text = QStringLiteral("%1 wurde nicht gesendet: diese Station hat inzwischen ein neueres Ergebnis des "
                                      "Läufers erfasst, das an seiner Stelle gesendet wird.")
                           .arg(what.left(1).toUpper() + what.mid(1));
            else if (!outcome.reason.isEmpty())
                text = QStringLiteral("%1 wurde nicht gesendet:\n%2")
                           .arg(what.left(1).toUpper() + what.mid(1), outcome.reason);
            else
                text = QStringLiteral("Keine Verbindung zum Server: %1 wurde nicht gesendet.").arg(what);
            break;
        }
        // A database error is added on its own line, or stands alone when no other text was made.
        if (!outcome.databaseError.isEmpty()) {
            const QString db = QStringLiteral("Die Person konnte nicht in die Starterdatenbank übernommen werden:\n")
                + outcome.databaseError;
            text = text.isEmpty() ? db : text + u'\n' + db;
        }
        return text;
    }

} // namespace replyoutcome
} // namespace velocan
