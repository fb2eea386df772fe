#include "core/session.h"

#include "core/prompter.h"
#include "core/starter_database.h"
#include "platform/document_opener.h"

namespace velocan {

Session::Session(
    Prompter& prompter, platform::Sound& sound, platform::ProcessLauncher& launcher, platform::DocumentOpener& opener)
    : m_prompter(prompter)
    , m_sound(sound)
    , m_launcher(launcher)
    , m_opener(opener)
{
}

Session::~Session() = default;

void Session::setDatabase(std::unique_ptr<StarterDatabase> database) { m_database = std::move(database); }

bool Session::DateiOeffnen(const QString& path)
{
    if (m_opener.open(path))
        return true;
    m_prompter.notice(QStringLiteral("Es ist ein Fehler aufgetreten"));
    return false;
}

} // namespace velocan
