#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "run/SolveSession.h"
#include "tests/support/RecordingHost.h"

enum class Engine { Exhaustive, Incremental };

// The three options of a problem; unless a test says otherwise, a new
// problem's: single-letter variables, no repeats, exact division.
struct BenchOptions {
    bool single = true;   // VarSingle
    bool repeat = false;  // RepeatBox
    bool exact = true;    // DivideBox
};

// A recording host with a fresh session and the options given. The clock
// stands still unless a test sets its own, so the pumps come at fixed points
// whatever the machine's speed.
struct SolveBench {
    RecordingHost host;
    std::unique_ptr<SolveSession> session = std::make_unique<SolveSession>(host);

    explicit SolveBench(const BenchOptions& options = {}) {
        SetOptions(options);
        host.Clock = [] { return 0.0; };
    }

    void SetOptions(const BenchOptions& options) {
        host.SetOption(SolveOption::VarSingle, options.single);
        host.SetOption(SolveOption::RepeatBox, options.repeat);
        host.SetOption(SolveOption::DivideBox, options.exact);
    }

    // Parses digits (unless null, which leaves DigitCount as it is), forgets
    // the calls so far, and compiles the lines with digitsText in the values
    // field. False when the parse or the compile fails.
    bool Compile(const std::vector<std::string>& lines, const char* digits = "0-9", std::string_view digitsText = "") {
        if (digits != nullptr && !session->ParseDigits(digits)) return false;
        host.ClearCalls();
        return session->CompileEquations(lines, digitsText);
    }

    // A clock that runs with the search and never with the machine: each
    // selection tried (exhaustive) or pass (incremental) so far has taken
    // secondsPerStep. With one equation a selection is one evaluation.
    void ClockRunsWithTheWork(Engine engine, std::function<double()> secondsPerStep) {
        const SolveSession& s = *session;
        host.Clock = [engine, &s, secondsPerStep] {
            const std::int64_t steps =
                engine == Engine::Exhaustive ? s.SelectionsTried : s.TotalTries + s.TriesSinceUpdate;
            return static_cast<double>(steps) * secondsPerStep() / 86400.0;
        };
    }
    double Seconds() const { return host.Clock() * 86400.0; }

    void Solve(Engine engine, const std::string& values, const std::vector<std::string>& lines) {
        if (engine == Engine::Exhaustive)
            session->RunExhaustive(values, lines);
        else
            session->RunIncremental(values, lines);
    }

    // Each solution column as "A=1 B=2", rows in the table's current order.
    std::vector<std::string> Solutions() const {
        const StringGrid& grid = session->SolutionGrid;
        std::vector<std::string> columns;
        for (int c = 1; c < grid.ColCount(); ++c) {
            std::string text;
            for (int r = 1; r < grid.RowCount(); ++r) {
                if (r > 1) text += ' ';
                text += grid.Cell(0, r) + grid.Cell(c, r);
            }
            columns.push_back(text);
        }
        return columns;
    }
};
