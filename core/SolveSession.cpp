/*
 * Hands each request on a session to a part built for that one call. The parts keep working on the
 * session's own fields, so what one call leaves there, such as the parsed values, is what the next
 * one finds. A count is an ordinary engine run with the counting fields set around it.
 */
#include "core/SolveSession.h"

#include "core/CandidateValues.h"
#include "core/Compiler.h"
#include "core/ExhaustiveEngine.h"
#include "core/IncrementalEngine.h"
#include "core/RunControl.h"

TSolveSession::TSolveSession(TSolveHost& host) : host_(host) {}

void TSolveSession::ShowError(std::string_view text) {
    LastError = std::string(text);
    host_.ShowMessage(text);
}

bool TSolveSession::ParseDigits(std::string_view text) { return TCandidateValues(*this).ParseDigits(text); }

bool TSolveSession::CompileEquations(const TLineList& lines, std::string_view digitsText) {
    return TCompiler(*this).CompileEquations(lines, digitsText);
}

bool TSolveSession::CompileWithValues(const TLineList& lines, std::string_view digitsText) {
    if (running_) return false;  // the engines read the values
    // A count of 0 makes the compile read digitsText; otherwise it would keep the values already
    // parsed.
    DigitCount = 0;
    return CompileEquations(lines, digitsText);
}

void TSolveSession::ListPostfix() { host_.PostfixListingChanged(); }

void TSolveSession::RunExhaustive(std::string_view digitsText, const TLineList& lines) {
    TExhaustiveEngine(*this).Run(digitsText, lines);
}

void TSolveSession::RunIncremental(std::string_view digitsText, const TLineList& lines) {
    TIncrementalEngine(*this).Run(digitsText, lines);
}

TCountResult TSolveSession::CountSolutions(TSolveEngine engine, std::string_view digitsText, const TLineList& lines) {
    // Leaves before the counter is reset, so a run in progress keeps its tally; the empty result
    // has Ran false.
    if (running_) return {};
    counting_ = true;
    countStopped_ = false;
    counter_ = TSolutionCounter();  // run control starts it once the equations are compiled
    if (engine == TSolveEngine::Exhaustive)
        RunExhaustive(digitsText, lines);
    else
        RunIncremental(digitsText, lines);
    // Cleared so that a later plain run ends at the table's limit again.
    counting_ = false;
    const bool ran = counter_.Started();
    return {ran, counter_.Distinct(), ran && countStopped_};
}

void TSolveSession::ClearSolutionTable() { TRunControl(*this).ClearSolutionTable(); }

void TSolveSession::CutSolutionTableToLabels() { TRunControl(*this).CutSolutionTableToLabels(); }
