#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lang/LineList.h"
#include "lang/Tokens.h"

// The values of one solution, found by variable name as the compiler finds
// names: letter case ignored.
class SolutionValues {
public:
    // A variable's value (a name given again takes the later value; an empty
    // name, a label the table has cleared, is left out).
    void Set(std::string_view name, std::int64_t value);
    std::optional<std::int64_t> Find(std::string_view name) const;

private:
    VariableTable names_;
    std::vector<std::int64_t> values_;
};

// Separates the equations of one solution in SolutionAsEquations.
inline constexpr std::string_view kEquationSeparator = "; ";

// One solution as its equations read with the values put in, on one line:
// every equation line as typed (comment and blank lines left out, blanks at
// either end trimmed, a line break inside a line shown as a blank), each
// variable replaced by its value, the lines joined by kEquationSeparator.
// With single-letter variables on, a word stands for its number: the digits
// of its letters side by side when every letter holds 0..9 (so a leading
// zero shows), otherwise the number the compiler computes from them. A
// negative value is put in parentheses, so 5-B reads 5-(-3). SEND+MORE=MONEY
// becomes 9567+1085=10652; a fixed equation such as A=1 becomes 1=1.
std::string SolutionAsEquations(const LineList& lines, bool varSingle, const SolutionValues& values);
