#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include <algorithm>

#include "lang/ValueArray.h"
#include "search/ItemMasks.h"
#include "search/SearchPlan.h"

// The values of a search's items 1..N and their order by value: the rank
// of each item (0..N-1, by rising value), the value at each rank, and the
// distinct values with the items that hold each. Sets of ranks are 64-bit
// masks, as sets of items are.
class ItemValues {
public:
    // Takes the values of items 1..count; the same values as the last call's
    // keep their order from it (a level visited again).
    void Read(const std::int64_t* values, int count);

    int Count() const { return count_; }
    std::int64_t Value(int item) const { return values_[static_cast<std::size_t>(item)]; }
    const ValueArray& Values() const { return values_; }
    std::uint64_t AllItems() const { return allItems_; }  // bits 1..N
    std::uint64_t AllRanks() const { return allRanks_; }  // bits 0..N-1
    int Rank(int item) const { return rank_[static_cast<std::size_t>(item)]; }
    std::int64_t AtRank(int rank) const { return sortedValue_[static_cast<std::size_t>(rank)]; }
    // The least and the most value among a non-empty set of ranks.
    std::int64_t LowOf(std::uint64_t ranks) const { return sortedValue_[static_cast<std::size_t>(std::countr_zero(ranks))]; }
    std::int64_t HighOf(std::uint64_t ranks) const {
        return sortedValue_[static_cast<std::size_t>(63 - std::countl_zero(ranks))];
    }
    // The largest size of a value, INT64_MIN's taken as INT64_MAX's.
    std::int64_t LargestSize() const;

    // The items of a set of ranks.
    std::uint64_t ItemsOfRanks(std::uint64_t ranks) const;
    // The ranks whose values are at least value.
    std::uint64_t RanksFrom(std::int64_t value) const;
    // The items that hold value.
    std::uint64_t ItemsWithValue(std::int64_t value) const;
    // Whether some value is held by more than one item.
    bool HasCopies() const { return copyGroupCount_ > 0; }
    // The items of a set that hold a value some lower item of the set holds.
    std::uint64_t LaterCopies(std::uint64_t items) const;

private:
    void Sort();

    ValueArray values_{};
    int count_ = -1;  // the items the order below was made for; -1: none yet
    std::uint64_t allItems_ = 0;
    std::uint64_t allRanks_ = 0;
    std::array<std::uint8_t, kSearchMaxItems + 1> rank_{};
    std::array<std::int64_t, kSearchMaxItems> sortedValue_{};
    std::array<std::uint8_t, kSearchMaxItems> itemOfRank_{};
    // The distinct values, rising, with the items that hold each.
    std::array<std::int64_t, kSearchMaxItems> distinctValue_{};
    std::array<std::uint64_t, kSearchMaxItems> distinctItems_{};
    int distinctCount_ = 0;
    // The items of each value held by more than one item.
    std::array<std::uint64_t, kSearchMaxItems / 2> copyGroups_{};
    int copyGroupCount_ = 0;
    bool sortedItems_ = false;  // item i holds rank i - 1
    bool consecutive_ = false;  // the values, rising, are consecutive integers
};

// Inline: the search reads them at every node.

inline std::uint64_t ItemValues::ItemsOfRanks(std::uint64_t ranks) const {
    if (sortedItems_) return ranks << 1;
    std::uint64_t items = 0;
    while (ranks != 0) items |= Bit(itemOfRank_[static_cast<std::size_t>(PopLowest(ranks))]);
    return items;
}

// At once where the values are consecutive integers, else by a binary search.
inline std::uint64_t ItemValues::RanksFrom(std::int64_t value) const {
    std::size_t first = 0;
    if (consecutive_) {
        const std::int64_t lowest = sortedValue_[0];
        const std::uint64_t above = static_cast<std::uint64_t>(value) - static_cast<std::uint64_t>(lowest);
        first = value <= lowest ? 0 : static_cast<std::size_t>(std::min<std::uint64_t>(above, static_cast<std::uint64_t>(count_)));
    } else {
        first = static_cast<std::size_t>(std::lower_bound(sortedValue_.begin(), sortedValue_.begin() + count_, value) -
                                         sortedValue_.begin());
    }
    return first >= 64 ? 0 : ~std::uint64_t{0} << first;
}

// All but the lowest of each group's items in the set.
inline std::uint64_t ItemValues::LaterCopies(std::uint64_t items) const {
    std::uint64_t copies = 0;
    for (int g = 0; g < copyGroupCount_; ++g) {
        const std::uint64_t held = items & copyGroups_[static_cast<std::size_t>(g)];
        copies |= held & (held - 1);
    }
    return copies;
}

inline std::uint64_t ItemValues::ItemsWithValue(std::int64_t value) const {
    const auto begin = distinctValue_.begin();
    const auto end = begin + distinctCount_;
    const auto found = std::lower_bound(begin, end, value);
    return found != end && *found == value ? distinctItems_[static_cast<std::size_t>(found - begin)] : 0;
}
