/*
 * Passes only "Zieleinlauf;" replies that differ from the last key taken, then formats them as
 * queue lines.
 */
#include "core/network/finish_messages.h"

namespace velocan {

std::optional<QString> FinishMessages::take(const NetzAntwort& reply)
{
    if (!reply.Antwort.startsWith(replies::Zieleinlauf))
        return std::nullopt;
    const QString text = reply.Antwort.mid(replies::Zieleinlauf.size());
    Key key { reply.Startnummer, reply.Anzahl, text };
    if (key == m_last)
        return std::nullopt;
    m_last = std::move(key);
    // Anzahl 5 over Nummer2 4 gives "E"; Anzahl 2 over 4 gives "2".
    const QString split = reply.Anzahl > reply.Nummer2 ? QStringLiteral("E") : QString::number(reply.Anzahl);
    return QString::number(reply.Startnummer) + u';' + split + u';' + text;
}

} // namespace velocan
