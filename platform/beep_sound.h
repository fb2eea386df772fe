#pragma once

#include "platform/sound.h"

#include <memory>

namespace velocan::platform {

// Sounds through the desktop's bell. The program has no wave data of its own, so the notice
// sound is the bell as well.
class BeepSound : public Sound {
public:
    void playNotice() override;
    void warningBeep() override;
};

// The sound a program uses: silent when it runs without a screen (QT_QPA_PLATFORM=offscreen, as
// in tests), the bell otherwise.
std::unique_ptr<Sound> makeProgramSound();

} // namespace velocan::platform
