/*
 * Reads a postfix equation symbolically and reduces it to a relation between two linear sums, each
 * a constant plus one coefficient per variable. ExtractLinearForm runs TLinearReader over the
 * list: operands become TSymbol slots on a stack, operators combine them in place, and the
 * relation copies the top two slots into the form. Sums are kept unsigned, modulo 2^64, and read
 * as signed only where the sign matters, as in abs, constant division and comparison. A list the
 * reader cannot fold this way makes the extraction answer false.
 */
#include "core/WrapArithmetic.h"
#include "core/LinearForm.h"

#include <vector>

#include "core/Evaluator.h"
#include "core/PreparedEquation.h"

namespace {

bool IsRelation(std::uint8_t op) {
    return op == opEq || op == opNe || op == opLt || op == opGt || op == opLe || op == opGe;
}

// One operand slot, taken symbolically.
struct TSymbol {
    TLinearSum Sum;
    bool Constant = true;  // no variable has a coefficient (a zero one counts as none)

    // Recomputed after each change because coefficients can cancel: x - x gives 1 + (2^64 - 1) =
    // 0, so the slot counts as constant again and may, for example, be multiplied by another
    // variable.
    void Refresh() {
        Constant = true;
        for (std::uint64_t c : Sum.Coef)
            if (c != 0) Constant = false;
    }
    void Add(const TSymbol& other, std::uint64_t factor) {
        Sum.Constant += factor * other.Sum.Constant;
        for (std::size_t v = 0; v < Sum.Coef.size(); ++v) Sum.Coef[v] += factor * other.Sum.Coef[v];
        Refresh();
    }
    void Scale(std::uint64_t factor) {
        Sum.Constant *= factor;
        for (std::uint64_t& c : Sum.Coef) c *= factor;
        Refresh();
    }
};

// Runs the list over symbols the way the evaluator runs it over values.
class TLinearReader {
public:
    // The extra slot is for index 0, which stays unused because Push raises depth_ before it
    // writes.
    explicit TLinearReader(TLinearForm& form) : form_(form), stack_(kOperandSlots + 1) {}

    bool Run(const PostfixList& list) {
        for (auto it = list.begin(); it != list.end();) {
            const TOpObj obj = *it++;
            if (obj.Kind == okVariable || obj.Kind == okConstant) {
                if (!Push(obj)) return false;
            } else if (obj.Kind != okOperator) {
                return false;
            } else if (IsRelation(obj.Op)) {
                // The relation must be the last item: anything after it refuses the list, and so
                // does a list that runs out without one.
                return it == list.end() && Relation(obj.Op);
            } else if (!Operate(obj.Op)) {
                return false;
            }
        }
        return false;
    }

private:
    bool Push(const TOpObj& obj) {
        if (depth_ == kOperandSlots) return false;
        // The unsigned cast turns a negative number into a huge one, so one test covers both ends
        // of the range.
        if (obj.Kind == okVariable && static_cast<std::uint64_t>(obj.Value) >= kMaxValues) return false;
        TSymbol& slot = stack_[static_cast<std::size_t>(++depth_)];
        // Slots are reused after an operator pops them, so the old coefficients must go first.
        slot = TSymbol{};
        if (obj.Kind == okConstant) {
            slot.Sum.Constant = static_cast<std::uint64_t>(obj.Value);
        } else {
            slot.Sum.Coef[static_cast<std::size_t>(obj.Value) + 1] = 1;
            slot.Constant = false;
        }
        return true;
    }

    bool Operate(std::uint8_t op) {
        if (op == opAbs) {
            if (depth_ < 1) return false;
            TSymbol& operand = stack_[static_cast<std::size_t>(depth_)];
            if (!operand.Constant) return false;
            // INT64_MIN stays as it is, since its unsigned negation wraps to the same bits.
            if (SignedOf(operand.Sum.Constant) < 0) operand.Sum.Constant = 0 - operand.Sum.Constant;
            return true;
        }
        if (depth_ < 2) return false;
        const TSymbol& right = stack_[static_cast<std::size_t>(depth_)];
        // The popped slot stays readable through right: only the depth drops, and the vector is
        // not resized.
        TSymbol& left = stack_[static_cast<std::size_t>(--depth_)];
        switch (op) {
            case opAdd: left.Add(right, 1); return true;
            // The factor 2^64 - 1 acts as -1: 3 - 5 becomes 3 + 5 * (2^64 - 1) = 2^64 - 2 modulo
            // 2^64, which reads as -2.
            case opSub: left.Add(right, ~std::uint64_t{0}); return true;
            case opMul: return Multiply(left, right);
            case opDiv:
            case opMod:
            case opDoubleStar: return left.Constant && right.Constant && FoldConstant(op, left, right);
            default: return false;
        }
    }

    static bool Multiply(TSymbol& left, const TSymbol& right) {
        if (right.Constant) {
            left.Scale(right.Sum.Constant);
            return true;
        }
        // Two operands that both hold variables would give a product that is not linear.
        if (!left.Constant) return false;
        // Saved first, because the copy of right overwrites left.
        const std::uint64_t factor = left.Sum.Constant;
        left = right;
        left.Scale(factor);
        return true;
    }

    // Division, remainder and power of two constants, as the evaluator computes
    // them. False for a division whose outcome depends on the exact-division
    // option.
    bool FoldConstant(std::uint8_t op, TSymbol& left, const TSymbol& right) {
        const std::int64_t l = SignedOf(left.Sum.Constant);
        const std::int64_t r = SignedOf(right.Sum.Constant);
        std::uint64_t value = 0;
        if (op == opDoubleStar) {
            std::int64_t power = 0;
            // A failed power, like a zero divisor below, only marks the form; reading goes on with
            // the value 0, and the rest of the list must still fold for the extraction to succeed.
            if (WrapPower(l, r, power)) value = static_cast<std::uint64_t>(power);
            else form_.NeverHolds = true;
        } else if (r == 0) {
            // Divisors 0 and -1 are settled before any l % r, which C++ leaves undefined for a
            // zero divisor and for INT64_MIN % -1.
            form_.NeverHolds = true;
        } else if (r == -1) {
            value = op == opDiv ? 0 - left.Sum.Constant : 0;  // INT64_MIN / -1 wraps, remainder 0
        } else if (op == opMod) {
            value = static_cast<std::uint64_t>(l % r);
        } else if (l % r != 0) {
            // 6 / 2 folds to 3, but 7 / 2 leaves a remainder and refuses the whole list.
            return false;
        } else {
            value = static_cast<std::uint64_t>(l / r);
        }
        left.Sum.Constant = value;
        return true;
    }

    bool Relation(std::uint8_t op) {
        if (depth_ < 2) return false;
        form_.Relation = op;
        form_.Left = stack_[static_cast<std::size_t>(depth_ - 1)].Sum;
        form_.Right = stack_[static_cast<std::size_t>(depth_)].Sum;
        return true;
    }

    TLinearForm& form_;
    std::vector<TSymbol> stack_;  // slots 1..50, as the operand stack
    int depth_ = 0;
};

}  // namespace

// After false the form is no relation to use, though NeverHolds may already be set in it.
bool ExtractLinearForm(const PostfixList& list, TLinearForm& form) {
    form = TLinearForm{};
    return TLinearReader(form).Run(list);
}

// The sides are compared as two signed values, not by the sign of their difference, which can
// wrap: INT64_MAX - (-1) comes out negative although the left side is larger.
bool TLinearForm::Holds(const ValueArray& assignment) const {
    if (NeverHolds) return false;
    const std::int64_t l = SignedOf(Left.ValueAt(assignment));
    const std::int64_t r = SignedOf(Right.ValueAt(assignment));
    switch (Relation) {
        case opEq: return l == r;
        case opNe: return l != r;
        case opLt: return l < r;
        case opGt: return l > r;
        case opLe: return l <= r;
        case opGe: return l >= r;
        default: return false;
    }
}

// Left minus right, modulo 2^64: it is zero exactly when the sides are equal, but its sign does
// not settle an order relation. NeverHolds is not carried over, so a caller has to look at it
// separately.
TLinearSum TLinearForm::Difference() const {
    TLinearSum d = Left;
    d.Constant -= Right.Constant;
    for (std::size_t v = 0; v < d.Coef.size(); ++v) d.Coef[v] -= Right.Coef[v];
    return d;
}
