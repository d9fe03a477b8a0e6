#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "search/ChunkQueue.h"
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
    void RequestStop() { queue_.Stop(); }
    // A count run whose table is full: from now on the threads count the
    // solutions on their first paths instead of handing them on.
    void CountOnly() { queue_.CountOnly(); }
    // The caller's, between two calls of Next: the threads wait at their next
    // tick until Resume (a count that goes on some other way meanwhile), and
    // their figures stand still. Finish resumes them too.
    void Pause() { paused_.store(true); }
    void Resume();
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
    std::uint64_t Given() const { return queue_.Given(); }

private:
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
    using Chunk = ChunkQueue::Chunk;
    using BoxRef = ChunkQueue::BoxRef;
    class FirstHooks;
    class WorkHooks;
    enum class State : std::uint8_t { Idle, Running, Done, Stopped };

    void Finish();
    void Fail();
    void HoldWhilePaused();
    bool StartThreads(const ThreadOptions& options, int threads);
    SearchResult NextHere(ThreadedHooks* hooks, int waitMilliseconds);
    SearchResult End(State state);
    SearchResult NextOfFirst();
    SearchResult TakeFound();
    void RunThread(WorkSlot& slot);
    void WalkChunks(WorkSlot& slot);
    void GiveFrom(BoxRef box, LevelWalk& walk, bool atTick, Chunk* chunk, std::size_t node, int wanted,
                  std::vector<WalkStart>& given);
    static bool TakeLaterNodes(Chunk& chunk, std::size_t node, int wanted, std::vector<WalkStart>& given);
    std::uint64_t Sum(std::atomic<std::uint64_t> WorkSlot::*figure) const;

    const WalkPlan* plan_ = nullptr;
    const RunSignals* signals_ = nullptr;
    bool repeat_ = false;
    bool firstPaths_ = false;
    std::atomic<bool> failed_{false};
    ChunkQueue queue_;
    std::unique_ptr<WorkSlot[]> slots_;  // the caller's walk's, then one a thread
    std::size_t slotCount_ = 0;

    // The caller's walk, and its hooks as they were.
    LevelWalk* first_ = nullptr;
    std::unique_ptr<FirstHooks> firstHooks_;
    bool firstDone_ = true;
    // The caller's walk's own chunk: its walk, then the later walks it was
    // given at the start, the node it walks now.
    Chunk firstChunk_;
    std::size_t firstNode_ = 0;

    std::vector<std::thread> threads_;
    int threadsStarted_ = 0;
    std::atomic<bool> paused_{false};
    std::mutex pauseMutex_;
    std::condition_variable pauseWake_;
    State state_ = State::Idle;
    std::chrono::steady_clock::time_point lastWaiting_{};
    // The results taken from the box being read, handed on one by one
    // without the lock.
    std::vector<FoundSolution> taken_;
    std::size_t takenNext_ = 0;
    FoundSolution found_;
};
