#pragma once

#include <array>
#include <cstdint>

#include "search/ItemValues.h"
#include "search/LinearNarrowing.h"
#include "search/SearchDomains.h"
#include "search/SearchPlan.h"

// The variables and narrow equations that the pruned searches of two
// consecutive levels share: for each index of the taker (the next level's
// search), the giver's index of the same variable, and for each of the
// taker's narrow equations the giver's of the same equation. Made once for a
// pair of plans, then only read.
class LevelLink {
public:
    void Build(const SearchPlan& giver, const SearchPlan& taker);
    bool Links(const SearchPlan& giver, const SearchPlan& taker) const { return giver_ == &giver && taker_ == &taker; }

    // The giver's index (one of its later slots) of the taker's index; 0: none.
    int GiverIndex(int index) const { return giverIndex_[static_cast<std::size_t>(index)]; }
    // The giver's narrow equation of the taker's narrow equation n; -1: none.
    int GiverEquation(int n) const { return giverEquation_[static_cast<std::size_t>(n)]; }

private:
    const SearchPlan* giver_ = nullptr;
    const SearchPlan* taker_ = nullptr;
    std::array<std::uint8_t, kMaxValues + 2> giverIndex_{};
    std::array<std::int8_t, 64> giverEquation_{};
};

// What a level's pruned search has narrowed, at a choice it found, for the
// variables it leaves unbound: the next level's search starts its domains
// from these instead of from every value it is handed, settled as far as the
// giver settled them (as one search of both levels would have them), and
// settles only the equations the giver does not narrow. The giver's items
// and row are only read, while the taker starts.
//
// Sound as long as the giver narrowed under the rules the levels below keep
// (the same repeat option throughout): its domains then hold every value a
// completion of its choice can give those variables, and the taker's hold
// the same values among its own items.
struct DomainHandOver {
    const SearchDomains::Row* Row = nullptr;  // the giver's domains at its last depth, by its indices
    const ItemValues* Values = nullptr;       // the giver's items, whose ranks the row holds
    std::uint64_t Narrowed = 0;               // bit n: the giver narrows its narrow equation n
    const LevelLink* Link = nullptr;
    // When the taker's items are the giver's but these (bit i: item i), in
    // their order, a rank is mapped to the same item's; else to the taker's
    // ranks of the same value.
    bool ByEntries = false;
    std::uint64_t Dropped = 0;

    // The taker's domains at depth 0, in its own ranks (its items and its
    // narrowing set up), and what it must still settle there.
    void Into(const SearchPlan& taker, SearchDomains& domains, const ItemValues& values,
              const LinearNarrowing& narrowing) const;
};
