#pragma once

// The analysis stage: compiled equations in (lang's postfix lists); out, what
// they say before any search: the evaluator and its wrap-around arithmetic,
// each equation's folded form (this file) and its linear form, exact interval
// steps, bounds over intervals and the wrap-around notices. Takes values,
// returns values; knows no run.

#include <array>
#include <cstdint>
#include <vector>

#include "analysis/Evaluator.h"
#include "analysis/LinearForm.h"
#include "lang/Postfix.h"
#include "lang/ValueArray.h"
#include "analysis/WrapArithmetic.h"

// A compiled equation rewritten once per run into a form that is quicker to
// run and gives exactly what EvaluateEquation gives for every assignment.
//
// Sums, differences and products wrap modulo 2^64, and wrapping arithmetic is
// a ring: every stretch of the postfix list made of +, - and multiplication
// by a constant collapses, exactly, into  constant + sum of coef * operand.
// SEND+MORE=MONEY becomes one such sum (the left side minus the right side)
// tested against 0. The operations that are not ring operations (division,
// remainder, power, absolute value, a product of two non-constant operands) stay as
// steps whose results are temporaries, each one evaluated in postfix order
// with its own checks (division or remainder by zero, inexact division), so
// a list that would have stopped early with false still gives false.
//
// Lists outside this form (operators the form does not model, operand slots
// the evaluator would refuse, a relation that is not the last entry) are run
// by EvaluateEquation itself.
class PreparedEquation {
public:
    // Builds the form of list. The list must stay alive and unchanged while
    // the form is used.
    void Prepare(const PostfixList& list);

    // True when the fast form is used; false when Evaluate hands the list to
    // EvaluateEquation.
    bool Fast() const { return fast_; }

    // What EvaluateEquation(list, assignment, exactDivision, stack) returns.
    // Allocates nothing.
    bool Evaluate(const ValueArray& assignment, bool exactDivision, OperandStack& stack) const {
        if (linear_) {
            // The common case, kept small enough to inline into the engines.
            std::uint64_t total = linearConstant_;
            for (std::uint32_t i = 0; i < linearCount_; ++i)
                total += linearCoef_[i] * static_cast<std::uint64_t>(assignment[linearSlot_[i]]);
            return (total == 0) == linearWantsZero_;
        }
        if (!fast_) return EvaluateEquation(*list_, assignment, exactDivision, stack);
        return EvaluateFast(assignment, exactDivision);
    }

    // Whether the equation is one sum tested against 0, which BoundSum can
    // test straight from a selection.
    bool Linear() const { return linear_; }

    // A linear equation with some variables' values fixed: the fixed part
    // folded into the constant, the other terms over positions of a
    // selection. What the incremental engine tests for each choice of a level.
    struct BoundSum {
        std::uint64_t Constant = 0;
        std::uint32_t Count = 0;
        bool WantsZero = false;
        std::array<std::uint64_t, kMaxValues> Coef{};
        std::array<std::uint16_t, kMaxValues> Position{};

        // values[choice[position]] is the value of the variable at that position.
        bool Holds(const ValueArray& values, const std::int64_t* choice) const {
            std::uint64_t total = Constant;
            for (std::uint32_t i = 0; i < Count; ++i)
                total += Coef[i] * static_cast<std::uint64_t>(values[static_cast<std::size_t>(choice[Position[i]])]);
            return (total == 0) == WantsZero;
        }
    };
    // Linear equations only. positionOf[slot] is the selection position that
    // gives the variable in that Assignment slot its value, or 0 when known
    // holds it.
    void Bind(const ValueArray& known, const std::array<std::uint16_t, kMaxValues + 1>& positionOf,
              BoundSum& bound) const;

    // Whether the equation is a ring expression on each side (it needs no
    // step); then form holds it, for = and <> as left minus right against 0.
    bool LinearFormOf(LinearForm& form) const;

    // An equation  rest + left * right  tested against 0 (= or <>), each of
    // the three a ring expression of the variables: TWO*TWO=SQUARE. The
    // product's coefficient is folded into left, which the ring allows.
    struct ProductForm {
        LinearSum Left;
        LinearSum Right;
        LinearSum Rest;
        bool WantsZero = false;
    };
    // Whether the equation has that form; then form holds it, and form's
    // value is 0 exactly where "=" holds, whatever the exact-division option.
    bool ReadProductForm(ProductForm& form) const;

    // An equation  rest + scale * (dividend MOD modulus)  tested against 0
    // (= or <>), the dividend and the rest ring expressions of the
    // variables and the modulus a constant other than 0: (D+E) MOD 10=Y.
    struct RemainderForm {
        LinearSum Dividend;
        LinearSum Rest;
        std::uint64_t Modulus = 0;
        std::uint64_t Scale = 0;
        bool WantsZero = false;
    };
    bool ReadRemainderForm(RemainderForm& form) const;

    // An "=" equation one side of which is a division  dividend / divisor
    // and nothing more, the other side the quotient it must equal, all three
    // ring expressions of the variables: ABCDE/FGHIJ=9, X/4=Y+1. Not a
    // division inside a sum (A/4+B=C), nor one with another step beside it.
    struct QuotientForm {
        LinearSum Dividend;
        LinearSum Divisor;
        LinearSum Quotient;
    };
    bool ReadQuotientForm(QuotientForm& form) const;

    static constexpr int kMaxSteps = 64;

private:
    struct Term {
        std::uint64_t Coef;
        std::int32_t Source;  // an Assignment slot, or a temporary's number
    };
    // constant + sum of Coef * Assignment[Source] over the variable terms
    // + sum of Coef * temporary[Source] over the temporary terms.
    struct Sum {
        std::uint64_t Constant = 0;
        std::uint32_t FirstVariable = 0;
        std::uint32_t VariableCount = 0;
        std::uint32_t FirstTemporary = 0;
        std::uint32_t TemporaryCount = 0;
    };
    enum class StepOp : std::uint8_t { Mul, Div, Mod, Pow, Abs };
    struct Step {
        StepOp Op = StepOp::Mul;
        Sum Left;   // unused by Abs
        Sum Right;
    };

    bool AddVariables(const Sum& sum, std::uint64_t scale, LinearSum& target) const;
    std::uint64_t SumOf(const Sum& sum, const ValueArray& assignment, const std::uint64_t* temporaries) const {
        std::uint64_t total = sum.Constant;
        const Term* term = terms_.data() + sum.FirstVariable;
        for (std::uint32_t i = 0; i < sum.VariableCount; ++i)
            total += term[i].Coef * static_cast<std::uint64_t>(assignment[static_cast<std::size_t>(term[i].Source)]);
        term = terms_.data() + sum.FirstTemporary;
        for (std::uint32_t i = 0; i < sum.TemporaryCount; ++i) total += term[i].Coef * temporaries[term[i].Source];
        return total;
    }

    bool EvaluateFast(const ValueArray& assignment, bool exactDivision) const;

    friend class EquationPreparer;

    void MakeLinear();

    const PostfixList* list_ = nullptr;
    bool fast_ = false;
    // An equation that is one sum tested against 0 (= or <>, no steps): its
    // terms in fixed tables, in place.
    bool linear_ = false;
    bool linearWantsZero_ = false;
    std::uint32_t linearCount_ = 0;
    std::uint64_t linearConstant_ = 0;
    std::array<std::uint64_t, kMaxValues> linearCoef_{};
    std::array<std::uint8_t, kMaxValues> linearSlot_{};
    bool alwaysFalse_ = false;  // a constant division or remainder by zero
    std::uint8_t relation_ = 0;
    // For "=": the side (1 left, 2 right; 0 neither) that is the first
    // step's result alone.
    std::uint8_t quotientSide_ = 0;
    // For = and <>: Left is left side minus right side, Right unused.
    Sum left_;
    Sum right_;
    std::vector<Step> steps_;
    std::vector<Term> terms_;
};

inline bool PreparedEquation::EvaluateFast(const ValueArray& assignment, bool exactDivision) const {
    if (alwaysFalse_) return false;
    std::uint64_t temporaries[kMaxSteps];
    std::int32_t count = 0;
    for (const Step& step : steps_) {
        const auto right = static_cast<std::int64_t>(SumOf(step.Right, assignment, temporaries));
        std::uint64_t result = 0;
        if (step.Op == StepOp::Abs) {
            result = WrapBits(WrapAbs(right));
        } else {
            const auto left = static_cast<std::int64_t>(SumOf(step.Left, assignment, temporaries));
            std::int64_t quotient = 0;
            std::int64_t remainder = 0;
            switch (step.Op) {
                case StepOp::Mul:
                    result = WrapBits(left) * WrapBits(right);
                    break;
                case StepOp::Div:
                    if (!WrapDivide(left, right, quotient, remainder) || (exactDivision && remainder != 0)) return false;
                    result = WrapBits(quotient);
                    break;
                case StepOp::Mod:
                    if (!WrapDivide(left, right, quotient, remainder)) return false;
                    result = WrapBits(remainder);
                    break;
                case StepOp::Pow: {
                    std::int64_t power = 0;
                    if (!WrapPower(left, right, power)) return false;
                    result = WrapBits(power);
                    break;
                }
                case StepOp::Abs:
                    break;
            }
        }
        temporaries[count++] = result;
    }
    if (relation_ == opEq) return SumOf(left_, assignment, temporaries) == 0;
    if (relation_ == opNe) return SumOf(left_, assignment, temporaries) != 0;
    const auto l = static_cast<std::int64_t>(SumOf(left_, assignment, temporaries));
    const auto r = static_cast<std::int64_t>(SumOf(right_, assignment, temporaries));
    switch (relation_) {
        case opLt: return l < r;
        case opGt: return l > r;
        case opLe: return l <= r;
        case opGe: return l >= r;
        default: return false;
    }
}

// Whether every side of list is a ring expression once its constant parts are
// folded with the evaluator's rules; then form holds it. False for lists the
// evaluator refuses (too few operands, more than 50 pending, a variable beyond
// slot 50, a relation that is not the last entry), for a constant division
// whose outcome depends on the exact-division option, and for anything that
// is not a ring operation on the variables (division, remainder, power or
// absolute value of a variable, a product of two variables).
bool ExtractLinearForm(const PostfixList& list, LinearForm& form);
