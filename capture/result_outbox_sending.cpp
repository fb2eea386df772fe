// The station's list of results: sending, the outcomes, and the check before a value goes again.
#include "capture/result_outbox.h"

#include "capture/result_outbox_internal.h"
#include "core/event_document.h"
#include "core/event_identity.h"
#include "core/event_lines.h"
#include "core/network/protocol_records.h"
#include "core/session.h"
#include "core/shared_state.h"

#include <QDateTime>
#include <QFile>
#include <QTimer>

#include <algorithm>

#include <sys/stat.h>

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
    auto hoerer = Hoerer::fuer(asker, std::move(done), request);
    if (!istErgebnis(request.anfrage.Befehl)) {
        link().sendAndAwait(std::move(request), timeoutMs, this,
            [this, hoerer](const ReplyOutcome& outcome) { melden(hoerer, outcome); });
        return;
    }
    const Vormerkung v = vormerken(request.anfrage);
    const std::shared_ptr<Laufend> l = m_laufend.value(v.id);
    if (m_abgeloest || (l && l->gehalten)) {
        // Its event is closed: the value stays in the event's list, for its next opening. Or the
        // user has still to say whether this value is to replace what the server holds: it goes
        // only on his "Ja", and the sender hears then what became of it.
        ReplyOutcome o;
        o.kind = ReplyOutcome::Kind::NotSent;
        if (!m_abgeloest)
            o.reason = QStringLiteral("Die Frage, ob es das Ergebnis ersetzen soll, das der Server inzwischen hält, "
                                      "ist noch nicht beantwortet.");
        o.request = std::move(request);
        melden(hoerer, o);
        if (!m_abgeloest)
            l->hoerer.append(hoerer);
        return;
    }
    // Saved again after a refusal: it goes.
    if (l)
        l->abgelehnt = false;
    sendEntry(v.id, std::move(request), timeoutMs, hoerer);
}

void ResultOutbox::stapelSenden(SentRequest request, int timeoutMs, const QObject* asker, OutcomeCallback done)
{
    const NetzAnfrage& a = request.anfrage;
    const Eintrag* e = istErgebnis(a.Befehl) ? finden(a.Startnummer) : nullptr;
    if (!istErgebnis(a.Befehl)
        || (e && e->befehl == a.Befehl && e->ergebnis == Eintrag::ergebnisText(a.Name) && e->bundesland == a.Bundesland
            && !m_abgeloest)) {
        QString fehler;
        if (e) {
            const quint64 id = e->id;
            laufend(id).imStapel = false;
            // A value to be compared first (one of a window's compare-ask-send, one that goes again)
            // goes only while the server holds what it may replace: read now, right before it leaves.
            if (m_pruefen.contains(id) && link().isConnected() && vorDemSenden(id, fehler) == Vorpruefung::Unlesbar) {
                auto hoerer = Hoerer::fuer(asker, std::move(done), request);
                ReplyOutcome o;
                o.kind = ReplyOutcome::Kind::NotSent;
                o.reason = QStringLiteral("Was der Server für den Läufer hält, kann nicht gelesen werden (%1); das "
                                          "Ergebnis wartet in der Liste der Ergebnisse, bis es verglichen werden "
                                          "kann.")
                               .arg(fehler);
                o.request = std::move(request);
                melden(hoerer, o);
                laufend(id).hoerer.append(hoerer);
                spaeter();
                return;
            }
        }
        senden(std::move(request), timeoutMs, asker, std::move(done));
        return;
    }
    // A newer value of the runner came after the batch put this one (or the event closed): the
    // older is never sent after it.
    auto hoerer = Hoerer::fuer(asker, std::move(done), request);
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
    l.geprueft = false;
    m_pruefen.erase(id);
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
        bool angenommen = false;
        if (hoerer) {
            // A refusal whose sender is gone is named by the list, which keeps the value.
            const bool abgelehnt = outcome.kind == ReplyOutcome::Kind::Refused
                || (outcome.kind == ReplyOutcome::Kind::Late && !outcome.lateButStored());
            angenommen = lebt(*hoerer);
            if (angenommen || !abgelehnt)
                melden(hoerer, outcome);
            // Told "no reply": it hears a late outcome also when the list's own resend brings it.
            const bool ohneAntwort
                = outcome.kind == ReplyOutcome::Kind::Unanswered || outcome.kind == ReplyOutcome::Kind::NotSent;
            if (ohneAntwort && findenId(id))
                laufend(id).hoerer.append(hoerer);
        }
        ausgang(id, outcome, angenommen);
    });
}

bool ResultOutbox::lebt(const Hoerer& h) { return h.done && (!h.hadAsker || h.asker); }

void ResultOutbox::melden(const std::shared_ptr<Hoerer>& h, const ReplyOutcome& outcome)
{
    const bool spaet = outcome.kind == ReplyOutcome::Kind::Late;
    if (spaet ? h->spaetGemeldet : h->erstesGemeldet)
        return;
    (spaet ? h->spaetGemeldet : h->erstesGemeldet) = true;
    if (lebt(*h)) {
        h->done(outcome);
        return;
    }
    if (outcome.kind != ReplyOutcome::Kind::Stored || !outcome.databaseError.isEmpty())
        link().handBack(outcome);
}

void ResultOutbox::ausgang(quint64 id, const ReplyOutcome& outcome, bool angenommen)
{
    const NetzAnfrage& a = outcome.request.anfrage;
    const bool gespeichert = outcome.kind == ReplyOutcome::Kind::Stored || outcome.lateButStored();
    const bool abgelehnt = outcome.kind == ReplyOutcome::Kind::Refused
        || (outcome.kind == ReplyOutcome::Kind::Late && !outcome.lateButStored());
    const QString wert = Eintrag::ergebnisText(a.Name).chopped(1);
    if (gespeichert)
        m_bestaetigt.insert(a.Startnummer, wert);
    const bool da = findenId(id) != nullptr;
    if (!gespeichert && !abgelehnt) {
        // No reply (yet): the entry goes again after a pause, by the list, and then only while the
        // server holds what the station saw.
        if (da) {
            laufend(id).naechsterVersuch = QDateTime::currentMSecsSinceEpoch() + kWiederholungMs;
            m_pruefen.insert(id);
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
    // Stored or refused: the value this request carried has its answer. The entry ends when it
    // still holds that value; a newer one of the runner stays and goes on its own.
    if (const std::shared_ptr<Laufend> l = m_laufend.value(id)) {
        // Stored after the server held another station's value, and the user had not let it go
        // over that one: said, with both.
        if (gespeichert && !l->beimServer.isEmpty()) {
            if (!gleicherWert(l->beimServer, wert))
                spaetUeberschrieben(*l, a.Startnummer, wert);
            l->beimServer.clear();
        }
        if (!da && l->unterwegs == 0)
            m_laufend.remove(id);
        // A refusal that no sender heard: the value stays kept, named with its runner.
        const bool gehoert
            = angenommen || std::any_of(l->hoerer.cbegin(), l->hoerer.cend(), [](const auto& h) { return lebt(*h); });
        if (da && abgelehnt && !gehoert) {
            abgelehntBehalten(id, *l, outcome);
            bald();
            return;
        }
    }
    if (da)
        beenden(id, { outcome.reply, outcome.reason, false, true });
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

void ResultOutbox::spaetUeberschrieben(const Laufend& l, qint32 startnummer, const QString& wert)
{
    m_session.programNotices().notice(
        QStringLiteral("Startnummer %1: Der Server hat das Ergebnis %2 dieser Station erst nach Ablauf der Wartezeit "
                       "gespeichert. Es ersetzt %3, das eine andere Station inzwischen gespeichert hatte. Bitte prüfen "
                       "Sie, welches Ergebnis gilt.")
            .arg(QString::number(startnummer), gezeigt(wert), gezeigt(l.beimServer)));
}

void ResultOutbox::abgelehntBehalten(quint64 id, Laufend& l, const ReplyOutcome& outcome)
{
    const Eintrag* e = findenId(id);
    l.abgelehnt = true;
    l.hoerer.clear();
    m_pruefen.erase(id);
    setZustand(QStringLiteral("Der Server hat das Ergebnis der Startnummer %1 abgelehnt: %2")
                   .arg(e->startnummer)
                   .arg(outcome.reason));
    // Said together with the refusals that follow closely (a takeover sends many values at once).
    if (m_abgelehntZuMelden.isEmpty())
        QTimer::singleShot(kAbgelehntSammelnMs, this, [this] {
            const QStringList zeilen = std::exchange(m_abgelehntZuMelden, {});
            const qsizetype gezeigt = qMin<qsizetype>(zeilen.size(), 10);
            m_session.programNotices().notice(
                QStringLiteral("Der Server hat %1 Ergebnis(se) dieser Station abgelehnt. Sie bleiben in der Liste der "
                               "Ergebnisse, die der Server nicht bestätigt hat, und werden beim nächsten Öffnen der "
                               "Veranstaltung erneut gesendet:\n\r%2%3")
                    .arg(QString::number(zeilen.size()), zeilen.first(gezeigt).join(QStringLiteral("\n\r")),
                        zeilen.size() > gezeigt ? QStringLiteral("\n\r...") : QString()));
        });
    m_abgelehntZuMelden.append(QStringLiteral("Startnummer %1 (%2): %3")
                                   .arg(QString::number(e->startnummer), gezeigt(e->wert()), outcome.reason));
    emit geaendert();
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
    beenden(id, { reply, {}, false, true });
    emit geaendert();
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

    QString leistungIn(const QString& line)
    {
        const QString leistung = el::fieldView(line, 8).trimmed().toString();
        return leistung.isEmpty() ? kNoResultText : leistung;
    }

    // Start number -> result of the participant lines, in one pass; with each number's line when
    // `zeilen` is given.
    QHash<qint32, QString> ergebnisse(const QStringList& lines, QHash<qint32, int>* zeilen = nullptr)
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
            stand.insert(*nr, leistungIn(line));
            if (zeilen)
                zeilen->insert(*nr, i);
        }
        return stand;
    }

    // What tells whether a file was written since it was last read: another file at the path
    // (the server saves through a new file), its size, its times to the nanosecond.
    QByteArray dateiKennung(const QString& path)
    {
        struct stat st { };
        if (::stat(QFile::encodeName(path).constData(), &st) != 0)
            return {};
        return QByteArray::number(static_cast<qulonglong>(st.st_dev)) + ':'
            + QByteArray::number(static_cast<qulonglong>(st.st_ino)) + ':'
            + QByteArray::number(static_cast<qlonglong>(st.st_size)) + ':'
            + QByteArray::number(static_cast<qlonglong>(st.st_mtim.tv_sec)) + '.'
            + QByteArray::number(static_cast<qlonglong>(st.st_mtim.tv_nsec)) + ':'
            + QByteArray::number(static_cast<qlonglong>(st.st_ctim.tv_sec)) + '.'
            + QByteArray::number(static_cast<qlonglong>(st.st_ctim.tv_nsec));
    }

} // namespace

QString ResultOutbox::ergebnisIn(const Stand& stand, qint32 startnummer)
{
    return stand.value(startnummer, kNoResultText);
}

const ResultOutbox::Stand& ResultOutbox::standDerVeranstaltung()
{
    if (!m_stand) {
        m_standZeile.clear();
        m_stand = ergebnisse(m_session.document().Wettkampfdatei(), &m_standZeile);
    }
    return *m_stand;
}

void ResultOutbox::veranstaltungVeraendert(DocumentChange was, int startnummer)
{
    if (was == DocumentChange::RelayRunners)
        return;
    if (was != DocumentChange::Participant || !m_stand) {
        m_stand.reset();
    } else {
        // One runner's line: read again where it stands; a line that moved or went (a participant
        // added, removed or renumbered) has the whole event read again when it is next needed.
        const QStringList& lines = m_session.document().Wettkampfdatei();
        const int i = m_standZeile.value(startnummer, -1);
        if (i >= 0 && i < lines.size() && el::startNumber(lines.at(i)) == startnummer)
            m_stand->insert(startnummer, leistungIn(lines.at(i)));
        else
            m_stand.reset();
    }
    // A value found to go over what the server held is looked at again.
    const auto nochmals = [this](quint64 id) {
        const std::shared_ptr<Laufend> l = m_laufend.value(id);
        if (l && l->geprueft && l->unterwegs == 0) {
            l->geprueft = false;
            m_pruefen.insert(id);
        }
    };
    if (was == DocumentChange::Participant) {
        if (const auto it = m_nachNummer.constFind(startnummer); it != m_nachNummer.cend())
            nochmals(it.value());
    } else {
        for (const auto& [id, e] : m_eintraege)
            nochmals(id);
    }
}

std::optional<ResultOutbox::Stand> ResultOutbox::standDesServers(QString& fehler)
{
    // The server and a single station hold the event in memory, which is what they save. A
    // workstation's copy is read only now and then: it reads the file the server saved before it
    // answered, as a correction does; again only once the server has saved since.
    if (m_session.state().Netzmodus != NetworkRole::Client)
        return standDerVeranstaltung();
    const QByteArray kennung = dateiKennung(m_veranstaltung.pfad);
    if (m_serverStand && !kennung.isEmpty() && kennung == m_serverStandKennung)
        return m_serverStand;
    QStringList lines;
    QStringList relay;
    // What the server holds of this list's event: a file of another event at its path is not it.
    const textfile::Status s = EventDocument::readFilesOf(
        { m_veranstaltung.name, m_veranstaltung.datum }, m_veranstaltung.pfad, lines, relay);
    if (!s.ok()) {
        fehler = s.message;
        m_serverStand.reset();
        return std::nullopt;
    }
    m_serverStand = ergebnisse(lines);
    m_serverStandKennung = kennung;
    return m_serverStand;
}

// --- Sending what waits --------------------------------------------------------------------------

bool ResultOutbox::veraltetEntfernen(quint64 id)
{
    // Older than what the station's own files hold now: never sent again.
    const Eintrag* e = findenId(id);
    const Veraltet* pruefung = veraltetPruefung();
    if (!e || !pruefung || !(*pruefung)(*e))
        return false;
    setZustand(QStringLiteral("Das Ergebnis %1 der Startnummer %2 wird nicht mehr gesendet: die Zeitdatei "
                              "dieser Station hält inzwischen ein neueres.")
                   .arg(e->wert())
                   .arg(e->startnummer));
    beenden(id,
        { std::nullopt,
            QStringLiteral("Die Zeitdatei dieser Station hält inzwischen ein neueres Ergebnis des Läufers."), true,
            true });
    return true;
}

bool ResultOutbox::bereit(quint64 id, qint64 now, bool& wartetNoch, bool& veraltet)
{
    const std::shared_ptr<Laufend> lauf = m_laufend.value(id);
    if (lauf && (lauf->gehalten || lauf->abgelehnt || lauf->unterwegs > 0 || (lauf->imStapel && lauf->stapel)))
        return false;
    if (lauf && lauf->naechsterVersuch > now) {
        wartetNoch = true;
        return false;
    }
    if (veraltetEntfernen(id)) {
        veraltet = true;
        return false;
    }
    return true;
}

void ResultOutbox::pruefenWartende(qint64 now, bool& wartetNoch)
{
    // Values that go again go only while the server holds what the station saw when they were
    // taken: all that are due are compared with one reading of what the server holds. One that
    // arrived ends, one the server holds another value for is asked about, the others go.
    std::optional<Stand> stand;
    bool gelesen = false;
    bool veraltet = false;
    quint64 naechste = 0;
    // Each step looks up the next id: a step may end entries.
    for (auto it = m_pruefen.begin(); it != m_pruefen.end(); it = m_pruefen.upper_bound(naechste)) {
        const quint64 id = *it;
        naechste = id;
        const Eintrag* e = findenId(id);
        if (!e || !bereit(id, now, wartetNoch, veraltet))
            continue;
        if (!gelesen) {
            gelesen = true;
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
            break;
        }
        const QString beimServer = ergebnisIn(*stand, e->startnummer);
        switch (e->vergleichen(beimServer)) {
        case Eintrag::Vergleich::Angekommen:
            angekommen(id);
            break;
        case Eintrag::Vergleich::Fragen:
            m_pruefen.erase(id);
            fragen(id, beimServer);
            break;
        case Eintrag::Vergleich::Senden:
            m_pruefen.erase(id);
            laufend(id).geprueft = true;
            break;
        }
    }
    if (veraltet)
        emit geaendert();
}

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
    pruefenWartende(now, wartetNoch);
    bool veraltetEntfernt = false;
    // In the order put; sending may settle entries at once, so each step looks up the next id.
    quint64 id = 0;
    for (auto it = m_eintraege.begin(); it != m_eintraege.end(); it = m_eintraege.upper_bound(id)) {
        if (m_autoUnterwegs >= kHoechstensUnterwegs) {
            wartetNoch = true;
            break;
        }
        id = it->first;
        if (m_pruefen.contains(id) || !bereit(id, now, wartetNoch, veraltetEntfernt))
            continue;
        const Eintrag& e = it->second;
        SentRequest r(e.anfrage(l.clientId()));
        r.task = QStringLiteral("das Ergebnis %1 der Startnummer %2").arg(e.wert()).arg(e.startnummer);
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
    setGehalten(id, l, true);
    l.beimServer = beimServer;
    if (l.frage)
        l.frage->withdraw();
    const QString damals = gezeigt(e->grundlage.section(kGrundlagenTrenner, 0, 0));
    // What is true: what the server held when the value was taken (or what the user chose it to
    // replace), and who stored what it holds now: not this station, whose own values of the runner
    // count as what it saw.
    const QString genommen = !l.gewaehlt.isEmpty() && e->grundlageHaelt(l.gewaehlt)
        ? QStringLiteral("Sie hatten gewählt, dass %1 dieser Station das Ergebnis %2 des Servers ersetzt")
              .arg(gezeigt(e->wert()), gezeigt(l.gewaehlt))
        : QStringLiteral("Diese Station hat %1 erfasst, als der Server %2 hielt").arg(gezeigt(e->wert()), damals);
    const QString wer = gleicherWert(beimServer, kNoResultText)
        ? QStringLiteral("eine andere Station hat sein Ergebnis gelöscht")
        : gleicherWert(m_bestaetigt.value(e->startnummer), beimServer)
        ? QStringLiteral("das diese Station zuletzt gespeichert hatte")
        : QStringLiteral("das eine andere Station gespeichert hat");
    const QString nein = istZeit(*e)
        ? QStringLiteral("Bei „Nein“ bleibt das Ergebnis des Servers, und %1 steht mit der Startnummer in der "
                         "Fehlerliste der manuellen Ergebniserfassung, wo Sie es zuordnen können.")
              .arg(gezeigt(e->wert()))
        : QStringLiteral("Bei „Nein“ bleibt das Ergebnis des Servers, und %1 wird nicht gesendet.")
              .arg(gezeigt(e->wert()));
    const QString text = QStringLiteral("Startnummer %1: %2; inzwischen hält der Server %3, %4.\n\r"
                                        "Soll das Ergebnis dieser Station gesendet werden und das des Servers "
                                        "ersetzen? %5")
                             .arg(QString::number(e->startnummer), genommen, gezeigt(beimServer), wer, nein);
    // The answer acts only on what the question named: this value of the runner, over this value
    // of the server.
    l.frage = m_session.programNotices().ask(text, [this, id, beimServer](bool ja) {
        Eintrag* eintrag = findenId(id);
        if (!eintrag)
            return;
        Laufend& lauf = laufend(id);
        lauf.frage.reset();
        if (!ja) {
            // The server's value stays; the value waits in the error list with its runner.
            neinBehalten(id, beimServer);
            emit geaendert();
            return;
        }
        // It may go over the value the question named, and only over that one: the server's value
        // changed again while the question stood, it is asked anew, naming it; otherwise it is read
        // again in the pass that sends it.
        QString fehler;
        const std::optional<Stand> stand = standDesServers(fehler);
        const QString jetzt = stand ? ergebnisIn(*stand, eintrag->startnummer) : beimServer;
        if (!gleicherWert(jetzt, beimServer)) {
            fragen(id, jetzt);
            return;
        }
        if (eintrag->auchGesehen(beimServer))
            appendJournal({ eintragZeile(*eintrag) });
        (void)sichern();
        setGehalten(id, lauf, false);
        lauf.beimServer.clear();
        lauf.gewaehlt = beimServer;
        lauf.geprueft = false;
        m_pruefen.insert(id);
        bald();
    });
    emit geaendert();
}

void ResultOutbox::unbeantworteteMelden()
{
    // What the opening found and nobody took is said now, in the program's notices; while the
    // opening's taker tells it, it is his to tell. It comes on its own (right after a log-on, as a
    // timekeeper types blind): without a window that claims the notices, what it states stands
    // beside and takes no key, and its questions are answered by no Return.
    if (m_berichtWirdGemeldet)
        return;
    const Uebernahmebericht b = uebernahmeNehmen();
    for (const QString& text : b.hinweise)
        m_session.programNotices().noticeAside(text);
    for (const Uebernahmebericht::Frage& f : b.fragen) {
        // Held until it is answered or its window goes; the entries it is about hold it too.
        const std::shared_ptr<ProgramNotices::Question> frage = m_session.programNotices().ask(f.text, f.antwort);
        m_berichtsFragen.append(frage);
        for (quint64 id : m_gehalten)
            if (const std::shared_ptr<Laufend> l = m_laufend.value(id); l && l->imBericht && !l->frage)
                l->frage = frage;
    }
    m_berichtsFragen.removeIf([](const std::shared_ptr<ProgramNotices::Question>& q) { return !q->open(); });
    // A question whose window went without an answer is asked again, for each runner. One of the
    // opening's report that its taker has not answered yet is left to it.
    const std::set<quint64> gehalten = m_gehalten;
    for (quint64 id : gehalten) {
        const std::shared_ptr<Laufend> l = m_laufend.value(id);
        if (!l || !findenId(id) || (l->frage && l->frage->open()) || (l->imBericht && !l->frage))
            continue;
        l->imBericht = false;
        fragen(id, l->beimServer);
    }
}

} // namespace velocan
