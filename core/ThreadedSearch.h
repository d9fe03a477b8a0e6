#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "core/SearchPlan.h"
#include "core/SelectionSearch.h"
#include "core/ValueArray.h"

// How a search is spread over threads.
struct TThreadOptions {
    int Threads = 1;
    // Positions that name a chunk: each chunk is the branch of one choice of
    // items for positions 1..ChunkDepth. -1 picks a depth that gives every
    // thread many chunks. Clamped below the number of positions.
    int ChunkDepth = -1;
    // Satisfying selections a chunk may hold before its thread waits for the
    // caller to read them.
    std::size_t BufferSize = 256;
    // Chunks a thread may run ahead of the one the caller reads.
    int Window = 0;  // 0: 32 per thread, so a thread that waits for the caller is rare
    // Work between two looks at the stop request, as TSearchStart counts it.
    std::int32_t TickInterval = 1 << 16;
    // Nonzero: the work between two progress updates of one worker over the
    // whole search (a multiple of TickInterval); the search then keeps what
    // TriedAtWork needs to find where the last such update fell.
    std::uint64_t ProgressEvery = 0;
};

// Whether a plain search of these selections is long enough to gain from
// threads: about a second of work on one thread.
bool PlainSearchWorthSplitting(int items, int positions, bool repeat);

// The caller's side while it waits for the next chunk's results: called on
// the caller's thread once every waitMilliseconds of waiting; true asks to
// stop.
class TThreadedHooks {
public:
    virtual ~TThreadedHooks() = default;
    virtual bool Waiting(const class TThreadedSearch& search) = 0;
};

// One search split by its leading positions into chunks in enumeration
// order, run by TSearchWorkers on several threads over one shared read-only
// plan. The satisfying selections reach the caller strictly in chunk order,
// so they come in exactly the order one worker over the whole search yields
// them. Next() is called from one thread only.
class TThreadedSearch {
public:
    TThreadedSearch() = default;
    TThreadedSearch(const TThreadedSearch&) = delete;
    TThreadedSearch& operator=(const TThreadedSearch&) = delete;
    ~TThreadedSearch() { Finish(); }

    // start as for one worker over the whole search (its prefix is ignored).
    // The plan, the values and the fixed slots must stay alive and unchanged
    // until the search is finished or destroyed. False when the start is
    // outside the limits.
    bool Start(const TSearchPlan& plan, const TSearchStart& start, const TThreadOptions& options);
    // The next satisfying selection in enumeration order, the end, or
    // Stopped (by RequestStop or a hook); after Stopped every thread has ended.
    TSearchResult Next(TThreadedHooks* hooks = nullptr, int waitMilliseconds = 50);
    // Any thread: the threads stop at their next tick; Next returns Stopped.
    void RequestStop() { stop_.store(true, std::memory_order_relaxed); }
    // Any thread: the exact-division option from the workers' next tick on.
    void SetExactDivision(bool exact) { exact_.store(exact, std::memory_order_relaxed); }

    // The last Found selection: its slots and the fixed ones, and its items.
    const ValueArray& Assignment() const { return assignment_; }
    int ItemAt(int position) const { return found_.Items[static_cast<std::size_t>(position)]; }

    // Where a single worker would stand: at the last Found selection, the
    // selections before it and itself in enumeration order (tried plus skipped;
    // tried alone); after Done, the whole search.
    std::uint64_t Passed() const { return passed_; }
    std::uint64_t Tried() const { return tried_; }
    // Selections passed by all threads together so far; exact once Next has
    // returned Done or Stopped. For progress while the threads run ahead.
    std::uint64_t WorkPassed() const { return work_.load(std::memory_order_relaxed); }
    std::uint64_t WorkTried() const { return workTried_.load(std::memory_order_relaxed); }
    // The number of selections of the whole search, modulo 2^64.
    std::uint64_t Total() const { return total_; }
    int ChunkDepth() const { return chunkDepth_; }

    // The work one worker over the whole search would have done by the last
    // Found selection, or in all after Done (ProgressEvery set).
    std::uint64_t WorkRead() const { return workRead_; }
    // After the end: the selections one worker would have tried when its
    // work reached work, a multiple of ProgressEvery at most WorkRead() and
    // above the last multiple before it: found by walking again the one chunk
    // where it falls. False when that cannot be told.
    bool TriedAtWork(std::uint64_t work, std::uint64_t& tried) const;

private:
    using TItems = std::array<std::uint8_t, kSearchMaxPositions + 1>;
    struct TFound {
        TItems Items{};
        std::uint64_t Passed = 0;  // the worker's counts at the find, within its chunk
        std::uint64_t Tried = 0;
        std::uint64_t Work = 0;    // and its work, its prefix's placing included
    };
    // Where a chunk stands in the whole search's work: what walking it again needs.
    struct TChunkPlace {
        bool Known = false;
        TItems Prefix{};
        std::uint64_t WorkBefore = 0;   // of the chunks before it
        std::uint64_t TriedBefore = 0;
        std::uint64_t PrefixWork = 0;   // placing the positions of its prefix that the chunks before did not
    };
    // The results of one chunk on their way to the caller; a ring entry
    // reused for every Window-th chunk.
    struct TChunkBox {
        std::vector<TFound> Results;  // cleared, not freed, when the box is reused
        bool Done = false;
        std::uint64_t Total = 0;  // its selections, once Done
        std::uint64_t Tried = 0;
        std::uint64_t Work = 0;
        TItems Prefix{};
        int FirstNew = 1;  // the first position where its prefix differs from the chunk's before
        std::uint64_t PrefixWork = 0;
        void Reset() {
            Results.clear();
            Done = false;
            Total = Tried = Work = PrefixWork = 0;
        }
    };
    class TWorkerHooks;

    enum class TState : std::uint8_t { Idle, Running, Done, Stopped };

    void Finish();
    void JoinThreads();
    TSearchResult End(TState state);
    TSearchResult TakeFound();
    int PickChunkDepth(const TThreadOptions& options) const;
    bool TakeChunk(std::uint64_t& index, TItems& prefix, int& firstNew);
    bool StepPrefix();
    void RunThread();
    void RunChunk(std::uint64_t index, const TItems& prefix, int firstNew, TSearchWorker& worker, TWorkerHooks& hooks);
    void NotePlace(const TChunkBox& box);
    bool Push(std::uint64_t index, std::vector<TFound>& found, std::uint64_t prefixWork);
    void EndChunk(std::uint64_t index, const TSearchWorker& worker, std::uint64_t work, std::uint64_t prefixWork);
    void SetAssignment();
    std::size_t BoxIndex(std::uint64_t index) const { return static_cast<std::size_t>(index % boxes_.size()); }
    TChunkBox& Box(std::uint64_t index) { return boxes_[BoxIndex(index)]; }

    const TSearchPlan* plan_ = nullptr;
    TSearchStart start_;
    int positions_ = 0;
    int chunkDepth_ = 0;
    int threadCount_ = 1;
    int window_ = 1;
    std::size_t bufferSize_ = 1;
    std::int32_t tickInterval_ = 1;
    std::uint64_t total_ = 0;

    // Shared with the threads; everything below mutex_ is guarded by it.
    std::atomic<bool> stop_{false};
    std::atomic<bool> exact_{true};
    std::atomic<std::uint64_t> work_{0};
    std::atomic<std::uint64_t> workTried_{0};
    std::mutex mutex_;
    std::condition_variable resultsReady_;  // the caller waits on it
    std::condition_variable roomFreed_;     // the threads wait on it for a chunk inside the window
    std::uint64_t nextChunk_ = 0;           // the next chunk to hand out, and its prefix
    TItems nextPrefix_{};
    int nextFirstNew_ = 1;
    bool prefixesLeft_ = false;
    std::uint64_t reading_ = 0;             // the chunk the caller reads
    std::vector<TChunkBox> boxes_;
    std::vector<std::condition_variable> boxRoom_;  // a box's thread waits on it for room, by box

    std::vector<std::thread> threads_;
    TState state_ = TState::Idle;
    std::chrono::steady_clock::time_point lastWaiting_{};  // the hooks' last call
    std::uint64_t readBase_ = 0;            // selections of the chunks before reading_
    std::uint64_t readTriedBase_ = 0;
    std::uint64_t readWorkBase_ = 0;
    std::uint64_t workRead_ = 0;
    std::uint64_t progressEvery_ = 0;
    TChunkPlace readingPlace_{};  // the chunk whose results are being handed on
    TChunkPlace lastCrossing_{};   // the last chunk read that a progress update fell in
    // The results taken from the box being read, handed on one by one
    // without the lock.
    std::vector<TFound> taken_;
    std::size_t takenNext_ = 0;
    TFound found_;
    ValueArray assignment_{};
    std::uint64_t passed_ = 0;
    std::uint64_t tried_ = 0;
};
