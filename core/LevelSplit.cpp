#include "core/LevelSplit.h"

#include <algorithm>

#include "core/ClockedWait.h"

namespace {

// Chunks a thread may walk ahead of the one the caller reads: many, as the
// chunks of a level can differ in size by orders of magnitude.
constexpr int kChunksAheadPerThread = 64;
// A chunk holds one node for each this many nodes before it, at least one:
// the first chunks are single nodes, and a level of millions of nodes gives
// chunks enough work to outweigh handing them over.
constexpr std::uint64_t kNodesPerChunkGrowth = 256;
// Solutions a thread hands over at once (and at its ticks and a node's end):
// a run with millions of them must not take a lock for each.
constexpr std::size_t kFindsPerHandOver = 64;

}  // namespace

// The top levels' walk: the nodes of the cut level, gathered into chunks.
class TLevelSplit::TProducer final : public TLevelEvents {
public:
    explicit TProducer(TLevelSplit& split) : split_(split) {}
    bool Found(const TLevelWalker&) override { return true; }  // never: the walk ends above the last level
    bool Node(const TLevelWalker& walker, const ValueArray& assignment, const ValueArray& next) override {
        TLevelNode& node = chunk_.emplace_back();
        node.Assignment = assignment;
        node.Values = next;
        node.Items = walker.Items();
        node.Tries = walker.Tries();
        node.Units = walker.Units();
        ++nodes_;
        if (chunk_.size() < std::max<std::uint64_t>(nodes_ / kNodesPerChunkGrowth, 1)) return true;
        return split_.PushChunk(chunk_);
    }
    bool Tick(TLevelWalker& walker) override {
        walker.SetExactDivision(split_.exact_.load(std::memory_order_relaxed));
        return !split_.stop_.load(std::memory_order_relaxed);
    }
    // The last nodes, after the walk.
    void Flush() {
        if (!chunk_.empty()) split_.PushChunk(chunk_);
    }

private:
    TLevelSplit& split_;
    std::vector<TLevelNode> chunk_;
    std::uint64_t nodes_ = 0;
};

// The walk of one node of a chunk: its solutions into the chunk's box, a
// few at a time.
class TLevelSplit::TChunkWalk final : public TLevelEvents {
public:
    TChunkWalk(TLevelSplit& split, std::uint64_t index, std::uint32_t node) : split_(split), index_(index), node_(node) {}
    bool Found(const TLevelWalker& walker) override {
        TLevelFind& find = finds_.emplace_back();
        find.Items = walker.Items();
        find.Node = node_;
        find.Tries = walker.Tries();
        find.Units = walker.Units();
        return finds_.size() < kFindsPerHandOver || Flush();
    }
    bool Node(const TLevelWalker&, const ValueArray&, const ValueArray&) override { return true; }  // never: no cut
    bool Tick(TLevelWalker& walker) override {
        walker.SetExactDivision(split_.exact_.load(std::memory_order_relaxed));
        return !split_.stop_.load(std::memory_order_relaxed) && (finds_.empty() || Flush());
    }
    // False when the split is stopping.
    bool Flush() {
        const bool handed = split_.PushFinds(index_, finds_);
        finds_.clear();
        return handed;
    }

private:
    TLevelSplit& split_;
    std::uint64_t index_;
    std::uint32_t node_;
    std::vector<TLevelFind> finds_;
};

// A quiet walk of one stretch again, up to a given unit of the walk of the
// whole tree. Base: the units in front of the walk's own. The caller's
// hooks are called by the clock, so the window is served meanwhile.
class TLevelSplit::TReplay final : public TLevelEvents {
public:
    TReplay(const TLevelSplit& split, const TMark& mark, TLevelSplitHooks* hooks, int waitMilliseconds)
        : split_(split), mark_(mark), hooks_(hooks), wait_(std::chrono::milliseconds(std::max(waitMilliseconds, 1))),
          lastWaiting_(std::chrono::steady_clock::now()) {}
    bool Found(const TLevelWalker&) override { return true; }
    bool Node(const TLevelWalker&, const ValueArray&, const ValueArray&) override { return true; }
    bool Tick(TLevelWalker& walker) override {
        if (mark_.Base + walker.Units() == mark_.Unit) {
            Captured = true;
            Point.Tries = mark_.TriesBase + walker.Tries();
            Point.Depth = walker.Depth();
            return false;
        }
        if (!split_.run_->Pruned) walker.SetNextTick(mark_.Unit - mark_.Base);
        const auto now = std::chrono::steady_clock::now();
        if (hooks_ != nullptr && now - lastWaiting_ >= wait_) {
            lastWaiting_ = now;
            if (hooks_->Waiting(split_)) return false;
        }
        return true;
    }
    bool Captured = false;
    TLevelPoint Point;

private:
    const TLevelSplit& split_;
    const TMark& mark_;
    TLevelSplitHooks* hooks_;
    std::chrono::milliseconds wait_;
    std::chrono::steady_clock::time_point lastWaiting_;
};

void TLevelSplit::Start(const TLevelRun& run, const TOptions& options, bool exactDivision) {
    Finish();
    run_ = &run;
    options_ = options;
    options_.Threads = std::clamp(options.Threads, 1, 256);
    options_.Cut = std::clamp(options.Cut, 1, std::max(run.Levels - 1, 1));
    options_.BufferSize = std::max<std::size_t>(options.BufferSize, 1);
    options_.Every = std::max<std::uint64_t>(options.Every, 1);
    const int window = options.Window > 0 ? options.Window : kChunksAheadPerThread * options_.Threads;
    boxes_.assign(static_cast<std::size_t>(window), TChunkBox{});
    roomFreed_ = std::make_unique<std::condition_variable[]>(boxes_.size());
    stop_.store(false);
    exact_.store(exactDivision);
    startExact_ = exactDivision;
    emitted_ = taken_ = reading_ = 0;
    producerDone_ = false;
    producerTries_ = producerUnits_ = 0;
    node_ = 0;
    inHand_.clear();
    inHandRead_ = 0;
    entered_ = atFind_ = false;
    chunkTriesSum_ = chunkUnitsSum_ = 0;
    lastNodeTries_ = lastNodeUnits_ = 0;
    triesRead_ = unitsRead_ = 0;
    mark_ = TMark{};
    state_ = TState::Running;
    lastWaiting_ = std::chrono::steady_clock::now();
    threads_.emplace_back([this] { RunProducer(); });
    for (int t = 0; t < options_.Threads; ++t) threads_.emplace_back([this] { RunWorker(); });
}

void TLevelSplit::Finish() {
    stop_.store(true);
    {
        const std::lock_guard lock(mutex_);
        windowFreed_.notify_all();
        nodeReady_.notify_all();
        for (std::size_t b = 0; roomFreed_ && b < boxes_.size(); ++b) roomFreed_[b].notify_all();
    }
    for (std::thread& thread : threads_) thread.join();
    threads_.clear();
}

// ---- The caller's side

TSearchResult TLevelSplit::Next(TLevelSplitHooks* hooks, int waitMilliseconds) {
    if (state_ == TState::Done || state_ == TState::Idle) return TSearchResult::Done;
    if (state_ == TState::Stopped) return TSearchResult::Stopped;
    if (!stop_.load(std::memory_order_relaxed) && TakeInHand()) return TSearchResult::Found;
    std::unique_lock lock(mutex_);
    for (;;) {
        if (stop_.load(std::memory_order_relaxed)) {
            lock.unlock();
            return End(TState::Stopped);
        }
        if (reading_ == emitted_ && producerDone_) {
            // The top levels' walk after the last node.
            NoteStretch(false, nullptr, lastNodeUnits_ + chunkUnitsSum_, producerUnits_ - lastNodeUnits_,
                        chunkUnitsSum_, chunkTriesSum_);
            triesRead_ = producerTries_ + chunkTriesSum_;
            unitsRead_ = producerUnits_ + chunkUnitsSum_;
            lock.unlock();
            return End(TState::Done);
        }
        if (reading_ < emitted_) {
            TChunkBox& box = Box(reading_);
            if (!entered_) {
                // The top levels' walk from the last node to this one.
                current_ = box.Nodes[node_];
                entered_ = true;
                NoteStretch(false, nullptr, lastNodeUnits_ + chunkUnitsSum_, current_.Units - lastNodeUnits_,
                            chunkUnitsSum_, chunkTriesSum_);
                lastNodeTries_ = current_.Tries;
                lastNodeUnits_ = current_.Units;
                triesRead_ = current_.Tries + chunkTriesSum_;
                unitsRead_ = current_.Units + chunkUnitsSum_;
            }
            if (!box.Results.empty()) {
                // All the box holds, read on without the lock.
                inHand_.insert(inHand_.end(), box.Results.begin(), box.Results.end());
                box.Results.clear();
                roomFreed_[Slot(reading_)].notify_all();
            }
            if (TakeInHand()) return TSearchResult::Found;
            if (box.Walked.size() > node_) {
                // The node's walk has ended and every solution under it is read.
                const TWalked walked = box.Walked[node_];
                const std::uint64_t base = current_.Units + chunkUnitsSum_;
                NoteStretch(true, &current_, base, walked.Units, base, current_.Tries + chunkTriesSum_);
                chunkTriesSum_ += walked.Tries;
                chunkUnitsSum_ += walked.Units;
                entered_ = atFind_ = false;
                triesRead_ = lastNodeTries_ + chunkTriesSum_;
                unitsRead_ = lastNodeUnits_ + chunkUnitsSum_;
                if (++node_ == box.Nodes.size()) {
                    box = TChunkBox{};
                    node_ = 0;
                    ++reading_;
                    windowFreed_.notify_all();
                }
                continue;
            }
        }
        if (WaitByClock(lock, resultsReady_, waitMilliseconds, lastWaiting_,
                        [&] { return hooks != nullptr && hooks->Waiting(*this); }))
            RequestStop();
    }
}

// The next solution taken from the box, when it lies under the node being read.
bool TLevelSplit::TakeInHand() {
    if (!entered_ || inHandRead_ == inHand_.size() || inHand_[inHandRead_].Node != node_) return false;
    found_ = inHand_[inHandRead_];
    if (++inHandRead_ == inHand_.size()) {
        inHand_.clear();
        inHandRead_ = 0;
    }
    atFind_ = true;
    triesRead_ = current_.Tries + chunkTriesSum_ + found_.Tries;
    unitsRead_ = current_.Units + chunkUnitsSum_ + found_.Units;
    return true;
}

TSearchResult TLevelSplit::End(TState state) {
    if (state == TState::Stopped && entered_ && atFind_) {
        // Stopped at a solution: one walk would have gone no further.
        const std::uint64_t base = current_.Units + chunkUnitsSum_;
        NoteStretch(true, &current_, base, found_.Units, base, current_.Tries + chunkTriesSum_);
    }
    Finish();
    state_ = state;
    return state == TState::Done ? TSearchResult::Done : TSearchResult::Stopped;
}

// A stretch of units (start, start + count] of the walk of the whole tree,
// read in order: remembered when it holds a multiple of Every.
void TLevelSplit::NoteStretch(bool inChunk, const TLevelNode* node, std::uint64_t start, std::uint64_t count,
                              std::uint64_t ownBase, std::uint64_t triesBase) {
    const std::uint64_t every = options_.Every;
    const std::uint64_t last = (start + count) / every * every;
    if (count == 0 || last <= start) return;
    mark_.InChunk = inChunk;
    if (node != nullptr) mark_.Node = *node;
    mark_.Base = ownBase;
    mark_.TriesBase = triesBase;
    mark_.Unit = last;
}

bool TLevelSplit::LastProgressPoint(TLevelPoint& point, TLevelSplitHooks* hooks, int waitMilliseconds) {
    if (mark_.Unit == 0 || run_ == nullptr) return false;
    const TLevelRun& run = *run_;
    TLevelStart start;
    start.ExactDivision = startExact_;
    if (mark_.InChunk) {
        start.From = options_.Cut + 1;
        start.Assignment = mark_.Node.Assignment;
        start.Values = mark_.Node.Values;
        start.Items = mark_.Node.Items;
    } else {
        start.From = 1;
        start.Cut = options_.Cut;
        start.Values = run.Digits;
    }
    // Ticks where the walk of the whole tree has them: a pruned walk
    // carries its work, a plain one is told the pass.
    if (run.Pruned)
        start.Work = static_cast<std::int32_t>(mark_.Base % static_cast<std::uint64_t>(std::max(run.CheckInterval, 1)));
    else
        start.FirstTick = mark_.Unit - mark_.Base;
    TReplay replay(*this, mark_, hooks, waitMilliseconds);
    auto walker = std::make_unique<TLevelWalker>(run);
    walker->Walk(start, replay);
    point = replay.Point;
    return replay.Captured;
}

// ---- The threads' side

void TLevelSplit::RunProducer() {
    auto walker = std::make_unique<TLevelWalker>(*run_);
    TProducer events(*this);
    TLevelStart start;
    start.From = 1;
    start.Cut = options_.Cut;
    start.Values = run_->Digits;
    start.ExactDivision = exact_.load(std::memory_order_relaxed);
    walker->Walk(start, events);
    if (!walker->Stopped()) events.Flush();
    const std::lock_guard lock(mutex_);
    producerDone_ = true;
    producerTries_ = walker->Tries();
    producerUnits_ = walker->Units();
    nodeReady_.notify_all();
    resultsReady_.notify_all();
}

void TLevelSplit::RunWorker() {
    auto walker = std::make_unique<TLevelWalker>(*run_);
    std::uint64_t index = 0;
    const TLevelNode* nodes = nullptr;
    std::size_t count = 0;
    // Once the last node's end is told, the box may be handed to another
    // chunk: nothing of it is read after that.
    while (TakeChunk(index, nodes, count)) {
        for (std::size_t n = 0; n < count && !stop_.load(std::memory_order_relaxed); ++n) {
            const TLevelNode& node = nodes[n];
            TChunkWalk events(*this, index, static_cast<std::uint32_t>(n));
            TLevelStart start;
            start.From = options_.Cut + 1;
            start.Assignment = node.Assignment;
            start.Values = node.Values;
            start.Items = node.Items;
            start.ExactDivision = exact_.load(std::memory_order_relaxed);
            walker->Walk(start, events);
            if (!walker->Stopped() && events.Flush()) EndNode(index, *walker);
        }
    }
    const std::lock_guard lock(mutex_);
    resultsReady_.notify_all();
}

// Waits while the chunk would be too far ahead of the one the caller reads;
// nodes is left empty.
bool TLevelSplit::PushChunk(std::vector<TLevelNode>& nodes) {
    std::unique_lock lock(mutex_);
    windowFreed_.wait(lock, [&] {
        return stop_.load(std::memory_order_relaxed) || emitted_ < reading_ + boxes_.size();
    });
    if (stop_.load(std::memory_order_relaxed)) return false;
    TChunkBox& box = Box(emitted_);
    box = TChunkBox{};
    box.Nodes.swap(nodes);
    ++emitted_;
    nodeReady_.notify_one();
    resultsReady_.notify_one();
    return true;
}

// The chunk's nodes stay in its box, unchanged, until the caller has read
// every solution under them.
bool TLevelSplit::TakeChunk(std::uint64_t& index, const TLevelNode*& nodes, std::size_t& count) {
    std::unique_lock lock(mutex_);
    nodeReady_.wait(lock, [&] { return stop_.load(std::memory_order_relaxed) || taken_ < emitted_ || producerDone_; });
    if (stop_.load(std::memory_order_relaxed) || taken_ >= emitted_) return false;
    index = taken_++;
    nodes = Box(index).Nodes.data();
    count = Box(index).Nodes.size();
    return true;
}

// Waits while the chunk's box is full; false when the split is stopping.
bool TLevelSplit::PushFinds(std::uint64_t index, const std::vector<TLevelFind>& finds) {
    if (finds.empty()) return !stop_.load(std::memory_order_relaxed);
    std::unique_lock lock(mutex_);
    TChunkBox& box = Box(index);
    roomFreed_[Slot(index)].wait(lock, [&] {
        return stop_.load(std::memory_order_relaxed) || box.Results.size() < options_.BufferSize;
    });
    if (stop_.load(std::memory_order_relaxed)) return false;
    box.Results.insert(box.Results.end(), finds.begin(), finds.end());
    if (index == reading_) resultsReady_.notify_one();
    return true;
}

void TLevelSplit::EndNode(std::uint64_t index, const TLevelWalker& walker) {
    const std::lock_guard lock(mutex_);
    Box(index).Walked.push_back({walker.Tries(), walker.Units()});
    if (index == reading_) resultsReady_.notify_one();
}
