#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "run/SolveSession.h"
#include "tests/support/SolveBench.h"
#include "tests/support/TextFixtures.h"

namespace {

using Lines = std::vector<std::string>;

// Every option off unless a case turns one on.
constexpr BenchOptions kOptionsOff{.single = false, .repeat = false, .exact = false};

TEST(CompileEquations, WorkedExamplesOfPostfixLists) {
    struct Case { const char* equation; bool varSingle; const char* listing; };
    const Case cases[] = {
        {"A+B*C=D", false, " A B C * + D ="},
        {"A-B-C=D", false, " A B - C - D ="},
        {"(A+B)*C=D", false, " A B + C * D ="},
        {"A/B*C=D", false, " A B / C * D ="},
        {"A ** B ** C = D", false, " A B C ** ** D ="},
        {"|(A-B)=C", false, " A B - | C ="},
        {"|A+B=C", false, " A | B + C ="},
        {"A%B=1", false, " A B % 1 ="},
        {"X=AB", true, " X A 10 * B + ="},
        {"A MOD B = 1", false, " A B % 1 ="},
        {"ABS(A-B)=X", false, " A B - | X ="},
        {"X=(ABS(A-B))", false, " X A B - | ="},
        {"A(B)=C", false, " A B C ="},
        {"A**B*C<>D", false, " A B ** C * D <>"},
        {"A+B>=C*D", false, " A B + C D * >="},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.equation);
        SolveBench t({.single = c.varSingle, .repeat = false, .exact = false});
        EXPECT_TRUE(t.Compile({c.equation}));
        EXPECT_EQ(t.session->PostfixListing, Lines{c.listing});
        EXPECT_EQ(t.host.Messages(), Lines{});
    }
}

struct CompileCase {
    const char* name;
    Lines lines;
    bool result;
    Lines messages;
    Lines listing;  // empty when nothing was listed
    bool listed = true;
};

const std::string kNoRelation = "Equation must contain one = or < or > sign\r";
const std::string kMissing = "Missing operand at end";
const std::string kErrorIn = "Error reported in equation ";
const std::string kRelationInside = "A relation cannot stand inside parentheses";
const std::string kCloseFirst = "A \")\" stands before its \"(\"";

const CompileCase kCompileCases[] = {
    {"no equation lines", {"", "   ", ";A=B", "\t"}, true, {}, {}},
    {"failed check takes no number", {"A+B=C", "A + B", "A-B=1"}, false, {kNoRelation + "A+B"},
     {" A B + C =", " A B - 1 ="}},
    {"two relations", {"A=B=C"}, false, {kNoRelation + "A=B=C"}, {}},
    {"no relation after blank-led comment", {" ;A"}, false, {kNoRelation + ";A"}, {}},
    {"unbalanced", {"(A+B=C", "A=B"}, false, {"Unbalanced parentheses in  equation\r(A+B=C"}, {" A B ="}},
    {"trailing operator", {"A=B+", "C=D"}, false, {kMissing, kMissing, kMissing}, {" A B =", " C D ="}},
    {"adjacent = -", {"A=B", "A = -3", "C=D"}, false,
     {"Two adjacent operators found, \"=\" and \"-\"", kErrorIn + "A = -3"}, {}, false},
    {"adjacent * -", {"A*-B=C"}, false, {"Two adjacent operators found, \"*\" and \"-\"", kErrorIn + "A*-B=C"}, {},
     false},
    {"abs after =", {"X=ABS(A-B)"}, false, {"Two adjacent operators found, \"=\" and \"|\"", kErrorIn + "X=ABS(A-B)"},
     {}, false},
    {"<=>", {"A<=>B"}, false, {"Two adjacent operators found, \"<=\" and \">\"", kErrorIn + "A<=>B"}, {}, false},
    {"invalid constant", {"2A=B"}, false, {"Invalid constant 2A", kErrorIn + "2A=B"}, {}, false},
    {"unrecognized operator", {"A LE B=C", "_A=B"}, false,
     {"Unrecognized operator _A", kErrorIn + "_A=B"}, {}, false},
    {"relation inside parentheses", {"(A=B)"}, false, {kRelationInside, kErrorIn + "(A=B)"}, {}, false},
    {"relation inside, after an operand", {"A+(B=C)"}, false, {kRelationInside, kErrorIn + "A+(B=C)"}, {}, false},
    {"relation inside, minus before )", {"(A=B-)"}, false, {kRelationInside, kErrorIn + "(A=B-)"}, {}, false},
    {"close before open", {")A=B(C"}, false, {kCloseFirst, kErrorIn + ")A=B(C"}, {}, false},
    {"close before open, relation after", {")A+B(=C"}, false, {kCloseFirst, kErrorIn + ")A+B(=C"}, {}, false},
    {"close before open, relation before", {"A=B)+(C"}, false, {kCloseFirst, kErrorIn + "A=B)+(C"}, {}, false},
    {"leading minus", {"-A+B=1"}, false, {"Missing operand for operator \"-\"", kErrorIn + "-A+B=1"}, {}, false},
    {"minus after (", {"(-A)+B=1"}, false, {"Missing operand for operator \"-\"", kErrorIn + "(-A)+B=1"}, {}, false},
    {"minus before )", {"(A-)+B=1"}, false, {"Missing operand for operator \"-\"", kErrorIn + "(A-)+B=1"}, {}, false},
    {"relation first", {"=A"}, false, {"Missing operand for operator \"=\"", kErrorIn + "=A"}, {}, false},
    {"50 operands pending", {"A=" + Repeat("B**", 48) + "B"}, true, {},
     {" A" + Repeat(" B", 49) + Repeat(" **", 48) + " ="}},
    {"51 operands pending", {"A=" + Repeat("B**", 49) + "B"}, false,
     {"More than 50 operands pending at once", kErrorIn + "A=" + Repeat("B**", 49) + "B"}, {}, false},
};

TEST(CompileEquations, ResultsMessagesAndListings) {
    for (const auto& c : kCompileCases) {
        SCOPED_TRACE(c.name);
        SolveBench t(kOptionsOff);
        t.session->LastError = "left from before";
        EXPECT_EQ(t.Compile(c.lines), c.result);
        EXPECT_EQ(t.host.Messages(), c.messages);
        EXPECT_EQ(t.session->PostfixListing, c.listing);
        EXPECT_EQ(t.host.CountOf("PostfixListingChanged"), c.listed ? 1 : 0);
        if (c.listed) {
            EXPECT_EQ(t.session->EquationSet.EquationCount, static_cast<int>(c.listing.size()));
        }
        EXPECT_EQ(t.host.CountOf("SolutionTableChanged"), c.result ? 1 : 0);
    }
}

TEST(CompileEquations, SendMoreMoneyTablesAndLabels) {
    SolveBench t({.single = true, .repeat = false, .exact = false});
    t.session->SolutionGrid.SetSize(3, 4);
    t.session->SolutionGrid.FixedCols = 1;
    t.session->SolutionGrid.SetCell(0, 0, "kept");
    ASSERT_TRUE(t.Compile({"SEND+MORE=MONEY"}));
    const Lines names = {"S", "E", "N", "D", "M", "O", "R", "Y"};
    ASSERT_EQ(t.session->VariableTable.Count(), 8);
    const StringGrid& grid = t.session->SolutionGrid;
    EXPECT_EQ(grid.ColCount(), 1);
    EXPECT_EQ(grid.RowCount(), 9);
    EXPECT_EQ(grid.FixedCols, 0);
    EXPECT_EQ(grid.Cell(0, 0), "kept");
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(t.session->VariableTable.Name(i), names[static_cast<std::size_t>(i)]);
        EXPECT_EQ(grid.Cell(0, i + 1), names[static_cast<std::size_t>(i)] + "=");
    }
    EXPECT_EQ(t.host.NamesExcept(), (Lines{"PostfixListingChanged", "SolutionTableChanged", "SetSaveCsvEnabled"}));
    EXPECT_EQ(t.host.Calls.back().Number, 0);
}

TEST(CompileEquations, VariablesAgainstDigits) {
    struct Case {
        const char* name;
        Lines lines;
        const char* digits;  // parsed first, or nullptr for DigitCount 0
        const char* digitsText;
        bool repeat;
        bool result;
        Lines messages;
    };
    const std::string kDigits0 = "Number of variables (2) exceeds the number of available digits (0)";
    std::string many;
    for (int i = 1; i <= 51; ++i) many += (i > 1 ? "+V" : "V") + std::to_string(i);
    many += "=0";
    // Each name is looked up once, however many the table holds already.
    std::string crowd = "v1";
    for (int i = 2; i <= 50'000; ++i) crowd += "+V" + std::to_string(i) + "+v" + std::to_string(i - 1);
    crowd += "=0";
    const Case cases[] = {
        {"five over three", {"A+B+C=D+E"}, "1-3", "", false, false,
         {"Number of variables (5) exceeds the number of available digits (3)"}},
        {"five over three, repeats", {"A+B+C=D+E"}, "1-3", "", true, true, {}},
        {"blank values field", {"A=B"}, nullptr, "   ", false, false, {"Fill valid digits first", kDigits0}},
        {"blank values field, repeats", {"A=B"}, nullptr, "   ", true, true, {"Fill valid digits first"}},
        {"values read by the compile", {"A=B"}, nullptr, "4,5", false, true, {}},
        {"no variables, no values", {"1=1"}, nullptr, "", false, true, {"Fill valid digits first"}},
        {"digit warnings do not fail", {"A=B"}, "1,x,2", "", false, true, {}},
        {"51 variables", {many}, "0-49", "", false, false,
         {"Number of variables (51) exceeds the number of available digits (50)"}},
        {"51 variables, repeats", {many}, "0-49", "", true, false, {"Number of variables (51) exceeds the maximum of 50"}},
        {"50,000 variables", {crowd}, "0-9", "", false, false,
         {"Number of variables (50000) exceeds the number of available digits (10)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SolveBench t({.single = false, .repeat = c.repeat, .exact = false});
        EXPECT_EQ(t.Compile(c.lines, c.digits, c.digitsText), c.result);
        EXPECT_EQ(t.host.Messages(), c.messages);
        EXPECT_EQ(t.host.CountOf("PostfixListingChanged"), 1);  // listed even when the count fails
    }
}

TEST(CompileEquations, TokenErrorKeepsEarlierListingAndTable) {
    SolveBench t(kOptionsOff);
    ASSERT_TRUE(t.Compile({"A=B", "C<D"}));
    EXPECT_FALSE(t.Compile({"X=Y", "2A=B", "C=D"}));
    EXPECT_EQ(t.session->PostfixListing, (Lines{" A B =", " C D <"}));
    EXPECT_EQ(t.session->SolutionGrid.RowCount(), 5);
    EXPECT_EQ(t.session->SolutionGrid.Cell(0, 4), "D=");
    EXPECT_EQ(t.host.CountOf("PostfixListingChanged"), 0);
    EXPECT_EQ(t.host.CountOf("SolutionTableChanged"), 0);
    // The lines before the error were compiled afresh.
    EXPECT_EQ(t.session->VariableTable.Name(0), "X");
}

TEST(CompileEquations, NamesKeepFirstSpellingAndRecompileStartsAfresh) {
    SolveBench t(kOptionsOff);
    ASSERT_TRUE(t.Compile({"abc=ABC+Abc"}));
    EXPECT_EQ(t.session->VariableTable.Count(), 1);
    EXPECT_EQ(t.session->VariableTable.Name(0), "abc");
    EXPECT_EQ(t.session->PostfixListing, Lines{" abc ABC Abc + ="});
    ASSERT_TRUE(t.Compile({}));
    EXPECT_EQ(t.session->EquationSet.EquationCount, 0);
    EXPECT_EQ(t.session->VariableTable.Count(), 0);
    EXPECT_EQ(t.session->PostfixListing, Lines{});
    EXPECT_EQ(t.session->SolutionGrid.RowCount(), 1);
}

// Each of the three passes over a line walks it once: a line of a million
// characters compiles at once (bench/ shows the speed).
TEST(CompileEquations, MillionCharacterLine) {
    SolveBench t(kOptionsOff);
    const std::string line = "A=" + Repeat("1+", 499'999) + "1";
    ASSERT_EQ(line.size(), 1'000'001u);
    ASSERT_TRUE(t.Compile({line}));
    const PostfixList& list = t.session->EquationSet.Lists[1];
    EXPECT_EQ(list.Size(), 1u + 500'000u + 499'999u + 1u);
    EXPECT_TRUE(t.session->PostfixListing.front().ends_with(" 1 + ="));
    EXPECT_EQ(t.host.Messages(), Lines{});
}

TEST(CompileEquations, FiftyEquationsAtMost) {
    SolveBench t(kOptionsOff);
    Lines lines(50, "A=1");
    lines.insert(lines.begin() + 10, "A+1");  // fails its check: takes no slot
    EXPECT_FALSE(t.Compile(lines));  // the failed check still fails the compile
    EXPECT_EQ(t.session->EquationSet.EquationCount, 50);
    lines.push_back("B=2");
    t.host.ClearCalls();
    EXPECT_FALSE(t.Compile(lines));
    EXPECT_EQ(t.host.Messages(),
              (Lines{kNoRelation + "A+1", "No more than 50 equations can be defined", kErrorIn + "B=2"}));
    EXPECT_EQ(t.session->EquationSet.EquationCount, 50);
}

}  // namespace
