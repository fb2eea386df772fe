#pragma once

#include "core/prompter.h"

#include <QList>
#include <QQueue>
#include <QString>
#include <QStringList>

#include <functional>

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
    };

    void notice(const QString& text) override
    {
        answerFor({ Prompt::Kind::Notice, text, MsgType::Information, MsgButtons::Ok, {} });
    }
    bool question(const QString& text) override
    {
        return answerFor({ Prompt::Kind::Question, text, MsgType::Confirmation, MsgButtons::YesNo, {} })
            == MsgResult::Yes;
    }
    MsgResult message(const QString& text, MsgType type, MsgButtons buttons = MsgButtons::Ok) override
    {
        return answerFor({ Prompt::Kind::Message, text, type, buttons, {} });
    }
    MsgResult captionedMessage(
        const QString& text, MsgType type, const QString& caption, MsgButtons buttons = MsgButtons::Ok) override
    {
        return answerFor({ Prompt::Kind::Message, text, type, buttons, caption });
    }

    // The next prompts are answered in this order (a question takes Yes or No).
    void script(std::initializer_list<MsgResult> answers)
    {
        for (MsgResult a : answers)
            m_answers.enqueue(a);
    }
    // Called for every prompt that has no scripted answer left (replaces the defaults).
    void setResponder(std::function<MsgResult(const Prompt&)> responder) { m_responder = std::move(responder); }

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
        m_prompts.append(prompt);
        if (!m_answers.isEmpty())
            return m_answers.dequeue();
        if (m_responder)
            return m_responder(prompt);
        return prompt.buttons == MsgButtons::Ok ? MsgResult::Ok : MsgResult::Yes;
    }

    QList<Prompt> m_prompts;
    QQueue<MsgResult> m_answers;
    std::function<MsgResult(const Prompt&)> m_responder;
};

} // namespace velocan::test
