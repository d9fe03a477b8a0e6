#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/core/RecordingHost.h"
#include "core/SolveSession.h"

enum class TEngine { Exhaustive, Incremental };

// A recording host with a fresh session; options as a new problem has them.
// The clock stands still unless a test sets its own, so the pumps come at
// fixed points whatever the machine's speed.
struct TSolveBench {
    TRecordingHost host;
    std::unique_ptr<TSolveSession> session = std::make_unique<TSolveSession>(host);

    TSolveBench() {
        host.SetOption(TSolveOption::VarSingle, true);
        host.SetOption(TSolveOption::DivideBox, true);
        host.Clock = [] { return 0.0; };
    }

    // A clock that runs with the search and never with the machine: each
    // selection tried (exhaustive) or pass (incremental) so far has taken
    // secondsPerStep. With one equation a selection is one evaluation.
    void ClockRunsWithTheWork(TEngine engine, std::function<double()> secondsPerStep) {
        const TSolveSession& s = *session;
        host.Clock = [engine, &s, secondsPerStep] {
            const std::int64_t steps =
                engine == TEngine::Exhaustive ? s.SelectionsTried : s.TotalTries + s.TriesSinceUpdate;
            return static_cast<double>(steps) * secondsPerStep() / 86400.0;
        };
    }
    double Seconds() const { return host.Clock() * 86400.0; }

    void Solve(TEngine engine, const std::string& values, const std::vector<std::string>& lines) {
        if (engine == TEngine::Exhaustive)
            session->RunExhaustive(values, lines);
        else
            session->RunIncremental(values, lines);
    }

    // Each solution column as "A=1 B=2", rows in the table's current order.
    std::vector<std::string> Solutions() const {
        const TStringGrid& grid = session->SolutionGrid;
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
