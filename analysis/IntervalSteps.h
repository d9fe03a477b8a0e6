#pragma once

#include <array>
#include <cstdint>

#include "analysis/Evaluator.h"
#include "lang/Postfix.h"

// Exact integers wide enough for the sums of products of 64-bit numbers that
// the steps below let through (overflow is tested, never assumed away), and
// their unsigned twin, which wraps. __extension__ keeps -Wpedantic quiet about
// the compiler's own 128-bit type.
__extension__ typedef __int128 Wide;
__extension__ typedef unsigned __int128 WideBits;

// An exact range of integers.
struct WideRange {
    Wide Low = 0;
    Wide High = 0;
    bool Point() const { return Low == High; }
};

inline bool InSigned64(const WideRange& range) { return range.Low >= INT64_MIN && range.High <= INT64_MAX; }

// How one operator's step over ranges ends: every result lies inside the
// signed 64-bit range (so it is the evaluator's value), some may leave it
// (where the evaluator wraps), the evaluator stops there for every operand
// (a division or remainder by 0, 0 to a negative power), or the list is
// outside what the evaluator runs (too few operands, no arithmetic operator).
enum class RangeStep : std::uint8_t { Inside, Wraps, Stops, Outside };

// Operand slots 1..depth of a postfix list run over ranges.
using RangeStack = std::array<WideRange, kOperandSlots + 1>;

// One operator of a postfix list over a stack of exact ranges: pops its
// operands and leaves its result's range where the evaluator leaves the
// result. The range holds every value the evaluator can get past the step
// with (a divisor's 0 left out: it stops the evaluator), exactly, while the
// step is Inside. With pointsWrap, an operation on two points (or the
// absolute value of one) takes the evaluator's own wrapped value, so it is
// Inside unless the evaluator stops there.
RangeStep RangeOperatorStep(std::uint8_t op, RangeStack& stack, int& depth, bool pointsWrap);
