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
    // Walks at once, the caller's among them: Threads - 1 threads, at least one.
    int Threads = 2;
    // A count run: after CountOnly (or from the start, with CountFromStart)
    // the threads count the solutions instead of handing them on.
    bool Counting = false;
    bool CountFromStart = false;
    // The values repeat: the threads drop solutions off their first paths
    // (see TLevelWalk::FirstPath), as a count meets each only once.
    bool FirstPaths = false;
    // Solutions held for the caller before a thread waits for it to read them.
    std::size_t MostHeld = 1 << 12;
    // Chunks that may be given ahead of the one the caller reads; 0: many.
    int Window = 0;
    TThreadStarter Starter;  // empty: the system's threads
};

// The one ordered parallel runner. The caller's walk goes on, on the
// caller's thread, and whenever a thread waits for work, a walk that has
// some gives it the later part of its own (see TLevelWalk::GiveLater) as
// chunks read right after the giver's: so the walk's work is spread over
// the threads in pieces as large as keep them all busy, and its solutions
// reach the caller strictly in walk order, as one walk of the whole run
// meets them, the caller's own first. Next() is called from one thread only.
class TThreadedSearch {
public:
    TThreadedSearch();
    TThreadedSearch(const TThreadedSearch&) = delete;
    TThreadedSearch& operator=(const TThreadedSearch&) = delete;
    ~TThreadedSearch();

    // Spreads walk, a walk of plan from level 1 paused between two calls of
    // Next (or not yet begun), over threads; from now on Next drives it, and
    // its ticks reach its hooks as before. The plan must stay alive and
    // unchanged until the search is finished; the walk's repeat option stays
    // as it is now. False when no thread could start: nothing changed.
    bool Start(const TWalkPlan& plan, TLevelWalk& walk, const TThreadOptions& options);
    // The next solution in walk order, the end, or Stopped (by RequestStop,
    // a hook, or a tick of the caller's walk); after Done or Stopped every
    // thread has ended.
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

    // The whole run's work so far, the caller's walk's from its start and
    // every thread's: selections tried (passes in a plain incremental walk)
    // and passed (see TLevelWalk).
    std::uint64_t Tried() const { return Sum(&TWorkSlot::Tried); }
    std::uint64_t Passed() const { return Sum(&TWorkSlot::Passed); }
    // The threads that started.
    int Threads() const { return threadsStarted_; }
    // Chunks one walk gave to others.
    std::uint64_t Given() const { return given_.load(std::memory_order_relaxed); }

private:
    struct TFound {
        ValueArray Assignment{};
        bool FirstPath = true;
    };
    // The solutions of one chunk on their way to the caller, in walk order;
    // the first box is the caller's walk's, whose solutions it meets itself.
    struct TChunkBox {
        std::vector<TFound> Results;
        bool Done = false;
    };
    using TBoxes = std::list<TChunkBox>;
    struct TChunk {
        TBoxes::iterator Box;
        std::vector<TWalkStart> Nodes;
    };
    // One walk's figures, written by one thread and read by any: on a cache
    // line of their own, so the threads' ticks do not contend for one.
    struct alignas(64) TWorkSlot {
        std::atomic<std::uint64_t> Tried{0};
        std::atomic<std::uint64_t> Passed{0};
        std::atomic<std::uint64_t> Counted{0};
        void Add(std::atomic<std::uint64_t>& figure, std::uint64_t more) {
            figure.store(figure.load(std::memory_order_relaxed) + more, std::memory_order_relaxed);
        }
        // What a walk did since its last report (seen: its figures then).
        void AddSince(const TLevelWalk& walk, std::uint64_t& triedSeen, std::uint64_t& passedSeen) {
            Add(Tried, walk.Tried() - triedSeen);
            Add(Passed, walk.Passed() - passedSeen);
            triedSeen = walk.Tried();
            passedSeen = walk.Passed();
        }
    };
    class TFirstHooks;
    class TWorkHooks;
    enum class TState : std::uint8_t { Idle, Running, Done, Stopped };

    void Finish();
    TSearchResult End(TState state);
    TSearchResult NextOfFirst();
    TSearchResult TakeFound();
    void RunThread(TWorkSlot& slot);
    bool TakeChunk(TChunk& chunk);
    void GiveFrom(TBoxes::iterator box, TLevelWalk& walk, bool atTick, TChunk* chunk, std::size_t node, int wanted,
                  std::vector<TWalkStart>& given);
    int Claim(int wanted);
    void AddGiven(TBoxes::iterator after, std::vector<TWalkStart>& nodes, int claimed, int wanted);
    bool Push(TBoxes::iterator box, std::vector<TFound>& found, TWorkSlot& slot);
    void EndChunk(TBoxes::iterator box);
    void NoteHungry();
    int Unserved() const { return waiting_ - static_cast<int>(ready_.size()) - claimed_; }
    int Hungry() const { return hungry_.load(std::memory_order_relaxed); }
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
    // Threads waiting for work that only a running walk can give; read at
    // every tick of every walk, written when it changes.
    alignas(64) std::atomic<int> hungry_{0};
    alignas(64) std::atomic<std::uint64_t> given_{0};
    std::unique_ptr<TWorkSlot[]> slots_;  // the caller's walk's, then one a thread
    std::size_t slotCount_ = 0;

    // The caller's walk, and its hooks as they were.
    TLevelWalk* first_ = nullptr;
    std::unique_ptr<TFirstHooks> firstHooks_;
    bool firstDone_ = true;

    // Guarded by mutex_.
    std::mutex mutex_;
    std::condition_variable resultsReady_;  // the caller waits on it
    std::condition_variable room_;          // threads wait on it for a chunk, or room for results
    TBoxes boxes_;                          // from the one the caller reads, in walk order
    std::deque<TChunk> ready_;              // chunks given and not yet taken
    std::size_t held_ = 0;                  // results in the boxes
    bool firstRunning_ = false;             // the caller's walk may still give
    int waiting_ = 0;                       // threads waiting for a chunk
    int busy_ = 0;                          // threads walking a chunk
    int claimed_ = 0;                       // waiting threads a giver is making chunks for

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
