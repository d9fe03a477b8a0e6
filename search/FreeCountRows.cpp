/*
 * Reduces integer equalities to echelon form without fractions. ReducedRows picks a pivot row for
 * a column and clears that column in the other rows through Eliminate, which then has MakeCoprime
 * keep the numbers small. One overflow in Eliminate empties the whole answer.
 */
#include "search/FreeCountRows.h"

#include <cstddef>
#include <utility>

namespace {

// Gcd(0, x) is the size of x, so zero coefficients leave the divisor as it is.
Wide Gcd(Wide a, Wide b) {
    if (a < 0) a = -a;
    if (b < 0) b = -b;
    while (b != 0) a = std::exchange(b, a % b);
    return a;
}

// The row divided by the greatest common divisor of its numbers.
void MakeCoprime(ExactRow& row, int variables) {
    Wide g = row.Constant;
    for (int v = 1; v <= variables; ++v) g = Gcd(g, row.Coef[static_cast<std::size_t>(v)]);
    // An all-zero row gives 0 here, which must not be divided by.
    if (g <= 1) return;
    row.Constant /= g;
    for (int v = 1; v <= variables; ++v) row.Coef[static_cast<std::size_t>(v)] /= g;
}

// row := p * row - q * pivot; false when a number would not fit.
bool Eliminate(ExactRow& row, const ExactRow& pivot, Wide p, Wide q, int variables) {
    const auto combine = [&](Wide& target, Wide from) {
        Wide a = 0, b = 0;
        return !__builtin_mul_overflow(p, target, &a) && !__builtin_mul_overflow(q, from, &b) &&
               !__builtin_sub_overflow(a, b, &target);
    };
    // A failure may leave the row half changed, so it must be discarded.
    if (!combine(row.Constant, pivot.Constant)) return false;
    for (int v = 1; v <= variables; ++v)
        if (!combine(row.Coef[static_cast<std::size_t>(v)], pivot.Coef[static_cast<std::size_t>(v)])) return false;
    MakeCoprime(row, variables);
    return true;
}

}  // namespace

std::vector<ExactRow> ReducedRows(std::vector<ExactRow> rows, int variables) {
    std::size_t rank = 0;
    for (int column = variables; column >= 1 && rank < rows.size(); --column) {
        const auto at = static_cast<std::size_t>(column);
        std::size_t pivot = rank;
        while (pivot < rows.size() && rows[pivot].Coef[at] == 0) ++pivot;
        if (pivot == rows.size()) continue;
        std::swap(rows[rank], rows[pivot]);
        const ExactRow& top = rows[rank];
        for (std::size_t r = 0; r < rows.size(); ++r) {
            if (r == rank || rows[r].Coef[at] == 0) continue;
            // With 4 in the pivot row and 6 here, g is 2 and the new number is 2 * 6 - 3 * 4 = 0.
            const Wide g = Gcd(top.Coef[at], rows[r].Coef[at]);
            if (!Eliminate(rows[r], top, top.Coef[at] / g, rows[r].Coef[at] / g, variables)) return {};
        }
        ++rank;
    }
    rows.resize(rank);
    return rows;
}
