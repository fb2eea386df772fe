#include "core/program_notices.h"

#include <QTimer>
#include <QVariant>

#include <utility>

namespace velocan {

ProgramNotices::ProgramNotices(Prompter& prompter)
    : m_prompter(prompter)
    , m_context(std::make_unique<QObject>())
{
}

ProgramNotices::~ProgramNotices() = default;

bool ProgramNotices::Question::open() const { return m_open && (m_inBox || m_owner); }

void ProgramNotices::Question::withdraw()
{
    if (!std::exchange(m_open, false))
        return;
    if (m_owner && m_withdraw)
        m_withdraw(m_id);
}

void ProgramNotices::claim(const QObject* owner, Sink sink, QuestionSink questions)
{
    release(owner);
    m_claims.push_back({ owner, std::move(sink), std::move(questions) });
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

std::shared_ptr<ProgramNotices::Question> ProgramNotices::ask(
    const QString& text, std::function<void(bool yes)> answered)
{
    auto question = std::make_shared<Question>();
    const std::weak_ptr<Question> weak = question;
    auto once = [weak, answered = std::move(answered)](bool yes) {
        const std::shared_ptr<Question> q = weak.lock();
        if (!q || !std::exchange(q->m_open, false))
            return;
        answered(yes);
    };
    const Claim* c = current();
    if (c && c->questions.ask) {
        question->m_owner = c->owner;
        question->m_withdraw = c->questions.withdraw;
        question->m_id = c->questions.ask(text, std::move(once));
        return question;
    }
    // A box opened inside the caller (a reply, a timer of the caller's) would run an event loop
    // of its own there: asked once the caller has returned. It comes on its own, while the user may
    // be typing for something else: no key answers it but its own (Return does not).
    question->m_inBox = true;
    QTimer::singleShot(0, m_context.get(), [this, weak, text, once = std::move(once)] {
        const std::shared_ptr<Question> q = weak.lock();
        if (!q || !q->m_open)
            return;
        once(m_prompter.confirmDeliberately(text, SafeAnswer::No));
    });
    return question;
}

void ProgramNotices::notice(const QString& text)
{
    if (const Claim* c = current()) {
        c->sink(text, false);
        return;
    }
    m_prompter.notice(text);
}

void ProgramNotices::noticeAside(const QString& text)
{
    if (const Claim* c = current()) {
        c->sink(text, false);
        return;
    }
    m_prompter.noticeAside(text);
}

} // namespace velocan
