#pragma once

#include <array>
#include <cstdint>

// 51 signed 64-bit slots: slots 1..50 hold values; slot 0 holds a count only
// where the user of the array says so.
inline constexpr int kMaxValues = 50;
using ValueArray = std::array<std::int64_t, kMaxValues + 1>;
