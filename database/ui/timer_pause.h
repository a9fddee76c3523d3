#pragma once
// Pauses a window's timer for the life of a command: the panels a window hosts stop it
// through their host (PauseTimer answers whether it ran) and start it again after
// (ResumeTimer), whatever way the command ends.

namespace orvek {

template <class Host> class TTimerPause {
public:
    explicit TTimerPause(Host& host)
        : host_(host)
        , running_(host.PauseTimer())
    {
    }
    ~TTimerPause() { host_.ResumeTimer(running_); }
    TTimerPause(const TTimerPause&) = delete;
    TTimerPause& operator=(const TTimerPause&) = delete;

private:
    Host& host_;
    bool running_;
};

} // namespace orvek
