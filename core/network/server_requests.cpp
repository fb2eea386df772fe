/*
 * Applies a batch of records from stations and the lap-counting program to the open event and
 * builds the replies for it. process passes each record to handle, which checks port, size, length
 * bytes and command word, refuses event changes stamped for another event, and dispatches through
 * the port's command table. Handlers answer through reply, refuse or drop, which record one
 * outcome per request and queue Pending replies in the Batch. After all records one save is tried
 * if any handler asked for it; on failure the lines are put back and finish turns each request's
 * change-reporting replies into one refusal. Empfangszeile formats a timing queue line.
 */
#include "core/network/server_requests.h"
#include "core/network/server_requests_internal.h"

#include "core/event_document.h"

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace velocan {

Q_LOGGING_CATEGORY(lcServer, "velocan.network.server", QtWarningMsg)

using namespace serverrequests;

namespace {

    // Every request but those about the stations themselves (their display registration, their
    // log-off) changes or reads the event.
    bool changesTheEvent(QStringView befehl)
    {
        using namespace commands;
        // Abmeldung is the log-off word of the request port and Abmelden that of the lap-counting
        // port; both pass the event check in handle, as do the display registrations.
        return befehl != KampfrichterPlus && befehl != KampfrichterMinus && befehl != Abmeldung && befehl != Abmelden;
    }

    QString portName(ServerPort port)
    {
        switch (port) {
        case ServerPort::Requests:
            return QStringLiteral("requests");
        case ServerPort::LapCounting:
            return QStringLiteral("lap counting");
        case ServerPort::ResultCopies:
            return QStringLiteral("result copies");
        }
        // Reached only for a value that is none of the enumerators.
        return {};
    }

} // namespace

std::optional<QString> Empfangszeile(QStringView timeText, qint32 startnummer, QueueLineKind kind)
{
    // Yields nothing for a start number outside 0..kMaxStartnummer or a time text that does not
    // match.
    if (startnummer < 0 || startnummer > RequestServer::kMaxStartnummer)
        return std::nullopt;
    static const QRegularExpression time(QStringLiteral("^([0-9]{1,2}):([0-9]{2}):([0-9]{2})[,.]([0-9]{1,2})$"));
    const qsizetype semi = timeText.indexOf(u';');
    // Only the text before the first semicolon is read, trimmed.
    const QString text = (semi < 0 ? timeText : timeText.left(semi)).trimmed().toString();
    const QRegularExpressionMatch m = time.match(text);
    // The hour is only limited to two digits; minutes or seconds above 59 give nothing.
    if (!m.hasMatch() || m.captured(2).toInt() > 59 || m.captured(3).toInt() > 59)
        return std::nullopt;
    // "9:05:07,3" with number 12 and Finish gives "000001 09:05:07.3 S0000012L001101E": the hour
    // padded to two digits, a comma turned into a dot, the number padded to seven digits; any
    // other kind ends in M.
    return QStringLiteral("000001 ") + m.captured(1).rightJustified(2, u'0') + u':' + m.captured(2) + u':'
        + m.captured(3) + u'.' + m.captured(4) + QStringLiteral(" S")
        + QString::number(startnummer).rightJustified(7, u'0') + QStringLiteral("L001101")
        + (kind == QueueLineKind::Finish ? u'E' : u'M');
}

RequestServer::RequestServer(EventDocument& document, QObject* parent)
    : QObject(parent)
    , m_document(document)
{
}

// With no event open this is 0, so in handle any event-changing request stamped with a nonzero
// arrivedFor is refused as having arrived for another event.
quint64 RequestServer::eventOpenNow() const { return m_document.eventOpen() ? m_document.opening() : 0; }

// ---------------------------------------------------------------------------------------------
// Batches

const QList<RequestServer::Command>& RequestServer::commandTable(ServerPort port)
{
    // Several words share a handler: the four result words go to ergebnis, Korrektur1 and
    // Korrektur3 to korrektur. A word missing from a port's table is dropped by handle as unknown.
    static const QList<Command> requestPort = {
        { commands::KampfrichterPlus, &RequestServer::kampfrichterPlus },
        { commands::KampfrichterMinus, &RequestServer::kampfrichterMinus },
        { commands::Restmeter, &RequestServer::restmeter },
        { commands::Urkundenliste, &RequestServer::urkundenliste },
        { commands::Ergebnisse, &RequestServer::ergebnis },
        { commands::Ergebnisliste, &RequestServer::ergebnis },
        { commands::ChipErgebnis, &RequestServer::ergebnis },
        { commands::LoeschErgebnis, &RequestServer::ergebnis },
        { commands::Listenende, &RequestServer::listenende },
        { commands::Abmeldung, &RequestServer::abmeldung },
        { commands::RundePlus, &RequestServer::rundePlus },
        { commands::LoescheVerein, &RequestServer::loescheVerein },
        { commands::RenameTeams, &RequestServer::renameTeams },
        { commands::Hinzufuegen, &RequestServer::hinzufuegen },
        { commands::Loeschen, &RequestServer::loeschen },
        { commands::Korrektur1, &RequestServer::korrektur },
        { commands::Korrektur2, &RequestServer::korrektur2 },
        { commands::Korrektur3, &RequestServer::korrektur },
    };
    static const QList<Command> lapPort = {
        { commands::Abmelden, &RequestServer::lapAbmelden },
        { commands::Ergebnisse, &RequestServer::lapErgebnis },
        { commands::Ergebnisliste, &RequestServer::lapErgebnis },
        { commands::RundeZaehlen, &RequestServer::lapRundeZaehlen },
        { commands::Restmeter, &RequestServer::lapRestmeter },
        { commands::Listenende, &RequestServer::lapListenende },
    };
    // The result-copies port takes no commands; handle drops its records before looking at this
    // table.
    static const QList<Command> none;
    switch (port) {
    case ServerPort::Requests:
        return requestPort;
    case ServerPort::LapCounting:
        return lapPort;
    case ServerPort::ResultCopies:
        return none;
    }
    return none;
}

BatchResult RequestServer::process(const QList<IncomingRequest>& requests)
{
    // Taken before the first change, so that a failed save can put memory back to what the file
    // holds. The lists share their data until a request changes them.
    const QStringList eventBefore = m_document.Wettkampfdatei();
    const QStringList relayBefore = m_document.Staffelliste();

    Batch batch;
    for (qsizetype i = 0; i < requests.size(); ++i)
        handle(requests.at(i), static_cast<int>(i), batch);

    BatchResult result;
    // One save for the whole batch, to the event file's own name, and only when a handler set
    // needsSave.
    if (batch.needsSave) {
        m_document.setSpeicherDateiName(m_document.WettkampfDateiName());
        result.saveStatus = m_document.TeilnehmerSpeichern();
        result.saved = result.saveStatus.ok();
        if (!result.saved) {
            // Every change of the batch is taken back together, including those of handlers that
            // succeeded.
            m_document.restoreLines(eventBefore, relayBefore);
            // A file of another event at the path is not written over (EventDocument::save): the
            // senders hear that nothing was stored, and the program opens that event as any other,
            // which says so itself.
            if (result.saveStatus.error != Status::Error::OtherEvent)
                result.notices.append(QStringLiteral("Die Veranstaltungsdatei konnte nicht gespeichert werden. Die "
                                                     "Änderungen der Arbeitsplätze wurden nicht übernommen.<br />%1")
                                          .arg(result.saveStatus.message.toHtmlEscaped()));
            qCWarning(lcServer).noquote()
                << "save failed, changes of the batch taken back:" << result.saveStatus.message;
        }
    }
    // The results file follows the event file: what the timing window stored for the batch stays
    // only when the save holds it.
    if (batch.forcedFinishes && m_timingWindow) {
        // When no save was needed the argument is false too, so forced finishes stay only after a
        // save that succeeded. A non-empty text is escaped and its CRLF breaks become HTML breaks
        // for the notice.
        const QString left = m_timingWindow->settleForcedFinishes(batch.needsSave && result.saved);
        if (!left.isEmpty()) {
            result.notices.append(left.toHtmlEscaped().replace(QStringLiteral("\r\n"), QStringLiteral("<br />")));
            qCWarning(lcServer).noquote() << "forced finishes not taken back:" << left;
        }
    }
    finish(batch, result);
    return result;
}

void RequestServer::finish(Batch& batch, BatchResult& result)
{
    // True only when a save was tried and failed; a batch that changed nothing keeps all its
    // replies.
    const bool failed = batch.needsSave && !result.saved;
    QSet<int> refused;
    for (Batch::Pending& pending : batch.replies) {
        // Replies that report no change are kept, in their queued order, even after a failed save.
        if (!(failed && pending.reportsChange)) {
            result.replies.append(std::move(pending.reply));
            continue;
        }
        // The change is not on disk: its sender hears so, once, and nobody hears of the change.
        if (refused.contains(pending.request))
            continue;
        refused.insert(pending.request);
        OutgoingReply refusal;
        // The refusal carries the client and start number saved when the reply was queued, and the
        // participant count of the restored lines. It goes back over the sender's connection and
        // port.
        refusal.antwort = refusalReply(replies::ErrorCode4, pending.clientId, pending.startnummer);
        refusal.senderPort = pending.reply.senderPort;
        refusal.sender = pending.reply.sender;
        result.replies.append(refusal);
        // Outcomes are indexed by request, so this marks the sender's request Refused with the
        // save's message.
        RequestOutcome& outcome = batch.outcomes[pending.request];
        outcome.disposition = Disposition::Refused;
        outcome.reason = QStringLiteral("not saved: ") + result.saveStatus.message;
    }
    result.timingQueueLines = std::move(batch.queueLines);
    result.outcomes = std::move(batch.outcomes);
    result.closeLapCountingPort = batch.closeLapCountingPort;
}

void RequestServer::handle(const IncomingRequest& in, int index, Batch& batch)
{
    // One outcome per request is appended before any check, so outcomes[index] is this request's
    // at every later step; it starts as Applied.
    batch.outcomes.append({ in.port, in.connection, {}, Disposition::Applied, {} });
    Request r { in, index, batch, {} };
    if (in.port == ServerPort::ResultCopies)
        return drop(r, QStringLiteral("nothing is read on the result-copies port"));
    // A record of any other length is dropped, and a drop sends no reply.
    if (in.bytes.size() != NetzAnfrage::RecordSize)
        return drop(
            r, QStringLiteral("a record of %1 bytes instead of %2").arg(in.bytes.size()).arg(NetzAnfrage::RecordSize));
    const QStringList overlong = protocolrecords::overlongFieldsAnfrage(in.bytes);
    // Only an overlong command word makes the record be dropped; overlong other fields are refused
    // later, once the command is known.
    if (overlong.contains(u"Befehl"))
        return drop(r, QStringLiteral("the length byte of the command word goes past its field"));
    r.a = protocolrecords::decodeAnfrage(in.bytes);
    r.outcome().befehl = r.a.Befehl;
    const QList<Command>& table = commandTable(in.port);
    const auto command
        = std::find_if(table.cbegin(), table.cend(), [&](const Command& c) { return c.word == r.a.Befehl; });
    if (command == table.cend())
        return drop(r, QStringLiteral("unknown command word"));
    // An arrivedFor of 0 is never compared. Display registrations and log-offs pass even when
    // stamped for another event.
    if (in.arrivedFor != 0 && in.arrivedFor != eventOpenNow() && changesTheEvent(r.a.Befehl))
        return refuse(r, replies::ErrorCode5, QStringLiteral("it arrived while another event was open"));
    if (!overlong.isEmpty())
        return refuse(r, replies::ErrorCode5,
            QStringLiteral("the length bytes of %1 go past their fields").arg(overlong.join(QStringLiteral(", "))));
    (this->*command->handler)(r);
}

// ---------------------------------------------------------------------------------------------
// Replies and checks

void RequestServer::reply(
    Request& r, NetzAntwort antwort, QList<ServerPort> ports, bool reportsChange, std::chrono::milliseconds pause)
{
    // The lap-counting program hears its replies on its own port as it sent them; the copies for
    // the other ports carry the program's own client number, so that no station takes them for
    // the replies to its own requests. The ports keep their order.
    if (r.in.port == ServerPort::LapCounting && !ports.isEmpty()) {
        // Consecutive ports of the same kind form one run and one Pending reply. LapCounting,
        // Requests, ResultCopies, LapCounting gives three: the first and last keep the request's
        // client number, the middle one carries kLapCountingClientId.
        while (!ports.isEmpty()) {
            const bool lapPort = ports.first() == ServerPort::LapCounting;
            QList<ServerPort> run;
            while (!ports.isEmpty() && (ports.first() == ServerPort::LapCounting) == lapPort)
                run.append(ports.takeFirst());
            NetzAntwort copy = antwort;
            if (!lapPort)
                copy.ClientID = kLapCountingClientId;
            addPending(r, std::move(copy), std::move(run), reportsChange, pause);
        }
        return;
    }
    // From a station, or with no ports, the reply is queued once with its port list unchanged.
    addPending(r, std::move(antwort), std::move(ports), reportsChange, pause);
}

void RequestServer::addPending(
    Request& r, NetzAntwort antwort, QList<ServerPort> ports, bool reportsChange, std::chrono::milliseconds pause)
{
    Batch::Pending pending;
    pending.reply.antwort = std::move(antwort);
    pending.reply.ports = std::move(ports);
    pending.reply.senderPort = r.in.port;
    pending.reply.sender = r.in.connection;
    pending.reply.pauseAfterEachSend = pause;
    pending.reportsChange = reportsChange;
    // The index ties the reply to its outcome in finish; the client and start number are kept for
    // a refusal there.
    pending.request = r.index;
    pending.clientId = r.a.ClientID;
    pending.startnummer = r.a.Startnummer;
    r.batch.replies.append(std::move(pending));
}

// An empty port list and reportsChange false, so a failed save never turns this reply into a
// refusal.
void RequestServer::toSender(Request& r, NetzAntwort antwort) { reply(r, std::move(antwort), {}, false); }

NetzAntwort RequestServer::refusalReply(QStringView word, qint32 clientId, qint32 startnummer) const
{
    NetzAntwort refusal = antwort(word, clientId, startnummer);
    // A refusal also carries the current participant count.
    refusal.Anzahl = participantCount();
    return refusal;
}

void RequestServer::refuse(Request& r, QStringView word, const QString& reason)
{
    refuse(r, refusalReply(word, r.a.ClientID, r.a.Startnummer), reason);
}

void RequestServer::refuse(Request& r, NetzAntwort refusal, const QString& reason)
{
    r.outcome().disposition = Disposition::Refused;
    r.outcome().reason = reason;
    // Only ErrorCode5 refusals are logged here; those with other codes, such as 3 or 9, go to the
    // sender without a log line.
    if (refusal.Antwort == replies::ErrorCode5)
        qCWarning(lcServer).noquote() << "refused" << r.a.Befehl << "from connection" << r.in.connection << "on the"
                                      << portName(r.in.port) << "port:" << reason;
    toSender(r, std::move(refusal));
}

void RequestServer::drop(Request& r, const QString& reason)
{
    // A drop queues no reply, so the sender hears nothing at all.
    r.outcome().disposition = Disposition::Dropped;
    r.outcome().reason = reason;
    qCWarning(lcServer).noquote() << "dropped a request from connection" << r.in.connection << "on the"
                                  << portName(r.in.port) << "port:" << reason;
}

bool RequestServer::checkStartnummer(Request& r, qint32 startnummer, const char* field)
{
    // Out of range, the request is refused with ErrorCode5 and a reason naming the field and its
    // value, which is why callers pass the field's name.
    if (startnummer >= kMinStartnummer && startnummer <= kMaxStartnummer)
        return true;
    refuse(r, replies::ErrorCode5, QStringLiteral("%1 %2 is out of range").arg(QLatin1String(field)).arg(startnummer));
    return false;
}

bool RequestServer::checkParticipants(Request& r)
{
    // A negative first index means the event lines hold no participant section.
    if (participantRange(m_document.Wettkampfdatei()).first >= 0)
        return true;
    // A server without an event is not ready (yet), which the station is told apart from a
    // request that does not fit the event.
    if (m_document.Wettkampfdatei().isEmpty())
        refuse(r, replies::ErrorCode9, QStringLiteral("no event is open"));
    else
        refuse(r, replies::ErrorCode5, QStringLiteral("the event has no participant section"));
    return false;
}

bool RequestServer::checkLineFields(Request& r)
{
    // Bundesland is accepted from -1 to 15 and Teilnehmerstatus from 0 to 5; otherwise the reason
    // names both values.
    if (r.a.Bundesland >= -1 && r.a.Bundesland <= 15 && r.a.Teilnehmerstatus >= 0 && r.a.Teilnehmerstatus <= 5)
        return true;
    refuse(r, replies::ErrorCode5,
        QStringLiteral("Bundesland %1 or Teilnehmerstatus %2 is out of range")
            .arg(r.a.Bundesland)
            .arg(r.a.Teilnehmerstatus));
    return false;
}

int RequestServer::findParticipant(Request& r, qint32 startnummer)
{
    const int index = m_document.participantIndex(startnummer);
    // On a miss the request is already refused with ErrorCode3, so callers need only test for a
    // negative index and return.
    if (index < 0)
        refuse(r, replies::ErrorCode3, QStringLiteral("no participant has the start number %1").arg(startnummer));
    return index;
}

int RequestServer::participantCount() const
{
    const auto [first, end] = participantRange(m_document.Wettkampfdatei());
    // Zero without a participant section, else the count of lines in the range: first 10 and end
    // 25 give 15.
    return first < 0 ? 0 : end - first;
}

} // namespace velocan
