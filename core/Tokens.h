#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "MessageSink.h"

// Kind of a token or operand slot.
enum TOpKind : std::uint8_t {
    okVariable = 0,
    okConstant = 1,  // also any value computed during evaluation
    okOperator = 2,  // operators and parentheses
    okError = 3,     // a token that failed classification
};

// Operator codes.
enum TOpCode : std::uint8_t {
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
struct TOpObj {
    std::uint8_t Kind = okConstant;
    std::uint8_t Op = opNone;
    std::int64_t Value = 0;  // constant's value, or a variable's 0-based table position
};

// Distinct variable names in order of first appearance. Lookup ignores letter
// case; the name as first written is kept.
class TVariableTable {
public:
    void Clear() {
        names_.clear();
        index_.clear();
    }
    int Count() const { return static_cast<int>(names_.size()); }
    // 0-based position of the name, or -1.
    int IndexOf(std::string_view name) const;
    // Position of the name, appending it when it is new.
    int Add(std::string_view name);
    const std::string& Name(int index) const { return names_[static_cast<std::size_t>(index)]; }

private:
    std::vector<std::string> names_;
    // Positions by name with a..z folded to upper case, so a compile stays
    // linear however many names an equation holds.
    std::unordered_map<std::string, int> index_;
};

// Whether a line of the equations editor is an equation (not blank, not a comment).
bool IsEquationLine(std::string_view line);

// Word operators rewritten, blanks removed, letter runs expanded when varSingle.
std::string PrepareLine(std::string_view line, bool varSingle);
std::string ExpandWords(std::string_view text);

// Cuts the next token off the front of rest, which then views what is left;
// empty at the end. Reports "Missing operand at end" through showError (and
// leaves rest as it was). Moving a view keeps tokenizing a line linear.
std::string_view NextToken(std::string_view& rest, TMessageSink& showError);
// The same on a string that loses the token from its front.
std::string NextToken(std::string& text, TMessageSink& showError);

// Classifies one non-empty token; may append to the variable table; reports
// classification errors through showError and marks the object okError.
TOpObj MakeOpObj(std::string_view token, TVariableTable& variables, TMessageSink& showError);
