#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "analysis/PreparedEquation.h"
#include "tests/support/CompiledLines.h"
#include "fixtures/RandomProblems.h"
#include "tests/support/SolveBench.h"

namespace {

constexpr std::int64_t kMin = INT64_MIN;
constexpr std::int64_t kMax = INT64_MAX;

// Values that find the corners: zero divisors, -1 with INT64_MIN, wrapping.
const std::int64_t kCorners[] = {0, 1, -1, 2, -2, 3, -7, 10, kMin, kMax, kMin + 1, std::int64_t{1} << 32};

ValueArray RandomAssignment(std::mt19937_64& random) {
    ValueArray a{};
    for (std::size_t v = 1; v <= 6; ++v) {
        switch (random() % 3) {
            case 0: a[v] = kCorners[random() % std::size(kCorners)]; break;
            case 1: a[v] = static_cast<std::int64_t>(random() % 13) - 6; break;
            default: a[v] = static_cast<std::int64_t>(random()); break;
        }
    }
    return a;
}

// Compiles the lines (variables A..F, not single letters) and checks the quick
// form of each against EvaluateEquation over many assignments, with exact
// division on and off. Returns how many equations were in the quick form.
int CheckAgainstEvaluator(const std::vector<std::string>& lines, std::mt19937_64& random, int assignments) {
    CompiledLines compiled;
    if (!compiled.Compile(lines)) return -1;
    int fast = 0;
    for (std::size_t line = 0; line < lines.size(); ++line) {
        const PostfixList& list = compiled.List(static_cast<int>(line));
        PreparedEquation prepared;
        prepared.Prepare(list);
        fast += prepared.Fast() ? 1 : 0;
        for (int i = 0; i < assignments; ++i) {
            const ValueArray a = RandomAssignment(random);
            for (bool exact : {false, true}) {
                const bool expected = EvaluateEquation(list, a, exact, compiled.Stack());
                if (prepared.Evaluate(a, exact, compiled.Stack()) != expected) {
                    ADD_FAILURE() << lines[line] << " exact=" << exact << " A=" << a[1] << " B=" << a[2]
                                  << " C=" << a[3] << " D=" << a[4];
                    return fast;
                }
            }
        }
    }
    return fast;
}

TEST(PreparedEquation, AgreesWithTheEvaluatorOnChosenEquations) {
    const std::vector<std::string> lines = {
        "A/B=C",              // division by zero, inexact division, INT64_MIN / -1
        "A%B=C",              //
        "A*0+B/C=B/C",        // a fault under a factor 0 still makes it false
        "(A/B)*0=0",          //
        "7/0=A",              // always false
        "6/3+A=A+2",          // folded
        "7/2=3",              // depends on the exact option, even between constants
        "ABS(A-B)=C",         //
        "|(A*B)>=C*D",        // non-constant products
        "A**B=C",             //
        "2**A<>B",            //
        "0**(0-1)=0",         // always false, like a division by zero
        "A-B-C<D",            // the signed order of each side, not of their difference
        "A+B>C+D",            //
        "A<=B",               //
        "A(B)=C",             // the relation compares B with C
        "A*A*A+B*B=C%D",      //
        "(A+1)*(B-2)*3=C",    //
        "0x8000000000000000/(0-1)=0x8000000000000000",
    };
    std::mt19937_64 random(7);
    EXPECT_EQ(CheckAgainstEvaluator(lines, random, 3000), static_cast<int>(lines.size()));
}

TEST(PreparedEquation, AgreesWithTheEvaluatorOnRandomEquations) {
    std::mt19937_64 random(11);
    std::vector<std::string> lines;
    for (int i = 0; i < 400; ++i) lines.push_back(RandomEquation(random, 4, 6));
    // Compiled in batches: the compiler stops at 50 equations.
    std::vector<int> fast;
    for (std::size_t first = 0; first < lines.size(); first += 40) {
        const std::vector<std::string> batch(lines.begin() + static_cast<std::ptrdiff_t>(first),
                                             lines.begin() + static_cast<std::ptrdiff_t>(first + 40));
        fast.push_back(CheckAgainstEvaluator(batch, random, 200));
    }
    // Every batch compiled, and every equation took the quick form.
    EXPECT_EQ(fast, std::vector<int>(10, 40));
}

// A sum with some variables fixed and the others taken from a selection
// (the incremental engine's quick test) gives what the whole sum gives.
TEST(PreparedEquation, BoundSumsAgreeWithTheWholeSum) {
    SolveBench bench({.single = false, .repeat = true});
    ASSERT_TRUE(bench.Compile({"A*3+B-C*7=D+2-A", "A+B<>C", "0x7FFFFFFFFFFFFFFF*A+B*0=C+E*2"}, "1"));
    const EquationSet& equations = bench.Equations().Equations;
    OperandStack stack;
    std::mt19937_64 random(5);
    for (int k = 1; k <= equations.EquationCount; ++k) {
        const PostfixList& list = equations.Lists[static_cast<std::size_t>(k)];
        PreparedEquation prepared;
        prepared.Prepare(list);
        ASSERT_TRUE(prepared.Linear()) << k;
        for (int trial = 0; trial < 2000; ++trial) {
            const ValueArray a = RandomAssignment(random);
            // Each variable either fixed or the value at some position of a selection.
            std::array<std::uint16_t, kMaxValues + 1> positionOf{};
            ValueArray values{};
            std::array<std::int64_t, kMaxValues + 2> choice{};
            std::uint16_t positions = 0;
            for (std::size_t v = 1; v <= 5; ++v) {
                if (random() % 2 == 0) continue;
                positionOf[v] = ++positions;
                choice[positions] = 10 - positions;  // values sit in other slots than the variables
                values[static_cast<std::size_t>(choice[positions])] = a[v];
            }
            PreparedEquation::BoundSum bound;
            prepared.Bind(a, positionOf, bound);
            ASSERT_EQ(bound.Holds(values, choice.data()), EvaluateEquation(list, a, true, stack)) << k;
        }
    }
}

// Lists no clean compile produces: the evaluator itself runs them.
TEST(PreparedEquation, HandsListsOutsideItsFormToTheEvaluator) {
    const OpObj a{okVariable, opNone, 0};
    const OpObj b{okVariable, opNone, 1};
    const OpObj eq{okOperator, opEq, 0};
    const OpObj add{okOperator, opAdd, 0};
    const OpObj tooFar{okVariable, opNone, 60};
    const std::vector<std::vector<OpObj>> lists = {
        {a, add, eq},      // an operator without its operands
        {a, b, eq, a},     // the relation not last
        {a, b, add},       // no relation
        {tooFar, a, eq},   // a variable beyond the assignment
    };
    OperandStack stack;
    ValueArray assignment{};
    assignment[1] = 3;
    assignment[2] = 3;
    for (const auto& ops : lists) {
        PostfixList list;
        for (const auto& op : ops) list.Append(op);
        PreparedEquation prepared;
        prepared.Prepare(list);
        EXPECT_FALSE(prepared.Fast());
        EXPECT_EQ(prepared.Evaluate(assignment, true, stack), EvaluateEquation(list, assignment, true, stack));
    }
}

}  // namespace
