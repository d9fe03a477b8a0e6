#pragma once

#include <string>
#include <vector>

#include "lang/LineList.h"

// The lines "X<>0" that keep every word from starting with a zero: one for
// the first letter of each word of two or more letters in the equation lines,
// in order of first appearance, upper case. A word is a run of letters that
// single-letter variables read as a number, found as the compiler finds it
// (word operators replaced, blanks removed, letter case ignored); comment and
// blank lines hold none. A letter is left out when an equation line already
// reads exactly X<>0 once blanks are removed and case is folded (x <> 0, say);
// other forms such as X>0 or 0<>X do not count. With single-letter variables
// off no name stands for a number and the list is empty.
std::vector<std::string> LeadingZeroLines(const LineList& lines, bool varSingle);
