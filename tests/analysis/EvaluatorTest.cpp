/*
 * Checks EvaluateEquation from two sides: equations compiled from text that must give the right
 * truth value, and malformed operand lists that must come out false. In the first test each table
 * row is compiled once, then its list is run against several assignments in turn. The second test
 * skips the compiler and appends operands and operators by hand. Both keep one operand stack
 * across consecutive evaluations, so whatever one run leaves there must not disturb the next.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "analysis/Evaluator.h"
#include "tests/support/SolveBench.h"

namespace {

constexpr std::int64_t kMin = INT64_MIN;
constexpr std::int64_t kMax = INT64_MAX;

struct Trial {
    std::vector<std::int64_t> values;  // by variable number, from 1
    bool holds;
};

struct EvalCase {
    const char* equation;
    // When true, a division that leaves a remainder makes the equation false: 7/2=3 holds only
    // with this off.
    bool exact;
    std::vector<Trial> trials;  // run in order on one compiled list
    // True makes each letter a variable of its own and a run of letters a decimal number: AB with
    // 4 and 2 reads 42. Numbers go by first appearance, so SEND+MORE=MONEY takes its values in the
    // order S, E, N, D, M, O, R, Y.
    bool varSingle = false;
};

// Arithmetic wraps modulo 2^64, so 2**64 is 0 and kMin/-1 is kMin, even with exact division.
// Quotients truncate toward zero, and a remainder takes the sign of the dividend. A negative
// exponent gives 0 unless the base is 1 or -1, while base 0 makes the equation false. Chained
// powers group from the right: 2**3**2 is 2**9 = 512, not 64.
const EvalCase kEvalCases[] = {
    {"A/B=C", true, {{{7, 2, 3}, false}, {{6, 3, 2}, true}, {{-7, 2, -3}, false}}},
    {"A/B=C", false, {{{7, 2, 3}, true}, {{-7, 2, -3}, true}, {{7, -2, -3}, true}, {{-7, 2, -4}, false}}},
    {"A/B=C", false, {{{7, 0, 0}, false}, {{0, 0, 0}, false}, {{7, 7, 1}, true}}},
    {"A/B=C", true, {{{7, 0, 0}, false}, {{kMin, -1, kMin}, true}}},
    {"A/B+1=C", false, {{{5, 0, 1}, false}}},  // stops at the division, whatever follows
    {"A%B=C", false, {{{7, 3, 1}, true}, {{-7, 3, -1}, true}, {{7, -3, 1}, true}, {{7, 0, 0}, false},
                       {{kMin, -1, 0}, true}}},
    {"A%B=C", true, {{{7, 3, 1}, true}}},  // the exact option is about "/" only
    {"ABS(A-B)=3", false, {{{2, 5}, true}, {{5, 2}, true}, {{5, 5}, false}}},
    {"|A=B", false, {{{kMin, kMin}, true}, {{-4, 4}, true}}},
    {"A+B=C", false, {{{kMax, 1, kMin}, true}, {{kMin, -1, kMax}, true}}},
    {"A-B=C", false, {{{kMin, 1, kMax}, true}}},
    {"A*B=C", false, {{{std::int64_t{1} << 62, 4, 0}, true}, {{kMin, -1, kMin}, true}, {{-3, 5, -15}, true}}},
    {"0x7FFFFFFFFFFFFFFF+1=0x8000000000000000", false, {{{}, true}}},
    {"A+126+127=B*1000", false, {{{747, 1}, true}, {{746, 1}, false}}},  // constants on both sides of a byte
    {"A<>B", false, {{{4, 4}, false}, {{3, 4}, true}}},
    {"A<=B", false, {{{4, 4}, true}, {{5, 4}, false}, {{-5, 4}, true}}},
    {"A>=B", false, {{{4, 4}, true}, {{3, 4}, false}}},
    {"A<B", false, {{{4, 4}, false}, {{-1, 0}, true}, {{kMin, kMax}, true}}},
    {"A>B", false, {{{4, 4}, false}, {{kMax, kMin}, true}}},
    {"A=B", false, {{{4, 4}, true}, {{4, 5}, false}}},
    {"AB=42", false, {{{4, 2}, true}, {{2, 4}, false}}, true},
    {"SEND+MORE=MONEY", false, {{{9, 5, 6, 7, 1, 0, 8, 2}, true}, {{9, 5, 6, 7, 1, 0, 8, 3}, false}}, true},
    {"A(B)=C", false, {{{1, 5, 5}, true}, {{5, 1, 5}, false}}},  // the relation compares B with C
    {"A**B=C", false,
     {{{2, 10, 1024}, true},
      {{2, 64, 0}, true},
      {{3, 40, -6289078614652622815}, true},
      {{-2, 3, -8}, true},
      {{5, 0, 1}, true},
      {{0, 0, 1}, true},
      {{2, -1, 0}, true},
      {{1, -5, 1}, true},
      {{-1, -3, -1}, true},
      {{-1, -4, 1}, true},
      {{0, -1, 0}, false},
      {{7, 30, 1576789505350337489}, true}}},
    {"A**B**C=D", false, {{{2, 3, 2, 512}, true}}},
    {"A**B*C=D", false, {{{2, 3, 5, 40}, true}}},
};

TEST(EvaluateEquation, CompiledEquationsOverAssignments) {
    for (const auto& c : kEvalCases) {
        SCOPED_TRACE(c.equation);
        SolveBench bench({.single = c.varSingle, .repeat = true, .exact = false});
        // A failed compile ends the whole test, so the remaining cases do not run either.
        ASSERT_TRUE(bench.Compile({c.equation}));
        const PostfixList& list = bench.Equations().Equations.Lists[1];
        OperandStack stack;
        for (const auto& trial : c.trials) {
            ValueArray assignment{};
            assignment[0] = 1234;  // never read
            // Slots count from 1, so the first listed value lands in slot 1; unlisted variables
            // stay 0.
            for (std::size_t i = 0; i < trial.values.size(); ++i) assignment[i + 1] = trial.values[i];
            SCOPED_TRACE(::testing::PrintToString(trial.values));
            EXPECT_EQ(EvaluateEquation(list, assignment, c.exact, stack), trial.holds);
        }
    }
}

OpObj Operand(std::uint8_t kind, std::int64_t value) { return {kind, opNone, value}; }
OpObj Operator(std::uint8_t op) { return {okOperator, op, 0}; }

// Lists the compiler would refuse, built by hand: evaluation stays inside the
// 50 operand slots and the assignment, and the equation is false.
TEST(EvaluateEquation, UnsoundListsAreFalseAndStayInTheirTables) {
    // The first list stays empty, which must also count as false.
    std::vector<PostfixList> lists(7);
    lists[1].Append(Operator(opAdd));
    lists[2].Append(Operand(okConstant, 1));
    lists[2].Append(Operator(opAbs));
    lists[2].Append(Operator(opEq));
    // One operand more than the 50 slots; the last two are equal, so a plain comparison would have
    // held.
    for (int i = 0; i < 51; ++i) lists[3].Append(Operand(okConstant, 1));
    lists[3].Append(Operator(opEq));
    // Variable operands count from 0, so 50 and -1 fall on either side of the valid range.
    lists[4].Append(Operand(okVariable, 50));
    lists[4].Append(Operand(okVariable, -1));
    lists[4].Append(Operator(opEq));
    lists[5].Append(Operand(okConstant, 1));
    lists[5].Append(Operand(okConstant, 1));
    lists[5].Append(Operator(opLParen));
    // Both values are 1, so only the operand's kind can make this false.
    lists[6].Append(Operand(okError, 1));
    lists[6].Append(Operand(okConstant, 1));
    lists[6].Append(Operator(opEq));
    OperandStack stack;
    ValueArray assignment{};
    for (std::size_t i = 0; i < lists.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(EvaluateEquation(lists[i], assignment, false, stack));
        EXPECT_GE(stack.StackTop, 0);
        EXPECT_LE(stack.StackTop, kOperandSlots);
    }
}

}  // namespace
