/*
 * Counts the solutions below a list of roots with several workers that share one pool of nodes.
 * Run fills the pool, starts the threads and works as worker 0 itself. Each worker loops through
 * Take, the search and Release, while the search's ticks publish figures, read the signals and
 * call Give when others wait. A root is whole once its number in outstanding_ is zero. The pool
 * and the idle and active numbers change under mutex_; the stop flag, hungry_ and the figures are
 * atomics read without it.
 */
#include "search/FreeCount.h"

#include <algorithm>

namespace {

using Clock = std::chrono::steady_clock;

// The caller's thread serves its window this often.
constexpr auto kWaitInterval = std::chrono::milliseconds(50);
// Nodes the pool may hold per search beyond the roots: work is only given
// to searches that wait for it, so a few suffice.
constexpr std::size_t kPoolPerSearch = 4;
// Done divides the summed Finished shares by this, so a sum of 2^61 reads as 0.5.
constexpr double kWhole = static_cast<double>(std::uint64_t{1} << 62);

}  // namespace

// A search's ticks: its figures published, the signals read, the caller's
// window served, and work given where a search waits for it.
class FreeCount::Hooks final : public FreeCountHooks {
public:
    Hooks(FreeCount& count, Figures& figures, FreeCountWaiting* waiting)
        : count_(count), figures_(figures), waiting_(waiting) {}
    void Publish(const FreeCountSearch& search) {
        figures_.Nodes.store(search.Nodes(), std::memory_order_relaxed);
        figures_.Finished.store(search.Finished(), std::memory_order_relaxed);
        figures_.Counted.store(search.Counted(), std::memory_order_relaxed);
    }
    bool Tick(FreeCountSearch& search) override {
        Publish(search);
        // Only the caller's worker has a non-null waiting_, so lastWaiting_ stays with one thread
        // and needs no lock.
        if (waiting_ != nullptr && Clock::now() - count_.lastWaiting_ >= kWaitInterval) {
            count_.lastWaiting_ = Clock::now();
            waiting_->Waiting(count_);
        }
        count_.LookAtSignals();
        if (count_.stop_.load(std::memory_order_relaxed)) return true;
        if (count_.hungry_.load(std::memory_order_relaxed) != 0) count_.Give(search);
        return false;
    }

private:
    FreeCount& count_;
    Figures& figures_;
    FreeCountWaiting* waiting_;
};

// Run may be left by an exception from the caller's window while threads still run; destroying a
// joinable std::thread would end the program.
FreeCount::~FreeCount() {
    Stop();
    JoinThreads();
}

// Everything the threads use is made here, before they start, so that
// memory the caller cannot have ends the count before any thread runs.
FreeCount::End FreeCount::Run(const FreeCountPlan& plan, const std::vector<CountNode>& roots,
                              const RunSignals& signals, const FreeCountSettings& settings,
                              FreeCountWaiting& waiting) {
    plan_ = &plan;
    signals_ = &signals;
    settings_ = settings;
    settings_.Threads = std::clamp(settings.Threads, 1, 1024);
    roots_ = roots.size();
    stop_.store(false);
    optionsChanged_.store(false);
    failed_.store(false);
    const auto searches = static_cast<std::size_t>(settings_.Threads);
    outstanding_ = std::make_unique<std::atomic<std::int64_t>[]>(roots_);
    rootCounted_ = std::make_unique<std::atomic<std::uint64_t>[]>(roots_);
    figures_ = std::make_unique<Figures[]>(searches);
    searches_.clear();
    for (std::size_t w = 0; w < searches; ++w) {
        searches_.push_back(std::make_unique<FreeCountSearch>());
        searches_.back()->SetUp(plan, settings_.ExactDivision);
    }
    pool_.clear();
    pool_.reserve(roots_ + kPoolPerSearch * searches);
    // Take pops from the back, so the roots go in reversed: three are stored as 2, 1, 0 and handed
    // out as 0, 1, 2.
    for (std::size_t r = roots_; r-- > 0;) {
        outstanding_[r].store(1);
        pool_.push_back(roots[r]);
        pool_.back().Root = static_cast<std::uint32_t>(r);
    }
    idle_ = active_ = 0;
    NoteHungry();
    lastWaiting_ = Clock::now();
    StartThreads();
    Work(0, &waiting);
    Stop();
    JoinThreads();
    // Whatever exception ended a worker reaches the caller as bad_alloc, once all threads are
    // joined.
    if (failed_.load()) throw std::bad_alloc();
    if (optionsChanged_.load()) return End::OptionsChanged;
    // The roots decide, not stop_: a stop that arrives after the last root is finished still gives
    // Counted.
    for (std::size_t r = 0; r < roots_; ++r)
        if (!Finished(r)) return End::Stopped;
    return End::Counted;
}

void FreeCount::StartThreads() {
    threads_.clear();
    try {
        const ThreadStarter& starter = settings_.Starter ? settings_.Starter : ThreadStarter(StartSystemThread);
        threads_.reserve(searches_.size() - 1);
        for (std::size_t w = 1; w < searches_.size(); ++w) {
            std::thread thread;
            // An exception leaving a thread's function would terminate the program, so it is
            // caught, noted in failed_ and the others are stopped. A starter that returns false
            // just leaves fewer workers to empty the pool.
            if (!starter(thread, [this, w] {
                    try {
                        Work(w, nullptr);
                    } catch (...) {
                        failed_.store(true);
                        Stop();
                    }
                }))
                break;
            threads_.push_back(std::move(thread));
        }
    } catch (const std::bad_alloc&) {
        // The threads started so far count.
    }
}

void FreeCount::JoinThreads() {
    for (std::thread& thread : threads_) thread.join();
    threads_.clear();
}

void FreeCount::Work(std::size_t worker, FreeCountWaiting* waiting) {
    Hooks hooks(*this, figures_[worker], waiting);
    FreeCountSearch& search = *searches_[worker];
    CountNode node;
    while (Take(node, waiting)) {
        // The search's number runs on over all its nodes, so the difference is what this node
        // added.
        const std::uint64_t before = search.Counted();
        search.Begin(node);
        const bool done = search.Run(hooks);
        hooks.Publish(search);
        // Added before outstanding_ drops, so a root seen as finished already has its full number.
        rootCounted_[node.Root].fetch_add(search.Counted() - before);
        if (done) outstanding_[node.Root].fetch_sub(1);
        Release();
        if (!done) break;
    }
}

// The next node from the pool; false once every node is counted, or the
// count stops. The caller's thread serves its window while it waits.
bool FreeCount::Take(CountNode& node, FreeCountWaiting* waiting) {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (stop_.load()) return false;
        if (!pool_.empty()) {
            node = pool_.back();
            pool_.pop_back();
            ++active_;
            NoteHungry();
            return true;
        }
        // An empty pool with no active search is the end, since only an active search can give
        // more nodes.
        if (active_ == 0) {
            wake_.notify_all();
            return false;
        }
        ++idle_;
        NoteHungry();
        // Either wait may end for no reason; the loop then checks the stop, the pool and active_
        // again. The caller's wait is timed so its window is still served.
        if (waiting == nullptr) {
            wake_.wait(lock);
        } else {
            wake_.wait_for(lock, kWaitInterval);
        }
        --idle_;
        NoteHungry();
        if (waiting != nullptr && Clock::now() - lastWaiting_ >= kWaitInterval) {
            lastWaiting_ = Clock::now();
            // Unlocked so that other workers can take and give nodes meanwhile, and because
            // LookAtSignals may call Stop, which locks mutex_ itself.
            lock.unlock();
            waiting->Waiting(*this);
            LookAtSignals();
            lock.lock();
        }
    }
}

void FreeCount::Release() {
    const std::lock_guard lock(mutex_);
    --active_;
    if (active_ == 0 && pool_.empty()) wake_.notify_all();
}

// Within the room reserved for the pool: giving never allocates.
void FreeCount::Give(FreeCountSearch& search) {
    const std::lock_guard lock(mutex_);
    // hungry_ was read without the lock, so the need is checked again: with 3 idle and 2 nodes in
    // the pool one more is given, with 2 idle none.
    if (pool_.size() >= pool_.capacity() || idle_ <= static_cast<int>(pool_.size())) return;
    CountNode& given = pool_.emplace_back();
    if (!search.GiveLater(given)) {
        pool_.pop_back();
        return;
    }
    // Raised under the lock, before another worker can take the node and while the giver's own
    // node still counts, so the root cannot reach zero early.
    outstanding_[given.Root].fetch_add(1);
    NoteHungry();
    wake_.notify_one();
}

// A stop asked for, or a watched option changed, ends the count.
void FreeCount::LookAtSignals() {
    const bool exactMoved = settings_.WatchExact && signals_->ExactDivision() != settings_.ExactDivision;
    const bool repeatMoved = settings_.WatchRepeat && signals_->RepeatsAllowed() != settings_.Repeat;
    if (exactMoved || repeatMoved) optionsChanged_.store(true);
    if (exactMoved || repeatMoved || signals_->StopRequested()) Stop();
}

void FreeCount::Stop() {
    if (stop_.exchange(true)) return;
    // Without the lock, a worker that had just read stop_ as false but not yet begun to wait would
    // miss this wake. The calling thread must not hold mutex_.
    const std::lock_guard lock(mutex_);
    wake_.notify_all();
}

std::uint64_t FreeCount::Sum(std::atomic<std::uint64_t> Figures::*figure) const {
    std::uint64_t sum = 0;
    for (std::size_t w = 0; w < searches_.size(); ++w) sum += (figures_[w].*figure).load(std::memory_order_relaxed);
    return sum;
}

double FreeCount::Done() const { return std::min(static_cast<double>(Sum(&Figures::Finished)) / kWhole, 1.0); }

// With a finished root of 5 and an unfinished one of 3, a plain stop gives 8 and a changed option
// gives 5.
std::uint64_t FreeCount::Counted() const {
    std::uint64_t counted = 0;
    const bool finishedOnly = optionsChanged_.load();
    for (std::size_t r = 0; r < roots_; ++r)
        if (!finishedOnly || Finished(r)) counted += rootCounted_[r].load();
    return counted;
}
