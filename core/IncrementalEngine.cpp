#include "core/IncrementalEngine.h"

#include <algorithm>
#include <array>
#include <string>

#include "core/Messages.h"
#include "core/SolveSession.h"

namespace {

constexpr std::int32_t kProgressInterval = 1 << 20;  // passes between progress updates

// The values of a level's current selection, in order, into the scratch slots.
[[gnu::always_inline]] inline void WriteLevelChoice(const TComboSet& set, const ValueArray& B, ValueArray& scratch) {
    const auto count = static_cast<std::size_t>(set.ChoiceCount());
    for (std::size_t i = 1; i <= count; ++i) scratch[i] = B[static_cast<std::size_t>(set.Choice[i])];
    scratch[0] = static_cast<std::int64_t>(count);
}

}  // namespace

void TIncrementalEngine::Run(std::string_view digitsText, const TLineList& lines) {
    TSolveSession& s = session_;
    if (!run_.StartRun(digitsText, lines)) return;
    ValueArray A{};
    ValueArray ownerMarks{};
    s.Digits[0] = s.DigitCount;
    s.TotalTries = 0;
    s.TriesSinceUpdate = 0;
    nextLevelCheck_ = s.clockCheckInterval_;
    if (SolveSplit()) {
        // Split over threads, the same solutions in the same order.
    } else if (s.EquationSet.EquationCount > 0 && s.Search.Prune) {
        SolvePruned(A, ownerMarks);
    } else if (s.EquationSet.EquationCount > 0) {
        SolveLevel(1, A, s.Digits, ownerMarks);
    } else {
        // No equation to search: the empty assignment satisfies them all, and
        // is recorded once, as the exhaustive engine records it.
        s.Assignment = A;
        run_.RecordSolution();
        run_.EnableSaveCsv();
    }
    run_.ShowRunSummary(!s.StopIsRequested());
    run_.SetSolving(false);
}

[[gnu::noinline]] void TIncrementalEngine::ShowLevelProgress(int k) {
    TSolveSession& s = session_;
    s.TotalTries += s.TriesSinceUpdate;
    run_.ShowTries(static_cast<std::uint64_t>(s.TotalTries), k);
    run_.Pump();
}

// Reached every clockCheckInterval_ passes: the progress update when
// TriesSinceUpdate reaches 2^20, otherwise a look at the clock.
[[gnu::noinline]] void TIncrementalEngine::LevelCheckpoint(int k) {
    TSolveSession& s = session_;
    if (s.TriesSinceUpdate == kProgressInterval) {
        ShowLevelProgress(k);
        s.TriesSinceUpdate = 0;
        nextLevelCheck_ = s.clockCheckInterval_;
    } else {
        nextLevelCheck_ += s.clockCheckInterval_;
        run_.PumpIfDue();
    }
}

bool TIncrementalEngine::NextLevelSelection(int k, const ValueArray& B, bool usable) {
    TSolveSession& s = session_;
    TComboSet& set = s.LevelSet[static_cast<std::size_t>(k)];
    if (!usable || !set.NextSelection()) {
        s.Assignment[0] = 0;
        return false;
    }
    WriteLevelChoice(set, B, s.Assignment);
    return true;
}

ValueArray TIncrementalEngine::RemainingValues(const ValueArray& W) const {
    const TSolveSession& s = session_;
    std::array<bool, kMaxValues + 1> dropped{};
    const auto digits = static_cast<std::size_t>(std::clamp(s.DigitCount, 0, kMaxValues));
    const auto used = static_cast<std::size_t>(std::clamp<std::int64_t>(W[0], 0, kMaxValues));
    for (std::size_t i = 1; i <= used; ++i) {
        for (std::size_t d = 1; d <= digits; ++d) {
            if (!dropped[d] && s.Digits[d] == W[i]) {
                dropped[d] = true;
                break;
            }
        }
    }
    ValueArray remaining{};
    std::size_t count = 0;
    for (std::size_t d = 1; d <= digits; ++d)
        if (!dropped[d]) remaining[++count] = s.Digits[d];
    remaining[0] = static_cast<std::int64_t>(count);
    return remaining;
}

// What one visit of a level works with, settled when it is entered.
struct TIncrementalEngine::TLevelPlan {
    int Own = 0;  // variables that this level's equation is the first to use
    // The own variables in increasing number; they receive the chosen values in order.
    TOwnVariables OwnVariables{};
    bool Usable = true;  // the level's set can fill every own variable
    // A plain sum is tested straight from each selection, with the values of
    // the earlier levels folded in once (Bound); the scratch slots and W are
    // then written only for the choices it lets through (and before a pump,
    // and when the level runs out), which nothing else can tell apart from
    // writing them every time.
    bool Direct = false;
    TPreparedEquation::TBoundSum Bound;
};

// Marks the variables level k owns in C, configures its selection set over
// the B[0] values B holds, and settles how its equation is tested.
int TIncrementalEngine::MarkOwnVariables(int k, ValueArray& C, TOwnVariables& own) const {
    const TSolveSession& s = session_;
    int count = 0;
    for (const TOpObj obj : s.EquationSet.Lists[static_cast<std::size_t>(k)]) {
        if (obj.Kind != okVariable || obj.Value < 0 || obj.Value >= kMaxValues) continue;
        auto& mark = C[static_cast<std::size_t>(obj.Value + 1)];
        if (mark == 0) {
            mark = k;
            ++count;
        }
    }
    for (std::size_t v = 1, n = 0; v <= static_cast<std::size_t>(s.runVariables_); ++v)
        if (C[v] == k) own[n++] = v;
    return count;
}

void TIncrementalEngine::EnterLevel(int k, const ValueArray& A, const ValueArray& B, ValueArray& C,
                                    TLevelPlan& plan) {
    TSolveSession& s = session_;
    plan.Own = MarkOwnVariables(k, C, plan.OwnVariables);

    TComboSet& set = s.LevelSet[static_cast<std::size_t>(k)];
    const std::int64_t available = std::clamp<std::int64_t>(B[0], 0, kMaxValues);
    run_.ConfigureSelectionSet(set, plan.Own, available);
    // No values, or fewer distinct ones than variables (after the repeat
    // option changed under the run): the level has no selections.
    plan.Usable = plan.Own == 0 || (available > 0 && set.ChoiceCount() == plan.Own);

    const TPreparedEquation& equation = s.prepared_[static_cast<std::size_t>(k)];
    plan.Direct = plan.Own > 0 && equation.Linear();
    if (plan.Direct) {
        std::array<std::uint16_t, kMaxValues + 1> positionOf{};
        for (int i = 0; i < plan.Own; ++i)
            positionOf[plan.OwnVariables[static_cast<std::size_t>(i)]] = static_cast<std::uint16_t>(i + 1);
        equation.Bind(A, positionOf, plan.Bound);
    }
}

// Searches equation k and every later one: chooses values for the variables
// that equation k is the first to use, from B, and for each choice that
// satisfies equation k hands the partial assignment on to level k + 1 (or
// records it at the last level). A, B and C are this level's own copies, so
// returning needs no undo. Returns whether the last hand-over or recording of
// the level found a solution.
//
// Ends when the level's selections run out, after the one pass of a level
// without own variables, when recording answers stop, or at the first pass
// that finds StopRequested set, so a stop unwinds every level in turn.
//
// Flattened, so the selection step and the equation's quick form are inlined
// into the pass loop.
[[gnu::flatten]] bool TIncrementalEngine::SolveLevel(int k, ValueArray A, ValueArray B, ValueArray C) {
    TSolveSession& s = session_;
    TLevelPlan plan;
    EnterLevel(k, A, B, C, plan);
    const int own = plan.Own;
    const bool usable = plan.Usable;
    const bool direct = plan.Direct;
    const bool last = k == s.EquationSet.EquationCount;
    const TPreparedEquation& equation = s.prepared_[static_cast<std::size_t>(k)];
    TComboSet& set = s.LevelSet[static_cast<std::size_t>(k)];
    ValueArray& scratch = s.Assignment;
    const std::int64_t* choice = set.Choice.data();
    bool scratchPending = false;
    // W is A plus this level's choice: the slots of A never change during the
    // level, so it is copied once and each pass rewrites only its own slots.
    ValueArray W = A;
    ValueArray next;
    bool found = false;
    bool done = false;
    while (!s.StopIsRequested() && !done) {
        if (++s.TriesSinceUpdate == nextLevelCheck_) {
            if (scratchPending) WriteLevelChoice(set, B, scratch);
            scratchPending = false;
            LevelCheckpoint(k);
        }
        if (own == 0) {
            done = true;
        } else {
            if (direct) {
                if (!usable || !set.NextSelection()) {
                    // Choice still holds the level's last choice: the scratch
                    // ends as if every choice had been written.
                    if (scratchPending) WriteLevelChoice(set, B, scratch);
                    scratchPending = false;
                    scratch[0] = 0;
                    done = true;
                    continue;
                }
                if (!plan.Bound.Holds(B, choice)) {
                    scratchPending = true;
                    continue;
                }
                WriteLevelChoice(set, B, scratch);
                scratchPending = false;
            } else if (!NextLevelSelection(k, B, usable)) {
                done = true;
                continue;
            }
            for (int i = 0; i < own; ++i)
                W[plan.OwnVariables[static_cast<std::size_t>(i)]] = scratch[static_cast<std::size_t>(i) + 1];
            W[0] = A[0] + own;
        }
        if (!direct && !equation.Evaluate(W, s.exactDivision_, s.OperandStack)) continue;
        if (last && W[0] == s.runVariables_) {
            s.Assignment = W;
            if (run_.RecordSolution() != RecordGoOn) done = true;
            found = true;
        } else if (!last) {
            if (s.repeatValues_) {
                found = SolveLevel(k + 1, W, B, C);
            } else {
                next = RemainingValues(W);
                found = SolveLevel(k + 1, W, next, C);
            }
        }
    }
    if (found) run_.EnableSaveCsv();
    return found;
}
