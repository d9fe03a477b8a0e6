#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "analysis/EquationBounds.h"
#include "analysis/WrapAnalysis.h"
#include "tests/support/SolveBench.h"

namespace {

using Lines = std::vector<std::string>;

std::string Notice(int equation, const std::string& text) {
    return "Equation " + std::to_string(equation) + " (" + text +
           ") may wrap around: a value can leave the signed 64-bit range.";
}

// One equation over the values; whether the compile notes that it may wrap.
// Pairs show each edge: the last values or constant that stay inside the
// signed 64-bit range, then the first that leave it.
TEST(WrapNotices, OneEquationOverItsValues) {
    struct Case { const char* equation; const char* values; bool single; bool wraps; };
    const Case cases[] = {
        {"SEND+MORE=MONEY", "0-9", true, false},
        {"A*B*C*D*E=F", "6000-6009", false, false},  // 6009^5 < 2^63
        {"A*B*C*D*E=F", "7000-7009", false, true},   // 7009^5 > 2^63
        {"A**B=C", "0-9", false, false},
        {"A**B=C", "0-49", false, true},
        {"A**B=C", "$FFFFFFFF,0,1", false, false},  // -1, 0 and 1 to any power
        {"A**B=C", "0-9,$FFFFFFF6", false, false},  // a negative exponent gives -1, 0 or 1
        {"2**62=A", "0-9", false, false},
        {"2**63=A", "0-9", false, true},
        {"(0-2)**63=A", "0-9", false, false},  // exactly the most negative value
        {"(0-2)**64=A", "0-9", false, true},
        {"1**0x7FFFFFFFFFFFFFFF=A", "0-9", false, false},
        {"ABS(A-0x7FFFFFFFFFFFFFFF)=B", "0-9", false, false},
        {"ABS(A-0x7FFFFFFFFFFFFFFF-1)=B", "0-9", false, true},  // reaches INT64_MIN
        {"0x8000000000000000/A=B", "1-3", false, false},
        {"0x8000000000000000/A=B", "$FFFFFFFF,1,2", false, true},  // INT64_MIN / -1
        {"0x8000000000000000%A=B", "$FFFFFFFF,1,2", false, false},
        {"A/B+0x7FFFFFFFFFFFFFF7=C", "$FFFFFFFF,0-9", false, true},  // 9 / 1, past a negative divisor
        {"A*0x4000000000000000=B", "$FFFFFFFE-$FFFFFFFF", false, false},  // -2 * 2^62 fits
        {"A*0x4000000000000000=B", "$FFFFFFFD-$FFFFFFFF", false, true},   // -3 * 2^62 does not
        {"A=0x7FFFFFFFFFFFFFFF+1", "0-9", false, true},  // constants alone wrap too
        {"A/0*0x7FFFFFFFFFFFFFFF*2=B", "0-9", false, false},  // never evaluated past the / 0
        {"A+0x7FFFFFFFFFFFFFF6<B", "0-9", false, false},
        {"A+0x7FFFFFFFFFFFFFF7<B", "0-9", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.equation) + " over " + c.values);
        SolveBench t({.single = c.single, .repeat = true, .exact = false});
        ASSERT_TRUE(t.Compile({c.equation}, c.values));
        EXPECT_EQ(t.compiled.WrapNotices, c.wraps ? Lines{Notice(1, c.equation)} : Lines{});
    }
}

TEST(WrapNotices, NameEquationsByNumberUnderAnUnchangedListing) {
    SolveBench t({.single = true, .repeat = true, .exact = false});
    std::string longSum;
    for (int i = 0; i < 30; ++i) longSum += "A+";
    longSum += "A**B**C=D";
    EXPECT_FALSE(t.Compile({"A**B**C=D", "A+B", "A+B=C", longSum}));  // A+B fails and takes no number
    EXPECT_EQ(t.Equations().Listing.size(), 3u);
    EXPECT_EQ(t.Equations().Listing[0], " A B C ** ** D =");
    // Spelled out once, so the wording is checked as well as the numbering.
    EXPECT_EQ(t.compiled.WrapNotices,
              (Lines{"Equation 1 (A**B**C=D) may wrap around: a value can leave the signed 64-bit range.",
                     "Equation 3 (A+A+A+A+A+A+A+A+A+A+A+A+A+A+A+A+A+A+A+A+A+A+A+A+A+A+A+A+A+A+...) may wrap around: "
                     "a value can leave the signed 64-bit range."}));
    // With no values nothing can run, so nothing is noted.
    t.Compile({"A**B**C=D"}, nullptr, "");
    EXPECT_EQ(t.compiled.WrapNotices, Lines{});
}

// The list run in exact integers as the evaluator runs it: whether some step
// leaves the signed 64-bit range before the evaluator stops or compares.
bool LeavesTheRange(const std::vector<OpObj>& list, const std::int64_t* values) {
    const Wide low = INT64_MIN;
    const Wide high = INT64_MAX;
    std::vector<Wide> stack;
    for (const OpObj& obj : list) {
        if (obj.Kind != okOperator) {
            stack.push_back(obj.Kind == okConstant ? obj.Value : values[obj.Value]);
            continue;
        }
        if (obj.Op == opAbs) {
            stack.back() = stack.back() < 0 ? -stack.back() : stack.back();
            if (stack.back() > high) return true;
            continue;
        }
        const Wide r = stack.back();
        stack.pop_back();
        const Wide l = stack.back();
        Wide& v = stack.back();
        switch (obj.Op) {
            case opAdd: v = l + r; break;
            case opSub: v = l - r; break;
            case opMul: v = l * r; break;
            case opDiv: if (r == 0) return false; v = l / r; break;
            case opMod: if (r == 0) return false; v = r == -1 ? 0 : l % r; break;
            case opDoubleStar:
                if (r < 0 && l == 0) return false;
                if (r < 0 || l == 0 || l == 1 || l == -1) {
                    v = r == 0 || l == 1 ? 1 : l == -1 ? ((r & 1) != 0 ? -1 : 1) : 0;
                    break;
                }
                v = 1;
                for (Wide e = 0; e < r && v >= low && v <= high; ++e) v *= l;
                break;
            default: return false;  // the relation
        }
        if (v < low || v > high) return true;
    }
    return false;
}

// Random lists over two variables and constants near the edges: whenever the
// analysis says an equation cannot wrap, no assignment of the values does.
TEST(WrapNotices, CannotWrapOnlyWhenNoAssignmentWraps) {
    const std::int64_t edges[] = {0, 1, 2, 3, -1, -2, 9, 62, 63, 64, 3037000499, 3037000500, 4294967296,
                                  INT64_MAX, INT64_MIN, INT64_MAX - 1, INT64_MIN + 1, std::int64_t{1} << 62,
                                  -(std::int64_t{1} << 62), INT32_MAX, INT32_MIN};
    const std::uint8_t binaries[] = {opAdd, opSub, opMul, opDiv, opMod, opDoubleStar};
    std::mt19937_64 random(20261223);
    const auto pick = [&random](const auto& items) { return items[random() % std::size(items)]; };
    for (int round = 0; round < 20000; ++round) {
        const std::int64_t values[2] = {pick(edges), pick(edges)};
        std::vector<OpObj> objects;
        const int operands = 1 + static_cast<int>(random() % 5);
        for (int depth = 0, pushed = 0; pushed < operands || depth > 1;) {
            if (depth < 2 || (pushed < operands && random() % 2 == 0)) {
                const bool variable = random() % 2 == 0;
                objects.push_back(variable ? OpObj{okVariable, opNone, static_cast<std::int64_t>(random() % 2)}
                                           : OpObj{okConstant, opNone, pick(edges)});
                ++depth;
                ++pushed;
            } else if (random() % 4 == 0) {
                objects.push_back({okOperator, opAbs, 0});
            } else {
                objects.push_back({okOperator, pick(binaries), 0});
                --depth;
            }
        }
        objects.push_back({okConstant, opNone, 0});
        objects.push_back({okOperator, opEq, 0});
        PostfixList list;
        for (const OpObj& obj : objects) list.Append(obj);
        if (MayWrap(list, {std::min(values[0], values[1]), std::max(values[0], values[1])})) continue;
        for (const std::int64_t first : values) {
            for (const std::int64_t second : values) {
                const std::int64_t assignment[2] = {first, second};
                EXPECT_FALSE(LeavesTheRange(objects, assignment)) << "round " << round;
            }
        }
    }
}

}  // namespace
