/*
 * Narrows candidate sets depth by depth, using one bit per rank. After SetUp, Start settles row 0,
 * Inherit derives row d from row d - 1, and TakeSingle then narrows row d in place. A false result
 * leaves row d partly updated.
 */
#include "search/SearchDomains.h"

#include "search/ItemMasks.h"

void SearchDomains::SetUp(int positions, int laterCount, bool repeat, bool laterRepeats) {
    positions_ = positions;
    count_ = positions + laterCount;
    distinct_ = !repeat;
    laterDistinct_ = distinct_ && !laterRepeats;
    // Drops any earlier hand-over, so Hand must come after SetUp.
    handed_ = false;
}

void SearchDomains::Fill(std::uint64_t ranks) {
    Row& row = domains_[0];
    for (int i = 1; i <= count_; ++i) row[static_cast<std::size_t>(i)] = ranks;
}

bool SearchDomains::Start(std::uint64_t ranks, std::uint64_t& changed, std::uint64_t& dirty) {
    if (!handed_ || ranks == 0) {
        Fill(ranks);
        return true;
    }
    // Row 0 stays as the caller wrote it through At(0).
    changed = handedChanged_;
    dirty = handedDirty_;
    return !handedEmpty_;
}

bool SearchDomains::Inherit(int d, int placedRank, std::uint64_t& changed) {
    const Row& above = domains_[static_cast<std::size_t>(d) - 1];
    Row& row = domains_[static_cast<std::size_t>(d)];
    const std::uint64_t placed = Bit(placedRank);
    // Entries up to d are not written, so they may be stale.
    for (int i = d + 1; i <= count_; ++i) {
        std::uint64_t ranks = above[static_cast<std::size_t>(i)];
        // Placing rank 2 turns {2, 5} into {5} and flags the index; {2} alone fails.
        if ((ranks & placed) != 0 && InPool(i)) {
            ranks &= ~placed;
            if (ranks == 0) return false;
            changed |= Bit(i);
        }
        row[static_cast<std::size_t>(i)] = ranks;
    }
    return true;
}

bool SearchDomains::TakeSingle(int d, int i, std::uint64_t& changed) {
    Row& row = domains_[static_cast<std::size_t>(d)];
    const std::uint64_t ranks = row[static_cast<std::size_t>(i)];
    for (int j = d + 1; j <= count_; ++j) {
        std::uint64_t& other = row[static_cast<std::size_t>(j)];
        // If i and j both hold only rank 4, j empties and the branch fails.
        if (j == i || (other & ranks) == 0 || !InPool(j)) continue;
        other &= ~ranks;
        if (other == 0) return false;
        changed |= Bit(j);
    }
    return true;
}
