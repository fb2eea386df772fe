#include "capture/result_sending.h"

#include "core/network/client_part.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>
#include <utility>

namespace velocan {

void nacheinanderSenden(ClientPart& client, const QObject* context, QList<NetzAnfrage> anfragen, int timeoutMs,
    std::function<void(const Sendebericht&)> fertig)
{
    // Up to this many requests are in flight: the server answers one connection's requests in
    // order and saves once for all that reached it together.
    constexpr int kFenster = 64;
    struct Kette {
        ClientPart* client = nullptr;
        QPointer<const QObject> context;
        QList<NetzAnfrage> anfragen;
        int timeoutMs = 0;
        std::function<void(const Sendebericht&)> fertig;
        qsizetype naechste = 0;
        int offen = 0;
        Sendebericht bericht;
    };
    auto kette = std::make_shared<Kette>();
    kette->client = &client;
    kette->context = context;
    kette->anfragen = std::move(anfragen);
    kette->timeoutMs = timeoutMs;
    kette->fertig = std::move(fertig);
    auto fuellen = std::make_shared<std::function<void()>>();
    *fuellen = [kette, weak = std::weak_ptr<std::function<void()>>(fuellen)] {
        const auto weiter = weak.lock();
        while (kette->context && kette->offen < kFenster && kette->naechste < kette->anfragen.size()) {
            const NetzAnfrage a = kette->anfragen.at(kette->naechste++);
            ++kette->offen;
            kette->client->sendAndAwait(a, kette->timeoutMs, kette->context.data(),
                [kette, weiter, nr = a.Startnummer](const ReplyOutcome& outcome) {
                    // A reply after the time-out: the program tells what the server did.
                    if (outcome.kind == ReplyOutcome::Kind::Late) {
                        kette->client->handBack(outcome);
                        return;
                    }
                    --kette->offen;
                    if (outcome.reply)
                        ++kette->bericht.beantwortet;
                    else if (nr > 0)
                        kette->bericht.ohneAntwort.append(nr);
                    if (weiter)
                        (*weiter)();
                });
        }
        // Once, after the last reply.
        if (kette->context && kette->offen == 0 && kette->naechste >= kette->anfragen.size() && kette->fertig)
            std::exchange(kette->fertig, {})(kette->bericht);
    };
    // The chain holds itself through the callbacks of the requests on their way.
    (*fuellen)();
}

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
