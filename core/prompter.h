#pragma once

#include <QString>

namespace velocan {

// Kinds, buttons and answers of a standard message box.
enum class MsgType { Information, Error, Warning, Confirmation };
enum class MsgButtons { Ok, YesNo, YesNoCancel };
enum class MsgResult { Ok, Yes, No, Cancel };

// The answer of a yes/no question that keeps the user's data: what Escape, closing the box and
// Enter give. "Möchten Sie … wirklich löschen?" keeps the data with No; a question whose "Nein"
// throws something away keeps it with Yes.
enum class SafeAnswer { Yes, No };

// Whether `answer` is one of the buttons (a question's safe answer must be one).
constexpr bool isAnswerOf(MsgButtons buttons, MsgResult answer)
{
    switch (buttons) {
    case MsgButtons::Ok:
        return answer == MsgResult::Ok;
    case MsgButtons::YesNo:
        return answer == MsgResult::Yes || answer == MsgResult::No;
    case MsgButtons::YesNoCancel:
        return answer == MsgResult::Yes || answer == MsgResult::No || answer == MsgResult::Cancel;
    }
    return false;
}

constexpr MsgResult resultOf(SafeAnswer safe) { return safe == SafeAnswer::Yes ? MsgResult::Yes : MsgResult::No; }

// How logic and windows put a notice or a question to the user. The program shows them in its
// message windows; tests answer them from a script. Texts may write a line break as "\n\r".
//
// Every question names the answer that keeps the user's data (`SafeAnswer`, or the safe `MsgResult`
// of a box with "Ja"/"Nein"/"Abbrechen"): it is the box's escape and default button, so that
// Escape, closing the box or a hasty Enter never throw anything away. A box with only "OK" is asked
// without one.
class Prompter {
public:
    virtual ~Prompter() = default;

    // The program's own message window "Hinweis" with "OK" (the text may carry simple HTML).
    virtual void notice(const QString& text) = 0;
    // The program's own message window "Achtung" with "Ja" and "Nein"; true for "Ja".
    virtual bool question(const QString& text, SafeAnswer safe) = 0;
    // A standard message box of the given kind; returns the button pressed, `safe` for Escape or
    // closing it. `safe` must be one of `buttons`.
    virtual MsgResult message(const QString& text, MsgType type, MsgButtons buttons, MsgResult safe) = 0;

    // A standard message box with a caption of its own ("Eingabefehler", "ACHTUNG !") instead of the
    // kind's; a prompter without windows treats it as the plain message.
    virtual MsgResult captionedMessage(
        const QString& text, MsgType type, const QString& caption, MsgButtons buttons, MsgResult safe)
    {
        Q_UNUSED(caption);
        return message(text, type, buttons, safe);
    }

    // A standard box with only "OK".
    MsgResult message(const QString& text, MsgType type) { return message(text, type, MsgButtons::Ok, MsgResult::Ok); }
    MsgResult captionedMessage(const QString& text, MsgType type, const QString& caption)
    {
        return captionedMessage(text, type, caption, MsgButtons::Ok, MsgResult::Ok);
    }

    // Shorthands for the standard box.
    void information(const QString& text) { message(text, MsgType::Information); }
    void error(const QString& text) { message(text, MsgType::Error); }
    // A standard box "Bestätigen" with "Ja" and "Nein"; true for "Ja".
    bool confirm(const QString& text, SafeAnswer safe)
    {
        return message(text, MsgType::Confirmation, MsgButtons::YesNo, resultOf(safe)) == MsgResult::Yes;
    }

    // A question that no key typed for something else answers (one that comes on its own after a
    // start or a log-on, while a timekeeper may type blind): the box "Bestätigen" with "Ja" and
    // "Nein" has no default button, so that Return answers nothing; Escape and closing it give
    // `safe`, a click or the buttons' letters answer. True for "Ja".
    virtual bool confirmDeliberately(const QString& text, SafeAnswer safe) { return confirm(text, safe); }
    // A notice that takes no keys: it stands beside the window that has the keyboard, without
    // taking it, until it is closed; what is typed goes on there.
    virtual void noticeAside(const QString& text) { information(text); }
};

} // namespace velocan
