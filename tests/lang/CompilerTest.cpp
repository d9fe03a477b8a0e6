/*
 * Checks the compile of equation lines into postfix lists: the order of operands and operators,
 * the messages, the variable names, and the limits on operands, variables and equations. Tests go
 * through one helper that parses the values first and hands them to the compile with the options.
 * The outcome tells how far a compile got: a refused one still carries its listing, an aborted one
 * ended at a bad equation, and a stopped one was cut off by its caller.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lang/Compiler.h"
#include "tests/support/TextFixtures.h"

namespace {

using Lines = std::vector<std::string>;

// Every option off unless a case turns one on.
CompileOptions Options(bool singleLetters, bool repeats = false) {
    CompileOptions options;
    options.SingleLetterVariables = singleLetters;
    options.RepeatsAllowed = repeats;
    return options;
}
const CompileOptions kOptionsOff = Options(false);

// Reads digits (unless null: the compile then reads digitsText after the
// equations) and compiles the lines.
Compilation CompileLines(const Lines& lines, const CompileOptions& options = kOptionsOff, const char* digits = "0-9",
                         const char* digitsText = "") {
    CandidateValues values;
    // Messages from this parse are dropped, so a bad entry such as the x in "1,x,2" does not show
    // among the compile's own messages. With null digits the count is still 0 when the compile
    // starts, which is what makes it read digitsText.
    Diagnostics ignored;
    if (digits != nullptr) ParseValues(digits, values, ignored);
    return Compile(lines, options, digitsText, values);
}

// Refused, aborted and stopped compiles all give false here; a test that must tell them apart
// looks at the outcome itself.
bool Compiled(const Compilation& c) { return c.Outcome == CompileOutcome::Compiled; }

// In a listing each operator follows its operands and the relation comes last. A+B*C=D multiplies
// first, giving A B C * + D =. Equal operators group from the left, except **, which groups from
// the right: A ** B ** C applies the second ** before the first. The sign | takes only the operand
// or parenthesis after it, so |A+B leaves B outside. With single letters, AB is a number written
// in digits: A 10 * B +, which is 12 for A = 1 and B = 2.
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
        const Compilation t = CompileLines({c.equation}, Options(c.varSingle));
        EXPECT_TRUE(Compiled(t));
        EXPECT_EQ(t.Equations.Listing, Lines{c.listing});
        EXPECT_EQ(t.Messages.Messages(), Lines{});
    }
}

// One compile with every option off. The listing has one line per equation kept, in order, so
// lines that fail a check are missing from it.
struct CompileCase {
    const char* name;
    Lines lines;
    bool result;
    Lines messages;
    Lines listing;  // empty when nothing was listed
    // Tells a refused compile that kept no equation from an aborted one: "two relations" has an
    // empty listing but still counts as listed.
    bool listed = true;
};

// The equation quoted after this message has lost its blanks ("A + B" becomes "A+B"), while the
// one after kErrorIn stands as it was typed ("A = -3").
const std::string kNoRelation = "Equation must contain one = or < or > sign\r";
const std::string kMissing = "Missing operand at end";
const std::string kErrorIn = "Error reported in equation ";
const std::string kRelationInside = "A relation cannot stand inside parentheses";
const std::string kCloseFirst = "A \")\" stands before its \"(\"";

// A line is a comment only when the semicolon is its first character; with a blank before it, "
// ;A" is compiled and fails. A failed check lets later lines go on, but a token error ends
// everything, so the good A=B before "A = -3" is not listed either. The last two cases sit on
// either side of the operand limit: ** groups from the right, so no operand can be combined before
// the line ends. A with 49 times B makes 50 pending, and one more B aborts.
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

// A compile that fails its checks still lists what it compiled (Refused);
// one that ends at once lists nothing (Aborted).
TEST(CompileEquations, ResultsMessagesAndListings) {
    for (const auto& c : kCompileCases) {
        SCOPED_TRACE(c.name);
        const Compilation t = CompileLines(c.lines);
        EXPECT_EQ(Compiled(t), c.result);
        // Checked for each case, so a refusal cannot turn into an abort, or the reverse,
        // unnoticed.
        EXPECT_EQ(t.Outcome == CompileOutcome::Aborted, !c.listed);
        EXPECT_EQ(t.Messages.Messages(), c.messages);
        if (c.listed) {
            EXPECT_EQ(t.Equations.Listing, c.listing);
            // The count must agree with the listing, which shows that a failed line took no
            // number.
            EXPECT_EQ(t.Equations.Equations.EquationCount, static_cast<int>(c.listing.size()));
        }
    }
}

TEST(CompileEquations, SendMoreMoneyVariables) {
    const Compilation t = CompileLines({"SEND+MORE=MONEY"}, Options(true));
    ASSERT_TRUE(Compiled(t));
    // Names stand in order of first appearance: SEND gives four, MORE adds M, O and R, and MONEY
    // adds only Y.
    const Lines names = {"S", "E", "N", "D", "M", "O", "R", "Y"};
    // Must hold before the loop, which asks for eight names by index.
    ASSERT_EQ(t.Equations.Variables.Count(), 8);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(t.Equations.Variables.Name(i), names[static_cast<std::size_t>(i)]);
    EXPECT_EQ(t.Equations.Lines, Lines{"SEND+MORE=MONEY"});
    EXPECT_EQ(t.Values.Count, 10);
}

// Without repeats there must be at least as many values as variables; with repeats only the
// maximum of 50 variables counts. The message about missing values does not fail a compile by
// itself: A=B with a blank field is refused because 2 exceeds 0, but passes with repeats, and 1=1
// passes because it needs no value.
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
    // Builds V1+V2 and so on up to V51, one variable more than the maximum.
    for (int i = 1; i <= 51; ++i) many += (i > 1 ? "+V" : "V") + std::to_string(i);
    many += "=0";
    // Each name is looked up once, however many the table holds already.
    std::string crowd = "v1";
    // Each step adds a new name and repeats the one before it in lower case. Names match without
    // regard to case, so the 99,999 operands make 50,000 variables; if case counted there would be
    // 99,998.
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
        const Compilation t =
            CompileLines(c.lines, Options(false, c.repeat), c.digits, c.digitsText);
        EXPECT_EQ(Compiled(t), c.result);
        EXPECT_EQ(t.Messages.Messages(), c.messages);
        EXPECT_EQ(t.Outcome == CompileOutcome::Aborted, false);  // listed even when the count fails
    }
}

// An equation that cannot be compiled ends the compile where it stands: the
// values are not read, and the caller keeps what it showed before.
TEST(CompileEquations, TokenErrorEndsTheCompile) {
    // X=Y is good and 2A=B ends the compile. The digits are null, so reading the values text "x"
    // is left to the compile, which must not get that far.
    const Compilation t = CompileLines({"X=Y", "2A=B", "C=D"}, kOptionsOff, nullptr, "x");
    EXPECT_EQ(t.Outcome, CompileOutcome::Aborted);
    EXPECT_EQ(t.Messages.Messages(), (Lines{"Invalid constant 2A", "Error reported in equation 2A=B"}));
    EXPECT_EQ(t.Values.Count, 0);
}

// Three spellings make one variable, named as first written, while the listing keeps each spelling
// where it stood. An empty list of lines is no error: it compiles to no equations and no
// variables.
TEST(CompileEquations, NamesKeepFirstSpelling) {
    const Compilation t = CompileLines({"abc=ABC+Abc"});
    ASSERT_TRUE(Compiled(t));
    EXPECT_EQ(t.Equations.Variables.Count(), 1);
    EXPECT_EQ(t.Equations.Variables.Name(0), "abc");
    EXPECT_EQ(t.Equations.Listing, Lines{" abc ABC Abc + ="});
    const Compilation none = CompileLines({});
    ASSERT_TRUE(Compiled(none));
    EXPECT_EQ(none.Equations.Equations.EquationCount, 0);
    EXPECT_EQ(none.Equations.Variables.Count(), 0);
    EXPECT_EQ(none.Equations.Listing, Lines{});
}

// Each of the three passes over a line walks it once: a line of a million
// characters compiles at once (bench/ shows the speed).
TEST(CompileEquations, MillionCharacterLine) {
    // The length is 2 for "A=", 999,998 for the repeated pairs and 1 for the last digit.
    const std::string line = "A=" + Repeat("1+", 499'999) + "1";
    ASSERT_EQ(line.size(), 1'000'001u);
    const Compilation t = CompileLines({line});
    ASSERT_TRUE(Compiled(t));
    // Equations are numbered from 1, so the only one is in slot 1, although names and listing
    // lines count from 0.
    const PostfixList& list = t.Equations.Equations.Lists[1];
    // The variable A, the 500,000 ones, the 499,999 plus signs and the relation.
    EXPECT_EQ(list.Size(), 1u + 500'000u + 499'999u + 1u);
    EXPECT_TRUE(t.Equations.Listing.front().ends_with(" 1 + ="));
    EXPECT_EQ(t.Messages.Messages(), Lines{});
}

// A stop asked for during a long equation's compile ends it within a few
// thousand tokens: nothing is listed and no message of the cut line shows.
TEST(CompileEquations, AStopEndsTheCompileOfALongLine) {
    CompileOptions options = kOptionsOff;
    int looks = 0;
    // Answers no on the first look and yes from the second on. It holds a reference to the
    // counter, which must therefore outlive each compile that uses these options.
    options.StopRequested = [&looks] { return ++looks >= 2; };
    const Compilation t = CompileLines({"A=B", "A=" + Repeat("1+", 499'999) + "1"}, options);
    EXPECT_EQ(t.Outcome, CompileOutcome::Stopped);
    // Exactly two looks show that the compile did not ask again once it was told to stop.
    EXPECT_EQ(looks, 2);
    EXPECT_EQ(t.Messages.Messages(), Lines{});
    // A callback that keeps answering no must leave the result as it would be without one.
    options.StopRequested = [] { return false; };
    EXPECT_TRUE(Compiled(CompileLines({"A=" + Repeat("1+", 499'999) + "1"}, options)));
}

TEST(CompileEquations, FiftyEquationsAtMost) {
    // Fifty good equations and one bad one make 51 lines. If the bad line took a slot, the last
    // good one would go over the limit and the count below would not tell the whole story; the
    // second compile therefore compares the messages too.
    Lines lines(50, "A=1");
    lines.insert(lines.begin() + 10, "A+1");  // fails its check: takes no slot
    const Compilation fifty = CompileLines(lines);
    EXPECT_FALSE(Compiled(fifty));  // the failed check still fails the compile
    EXPECT_EQ(fifty.Equations.Equations.EquationCount, 50);
    // The 51st good equation: it is reported and not stored, so the count stays at 50.
    lines.push_back("B=2");
    const Compilation more = CompileLines(lines);
    EXPECT_FALSE(Compiled(more));
    EXPECT_EQ(more.Messages.Messages(),
              (Lines{kNoRelation + "A+1", "No more than 50 equations can be defined", kErrorIn + "B=2"}));
    EXPECT_EQ(more.Equations.Equations.EquationCount, 50);
}

}  // namespace
