#include "Evaluator.h"

#include <cstdint>

namespace {

// Signed 64-bit arithmetic that wraps: computed in uint64_t, read back as two's complement.
std::uint64_t Bits(std::int64_t v) { return static_cast<std::uint64_t>(v); }
std::int64_t Signed(std::uint64_t v) { return static_cast<std::int64_t>(v); }

// Integer power, wrapping. A negative exponent gives the truncated quotient of
// 1 by the power; false for 0 to a negative power, as for a division by zero.
bool Power(std::int64_t base, std::int64_t exponent, std::int64_t& value) {
    if (exponent < 0) {
        if (base == 0) return false;
        if (base == 1) value = 1;
        else if (base == -1) value = (exponent & 1) != 0 ? -1 : 1;
        else value = 0;
        return true;
    }
    std::uint64_t result = 1;
    std::uint64_t square = Bits(base);
    for (std::uint64_t e = Bits(exponent); e != 0; e >>= 1) {
        if ((e & 1) != 0) result *= square;
        square *= square;
    }
    value = Signed(result);
    return true;
}

// Truncating quotient and remainder; false for a zero divisor. INT64_MIN / -1
// wraps to INT64_MIN with remainder 0 instead of trapping.
bool Divide(std::int64_t l, std::int64_t r, std::int64_t& quotient, std::int64_t& remainder) {
    if (r == 0) return false;
    if (r == -1) {
        quotient = Signed(0 - Bits(l));
        remainder = 0;
    } else {
        quotient = l / r;
        remainder = l % r;
    }
    return true;
}

}  // namespace

bool EvaluateEquation(const PostfixList& list, const ValueArray& assignment, bool exactDivision, TOperandStack& stack) {
    auto& slots = stack.Slots;
    // A local top: the slot writes could otherwise force it back to memory at every step.
    std::int32_t top = 0;
    bool result = false;
    bool ok = true;
    const auto valueOf = [&assignment](const TOpObj& slot) {
        return slot.Kind == okVariable ? assignment[static_cast<std::size_t>(slot.Value) + 1] : slot.Value;
    };
    for (const TOpObj& obj : list.Ops) {
        if (obj.Kind == okVariable || obj.Kind == okConstant) {
            // The compiler refuses lists that would overflow the slots or name
            // a variable beyond the assignment; these guards keep any list safe.
            if (top == kOperandSlots || (obj.Kind == okVariable && Bits(obj.Value) >= kMaxValues)) { ok = false; break; }
            slots[static_cast<std::size_t>(++top)] = obj;  // a variable stays a reference until used
            continue;
        }
        const bool unary = obj.Op == opAbs;
        if (obj.Kind != okOperator || top < (unary ? 1 : 2)) { ok = false; break; }
        const std::int64_t r = valueOf(slots[static_cast<std::size_t>(top)]);
        if (!unary) --top;
        TOpObj& target = slots[static_cast<std::size_t>(top)];
        const std::int64_t l = unary ? 0 : valueOf(target);
        target.Kind = okConstant;
        std::int64_t remainder = 0;
        switch (obj.Op) {
            case opAdd: target.Value = Signed(Bits(l) + Bits(r)); break;
            case opSub: target.Value = Signed(Bits(l) - Bits(r)); break;
            case opMul: target.Value = Signed(Bits(l) * Bits(r)); break;
            case opDiv:
                ok = Divide(l, r, target.Value, remainder) && !(exactDivision && remainder != 0);
                break;
            case opMod: ok = Divide(l, r, remainder, target.Value); break;
            case opDoubleStar: ok = Power(l, r, target.Value); break;
            case opAbs: target.Value = r < 0 ? Signed(0 - Bits(r)) : r; break;
            case opEq: result = l == r; break;
            case opNe: result = l != r; break;
            case opLt: result = l < r; break;
            case opGt: result = l > r; break;
            case opLe: result = l <= r; break;
            case opGe: result = l >= r; break;
            default: ok = false; break;  // parentheses and bad operators never reach a clean list
        }
        if (!ok) break;
    }
    stack.StackTop = top;
    return ok && result;
}
