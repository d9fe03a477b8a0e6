/*
 * Sorts a search's item values into tables and bit masks, from which the header's inline queries
 * answer. Read stores the values and has Sort rebuild the tables; LargestSize scans the stored
 * values instead. All answers reflect the last Read, so it must come first.
 */
#include "search/ItemValues.h"

#include <algorithm>

#include "search/ItemMasks.h"

void ItemValues::Read(const std::int64_t* values, int count) {
    const auto size = static_cast<std::size_t>(count);
    // Slot 0 is not compared. count_ starts at -1, so even a first call with no items gets past
    // this.
    if (count_ == count && std::equal(values + 1, values + 1 + size, values_.begin() + 1)) return;
    values_.fill(0);
    std::copy(values + 1, values + 1 + size, values_.begin() + 1);
    count_ = count;
    // Items start at bit 1: count 3 gives 1110 in binary here and 111 for the ranks. The shift by
    // count + 1 must stay below 64.
    allItems_ = (Bit(count + 1) - 1) & ~std::uint64_t{1};
    allRanks_ = Bit(count) - 1;
    Sort();
}

// Items by rising value (equal values in item order), then the ranks, the
// distinct values with the values held more than once, and whether the
// order is the items' own.
void ItemValues::Sort() {
    std::array<std::uint8_t, kSearchMaxItems> order{};
    for (int i = 1; i <= count_; ++i) {
        int j = i - 1;
        const std::int64_t value = values_[static_cast<std::size_t>(i)];
        // Strictly greater, so equal values keep item order: 5, 2, 5 gives items 2, 1, 3.
        while (j > 0 && values_[order[static_cast<std::size_t>(j) - 1]] > value) {
            order[static_cast<std::size_t>(j)] = order[static_cast<std::size_t>(j) - 1];
            --j;
        }
        order[static_cast<std::size_t>(j)] = static_cast<std::uint8_t>(i);
    }
    distinctCount_ = 0;
    for (int r = 0; r < count_; ++r) {
        const std::uint8_t item = order[static_cast<std::size_t>(r)];
        const std::int64_t value = values_[item];
        rank_[item] = static_cast<std::uint8_t>(r);
        sortedValue_[static_cast<std::size_t>(r)] = value;
        if (distinctCount_ == 0 || distinctValue_[static_cast<std::size_t>(distinctCount_) - 1] != value) {
            distinctValue_[static_cast<std::size_t>(distinctCount_)] = value;
            // Cleared because an earlier Read may have left bits here.
            distinctItems_[static_cast<std::size_t>(distinctCount_)] = 0;
            ++distinctCount_;
        }
        distinctItems_[static_cast<std::size_t>(distinctCount_) - 1] |= Bit(item);
        itemOfRank_[static_cast<std::size_t>(r)] = item;
    }
    copyGroupCount_ = 0;
    for (int g = 0; g < distinctCount_; ++g) {
        const std::uint64_t items = distinctItems_[static_cast<std::size_t>(g)];
        // Nonzero only with two or more items in the set.
        if ((items & (items - 1)) != 0) copyGroups_[static_cast<std::size_t>(copyGroupCount_++)] = items;
    }
    sortedItems_ = true;
    // False when empty, so RanksFrom never reads a lowest value that isn't there.
    consecutive_ = count_ > 0;
    for (int r = 0; r < count_; ++r) {
        const auto at = static_cast<std::size_t>(r);
        sortedItems_ = sortedItems_ && itemOfRank_[at] == r + 1;
        // The INT64_MAX test keeps the + 1 from overflowing.
        consecutive_ = consecutive_ && (r == 0 || (sortedValue_[at - 1] < INT64_MAX && sortedValue_[at] == sortedValue_[at - 1] + 1));
    }
}

std::int64_t ItemValues::LargestSize() const {
    std::int64_t largest = 0;
    for (int i = 1; i <= count_; ++i) {
        const std::int64_t value = values_[static_cast<std::size_t>(i)];
        // INT64_MIN has no positive counterpart, so negating it would overflow.
        largest = std::max(largest, value < 0 ? (value == INT64_MIN ? INT64_MAX : -value) : value);
    }
    return largest;
}
