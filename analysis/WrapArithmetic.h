#pragma once

#include <cstdint>

// Signed 64-bit arithmetic that wraps around instead of overflowing: computed
// in uint64_t and read back as two's complement, so every result is defined
// and the sanitizers stay quiet. The evaluator, the equations' quick form and
// the folding of constants while it is built all compute through these, so
// they cannot disagree.

[[gnu::always_inline]] inline std::uint64_t WrapBits(std::int64_t v) { return static_cast<std::uint64_t>(v); }
[[gnu::always_inline]] inline std::int64_t WrapSigned(std::uint64_t v) { return static_cast<std::int64_t>(v); }

[[gnu::always_inline]] inline std::int64_t WrapAdd(std::int64_t l, std::int64_t r) {
    return WrapSigned(WrapBits(l) + WrapBits(r));
}
[[gnu::always_inline]] inline std::int64_t WrapSub(std::int64_t l, std::int64_t r) {
    return WrapSigned(WrapBits(l) - WrapBits(r));
}
[[gnu::always_inline]] inline std::int64_t WrapMul(std::int64_t l, std::int64_t r) {
    return WrapSigned(WrapBits(l) * WrapBits(r));
}
// The absolute value of INT64_MIN is INT64_MIN.
[[gnu::always_inline]] inline std::int64_t WrapAbs(std::int64_t v) { return v < 0 ? WrapSigned(0 - WrapBits(v)) : v; }

// Truncating quotient and remainder; false for a zero divisor, which makes an
// equation false. INT64_MIN / -1 wraps to INT64_MIN with remainder 0 instead
// of trapping. A division is exact when the remainder is 0: with exact
// division on, an inexact one makes the equation false too.
[[gnu::always_inline]] inline bool WrapDivide(std::int64_t l, std::int64_t r, std::int64_t& quotient,
                                              std::int64_t& remainder) {
    if (r == 0) return false;
    if (r == -1) {
        quotient = WrapSigned(0 - WrapBits(l));
        remainder = 0;
    } else {
        quotient = l / r;
        remainder = l % r;
    }
    return true;
}

// Integer power, wrapping. A negative exponent gives the truncated quotient of
// 1 by the power (0 unless the base is 1 or -1); false for 0 to a negative
// power, as for a division by zero.
inline bool WrapPower(std::int64_t base, std::int64_t exponent, std::int64_t& value) {
    if (exponent < 0) {
        if (base == 0) return false;
        if (base == 1) value = 1;
        else if (base == -1) value = (exponent & 1) != 0 ? -1 : 1;
        else value = 0;
        return true;
    }
    std::uint64_t result = 1;
    std::uint64_t square = WrapBits(base);
    for (std::uint64_t e = WrapBits(exponent); e != 0; e >>= 1) {
        if ((e & 1) != 0) result *= square;
        square *= square;
    }
    value = WrapSigned(result);
    return true;
}
