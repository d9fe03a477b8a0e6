#pragma once

#include <cstdint>

#include "analysis/EquationBounds.h"
#include "lang/ValueArray.h"
#include "search/ItemValues.h"
#include "search/LinearNarrowing.h"
#include "search/SearchDomains.h"
#include "search/SearchHeuristics.h"
#include "search/SearchPlan.h"
#include "search/SearchState.h"
#include "search/SearchSums.h"

// The interval checks of a depth: whether an equation with unbound
// variables is false for every completion of the path. A linear one is
// bounded from its sums and the span of the values its open positions and
// later slots may take; any other is run over the box of its unbound
// variables' domains by its interval form.
class IntervalRefutation {
public:
    // The fixed slots' values into the box (from the assignment), and
    // whether every value is small enough for exact bounds of the sums.
    void SetUp(const SearchPlan& plan, const SearchState& state);
    // A position's slot takes its value.
    void Place(std::size_t slot, std::int64_t value) { box_.Low[slot] = box_.High[slot] = value; }

    // Whether the path at depth d survives its checks: none refutes its
    // equation. A check that keeps cutting nothing is run only now and then
    // (see SearchHeuristics).
    bool Pass(int d, const SearchState& state, const SearchDomains& domains, const SearchSums& sums,
              const LinearNarrowing& narrowing, SearchHeuristics& heuristics);
    // True when no completion of the path at depth d satisfies the check's
    // equation. A linear equation that is narrowed is left to the narrowing,
    // and so is an exact division whose row is narrowed.
    bool Refuted(const SearchPlan::Check& check, int d, const SearchState& state, const SearchDomains& domains,
                 const SearchSums& sums, const LinearNarrowing& narrowing);

private:
    bool RefutedOverBox(const SearchPlan::Check& check, int d, const ItemValues& values, const SearchDomains& domains,
                        Wide openLow, Wide openHigh, Wide laterLow, Wide laterHigh);
    bool RefutedLinear(const SearchPlan::Equation& equation, const SearchPlan::Check& check, const SearchSums& sums,
                       Wide openLow, Wide openHigh, Wide laterLow, Wide laterHigh) const;

    const SearchPlan* plan_ = nullptr;
    // The slots' bounds: the fixed ones' and the placed positions' values;
    // an unbound slot's are set by each check that reads it.
    BoundsBox box_;
    bool boundsSafe_ = false;  // every value small enough for exact accumulator bounds
};

// Inline: run at every node.
inline bool IntervalRefutation::Pass(int d, const SearchState& state, const SearchDomains& domains,
                                     const SearchSums& sums, const LinearNarrowing& narrowing,
                                     SearchHeuristics& heuristics) {
    const SearchPlan::CheckPlan& checks = plan_->Checks();
    const auto at = static_cast<std::size_t>(d);
    for (std::uint32_t c = checks.CheckStart[at]; c < checks.CheckStart[at + 1]; ++c) {
        SearchHeuristics::Idle& idle = heuristics.CheckIdle(c);
        if (idle.Skip()) continue;
        const bool refuted = Refuted(checks.Checks[c], d, state, domains, sums, narrowing);
        idle.Note(refuted);
        if (refuted) return false;
    }
    return true;
}
