#include "cli/SolutionFormats.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>

#include <nlohmann/json.hpp>

#include "run/SolutionEquations.h"
#include "problem/TextEncoding.h"

namespace {

using Json = nlohmann::ordered_json;  // keys stay in table order

// A label of the table without its "=".
std::string_view VariableName(const StringGrid& table, int row) {
    std::string_view label = table.Cell(0, row);
    if (!label.empty() && label.back() == '=') label.remove_suffix(1);
    return label;
}

Json ProblemJson(const ProblemSetup& problem) {
    Json equations = Json::array();
    for (std::string_view line : problem.EquationLines) equations.push_back(RepairUtf8(line));
    return {
        {"title", RepairUtf8(problem.Title.value_or(std::string()))},
        {"values", RepairUtf8(problem.NumbersText)},
        {"equations", std::move(equations)},
        {"options",
         {{"single_letter_variables", problem.SingleCharacterVariables},
          {"repeated_values", problem.DuplicateVarValuesOK},
          {"exact_division", problem.DividesMustBeExact}}},
    };
}

// A cell of a solution as a number; the table holds decimal integers only.
Json CellValue(const std::string& cell) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(cell.data(), cell.data() + cell.size(), value);
    if (error != std::errc() || end != cell.data() + cell.size()) return nullptr;
    return value;
}

// Whether the count shows one solution and no more; a stopped count that
// found fewer than two cannot tell.
Json UniqueJson(const CountResult& count) {
    if (count.Stopped && count.Distinct < 2) return nullptr;
    return count.Distinct == 1;
}

Json SummaryJson(const StringGrid& table, const RunSummary& summary) {
    Json json = {{"count", table.ColCount() - 1}};
    if (summary.Count) {
        json["distinct_solutions"] = summary.Count->Distinct;
        json["unique"] = UniqueJson(*summary.Count);
    }
    // The clock reads milliseconds: more digits would only be noise.
    json["run_time_seconds"] = std::round(summary.Seconds * 1000.0) / 1000.0;
    json["complete"] = summary.StoppedBy.empty();
    json["stopped_by"] = summary.StoppedBy.empty() ? Json(nullptr) : Json(summary.StoppedBy);
    return json;
}

Json SolutionsJson(const StringGrid& table) {
    Json solutions = Json::array();
    for (int column = 1; column < table.ColCount(); ++column) {
        Json solution = Json::object();
        for (int row = 1; row < table.RowCount(); ++row)
            solution[RepairUtf8(VariableName(table, row))] = CellValue(table.Cell(column, row));
        solutions.push_back(std::move(solution));
    }
    return solutions;
}

}  // namespace

std::string EquationsText(const StringGrid& table, const LineList& equations, bool varSingle) {
    std::string text;
    for (int column = 1; column < table.ColCount(); ++column) {
        text += SolutionAsEquations(equations, varSingle, SolutionValues(table, column));
        text += '\n';
    }
    return text;
}

std::string JsonText(const ProblemSetup& problem, const StringGrid& table, const RunSummary& summary) {
    Json variables = Json::array();
    for (int row = 1; row < table.RowCount(); ++row) variables.push_back(RepairUtf8(VariableName(table, row)));
    Json document = {
        {"problem", ProblemJson(problem)},
        {"variables", std::move(variables)},
        {"solutions", SolutionsJson(table)},
        {"summary", SummaryJson(table, summary)},
    };
    // Every text is valid UTF-8 by now; replacing is only the promise that
    // writing never throws.
    return document.dump(-1, ' ', false, Json::error_handler_t::replace) + '\n';
}
