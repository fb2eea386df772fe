#include "capture/result_sending.h"

#include "capture/result_outbox.h"
#include "core/network/client_part.h"
#include "core/prompter.h"
#include "core/session.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <memory>
#include <utility>

namespace velocan {

namespace {

    // Late replies that come within this time of the first are told together.
    constexpr int kSpaeteSammelnMs = 300;

    QString nummernText(const QList<ReplyOutcome>& outcomes)
    {
        QStringList nummern;
        for (const ReplyOutcome& o : outcomes)
            nummern.append(QString::number(o.request.anfrage.Startnummer));
        return nummern.join(QStringLiteral(", "));
    }

    // "das Ergebnis der Startnummer 7" for one request (its own words), "die Ergebnisse der
    // Startnummern 7, 8" for several.
    QString benennen(const QList<ReplyOutcome>& outcomes)
    {
        if (outcomes.size() == 1)
            return replyoutcome::describe(outcomes.first().request);
        return QStringLiteral("die Ergebnisse der Startnummern ") + nummernText(outcomes);
    }

    // One line per reason: "Der Server hat … abgelehnt:\n<reason>".
    QStringList ablehnungsZeilen(const QList<ReplyOutcome>& abgelehnt)
    {
        QStringList gruende;
        QList<QList<ReplyOutcome>> gruppen;
        for (const ReplyOutcome& o : abgelehnt) {
            const qsizetype i = gruende.indexOf(o.reason);
            if (i >= 0) {
                gruppen[i].append(o);
                continue;
            }
            gruende.append(o.reason);
            gruppen.append({ o });
        }
        QStringList zeilen;
        for (qsizetype i = 0; i < gruppen.size(); ++i)
            zeilen.append(
                QStringLiteral("Der Server hat %1 abgelehnt:\n%2").arg(benennen(gruppen.at(i)), gruende.at(i)));
        return zeilen;
    }

    QString mitHinweis(const QString& text, const QString& hinweis)
    {
        return hinweis.isEmpty() ? text : text + u'\n' + hinweis;
    }

    // For callers without a window, and for a window that has gone: what the program says on its
    // own, in the window that takes times or in a box.
    ErgebnisMeldung perPrompter(Session& session)
    {
        return [&session](const QString& text, bool fehler) {
            session.programNotices().tell(text, fehler ? MsgType::Error : MsgType::Information);
        };
    }

} // namespace

void nacheinanderSenden(ResultOutbox& outbox, const QObject* context, QList<SentRequest> anfragen, int timeoutMs,
    std::function<void(const Sendebericht&)> fertig, std::function<void(const QList<ReplyOutcome>&)> spaet)
{
    // Up to this many requests are in flight: the server answers one connection's requests in
    // order and saves once for all that reached it together.
    constexpr int kFenster = 64;
    struct Kette {
        QPointer<ResultOutbox> outbox;
        QPointer<const QObject> context;
        QList<SentRequest> anfragen;
        int timeoutMs = 0;
        std::function<void(const Sendebericht&)> fertig;
        std::function<void(const QList<ReplyOutcome>&)> spaet;
        qsizetype naechste = 0;
        int offen = 0;
        QList<std::optional<ReplyOutcome>> ausgaenge; // by request, in the order sent
        QList<ReplyOutcome> spaete; // late replies not told yet
        bool spaeteGeplant = false;
    };
    // The whole batch is the list's before its first request: a window closed mid-way, or a kill,
    // leaves the rest in the list, which sends it later; each runner's newest value once.
    outbox.stapelVormerken(anfragen, context);
    auto kette = std::make_shared<Kette>();
    kette->outbox = &outbox;
    kette->context = context;
    kette->anfragen = std::move(anfragen);
    kette->timeoutMs = timeoutMs;
    kette->fertig = std::move(fertig);
    kette->spaet = std::move(spaet);
    kette->ausgaenge.resize(kette->anfragen.size());
    const auto spaeteMelden = [kette] {
        kette->spaeteGeplant = false;
        const QList<ReplyOutcome> spaete = std::exchange(kette->spaete, {});
        if (kette->context && !spaete.isEmpty())
            kette->spaet(spaete);
    };
    auto fuellen = std::make_shared<std::function<void()>>();
    *fuellen = [kette, spaeteMelden, weak = std::weak_ptr<std::function<void()>>(fuellen)] {
        const auto weiter = weak.lock();
        while (kette->context && kette->offen < kFenster && kette->naechste < kette->anfragen.size()) {
            const qsizetype index = kette->naechste++;
            if (!kette->outbox) {
                // The event's list went with the event: nothing more is sent.
                ReplyOutcome o;
                o.kind = ReplyOutcome::Kind::NotSent;
                o.request = kette->anfragen.at(index);
                kette->ausgaenge[index] = o;
                continue;
            }
            ++kette->offen;
            kette->outbox->stapelSenden(kette->anfragen.at(index), kette->timeoutMs, kette->context.data(),
                [kette, weiter, index, spaeteMelden](const ReplyOutcome& outcome) {
                    if (outcome.kind == ReplyOutcome::Kind::Late) {
                        // The end of a list says nothing of its results: they have replies of
                        // their own.
                        if (outcome.request.anfrage.Startnummer <= 0)
                            return;
                        if (!kette->spaet) {
                            if (kette->outbox)
                                kette->outbox->zurueckgeben(outcome);
                            return;
                        }
                        kette->spaete.append(outcome);
                        if (!kette->spaeteGeplant && kette->context) {
                            kette->spaeteGeplant = true;
                            QTimer::singleShot(kSpaeteSammelnMs, kette->context.data(), spaeteMelden);
                        }
                        return;
                    }
                    --kette->offen;
                    kette->ausgaenge[index] = outcome;
                    if (weiter)
                        (*weiter)();
                });
        }
        // Once, after the last first outcome.
        if (!kette->context || kette->offen > 0 || kette->naechste < kette->anfragen.size() || !kette->fertig)
            return;
        Sendebericht bericht;
        for (const std::optional<ReplyOutcome>& o : std::as_const(kette->ausgaenge)) {
            bericht.ausgaenge.append(*o);
            switch (o->kind) {
            case ReplyOutcome::Kind::Stored:
                ++bericht.bestaetigt;
                break;
            case ReplyOutcome::Kind::Refused:
                if (o->request.anfrage.Startnummer > 0)
                    bericht.abgelehnt.append(*o);
                break;
            case ReplyOutcome::Kind::Unanswered:
            case ReplyOutcome::Kind::NotSent:
            case ReplyOutcome::Kind::Late:
                if (o->request.anfrage.Startnummer <= 0)
                    break;
                if (o->superseded || !o->reason.isEmpty())
                    bericht.ersetzt.append(*o);
                else
                    bericht.ohneAntwort.append(o->request.anfrage.Startnummer);
                break;
            }
        }
        std::exchange(kette->fertig, {})(bericht);
    };
    // The chain holds itself through the callbacks of the requests on their way.
    (*fuellen)();
}

void nacheinanderSenden(ResultOutbox& outbox, const QObject* context, const QList<NetzAnfrage>& anfragen, int timeoutMs,
    std::function<void(const Sendebericht&)> fertig, std::function<void(const QList<ReplyOutcome>&)> spaet)
{
    QList<SentRequest> requests;
    requests.reserve(anfragen.size());
    for (const NetzAnfrage& a : anfragen)
        requests.append(SentRequest(a));
    nacheinanderSenden(outbox, context, std::move(requests), timeoutMs, std::move(fertig), std::move(spaet));
}

ErgebnisMeldung imFensterMelden(Session& session, const QObject* fenster, ErgebnisMeldung zeigen)
{
    return [&session, self = QPointer<const QObject>(fenster), zeigen = std::move(zeigen)](
               const QString& text, bool fehler) {
        if (self)
            zeigen(text, fehler);
        else
            perPrompter(session)(text, fehler);
    };
}

bool ergebnisSendenUndMelden(Session& session, SentRequest request, const QString& hinweis, int timeoutMs)
{
    return ergebnisSendenUndMelden(
        ResultOutbox::of(session), session, std::move(request), hinweis, perPrompter(session), timeoutMs);
}

bool ergebnisSendenUndMelden(
    Session& session, SentRequest request, const QString& hinweis, ErgebnisMeldung zeigen, int timeoutMs)
{
    return ergebnisSendenUndMelden(
        ResultOutbox::of(session), session, std::move(request), hinweis, std::move(zeigen), timeoutMs);
}

bool ergebnisSendenUndMelden(
    ResultOutbox& outbox, Session& session, SentRequest request, const QString& hinweis, int timeoutMs)
{
    return ergebnisSendenUndMelden(outbox, session, std::move(request), hinweis, perPrompter(session), timeoutMs);
}

bool ergebnisSendenUndMelden(ResultOutbox& outbox, Session& session, SentRequest request, const QString& hinweis,
    ErgebnisMeldung zeigen, int timeoutMs)
{
    ClientPart& client = session.client();
    if (outbox.abgeloest()) {
        // The window's event was closed or another opened: the value stays in that event's list,
        // which sends it when the event is open again; never to the event open now.
        (void)outbox.vormerken(request.anfrage);
        zeigen(QStringLiteral("Die Veranstaltung dieses Fensters ist nicht mehr geöffnet: %1 wurde nicht gesendet. Es "
                              "bleibt für sie gesichert und wird gesendet, sobald sie wieder geöffnet ist.")
                   .arg(replyoutcome::describe(request)),
            true);
        return false;
    }
    const auto melden = [zeigen = std::move(zeigen), hinweis](const ReplyOutcome& outcome) {
        switch (outcome.kind) {
        case ReplyOutcome::Kind::Stored:
            return;
        case ReplyOutcome::Kind::Late:
            zeigen(spaeteAntwortenMeldung({ outcome }), false);
            return;
        case ReplyOutcome::Kind::Refused:
        case ReplyOutcome::Kind::Unanswered:
        case ReplyOutcome::Kind::NotSent:
            zeigen(mitHinweis(replyoutcome::message(outcome), hinweis), true);
            return;
        }
    };
    if (!client.isConnected()) {
        // Kept in the list all the same: it goes once the connection is back.
        (void)outbox.vormerken(request.anfrage);
        ReplyOutcome outcome;
        outcome.kind = ReplyOutcome::Kind::NotSent;
        outcome.request = std::move(request);
        melden(outcome);
        outbox.sendeWartende();
        return false;
    }
    // The client part lives as long as the program: the outcome is told also when the window
    // that saved has closed meanwhile.
    outbox.senden(std::move(request), timeoutMs, &client, melden);
    return true;
}

void ergebnisseSendenUndMelden(
    Session& session, QList<SentRequest> requests, const QString& hinweis, ErgebnisMeldung zeigen, int timeoutMs)
{
    ergebnisseSendenUndMelden(
        ResultOutbox::of(session), session, std::move(requests), hinweis, std::move(zeigen), timeoutMs);
}

void ergebnisseSendenUndMelden(ResultOutbox& outbox, Session& session, QList<SentRequest> requests,
    const QString& hinweis, ErgebnisMeldung zeigen, int timeoutMs)
{
    if (requests.isEmpty())
        return;
    if (!zeigen)
        zeigen = perPrompter(session);
    // The client part lives as long as the program: the outcome is told also when the window that
    // sent has closed meanwhile.
    nacheinanderSenden(
        outbox, &session.client(), std::move(requests), timeoutMs,
        [zeigen, hinweis](const Sendebericht& b) {
            QStringList zeilen;
            if (!b.ohneAntwort.isEmpty())
                zeilen.append(nichtGesendetMeldung(b.ohneAntwort));
            for (const ReplyOutcome& o : b.ersetzt)
                zeilen.append(replyoutcome::message(o));
            if (!b.abgelehnt.isEmpty())
                zeilen.append(ablehnungenMeldung(b.abgelehnt));
            if (!zeilen.isEmpty())
                zeigen(mitHinweis(zeilen.join(u'\n'), hinweis), true);
        },
        [zeigen](const QList<ReplyOutcome>& spaete) { zeigen(spaeteAntwortenMeldung(spaete), false); });
}

QString spaeteAntwortenMeldung(const QList<ReplyOutcome>& spaete)
{
    QList<ReplyOutcome> gespeichert;
    QList<ReplyOutcome> abgelehnt;
    QStringList nichtMehr; // not sent again, without a reply: the list says why
    for (const ReplyOutcome& o : spaete) {
        if (!o.reply)
            nichtMehr.append(replyoutcome::lateText(o));
        else
            (o.lateButStored() ? gespeichert : abgelehnt).append(o);
    }
    QStringList zeilen;
    if (!gespeichert.isEmpty() || !abgelehnt.isEmpty())
        zeilen.append(QStringLiteral("Die Antwort des Servers kam erst nach Ablauf der Wartezeit."));
    if (!gespeichert.isEmpty())
        zeilen.append(QStringLiteral("Der Server hat %1 gespeichert.").arg(benennen(gespeichert)));
    zeilen.append(ablehnungsZeilen(abgelehnt));
    zeilen.append(nichtMehr);
    return zeilen.join(u'\n');
}

QString ablehnungenMeldung(const QList<ReplyOutcome>& abgelehnt) { return ablehnungsZeilen(abgelehnt).join(u'\n'); }

QString nichtGesendetMeldung(const QList<qint32>& startnummern)
{
    QStringList nummern;
    for (qint32 nr : startnummern)
        nummern.append(QString::number(nr));
    if (nummern.size() == 1)
        return QStringLiteral("Das Ergebnis der Startnummer %1 konnte nicht gesendet werden: keine Verbindung zum "
                              "Server oder keine Antwort von ihm.")
            .arg(nummern.first());
    return QStringLiteral("%1 Ergebnisse konnten nicht gesendet werden: keine Verbindung zum Server oder keine "
                          "Antwort von ihm.\n"
                          "Nicht gesendet: Startnummern %2")
        .arg(QString::number(nummern.size()), nummern.join(QStringLiteral(", ")));
}

} // namespace velocan
