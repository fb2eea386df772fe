#include "registration/club_renaming.h"

#include "core/event_document.h"
#include "core/event_lines.h"
#include "core/network/client_part.h"
#include "core/session.h"
#include "core/text_order.h"
#include "registration/participants/registration_rules.h"

#include <algorithm>

namespace velocan::clubrenaming {

namespace el = eventlines;

namespace {

    // The participant lines as [first, end), end the index of "[Ende]"; empty when damaged.
    std::pair<int, int> participantRange(const QStringList& lines)
    {
        const int header = el::findLine(lines, el::Teilnehmer, 1);
        const int end = header < 0 ? -1 : el::findLine(lines, el::Ende, header + 1);
        if (end < 0)
            return { 0, 0 };
        return { header + 1, end };
    }

    bool isBlankClub(const QString& club)
    {
        if (club.isEmpty())
            return true;
        return club.size() <= 4 && std::all_of(club.cbegin(), club.cend(), [](QChar c) { return c == u' '; });
    }

    constexpr int kClubField = 4;

} // namespace

QStringList Vereinsliste(const QStringList& wettkampfdatei, const QString& competition)
{
    QStringList entries;
    const auto [first, end] = participantRange(wettkampfdatei);
    for (int i = first; i < end; ++i) {
        const QString& line = wettkampfdatei.at(i);
        if (!competition.isEmpty() && el::field(line, el::FeldWettbewerb) != competition)
            continue;
        const QString club = el::field(line, kClubField);
        entries.append((isBlankClub(club) ? kNoClub : club) + u';' + line);
    }
    return entries;
}

QList<ClubCount> AlphabetischeSortierung(QStringList vereinsliste)
{
    // Spellings that differ only in case compare equal without regard to case; the exact spelling
    // decides between them, so that each spelling forms one run and one row.
    std::stable_sort(vereinsliste.begin(), vereinsliste.end(),
        [](const QString& a, const QString& b) { return textorder::less(el::field(a, 1), el::field(b, 1)); });
    QList<ClubCount> rows;
    for (const QString& entry : std::as_const(vereinsliste)) {
        const QString club = el::field(entry, 1);
        if (!rows.isEmpty() && rows.last().club == club)
            ++rows.last().count;
        else
            rows.append({ club, 1 });
    }
    return rows;
}

NetzAnfrage renameRequest(qint32 clientId, const QString& competition, const QString& oldName, const QString& newName)
{
    NetzAnfrage a;
    a.ClientID = clientId;
    a.Befehl = commands::RenameTeams.toString();
    a.Verein = oldName;
    a.Name = newName;
    a.Wettbewerb = competition;
    a.Bundesland = -1;
    return a;
}

QString checkNewName(const QString& newName)
{
    // The registration's rule for a club field: the request would carry '?' for a letter the
    // event file cannot keep, and the server would store it so.
    if (QString reason = registrationrules::checkFieldText(QStringLiteral("Vereinsname"), newName); !reason.isEmpty())
        return reason;
    if (newName.size() > kMaxClubLength)
        return QStringLiteral("Der Vereinsname darf höchstens %1 Zeichen lang sein.").arg(kMaxClubLength);
    return {};
}

QString adoptRename(Session& session)
{
    if (session.client().ClientID() <= 0)
        return {};
    const textfile::Status status = session.document().TeilnehmerLaden();
    return status.ok() ? QString() : status.message;
}

QString renamedMessage(int count)
{
    if (count == 1)
        return QStringLiteral("Es wurde 1 Eintrag umbenannt.");
    return QStringLiteral("Es wurden ") + QString::number(count) + QStringLiteral(" Einträge umbenannt.");
}

} // namespace velocan::clubrenaming
