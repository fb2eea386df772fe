// The station's list of results: compare, ask and send as one step, and what becomes of a value the
// user keeps out with "Nein".
#include "capture/result_outbox.h"

#include "capture/manual/manual_entry.h"
#include "capture/result_outbox_internal.h"
#include "core/network/protocol_records.h"
#include "core/session.h"
#include "core/time_text.h"

#include <algorithm>

namespace velocan {

using namespace resultoutbox;

namespace resultoutbox {

    bool istZeit(const ResultOutbox::Eintrag& e)
    {
        if (e.befehl == commands::LoeschErgebnis || e.befehl == commands::Restmeter)
            return false;
        const QString wert = e.wert().trimmed();
        return wert.contains(u':') && !ResultOutbox::gleicherWert(wert, kNoResultText) && StrToLaufzeit(wert);
    }

} // namespace resultoutbox

QString ResultOutbox::inWorten(const QString& wert) { return gezeigt(wert); }

QStringList ResultOutbox::ohneFrageErsetzbar(qint32 startnummer) const
{
    QStringList ersetzbar { kNoResultText };
    if (const std::optional<Eintrag> e = eintrag(startnummer)) {
        ersetzbar.append(e->wert());
        ersetzbar.append(e->grundlage.split(kGrundlagenTrenner, Qt::SkipEmptyParts));
    }
    return ersetzbar;
}

QString ResultOutbox::abgleichLage(qint32 startnummer, const Abgleichfrage& f, const QString& gewaehlt)
{
    const QString nr = QString::number(startnummer);
    const QString beimServer = inWorten(f.beimServer);
    if (f.vorher && f.vorherJa)
        return QStringLiteral("Sie hatten gewählt, dass %1 %2 des Servers für den Läufer mit der Startnummer %3 "
                              "ersetzt. Seitdem hat eine andere Station für ihn %4 gespeichert.")
            .arg(gewaehlt, inWorten(*f.vorher), nr, beimServer);
    if (f.vorher)
        return QStringLiteral("Für den Läufer mit der Startnummer %1 hielt der Server %2; während Sie gefragt "
                              "wurden, hat eine andere Station für ihn %3 gespeichert.")
            .arg(nr, inWorten(*f.vorher), beimServer);
    return QStringLiteral("Für den Läufer mit der Startnummer %1 hält der Server %2; diese Station hat es nicht "
                          "gesendet.")
        .arg(nr, beimServer);
}

ResultOutbox::Abgleich ResultOutbox::abgleichen(const QList<Abgleichwert>& werte, const Abgleichfragen& frage)
{
    Abgleich a;
    QString fehler;
    std::optional<Stand> stand = standDesServers(fehler);
    if (!stand) {
        a.fehler = fehler;
        return a;
    }
    const qsizetype n = werte.size();
    const auto nummer = [&werte](qsizetype i) { return werte.at(i).request.anfrage.Startnummer; };
    const auto wert
        = [&werte](qsizetype i) { return Eintrag::ergebnisText(werte.at(i).request.anfrage.Name).chopped(1); };
    // Per value: the server's value the user chose to replace, the "Nein", what the last question
    // about it named.
    QList<std::optional<QString>> gewaehlt(n);
    QList<bool> nein(n, false);
    QList<std::optional<QString>> gefragt(n);
    QList<QString> zuerst(n);
    for (qsizetype i = 0; i < n; ++i)
        zuerst[i] = ergebnisIn(*stand, nummer(i));
    const auto darf = [&](qsizetype i, const QString& beimServer) {
        if (gleicherWert(beimServer, wert(i)) || (gewaehlt.at(i) && gleicherWert(*gewaehlt.at(i), beimServer)))
            return true;
        const QStringList& ersetzbar = werte.at(i).ersetzbar;
        return std::any_of(ersetzbar.cbegin(), ersetzbar.cend(), [&beimServer](const QString& w) {
            return gleicherWert(w.trimmed().isEmpty() ? kNoResultText : w, beimServer);
        });
    };
    // Until a reading after the last answer shows nothing to ask: a value stored meanwhile (while a
    // question stood, or after its answer) is asked about, never replaced unasked.
    bool lesbar = true;
    for (bool gefragtInDiesemGang = true; gefragtInDiesemGang && lesbar;) {
        gefragtInDiesemGang = false;
        for (qsizetype i = 0; i < n && lesbar; ++i) {
            if (nein.at(i) || werte.at(i).request.anfrage.Startnummer <= 0)
                continue;
            const QString beimServer = ergebnisIn(*stand, nummer(i));
            if (darf(i, beimServer))
                continue;
            std::optional<QString> vorher = gefragt.at(i);
            if (!vorher && !gleicherWert(zuerst.at(i), beimServer))
                vorher = zuerst.at(i);
            const Abgleichfrage f { i, beimServer, vorher, gewaehlt.at(i).has_value() };
            gefragt[i] = beimServer;
            const bool ja = frage(f);
            gefragtInDiesemGang = true;
            if (ja)
                gewaehlt[i] = beimServer;
            else
                nein[i] = true;
            // After each answer: what the server holds now. Unreadable, the values go over what the
            // last reading showed, and the list compares each again before it leaves.
            std::optional<Stand> jetzt = standDesServers(fehler);
            if (jetzt)
                stand = std::move(jetzt);
            else
                lesbar = false;
        }
    }
    bool gesetzt = false;
    for (qsizetype i = 0; i < n; ++i) {
        if (nein.at(i)) {
            a.behalten.append(i);
            continue;
        }
        a.senden.append(i);
        const NetzAnfrage& anfrage = werte.at(i).request.anfrage;
        if (!istErgebnis(anfrage.Befehl)) {
            a.vormerkungen.append(Vormerkung {});
            continue;
        }
        const QString beimServer = ergebnisIn(*stand, anfrage.Startnummer);
        const Vormerkung v = vormerkenUeber(anfrage, 0.0, Sicherung::MitDemStapel, std::nullopt, beimServer);
        a.vormerkungen.append(v);
        if (v.id == 0)
            continue;
        gesetzt = true;
        Laufend& l = laufend(v.id);
        if (gewaehlt.at(i))
            l.gewaehlt = *gewaehlt.at(i);
        // A question of the list's own about this value has its answer in this step.
        if (l.gehalten && findenId(v.id)->grundlageHaelt(l.beimServer)) {
            if (l.frage)
                l.frage->withdraw();
            l.frage.reset();
            l.imBericht = false;
            l.beimServer.clear();
            setGehalten(v.id, l, false);
        }
        // Compared once more right before it leaves.
        if (!l.gehalten) {
            l.geprueft = false;
            m_pruefen.insert(v.id);
        }
    }
    if (gesetzt) {
        (void)sichern(); // a failure is kept in fehler() and shown with the list's state
        emit geaendert();
        // Sent by the caller's batch right away; by the list itself when the caller sends nothing (the
        // connection went while the user answered).
        bald();
    }
    return a;
}

std::optional<QString> ResultOutbox::amServer(qint32 startnummer, QString& fehler)
{
    const std::optional<Stand> stand = standDesServers(fehler);
    if (!stand)
        return std::nullopt;
    return ergebnisIn(*stand, startnummer);
}

void ResultOutbox::sendenUeber(SentRequest request, const QString& gelesen, bool gewaehlt, int timeoutMs,
    const QObject* asker, OutcomeCallback done)
{
    if (istErgebnis(request.anfrage.Befehl) && !m_abgeloest) {
        const Vormerkung v = vormerkenUeber(request.anfrage, 0.0, Sicherung::Sofort, std::nullopt, gelesen);
        if (v.id != 0) {
            Laufend& l = laufend(v.id);
            if (gewaehlt)
                l.gewaehlt = gelesen;
            if (!l.gehalten && l.unterwegs == 0) {
                l.geprueft = false;
                m_pruefen.insert(v.id);
            }
        }
    }
    // Sent as a batch's value: compared with what the server holds right before it leaves.
    stapelSenden(std::move(request), timeoutMs, asker, std::move(done));
}

ResultOutbox::Vorpruefung ResultOutbox::vorDemSenden(quint64 id, QString& fehler)
{
    const Eintrag* e = findenId(id);
    if (!e)
        return Vorpruefung::Senden;
    const std::optional<Stand> stand = standDesServers(fehler);
    if (!stand)
        return Vorpruefung::Unlesbar;
    m_pruefen.erase(id);
    const QString beimServer = ergebnisIn(*stand, e->startnummer);
    if (e->vergleichen(beimServer) != Eintrag::Vergleich::Fragen)
        return Vorpruefung::Senden;
    fragen(id, beimServer);
    return Vorpruefung::Gefragt;
}

void ResultOutbox::setFehlerliste(const QObject* owner, FehlerlistenAblage ablage)
{
    m_fehlerlisten.removeIf([owner](const auto& f) { return !f.first || f.first == owner; });
    m_fehlerlisten.append({ owner, std::move(ablage) });
}

QString ResultOutbox::inFehlerliste(const Eintrag& e)
{
    const QString nr = QString::number(e.startnummer);
    const QString kept = QStringLiteral("%1 steht mit der Startnummer %2 in der Fehlerliste der manuellen "
                                        "Ergebniserfassung, wo Sie es dem richtigen Teilnehmer zuordnen können.")
                             .arg(e.wert(), nr);
    // The newest capture window of the event that lives takes it into its own list.
    for (qsizetype i = m_fehlerlisten.size() - 1; i >= 0; --i)
        if (m_fehlerlisten.at(i).first && m_fehlerlisten.at(i).second(e.startnummer, e.wert()))
            return kept;
    const manualentry::FehlerlistenSicherung sicherung(m_session, m_veranstaltung);
    const Status s = sicherung.anfuegen({ nr, e.wert(), false });
    if (s.ok())
        return kept;
    return QStringLiteral("%1 konnte nicht in die Fehlerliste eingetragen werden (%2); bitte notieren Sie es für die "
                          "Startnummer %3.")
        .arg(e.wert(), s.message, nr);
}

void ResultOutbox::neinBehalten(quint64 id, const QString& beimServer, QStringList* bericht)
{
    const Eintrag* e = findenId(id);
    if (!e)
        return;
    const Eintrag eintrag = *e;
    QString text = QStringLiteral("Startnummer %1: Auf Ihre Antwort „Nein“ bleibt %2, das der Server hält.")
                       .arg(QString::number(eintrag.startnummer), gezeigt(beimServer));
    text += u' '
        + (istZeit(eintrag) ? inFehlerliste(eintrag)
                            : QStringLiteral("%1 dieser Station wird nicht gesendet.").arg(gezeigt(eintrag.wert())));
    // Not sent any more: its senders hear why (no reply; the program tells it for one that has gone),
    // and none of them files it a second time.
    const std::shared_ptr<Laufend> l = m_laufend.value(id);
    const bool gehoert = l && !l->hoerer.isEmpty();
    beenden(id, { std::nullopt, text, false, true });
    if (gehoert)
        return;
    if (bericht)
        bericht->append(text);
    else
        m_session.programNotices().notice(text);
}

} // namespace velocan
