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

#include "search/LevelWalk.h"
#include "search/SelectionSearch.h"
#include "search/ThreadStarter.h"
#include "lang/ValueArray.h"
#include "search/RunSignals.h"
#include "search/WalkPlan.h"

class ThreadedSearch;

// The caller's side while it waits for results: called on its thread once
// every waitMilliseconds of waiting, where it may show the run's progress and
// run events; a stop asked for meanwhile is read from the run's signals.
class ThreadedHooks {
public:
    virtual ~ThreadedHooks() = default;
    virtual void Waiting(const ThreadedSearch& search) = 0;
};

// How a walk is spread over threads.
struct ThreadOptions {
    // Walks at once, the caller's among them: Threads - 1 threads, at least one.
    int Threads = 2;
    // A count run: after CountOnly (or from the start, with CountFromStart)
    // the threads count the solutions instead of handing them on.
    bool Counting = false;
    bool CountFromStart = false;
    // The values repeat: the threads drop solutions off their first paths
    // (see LevelWalk::FirstPath), as a count meets each only once.
    bool FirstPaths = false;
    // Solutions held for the caller before a thread waits for it to read them.
    std::size_t MostHeld = 1 << 12;
    // Chunks that may be given ahead of the one the caller reads; 0: many.
    int Window = 0;
    ThreadStarter Starter;  // empty: the system's threads
};

// The one ordered parallel runner. The caller's walk goes on, on the
// caller's thread, and whenever a thread waits for work, a walk that has
// some gives it the later part of its own (see LevelWalk::GiveLater) as
// chunks read right after the giver's: so the walk's work is spread over
// the threads in pieces as large as keep them all busy, and its solutions
// reach the caller strictly in walk order, as one walk of the whole run
// meets them, the caller's own first. Next() is called from one thread only.
class ThreadedSearch {
public:
    ThreadedSearch();
    ThreadedSearch(const ThreadedSearch&) = delete;
    ThreadedSearch& operator=(const ThreadedSearch&) = delete;
    ~ThreadedSearch();

    // Spreads walk, a walk of plan from level 1 paused between two calls of
    // Next (or not yet begun), over threads; from now on Next drives it, and
    // its ticks reach its hooks as before. Every walk reads the run's
    // signals. The plan and the signals must stay alive and the plan
    // unchanged until the search is finished; the walk's repeat option stays
    // as it is now. later: walks that follow walk's, in order (a part's later
    // subtrees), which the caller's walk takes up in turn and gives threads
    // as a thread gives the later nodes of its chunk. False when no thread
    // could start: nothing changed.
    bool Start(const WalkPlan& plan, LevelWalk& walk, const RunSignals& signals, const ThreadOptions& options,
               std::vector<WalkStart> later = {});
    // The next solution in walk order, the end, or Stopped (by RequestStop,
    // the run's signals, or a tick of the caller's walk); after Done or
    // Stopped every thread has ended.
    SearchResult Next(ThreadedHooks* hooks, int waitMilliseconds);
    // The last Found solution, whether it lies on its first path, and the
    // Tag of the walk that found it.
    const ValueArray& Assignment() const { return found_.Assignment; }
    bool FirstPath() const { return found_.FirstPath; }
    std::uint64_t Tag() const { return found_.Tag; }

    // Any thread: the threads stop at their next tick; Next returns Stopped.
    void RequestStop();
    // A count run whose table is full: from now on the threads count the
    // solutions on their first paths instead of handing them on.
    void CountOnly();
    // Those counted so; exact once Next has returned Done or Stopped.
    std::uint64_t Counted() const { return Sum(&WorkSlot::Counted); }

    // The whole run's work so far, the caller's walk's from its start and
    // every thread's: selections tried (passes in a plain incremental walk)
    // and passed (see LevelWalk).
    std::uint64_t Tried() const { return Sum(&WorkSlot::Tried); }
    std::uint64_t Passed() const { return Sum(&WorkSlot::Passed); }
    // The threads that started.
    int Threads() const { return threadsStarted_; }
    // Memory the search needed could not be had (on a thread or the
    // caller's): the search stopped, and what it handed on so far stands, but
    // the rest of the walk is not done. Nothing was lost when Start failed
    // without this: the walk is as it was.
    bool Failed() const { return failed_.load(std::memory_order_relaxed); }
    // Chunks one walk gave to others.
    std::uint64_t Given() const { return given_.load(std::memory_order_relaxed); }

private:
    struct FoundSolution {
        ValueArray Assignment{};
        bool FirstPath = true;
        std::uint64_t Tag = 0;
    };
    // The solutions of one chunk on their way to the caller, in walk order;
    // the first box is the caller's walk's, whose solutions it meets itself.
    struct ChunkBox {
        std::vector<FoundSolution> Results;
        bool Done = false;
    };
    using Boxes = std::list<ChunkBox>;
    struct Chunk {
        Boxes::iterator Box;
        std::vector<WalkStart> Nodes;
    };
    // One walk's figures, written by one thread and read by any: on a cache
    // line of their own, so the threads' ticks do not contend for one.
    struct alignas(64) WorkSlot {
        std::atomic<std::uint64_t> Tried{0};
        std::atomic<std::uint64_t> Passed{0};
        std::atomic<std::uint64_t> Counted{0};
        void Add(std::atomic<std::uint64_t>& figure, std::uint64_t more) {
            figure.store(figure.load(std::memory_order_relaxed) + more, std::memory_order_relaxed);
        }
        // What a walk did since its last report (seen: its figures then).
        void AddSince(const LevelWalk& walk, std::uint64_t& triedSeen, std::uint64_t& passedSeen) {
            Add(Tried, walk.Tried() - triedSeen);
            Add(Passed, walk.Passed() - passedSeen);
            triedSeen = walk.Tried();
            passedSeen = walk.Passed();
        }
    };
    class FirstHooks;
    class WorkHooks;
    enum class State : std::uint8_t { Idle, Running, Done, Stopped };

    void Finish();
    void Fail();
    bool StartThreads(const ThreadOptions& options, int threads);
    SearchResult NextHere(ThreadedHooks* hooks, int waitMilliseconds);
    SearchResult End(State state);
    SearchResult NextOfFirst();
    SearchResult TakeFound();
    void RunThread(WorkSlot& slot);
    void WalkChunks(WorkSlot& slot);
    bool TakeChunk(Chunk& chunk);
    void GiveFrom(Boxes::iterator box, LevelWalk& walk, bool atTick, Chunk* chunk, std::size_t node, int wanted,
                  std::vector<WalkStart>& given);
    static bool TakeLaterNodes(Chunk& chunk, std::size_t node, int wanted, std::vector<WalkStart>& given);
    int Claim(int wanted);
    void AddGiven(Boxes::iterator after, std::vector<WalkStart>& nodes, int claimed, int wanted);
    bool Push(Boxes::iterator box, std::vector<FoundSolution>& found, WorkSlot& slot);
    void EndChunk(Boxes::iterator box);
    void NoteHungry();
    int Unserved() const { return waiting_ - static_cast<int>(ready_.size()) - claimed_; }
    int Hungry() const { return hungry_.load(std::memory_order_relaxed); }
    std::uint64_t Sum(std::atomic<std::uint64_t> WorkSlot::*figure) const;
    bool CountingOnly() const { return counting_ && countOnly_.load(std::memory_order_relaxed); }

    const WalkPlan* plan_ = nullptr;
    const RunSignals* signals_ = nullptr;
    bool repeat_ = false;
    bool counting_ = false;
    bool firstPaths_ = false;
    std::size_t mostHeld_ = 1;
    std::size_t window_ = 1;

    std::atomic<bool> stop_{false};
    std::atomic<bool> failed_{false};
    std::atomic<bool> countOnly_{false};
    // Threads waiting for work that only a running walk can give; read at
    // every tick of every walk, written when it changes.
    alignas(64) std::atomic<int> hungry_{0};
    alignas(64) std::atomic<std::uint64_t> given_{0};
    std::unique_ptr<WorkSlot[]> slots_;  // the caller's walk's, then one a thread
    std::size_t slotCount_ = 0;

    // The caller's walk, and its hooks as they were; the caller's chunk: a
    // node for the walk it began with, then the later walks, the node walked
    // now.
    LevelWalk* first_ = nullptr;
    std::unique_ptr<FirstHooks> firstHooks_;
    bool firstDone_ = true;
    Chunk firstChunk_;
    std::size_t firstNode_ = 0;

    // Guarded by mutex_.
    std::mutex mutex_;
    std::condition_variable resultsReady_;  // the caller waits on it
    std::condition_variable room_;          // threads wait on it for a chunk, or room for results
    Boxes boxes_;                          // from the one the caller reads, in walk order
    std::deque<Chunk> ready_;              // chunks given and not yet taken
    std::size_t held_ = 0;                  // results in the boxes
    bool firstRunning_ = false;             // the caller's walk may still give
    int waiting_ = 0;                       // threads waiting for a chunk
    int busy_ = 0;                          // threads walking a chunk
    int claimed_ = 0;                       // waiting threads a giver is making chunks for

    std::vector<std::thread> threads_;
    int threadsStarted_ = 0;
    State state_ = State::Idle;
    std::chrono::steady_clock::time_point lastWaiting_{};
    // The results taken from the box being read, handed on one by one
    // without the lock.
    std::vector<FoundSolution> taken_;
    std::size_t takenNext_ = 0;
    FoundSolution found_;
};
