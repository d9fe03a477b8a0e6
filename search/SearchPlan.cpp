/*
 * Turns a set of equations and the shape of a search into tables a search can read by depth. Build
 * first checks the shape and gives each chosen equation a kind, the slots it reads and its running
 * sums; further sums may then be added for the first equation or for implied equations. From those
 * sums it lists, per position, the terms to update, the values forced, the tests, the interval
 * checks and the narrowing terms. The lists are flat arrays with start offsets, and later steps
 * index into what earlier ones appended, so the order of the calls in Build matters.
 */
#include "search/SearchPlan.h"

#include <algorithm>
#include <utility>

namespace {

// The shift is defined for 0 to 63 only. ReadShape also uses this for equation numbers.
std::uint64_t SlotBit(std::size_t slot) { return std::uint64_t{1} << slot; }

// The inverse of an odd number modulo 2^64, by Newton's steps (each doubles
// the correct low bits; the start is right in its low 3).
std::uint64_t InverseOf(std::uint64_t odd) {
    // For odd = 3 the start is 3 itself, since 3 * 3 = 9 leaves 1 modulo 8. Five steps take the
    // correct low bits from 3 to 6, 12, 24, 48 and then past 64; four would stop at 48. An even
    // number has no inverse, so callers must test for that first.
    std::uint64_t inverse = odd;
    for (int i = 0; i < 5; ++i) inverse *= 2 - odd * inverse;
    return inverse;
}

}  // namespace

// Equations are numbered from 1, so entry 0 stays unused. A count outside 0 to kMaxEquations is
// clamped, not refused. Plans hold pointers to these entries, so preparing again invalidates a
// plan built from the earlier ones.
void SearchEquations::Prepare(const EquationSet& set) {
    const int count = std::clamp(set.EquationCount, 0, kMaxEquations);
    equations_.clear();
    equations_.resize(static_cast<std::size_t>(count) + 1);  // never resized again: the forms keep list pointers
    for (int k = 1; k <= count; ++k) {
        const PostfixList& list = set.Lists[static_cast<std::size_t>(k)];
        Equation& equation = equations_[static_cast<std::size_t>(k)];
        equation.Exact.Prepare(list);
        equation.Bounds.Prepare(list);
        for (const OpObj obj : list) {
            // Variables count from 0 in the list and slots from 1, so variable 0 sets bit 1 and
            // bit 0 stays clear. The unsigned cast makes a negative value huge, so one comparison
            // turns away both ends of the range.
            if (obj.Kind == okVariable && static_cast<std::uint64_t>(obj.Value) < kMaxValues)
                equation.Slots |= SlotBit(static_cast<std::size_t>(obj.Value) + 1);
            if (obj.Kind == okOperator && obj.Op == opDiv) equation.Divides = true;
        }
    }
}

// Empties what an earlier build appended, since the listing steps add to the tables without
// clearing them. The starts are zeroed too, so after a failed build each depth has an empty run.
void SearchPlan::Reset() {
    positions_ = 0;
    slotOf_.fill(0);
    depthOfSlot_.fill(0);
    fixedSlots_ = 0;
    requiredCount_ = 0;
    equations_.clear();
    sums_.Accumulators.clear();
    sums_.Sums.clear();
    sums_.FixedTerms.clear();
    sums_.Terms.clear();
    checks_.Tests.clear();
    checks_.Checks.clear();
    checks_.OpenSlots.clear();
    checks_.Determinations.fill(Determined{});
    narrowing_.LaterCount = 0;
    narrowing_.IndexOfSlot.fill(0);
    narrowing_.SlotOfIndex.fill(0);
    narrowing_.Equations.clear();
    narrowing_.Terms.clear();
    // An equation's place in the narrowing list can be 0, so -1 marks one that has none.
    narrowing_.OfEquation.fill(-1);
    narrowing_.OfIndex.fill(0);
    narrowing_.Open.fill(0);
    leaves_.Tests.clear();
    leaves_.Formed = TestKind::Exact;
    implied_ = ImpliedEquations{};
    impliedAccumulator_ = 0;
    sums_.TermStart.fill(0);
    checks_.TestStart.fill(0);
    checks_.CheckStart.fill(0);
}

// Returns false, with the plan emptied again, when the shape does not fit the equations. The
// equations must outlive the plan, which keeps pointers to them.
bool SearchPlan::Build(const SearchEquations& equations, const SearchShape& shape) {
    Reset();
    if (!ReadShape(equations, shape)) {
        Reset();
        return false;
    }
    // This step and the next append accumulators, so both must come before ListTerms, which walks
    // the accumulators to list what each position changes.
    if (mode_ == SearchMode::Plain) AddFormedLeaf();
    if (mode_ == SearchMode::Pruned) DeriveImplied(equations);
    ListTerms();
    if (mode_ == SearchMode::Pruned) {
        // Must precede ListTests, which leaves out the equations marked here as determining a
        // position's value.
        ListDeterminations();
        ListTests();
        ListChecks();
        ListNarrowing();
        ListLeafTests();  // for the plain search below nodes with few selections
    } else {
        ListLeafTests();
    }
    return true;
}

// Copies the shape and checks it on the way. It fails on a bad position count, a slot out of
// range, a slot given to two positions or to a position while fixed, an equation number out of
// range, or a required equation that reads a slot neither placed nor fixed. Members may be half
// filled on failure; Build resets them.
bool SearchPlan::ReadShape(const SearchEquations& equations, const SearchShape& shape) {
    if (shape.Positions < 0 || shape.Positions > kSearchMaxPositions) return false;
    positions_ = shape.Positions;
    repeat_ = shape.Repeat;
    mode_ = shape.Mode;
    // Slot 0 means "no slot" throughout, so its bit must not count as fixed.
    fixedSlots_ = shape.FixedSlots & ~std::uint64_t{1};
    for (int r = 1; r <= positions_; ++r) {
        const std::uint8_t slot = shape.SlotOf[static_cast<std::size_t>(r)];
        // Such a position stays in the search, but no variable goes with it, so placing it changes
        // no sum.
        if (slot == 0) continue;
        // The range is tested first because the next two tests use the slot as an index and as a
        // shift.
        if (slot > kMaxValues || depthOfSlot_[slot] != 0 || (fixedSlots_ & SlotBit(slot)) != 0) return false;
        slotOf_[static_cast<std::size_t>(r)] = slot;
        depthOfSlot_[slot] = static_cast<std::uint8_t>(r);
    }
    std::uint64_t taken = 0;
    // Naming an equation twice succeeds but adds it once, so an extra that is also required does
    // not appear a second time. The equation's index in the plan is the order of first mention,
    // not its number in the set.
    const auto add = [&](int k) {
        if (k < 1 || k > equations.Count()) return false;
        if ((taken & SlotBit(static_cast<std::size_t>(k))) == 0) AddEquation(equations[k]);
        taken |= SlotBit(static_cast<std::size_t>(k));
        return true;
    };
    for (int k : shape.Required)
        if (!add(k)) return false;
    // Taken before the extras are added: the required equations are those with indices below this
    // count, which is how the leaf tests pick them out.
    requiredCount_ = static_cast<int>(equations_.size());
    // With all positions placed, a required equation must be decidable. Extras are exempt, as they
    // serve to prune and may read slots bound later.
    for (int e = 0; e < requiredCount_; ++e)
        if (equations_[static_cast<std::size_t>(e)].ReadsLater) return false;
    if (mode_ == SearchMode::Pruned) {
        for (int k : shape.Extra)
            if (!add(k)) return false;
    }
    return true;
}

// The slots a linear equation reads are those with a coefficient: a variable
// whose terms cancel does not change its value.
void SearchPlan::AddEquation(const SearchEquations::Equation& source) {
    Equation equation;
    equation.Source = &source;
    std::uint64_t slots = source.Slots;
    if (source.Bounds.Linear()) {
        const LinearForm& form = source.Bounds.Form();
        // The index the next sum will get. An equation that never holds adds no sum, so its kind
        // must be looked at before this index is used.
        equation.Accumulator = static_cast<std::uint16_t>(sums_.Sums.size());
        if (form.NeverHolds) {
            equation.Kind = TestKind::Never;
        } else if (form.Relation == opEq || form.Relation == opNe) {
            equation.Kind = form.Relation == opEq ? TestKind::Zero : TestKind::NonZero;
            // One sum is enough here, because left equals right modulo 2^64 exactly when their
            // difference is 0 there.
            AddAccumulator(form.Difference());
        } else {
            static constexpr std::pair<std::uint8_t, TestKind> kOrders[] = {
                {opLt, TestKind::Lt}, {opGt, TestKind::Gt}, {opLe, TestKind::Le}, {opGe, TestKind::Ge}};
            for (const auto& [op, kind] : kOrders)
                if (form.Relation == op) equation.Kind = kind;
            // An order needs both sides, kept in neighbouring accumulators. The sign of a wrapped
            // difference does not give the order: with left INT64_MAX and right -1, left minus
            // right wraps to INT64_MIN, which is negative although left is the greater.
            AddAccumulator(form.Left);
            AddAccumulator(form.Right);
        }
        // The slots gathered from the list are replaced. In A + B = A + C the variable A drops
        // out, so the equation is complete once B and C are bound; in A + B < A + C it stays,
        // because each side is a sum of its own.
        slots = 0;
        for (std::size_t v = 1; v <= kMaxValues && equation.Kind != TestKind::Never; ++v) {
            const bool reads = Zeroes(equation) ? form.Left.Coef[v] != form.Right.Coef[v]
                                                : (form.Left.Coef[v] | form.Right.Coef[v]) != 0;
            if (reads) slots |= SlotBit(v);
        }
    }
    // LastDepth ends as the deepest position read. A fixed slot affects neither field, since its
    // value is known before the search starts.
    for (std::size_t v = 1; v <= kMaxValues; ++v) {
        if ((slots & SlotBit(v)) == 0) continue;
        if (depthOfSlot_[v] != 0) {
            equation.LastDepth = std::max(equation.LastDepth, depthOfSlot_[v]);
        } else if ((fixedSlots_ & SlotBit(v)) == 0) {
            equation.ReadsLater = true;
        }
    }
    equation.Slots = slots;
    equations_.push_back(equation);
}

// Accumulators and Sums grow together, so one index serves both. The fixed slots' terms form a run
// of their own, to be added once to the constant; the positions' terms are listed by ListTerms.
void SearchPlan::AddAccumulator(const LinearSum& sum) {
    Accumulator accumulator;
    accumulator.Constant = sum.Constant;
    accumulator.FirstFixed = static_cast<std::uint32_t>(sums_.FixedTerms.size());
    for (std::size_t v = 1; v <= kMaxValues; ++v)
        if (sum.Coef[v] != 0 && (fixedSlots_ & SlotBit(v)) != 0)
            sums_.FixedTerms.push_back({static_cast<std::uint8_t>(v), SignedOf(sum.Coef[v])});
    accumulator.FixedCount = static_cast<std::uint32_t>(sums_.FixedTerms.size()) - accumulator.FirstFixed;
    sums_.Accumulators.push_back(accumulator);
    sums_.Sums.push_back(sum);
}

// A pruned search keeps every sum as positions are placed. A plain one
// keeps only those of the first equation, which every selection tests: the
// others are reached by few selections and are cheaper to compute there.
void SearchPlan::ListTerms() {
    std::size_t firstKept = 0;
    std::size_t kept = sums_.Sums.size();
    // The formed sums were appended last, so the range from the first of them to the end holds
    // just those.
    if (mode_ == SearchMode::Plain && leaves_.Formed != TestKind::Exact) {
        firstKept = leaves_.FormedAccumulator;
    } else if (mode_ == SearchMode::Plain) {
        kept = requiredCount_ > 0 ? equations_[0].Accumulator + static_cast<std::size_t>(AccumulatorsOf(equations_[0])) : 0;
    }
    // The loop goes one past the last position so that the terms of depth d are those from
    // TermStart[d] up to TermStart[d + 1], the last depth included. A position without a slot gets
    // an empty run.
    for (int d = 1; d <= positions_ + 1; ++d) {
        sums_.TermStart[static_cast<std::size_t>(d)] = static_cast<std::uint32_t>(sums_.Terms.size());
        const std::uint8_t slot = d <= positions_ ? slotOf_[static_cast<std::size_t>(d)] : 0;
        if (slot == 0) continue;
        for (std::size_t a = firstKept; a < kept; ++a)
            if (sums_.Sums[a].Coef[slot] != 0)
                sums_.Terms.push_back({static_cast<std::uint16_t>(a), SignedOf(sums_.Sums[a].Coef[slot])});
    }
}

// The first linear "=" in plan order that a position completes, with an odd
// coefficient there, fixes the position's value: an odd number has an
// inverse modulo 2^64, so exactly one 64-bit value makes the sum 0.
void SearchPlan::ListDeterminations() {
    for (int d = 1; d <= positions_; ++d) {
        const std::uint8_t slot = slotOf_[static_cast<std::size_t>(d)];
        if (slot == 0) continue;
        for (Equation& equation : equations_) {
            // LastDepth equal to d means everything else the equation reads is already bound here,
            // so the rest of the sum is a known number.
            if (equation.Kind != TestKind::Zero || equation.ReadsLater || equation.LastDepth != d) continue;
            const std::uint64_t coef = sums_.Sums[equation.Accumulator].Coef[slot];
            // An even coefficient does not give one value: 2 * x = 0 holds modulo 2^64 for both 0
            // and 2^63.
            if ((coef & 1) == 0) continue;
            checks_.Determinations[static_cast<std::size_t>(d)] = {true, equation.Accumulator, InverseOf(coef)};
            // The value is computed to satisfy this equation, so testing it again would be wasted
            // work. Just one equation is taken per position; others completed at the same depth
            // keep their tests.
            equation.Determines = true;
            break;
        }
    }
}

// An equation is tested where its last position is placed; one that never
// holds, at once.
void SearchPlan::ListTests() {
    // Grouped by depth first and then laid end to end; within a depth the tests keep plan order,
    // so required equations come before extras.
    std::vector<std::vector<std::uint16_t>> byDepth(static_cast<std::size_t>(positions_) + 1);
    for (std::size_t e = 0; e < equations_.size(); ++e) {
        const Equation& equation = equations_[e];
        if (equation.Kind == TestKind::Never) {
            byDepth[0].push_back(static_cast<std::uint16_t>(e));
        } else if (!equation.ReadsLater && !equation.Determines) {
            // An equation that reads later slots cannot be decided by the positions alone; it
            // takes part through checks and narrowing instead.
            byDepth[equation.LastDepth].push_back(static_cast<std::uint16_t>(e));
        }
    }
    for (int d = 0; d <= positions_ + 1; ++d) {
        checks_.TestStart[static_cast<std::size_t>(d)] = static_cast<std::uint32_t>(checks_.Tests.size());
        if (d <= positions_) checks_.Tests.insert(checks_.Tests.end(), byDepth[static_cast<std::size_t>(d)].begin(),
                                           byDepth[static_cast<std::size_t>(d)].end());
    }
}

// An equation is checked over intervals before any position is placed and
// then wherever a position it reads is placed while it still has unbound
// variables.
void SearchPlan::ListChecks() {
    // An equation reading positions 1 and 3 is checked at depth 0 and at depth 1. Depth 2 changes
    // nothing in it, and at depth 3 nothing is open, so a test or a determination takes over.
    for (int d = 0; d <= positions_ + 1; ++d) {
        checks_.CheckStart[static_cast<std::size_t>(d)] = static_cast<std::uint32_t>(checks_.Checks.size());
        if (d > positions_) break;
        // At depth 0 this reads 0, since positions start at 1; the d == 0 case below then covers
        // the equations still open.
        const std::uint8_t slot = slotOf_[static_cast<std::size_t>(d)];
        for (std::size_t e = 0; e < equations_.size(); ++e) {
            const Equation& equation = equations_[e];
            if (equation.Kind == TestKind::Never) continue;
            const bool moved = d == 0 || (slot != 0 && (equation.Slots & SlotBit(slot)) != 0);
            const bool open = equation.LastDepth > d || equation.ReadsLater;
            if (moved && open) checks_.Checks.push_back(MakeCheck(static_cast<int>(e), d));
        }
    }
}

// Sums up an equation's unbound variables as seen from one depth, apart for those bound by deeper
// positions and those bound later. Coefficients are added by sign: for 3x - 2y - z, with all three
// open, Positive gets 3 and Negative gets -3.
SearchPlan::Check SearchPlan::MakeCheck(int index, int depth) {
    const Equation& equation = equations_[static_cast<std::size_t>(index)];
    Check check;
    check.Equation = static_cast<std::uint16_t>(index);
    check.FirstSlot = static_cast<std::uint32_t>(checks_.OpenSlots.size());
    for (std::size_t v = 1; v <= kMaxValues; ++v) {
        if ((equation.Slots & SlotBit(v)) == 0) continue;
        const bool open = depthOfSlot_[v] > depth;
        const bool later = depthOfSlot_[v] == 0 && (fixedSlots_ & SlotBit(v)) == 0;
        if (!open && !later) continue;
        // A nonlinear equation has no coefficients to add up, so its unbound slots are listed one
        // by one.
        if (equation.Kind == TestKind::Exact) {
            checks_.OpenSlots.push_back({static_cast<std::uint8_t>(v), later});
            continue;
        }
        // Side 0 is the left sum, 1 the right and 2 left minus right. The last is taken in the
        // wide type because the difference of two 64-bit coefficients may not fit in 64 bits.
        const auto coefOf = [&](int side) -> Wide {
            const LinearSum& left = sums_.Sums[equation.Accumulator];
            if (side == 0) return SignedOf(left.Coef[v]);
            const LinearSum& right = sums_.Sums[equation.Accumulator + 1u];
            if (side == 1) return SignedOf(right.Coef[v]);
            return Wide{SignedOf(left.Coef[v])} - SignedOf(right.Coef[v]);
        };
        // For = and <> the one accumulator already holds the difference, so there is no second sum
        // to read.
        const int sides = Zeroes(equation) ? 1 : 3;
        for (int side = 0; side < sides; ++side) {
            SpanSums& sums = later ? check.Later[static_cast<std::size_t>(side)] : check.Open[static_cast<std::size_t>(side)];
            const Wide coef = coefOf(side);
            (coef > 0 ? sums.Positive : sums.Negative) += coef;
        }
    }
    check.SlotCount = static_cast<std::uint32_t>(checks_.OpenSlots.size()) - check.FirstSlot;
    return check;
}

// A plain search whose first equation is a product of sums against a sum
// (TWO*TWO=SQUARE), or a sum's remainder by a constant against a sum
// ((D+E) MOD 10=Y), keeps those sums as positions change, like a linear
// first equation's, so a leaf takes one multiplication or remainder instead
// of the prepared form's run.
void SearchPlan::AddFormedLeaf() {
    // Exact here stands for "no formed leaf"; ListTerms, ListLeafTests and ListLeafCoefs branch on
    // it. It remains so when the first equation is linear, as its own sums already serve, or when
    // neither form below matches.
    leaves_.Formed = TestKind::Exact;
    if (requiredCount_ == 0 || equations_[0].Kind != TestKind::Exact) return;
    const PreparedEquation& exact = equations_[0].Source->Exact;
    PreparedEquation::ProductForm product;
    PreparedEquation::RemainderForm remainder;
    // Read before any sum is added, so it names the first of them. The others must follow at once
    // and in this order, because they are reached by counting FormedSums on from here.
    leaves_.FormedAccumulator = static_cast<std::uint16_t>(sums_.Sums.size());
    if (exact.ReadProductForm(product)) {
        leaves_.Formed = product.WantsZero ? TestKind::ProductZero : TestKind::ProductNonZero;
        leaves_.FormedSums = 3;
        AddAccumulator(product.Left);
        AddAccumulator(product.Right);
        AddAccumulator(product.Rest);
    } else if (exact.ReadRemainderForm(remainder)) {
        leaves_.Formed = remainder.WantsZero ? TestKind::RemainderZero : TestKind::RemainderNonZero;
        leaves_.FormedSums = 2;
        leaves_.RemainderModulus = remainder.Modulus;
        leaves_.RemainderScale = remainder.Scale;
        AddAccumulator(remainder.Dividend);
        AddAccumulator(remainder.Rest);
    }
}

void SearchPlan::ListLeafTests() {
    // Has to run first, as the first test below copies a row of the table it fills.
    ListLeafCoefs();
    for (int e = 0; e < requiredCount_; ++e) {
        const Equation& equation = equations_[static_cast<std::size_t>(e)];
        LeafTest test;
        test.Equation = static_cast<std::uint16_t>(e);
        // Past the first, a linear equation is run by its prepared form (see ListTerms).
        test.Kind = e == 0 || equation.Kind == TestKind::Never ? equation.Kind : TestKind::Exact;
        test.Accumulator = equation.Accumulator;
        // Can happen in a plain plan only, since a pruned one does not call AddFormedLeaf.
        if (e == 0 && leaves_.Formed != TestKind::Exact) {
            test.Kind = leaves_.Formed;
            test.Accumulator = leaves_.FormedAccumulator;
        }
        // The coefficients of the last position's slot, one per sum of the first equation. They
        // are zeros when that position has no slot.
        if (e == 0) test.Coef = leaves_.Coefs[static_cast<std::size_t>(positions_)];
        leaves_.Tests.push_back(test);
    }
}

// Fills one row per depth with the coefficient its slot has in each sum of the first equation.
// Rows stay zero for positions without a slot, and the whole table does when the first equation
// has no sums, so a reader must go by the test's kind.
void SearchPlan::ListLeafCoefs() {
    leaves_.Coefs.fill({});
    if (requiredCount_ == 0) return;
    const Equation& first = equations_[0];
    const bool linear = first.Kind != TestKind::Exact && first.Kind != TestKind::Never;
    const bool formed = leaves_.Formed != TestKind::Exact;
    if (!formed && !linear) return;
    const std::size_t accumulator = formed ? leaves_.FormedAccumulator : first.Accumulator;
    const int sums = formed ? leaves_.FormedSums : AccumulatorsOf(first);
    for (int d = 1; d <= positions_; ++d) {
        const std::uint8_t slot = slotOf_[static_cast<std::size_t>(d)];
        if (slot == 0) continue;
        for (int i = 0; i < sums; ++i)
            leaves_.Coefs[static_cast<std::size_t>(d)][static_cast<std::size_t>(i)] =
                sums_.Sums[accumulator + static_cast<std::size_t>(i)].Coef[slot];
    }
}

// Every linear equation narrows the values its unbound variables may take:
// the positions', and those of the later slots it reads, which get indices
// after the positions.
void SearchPlan::ListNarrowing() {
    for (int d = 1; d <= positions_; ++d) {
        const std::uint8_t slot = slotOf_[static_cast<std::size_t>(d)];
        // Index 0 means "not narrowed", which is what fixed slots keep. A position without a slot
        // still owns its index but has no entry here.
        if (slot != 0) narrowing_.IndexOfSlot[slot] = static_cast<std::uint8_t>(d);
        narrowing_.SlotOfIndex[static_cast<std::size_t>(d)] = slot;
    }
    for (const Equation& equation : equations_) {
        for (std::size_t v = 1; v <= kMaxValues; ++v) {
            const bool later = depthOfSlot_[v] == 0 && (fixedSlots_ & SlotBit(v)) == 0;
            // A later slot read by several equations gets its index at the first and shares it
            // with the rest. With 5 positions, the first later slot becomes index 6 and the next
            // 7.
            if ((equation.Slots & SlotBit(v)) == 0 || !later || narrowing_.IndexOfSlot[v] != 0) continue;
            ++narrowing_.LaterCount;
            const auto index = static_cast<std::size_t>(positions_ + narrowing_.LaterCount);
            narrowing_.IndexOfSlot[v] = static_cast<std::uint8_t>(index);
            narrowing_.SlotOfIndex[index] = static_cast<std::uint8_t>(v);
        }
    }
    // The implied equations come first: the settling runs the lowest first,
    // and theirs are the strong cuts. The user's each keep their place
    // within the 64 narrow equations a plan has.
    int own = 0;
    for (const Equation& equation : equations_) own += equation.Kind != TestKind::Exact && equation.Kind != TestKind::Never;
    // The user's linear equations are counted first and the implied ones get what is left: with 50
    // of the former, 14 rows fit and any further rows are not narrowed with.
    const std::size_t room = static_cast<std::size_t>(std::max(64 - own, 0));
    for (std::size_t row = 0; row < implied_.Rows().size() && row < room; ++row) AddImpliedNarrow(row);
    for (std::size_t e = 0; e < equations_.size(); ++e) {
        const TestKind kind = equations_[e].Kind;
        if (kind != TestKind::Exact && kind != TestKind::Never) AddNarrowEquation(static_cast<int>(e));
    }
}

// Rewrites a linear equation as one expression E compared with 0: E = 0, E <> 0 or E <= 0. The
// order relations thus share one narrowing path, differing only in direction and offset.
void SearchPlan::AddNarrowEquation(int index) {
    const Equation& equation = equations_[static_cast<std::size_t>(index)];
    if (narrowing_.Equations.size() >= 64) return;  // masks of 64 bits; a plan has at most 50 equations
    NarrowEquation narrow;
    narrow.Equation = static_cast<std::uint16_t>(index);
    narrow.Accumulator = equation.Accumulator;
    narrow.TwoSides = !Zeroes(equation);
    switch (equation.Kind) {
        case TestKind::Zero: narrow.Kind = NarrowKind::Zero; break;
        case TestKind::NonZero: narrow.Kind = NarrowKind::NonZero; break;
        default: narrow.Kind = NarrowKind::AtMost; break;
    }
    // L < R is L - R + 1 <= 0; L > R is R - L + 1 <= 0; L >= R is R - L <= 0.
    narrow.RightMinusLeft = equation.Kind == TestKind::Gt || equation.Kind == TestKind::Ge;
    // The 1 makes a strict order of integers a plain one: 3 < 5 gives 3 - 5 + 1 = -1, which is at
    // most 0, while 5 < 5 gives 1 and fails.
    narrow.Offset = equation.Kind == TestKind::Lt || equation.Kind == TestKind::Gt ? 1 : 0;
    narrow.FirstTerm = static_cast<std::uint32_t>(narrowing_.Terms.size());
    const auto number = static_cast<std::uint64_t>(narrowing_.Equations.size());
    const LinearSum& first = sums_.Sums[equation.Accumulator];
    for (std::size_t v = 1; v <= kMaxValues; ++v) {
        const std::uint8_t at = narrowing_.IndexOfSlot[v];
        if ((equation.Slots & SlotBit(v)) == 0 || at == 0) continue;
        NarrowTerm term;
        term.Index = at;
        term.Slot = static_cast<std::uint8_t>(v);
        // Widened before any sign is dropped or sides subtracted, as the results may not fit in 64
        // bits.
        const Wide left = SignedOf(first.Coef[v]);
        if (Zeroes(equation)) {
            term.Coef = left;
            term.Size = left < 0 ? -left : left;
        } else {
            const Wide right = SignedOf(sums_.Sums[equation.Accumulator + 1u].Coef[v]);
            term.Coef = narrow.RightMinusLeft ? right - left : left - right;
            // The sizes of both sides are added even where they cancel in the coefficient: for 5x
            // < 4x + y, x has coefficient 1 but size 9. SetUpNarrowing bounds with it the two sums
            // kept apart, not just their difference.
            term.Size = (left < 0 ? -left : left) + (right < 0 ? -right : right);
        }
        if (term.Coef == 0) continue;
        narrowing_.Terms.push_back(term);
        // Marks this equation as a reader of the index, so that a change in that domain brings it
        // back in Settle.
        narrowing_.OfIndex[at] |= std::uint64_t{1} << number;
    }
    // The list's present size is this equation's place, because FinishNarrowEquation appends it
    // afterwards.
    narrowing_.OfEquation[static_cast<std::size_t>(index)] = static_cast<std::int16_t>(narrowing_.Equations.size());
    FinishNarrowEquation(narrow);
}

// The terms listed, largest coefficient first; the depths where some are
// still open. An implied equation is also settled at depth 0, where one
// that reads no open variable is false or not once and for all.
void SearchPlan::FinishNarrowEquation(NarrowEquation& narrow) {
    const auto number = static_cast<std::uint64_t>(narrowing_.Equations.size());
    // The equation's terms must be the last ones in the list: the count, the sort and the scan
    // below all run to its end.
    narrow.TermCount = static_cast<std::uint32_t>(narrowing_.Terms.size()) - narrow.FirstTerm;
    const auto begin = narrowing_.Terms.begin() + narrow.FirstTerm;
    // NarrowEquation relies on this order to pair coefficients with values. For 3a + b over the
    // distinct values 1 and 2, the least sum is 3 * 1 + 1 * 2 = 5; pairing b first would give 7
    // and cut selections that are valid.
    std::stable_sort(begin, narrowing_.Terms.end(), [](const NarrowTerm& a, const NarrowTerm& b) {
        return (a.Coef < 0 ? -a.Coef : a.Coef) > (b.Coef < 0 ? -b.Coef : b.Coef);
    });
    std::uint8_t deepest = 0;
    // Uniform asks for one positive coefficient shared by all terms, as in 2x + 2y, because
    // NarrowUniformSum reads it from the first term alone. 2x - 2y does not qualify.
    narrow.Uniform = narrow.TermCount > 0 && begin->Coef > 0;
    for (auto it = begin; it != narrowing_.Terms.end(); ++it) {
        deepest = std::max(deepest, it->Index);
        narrow.Uniform = narrow.Uniform && it->Coef == begin->Coef;
    }
    narrow.ReadsLater = deepest > positions_;
    // Open while some term is unbound: with deepest index 3, at depths 0, 1 and 2. If a later slot
    // is read, it stays open through the last position.
    for (int d = 0; d < deepest && d <= positions_; ++d) narrowing_.Open[static_cast<std::size_t>(d)] |= std::uint64_t{1} << number;
    if (narrow.Implied) narrowing_.Open[0] |= std::uint64_t{1} << number;
    narrowing_.Equations.push_back(narrow);
}

// The plan's linear "=" equations, each as left minus right, give the
// implied ones; each implied equation is kept in an accumulator of its own,
// as a user's equation is.
void SearchPlan::DeriveImplied(const SearchEquations& equations) {
    std::vector<SourceEquation> sources;
    for (const Equation& equation : equations_) {
        if (equation.Kind != TestKind::Zero) continue;
        // The plan's order differs from the set's, so the equation's number is found again by
        // comparing addresses.
        for (int k = 1; k <= equations.Count(); ++k)
            if (&equations[k] == equation.Source) sources.push_back({k, equation.Source->Bounds.Form().Difference()});
    }
    implied_.Derive(sources);
    // The rows' sums follow one another from here, so row r has accumulator impliedAccumulator_ +
    // r. AddImpliedNarrow depends on that, which is why each row gets a sum, even one that later
    // finds no room for narrowing.
    impliedAccumulator_ = static_cast<std::uint16_t>(sums_.Sums.size());
    for (const ImpliedEquation& row : implied_.Rows()) {
        LinearSum sum;
        // A negative constant or coefficient becomes its value modulo 2^64, as in the other sums:
        // -1 is stored as 2^64 - 1.
        sum.Constant = static_cast<std::uint64_t>(row.Constant);
        for (std::size_t v = 1; v <= kMaxValues; ++v) sum.Coef[v] = static_cast<std::uint64_t>(row.Coef[v]);
        AddAccumulator(sum);
    }
}

void SearchPlan::AddImpliedNarrow(std::size_t row) {
    if (narrowing_.Equations.size() >= 64) return;
    const ImpliedEquation& implied = implied_.Rows()[row];
    NarrowEquation narrow;
    narrow.Accumulator = static_cast<std::uint16_t>(impliedAccumulator_ + row);
    narrow.Implied = true;
    narrow.Sources = implied.Sources;
    narrow.Row = static_cast<std::uint16_t>(row);
    narrow.FirstTerm = static_cast<std::uint32_t>(narrowing_.Terms.size());
    const auto number = static_cast<std::uint64_t>(narrowing_.Equations.size());
    for (std::size_t v = 1; v <= kMaxValues; ++v) {
        const std::uint8_t at = narrowing_.IndexOfSlot[v];
        // A fixed slot has index 0 and gives no term; its share is already among the fixed terms
        // of the row's accumulator.
        if (implied.Coef[v] == 0 || at == 0) continue;
        const Wide coef = implied.Coef[v];
        narrowing_.Terms.push_back({at, static_cast<std::uint8_t>(v), coef, coef < 0 ? -coef : coef});
        narrowing_.OfIndex[at] |= std::uint64_t{1} << number;
    }
    FinishNarrowEquation(narrow);
}
