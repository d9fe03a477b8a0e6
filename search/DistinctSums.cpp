/*
 * Bounds a sum by walking a bit set of ranks from both ends at once, one value per term. Bound
 * calls BoundAlike or BoundEach only after BoundApart has set low_ and high_, which they then only
 * tighten. Both also fill lowWithout_ and highWithout_, which LowWithout and HighWithout read
 * later.
 */
#include "search/DistinctSums.h"

#include <bit>

#include "search/ItemMasks.h"

// Adds onto least and most, so they must come in as zero; after false they hold partial sums.
bool DistinctSums::Extremes(const ItemValues& values, std::uint64_t ranks, int m, std::int64_t& least, std::int64_t& most,
                            std::int64_t& lastLeast, std::int64_t& lastMost) {
    std::uint64_t up = ranks, down = ranks;
    for (int i = 0; i < m; ++i) {
        // Both sets lose one rank a round and so run out together; testing one also keeps top from
        // becoming -1.
        if (up == 0) return false;
        lastLeast = values.AtRank(PopLowest(up));
        const int top = 63 - std::countl_zero(down);
        down &= ~Bit(top);
        lastMost = values.AtRank(top);
        least += lastLeast;
        most += lastMost;
    }
    return true;
}

// One coefficient: the m least or most values, and the m - 1.
bool DistinctSums::BoundAlike(const ItemValues& values) {
    std::int64_t least = 0, most = 0, lastLeast = 0, lastMost = 0;
    if (!Extremes(values, ranks_, count_, least, most, lastLeast, lastMost)) return false;
    const std::int64_t c = coef_;
    // A negative c swaps the ends: c = -2, two terms and values 1, 3, 7 give -2 * 10 = -20 as low
    // and -2 * 4 = -8 as high.
    low_ = std::max(low_, c * (positive_ ? least : most));
    high_ = std::min(high_, c * (positive_ ? most : least));
    lowWithout_[0] = c * (positive_ ? least - lastLeast : most - lastMost);
    highWithout_[0] = c * (positive_ ? most - lastMost : least - lastLeast);
    alike_ = true;
    return true;
}

// Coefficients that differ: each place's sums without it, from the sums of
// the places before it and of those after it (moved up one value).
bool DistinctSums::BoundEach(const ItemValues& values) {
    const int m = count_;
    std::array<std::int64_t, kMaxValues> rising, falling;
    std::uint64_t up = ranks_, down = ranks_;
    for (int i = 0; i < m; ++i) {
        if (up == 0) return false;  // too few items for them all
        rising[static_cast<std::size_t>(i)] = values.AtRank(PopLowest(up));
        const int top = 63 - std::countl_zero(down);
        down &= ~Bit(top);
        falling[static_cast<std::size_t>(i)] = values.AtRank(top);
    }
    const auto& least = positive_ ? rising : falling;
    const auto& most = positive_ ? falling : rising;
    std::int64_t before = 0, beforeHigh = 0;
    for (int i = 0; i < m; ++i) {
        const auto at = static_cast<std::size_t>(i);
        lowWithout_[at] = before;
        highWithout_[at] = beforeHigh;
        before += coefs_[at] * least[at];
        beforeHigh += coefs_[at] * most[at];
    }
    low_ = std::max(low_, before);
    high_ = std::min(high_, beforeHigh);
    std::int64_t after = 0, afterHigh = 0;
    for (int i = m - 1; i >= 0; --i) {
        const auto at = static_cast<std::size_t>(i);
        // Coefficients 3, 2, 1 over values 1, 4, 6: without the middle term, before is 3 * 1 and
        // after is 1 * 4, so the least is 7.
        lowWithout_[at] += after;
        highWithout_[at] += afterHigh;
        if (i > 0) {
            after += coefs_[at] * least[at - 1];
            afterHigh += coefs_[at] * most[at - 1];
        }
    }
    return true;
}
