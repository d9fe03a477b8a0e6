#include "search/FreeCountPlan.h"

#include <algorithm>

#include "search/ItemMasks.h"

namespace {

// The kernel's narrowing guard: every value a constraint or a part of it
// can take stays below this in size.
constexpr Wide kNarrowLimit = Wide{1} << 62;

Wide SizeOf(Wide x) { return x < 0 ? -x : x; }

}  // namespace

void FreeCountPlan::Build(const SearchEquations& equations, int variables, const ValueArray& digits, bool repeat) {
    equations_ = &equations;
    variables_ = std::clamp(variables, 0, kMaxValues);
    allSlots_ = (Bit(variables_ + 1) - 1) & ~std::uint64_t{1};
    repeat_ = repeat;
    values_.Read(digits.data(), static_cast<int>(std::clamp<std::int64_t>(digits[0], 0, kSearchMaxItems)));
    for (int r = 0; r < values_.Count(); ++r) {
        std::uint64_t same = 0;
        for (int q = 0; q < values_.Count(); ++q)
            if (values_.AtRank(q) == values_.AtRank(r)) same |= Bit(q);
        sameValue_[static_cast<std::size_t>(r)] = same;
    }
    equationsOf_.fill(0);
    constraintsOf_.fill(0);
    constraints_.clear();
    terms_.clear();
    constantEquations_ = checked_ = 0;
    std::vector<SourceEquation> sources;
    std::uint64_t exact = 0;  // bit e: equation e is taken, so exact
    for (int e = 1; e <= equations.Count(); ++e) {
        const SearchEquations::Equation& equation = equations[e];
        const std::uint64_t slots = equation.Slots & allSlots_;
        if (slots == 0) constantEquations_ |= Bit(e);
        for (std::uint64_t s = slots; s != 0;) equationsOf_[static_cast<std::size_t>(PopLowest(s))] |= Bit(e);
        if (!equation.Bounds.Linear() || !AddLinearForm(equation.Bounds.Form())) {
            checked_ |= Bit(e);
        } else if (equation.Bounds.Form().Relation == opEq) {
            sources.push_back({e, equation.Bounds.Form().Difference()});
            exact |= Bit(e);
        }
    }
    AddImpliedRows(sources, exact);
}

// The implied equations (see ImpliedEquations) of the "=" equations taken:
// each of those is exact within the guard, so every row made of them alone
// holds in exact integers for every solution; a row small enough for the
// guard narrows as they do.
void FreeCountPlan::AddImpliedRows(const std::vector<SourceEquation>& sources, std::uint64_t exact) {
    if (sources.size() < 2) return;
    ImpliedEquations implied;
    implied.Derive(sources);
    for (const ImpliedEquation& row : implied.Rows()) {
        if ((row.Sources & ~exact) != 0) continue;
        LinearForm form;
        form.Relation = opEq;
        form.Left.Constant = static_cast<std::uint64_t>(row.Constant);
        for (int v = 1; v <= variables_; ++v)
            form.Left.Coef[static_cast<std::size_t>(v)] = static_cast<std::uint64_t>(row.Coef[static_cast<std::size_t>(v)]);
        AddLinearForm(form);
    }
}

// L < R is L - R + 1 <= 0; L > R is R - L + 1 <= 0; L >= R is R - L <= 0.
bool FreeCountPlan::AddLinearForm(const LinearForm& form) {
    if (form.NeverHolds) return false;
    switch (form.Relation) {
        case opEq: return AddConstraint(Relation::Zero, form.Left, &form.Right, 0);
        case opNe: return AddConstraint(Relation::NonZero, form.Left, &form.Right, 0);
        case opLt: return AddConstraint(Relation::AtMost, form.Left, &form.Right, 1);
        case opGt: return AddConstraint(Relation::AtMost, form.Right, &form.Left, 1);
        case opLe: return AddConstraint(Relation::AtMost, form.Left, &form.Right, 0);
        case opGe: return AddConstraint(Relation::AtMost, form.Right, &form.Left, 0);
        default: return false;
    }
}

// E = plus - minus + offset, each side's numbers read as signed: within the
// guard that is the exact value of what the evaluator compares.
bool FreeCountPlan::AddConstraint(Relation kind, const LinearSum& plus, const LinearSum* minus, std::int64_t offset) {
    if (constraints_.size() >= kMaxConstraints) return false;
    const Wide largest = values_.LargestSize();
    const Wide plusConstant = SignedOf(plus.Constant);
    const Wide minusConstant = minus != nullptr ? SignedOf(minus->Constant) : 0;
    Wide bound = SizeOf(plusConstant) + SizeOf(minusConstant) + SizeOf(offset);
    std::vector<Term> terms;
    for (int v = 1; v <= variables_ && bound < kNarrowLimit; ++v) {
        const Wide p = SignedOf(plus.Coef[static_cast<std::size_t>(v)]);
        const Wide m = minus != nullptr ? SignedOf(minus->Coef[static_cast<std::size_t>(v)]) : 0;
        const Wide size = SizeOf(p) + SizeOf(m);
        bound = size >= kNarrowLimit ? kNarrowLimit : bound + size * largest;
        if (p != m) terms.push_back({static_cast<std::uint8_t>(v), static_cast<std::int64_t>(p - m)});
    }
    if (bound >= kNarrowLimit || terms.empty()) return false;
    Constraint c;
    c.Kind = kind;
    c.Constant = static_cast<std::int64_t>(plusConstant - minusConstant + offset);
    // E = 0 and E <> 0 are the same with -E: the terms' sign is made positive
    // where they share one, so that a plain sum takes the quick narrowing.
    const bool negative = std::all_of(terms.begin(), terms.end(), [](const Term& t) { return t.Coef < 0; });
    if (kind != Relation::AtMost && negative) {
        c.Constant = -c.Constant;
        for (Term& t : terms) t.Coef = -t.Coef;
    }
    // Largest coefficient first, as the distinct sums pair them with values.
    std::stable_sort(terms.begin(), terms.end(),
                     [](const Term& a, const Term& b) { return SizeOf(a.Coef) > SizeOf(b.Coef); });
    c.Uniform = terms.front().Coef > 0 &&
                std::all_of(terms.begin(), terms.end(), [&](const Term& t) { return t.Coef == terms.front().Coef; });
    for (const Constraint& known : constraints_) {
        const bool same = known.Kind == c.Kind && known.Constant == c.Constant && known.TermCount == terms.size() &&
                          std::equal(terms.begin(), terms.end(), terms_.begin() + known.FirstTerm,
                                     [](const Term& a, const Term& b) { return a.Slot == b.Slot && a.Coef == b.Coef; });
        if (same) return true;
    }
    c.FirstTerm = static_cast<std::uint32_t>(terms_.size());
    c.TermCount = static_cast<std::uint32_t>(terms.size());
    const std::uint64_t number = constraints_.size();
    for (const Term& t : terms) {
        c.Slots |= Bit(t.Slot);
        constraintsOf_[t.Slot] |= std::uint64_t{1} << number;
        terms_.push_back(t);
    }
    constraints_.push_back(c);
    return true;
}

std::uint64_t FreeCountPlan::RanksOfValue(std::int64_t value) const {
    for (int r = 0; r < values_.Count(); ++r)
        if (values_.AtRank(r) == value) return SameValue(r);
    return 0;
}
