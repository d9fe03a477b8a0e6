#include "analysis/IntervalSteps.h"

#include <algorithm>
#include <initializer_list>

#include "analysis/WrapArithmetic.h"

namespace {

RangeStep Fit(Wide low, Wide high, WideRange& result) {
    result = {low, high};
    return InSigned64(result) ? RangeStep::Inside : RangeStep::Wraps;
}

RangeStep MultiplyRanges(const WideRange& l, const WideRange& r, WideRange& result) {
    const Wide corners[4] = {l.Low * r.Low, l.Low * r.High, l.High * r.Low, l.High * r.High};
    return Fit(*std::min_element(corners, corners + 4), *std::max_element(corners, corners + 4), result);
}

// Truncating division is monotone in each operand while the divisor keeps its
// sign, so the extremes lie at the corners of each signed part of the
// divisor; its 0 stops the evaluator. INT64_MIN / -1 gives 2^63 here.
RangeStep DivideRanges(const WideRange& l, const WideRange& r, WideRange& result) {
    bool any = false;
    const auto cover = [&](Wide divisorLow, Wide divisorHigh) {
        for (Wide a : {l.Low, l.High}) {
            for (Wide b : {divisorLow, divisorHigh}) {
                const Wide q = a / b;
                result.Low = any ? std::min(result.Low, q) : q;
                result.High = any ? std::max(result.High, q) : q;
                any = true;
            }
        }
    };
    if (r.Low <= -1) cover(r.Low, std::min<Wide>(r.High, -1));
    if (r.High >= 1) cover(std::max<Wide>(r.Low, 1), r.High);
    if (!any) return RangeStep::Stops;
    return InSigned64(result) ? RangeStep::Inside : RangeStep::Wraps;
}

// A remainder is smaller than its divisor in size and has the sign of the
// dividend; a dividend smaller in size than every divisor is its own
// remainder. It never leaves the range (INT64_MIN % -1 is 0).
RangeStep RemainderRanges(const WideRange& l, const WideRange& r, WideRange& result) {
    if (r.Low == 0 && r.High == 0) return RangeStep::Stops;
    const Wide largest = std::max(-r.Low, r.High);
    const Wide smallest = r.Low > 0 ? r.Low : r.High < 0 ? -r.High : Wide{1};
    if (-l.Low < smallest && l.High < smallest) {
        result = l;
        return RangeStep::Inside;
    }
    result.Low = l.Low >= 0 ? Wide{0} : std::max(l.Low, 1 - largest);
    result.High = l.High <= 0 ? Wide{0} : std::min(l.High, largest - 1);
    return RangeStep::Inside;
}

// base^exponent (exponent >= 0) exactly, or false once its size passes 2^63;
// a base of size 1 or 0 is settled at once, however large the exponent.
bool ExactPower(Wide base, Wide exponent, Wide& value) {
    const Wide limit = Wide{1} << 63;
    if (base >= -1 && base <= 1) {
        value = exponent == 0 ? 1 : base == -1 && (exponent & 1) == 0 ? 1 : base;
        return true;
    }
    value = 1;
    for (Wide e = 0; e < exponent; ++e) {
        value *= base;
        if (value > limit || value < -limit) return false;
    }
    return true;
}

// The evaluator's power: a negative exponent gives -1, 0 or 1 (0 to a
// negative power stops it); a size of at most 1 stays there; otherwise the
// largest size is that of the largest base to the largest exponent.
RangeStep PowerRanges(const WideRange& l, const WideRange& r, WideRange& result) {
    if (l.Point() && r.Point()) {
        if (r.Low < 0) {
            std::int64_t value = 0;
            if (!WrapPower(static_cast<std::int64_t>(l.Low), static_cast<std::int64_t>(r.Low), value)) return RangeStep::Stops;
            result = {value, value};
            return RangeStep::Inside;
        }
        Wide value = 0;
        if (!ExactPower(l.Low, r.Low, value)) return RangeStep::Wraps;
        return Fit(value, value, result);
    }
    const Wide largestBase = std::max(-l.Low, l.High);
    Wide size = 1;
    if (r.High >= 0 && largestBase > 1 && !ExactPower(largestBase, r.High, size)) return RangeStep::Wraps;
    return Fit(l.Low < 0 || r.Low < 0 ? -size : Wide{0}, size, result);
}

// The absolute value of INT64_MIN is 2^63, which wraps back to INT64_MIN.
RangeStep AbsoluteRange(WideRange& range) {
    if (range.Low >= 0) return RangeStep::Inside;
    if (range.High <= 0) return Fit(-range.High, -range.Low, range);
    return Fit(0, std::max(-range.Low, range.High), range);
}

RangeStep BinaryStep(std::uint8_t op, const WideRange& l, const WideRange& r, WideRange& result) {
    switch (op) {
        case opAdd: return Fit(l.Low + r.Low, l.High + r.High, result);
        case opSub: return Fit(l.Low - r.High, l.High - r.Low, result);
        case opMul: return MultiplyRanges(l, r, result);
        case opDiv: return DivideRanges(l, r, result);
        case opMod: return RemainderRanges(l, r, result);
        case opDoubleStar: return PowerRanges(l, r, result);
        default: return RangeStep::Outside;
    }
}

// Two points: the evaluator's own step, wrapping, exactness aside.
RangeStep PointStep(std::uint8_t op, std::int64_t l, std::int64_t r, WideRange& result) {
    std::int64_t value = 0;
    std::int64_t remainder = 0;
    switch (op) {
        case opAdd: value = WrapAdd(l, r); break;
        case opSub: value = WrapSub(l, r); break;
        case opMul: value = WrapMul(l, r); break;
        case opDiv:
        case opMod:
            if (!WrapDivide(l, r, value, remainder)) return RangeStep::Stops;
            if (op == opMod) value = remainder;
            break;
        case opDoubleStar:
            if (!WrapPower(l, r, value)) return RangeStep::Stops;
            break;
        default: return RangeStep::Outside;
    }
    result = {value, value};
    return RangeStep::Inside;
}

}  // namespace

RangeStep RangeOperatorStep(std::uint8_t op, RangeStack& stack, int& depth, bool pointsWrap) {
    if (op == opAbs) {
        if (depth < 1) return RangeStep::Outside;
        WideRange& operand = stack[static_cast<std::size_t>(depth)];
        if (pointsWrap && operand.Point()) {
            const std::int64_t value = WrapAbs(static_cast<std::int64_t>(operand.Low));
            operand = {value, value};
            return RangeStep::Inside;
        }
        return AbsoluteRange(operand);
    }
    if (depth < 2) return RangeStep::Outside;
    // Copies: the result takes the left operand's slot.
    const WideRange r = stack[static_cast<std::size_t>(depth)];
    const WideRange l = stack[static_cast<std::size_t>(--depth)];
    WideRange& result = stack[static_cast<std::size_t>(depth)];
    if (pointsWrap && l.Point() && r.Point())
        return PointStep(op, static_cast<std::int64_t>(l.Low), static_cast<std::int64_t>(r.Low), result);
    return BinaryStep(op, l, r, result);
}
