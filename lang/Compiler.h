#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "lang/CandidateValues.h"
#include "lang/Diagnostics.h"
#include "lang/LineList.h"
#include "lang/Postfix.h"
#include "lang/Tokens.h"

// The language stage: the equations editor's lines and the problem's options
// in; the variables, one postfix list per equation and the postfix listing
// out, or the messages that say why not (as data, in text order: the caller
// shows them).

// The options a compile reads.
struct CompileOptions {
    bool SingleLetterVariables = true;  // ABC is the number 100A+10B+C
    bool RepeatsAllowed = false;        // more variables than values may run
    // Asked every few thousand tokens, so a long equation's compile answers
    // a stop as a search does: true ends the compile at once (Stopped).
    std::function<bool()> StopRequested;
};

// What a compile made of the equation lines.
struct CompiledEquations {
    VariableTable Variables;  // in order of first appearance
    EquationSet Equations;    // slots 1..EquationCount
    // One line per equation, each token preceded by one blank.
    std::vector<std::string> Listing;
    // Each equation's line as typed, by equation (0-based).
    std::vector<std::string> Lines;
};

enum class CompileOutcome : std::uint8_t {
    Compiled,  // every line compiled cleanly and the variables fit the values
    Refused,   // some line or the variable count failed; the listing was made
    Aborted,   // an equation that cannot be compiled ended the compile at once
    Stopped,   // a stop was asked for: the compile ended at once, nothing listed
};

struct Compilation {
    CompileOutcome Outcome = CompileOutcome::Aborted;
    CompiledEquations Equations;
    // The values the variables were weighed against: those handed in, or
    // when none were, the values text read after the equations.
    CandidateValues Values;
    Diagnostics Messages;
};

// Compiles each equation line (shunting-yard, checked so every list fits the
// operand slots). values: the values as read before the compile; with none
// (Count 0) valuesText is read after the equations, its messages after
// theirs, as the equations editor's leave compiles against the field as it
// stands.
Compilation Compile(const LineList& lines, const CompileOptions& options, std::string_view valuesText,
                    const CandidateValues& values = {});
