#include "shell/unattended_prompter.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcUnattended, "velocan.startup", QtWarningMsg)

namespace velocan {

void UnattendedPrompter::notice(const QString& text) { qCInfo(lcUnattended).noquote() << "Hinweis:" << text; }

bool UnattendedPrompter::question(const QString& text, SafeAnswer safe)
{
    qCInfo(lcUnattended).noquote() << "Frage:" << text << (safe == SafeAnswer::Yes ? "Ja" : "Nein");
    return safe == SafeAnswer::Yes;
}

MsgResult UnattendedPrompter::message(const QString& text, MsgType, MsgButtons buttons, MsgResult safe)
{
    qCInfo(lcUnattended).noquote() << "Hinweis:" << text;
    return buttons == MsgButtons::Ok ? MsgResult::Ok : safe;
}

} // namespace velocan
