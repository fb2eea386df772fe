#pragma once

namespace velocan::platform {

// Marks the handling of a socket's or serial port's event (bytes read, an error, a connection
// accepted or made) for as long as the handler runs. A message box must not open inside one: its
// event loop lets other time-outs run while the device is not signalled again for bytes that
// arrive meanwhile, so what a handler has to tell reaches the user after it has returned. Every
// reader enters a scope in its handlers; tests ask `active()` to catch a box opened there.
class SocketEventScope {
public:
    SocketEventScope() { ++s_depth; }
    // Also counts on the reader's own counter (a reader that says whether it is handling one).
    explicit SocketEventScope(int& own)
        : m_own(&own)
    {
        ++own;
        ++s_depth;
    }
    ~SocketEventScope()
    {
        --s_depth;
        if (m_own)
            --*m_own;
    }
    SocketEventScope(const SocketEventScope&) = delete;
    SocketEventScope& operator=(const SocketEventScope&) = delete;

    // Whether any reader of this thread is handling an event right now.
    static bool active() { return s_depth > 0; }

private:
    int* m_own = nullptr;
    inline static thread_local int s_depth = 0;
};

} // namespace velocan::platform
