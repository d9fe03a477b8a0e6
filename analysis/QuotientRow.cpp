/*
 * Turns dividend / divisor = quotient into the row dividend - divisor * quotient, provided the
 * divisor or the quotient is a constant that can scale the other.
 */
#include "analysis/QuotientRow.h"

namespace {

bool ReadsVariables(const LinearSum& sum) {
    for (std::size_t v = 1; v <= kMaxValues; ++v)
        if (sum.Coef[v] != 0) return true;
    return false;
}

// row := row - factor * sum, modulo 2^64.
void Subtract(LinearSum& row, const LinearSum& sum, std::uint64_t factor) {
    row.Constant -= factor * sum.Constant;
    for (std::size_t v = 1; v <= kMaxValues; ++v) row.Coef[v] -= factor * sum.Coef[v];
}

}  // namespace

bool QuotientRowOf(const PreparedEquation& equation, LinearSum& row) {
    row = LinearSum{};
    PreparedEquation::QuotientForm form;
    if (!equation.ReadQuotientForm(form)) return false;
    row = form.Dividend;
    // X/4=Y+1 gives the row X - 4*Y - 4.
    if (!ReadsVariables(form.Divisor)) {
        Subtract(row, form.Quotient, form.Divisor.Constant);
    } else if (!ReadsVariables(form.Quotient)) {
        // X/Y=9 gives the row X - 9*Y.
        Subtract(row, form.Divisor, form.Quotient.Constant);
    } else {
        row = LinearSum{};
        return false;
    }
    return true;
}
