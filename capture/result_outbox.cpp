#include "capture/result_outbox.h"

#include "capture/result_outbox_internal.h"
#include "core/event_document.h"
#include "core/network/client_part.h"
#include "core/network/protocol_records.h"
#include "core/session.h"
#include "core/shared_state.h"
#include "core/teilnehmerzeile.h"
#include "core/time_text.h"
#include "core/timing_records.h"

#include <QDateTime>
#include <QTimer>

#include <algorithm>

namespace velocan {

using namespace resultoutbox;

bool ResultOutbox::gleicherWert(const QString& a, const QString& b)
{
    // Run times by their value ("00:45:00,0" and "0:45:00,0"), anything else as text.
    const QString x = a.trimmed();
    const QString y = b.trimmed();
    if (x == y)
        return true;
    if (!x.contains(u':') || !y.contains(u':'))
        return false;
    const std::optional<Laufzeit> tx = StrToLaufzeit(x);
    const std::optional<Laufzeit> ty = StrToLaufzeit(y);
    return tx && ty && *tx == *ty;
}

bool ResultOutbox::istErgebnis(QStringView befehl)
{
    return befehl == commands::ChipErgebnis || befehl == commands::Ergebnisse || befehl == commands::Ergebnisliste
        || befehl == commands::LoeschErgebnis || befehl == commands::Restmeter;
}

QString ResultOutbox::Eintrag::wert() const { return ergebnis.endsWith(u';') ? ergebnis.chopped(1) : ergebnis; }

QString ResultOutbox::Eintrag::ergebnisText(const QString& name)
{
    // The server takes the result up to the first ';' and keeps no line break: the list keeps the
    // same, so that no field of its file ever holds a ';' or a line break.
    QString text = name.section(u';', 0, 0);
    text.remove(u'\r');
    text.remove(u'\n');
    return text + u';';
}

bool ResultOutbox::Eintrag::grundlageHaelt(const QString& jetzt) const
{
    const QStringList werte = grundlage.split(kGrundlagenTrenner);
    return std::any_of(werte.cbegin(), werte.cend(), [&jetzt](const QString& w) { return gleicherWert(w, jetzt); });
}

ResultOutbox::Eintrag::Vergleich ResultOutbox::Eintrag::vergleichen(const QString& beimServer) const
{
    if (gleicherWert(beimServer, wert()))
        return Vergleich::Angekommen;
    return grundlageHaelt(beimServer) ? Vergleich::Senden : Vergleich::Fragen;
}

bool ResultOutbox::Eintrag::auchGesehen(const QString& wert)
{
    if (grundlageHaelt(wert))
        return false;
    grundlage += kGrundlagenTrenner + wert;
    return true;
}

NetzAnfrage ResultOutbox::Eintrag::anfrage(qint32 clientId) const
{
    NetzAnfrage a;
    a.ClientID = clientId;
    a.Befehl = befehl;
    a.Startnummer = startnummer;
    a.Zusatznummer = 0;
    a.Name = ergebnis;
    a.Bundesland = bundesland;
    return a;
}

ResultOutbox::ResultOutbox(Session& session, const capturerecovery::Veranstaltung& veranstaltung)
    : m_session(session)
    , m_veranstaltung(veranstaltung)
    , m_timer(new QTimer(this))
    , m_bald(new QTimer(this))
    , m_sessionLink(std::make_unique<SessionResultLink>(session))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &ResultOutbox::sendeWartende);
    m_bald->setSingleShot(true);
    m_bald->setInterval(0);
    connect(m_bald, &QTimer::timeout, this, &ResultOutbox::sendeWartende);
    connect(&session.document(), &EventDocument::changed, this, &ResultOutbox::veranstaltungVeraendert);
    const QString programmPfad = session.state().ProgrammPfad;
    if (!m_veranstaltung.leer() && !programmPfad.isEmpty()) {
        // Held while the list lives: another station running from the same program folder never
        // takes or moves it, and writes beside it while it holds the event's name.
        m_sperre = std::make_unique<capturerecovery::Sperre>(
            capturerecovery::path(programmPfad, m_veranstaltung.pfad, capturerecovery::kOutbox));
        m_pfad = m_sperre->pfad();
    }
}

ResultOutbox::~ResultOutbox()
{
    // Questions still standing in a window lose their subject with the list.
    for (const std::shared_ptr<Laufend>& l : std::as_const(m_laufend))
        if (l->frage)
            l->frage->withdraw();
}

ResultLink& ResultOutbox::link()
{
    // The newest owner that still lives: a second processing of the same window while it reads a
    // file, then the window's own again.
    for (qsizetype i = m_links.size() - 1; i >= 0; --i)
        if (m_links.at(i).first)
            return *m_links.at(i).second;
    return *m_sessionLink;
}

const ResultOutbox::Veraltet* ResultOutbox::veraltetPruefung() const
{
    for (qsizetype i = m_veraltet.size() - 1; i >= 0; --i)
        if (m_veraltet.at(i).first)
            return &m_veraltet.at(i).second;
    return nullptr;
}

void ResultOutbox::setLink(const QObject* owner, ResultLink* link)
{
    m_links.removeIf([owner](const auto& l) { return !l.first || l.first == owner; });
    m_links.append({ owner, link });
}

void ResultOutbox::setVeraltetPruefung(const QObject* owner, Veraltet pruefung)
{
    m_veraltet.removeIf([owner](const auto& v) { return !v.first || v.first == owner; });
    m_veraltet.append({ owner, std::move(pruefung) });
}

double ResultOutbox::jetzt() const { return timingrecords::dateTimeToDays(QDateTime::currentDateTime()); }

ResultOutbox::Eintrag* ResultOutbox::finden(qint32 startnummer)
{
    const auto it = m_nachNummer.constFind(startnummer);
    return it == m_nachNummer.cend() ? nullptr : findenId(it.value());
}

const ResultOutbox::Eintrag* ResultOutbox::finden(qint32 startnummer) const
{
    const auto it = m_nachNummer.constFind(startnummer);
    if (it == m_nachNummer.cend())
        return nullptr;
    const auto e = m_eintraege.find(it.value());
    return e == m_eintraege.end() ? nullptr : &e->second;
}

ResultOutbox::Eintrag* ResultOutbox::findenId(quint64 id)
{
    const auto it = m_eintraege.find(id);
    return it == m_eintraege.end() ? nullptr : &it->second;
}

ResultOutbox::Laufend& ResultOutbox::laufend(quint64 id)
{
    std::shared_ptr<Laufend>& l = m_laufend[id];
    if (!l)
        l = std::make_shared<Laufend>();
    return *l;
}

ResultOutbox::Eintrag& ResultOutbox::einfuegen(Eintrag e)
{
    // One entry per runner: a newer value replaces the older.
    if (const auto alt = m_nachNummer.constFind(e.startnummer); alt != m_nachNummer.cend() && alt.value() != e.id)
        m_eintraege.erase(alt.value());
    m_naechsteId = std::max(m_naechsteId, e.id + 1);
    m_nachNummer.insert(e.startnummer, e.id);
    Eintrag& neu = m_eintraege[e.id];
    neu = std::move(e);
    return neu;
}

QList<ResultOutbox::Eintrag> ResultOutbox::eintraege() const
{
    QList<Eintrag> liste;
    liste.reserve(static_cast<qsizetype>(m_eintraege.size()));
    for (const auto& [id, e] : m_eintraege)
        liste.append(e);
    return liste;
}

std::optional<ResultOutbox::Eintrag> ResultOutbox::eintrag(qint32 startnummer) const
{
    const Eintrag* e = finden(startnummer);
    return e ? std::optional<Eintrag>(*e) : std::nullopt;
}

bool ResultOutbox::zugestellt(qint32 startnummer, const QString& wert) const
{
    const auto it = m_bestaetigt.constFind(startnummer);
    return it != m_bestaetigt.cend() && gleicherWert(it.value(), wert);
}

QString ResultOutbox::grundlageFuer(qint32 startnummer, const std::optional<QString>& inVeranstaltung) const
{
    // What this station last had confirmed is what the server holds, as far as it knows; a
    // workstation's copy of the event is read from the server only now and then.
    const auto it = m_bestaetigt.constFind(startnummer);
    if (it != m_bestaetigt.cend())
        return it.value();
    if (inVeranstaltung)
        return inVeranstaltung->trimmed().isEmpty() ? kNoResultText : inVeranstaltung->trimmed();
    const EventDocument& d = m_session.document();
    const int index = d.participantIndex(startnummer);
    if (index < 0)
        return kNoResultText;
    const QString leistung = Teilnehmerzeile::parse(d.Wettkampfdatei().at(index)).Leistung.trimmed();
    return leistung.isEmpty() ? kNoResultText : leistung;
}

// --- Putting -------------------------------------------------------------------------------------

ResultOutbox::Vormerkung ResultOutbox::vormerken(
    const NetzAnfrage& anfrage, double erfasst, Sicherung sicherung, const std::optional<QString>& inVeranstaltung)
{
    return vormerkenUeber(anfrage, erfasst, sicherung, inVeranstaltung, std::nullopt);
}

ResultOutbox::Vormerkung ResultOutbox::vormerkenUeber(const NetzAnfrage& anfrage, double erfasst, Sicherung sicherung,
    const std::optional<QString>& inVeranstaltung, const std::optional<QString>& gelesen)
{
    Vormerkung v;
    if (!istErgebnis(anfrage.Befehl))
        return v;
    v.startnummer = anfrage.Startnummer;
    const QString ergebnis = Eintrag::ergebnisText(anfrage.Name);
    const Eintrag* da = finden(anfrage.Startnummer);
    if (da) {
        if (da->befehl == anfrage.Befehl && da->ergebnis == ergebnis && da->bundesland == anfrage.Bundesland) {
            v.id = da->id;
            v.vorher = *da;
            v.unveraendert = true;
            // Put again over what the server holds now: it may go over that too.
            if (gelesen) {
                Eintrag* e = findenId(da->id);
                if (e->auchGesehen(gelesen->trimmed().isEmpty() ? kNoResultText : gelesen->trimmed())) {
                    appendJournal({ eintragZeile(*e) });
                    if (sicherung == Sicherung::Sofort)
                        (void)sichern(); // a failure is kept in fehler() and shown with the list's state
                }
            }
            return v;
        }
        v.vorher = *da;
    }
    Eintrag e;
    e.id = m_naechsteId++;
    e.startnummer = anfrage.Startnummer;
    e.befehl = anfrage.Befehl;
    e.ergebnis = ergebnis;
    e.bundesland = anfrage.Bundesland;
    e.erfasst = erfasst > 0.0 ? erfasst : jetzt();
    if (gelesen) {
        // What the server holds as just read is what the value goes over; the station's older value
        // may be on its way and reach it first.
        e.grundlage = gelesen->trimmed().isEmpty() ? kNoResultText : gelesen->trimmed();
        // What this station itself last had confirmed for the runner is no other station's value.
        if (const auto eigen = m_bestaetigt.constFind(anfrage.Startnummer); eigen != m_bestaetigt.cend())
            e.auchGesehen(eigen.value());
        const std::shared_ptr<Laufend> alt = v.vorher ? m_laufend.value(v.vorher->id) : nullptr;
        if (v.vorher && (v.vorher->nachgeholt || (alt && alt->gesendet)))
            e.auchGesehen(v.vorher->wert());
    } else if (v.vorher) {
        // The older value never had its confirmation: the server holds what it held before it,
        // or the older value itself when that went out and its reply was lost.
        e.grundlage = v.vorher->grundlage;
        const std::shared_ptr<Laufend> alt = m_laufend.value(v.vorher->id);
        if (v.vorher->nachgeholt || (alt && alt->gesendet))
            e.auchGesehen(v.vorher->wert());
    } else {
        e.grundlage = grundlageFuer(anfrage.Startnummer, inVeranstaltung);
    }
    v.id = e.id;
    appendJournal({ eintragZeile(einfuegen(e)) });
    // Taken while the server cannot be reached: when it goes, it goes as a value sent again.
    if (!link().isConnected())
        m_pruefen.insert(v.id);
    if (sicherung == Sicherung::Sofort)
        (void)sichern(); // a failure is kept in fehler() and shown with the list's state
    // The older value's life ends here: its question has lost its subject, its senders hear that
    // the newer one goes in its place (its line is replaced by the newer one's).
    if (v.vorher)
        beenden(v.vorher->id,
            { std::nullopt,
                QStringLiteral("Diese Station hat inzwischen ein neueres Ergebnis des Läufers erfasst (%1), das an "
                               "seiner Stelle gesendet wird.")
                    .arg(gezeigt(e.wert())),
                true, false });
    emit geaendert();
    return v;
}

void ResultOutbox::zuruecknehmen(const Vormerkung& v)
{
    if (v.id == 0 || v.unveraendert || !findenId(v.id))
        return;
    // The writer has not sent it: nobody waits for it.
    beenden(v.id, { std::nullopt, {}, true, !v.vorher });
    if (v.vorher) {
        einfuegen(*v.vorher);
        appendJournal({ QStringLiteral("-%1").arg(v.id), eintragZeile(*v.vorher) });
        // It may have gone before: it goes again only over what the server holds.
        m_pruefen.insert(v.vorher->id);
    }
    emit geaendert();
}

void ResultOutbox::setGehalten(quint64 id, Laufend& l, bool gehalten)
{
    l.gehalten = gehalten;
    if (gehalten)
        m_gehalten.insert(id);
    else
        m_gehalten.erase(id);
}

void ResultOutbox::beenden(quint64 id, const Ende& ende)
{
    QList<std::shared_ptr<Hoerer>> hoerer;
    if (const std::shared_ptr<Laufend> l = m_laufend.value(id)) {
        if (l->frage)
            l->frage->withdraw();
        l->frage.reset();
        setGehalten(id, *l, false);
        l->imBericht = false;
        l->geprueft = false;
        hoerer = std::exchange(l->hoerer, {});
        // A request on its way, or one that went unanswered while the server held another
        // station's value, may still bring its reply: what the list knows of it stays till then.
        if (l->unterwegs == 0 && (l->beimServer.isEmpty() || !l->gesendet))
            m_laufend.remove(id);
    }
    m_pruefen.erase(id);
    if (const auto it = m_eintraege.find(id); it != m_eintraege.end()) {
        if (const auto n = m_nachNummer.constFind(it->second.startnummer); n != m_nachNummer.cend() && n.value() == id)
            m_nachNummer.erase(n);
        m_eintraege.erase(it);
        if (ende.journal) {
            appendJournal({ QStringLiteral("-%1").arg(id) });
            compactIfLong();
        }
    }
    // Last: a sender may put or send again from what it hears.
    for (const std::shared_ptr<Hoerer>& h : std::as_const(hoerer)) {
        ReplyOutcome spaet;
        spaet.kind = ReplyOutcome::Kind::Late;
        spaet.request = h->request;
        spaet.reply = ende.reply;
        spaet.reason = ende.reason;
        spaet.superseded = ende.ersetzt;
        melden(h, spaet);
    }
}

void ResultOutbox::vomServerGehalten(qint32 startnummer)
{
    const Eintrag* e = finden(startnummer);
    if (!e)
        return;
    beenden(e->id,
        { std::nullopt,
            QStringLiteral(
                "Der Server hält inzwischen ein neueres Ergebnis des Läufers, das er selbst gespeichert hat."),
            true, true });
    emit geaendert();
}

void ResultOutbox::wiederherstellen(const Eintrag& eintrag)
{
    if (eintrag.startnummer <= 0 || finden(eintrag.startnummer))
        return;
    appendJournal({ eintragZeile(einfuegen(eintrag)) });
    if (eintrag.nachgeholt)
        m_pruefen.insert(eintrag.id);
    (void)sichern(); // a failure is kept in fehler() and shown with the list's state
    emit geaendert();
    bald();
}

void ResultOutbox::stapelVormerken(const QList<SentRequest>& requests, const QObject* stapel)
{
    bool vorgemerkt = false;
    for (const SentRequest& r : requests) {
        const Vormerkung v = vormerken(r.anfrage, 0.0, Sicherung::MitDemStapel);
        if (v.id == 0)
            continue;
        Laufend& l = laufend(v.id);
        l.stapel = stapel;
        l.imStapel = true;
        vorgemerkt = true;
    }
    if (!vorgemerkt)
        return;
    (void)sichern(); // a failure is kept in fehler() and shown with the list's state
    // What the batch has not sent when it goes (a window closed mid-way) is sent by the list.
    if (stapel)
        connect(stapel, &QObject::destroyed, this, [this] { bald(); });
}

} // namespace velocan
