#pragma once

#include <array>
#include <cstdint>

#include "lang/Postfix.h"
#include "lang/ValueArray.h"

// One side of an equation as a ring expression of the variables: constant +
// sum of Coef[v] * Assignment[v], every number taken modulo 2^64.
//
// Sums, differences and products wrap modulo 2^64, and wrapping arithmetic is
// the ring of integers modulo 2^64: a side built only from +, - and products
// with a constant has, for every assignment, exactly the wrapped value of this
// sum, however its intermediate results wrapped.
struct LinearSum {
    std::uint64_t Constant = 0;
    std::array<std::uint64_t, kMaxValues + 1> Coef{};  // by Assignment slot, 1..50; slot 0 unused

    std::uint64_t ValueAt(const ValueArray& assignment) const {
        std::uint64_t total = Constant;
        for (std::size_t v = 1; v <= kMaxValues; ++v) total += Coef[v] * static_cast<std::uint64_t>(assignment[v]);
        return total;
    }
};

// An equation both of whose sides are such sums (for = and <>, Left may be
// left minus right and Right 0: the same equation).
struct LinearForm {
    std::uint8_t Relation = opEq;  // opEq, opNe, opLt, opGt, opLe or opGe
    LinearSum Left;
    LinearSum Right;
    // A constant part that no assignment gets past (a division or remainder by
    // 0, 0 to a negative power): the equation never holds.
    bool NeverHolds = false;

    // What EvaluateEquation gives for the assignment, whatever the
    // exact-division option.
    bool Holds(const ValueArray& assignment) const;
    // Left minus right: "=" holds exactly where this is 0 modulo 2^64.
    LinearSum Difference() const;
};

// The signed reading of a number modulo 2^64: the representative in
// [-2^63, 2^63).
inline std::int64_t SignedOf(std::uint64_t value) { return static_cast<std::int64_t>(value); }
