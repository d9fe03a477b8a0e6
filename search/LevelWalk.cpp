#include "search/LevelWalk.h"

#include <algorithm>

#include "search/CopyOrder.h"
#include "search/ItemMasks.h"

void LevelWalk::Start(const WalkPlan& plan, WalkHooks& hooks, const WalkStart& start, const RunSignals& signals,
                      bool counting, bool followRepeat) {
    plan_ = &plan;
    hooks_ = &hooks;
    signals_ = &signals;
    counting_ = counting;
    followRepeat_ = followRepeat;
    exact_ = signals.ExactDivision();
    repeat_ = start.Repeat;
    if (copiesOf_ != &plan) {
        copiesOf_ = &plan;
        digitsCopies_ = HasEqualEntries(plan.Digits());
        divides_ = Divides(plan);
    }
    skipCopies_ = digitsCopies_ && plan.Mode() == SearchMode::Pruned && !start.KeepsCopies &&
                  (counting || followRepeat || !divides_);
    handing_ = plan.Incremental() && plan.Mode() == SearchMode::Pruned;
    path_ = leavePath_ = pathStop_ = false;
    pathAllowed_ = true;
    pending_.clear();
    nextPending_ = 0;
    from_ = start.From;
    tag_ = start.Tag;
    depth_ = from_ - 1;
    work_ = 0;
    finishedTried_ = finishedPassed_ = 0;
    firstPath_ = true;
    scratch_ = ValueArray{};
    if (from_ < 1 || from_ > plan.Levels()) {
        from_ = 1;
        depth_ = 0;
        return;
    }
    if (frames_.size() < static_cast<std::size_t>(plan.Levels()) + 1) frames_.resize(static_cast<std::size_t>(plan.Levels()) + 1);
    Enter(from_, start.Assignment, start.Values, start.FirstPath, &start);
}

LevelWalk::LevelFrame& LevelWalk::Frame(int k) {
    std::unique_ptr<LevelFrame>& frame = frames_[static_cast<std::size_t>(k)];
    if (!frame) frame = std::make_unique<LevelFrame>();
    return *frame;
}

// Level k is entered with the assignment and values the level above hands
// on, with the repeat option as it stands now. A chunk's
// first level starts at its prefix, with the repeat option of its entry.
void LevelWalk::Enter(int k, const ValueArray& A, const ValueArray& B, bool firstPath, const WalkStart* chunk,
                      DomainHandOver* handed, bool remaining) {
    LevelFrame& f = Frame(k);
    f.A = A;
    f.B = B;
    f.Remaining = remaining;
    if (chunk != nullptr && plan_->Incremental()) {
        const ValueArray left = RemainingValues(plan_->Digits(), A);
        f.Remaining = std::equal(left.begin(), left.begin() + std::clamp<std::int64_t>(left[0], 0, kMaxValues) + 1, B.begin());
    }
    f.Repeat = chunk != nullptr ? chunk->Repeat : repeat_;
    f.FirstPathAbove = firstPath;
    f.TriedAtChoice = 0;
    f.Partial = chunk != nullptr && chunk->PrefixLength > 0;
    const SearchPlan* plan = PlanOf(k, f, chunk);
    SearchStart start;
    start.Values = f.B.data();
    start.Items = static_cast<int>(std::clamp<std::int64_t>(f.B[0], 0, kSearchMaxItems));
    start.Fixed = &f.A;
    start.ExactDivision = exact_;
    start.LaterRepeatsAllowed = repeat_;
    start.SkipCopies = skipCopies_;
    start.SkipPrefixCopies = chunk != nullptr && chunk->Given;
    start.TickInterval = plan_->TickInterval();
    if (chunk != nullptr && chunk->PrefixLength > 0) {
        start.Prefix = chunk->Prefix;
        start.PrefixLength = chunk->PrefixLength;
    }
    if (handed != nullptr && plan != nullptr) {
        if (!f.Link.Links(*frames_[static_cast<std::size_t>(k) - 1]->Plan, *plan))
            f.Link.Build(*frames_[static_cast<std::size_t>(k) - 1]->Plan, *plan);
        handed->Link = &f.Link;
        start.Handed = handed;
    }
    f.Plan = plan;
    f.Usable = plan != nullptr && f.Worker.Start(*plan, *this, start);
    f.Exact = exact_;
    f.LaterRepeats = repeat_;
    depth_ = k;
}

// A walk's first level runs the whole path where it can (see PathLevels):
// with the repeat option it goes on with, and a path plan for its level.
const SearchPlan* LevelWalk::PlanOf(int k, LevelFrame& f, const WalkStart* chunk) {
    if (chunk == nullptr) return plan_->Plan(k, f.Repeat);
    path_ = false;
    if (pathAllowed_ && f.Repeat == repeat_ && PathLevels::Possible(f.B, f.Repeat, f.Remaining)) {
        const SearchPlan* plan = plan_->PathPlan(k, f.Repeat);
        if (plan != nullptr) {
            path_ = true;
            pathExact_ = exact_;
            pathRepeat_ = f.Repeat;
            pathLevels_.SetUp(*plan_, k, f.A, f.B, f.Repeat, f.FirstPathAbove, tag_);
            return plan;
        }
    }
    return plan_->Plan(k, f.Repeat);
}

int LevelWalk::Depth() const {
    if (!path_ || depth_ < from_) return depth_;
    return pathLevels_.LevelAt(frames_[static_cast<std::size_t>(depth_)]->Worker.Depth());
}

// The options as the run read them last: between two calls of Next, or at
// a tick, after events ran. A choice passed over as a copy of an earlier
// one was judged by the options the earlier one met: once they change
// where it counts, the copies ahead are met as a plain search meets them.
void LevelWalk::ReadOptions() {
    const bool exact = signals_->ExactDivision();
    const bool repeat = followRepeat_ ? signals_->RepeatsAllowed() : repeat_;
    if (skipCopies_ && ChangeMatters(exact != exact_, repeat != repeat_)) KeepCopies();
    // Domains narrowed under one repeat option hold nothing for the other.
    if (repeat != repeat_) handing_ = false;
    exact_ = exact;
    repeat_ = repeat;
}

// The division option counts where an equation divides, the repeat option
// where the walk follows it (an incremental walk's levels hand values on by it).
bool LevelWalk::ChangeMatters(bool exactChanged, bool repeatChanged) const {
    return (exactChanged && divides_) || (repeatChanged && followRepeat_ && plan_->Incremental());
}

// A split run's threads take a changed division option up each at its own
// tick: a copy one passes over could then hold where its twin, met by
// another, did not, and be a default run's next satisfying assignment past
// its full table. So where an equation divides, a default run's walks meet
// the copies from the split on (a count counts none of them).
void LevelWalk::KeepRepeat() {
    followRepeat_ = false;
    if (skipCopies_ && !counting_ && divides_) KeepCopies();
}

void LevelWalk::KeepCopies() {
    skipCopies_ = false;
    for (int k = from_; k <= depth_; ++k) {
        LevelFrame& f = *frames_[static_cast<std::size_t>(k)];
        if (f.Usable) f.Worker.KeepCopies();
    }
}

WalkEvent LevelWalk::Next() {
    ReadOptions();
    if (path_ && (leavePath_ || PathOptionsChanged()) && LeavePath()) return WalkEvent::Stopped;
    for (;;) {
        if (depth_ < from_) {
            if (!StartPending()) return WalkEvent::Done;
            continue;
        }
        LevelFrame& f = *frames_[static_cast<std::size_t>(depth_)];
        SearchResult result = SearchResult::Done;
        if (f.Usable) {
            if (f.Exact != exact_ || f.LaterRepeats != repeat_) {
                SearchTick options;
                options.ExactDivision = f.Exact = exact_;
                options.LaterRepeatsAllowed = f.LaterRepeats = repeat_;
                f.Worker.SetOptions(options);
            }
            f.Worker.SetWork(work_);
            result = f.Worker.Next();
            work_ = f.Worker.Work();
        }
        if (result == SearchResult::Stopped) {
            if (!path_ || !leavePath_) {
                pathStop_ = false;
                return WalkEvent::Stopped;
            }
            if (LeavePath()) return WalkEvent::Stopped;
            continue;
        }
        if (result == SearchResult::Done) {
            if (!Leave()) return WalkEvent::Stopped;
            continue;
        }
        const WalkEvent event = path_ ? PathFound(f) : Chosen(f);
        if (event != WalkEvent::Done) return event;
    }
}

// A full path: every variable has its value.
WalkEvent LevelWalk::PathFound(const LevelFrame& f) {
    found_ = f.Worker.Assignment();
    found_[0] = plan_->Variables();
    scratch_ = found_;
    firstPath_ = f.FirstPathAbove && (!counting_ || pathLevels_.TakesFirstEntries(f.Worker, f.Plan->Positions()));
    return WalkEvent::Found;
}

// An option changed: the path's search, paused, hands everything it has
// left to the walk as chunks of the levels its positions belong to, each
// level's later candidates after everything below it; the walk goes on
// with them, level by level. True when the search's caller had asked it to
// stop there.
bool LevelWalk::LeavePath() {
    LevelFrame& f = *frames_[static_cast<std::size_t>(from_)];
    std::vector<WalkStart> later;  // shallowest depth first
    std::vector<std::size_t> groups;
    int depth = 0;
    std::uint64_t items = 0;
    while (f.Usable && f.Worker.GiveLater(false, kSearchMaxItems, depth, items) == SearchWorker::Give::Given) {
        groups.push_back(later.size());
        for (WalkStart chunk; items != 0;)
            if (ChunkOfPath(f, depth, PopLowest(items), chunk)) later.push_back(chunk);
    }
    pending_.clear();
    for (std::size_t g = groups.size(); g-- > 0;) {
        const std::size_t end = g + 1 < groups.size() ? groups[g + 1] : later.size();
        pending_.insert(pending_.end(), later.begin() + static_cast<std::ptrdiff_t>(groups[g]),
                        later.begin() + static_cast<std::ptrdiff_t>(end));
    }
    nextPending_ = 0;
    if (f.Usable) {
        finishedTried_ += f.Worker.Tried();
        finishedPassed_ += f.Worker.Passed();
    }
    f.Usable = false;
    path_ = leavePath_ = pathAllowed_ = false;
    depth_ = from_ - 1;
    const bool stop = pathStop_;
    pathStop_ = false;
    return stop;
}

// A chunk of the path's work, as a level's chunk given on (see GiveLater):
// one taken from a plain part of the path's search may begin with a copy,
// which the walk of the chunk then passes over as the path would have.
bool LevelWalk::ChunkOfPath(const LevelFrame& f, int depth, int item, WalkStart& chunk) {
    if (!pathLevels_.ChunkOf(f.Worker, depth, item, exact_, chunk)) return false;
    chunk.Given = true;
    chunk.KeepsCopies = !skipCopies_;
    return true;
}

// The next chunk left by a path, entered as a chunk given to the walk.
bool LevelWalk::StartPending() {
    if (nextPending_ >= pending_.size()) return false;
    const WalkStart& chunk = pending_[nextPending_++];
    from_ = chunk.From;
    Enter(from_, chunk.Assignment, chunk.Values, chunk.FirstPath, &chunk);
    return true;
}

// A choice of the running level: a solution at the last level, else the
// next level. Done: the walk goes on.
WalkEvent LevelWalk::Chosen(LevelFrame& f) {
    const int k = depth_;
    const WalkPlan::WalkLevel& level = plan_->Level(k);
    ValueArray W = f.Worker.Assignment();
    W[0] = f.A[0];
    for (int r = 1; r <= level.Positions; ++r) {
        const std::size_t slot = level.SlotOf[static_cast<std::size_t>(r)];
        if (slot != 0) ++W[0];
        scratch_[static_cast<std::size_t>(r)] = W[slot];
    }
    scratch_[0] = level.Positions;
    f.TriedAtChoice = f.Worker.Tried();
    const bool first = f.FirstPathAbove && (!counting_ || TakesFirstEntries(f));
    if (k == plan_->Levels()) {
        if (W[0] != plan_->Variables()) return WalkEvent::Done;
        found_ = W;
        scratch_ = W;
        firstPath_ = first;
        return WalkEvent::Found;
    }
    ValueArray next;
    DomainHandOver handOver;
    const bool remaining = NextValues(f, W, next, handOver);
    Enter(k + 1, W, next, first, nullptr, HandOver(f, handOver), remaining);
    return WalkEvent::Done;
}

// The values for the next level, the repeat option read at the hand-over,
// and which of the level's items they leave out; true when they are
// RemainingValues of the digits for W.
bool LevelWalk::NextValues(const LevelFrame& f, const ValueArray& W, ValueArray& next, DomainHandOver& handOver) const {
    handOver.Dropped = 0;
    if (repeat_) {
        next = f.B;
        handOver.ByEntries = true;
        return f.Remaining && W[0] == f.A[0];
    }
    if (!f.Remaining) {
        next = RemainingValues(plan_->Digits(), W);
        return true;
    }
    const auto given = static_cast<int>(W[0] - f.A[0]);
    next = ValuesLeft(f.B, W.data() + f.A[0] + 1, given, handOver.Dropped);
    std::uint64_t chosen = 0;
    for (int r = 1; r <= plan_->Level(depth_).Positions; ++r) chosen |= Bit(f.Worker.ItemAt(r));
    handOver.ByEntries = chosen == handOver.Dropped;
    return true;
}

// What the running level's search narrowed for the levels below, when the
// next level's search may start from it: null when it may not.
DomainHandOver* LevelWalk::HandOver(LevelFrame& f, DomainHandOver& handOver) {
    if (!handing_ || !f.Usable || f.Repeat != repeat_ || f.LaterRepeats != repeat_) return nullptr;
    return f.Worker.LaterDomains(handOver) ? &handOver : nullptr;
}

// The running level's selections are used up. A plain incremental level
// counts the pass that finds so, a tick falling on it; false when that tick
// asks to stop (the level is left all the same).
bool LevelWalk::Leave() {
    LevelFrame& f = *frames_[static_cast<std::size_t>(depth_)];
    const WalkPlan::WalkLevel& level = plan_->Level(depth_);
    if (f.Usable) {
        finishedPassed_ += f.Worker.Passed();
        finishedTried_ += f.Worker.Tried();
    }
    if (level.Positions > 0) {
        // The last selection tried stays in the scratch slots.
        if (f.Usable && f.Worker.Tried() > f.TriedAtChoice)
            for (int r = 1; r <= level.Positions; ++r)
                scratch_[static_cast<std::size_t>(r)] = f.Worker.Assignment()[level.SlotOf[static_cast<std::size_t>(r)]];
        scratch_[0] = 0;
    }
    // The pass belongs to the whole visit: to the walk that entered the
    // level, not to the chunks given from it.
    bool goOn = true;
    if (plan_->CountsExhaustedPasses() && level.Positions > 0 && !f.Partial) {
        ++finishedTried_;
        if (++work_ >= plan_->TickInterval()) {
            work_ = 0;
            goOn = !TickHere().Stop;
        }
    }
    if (depth_ == from_) path_ = false;
    --depth_;
    return goOn;
}

bool LevelWalk::TakesFirstEntries(const LevelFrame& f) const {
    return ::TakesFirstEntries(plan_->Level(depth_), f.B, f.Repeat, [&f](int r) { return f.Worker.ItemAt(r); });
}

std::uint64_t LevelWalk::Tried() const {
    std::uint64_t tried = finishedTried_;
    for (int k = from_; k <= depth_; ++k) {
        const LevelFrame& f = *frames_[static_cast<std::size_t>(k)];
        if (f.Usable) tried += f.Worker.Tried();
    }
    return tried;
}

std::uint64_t LevelWalk::Passed() const {
    std::uint64_t passed = finishedPassed_;
    for (int k = from_; k <= depth_; ++k) {
        const LevelFrame& f = *frames_[static_cast<std::size_t>(k)];
        if (f.Usable) passed += f.Worker.Passed();
    }
    return passed;
}

// The shallowest work left is given: a level's later candidates come after
// everything below its current choice, so the levels below keep theirs.
bool LevelWalk::GiveLater(std::vector<WalkStart>& given, bool atTick, int wanted) {
    if (GivePending(given, wanted)) return true;
    if (path_ && depth_ >= from_) {
        LevelFrame& f = *frames_[static_cast<std::size_t>(from_)];
        int depth = 0;
        std::uint64_t items = 0;
        if (!f.Usable || f.Worker.GiveLater(atTick, wanted, depth, items) != SearchWorker::Give::Given) return false;
        for (WalkStart chunk; items != 0;)
            if (ChunkOfPath(f, depth, PopLowest(items), chunk)) given.push_back(chunk);
        return true;
    }
    for (int k = from_; k <= depth_; ++k) {
        LevelFrame& f = *frames_[static_cast<std::size_t>(k)];
        if (!f.Usable) continue;
        int depth = 0;
        std::uint64_t items = 0;
        // Only the running level's search is inside a tick.
        const SearchWorker::Give give = f.Worker.GiveLater(atTick && k == depth_, wanted, depth, items);
        if (give == SearchWorker::Give::Empty) continue;
        if (give == SearchWorker::Give::Blocked) return false;
        WalkStart chunk;
        chunk.From = k;
        chunk.Assignment = f.A;
        chunk.Values = f.B;
        chunk.Repeat = f.Repeat;
        chunk.FirstPath = f.FirstPathAbove;
        chunk.Tag = tag_;
        chunk.Given = true;
        chunk.KeepsCopies = !skipCopies_;
        for (int r = 1; r < depth; ++r) chunk.Prefix[static_cast<std::size_t>(r)] = static_cast<std::uint8_t>(f.Worker.ItemAt(r));
        chunk.PrefixLength = depth;
        while (items != 0) {
            chunk.Prefix[static_cast<std::size_t>(depth)] = static_cast<std::uint8_t>(PopLowest(items));
            given.push_back(chunk);
        }
        return true;
    }
    return false;
}

// The chunks a path left come after everything the walk's levels hold:
// the later half of them, or at least wanted, are given.
bool LevelWalk::GivePending(std::vector<WalkStart>& given, int wanted) {
    const std::size_t left = pending_.size() - nextPending_;
    if (left == 0) return false;
    const std::size_t give = std::min(left, std::max((left + 1) / 2, static_cast<std::size_t>(std::max(wanted, 1))));
    const auto from = pending_.end() - static_cast<std::ptrdiff_t>(give);
    given.insert(given.end(), from, pending_.end());
    pending_.erase(from, pending_.end());
    return true;
}

// Each level above the running one stands on the choice being walked, and
// its share is what it passed before that choice.
double LevelWalk::Progress() const {
    double done = 0;
    double share = 1;
    for (int k = from_; k <= depth_; ++k) {
        const LevelFrame& f = *frames_[static_cast<std::size_t>(k)];
        if (!f.Usable) break;
        double each = 0;
        const double progress = f.Worker.Progress(each);
        done += share * std::max(0.0, k < depth_ ? progress - each : progress);
        share *= each;
    }
    return std::min(done, 1.0);
}

const ValueArray& LevelWalk::Current() const {
    if (depth_ < from_) return scratch_;
    return frames_[static_cast<std::size_t>(depth_)]->Worker.Assignment();
}

// Running as one path, an option that changed pauses its search, which
// goes on as it was until it leaves the path (see LeavePath).
SearchTick LevelWalk::Tick(const SearchWorker&) {
    SearchTick tick = TickHere();
    if (path_) {
        pathStop_ = tick.Stop;
        if (PathOptionsChanged()) {
            leavePath_ = true;
            tick.Stop = true;
            tick.ExactDivision = pathExact_;
            tick.LaterRepeatsAllowed = pathRepeat_;
        }
    }
    LevelFrame& f = *frames_[static_cast<std::size_t>(depth_)];
    f.Exact = tick.ExactDivision;
    f.LaterRepeats = tick.LaterRepeatsAllowed;
    return tick;
}

SearchTick LevelWalk::TickHere() {
    const bool pause = hooks_->Tick(*this);
    ReadOptions();
    SearchTick tick;
    tick.Stop = pause || signals_->StopRequested();
    tick.ExactDivision = exact_;
    tick.LaterRepeatsAllowed = repeat_;
    return tick;
}
