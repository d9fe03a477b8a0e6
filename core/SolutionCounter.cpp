#include "core/SolutionCounter.h"

#include <algorithm>

#include "core/Messages.h"
#include "core/SolveSession.h"

namespace {

// Whether every position of a selection holds the first item with its value
// that is still free: not held by an earlier position when items are
// distinct, any item when they may repeat. values[1..items] are the items'
// values, choice[1..positions] the selection's item numbers.
bool FirstItemsOfTheirValues(const std::int64_t* values, std::int64_t items, const std::int64_t* choice,
                             int positions, bool distinct) {
    std::array<bool, kMaxValues + 1> held{};
    for (int i = 1; i <= positions; ++i) {
        const std::int64_t item = choice[i];
        if (item < 1 || item > items) return false;
        for (std::int64_t j = 1; j < item; ++j)
            if (values[j] == values[item] && !(distinct && held[static_cast<std::size_t>(j)])) return false;
        held[static_cast<std::size_t>(item)] = true;
    }
    return true;
}

// The candidate values less one entry for each of the first `used` values of
// the assignment (the first entry with that value not yet dropped): what the
// incremental engine hands the next level when repeats are off.
ValueArray RemainingAfter(const ValueArray& digits, int digitCount, const ValueArray& assignment, int used) {
    std::array<bool, kMaxValues + 1> dropped{};
    for (int i = 1; i <= used; ++i) {
        for (int d = 1; d <= digitCount; ++d) {
            if (!dropped[static_cast<std::size_t>(d)] &&
                digits[static_cast<std::size_t>(d)] == assignment[static_cast<std::size_t>(i)]) {
                dropped[static_cast<std::size_t>(d)] = true;
                break;
            }
        }
    }
    ValueArray remaining{};
    std::int64_t count = 0;
    for (int d = 1; d <= digitCount; ++d) {
        const auto slot = static_cast<std::size_t>(d);
        if (!dropped[slot]) remaining[static_cast<std::size_t>(++count)] = digits[slot];
    }
    remaining[0] = count;
    return remaining;
}

}  // namespace

std::string CountLine(const TCountResult& result) {
    const std::string count = std::to_string(result.Distinct);
    // Tested first, because a stopped run's number is only a lower bound and supports no verdict.
    if (result.Stopped) return std::string(kMsgDistinctSolutions) + std::string(kMsgAtLeast) + count +
                               std::string(kMsgCountStopped);
    const std::string_view verdict = result.Distinct == 0   ? kMsgCountNone
                                     : result.Distinct == 1 ? kMsgCountUnique
                                                            : kMsgCountNotUnique;
    return std::string(kMsgDistinctSolutions) + count + std::string(verdict);
}

void TSolutionCounter::Start(const TSolveSession& session) {
    started_ = true;
    distinct_ = 0;
    variables_ = std::min(session.VariableTable.Count(), kMaxValues);
    const int digits = std::clamp(session.DigitCount, 0, kMaxValues);
    valuesDistinct_ = true;
    for (int d = 2; d <= digits && valuesDistinct_; ++d)
        for (int e = 1; e < d && valuesDistinct_; ++e)
            valuesDistinct_ =
                session.Digits[static_cast<std::size_t>(d)] != session.Digits[static_cast<std::size_t>(e)];
    // Each level owns the variables its equation is the first to use, as the
    // incremental engine marks them.
    levels_ = std::clamp(session.EquationSet.EquationCount, 0, kMaxEquations);
    std::array<bool, kMaxValues + 1> owned{};
    for (int k = 1; k <= levels_; ++k) {
        own_[static_cast<std::size_t>(k)] = 0;
        for (const TOpObj obj : session.EquationSet.Lists[static_cast<std::size_t>(k)]) {
            if (obj.Kind != okVariable || obj.Value < 0 || obj.Value >= kMaxValues) continue;
            auto& mark = owned[static_cast<std::size_t>(obj.Value + 1)];
            if (!mark) ++own_[static_cast<std::size_t>(k)];
            mark = true;
        }
    }
}

void TSolutionCounter::Note(const TSolveSession& session) {
    bool first = false;
    if (variables_ == 0)
        first = distinct_ == 0;  // every assignment is the same empty one
    else if (valuesDistinct_)
        first = true;
    else
        first = engine_ == TSolveEngine::Exhaustive ? ExhaustivePathFirst(session) : IncrementalPathFirst(session);
    if (first) ++distinct_;
}

bool TSolutionCounter::ExhaustivePathFirst(const TSolveSession& session) const {
    const TComboSet& set = session.MainSet;
    return FirstItemsOfTheirValues(session.Digits.data(), std::clamp(session.DigitCount, 0, kMaxValues),
                                   set.Choice.data(), variables_, set.SelectionKind == kindOrderedDistinct);
}

// Level k chose its own variables' values from B, which is the candidate list
// at level 1 and, for each later level, the list of the level before (when
// that level was entered with repeats on, its set then of kind 7) or the
// candidates less the values given so far.
bool TSolutionCounter::IncrementalPathFirst(const TSolveSession& session) const {
    const int digits = std::clamp(session.DigitCount, 0, kMaxValues);
    ValueArray B = session.Digits;
    B[0] = digits;
    int given = 0;
    for (int k = 1; k <= levels_; ++k) {
        const TComboSet& set = session.LevelSet[static_cast<std::size_t>(k)];
        const int own = own_[static_cast<std::size_t>(k)];
        if (own > 0 && !FirstItemsOfTheirValues(B.data(), B[0], set.Choice.data(), own,
                                                set.SelectionKind == kindOrderedDistinct))
            return false;
        given += own;
        if (k < levels_ && session.LevelSet[static_cast<std::size_t>(k + 1)].SelectionKind != kindOrderedRepeat)
            B = RemainingAfter(session.Digits, digits, session.Assignment, std::min(given, kMaxValues));
    }
    return true;
}
