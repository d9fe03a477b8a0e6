#pragma once

#include <array>
#include <vector>

#include "analysis/IntervalSteps.h"
#include "lang/ValueArray.h"

// One equality in exact integers: Constant + sum of Coef[v] * x_v = 0, by
// slot 1..50 (slot 0 unused).
struct ExactRow {
    Wide Constant = 0;
    std::array<Wide, kMaxValues + 1> Coef{};
};

// What equalities that every solution satisfies imply together: their
// reduced row echelon form by fraction-free elimination, each row's
// numbers kept coprime, the pivots taken from the highest slot down. Each
// row then holds one pivot and only lower slots besides: once the lower
// slots a row reads have values, its pivot has one. Dependent rows drop
// out. Empty when a step would leave the 128-bit range (the rows are then
// left to the equalities alone).
std::vector<ExactRow> ReducedRows(std::vector<ExactRow> rows, int variables);
