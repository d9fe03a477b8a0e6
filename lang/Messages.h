#pragma once

#include <string_view>

// Every fixed English text the core shows, in one place. Spelling, spacing
// and punctuation are the program's own: do not tidy them.

// ---- Candidate values
inline constexpr std::string_view kMsgFillDigits = "Fill valid digits first";
inline constexpr std::string_view kMsgInvalidDigit = "Invalid digit ";
inline constexpr std::string_view kMsgInvalidRange = "Invalid range specified ";
// Followed by the limit and kMsgTooManyDigitsTail: "No more than 50 trial digits can be defined".
inline constexpr std::string_view kMsgTooManyDigitsHead = "No more than ";
inline constexpr std::string_view kMsgTooManyDigitsTail = " trial digits can be defined";

// ---- Tokens
inline constexpr std::string_view kMsgMissingOperand = "Missing operand at end";
inline constexpr std::string_view kMsgInvalidConstant = "Invalid constant ";
inline constexpr std::string_view kMsgUnrecognizedOperator = "Unrecognized operator ";

// ---- Compiler
inline constexpr std::string_view kMsgUnbalancedParens = "Unbalanced parentheses in  equation";
inline constexpr std::string_view kMsgOneRelation = "Equation must contain one = or < or > sign";
inline constexpr std::string_view kMsgAdjacentOperators = "Two adjacent operators found, ";
inline constexpr std::string_view kMsgAdjacentAnd = " and ";
inline constexpr std::string_view kMsgErrorInEquation = "Error reported in equation ";
inline constexpr std::string_view kMsgVariableCountHead = "Number of variables (";
inline constexpr std::string_view kMsgVariableCountMiddle = ") exceeds the number of available digits (";
inline constexpr std::string_view kMsgVariableCountTail = ")";

// Our own texts for the limits of the compiled tables and for equations
// evaluation could not run safely; worded like the texts above.
inline constexpr std::string_view kMsgCloseBeforeOpen = "A \")\" stands before its \"(\"";
inline constexpr std::string_view kMsgRelationInParens = "A relation cannot stand inside parentheses";
// Followed by the operator in double quotes.
inline constexpr std::string_view kMsgMissingOperandFor = "Missing operand for operator ";
inline constexpr std::string_view kMsgTooDeep = "More than 50 operands pending at once";
inline constexpr std::string_view kMsgTooManyEquations = "No more than 50 equations can be defined";
inline constexpr std::string_view kMsgVariableLimitTail = ") exceeds the maximum of 50";

// ---- Run control and the engines
// A selection set whose count cannot be represented.
inline constexpr std::string_view kMsgSelectionLimit = "Values for N, R, and selected type exceed max values";
inline constexpr std::string_view kMsgSolutionLimit = "Max of 100 solutons found";
// " 1st solution found in " + seconds ("%.2f") + kMsgSecondsTail.
inline constexpr std::string_view kMsgFirstSolutionHead = " 1st solution found in ";
inline constexpr std::string_view kMsgSecondsTail = " seconds";
// count + kMsgSolutionsFound + CR + kMsgRunTimeWas + seconds ("%6.2f") + kMsgSecondsTail.
inline constexpr std::string_view kMsgSolutionsFound = " solutions found";
inline constexpr std::string_view kMsgRunTimeWas = " Run time was ";
// Selections not yet tried ("%.0n") + kMsgRemainingTail.
inline constexpr std::string_view kMsgRemainingTail = " possible solutions remaining";
inline constexpr std::string_view kMsgNoneRemaining = "0 possible solutions remaining";
// kMsgTryingSolution + passes + CR + kMsgCurrentEquation + level.
inline constexpr std::string_view kMsgTryingSolution = "Trying solution ";
inline constexpr std::string_view kMsgCurrentEquation = " Current equation ";
// Our own: the summary's last line after a run that a stop request cut short.
inline constexpr std::string_view kMsgRunStopped = "The run was stopped before the search was complete.";
// Our own: a run (or its compile) that could not have the memory it needed.
inline constexpr std::string_view kMsgOutOfMemory = "Not enough memory to go on: the run was ended.";

// ---- Counting every solution (our own texts)
// kMsgDistinctSolutions + count + one of the three verdicts, or, for a run
// stopped early, kMsgDistinctSolutions + kMsgAtLeast + count + kMsgCountStopped.
inline constexpr std::string_view kMsgDistinctSolutions = "Distinct solutions: ";
inline constexpr std::string_view kMsgCountUnique = " (unique)";
inline constexpr std::string_view kMsgCountNone = " (none)";
inline constexpr std::string_view kMsgCountNotUnique = " (not unique)";
inline constexpr std::string_view kMsgAtLeast = "at least ";
inline constexpr std::string_view kMsgCountStopped = " (stopped)";
