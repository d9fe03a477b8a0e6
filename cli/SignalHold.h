#pragma once

#include <signal.h>

#include <array>

// Holds the signals that stop or end the command (SIGINT, SIGTERM, SIGHUP)
// while a file is written, so that none can leave a temporary file behind or
// a file half rewritten. A signal that comes meanwhile is only noted; Release
// (or the end of the object) puts the earlier handling back and raises each
// noted signal once, to be handled as it would have been. A signal that was
// ignored stays ignored. One hold at a time.
class SignalHold {
public:
    SignalHold();
    ~SignalHold() { Release(); }
    SignalHold(const SignalHold&) = delete;
    SignalHold& operator=(const SignalHold&) = delete;

    void Release();

    static constexpr std::array<int, 3> kSignals = {SIGINT, SIGTERM, SIGHUP};

private:
    std::array<struct sigaction, kSignals.size()> previous_{};
    std::array<bool, kSignals.size()> held_{};
    bool released_ = false;
};
