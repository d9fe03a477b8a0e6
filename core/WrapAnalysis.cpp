#include "core/WrapAnalysis.h"

#include <algorithm>
#include <array>
#include <initializer_list>

#include "core/EquationBounds.h"
#include "core/Evaluator.h"
#include "core/WrapArithmetic.h"

namespace {

// How a step ends: its exact range is inside the signed 64-bit range, it may
// leave it, or the evaluator stops there for every assignment.
enum class TStep { Inside, Wraps, Stops };

TStep Fit(TWide low, TWide high, TWideRange& result) {
    result = {low, high};
    return InSigned64(result) ? TStep::Inside : TStep::Wraps;
}

TStep MultiplyRanges(const TWideRange& l, const TWideRange& r, TWideRange& result) {
    const TWide corners[4] = {l.Low * r.Low, l.Low * r.High, l.High * r.Low, l.High * r.High};
    return Fit(*std::min_element(corners, corners + 4), *std::max_element(corners, corners + 4), result);
}

// Truncating division is monotone in each operand while the divisor keeps its
// sign, so the extremes lie at the corners of each signed part of the
// divisor; its 0 stops the evaluator. INT64_MIN / -1 gives 2^63 here.
TStep DivideRanges(const TWideRange& l, const TWideRange& r, TWideRange& result) {
    bool any = false;
    const auto cover = [&](TWide divisorLow, TWide divisorHigh) {
        for (TWide a : {l.Low, l.High}) {
            for (TWide b : {divisorLow, divisorHigh}) {
                const TWide q = a / b;
                result.Low = any ? std::min(result.Low, q) : q;
                result.High = any ? std::max(result.High, q) : q;
                any = true;
            }
        }
    };
    if (r.Low <= -1) cover(r.Low, std::min<TWide>(r.High, -1));
    if (r.High >= 1) cover(std::max<TWide>(r.Low, 1), r.High);
    if (!any) return TStep::Stops;
    return InSigned64(result) ? TStep::Inside : TStep::Wraps;
}

// A remainder never leaves the range (INT64_MIN % -1 is 0): it is smaller
// than the divisor in size and has the sign of the dividend.
TStep RemainderRanges(const TWideRange& l, const TWideRange& r, TWideRange& result) {
    if (r.Low == 0 && r.High == 0) return TStep::Stops;
    const TWide largest = std::max(-r.Low, r.High);
    result.Low = l.Low >= 0 ? TWide{0} : std::max(l.Low, 1 - largest);
    result.High = l.High <= 0 ? TWide{0} : std::min(l.High, largest - 1);
    return TStep::Inside;
}

// base^exponent (exponent >= 0) exactly, or false once its size passes 2^63;
// a base of size 1 or 0 is settled at once, however large the exponent.
bool ExactPower(TWide base, TWide exponent, TWide& value) {
    const TWide limit = TWide{1} << 63;
    if (base >= -1 && base <= 1) {
        value = exponent == 0 ? 1 : base == -1 && (exponent & 1) == 0 ? 1 : base;
        return true;
    }
    value = 1;
    for (TWide e = 0; e < exponent; ++e) {
        value *= base;
        if (value > limit || value < -limit) return false;
    }
    return true;
}

// The evaluator's power: a negative exponent gives -1, 0 or 1 (0 to a
// negative power stops it); a size of at most 1 stays there; otherwise the
// largest size is that of the largest base to the largest exponent.
TStep PowerRanges(const TWideRange& l, const TWideRange& r, TWideRange& result) {
    const bool basePoint = l.Low == l.High;
    if (basePoint && r.Low == r.High) {
        if (r.Low < 0) {
            std::int64_t value = 0;
            if (!WrapPower(static_cast<std::int64_t>(l.Low), static_cast<std::int64_t>(r.Low), value))
                return TStep::Stops;
            result = {value, value};
            return TStep::Inside;
        }
        TWide value = 0;
        if (!ExactPower(l.Low, r.Low, value)) return TStep::Wraps;
        return Fit(value, value, result);
    }
    const TWide largestBase = std::max(-l.Low, l.High);
    TWide size = 1;
    if (r.High >= 0 && largestBase > 1 && !ExactPower(largestBase, r.High, size)) return TStep::Wraps;
    return Fit(l.Low < 0 || r.Low < 0 ? -size : TWide{0}, size, result);
}

// The absolute value of INT64_MIN is 2^63, which wraps back to INT64_MIN.
TStep AbsoluteRange(TWideRange& range) {
    if (range.Low >= 0) return TStep::Inside;
    if (range.High <= 0) return Fit(-range.High, -range.Low, range);
    return Fit(0, std::max(-range.Low, range.High), range);
}

TStep BinaryStep(std::uint8_t op, const TWideRange& l, const TWideRange& r, TWideRange& result) {
    switch (op) {
        case opAdd: return Fit(l.Low + r.Low, l.High + r.High, result);
        case opSub: return Fit(l.Low - r.High, l.High - r.Low, result);
        case opMul: return MultiplyRanges(l, r, result);
        case opDiv: return DivideRanges(l, r, result);
        case opMod: return RemainderRanges(l, r, result);
        case opDoubleStar: return PowerRanges(l, r, result);
        default: return TStep::Stops;  // a relation: a clean list ends there
    }
}

TStep OperatorStep(std::uint8_t op, std::array<TWideRange, kOperandSlots + 1>& stack, int& depth) {
    if (op == opAbs) return depth < 1 ? TStep::Stops : AbsoluteRange(stack[static_cast<std::size_t>(depth)]);
    if (depth < 2) return TStep::Stops;
    // Copies: the result takes the left operand's slot.
    const TWideRange r = stack[static_cast<std::size_t>(depth)];
    const TWideRange l = stack[static_cast<std::size_t>(--depth)];
    return BinaryStep(op, l, r, stack[static_cast<std::size_t>(depth)]);
}

constexpr std::size_t kLongestQuotedText = 60;

}  // namespace

bool MayWrap(const PostfixList& list, const TValueSpan& span) {
    std::array<TWideRange, kOperandSlots + 1> stack{};
    int depth = 0;
    for (const TOpObj obj : list) {
        TStep step = TStep::Inside;
        if (obj.Kind == okVariable || obj.Kind == okConstant) {
            // The evaluator's own limits: past them it stops.
            if (depth == kOperandSlots) return false;
            if (obj.Kind == okVariable && static_cast<std::uint64_t>(obj.Value) >= kMaxValues) return false;
            stack[static_cast<std::size_t>(++depth)] =
                obj.Kind == okConstant ? TWideRange{obj.Value, obj.Value} : TWideRange{span.Low, span.High};
        } else {
            step = obj.Kind == okOperator ? OperatorStep(obj.Op, stack, depth) : TStep::Stops;
        }
        if (step == TStep::Wraps) return true;
        if (step == TStep::Stops) return false;
    }
    return false;
}

std::string WrapNotice(int equation, std::string_view text) {
    std::string shown(text.substr(0, kLongestQuotedText));
    if (text.size() > kLongestQuotedText) shown += "...";
    return "Equation " + std::to_string(equation) + " (" + shown +
           ") may wrap around: a value can leave the signed 64-bit range.";
}
