#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "analysis/WrapArithmetic.h"
#include "lang/ValueArray.h"
#include "search/SearchPlan.h"

// The accumulators of a search's linear (and formed) equations as positions
// are placed. A pruned search keeps them exact, modulo 2^128, for its
// bounds, and saves each depth's terms' accumulators before placing it so
// that leaving the depth restores them (their trail). A plain search keeps
// them modulo 2^64, all its tests need, with the value last placed at each
// depth: a depth is always set again before a sum that reads it is tested,
// so nothing is saved or restored.
class SearchSums {
public:
    using Bits = WideBits;

    // Each accumulator from its constant plus its terms over the fixed slots'
    // values in the assignment; no position placed.
    void SetUp(const SearchPlan::SumPlan& plan, const ValueArray& assignment, int positions);

    // An accumulator's exact value.
    const Bits& Exact(std::size_t accumulator) const { return exact_[accumulator]; }
    // The plain sums and the value last placed at each depth.
    const std::uint64_t* Plain() const { return plain_.data(); }
    std::uint64_t Placed(std::size_t d) const { return placed_[d]; }

    // Pruned: depth d's accumulators before it is placed, and placing value there.
    void Save(int d);
    void Place(std::size_t d, std::int64_t value);
    // Pruned: depth d's accumulators as they were before it was placed.
    void Restore(int d);
    // Plain: the sums take the change of depth d's value.
    [[gnu::always_inline]] void PlacePlain(std::size_t d, std::int64_t value) {
        const SearchPlan::PositionTerm* terms = plan_->Terms.data();
        const std::uint64_t change = static_cast<std::uint64_t>(value) - placed_[d];
        placed_[d] = static_cast<std::uint64_t>(value);
        for (std::uint32_t t = plan_->TermStart[d]; t < plan_->TermStart[d + 1]; ++t)
            plain_[terms[t].Accumulator] += static_cast<std::uint64_t>(terms[t].Coef) * change;
    }
    // A plain search takes over below depth top - 1: the plain sums from the
    // exact ones, with nothing placed at depths top..positions.
    void ToPlain(int top, int positions);

    // The value a linear "=" fixes for its last position (see Determined).
    std::int64_t DeterminedValue(const SearchPlan::Determined& determined) const {
        return SignedOf(0 - static_cast<std::uint64_t>(exact_[determined.Accumulator]) * determined.Inverse);
    }

private:
    static Bits Widen(std::int64_t value) { return static_cast<Bits>(static_cast<Wide>(value)); }

    const SearchPlan::SumPlan* plan_ = nullptr;
    std::vector<Bits> exact_;
    std::vector<Bits> bases_;  // each term's accumulator before its depth was placed
    std::vector<std::uint64_t> plain_;
    std::array<std::uint64_t, kSearchMaxPositions + 2> placed_{};
};

// Inline: the pruned search places and leaves a depth at every node.

inline void SearchSums::Save(int d) {
    const auto at = static_cast<std::size_t>(d);
    for (std::uint32_t t = plan_->TermStart[at]; t < plan_->TermStart[at + 1]; ++t)
        bases_[t] = exact_[plan_->Terms[t].Accumulator];
}

inline void SearchSums::Place(std::size_t d, std::int64_t value) {
    const Bits wide = Widen(value);
    for (std::uint32_t t = plan_->TermStart[d]; t < plan_->TermStart[d + 1]; ++t)
        exact_[plan_->Terms[t].Accumulator] = bases_[t] + Widen(plan_->Terms[t].Coef) * wide;
}

inline void SearchSums::Restore(int d) {
    const auto at = static_cast<std::size_t>(d);
    for (std::uint32_t t = plan_->TermStart[at]; t < plan_->TermStart[at + 1]; ++t)
        exact_[plan_->Terms[t].Accumulator] = bases_[t];
}
