/*
 * Swaps the handlers of the held signals for one that only sets a flag, and later puts them back
 * and raises what came. A handler is given no object, so the flags are global, and two holds at
 * once would share them.
 */
#include "cli/SignalHold.h"

#include <csignal>
#include <cstddef>

namespace {

// Which of the held signals came, by their place in kSignals.
volatile std::sig_atomic_t gCame[SignalHold::kSignals.size()];

void OnHeldSignal(int signal) {
    for (std::size_t i = 0; i < SignalHold::kSignals.size(); ++i)
        if (SignalHold::kSignals[i] == signal) gCame[i] = 1;
}

bool Ignored(const struct sigaction& action) {
    // sa_handler may be read only without SA_SIGINFO, as it can share storage with sa_sigaction.
    return (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == SIG_IGN;
}

}  // namespace

SignalHold::SignalHold() {
    struct sigaction hold {};
    hold.sa_handler = OnHeldSignal;
    sigfillset(&hold.sa_mask);
    hold.sa_flags = SA_RESTART;  // the write goes on where it was
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        gCame[i] = 0;
        struct sigaction current {};
        // held_ stays false here, so Release leaves this signal alone.
        if (sigaction(kSignals[i], nullptr, &current) != 0 || Ignored(current)) continue;
        held_[i] = sigaction(kSignals[i], &hold, &previous_[i]) == 0;
    }
}

void SignalHold::Release() {
    if (released_) return;
    released_ = true;
    for (std::size_t i = 0; i < kSignals.size(); ++i)
        if (held_[i]) sigaction(kSignals[i], &previous_[i], nullptr);
    // A second loop, so that all earlier handlings are back before the first raise, which may end
    // the program.
    for (std::size_t i = 0; i < kSignals.size(); ++i)
        if (held_[i] && gCame[i] != 0) raise(kSignals[i]);
}
