#include "search/SelectionSearch.h"

#include <algorithm>
#include <bit>

#include "search/ItemMasks.h"

bool SearchWorker::Start(const SearchPlan& plan, SearchHooks& hooks, const SearchStart& start) {
    done_ = true;
    const int positions = plan.Positions();
    const bool prefixFits = start.PrefixLength >= 0 && start.PrefixLength <= positions;
    if (start.Items < 0 || start.Items > kSearchMaxItems || start.Values == nullptr || !prefixFits) return false;
    plan_ = &plan;
    hooks_ = &hooks;
    pruned_ = plan.Mode() == SearchMode::Pruned;
    state_.Positions = positions;
    state_.Floor = start.PrefixLength;
    state_.Exact = start.ExactDivision;
    state_.LaterRepeats = start.LaterRepeatsAllowed;
    state_.Interval = std::max<std::int32_t>(start.TickInterval, 1);
    state_.Work = 0;
    state_.Stop = false;
    state_.Tried = state_.Skipped = state_.Given = 0;
    state_.TailTop = state_.StepTop = 0;
    one_ = false;
    SetUpParts(start);
    state_.Total = state_.Branch[static_cast<std::size_t>(state_.Floor)];
    done_ = false;
    if (positions == 0) return true;
    if (!ApplyPrefix(start)) {
        state_.Skipped = state_.Total;
        done_ = true;
        return true;
    }
    one_ = state_.Floor == positions;
    if (one_) return true;
    state_.Depth = state_.Floor + 1;
    EnterDepth(state_.Depth);
    if (pruned_ && SearchHeuristics::TailFits(plan, state_, state_.Floor)) EnterTail(state_.Depth);
    return true;
}

// The items' values and the sizes of the branches, then each part from
// them and the fixed values. What the checks have met so far carries over
// to the next search on the same plan (see SearchHeuristics).
void SearchWorker::SetUpParts(const SearchStart& start) {
    const SearchPlan& plan = *plan_;
    heuristics_.SetUp(plan);
    state_.Values.Read(start.Values, start.Items);
    state_.CountBranches(plan.Repeat());
    state_.Assignment = start.Fixed != nullptr ? *start.Fixed : ValueArray{};
    sums_.SetUp(plan.Sums(), state_.Assignment, state_.Positions);
    refutation_.SetUp(plan, state_);
    leaves_.SetUp(plan, state_, sums_);
    copies_.SetUp(pruned_ && start.SkipCopies, state_.Values);
    skipPrefixCopies_ = copies_.On() && start.SkipPrefixCopies;
    if (!pruned_) return;
    domains_.SetUp(state_.Positions, plan.Narrowing().LaterCount, plan.Repeat(), state_.LaterRepeats);
    narrowing_.SetUp(plan, state_.Values, sums_, state_.Assignment);
    if (start.Handed != nullptr) start.Handed->Into(plan, domains_, state_.Values, narrowing_);
}

// Places the prefix's items and runs the tests of depths 0..p; false when the
// chunk holds no satisfying selection (or, Total then 0, no selection at all).
bool SearchWorker::ApplyPrefix(const SearchStart& start) {
    std::uint64_t held = 0;
    for (int q = 1; q <= state_.Floor; ++q) {
        const int item = start.Prefix[static_cast<std::size_t>(q)];
        if (item < 1 || item > state_.Values.Count() || (!plan_->Repeat() && (held & Bit(item)) != 0)) {
            state_.Total = 0;
            return false;
        }
        held |= Bit(item);
    }
    if (pruned_ && !Passes(0)) return false;
    for (int q = 1; q <= state_.Floor; ++q) {
        const int item = start.Prefix[static_cast<std::size_t>(q)];
        if (pruned_) sums_.Save(q);
        // Where the whole search would search plainly, so does the chunk.
        const bool pruned = pruned_ && !SearchHeuristics::TailFits(*plan_, state_, q - 1);
        const Plan::Determined& determined = plan_->Checks().Determinations[static_cast<std::size_t>(q)];
        if (pruned && determined.Present && state_.Values.Value(item) != sums_.DeterminedValue(determined)) return false;
        if (pruned && (state_.Values.ItemsOfRanks(domains_.At(q - 1)[static_cast<std::size_t>(q)]) & Bit(item)) == 0)
            return false;
        SetItem(q, item);
        if (skipPrefixCopies_ && copies_.IsCopy(state_, q)) return false;
        if (pruned && !Passes(q)) return false;
    }
    return true;
}

SearchResult SearchWorker::Next() {
    if (done_) return SearchResult::Done;
    // A stop asked at the tick that met the last find is answered now, before
    // the search goes on: so the next call goes on from where that find was.
    if (state_.Stop) {
        state_.Stop = false;
        return SearchResult::Stopped;
    }
    const SearchResult result = state_.Positions == 0           ? NextOfNone()
                                : one_                          ? NextOfOne()
                                : pruned_ || state_.TailTop != 0 ? Search()
                                                                : PlainRun();
    // A stop asked at a tick is answered once: a later call goes on from there.
    if (result == SearchResult::Stopped) state_.Stop = false;
    return result;
}

// The plain search from where it stands. The loop is made once for each
// kind of first test, so its leaves test it with no dispatch.
SearchResult SearchWorker::PlainRun() {
    using Test = Plan::TestKind;
    const Plan::LeafPlan& leaves = plan_->Leaves();
    switch (leaves.Tests.empty() ? Test::Exact : leaves.Tests[0].Kind) {
        case Test::Zero: return PlainSearch<Test::Zero>();
        case Test::NonZero: return PlainSearch<Test::NonZero>();
        case Test::Lt: return PlainSearch<Test::Lt>();
        case Test::Gt: return PlainSearch<Test::Gt>();
        case Test::Le: return PlainSearch<Test::Le>();
        case Test::Ge: return PlainSearch<Test::Ge>();
        case Test::ProductZero: return PlainSearch<Test::ProductZero>();
        case Test::ProductNonZero: return PlainSearch<Test::ProductNonZero>();
        case Test::RemainderZero: return PlainSearch<Test::RemainderZero>();
        case Test::RemainderNonZero: return PlainSearch<Test::RemainderNonZero>();
        default: return PlainSearch<Test::Exact>();
    }
}

// The plain search's own loop, everything inline: stepping through the
// selections, the first equation's sums (see SearchSums) and the leaves.
template <SearchPlan::TestKind FirstKind>
SearchResult SearchWorker::PlainSearch() {
    const SearchPlan& plan = *plan_;
    auto tick = [this] { PlainTick(); };
    const auto last = static_cast<std::size_t>(state_.Positions);
    auto d = static_cast<std::size_t>(state_.Depth);
    for (;;) {
        if constexpr (FirstKind != Plan::TestKind::Exact) {
            if (d + PlainLeaves::kStepLevels > last && d < last) {
                // The rest of the path in one step; left with a leaf in
                // hand, the search resumes at the last depth and comes back
                // here one depth up at a time.
                const std::size_t levels = last + 1 - d;
                const SearchResult result = levels == 5   ? leaves_.LastLeaves<FirstKind, 5>(state_, tick)
                                            : levels == 4 ? leaves_.LastLeaves<FirstKind, 4>(state_, tick)
                                            : levels == 3 ? leaves_.LastLeaves<FirstKind, 3>(state_, tick)
                                                          : leaves_.LastLeaves<FirstKind, 2>(state_, tick);
                if (result != SearchResult::Done) {
                    state_.Depth = static_cast<int>(last);
                    return result;
                }
                if (d == static_cast<std::size_t>(state_.Floor) + 1) {
                    state_.Depth = static_cast<int>(d);
                    done_ = true;
                    return SearchResult::Done;
                }
                --d;
                continue;
            }
        }
        if (d == last) {
            SearchResult result;
            if constexpr (FirstKind == Plan::TestKind::Exact) result = leaves_.ExactLeaves(state_, tick);
            else result = leaves_.LinearLeaves<FirstKind>(state_, tick);
            if (result != SearchResult::Done) {
                state_.Depth = static_cast<int>(d);
                return result;
            }
        } else if (state_.Candidates[d] != 0) {
            PlainLeaves::Place(state_, plan, sums_, d, PopLowest(state_.Candidates[d]));
            ++d;
            state_.Candidates[d] = state_.Free[d];
            continue;
        }
        if (d == static_cast<std::size_t>(state_.Floor) + 1) {
            state_.Depth = static_cast<int>(d);
            done_ = true;
            return SearchResult::Done;
        }
        --d;
    }
}

// No positions: the one empty selection, tested once.
SearchResult SearchWorker::NextOfNone() {
    done_ = true;
    state_.Tried = 1;
    bool holds = true;
    if (pruned_) {
        holds = Passes(0);
    } else {
        for (std::size_t j = 0; j < plan_->Leaves().Tests.size() && holds; ++j) {
            if (++state_.Work == state_.Interval) PlainTick();
            holds = leaves_.LeafHolds(j, 0);
        }
    }
    return holds ? SearchResult::Found : SearchResult::Done;
}

// A prefix of every position: its one selection, tested as the plain loop
// tests a selection, equation by equation, each as EvaluateEquation gives it.
SearchResult SearchWorker::NextOfOne() {
    done_ = true;
    state_.Tried = 1;
    for (int e = 0; e < plan_->RequiredCount(); ++e) {
        if (++state_.Work == state_.Interval) PlainTick();
        if (!tests_.Evaluate(plan_->EquationAt(static_cast<std::size_t>(e)), state_.Assignment, state_.Exact))
            return SearchResult::Done;
    }
    return SearchResult::Found;
}

// The depth-first loop. Each depth tries its candidates in rising item
// order, which is NextSelection's lexicographic order; a node that fails
// Passes is left with its whole branch, counted as skipped.
SearchResult SearchWorker::Search() {
    for (;;) {
        if (state_.TailTop != 0) {
            SearchResult result = PlainRun();
            while (result == SearchResult::Found && !TailFindStands()) result = PlainRun();
            if (result != SearchResult::Done) return result;
            LeaveTail();
            if (done_) return SearchResult::Done;
        }
        const int d = state_.Depth;
        const auto at = static_cast<std::size_t>(d);
        if (state_.Candidates[at] != 0) {
            state_.SkipExcludedBelow(d, std::countr_zero(state_.Candidates[at]));
            if (++state_.Work == state_.Interval) {
                if (PrunedTick()) return SearchResult::Stopped;
                if (done_) return SearchResult::Done;
                if (state_.Depth != d) continue;  // the path was cut above d
            }
            SetItem(d, PopLowest(state_.Candidates[at]));
            heuristics_.CountNode(d);
            if (!Passes(d)) {
                if (d == state_.Positions) ++state_.Tried;
                else state_.Skipped += state_.Branch[at];
                continue;
            }
            if (d == state_.Positions) {
                ++state_.Tried;
                return SearchResult::Found;
            }
            state_.Depth = d + 1;
            EnterDepth(state_.Depth);
            if (SearchHeuristics::TailFits(*plan_, state_, d) || heuristics_.PlainPays(*plan_, state_, d))
                EnterTail(state_.Depth);
            continue;
        }
        state_.SkipExcludedBelow(d, kSearchMaxItems + 1);
        sums_.Restore(d);
        if (d == state_.Floor + 1) {
            done_ = true;
            return SearchResult::Done;
        }
        state_.Depth = d - 1;
    }
}

// A find of a plain tail is reported only if it holds with the division
// option now in force, which a tick in the plain search may have changed,
// and, where copies are passed over, takes no copy in the tail.
bool SearchWorker::TailFindStands() {
    if (tailFlipped_ && !tests_.DivisionsHold(*plan_, state_.Assignment, state_.Exact)) return false;
    if (!copies_.On()) return true;
    for (int d = state_.TailTop; d <= state_.Positions; ++d)
        if (copies_.IsCopy(state_, d)) return false;
    return true;
}

// Where a branch is cut: a node of depth d is left, with its whole branch,
// when one of the equations fully bound there is false, when narrowing
// leaves a position or later slot without an item, or when an interval
// check shows an equation false for every completion.
bool SearchWorker::Passes(int d) {
    if (!tests_.Pass(*plan_, d, sums_, state_.Assignment, state_.Exact, heuristics_)) return false;
    const int placedRank = d == 0 ? 0 : state_.Values.Rank(state_.Item[static_cast<std::size_t>(d)]);
    if (!narrowing_.Propagate(d, placedRank, domains_, state_.Values, sums_, heuristics_.SettleIdle(d))) return false;
    return refutation_.Pass(d, state_, domains_, sums_, narrowing_, heuristics_);
}

// Below a node with few selections the plain loop is quicker than narrowing
// its domains: positions top..R are searched as a plain search does, over
// every free item, with the plain search's sums taken from the exact ones.
void SearchWorker::EnterTail(int top) {
    const auto at = static_cast<std::size_t>(top);
    state_.Candidates[at] = state_.Free[at];
    state_.Excluded[at] = 0;
    state_.TailTop = top;
    tailTried_ = state_.Tried;
    tailFlipped_ = false;
    state_.TailFloor = state_.Floor;
    tailExact_ = state_.Exact;
    state_.Floor = top - 1;
    pruned_ = false;
    sums_.ToPlain(top, state_.Positions);
}

// The plain search below the node ended: the pruned search goes on from
// depth top, used up. Divisions found true above are tested again if the
// option changed meanwhile.
void SearchWorker::LeaveTail() {
    heuristics_.CountTailLeaves(state_.TailTop - 1, state_.Tried - tailTried_);
    state_.Depth = state_.TailTop;
    state_.Floor = state_.TailFloor;
    state_.TailTop = 0;
    pruned_ = true;
    done_ = false;
    domains_.SetLaterRepeats(state_.LaterRepeats);
    state_.Candidates[static_cast<std::size_t>(state_.Depth)] = 0;
    if (state_.Exact != tailExact_) Reverify();
}

// Depth d is entered with positions 1..d-1 placed: its candidates are the
// free items; pruned, only those of its domain, and only those holding the
// determined value if there is one, and of the free items of one value only
// the first where copies are passed over. The others are passed over unplaced.
void SearchWorker::EnterDepth(int d) {
    const auto at = static_cast<std::size_t>(d);
    std::uint64_t candidates = state_.Free[at];
    if (pruned_) {
        candidates &= state_.Values.ItemsOfRanks(domains_.At(d - 1)[at]);
        const Plan::Determined& determined = plan_->Checks().Determinations[at];
        if (determined.Present) candidates &= state_.Values.ItemsWithValue(sums_.DeterminedValue(determined));
        if (copies_.On()) candidates &= ~copies_.Drop(d, state_.Free[at], candidates);
    }
    state_.Excluded[at] = state_.Free[at] & ~candidates;
    state_.Candidates[at] = candidates;
    state_.Live[at] = static_cast<std::uint8_t>(std::popcount(candidates));
    if (pruned_) sums_.Save(d);
}

// A plain search places through PlainLeaves::Place; a pruned one keeps its
// sums exact, the slot's bounds and the free ranks too.
void SearchWorker::SetItem(int d, int item) {
    const auto at = static_cast<std::size_t>(d);
    if (!pruned_) {
        PlainLeaves::Place(state_, *plan_, sums_, at, item);
        return;
    }
    const std::int64_t value = state_.Values.Value(item);
    const auto slot = static_cast<std::size_t>(plan_->SlotOf(d));
    const bool repeat = plan_->Repeat();
    state_.Item[at] = item;
    state_.Assignment[slot] = value;
    state_.Free[at + 1] = repeat ? state_.Free[at] : state_.Free[at] & ~Bit(item);
    sums_.Place(at, value);
    refutation_.Place(slot, value);
    state_.FreeRanks[at + 1] = repeat ? state_.FreeRanks[at] : state_.FreeRanks[at] & ~Bit(state_.Values.Rank(item));
    state_.PassedAtSet[at] = state_.Passed() + state_.Given;
}

// At each depth of the path the candidates tried before the one on the
// path are done; at the deepest, every one tried. A plain search (and a
// plain tail) ticks and finds at its last depth, and enters each depth with
// every free item.
double SearchWorker::Progress(double& share) const {
    share = 0;
    if (done_) return 1;
    if (state_.Positions == 0) return 0;
    const int deepest = pruned_ ? state_.Depth : state_.Positions;
    double done = 0;
    share = 1;
    for (int d = state_.Floor + 1; d <= deepest; ++d) {
        const auto at = static_cast<std::size_t>(d);
        const bool plain = !pruned_ && (state_.TailTop == 0 || d >= state_.TailTop);
        const int live = plain ? std::popcount(state_.Free[at]) : state_.Live[at];
        if (live == 0) break;
        const int left = std::popcount(state_.Candidates[at]) + (d < deepest ? 1 : 0);
        done += share * std::max(live - left, 0) / live;
        share /= live;
    }
    return std::min(done, 1.0);
}

// Plain ticks fall between the equations of a selection: its remaining ones
// are tested with the new option, as the engines do after a pump.
bool SearchWorker::PlainTick() {
    state_.Work = 0;
    const SearchTick tick = hooks_->Tick(*this);
    state_.Stop = tick.Stop;
    tailFlipped_ = tailFlipped_ || tick.ExactDivision != state_.Exact;
    state_.Exact = tick.ExactDivision;
    state_.LaterRepeats = tick.LaterRepeatsAllowed;
    return state_.Stop;
}

bool SearchWorker::PrunedTick() {
    state_.Work = 0;
    const SearchTick tick = hooks_->Tick(*this);
    state_.Stop = tick.Stop;
    state_.LaterRepeats = tick.LaterRepeatsAllowed;
    domains_.SetLaterRepeats(state_.LaterRepeats);
    if (tick.ExactDivision != state_.Exact) {
        state_.Exact = tick.ExactDivision;
        Reverify();
    }
    return state_.Stop;
}

void SearchWorker::SetOptions(const SearchTick& options) {
    state_.LaterRepeats = options.LaterRepeatsAllowed;
    domains_.SetLaterRepeats(state_.LaterRepeats);
    if (options.ExactDivision == state_.Exact) return;
    state_.Exact = options.ExactDivision;
    tailFlipped_ = tailFlipped_ || state_.TailTop != 0;
    if (pruned_ && !done_) Reverify();
}

// The option changed: the divisions already tested true above the search's
// depth are tested again, and the path is cut at the first that now fails.
void SearchWorker::Reverify() {
    const Plan::CheckPlan& checks = plan_->Checks();
    for (int q = 0; q < state_.Depth; ++q) {
        const auto at = static_cast<std::size_t>(q);
        for (std::uint32_t t = checks.TestStart[at]; t < checks.TestStart[at + 1]; ++t) {
            const Plan::Equation& equation = plan_->EquationAt(checks.Tests[t]);
            if (equation.Kind == Plan::TestKind::Exact && equation.Source->Divides &&
                !tests_.Holds(equation, sums_, state_.Assignment, state_.Exact)) {
                CutAt(q);
                return;
            }
        }
    }
}

bool SearchWorker::LaterDomains(DomainHandOver& handOver) const {
    if (plan_ == nullptr || plan_->Mode() != SearchMode::Pruned || !pruned_ || state_.TailTop != 0 || one_) return false;
    handOver.Row = &domains_.At(state_.Positions);
    handOver.Values = &state_.Values;
    handOver.Narrowed = narrowing_.Narrowable();
    return true;
}

SearchWorker::Give SearchWorker::GiveLater(bool atTick, int wanted, int& depth, std::uint64_t& items) {
    if (done_ || state_.Positions == 0 || one_) return Give::Empty;
    const Give give = WorkHandOver::Later(state_, pruned_, atTick, wanted, depth, items);
    if (give == Give::Given) copies_.Given(depth, items);
    return give;
}

// The pruned depths of the path: down to the search's depth, or above a
// plain tail.
void SearchWorker::KeepCopies() {
    const int first = (state_.TailTop != 0 ? state_.TailFloor : state_.Floor) + 1;
    const int last = done_ ? 0 : state_.TailTop != 0 ? state_.TailTop - 1 : state_.Depth;
    copies_.PutBack(state_, first, last);
}

// Leaves the node at depth q: the rest of its branch is skipped. Above the
// first depth of the search (the prefix, or no position) the whole
// enumeration ends.
void SearchWorker::CutAt(int q) {
    if (q <= state_.Floor) {
        state_.Skipped += state_.Total - state_.Passed();
        done_ = true;
        return;
    }
    for (int d = state_.Depth; d > q; --d) {
        if (pruned_) sums_.Restore(d);
        state_.Excluded[static_cast<std::size_t>(d)] = 0;  // inside the branch of q, counted below
    }
    const auto at = static_cast<std::size_t>(q);
    state_.Skipped += state_.Branch[at] - (state_.Passed() + state_.Given - state_.PassedAtSet[at]);
    state_.Depth = q;
}
