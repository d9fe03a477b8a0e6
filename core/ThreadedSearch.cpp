#include "core/ThreadedSearch.h"

#include <algorithm>
#include <iterator>


namespace {

using TClock = std::chrono::steady_clock;

// Solutions a thread hands over at once: one lock and one wake-up for many.
constexpr std::size_t kHandOverBatch = 64;
// A chunk holds as many nodes as take about kChunkSeconds to walk, by what
// the last chunks took, at least one and at most kMostNodesPerChunk: long
// enough to outweigh taking it, short enough that the threads end together.
constexpr double kChunkSeconds = 250e-6;
constexpr std::size_t kMostNodesPerChunk = 64;
// How much the last chunk's figure weighs in what a node takes.
constexpr double kNodeSecondsWeight = 0.25;
// Chunks per thread that may be made ahead of the one the caller reads.
constexpr std::size_t kWindowPerThread = 256;

}  // namespace

// A thread's walk of its chunks: its progress into the run's counters and
// its solutions into the chunk's box, a batch at a time, or past a full
// table only counted. While another thread waits for work that only the
// running chunks can give, it gives the later part of its own.
class TThreadedSearch::TWorkHooks final : public TWalkHooks {
public:
    TWorkHooks(TThreadedSearch& search, TLevelWalk& walk, TWorkSlot& slot) : search_(search), walk_(walk), slot_(slot) {
        pending_.reserve(kHandOverBatch);
    }

    void Begin(TChunk& chunk) {
        box_ = chunk.Box;
        chunk_ = &chunk;
    }
    void BeginNode(std::size_t node) {
        node_ = node;
        tried_ = passed_ = 0;
    }
    void Report(const TLevelWalk& walk) {
        slot_.Add(slot_.Tried, walk.Tried() - tried_);
        slot_.Add(slot_.Passed, walk.Passed() - passed_);
        tried_ = walk.Tried();
        passed_ = walk.Passed();
    }
    // False when the run is stopping.
    bool Found(const TLevelWalk& walk) {
        if (search_.firstPaths_ && !walk.FirstPath()) return true;  // a duplicate of one met before
        if (search_.CountingOnly()) {
            ++counted_;
            return true;
        }
        pending_.push_back({walk.Assignment(), walk.FirstPath()});
        return pending_.size() < kHandOverBatch || Flush();
    }
    bool Flush() {
        if (counted_ != 0) slot_.Add(slot_.Counted, counted_);
        counted_ = 0;
        return search_.Push(box_, pending_, slot_);
    }
    TSearchTick Tick(const TLevelWalk& walk) override {
        Report(walk);
        TSearchTick tick;
        tick.Stop = !Flush();
        tick.ExactDivision = search_.exact_.load(std::memory_order_relaxed);
        tick.LaterAllItems = search_.repeat_;
        if (!tick.Stop && search_.hungry_.load(std::memory_order_relaxed)) Give();
        return tick;
    }

private:
    // The later half of the chunk's nodes not yet begun, or else the later
    // part of the node being walked.
    void Give() {
        given_.clear();
        std::vector<TWalkStart>& nodes = chunk_->Nodes;
        const std::size_t left = nodes.size() - (node_ + 1);
        if (left > 0) {
            const std::size_t first = node_ + 1 + left / 2;
            given_.assign(std::make_move_iterator(nodes.begin() + static_cast<std::ptrdiff_t>(first)),
                          std::make_move_iterator(nodes.end()));
            nodes.resize(first);
        } else if (!walk_.GiveLater(given_)) {
            return;
        }
        search_.AddGiven(box_, given_);
    }

    TThreadedSearch& search_;
    TLevelWalk& walk_;
    TWorkSlot& slot_;
    TBoxes::iterator box_{};
    TChunk* chunk_ = nullptr;
    std::size_t node_ = 0;
    std::uint64_t tried_ = 0;
    std::uint64_t passed_ = 0;
    std::uint64_t counted_ = 0;
    std::vector<TFound> pending_;
    std::vector<TWalkStart> given_;
};

// The walk down to the cut: its progress into the run's counters; once it
// has a node in hand it pauses at its next tick, so that the node is walked
// while the source looks for more.
class TThreadedSearch::TSourceHooks final : public TWalkHooks {
public:
    explicit TSourceHooks(TThreadedSearch& search) : search_(search) {}
    void Report(const TLevelWalk& walk) {
        TWorkSlot& slot = search_.slots_[0];
        slot.Add(slot.Tried, walk.Tried() - tried_);
        slot.Add(slot.Passed, walk.Passed() - passed_);
        tried_ = walk.Tried();
        passed_ = walk.Passed();
    }
    TSearchTick Tick(const TLevelWalk& walk) override {
        Report(walk);
        TSearchTick tick;
        tick.Stop = search_.stop_.load(std::memory_order_relaxed) || HaveNodes;
        tick.ExactDivision = search_.exact_.load(std::memory_order_relaxed);
        tick.LaterAllItems = search_.repeat_;
        return tick;
    }
    bool HaveNodes = false;

private:
    TThreadedSearch& search_;
    std::uint64_t tried_ = 0;
    std::uint64_t passed_ = 0;
};

TThreadedSearch::TThreadedSearch() = default;
TThreadedSearch::~TThreadedSearch() { Finish(); }

bool TThreadedSearch::Start(const TWalkPlan& plan, const TWalkStart& start, bool exactDivision,
                            const TThreadOptions& options) {
    Finish();
    state_ = TState::Idle;
    plan_ = &plan;
    repeat_ = start.Repeat;
    counting_ = options.Counting;
    firstPaths_ = options.FirstPaths;
    mostHeld_ = std::max<std::size_t>(options.MostHeld, 1);
    const int threads = std::clamp(options.Threads, 1, 1024);
    window_ = options.Window > 0 ? static_cast<std::size_t>(options.Window) : kWindowPerThread * static_cast<std::size_t>(threads);
    // Every plan the threads use is built here, before they share them.
    plan.Prepare(repeat_);
    if (options.Cut.Level > 0 && options.Cut.Depth > 0) plan.PrefixPlan(options.Cut.Level, options.Cut.Depth, repeat_);

    stop_.store(false);
    exact_.store(exactDivision);
    countOnly_.store(options.Counting && options.CountFromStart);
    hungry_.store(false);
    given_.store(0);
    slotCount_ = static_cast<std::size_t>(threads) + 1;
    slots_ = std::make_unique<TWorkSlot[]>(slotCount_);
    sourceHooks_ = std::make_unique<TSourceHooks>(*this);
    source_.Start(plan, *sourceHooks_, start, options.Cut, exactDivision, firstPaths_);
    boxes_.clear();
    ready_.clear();
    held_ = 0;
    sourceBusy_ = sourceDone_ = false;
    waiting_ = busy_ = 0;
    nodeSeconds_ = 0;
    taken_.clear();
    takenNext_ = 0;
    found_ = TFound{};

    state_ = TState::Running;
    lastWaiting_ = TClock::now();
    const TThreadStarter& starter = options.Starter ? options.Starter : TThreadStarter(StartSystemThread);
    threads_.reserve(static_cast<std::size_t>(threads));
    for (int t = 0; t < threads; ++t) {
        std::thread thread;
        TWorkSlot* slot = &slots_[static_cast<std::size_t>(t) + 1];
        if (!starter(thread, [this, slot] { RunThread(*slot); })) break;
        threads_.push_back(std::move(thread));
    }
    threadsStarted_ = static_cast<int>(threads_.size());
    if (threads_.empty()) state_ = TState::Idle;
    return !threads_.empty();
}

void TThreadedSearch::RequestStop() {
    stop_.store(true);
    const std::lock_guard lock(mutex_);
    room_.notify_all();
    resultsReady_.notify_all();
}

void TThreadedSearch::CountOnly() {
    countOnly_.store(true);
    const std::lock_guard lock(mutex_);
    room_.notify_all();
}

void TThreadedSearch::Finish() {
    RequestStop();
    for (std::thread& thread : threads_) thread.join();
    threads_.clear();
}

std::uint64_t TThreadedSearch::Sum(std::atomic<std::uint64_t> TWorkSlot::*figure) const {
    std::uint64_t sum = 0;
    for (std::size_t t = 0; t < slotCount_; ++t) sum += (slots_[t].*figure).load(std::memory_order_relaxed);
    return sum;
}

// ---- The caller's side

namespace {

// The caller's wait for results: it wakes when told or after the wait, and
// runs onWaiting (the lock released) once every wait, so results that come
// one after another cannot keep it from serving the window. Returns
// onWaiting's answer (true: stop), false when it was not run.
template <class TOnWaiting>
bool WaitByClock(std::unique_lock<std::mutex>& lock, std::condition_variable& ready, int waitMilliseconds,
                 TClock::time_point& lastRun, TOnWaiting&& onWaiting) {
    const auto interval = std::chrono::milliseconds(std::max(waitMilliseconds, 1));
    ready.wait_for(lock, interval);
    const auto now = TClock::now();
    if (now - lastRun < interval) return false;
    lastRun = now;
    lock.unlock();
    const bool stop = onWaiting();
    lock.lock();
    return stop;
}

}  // namespace

TSearchResult TThreadedSearch::Next(TThreadedHooks* hooks, int waitMilliseconds) {
    if (state_ == TState::Done || state_ == TState::Idle) return TSearchResult::Done;
    if (state_ == TState::Stopped) return TSearchResult::Stopped;
    if (takenNext_ < taken_.size() && !stop_.load(std::memory_order_relaxed)) return TakeFound();
    std::unique_lock lock(mutex_);
    for (;;) {
        if (stop_.load(std::memory_order_relaxed)) {
            lock.unlock();
            return End(TState::Stopped);
        }
        if (!boxes_.empty()) {
            TChunkBox& box = boxes_.front();
            if (!box.Results.empty()) {
                held_ -= box.Results.size();
                taken_.clear();
                taken_.swap(box.Results);
                takenNext_ = 0;
                room_.notify_all();
                lock.unlock();
                return TakeFound();
            }
            if (box.Done) {
                boxes_.pop_front();
                room_.notify_all();  // one more chunk fits in the window; the next box is read
                continue;
            }
        } else if (sourceDone_) {
            // Every chunk is made and read: nothing is left to give.
            lock.unlock();
            return End(TState::Done);
        }
        if (WaitByClock(lock, resultsReady_, waitMilliseconds, lastWaiting_,
                        [&] { return hooks != nullptr && hooks->Waiting(*this); }))
            stop_.store(true);
    }
}

TSearchResult TThreadedSearch::TakeFound() {
    found_ = taken_[takenNext_++];
    return TSearchResult::Found;
}

TSearchResult TThreadedSearch::End(TState state) {
    if (state == TState::Stopped) Finish();
    for (std::thread& thread : threads_) thread.join();
    threads_.clear();
    state_ = state;
    return state == TState::Done ? TSearchResult::Done : TSearchResult::Stopped;
}

// ---- The threads' side

void TThreadedSearch::RunThread(TWorkSlot& slot) {
    auto walk = std::make_unique<TLevelWalk>();
    TWorkHooks hooks(*this, *walk, slot);
    TChunk chunk;
    while (TakeChunk(chunk)) {
        hooks.Begin(chunk);
        const TClock::time_point began = TClock::now();
        bool stopped = false;
        // A node's later ones may be given away while it is walked.
        std::size_t node = 0;
        for (; node < chunk.Nodes.size(); ++node) {
            hooks.BeginNode(node);
            walk->Start(*plan_, hooks, chunk.Nodes[node], TWalkCut{}, exact_.load(std::memory_order_relaxed), firstPaths_);
            TWalkEvent event = TWalkEvent::Found;
            while ((event = walk->Next()) == TWalkEvent::Found && hooks.Found(*walk)) {
            }
            hooks.Report(*walk);
            if (event != TWalkEvent::Done) {
                stopped = true;
                break;
            }
        }
        if (stopped || !hooks.Flush()) break;
        EndChunk(chunk.Box, node, std::chrono::duration<double>(TClock::now() - began).count());
    }
    const std::lock_guard lock(mutex_);
    resultsReady_.notify_all();
}

// A chunk made and not yet taken, or else new ones from the source, once
// they fit in the window of chunks ahead of the one the caller reads.
// False when none is left anywhere or the run is stopping.
bool TThreadedSearch::TakeChunk(TChunk& chunk) {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (stop_.load(std::memory_order_relaxed)) return false;
        if (!ready_.empty()) {
            chunk = std::move(ready_.front());
            ready_.pop_front();
            ++busy_;
            NoteHungry();
            return true;
        }
        if (!sourceDone_ && !sourceBusy_ && boxes_.size() < window_) {
            Produce(lock);
            continue;
        }
        if (sourceDone_ && busy_ == 0) return false;
        ++waiting_;
        NoteHungry();
        room_.wait(lock);
        --waiting_;
        NoteHungry();
    }
}

// The next chunks from the source, walked without the lock: one for this
// thread and one for each other waiting, as many as fit in the window.
void TThreadedSearch::Produce(std::unique_lock<std::mutex>& lock) {
    sourceBusy_ = true;
    const std::size_t chunks = std::min(window_ - boxes_.size(), static_cast<std::size_t>(waiting_) + 1);
    const std::size_t want = ChunkNodes();
    lock.unlock();
    produced_.clear();
    bool done = false;
    bool paused = false;
    sourceHooks_->HaveNodes = false;
    while (produced_.size() < chunks && !done && !paused) {
        std::vector<TWalkStart> nodes;
        while (nodes.size() < want) {
            const TWalkEvent event = source_.Next();
            if (event == TWalkEvent::Node) {
                nodes.push_back(source_.NodeStart());
                sourceHooks_->HaveNodes = true;
                continue;
            }
            if (event == TWalkEvent::Done) {
                done = true;
                break;
            }
            // Paused to hand over what it has, or stopping; a pause asked for
            // before these nodes is no reason to hand over none.
            if (!nodes.empty() || !produced_.empty() || stop_.load(std::memory_order_relaxed)) {
                paused = true;
                break;
            }
        }
        if (!nodes.empty()) produced_.push_back(std::move(nodes));
    }
    sourceHooks_->Report(source_);
    lock.lock();
    sourceBusy_ = false;
    for (std::vector<TWalkStart>& nodes : produced_) {
        boxes_.emplace_back();
        ready_.push_back({std::prev(boxes_.end()), std::move(nodes)});
    }
    if (done) {
        sourceDone_ = true;
        resultsReady_.notify_all();
    }
    NoteHungry();
    room_.notify_all();
}

std::size_t TThreadedSearch::ChunkNodes() const {
    if (nodeSeconds_ <= 0) return 1;
    const double nodes = kChunkSeconds / nodeSeconds_;
    return nodes >= static_cast<double>(kMostNodesPerChunk) ? kMostNodesPerChunk : std::max<std::size_t>(1, static_cast<std::size_t>(nodes));
}

// Given work is read right after the giver's box: everything the giver
// still meets comes before it, and everything after the giver's box after it.
void TThreadedSearch::AddGiven(TBoxes::iterator after, std::vector<TWalkStart>& nodes) {
    const std::lock_guard lock(mutex_);
    const TBoxes::iterator box = boxes_.insert(std::next(after), TChunkBox{});
    ready_.push_back({box, std::move(nodes)});
    nodes.clear();
    given_.fetch_add(1, std::memory_order_relaxed);
    NoteHungry();
    room_.notify_all();
}

// Whether a thread waits for work that only the running chunks can give.
void TThreadedSearch::NoteHungry() {
    // Written only when it changes: every thread reads it at every tick.
    const bool hungry = sourceDone_ && ready_.empty() && waiting_ > 0;
    if (hungry_.load(std::memory_order_relaxed) != hungry) hungry_.store(hungry, std::memory_order_relaxed);
}

// Hands a thread's solutions to its chunk's box, waiting while the boxes
// hold as many as they may (the box being read counts alone, so the caller
// can always take them); false when the run is stopping.
bool TThreadedSearch::Push(TBoxes::iterator box, std::vector<TFound>& found, TWorkSlot& slot) {
    if (found.empty()) return !stop_.load(std::memory_order_relaxed);
    std::unique_lock lock(mutex_);
    const auto hasRoom = [&] {
        return box == boxes_.begin() ? box->Results.size() < mostHeld_ : held_ == 0 || held_ + found.size() <= mostHeld_;
    };
    room_.wait(lock, [&] { return stop_.load(std::memory_order_relaxed) || CountingOnly() || hasRoom(); });
    if (stop_.load(std::memory_order_relaxed)) return false;
    if (CountingOnly()) {
        slot.Add(slot.Counted, static_cast<std::uint64_t>(std::count_if(found.begin(), found.end(), [](const TFound& f) { return f.FirstPath; })));
    } else {
        box->Results.insert(box->Results.end(), found.begin(), found.end());
        held_ += found.size();
        if (box == boxes_.begin()) resultsReady_.notify_one();
    }
    found.clear();
    return true;
}

// Once a chunk is told done its box may be read and dropped: nothing of it
// is touched after that.
void TThreadedSearch::EndChunk(TBoxes::iterator box, std::size_t nodes, double seconds) {
    const std::lock_guard lock(mutex_);
    box->Done = true;
    --busy_;
    if (nodes > 0) {
        const double each = seconds / static_cast<double>(nodes);
        nodeSeconds_ = nodeSeconds_ <= 0 ? each : nodeSeconds_ + kNodeSecondsWeight * (each - nodeSeconds_);
    }
    if (box == boxes_.begin()) resultsReady_.notify_one();
    if (sourceDone_ && ready_.empty() && busy_ == 0) room_.notify_all();  // nothing is left to give
}
