#include "analysis/LinearForm.h"

#include "analysis/PreparedEquation.h"

// The prepared form folds the list symbolically already: a list it leaves
// without a step (no division, remainder, power or absolute value of a
// variable, no product of two) is a ring expression on each side.
bool ExtractLinearForm(const PostfixList& list, LinearForm& form) {
    PreparedEquation prepared;
    prepared.Prepare(list);
    return prepared.LinearFormOf(form);
}

bool LinearForm::Holds(const ValueArray& assignment) const {
    if (NeverHolds) return false;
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
