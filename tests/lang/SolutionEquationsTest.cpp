#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "lang/SolutionEquations.h"

namespace {

using Lines = std::vector<std::string>;

// One solution: the names and their values, in this order.
SolutionValues OneSolution(const std::vector<std::pair<std::string, std::int64_t>>& values) {
    SolutionValues solution;
    for (const auto& [name, value] : values) solution.Set(name, value);
    return solution;
}

TEST(SolutionAsEquations, SingleLetterWords) {
    const SolutionValues solution = OneSolution({{"A", 0}, {"B", 5}, {"C", -3}, {"D", 12}, {"E", 7}});
    struct Case {
        Lines equations;
        const char* text;
    };
    const Case cases[] = {
        {{"AB+E=12"}, "05+7=12"},                       // digits side by side: the leading zero shows
        {{"A+B=C"}, "0+5=(-3)"},                       // a negative value in parentheses
        {{"B-C=8"}, "5-(-3)=8"},
        {{"BD=62"}, "62=62"},                          // 12 is no digit: the number 5*10+12
        {{"CB=0-25"}, "(-25)=0-25"},                   // -3*10+5
        {{"a b=5"}, "05=5"},                           // blanks inside a word, small letters
        {{"A=0", "; a comment", "", "  B MOD 2 = 1  "}, "0=0; 5 MOD 2 = 1"},
        {{"ABS(C)=3", "abs(E-B)<>0"}, "ABS((-3))=3; abs(7-5)<>0"},
        {{"E+0x10=23", "X=1"}, "7+0x10=23; X=1"},      // constants and unknown names stay as typed
        {{"(A)MOD(B)=1"}, "(0)MOD(5)=1"},             // no blanks: MOD is a word of letters without values
        {{}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.equations));
        EXPECT_EQ(SolutionAsEquations(LineList(c.equations), true, solution), c.text);
    }
}

TEST(SolutionAsEquations, WholeNames) {
    // Labels as first written; equations may use any letter case.
    const SolutionValues solution = OneSolution({{"abc", 3}, {"x", -7}, {"A{B", 4}, {"Total", 10}});
    struct Case {
        Lines equations;
        const char* text;
    };
    const Case cases[] = {
        {{"ABC+X=TOTAL-14"}, "3+(-7)=10-14"},
        {{"abc MOD 2=1", "A LE B=4"}, "3 MOD 2=1; 4=4"},   // " LE " joins A and B into one name
        {{"AB=1"}, "AB=1"},                                // no value, no word reading: kept
        {{"Total=10\r"}, "10=10"},                         // control characters at the end trimmed
        {{"abc=3\rx"}, "3=3 x"},                           // a line break shows as a blank (3\rx is one token)
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.equations));
        EXPECT_EQ(SolutionAsEquations(LineList(c.equations), false, solution), c.text);
    }
}

TEST(SolutionValues, FindsAValueByName) {
    const SolutionValues values = OneSolution({{"Ab", INT64_MIN}, {"", 4}, {"c", 1}, {"C", 2}});
    EXPECT_EQ(values.Find("aB"), INT64_MIN);
    EXPECT_EQ(values.Find("c"), 2);  // a name given again: the later value
    EXPECT_EQ(values.Find("d"), std::nullopt);
    EXPECT_EQ(values.Find(""), std::nullopt);  // a cleared label gives no name
}

}  // namespace
