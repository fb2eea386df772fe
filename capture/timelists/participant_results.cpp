#include "capture/timelists/participant_results.h"

#include "capture/result_outbox.h"
#include "capture/result_sending.h"
#include "capture/timelists/time_list_file.h"
#include "core/event_document.h"
#include "core/event_lines.h"
#include "core/network/client_part.h"
#include "core/network/protocol_records.h"
#include "core/network/server_sockets.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/teilnehmerzeile.h"
#include "core/timing_records.h"
#include "platform/sound.h"

#include <QFileInfo>

#include <algorithm>

namespace velocan {

namespace el = eventlines;
using participantresults::Ausgang;
using participantresults::Ergebnis;

namespace participantresults {

    std::optional<QString> leistungstext(const QString& zeit, Zeitaufloesung aufloesung)
    {
        const QString text = zeit.trimmed();
        if (text == kNoResult)
            return text;
        if (!timelistfile::isTimeLine(text) || text.indexOf(u':') > 2)
            return std::nullopt;
        const std::optional<Laufzeit> ms = StrToLaufzeit(text);
        if (!ms)
            return std::nullopt;
        // Rounded up, never down: a time taken by hand is not made faster than it was stopped.
        const Laufzeit schritt = aufloesung == Zeitaufloesung::Zehntel ? 100 : 10;
        const Laufzeit gerundet = (*ms + schritt - 1) / schritt * schritt;
        QString ergebnis = LaufzeitFormatieren(gerundet, aufloesung);
        if (ergebnis.startsWith(u'0') && ergebnis.at(1) != u':')
            ergebnis.remove(0, 1);
        return ergebnis;
    }

    textfile::Status ergebnisdateiAnlegen(const QString& wettkampfDateiName)
    {
        if (wettkampfDateiName.isEmpty())
            return {};
        const QString pfad = Zeitdateiname(wettkampfDateiName);
        if (QFileInfo::exists(pfad))
            return {};
        return textfile::writeBytes(pfad, {});
    }

    QHash<int, int> teilnehmerIndex(const QStringList& wettkampfdatei)
    {
        QHash<int, int> index;
        const int kopf = el::findLine(wettkampfdatei, el::Teilnehmer, 1);
        const int ende = kopf < 0 ? -1 : el::findLine(wettkampfdatei, el::Ende, kopf + 1);
        if (ende < 0)
            return index;
        index.reserve(ende - kopf);
        for (int i = kopf + 1; i < ende; ++i) {
            const QString nummer = el::startNumberText(wettkampfdatei.at(i));
            bool ok = false;
            const int n = nummer.toInt(&ok);
            // Only the plain decimal form counts, as EventDocument::participantIndex reads it.
            if (ok && nummer == QString::number(n) && !index.contains(n))
                index.insert(n, i);
        }
        return index;
    }

    Ausgang inDokumentSchreiben(EventDocument& document, const QList<Ergebnis>& ergebnisse, Zeitaufloesung aufloesung)
    {
        Ausgang a;
        const QHash<int, int> index = teilnehmerIndex(document.Wettkampfdatei());
        for (const Ergebnis& e : ergebnisse) {
            const std::optional<QString> leistung = leistungstext(e.leistung, aufloesung);
            if (!leistung) {
                a.ungueltig.append(e.startnummer);
                continue;
            }
            const auto zeile = index.constFind(e.startnummer);
            if (zeile == index.cend()) {
                a.ohneTeilnehmer.append(e.startnummer);
                continue;
            }
            QString line = document.Wettkampfdatei().at(*zeile);
            if (!el::replaceField(line, 8, *leistung)) {
                // A line of an older version with fewer fields gets them with their defaults.
                Teilnehmerzeile z = Teilnehmerzeile::parse(line);
                z.Leistung = *leistung;
                line = z.toLine();
            }
            document.replaceParticipant(*zeile, line);
            a.geschrieben.append(e.startnummer);
        }
        a.ok = true;
        return a;
    }

    QString behaltenMeldung(const QList<int>& behalten)
    {
        if (behalten.isEmpty())
            return {};
        QStringList nummern;
        for (const int n : behalten)
            nummern.append(QString::number(n));
        return QStringLiteral("Auf Ihr „Nein“ nicht gespeichert (der Server behält sein Ergebnis): Startnummer ")
            + nummern.join(QStringLiteral(", ")) + u'.';
    }

} // namespace participantresults

namespace {

    // The question about a runner's result at the server that a time of the list would replace.
    QString ersetzenFrage(qint32 startnummer, const QString& zeit, const ResultOutbox::Abgleichfrage& f)
    {
        const QString beimServer = ResultOutbox::inWorten(f.beimServer);
        return ResultOutbox::abgleichLage(startnummer, f, QStringLiteral("die Laufzeit %1").arg(zeit))
            + QStringLiteral("\r\n\r\nMöchten Sie %1 mit der Laufzeit %2 überschreiben?").arg(beimServer, zeit)
            + QStringLiteral("\r\n\r\nBei \"Nein\" bleibt %1 beim Server, und die Laufzeit wird nicht gesendet.")
                  .arg(beimServer);
    }

} // namespace

ParticipantResults::ParticipantResults(Session& session, QString veranstaltung, QObject* parent)
    : QObject(parent)
    , m_session(session)
    , m_veranstaltung(std::move(veranstaltung))
    , m_event(EventBinding::current(session.document()))
{
}

Zeitaufloesung ParticipantResults::aufloesung() const
{
    return zeitaufloesungFuerFamilie(m_session.state().Zeitmessfamilie);
}

void ParticipantResults::schreiben(const QList<Ergebnis>& ergebnisse, Fertig fertig)
{
    if (m_laeuft) {
        Ausgang a;
        a.meldung = QStringLiteral("Die vorherigen Ergebnisse werden noch gespeichert. Bitte warten Sie einen Moment.");
        fertig(a);
        return;
    }
    // Another event opened meanwhile, also one at the same path (a file downloaded there).
    if (m_session.document().WettkampfDateiName() != m_veranstaltung || !m_event.stillOpen(m_session.document())) {
        Ausgang a;
        a.meldung = QStringLiteral("Die Veranstaltung \"%1\", für die dieses Fenster geöffnet wurde, ist nicht mehr "
                                   "geladen. Die Ergebnisse wurden nicht gespeichert.")
                        .arg(m_veranstaltung);
        fertig(a);
        return;
    }
    if (m_session.state().Netzmodus == NetworkRole::Client)
        alsWorkstation(ergebnisse, std::move(fertig));
    else
        amServer(ergebnisse, fertig);
}

void ParticipantResults::amServer(const QList<Ergebnis>& ergebnisse, const Fertig& fertig)
{
    EventDocument& document = m_session.document();
    const QStringList vorher = document.Wettkampfdatei();
    const QStringList staffelVorher = document.Staffelliste();
    Ausgang a = participantresults::inDokumentSchreiben(document, ergebnisse, aufloesung());
    if (a.geschrieben.isEmpty()) {
        fertig(a);
        return;
    }
    document.setSpeicherDateiName(document.WettkampfDateiName());
    const textfile::Status status = document.TeilnehmerSpeichern();
    if (!status) {
        // Memory and file stay alike: what is not on disk is not in memory either.
        document.restoreLines(vorher, staffelVorher);
        a.ok = false;
        a.meldung = status.message;
        a.geschrieben.clear();
        fertig(a);
        return;
    }
    m_session.state().ErgebnisseVorhanden = true;
    // The event holds these results now: an older value of the same runners still waiting in the
    // station's list of results must not follow them.
    ResultOutbox& outbox = ResultOutbox::of(m_session);
    for (int nr : std::as_const(a.geschrieben))
        outbox.vomServerGehalten(nr);
    NetzAntwort antwort;
    antwort.Antwort = replies::ErgebnisseEingelesen.toString();
    antwort.ClientID = m_session.client().ClientID();
    antwort.Startnummer = 0;
    antwort.Nummer2 = -1;
    antwort.Anzahl = 0;
    m_session.serverSockets().sendToPort(ServerPort::Requests, antwort);
    fertig(a);
}

void ParticipantResults::alsWorkstation(const QList<Ergebnis>& ergebnisse, Fertig fertig)
{
    ClientPart& client = m_session.client();
    Ausgang a;
    // Start numbers that the event (as the server last saved it) does not know are not sent: the
    // server would refuse each of them with a warning of its own.
    const QHash<int, int> index = participantresults::teilnehmerIndex(m_session.document().Wettkampfdatei());
    QList<NetzAnfrage> anfragen;
    for (const Ergebnis& e : ergebnisse) {
        const std::optional<QString> leistung = participantresults::leistungstext(e.leistung, aufloesung());
        if (!leistung) {
            a.ungueltig.append(e.startnummer);
            continue;
        }
        if (!index.contains(e.startnummer)) {
            a.ohneTeilnehmer.append(e.startnummer);
            continue;
        }
        NetzAnfrage r;
        r.ClientID = client.ClientID();
        r.Befehl = commands::Ergebnisliste.toString();
        r.Startnummer = e.startnummer;
        r.Name = *leistung + u';';
        r.Bundesland = -1;
        anfragen.append(r);
        a.geschrieben.append(e.startnummer);
    }
    if (anfragen.isEmpty()) {
        a.ok = true;
        fertig(a);
        return;
    }
    if (!client.isConnected()) {
        a.geschrieben.clear();
        a.meldung = QStringLiteral("Die Ergebnisse konnten nicht an den Server gesendet werden.");
        fertig(a);
        return;
    }

    // Compare, ask and send are one step of the station's list of results: each result is compared
    // with what the server holds now; one it holds of another station's is replaced only on "Ja",
    // also when it was stored while a question stood.
    const std::shared_ptr<ResultOutbox> outbox = ResultOutbox::halten(m_session);
    QList<ResultOutbox::Abgleichwert> werte;
    for (const NetzAnfrage& r : std::as_const(anfragen))
        werte.append({ SentRequest(r), outbox->ohneFrageErsetzbar(r.Startnummer) });
    m_laeuft = true;
    const ResultOutbox::Abgleich schritt
        = outbox->abgleichen(werte, [this, &outbox, &werte](const ResultOutbox::Abgleichfrage& f) {
              const NetzAnfrage& r = werte.at(f.index).request.anfrage;
              // What this station itself had stored for the runner goes without a question.
              if (!f.vorher && outbox->zugestellt(r.Startnummer, f.beimServer))
                  return true;
              m_session.sound().warningBeep();
              return m_session.prompter().message(
                         ersetzenFrage(r.Startnummer, ResultOutbox::Eintrag::ergebnisText(r.Name).chopped(1), f),
                         MsgType::Warning, MsgButtons::YesNo, MsgResult::No)
                  == MsgResult::Yes;
          });
    m_laeuft = false;
    if (!schritt.fehler.isEmpty()) {
        a.geschrieben.clear();
        a.meldung = QStringLiteral("Die Ergebnisse wurden nicht gesendet: was der Server hält, kann nicht gelesen "
                                   "werden, um es zu vergleichen:\n")
            + schritt.fehler;
        fertig(a);
        return;
    }
    for (const qsizetype i : schritt.behalten) {
        const qint32 nr = werte.at(i).request.anfrage.Startnummer;
        a.geschrieben.removeOne(nr);
        a.behalten.append(nr);
    }
    QList<NetzAnfrage> gehen;
    for (const qsizetype i : schritt.senden)
        gehen.append(werte.at(i).request.anfrage);
    if (gehen.isEmpty()) {
        a.ok = true;
        fertig(a);
        return;
    }
    NetzAnfrage ende;
    ende.ClientID = client.ClientID();
    ende.Befehl = commands::Listenende.toString();
    ende.Bundesland = -1;
    gehen.append(ende);

    // Each result is answered by its own reply; the one to "Listenende" comes last. A refusal of the
    // save ("ErrorCode4") means nothing reached the server's file.
    m_laeuft = true;
    // Through the station's list of results: each is the runner's newest value, kept and sent
    // again until the server confirms it.
    nacheinanderSenden(
        *outbox, this, gehen, kReplyTimeoutMs,
        [this, a, fertig = std::move(fertig)](const Sendebericht& b) {
            m_laeuft = false;
            Ausgang ausgang = a;
            bool verbindungWeg = false;
            bool unbeantwortet = false;
            for (const ReplyOutcome& o : b.ausgaenge) {
                verbindungWeg = verbindungWeg || o.kind == ReplyOutcome::Kind::NotSent || o.connectionLost;
                unbeantwortet = unbeantwortet || o.kind == ReplyOutcome::Kind::Unanswered;
            }
            const bool nichtGespeichert = std::any_of(b.ausgaenge.cbegin(), b.ausgaenge.cend(),
                [](const ReplyOutcome& o) { return o.reply && o.reply->Antwort == replies::ErrorCode4; });
            QString meldung;
            if (nichtGespeichert)
                meldung = QStringLiteral("Der Server konnte die Veranstaltungsdatei nicht speichern. Die Ergebnisse "
                                         "wurden nicht übernommen.");
            else if (verbindungWeg)
                meldung = QStringLiteral("Die Verbindung zum Server wurde unterbrochen. Bitte prüfen Sie die "
                                         "Ergebnisse.");
            else if (unbeantwortet)
                meldung = QStringLiteral("Der Server hat die Ergebnisse nicht bestätigt. Bitte prüfen Sie die "
                                         "Verbindung und die Ergebnisse.");
            else if (!b.abgelehnt.isEmpty())
                meldung = ablehnungenMeldung(b.abgelehnt);
            if (meldung.isEmpty()) {
                const textfile::Status geladen = m_session.document().TeilnehmerLaden();
                ausgang.ok = true;
                if (!geladen)
                    ausgang.meldung = geladen.message;
            } else {
                ausgang.ok = false;
                ausgang.meldung = meldung;
                ausgang.geschrieben.clear();
            }
            fertig(ausgang);
        },
        [this](const QList<ReplyOutcome>& spaete) {
            // Memory takes what the server saved after all.
            const textfile::Status geladen = m_session.document().TeilnehmerLaden();
            m_session.prompter().information(
                spaeteAntwortenMeldung(spaete) + (geladen ? QString() : u'\n' + geladen.message));
        });
}

} // namespace velocan
