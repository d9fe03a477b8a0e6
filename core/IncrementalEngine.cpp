#include <algorithm>
#include <string>

#include "core/Messages.h"
#include "core/SolveSession.h"

namespace {

constexpr std::int32_t kProgressInterval = 1 << 20;  // passes between progress updates

}  // namespace

void TSolveSession::IncSolveBtnClick(std::string_view digitsText, const TLineList& lines) {
    if (running_) return;  // a run never starts under another
    if (!ParseDigits(digitsText) || !CompileEquations(lines, digitsText)) return;
    SetSolving(true);
    ValueArray A{};
    ValueArray ownerMarks{};
    Digits[0] = DigitCount;
    TotalTries = 0;
    TriesSinceUpdate = 0;
    nextLevelCheck_ = clockCheckInterval_;
    if (EquationSet.EquationCount > 0) {
        SolveLevel(1, A, Digits, ownerMarks);
    } else {
        // No equation to search: the empty assignment satisfies them all, and
        // is recorded once, as the exhaustive engine records it.
        Assignment = A;
        RecordSolution();
        EnableSaveCsv();
    }
    ShowRunSummary();
    SetSolving(false);
}

[[gnu::noinline]] void TSolveSession::ShowLevelProgress(int k) {
    TotalTries += TriesSinceUpdate;
    host_.SetProgressText(std::string(kMsgTryingSolution) + std::to_string(TotalTries) + '\r' +
                          std::string(kMsgCurrentEquation) + std::to_string(k));
    Pump();
}

// Reached every clockCheckInterval_ passes: the progress update when
// TriesSinceUpdate reaches 2^20, otherwise a look at the clock.
[[gnu::noinline]] void TSolveSession::LevelCheckpoint(int k) {
    if (TriesSinceUpdate == kProgressInterval) {
        ShowLevelProgress(k);
        TriesSinceUpdate = 0;
        nextLevelCheck_ = clockCheckInterval_;
    } else {
        nextLevelCheck_ += clockCheckInterval_;
        PumpIfDue();
    }
}

namespace {

// The values of a level's current selection, in order, into the scratch slots.
[[gnu::always_inline]] inline void WriteLevelChoice(const TComboSet& set, const ValueArray& B, ValueArray& scratch) {
    const auto count = static_cast<std::size_t>(set.ChoiceCount());
    for (std::size_t i = 1; i <= count; ++i) scratch[i] = B[static_cast<std::size_t>(set.Choice[i])];
    scratch[0] = static_cast<std::int64_t>(count);
}

}  // namespace

bool TSolveSession::NextLevelSelection(int k, const ValueArray& B, bool usable) {
    TComboSet& set = LevelSet[static_cast<std::size_t>(k)];
    if (!usable || !set.NextSelection()) {
        Assignment[0] = 0;
        return false;
    }
    WriteLevelChoice(set, B, Assignment);
    return true;
}

ValueArray TSolveSession::RemainingValues(const ValueArray& W) const {
    std::array<bool, kMaxValues + 1> dropped{};
    const auto digits = static_cast<std::size_t>(std::clamp(DigitCount, 0, kMaxValues));
    const auto used = static_cast<std::size_t>(std::clamp<std::int64_t>(W[0], 0, kMaxValues));
    for (std::size_t i = 1; i <= used; ++i) {
        for (std::size_t d = 1; d <= digits; ++d) {
            if (!dropped[d] && Digits[d] == W[i]) {
                dropped[d] = true;
                break;
            }
        }
    }
    ValueArray remaining{};
    std::size_t count = 0;
    for (std::size_t d = 1; d <= digits; ++d)
        if (!dropped[d]) remaining[++count] = Digits[d];
    remaining[0] = static_cast<std::int64_t>(count);
    return remaining;
}

// What one visit of a level works with, settled when it is entered.
struct TSolveSession::TLevelPlan {
    int Own = 0;  // variables that this level's equation is the first to use
    // The own variables in increasing number; they receive the chosen values in order.
    std::array<std::size_t, kMaxValues> OwnVariables{};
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
void TSolveSession::EnterLevel(int k, const ValueArray& A, const ValueArray& B, ValueArray& C, TLevelPlan& plan) {
    for (const TOpObj obj : EquationSet.Lists[static_cast<std::size_t>(k)]) {
        if (obj.Kind != okVariable || obj.Value < 0 || obj.Value >= kMaxValues) continue;
        auto& mark = C[static_cast<std::size_t>(obj.Value + 1)];
        if (mark == 0) {
            mark = k;
            ++plan.Own;
        }
    }
    for (std::size_t v = 1, n = 0; v <= static_cast<std::size_t>(runVariables_); ++v)
        if (C[v] == k) plan.OwnVariables[n++] = v;

    TComboSet& set = LevelSet[static_cast<std::size_t>(k)];
    const std::int64_t available = std::clamp<std::int64_t>(B[0], 0, kMaxValues);
    set.Configure(static_cast<std::uint16_t>(plan.Own), static_cast<std::uint16_t>(available),
                  repeatValues_ ? kindOrderedRepeat : kindOrderedDistinct);
    // No values, or fewer distinct ones than variables (after the repeat
    // option changed under the run): the level has no selections.
    plan.Usable = plan.Own == 0 || (available > 0 && set.ChoiceCount() == plan.Own);

    const TPreparedEquation& equation = prepared_[static_cast<std::size_t>(k)];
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
[[gnu::flatten]] bool TSolveSession::SolveLevel(int k, ValueArray A, ValueArray B, ValueArray C) {
    TLevelPlan plan;
    EnterLevel(k, A, B, C, plan);
    const int own = plan.Own;
    const bool usable = plan.Usable;
    const bool direct = plan.Direct;
    const bool last = k == EquationSet.EquationCount;
    const TPreparedEquation& equation = prepared_[static_cast<std::size_t>(k)];
    TComboSet& set = LevelSet[static_cast<std::size_t>(k)];
    const std::int64_t* choice = set.Choice.data();
    bool scratchPending = false;
    // W is A plus this level's choice: the slots of A never change during the
    // level, so it is copied once and each pass rewrites only its own slots.
    ValueArray W = A;
    ValueArray next;
    bool found = false;
    bool done = false;
    while (StopRequested == 0 && !done) {
        if (++TriesSinceUpdate == nextLevelCheck_) {
            if (scratchPending) WriteLevelChoice(set, B, Assignment);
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
                    if (scratchPending) WriteLevelChoice(set, B, Assignment);
                    scratchPending = false;
                    Assignment[0] = 0;
                    done = true;
                    continue;
                }
                if (!plan.Bound.Holds(B, choice)) {
                    scratchPending = true;
                    continue;
                }
                WriteLevelChoice(set, B, Assignment);
                scratchPending = false;
            } else if (!NextLevelSelection(k, B, usable)) {
                done = true;
                continue;
            }
            for (int i = 0; i < own; ++i)
                W[plan.OwnVariables[static_cast<std::size_t>(i)]] = Assignment[static_cast<std::size_t>(i) + 1];
            W[0] = A[0] + own;
        }
        if (!direct && !equation.Evaluate(W, exactDivision_, OperandStack)) continue;
        if (last && W[0] == runVariables_) {
            Assignment = W;
            if (RecordSolution() != RecordGoOn) done = true;
            found = true;
        } else if (!last) {
            if (repeatValues_) {
                found = SolveLevel(k + 1, W, B, C);
            } else {
                next = RemainingValues(W);
                found = SolveLevel(k + 1, W, next, C);
            }
        }
    }
    if (found) EnableSaveCsv();
    return found;
}
