#pragma once

#include "core/prompter.h"

#include <QList>
#include <QQueue>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace velocan::test {

// Answers every prompt from a script instead of a window and records what was asked. Without a
// scripted answer a notice is confirmed, a question is answered "Ja" and a standard box with
// "OK" answers Ok, with "Ja"/"Nein" Yes.
class ScriptedPrompter : public Prompter {
public:
    struct Prompt {
        enum class Kind { Notice, Question, Message };
        Kind kind = Kind::Notice;
        QString text;
        MsgType type = MsgType::Information;
        MsgButtons buttons = MsgButtons::Ok;
        QString caption; // a box's own caption, empty for the kind's
        MsgResult safe = MsgResult::Ok; // what Escape gives: the answer that keeps the data
        bool withoutDefault = false; // a question Return does not answer (confirmDeliberately)
        bool aside = false; // a notice that takes no keys (noticeAside)
    };

    // A scripted answer: a button, or the Escape key, which gives the question's safe answer.
    struct EscapeKey { };
    static constexpr EscapeKey Escape {};
    struct Answer {
        Answer(MsgResult button)
            : result(button)
        {
        }
        Answer(EscapeKey) { }
        std::optional<MsgResult> result; // none for Escape
    };

    using Prompter::captionedMessage;
    using Prompter::message;

    void notice(const QString& text) override
    {
        answerFor({ Prompt::Kind::Notice, text, MsgType::Information, MsgButtons::Ok, {}, MsgResult::Ok });
    }
    bool question(const QString& text, SafeAnswer safe) override
    {
        return answerFor({ Prompt::Kind::Question, text, MsgType::Confirmation, MsgButtons::YesNo, {}, resultOf(safe) })
            == MsgResult::Yes;
    }
    MsgResult message(const QString& text, MsgType type, MsgButtons buttons, MsgResult safe) override
    {
        return answerFor({ Prompt::Kind::Message, text, type, buttons, {}, safe });
    }
    MsgResult captionedMessage(
        const QString& text, MsgType type, const QString& caption, MsgButtons buttons, MsgResult safe) override
    {
        return answerFor({ Prompt::Kind::Message, text, type, buttons, caption, safe });
    }

    bool confirmDeliberately(const QString& text, SafeAnswer safe) override
    {
        return answerFor({ Prompt::Kind::Message, text, MsgType::Confirmation, MsgButtons::YesNo, {}, resultOf(safe),
                   true, false })
            == MsgResult::Yes;
    }
    void noticeAside(const QString& text) override
    {
        answerFor(
            { Prompt::Kind::Message, text, MsgType::Information, MsgButtons::Ok, {}, MsgResult::Ok, false, true });
    }

    // The next prompts are answered in this order (a question takes Yes, No or Escape).
    void script(std::initializer_list<Answer> answers)
    {
        for (const Answer& a : answers)
            m_answers.enqueue(a);
    }
    // Called for every prompt that has no scripted answer left (replaces the defaults).
    void setResponder(std::function<MsgResult(const Prompt&)> responder) { m_responder = std::move(responder); }
    // Called for every prompt before it is answered (a test's guard).
    void setObserver(std::function<void(const Prompt&)> observer) { m_observer = std::move(observer); }

    const QList<Prompt>& prompts() const { return m_prompts; }
    QStringList texts() const
    {
        QStringList t;
        for (const Prompt& p : m_prompts)
            t << p.text;
        return t;
    }
    // The texts of notices only (the program's own message window "Hinweis").
    QStringList notices() const
    {
        QStringList t;
        for (const Prompt& p : m_prompts)
            if (p.kind == Prompt::Kind::Notice)
                t << p.text;
        return t;
    }
    void clear() { m_prompts.clear(); }

private:
    MsgResult answerFor(const Prompt& prompt)
    {
        // A question whose safe answer is no button of its box would leave Escape undefined.
        Q_ASSERT(isAnswerOf(prompt.buttons, prompt.safe));
        m_prompts.append(prompt);
        if (m_observer)
            m_observer(prompt);
        if (!m_answers.isEmpty())
            return m_answers.dequeue().result.value_or(prompt.safe);
        if (m_responder)
            return m_responder(prompt);
        return prompt.buttons == MsgButtons::Ok ? MsgResult::Ok : MsgResult::Yes;
    }

    QList<Prompt> m_prompts;
    QQueue<Answer> m_answers;
    std::function<MsgResult(const Prompt&)> m_responder;
    std::function<void(const Prompt&)> m_observer;
};

} // namespace velocan::test
