#pragma once

#include <memory>
#include <string>
#include <vector>

#include "RecordingHost.h"
#include "SolveSession.h"

enum class TEngine { Exhaustive, Incremental };

// A recording host with a fresh session; options as a new problem has them.
struct TSolveBench {
    TRecordingHost host;
    std::unique_ptr<TSolveSession> session = std::make_unique<TSolveSession>(host);

    TSolveBench() {
        host.SetOption(TSolveOption::VarSingle, true);
        host.SetOption(TSolveOption::DivideBox, true);
    }

    void Solve(TEngine engine, const std::string& values, const std::vector<std::string>& lines) {
        if (engine == TEngine::Exhaustive)
            session->ZentrixSolveBtnClick(values, lines);
        else
            session->IncSolveBtnClick(values, lines);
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
