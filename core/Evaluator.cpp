#include "core/Evaluator.h"

#include <array>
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

// The operand stack while one list runs. A local top: the slot writes could
// otherwise force it back to memory at every step.
struct TRun {
    std::array<TOpObj, kOperandSlots + 1>& slots;
    const ValueArray& assignment;
    const bool exactDivision;
    std::int32_t top = 0;
    bool result = false;

    std::int64_t ValueOf(const TOpObj& slot) const {
        return slot.Kind == okVariable ? assignment[static_cast<std::size_t>(slot.Value) + 1] : slot.Value;
    }

    // The compiler refuses lists that would overflow the slots or name a
    // variable beyond the assignment; these guards keep any list safe.
    [[gnu::always_inline]] bool Push(const TOpObj& obj) {
        if (top == kOperandSlots || (obj.Kind == okVariable && Bits(obj.Value) >= kMaxValues)) return false;
        slots[static_cast<std::size_t>(++top)] = obj;  // a variable stays a reference until used
        return true;
    }

    [[gnu::always_inline]] bool Apply(std::uint8_t op) {
        const bool unary = op == opAbs;
        if (top < (unary ? 1 : 2)) return false;
        const std::int64_t r = ValueOf(slots[static_cast<std::size_t>(top)]);
        if (!unary) --top;
        TOpObj& target = slots[static_cast<std::size_t>(top)];
        const std::int64_t l = unary ? 0 : ValueOf(target);
        target.Kind = okConstant;
        std::int64_t remainder = 0;
        switch (op) {
            case opAdd: target.Value = Signed(Bits(l) + Bits(r)); return true;
            case opSub: target.Value = Signed(Bits(l) - Bits(r)); return true;
            case opMul: target.Value = Signed(Bits(l) * Bits(r)); return true;
            case opDiv: return Divide(l, r, target.Value, remainder) && !(exactDivision && remainder != 0);
            case opMod: return Divide(l, r, remainder, target.Value);
            case opDoubleStar: return Power(l, r, target.Value);
            case opAbs: target.Value = r < 0 ? Signed(0 - Bits(r)) : r; return true;
            case opEq: result = l == r; return true;
            case opNe: result = l != r; return true;
            case opLt: result = l < r; return true;
            case opGt: result = l > r; return true;
            case opLe: result = l <= r; return true;
            case opGe: result = l >= r; return true;
            default: return false;  // parentheses and bad operators never reach a clean list
        }
    }

    // Any object, as the list's wider codes hold them.
    bool Step(const TOpObj& obj) {
        if (obj.Kind == okVariable || obj.Kind == okConstant) return Push(obj);
        return obj.Kind == okOperator && Apply(obj.Op);
    }
};

}  // namespace

bool EvaluateEquation(const PostfixList& list, const ValueArray& assignment, bool exactDivision, TOperandStack& stack) {
    TRun run{stack.Slots, assignment, exactDivision};
    bool ok = true;
    const std::uint8_t* at = list.Codes();
    const std::uint8_t* const end = at + list.CodeBytes();
    // The one-byte codes (almost every entry) are read here; the others decoded.
    while (ok && at != end) {
        const std::uint8_t code = *at;
        if (code < PostfixList::kFirstOperator) {
            ok = run.Push({okVariable, opNone, code});
        } else if (code >= PostfixList::kFirstConstant) {
            ok = run.Push({okConstant, opNone, code - PostfixList::kFirstConstant});
        } else if (code < PostfixList::kWideVariable) {
            ok = run.Apply(static_cast<std::uint8_t>(code - PostfixList::kFirstOperator));
        } else {
            ok = run.Step(PostfixList::Decode(at));
        }
        at += 1 + PostfixList::PayloadBytes(code);
    }
    stack.StackTop = run.top;
    return ok && run.result;
}
