#include "core/ThreadedSearch.h"

#include <algorithm>

namespace {

// Solutions a thread hands over at once: one lock and one wake-up for many.
constexpr std::size_t kHandOverBatch = 64;
// A chunk holds one node for each this many nodes before it, at least one
// and at most kMostNodesPerChunk: the first chunks are single nodes, and a
// cut of millions of nodes gives chunks enough work to outweigh taking them.
constexpr std::uint64_t kNodesPerChunkGrowth = 256;
constexpr std::uint64_t kMostNodesPerChunk = 64;
// Chunks per thread that may be walked ahead of the one the caller reads.
constexpr std::uint64_t kWindowPerThread = 256;

}  // namespace

// A thread's walk of its chunks: its progress into the run's counters and
// its solutions into the chunk's box, a batch at a time, or past a full
// table only counted.
class TThreadedSearch::TWorkHooks final : public TWalkHooks {
public:
    explicit TWorkHooks(TThreadedSearch& search) : search_(search) { pending_.reserve(kHandOverBatch); }

    void Begin(std::uint64_t index) { index_ = index; }
    void BeginWalk() { tried_ = passed_ = 0; }
    void Report(const TLevelWalk& walk) {
        search_.AddWork(walk.Tried() - tried_, walk.Passed() - passed_);
        tried_ = walk.Tried();
        passed_ = walk.Passed();
    }
    // False when the run is stopping.
    bool Found(const TLevelWalk& walk) {
        if (search_.counting_ && !walk.FirstPath()) return true;  // a duplicate of one met before
        if (search_.CountingOnly()) {
            ++counted_;
            return true;
        }
        pending_.push_back({walk.Assignment(), walk.FirstPath()});
        return pending_.size() < kHandOverBatch || Flush();
    }
    bool Flush() {
        if (counted_ != 0) search_.counted_.fetch_add(counted_, std::memory_order_relaxed);
        counted_ = 0;
        return search_.Push(index_, pending_);
    }
    TSearchTick Tick(const TLevelWalk& walk) override {
        Report(walk);
        TSearchTick tick;
        tick.Stop = !Flush();
        tick.ExactDivision = search_.exact_.load(std::memory_order_relaxed);
        tick.LaterAllItems = search_.repeat_;
        return tick;
    }

private:
    TThreadedSearch& search_;
    std::uint64_t index_ = 0;
    std::uint64_t tried_ = 0;
    std::uint64_t passed_ = 0;
    std::uint64_t counted_ = 0;
    std::vector<TFound> pending_;
};

// The walk down to the cut: its progress into the run's counters; once it
// has a node in hand it pauses at its next tick, so that the node is walked
// while the source looks for more.
class TThreadedSearch::TSourceHooks final : public TWalkHooks {
public:
    explicit TSourceHooks(TThreadedSearch& search) : search_(search) {}
    void Report(const TLevelWalk& walk) {
        search_.AddWork(walk.Tried() - tried_, walk.Passed() - passed_);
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
    mostHeld_ = std::max<std::size_t>(options.MostHeld, 1);
    const int threads = std::clamp(options.Threads, 1, 1024);
    window_ = options.Window > 0 ? static_cast<std::uint64_t>(options.Window)
                                 : kWindowPerThread * static_cast<std::uint64_t>(threads);
    // Every plan the threads use is built here, before they share them.
    plan.Prepare(repeat_);
    if (options.Cut.Level > 0 && options.Cut.Depth > 0) plan.PrefixPlan(options.Cut.Level, options.Cut.Depth, repeat_);

    stop_.store(false);
    exact_.store(exactDivision);
    countOnly_.store(false);
    counted_.store(0);
    tried_.store(0);
    passed_.store(0);
    sourceHooks_ = std::make_unique<TSourceHooks>(*this);
    source_.Start(plan, *sourceHooks_, start, options.Cut, exactDivision, counting_);
    nodesMade_ = 0;
    sourceDone_ = false;
    boxes_.clear();
    reading_ = nextChunk_ = 0;
    held_ = 0;
    sourceFinished_ = false;
    taken_.clear();
    takenNext_ = 0;
    found_ = TFound{};

    state_ = TState::Running;
    lastWaiting_ = std::chrono::steady_clock::now();
    const TThreadStarter& starter = options.Starter ? options.Starter : TThreadStarter(StartSystemThread);
    threads_.reserve(static_cast<std::size_t>(threads));
    for (int t = 0; t < threads; ++t) {
        std::thread thread;
        if (!starter(thread, [this] { RunThread(); })) break;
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

void TThreadedSearch::AddWork(std::uint64_t tried, std::uint64_t passed) {
    tried_.fetch_add(tried, std::memory_order_relaxed);
    passed_.fetch_add(passed, std::memory_order_relaxed);
}

// ---- The caller's side

namespace {

// The caller's wait for results: it wakes when told or after the wait, and
// runs onWaiting (the lock released) once every wait, so results that come
// one after another cannot keep it from serving the window. Returns
// onWaiting's answer (true: stop), false when it was not run.
template <class TOnWaiting>
bool WaitByClock(std::unique_lock<std::mutex>& lock, std::condition_variable& ready, int waitMilliseconds,
                 std::chrono::steady_clock::time_point& lastRun, TOnWaiting&& onWaiting) {
    const auto interval = std::chrono::milliseconds(std::max(waitMilliseconds, 1));
    ready.wait_for(lock, interval);
    const auto now = std::chrono::steady_clock::now();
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
                ++reading_;
                room_.notify_all();  // one more chunk fits in the window; the next box is read
                continue;
            }
        } else if (sourceFinished_) {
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

void TThreadedSearch::RunThread() {
    auto walk = std::make_unique<TLevelWalk>();
    TWorkHooks hooks(*this);
    std::vector<TWalkStart> nodes;
    std::uint64_t index = 0;
    while (TakeChunk(index, nodes)) {
        hooks.Begin(index);
        bool stopped = false;
        for (const TWalkStart& node : nodes) {
            hooks.BeginWalk();
            walk->Start(*plan_, hooks, node, TWalkCut{}, exact_.load(std::memory_order_relaxed), counting_);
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
        EndChunk(index);
    }
    const std::lock_guard lock(mutex_);
    resultsReady_.notify_all();
}

// The next nodes of the source, as one chunk in walk order, once it is
// inside the window of chunks the caller has not read yet. False when none
// is left or the run is stopping.
bool TThreadedSearch::TakeChunk(std::uint64_t& index, std::vector<TWalkStart>& nodes) {
    const std::lock_guard source(sourceMutex_);
    if (sourceDone_ || stop_.load(std::memory_order_relaxed)) return false;
    nodes.clear();
    const auto want = static_cast<std::size_t>(std::clamp<std::uint64_t>(nodesMade_ / kNodesPerChunkGrowth, 1, kMostNodesPerChunk));
    sourceHooks_->HaveNodes = false;
    while (nodes.size() < want) {
        const TWalkEvent event = source_.Next();
        if (event == TWalkEvent::Node) {
            nodes.push_back(source_.NodeStart());
            ++nodesMade_;
            sourceHooks_->HaveNodes = true;
            continue;
        }
        if (event == TWalkEvent::Done) {
            sourceDone_ = true;
            break;
        }
        // Paused to hand over what it has, or stopping; a pause asked for
        // before these nodes is no reason to hand over none.
        if (!nodes.empty() || stop_.load(std::memory_order_relaxed)) break;
    }
    sourceHooks_->Report(source_);
    std::unique_lock lock(mutex_);
    if (!nodes.empty()) {
        room_.wait(lock, [&] { return stop_.load(std::memory_order_relaxed) || nextChunk_ < reading_ + window_; });
        if (stop_.load(std::memory_order_relaxed)) return false;
        index = nextChunk_++;
        boxes_.emplace_back();
    }
    if (sourceDone_) {
        sourceFinished_ = true;
        resultsReady_.notify_all();
    }
    return !nodes.empty();
}

// Hands a thread's solutions to its chunk's box, waiting while the boxes
// hold as many as they may (the box being read counts alone, so the caller
// can always take them); false when the run is stopping.
bool TThreadedSearch::Push(std::uint64_t index, std::vector<TFound>& found) {
    if (found.empty()) return !stop_.load(std::memory_order_relaxed);
    std::unique_lock lock(mutex_);
    const auto hasRoom = [&] {
        const std::size_t inBox = Box(index).Results.size();
        return index == reading_ ? inBox < mostHeld_ : held_ == 0 || held_ + found.size() <= mostHeld_;
    };
    room_.wait(lock, [&] { return stop_.load(std::memory_order_relaxed) || CountingOnly() || hasRoom(); });
    if (stop_.load(std::memory_order_relaxed)) return false;
    if (CountingOnly()) {
        counted_.fetch_add(static_cast<std::uint64_t>(std::count_if(found.begin(), found.end(), [](const TFound& f) { return f.FirstPath; })),
                           std::memory_order_relaxed);
    } else {
        TChunkBox& box = Box(index);
        box.Results.insert(box.Results.end(), found.begin(), found.end());
        held_ += found.size();
        if (index == reading_) resultsReady_.notify_one();
    }
    found.clear();
    return true;
}

// Once a chunk is told done its box may be read and dropped: nothing of it
// is touched after that.
void TThreadedSearch::EndChunk(std::uint64_t index) {
    const std::lock_guard lock(mutex_);
    Box(index).Done = true;
    if (index == reading_) resultsReady_.notify_one();
}
