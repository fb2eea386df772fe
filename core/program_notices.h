#pragma once

#include "core/prompter.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace velocan {

// What the program says on its own initiative (a late or missing reply of a window already
// closed, the lost connection to the server, a save the server refused), as opposed to what
// answers a user's command. While a window takes times or numbers, a box would take the keys
// the timekeeper types at the line: such a window claims these texts and shows them in its own
// notices, where they stay until read. Without a claim they open a box as before.
class ProgramNotices {
public:
    // How a claiming window shows a text; `warning`: with the warning beep.
    using Sink = std::function<void(const QString& text, bool warning)>;
    // How a claiming window asks a question in its notices while it goes on taking input: the id
    // it gives the question, and how it takes one back.
    struct QuestionSink {
        std::function<int(const QString& text, std::function<void(bool yes)> answered)> ask;
        std::function<void(int id)> withdraw;
    };

    // A question the program asks on its own. Its safe answer ("Nein") holds until it is
    // answered; it stays open until then, or until the window that shows it is gone (then it has
    // no answer and the asker may ask again) or the asker withdraws it.
    class Question {
    public:
        bool open() const;
        // Takes the question back: its subject changed or went. No answer comes.
        void withdraw();

    private:
        friend class ProgramNotices;
        bool m_open = true;
        bool m_inBox = false;
        QPointer<const QObject> m_owner;
        int m_id = 0;
        std::function<void(int)> m_withdraw;
    };

    explicit ProgramNotices(Prompter& prompter);
    ~ProgramNotices();
    ProgramNotices(const ProgramNotices&) = delete;
    ProgramNotices& operator=(const ProgramNotices&) = delete;

    // `owner` shows what the program says on its own until it releases the claim or is gone; the
    // newest claim that lives takes the texts (and the questions, when it shows them).
    void claim(const QObject* owner, Sink sink, QuestionSink questions = {});
    void release(const QObject* owner);
    bool claimed() const;

    // Tells `text` in the claiming window, or in a box of this kind (with this caption when one
    // is given).
    void tell(const QString& text, MsgType type, const QString& caption = QString());
    // The program's own "Hinweis" box when nobody claims the text.
    void notice(const QString& text);
    // A statement that must not take the next key (what the program does with kept values after a
    // start or a log-on): without a claim, a notice that stands beside the window with the keyboard
    // without taking it (Prompter::noticeAside).
    void noticeAside(const QString& text);
    // Asks in the claiming window's notices, or, when none shows questions, in a box from the
    // event loop (never inside the caller) that has no default button: a Return typed for
    // something else does not answer it; Escape answers "Nein". `answered` comes once, while the
    // question is open.
    std::shared_ptr<Question> ask(const QString& text, std::function<void(bool yes)> answered);

private:
    struct Claim {
        QPointer<const QObject> owner;
        Sink sink;
        QuestionSink questions;
    };
    const Claim* current() const;

    Prompter& m_prompter;
    std::vector<Claim> m_claims;
    std::unique_ptr<QObject> m_context; // the boxes asked from the event loop go with the notices
};

} // namespace velocan
