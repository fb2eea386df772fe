#include "core/network/server_requests.h"
#include "core/network/server_requests_internal.h"

#include "core/event_document.h"
#include "core/event_lines.h"
#include "core/teilnehmerzeile.h"

namespace velocan {

using namespace serverrequests;

namespace {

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

} // namespace

// ---------------------------------------------------------------------------------------------
// Results, laps, lists, certificates, clubs and teams: port ServerPort::Requests

bool RequestServer::writeResult(Request& r)
{
    const qint32 n = r.a.Startnummer;
    // The lap-counting program waits for the reply to each of its requests and knows no refusal:
    // for a number that no participant has, nothing changes, but the file is saved and the reply
    // sent as for any other number.
    const bool lapCounting = r.in.port == ServerPort::LapCounting;
    if (!lapCounting && !checkStartnummer(r, n, "Startnummer"))
        return false;
    m_netzStartnummer = n;
    const QString result = resultText(r.a.Name);
    if (result.isEmpty()) {
        refuse(r, replies::ErrorCode5, QStringLiteral("the request carries no result"));
        return false;
    }
    if (!checkParticipants(r))
        return false;
    if (lapCounting && m_document.participantIndex(n) < 0) {
        r.outcome().reason = QStringLiteral("no participant has the start number %1: nothing changed").arg(n);
        r.batch.needsSave = true;
        return true;
    }
    const int index = findParticipant(r, n);
    if (index < 0)
        return false;
    m_document.replaceParticipant(
        index, withField(m_document.Wettkampfdatei().at(index), 8, result, &Teilnehmerzeile::Leistung));
    r.batch.needsSave = true;
    return true;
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
        const ErzwungeneEndzeit e = m_timingWindow->forceFinishTime(r.a.Startnummer, resultText(r.a.Name));
        if (e.art == ErzwungeneEndzeit::Art::Abgewiesen)
            return refuse(r, replies::ErrorCode7, e.text);
        if (e.art == ErzwungeneEndzeit::Art::Gespeichert) {
            // Kept only once the batch's save holds the line's result too (process). Every check
            // of writeResult has passed above, so the line is written as well.
            r.batch.forcedFinishes = true;
            r.a.Name = e.text + u';';
        }
    }
    if (!writeResult(r))
        return;
    NetzAntwort x = antwort(replies::Einzelergebnis, r.a.ClientID, r.a.Startnummer, -1);
    x.Zusatztext = withoutLineBreaks(r.a.Name).left(NetzAntwort::ZusatztextCapacity);
    reply(r, x, kResultPorts, true);
}

void RequestServer::listenende(Request& r) { listEnd(r, kRequestPort); }
void RequestServer::rundePlus(Request& r)
{
    if (!m_timingWindow || !m_timingWindow->ZeitmessungOffen())
        return;
    if (!checkStartnummer(r, r.a.Startnummer, "Startnummer"))
        return;
    const QString clock = m_timingWindow->clockText();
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

// ---------------------------------------------------------------------------------------------
// Port ServerPort::LapCounting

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
