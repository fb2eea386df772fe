#include "core/network/server_requests.h"

#include "core/competition_block.h"
#include "core/event_document.h"
#include "core/event_header.h"
#include "core/event_lines.h"
#include "core/number_ranges.h"
#include "core/teilnehmerzeile.h"

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace velocan {

Q_LOGGING_CATEGORY(lcServer, "velocan.network.server", QtWarningMsg)

namespace el = eventlines;
using namespace std::chrono_literals;

namespace {

    // Fields of the event file have no escaping: ';', CR and LF from the network never reach them.
    QString withoutSeparators(const QString& text)
    {
        QString out = text;
        out.remove(u';');
        out.remove(u'\r');
        out.remove(u'\n');
        return out;
    }

    QString withoutLineBreaks(const QString& text)
    {
        QString out = text;
        out.remove(u'\r');
        out.remove(u'\n');
        return out;
    }

    // The result text of a result request, which closes it with its own ';': the text before
    // that ';', so that nothing after it can become a further field.
    QString resultText(const QString& name)
    {
        const qsizetype semi = name.indexOf(u';');
        return withoutLineBreaks(semi < 0 ? name : name.left(semi));
    }

    // The participant section as [first, end), end the index of "[Ende]"; empty when damaged.
    std::pair<int, int> participantRange(const QStringList& lines)
    {
        const int header = el::findLine(lines, el::Teilnehmer, 1);
        const int end = header < 0 ? -1 : el::findLine(lines, el::Ende, header + 1);
        if (end < 0)
            return { -1, -1 };
        return { header + 1, end };
    }

    // The participant line whose start-number text equals `text` exactly; -1 when there is none.
    int participantIndexOfText(const QStringList& lines, const QString& text)
    {
        const auto [first, end] = participantRange(lines);
        for (int i = first; i >= 0 && i < end; ++i) {
            if (el::startNumberText(lines.at(i)) == text)
                return i;
        }
        return -1;
    }

    // The participant line built from a request, every text field cleaned by Teilnehmerzeile.
    Teilnehmerzeile lineFromRequest(const NetzAnfrage& a, qint32 startnummer)
    {
        Teilnehmerzeile z;
        z.Startnummer = QString::number(startnummer);
        z.Vorname = a.Vorname;
        z.Name = a.Name;
        z.Verein = a.Verein;
        z.Geburtsjahr = a.Geburtsjahr == u"-1" ? QString() : a.Geburtsjahr;
        z.Wettbewerb = a.Wettbewerb;
        z.Altersklasse = a.Altersklasse;
        z.Sonderwertungen = a.Sonderwertungen;
        z.Urkunde = a.Urkunde == 1 ? QStringLiteral("1") : QStringLiteral("0");
        z.Startgeld = a.Startgeld;
        z.LKZ = a.LKZ;
        z.Bundesland = QString::number(a.Bundesland);
        z.PLZ = a.PLZ;
        z.Ort = a.Ort;
        z.Strasse = a.Strasse;
        z.Handynummer = a.Handynummer;
        z.Startpassinhaber = a.Startpassinhaber == 1 ? QStringLiteral("1") : QStringLiteral("0");
        z.Teilnehmerstatus = QString::number(a.Teilnehmerstatus);
        return z;
    }

    // The line of a corrected participant: the request's fields, with the result and the
    // certificate count the line had.
    Teilnehmerzeile correctedLine(const NetzAnfrage& a, qint32 startnummer, const Teilnehmerzeile& old)
    {
        Teilnehmerzeile z = lineFromRequest(a, startnummer);
        z.Leistung = old.Leistung;
        z.Urkundenzaehler = old.Urkundenzaehler;
        return z;
    }

    // The participant line with one field set; a line too short for the field is completed by
    // Teilnehmerzeile.
    QString withField(QString line, int field, const QString& value, QString Teilnehmerzeile::*member)
    {
        if (!el::replaceField(line, field, value)) {
            Teilnehmerzeile z = Teilnehmerzeile::parse(line);
            z.*member = value;
            line = z.toLine();
        }
        return line;
    }

    // A reply: its word, the client number of the station asked, and the numbers it reports (a
    // result reply has -1 as its second number).
    NetzAntwort antwort(QStringView word, qint32 clientId, qint32 startnummer = 0, qint32 nummer2 = 0)
    {
        NetzAntwort x;
        x.Antwort = word.toString();
        x.ClientID = clientId;
        x.Startnummer = startnummer;
        x.Nummer2 = nummer2;
        return x;
    }

    bool isRelay(const QString& name) { return name == kRelayEntryName; }

    const QList<ServerPort> kRequestPort { ServerPort::Requests };
    const QList<ServerPort> kRequestThenLapPorts { ServerPort::Requests, ServerPort::LapCounting };
    const QList<ServerPort> kResultPorts { ServerPort::Requests, ServerPort::LapCounting, ServerPort::ResultCopies };
    const QList<ServerPort> kLapThenRequestPorts { ServerPort::LapCounting, ServerPort::Requests };
    const QList<ServerPort> kLapPort { ServerPort::LapCounting };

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
        return {};
    }

} // namespace

std::optional<QString> Empfangszeile(QStringView timeText, qint32 startnummer, QueueLineKind kind)
{
    if (startnummer < 0 || startnummer > RequestServer::kMaxStartnummer)
        return std::nullopt;
    static const QRegularExpression time(QStringLiteral("^([0-9]{1,2}):([0-9]{2}):([0-9]{2})[,.]([0-9]{1,2})$"));
    const qsizetype semi = timeText.indexOf(u';');
    const QString text = (semi < 0 ? timeText : timeText.left(semi)).trimmed().toString();
    const QRegularExpressionMatch m = time.match(text);
    if (!m.hasMatch() || m.captured(2).toInt() > 59 || m.captured(3).toInt() > 59)
        return std::nullopt;
    return QStringLiteral("000001 ") + m.captured(1).rightJustified(2, u'0') + u':' + m.captured(2) + u':'
        + m.captured(3) + u'.' + m.captured(4) + QStringLiteral(" S")
        + QString::number(startnummer).rightJustified(7, u'0') + QStringLiteral("L001101")
        + (kind == QueueLineKind::Finish ? u'E' : u'M');
}

// The requests of one batch and what they leave to do until the save decides.
struct RequestServer::Batch {
    struct Pending {
        OutgoingReply reply;
        bool reportsChange = false;
        int request = 0;
        qint32 clientId = 0;
        qint32 startnummer = 0;
    };
    QList<Pending> replies;
    QStringList queueLines;
    QList<RequestOutcome> outcomes;
    bool needsSave = false;
    bool closeLapCountingPort = false;
};

// One request being applied.
struct RequestServer::Request {
    const IncomingRequest& in;
    int index;
    Batch& batch;
    NetzAnfrage a;

    RequestOutcome& outcome() { return batch.outcomes[index]; }
};

RequestServer::RequestServer(EventDocument& document, QObject* parent)
    : QObject(parent)
    , m_document(document)
{
}

// ---------------------------------------------------------------------------------------------
// Stations

NetzAntwort RequestServer::stationConnected(ConnectionId connection, StationKind kind)
{
    const int before = AngemeldeteClients();
    const qint32 number = kind == StationKind::Own ? 0 : ++m_lastStationNumber;
    m_stations.insert(connection, number);
    if (AngemeldeteClients() != before)
        emit angemeldeteClientsChanged(AngemeldeteClients());
    NetzAntwort reply;
    reply.Antwort = replies::Anmeldung.toString();
    reply.ClientID = number;
    return reply;
}

void RequestServer::stationDisconnected(ConnectionId connection)
{
    const int before = AngemeldeteClients();
    m_stations.remove(connection);
    if (AngemeldeteClients() != before)
        emit angemeldeteClientsChanged(AngemeldeteClients());
}

int RequestServer::AngemeldeteClients() const
{
    return static_cast<int>(std::count_if(m_stations.cbegin(), m_stations.cend(), [](qint32 n) { return n > 0; }));
}

std::optional<qint32> RequestServer::clientNumber(ConnectionId connection) const
{
    const auto it = m_stations.constFind(connection);
    return it == m_stations.cend() ? std::nullopt : std::optional<qint32>(*it);
}

QString RequestServer::addressText(const QHostAddress& address)
{
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4).toString() : address.toString();
}

bool RequestServer::isKampfrichter(const QHostAddress& address) const
{
    return !address.isNull() && m_kampfrichterListe.contains(addressText(address));
}

// ---------------------------------------------------------------------------------------------
// Batches

const QList<RequestServer::Command>& RequestServer::commandTable(ServerPort port)
{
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
    if (batch.needsSave) {
        m_document.setSpeicherDateiName(m_document.WettkampfDateiName());
        result.saveStatus = m_document.TeilnehmerSpeichern();
        result.saved = result.saveStatus.ok();
        if (!result.saved) {
            m_document.restoreLines(eventBefore, relayBefore);
            result.notices.append(QStringLiteral("Die Veranstaltungsdatei konnte nicht gespeichert werden. Die "
                                                 "Änderungen der Arbeitsplätze wurden nicht übernommen.<br />%1")
                                      .arg(result.saveStatus.message.toHtmlEscaped()));
            qCWarning(lcServer).noquote()
                << "save failed, changes of the batch taken back:" << result.saveStatus.message;
        }
    }
    finish(batch, result);
    return result;
}

void RequestServer::finish(Batch& batch, BatchResult& result)
{
    const bool failed = batch.needsSave && !result.saved;
    QSet<int> refused;
    for (Batch::Pending& pending : batch.replies) {
        if (!(failed && pending.reportsChange)) {
            result.replies.append(std::move(pending.reply));
            continue;
        }
        // The change is not on disk: its sender hears so, once, and nobody hears of the change.
        if (refused.contains(pending.request))
            continue;
        refused.insert(pending.request);
        OutgoingReply refusal;
        refusal.antwort = refusalReply(replies::ErrorCode4, pending.clientId, pending.startnummer);
        refusal.senderPort = pending.reply.senderPort;
        refusal.sender = pending.reply.sender;
        result.replies.append(refusal);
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
    batch.outcomes.append({ in.port, in.connection, {}, Disposition::Applied, {} });
    Request r { in, index, batch, {} };
    if (in.port == ServerPort::ResultCopies)
        return drop(r, QStringLiteral("nothing is read on the result-copies port"));
    if (in.bytes.size() != NetzAnfrage::RecordSize)
        return drop(
            r, QStringLiteral("a record of %1 bytes instead of %2").arg(in.bytes.size()).arg(NetzAnfrage::RecordSize));
    const QStringList overlong = protocolrecords::overlongFieldsAnfrage(in.bytes);
    if (overlong.contains(u"Befehl"))
        return drop(r, QStringLiteral("the length byte of the command word goes past its field"));
    r.a = protocolrecords::decodeAnfrage(in.bytes);
    r.outcome().befehl = r.a.Befehl;
    const QList<Command>& table = commandTable(in.port);
    const auto command
        = std::find_if(table.cbegin(), table.cend(), [&](const Command& c) { return c.word == r.a.Befehl; });
    if (command == table.cend())
        return drop(r, QStringLiteral("unknown command word"));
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
    Batch::Pending pending;
    pending.reply.antwort = std::move(antwort);
    pending.reply.ports = std::move(ports);
    pending.reply.senderPort = r.in.port;
    pending.reply.sender = r.in.connection;
    pending.reply.pauseAfterEachSend = pause;
    pending.reportsChange = reportsChange;
    pending.request = r.index;
    pending.clientId = r.a.ClientID;
    pending.startnummer = r.a.Startnummer;
    r.batch.replies.append(std::move(pending));
}

void RequestServer::toSender(Request& r, NetzAntwort antwort) { reply(r, std::move(antwort), {}, false); }

NetzAntwort RequestServer::refusalReply(QStringView word, qint32 clientId, qint32 startnummer) const
{
    NetzAntwort refusal = antwort(word, clientId, startnummer);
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
    if (refusal.Antwort == replies::ErrorCode5)
        qCWarning(lcServer).noquote() << "refused" << r.a.Befehl << "from connection" << r.in.connection << "on the"
                                      << portName(r.in.port) << "port:" << reason;
    toSender(r, std::move(refusal));
}

void RequestServer::drop(Request& r, const QString& reason)
{
    r.outcome().disposition = Disposition::Dropped;
    r.outcome().reason = reason;
    qCWarning(lcServer).noquote() << "dropped a request from connection" << r.in.connection << "on the"
                                  << portName(r.in.port) << "port:" << reason;
}

bool RequestServer::checkStartnummer(Request& r, qint32 startnummer, const char* field)
{
    if (startnummer >= kMinStartnummer && startnummer <= kMaxStartnummer)
        return true;
    refuse(r, replies::ErrorCode5, QStringLiteral("%1 %2 is out of range").arg(QLatin1String(field)).arg(startnummer));
    return false;
}

bool RequestServer::checkParticipants(Request& r)
{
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
    if (index < 0)
        refuse(r, replies::ErrorCode3, QStringLiteral("no participant has the start number %1").arg(startnummer));
    return index;
}

int RequestServer::participantCount() const
{
    const auto [first, end] = participantRange(m_document.Wettkampfdatei());
    return first < 0 ? 0 : end - first;
}

bool RequestServer::writeResult(Request& r)
{
    const qint32 n = r.a.Startnummer;
    if (!checkStartnummer(r, n, "Startnummer"))
        return false;
    m_netzStartnummer = n;
    const QString result = resultText(r.a.Name);
    if (result.isEmpty()) {
        refuse(r, replies::ErrorCode5, QStringLiteral("the request carries no result"));
        return false;
    }
    if (!checkParticipants(r))
        return false;
    const int index = findParticipant(r, n);
    if (index < 0)
        return false;
    m_document.replaceParticipant(
        index, withField(m_document.Wettkampfdatei().at(index), 8, result, &Teilnehmerzeile::Leistung));
    r.batch.needsSave = true;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Port ServerPort::Requests

void RequestServer::kampfrichterPlus(Request& r)
{
    // The display station is the connection's remote end, whatever address the record names.
    if (r.in.peerAddress.isNull())
        return drop(r, QStringLiteral("the connection has no remote address"));
    m_kampfrichterListe.append(addressText(r.in.peerAddress));
    emit kampfrichterListeChanged();
}

void RequestServer::kampfrichterMinus(Request& r)
{
    if (r.in.peerAddress.isNull())
        return drop(r, QStringLiteral("the connection has no remote address"));
    if (m_kampfrichterListe.removeAll(addressText(r.in.peerAddress)) > 0)
        emit kampfrichterListeChanged();
}

void RequestServer::writeResultAndReply(Request& r, QStringView word, qint32 nummer2, const QList<ServerPort>& ports)
{
    if (!writeResult(r))
        return;
    reply(r, antwort(word, r.a.ClientID, m_netzStartnummer, nummer2), ports, true);
}

void RequestServer::listEnd(Request& r, const QList<ServerPort>& ports)
{
    if (!checkParticipants(r))
        return;
    r.batch.needsSave = true;
    reply(r, antwort(replies::Ergebnisliste, r.a.ClientID, m_netzStartnummer, -1), ports, true);
}

void RequestServer::restmeter(Request& r) { writeResultAndReply(r, replies::Einzelergebnis, -1, kRequestPort); }

void RequestServer::urkundenliste(Request& r)
{
    if (!checkParticipants(r))
        return;
    for (const QString& number : r.a.listentextLines()) {
        const int index = participantIndexOfText(m_document.Wettkampfdatei(), number);
        if (index < 0)
            continue;
        const QString& line = m_document.Wettkampfdatei().at(index);
        const QString count = QString::number(el::field(line, 11).toInt() + 1); // not a number counts 0
        m_document.replaceParticipant(index, withField(line, 11, count, &Teilnehmerzeile::Urkundenzaehler));
    }
    r.batch.needsSave = true;
    reply(r, antwort(replies::Urkundenliste, r.a.ClientID, 0, -1), kRequestPort, true);
}

void RequestServer::ergebnis(Request& r)
{
    // While the timing window is open it owns the finish times: it stores a manual run time as the
    // finish at once, and the line gets the time as stored there. A time it cannot store is
    // refused to the sender, never acknowledged. A text that is no run time (a deleted result) and
    // a participant the window does not time are written as usual.
    if (r.a.Befehl == commands::Ergebnisse && m_timingWindow && m_timingWindow->ZeitmessungOffen()
        && Empfangszeile(r.a.Name, r.a.Startnummer, QueueLineKind::Finish)) {
        if (!checkStartnummer(r, r.a.Startnummer, "Startnummer") || !checkParticipants(r)
            || findParticipant(r, r.a.Startnummer) < 0)
            return;
        const ErzwungeneEndzeit e = m_timingWindow->endzeitErzwingen(r.a.Startnummer, resultText(r.a.Name));
        if (e.art == ErzwungeneEndzeit::Art::Abgewiesen)
            return refuse(r, replies::ErrorCode7, e.text);
        if (e.art == ErzwungeneEndzeit::Art::Gespeichert)
            r.a.Name = e.text + u';';
    }
    if (!writeResult(r))
        return;
    NetzAntwort x = antwort(replies::Einzelergebnis, r.a.ClientID, r.a.Startnummer, -1);
    x.Zusatztext = withoutLineBreaks(r.a.Name).left(NetzAntwort::ZusatztextCapacity);
    reply(r, x, kResultPorts, true);
}

void RequestServer::listenende(Request& r) { listEnd(r, kRequestPort); }

void RequestServer::abmeldung(Request& r) { stationDisconnected(r.in.connection); }

void RequestServer::rundePlus(Request& r)
{
    if (!m_timingWindow || !m_timingWindow->ZeitmessungOffen())
        return;
    if (!checkStartnummer(r, r.a.Startnummer, "Startnummer"))
        return;
    const QString clock = m_timingWindow->uhrzeitText();
    const std::optional<QString> line = Empfangszeile(clock, r.a.Startnummer, QueueLineKind::Passing);
    if (!line)
        return drop(r, QStringLiteral("the timing window's clock \"%1\" is no time").arg(clock));
    r.batch.queueLines.append(*line);
}

void RequestServer::loescheVerein(Request& r)
{
    const QString club = withoutSeparators(r.a.Name);
    if (club.isEmpty())
        return refuse(r, replies::ErrorCode5, QStringLiteral("no club to put on the negative list"));
    const QStringList& lines = m_document.Wettkampfdatei();
    const el::Section s = el::section(lines, el::Negativliste);
    if (!s.valid() || s.isEmpty())
        return refuse(r, replies::ErrorCode5, el::damagedSectionMessage(el::Negativliste));
    m_document.replaceDefinitionLine(s.begin, lines.at(s.begin) + club + u';');
    r.batch.needsSave = true;
    NetzAntwort x = antwort(r.a.Vorname, r.a.ClientID);
    x.Zusatztext = replies::VeGeloescht.toString();
    reply(r, x, kRequestPort, true);
}

void RequestServer::renameTeams(Request& r)
{
    constexpr int kClubField = 4;
    const QString oldName = r.a.Verein;
    const QString newName = withoutSeparators(r.a.Name);
    const QString competition = r.a.Wettbewerb;
    const QStringList& lines = m_document.Wettkampfdatei();
    const auto [first, end] = participantRange(lines);
    if (first < 0)
        return refuse(r, replies::ErrorCode5, el::damagedSectionMessage(el::Teilnehmer));
    int renamed = 0;
    for (int i = first; i < end; ++i) {
        QString line = lines.at(i);
        if (!competition.isEmpty() && el::field(line, el::FeldWettbewerb) != competition)
            continue;
        if (el::field(line, kClubField) != oldName || !el::replaceField(line, kClubField, newName))
            continue;
        if (m_document.replaceParticipant(i, line))
            ++renamed;
    }
    r.batch.needsSave = r.batch.needsSave || renamed > 0;
    NetzAntwort x = antwort(replies::RenameTeams, r.a.ClientID, 0, -1);
    x.Anzahl = renamed;
    reply(r, x, kRequestPort, renamed > 0);
}

void RequestServer::hinzufuegen(Request& r)
{
    const qint32 requested = r.a.Startnummer;
    if (requested != -1 && requested != -2 && !checkStartnummer(r, requested, "Startnummer"))
        return;
    if (!checkParticipants(r) || !checkLineFields(r))
        return;

    // The number counters move before the class check; a refused registration leaves them
    // advanced, and they reach the file with the next save.
    bool exhausted = false;
    const std::optional<qint32> n = assignNumber(r, &exhausted);
    if (exhausted) {
        switchOffAutomaticNumbers();
        r.batch.needsSave = true;
        r.outcome().disposition = Disposition::Refused;
        r.outcome().reason = QStringLiteral("the number range of the competition is used up");
        reply(r, antwort(replies::ErrorCode8, r.a.ClientID), kRequestPort, true);
        return;
    }
    if (!n)
        return;
    m_netzStartnummer = *n;

    const Teilnehmerzeile z = lineFromRequest(r.a, *n);
    const std::optional<CompetitionBlock> competition
        = competitionblocks::find(m_document.Wettkampfdatei(), z.Wettbewerb);
    if (!competition || !competition->admittedClasses.contains(z.Altersklasse)) {
        refuse(r, antwort(replies::ErrorCode1, r.a.ClientID),
            QStringLiteral("the age class is not admitted in the competition"));
        return;
    }

    m_netzZeile = z.toLine();
    const InsertResult inserted
        = m_document.Einfuegen(m_netzZeile, *n, isRelay(z.Name) ? r.a.listentextLines() : QStringList());
    m_netzStatus = inserted.NetzStatus;
    NetzAntwort x = antwort(inserted.NetzStatus, r.a.ClientID, requested);
    x.Anzahl = inserted.TeilnehmerAnzahl;
    if (inserted.NetzStatus != EventDocument::kReceived) {
        refuse(r, x, QStringLiteral("the start number %1 is taken").arg(*n));
        return;
    }
    r.batch.needsSave = true;
    reply(r, x, kRequestThenLapPorts, true);
}

std::optional<qint32> RequestServer::assignNumber(Request& r, bool* rangesExhausted)
{
    const QStringList& lines = m_document.Wettkampfdatei();
    const qint32 n = r.a.Startnummer;

    if (n == -1) {
        // The automatic numbering line "True;17" or "False;17" gives 17 and becomes "True;18".
        const int at = eventheader::lineIndex(lines, 8);
        bool ok = false;
        const qint32 next = at < 0 ? 0 : el::field(lines.at(at), 2).toInt(&ok);
        if (!ok) {
            refuse(r, replies::ErrorCode5, QStringLiteral("the automatic numbering line holds no next number"));
            return std::nullopt;
        }
        const qint32 assigned = std::max(next, kMinStartnummer);
        if (assigned > kMaxStartnummer) {
            refuse(r, replies::ErrorCode5, QStringLiteral("the next automatic number %1 is out of range").arg(next));
            return std::nullopt;
        }
        m_document.replaceDefinitionLine(at, QStringLiteral("True;") + QString::number(assigned + 1));
        return assigned;
    }

    const el::Section ranges = el::section(lines, el::Nummernkreise);
    const QString competition = withoutSeparators(r.a.Wettbewerb);
    if (n == -2) {
        if (!ranges.valid() || ranges.isEmpty()) {
            refuse(r, replies::ErrorCode5, el::damagedSectionMessage(el::Nummernkreise));
            return std::nullopt;
        }
        const std::optional<nummernkreise::Nummernkreiszeile> row = nummernkreise::zeile(lines, competition);
        if (!row) {
            refuse(r, replies::ErrorCode6, QStringLiteral("the competition has no number range"));
            return std::nullopt;
        }
        if (row->naechste > row->bis) {
            *rangesExhausted = true;
            return std::nullopt;
        }
        const qint32 assigned = std::max({ row->naechste, row->von, kMinStartnummer });
        if (assigned > kMaxStartnummer || assigned > row->bis) {
            refuse(r, replies::ErrorCode5, QStringLiteral("the number range holds no valid start number"));
            return std::nullopt;
        }
        m_document.replaceDefinitionLine(row->index, nummernkreise::mitNaechster(lines.at(row->index), assigned + 1));
        return assigned;
    }

    // A typed number inside the competition's own range moves that range's next number past it;
    // the next number never goes back, and the ranges of other competitions stay as they are.
    const bool rangesOn = eventheader::headerFlags(lines).NummernkreiseAktiv.value_or(false);
    if (rangesOn && ranges.valid()) {
        const std::optional<nummernkreise::Nummernkreiszeile> row = nummernkreise::zeile(lines, competition);
        if (row && row->enthaelt(n) && row->naechste <= n)
            m_document.replaceDefinitionLine(row->index, nummernkreise::mitNaechster(lines.at(row->index), n + 1));
    }
    return n;
}

void RequestServer::switchOffAutomaticNumbers()
{
    const QStringList& lines = m_document.Wettkampfdatei();
    // "True;17" becomes "False;17": the stored next number stays.
    if (const int at = eventheader::lineIndex(lines, 8); at >= 0) {
        const QString& line = lines.at(at);
        const qsizetype semi = line.indexOf(u';');
        m_document.replaceDefinitionLine(at, QStringLiteral("False") + (semi < 0 ? QString() : line.mid(semi)));
    }
    if (const el::Section ranges = el::section(lines, el::Nummernkreise); ranges.valid() && !ranges.isEmpty())
        m_document.replaceDefinitionLine(ranges.begin, QStringLiteral("False"));
}

int RequestServer::participantToChange(Request& r, LineFields lineFields)
{
    const qint32 n = r.a.Startnummer;
    if (!checkStartnummer(r, n, "Startnummer") || !checkParticipants(r)
        || (lineFields == LineFields::Check && !checkLineFields(r)))
        return -1;
    const int index = findParticipant(r, n);
    if (index >= 0)
        m_netzStartnummer = n;
    return index;
}

void RequestServer::loeschen(Request& r)
{
    const int index = participantToChange(r, LineFields::Ignore);
    if (index < 0)
        return;
    const qint32 n = r.a.Startnummer;
    const bool relay = isRelay(r.a.Name) || isRelay(el::field(m_document.Wettkampfdatei().at(index), 3));
    m_document.removeParticipant(index);
    if (relay)
        m_document.StaffelTNLoeschen(n);
    r.batch.needsSave = true;

    // The reply word tells the registration windows where the removed line stood.
    const QStringList& lines = m_document.Wettkampfdatei();
    const bool wasFirst = lines.at(index - 1) == el::Teilnehmer;
    const bool wasLast = lines.at(index) == el::Ende;
    NetzAntwort x = antwort(wasFirst ? (wasLast ? replies::AlleGeloescht : replies::ErsterGeloescht)
                                     : (wasLast ? replies::LetzterGeloescht : replies::Geloescht),
        r.a.ClientID, n);
    x.Anzahl = participantCount();
    reply(r, x, kRequestThenLapPorts, true, kCorrectionPause);
}

void RequestServer::korrektur(Request& r)
{
    const int index = participantToChange(r, LineFields::Check);
    if (index < 0)
        return;
    const qint32 n = r.a.Startnummer;
    const Teilnehmerzeile old = Teilnehmerzeile::parse(m_document.Wettkampfdatei().at(index));
    const Teilnehmerzeile z = correctedLine(r.a, n, old);
    m_netzZeile = z.toLine();
    m_document.replaceParticipant(index, m_netzZeile);
    // A team's runners are replaced by those the request brings; a request without runner lines
    // keeps them, and a line that is no team any more loses them.
    if (isRelay(z.Name))
        m_document.StaffelTNEinfuegen(n, r.a.listentextLines());
    else if (isRelay(old.Name))
        m_document.StaffelTNLoeschen(n);
    m_netzStatus = EventDocument::kReceived;
    r.batch.needsSave = true;

    const QStringView word = r.a.Befehl == commands::Korrektur1 ? replies::Korrigiert1 : replies::Korrigiert3;
    reply(r, antwort(word, r.a.ClientID, n, r.a.Zusatznummer), kRequestThenLapPorts, true, kCorrectionPause);
}

void RequestServer::korrektur2(Request& r)
{
    const qint32 n = r.a.Startnummer;
    const qint32 oldNumber = r.a.Zusatznummer;
    if (!checkStartnummer(r, n, "Startnummer") || !checkStartnummer(r, oldNumber, "Zusatznummer")
        || !checkParticipants(r) || !checkLineFields(r))
        return;
    const int oldIndex = findParticipant(r, oldNumber);
    if (oldIndex < 0)
        return;
    m_netzStartnummer = n;

    NetzAntwort x = antwort(replies::Korrigiert2, r.a.ClientID, n, oldNumber);
    // A taken number leaves everything as it was; only the sender hears of it.
    if (n != oldNumber && m_document.participantIndex(n) >= 0) {
        m_netzStatus = replies::ErrorCode2.toString();
        x.Antwort = m_netzStatus;
        refuse(r, x, QStringLiteral("the start number %1 is taken").arg(n));
        return;
    }

    const Teilnehmerzeile old = Teilnehmerzeile::parse(m_document.Wettkampfdatei().at(oldIndex));
    const Teilnehmerzeile z = correctedLine(r.a, n, old);
    m_netzZeile = z.toLine();
    QStringList runners;
    if (isRelay(z.Name)) {
        runners = r.a.listentextLines();
        // Without runner lines in the request the team takes its runners along to the new number.
        if (runners.isEmpty() && isRelay(old.Name)) {
            const QString prefix = QString::number(oldNumber) + u';';
            for (const QString& line : m_document.Staffelliste()) {
                if (line.startsWith(prefix))
                    runners.append(line);
            }
        }
    }
    m_document.removeParticipant(oldIndex);
    if (isRelay(old.Name))
        m_document.StaffelTNLoeschen(oldNumber);
    m_netzStatus = m_document.Einfuegen(m_netzZeile, n, runners).NetzStatus;
    r.batch.needsSave = true;
    reply(r, x, kRequestThenLapPorts, true, kCorrectionPause);
}

// ---------------------------------------------------------------------------------------------
// Port ServerPort::LapCounting

void RequestServer::lapAbmelden(Request& r) { r.batch.closeLapCountingPort = true; }

void RequestServer::lapErgebnis(Request& r)
{
    writeResultAndReply(r, replies::Einzelergebnis, -1, kLapThenRequestPorts);
}

void RequestServer::lapRundeZaehlen(Request& r)
{
    const QString word = replies::Zieleinlauf.toString() + QString::number(r.a.Zusatznummer) + u';'
        + resultText(r.a.Name) + u';' + withoutSeparators(r.a.Wettbewerb) + u';' + withoutSeparators(r.a.Vorname)
        + u';';
    writeResultAndReply(r, word.left(NetzAntwort::AntwortCapacity), 0, kLapThenRequestPorts);
}

void RequestServer::lapRestmeter(Request& r)
{
    const QString word
        = replies::RestmeterPrefix.toString() + QString::number(r.a.Zusatznummer) + u';' + resultText(r.a.Name) + u';';
    writeResultAndReply(r, word.left(NetzAntwort::AntwortCapacity), 0, kLapThenRequestPorts);
}

void RequestServer::lapListenende(Request& r) { listEnd(r, kLapPort); }

} // namespace velocan
