#pragma once

#include "core/prompter.h"

namespace velocan {

// Answers every prompt at once and writes it to standard error instead ("Hinweis: …",
// "Frage: …", one line each): "OK" for a notice, "Ja" for a question, Yes or Ok for a standard
// box. Used when the program runs a start-up without a user (VELOCAN_QUIT_AFTER_STARTUP), as
// tests and scripted checks of a program folder do.
class UnattendedPrompter : public Prompter {
public:
    void notice(const QString& text) override;
    bool question(const QString& text) override;
    MsgResult message(const QString& text, MsgType type, MsgButtons buttons = MsgButtons::Ok) override;
};

} // namespace velocan
