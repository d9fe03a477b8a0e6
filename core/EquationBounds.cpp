/*
 * Shows that an equation is false for every assignment in a box of value ranges, so the whole box
 * can be ruled out at once. Prepare tries to turn the postfix list into a linear form, and that
 * outcome fixes which path Refutes takes. The linear path sums coefficient times range in wide
 * integers and tests the totals; the other walks the list with a stack of ranges. Throughout, a
 * false answer means "not shown", so overflow or an unexpected list entry gives false.
 */
#include "core/EquationBounds.h"

#include <algorithm>

#include "core/Evaluator.h"
#include "core/PreparedEquation.h"

namespace {

constexpr TWide kLow64Mask = (TWide{1} << 64) - 1;

// floor(x / 2^64) and ceil(x / 2^64); >> on a negative TWide is an arithmetic shift.
TWide FloorDiv64(TWide x) { return x >> 64; }
// The shift rounds down, so low bits left over add one: -20 shifts to -1 and becomes 0.
TWide CeilDiv64(TWide x) { return (x >> 64) + ((x & kLow64Mask) != 0 ? 1 : 0); }

// Adds coef * [low, high] to range; false on overflow.
bool AddTerm(TWideRange& range, TWide coef, std::int64_t low, std::int64_t high) {
    // A variable with no net coefficient adds nothing, whatever its bounds.
    if (coef == 0) return true;
    TWide atLow = 0;
    TWide atHigh = 0;
    if (__builtin_mul_overflow(coef, TWide{low}, &atLow) || __builtin_mul_overflow(coef, TWide{high}, &atHigh))
        return false;
    // A negative coefficient swaps the ends: -2 over [1, 5] gives -2 and -10, stored as [-10, -2].
    if (atLow > atHigh) std::swap(atLow, atHigh);
    // A failed addition may leave range partly updated, so its contents are usable only after
    // true.
    return !__builtin_add_overflow(range.Low, atLow, &range.Low) &&
           !__builtin_add_overflow(range.High, atHigh, &range.High);
}

// The exact range of left minus right, each coefficient read signed on its own side.
bool RangeOfSideDifference(const TLinearSum& left, const TLinearSum& right, const TBoundsBox& box, TWideRange& range) {
    range.Low = range.High = TWide{SignedOf(left.Constant)} - TWide{SignedOf(right.Constant)};
    for (std::size_t v = 1; v <= kMaxValues; ++v) {
        // Subtracting per variable keeps both sides tied to the same value. For x + 1 < x with x
        // in [0, 9] the difference is exactly 1, while subtracting the sides' separate ranges
        // would give [-8, 10] and decide nothing.
        const TWide coef = TWide{SignedOf(left.Coef[v])} - TWide{SignedOf(right.Coef[v])};
        if (!AddTerm(range, coef, box.Low[v], box.High[v])) return false;
    }
    return true;
}

}  // namespace

bool EqualityRefuted(const TWideRange& difference) {
    // No multiple of 2^64 lies in the range when the first one at or above Low is past the last
    // one at or below High. For x + y = 20 with both in [0, 9] the range is [-20, -2], giving 0 >
    // -1: refuted.
    return CeilDiv64(difference.Low) > FloorDiv64(difference.High);
}

bool InequalityRefuted(const TWideRange& difference) {
    return difference.Low == difference.High && (difference.Low & kLow64Mask) == 0;
}

bool OrderRefuted(std::uint8_t relation, const TWideRange& left, const TWideRange& right,
                  const TWideRange& difference) {
    if (!InSigned64(left) || !InSigned64(right)) return false;
    switch (relation) {
        case opLt: return difference.Low >= 0;
        case opLe: return difference.Low > 0;
        case opGt: return difference.High <= 0;
        case opGe: return difference.High < 0;
        default: return false;
    }
}

bool RangeOfSum(const TLinearSum& sum, const TBoundsBox& box, TWideRange& range) {
    range.Low = range.High = SignedOf(sum.Constant);
    for (std::size_t v = 1; v <= kMaxValues; ++v)
        if (!AddTerm(range, SignedOf(sum.Coef[v]), box.Low[v], box.High[v])) return false;
    return true;
}

void TEquationBounds::Prepare(const PostfixList& list) {
    list_ = &list;
    linear_ = ExtractLinearForm(list, form_);
}

bool TEquationBounds::Refutes(const TBoundsBox& box) const {
    if (list_ == nullptr) return false;
    return linear_ ? RefutesLinear(box) : RefutesOverIntervals(box);
}

bool TEquationBounds::RefutesLinear(const TBoundsBox& box) const {
    if (form_.NeverHolds) return true;
    // These two depend only on the difference modulo 2^64, so wrapping sides do no harm; the order
    // relations below need each side's own range too.
    if (form_.Relation == opEq || form_.Relation == opNe) {
        TWideRange difference;
        if (!RangeOfSum(form_.Difference(), box, difference)) return false;
        return form_.Relation == opEq ? EqualityRefuted(difference) : InequalityRefuted(difference);
    }
    TWideRange left;
    TWideRange right;
    TWideRange difference;
    return RangeOfSum(form_.Left, box, left) && RangeOfSum(form_.Right, box, right) &&
           RangeOfSideDifference(form_.Left, form_.Right, box, difference) &&
           OrderRefuted(form_.Relation, left, right, difference);
}

namespace {

bool RelationRefuted(std::uint8_t op, const TWideRange& l, const TWideRange& r) {
    switch (op) {
        // Disjoint ranges can't be equal: [1, 3] against [4, 6] refutes since 3 < 4.
        case opEq: return l.High < r.Low || r.High < l.Low;
        case opNe: return l.Point() && r.Point() && l.Low == r.Low;
        case opLt: return l.Low >= r.High;
        case opLe: return l.Low > r.High;
        case opGt: return l.High <= r.Low;
        case opGe: return l.High < r.Low;
        default: return false;
    }
}

bool IsRelationOp(std::uint8_t op) {
    return op == opEq || op == opNe || op == opLt || op == opGt || op == opLe || op == opGe;
}

}  // namespace

bool TEquationBounds::RefutesOverIntervals(const TBoundsBox& box) const {
    TRangeStack stack{};
    int depth = 0;
    for (auto it = list_->begin(); it != list_->end();) {
        const TOpObj obj = *it++;
        if (obj.Kind == okVariable || obj.Kind == okConstant) {
            if (depth == kOperandSlots) return false;
            if (obj.Kind == okConstant) {
                stack[static_cast<std::size_t>(++depth)] = {obj.Value, obj.Value};
                continue;
            }
            // The unsigned cast rejects negative numbers along with those too large. List
            // variables count from 0, box slots from 1.
            if (static_cast<std::uint64_t>(obj.Value) >= kMaxValues) return false;
            const auto slot = static_cast<std::size_t>(obj.Value) + 1;
            if (box.Low[slot] > box.High[slot]) return false;
            stack[static_cast<std::size_t>(++depth)] = {box.Low[slot], box.High[slot]};
            continue;
        }
        if (obj.Kind != okOperator) return false;
        if (IsRelationOp(obj.Op)) {
            // A relation decides only as the last entry with two operands below it; the left one
            // lies deeper.
            return it == list_->end() && depth >= 2 &&
                   RelationRefuted(obj.Op, stack[static_cast<std::size_t>(depth - 1)],
                                   stack[static_cast<std::size_t>(depth)]);
        }
        // Points wrap as the evaluator wraps them; a range that may leave
        // the signed 64-bit range gives up, since the evaluator wraps there.
        const TRangeStep step = RangeOperatorStep(obj.Op, stack, depth, true);
        // Stops means the operation fails across the box, which refutes the equation; other
        // outcomes leave it undecided.
        if (step != TRangeStep::Inside) return step == TRangeStep::Stops;
    }
    return false;
}
