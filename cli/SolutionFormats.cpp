/*
 * Turns a finished run's solution table into output text, either as substituted equations or as
 * one JSON document. Both writers walk the table by solution index and only build strings, leaving
 * the writing to the caller. JsonText assembles its document from the helpers, which pass problem
 * texts and variable names through RepairUtf8 before they become JSON strings or keys.
 */
#include "cli/SolutionFormats.h"

#include <cmath>
#include <cstdint>
#include <string_view>

#include <nlohmann/json.hpp>

#include "lang/SolutionEquations.h"
#include "problem/TextEncoding.h"

namespace {

using Json = nlohmann::ordered_json;  // keys stay in table order

Json ProblemJson(const ProblemSetup& problem) {
    // Started as an array, since a default Json is null: a problem without equation lines gives
    // [].
    Json equations = Json::array();
    for (std::string_view line : problem.EquationLines) equations.push_back(RepairUtf8(line));
    return {
        {"title", RepairUtf8(problem.Title.value_or(std::string()))},
        {"values", RepairUtf8(problem.ValuesText)},
        {"equations", std::move(equations)},
        {"options",
         {{"single_letter_variables", problem.SingleLetterVariables},
          {"repeated_values", problem.RepeatsAllowed},
          {"exact_division", problem.ExactDivision}}},
    };
}

// Whether the count shows one solution and no more; a stopped count that
// found fewer than two cannot tell.
Json UniqueJson(const CountResult& count) {
    if (count.Stopped && count.Distinct < 2) return nullptr;
    // A stopped count of 2 already proves false, while a count of 0 that ran to its end is false
    // too.
    return count.Distinct == 1;
}

Json SummaryJson(const SolutionTable& table, const RunSummary& summary) {
    Json json = {{"count", table.Solutions()}};
    // Without a count both keys are left out, so a null "unique" only ever means undecided.
    if (summary.Count) {
        json["distinct_solutions"] = summary.Count->Distinct;
        json["unique"] = UniqueJson(*summary.Count);
    }
    // The clock reads milliseconds: more digits would only be noise.
    json["run_time_seconds"] = std::round(summary.Seconds * 1000.0) / 1000.0;
    json["complete"] = summary.StoppedBy.empty();
    // Derived from the same string as "complete", so the two cannot disagree.
    json["stopped_by"] = summary.StoppedBy.empty() ? Json(nullptr) : Json(summary.StoppedBy);
    return json;
}

Json SolutionsJson(const SolutionTable& table) {
    Json solutions = Json::array();
    for (int s = 0; s < table.Solutions(); ++s) {
        Json solution = Json::object();
        for (int row = 0; row < table.Rows(); ++row) solution[RepairUtf8(table.Name(row))] = table.Value(s, row);
        solutions.push_back(std::move(solution));
    }
    return solutions;
}

}  // namespace

std::string EquationsText(const SolutionTable& table, const LineList& equations, bool varSingle) {
    std::string text;
    // An empty table gives an empty string, without a line feed.
    for (int s = 0; s < table.Solutions(); ++s) {
        text += SolutionAsEquations(equations, varSingle, table.ValuesByName(s));
        text += '\n';
    }
    return text;
}

std::string JsonText(const ProblemSetup& problem, const SolutionTable& table, const RunSummary& summary) {
    Json variables = Json::array();
    // Same repair and row order as in SolutionsJson, so these names match the keys there.
    for (int row = 0; row < table.Rows(); ++row) variables.push_back(RepairUtf8(table.Name(row)));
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
