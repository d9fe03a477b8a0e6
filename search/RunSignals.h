#pragma once

#include <atomic>
#include <cstdint>

// Why a run was asked to stop.
enum class StopReason : std::uint8_t {
    None,
    Request,    // the Stop command, a close of the window, the solution limit
    Interrupt,  // Ctrl-C (SIGINT) in zentrix-solve
};

// What a run, its searches and whoever started it share while it lasts: one
// stop request, set from any thread (a signal handler too: the stores are
// lock-free); the options as the run last read them, which every walk of the
// run polls at its ticks; and the run's work so far as its progress last
// showed it, for the caller to read between pumps. The run writes the
// options and the work, on the caller's thread; the searches only read.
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

    // The exact-division and repeat options as the run read them last (at
    // its start and after each pump).
    void SetOptions(bool exactDivision, bool repeatsAllowed) {
        if (exactDivision != ExactDivision()) exactChanged_.store(true, std::memory_order_relaxed);
        if (repeatsAllowed != RepeatsAllowed()) repeatsChanged_.store(true, std::memory_order_relaxed);
        exactDivision_.store(exactDivision, std::memory_order_relaxed);
        repeatsAllowed_.store(repeatsAllowed, std::memory_order_relaxed);
    }
    // The options a run starts with: none has changed yet.
    void StartOptions(bool exactDivision, bool repeatsAllowed) {
        SetOptions(exactDivision, repeatsAllowed);
        exactChanged_.store(false, std::memory_order_relaxed);
        repeatsChanged_.store(false, std::memory_order_relaxed);
    }
    bool ExactDivision() const { return exactDivision_.load(std::memory_order_relaxed); }
    bool RepeatsAllowed() const { return repeatsAllowed_.load(std::memory_order_relaxed); }
    // Whether an option changed since the run started (and back, maybe):
    // what a search learned under the old one (see EntryCopies) may no
    // longer hold.
    bool ExactDivisionChanged() const { return exactChanged_.load(std::memory_order_relaxed); }
    bool RepeatsChanged() const { return repeatsChanged_.load(std::memory_order_relaxed); }

    // Work done so far: selections passed (the exhaustive engine) or tried
    // (the incremental engine), as the progress counts them.
    void PublishWork(std::int64_t done) { work_.store(done, std::memory_order_relaxed); }
    std::int64_t Work() const { return work_.load(std::memory_order_relaxed); }

private:
    std::atomic<std::uint8_t> reason_{0};
    std::atomic<bool> exactDivision_{true};
    std::atomic<bool> repeatsAllowed_{false};
    std::atomic<bool> exactChanged_{false};
    std::atomic<bool> repeatsChanged_{false};
    std::atomic<std::int64_t> work_{0};
};
