#pragma once

#include <atomic>
#include <cstdint>

// Why a run was asked to stop.
enum class StopReason : std::uint8_t {
    None,
    Request,    // the Stop command, a close of the window, the solution limit
    Interrupt,  // Ctrl-C (SIGINT) in zentrix-solve
};

// What a run and whoever started it share while it lasts: one stop request,
// set from any thread (a signal handler too: the stores are lock-free), and
// the run's work so far as its progress last showed it, for the caller to
// read between pumps.
class RunSignals {
public:
    // Asks the run in progress to end at its next look (safe while idle: the
    // next run clears a stale request before it searches). A later request
    // does not replace the first one's reason.
    void RequestStop(StopReason reason = StopReason::Request) {
        std::uint8_t none = static_cast<std::uint8_t>(StopReason::None);
        reason_.compare_exchange_strong(none, static_cast<std::uint8_t>(reason), std::memory_order_relaxed);
    }
    bool StopRequested() const { return reason_.load(std::memory_order_relaxed) != 0; }
    StopReason Reason() const { return static_cast<StopReason>(reason_.load(std::memory_order_relaxed)); }
    // The run's own: at its start and end.
    void ClearStop() { reason_.store(0, std::memory_order_relaxed); }

    // Work done so far: selections passed (the exhaustive engine) or tried
    // (the incremental engine), as the progress counts them.
    void PublishWork(std::int64_t done) { work_.store(done, std::memory_order_relaxed); }
    std::int64_t Work() const { return work_.load(std::memory_order_relaxed); }

private:
    std::atomic<std::uint8_t> reason_{0};
    std::atomic<std::int64_t> work_{0};
};
