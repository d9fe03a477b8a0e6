#include "core/ThreadedSearch.h"

#include <algorithm>
#include <chrono>

#include "core/ClockedWait.h"

namespace {

// Chunks per thread when the depth is picked: enough that uneven branches
// even out.
constexpr std::uint64_t kChunksPerThread = 32;
// Results a thread hands over at once: one lock and one wake-up for many, so
// a run with millions of solutions does not spend its time on them.
constexpr std::size_t kHandOverBatch = 64;

// The number of ordered choices of depth items out of items, saturating.
std::uint64_t ChoicesOf(int items, int depth, bool repeat) {
    std::uint64_t count = 1;
    for (int d = 0; d < depth; ++d) {
        const auto factor = static_cast<std::uint64_t>(std::max(repeat ? items : items - d, 0));
        if (factor != 0 && count > UINT64_MAX / factor) return UINT64_MAX;
        count *= factor;
    }
    return count;
}

}  // namespace

// A worker's ticks: the stop request and the option from the caller, the
// worker's progress into the shared counters, and the results it holds
// handed on, so that a chunk's first solutions do not wait for its end.
class TThreadedSearch::TWorkerHooks final : public TSearchHooks {
public:
    explicit TWorkerHooks(TThreadedSearch& search) : search_(search) { pending_.reserve(kHandOverBatch); }

    void Begin(std::uint64_t index) {
        index_ = index;
        passed_ = tried_ = 0;
        ticks_ = 0;
        pending_.clear();
    }
    // The worker's work in this chunk.
    std::uint64_t Work(const TSearchWorker& worker) const {
        return ticks_ * static_cast<std::uint64_t>(search_.tickInterval_) + static_cast<std::uint64_t>(worker.Work());
    }
    // Adds what the worker did since the last report.
    void Report(const TSearchWorker& worker) {
        search_.work_.fetch_add(worker.Passed() - passed_, std::memory_order_relaxed);
        search_.workTried_.fetch_add(worker.Tried() - tried_, std::memory_order_relaxed);
        passed_ = worker.Passed();
        tried_ = worker.Tried();
    }
    // The chunk's results not yet handed on.
    std::vector<TFound>& Pending() { return pending_; }
    void SetPrefixWork(std::uint64_t work) { prefixWork_ = work; }
    TSearchTick Tick(const TSearchWorker& worker) override {
        ++ticks_;
        Report(worker);
        TSearchTick tick;
        tick.Stop = !search_.Push(index_, pending_, prefixWork_);
        tick.ExactDivision = search_.exact_.load(std::memory_order_relaxed);
        tick.LaterAllItems = search_.start_.LaterAllItems;
        return tick;
    }

private:
    TThreadedSearch& search_;
    std::uint64_t index_ = 0;
    std::uint64_t ticks_ = 0;
    std::uint64_t prefixWork_ = 0;
    std::uint64_t passed_ = 0;
    std::uint64_t tried_ = 0;
    std::vector<TFound> pending_;
};

bool TThreadedSearch::Start(const TSearchPlan& plan, const TSearchStart& start, const TThreadOptions& options) {
    Finish();
    state_ = TState::Idle;
    if (start.Items < 0 || start.Items > kSearchMaxItems || start.Values == nullptr) return false;
    plan_ = &plan;
    start_ = start;
    start_.PrefixLength = 0;
    positions_ = plan.Positions();
    threadCount_ = std::clamp(options.Threads, 1, 256);
    chunkDepth_ = PickChunkDepth(options);
    window_ = options.Window > 0 ? options.Window : 32 * threadCount_;
    bufferSize_ = std::max<std::size_t>(options.BufferSize, 1);
    tickInterval_ = std::max<std::int32_t>(options.TickInterval, 1);
    total_ = ChoicesOf(start.Items, positions_, plan.Repeat());
    if (total_ == UINT64_MAX) {  // the exact count modulo 2^64, as a worker gives it
        total_ = 1;
        for (int d = 0; d < positions_; ++d)
            total_ *= static_cast<std::uint64_t>(std::max(plan.Repeat() ? start.Items : start.Items - d, 0));
    }

    stop_.store(false);
    exact_.store(start.ExactDivision);
    work_.store(0);
    workTried_.store(0);
    nextChunk_ = 0;
    reading_ = 0;
    readBase_ = readTriedBase_ = readWorkBase_ = workRead_ = 0;
    progressEvery_ = options.ProgressEvery;
    readingPlace_ = lastCrossing_ = TChunkPlace{};
    nextFirstNew_ = 1;
    taken_.clear();
    takenNext_ = 0;
    passed_ = tried_ = 0;
    found_ = TFound{};
    boxes_.assign(static_cast<std::size_t>(window_), TChunkBox{});
    boxRoom_ = std::vector<std::condition_variable>(static_cast<std::size_t>(window_));
    nextPrefix_.fill(0);
    for (int q = 1; q <= chunkDepth_; ++q)
        nextPrefix_[static_cast<std::size_t>(q)] = static_cast<std::uint8_t>(plan.Repeat() ? 1 : q);
    prefixesLeft_ = ChoicesOf(start.Items, chunkDepth_, plan.Repeat()) != 0;

    state_ = TState::Running;
    lastWaiting_ = std::chrono::steady_clock::now();
    threads_.reserve(static_cast<std::size_t>(threadCount_));
    for (int t = 0; t < threadCount_; ++t) threads_.emplace_back([this] { RunThread(); });
    return true;
}

int TThreadedSearch::PickChunkDepth(const TThreadOptions& options) const {
    const int deepest = std::max(positions_ - 1, 0);
    if (options.ChunkDepth >= 0) return std::min(options.ChunkDepth, deepest);
    const std::uint64_t wanted = kChunksPerThread * static_cast<std::uint64_t>(threadCount_);
    int depth = 0;
    while (depth < deepest && ChoicesOf(start_.Items, depth, plan_->Repeat()) < wanted) ++depth;
    return depth;
}

void TThreadedSearch::Finish() {
    stop_.store(true);
    {
        const std::lock_guard lock(mutex_);
        roomFreed_.notify_all();
        for (std::condition_variable& room : boxRoom_) room.notify_all();
    }
    JoinThreads();
}

bool PlainSearchWorthSplitting(int items, int positions, bool repeat) {
    constexpr double kSplitSelections = 1 << 28;  // a plain run of this many takes about a second
    double count = 1;  // counted without wrapping
    for (int d = 0; d < positions; ++d) count *= std::max(repeat ? items : items - d, 0);
    return count >= kSplitSelections;
}

void TThreadedSearch::JoinThreads() {
    for (std::thread& thread : threads_) thread.join();
    threads_.clear();
}

// ---- The caller's side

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
        if (reading_ == nextChunk_ && !prefixesLeft_) {
            lock.unlock();
            return End(TState::Done);
        }
        if (reading_ < nextChunk_) {
            TChunkBox& box = Box(reading_);
            if (!box.Results.empty()) {
                taken_.swap(box.Results);
                box.Results.clear();
                takenNext_ = 0;
                readingPlace_ = {true, box.Prefix, readWorkBase_, readTriedBase_, box.PrefixWork};
                boxRoom_[BoxIndex(reading_)].notify_one();
                lock.unlock();
                return TakeFound();
            }
            if (box.Done) {
                NotePlace(box);
                readBase_ += box.Total;
                readTriedBase_ += box.Tried;
                readWorkBase_ += box.Work;
                box.Reset();
                ++reading_;
                roomFreed_.notify_one();  // one more chunk fits in the window
                continue;
            }
        }
        if (WaitByClock(lock, resultsReady_, waitMilliseconds, lastWaiting_,
                        [&] { return hooks != nullptr && hooks->Waiting(*this); }))
            RequestStop();
    }
}

// The next of the results taken from the chunk being read.
TSearchResult TThreadedSearch::TakeFound() {
    found_ = taken_[takenNext_++];
    passed_ = readBase_ + found_.Passed;
    tried_ = readTriedBase_ + found_.Tried;
    workRead_ = readWorkBase_ + found_.Work;
    SetAssignment();
    return TSearchResult::Found;
}

TSearchResult TThreadedSearch::End(TState state) {
    if (state == TState::Stopped) {
        Finish();
    } else {
        JoinThreads();
        passed_ = readBase_;
        tried_ = readTriedBase_;
        workRead_ = readWorkBase_;
    }
    state_ = state;
    return state == TState::Done ? TSearchResult::Done : TSearchResult::Stopped;
}

void TThreadedSearch::SetAssignment() {
    assignment_ = start_.Fixed != nullptr ? *start_.Fixed : ValueArray{};
    for (int r = 1; r <= positions_; ++r) {
        const int slot = plan_->SlotOf(r);
        if (slot != 0)
            assignment_[static_cast<std::size_t>(slot)] = start_.Values[found_.Items[static_cast<std::size_t>(r)]];
    }
}

// A chunk read to its end: whether a progress update of one worker over the
// whole search falls in it.
void TThreadedSearch::NotePlace(const TChunkBox& box) {
    if (progressEvery_ == 0) return;
    const std::uint64_t after = readWorkBase_ + box.Work;
    if (after / progressEvery_ > readWorkBase_ / progressEvery_)
        lastCrossing_ = {true, box.Prefix, readWorkBase_, readTriedBase_, box.PrefixWork};
}

namespace {

// Walks a chunk again quietly up to its first tick, and keeps the selections
// tried by then.
class TTriedAtTick final : public TSearchHooks {
public:
    TSearchTick Tick(const TSearchWorker& worker) override {
        Ticked = true;
        Tried = worker.Tried();
        TSearchTick tick;
        tick.Stop = true;
        tick.ExactDivision = Exact;
        tick.LaterAllItems = LaterAllItems;
        return tick;
    }
    bool Exact = true;
    bool LaterAllItems = false;
    bool Ticked = false;
    std::uint64_t Tried = 0;
};

}  // namespace

bool TThreadedSearch::TriedAtWork(std::uint64_t work, std::uint64_t& tried) const {
    // The chunk it falls in: the last one read that an update fell in, or the
    // one being read when the search ended inside it.
    const auto before = [&](const TChunkPlace& p) { return p.Known && p.WorkBefore < work; };
    const bool reading = before(readingPlace_) && (!before(lastCrossing_) || readingPlace_.WorkBefore > lastCrossing_.WorkBefore);
    const TChunkPlace& place = reading ? readingPlace_ : lastCrossing_;
    if (!before(place)) return false;
    if (work <= place.WorkBefore + place.PrefixWork) {  // while its prefix was placed: no selection yet
        tried = place.TriedBefore;
        return true;
    }
    const std::uint64_t into = work - place.WorkBefore - place.PrefixWork;
    if (into > static_cast<std::uint64_t>(INT32_MAX)) return false;
    TSearchStart start = start_;
    start.Prefix = place.Prefix;
    start.PrefixLength = chunkDepth_;
    start.ExactDivision = exact_.load(std::memory_order_relaxed);
    start.TickInterval = static_cast<std::int32_t>(into);
    TTriedAtTick hooks;
    hooks.Exact = start.ExactDivision;
    hooks.LaterAllItems = start.LaterAllItems;
    TSearchWorker worker;
    if (!worker.Start(*plan_, hooks, start)) return false;
    while (!hooks.Ticked && worker.Next() == TSearchResult::Found) {
    }
    if (!hooks.Ticked) return false;
    tried = place.TriedBefore + hooks.Tried;
    return true;
}

// ---- The threads' side

void TThreadedSearch::RunThread() {
    TSearchWorker worker;
    TWorkerHooks hooks(*this);
    std::uint64_t index = 0;
    TItems prefix{};
    int firstNew = 1;
    while (TakeChunk(index, prefix, firstNew)) RunChunk(index, prefix, firstNew, worker, hooks);
    const std::lock_guard lock(mutex_);
    resultsReady_.notify_all();
}

// The next chunk in order, once it is inside the window of chunks the
// caller has not read yet.
bool TThreadedSearch::TakeChunk(std::uint64_t& index, TItems& prefix, int& firstNew) {
    std::unique_lock lock(mutex_);
    roomFreed_.wait(lock, [&] {
        return stop_.load(std::memory_order_relaxed) || !prefixesLeft_ ||
               nextChunk_ < reading_ + static_cast<std::uint64_t>(window_);
    });
    if (stop_.load(std::memory_order_relaxed) || !prefixesLeft_) return false;
    index = nextChunk_++;
    prefix = nextPrefix_;
    firstNew = nextFirstNew_;
    prefixesLeft_ = StepPrefix();
    if (!prefixesLeft_) roomFreed_.notify_all();  // the others waiting for a chunk end
    TChunkBox& box = Box(index);
    box.Reset();
    box.Prefix = prefix;
    box.FirstNew = firstNew;
    return true;
}

// nextPrefix_ to the next choice of items for positions 1..chunkDepth_ in
// rising lexicographic order (distinct items unless repeats); false after
// the last.
bool TThreadedSearch::StepPrefix() {
    const int items = start_.Items;
    const bool repeat = plan_->Repeat();
    for (int q = chunkDepth_; q >= 1; --q) {
        std::uint64_t held = 0;
        for (int p = 1; p < q; ++p) held |= std::uint64_t{1} << nextPrefix_[static_cast<std::size_t>(p)];
        int item = nextPrefix_[static_cast<std::size_t>(q)] + 1;
        while (item <= items && !repeat && (held & (std::uint64_t{1} << item)) != 0) ++item;
        if (item > items) continue;
        nextPrefix_[static_cast<std::size_t>(q)] = static_cast<std::uint8_t>(item);
        nextFirstNew_ = q;
        held |= std::uint64_t{1} << item;
        for (int p = q + 1; p <= chunkDepth_; ++p) {
            int lowest = 1;
            while (!repeat && (held & (std::uint64_t{1} << lowest)) != 0) ++lowest;
            nextPrefix_[static_cast<std::size_t>(p)] = static_cast<std::uint8_t>(lowest);
            held |= std::uint64_t{1} << lowest;
        }
        return true;
    }
    return false;
}

void TThreadedSearch::RunChunk(std::uint64_t index, const TItems& prefix, int firstNew, TSearchWorker& worker,
                               TWorkerHooks& hooks) {
    TSearchStart start = start_;
    start.Prefix = prefix;
    start.PrefixLength = chunkDepth_;
    start.ExactDivision = exact_.load(std::memory_order_relaxed);
    start.TickInterval = tickInterval_;
    hooks.Begin(index);
    if (!worker.Start(*plan_, hooks, start)) {
        RequestStop();  // cannot happen for a start that Start accepted
        return;
    }
    // One worker over the whole search placed each position of the prefix
    // once for all the chunks that share it: here those the chunk before did not.
    const auto prefixWork = static_cast<std::uint64_t>(std::max(worker.PrefixPlaced() - firstNew + 1, 0));
    hooks.SetPrefixWork(prefixWork);
    const std::size_t batch = std::min(kHandOverBatch, bufferSize_);
    TSearchResult result = TSearchResult::Found;
    while ((result = worker.Next()) == TSearchResult::Found) {
        TFound found;
        for (int r = 1; r <= positions_; ++r) found.Items[static_cast<std::size_t>(r)] = static_cast<std::uint8_t>(worker.ItemAt(r));
        found.Passed = worker.Passed();
        found.Tried = worker.Tried();
        found.Work = prefixWork + hooks.Work(worker);
        std::vector<TFound>& pending = hooks.Pending();
        pending.push_back(found);
        if (pending.size() >= batch && !Push(index, pending, prefixWork)) break;
    }
    hooks.Report(worker);
    if (result == TSearchResult::Stopped || !Push(index, hooks.Pending(), prefixWork)) return;
    if (result == TSearchResult::Done) EndChunk(index, worker, prefixWork + hooks.Work(worker), prefixWork);
}

// Hands a thread's results on to its chunk's box, waiting while the box
// has no room for them (an empty box takes any number); false when the
// search is stopping.
bool TThreadedSearch::Push(std::uint64_t index, std::vector<TFound>& found, std::uint64_t prefixWork) {
    if (found.empty()) return !stop_.load(std::memory_order_relaxed);
    std::unique_lock lock(mutex_);
    TChunkBox& box = Box(index);
    box.PrefixWork = prefixWork;
    boxRoom_[BoxIndex(index)].wait(lock, [&] {
        return stop_.load(std::memory_order_relaxed) || box.Results.empty() ||
               box.Results.size() + found.size() <= bufferSize_;
    });
    if (stop_.load(std::memory_order_relaxed)) return false;
    box.Results.insert(box.Results.end(), found.begin(), found.end());
    found.clear();
    if (index == reading_) resultsReady_.notify_one();
    return true;
}

void TThreadedSearch::EndChunk(std::uint64_t index, const TSearchWorker& worker, std::uint64_t work,
                               std::uint64_t prefixWork) {
    const std::lock_guard lock(mutex_);
    TChunkBox& box = Box(index);
    box.Done = true;
    box.Work = work;
    box.PrefixWork = prefixWork;
    box.Total = worker.Total();
    box.Tried = worker.Tried();
    if (index == reading_) resultsReady_.notify_one();
}
