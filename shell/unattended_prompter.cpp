#include "shell/unattended_prompter.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcUnattended, "velocan.startup", QtWarningMsg)

namespace velocan {

void UnattendedPrompter::notice(const QString& text) { qCInfo(lcUnattended).noquote() << "Hinweis:" << text; }

bool UnattendedPrompter::question(const QString& text)
{
    qCInfo(lcUnattended).noquote() << "Frage:" << text;
    return true;
}

MsgResult UnattendedPrompter::message(const QString& text, MsgType, MsgButtons buttons)
{
    qCInfo(lcUnattended).noquote() << "Hinweis:" << text;
    return buttons == MsgButtons::Ok ? MsgResult::Ok : MsgResult::Yes;
}

} // namespace velocan
