#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "lang/Diagnostics.h"

// Kind of a token or operand slot.
enum OpKind : std::uint8_t {
    okVariable = 0,
    okConstant = 1,  // also any value computed during evaluation
    okOperator = 2,  // operators and parentheses
    okError = 3,     // a token that failed classification
};

// Operator codes.
enum OpCode : std::uint8_t {
    opAdd = 0,
    opSub = 1,
    opMul = 2,
    opDiv = 3,
    opDoubleStar = 4,
    opLParen = 5,
    opRParen = 6,
    opEq = 7,
    opBad = 8,
    opGt = 9,
    opLt = 10,
    opNe = 11,
    opLe = 12,
    opGe = 13,
    opMod = 14,
    opAbs = 15,
    opNone = 16,
};

// One token of a compiled equation, or one slot of the operand stack.
struct OpObj {
    std::uint8_t Kind = okConstant;
    std::uint8_t Op = opNone;
    std::int64_t Value = 0;  // constant's value, or a variable's 0-based table position
};

// Distinct variable names in order of first appearance. Lookup ignores letter
// case (a..z only); the name as first written is kept. The names lie in one
// buffer and are found through an open-addressing hash of their positions, so
// an equation of a million names costs little more than their text, and a
// compile stays linear however many names it holds.
class VariableTable {
public:
    void Clear();
    int Count() const { return static_cast<int>(starts_.size()); }
    // 0-based position of the name, or -1.
    int IndexOf(std::string_view name) const;
    // Position of the name, appending it when it is new.
    int Add(std::string_view name);
    std::string_view Name(int index) const;

private:
    // The slot that holds the name, or the empty slot where it would go.
    std::size_t SlotOf(std::string_view name) const;
    void Grow();

    std::string names_;
    std::vector<std::size_t> starts_;   // where each name begins in names_
    std::vector<std::uint32_t> slots_;  // a name's position + 1; 0 is empty
};

// Whether a line of the equations editor is an equation (not blank, not a comment).
bool IsEquationLine(std::string_view line);

// Word operators rewritten, blanks removed, letter runs expanded when varSingle.
std::string PrepareLine(std::string_view line, bool varSingle);
// Whether PrepareLine would return the line as it is (no blank, no "ABS(",
// and with varSingle no small letter and no two letters in a row), so the
// compiler can read the line itself instead of a copy.
bool PreparesUnchanged(std::string_view line, bool varSingle);
std::string ExpandWords(std::string_view text);

// Cuts the next token off the front of rest, which then views what is left;
// empty at the end. Reports "Missing operand at end" to diagnostics (and
// leaves rest as it was). Moving a view keeps tokenizing a line linear.
std::string_view NextToken(std::string_view& rest, Diagnostics& diagnostics);
// The same on a string that loses the token from its front.
std::string NextToken(std::string& text, Diagnostics& diagnostics);

// The text of an operator code ("**" for opDoubleStar); empty for opBad and opNone.
std::string_view OperatorText(std::uint8_t op);

// Whether an operator code is one of the six relations.
inline bool IsRelationOperator(std::uint8_t op) {
    return op == opEq || op == opNe || op == opLt || op == opGt || op == opLe || op == opGe;
}

// Classifies one non-empty token; may append to the variable table; reports
// classification errors to diagnostics and marks the object okError.
OpObj MakeOpObj(std::string_view token, VariableTable& variables, Diagnostics& diagnostics);
