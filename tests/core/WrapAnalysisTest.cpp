#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/SolveSession.h"
#include "core/WrapAnalysis.h"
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
    struct TCase { const char* equation; const char* values; bool single; bool wraps; };
    const TCase cases[] = {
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
        TSolveBench t({.single = c.single, .repeat = true, .exact = false});
        ASSERT_TRUE(t.Compile({c.equation}, c.values));
        EXPECT_EQ(t.session->WrapNotices, c.wraps ? Lines{Notice(1, c.equation)} : Lines{});
    }
}

TEST(WrapNotices, NameEquationsByNumberUnderAnUnchangedListing) {
    TSolveBench t({.single = true, .repeat = true, .exact = false});
    std::string longSum;
    for (int i = 0; i < 30; ++i) longSum += "A+";
    longSum += "A**B**C=D";
    EXPECT_FALSE(t.Compile({"A**B**C=D", "A+B", "A+B=C", longSum}));  // A+B fails and takes no number
    EXPECT_EQ(t.session->PostfixListing.size(), 3u);
    EXPECT_EQ(t.session->PostfixListing[0], " A B C ** ** D =");
    EXPECT_EQ(t.session->WrapNotices, (Lines{Notice(1, "A**B**C=D"), Notice(3, longSum.substr(0, 60) + "...")}));
    // With no values nothing can run, so nothing is noted; a new compile forgets the old notices.
    t.session->DigitCount = 0;
    t.Compile({"A**B**C=D"}, nullptr, "");
    EXPECT_EQ(t.session->WrapNotices, Lines{});
}

}  // namespace
