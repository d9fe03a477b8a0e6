/*
 * Follows equation text through its stages: telling equations from other lines, preparing a line,
 * cutting it into tokens and turning a token into an OpObj, with a VariableTable giving each name
 * its position. The tables of cases run under SCOPED_TRACE, so a failure names its input. Where
 * messages are checked, each case gets a fresh Diagnostics, which keeps one case's reports out of
 * the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lang/Diagnostics.h"
#include "lang/Tokens.h"

namespace {

// A semicolon makes a comment only in the first column. Spaces, tabs and carriage returns count as
// blank, but another control character such as \x01 does not.
TEST(LineSelection, BlankAndCommentLinesAreSkipped) {
    struct Case { const char* line; bool equation; };
    const Case cases[] = {
        {"", false}, {" \t\r", false}, {";A=B", false}, {"; comment", false},
        {" ;A=B", true}, {"A=B;", true}, {"\x01" "A", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(IsEquationLine(c.line), c.equation);
    }
}

// With varSingle set, a run of letters becomes a decimal number built from the left: AB turns into
// ((A)*10+B), so A=1 and B=2 give 12. A letter standing alone is only raised to upper case. MOD
// with blanks around it is taken as an operator before runs are expanded, so it never becomes the
// digits M, O and D there.
TEST(PrepareLine, WordOperatorsBlanksAndExpansion) {
    struct Case { const char* line; bool varSingle; const char* prepared; };
    const Case cases[] = {
        {"A MOD B=1", false, "A%B=1"},
        {"a mod b=1", false, "a%b=1"},
        {"(A)MOD(B)=1", false, "(A)MOD(B)=1"},
        {"A MOD MOD B", false, "A%MODB"},  // the blank before the second MOD was used by the first
        {"abs(A-B)=2", false, "|(A-B)=2"},
        {"XABS(A)=1", false, "X|(A)=1"},  // ABS( matches inside a name too
        {"A LE B", false, "A{B"},
        {"A ge B", false, "A}B"},
        {"S E N D\t+ M", false, "SEND\t+M"},
        {"A MOD B=1", true, "A%B=1"},
        {"ABS(A-B)=C", true, "|(A-B)=C"},
        {"SEND+MORE=MONEY", true,
         "((((S)*10+E)*10+N)*10+D)+((((M)*10+O)*10+R)*10+E)=(((((M)*10+O)*10+N)*10+E)*10+Y)"},
        {"abc", true, "(((A)*10+B)*10+C)"},
        {"AB1C", true, "((A)*10+B)1C"},
        {"X=AB", true, "X=((A)*10+B)"},
        {"a+b=c", true, "A+B=C"},
        {"abc=ABC", false, "abc=ABC"},
        {"A1+B2=C", true, "A1+B2=C"},
        {"a1=B", true, "A1=B"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(PrepareLine(c.line, c.varSingle), c.prepared);
        // The compiler reads a line as it stands exactly when preparing it changes nothing.
        EXPECT_EQ(PreparesUnchanged(c.line, c.varSingle), std::string(c.prepared) == c.line);
    }
}

// One text and how it is cut. In "A=B+" the trailing plus is not returned: the empty token comes
// in its place, one message is reported and "+" stays in the text.
struct TokenCase {
    const char* text;
    std::vector<std::string> tokens;
    int missingOperandReports;
    const char* rest;  // what is left when the empty token comes
};

// The longest operator is cut first, from the left: "A<=>B" gives "<=" and then ">", and "A***B"
// gives "**" and then "*". Since "=>" and "=<" are no operators, they fall into two tokens.
const TokenCase kTokenCases[] = {
    {"A+B*C=D", {"A", "+", "B", "*", "C", "=", "D"}, 0, ""},
    {"A**B<>C<=D>=E", {"A", "**", "B", "<>", "C", "<=", "D", ">=", "E"}, 0, ""},
    {"A=>B=<C", {"A", "=", ">", "B", "=", "<", "C"}, 0, ""},
    {"A<=>B", {"A", "<=", ">", "B"}, 0, ""},
    {"A***B", {"A", "**", "*", "B"}, 0, ""},
    {"A=(B)", {"A", "=", "(", "B", ")"}, 0, ""},
    {"A=B+", {"A", "=", "B"}, 1, "+"},
    {"|", {}, 1, "|"},
    {"A1_{x}.;B%2", {"A1_{x}.;B", "%", "2"}, 0, ""},
    {"AB CD", {"AB", " CD"}, 0, ""},  // a blank ends an operand and starts the next one
};

TEST(NextToken, TokenStreams) {
    for (const auto& c : kTokenCases) {
        SCOPED_TRACE(c.text);
        Diagnostics host;
        std::string text = c.text;
        std::vector<std::string> tokens;
        // Each call shortens text by the token it returns. An empty token ends the loop both at
        // the end of the text and at a missing operand; the messages and the rest tell the two
        // apart.
        for (std::string tok = NextToken(text, host); !tok.empty(); tok = NextToken(text, host)) tokens.push_back(tok);
        EXPECT_EQ(tokens, c.tokens);
        EXPECT_EQ(host.Messages(), std::vector<std::string>(c.missingOperandReports, "Missing operand at end"));
        EXPECT_EQ(text, c.rest);

        // The cursor form the compiler uses cuts the same tokens.
        Diagnostics viewHost;
        // Here only the view moves along the case's literal, so the tokens are copied into strings
        // for the comparison.
        std::string_view rest = c.text;
        std::vector<std::string> viewTokens;
        for (std::string_view tok = NextToken(rest, viewHost); !tok.empty(); tok = NextToken(rest, viewHost))
            viewTokens.emplace_back(tok);
        EXPECT_EQ(viewTokens, c.tokens);
        EXPECT_EQ(viewHost.Messages(), host.Messages());
        EXPECT_EQ(rest, c.rest);
    }
}

// A leading digit makes a constant or an invalid one, a leading letter a variable. Hexadecimal
// constants may fill all 64 bits, so sixteen F digits read as -1, while decimal ones end at
// INT64_MAX.
TEST(MakeOpObj, ClassifiesTokens) {
    struct Case { const char* token; std::uint8_t kind; std::uint8_t op; std::int64_t value; const char* message; };
    const Case cases[] = {
        {"A", okVariable, opNone, 0, nullptr},
        {"b", okVariable, opNone, 1, nullptr},
        {"a", okVariable, opNone, 0, nullptr},
        {"A_1", okVariable, opNone, 2, nullptr},
        {"A{B", okVariable, opNone, 3, nullptr},
        {"0", okConstant, opNone, 0, nullptr},
        {"0x1F", okConstant, opNone, 31, nullptr},
        {"0XffffFFFFffffFFFF", okConstant, opNone, -1, nullptr},
        {"0x8000000000000000", okConstant, opNone, INT64_MIN, nullptr},
        {"9223372036854775807", okConstant, opNone, INT64_MAX, nullptr},
        {"9223372036854775808", okError, opNone, 0, "Invalid constant 9223372036854775808"},
        {"0x10000000000000000", okError, opNone, 0, "Invalid constant 0x10000000000000000"},
        {"0x", okError, opNone, 0, "Invalid constant 0x"},
        {"2A", okError, opNone, 0, "Invalid constant 2A"},
        {"_A", okError, opBad, 0, "Unrecognized operator _A"},
        {"{B", okError, opBad, 0, "Unrecognized operator {B"},
        {"+", okOperator, opAdd, 0, nullptr},   {"-", okOperator, opSub, 0, nullptr},
        {"*", okOperator, opMul, 0, nullptr},   {"/", okOperator, opDiv, 0, nullptr},
        {"**", okOperator, opDoubleStar, 0, nullptr}, {"(", okOperator, opLParen, 0, nullptr},
        {")", okOperator, opRParen, 0, nullptr}, {"=", okOperator, opEq, 0, nullptr},
        {">", okOperator, opGt, 0, nullptr},    {"<", okOperator, opLt, 0, nullptr},
        {"<>", okOperator, opNe, 0, nullptr},   {"<=", okOperator, opLe, 0, nullptr},
        {">=", okOperator, opGe, 0, nullptr},   {"%", okOperator, opMod, 0, nullptr},
        {"|", okOperator, opAbs, 0, nullptr},
    };
    // One table serves all rows, so their order matters: A, b, A_1 and A{B take positions 0 to 3,
    // and "a" finds 0 again. Rejected tokens such as _A must add no name, which leaves the count
    // at 4.
    VariableTable variables;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.token);
        Diagnostics host;
        const OpObj obj = MakeOpObj(c.token, variables, host);
        EXPECT_EQ(obj.Kind, c.kind);
        EXPECT_EQ(obj.Op, c.op);
        // For operators and errors the 0 in the value column is not checked.
        if (c.kind == okVariable || c.kind == okConstant) {
            EXPECT_EQ(obj.Value, c.value);
        }
        EXPECT_EQ(host.Messages(), c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
    }
    // Names kept as first written, looked up without regard to case.
    ASSERT_EQ(variables.Count(), 4);
    EXPECT_EQ(variables.Name(1), "b");
    EXPECT_EQ(variables.IndexOf("a{b"), 3);
}

TEST(VariableTable, ManyNamesKeepTheirPlaces) {
    VariableTable variables;
    const int count = 5000;  // the table grows several times on the way
    for (int i = 0; i < count; ++i) EXPECT_EQ(variables.Add("Name" + std::to_string(i)), i);
    for (int i = 0; i < count; ++i) {
        const std::string name = "Name" + std::to_string(i);
        // Adding a known name in another letter case returns its old position, so the count stays
        // at 5000 and the first spelling is kept.
        EXPECT_EQ(variables.Add("nAME" + std::to_string(i)), i);
        EXPECT_EQ(variables.IndexOf(name), i);
        EXPECT_EQ(variables.Name(i), name);
    }
    EXPECT_EQ(variables.Count(), count);
    // The common beginning of all stored names is not itself a name.
    EXPECT_EQ(variables.IndexOf("Name"), -1);
    variables.Clear();
    EXPECT_EQ(variables.Count(), 0);
    EXPECT_EQ(variables.IndexOf("Name1"), -1);
    // Numbering starts again after Clear: Name1 held position 1 and now gets 0.
    EXPECT_EQ(variables.Add("Name1"), 0);
}

}  // namespace
