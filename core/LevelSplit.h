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

#include "core/LevelWalker.h"
#include "core/SelectionSearch.h"

// A solution found by a thread (its entries: TLevelRun::AssignmentBelow
// gives its values), and where its walk stood: the node of its chunk it lies
// under, and the tries and units of work of that node's walk.
struct TLevelFind {
    TLevelItems Items{};
    std::uint32_t Node = 0;
    std::uint64_t Tries = 0;
    std::uint64_t Units = 0;
};

// One choice of the cut level, whose subtree a thread walks. Tries and
// units: the walk down to the cut level's counts when it reached the node.
struct TLevelNode {
    ValueArray Assignment{};
    ValueArray Values{};
    TLevelItems Items{};
    std::uint64_t Tries = 0;
    std::uint64_t Units = 0;
};

// Where a walk of the whole tree on one thread reaches a unit of work: the
// tries it has made then and the level it is at.
struct TLevelPoint {
    std::uint64_t Tries = 0;
    int Depth = 0;
};

// The caller's side while it waits: called on its thread once every
// waitMilliseconds of waiting; true asks to stop.
class TLevelSplitHooks {
public:
    virtual ~TLevelSplitHooks() = default;
    virtual bool Waiting(const class TLevelSplit& split) = 0;
};

// An incremental walk split over threads at the nodes of one level: one
// thread walks the levels down to it and hands out runs of consecutive nodes
// as chunks in walk order, the others walk the nodes' subtrees. The
// solutions reach the caller strictly in walk order, so in exactly the order
// of one walk of the whole tree, and the counts of tries and work in front
// of each are exact. Next() is called from one thread only.
class TLevelSplit {
public:
    struct TOptions {
        int Threads = 1;
        int Cut = 1;  // the level whose nodes the chunks hold, below the last
        std::size_t BufferSize = 256;  // solutions a chunk may hold before its thread waits
        int Window = 0;                // chunks ahead of the one read; 0: many per thread
        std::uint64_t Every = 1 << 20;  // the progress interval, in units of work
    };

    TLevelSplit() = default;
    TLevelSplit(const TLevelSplit&) = delete;
    TLevelSplit& operator=(const TLevelSplit&) = delete;
    ~TLevelSplit() { Finish(); }

    // The run must stay alive and unchanged until the split is finished.
    void Start(const TLevelRun& run, const TOptions& options, bool exactDivision);
    // The next solution in walk order, the end, or Stopped (by RequestStop or
    // a hook); after Done or Stopped every thread has ended.
    TSearchResult Next(TLevelSplitHooks* hooks, int waitMilliseconds);
    const TLevelFind& Found() const { return found_; }
    // The node the last solution lies under.
    const TLevelNode& FoundNode() const { return current_; }
    // Any thread: the threads stop at their next tick.
    void RequestStop() { stop_.store(true, std::memory_order_relaxed); }
    // Any thread: the exact-division option from the threads' next tick on.
    void SetExactDivision(bool exact) {
        if (exact_.load(std::memory_order_relaxed) != exact) exact_.store(exact, std::memory_order_relaxed);
    }

    // What one walk of the whole tree would have counted up to the read
    // point: the last solution returned, or the end, or (stopped while
    // waiting) the chunks read so far.
    std::uint64_t TriesRead() const { return triesRead_; }
    std::uint64_t UnitsRead() const { return unitsRead_; }
    // Once ended: where the walk of the whole tree stood at the last multiple
    // of Every units at or before the read point, found by walking again the
    // one node's subtree (or the stretch of the top levels' walk) that holds
    // it, the hooks called as while waiting. False when the read point is
    // below Every, or when a hook asked to stop.
    bool LastProgressPoint(TLevelPoint& point, TLevelSplitHooks* hooks, int waitMilliseconds);

private:
    // A node's walk once it has ended.
    struct TWalked {
        std::uint64_t Tries = 0;
        std::uint64_t Units = 0;
    };
    struct TChunkBox {
        std::vector<TLevelNode> Nodes;
        std::deque<TLevelFind> Results;
        std::vector<TWalked> Walked;  // of its first nodes
    };
    // A stretch of the walk of the whole tree that holds a multiple of Every:
    // a node's subtree (walked again from the node) or the top levels' walk
    // between two nodes; Base and TriesBase: the units and tries in front of
    // it that are not its walk's own.
    struct TMark {
        bool InChunk = false;
        TLevelNode Node;
        std::uint64_t Base = 0;
        std::uint64_t TriesBase = 0;
        std::uint64_t Unit = 0;
    };
    class TProducer;
    class TChunkWalk;
    class TReplay;
    enum class TState : std::uint8_t { Idle, Running, Done, Stopped };

    void Finish();
    TSearchResult End(TState state);
    void RunProducer();
    void RunWorker();
    bool TakeChunk(std::uint64_t& index, const TLevelNode*& nodes, std::size_t& count);
    bool PushChunk(std::vector<TLevelNode>& nodes);
    bool PushFinds(std::uint64_t index, const std::vector<TLevelFind>& finds);
    bool TakeInHand();
    void EndNode(std::uint64_t index, const TLevelWalker& walker);
    void NoteStretch(bool inChunk, const TLevelNode* node, std::uint64_t base, std::uint64_t count,
                     std::uint64_t ownBase, std::uint64_t triesBase);
    std::size_t Slot(std::uint64_t index) const { return static_cast<std::size_t>(index % boxes_.size()); }
    TChunkBox& Box(std::uint64_t index) { return boxes_[Slot(index)]; }

    const TLevelRun* run_ = nullptr;
    TOptions options_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> exact_{true};
    bool startExact_ = true;

    // Guarded by mutex_.
    std::mutex mutex_;
    std::condition_variable resultsReady_;  // the caller waits on it
    std::condition_variable windowFreed_;   // the producer waits on it
    std::condition_variable nodeReady_;     // idle workers wait on it
    // By box: its worker waits on it while the box is full.
    std::unique_ptr<std::condition_variable[]> roomFreed_;
    std::vector<TChunkBox> boxes_;
    std::uint64_t emitted_ = 0;  // chunks handed out so far
    std::uint64_t taken_ = 0;    // chunks a worker took
    std::uint64_t reading_ = 0;  // the chunk the caller reads
    bool producerDone_ = false;
    std::uint64_t producerTries_ = 0;  // the top levels' whole walk, once done
    std::uint64_t producerUnits_ = 0;

    std::vector<std::thread> threads_;
    TState state_ = TState::Idle;
    std::chrono::steady_clock::time_point lastWaiting_{};

    // The caller's side: the nodes read so far.
    std::size_t node_ = 0;              // the node of chunk reading_ being read
    bool entered_ = false;              // the top levels' walk in front of it is noted
    bool atFind_ = false;               // the last result returned was a solution under it
    std::uint64_t chunkTriesSum_ = 0;   // tries and units of the nodes' walks read
    std::uint64_t chunkUnitsSum_ = 0;
    std::uint64_t lastNodeTries_ = 0;   // the top levels' counts at the last node read
    std::uint64_t lastNodeUnits_ = 0;
    TLevelNode current_;                // that node, once entered
    std::vector<TLevelFind> inHand_;    // solutions taken from its box, from inHandRead_ on unread
    std::size_t inHandRead_ = 0;
    TLevelFind found_;
    std::uint64_t triesRead_ = 0;
    std::uint64_t unitsRead_ = 0;
    TMark mark_;
};
