#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "lang/EquationCheck.h"
#include "lang/LineList.h"

namespace {

struct FaultRow {
    int line;
    std::string message;
    bool operator==(const FaultRow&) const = default;
    friend void PrintTo(const FaultRow& row, std::ostream* out) { *out << row.line << ": " << row.message; }
};

std::vector<FaultRow> Faults(const std::vector<std::string>& lines, bool single = true) {
    std::vector<FaultRow> rows;
    for (const LineFault& fault : CheckEquationLines(LineList(lines), single)) rows.push_back({fault.Line, fault.Message});
    return rows;
}

// Each line is checked on its own by the compiler's rules: comment and blank
// lines pass, and a line's fault is the compiler's first message for it.
TEST(EquationCheck, EachLineByTheCompilersRules) {
    const std::vector<std::string> lines = {
        "; a comment (A+",
        "",
        "   \t",
        "SEND+MORE=MONEY",
        "A+B",
        "A=-3",
        "X=ABS(A-B)",
        "ABS(A-B)=X",
        "A+B=C+",
        "(A=B)",
        "A+(B=C",
        " ;A=1",
        "A MOD B=1",
        "A=1x",
    };
    EXPECT_EQ(Faults(lines), (std::vector<FaultRow>{
                                        {4, "Equation must contain one = or < or > sign\rA+B"},
                                        {5, "Two adjacent operators found, \"=\" and \"-\""},
                                        {6, "Two adjacent operators found, \"=\" and \"|\""},
                                        {8, "Missing operand at end"},
                                        {9, "A relation cannot stand inside parentheses"},
                                        {10, "Unbalanced parentheses in  equation\rA+(B=C"},
                                        {11, "Unrecognized operator ;A"},
                                        {13, "Invalid constant 1X"},
                                    }));
}

// The options that change how a line reads are the caller's; a line's
// variables are not weighed against any values; past 50 equations each line
// fails as the compile would.
TEST(EquationCheck, OptionsAndLimits) {
    EXPECT_EQ(Faults({"ab+c=d"}, true), std::vector<FaultRow>{});
    EXPECT_EQ(Faults({"A+B+C+D+E+F+G+H+I+J+K=1"}), std::vector<FaultRow>{});
    std::string sum = "V1";
    for (int v = 2; v <= 51; ++v) sum += "+V" + std::to_string(v);
    EXPECT_EQ(Faults({sum + "=0"}, false),
              (std::vector<FaultRow>{{0, "Number of variables (51) exceeds the maximum of 50"}}));
    std::vector<std::string> many(52, "A<B");
    many.insert(many.begin() + 10, "; comments do not count");
    EXPECT_EQ(Faults(many), (std::vector<FaultRow>{{51, "No more than 50 equations can be defined"},
                                                           {52, "No more than 50 equations can be defined"}}));
    EXPECT_EQ(Faults({"A<B"}), std::vector<FaultRow>{});  // one check leaves nothing for the next
}

}  // namespace
