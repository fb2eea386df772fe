#pragma once

namespace velocan::platform {

// The program's sounds: the notice sound played with every shared message and the short warning
// beep before refusals. Windows and logic receive it by reference so tests stay silent.
class Sound {
public:
    virtual ~Sound() = default;
    // Starts the program's notice sound and returns at once.
    virtual void playNotice() = 0;
    // The system's warning beep.
    virtual void warningBeep() = 0;
};

// Plays nothing; counts what would have been played, so tests can check that a sound was asked for.
class SilentSound : public Sound {
public:
    void playNotice() override { ++m_notices; }
    void warningBeep() override { ++m_beeps; }
    int notices() const { return m_notices; }
    int beeps() const { return m_beeps; }

private:
    int m_notices = 0;
    int m_beeps = 0;
};

} // namespace velocan::platform
