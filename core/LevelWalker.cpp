/*
 * Walks a chain of equations depth first: each level picks values for its own variables, and a
 * choice that satisfies its equation goes through HandOn to the next level, to Node or to Found.
 * Plain walks step through a level's selections and test each; pruned walks take choices from that
 * level's search. The levels share stop_, exact_ and items_, so a stop or option change made in an
 * event also reaches the levels above.
 */
#include "core/LevelWalker.h"

#include <algorithm>

void TLevelWalker::Walk(const TLevelStart& start, TLevelEvents& events) {
    events_ = &events;
    cut_ = start.Cut;
    from_ = start.From;
    stop_ = false;
    exact_ = start.ExactDivision;
    // No level runs yet: with depth_ below from_, Tries() adds no worker and Units() falls back to
    // work_.
    depth_ = start.From - 1;
    items_ = start.Items;
    passes_ = 0;
    nextTick_ = start.FirstTick != 0 ? start.FirstTick : static_cast<std::uint64_t>(run_.CheckInterval);
    finishedTries_ = 0;
    work_ = startWork_ = start.Work;
    ticks_ = 0;
    if (start.From < 1 || start.From > run_.Levels) return;
    if (run_.Pruned) {
        // Sized before the recursion, because PrunedLevel holds a reference into workers_ while
        // deeper levels run, and growing the vector then would leave it dangling.
        if (workers_.size() < static_cast<std::size_t>(run_.Levels) + 1)
            workers_.resize(static_cast<std::size_t>(run_.Levels) + 1);
        PrunedLevel(start.From, start.Assignment, start.Values);
    } else {
        if (!sets_) sets_ = std::make_unique<std::array<TComboSet, kMaxEquations + 1>>();
        PlainLevel(start.From, start.Assignment, start.Values);
    }
}

std::uint64_t TLevelWalker::Tries() const {
    if (!run_.Pruned) return passes_;
    std::uint64_t tries = finishedTries_;
    for (int k = from_; k <= depth_; ++k) tries += workers_[static_cast<std::size_t>(k)].Tried();
    return tries;
}

std::uint64_t TLevelWalker::Units() const {
    if (!run_.Pruned) return passes_;
    const std::int32_t current = depth_ >= from_ ? workers_[static_cast<std::size_t>(depth_)].Work() : work_;
    // With an interval of 1000, a start at 200, 3 ticks and 150 units toward the next, this gives
    // 3000 + 150 - 200 = 2950.
    return ticks_ * static_cast<std::uint64_t>(run_.CheckInterval) + static_cast<std::uint64_t>(current) -
           static_cast<std::uint64_t>(startWork_);
}

ValueArray RemainingValues(const ValueArray& digits, const ValueArray& given) {
    std::array<bool, kMaxValues + 1> dropped{};
    const auto count = static_cast<std::size_t>(std::clamp<std::int64_t>(digits[0], 0, kMaxValues));
    const auto used = static_cast<std::size_t>(std::clamp<std::int64_t>(given[0], 0, kMaxValues));
    for (std::size_t i = 1; i <= used; ++i) {
        for (std::size_t d = 1; d <= count; ++d) {
            // Digits 1, 2, 2, 3 with 2 given leave 1, 2, 3: one given value drops one entry, and a
            // value not found drops none.
            if (!dropped[d] && digits[d] == given[i]) {
                dropped[d] = true;
                break;
            }
        }
    }
    ValueArray remaining{};
    std::size_t kept = 0;
    for (std::size_t d = 1; d <= count; ++d)
        if (!dropped[d]) remaining[++kept] = digits[d];
    remaining[0] = static_cast<std::int64_t>(kept);
    return remaining;
}

ValueArray TLevelRun::AssignmentBelow(int from, ValueArray assignment, ValueArray values,
                                      const TLevelItems& items) const {
    for (int k = from; k <= Levels; ++k) {
        const auto level = static_cast<std::size_t>(k);
        for (int i = 0; i < Own[level]; ++i) {
            const std::uint8_t v = OwnVariables[level][static_cast<std::size_t>(i)];
            // An item is a position in the list its level saw, not in Digits. With digits 5, 7, 9
            // and item 2 at two levels of one variable each, the first takes 7, the second sees 5,
            // 9 and takes 9.
            assignment[v] = values[items[v]];
        }
        // Raised before RemainingValues, which reads only the slots up to this count as taken.
        assignment[0] += Own[level];
        if (k < Levels && !Repeat) values = RemainingValues(Digits, assignment);
    }
    return assignment;
}

void TLevelWalker::HandOn(int k, const ValueArray& W, const ValueArray& B) {
    // Tested before the last level, so a cut at Levels reports nodes, not solutions. A cut of 0
    // matches no level.
    if (k == cut_) {
        if (!events_->Node(*this, W, run_.Repeat ? B : RemainingValues(run_.Digits, W))) stop_ = true;
    } else if (k == run_.Levels) {
        if (W[0] != run_.Variables) return;
        found_ = W;
        if (!events_->Found(*this)) stop_ = true;
    } else {
        const ValueArray next = run_.Repeat ? B : RemainingValues(run_.Digits, W);
        if (run_.Pruned)
            PrunedLevel(k + 1, W, next);
        else
            PlainLevel(k + 1, W, next);
    }
}

[[gnu::noinline]] void TLevelWalker::PlainTick(int k) {
    depth_ = k;
    // Set before the event, so that SetNextTick can still bring the next tick forward.
    nextTick_ = passes_ + static_cast<std::uint64_t>(run_.CheckInterval);
    if (!events_->Tick(*this)) stop_ = true;
}

// As the engine's SolveLevel: a level without own variables makes one pass;
// a level ends when its selections run out or the walk stops, and a pass
// under way when a tick asks to stop is still made. Flattened, so the
// selection step and the equation's quick form are inlined into the loop.
[[gnu::flatten]] void TLevelWalker::PlainLevel(int k, const ValueArray& A, const ValueArray& B) {
    const auto level = static_cast<std::size_t>(k);
    const int own = run_.Own[level];
    const auto& variables = run_.OwnVariables[level];
    TComboSet& set = (*sets_)[level];
    const std::int64_t available = std::clamp<std::int64_t>(B[0], 0, kMaxValues);
    // Within the limits: a run whose sets are not is never split.
    set.Configure(static_cast<std::uint16_t>(own), static_cast<std::uint16_t>(available),
                  run_.Repeat ? kindOrderedRepeat : kindOrderedDistinct);
    // A level with variables but no values, or whose set does not offer that many choices, still
    // counts one pass and then ends.
    const bool usable = own == 0 || (available > 0 && set.ChoiceCount() == own);
    const TPreparedEquation& equation = run_.Prepared[level];
    const bool direct = own > 0 && equation.Linear();
    TPreparedEquation::TBoundSum bound;
    if (direct) {
        std::array<std::uint16_t, kMaxValues + 1> positionOf{};
        // Positions count from 1, leaving 0 for variables the level does not own: own variables 3
        // and 5 get 1 and 2, matching choice[1] and choice[2].
        for (int i = 0; i < own; ++i) positionOf[variables[static_cast<std::size_t>(i)]] = static_cast<std::uint16_t>(i + 1);
        equation.Bind(A, positionOf, bound);
    }
    const std::int64_t* choice = set.Choice.data();
    ValueArray W = A;
    bool done = false;
    while (!stop_ && !done) {
        // The pass is counted before a selection is fetched, so the attempt that finds none left
        // counts too: 6 selections make 7 passes.
        if (++passes_ == nextTick_) PlainTick(k);
        if (own == 0) {
            done = true;
        } else {
            if (!usable || !set.NextSelection()) {
                done = true;
                continue;
            }
            if (direct && !bound.Holds(B, choice)) continue;
            for (std::size_t i = 0; i < static_cast<std::size_t>(own); ++i) {
                W[variables[i]] = B[static_cast<std::size_t>(choice[i + 1])];
                items_[variables[i]] = static_cast<std::uint8_t>(choice[i + 1]);
            }
            W[0] = A[0] + own;
        }
        if (!direct && !equation.Evaluate(W, exact_, stack_)) continue;
        HandOn(k, W, B);
        depth_ = k;
    }
}

// As the engine's SolvePrunedLevel: the level's choices come from its
// search, which carries the work toward the next tick from level to level.
void TLevelWalker::PrunedLevel(int k, const ValueArray& A, const ValueArray& B) {
    const auto level = static_cast<std::size_t>(k);
    if (run_.PlanUsable[level] == 0) return;
    const int own = run_.Own[level];
    const auto& variables = run_.OwnVariables[level];
    TSearchWorker& worker = workers_[level];
    TSearchStart start;
    start.Values = B.data();
    start.Items = static_cast<int>(std::clamp<std::int64_t>(B[0], 0, kMaxValues));
    start.Fixed = &A;
    start.ExactDivision = exact_;
    start.LaterAllItems = run_.Repeat;
    start.TickInterval = run_.CheckInterval;
    const int outer = depth_;
    // Set before the search runs, because a tick from it may call Tries() or Units(), which read
    // the workers up to depth_.
    depth_ = k;
    const bool started = worker.Start(run_.Plans[level], *this, start);
    // Needed even when Start fails, since work_ is read back from the worker below.
    worker.SetWork(work_);
    ValueArray W{};
    while (started && !stop_ && worker.Next() == TSearchResult::Found) {
        W = worker.Assignment();
        W[0] = A[0] + own;
        if (k == run_.Levels && W[0] != run_.Variables) continue;
        for (int i = 1; i <= own; ++i)
            items_[variables[static_cast<std::size_t>(i - 1)]] = static_cast<std::uint8_t>(worker.ItemAt(i));
        // Deeper levels go on from this level's work and leave theirs in work_. If this search
        // stands at 40 and they add 25 without a tick, it resumes at 65.
        work_ = worker.Work();
        HandOn(k, W, B);
        worker.SetWork(work_);
        TSearchTick options;
        // A tick in a deeper level may have changed exact_, which this worker has not been told.
        options.ExactDivision = exact_;
        options.LaterAllItems = run_.Repeat;
        worker.SetOptions(options);
    }
    work_ = worker.Work();
    // The tries move to the total as depth_ drops back, so Tries() counts them once.
    finishedTries_ += worker.Tried();
    depth_ = outer;
}

TSearchTick TLevelWalker::Tick(const TSearchWorker&) {
    ++ticks_;
    if (!events_->Tick(*this)) stop_ = true;
    TSearchTick tick;
    tick.Stop = stop_;
    // Read after the event, so an option changed there takes effect in this search at once.
    tick.ExactDivision = exact_;
    tick.LaterAllItems = run_.Repeat;
    return tick;
}
