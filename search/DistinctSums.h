#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "search/ItemValues.h"

// Bounds of a sum c_1 * x_1 + ... + c_k * x_k over distinct variables whose
// coefficients share one sign: the k of them take k different items, so
// the least sum pairs the coefficients, largest first, with the items'
// values from the least (c > 0) or the most (c < 0), and the most sum the
// other way round. Without one term, the terms after it move up one value.
// Terms are added largest coefficient first (as the plan lists them).
class DistinctSums {
public:
    // The sums of the m least and of the m most values among the ranks, and
    // the m-th least and most values; false when they are fewer than m.
    static bool Extremes(const ItemValues& values, std::uint64_t ranks, int m, std::int64_t& least, std::int64_t& most,
                         std::int64_t& lastLeast, std::int64_t& lastMost);

    // The bounds of a sum of k terms with coefficient 1 (each over its own
    // ranks, `ranks` their union), and those of the sum of any k - 1 of them.
    struct UnitSum {
        std::int64_t Low = 0;
        std::int64_t High = 0;
        std::int64_t RestLeast = INT64_MIN;
        std::int64_t RestMost = INT64_MAX;
    };
    // From the terms' own least and most added (lowSum, highSum), tightened
    // where the k take distinct values; false when they need more values
    // than the ranks hold.
    static bool BoundUnitSum(const ItemValues& values, std::uint64_t ranks, int k, bool distinct, std::int64_t lowSum,
                             std::int64_t highSum, UnitSum& sum) {
        sum = {lowSum, highSum, INT64_MIN, INT64_MAX};
        if (!distinct || k < 2) return true;
        std::int64_t least = 0, most = 0, lastLeast = 0, lastMost = 0;
        if (!Extremes(values, ranks, k, least, most, lastLeast, lastMost)) return false;
        sum.Low = std::max(sum.Low, least);
        sum.High = std::min(sum.High, most);
        sum.RestLeast = least - lastLeast;
        sum.RestMost = most - lastMost;
        return true;
    }

    // An empty sum of terms with coefficients above 0 (positive) or below 0.
    void Clear(bool positive) {
        positive_ = positive;
        count_ = 0;
        ranks_ = 0;
        lowSum_ = highSum_ = coef_ = 0;
    }
    // Adds c * x, x over the ranks, c * x at least low and at most high;
    // returns its place among the terms.
    int Add(std::int64_t c, std::uint64_t ranks, std::int64_t low, std::int64_t high) {
        const int place = count_++;
        coefs_[static_cast<std::size_t>(place)] = c;
        ranks_ |= ranks;
        if (count_ == 1) coef_ = c;
        else if (coef_ != c) coef_ = 0;  // not all alike
        lowSum_ += low;
        highSum_ += high;
        return place;
    }
    // The bounds with the values distinct; false when the terms need more
    // items than their domains hold.
    bool Bound(const ItemValues& values) {
        BoundApart();
        alike_ = false;
        if (count_ < 2) return true;
        bounded_ = true;
        return coef_ != 0 ? BoundAlike(values) : BoundEach(values);
    }
    // The bounds of terms whose values may repeat: their own, added.
    void BoundApart() {
        low_ = lowSum_;
        high_ = highSum_;
        bounded_ = false;
    }

    // The sum's least and most (after Bound or BoundApart).
    std::int64_t Low() const { return low_; }
    std::int64_t High() const { return high_; }
    // Its least and most without the term at place, whose own least and
    // most are termLow and termHigh.
    std::int64_t LowWithout(int place, std::int64_t termLow) const {
        return !bounded_ ? low_ - termLow : std::max(lowSum_ - termLow, lowWithout_[Slot(place)]);
    }
    std::int64_t HighWithout(int place, std::int64_t termHigh) const {
        return !bounded_ ? high_ - termHigh : std::min(highSum_ - termHigh, highWithout_[Slot(place)]);
    }

private:
    // The sums without a term are the same for each when the coefficients are: in place 0.
    std::size_t Slot(int place) const { return alike_ ? 0 : static_cast<std::size_t>(place); }
    bool BoundAlike(const ItemValues& values);
    bool BoundEach(const ItemValues& values);

    bool positive_ = true;
    int count_ = 0;
    std::uint64_t ranks_ = 0;  // the union of the terms' domains
    std::int64_t lowSum_ = 0;  // the terms' own least values, added (and most)
    std::int64_t highSum_ = 0;
    std::int64_t coef_ = 0;  // the terms' one coefficient; 0 when they differ
    std::int64_t low_ = 0;
    std::int64_t high_ = 0;
    bool bounded_ = false;  // the sums without a term are those below
    bool alike_ = false;
    // Not cleared: only the first count_ places are read, after they are written.
    std::array<std::int64_t, kMaxValues> coefs_;  // by place
    std::array<std::int64_t, kMaxValues> lowWithout_;
    std::array<std::int64_t, kMaxValues> highWithout_;
};
