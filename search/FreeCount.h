#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "search/FreeCountPlan.h"
#include "search/FreeCountSearch.h"
#include "search/RunSignals.h"
#include "search/ThreadStarter.h"

// How a free-order count runs.
struct FreeCountSettings {
    // Searches at once, the caller's among them: Threads - 1 threads.
    int Threads = 1;
    ThreadStarter Starter;  // empty: the system's threads
    // The exact-division option the equations are evaluated with, and the
    // repeat option the count was set up for.
    bool ExactDivision = true;
    bool Repeat = false;
    // Which changes of the run's options end the count: a change of what
    // the solutions are (a division depends on the first; the incremental
    // engine reads the second as it walks).
    bool WatchExact = false;
    bool WatchRepeat = false;
};

class FreeCount;

// The caller's side while a count runs: called on its thread about every
// 50 ms, where it may show the progress and run events; a stop asked for
// meanwhile is read from the run's signals.
class FreeCountWaiting {
public:
    virtual ~FreeCountWaiting() = default;
    virtual void Waiting(const FreeCount& count) = 0;
};

// The count of the distinct solutions below a list of roots in any order,
// over threads: each search takes a node from a shared pool and counts it
// depth first (see FreeCountSearch); whenever a search waits for work, a
// busy one hands it the values it has not tried at its shallowest choice.
// The caller's thread counts too. Every root is counted whole or marked
// unfinished; a stop (the run's signals) ends the count soon, and so does a
// change of an option it watches. Threads allocate nothing.
class FreeCount {
public:
    enum class End : std::uint8_t {
        Counted,         // every root counted to its end
        Stopped,         // a stop: Counted() is what was found before it
        OptionsChanged,  // a watched option changed: Counted() is the finished roots'
    };

    FreeCount() = default;
    FreeCount(const FreeCount&) = delete;
    FreeCount& operator=(const FreeCount&) = delete;
    ~FreeCount();

    // Counts the roots, root i's Root being i. The plan and the signals
    // must outlive the call.
    End Run(const FreeCountPlan& plan, const std::vector<CountNode>& roots, const RunSignals& signals,
            const FreeCountSettings& settings, FreeCountWaiting& waiting);

    // While the count runs (any thread) and after: nodes made, the part of
    // the whole done (0 to 1, by the roots' shares), solutions counted.
    std::uint64_t Nodes() const { return Sum(&Figures::Nodes); }
    double Done() const;
    std::uint64_t CountedSoFar() const { return Sum(&Figures::Counted); }
    // After Run: the distinct solutions counted (see End).
    std::uint64_t Counted() const;
    // After Run: whether root i was counted to its end.
    bool Finished(std::size_t root) const { return outstanding_[root].load() == 0; }
    // Threads that started.
    int Threads() const { return static_cast<int>(threads_.size()); }

private:
    struct alignas(64) Figures {
        std::atomic<std::uint64_t> Nodes{0};
        std::atomic<std::uint64_t> Finished{0};
        std::atomic<std::uint64_t> Counted{0};
    };
    class Hooks;

    void StartThreads();
    void Work(std::size_t worker, FreeCountWaiting* waiting);
    bool Take(CountNode& node, FreeCountWaiting* waiting);
    void Release();
    void Give(FreeCountSearch& search);
    void LookAtSignals();
    void Stop();
    void NoteHungry() { hungry_.store(idle_ > static_cast<int>(pool_.size()) ? 1 : 0, std::memory_order_relaxed); }
    void JoinThreads();
    std::uint64_t Sum(std::atomic<std::uint64_t> Figures::*figure) const;

    const FreeCountPlan* plan_ = nullptr;
    const RunSignals* signals_ = nullptr;
    FreeCountSettings settings_;
    std::size_t roots_ = 0;
    std::unique_ptr<std::atomic<std::int64_t>[]> outstanding_;  // by root: its nodes not yet counted
    std::unique_ptr<std::atomic<std::uint64_t>[]> rootCounted_;
    std::unique_ptr<Figures[]> figures_;  // by worker, the caller's first
    std::vector<std::unique_ptr<FreeCountSearch>> searches_;
    std::vector<std::thread> threads_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> optionsChanged_{false};
    std::atomic<bool> failed_{false};
    std::atomic<int> hungry_{0};
    std::chrono::steady_clock::time_point lastWaiting_{};

    // Guarded by mutex_.
    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<CountNode> pool_;  // its room reserved before the threads start
    int idle_ = 0;                 // searches waiting for a node
    int active_ = 0;               // searches counting a node
};
