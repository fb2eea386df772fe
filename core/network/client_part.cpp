#include "core/network/client_part.h"

#include "core/event_document.h"
#include "core/event_lines.h"
#include "core/event_lookups.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/starter_database.h"

#include <QDebug>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

namespace velocan {

namespace el = eventlines;

ClientPart::ClientPart(Session& session, QObject* parent)
    : QObject(parent)
    , m_session(session)
    , m_socket(new QTcpSocket(this))
{
    connect(m_socket, &QTcpSocket::readyRead, this, &ClientPart::read);
    connect(m_socket, &QTcpSocket::connected, this, &ClientPart::connected);
    connect(m_socket, &QTcpSocket::disconnected, this, [this] {
        m_buffer.clear();
        dropInFlight();
        emit disconnected();
    });
    connect(m_socket, &QTcpSocket::errorOccurred, this,
        [this](QAbstractSocket::SocketError error) { emit connectionError(error, m_socket->errorString()); });
}

ClientPart::~ClientPart() = default;

void ClientPart::connectToServer(const QString& host, quint16 port)
{
    disconnectFromServer();
    const QHostAddress local = host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0
        ? QHostAddress(QHostAddress::LocalHost)
        : QHostAddress(host);
    m_loopback = !local.isNull() && local.isLoopback();
    if (!m_loopback) {
        m_socket->connectToHost(host, port);
        return;
    }
    // Bound before it connects, so that its port is known before the server part on this
    // computer accepts the connection: the station's own server part tells its own client by it.
    m_socket->bind(local.protocol() == QAbstractSocket::IPv6Protocol ? QHostAddress(QHostAddress::LocalHostIPv6)
                                                                     : QHostAddress(QHostAddress::LocalHost));
    m_socket->connectToHost(local, port);
}

quint16 ClientPart::loopbackPort() const
{
    return m_loopback && m_socket->state() != QAbstractSocket::UnconnectedState ? m_socket->localPort() : quint16 { 0 };
}

void ClientPart::disconnectFromServer()
{
    if (m_socket->state() != QAbstractSocket::UnconnectedState)
        m_socket->abort();
    m_buffer.clear();
    dropInFlight();
}

bool ClientPart::isConnected() const { return m_socket->state() == QAbstractSocket::ConnectedState; }

QAbstractSocket::SocketState ClientPart::connectionState() const { return m_socket->state(); }

namespace {

    // The requests the server answers (a refusal included); the others get no reply.
    bool expectsReply(QStringView befehl)
    {
        using namespace commands;
        for (QStringView c : { Restmeter, Urkundenliste, Ergebnisse, Ergebnisliste, ChipErgebnis, LoeschErgebnis,
                 Listenende, LoescheVerein, RenameTeams, Hinzufuegen, Loeschen, Korrektur1, Korrektur2, Korrektur3 })
            if (befehl == c)
                return true;
        return false;
    }

} // namespace

bool ClientPart::answers(QStringView befehl, const NetzAntwort& reply)
{
    using namespace commands;
    const QString& w = reply.Antwort;
    if (reply.Zusatztext == replies::VeGeloescht)
        return befehl == LoescheVerein;
    if (replies::isRefusal(w))
        return expectsReply(befehl);
    if (w == replies::Empfangen)
        return befehl == Hinzufuegen;
    if (w == replies::Einzelergebnis)
        return befehl == Ergebnisse || befehl == Ergebnisliste || befehl == ChipErgebnis || befehl == LoeschErgebnis
            || befehl == Restmeter;
    if (w == replies::Urkundenliste)
        return befehl == Urkundenliste;
    if (w == replies::Ergebnisliste)
        return befehl == Listenende;
    if (w == replies::Geloescht || w == replies::ErsterGeloescht || w == replies::LetzterGeloescht
        || w == replies::AlleGeloescht)
        return befehl == Loeschen;
    if (w == replies::Korrigiert1)
        return befehl == Korrektur1;
    if (w == replies::Korrigiert2)
        return befehl == Korrektur2;
    if (w == replies::Korrigiert3)
        return befehl == Korrektur3;
    if (w == replies::RenameTeams)
        return befehl == RenameTeams;
    return false;
}

QString ClientPart::lateReplyText(const NetzAntwort& reply, const QString& person)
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

bool ClientPart::send(NetzAnfrage anfrage)
{
    if (!isConnected())
        return false;
    anfrage.ClientID = m_clientId;
    if (m_socket->write(protocolrecords::encode(anfrage)) != NetzAnfrage::RecordSize)
        return false;
    // Known, so that its reply is not taken for the reply to another request.
    if (expectsReply(anfrage.Befehl))
        track(anfrage.Befehl, nullptr, nullptr, -1);
    return true;
}

void ClientPart::sendAndAwait(
    NetzAnfrage anfrage, int timeoutMs, const QObject* context, ReplyCallback done, std::optional<SentEntry> entry)
{
    bool sent = isConnected();
    if (sent) {
        anfrage.ClientID = m_clientId;
        sent = m_socket->write(protocolrecords::encode(anfrage)) == NetzAnfrage::RecordSize;
    }
    if (!sent) {
        done(std::nullopt);
        return;
    }
    track(anfrage.Befehl, context, std::make_shared<ReplyCallback>(std::move(done)), timeoutMs, std::move(entry));
}

quint64 ClientPart::track(const QString& befehl, const QObject* context, std::shared_ptr<ReplyCallback> done,
    int timeoutMs, std::optional<SentEntry> sentEntry)
{
    InFlight entry;
    entry.id = ++m_lastRequestId;
    entry.befehl = befehl;
    entry.done = std::move(done);
    entry.entry = std::move(sentEntry);
    const quint64 id = entry.id;
    if (context) {
        entry.context = context;
        entry.hadContext = true;
        // The owner is gone: its callback goes, the request stays known.
        entry.contextGone = connect(context, &QObject::destroyed, this, [this, id] {
            for (InFlight& e : m_inFlight)
                if (e.id == id)
                    e.done.reset();
        });
    }
    if (timeoutMs >= 0) {
        entry.timer = new QTimer(this);
        entry.timer->setSingleShot(true);
        connect(entry.timer, &QTimer::timeout, this, [this, id] { timedOut(id); });
        entry.timer->start(timeoutMs);
    }
    m_inFlight.push_back(std::move(entry));
    return m_lastRequestId;
}

void ClientPart::release(InFlight& entry)
{
    if (entry.timer) {
        entry.timer->stop();
        entry.timer->deleteLater();
        entry.timer = nullptr;
    }
    disconnect(entry.contextGone);
}

void ClientPart::timedOut(quint64 id)
{
    for (auto it = m_inFlight.begin(); it != m_inFlight.end(); ++it) {
        if (it->id != id)
            continue;
        it->timer->deleteLater();
        it->timer = nullptr;
        std::shared_ptr<ReplyCallback> done = std::move(it->done);
        const bool callable = done && (!it->hadContext || it->context);
        // A request the server never answers is forgotten; any other stays, so that its late
        // reply is known as late and not taken for the reply to a later request.
        if (expectsReply(it->befehl)) {
            it->gaveUp = true;
        } else {
            release(*it);
            m_inFlight.erase(it);
        }
        if (callable)
            (*done)(std::nullopt);
        return;
    }
}

ClientPart::Match ClientPart::match(const NetzAntwort& reply)
{
    Match m;
    if (!isOwn(reply) || reply.Antwort == replies::Anmeldung)
        return m;
    std::size_t found = 0;
    while (found < m_inFlight.size() && !answers(m_inFlight[found].befehl, reply))
        ++found;
    if (found == m_inFlight.size())
        return m;
    InFlight& entry = m_inFlight[found];
    m.found = true;
    m.late = entry.gaveUp;
    m.done = std::move(entry.done);
    m.context = entry.context;
    m.hadContext = entry.hadContext;
    m.entry = std::move(entry.entry);
    // The server answers in order: an older request that was given up, or that nobody waits
    // for, will not be answered any more. Older requests still waiting keep waiting: a reply
    // that the serving station sent on its own may have come before theirs. (A request whose
    // window has gone still counts as waiting: its reply is still its own.)
    std::deque<InFlight> kept;
    for (std::size_t i = 0; i < m_inFlight.size(); ++i) {
        InFlight& e = m_inFlight[i];
        if (i > found || (i < found && !e.gaveUp && (e.done || e.hadContext))) {
            kept.push_back(std::move(e));
            continue;
        }
        release(e);
    }
    m_inFlight = std::move(kept);
    return m;
}

void ClientPart::dropInFlight()
{
    // The connection is gone: no request in flight will be answered.
    std::deque<InFlight> waiting = std::exchange(m_inFlight, {});
    for (InFlight& entry : waiting)
        release(entry);
    for (InFlight& entry : waiting) {
        if (entry.done && !entry.gaveUp && (!entry.hadContext || entry.context))
            (*entry.done)(std::nullopt);
    }
}

void ClientPart::logOff()
{
    if (!m_verbindungVerloren && isConnected()) {
        NetzAnfrage abmeldung;
        abmeldung.Befehl = commands::Abmeldung.toString();
        // The program is closing: when the goodbye cannot be sent, the server sees the connection
        // end and logs this station off all the same.
        (void)send(abmeldung);
        m_socket->flush();
    }
    m_socket->disconnectFromHost();
}

void ClientPart::resetClientID()
{
    if (m_clientId == -1)
        return;
    m_clientId = -1;
    emit clientIdChanged(m_clientId);
}

QString ClientPart::takeEinlaufmeldung()
{
    return m_einlaufmeldungen.isEmpty() ? QString() : m_einlaufmeldungen.takeFirst();
}

void ClientPart::read()
{
    m_buffer.append(m_socket->readAll());
    for (const QByteArray& record : m_buffer.takeRecords())
        handle(protocolrecords::decodeAntwort(record));
}

void ClientPart::setAntwortErhalten(bool received)
{
    if (m_antwortErhalten == received)
        return;
    m_antwortErhalten = received;
    emit antwortErhaltenChanged(received);
}

void ClientPart::handle(const NetzAntwort& reply)
{
    emit replyArrived(reply);
    // Taken before the handling: a message it shows may stay open longer than the time-out, and
    // the reply has come all the same.
    const Match request = match(reply);
    setAntwortErhalten(false);
    if (request.late) {
        const QString person = request.entry
            ? (request.entry->person.vorname + u' ' + request.entry->person.famname).trimmed()
            : QString();
        m_session.prompter().message(lateReplyText(reply, person), MsgType::Warning);
    }
    if (!handleRules(reply, request))
        qWarning() << "client part: handling of" << reply.Antwort << "stopped by a database error";
    // Also after a failure, so that no window waits for ever.
    setAntwortErhalten(true);
    emit replyHandled(reply);
    if (request.callable() && !request.late)
        (*request.done)(reply);
}

QString ClientPart::countText(int position, int count) const
{
    return QStringLiteral(" Teilnehmer : ") + QString::number(position) + QStringLiteral(" von ")
        + QString::number(count);
}

bool ClientPart::reload()
{
    const textfile::Status status = m_session.document().TeilnehmerLaden();
    if (!status.ok())
        m_session.prompter().error(status.message);
    return status.ok();
}

bool ClientPart::handleRules(const NetzAntwort& a, const Match& request)
{
    SharedState& s = m_session.state();
    RegistrationWindowReactions* reg = s.ErfassungOffen ? m_registration : nullptr;
    const QString& word = a.Antwort;
    // A late reply changes nothing the user did since the time-out: it counts as another
    // station's.
    const bool own = isOwn(a) && !request.late;
    // Only the answer to the registration window's own entry empties that window, and only
    // while it shows what was sent.
    const bool ownEntry = own && request.found && request.entry && reg && showsSentEntry(*reg, request);
    const QString number = QString::number(a.Startnummer);

    // Finish messages for the information display.
    if (word.contains(replies::Zieleinlauf)) {
        if (std::optional<QString> line = m_finishMessages.take(a)) {
            m_einlaufmeldungen.append(*line);
            s.ErgebnisseVorhanden = true;
            emit einlaufmeldungQueued(*line);
        }
    }
    if (word == replies::Einzelergebnis || word == u"Listenende" || word == replies::Urkundenliste
        || word == u"Restmeter")
        s.ErgebnisseVorhanden = true;

    if (word == replies::Anmeldung && m_clientId == -1)
        adoptNumber(a);

    if (word == replies::Empfangen) {
        s.TeilnehmerGeaendert = true;
        // The person sent is registered: it goes into the starter database whatever became of
        // the window that sent it.
        bool clubInserted = false;
        if (isOwn(a) && request.entry && !storeRegistration(*request.entry, &clubInserted))
            return false;
        if (reg && !reg->familyNameText().isEmpty()) {
            reg->setBrowseButtons(a.Anzahl);
            if (ownEntry) {
                if (clubInserted)
                    reg->ReadVereine(QString());
                reg->clearForNextEntry(s.AutoStartnummer);
            } else {
                reg->AktuellePosition();
            }
        }
    }

    if (a.Zusatztext == replies::VeGeloescht) {
        reload();
        if (own) {
            s.Mannschaftsliste.clear();
            if (m_teams)
                m_teams->clubExcluded(word);
        }
    }

    if (replies::isRefusal(word) && own)
        refusal(word);
    if (word == replies::ErrorCode8) {
        if (reg && reg->isActiveWindow())
            reg->offerStartnummer();
        s.NummernkreiseAktiv = false;
        s.AutoStartnummer = false;
    }

    const bool showsThis = reg && reg->startnummerText() == number;
    if (word == replies::LetzterGeloescht && reg && !reg->startnummerText().isEmpty()) {
        if ((own || showsThis) && reload())
            reg->showPrevious();
        reg->AktuellePosition();
    }
    if (word == replies::Geloescht && reg && !reg->startnummerText().isEmpty()) {
        reg->AktuellePosition();
        const int k = reg->TeilnehmerPosition() + reg->TeilnehmerStart();
        if ((own || showsThis) && reload())
            reg->Blaettern(k - 1);
        reg->AktuellePosition();
    }
    if (word == replies::ErsterGeloescht && reg && reg->isActiveWindow() && !reg->startnummerText().isEmpty()) {
        if ((own || showsThis) && reload())
            reg->showFirst();
        reg->AktuellePosition();
    }
    if (word == replies::AlleGeloescht && reg)
        reg->clearAll();

    const bool korrigiert12 = word == replies::Korrigiert1 || word == replies::Korrigiert2;
    if (korrigiert12 || word == replies::Korrigiert3) {
        if (own) {
            // The correction window closes on its own reply also when it was opened from the
            // certificate window while the registration window is closed.
            if (reg)
                reload();
            if (korrigiert12) {
                if (reg) {
                    reg->showCorrected(m_correction ? m_correction->startnummerText() : number);
                    if (!storeCorrection())
                        return false;
                }
            } else {
                s.ErgebnisseVorhanden = true;
                if (m_certificate)
                    m_certificate->showParticipant(a.Startnummer);
            }
            if (m_correction)
                m_correction->closeWithOk();
        }
        if (reg && !own && reg->startnummerText() == QString::number(a.Nummer2)) {
            reload();
            reg->AktuellePosition();
            reg->Blaettern(reg->TeilnehmerPosition() + reg->TeilnehmerStart() - 1);
        }
        s.TeilnehmerGeaendert = true;
    }

    // The count of the registration window: not for refusals, the number, and the corrections
    // that show their own count.
    const bool counts = !replies::isRefusal(word) && word != replies::Anmeldung && !korrigiert12;
    if (counts && !(ownEntry && word == replies::Empfangen) && reg)
        reg->setStatusText(countText(reg->TeilnehmerPosition(), a.Anzahl));
    if (word == replies::AlleGeloescht && reg)
        reg->setStatusText(countText(0, 0));

    if (word == replies::RenameTeams) {
        s.TeilnehmerGeaendert = true;
        s.ErgebnisseVorhanden = true;
        if (reg) {
            reload();
            reg->AktuellePosition();
            reg->Blaettern(reg->TeilnehmerPosition() + reg->TeilnehmerStart() - 1);
        }
    }
    return true;
}

void ClientPart::adoptNumber(const NetzAntwort& a)
{
    if (a.ClientID < 0)
        return;
    m_clientId = a.ClientID;
    emit clientIdChanged(m_clientId);
    if (m_clientId > 0) {
        m_session.prompter().information(QStringLiteral("Willkommen am Server ") + m_serverName);
        if (m_main)
            m_main->workstationLoggedOn(m_serverName);
        readServerEvent();
    }
    if (m_main)
        m_main->setStatusText(1, QStringLiteral("ClientID: ") + QString::number(m_clientId));
}

void ClientPart::readServerEvent()
{
    SharedState& s = m_session.state();
    if (!reload())
        return;
    const QStringList& lines = m_session.document().Wettkampfdatei();
    const int ranges = el::findLine(lines, el::Nummernkreise);
    if (ranges >= 0 && ranges + 1 < lines.size()) {
        if (lines.at(ranges + 1) == u"True")
            s.NummernkreiseAktiv = true;
        else if (lines.at(ranges + 1) == u"False")
            s.NummernkreiseAktiv = false;
    }
    MainWindowReactions::ServerEvent event;
    const std::optional<int> mask = ErsteErfassungsmaske(lines);
    if (mask && *mask >= 0)
        event.lapRun = *mask > 2;
    const el::Section participants = el::readingSection(lines, el::Teilnehmer);
    for (int i = participants.begin; participants.valid() && i < participants.end; ++i)
        if (!lines.at(i).isEmpty() && lines.at(i) != el::Ende)
            ++event.participants;
    if (event.participants > 0)
        s.TeilnehmerAnzahl = event.participants;
    if (lines.size() > 5)
        event.label = lines.at(2) + QStringLiteral("     ") + lines.at(5);
    if (m_main)
        m_main->serverEventRead(event);
}

void ClientPart::refusal(QStringView word)
{
    const QString text = replies::refusalMessage(word);
    if (text.isEmpty())
        return;
    m_session.prompter().captionedMessage(text, MsgType::Warning, QStringLiteral("ACHTUNG !"));
    RegistrationWindowReactions* reg = m_session.state().ErfassungOffen ? m_registration : nullptr;
    if (!reg)
        return;
    if (word == replies::ErrorCode1 && reg->isActiveWindow())
        reg->focusCompetition();
    if (word == replies::ErrorCode2)
        reg->focusStartnummer();
}

bool ClientPart::storeRegistration(const SentEntry& entry, bool* clubInserted)
{
    if (!m_session.hasDatabase())
        return true;
    StarterDatabase& db = m_session.database();
    if (entry.person.gebjahr >= 0) {
        if (!db.storeStarter(entry.person)) {
            m_session.prompter().error(db.lastError());
            return false;
        }
        db.SelectStarter();
    }
    if (!entry.club.isEmpty()) {
        if (!db.addVereinIfMissing(entry.club, clubInserted)) {
            m_session.prompter().error(db.lastError());
            return false;
        }
    }
    if (*clubInserted)
        db.SelectVerein();
    return true;
}

bool ClientPart::showsSentEntry(const RegistrationWindowReactions& reg, const Match& request) const
{
    // A window opened again after the sender was closed is another window: it is not touched.
    const auto* window = dynamic_cast<const QObject*>(&reg);
    if (request.hadContext && (!request.context || window != request.context))
        return false;
    const Starter shown = reg.person();
    const Starter& sent = request.entry->person;
    return shown.famname == sent.famname && shown.vorname == sent.vorname && shown.gebjahr == sent.gebjahr;
}

bool ClientPart::storeCorrection()
{
    if (!m_correction || !m_session.hasDatabase())
        return true;
    StarterDatabase& db = m_session.database();
    const Starter person = m_correction->person();
    if (m_registration && m_registration->Jahrgang4() >= 0) {
        if (!db.storeStarter(person, m_correction->AlterJahrgang4())) {
            m_session.prompter().error(db.lastError());
            return false;
        }
        db.SelectStarter();
    }
    bool inserted = false;
    if (!person.verein.isEmpty() && !db.addVereinIfMissing(person.verein, &inserted)) {
        m_session.prompter().error(db.lastError());
        return false;
    }
    if (inserted)
        db.SelectVerein();
    if (m_registration)
        m_registration->ReadVereine(person.verein);
    return true;
}

QString ClientPart::localAddress() const
{
    if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState)
        return {};
    const QHostAddress address = m_socket->localAddress();
    bool ipv4 = false;
    const quint32 v4 = address.toIPv4Address(&ipv4);
    return ipv4 ? QHostAddress(v4).toString() : address.toString();
}

} // namespace velocan
