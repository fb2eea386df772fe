#include "core/network/client_part.h"

#include "core/event_document.h"
#include "core/event_header.h"
#include "core/event_identity.h"
#include "core/event_lines.h"
#include "core/event_lookups.h"
#include "core/number_ranges.h"
#include "core/session.h"
#include "core/starter_database.h"
#include "platform/socket_event_scope.h"

#include <QDebug>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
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
        const platform::SocketEventScope event(m_socketEvents);
        m_buffer.clear();
        dropInFlight();
        emit disconnected();
    });
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        const platform::SocketEventScope event(m_socketEvents);
        emit connectionError(error, m_socket->errorString());
    });
}

ClientPart::~ClientPart() = default;

void ClientPart::connectToServer(const QString& host, quint16 port)
{
    disconnectFromServer();
    m_lostRequests.clear();
    m_bytesWritten = 0;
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

bool ClientPart::sendNotice(NetzAnfrage anfrage)
{
    if (replyoutcome::expectsReply(anfrage.Befehl)) {
        qWarning().noquote() << "a request that the server answers was not sent without its outcome:" << anfrage.Befehl;
        return false;
    }
    if (!isConnected())
        return false;
    anfrage.ClientID = m_clientId;
    return write(protocolrecords::encode(anfrage));
}

bool ClientPart::write(const QByteArray& record)
{
    const qint64 written = m_socket->write(record);
    if (written > 0)
        m_bytesWritten += written;
    return written == record.size();
}

void ClientPart::sendAndAwait(SentRequest request, int timeoutMs, const QObject* asker, OutcomeCallback done)
{
    auto callback = std::make_shared<OutcomeCallback>(std::move(done));
    // A window left open while another event was opened sends nothing into that one: what it
    // holds was typed for its own event.
    const std::optional<EventBinding> binding = EventBinding::of(asker);
    const bool ownEventOpen = !binding || binding->stillOpen(m_session.document());
    bool sent = ownEventOpen && isConnected();
    if (sent) {
        request.anfrage.ClientID = m_clientId;
        sent = write(protocolrecords::encode(request.anfrage));
    }
    if (!sent) {
        ReplyOutcome outcome;
        outcome.kind = ReplyOutcome::Kind::NotSent;
        outcome.request = std::move(request);
        if (!ownEventOpen)
            outcome.reason = binding->refusal();
        const QPointer<const QObject> owner(asker);
        const bool hadAsker = asker != nullptr;
        post([this, outcome, callback, owner, hadAsker] { handOver(outcome, callback, owner, hadAsker); });
        return;
    }
    const qint32 lowest = isAutomaticRegistration(request.anfrage) ? nextAutomaticNumber(request.anfrage) : 0;
    track(std::move(request), asker, std::move(callback), timeoutMs);
    m_inFlight.back().lowestNumber = lowest;
    m_inFlight.back().opening = m_session.document().opening();
}

void ClientPart::track(SentRequest request, const QObject* asker, std::shared_ptr<OutcomeCallback> done, int timeoutMs)
{
    InFlight entry;
    entry.id = ++m_lastRequestId;
    entry.request = std::move(request);
    entry.done = std::move(done);
    entry.asker = asker;
    entry.hadAsker = asker != nullptr;
    const quint64 id = entry.id;
    if (timeoutMs >= 0) {
        entry.timer = new QTimer(this);
        entry.timer->setSingleShot(true);
        connect(entry.timer, &QTimer::timeout, this, [this, id] { timedOut(id); });
        entry.timer->start(timeoutMs);
    }
    m_inFlight.push_back(std::move(entry));
}

void ClientPart::release(InFlight& entry)
{
    if (entry.timer) {
        entry.timer->stop();
        entry.timer->deleteLater();
        entry.timer = nullptr;
    }
}

void ClientPart::timedOut(quint64 id)
{
    // A reply that has reached this station is never counted as missing: what the socket holds is
    // read first, and the decision waits one turn of the event loop, in which data that arrived
    // meanwhile is delivered before any timer runs.
    readAvailable();
    QTimer::singleShot(0, this, [this, id] {
        readAvailable();
        giveUp(id);
    });
}

void ClientPart::giveUp(quint64 id)
{
    for (auto it = m_inFlight.begin(); it != m_inFlight.end(); ++it) {
        if (it->id != id)
            continue;
        release(*it);
        ReplyOutcome outcome;
        outcome.kind = ReplyOutcome::Kind::Unanswered;
        outcome.request = it->request;
        const std::shared_ptr<OutcomeCallback> done = it->done;
        const QPointer<const QObject> asker = it->asker;
        const bool hadAsker = it->hadAsker;
        // A request the server never answers is forgotten; any other stays, so that its late
        // reply is known as late and not taken for the reply to a later request.
        if (replyoutcome::expectsReply(it->request.anfrage.Befehl))
            it->gaveUp = true;
        else
            m_inFlight.erase(it);
        post([this, outcome, done, asker, hadAsker] { handOver(outcome, done, asker, hadAsker); });
        return;
    }
}

ClientPart::Match ClientPart::match(const NetzAntwort& reply)
{
    Match m;
    if (!isOwn(reply) || reply.Antwort == replies::Anmeldung)
        return m;
    std::size_t found = 0;
    while (found < m_inFlight.size() && !replyoutcome::answers(m_inFlight[found].request.anfrage, reply))
        ++found;
    if (found == m_inFlight.size())
        return m;
    InFlight& entry = m_inFlight[found];
    m.found = true;
    m.late = entry.gaveUp;
    m.request = std::move(entry.request);
    m.done = std::move(entry.done);
    m.asker = entry.asker;
    m.hadAsker = entry.hadAsker;
    m.lowestNumber = entry.lowestNumber;
    m.numbersTaken = std::move(entry.numbersTaken);
    m.opening = entry.opening;
    // The server answers in order: an older request that was given up, or that nobody waits
    // for, will not be answered any more. Older requests still waiting keep waiting: a reply
    // that the serving station sent on its own may have come before theirs. (A request whose
    // asker has gone still counts as waiting: its reply is still its own.)
    std::deque<InFlight> kept;
    for (std::size_t i = 0; i < m_inFlight.size(); ++i) {
        InFlight& e = m_inFlight[i];
        if (i > found || (i < found && !e.gaveUp)) {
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
    if (waiting.empty())
        return;
    m_lostRequests.clear();
    for (InFlight& entry : waiting) {
        release(entry);
        if (replyoutcome::expectsReply(entry.request.anfrage.Befehl) && !(m_keeps && m_keeps(entry.request.anfrage)))
            m_lostRequests.append(replyoutcome::describe(entry.request));
        if (entry.gaveUp)
            continue;
        ReplyOutcome outcome;
        outcome.kind = ReplyOutcome::Kind::Unanswered;
        outcome.connectionLost = true;
        outcome.request = entry.request;
        post([this, outcome, done = entry.done, asker = entry.asker, hadAsker = entry.hadAsker] {
            handOver(outcome, done, asker, hadAsker);
        });
    }
}

int ClientPart::requestsAwaitingReply() const
{
    return static_cast<int>(std::count_if(m_inFlight.cbegin(), m_inFlight.cend(),
        [](const InFlight& e) { return !e.gaveUp && replyoutcome::expectsReply(e.request.anfrage.Befehl); }));
}

void ClientPart::pushWrites() { m_socket->flush(); }

bool ClientPart::readRepliesNow(int waitMs)
{
    if (m_socket->bytesAvailable() == 0 && !m_socket->waitForReadyRead(waitMs))
        return false;
    // The socket's own signal has read them when it waited; what it holds besides is read here.
    readAvailable();
    return true;
}

QStringList ClientPart::unconfirmedRequests() const
{
    QStringList list = m_lostRequests;
    for (const InFlight& entry : m_inFlight)
        if (replyoutcome::expectsReply(entry.request.anfrage.Befehl) && !(m_keeps && m_keeps(entry.request.anfrage)))
            list.append(replyoutcome::describe(entry.request));
    return list;
}

void ClientPart::setKeptRequests(std::function<bool(const NetzAnfrage&)> keeps, std::function<QStringList()> kept)
{
    m_keeps = std::move(keeps);
    m_kept = std::move(kept);
}

QStringList ClientPart::keptRequests() const { return m_kept ? m_kept() : QStringList(); }

void ClientPart::handBack(const ReplyOutcome& outcome) { emit outcomeUnclaimed(outcome); }

void ClientPart::post(std::function<void()> work)
{
    QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
}

void ClientPart::handOver(const ReplyOutcome& outcome, const std::shared_ptr<OutcomeCallback>& done,
    const QPointer<const QObject>& asker, bool hadAsker)
{
    if (done && *done && (!hadAsker || asker)) {
        (*done)(outcome);
        return;
    }
    if (outcome.kind != ReplyOutcome::Kind::Stored || !outcome.databaseError.isEmpty())
        emit outcomeUnclaimed(outcome);
}

void ClientPart::logOff()
{
    if (!m_verbindungVerloren && isConnected()) {
        NetzAnfrage abmeldung;
        abmeldung.Befehl = commands::Abmeldung.toString();
        // The program is closing: when the goodbye cannot be sent, the server sees the connection
        // end and logs this station off all the same.
        (void)sendNotice(abmeldung);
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
    const platform::SocketEventScope event(m_socketEvents);
    m_buffer.append(m_socket->readAll());
    for (const QByteArray& record : m_buffer.takeRecords())
        handle(protocolrecords::decodeAntwort(record));
}

void ClientPart::readAvailable()
{
    if (m_socket->bytesAvailable() > 0)
        read();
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
    // Taken at once: the request's waiting ends when its reply is here, whatever runs later.
    Match request = match(reply);
    setAntwortErhalten(false);
    const bool adopted = reply.Antwort == replies::Anmeldung && m_clientId == -1 && reply.ClientID >= 0;
    applyRules(reply, request);
    setAntwortErhalten(true);
    post([this, reply, request = std::move(request), adopted] { deliver(reply, request, adopted); });
}

void ClientPart::applyRules(const NetzAntwort& a, const Match& request)
{
    SharedState& s = m_session.state();
    const QString& word = a.Antwort;
    const bool own = isOwn(a) && !request.late;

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

    if (word == replies::Anmeldung && m_clientId == -1 && a.ClientID >= 0) {
        m_clientId = a.ClientID;
        emit clientIdChanged(m_clientId);
    }
    if (word == replies::Empfangen)
        s.TeilnehmerGeaendert = true;
    if (a.Zusatztext == replies::VeGeloescht && own)
        s.Mannschaftsliste.clear();
    if (word == replies::ErrorCode8) {
        s.NummernkreiseAktiv = false;
        s.AutoStartnummer = false;
    }
    if (word == replies::Korrigiert1 || word == replies::Korrigiert2 || word == replies::Korrigiert3) {
        if (own && word == replies::Korrigiert3)
            s.ErgebnisseVorhanden = true;
        s.TeilnehmerGeaendert = true;
    }
    if (word == replies::RenameTeams) {
        s.TeilnehmerGeaendert = true;
        s.ErgebnisseVorhanden = true;
    }
}

void ClientPart::deliver(const NetzAntwort& reply, const Match& request, bool adopted)
{
    if (adopted) {
        if (reply.ClientID > 0) {
            emit loggedOnToServer(m_serverName);
            readServerEvent();
        }
        emit statusText(1, QStringLiteral("ClientID: ") + QString::number(reply.ClientID));
    }
    // Another station's or this one's club was put on the negative list: the event follows.
    if (reply.Zusatztext == replies::VeGeloescht) {
        const textfile::Status status = m_session.document().TeilnehmerLaden();
        if (!status.ok())
            emit problem(status.message);
    }

    const QObject* asker = nullptr;
    const bool refusal = replies::isRefusal(reply.Antwort);
    if (request.found) {
        ReplyOutcome outcome;
        outcome.request = request.request;
        outcome.reply = reply;
        outcome.kind = request.late ? ReplyOutcome::Kind::Late
                                    : (refusal ? ReplyOutcome::Kind::Refused : ReplyOutcome::Kind::Stored);
        if (refusal)
            outcome.reason = replies::refusalMessage(reply.Antwort);
        else
            storeStarter(outcome);
        if (!refusal && request.request.anfrage.Befehl == commands::Hinzufuegen)
            outcome.storedStartnummer = storedNumber(reply, request);
        if (request.done && (!request.hadAsker || request.asker))
            asker = request.asker.data();
        handOver(outcome, request.done, request.asker, request.hadAsker);
    } else if (isOwn(reply) && refusal && reply.Antwort != replies::ErrorCode8) {
        // A refusal of this station that no request known here asked for: still told.
        ReplyOutcome outcome;
        outcome.kind = ReplyOutcome::Kind::Refused;
        outcome.reply = reply;
        outcome.reason = replies::refusalMessage(reply.Antwort);
        emit outcomeUnclaimed(outcome);
    }
    emit replyHandled(reply, asker);
}

bool ClientPart::isAutomaticRegistration(const NetzAnfrage& a)
{
    return a.Befehl == commands::Hinzufuegen && a.Startnummer < 0;
}

qint32 ClientPart::nextAutomaticNumber(const NetzAnfrage& registration) const
{
    // The server gives the next number of the automatic numbering or of the competition's range;
    // both only grow, so what this station's event holds now is a lower bound.
    const QStringList& lines = m_session.document().Wettkampfdatei();
    if (registration.Startnummer == -1) {
        const int at = eventheader::lineIndex(lines, 8);
        return at < 0 ? 0 : el::field(lines.at(at), 2).toInt();
    }
    const std::optional<nummernkreise::Nummernkreiszeile> row = nummernkreise::zeile(lines, registration.Wettbewerb);
    return row ? std::max(row->naechste, row->von) : 0;
}

std::optional<qint32> ClientPart::automaticNumberIn(const Match& request) const
{
    const NetzAnfrage& sent = request.request.anfrage;
    const QStringList& lines = m_session.document().Wettkampfdatei();
    const el::Section participants = el::readingSection(lines, el::Teilnehmer);
    std::optional<qint32> found;
    for (int i = participants.begin; participants.valid() && i < participants.end; ++i) {
        const QString& line = lines.at(i);
        bool ok = false;
        const qint32 n = el::startNumberText(line).toInt(&ok);
        if (!ok || n < request.lowestNumber || (found && n > *found) || !line.contains(sent.Name)
            || std::find(request.numbersTaken.begin(), request.numbersTaken.end(), n) != request.numbersTaken.end())
            continue;
        if (replyoutcome::holdsPerson(sent, line))
            found = n;
    }
    return found;
}

std::optional<qint32> ClientPart::storedNumber(const NetzAntwort& reply, const Match& request)
{
    if (reply.Startnummer > 0)
        return reply.Startnummer;
    // An automatic number: the reply carries -1 or -2. In time, the window that asked reads the
    // event; a late confirmation names the number, found in the event file the server saved
    // before it answered: the lowest one of this person from the next number at the time it was
    // sent on, that no earlier registration of the same person took.
    if (!request.late)
        return std::nullopt;
    // Another event is open now: its lines tell nothing of the number given in the one it was sent for.
    if (request.opening != m_session.document().opening())
        return std::nullopt;
    std::optional<qint32> found = automaticNumberIn(request);
    if (!found) {
        const textfile::Status status = m_session.document().TeilnehmerLaden();
        if (!status.ok()) {
            emit problem(status.message);
            return std::nullopt;
        }
        found = automaticNumberIn(request);
    }
    // A second registration of the same person still waiting takes the next one.
    if (found)
        for (InFlight& entry : m_inFlight)
            if (isAutomaticRegistration(entry.request.anfrage))
                entry.numbersTaken.push_back(*found);
    return found;
}

void ClientPart::storeStarter(ReplyOutcome& outcome)
{
    if (!outcome.request.starter || !m_session.hasDatabase())
        return;
    const SentRequest::StarterEntry& entry = *outcome.request.starter;
    StarterDatabase& db = m_session.database();
    if (entry.storePerson && entry.person.gebjahr >= 0) {
        if (!db.storeStarter(entry.person, entry.previousGebjahr)) {
            outcome.databaseError = db.lastError();
            return;
        }
        db.SelectStarter();
    }
    if (!entry.club.isEmpty()) {
        bool inserted = false;
        if (!db.addVereinIfMissing(entry.club, &inserted)) {
            outcome.databaseError = db.lastError();
            return;
        }
        if (inserted)
            db.SelectVerein();
        outcome.clubAdded = inserted;
    }
}

void ClientPart::readServerEvent()
{
    SharedState& s = m_session.state();
    const textfile::Status status = m_session.document().TeilnehmerLaden();
    if (!status.ok()) {
        emit problem(status.message);
        return;
    }
    const QStringList& lines = m_session.document().Wettkampfdatei();
    const int ranges = el::findLine(lines, el::Nummernkreise);
    if (ranges >= 0 && ranges + 1 < lines.size()) {
        if (lines.at(ranges + 1) == u"True")
            s.NummernkreiseAktiv = true;
        else if (lines.at(ranges + 1) == u"False")
            s.NummernkreiseAktiv = false;
    }
    ServerEventView event;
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
    emit serverEventRead(event);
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
