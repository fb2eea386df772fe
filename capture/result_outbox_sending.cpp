// The station's list of results: sending, the outcomes, and the check before a value goes again.
#include "capture/result_outbox.h"

#include "capture/result_outbox_internal.h"
#include "core/event_document.h"
#include "core/event_lines.h"
#include "core/network/protocol_records.h"
#include "core/session.h"
#include "core/shared_state.h"

#include <QDateTime>
#include <QTimer>

#include <algorithm>

namespace velocan {

using namespace resultoutbox;
namespace el = eventlines;

namespace resultoutbox {

    QString gezeigt(const QString& wert)
    {
        return ResultOutbox::gleicherWert(wert, kNoResultText) ? QStringLiteral("kein Ergebnis") : wert;
    }

} // namespace resultoutbox

// --- Sending -------------------------------------------------------------------------------------

void ResultOutbox::senden(SentRequest request, int timeoutMs, const QObject* asker, OutcomeCallback done)
{
    auto hoerer = std::make_shared<Hoerer>();
    hoerer->asker = asker;
    hoerer->hadAsker = asker != nullptr;
    hoerer->done = std::move(done);
    hoerer->request = request;
    if (!istErgebnis(request.anfrage.Befehl)) {
        link().sendAndAwait(std::move(request), timeoutMs, this,
            [this, hoerer](const ReplyOutcome& outcome) { melden(hoerer, outcome); });
        return;
    }
    const Vormerkung v = vormerken(request.anfrage);
    if (m_abgeloest) {
        // Its event is closed: the value stays in the event's list, for its next opening.
        ReplyOutcome o;
        o.kind = ReplyOutcome::Kind::NotSent;
        o.request = std::move(request);
        melden(hoerer, o);
        return;
    }
    sendEntry(v.id, std::move(request), timeoutMs, hoerer);
}

void ResultOutbox::stapelSenden(SentRequest request, int timeoutMs, const QObject* asker, OutcomeCallback done)
{
    const NetzAnfrage& a = request.anfrage;
    const Eintrag* e = istErgebnis(a.Befehl) ? finden(a.Startnummer) : nullptr;
    if (!istErgebnis(a.Befehl)
        || (e && e->befehl == a.Befehl && e->ergebnis == a.Name && e->bundesland == a.Bundesland && !m_abgeloest)) {
        if (e)
            laufend(e->id).imStapel = false;
        senden(std::move(request), timeoutMs, asker, std::move(done));
        return;
    }
    // A newer value of the runner came after the batch put this one (or the event closed): the
    // older is never sent after it.
    auto hoerer = std::make_shared<Hoerer>();
    hoerer->asker = asker;
    hoerer->hadAsker = asker != nullptr;
    hoerer->done = std::move(done);
    hoerer->request = request;
    ReplyOutcome o;
    o.kind = ReplyOutcome::Kind::NotSent;
    o.superseded = !m_abgeloest;
    o.request = std::move(request);
    melden(hoerer, o);
}

void ResultOutbox::sendEntry(quint64 id, SentRequest request, int timeoutMs, std::shared_ptr<Hoerer> hoerer)
{
    Laufend& l = laufend(id);
    ++l.unterwegs;
    l.gesendet = true;
    const bool eigener = !hoerer;
    if (eigener) {
        l.auto_ = true;
        ++m_autoUnterwegs;
    }
    link().sendAndAwait(std::move(request), timeoutMs, this, [this, id, hoerer, eigener](const ReplyOutcome& outcome) {
        if (outcome.kind != ReplyOutcome::Kind::Late) {
            if (const auto it = m_laufend.find(id); it != m_laufend.end()) {
                it.value()->unterwegs = std::max(0, it.value()->unterwegs - 1);
                if (eigener)
                    it.value()->auto_ = false;
            }
            if (eigener)
                m_autoUnterwegs = std::max(0, m_autoUnterwegs - 1);
        }
        if (hoerer) {
            melden(hoerer, outcome);
            // Told "no reply": it hears a late outcome also when the list's own resend brings it.
            const bool ohneAntwort
                = outcome.kind == ReplyOutcome::Kind::Unanswered || outcome.kind == ReplyOutcome::Kind::NotSent;
            if (ohneAntwort && findenId(id))
                laufend(id).hoerer.append(hoerer);
        }
        ausgang(id, outcome);
    });
}

void ResultOutbox::melden(const std::shared_ptr<Hoerer>& h, const ReplyOutcome& outcome)
{
    const bool spaet = outcome.kind == ReplyOutcome::Kind::Late;
    if (spaet ? h->spaetGemeldet : h->erstesGemeldet)
        return;
    (spaet ? h->spaetGemeldet : h->erstesGemeldet) = true;
    if (h->done && (!h->hadAsker || h->asker)) {
        h->done(outcome);
        return;
    }
    if (outcome.kind != ReplyOutcome::Kind::Stored || !outcome.databaseError.isEmpty())
        link().handBack(outcome);
}

void ResultOutbox::ausgang(quint64 id, const ReplyOutcome& outcome)
{
    const NetzAnfrage& a = outcome.request.anfrage;
    const bool gespeichert = outcome.kind == ReplyOutcome::Kind::Stored || outcome.lateButStored();
    const bool abgelehnt = outcome.kind == ReplyOutcome::Kind::Refused
        || (outcome.kind == ReplyOutcome::Kind::Late && !outcome.lateButStored());
    if (gespeichert)
        m_bestaetigt.insert(a.Startnummer, a.Name.endsWith(u';') ? a.Name.chopped(1) : a.Name);
    const bool da = findenId(id) != nullptr;
    if (!gespeichert && !abgelehnt) {
        // No reply (yet): the entry goes again after a pause, by the list, and then only while the
        // server holds what the station saw.
        if (da) {
            Laufend& l = laufend(id);
            l.pruefen = true;
            l.naechsterVersuch = QDateTime::currentMSecsSinceEpoch() + kWiederholungMs;
            setZustand(link().isConnected()
                    ? QStringLiteral("Der Server hat das Ergebnis der Startnummer %1 nicht bestätigt; es wird erneut "
                                     "gesendet (%2 Ergebnis(se) offen).")
                          .arg(a.Startnummer)
                          .arg(anzahl())
                    : QStringLiteral("Keine Verbindung zum Server: %1 Ergebnis(se) warten auf das Senden.")
                          .arg(anzahl()));
        }
        spaeter();
        return;
    }
    // Stored or refused: the value this request carried has its answer. The entry leaves when it
    // still holds that value; a newer one of the runner stays and goes on its own.
    const std::shared_ptr<Laufend> l = m_laufend.value(id);
    if (!da && l && l->unterwegs == 0)
        m_laufend.remove(id);
    if (da) {
        m_laufend.remove(id);
        entfernen(id);
        spaetMelden(l, outcome.reply, outcome.reason);
    }
    if (abgelehnt)
        setZustand(QStringLiteral("Der Server hat das Ergebnis der Startnummer %1 abgelehnt: %2")
                       .arg(a.Startnummer)
                       .arg(outcome.reason));
    else if (m_eintraege.empty())
        setZustand({});
    emit geaendert();
    // The next waiting value goes without a pause.
    bald();
}

void ResultOutbox::angekommen(quint64 id)
{
    // The server holds the entry's value: it arrived, though its reply never came.
    const Eintrag* e = findenId(id);
    if (!e)
        return;
    m_bestaetigt.insert(e->startnummer, e->wert());
    NetzAntwort reply;
    reply.Antwort = replies::Einzelergebnis.toString();
    reply.Startnummer = e->startnummer;
    const std::shared_ptr<Laufend> l = m_laufend.value(id);
    m_laufend.remove(id);
    entfernen(id);
    spaetMelden(l, reply, {});
    emit geaendert();
}

void ResultOutbox::spaetMelden(
    const std::shared_ptr<Laufend>& l, const std::optional<NetzAntwort>& reply, const QString& reason)
{
    // The senders that were told "no reply" hear what became of the value now.
    if (!l)
        return;
    for (const std::shared_ptr<Hoerer>& h : std::as_const(l->hoerer)) {
        ReplyOutcome spaet;
        spaet.kind = ReplyOutcome::Kind::Late;
        spaet.request = h->request;
        spaet.reply = reply;
        spaet.reason = reason;
        melden(h, spaet);
    }
}

void ResultOutbox::setZustand(const QString& text)
{
    if (text == m_zustand)
        return;
    m_zustand = text;
    if (!text.isEmpty())
        qCInfo(lcResultOutbox).noquote() << text;
    emit geaendert();
}

void ResultOutbox::spaeter()
{
    if (!m_abgeloest && !m_timer->isActive())
        m_timer->start(kWiederholungMs);
}

void ResultOutbox::bald()
{
    if (!m_abgeloest && !m_bald->isActive())
        m_bald->start();
}

// --- What the server holds ---------------------------------------------------------------------------

namespace {

    // Start number -> result of the participant lines, in one pass.
    QHash<qint32, QString> ergebnisse(const QStringList& lines)
    {
        QHash<qint32, QString> stand;
        const el::Section s = el::readingSection(lines, el::Teilnehmer);
        for (int i = s.begin; s.valid() && i < s.end; ++i) {
            const QString& line = lines.at(i);
            if (line == el::Ende)
                break;
            const std::optional<int> nr = el::startNumber(line);
            if (!nr)
                continue;
            const QString leistung = el::fieldView(line, 8).trimmed().toString();
            stand.insert(*nr, leistung.isEmpty() ? kNoResultText : leistung);
        }
        return stand;
    }

} // namespace

QString ResultOutbox::ergebnisIn(const Stand& stand, qint32 startnummer)
{
    return stand.value(startnummer, kNoResultText);
}

ResultOutbox::Stand ResultOutbox::standDerVeranstaltung() const
{
    return ergebnisse(m_session.document().Wettkampfdatei());
}

std::optional<ResultOutbox::Stand> ResultOutbox::standDesServers(QString& fehler) const
{
    // The server and a single station hold the event in memory, which is what they save. A
    // workstation's copy is read only now and then: it reads the file the server saved before it
    // answered, as a correction does.
    if (m_session.state().Netzmodus != NetworkRole::Client)
        return standDerVeranstaltung();
    QStringList lines;
    QStringList relay;
    const textfile::Status s = EventDocument::readFiles(m_veranstaltung.pfad, lines, relay);
    if (!s.ok()) {
        fehler = s.message;
        return std::nullopt;
    }
    return ergebnisse(lines);
}

// --- Sending what waits --------------------------------------------------------------------------

void ResultOutbox::sendeWartende()
{
    if (m_abgeloest)
        return;
    unbeantworteteMelden();
    if (m_eintraege.empty())
        return;
    ResultLink& l = link();
    if (!l.isConnected()) {
        setZustand(QStringLiteral("Keine Verbindung zum Server: %1 Ergebnis(se) warten auf das Senden.").arg(anzahl()));
        spaeter();
        return;
    }
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    bool wartetNoch = false;
    bool veraltetEntfernt = false;
    // What the server holds now, read once, when the first value that goes again needs it.
    std::optional<Stand> stand;
    bool standGelesen = false;
    // A copy of the ids: sending may settle entries at once.
    QList<quint64> ids;
    for (const auto& [id, e] : m_eintraege)
        ids.append(id);
    for (quint64 id : std::as_const(ids)) {
        if (m_autoUnterwegs >= kHoechstensUnterwegs) {
            wartetNoch = true;
            break;
        }
        const Eintrag* e = findenId(id);
        if (!e)
            continue;
        const std::shared_ptr<Laufend> lauf = m_laufend.value(id);
        if (lauf) {
            if (lauf->gehalten || lauf->unterwegs > 0 || (lauf->imStapel && lauf->stapel))
                continue;
            if (lauf->naechsterVersuch > now) {
                wartetNoch = true;
                continue;
            }
        }
        // Older than what the station's own files hold now: never sent again.
        if (const Veraltet* pruefung = veraltetPruefung(); pruefung && (*pruefung)(*e)) {
            setZustand(QStringLiteral("Das Ergebnis %1 der Startnummer %2 wird nicht mehr gesendet: die Zeitdatei "
                                      "dieser Station hält inzwischen ein neueres.")
                           .arg(e->wert())
                           .arg(e->startnummer));
            m_laufend.remove(id);
            entfernen(id);
            veraltetEntfernt = true;
            continue;
        }
        // A value that goes again goes only while the server holds what the station saw when it
        // was taken: one that arrived leaves, one the server holds another value for is asked about.
        if ((lauf && lauf->pruefen) || e->nachgeholt) {
            if (!standGelesen) {
                standGelesen = true;
                QString fehler;
                stand = standDesServers(fehler);
                if (!stand)
                    setZustand(QStringLiteral("Die Veranstaltungsdatei des Servers kann nicht gelesen werden (%1): "
                                              "%2 Ergebnis(se) warten, bis sie wieder lesbar ist.")
                                   .arg(fehler)
                                   .arg(anzahl()));
            }
            if (!stand) {
                wartetNoch = true;
                continue;
            }
            const QString beimServer = ergebnisIn(*stand, e->startnummer);
            const Eintrag::Vergleich v = e->vergleichen(beimServer);
            if (v == Eintrag::Vergleich::Angekommen)
                angekommen(id);
            else if (v == Eintrag::Vergleich::Fragen)
                fragen(id, beimServer);
            if (v != Eintrag::Vergleich::Senden)
                continue;
        }
        SentRequest r(e->anfrage(l.clientId()));
        r.task = QStringLiteral("das Ergebnis %1 der Startnummer %2").arg(e->wert()).arg(e->startnummer);
        sendEntry(id, r, m_antwortFristMs, nullptr);
    }
    if (veraltetEntfernt)
        emit geaendert();
    if (wartetNoch)
        spaeter();
}

// --- Asking --------------------------------------------------------------------------------------

void ResultOutbox::fragen(quint64 id, const QString& beimServer)
{
    const Eintrag* e = findenId(id);
    if (!e)
        return;
    Laufend& l = laufend(id);
    l.gehalten = true;
    l.beimServer = beimServer;
    if (l.frage)
        l.frage->withdraw();
    const QString text = QStringLiteral("Startnummer %1: Diese Station hat %2 erfasst, als der Server %3 hielt; "
                                        "inzwischen hält er %4 (eine andere Station hat das Ergebnis geändert).\n\r"
                                        "Soll das Ergebnis dieser Station gesendet werden und das des Servers "
                                        "ersetzen? Bei „Nein“ bleibt das Ergebnis des Servers.")
                             .arg(QString::number(e->startnummer), gezeigt(e->wert()),
                                 gezeigt(e->grundlage.section(kGrundlagenTrenner, 0, 0)), gezeigt(beimServer));
    // The answer acts only on what the question named: this value of the runner, over this value
    // of the server.
    l.frage = m_session.programNotices().ask(text, [this, id, beimServer](bool ja) {
        Eintrag* eintrag = findenId(id);
        if (!eintrag)
            return;
        Laufend& lauf = laufend(id);
        lauf.frage.reset();
        if (!ja) {
            // The server's value stays.
            lauf.gehalten = false;
            m_laufend.remove(id);
            entfernen(id);
            emit geaendert();
            return;
        }
        QString fehler;
        const std::optional<Stand> stand = standDesServers(fehler);
        const QString jetzt = stand ? ergebnisIn(*stand, eintrag->startnummer) : beimServer;
        if (!gleicherWert(jetzt, beimServer)) {
            // The server's value changed again while the question stood: asked anew, naming it.
            fragen(id, jetzt);
            return;
        }
        if (eintrag->auchGesehen(beimServer))
            appendJournal({ eintragZeile(*eintrag) });
        (void)sichern();
        lauf.gehalten = false;
        bald();
    });
    emit geaendert();
}

void ResultOutbox::unbeantworteteMelden()
{
    // What the opening found and nobody took is said now, in the program's notices.
    const Uebernahmebericht b = uebernahmeNehmen();
    for (const QString& text : b.hinweise)
        m_session.programNotices().notice(text);
    for (const Uebernahmebericht::Frage& f : b.fragen) {
        // Held until it is answered or its window goes; the entries it is about hold it too.
        const std::shared_ptr<ProgramNotices::Question> frage = m_session.programNotices().ask(f.text, f.antwort);
        m_berichtsFragen.append(frage);
        for (const auto& [id, e] : m_eintraege)
            if (const std::shared_ptr<Laufend> l = m_laufend.value(id); l && l->gehalten && l->imBericht && !l->frage)
                l->frage = frage;
    }
    m_berichtsFragen.removeIf([](const std::shared_ptr<ProgramNotices::Question>& q) { return !q->open(); });
    // A question whose window went without an answer is asked again, for each runner. One of the
    // opening's report that its taker has not answered yet is left to it.
    for (const auto& [id, e] : m_eintraege) {
        const std::shared_ptr<Laufend> l = m_laufend.value(id);
        if (!l || !l->gehalten || (l->frage && l->frage->open()) || (l->imBericht && !l->frage))
            continue;
        l->imBericht = false;
        fragen(id, l->beimServer);
    }
}

} // namespace velocan
