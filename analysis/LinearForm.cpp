/*
 * Tests a linear form against one assignment, and folds its two sides into a single sum.
 */
#include "analysis/LinearForm.h"

bool LinearForm::Holds(const ValueArray& assignment) const {
    if (NeverHolds) return false;
    // Both sides are read as signed before comparing, because the order relations depend on the
    // sign.
    const std::int64_t l = SignedOf(Left.ValueAt(assignment));
    const std::int64_t r = SignedOf(Right.ValueAt(assignment));
    switch (Relation) {
        case opEq: return l == r;
        case opNe: return l != r;
        case opLt: return l < r;
        case opGt: return l > r;
        case opLe: return l <= r;
        case opGe: return l >= r;
        default: return false;
    }
}

LinearSum LinearForm::Difference() const {
    LinearSum d = Left;
    d.Constant -= Right.Constant;
    for (std::size_t v = 0; v < d.Coef.size(); ++v) d.Coef[v] -= Right.Coef[v];
    return d;
}
