/*
 * Both sounds use the desktop bell through QApplication::beep; makeProgramSound picks a silent
 * Sound only when Qt runs offscreen.
 */
#include "platform/beep_sound.h"

#include <QApplication>

namespace velocan::platform {

void BeepSound::playNotice() { QApplication::beep(); }

void BeepSound::warningBeep() { QApplication::beep(); }

std::unique_ptr<Sound> makeProgramSound()
{
    if (qEnvironmentVariable("QT_QPA_PLATFORM") == QLatin1String("offscreen"))
        return std::make_unique<SilentSound>();
    return std::make_unique<BeepSound>();
}

} // namespace velocan::platform
