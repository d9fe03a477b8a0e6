/*
 * Compiles each equation line by itself and keeps, for a line that does not come out Compiled, its
 * number and one message. Past kMaxEquations a line gets a fixed message without being compiled.
 */
#include "lang/EquationCheck.h"

#include <string_view>

#include "lang/Compiler.h"
#include "lang/Messages.h"
#include "lang/Tokens.h"

namespace {

// The message that says what is wrong, not the one naming the equation after it.
std::string FirstReason(const Diagnostics& messages) {
    for (const std::string& message : messages)
        if (std::string_view(message).substr(0, kMsgErrorInEquation.size()) != kMsgErrorInEquation) return message;
    // Reached when every message names the equation; front() needs a non-empty list, which the
    // caller checks first.
    return messages.Messages().front();
}

}  // namespace

std::vector<LineFault> CheckEquationLines(const LineList& lines, bool singleLetterVariables) {
    CompileOptions options;
    options.SingleLetterVariables = singleLetterVariables;
    options.RepeatsAllowed = true;  // the count check passes: it needs the whole problem
    CandidateValues anyValue;
    // A non-zero count makes Compile take these values and leave the "0" text unread.
    anyValue.Count = 1;
    std::vector<LineFault> faults;
    int line = -1;
    int equations = 0;
    for (std::string_view text : lines) {
        ++line;
        if (!IsEquationLine(text)) continue;
        if (++equations > kMaxEquations) {
            faults.push_back({line, std::string(kMsgTooManyEquations)});
            continue;
        }
        const Compilation compiled = Compile(LineList{text}, options, "0", anyValue);
        if (compiled.Outcome != CompileOutcome::Compiled && !compiled.Messages.Empty())
            faults.push_back({line, FirstReason(compiled.Messages)});
    }
    return faults;
}
