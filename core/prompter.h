#pragma once

#include <QString>

namespace velocan {

// Kinds, buttons and answers of a standard message box.
enum class MsgType { Information, Error, Warning, Confirmation };
enum class MsgButtons { Ok, YesNo, YesNoCancel };
enum class MsgResult { Ok, Yes, No, Cancel };

// How logic and windows put a notice or a question to the user. The program shows them in its
// message windows; tests answer them from a script. Texts may write a line break as "\n\r".
class Prompter {
public:
    virtual ~Prompter() = default;

    // The program's own message window "Hinweis" with "OK" (the text may carry simple HTML).
    virtual void notice(const QString& text) = 0;
    // The program's own message window "Achtung" with "Ja" and "Nein"; true for "Ja".
    virtual bool question(const QString& text) = 0;
    // A standard message box of the given kind; returns the button pressed.
    virtual MsgResult message(const QString& text, MsgType type, MsgButtons buttons = MsgButtons::Ok) = 0;

    // A standard message box with a caption of its own ("Eingabefehler", "ACHTUNG !") instead of the
    // kind's; a prompter without windows treats it as the plain message.
    virtual MsgResult captionedMessage(
        const QString& text, MsgType type, const QString& caption, MsgButtons buttons = MsgButtons::Ok)
    {
        Q_UNUSED(caption);
        return message(text, type, buttons);
    }

    // Shorthands for the standard box.
    void information(const QString& text) { message(text, MsgType::Information); }
    void error(const QString& text) { message(text, MsgType::Error); }
    bool confirm(const QString& text)
    {
        return message(text, MsgType::Confirmation, MsgButtons::YesNo) == MsgResult::Yes;
    }
};

} // namespace velocan
