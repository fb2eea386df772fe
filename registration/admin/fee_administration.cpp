/*
 * Works out and changes the start fees of an event held as a list of text lines. The feeadmin
 * functions read the participant section and the fee-correction section, group fees by club,
 * format and parse amounts, and edit the lines in place, returning an error text or an empty
 * string. FeeAdministration applies those edits to the session's document. On the serving station
 * it edits a copy, saves it and rolls memory back if saving fails. A workstation is refused club
 * corrections; it sends a participant's new fee to the server and reloads the saved file when the
 * reply comes. Each result reaches the caller through the done callback, where empty means
 * success.
 */
#include "registration/admin/fee_administration.h"

#include "core/event_document.h"
#include "core/event_lines.h"
#include "core/network/client_part.h"
#include "core/session.h"
#include "registration/club_renaming.h"

#include <QHash>
#include <QPointer>

namespace velocan {

namespace el = eventlines;

namespace feeadmin {

    // The same text as the club renaming's, so both name the group of entries without a club
    // alike.
    const QString kNoClub = clubrenaming::kNoClub;

    namespace {

        // The participant lines [first, end) of the event; empty when the section is missing.
        std::pair<int, int> participantRange(const QStringList& event)
        {
            const int header = el::findLine(event, el::Teilnehmer);
            if (header < 0)
                return { 0, 0 };
            int end = el::findLine(event, el::Ende, header + 1);
            if (end < 0)
                end = static_cast<int>(event.size());
            return { header + 1, end };
        }

        QString clubOf(const QString& entry) { return el::field(entry, 1); }

        // Drops everything up to the first semicolon. With none, indexOf gives -1 and the whole
        // entry is kept.
        QString withoutClub(const QString& entry) { return entry.mid(entry.indexOf(u';') + 1); }

    } // namespace

    QString listedClub(const QString& verein)
    {
        // As the club list of the club renaming lists it: empty or up to four blanks is no club.
        const bool blank = verein.size() <= 4 && verein.count(u' ') == verein.size();
        return blank ? kNoClub : verein;
    }

    QList<ClubRow> clubRows(const QStringList& event)
    {
        // clubOf and withoutClub split each entry into its club and its participant line.
        const QStringList entries = clubrenaming::Vereinsliste(event, QString());
        QHash<QString, ClubRow> byClub;
        for (const QString& entry : entries) {
            ClubRow& row = byClub[clubOf(entry)];
            // Counting comes before the plain-form check, so such an entry still counts as a
            // registration.
            ++row.count;
            const FeeText fee = FeeText::parse(Teilnehmerzeile::parse(withoutClub(entry)).Startgeld);
            // The older plain form tells nothing about a part payment: it is counted as nothing.
            if (fee.plain)
                continue;
            row.paidCents += fee.paidCents();
            row.openCents += fee.openCents;
        }
        QList<ClubRow> rows;
        // Rows follow AlphabetischeSortierung. value() gives a zeroed row for a club missing from
        // the hash.
        for (const clubrenaming::ClubCount& c : clubrenaming::AlphabetischeSortierung(entries)) {
            ClubRow row = byClub.value(c.club);
            row.club = c.club;
            // A stored correction replaces the summed paid and open amounts but not the count, and
            // marks the row.
            if (const std::optional<Correction> k = correction(event, c.club)) {
                row.paidCents = k->paidCents;
                row.openCents = k->openCents;
                row.corrected = true;
            }
            rows.append(row);
        }
        return rows;
    }

    QList<DetailRow> details(const QStringList& event, const QString& club)
    {
        QList<DetailRow> rows;
        const auto [first, end] = participantRange(event);
        for (int i = first; i < end; ++i) {
            const Teilnehmerzeile z = Teilnehmerzeile::parse(event.at(i));
            // The no-club group matches participants whose club field is empty.
            if (z.Verein != (club == kNoClub ? QString() : club))
                continue;
            const qint64 due = FeeText::parse(z.Startgeld).dueCents;
            // Participants are grouped by due amount in the order first seen: three at 1500 cents
            // and one at 2000 give {1500, 3} then {2000, 1}.
            auto it = std::find_if(rows.begin(), rows.end(), [due](const DetailRow& r) { return r.dueCents == due; });
            if (it == rows.end())
                rows.append({ due, 1 });
            else
                ++it->count;
        }
        return rows;
    }

    QList<ParticipantRow> participantRows(const QStringList& event)
    {
        QList<ParticipantRow> rows;
        const auto [first, end] = participantRange(event);
        for (int i = first; i < end; ++i) {
            const Teilnehmerzeile z = Teilnehmerzeile::parse(event.at(i));
            // The name column reads "Name, Vorname", and blank clubs appear as the no-club group.
            rows.append({ z.Startnummer, z.Name + QStringLiteral(", ") + z.Vorname, listedClub(z.Verein), z.Wettbewerb,
                FeeText::parse(z.Startgeld) });
        }
        return rows;
    }

    Sums clubSums(const QList<ClubRow>& rows)
    {
        Sums s;
        for (const ClubRow& r : rows) {
            s.registrations += r.count;
            s.paidCents += r.paidCents;
            s.openCents += r.openCents;
            // The total adds each row's totalCents().
            s.totalCents += r.totalCents();
        }
        return s;
    }

    Sums participantSums(const QList<ParticipantRow>& rows)
    {
        Sums s;
        for (const ParticipantRow& r : rows) {
            ++s.registrations;
            s.paidCents += std::max<qint64>(r.fee.paidCents(), 0);
            s.openCents += std::min<qint64>(r.fee.openCents, 0);
            s.totalCents += r.fee.dueCents;
        }
        return s;
    }

    std::optional<Correction> correction(const QStringList& event, const QString& club)
    {
        // A missing or unreadable correction section means no club has a correction.
        const el::Section s = el::readingSection(event, el::Startgeldkorrektur);
        if (!s.valid())
            return std::nullopt;
        // The first line whose first field is the club wins. Fields 2, 3 and 4 hold total, open
        // and paid, the same order correctionLine writes.
        for (int i = s.begin; i < s.end; ++i) {
            const QString& line = event.at(i);
            if (el::field(line, 1) != club)
                continue;
            Correction c;
            c.club = club;
            c.totalCents = money::parseOrZero(el::field(line, 2));
            c.openCents = money::parseOrZero(el::field(line, 3));
            c.paidCents = money::parseOrZero(el::field(line, 4));
            return c;
        }
        return std::nullopt;
    }

    QString shortAmount(qint64 cents)
    {
        const qint64 magnitude = cents < 0 ? -cents : cents;
        // Writes the whole units, then the cents only when they are not zero, dropping a trailing
        // zero: 1250 gives "12,5", 300 gives "3", and -5 gives "-0,05".
        QString text = QString::number(magnitude / 100);
        if (magnitude % 100 != 0) {
            QString fraction = QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
            if (fraction.endsWith(u'0'))
                fraction.chop(1);
            text += u',' + fraction;
        }
        return (cents < 0 ? QStringLiteral("-") : QString()) + text;
    }

    QString correctionLine(const Correction& c)
    {
        return el::joinFields(
            { c.club, shortAmount(c.totalCents), shortAmount(c.openCents), shortAmount(c.paidCents) });
    }

    QString groupedAmount(qint64 cents)
    {
        const qint64 magnitude = cents < 0 ? -cents : cents;
        QString whole = QString::number(magnitude / 100);
        // A dot goes in every three digits from the right, and the cents always show two digits:
        // 123456789 cents give "1.234.567,89".
        for (qsizetype at = whole.size() - 3; at > 0; at -= 3)
            whole.insert(at, u'.');
        return (cents < 0 ? QStringLiteral("-") : QString()) + whole + u','
            + QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
    }

    std::optional<qint64> readAmount(const QString& text)
    {
        QString plain = text;
        // Dots count as thousands separators and are removed before parsing, so "1.234,50" is
        // parsed as "1234,50". A blank field reads as zero, and a text that money::parse rejects
        // gives none.
        plain.remove(u'.');
        plain = plain.trimmed();
        if (plain.isEmpty())
            return 0;
        return money::parse(plain);
    }

    QString storeCorrection(QStringList& event, const Correction& c)
    {
        // A club name that checkName rejects is refused before anything changes.
        const QString reason = el::checkName(c.club);
        if (!reason.isEmpty())
            return reason;
        const el::Section s = el::section(event, el::Startgeldkorrektur);
        // An invalid correction section leaves the event untouched.
        if (!s.valid())
            return el::damagedSectionMessage(el::Startgeldkorrektur);
        // The club's line keeps its place; a club corrected for the first time goes to the end.
        int at = s.end;
        for (int i = s.end - 1; i >= s.begin; --i) {
            if (el::field(event.at(i), 1) == c.club) {
                event.removeAt(i);
                at = i;
            }
        }
        event.insert(at, correctionLine(c));
        return {};
    }

    QString storeParticipantFee(QStringList& event, const QString& startnummer, qint64 totalCents, qint64 openCents)
    {
        const auto [first, end] = participantRange(event);
        for (int i = first; i < end; ++i) {
            QString line = event.at(i);
            // Lines are matched by their start-number text, not by a converted number.
            if (el::startNumberText(line) != startnummer)
                continue;
            // A failed replacement leaves the event as it was, since only the local copy of the
            // line was changed.
            if (!el::replaceField(line, el::FeldStartgeld, feetext::forAdministration(totalCents, openCents)))
                return QStringLiteral(
                    "Die Zeile des Teilnehmers %1 ist beschädigt; das Startgeld wurde nicht geändert.")
                    .arg(startnummer);
            event[i] = line;
            const QString club = listedClub(Teilnehmerzeile::parse(line).Verein);
            // A new participant fee drops the club's correction line, so the club's sums come from
            // the participants' fee texts again. Only the first such line goes, and the break
            // stops the loop before removeAt shifts it.
            const el::Section s = el::section(event, el::Startgeldkorrektur);
            for (int k = s.begin; s.valid() && k < s.end; ++k) {
                if (el::field(event.at(k), 1) == club) {
                    event.removeAt(k);
                    break;
                }
            }
            return {};
        }
        // Reached when no participant line carries the number.
        return QStringLiteral("Der Teilnehmer mit der Startnummer %1 ist nicht mehr gemeldet.").arg(startnummer);
    }

    NetzAnfrage feeRequest(qint32 clientId, const Teilnehmerzeile& z, const QString& startgeld)
    {
        NetzAnfrage a;
        a.ClientID = clientId;
        a.Befehl = commands::Korrektur1.toString();
        a.Startnummer = z.Startnummer.toInt();
        // The extra number is set to the start number itself.
        a.Zusatznummer = a.Startnummer;
        a.Vorname = z.Vorname;
        a.Name = z.Name;
        a.Verein = z.Verein;
        // An empty year of birth is sent as "-1". The certificate and pass flags become 1 only for
        // the text "1", and a Bundesland that is not a number becomes -1.
        a.Geburtsjahr = z.Geburtsjahr.isEmpty() ? QStringLiteral("-1") : z.Geburtsjahr;
        a.Altersklasse = z.Altersklasse;
        a.Wettbewerb = z.Wettbewerb;
        a.Urkunde = z.Urkunde == u"1" ? 1 : 0;
        a.Startgeld = startgeld;
        a.Sonderwertungen = z.Sonderwertungen;
        a.PLZ = z.PLZ;
        a.Ort = z.Ort;
        a.Strasse = z.Strasse;
        bool ok = false;
        const int land = z.Bundesland.toInt(&ok);
        a.Bundesland = ok ? land : -1;
        a.LKZ = z.LKZ;
        a.Handynummer = z.Handynummer;
        a.Startpassinhaber = z.Startpassinhaber == u"1" ? 1 : 0;
        a.Teilnehmerstatus = z.Teilnehmerstatus.toInt();
        return a;
    }

} // namespace feeadmin

// The event is bound when the object is made, so applyLocally can refuse once another event has
// been opened.
FeeAdministration::FeeAdministration(Session& session, QObject* parent)
    : QObject(parent)
    , m_session(session)
    , m_event(EventBinding::current(session.document()))
{
}

// A client ID above zero marks a workstation.
bool FeeAdministration::isWorkstation() const { return m_session.client().ClientID() > 0; }

QString FeeAdministration::TeilnehmerLaden()
{
    // A workstation reads what the server has saved; the serving station's memory is the event.
    if (isWorkstation()) {
        // On failure m_lines keeps its previous content.
        const textfile::Status status = m_session.document().TeilnehmerLaden();
        if (!status)
            return status.message;
    }
    // m_lines is a copy taken after any reload.
    m_lines = m_session.document().Wettkampfdatei();
    return {};
}

QString FeeAdministration::applyLocally(const std::function<QString(QStringList&)>& edit)
{
    EventDocument& document = m_session.document();
    // Left open while another event was opened: nothing goes into that one.
    if (!m_event.stillOpen(document))
        return m_event.refusal() + QStringLiteral("\nEs wurde nichts gespeichert.");
    // The edit works on a copy, and an edit that refuses returns before the document is touched.
    const QStringList before = document.Wettkampfdatei();
    QStringList changed = before;
    const QString reason = edit(changed);
    if (!reason.isEmpty())
        return reason;
    // The new lines go into the document first and are then saved. If saving fails, the lines
    // taken before are put back together with the current Staffelliste.
    document.replaceDefinition(changed);
    const textfile::Status saved = document.TeilnehmerSpeichern();
    if (!saved) {
        // Memory goes back to what the file holds, so a later save cannot write a change reported as failed.
        document.restoreLines(before, document.Staffelliste());
        m_lines = before;
        return saved.message;
    }
    m_lines = document.Wettkampfdatei();
    return {};
}

void FeeAdministration::storeCorrection(const feeadmin::Correction& c, Done done)
{
    if (isWorkstation()) {
        // The protocol has no request for a club's correction line; writing the file here would be
        // undone by the server's next save.
        done(QStringLiteral("Die Startgeldkorrektur eines Vereins kann nur am Server des Netzwerkes erfolgen."));
        return;
    }
    // Refreshes m_lines from the serving station's memory before the change.
    const QString error = TeilnehmerLaden();
    // The lambda runs inside applyLocally before this call returns.
    done(error.isEmpty() ? applyLocally([&c](QStringList& e) { return feeadmin::storeCorrection(e, c); }) : error);
}

void FeeAdministration::storeParticipantFee(const QString& startnummer, qint64 totalCents, qint64 openCents, Done done)
{
    // Reloading first makes a workstation look the participant up in what the server has saved.
    const QString error = TeilnehmerLaden();
    if (!error.isEmpty()) {
        done(error);
        return;
    }
    if (!isWorkstation()) {
        done(applyLocally(
            [&](QStringList& e) { return feeadmin::storeParticipantFee(e, startnummer, totalCents, openCents); }));
        return;
    }

    const int index = m_session.document().participantIndex(startnummer.toInt());
    // -1 means no participant line has that start number.
    if (index < 0) {
        done(QStringLiteral("Der Teilnehmer mit der Startnummer %1 ist nicht mehr gemeldet.").arg(startnummer));
        return;
    }
    const QString fee = feetext::forAdministration(totalCents, openCents);
    // A fee text longer than FeeTextFieldWidth is refused before sending, and nothing changes.
    if (fee.size() > FeeTextFieldWidth) {
        done(
            QStringLiteral("Das Startgeld \"%1\" ist für die Übertragung an den Server zu lang (höchstens %2 Zeichen).")
                .arg(fee, QString::number(FeeTextFieldWidth)));
        return;
    }
    const Teilnehmerzeile line = Teilnehmerzeile::parse(m_session.document().Wettkampfdatei().at(index));
    SentRequest request(feeadmin::feeRequest(m_session.client().ClientID(), line, fee));
    // The task text names the participant for the messages built from the outcome.
    request.task = QStringLiteral("die Änderung des Startgelds von %1 (Startnummer %2)")
                       .arg((line.Vorname + u' ' + line.Name).trimmed(), startnummer);
    // done is captured by copy because the callback runs after this method has returned. The reply
    // is awaited for at most m_replyTimeoutMs.
    m_session.client().sendAndAwait(
        std::move(request), m_replyTimeoutMs, this, [this, done](const ReplyOutcome& outcome) {
            switch (outcome.kind) {
            case ReplyOutcome::Kind::Stored:
                // After a stored reply the file is reloaded, and its status becomes the result,
                // which is empty when the reload worked.
                done(TeilnehmerLaden());
                return;
            case ReplyOutcome::Kind::Refused:
                // The reload refreshes the document and m_lines. Its own result is dropped, so the
                // refusal is reported either way.
                TeilnehmerLaden();
                done(outcome.reason);
                return;
            case ReplyOutcome::Kind::Unanswered:
            case ReplyOutcome::Kind::NotSent:
                // Not "nothing changed": the server may still store it; its late reply says so.
                done(replyoutcome::message(outcome));
                return;
            case ReplyOutcome::Kind::Late:
                // The time-out was told already: now what the server did.
                TeilnehmerLaden();
                // done was already called with the time-out, so this outcome goes out as the
                // lateReply signal.
                emit lateReply(replyoutcome::message(outcome));
                return;
            }
        });
}

} // namespace velocan
