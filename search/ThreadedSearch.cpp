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
    FirstHooks(ThreadedSearch& search, WalkHooks& inner, Boxes::iterator box) : search_(search), inner_(inner), box_(box) {}
    WalkHooks& Inner() const { return inner_; }
    void Report(const LevelWalk& walk) { search_.slots_[0].AddSince(walk, tried_, passed_); }
    // The caller's walk begins its chunk's next node, its figures from 0.
    void BeginNode() { tried_ = passed_ = 0; }
    // Between two calls of Next, for threads just started: each takes a
    // chunk before anything else, so these need no claim.
    void GiveNow(LevelWalk& walk, int wanted) {
        given_.clear();
        if (!TakeLaterNodes(search_.firstChunk_, search_.firstNode_, wanted, given_)) walk.GiveLater(given_, false, wanted);
        search_.AddGiven(box_, given_, 0, wanted);
    }
    bool Tick(const LevelWalk& walk) override {
        Report(walk);
        const bool pause = inner_.Tick(walk);
        const int hungry = search_.Hungry();
        if (!pause && hungry > 0 && !search_.signals_->StopRequested())
            search_.GiveFrom(box_, *search_.first_, true, &search_.firstChunk_, search_.firstNode_, hungry, given_);
        return pause;
    }

private:
    ThreadedSearch& search_;
    WalkHooks& inner_;
    Boxes::iterator box_;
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
        if (search_.CountingOnly()) {
            ++counted_;
            return true;
        }
        pending_.push_back({walk.Assignment(), walk.FirstPath(), walk.Tag()});
        return pending_.size() < kHandOverBatch || Flush();
    }
    bool Flush() {
        if (counted_ != 0) slot_.Add(slot_.Counted, counted_);
        counted_ = 0;
        return search_.Push(box_, pending_, slot_);
    }
    bool Tick(const LevelWalk& walk) override {
        Report(walk);
        const bool pause = !Flush();
        const int hungry = search_.Hungry();
        if (!pause && hungry > 0) search_.GiveFrom(box_, walk_, true, chunk_, node_, hungry, given_);
        return pause;
    }

private:
    ThreadedSearch& search_;
    LevelWalk& walk_;
    WorkSlot& slot_;
    Boxes::iterator box_{};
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
    counting_ = options.Counting;
    firstPaths_ = options.FirstPaths;
    mostHeld_ = std::max<std::size_t>(options.MostHeld, 1);
    const int threads = std::clamp(options.Threads - 1, 1, 1023);  // the caller's walk is one
    window_ = options.Window > 0 ? static_cast<std::size_t>(options.Window) : kWindowPerThread * static_cast<std::size_t>(threads);
    stop_.store(false);
    countOnly_.store(options.Counting && options.CountFromStart);
    hungry_.store(0);
    given_.store(0);
    try {
        // Every plan the threads use is built here, before they share them.
        plan.Prepare(repeat_);
        slots_ = std::make_unique<WorkSlot[]>(static_cast<std::size_t>(threads) + 1);
        boxes_.clear();
        boxes_.emplace_back();
        firstChunk_.Box = boxes_.begin();
        firstChunk_.Nodes.assign(1, WalkStart{});
        firstChunk_.Nodes.insert(firstChunk_.Nodes.end(), std::make_move_iterator(later.begin()),
                                 std::make_move_iterator(later.end()));
        firstNode_ = 0;
    } catch (const std::bad_alloc&) {
        return false;
    }
    slotCount_ = static_cast<std::size_t>(threads) + 1;
    ready_.clear();
    held_ = 0;
    waiting_ = busy_ = claimed_ = 0;
    taken_.clear();
    takenNext_ = 0;
    found_ = FoundSolution{};
    firstRunning_ = true;

    if (!StartThreads(options, threads)) return false;
    first_ = &walk;
    first_->KeepRepeat();
    firstDone_ = false;
    firstHooks_ = std::make_unique<FirstHooks>(*this, walk.Hooks(), boxes_.begin());
    walk.SetHooks(*firstHooks_);
    firstHooks_->Report(walk);
    state_ = State::Running;
    lastWaiting_ = Clock::now();
    try {
        firstHooks_->GiveNow(walk, static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(threadsStarted_), window_)));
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
    firstRunning_ = false;
    boxes_.clear();
    return false;
}

void ThreadedSearch::Fail() {
    failed_.store(true);
    RequestStop();
}

void ThreadedSearch::RequestStop() {
    stop_.store(true);
    const std::lock_guard lock(mutex_);
    room_.notify_all();
    resultsReady_.notify_all();
}

void ThreadedSearch::CountOnly() {
    countOnly_.store(true);
    const std::lock_guard lock(mutex_);
    room_.notify_all();
}

void ThreadedSearch::Finish() {
    RequestStop();
    for (std::thread& thread : threads_) thread.join();
    threads_.clear();
    if (!firstDone_) first_->SetHooks(firstHooks_->Inner());
    firstDone_ = true;
}

std::uint64_t ThreadedSearch::Sum(std::atomic<std::uint64_t> WorkSlot::*figure) const {
    std::uint64_t sum = 0;
    for (std::size_t t = 0; t < slotCount_; ++t) sum += (slots_[t].*figure).load(std::memory_order_relaxed);
    return sum;
}

// ---- Giving work

// The later part of the chunk's nodes not yet begun, or else of the walk's
// own work, at least `wanted` chunks where it has them.
void ThreadedSearch::GiveFrom(Boxes::iterator box, LevelWalk& walk, bool atTick, Chunk* chunk, std::size_t node,
                               int wanted, std::vector<WalkStart>& given) {
    wanted = Claim(wanted);
    if (wanted == 0) return;
    given.clear();
    if (chunk == nullptr || !TakeLaterNodes(*chunk, node, wanted, given)) walk.GiveLater(given, atTick, wanted);
    AddGiven(box, given, wanted, wanted);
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

// Work is given only for threads that wait for it and that no other giver
// serves: every chunk given is then taken at once, so the chunk the caller
// reads next is never left lying while the threads wait for room for later
// ones. Returns how many chunks this giver may give.
int ThreadedSearch::Claim(int wanted) {
    const std::lock_guard lock(mutex_);
    const int claim = std::clamp(wanted, 0, std::max(Unserved(), 0));
    claimed_ += claim;
    NoteHungry();
    return claim;
}

// Given work is read right after the giver's box: everything the giver
// still meets comes before it, and everything after the giver's box after
// it. It is cut into as many chunks as were wanted, in walk order.
void ThreadedSearch::AddGiven(Boxes::iterator after, std::vector<WalkStart>& nodes, int claimed, int wanted) {
    const std::lock_guard lock(mutex_);
    claimed_ -= claimed;
    const std::size_t pieces = std::min(static_cast<std::size_t>(wanted), nodes.size());
    Boxes::iterator box = after;
    std::size_t from = 0;
    for (std::size_t piece = 0; piece < pieces; ++piece) {
        const std::size_t to = nodes.size() * (piece + 1) / pieces;
        box = boxes_.insert(std::next(box), ChunkBox{});
        ready_.push_back({box, std::vector<WalkStart>(std::make_move_iterator(nodes.begin() + static_cast<std::ptrdiff_t>(from)),
                                                       std::make_move_iterator(nodes.begin() + static_cast<std::ptrdiff_t>(to)))});
        from = to;
    }
    nodes.clear();
    if (pieces == 0) {
        NoteHungry();
        return;
    }
    given_.fetch_add(pieces, std::memory_order_relaxed);
    NoteHungry();
    room_.notify_all();
}

// How many threads wait for work that only a running walk can give.
void ThreadedSearch::NoteHungry() {
    const int hungry = boxes_.size() <= window_ ? std::max(Unserved(), 0) : 0;
    if (hungry_.load(std::memory_order_relaxed) != hungry) hungry_.store(hungry, std::memory_order_relaxed);
}

// ---- The caller's side

namespace {

// The caller's wait for results: it wakes when told or after the wait, and
// runs onWaiting (the lock released) once every wait, so results that come
// one after another cannot keep it from serving the window. Returns
// onWaiting's answer (true: stop), false when it was not run.
template <class OnWaiting>
bool WaitByClock(std::unique_lock<std::mutex>& lock, std::condition_variable& ready, int waitMilliseconds,
                 Clock::time_point& lastRun, OnWaiting&& onWaiting) {
    const auto interval = std::chrono::milliseconds(std::max(waitMilliseconds, 1));
    ready.wait_for(lock, interval);
    const auto now = Clock::now();
    if (now - lastRun < interval) return false;
    lastRun = now;
    lock.unlock();
    const bool stop = onWaiting();
    lock.lock();
    return stop;
}

}  // namespace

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
        const SearchResult result = stop_.load(std::memory_order_relaxed) ? End(State::Stopped) : NextOfFirst();
        if (result != SearchResult::Done) return result;
    }
    if (takenNext_ < taken_.size() && !stop_.load(std::memory_order_relaxed)) return TakeFound();
    std::unique_lock lock(mutex_);
    for (;;) {
        if (stop_.load(std::memory_order_relaxed) || signals_->StopRequested()) {
            lock.unlock();
            return End(State::Stopped);
        }
        if (boxes_.empty()) {
            // Every chunk given was walked and read, and no walk is left to give.
            lock.unlock();
            return End(State::Done);
        }
        ChunkBox& box = boxes_.front();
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
        if (WaitByClock(lock, resultsReady_, waitMilliseconds, lastWaiting_, [&] {
                if (hooks != nullptr) hooks->Waiting(*this);
                return signals_->StopRequested();
            }))
            stop_.store(true);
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
    const std::lock_guard lock(mutex_);
    firstRunning_ = false;
    boxes_.front().Done = true;
    NoteHungry();
    room_.notify_all();  // threads waiting for work see whether any is left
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
    const std::lock_guard lock(mutex_);
    resultsReady_.notify_all();
}

void ThreadedSearch::WalkChunks(WorkSlot& slot) {
    auto walk = std::make_unique<LevelWalk>();
    WorkHooks hooks(*this, *walk, slot);
    Chunk chunk;
    while (TakeChunk(chunk)) {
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
        EndChunk(chunk.Box);
    }
}

// A chunk given and not yet taken; false when none is left and no walk is
// left to give one, or the run is stopping.
bool ThreadedSearch::TakeChunk(Chunk& chunk) {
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
        if (!firstRunning_ && busy_ == 0) return false;
        ++waiting_;
        NoteHungry();
        room_.wait(lock);
        --waiting_;
        NoteHungry();
    }
}

// Hands a thread's solutions to its chunk's box, waiting while the boxes
// hold as many as they may (the box being read counts alone, so the caller
// can always take them); false when the run is stopping.
bool ThreadedSearch::Push(Boxes::iterator box, std::vector<FoundSolution>& found, WorkSlot& slot) {
    if (found.empty()) return !stop_.load(std::memory_order_relaxed);
    std::unique_lock lock(mutex_);
    const auto hasRoom = [&] {
        return box == boxes_.begin() ? box->Results.size() < mostHeld_ : held_ == 0 || held_ + found.size() <= mostHeld_;
    };
    room_.wait(lock, [&] { return stop_.load(std::memory_order_relaxed) || CountingOnly() || hasRoom(); });
    if (stop_.load(std::memory_order_relaxed)) return false;
    if (CountingOnly()) {
        slot.Add(slot.Counted, static_cast<std::uint64_t>(std::count_if(found.begin(), found.end(), [](const FoundSolution& f) { return f.FirstPath; })));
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
void ThreadedSearch::EndChunk(Boxes::iterator box) {
    const std::lock_guard lock(mutex_);
    box->Done = true;
    --busy_;
    if (box == boxes_.begin()) resultsReady_.notify_one();
    if (busy_ == 0 && ready_.empty() && !firstRunning_) room_.notify_all();  // nothing is left to give
}
