#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lang/LeadingZeros.h"
#include "lang/SolutionEquations.h"
#include "tests/support/SolveBench.h"

namespace {

using Lines = std::vector<std::string>;

TEST(LeadingZeroLines, FirstLetterOfEveryWordWithoutItsLine) {
    struct Case {
        Lines equations;
        Lines added;
    };
    const Case cases[] = {
        {{"SEND+MORE=MONEY"}, {"S<>0", "M<>0"}},
        {{"ab+cd=ef"}, {"A<>0", "C<>0", "E<>0"}},           // upper case, as the compiler folds it
        {{"AB=12", "AC=13", "BA=21"}, {"A<>0", "B<>0"}},   // each letter once, in order of appearance
        {{"S E N D=1234"}, {"S<>0"}},                      // blanks vanish: one word
        {{"A+B=C", "X<>0"}, {}},                           // single letters are no words
        {{"A MOD B=1", "ABS(A-B)=3"}, {}},                 // word operators are no words
        {{"(A)MOD(B)=1"}, {"M<>0"}},                       // without blanks MOD is the number M O D
        {{"AB1C=0"}, {"A<>0"}},                            // the run AB is expanded, C stands alone
        // Lines that already forbid the zero: exactly X<>0, blanks and case aside.
        {{"SEND+MORE=MONEY", "S<>0"}, {"M<>0"}},
        {{"SEND+MORE=MONEY", " m <> 0", "s<>0"}, {}},      // a blank first: an equation, not a comment
        {{"SEND+MORE=MONEY", ";S<>0", "M>0", "0<>S"}, {"S<>0", "M<>0"}},
        {{"; AB=CD", "", "A=1"}, {}},                      // comments and blank lines hold no words
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.equations));
        EXPECT_EQ(LeadingZeroLines(LineList(c.equations), true), c.added);
    }
    EXPECT_TRUE(LeadingZeroLines(LineList({"SEND+MORE=MONEY"}), false).empty());  // names are no numbers
}

// The lines change the answer as the example says: 25 solutions with
// leading zeros, one without, whichever engine solves.
TEST(LeadingZeroLines, SendMoreMoneyHasOneSolutionWithoutLeadingZeros) {
    for (Engine engine : {Engine::Exhaustive, Engine::Incremental}) {
        SolveBench plain;
        plain.Solve(engine, "0-9", {"SEND+MORE=MONEY"});
        EXPECT_EQ(plain.result.Table.Solutions(), 25);

        Lines lines = {"SEND+MORE=MONEY"};
        for (const std::string& line : LeadingZeroLines(LineList(lines), true)) lines.push_back(line);
        SolveBench forbidden;
        forbidden.Solve(engine, "0-9", lines);
        ASSERT_EQ(forbidden.result.Table.Solutions(), 1);
        EXPECT_EQ(SolutionAsEquations(LineList(lines), true, forbidden.result.Table.ValuesByName(0)),
                  "9567+1085=10652; 9<>0; 1<>0");
    }
}

}  // namespace
