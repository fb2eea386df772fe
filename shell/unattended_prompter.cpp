#include "shell/unattended_prompter.h"

#include <cstdio>

namespace velocan {

namespace {

    // Whoever runs the program unattended reads its standard error: every prompt goes there
    // whatever logging is switched on, one line each.
    void print(const char* kind, const QString& text)
    {
        QString line = text;
        line.replace(QStringLiteral("\n\r"), QStringLiteral(" "));
        line.replace(QStringLiteral("<br />"), QStringLiteral(" "));
        line.replace(u'\n', u' ');
        std::fprintf(stderr, "%s: %s\n", kind, line.toUtf8().constData());
        std::fflush(stderr);
    }

} // namespace

void UnattendedPrompter::notice(const QString& text) { print("Hinweis", text); }

bool UnattendedPrompter::question(const QString& text, SafeAnswer safe)
{
    print("Frage", text);
    return safe == SafeAnswer::Yes;
}

MsgResult UnattendedPrompter::message(const QString& text, MsgType, MsgButtons buttons, MsgResult safe)
{
    print("Hinweis", text);
    return buttons == MsgButtons::Ok ? MsgResult::Ok : safe;
}

} // namespace velocan
