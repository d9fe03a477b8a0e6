#pragma once

#include <array>
#include <cstdint>

#include "analysis/Evaluator.h"
#include "lang/Postfix.h"

// Exact integers wide enough for the sums of products of 64-bit numbers that
// the steps below let through (overflow is tested, never assumed away), and
// their unsigned twin, which wraps. __extension__ keeps -Wpedantic quiet about
// the compiler's own 128-bit type.
__extension__ typedef __int128 Wide;
__extension__ typedef unsigned __int128 WideBits;

// An exact range of integers.
struct WideRange {
    Wide Low = 0;
    Wide High = 0;
    bool Point() const { return Low == High; }
};

inline bool InSigned64(const WideRange& range) { return range.Low >= INT64_MIN && range.High <= INT64_MAX; }

// How one operator's step over ranges ends: every result lies inside the
// signed 64-bit range (so it is the evaluator's value), some may leave it
// (where the evaluator wraps), the evaluator stops there for every operand
// (a division or remainder by 0, 0 to a negative power), or the list is
// outside what the evaluator runs (too few operands, no arithmetic operator).
enum class RangeStep : std::uint8_t { Inside, Wraps, Stops, Outside };

// Operand slots 1..depth of a postfix list run over ranges.
using RangeStack = std::array<WideRange, kOperandSlots + 1>;

// One operator of a postfix list over a stack of exact ranges: pops its
// operands and leaves its result's range where the evaluator leaves the
// result. The range holds every value the evaluator can get past the step
// with (a divisor's 0 left out: it stops the evaluator), exactly, while the
// step is Inside. With pointsWrap, an operation on two points (or the
// absolute value of one) takes the evaluator's own wrapped value, so it is
// Inside unless the evaluator stops there.
RangeStep RangeOperatorStep(std::uint8_t op, RangeStack& stack, int& depth, bool pointsWrap);

// How a run of a postfix list over ranges ended (see RunOverRanges).
struct RangeRun {
    enum class Ending : std::uint8_t {
        Relation,  // at a relation: its operands' ranges are on top of the stack
        Step,      // at an operator step that is not Inside
        Refused,   // at an operand outside the evaluator's limits, or one refused
        Finished,  // at the end of a list without a relation
    };
    Ending End = Ending::Finished;
    RangeStep Step = RangeStep::Inside;  // End == Step: how the step ended
    std::uint8_t Relation = opNone;      // End == Relation: the relation
    bool RelationLast = false;           // and whether it ends the list
};

// Runs a postfix list over a stack of exact ranges as the evaluator runs it
// over values: a constant pushes its point, a variable (table position
// index) the range variableRange(index, range) writes (false refuses it),
// each operator steps by RangeOperatorStep, up to the relation, the first
// step that is not Inside, or an operand past the evaluator's limits (50
// pending, a variable past slot 50).
template <class VariableRange>
RangeRun RunOverRanges(const PostfixList& list, bool pointsWrap, RangeStack& stack, int& depth,
                       VariableRange&& variableRange) {
    using Ending = RangeRun::Ending;
    for (auto it = list.begin(); it != list.end();) {
        const OpObj obj = *it++;
        if (obj.Kind == okVariable || obj.Kind == okConstant) {
            if (depth == kOperandSlots) return {Ending::Refused};
            WideRange range{obj.Value, obj.Value};
            if (obj.Kind == okVariable &&
                (static_cast<std::uint64_t>(obj.Value) >= kMaxValues || !variableRange(obj.Value, range)))
                return {Ending::Refused};
            stack[static_cast<std::size_t>(++depth)] = range;
            continue;
        }
        if (obj.Kind != okOperator) return {Ending::Refused};
        if (IsRelationOperator(obj.Op)) return {Ending::Relation, RangeStep::Inside, obj.Op, it == list.end()};
        const RangeStep step = RangeOperatorStep(obj.Op, stack, depth, pointsWrap);
        if (step != RangeStep::Inside) return {Ending::Step, step};
    }
    return {Ending::Finished};
}
