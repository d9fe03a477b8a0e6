#include "core/WrapArithmetic.h"
#include "core/EquationBounds.h"

#include <algorithm>

#include "core/Evaluator.h"
#include "core/PreparedEquation.h"

namespace {

constexpr TWide kLow64Mask = (TWide{1} << 64) - 1;

// floor(x / 2^64) and ceil(x / 2^64); >> on a negative TWide is an arithmetic shift.
TWide FloorDiv64(TWide x) { return x >> 64; }
TWide CeilDiv64(TWide x) { return (x >> 64) + ((x & kLow64Mask) != 0 ? 1 : 0); }

// Adds coef * [low, high] to range; false on overflow.
bool AddTerm(TWideRange& range, TWide coef, std::int64_t low, std::int64_t high) {
    if (coef == 0) return true;
    TWide atLow = 0;
    TWide atHigh = 0;
    if (__builtin_mul_overflow(coef, TWide{low}, &atLow) || __builtin_mul_overflow(coef, TWide{high}, &atHigh))
        return false;
    if (atLow > atHigh) std::swap(atLow, atHigh);
    return !__builtin_add_overflow(range.Low, atLow, &range.Low) &&
           !__builtin_add_overflow(range.High, atHigh, &range.High);
}

// The exact range of left minus right, each coefficient read signed on its own side.
bool RangeOfSideDifference(const TLinearSum& left, const TLinearSum& right, const TBoundsBox& box, TWideRange& range) {
    range.Low = range.High = TWide{SignedOf(left.Constant)} - TWide{SignedOf(right.Constant)};
    for (std::size_t v = 1; v <= kMaxValues; ++v) {
        const TWide coef = TWide{SignedOf(left.Coef[v])} - TWide{SignedOf(right.Coef[v])};
        if (!AddTerm(range, coef, box.Low[v], box.High[v])) return false;
    }
    return true;
}

}  // namespace

bool EqualityRefuted(const TWideRange& difference) {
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

// A range of values inside the signed 64-bit range; a point when Low == High.
struct TRange {
    std::int64_t Low = 0;
    std::int64_t High = 0;
    bool Point() const { return Low == High; }
};

enum class TOutcome { Going, Refuted, Unknown };

// The range from exact bounds, when it fits the signed 64-bit range.
TOutcome Fit(TWide low, TWide high, TRange& result) {
    if (low < INT64_MIN || high > INT64_MAX) return TOutcome::Unknown;
    result = {static_cast<std::int64_t>(low), static_cast<std::int64_t>(high)};
    return TOutcome::Going;
}

// Both operands points: the evaluator's own step, wrapping, exactness ignored.
TOutcome PointStep(std::uint8_t op, std::int64_t l, std::int64_t r, std::int64_t& value) {
    const auto ul = static_cast<std::uint64_t>(l);
    const auto ur = static_cast<std::uint64_t>(r);
    switch (op) {
        case opAdd: value = SignedOf(ul + ur); return TOutcome::Going;
        case opSub: value = SignedOf(ul - ur); return TOutcome::Going;
        case opMul: value = SignedOf(ul * ur); return TOutcome::Going;
        case opDiv:
            if (r == 0) return TOutcome::Refuted;
            value = r == -1 ? SignedOf(0 - ul) : l / r;
            return TOutcome::Going;
        case opMod:
            if (r == 0) return TOutcome::Refuted;
            value = r == -1 ? 0 : l % r;
            return TOutcome::Going;
        case opDoubleStar:
            if (!WrapPower(l, r, value)) return TOutcome::Refuted;
            return TOutcome::Going;
        default: return TOutcome::Unknown;
    }
}

TOutcome MultiplyRanges(const TRange& l, const TRange& r, TRange& result) {
    const TWide corners[4] = {TWide{l.Low} * r.Low, TWide{l.Low} * r.High, TWide{l.High} * r.Low,
                              TWide{l.High} * r.High};
    return Fit(*std::min_element(corners, corners + 4), *std::max_element(corners, corners + 4), result);
}

// Truncating division is monotone in each operand while the divisor keeps its
// sign, so over a box its extremes lie at the corners. The divisor's 0 is
// left out: it makes the equation false, so nothing there needs covering.
TOutcome DivideRanges(const TRange& l, const TRange& r, TRange& result) {
    TWide low = 0;
    TWide high = 0;
    bool any = false;
    const auto cover = [&](std::int64_t divisorLow, std::int64_t divisorHigh) {
        for (std::int64_t a : {l.Low, l.High}) {
            for (std::int64_t b : {divisorLow, divisorHigh}) {
                const TWide q = TWide{a} / b;
                low = any ? std::min(low, q) : q;
                high = any ? std::max(high, q) : q;
                any = true;
            }
        }
    };
    if (r.Low <= -1) cover(r.Low, std::min<std::int64_t>(r.High, -1));
    if (r.High >= 1) cover(std::max<std::int64_t>(r.Low, 1), r.High);
    return Fit(low, high, result);
}

// A remainder is smaller than its divisor in size and has the sign of the
// dividend; a dividend smaller in size than every divisor is its own remainder.
TOutcome RemainderRanges(const TRange& l, const TRange& r, TRange& result) {
    const TWide largest = std::max(-TWide{r.Low}, TWide{r.High});
    const TWide smallest = r.Low > 0 ? TWide{r.Low} : r.High < 0 ? -TWide{r.High} : TWide{1};
    if (-TWide{l.Low} < smallest && TWide{l.High} < smallest) {
        result = l;
        return TOutcome::Going;
    }
    const TWide low = l.Low >= 0 ? TWide{0} : std::max(TWide{l.Low}, 1 - largest);
    const TWide high = l.High <= 0 ? TWide{0} : std::min(TWide{l.High}, largest - 1);
    return Fit(low, high, result);
}

TOutcome RangeStep(std::uint8_t op, const TRange& l, const TRange& r, TRange& result) {
    if (l.Point() && r.Point()) {
        std::int64_t value = 0;
        const TOutcome outcome = PointStep(op, l.Low, r.Low, value);
        result = {value, value};
        return outcome;
    }
    switch (op) {
        case opAdd: return Fit(TWide{l.Low} + r.Low, TWide{l.High} + r.High, result);
        case opSub: return Fit(TWide{l.Low} - r.High, TWide{l.High} - r.Low, result);
        case opMul: return MultiplyRanges(l, r, result);
        case opDiv: return r.Point() && r.Low == 0 ? TOutcome::Refuted : DivideRanges(l, r, result);
        case opMod: return r.Point() && r.Low == 0 ? TOutcome::Refuted : RemainderRanges(l, r, result);
        default: return TOutcome::Unknown;  // a power of a range, or no arithmetic operator
    }
}

TOutcome AbsoluteRange(TRange& range) {
    if (range.Point()) {
        if (range.Low < 0) range.Low = range.High = SignedOf(0 - static_cast<std::uint64_t>(range.Low));
        return TOutcome::Going;
    }
    if (range.Low == INT64_MIN) return TOutcome::Unknown;
    if (range.Low >= 0) return TOutcome::Going;
    if (range.High <= 0) {
        range = {-range.High, -range.Low};
    } else {
        range = {0, std::max(-range.Low, range.High)};
    }
    return TOutcome::Going;
}

bool RelationRefuted(std::uint8_t op, const TRange& l, const TRange& r) {
    switch (op) {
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

// One operator of the list over the stack; Going, or how the run ends.
TOutcome OperatorStep(std::uint8_t op, std::array<TRange, kOperandSlots + 1>& stack, int& depth) {
    if (op == opAbs) return depth < 1 ? TOutcome::Unknown : AbsoluteRange(stack[static_cast<std::size_t>(depth)]);
    if (depth < 2) return TOutcome::Unknown;
    const TRange r = stack[static_cast<std::size_t>(depth)];
    TRange& l = stack[static_cast<std::size_t>(--depth)];
    return RangeStep(op, l, r, l);
}

}  // namespace

bool TEquationBounds::RefutesOverIntervals(const TBoundsBox& box) const {
    std::array<TRange, kOperandSlots + 1> stack{};
    int depth = 0;
    for (auto it = list_->begin(); it != list_->end();) {
        const TOpObj obj = *it++;
        if (obj.Kind == okVariable || obj.Kind == okConstant) {
            if (depth == kOperandSlots) return false;
            if (obj.Kind == okConstant) {
                stack[static_cast<std::size_t>(++depth)] = {obj.Value, obj.Value};
                continue;
            }
            if (static_cast<std::uint64_t>(obj.Value) >= kMaxValues) return false;
            const auto slot = static_cast<std::size_t>(obj.Value) + 1;
            if (box.Low[slot] > box.High[slot]) return false;
            stack[static_cast<std::size_t>(++depth)] = {box.Low[slot], box.High[slot]};
            continue;
        }
        if (obj.Kind != okOperator) return false;
        if (IsRelationOp(obj.Op)) {
            return it == list_->end() && depth >= 2 &&
                   RelationRefuted(obj.Op, stack[static_cast<std::size_t>(depth - 1)],
                                   stack[static_cast<std::size_t>(depth)]);
        }
        const TOutcome outcome = OperatorStep(obj.Op, stack, depth);
        if (outcome != TOutcome::Going) return outcome == TOutcome::Refuted;
    }
    return false;
}
