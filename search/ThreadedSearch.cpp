#include "search/ThreadedSearch.h"

#include <algorithm>
#include <iterator>
#include <new>

namespace {

using Clock = std::chrono::steady_clock;

// Solutions a thread hands over at once: one lock and one wake-up for many.
constexpr std::size_t kHandOverBatch = 64;
// Chunks per thread that may be given ahead of the one the caller reads.
constexpr std::size_t kWindowPerThread = 256;

}  // namespace

// The caller's walk: its work into the run's figures at its ticks, and,
// while a thread waits for work, the later part of its own for it.
class ThreadedSearch::FirstHooks final : public WalkHooks {
public:
    FirstHooks(ThreadedSearch& search, WalkHooks& inner, BoxRef box) : search_(search), inner_(inner), box_(box) {}
    WalkHooks& Inner() const { return inner_; }
    void Report(const LevelWalk& walk) { search_.slots_[0].AddSince(walk, tried_, passed_); }
    // The caller's walk begins its chunk's next node, its figures from 0.
    void BeginNode() { tried_ = passed_ = 0; }
    // Between two calls of Next, for threads just started: each takes a
    // chunk before anything else, so these need no claim.
    void GiveNow(LevelWalk& walk, int wanted) {
        given_.clear();
        if (!TakeLaterNodes(search_.firstChunk_, search_.firstNode_, wanted, given_)) walk.GiveLater(given_, false, wanted);
        search_.queue_.AddGiven(box_, given_, 0, wanted);
    }
    bool Tick(const LevelWalk& walk) override {
        Report(walk);
        const bool pause = inner_.Tick(walk);
        const int hungry = search_.queue_.Hungry();
        if (!pause && hungry > 0 && !search_.signals_->StopRequested())
            search_.GiveFrom(box_, *search_.first_, true, &search_.firstChunk_, search_.firstNode_, hungry, given_);
        return pause;
    }

private:
    ThreadedSearch& search_;
    WalkHooks& inner_;
    BoxRef box_;
    std::uint64_t tried_ = 0;
    std::uint64_t passed_ = 0;
    std::vector<WalkStart> given_;
};

// A thread's walk of its chunks: its progress into its figures and its
// solutions into the chunk's box, a batch at a time, or past a full table
// only counted; while another thread waits for work, it gives the later
// part of its own.
class ThreadedSearch::WorkHooks final : public WalkHooks {
public:
    WorkHooks(ThreadedSearch& search, LevelWalk& walk, WorkSlot& slot) : search_(search), walk_(walk), slot_(slot) {
        pending_.reserve(kHandOverBatch);
    }

    void Begin(Chunk& chunk) {
        box_ = chunk.Box;
        chunk_ = &chunk;
    }
    void BeginNode(std::size_t node) {
        node_ = node;
        tried_ = passed_ = 0;
    }
    void Report(const LevelWalk& walk) { slot_.AddSince(walk, tried_, passed_); }
    // False when the run is stopping.
    bool Found(const LevelWalk& walk) {
        if (search_.firstPaths_ && !walk.FirstPath()) return true;  // a duplicate of one met before
        if (search_.queue_.CountingOnly()) {
            ++counted_;
            return true;
        }
        pending_.push_back({walk.Assignment(), walk.FirstPath(), walk.Tag()});
        return pending_.size() < kHandOverBatch || Flush();
    }
    bool Flush() {
        std::uint64_t counted = counted_;
        counted_ = 0;
        const bool goOn = search_.queue_.Push(box_, pending_, counted);
        if (counted != 0) slot_.Add(slot_.Counted, counted);
        return goOn;
    }
    bool Tick(const LevelWalk& walk) override {
        Report(walk);
        search_.HoldWhilePaused();
        const bool pause = !Flush();
        const int hungry = search_.queue_.Hungry();
        if (!pause && hungry > 0) search_.GiveFrom(box_, walk_, true, chunk_, node_, hungry, given_);
        return pause;
    }

private:
    ThreadedSearch& search_;
    LevelWalk& walk_;
    WorkSlot& slot_;
    BoxRef box_{};
    Chunk* chunk_ = nullptr;
    std::size_t node_ = 0;
    std::uint64_t tried_ = 0;
    std::uint64_t passed_ = 0;
    std::uint64_t counted_ = 0;
    std::vector<FoundSolution> pending_;
    std::vector<WalkStart> given_;
};

ThreadedSearch::ThreadedSearch() = default;
ThreadedSearch::~ThreadedSearch() { Finish(); }

// Memory that cannot be had before the threads start is as threads that
// cannot start: nothing changed. Once the walk may have given work away, it
// is a failure of the search (see Failed).
bool ThreadedSearch::Start(const WalkPlan& plan, LevelWalk& walk, const RunSignals& signals,
                           const ThreadOptions& options, std::vector<WalkStart> later) {
    Finish();
    failed_.store(false);
    state_ = State::Idle;
    plan_ = &plan;
    signals_ = &signals;
    repeat_ = walk.Repeat();
    firstPaths_ = options.FirstPaths;
    const int threads = std::clamp(options.Threads - 1, 1, 1023);  // the caller's walk is one
    const std::size_t window =
        options.Window > 0 ? static_cast<std::size_t>(options.Window) : kWindowPerThread * static_cast<std::size_t>(threads);
    try {
        // Every plan the threads use is built here, before they share them.
        plan.Prepare(repeat_);
        slots_ = std::make_unique<WorkSlot[]>(static_cast<std::size_t>(threads) + 1);
        queue_.Reset(options.MostHeld, window, options.Counting, options.CountFromStart);
        firstChunk_.Box = queue_.FirstBox();
        firstChunk_.Nodes.assign(1, WalkStart{});
        firstChunk_.Nodes.insert(firstChunk_.Nodes.end(), std::make_move_iterator(later.begin()),
                                 std::make_move_iterator(later.end()));
        firstNode_ = 0;
    } catch (const std::bad_alloc&) {
        return false;
    }
    slotCount_ = static_cast<std::size_t>(threads) + 1;
    taken_.clear();
    takenNext_ = 0;
    found_ = FoundSolution{};
    if (!StartThreads(options, threads)) return false;
    first_ = &walk;
    first_->KeepRepeat();
    firstDone_ = false;
    firstHooks_ = std::make_unique<FirstHooks>(*this, walk.Hooks(), queue_.FirstBox());
    walk.SetHooks(*firstHooks_);
    firstHooks_->Report(walk);
    state_ = State::Running;
    lastWaiting_ = Clock::now();
    try {
        firstHooks_->GiveNow(walk, static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(threadsStarted_), window)));
    } catch (const std::bad_alloc&) {
        Fail();
        End(State::Stopped);
    }
    return true;
}

// The threads, as many as start; false (none running) when none does.
bool ThreadedSearch::StartThreads(const ThreadOptions& options, int threads) {
    try {
        const ThreadStarter& starter = options.Starter ? options.Starter : ThreadStarter(StartSystemThread);
        threads_.reserve(static_cast<std::size_t>(threads));
        for (int t = 0; t < threads; ++t) {
            std::thread thread;
            WorkSlot* slot = &slots_[static_cast<std::size_t>(t) + 1];
            if (!starter(thread, [this, slot] { RunThread(*slot); })) break;
            threads_.push_back(std::move(thread));
        }
    } catch (const std::bad_alloc&) {
        // The threads started so far run.
    }
    threadsStarted_ = static_cast<int>(threads_.size());
    if (!threads_.empty()) return true;
    queue_.Clear();
    return false;
}

void ThreadedSearch::Fail() {
    failed_.store(true);
    RequestStop();
}

void ThreadedSearch::Finish() {
    RequestStop();
    Resume();
    for (std::thread& thread : threads_) thread.join();
    threads_.clear();
    if (!firstDone_) first_->SetHooks(firstHooks_->Inner());
    firstDone_ = true;
}

void ThreadedSearch::Resume() {
    const std::lock_guard lock(pauseMutex_);
    paused_.store(false);
    pauseWake_.notify_all();
}

void ThreadedSearch::HoldWhilePaused() {
    if (!paused_.load(std::memory_order_relaxed)) return;
    std::unique_lock lock(pauseMutex_);
    pauseWake_.wait(lock, [this] { return !paused_.load(); });
}

std::uint64_t ThreadedSearch::Sum(std::atomic<std::uint64_t> WorkSlot::*figure) const {
    std::uint64_t sum = 0;
    for (std::size_t t = 0; t < slotCount_; ++t) sum += (slots_[t].*figure).load(std::memory_order_relaxed);
    return sum;
}

// The later part of the chunk's nodes not yet begun, or else of the walk's
// own work, at least `wanted` chunks where it has them.
void ThreadedSearch::GiveFrom(BoxRef box, LevelWalk& walk, bool atTick, Chunk* chunk, std::size_t node, int wanted,
                              std::vector<WalkStart>& given) {
    wanted = queue_.Claim(wanted);
    if (wanted == 0) return;
    given.clear();
    if (chunk == nullptr || !TakeLaterNodes(*chunk, node, wanted, given)) walk.GiveLater(given, atTick, wanted);
    queue_.AddGiven(box, given, wanted, wanted);
}

// The later half of the chunk's nodes after `node` (the one being walked),
// or at least `wanted` of them; false when none is left. Everything the walk
// of the chunk still meets comes before them.
bool ThreadedSearch::TakeLaterNodes(Chunk& chunk, std::size_t node, int wanted, std::vector<WalkStart>& given) {
    const std::size_t left = chunk.Nodes.size() - (node + 1);
    if (left == 0) return false;
    const std::size_t give = std::min(left, std::max((left + 1) / 2, static_cast<std::size_t>(wanted)));
    std::vector<WalkStart>& nodes = chunk.Nodes;
    const std::size_t first = nodes.size() - give;
    given.assign(std::make_move_iterator(nodes.begin() + static_cast<std::ptrdiff_t>(first)), std::make_move_iterator(nodes.end()));
    nodes.resize(first);
    return true;
}

// ---- The caller's side

SearchResult ThreadedSearch::Next(ThreadedHooks* hooks, int waitMilliseconds) {
    try {
        return NextHere(hooks, waitMilliseconds);
    } catch (const std::bad_alloc&) {
        Fail();
        return End(State::Stopped);
    }
}

SearchResult ThreadedSearch::NextHere(ThreadedHooks* hooks, int waitMilliseconds) {
    if (state_ == State::Done || state_ == State::Idle) return SearchResult::Done;
    if (state_ == State::Stopped) return SearchResult::Stopped;
    if (!firstDone_) {
        const SearchResult result = queue_.Stopping() ? End(State::Stopped) : NextOfFirst();
        if (result != SearchResult::Done) return result;
    }
    if (takenNext_ < taken_.size() && !queue_.Stopping()) return TakeFound();
    const ChunkQueue::Reading reading = queue_.Read(
        taken_, waitMilliseconds, lastWaiting_, [this] { return signals_->StopRequested(); },
        [this, hooks] {
            if (hooks != nullptr) hooks->Waiting(*this);
            return signals_->StopRequested();
        });
    switch (reading) {
        case ChunkQueue::Reading::Results:
            takenNext_ = 0;
            return TakeFound();
        case ChunkQueue::Reading::Done:
            return End(State::Done);
        default:
            return End(State::Stopped);
    }
}

// The caller's own walk, the run's first part: Done once it has ended,
// its box then read as done.
SearchResult ThreadedSearch::NextOfFirst() {
    for (;;) {
        WalkEvent event = first_->Next();
        while (event == WalkEvent::Found && firstPaths_ && !first_->FirstPath()) event = first_->Next();  // as the threads drop them
        firstHooks_->Report(*first_);
        if (event == WalkEvent::Found) {
            found_ = {first_->Assignment(), first_->FirstPath(), first_->Tag()};
            return SearchResult::Found;
        }
        if (event == WalkEvent::Stopped) return End(State::Stopped);
        if (firstNode_ + 1 >= firstChunk_.Nodes.size()) break;
        // The caller's chunk's next node, those after it not given away.
        ++firstNode_;
        firstHooks_->BeginNode();
        first_->Start(*plan_, *firstHooks_, firstChunk_.Nodes[firstNode_], *signals_, firstPaths_, false);
    }
    first_->SetHooks(firstHooks_->Inner());
    firstDone_ = true;
    queue_.FirstWalkDone();
    return SearchResult::Done;
}

SearchResult ThreadedSearch::TakeFound() {
    found_ = taken_[takenNext_++];
    return SearchResult::Found;
}

SearchResult ThreadedSearch::End(State state) {
    if (state == State::Stopped) Finish();
    for (std::thread& thread : threads_) thread.join();
    threads_.clear();
    state_ = state;
    return state == State::Done ? SearchResult::Done : SearchResult::Stopped;
}

// ---- The threads' side

// Memory a thread cannot have fails the whole search (see Failed): a chunk
// it could not finish would leave a hole in the walk.
void ThreadedSearch::RunThread(WorkSlot& slot) {
    try {
        WalkChunks(slot);
    } catch (const std::bad_alloc&) {
        Fail();
    }
    queue_.WakeCaller();
}

void ThreadedSearch::WalkChunks(WorkSlot& slot) {
    auto walk = std::make_unique<LevelWalk>();
    WorkHooks hooks(*this, *walk, slot);
    Chunk chunk;
    while (queue_.Take(chunk)) {
        hooks.Begin(chunk);
        bool stopped = false;
        // The chunk's later nodes may be given away while one is walked.
        for (std::size_t node = 0; node < chunk.Nodes.size() && !stopped; ++node) {
            hooks.BeginNode(node);
            walk->Start(*plan_, hooks, chunk.Nodes[node], *signals_, firstPaths_, false);
            WalkEvent event = WalkEvent::Found;
            while ((event = walk->Next()) == WalkEvent::Found && hooks.Found(*walk)) {
            }
            hooks.Report(*walk);
            stopped = event != WalkEvent::Done;
        }
        if (stopped || !hooks.Flush()) break;
        queue_.EndChunk(chunk.Box);
    }
}
