#pragma once

#include <array>
#include <cstdint>

#include "analysis/IntervalSteps.h"
#include "analysis/LinearForm.h"
#include "lang/Postfix.h"
#include "lang/ValueArray.h"

// The values each variable may still take: Low[v] == High[v] for a bound one.
struct BoundsBox {
    std::array<std::int64_t, kMaxValues + 1> Low{};
    std::array<std::int64_t, kMaxValues + 1> High{};
};

// The decisions of a relation between two ring expressions (see LinearForm),
// each made from exact ranges; true means no completion satisfies it.
//
// "=" holds exactly where left minus right is 0 modulo 2^64, that is where the
// exact value of the folded difference is a multiple of 2^64.
bool EqualityRefuted(const WideRange& difference);
// "<>" fails exactly where that value is a multiple of 2^64; a range of more
// than one value cannot show it fails everywhere.
bool InequalityRefuted(const WideRange& difference);
// <, >, <= and >= compare the two wrapped sides. Where the exact range of a
// side stays inside the signed 64-bit range its wrapped value is its exact
// value, and then the exact difference decides; otherwise nothing is known.
bool OrderRefuted(std::uint8_t relation, const WideRange& left, const WideRange& right,
                  const WideRange& difference);

// The interval form of one compiled equation: given a box of values, whether
// the equation is false for every assignment in the box, whatever the
// exact-division option ("refuted"), or cannot tell. Never refutes an
// equation that some assignment of the box satisfies.
//
// A list whose sides are ring expressions is decided through its linear form,
// which sees through wrap-around. Any other list is run over intervals: an
// operation on points is computed exactly as the evaluator computes it (so a
// point division by zero refutes); an operation on ranges is computed exactly
// and gives up as soon as its result may leave the signed 64-bit range, since
// the evaluator wraps there; a divisor range leaves its 0 out (a division by 0
// makes the equation false anyway); a power of a range, and the absolute value
// of a range reaching INT64_MIN, give up. The exact-division option only
// makes more assignments false, so the form ignores it.
class EquationBounds {
public:
    // The list must stay alive and unchanged while the form is used.
    void Prepare(const PostfixList& list);

    bool Refutes(const BoundsBox& box) const;

    bool Linear() const { return linear_; }
    const LinearForm& Form() const { return form_; }

private:
    bool RefutesLinear(const BoundsBox& box) const;
    bool RefutesOverIntervals(const BoundsBox& box) const;

    const PostfixList* list_ = nullptr;
    bool linear_ = false;
    LinearForm form_;
};

// The exact range of sum over the box; false when it may not fit a Wide.
bool RangeOfSum(const LinearSum& sum, const BoundsBox& box, WideRange& range);
