/*
 * Folds a postfix list into sums over the variables plus an ordered list of steps for the
 * operations that cannot be folded, then reads special shapes out of the result. Prepare resets
 * the form and has EquationPreparer replay the list on a stack of symbols, writing straight into
 * the form's steps and terms; a refused list leaves fast_ false. MakeLinear then copies a stepless
 * = or <> into flat tables, which Bind works from. The readers only inspect the prepared form, so
 * Prepare must come first.
 */
#include "analysis/PreparedEquation.h"

#include <array>
#include <iterator>

namespace {

// One operand of the postfix list, taken symbolically: constant + sum of
// coefficients times Assignment slots and times earlier temporaries.
struct Symbol {
    std::uint64_t Constant = 0;
    std::array<std::uint64_t, kMaxValues + 1> Variable{};
    std::array<std::uint64_t, PreparedEquation::kMaxSteps> Temporary{};

    // Judged by the coefficients that remain, so operands that cancel count as constant too: X - X
    // leaves every coefficient 0 and folds like a literal 0.
    bool IsConstant() const {
        for (std::uint64_t c : Variable)
            if (c != 0) return false;
        for (std::uint64_t c : Temporary)
            if (c != 0) return false;
        return true;
    }
    void Add(const Symbol& other, std::uint64_t factor) {
        Constant += factor * other.Constant;
        for (std::size_t i = 0; i < Variable.size(); ++i) Variable[i] += factor * other.Variable[i];
        for (std::size_t i = 0; i < Temporary.size(); ++i) Temporary[i] += factor * other.Temporary[i];
    }
    void Scale(std::uint64_t factor) {
        Constant *= factor;
        for (std::uint64_t& c : Variable) c *= factor;
        for (std::uint64_t& c : Temporary) c *= factor;
    }
};

}  // namespace

// Runs the postfix list once over symbols instead of numbers, the way the
// evaluator runs it over values, and records the steps that cannot be folded.
class EquationPreparer {
public:
    // The extra stack entry leaves index 0 unused, so depth_ is both the operand count and the
    // index of the top. The stack is never resized, so references into it stay valid throughout a
    // run.
    explicit EquationPreparer(PreparedEquation& form) : form_(form), stack_(kOperandSlots + 1) {}

    // False when the list is outside the fast form.
    bool Run(const PostfixList& list) {
        for (auto it = list.begin(); it != list.end(); ++it) {
            const OpObj obj = *it;
            if (obj.Kind == okVariable || obj.Kind == okConstant) {
                if (!PushOperand(obj)) return false;
            } else if (obj.Kind != okOperator) {
                return false;
            } else if (IsRelationOperator(obj.Op)) {
                return std::next(it) == list.end() && Relation(obj.Op);
            } else if (!Operator(obj.Op)) {
                return false;
            }
        }
        return false;  // no relation last: the evaluator decides
    }

private:
    bool PushOperand(const OpObj& obj) {
        if (depth_ == kOperandSlots) return false;
        Symbol& slot = stack_[static_cast<std::size_t>(++depth_)];
        slot = Symbol{};
        if (obj.Kind == okConstant) {
            slot.Constant = static_cast<std::uint64_t>(obj.Value);
            return true;
        }
        // Variable operands are numbered from 0 while Assignment slots start at 1: value 0 sets
        // the coefficient of slot 1.
        if (obj.Value < 0 || obj.Value >= kMaxValues) return false;
        slot.Variable[static_cast<std::size_t>(obj.Value + 1)] = 1;
        return true;
    }

    bool Operator(std::uint8_t op) {
        if (op == opAbs) {
            if (depth_ < 1) return false;
            Symbol& operand = stack_[static_cast<std::size_t>(depth_)];
            if (operand.IsConstant()) {
                operand.Constant = WrapBits(WrapAbs(WrapSigned(operand.Constant)));
                return true;
            }
            return Step(PreparedEquation::StepOp::Abs, nullptr, operand);
        }
        if (op != opAdd && op != opSub && op != opMul && op != opDiv && op != opMod && op != opDoubleStar) return false;
        if (depth_ < 2) return false;
        const Symbol& right = stack_[static_cast<std::size_t>(depth_)];
        // Popping only lowers depth_, so right still refers to intact data just above the new top.
        --depth_;
        Symbol& left = stack_[static_cast<std::size_t>(depth_)];
        switch (op) {
            case opAdd: left.Add(right, 1); return true;
            case opSub: left.Add(right, ~std::uint64_t{0}); return true;
            case opMul:
                // Multiplying by a constant 0 removes the temporaries from the sum, but their
                // steps stay recorded and still run their checks: (A/B)*0=0 is false where B is 0.
                if (right.IsConstant()) {
                    left.Scale(right.Constant);
                    return true;
                }
                if (left.IsConstant()) {
                    const std::uint64_t factor = left.Constant;
                    left = right;
                    left.Scale(factor);
                    return true;
                }
                return Step(PreparedEquation::StepOp::Mul, &left, right);
            case opDoubleStar: return Power(left, right);
            default: return Divide(op, left, right);
        }
    }

    // Folds a division or remainder of two constants when the outcome does
    // not depend on the exact-division option; otherwise keeps a step.
    bool Divide(std::uint8_t op, Symbol& left, const Symbol& right) {
        const auto stepOp = op == opDiv ? PreparedEquation::StepOp::Div : PreparedEquation::StepOp::Mod;
        if (!left.IsConstant() || !right.IsConstant()) return Step(stepOp, &left, right);
        std::int64_t quotient = 0;
        std::int64_t remainder = 0;
        if (!WrapDivide(WrapSigned(left.Constant), WrapSigned(right.Constant), quotient, remainder)) {
            // No result exists, so any number will do: 0 lets the rest of the list still be
            // checked for form, and alwaysFalse_ makes the answer false whatever the sums come to.
            form_.alwaysFalse_ = true;
            left.Constant = 0;
            return true;
        }
        if (op == opMod) {
            left.Constant = WrapBits(remainder);
            return true;
        }
        // 7/2 is 3 with exact division off and false with it on, and the option is known only at
        // Evaluate, so the division stays a step; 6/2 folds to 3 either way.
        if (remainder != 0) return Step(stepOp, &left, right);
        left.Constant = WrapBits(quotient);
        return true;
    }

    bool Power(Symbol& left, const Symbol& right) {
        if (!left.IsConstant() || !right.IsConstant()) return Step(PreparedEquation::StepOp::Pow, &left, right);
        std::int64_t value = 0;
        if (!WrapPower(WrapSigned(left.Constant), WrapSigned(right.Constant), value)) form_.alwaysFalse_ = true;
        left.Constant = WrapBits(value);
        return true;
    }

    // Records a step; its result, a new temporary, replaces the left operand
    // (or the operand of the absolute value) on the stack.
    bool Step(PreparedEquation::StepOp op, Symbol* left, const Symbol& right) {
        const std::size_t number = form_.steps_.size();
        if (number == PreparedEquation::kMaxSteps) return false;
        PreparedEquation::Step step;
        step.Op = op;
        // Both operands are emitted before the result is written, because for the absolute value
        // right and result are the same stack slot.
        step.Right = Emit(right);
        if (left != nullptr) step.Left = Emit(*left);
        form_.steps_.push_back(step);
        Symbol& result = left != nullptr ? *left : stack_[static_cast<std::size_t>(depth_)];
        result = Symbol{};
        // The step's index doubles as the temporary's number: EvaluateFast stores results in the
        // same order, so a step refers only to temporaries already computed.
        result.Temporary[number] = 1;
        return true;
    }

    bool Relation(std::uint8_t op) {
        if (depth_ < 2) return false;
        Symbol& left = stack_[static_cast<std::size_t>(depth_ - 1)];
        const Symbol& right = stack_[static_cast<std::size_t>(depth_)];
        form_.relation_ = op;
        // Must run before the sides are folded, as adding right into left loses which side the
        // step stood on.
        if (op == opEq) form_.quotientSide_ = IsFirstStepAlone(left) ? 1 : IsFirstStepAlone(right) ? 2 : 0;
        if (op == opEq || op == opNe) {
            // L = R exactly when L - R = 0 in wrapping arithmetic.
            left.Add(right, ~std::uint64_t{0});
            form_.left_ = Emit(left);
        } else {
            // An ordering cannot be tested on the difference, since that may wrap: with left -2^63
            // and right 1, left minus right is 2^63 - 1, positive although left is smaller.
            form_.left_ = Emit(left);
            form_.right_ = Emit(right);
        }
        return true;
    }

    // Whether symbol is exactly the first step's result: no constant, no
    // variable, no other temporary, and a coefficient of 1.
    static bool IsFirstStepAlone(const Symbol& symbol) {
        if (symbol.Constant != 0 || symbol.Temporary[0] != 1) return false;
        for (std::uint64_t c : symbol.Variable)
            if (c != 0) return false;
        for (std::size_t t = 1; t < symbol.Temporary.size(); ++t)
            if (symbol.Temporary[t] != 0) return false;
        return true;
    }

    // Appends the nonzero coefficients to the shared terms_ as two adjacent runs, variables first
    // and then temporaries. The sum keeps indexes rather than pointers, so it survives terms_
    // growing.
    PreparedEquation::Sum Emit(const Symbol& symbol) {
        PreparedEquation::Sum sum;
        auto& terms = form_.terms_;
        sum.Constant = symbol.Constant;
        sum.FirstVariable = static_cast<std::uint32_t>(terms.size());
        for (std::size_t slot = 1; slot < symbol.Variable.size(); ++slot)
            if (symbol.Variable[slot] != 0) terms.push_back({symbol.Variable[slot], static_cast<std::int32_t>(slot)});
        sum.VariableCount = static_cast<std::uint32_t>(terms.size()) - sum.FirstVariable;
        sum.FirstTemporary = static_cast<std::uint32_t>(terms.size());
        for (std::size_t t = 0; t < symbol.Temporary.size(); ++t)
            if (symbol.Temporary[t] != 0) terms.push_back({symbol.Temporary[t], static_cast<std::int32_t>(t)});
        sum.TemporaryCount = static_cast<std::uint32_t>(terms.size()) - sum.FirstTemporary;
        return sum;
    }

    PreparedEquation& form_;
    std::vector<Symbol> stack_;  // slots 1..50, as the operand stack
    int depth_ = 0;
};

void PreparedEquation::Prepare(const PostfixList& list) {
    list_ = &list;
    alwaysFalse_ = false;
    relation_ = 0;
    quotientSide_ = 0;
    left_ = Sum{};
    right_ = Sum{};
    steps_.clear();
    terms_.clear();
    linear_ = false;
    fast_ = EquationPreparer(*this).Run(list);
    if (!fast_) {
        // Run may have recorded steps or a failed constant division before refusing the list;
        // these must not linger, as EvaluateEquation now gives the answer.
        alwaysFalse_ = false;
        steps_.clear();
        terms_.clear();
        return;
    }
    MakeLinear();
}

// An equation marked alwaysFalse_ is left out because the linear test looks only at the sum: 1/0=0
// folds to the sum 0 and would pass. 2*X+3=7 becomes constant 2^64 - 4 and coefficient 2, and X =
// 2 brings the total to 0.
void PreparedEquation::MakeLinear() {
    if (alwaysFalse_ || !steps_.empty() || (relation_ != opEq && relation_ != opNe)) return;
    if (left_.VariableCount > linearCoef_.size() || left_.TemporaryCount != 0) return;
    linearCount_ = left_.VariableCount;
    linearConstant_ = left_.Constant;
    linearWantsZero_ = relation_ == opEq;
    for (std::uint32_t i = 0; i < linearCount_; ++i) {
        const Term& term = terms_[left_.FirstVariable + i];
        linearCoef_[i] = term.Coef;
        linearSlot_[i] = static_cast<std::uint8_t>(term.Source);
    }
    linear_ = true;
}

// A*B*3=C prepares as 3*t - C with t = A*B, giving Left 3*A, Right B and Rest -C. With the product
// on the right, C=A*B, the scale is -1 modulo 2^64, giving Left -A, Right B and Rest C.
bool PreparedEquation::ReadProductForm(ProductForm& form) const {
    form = ProductForm{};
    if (!fast_ || linear_ || alwaysFalse_ || steps_.size() != 1 || (relation_ != opEq && relation_ != opNe)) return false;
    const Step& step = steps_[0];
    if (step.Op != StepOp::Mul || step.Left.TemporaryCount != 0 || step.Right.TemporaryCount != 0) return false;
    if (left_.TemporaryCount != 1 || terms_[left_.FirstTemporary].Source != 0) return false;
    const std::uint64_t scale = terms_[left_.FirstTemporary].Coef;
    form.Left.Constant = scale * step.Left.Constant;
    form.Right.Constant = step.Right.Constant;
    form.Rest.Constant = left_.Constant;
    form.WantsZero = relation_ == opEq;
    return AddVariables(step.Left, scale, form.Left) && AddVariables(step.Right, 1, form.Right) &&
           AddVariables(left_, 1, form.Rest);
}

// (D+E) MOD 10=Y gives Dividend D+E, Modulus 10, Scale 1 and Rest -Y; written as Y=(D+E) MOD 10,
// Scale is -1 modulo 2^64 and Rest is Y.
bool PreparedEquation::ReadRemainderForm(RemainderForm& form) const {
    form = RemainderForm{};
    if (!fast_ || linear_ || alwaysFalse_ || steps_.size() != 1 || (relation_ != opEq && relation_ != opNe)) return false;
    const Step& step = steps_[0];
    if (step.Op != StepOp::Mod || step.Left.TemporaryCount != 0 || step.Right.TemporaryCount != 0 ||
        step.Right.VariableCount != 0 || step.Right.Constant == 0)
        return false;
    if (left_.TemporaryCount != 1 || terms_[left_.FirstTemporary].Source != 0) return false;
    form.Scale = terms_[left_.FirstTemporary].Coef;
    form.Modulus = step.Right.Constant;
    form.Dividend.Constant = step.Left.Constant;
    form.Rest.Constant = left_.Constant;
    form.WantsZero = relation_ == opEq;
    return AddVariables(step.Left, 1, form.Dividend) && AddVariables(left_, 1, form.Rest);
}

// For "=" the sides were folded into left minus right: with the quotient
// alone on the left that is  t - quotient, on the right  quotient - t.
bool PreparedEquation::ReadQuotientForm(QuotientForm& form) const {
    form = QuotientForm{};
    if (!fast_ || alwaysFalse_ || quotientSide_ == 0 || steps_.size() != 1 || relation_ != opEq) return false;
    const Step& step = steps_[0];
    if (step.Op != StepOp::Div || step.Left.TemporaryCount != 0 || step.Right.TemporaryCount != 0) return false;
    if (left_.TemporaryCount != 1 || terms_[left_.FirstTemporary].Source != 0) return false;
    // X/4=Y+1 is stored as t - Y - 1, so negating the rest brings back the quotient Y+1; with the
    // division on the right the rest already has the right sign.
    const std::uint64_t sign = quotientSide_ == 1 ? ~std::uint64_t{0} : 1;  // -1 or 1
    form.Dividend.Constant = step.Left.Constant;
    form.Divisor.Constant = step.Right.Constant;
    form.Quotient.Constant = sign * left_.Constant;
    return AddVariables(step.Left, 1, form.Dividend) && AddVariables(step.Right, 1, form.Divisor) &&
           AddVariables(left_, sign, form.Quotient);
}

// A constant division by 0 still returns true, with NeverHolds set, so the sums alone do not tell
// whether the equation holds.
bool PreparedEquation::LinearFormOf(LinearForm& form) const {
    form = LinearForm{};
    if (!fast_ || !steps_.empty()) return false;
    form.Relation = relation_;
    form.NeverHolds = alwaysFalse_;
    form.Left.Constant = left_.Constant;
    form.Right.Constant = right_.Constant;
    return AddVariables(left_, 1, form.Left) && AddVariables(right_, 1, form.Right);
}

// Adds to the coefficients already in target, so callers pass a freshly reset sum, and leaves the
// constant to them. The range check keeps the index inside Coef.
bool PreparedEquation::AddVariables(const Sum& sum, std::uint64_t scale, LinearSum& target) const {
    for (std::uint32_t i = 0; i < sum.VariableCount; ++i) {
        const Term& term = terms_[sum.FirstVariable + i];
        if (term.Source < 1 || term.Source > static_cast<std::int32_t>(kMaxValues)) return false;
        target.Coef[static_cast<std::size_t>(term.Source)] += scale * term.Coef;
    }
    return true;
}

// With 2*A + 3*B - 10 = 0, A known to be 2 and B at position 1, the bound sum is -6 + 3*B, which B
// = 2 satisfies. Position 0 means known, so no selection may use it for a variable.
void PreparedEquation::Bind(const ValueArray& known, const std::array<std::uint16_t, kMaxValues + 1>& positionOf,
                             BoundSum& bound) const {
    bound.Constant = linearConstant_;
    // Entries past Count keep whatever an earlier Bind left there; Holds reads only the first
    // Count.
    bound.Count = 0;
    bound.WantsZero = linearWantsZero_;
    for (std::uint32_t i = 0; i < linearCount_; ++i) {
        const std::uint16_t position = positionOf[linearSlot_[i]];
        if (position == 0) {
            bound.Constant += linearCoef_[i] * static_cast<std::uint64_t>(known[linearSlot_[i]]);
        } else {
            bound.Coef[bound.Count] = linearCoef_[i];
            bound.Position[bound.Count] = position;
            ++bound.Count;
        }
    }
}

// The prepared form folds the list symbolically already: a list it leaves
// without a step (no division, remainder, power or absolute value of a
// variable, no product of two) is a ring expression on each side.
bool ExtractLinearForm(const PostfixList& list, LinearForm& form) {
    PreparedEquation prepared;
    prepared.Prepare(list);
    return prepared.LinearFormOf(form);
}
