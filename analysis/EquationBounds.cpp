/*
 * Decides whether an equation is false for every choice of values inside a box. Prepare records
 * the postfix list and tries to turn it into a linear form; Refutes then bounds that form in
 * 128-bit arithmetic, or runs the list over intervals when there is no linear form. An overflow or
 * an undecided step answers false, which means "not shown", never "satisfiable". Without a prior
 * Prepare the answer is also false.
 */
#include "analysis/EquationBounds.h"

#include <algorithm>

#include "analysis/Evaluator.h"
#include "analysis/PreparedEquation.h"

namespace {

constexpr Wide kLow64Mask = (Wide{1} << 64) - 1;

// floor(x / 2^64) and ceil(x / 2^64); >> on a negative Wide is an arithmetic shift.
Wide FloorDiv64(Wide x) { return x >> 64; }
// The shift rounds down, so a nonzero low half adds one: 1 gives 0 + 1 = 1, and -1 gives -1 + 1 =
// 0.
Wide CeilDiv64(Wide x) { return (x >> 64) + ((x & kLow64Mask) != 0 ? 1 : 0); }

// Adds coef * [low, high] to range; false on overflow.
bool AddTerm(WideRange& range, Wide coef, std::int64_t low, std::int64_t high) {
    if (coef == 0) return true;
    Wide atLow = 0;
    Wide atHigh = 0;
    if (__builtin_mul_overflow(coef, Wide{low}, &atLow) || __builtin_mul_overflow(coef, Wide{high}, &atHigh))
        return false;
    // A negative coefficient reverses the ends: -2 * [1, 3] arrives as -2 and -6.
    if (atLow > atHigh) std::swap(atLow, atHigh);
    return !__builtin_add_overflow(range.Low, atLow, &range.Low) &&
           !__builtin_add_overflow(range.High, atHigh, &range.High);
}

// The exact range of left minus right, each coefficient read signed on its own side.
bool RangeOfSideDifference(const LinearSum& left, const LinearSum& right, const BoundsBox& box, WideRange& range) {
    // Subtracting per variable lets shared terms cancel: for x + 1 against x with x in [0, 9] the
    // difference is exactly 1, though the sides' own ranges overlap.
    range.Low = range.High = Wide{SignedOf(left.Constant)} - Wide{SignedOf(right.Constant)};
    for (std::size_t v = 1; v <= kMaxValues; ++v) {
        const Wide coef = Wide{SignedOf(left.Coef[v])} - Wide{SignedOf(right.Coef[v])};
        if (!AddTerm(range, coef, box.Low[v], box.High[v])) return false;
    }
    return true;
}

}  // namespace

bool EqualityRefuted(const WideRange& difference) {
    // No multiple of 2^64 lies in the range: [1, 5] gives 1 > 0 and is refuted, while [-3, 5]
    // gives 0 > 0 and is not, since it contains 0.
    return CeilDiv64(difference.Low) > FloorDiv64(difference.High);
}

bool InequalityRefuted(const WideRange& difference) {
    return difference.Low == difference.High && (difference.Low & kLow64Mask) == 0;
}

bool OrderRefuted(std::uint8_t relation, const WideRange& left, const WideRange& right,
                  const WideRange& difference) {
    if (!InSigned64(left) || !InSigned64(right)) return false;
    switch (relation) {
        case opLt: return difference.Low >= 0;
        case opLe: return difference.Low > 0;
        case opGt: return difference.High <= 0;
        case opGe: return difference.High < 0;
        default: return false;
    }
}

bool RangeOfSum(const LinearSum& sum, const BoundsBox& box, WideRange& range) {
    range.Low = range.High = SignedOf(sum.Constant);
    for (std::size_t v = 1; v <= kMaxValues; ++v)
        if (!AddTerm(range, SignedOf(sum.Coef[v]), box.Low[v], box.High[v])) return false;
    return true;
}

void EquationBounds::Prepare(const PostfixList& list) {
    list_ = &list;
    linear_ = ExtractLinearForm(list, form_);
}

bool EquationBounds::Refutes(const BoundsBox& box) const {
    if (list_ == nullptr) return false;
    return linear_ ? RefutesLinear(box) : RefutesOverIntervals(box);
}

bool EquationBounds::RefutesLinear(const BoundsBox& box) const {
    if (form_.NeverHolds) return true;
    // Equality survives wrapped subtraction, so one folded sum is enough here; order does not, so
    // the other relations keep both sides apart.
    if (form_.Relation == opEq || form_.Relation == opNe) {
        WideRange difference;
        if (!RangeOfSum(form_.Difference(), box, difference)) return false;
        return form_.Relation == opEq ? EqualityRefuted(difference) : InequalityRefuted(difference);
    }
    WideRange left;
    WideRange right;
    WideRange difference;
    return RangeOfSum(form_.Left, box, left) && RangeOfSum(form_.Right, box, right) &&
           RangeOfSideDifference(form_.Left, form_.Right, box, difference) &&
           OrderRefuted(form_.Relation, left, right, difference);
}

namespace {

bool RelationRefuted(std::uint8_t op, const WideRange& l, const WideRange& r) {
    switch (op) {
        case opEq: return l.High < r.Low || r.High < l.Low;
        case opNe: return l.Point() && r.Point() && l.Low == r.Low;
        // Touching ends matter: [5, 9] < [1, 5] is refuted because 5 >= 5, but <= is not, since
        // both sides may be 5.
        case opLt: return l.Low >= r.High;
        case opLe: return l.Low > r.High;
        case opGt: return l.High <= r.Low;
        case opGe: return l.High < r.Low;
        default: return false;
    }
}

}  // namespace

bool EquationBounds::RefutesOverIntervals(const BoundsBox& box) const {
    RangeStack stack{};
    int depth = 0;
    // Points wrap as the evaluator wraps them; a range that may leave the
    // signed 64-bit range gives up, since the evaluator wraps there.
    const RangeRun run = RunOverRanges(*list_, true, stack, depth, [&box](std::int64_t index, WideRange& range) {
        const auto slot = static_cast<std::size_t>(index) + 1;
        // An empty range refuses the operand, so the run ends as Refused and nothing is refuted.
        if (box.Low[slot] > box.High[slot]) return false;
        range = {box.Low[slot], box.High[slot]};
        return true;
    });
    // Only Stops refutes, because the evaluator then fails for every operand; Wraps and Outside
    // leave the question open.
    if (run.End == RangeRun::Ending::Step) return run.Step == RangeStep::Stops;
    // The relation must end the list, since later entries could still change the evaluator's
    // outcome. The right operand was pushed last, so it is on top.
    return run.End == RangeRun::Ending::Relation && run.RelationLast && depth >= 2 &&
           RelationRefuted(run.Relation, stack[static_cast<std::size_t>(depth - 1)], stack[static_cast<std::size_t>(depth)]);
}
