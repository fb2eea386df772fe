#pragma once

#include "core/prompter.h"

namespace velocan {

// Answers every prompt at once and writes it to standard error instead ("Hinweis: …",
// "Frage: …", one line each): "OK" for a notice and a box with only "OK", and for a question the
// answer that keeps the user's data, as Escape would, since nobody is there to consent to throwing
// something away. Used when the program runs a start-up without a user
// (VELOCAN_QUIT_AFTER_STARTUP), as tests and scripted checks of a program folder do.
class UnattendedPrompter : public Prompter {
public:
    using Prompter::message;

    void notice(const QString& text) override;
    bool question(const QString& text, SafeAnswer safe) override;
    MsgResult message(const QString& text, MsgType type, MsgButtons buttons, MsgResult safe) override;
};

} // namespace velocan
