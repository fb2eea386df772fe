#pragma once

#include "core/prompter.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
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

    explicit ProgramNotices(Prompter& prompter)
        : m_prompter(prompter)
    {
    }

    // `owner` shows what the program says on its own until it releases the claim or is gone; the
    // newest claim that lives takes the texts.
    void claim(const QObject* owner, Sink sink);
    void release(const QObject* owner);
    bool claimed() const;

    // Tells `text` in the claiming window, or in a box of this kind (with this caption when one
    // is given).
    void tell(const QString& text, MsgType type, const QString& caption = QString());
    // The program's own "Hinweis" box when nobody claims the text.
    void notice(const QString& text);

private:
    struct Claim {
        QPointer<const QObject> owner;
        Sink sink;
    };
    const Claim* current() const;

    Prompter& m_prompter;
    std::vector<Claim> m_claims;
};

} // namespace velocan
