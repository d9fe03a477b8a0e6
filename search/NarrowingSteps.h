#pragma once

// The steps a linear equation's narrowing takes on one term: the kernel's
// (LinearNarrowing) and the free-order count's (FreeCountSearch) alike.

#include <cstdint>

#include "search/ItemMasks.h"
#include "search/ItemValues.h"

namespace narrowing {

// Quotients rounded down and up; neither operand is INT64_MIN here.
inline std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}
inline std::int64_t CeilDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && ((a < 0) == (b < 0))) ? q + 1 : q;
}

// The values x of a term c * x may take when the rest of E lies in
// [restLow, restHigh]: c * x lies in [-restHigh, -restLow] (= 0), or at most
// at -restLow (<= 0).
[[gnu::always_inline]] inline void ValuesAllowed(std::int64_t c, std::int64_t restLow, std::int64_t restHigh, bool zero, std::int64_t& from,
                                                  std::int64_t& to) {
    if (c == 1) {  // the common cases, without dividing
        to = -restLow;
        if (zero) from = -restHigh;
    } else if (c == -1) {
        from = restLow;
        if (zero) to = restHigh;
    } else if (c > 0) {
        to = FloorDiv(-restLow, c);
        if (zero) from = CeilDiv(-restHigh, c);
    } else {
        from = CeilDiv(-restLow, c);
        if (zero) to = FloorDiv(-restHigh, c);
    }
}

// Index's ranks cut to the values from..to (changed gets it if they lose
// any); false when none is left.
[[gnu::always_inline]] inline bool CutTo(std::uint64_t& ranks, std::int64_t from, std::int64_t to,
                                         const ItemValues& values, int index, std::uint64_t& changed) {
    if (values.LowOf(ranks) >= from && values.HighOf(ranks) <= to) return true;
    const std::uint64_t cut = ranks & values.RanksFrom(from) & ~values.RanksFrom(to == INT64_MAX ? to : to + 1);
    if (cut == 0) return false;
    ranks = cut;
    changed |= Bit(index);
    return true;
}

}  // namespace narrowing
