#include "analysis/Evaluator.h"

#include <array>
#include <cstdint>

#include "analysis/WrapArithmetic.h"

namespace {

// The operand stack while one list runs. A local top: the slot writes could
// otherwise force it back to memory at every step.
struct Run {
    std::array<OpObj, kOperandSlots + 1>& slots;
    const ValueArray& assignment;
    const bool exactDivision;
    std::int32_t top = 0;
    bool result = false;

    std::int64_t ValueOf(const OpObj& slot) const {
        return slot.Kind == okVariable ? assignment[static_cast<std::size_t>(slot.Value) + 1] : slot.Value;
    }

    // The compiler refuses lists that would overflow the slots or name a
    // variable beyond the assignment; these guards keep any list safe.
    [[gnu::always_inline]] bool Push(const OpObj& obj) {
        if (top == kOperandSlots || (obj.Kind == okVariable && static_cast<std::uint64_t>(obj.Value) >= kMaxValues)) return false;
        slots[static_cast<std::size_t>(++top)] = obj;  // a variable stays a reference until used
        return true;
    }

    [[gnu::always_inline]] bool Apply(std::uint8_t op) {
        const bool unary = op == opAbs;
        if (top < (unary ? 1 : 2)) return false;
        const std::int64_t r = ValueOf(slots[static_cast<std::size_t>(top)]);
        if (!unary) --top;
        OpObj& target = slots[static_cast<std::size_t>(top)];
        const std::int64_t l = unary ? 0 : ValueOf(target);
        target.Kind = okConstant;
        std::int64_t remainder = 0;
        switch (op) {
            case opAdd: target.Value = WrapAdd(l, r); return true;
            case opSub: target.Value = WrapSub(l, r); return true;
            case opMul: target.Value = WrapMul(l, r); return true;
            case opDiv: return WrapDivide(l, r, target.Value, remainder) && !(exactDivision && remainder != 0);
            case opMod: return WrapDivide(l, r, remainder, target.Value);
            case opDoubleStar: return WrapPower(l, r, target.Value);
            case opAbs: target.Value = WrapAbs(r); return true;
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
    bool Step(const OpObj& obj) {
        if (obj.Kind == okVariable || obj.Kind == okConstant) return Push(obj);
        return obj.Kind == okOperator && Apply(obj.Op);
    }
};

}  // namespace

bool EvaluateEquation(const PostfixList& list, const ValueArray& assignment, bool exactDivision, OperandStack& stack) {
    Run run{stack.Slots, assignment, exactDivision};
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
