/*
 * Hands each command to a short-lived worker built on this session, so whatever must outlast a
 * call lives in the session's fields. Messages and listing changes go out through the host.
 */
#include "run/SolveSession.h"

#include "lang/CandidateValues.h"
#include "lang/Compiler.h"
#include "run/ExhaustiveEngine.h"
#include "run/IncrementalEngine.h"
#include "run/RunControl.h"

SolveSession::SolveSession(SolveHost& host) : host_(host) {}

void SolveSession::ShowError(std::string_view text) {
    LastError = std::string(text);
    host_.ShowMessage(text);
}

bool SolveSession::ParseDigits(std::string_view text) { return CandidateValues(*this).ParseDigits(text); }

bool SolveSession::CompileEquations(const LineList& lines, std::string_view digitsText) {
    return Compiler(*this).CompileEquations(lines, digitsText);
}

bool SolveSession::CompileWithValues(const LineList& lines, std::string_view digitsText) {
    if (running_) return false;  // the engines read the values
    // A count of 0 makes the compile read digitsText again; otherwise it would keep the values
    // already in Digits.
    DigitCount = 0;
    return CompileEquations(lines, digitsText);
}

void SolveSession::ListPostfix() { host_.PostfixListingChanged(); }

void SolveSession::RunExhaustive(std::string_view digitsText, const LineList& lines) {
    ExhaustiveEngine(*this).Run(digitsText, lines);
}

void SolveSession::RunIncremental(std::string_view digitsText, const LineList& lines) {
    IncrementalEngine(*this).Run(digitsText, lines);
}

CountResult SolveSession::CountSolutions(SolveEngine engine, std::string_view digitsText, const LineList& lines) {
    // Left before the flags and the counter are touched, since the run in progress is using them.
    if (running_) return {};
    counting_ = true;
    countStopped_ = false;
    // A fresh counter has not started, so Started() afterwards tells whether this command got as
    // far as a run.
    counter_ = SolutionCounter();  // run control starts it once the equations are compiled
    if (engine == SolveEngine::Exhaustive)
        RunExhaustive(digitsText, lines);
    else
        RunIncremental(digitsText, lines);
    counting_ = false;
    const bool ran = counter_.Started();
    // When the values or equations kept the run from starting, this gives false, a count of 0 and
    // not stopped.
    return {ran, counter_.Distinct(), ran && countStopped_};
}

void SolveSession::ClearSolutionTable() { RunControl(*this).ClearSolutionTable(); }

void SolveSession::CutSolutionTableToLabels() { RunControl(*this).CutSolutionTableToLabels(); }
