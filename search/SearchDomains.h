#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "search/SearchPlan.h"

// The pruned search's domains: at each depth d, the ranks of the items that
// each position (index 1..R) and each later slot an equation reads (index
// above R) may still take with positions 1..d placed. Each depth has its own
// row, made from the one above it, so going back up restores nothing: the
// rows are the trail.
class SearchDomains {
public:
    using Row = std::array<std::uint64_t, kMaxValues + 2>;

    // A search of positions 1..R and laterCount later slots; where values may
    // not repeat, positions take distinct items, and so do the later slots
    // unless laterRepeats.
    void SetUp(int positions, int laterCount, bool repeat, bool laterRepeats);
    // The later slots may now take any item, or again only distinct ones.
    void SetLaterRepeats(bool laterRepeats) { laterDistinct_ = distinct_ && !laterRepeats; }

    Row& At(int d) { return domains_[static_cast<std::size_t>(d)]; }
    const Row& At(int d) const { return domains_[static_cast<std::size_t>(d)]; }
    // The number of indices: positions and later slots.
    int Count() const { return count_; }
    // Whether the variable at index takes an item no other distinct one takes.
    bool InPool(int index) const { return index <= positions_ ? distinct_ : laterDistinct_; }
    bool Distinct() const { return distinct_; }
    bool LaterDistinct() const { return laterDistinct_; }

    // Depth 0: every index may take every rank.
    void Fill(std::uint64_t ranks);
    // Depth d from depth d - 1, less the rank placed at d where values may
    // not repeat; changed gets the indices that lost it. False when one is
    // left empty.
    bool Inherit(int d, int placedRank, std::uint64_t& changed);
    // Index i is left with one rank at depth d: no other distinct variable takes it.
    bool TakeSingle(int d, int i, std::uint64_t& changed);

    // Depth 0 is handed in (see DomainHandOver) instead of filled: the
    // indices still to look at, the narrow equations still to settle, and
    // whether an index was handed no rank at all.
    void Hand(std::uint64_t changed, std::uint64_t dirty, bool empty) {
        handed_ = true;
        handedChanged_ = changed;
        handedDirty_ = dirty;
        handedEmpty_ = empty;
    }
    // Depth 0 as the search starts: handed in, or else every index may take
    // every rank (then changed and dirty stay). False when a handed index
    // has no rank.
    bool Start(std::uint64_t ranks, std::uint64_t& changed, std::uint64_t& dirty);

private:
    std::array<Row, kSearchMaxPositions + 2> domains_{};
    int positions_ = 0;
    int count_ = 0;
    bool distinct_ = false;
    bool laterDistinct_ = false;
    bool handed_ = false;  // depth 0 was handed in, with what is left to settle there
    bool handedEmpty_ = false;
    std::uint64_t handedChanged_ = 0;
    std::uint64_t handedDirty_ = 0;
};
