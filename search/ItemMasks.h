#pragma once

#include <bit>
#include <cstdint>

// Sets of at most 64 items or ranks as the bits of a 64-bit mask.

inline std::uint64_t Bit(int index) { return std::uint64_t{1} << index; }

// The lowest member, taken out of the set.
inline int PopLowest(std::uint64_t& mask) {
    const int index = std::countr_zero(mask);
    mask &= mask - 1;
    return index;
}
