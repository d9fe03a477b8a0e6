#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "core/LevelWalk.h"
#include "core/SelectionSearch.h"
#include "core/ThreadStarter.h"
#include "core/ValueArray.h"
#include "core/WalkPlan.h"

class TThreadedSearch;

// The caller's side while it waits for results: called on its thread once
// every waitMilliseconds of waiting; true asks to stop.
class TThreadedHooks {
public:
    virtual ~TThreadedHooks() = default;
    virtual bool Waiting(const TThreadedSearch& search) = 0;
};

// How a walk is spread over threads.
struct TThreadOptions {
    int Threads = 1;
    TWalkCut Cut;  // where the walk is cut into chunks
    // A count run: solutions off the first path are dropped (see
    // TLevelWalk::FirstPath), and after CountOnly the threads count the others.
    bool Counting = false;
    // Solutions held for the caller before a thread waits for it to read them.
    std::size_t MostHeld = 1 << 12;
    // Chunks a thread may walk ahead of the one the caller reads; 0: many.
    int Window = 0;
    TThreadStarter Starter;  // empty: the system's threads
};

// The one ordered parallel runner: a level walk cut into chunks in walk
// order, each walked by one of several threads, the solutions handed to the
// caller strictly in chunk order, so in exactly the order one walk of the
// whole run meets them. Whichever thread needs a chunk takes the next from
// the walk down to the cut (the source), so no thread only waits for
// another. Next() is called from one thread only.
class TThreadedSearch {
public:
    TThreadedSearch();
    TThreadedSearch(const TThreadedSearch&) = delete;
    TThreadedSearch& operator=(const TThreadedSearch&) = delete;
    ~TThreadedSearch();

    // The walk of plan from start (level 1), with its options fixed but the
    // division option; the plan must stay alive and unchanged until the
    // search is finished. False when no thread could start: nothing runs.
    bool Start(const TWalkPlan& plan, const TWalkStart& start, bool exactDivision, const TThreadOptions& options);
    // The next solution in walk order, the end, or Stopped (by RequestStop
    // or a hook); after Done or Stopped every thread has ended.
    TSearchResult Next(TThreadedHooks* hooks, int waitMilliseconds);
    // The last Found solution, and whether it lies on its first path.
    const ValueArray& Assignment() const { return found_.Assignment; }
    bool FirstPath() const { return found_.FirstPath; }

    // Any thread: the threads stop at their next tick; Next returns Stopped.
    void RequestStop();
    // Any thread: the division option from the threads' next tick on.
    void SetExactDivision(bool exact) { exact_.store(exact, std::memory_order_relaxed); }
    // A count run whose table is full: from now on the threads count the
    // solutions on their first paths instead of handing them on.
    void CountOnly();
    // Those counted so; exact once Next has returned Done or Stopped.
    std::uint64_t Counted() const { return counted_.load(std::memory_order_relaxed); }

    // The whole run's work so far, every thread's: selections tried (passes
    // in a plain incremental walk) and passed (see TLevelWalk).
    std::uint64_t Tried() const { return tried_.load(std::memory_order_relaxed); }
    std::uint64_t Passed() const { return passed_.load(std::memory_order_relaxed); }
    // The threads that started.
    int Threads() const { return threadsStarted_; }

private:
    struct TFound {
        ValueArray Assignment{};
        bool FirstPath = true;
    };
    // The solutions of one chunk on their way to the caller.
    struct TChunkBox {
        std::vector<TFound> Results;
        bool Done = false;
    };
    class TWorkHooks;
    class TSourceHooks;
    enum class TState : std::uint8_t { Idle, Running, Done, Stopped };

    void Finish();
    TSearchResult End(TState state);
    TSearchResult TakeFound();
    void RunThread();
    bool TakeChunk(std::uint64_t& index, std::vector<TWalkStart>& nodes);
    bool Push(std::uint64_t index, std::vector<TFound>& found);
    void EndChunk(std::uint64_t index);
    void AddWork(std::uint64_t tried, std::uint64_t passed);
    bool CountingOnly() const { return counting_ && countOnly_.load(std::memory_order_relaxed); }
    TChunkBox& Box(std::uint64_t index) { return boxes_[static_cast<std::size_t>(index - reading_)]; }

    const TWalkPlan* plan_ = nullptr;
    bool repeat_ = false;
    bool counting_ = false;
    std::size_t mostHeld_ = 1;
    std::uint64_t window_ = 1;

    std::atomic<bool> stop_{false};
    std::atomic<bool> exact_{true};
    std::atomic<bool> countOnly_{false};
    std::atomic<std::uint64_t> counted_{0};
    std::atomic<std::uint64_t> tried_{0};
    std::atomic<std::uint64_t> passed_{0};

    // The walk down to the cut, taken by one thread at a time.
    std::mutex sourceMutex_;
    TLevelWalk source_;
    std::unique_ptr<TSourceHooks> sourceHooks_;
    std::uint64_t nodesMade_ = 0;
    bool sourceDone_ = false;

    // Guarded by mutex_.
    std::mutex mutex_;
    std::condition_variable resultsReady_;  // the caller waits on it
    std::condition_variable room_;          // threads wait on it for a chunk inside the window, or room for results
    std::deque<TChunkBox> boxes_;           // chunks reading_ .. nextChunk_ - 1
    std::uint64_t reading_ = 0;             // the chunk the caller reads
    std::uint64_t nextChunk_ = 0;
    std::size_t held_ = 0;                  // results in the boxes
    bool sourceFinished_ = false;           // every chunk is handed out

    std::vector<std::thread> threads_;
    int threadsStarted_ = 0;
    TState state_ = TState::Idle;
    std::chrono::steady_clock::time_point lastWaiting_{};
    // The results taken from the box being read, handed on one by one
    // without the lock.
    std::vector<TFound> taken_;
    std::size_t takenNext_ = 0;
    TFound found_;
};
