#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <mutex>
#include <vector>

#include "lang/ValueArray.h"
#include "search/LevelWalk.h"

// A solution of a split walk on its way to the caller.
struct FoundSolution {
    ValueArray Assignment{};
    bool FirstPath = true;
    std::uint64_t Tag = 0;  // the walk's (see WalkStart::Tag)
};

// The work of a split walk in walk order, shared by its threads under one
// lock: the chunks given and not yet taken, and a box of results per chunk,
// the caller's own walk's first, read by the caller in order. Work is given
// only to threads that wait for it and that no other giver serves, and only
// while the boxes stay within their window, so every chunk given is taken at
// once and the box the caller reads next is never left lying.
class ChunkQueue {
public:
    struct ChunkBox {
        std::vector<FoundSolution> Results;
        bool Done = false;
    };
    using Boxes = std::list<ChunkBox>;
    using BoxRef = Boxes::iterator;
    struct Chunk {
        BoxRef Box;
        std::vector<WalkStart> Nodes;
    };

    // A new split walk: the caller's walk's box alone. mostHeld: results the
    // boxes hold before a thread waits for the caller; window: chunks that
    // may be given ahead of the one the caller reads; countOnly: count
    // instead of handing results on from the start.
    void Reset(std::size_t mostHeld, std::size_t window, bool counting, bool countOnly);
    // The caller's walk's box; after no thread started, no box at all.
    BoxRef FirstBox() { return boxes_.begin(); }
    void Clear();

    // Any thread: everyone stops waiting; Stopping from then on.
    void Stop();
    bool Stopping() const { return stop_.load(std::memory_order_relaxed); }
    // A count whose table is full: results are counted from now on.
    void CountOnly();
    bool CountingOnly() const { return counting_ && countOnly_.load(std::memory_order_relaxed); }

    // ---- A thread's side
    // A chunk given and not yet taken; false when none is left and no walk
    // is left to give one, or the search is stopping.
    bool Take(Chunk& chunk);
    // Hands results to their chunk's box, waiting while the boxes hold as
    // many as they may (the box being read counts alone, so the caller can
    // always take them); past a full table they are counted into `counted`
    // instead. False when the search is stopping.
    bool Push(BoxRef box, std::vector<FoundSolution>& found, std::uint64_t& counted);
    // Once a chunk is told done its box may be read and dropped.
    void EndChunk(BoxRef box);
    // A thread that ends: the caller looks again at what is left.
    void WakeCaller();

    // ---- A giver's side (any walk)
    // Threads waiting for work that no giver serves; read at every tick of
    // every walk, written when it changes.
    int Hungry() const { return hungry_.load(std::memory_order_relaxed); }
    // How many chunks this giver may give, at most wanted.
    int Claim(int wanted);
    // Given work, read right after the giver's box: everything the giver
    // still meets comes before it, everything after the giver's box after
    // it. It is cut into as many chunks as were wanted, in walk order.
    void AddGiven(BoxRef after, std::vector<WalkStart>& nodes, int claimed, int wanted);
    // Chunks given in all.
    std::uint64_t Given() const { return given_.load(std::memory_order_relaxed); }

    // ---- The caller's side
    // The caller's walk has ended: its box is done.
    void FirstWalkDone();
    enum class Reading : std::uint8_t { Results, Done, Stopped };
    // Waits for the next results in walk order and takes them all into
    // taken; Done when every chunk was walked and read; Stopped when the
    // search stops, or stopNow says so. About every waitMilliseconds of
    // waiting it runs onWaiting (the lock released), whose true stops the
    // search: results that come one after another cannot keep the caller
    // from serving its window.
    Reading Read(std::vector<FoundSolution>& taken, int waitMilliseconds, std::chrono::steady_clock::time_point& lastWaiting,
                 const std::function<bool()>& stopNow, const std::function<bool()>& onWaiting);

private:
    int Unserved() const { return waiting_ - static_cast<int>(ready_.size()) - claimed_; }
    void NoteHungry();

    std::atomic<bool> stop_{false};
    std::atomic<bool> countOnly_{false};
    bool counting_ = false;
    std::size_t mostHeld_ = 1;
    std::size_t window_ = 1;
    alignas(64) std::atomic<int> hungry_{0};
    alignas(64) std::atomic<std::uint64_t> given_{0};

    // Guarded by mutex_.
    std::mutex mutex_;
    std::condition_variable resultsReady_;  // the caller waits on it
    std::condition_variable room_;          // threads wait on it for a chunk, or room for results
    Boxes boxes_;                           // from the one the caller reads, in walk order
    std::deque<Chunk> ready_;               // chunks given and not yet taken
    std::size_t held_ = 0;                  // results in the boxes
    bool firstRunning_ = false;             // the caller's walk may still give
    int waiting_ = 0;                       // threads waiting for a chunk
    int busy_ = 0;                          // threads walking a chunk
    int claimed_ = 0;                       // waiting threads a giver is making chunks for
};
