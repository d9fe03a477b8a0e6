#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "run/Solve.h"
#include "tests/support/RecordingObserver.h"

using Engine = SolveEngine;

// The three options of a problem; unless a test says otherwise, a new
// problem's: single-letter variables, no repeats, exact division.
struct BenchOptions {
    bool single = true;   // single-letter variables
    bool repeat = false;  // repeats allowed
    bool exact = true;    // exact division
};

// A recording observer, the signals of its runs and the search settings, with
// the options given. The clock stands still unless a test sets its own, so
// the pumps come at fixed points whatever the machine's speed.
struct SolveBench {
    RecordingObserver host;
    RunSignals signals;
    SearchSettings search;
    // The last compile (Compile) and the last run (Solve, Count).
    CompiledProblem compiled;
    RunResult result;

    explicit SolveBench(const BenchOptions& options = {}) {
        SetOptions(options);
        host.Clock = [] { return 0.0; };
    }

    void SetOptions(const BenchOptions& options) {
        host.SetOption(SolveOption::SingleLetterVariables, options.single);
        host.SetOption(SolveOption::RepeatsAllowed, options.repeat);
        host.SetOption(SolveOption::ExactDivision, options.exact);
    }

    CompileOptions Options() const {
        CompileOptions options;
        options.SingleLetterVariables = host.Options[static_cast<std::size_t>(SolveOption::SingleLetterVariables)];
        options.RepeatsAllowed = host.Options[static_cast<std::size_t>(SolveOption::RepeatsAllowed)];
        return options;
    }

    // Reads digits (unless null: then the compile reads digitsText after the
    // equations, as the equations editor's leave does), forgets the calls so
    // far, and compiles the lines, showing the messages. False when the parse
    // or the compile fails.
    bool Compile(const std::vector<std::string>& lines, const char* digits = "0-9", std::string_view digitsText = "") {
        CandidateValues values;
        if (digits != nullptr) {
            Diagnostics messages;
            const bool filled = ParseValues(digits, values, messages);
            for (const std::string& message : messages) host.ShowMessage(message);
            if (!filled) return false;
        }
        host.ClearCalls();
        compiled = CompileProblem(lines, Options(), digitsText, values);
        for (const std::string& message : compiled.Compiled.Messages) host.ShowMessage(message);
        return compiled.Compiled.Outcome == CompileOutcome::Compiled;
    }
    const CompiledEquations& Equations() const { return compiled.Compiled.Equations; }

    // A clock that runs with the search and never with the machine: each
    // selection passed (exhaustive) or try (incremental) so far, as the run
    // publishes them, has taken secondsPerStep.
    void ClockRunsWithTheWork(std::function<double()> secondsPerStep) {
        host.Clock = [this, secondsPerStep] {
            return static_cast<double>(signals.Work()) * secondsPerStep() / 86400.0;
        };
    }
    double Seconds() const { return host.Clock() * 86400.0; }

    const RunResult& Solve(Engine engine, const std::string& values, const std::vector<std::string>& lines,
                           bool count = false) {
        SolveRequest request;
        request.ValuesText = values;
        request.Lines = lines;
        request.Engine = engine;
        request.Count = count;
        request.Search = search;
        result = SolveCommand(request, signals, host);
        return result;
    }
    CountResult Count(Engine engine, const std::string& values, const std::vector<std::string>& lines) {
        return Solve(engine, values, lines, true).Count;
    }

    // Each solution column of the last run's table as "A=1 B=2", rows in
    // the table's order.
    std::vector<std::string> Solutions() const {
        const SolutionTable& table = result.Table;
        std::vector<std::string> columns;
        for (int s = 0; s < table.Solutions(); ++s) {
            std::string text;
            for (int r = 0; r < table.Rows(); ++r) {
                if (r > 0) text += ' ';
                text += table.Label(r) + std::to_string(table.Value(s, r));
            }
            columns.push_back(text);
        }
        return columns;
    }
};
