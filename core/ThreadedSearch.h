#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <list>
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
    // A count run: after CountOnly (or from the start, with CountFromStart)
    // the threads count the solutions instead of handing them on.
    bool Counting = false;
    bool CountFromStart = false;
    // The values repeat: solutions off their first paths are dropped (see
    // TLevelWalk::FirstPath), as a count meets each only once.
    bool FirstPaths = false;
    // Solutions held for the caller before a thread waits for it to read them.
    std::size_t MostHeld = 1 << 12;
    // Chunks a thread may walk ahead of the one the caller reads; 0: many.
    int Window = 0;
    TThreadStarter Starter;  // empty: the system's threads
};

// The one ordered parallel runner: a level walk cut into chunks in walk
// order, each walked by one of several threads, the solutions handed to the
// caller strictly in chunk order, so in exactly the order one walk of the
// whole run meets them. Whichever thread needs a chunk takes it from the
// walk down to the cut (the source), for itself and for those waiting, so
// no thread only waits for another; chunks are sized to a short stretch of
// work by what the last ones took. Once the source is used up, a thread left
// without work is given the later part of another's (see
// TLevelWalk::GiveLater), its chunk's results placed right after the
// giver's, so the run's end is not left to one long chunk. Next() is called
// from one thread only.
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
    std::uint64_t Counted() const { return Sum(&TWorkSlot::Counted); }

    // The whole run's work so far, every thread's: selections tried (passes
    // in a plain incremental walk) and passed (see TLevelWalk).
    std::uint64_t Tried() const { return Sum(&TWorkSlot::Tried); }
    std::uint64_t Passed() const { return Sum(&TWorkSlot::Passed); }
    // The threads that started.
    int Threads() const { return threadsStarted_; }
    // Chunks given from one thread's work to another's.
    std::uint64_t Given() const { return given_.load(std::memory_order_relaxed); }

private:
    struct TFound {
        ValueArray Assignment{};
        bool FirstPath = true;
    };
    // The solutions of one chunk on their way to the caller, in walk order.
    struct TChunkBox {
        std::vector<TFound> Results;
        bool Done = false;
    };
    using TBoxes = std::list<TChunkBox>;
    struct TChunk {
        TBoxes::iterator Box;
        std::vector<TWalkStart> Nodes;
    };
    // One thread's figures (or the source's), each written by one thread
    // at a time and read by any: on a cache line of their own, so the
    // threads' ticks do not contend for one.
    struct alignas(64) TWorkSlot {
        std::atomic<std::uint64_t> Tried{0};
        std::atomic<std::uint64_t> Passed{0};
        std::atomic<std::uint64_t> Counted{0};
        void Add(std::atomic<std::uint64_t>& figure, std::uint64_t more) {
            figure.store(figure.load(std::memory_order_relaxed) + more, std::memory_order_relaxed);
        }
    };
    class TWorkHooks;
    class TSourceHooks;
    enum class TState : std::uint8_t { Idle, Running, Done, Stopped };

    void Finish();
    TSearchResult End(TState state);
    TSearchResult TakeFound();
    void RunThread(TWorkSlot& slot);
    bool TakeChunk(TChunk& chunk);
    void Produce(std::unique_lock<std::mutex>& lock);
    std::size_t ChunkNodes() const;
    void AddGiven(TBoxes::iterator after, std::vector<TWalkStart>& nodes);
    bool Push(TBoxes::iterator box, std::vector<TFound>& found, TWorkSlot& slot);
    void EndChunk(TBoxes::iterator box, std::size_t nodes, double seconds);
    void NoteHungry();
    std::uint64_t Sum(std::atomic<std::uint64_t> TWorkSlot::*figure) const;
    bool CountingOnly() const { return counting_ && countOnly_.load(std::memory_order_relaxed); }

    const TWalkPlan* plan_ = nullptr;
    bool repeat_ = false;
    bool counting_ = false;
    bool firstPaths_ = false;
    std::size_t mostHeld_ = 1;
    std::size_t window_ = 1;

    std::atomic<bool> stop_{false};
    std::atomic<bool> exact_{true};
    std::atomic<bool> countOnly_{false};
    // A thread waits for work that only another's can give.
    alignas(64) std::atomic<bool> hungry_{false};
    std::atomic<std::uint64_t> given_{0};
    std::unique_ptr<TWorkSlot[]> slots_;  // the source's, then one a thread
    std::size_t slotCount_ = 0;

    // The walk down to the cut, walked by one thread at a time (sourceBusy_).
    TLevelWalk source_;
    std::unique_ptr<TSourceHooks> sourceHooks_;
    std::vector<std::vector<TWalkStart>> produced_;

    // Guarded by mutex_.
    std::mutex mutex_;
    std::condition_variable resultsReady_;  // the caller waits on it
    std::condition_variable room_;          // threads wait on it for a chunk, or room for results
    TBoxes boxes_;                          // from the one the caller reads, in walk order
    std::deque<TChunk> ready_;              // chunks made and not yet taken
    std::size_t held_ = 0;                  // results in the boxes
    bool sourceBusy_ = false;
    bool sourceDone_ = false;               // every chunk of the source is made
    int waiting_ = 0;                       // threads waiting for a chunk
    int busy_ = 0;                          // threads walking a chunk
    double nodeSeconds_ = 0;                // what a node of a chunk takes, lately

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
