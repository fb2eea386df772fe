#include "core/program_notices.h"

#include <QVariant>

#include <utility>

namespace velocan {

void ProgramNotices::claim(const QObject* owner, Sink sink)
{
    release(owner);
    m_claims.push_back({ owner, std::move(sink) });
}

void ProgramNotices::release(const QObject* owner)
{
    std::erase_if(m_claims, [owner](const Claim& c) { return !c.owner || c.owner == owner; });
}

const ProgramNotices::Claim* ProgramNotices::current() const
{
    // A window claims while it is shown: one closed and not yet gone shows nothing to anyone.
    for (auto it = m_claims.rbegin(); it != m_claims.rend(); ++it) {
        if (!it->owner)
            continue;
        // A window's "visible" property (an owner without one counts as shown).
        const QVariant shown = it->owner->property("visible");
        if (!shown.isValid() || shown.toBool())
            return &*it;
    }
    return nullptr;
}

bool ProgramNotices::claimed() const { return current() != nullptr; }

void ProgramNotices::tell(const QString& text, MsgType type, const QString& caption)
{
    if (const Claim* c = current()) {
        c->sink(text, type == MsgType::Warning || type == MsgType::Error);
        return;
    }
    if (caption.isEmpty())
        m_prompter.message(text, type);
    else
        m_prompter.captionedMessage(text, type, caption);
}

void ProgramNotices::notice(const QString& text)
{
    if (const Claim* c = current()) {
        c->sink(text, false);
        return;
    }
    m_prompter.notice(text);
}

} // namespace velocan
