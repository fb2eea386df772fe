/*
 * Applies the participant requests of the request port to the event document: registration with
 * start-number assignment, deletion, and corrections in place or to a new number. Each handler
 * runs its checks in turn (start number range, a readable participant section, the
 * participant-line fields), and the first that fails refuses and ends it. Only then does the
 * handler change the document, mark the batch for saving and queue a change-reporting reply for
 * the request and lap-counting ports. Registration lets assignNumber pick the number and advance
 * the counters in the definition lines before the competition and age class are checked.
 */
#include "core/network/server_requests.h"
#include "core/network/server_requests_internal.h"

#include "core/competition_block.h"
#include "core/event_document.h"
#include "core/event_header.h"
#include "core/event_lines.h"
#include "core/number_ranges.h"
#include "core/teilnehmerzeile.h"

#include <algorithm>

namespace velocan {

using namespace serverrequests;

namespace {

    // The participant line built from a request, every text field cleaned by Teilnehmerzeile.
    Teilnehmerzeile lineFromRequest(const NetzAnfrage& a, qint32 startnummer)
    {
        Teilnehmerzeile z;
        z.Startnummer = QString::number(startnummer);
        z.Vorname = a.Vorname;
        z.Name = a.Name;
        z.Verein = a.Verein;
        // A birth year of "-1" is written as an empty field; any other text goes in as given.
        z.Geburtsjahr = a.Geburtsjahr == u"-1" ? QString() : a.Geburtsjahr;
        z.Wettbewerb = a.Wettbewerb;
        z.Altersklasse = a.Altersklasse;
        z.Sonderwertungen = a.Sonderwertungen;
        // Only 1 counts as yes; any other number writes "0".
        z.Urkunde = a.Urkunde == 1 ? QStringLiteral("1") : QStringLiteral("0");
        z.Startgeld = a.Startgeld;
        z.LKZ = a.LKZ;
        // The numbers are written in decimal; the handlers that build lines have passed
        // checkLineFields on these two fields first.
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

    // A line is a team only when its Name equals kRelayEntryName exactly; only then are runner
    // lines inserted, moved or deleted with it.
    bool isRelay(const QString& name) { return name == kRelayEntryName; }

} // namespace

// ---------------------------------------------------------------------------------------------
// Participants: registration with number assignment, deletion and corrections

void RequestServer::hinzufuegen(Request& r)
{
    const qint32 requested = r.a.Startnummer;
    // -1 asks for the event's automatic numbering and -2 for the competition's number range; both
    // skip the range check that any typed number must pass.
    if (requested != -1 && requested != -2 && !checkStartnummer(r, requested, "Startnummer"))
        return;
    if (!checkParticipants(r) || !checkLineFields(r))
        return;

    // The number counters move before the class check; a refused registration leaves them
    // advanced, and they reach the file with the next save.
    bool exhausted = false;
    const std::optional<qint32> n = assignNumber(r, &exhausted);
    // An exhausted range switches automatic numbering off in both places and saves that. The
    // ErrorCode8 reply is marked as reporting a change, so if the save fails it is refused like
    // any other change.
    if (exhausted) {
        switchOffAutomaticNumbers();
        r.batch.needsSave = true;
        r.outcome().disposition = Disposition::Refused;
        r.outcome().reason = QStringLiteral("the number range of the competition is used up");
        reply(r, antwort(replies::ErrorCode8, r.a.ClientID), kRequestPort, true);
        return;
    }
    // Every other refusal of assignNumber has already answered the sender.
    if (!n)
        return;
    // The network start number is the assigned one even when the class check or the insertion
    // below refuses.
    m_netzStartnummer = *n;

    const Teilnehmerzeile z = lineFromRequest(r.a, *n);
    const std::optional<CompetitionBlock> competition
        = competitionblocks::find(m_document.Wettkampfdatei(), z.Wettbewerb);
    // A competition block that cannot be found counts as not admitting the class.
    if (!competition || !competition->admittedClasses.contains(z.Altersklasse)) {
        refuse(r, antwort(replies::ErrorCode1, r.a.ClientID),
            QStringLiteral("the age class is not admitted in the competition"));
        return;
    }

    m_netzZeile = z.toLine();
    const InsertResult inserted
        = m_document.Einfuegen(m_netzZeile, *n, isRelay(z.Name) ? r.a.listentextLines() : QStringList());
    m_netzStatus = inserted.NetzStatus;
    // The reply word is the insertion's status, and its start number is the one requested (-1 or
    // -2 for automatic numbers), not the one assigned; Anzahl is the participant count after the
    // insertion.
    NetzAntwort x = antwort(inserted.NetzStatus, r.a.ClientID, requested);
    x.Anzahl = inserted.TeilnehmerAnzahl;
    // Any status but kReceived means the number was taken; the refusal reaches only the sender.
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
        // A missing numbering line leaves ok false, so it is refused like an unreadable number.
        const qint32 next = at < 0 ? 0 : el::field(lines.at(at), 2).toInt(&ok);
        if (!ok) {
            refuse(r, replies::ErrorCode5, QStringLiteral("the automatic numbering line holds no next number"));
            return std::nullopt;
        }
        // "True;0" assigns 1, because of kMinStartnummer, and the line is rewritten as "True;2".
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
        // Number ranges need their section present with at least one line.
        if (!ranges.valid() || ranges.isEmpty()) {
            refuse(r, replies::ErrorCode5, el::damagedSectionMessage(el::Nummernkreise));
            return std::nullopt;
        }
        const std::optional<nummernkreise::Nummernkreiszeile> row = nummernkreise::zeile(lines, competition);
        if (!row) {
            refuse(r, replies::ErrorCode6, QStringLiteral("the competition has no number range"));
            return std::nullopt;
        }
        // With a range of 100 to 199 and next number 200 the range is used up. Nothing is refused
        // here: the caller switches numbering off and answers.
        if (row->naechste > row->bis) {
            *rangesExhausted = true;
            return std::nullopt;
        }
        // Range 100 to 199 with next 50 assigns 100 and stores 101 as next; next 150 assigns 150
        // and stores 151.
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
    // With range 100 to 199 and next 120, a typed 150 stores 151; a typed 110 leaves 120.
    if (rangesOn && ranges.valid()) {
        const std::optional<nummernkreise::Nummernkreiszeile> row = nummernkreise::zeile(lines, competition);
        if (row && row->enthaelt(n) && row->naechste <= n)
            m_document.replaceDefinitionLine(row->index, nummernkreise::mitNaechster(lines.at(row->index), n + 1));
    }
    // Whether the typed number is taken is decided by Einfuegen, not here.
    return n;
}

void RequestServer::switchOffAutomaticNumbers()
{
    const QStringList& lines = m_document.Wettkampfdatei();
    // "True;17" becomes "False;17": the stored next number stays.
    if (const int at = eventheader::lineIndex(lines, 8); at >= 0) {
        const QString& line = lines.at(at);
        const qsizetype semi = line.indexOf(u';');
        // A line without ';' becomes just "False".
        m_document.replaceDefinitionLine(at, QStringLiteral("False") + (semi < 0 ? QString() : line.mid(semi)));
    }
    // Only the section's first line is replaced; the range rows and their next numbers stay.
    if (const el::Section ranges = el::section(lines, el::Nummernkreise); ranges.valid() && !ranges.isEmpty())
        m_document.replaceDefinitionLine(ranges.begin, QStringLiteral("False"));
}

int RequestServer::participantToChange(Request& r, LineFields lineFields)
{
    const qint32 n = r.a.Startnummer;
    if (!checkStartnummer(r, n, "Startnummer") || !checkParticipants(r)
        || (lineFields == LineFields::Check && !checkLineFields(r)))
        return -1;
    // A start number that no participant has yields -1; the network start number then stays as it
    // was.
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
    // The stored line's field 3 is read before removal, so a team's runners go even when the
    // request's Name differs.
    const bool relay = isRelay(r.a.Name) || isRelay(el::field(m_document.Wettkampfdatei().at(index), 3));
    m_document.removeParticipant(index);
    if (relay)
        m_document.StaffelTNLoeschen(n);
    r.batch.needsSave = true;

    // The reply word tells the registration windows where the removed line stood.
    const QStringList& lines = m_document.Wettkampfdatei();
    // After the removal `index` points at the line that followed. For the only participant, the
    // header is at index-1 and "[Ende]" at index, which gives AlleGeloescht.
    const bool wasFirst = lines.at(index - 1) == el::Teilnehmer;
    const bool wasLast = lines.at(index) == el::Ende;
    NetzAntwort x = antwort(wasFirst ? (wasLast ? replies::AlleGeloescht : replies::ErsterGeloescht)
                                     : (wasLast ? replies::LetzterGeloescht : replies::Geloescht),
        r.a.ClientID, n);
    x.Anzahl = participantCount();
    // Each send is followed by the kCorrectionPause of 200 ms.
    reply(r, x, kRequestThenLapPorts, true, kCorrectionPause);
}

void RequestServer::korrektur(Request& r)
{
    const int index = participantToChange(r, LineFields::Check);
    if (index < 0)
        return;
    const qint32 n = r.a.Startnummer;
    // The old line is parsed before it is replaced so its result and certificate count carry over.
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

    // Korrektur1 answers Korrigiert1; any other command routed here answers Korrigiert3.
    // Zusatznummer is echoed as the second number.
    const QStringView word = r.a.Befehl == commands::Korrektur1 ? replies::Korrigiert1 : replies::Korrigiert3;
    reply(r, antwort(word, r.a.ClientID, n, r.a.Zusatznummer), kRequestThenLapPorts, true, kCorrectionPause);
}

void RequestServer::korrektur2(Request& r)
{
    const qint32 n = r.a.Startnummer;
    // Zusatznummer carries the participant's current number and Startnummer the number it moves
    // to.
    const qint32 oldNumber = r.a.Zusatznummer;
    if (!checkStartnummer(r, n, "Startnummer") || !checkStartnummer(r, oldNumber, "Zusatznummer")
        || !checkParticipants(r) || !checkLineFields(r))
        return;
    const int oldIndex = findParticipant(r, oldNumber);
    if (oldIndex < 0)
        return;
    // The new number becomes the network start number even when it is refused as taken below.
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
            // The ';' in the prefix keeps team 12 from taking the runners of team 123.
            const QString prefix = QString::number(oldNumber) + u';';
            for (const QString& line : m_document.Staffelliste()) {
                if (line.startsWith(prefix))
                    runners.append(line);
            }
        }
    }
    // The old line and its runners go before the insertion, so a correction that keeps its number
    // does not meet itself as taken.
    m_document.removeParticipant(oldIndex);
    if (isRelay(old.Name))
        m_document.StaffelTNLoeschen(oldNumber);
    // Einfuegen's status is kept for NetzStatus only; the reply word stays Korrigiert2.
    m_netzStatus = m_document.Einfuegen(m_netzZeile, n, runners).NetzStatus;
    r.batch.needsSave = true;
    reply(r, x, kRequestThenLapPorts, true, kCorrectionPause);
}

} // namespace velocan
