#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "analysis/QuotientRow.h"
#include "fixtures/RandomProblems.h"
#include "tests/support/CompiledLines.h"

namespace {

// A row as text: its terms in slot order (A is slot 1), each coefficient read
// signed, "=" and the constant on the right: "A-4*B=4".
std::string TextOf(const LinearSum& row) {
    std::string text;
    for (std::size_t v = 1; v <= kMaxValues; ++v) {
        const std::int64_t c = SignedOf(row.Coef[v]);
        if (c == 0) continue;
        text += c < 0 ? "-" : text.empty() ? "" : "+";
        const std::uint64_t size = c < 0 ? 0 - row.Coef[v] : row.Coef[v];
        if (size != 1) text += std::to_string(size) + "*";
        text += static_cast<char>('A' + v - 1);
    }
    return (text.empty() ? "0" : text) + "=" + std::to_string(SignedOf(0 - row.Constant));
}

// The row of each line, or "none".
std::string RowOf(const std::string& line) {
    CompiledLines compiled;
    EXPECT_TRUE(compiled.Compile({line})) << line;
    PreparedEquation prepared;
    prepared.Prepare(compiled.List(0));
    LinearSum row;
    return QuotientRowOf(prepared, row) ? TextOf(row) : "none";
}

struct RowCase {
    const char* line;
    const char* row;
};

const RowCase kRowCases[] = {
    {"A/4=B+1", "A-4*B=4"},
    {"B+1=A/4", "A-4*B=4"},  // either side
    {"(10*A+B)/(C+D)=9", "10*A+B-9*C-9*D=0"},
    {"3=(A-B)/(C+1)", "A-B-3*C=3"},
    {"A/(2+2)=B", "A-4*B=0"},          // a divisor folded to a constant
    {"A/(B-B+2)=C", "A-2*C=0"},        // one whose variables cancel
    {"(A/4)*1=B", "A-4*B=0"},          // the same ring value as A/4
    {"A/B=0", "A=0"},                  // B may be 0 there: the test refuses it
    {"A/0=B", "A=0"},                  // never holds: the row is true wherever it does
    {"A/(0-1)=B", "A+B=0"},            // INT64_MIN over -1 too
    {"A/B=0x8000000000000000", "A-9223372036854775808*B=0"},
    // No row: both divisor and quotient read variables, a division inside a
    // sum or a product, two steps, another relation, no division at all.
    {"A/B=C", "none"},
    {"A/4+B=C", "none"},
    {"0-A/4=B", "none"},
    {"(A/4)*2=B", "none"},
    {"A/2=B/3", "none"},
    {"(A/B)/C=2", "none"},
    {"(A*B)/3=C", "none"},
    {"A/4<>B", "none"},
    {"A/4<B", "none"},
    {"A%4=B", "none"},
    {"A+B=C", "none"},
};

TEST(QuotientRow, OnlyADivisionAloneOnOneSideAgainstALinearSideGivesARow) {
    for (const RowCase& c : kRowCases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(RowOf(c.line), c.row);
    }
}

// Wherever the equation holds with exact division, its row is 0 modulo
// 2^64: random forms and assignments, values that wrap among them.
TEST(QuotientRow, HoldsWhereverTheExactEquationHolds) {
    static const std::int64_t kCorners[] = {0, 1, -1, 2, -2, 3, 9, INT64_MIN, INT64_MAX, INT64_MIN + 1,
                                            std::int64_t{1} << 62, -(std::int64_t{1} << 32)};
    std::mt19937_64 random(20270103);
    int rows = 0;
    int held = 0;
    for (int trial = 0; trial < 400; ++trial) {
        const RandomProblem problem = RandomDivisionProblem(random);
        CompiledLines compiled;
        ASSERT_TRUE(compiled.Compile(problem.Lines));
        for (std::size_t line = 0; line < problem.Lines.size(); ++line) {
            SCOPED_TRACE(problem.Lines[line]);
            const PostfixList& list = compiled.List(static_cast<int>(line));
            PreparedEquation prepared;
            prepared.Prepare(list);
            LinearSum row;
            if (!QuotientRowOf(prepared, row)) continue;
            ++rows;
            for (int i = 0; i < 300; ++i) {
                ValueArray a{};
                for (std::size_t v = 1; v <= 6; ++v)
                    a[v] = random() % 3 == 0 ? kCorners[random() % std::size(kCorners)]
                                             : static_cast<std::int64_t>(random() % 11) - 5;
                if (!EvaluateEquation(list, a, true, compiled.Stack())) continue;
                ++held;
                ASSERT_EQ(row.ValueAt(a), 0u) << "A=" << a[1] << " B=" << a[2] << " C=" << a[3] << " D=" << a[4];
            }
        }
    }
    EXPECT_GT(rows, 200);
    EXPECT_GT(held, 500);
}

}  // namespace
