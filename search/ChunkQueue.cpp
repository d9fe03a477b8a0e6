/*
 * Shares a search among threads while the caller reads the solutions in a fixed order. Each chunk
 * of work has a box for its results; new boxes go in right behind the box of the walk that gave
 * the work away, and the caller empties the boxes from the front, whichever thread finishes first.
 * A thread loops over Take, Push and EndChunk until Take returns false. One mutex guards the boxes
 * and counters, room_ wakes threads waiting for work or space, and resultsReady_ wakes the caller.
 */
#include "search/ChunkQueue.h"

#include <algorithm>
#include <iterator>

namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

// Takes no lock, so no other thread may be using the queue yet. The one box made here belongs to
// the first walk, which counts as running until FirstWalkDone.
void ChunkQueue::Reset(std::size_t mostHeld, std::size_t window, bool counting, bool countOnly) {
    stop_.store(false);
    counting_ = counting;
    countOnly_.store(counting && countOnly);
    // With a limit of 0 the front box would never have room, and Push would wait on it.
    mostHeld_ = std::max<std::size_t>(mostHeld, 1);
    window_ = window;
    hungry_.store(0);
    given_.store(0);
    boxes_.clear();
    ready_.clear();
    held_ = 0;
    waiting_ = busy_ = claimed_ = 0;
    boxes_.emplace_back();
    firstRunning_ = true;
}

void ChunkQueue::Clear() {
    firstRunning_ = false;
    boxes_.clear();
}

void ChunkQueue::Stop() {
    stop_.store(true);
    // A waiter tests the flag under the mutex, so taking it here means that each one has either
    // seen the flag or is already waiting and gets the notification.
    const std::lock_guard lock(mutex_);
    room_.notify_all();
    resultsReady_.notify_all();
}

void ChunkQueue::CountOnly() {
    countOnly_.store(true);
    const std::lock_guard lock(mutex_);
    room_.notify_all();
}

// ---- Giving work

int ChunkQueue::Claim(int wanted) {
    const std::lock_guard lock(mutex_);
    // With wanted 4 and Unserved() 2 the claim is 2; a negative Unserved() gives 0. The claim
    // stays in claimed_ until AddGiven takes it off, so AddGiven is needed even when no nodes were
    // found.
    const int claim = std::clamp(wanted, 0, std::max(Unserved(), 0));
    claimed_ += claim;
    NoteHungry();
    return claim;
}

void ChunkQueue::AddGiven(BoxRef after, std::vector<WalkStart>& nodes, int claimed, int wanted) {
    const std::lock_guard lock(mutex_);
    claimed_ -= claimed;
    const std::size_t pieces = std::min(static_cast<std::size_t>(wanted), nodes.size());
    BoxRef box = after;
    std::size_t from = 0;
    for (std::size_t piece = 0; piece < pieces; ++piece) {
        // Spreads the nodes evenly without an empty piece: 7 nodes in 3 pieces end at 2, 4 and 7.
        const std::size_t to = nodes.size() * (piece + 1) / pieces;
        // Each box goes behind the one before, which keeps the pieces in node order.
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

void ChunkQueue::NoteHungry() {
    // Call with the mutex held. Once more than window_ boxes are unread the hint drops to 0, so
    // that no more work is asked for until the caller catches up.
    const int hungry = boxes_.size() <= window_ ? std::max(Unserved(), 0) : 0;
    if (hungry_.load(std::memory_order_relaxed) != hungry) hungry_.store(hungry, std::memory_order_relaxed);
}

// ---- The threads' side

bool ChunkQueue::Take(Chunk& chunk) {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (Stopping()) return false;
        if (!ready_.empty()) {
            chunk = std::move(ready_.front());
            ready_.pop_front();
            ++busy_;
            NoteHungry();
            return true;
        }
        // A running walk may still give work away, so a thread leaves only when the first walk is
        // over and no chunk is being walked.
        if (!firstRunning_ && busy_ == 0) return false;
        ++waiting_;
        NoteHungry();
        room_.wait(lock);
        --waiting_;
        NoteHungry();
    }
}

bool ChunkQueue::Push(BoxRef box, std::vector<FoundSolution>& found, std::uint64_t& counted) {
    if (found.empty()) return !Stopping();
    std::unique_lock lock(mutex_);
    const auto hasRoom = [&] {
        // The caller reads just the front box, so that one has its own limit; if later boxes could
        // use up its room, both sides would wait forever. Other boxes share mostHeld_: with 100
        // allowed and 90 held, a batch of 20 waits. An empty store takes a batch of any size.
        return box == boxes_.begin() ? box->Results.size() < mostHeld_ : held_ == 0 || held_ + found.size() <= mostHeld_;
    };
    room_.wait(lock, [&] { return Stopping() || CountingOnly() || hasRoom(); });
    if (Stopping()) return false;
    if (CountingOnly()) {
        counted += static_cast<std::uint64_t>(
            std::count_if(found.begin(), found.end(), [](const FoundSolution& f) { return f.FirstPath; }));
    } else {
        box->Results.insert(box->Results.end(), found.begin(), found.end());
        held_ += found.size();
        if (box == boxes_.begin()) resultsReady_.notify_one();
    }
    found.clear();
    return true;
}

void ChunkQueue::EndChunk(BoxRef box) {
    const std::lock_guard lock(mutex_);
    // The caller may remove the box from here on, so the thread must have pushed everything and
    // must not use the reference again.
    box->Done = true;
    --busy_;
    if (box == boxes_.begin()) resultsReady_.notify_one();
    if (busy_ == 0 && ready_.empty() && !firstRunning_) room_.notify_all();  // nothing is left to give
}

void ChunkQueue::WakeCaller() {
    const std::lock_guard lock(mutex_);
    resultsReady_.notify_all();
}

// ---- The caller's side

void ChunkQueue::FirstWalkDone() {
    const std::lock_guard lock(mutex_);
    firstRunning_ = false;
    // The front box is still the first walk's: new boxes go in behind it, and Read removes no box
    // before it is done.
    boxes_.front().Done = true;
    NoteHungry();
    room_.notify_all();  // threads waiting for work see whether any is left
}

ChunkQueue::Reading ChunkQueue::Read(std::vector<FoundSolution>& taken, int waitMilliseconds,
                                     Clock::time_point& lastWaiting, const std::function<bool()>& stopNow,
                                     const std::function<bool()>& onWaiting) {
    const auto interval = std::chrono::milliseconds(std::max(waitMilliseconds, 1));
    std::unique_lock lock(mutex_);
    for (;;) {
        // stopNow runs with the mutex held, unlike onWaiting.
        if (Stopping() || stopNow()) return Reading::Stopped;
        // Every chunk given was walked and read, and no walk is left to give.
        if (boxes_.empty()) return Reading::Done;
        ChunkBox& box = boxes_.front();
        if (!box.Results.empty()) {
            held_ -= box.Results.size();
            taken.clear();
            // The box gets the emptied vector in exchange, so its storage is used again.
            taken.swap(box.Results);
            room_.notify_all();
            return Reading::Results;
        }
        // Tested after the results, so a finished box is not dropped while it still holds some.
        if (box.Done) {
            boxes_.pop_front();
            room_.notify_all();  // one more chunk fits in the window; the next box is read
            continue;
        }
        // Woken when told or after the wait; onWaiting runs once every wait.
        resultsReady_.wait_for(lock, interval);
        const auto now = Clock::now();
        // lastWaiting belongs to the caller and lasts across calls, so frequent wake-ups do not
        // run onWaiting more than once an interval.
        if (now - lastWaiting < interval) continue;
        lastWaiting = now;
        // Threads can push while onWaiting runs; the boxes may have changed by then, so the loop
        // looks up the front box anew.
        lock.unlock();
        const bool stop = onWaiting();
        lock.lock();
        if (stop) stop_.store(true);
    }
}
