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
void LevelWalk::Enter(int k, const ValueArray& A, const ValueArray& B, bool firstPath, const WalkStart* chunk) {
    LevelFrame& f = Frame(k);
    f.A = A;
    f.B = B;
    f.Repeat = chunk != nullptr ? chunk->Repeat : repeat_;
    f.FirstPathAbove = firstPath;
    f.TriedAtChoice = 0;
    f.Partial = chunk != nullptr && chunk->PrefixLength > 0;
    const SearchPlan* plan = plan_->Plan(k, f.Repeat);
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
    f.Usable = plan != nullptr && f.Worker.Start(*plan, *this, start);
    f.Exact = exact_;
    f.LaterRepeats = repeat_;
    depth_ = k;
}

// The options as the run read them last: between two calls of Next, or at
// a tick, after events ran. A choice passed over as a copy of an earlier
// one was judged by the options the earlier one met: once they change
// where it counts, the copies ahead are met as a plain search meets them.
void LevelWalk::ReadOptions() {
    const bool exact = signals_->ExactDivision();
    const bool repeat = followRepeat_ ? signals_->RepeatsAllowed() : repeat_;
    if (skipCopies_ && ChangeMatters(exact != exact_, repeat != repeat_)) KeepCopies();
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
    while (depth_ >= from_) {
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
        if (result == SearchResult::Stopped) return WalkEvent::Stopped;
        if (result == SearchResult::Done) {
            if (!Leave()) return WalkEvent::Stopped;
            continue;
        }
        const WalkEvent event = Chosen(f);
        if (event != WalkEvent::Done) return event;
    }
    return WalkEvent::Done;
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
    // The values for the next level, the repeat option read at the hand-over.
    const ValueArray next = repeat_ ? f.B : RemainingValues(plan_->Digits(), W);
    Enter(k + 1, W, next, first, nullptr);
    return WalkEvent::Done;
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

SearchTick LevelWalk::Tick(const SearchWorker&) {
    const SearchTick tick = TickHere();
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
