#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "analysis/EquationBounds.h"
#include "analysis/ImpliedEquations.h"
#include "lang/Postfix.h"
#include "analysis/PreparedEquation.h"
#include "lang/ValueArray.h"

// Positions and items of one search: at most 50 each (items are bits of a
// 64-bit mask).
inline constexpr int kSearchMaxPositions = kMaxValues;
inline constexpr int kSearchMaxItems = kMaxValues;

// Plain: every selection is visited and the required equations are tested at
// each, in order, until one fails. Pruned: a branch is left as soon as an
// equation is shown false for all of its selections.
enum class SearchMode : std::uint8_t { Plain, Pruned };

// The equations of a run in the forms the search needs: built once per run,
// then only read, by any number of plans and workers at once.
class SearchEquations {
public:
    struct Equation {
        PreparedEquation Exact;  // what EvaluateEquation gives
        EquationBounds Bounds;   // the interval form
        std::uint64_t Slots = 0;  // bit v: the equation reads Assignment slot v
        bool Divides = false;     // holds a division, whose outcome may depend on the exact-division option
    };

    // Equations 1..set.EquationCount. The set must stay alive and unchanged
    // while the forms are used.
    void Prepare(const EquationSet& set);
    int Count() const { return static_cast<int>(equations_.size()) - 1; }
    const Equation& operator[](int k) const { return equations_[static_cast<std::size_t>(k)]; }

private:
    std::vector<Equation> equations_;  // slot 0 unused
};

// What one search enumerates and must satisfy.
//
// Selections: every ordered choice of an item (1..N) for each position 1..R,
// distinct items unless Repeat, in rising lexicographic order of the item
// numbers. Position r gives its item's value to Assignment slot SlotOf[r]
// (0: to none). Fixed slots hold values from before the search (an
// incremental level's earlier levels). Any other slot an equation reads is a
// later one: unbound all through this search (a later level's variable).
struct SearchShape {
    int Positions = 0;
    std::array<std::uint8_t, kSearchMaxPositions + 1> SlotOf{};
    std::uint64_t FixedSlots = 0;  // bit v: slot v is fixed
    bool Repeat = false;
    SearchMode Mode = SearchMode::Plain;
    // The equations a reported selection satisfies, in the order a plain leaf
    // tests them; none may read a later slot.
    std::vector<int> Required;
    // Pruned mode only: equations that may cut a branch but are not the
    // search's to satisfy (those a later level completes).
    std::vector<int> Extra;
};

// Set once per run and shape from the variables each equation uses: at each
// depth, which equations become fully bound there (tested exactly), which are
// checked over intervals, and whether the position's value is determined by
// an equation. Shared read-only by the workers.
class SearchPlan {
public:
    // ProductZero to RemainderNonZero: plain leaf tests only (see AddFormedLeaf).
    enum class TestKind : std::uint8_t {
        Zero, NonZero, Lt, Gt, Le, Ge, Exact, Never, ProductZero, ProductNonZero, RemainderZero, RemainderNonZero
    };

    // One equation of the plan. A linear one lives in accumulators (the exact
    // value of left minus right for = and <>, of each side for the others),
    // kept as positions change; any other is run by its prepared form.
    struct Equation {
        const SearchEquations::Equation* Source = nullptr;
        TestKind Kind = TestKind::Exact;
        std::uint16_t Accumulator = 0;  // the first of its one or two
        std::uint8_t LastDepth = 0;     // deepest position it reads
        bool ReadsLater = false;
        bool Determines = false;        // fixes the value of its last position
        std::uint64_t Slots = 0;        // bit v: its value depends on slot v
    };
    // Whether the equation's one accumulator is left minus right (= and <>).
    static bool Zeroes(const Equation& e) { return e.Kind == TestKind::Zero || e.Kind == TestKind::NonZero; }
    static int AccumulatorsOf(const Equation& e) {
        return e.Kind == TestKind::Exact || e.Kind == TestKind::Never ? 0 : Zeroes(e) ? 1 : 2;
    }
    // Per depth 0..R: entries [Start[d], Start[d + 1]) of a list.
    using DepthIndex = std::array<std::uint32_t, kSearchMaxPositions + 2>;

    struct Accumulator {
        std::uint64_t Constant = 0;
        std::uint32_t FirstFixed = 0;  // its terms over fixed slots
        std::uint32_t FixedCount = 0;
    };
    struct SlotTerm {
        std::uint8_t Slot = 0;
        std::int64_t Coef = 0;
    };
    struct PositionTerm {
        std::uint16_t Accumulator = 0;
        std::int64_t Coef = 0;
    };
    // The sums a search keeps as positions change: each accumulator's
    // constant and terms over the fixed slots, and by depth the terms its
    // position adds.
    struct SumPlan {
        std::vector<Accumulator> Accumulators;
        std::vector<LinearSum> Sums;  // each accumulator's sum, by slot
        std::vector<SlotTerm> FixedTerms;
        std::vector<PositionTerm> Terms;  // by depth
        DepthIndex TermStart{};
    };

    // Sums of the positive and of the negative coefficients over some unbound variables.
    struct SpanSums {
        Wide Positive = 0;
        Wide Negative = 0;
    };
    // An interval check of an equation at a depth. Linear: the sums over the
    // positions after the depth (Open) and over the later slots, for each
    // accumulator and, for <, >, <= and >=, for their difference. Otherwise
    // the unbound slots the interval form reads, in [FirstSlot, +SlotCount).
    struct Check {
        std::uint16_t Equation = 0;
        std::array<SpanSums, 3> Open{};
        std::array<SpanSums, 3> Later{};
        std::uint32_t FirstSlot = 0;
        std::uint32_t SlotCount = 0;
    };
    struct OpenSlot {
        std::uint8_t Slot = 0;
        bool Later = false;
    };
    // A position whose value one linear "=" fixes: the accumulator holds the
    // rest of left minus right, and the value is minus it times Inverse (the
    // inverse of the position's odd coefficient modulo 2^64).
    struct Determined {
        bool Present = false;
        std::uint16_t Accumulator = 0;
        std::uint64_t Inverse = 0;
    };
    // What a pruned search decides at each depth: the equations fully bound
    // there (tested exactly), those checked over intervals, and the value
    // an equation determines.
    struct CheckPlan {
        std::vector<std::uint16_t> Tests;  // by depth
        DepthIndex TestStart{};
        std::vector<Check> Checks;  // by depth
        DepthIndex CheckStart{};
        std::vector<OpenSlot> OpenSlots;
        std::array<Determined, kSearchMaxPositions + 1> Determinations{};  // by depth
    };

    // A linear equation as the narrowing reads it: E, the value of its
    // accumulators (left minus right for = and <>, left minus right or right
    // minus left for the others) plus Offset, is 0 (Zero), not 0 (NonZero)
    // or at most 0 (AtMost: < and > take an Offset of 1). E's terms over the
    // unbound variables are its Terms; those of fixed slots and placed
    // positions are in the accumulators.
    enum class NarrowKind : std::uint8_t { Zero, NonZero, AtMost };
    struct NarrowEquation {
        std::uint16_t Equation = 0;     // the plan's equation (not for an implied one)
        std::uint16_t Accumulator = 0;  // the first of its accumulators
        bool TwoSides = false;          // its accumulators are left and right (not left minus right)
        // One of the equations the plan's equations imply together (see
        // Implied): it narrows only where each of its Sources (bit k:
        // equation k) is exact, and no test decides it.
        bool Implied = false;
        std::uint64_t Sources = 0;
        std::uint16_t Row = 0;  // an implied one's row of Implied()
        NarrowKind Kind = NarrowKind::Zero;
        bool RightMinusLeft = false;
        bool Uniform = false;   // one coefficient, above 0, for every term
        bool ReadsLater = false;  // a term over a later slot
        std::int64_t Offset = 0;
        std::uint32_t FirstTerm = 0;
        std::uint32_t TermCount = 0;
    };
    // One term of E over a position (Index 1..R) or a later slot (Index
    // above R: the later slots are kept as domains too, never enumerated).
    // Size is the sum of the sizes of its coefficients on the two sides, for
    // the bound that tells whether E can leave the 64-bit range. Terms are
    // listed by the size of Coef, largest first.
    struct NarrowTerm {
        std::uint8_t Index = 0;
        std::uint8_t Slot = 0;
        Wide Coef = 0;
        Wide Size = 0;
    };
    using IndexMasks = std::array<std::uint64_t, kMaxValues + 2>;
    // Narrowing (pruned only): the later slots the equations read take the
    // indices R+1..R+LaterCount; by index, the narrow equations that read
    // it; by depth, those with a variable still unbound there.
    struct NarrowPlan {
        int LaterCount = 0;
        std::array<std::uint8_t, kMaxValues + 1> IndexOfSlot{};
        std::array<std::uint8_t, kMaxValues + 2> SlotOfIndex{};
        std::vector<NarrowEquation> Equations;
        std::vector<NarrowTerm> Terms;
        std::array<std::int16_t, kMaxEquations + 1> OfEquation{};  // by plan equation; -1: none
        IndexMasks OfIndex{};
        IndexMasks Open{};
    };

    // The first leaf test's coefficients of each depth's slot, in its one to
    // three sums (see LeafTest).
    using LeafCoefs = std::array<std::uint64_t, 3>;
    // A plain leaf test: the accumulators' values at the last depth are their
    // values before it plus Coef times the last position's value. A product
    // test has three: left, right and the rest.
    struct LeafTest {
        std::uint16_t Equation = 0;
        TestKind Kind = TestKind::Exact;  // the equation's, kept here for the leaf loop
        std::uint16_t Accumulator = 0;
        std::array<std::uint64_t, 3> Coef{};
    };
    // The tests of a plain search's leaves (and a pruned one's plain tails).
    struct LeafPlan {
        std::vector<LeafTest> Tests;
        std::array<LeafCoefs, kSearchMaxPositions + 1> Coefs{};  // by depth
        // A plain search's first test kept in sums although it is no linear
        // equation: Exact when it is not, else a product or remainder kind.
        TestKind Formed = TestKind::Exact;
        std::uint16_t FormedAccumulator = 0;
        int FormedSums = 0;
        std::uint64_t RemainderModulus = 0;
        std::uint64_t RemainderScale = 0;
    };

    // False (and the plan unusable) when the shape is outside the limits or
    // a required equation reads a later slot.
    bool Build(const SearchEquations& equations, const SearchShape& shape);

    int Positions() const { return positions_; }
    // The Assignment slot that position r fills (0: none).
    int SlotOf(int r) const { return slotOf_[static_cast<std::size_t>(r)]; }
    bool Repeat() const { return repeat_; }
    SearchMode Mode() const { return mode_; }
    std::uint64_t FixedSlots() const { return fixedSlots_; }

    // The required equations first, in the order a plain leaf tests them, then the extra ones.
    const std::vector<Equation>& Equations() const { return equations_; }
    const Equation& EquationAt(std::size_t e) const { return equations_[e]; }
    int RequiredCount() const { return requiredCount_; }
    // Whether every equation is a required one: none but them could cut a branch.
    bool AllRequired() const { return requiredCount_ == static_cast<int>(equations_.size()); }

    // Pruned: what the plan's linear "=" equations imply together, each
    // narrowed as the user's equations are (after them) but never tested.
    const ImpliedEquations& Implied() const { return implied_; }

    const SumPlan& Sums() const { return sums_; }
    const CheckPlan& Checks() const { return checks_; }
    const NarrowPlan& Narrowing() const { return narrowing_; }
    const LeafPlan& Leaves() const { return leaves_; }

private:
    void Reset();
    bool ReadShape(const SearchEquations& equations, const SearchShape& shape);
    void AddEquation(const SearchEquations::Equation& source);
    void AddAccumulator(const LinearSum& sum);
    void ListTerms();
    void ListTests();
    void ListDeterminations();
    void ListChecks();
    void ListNarrowing();
    void AddNarrowEquation(int equation);
    void DeriveImplied(const SearchEquations& equations);
    void AddImpliedNarrow(std::size_t row);
    void FinishNarrowEquation(NarrowEquation& narrow);
    void AddFormedLeaf();
    void ListLeafTests();
    void ListLeafCoefs();
    Check MakeCheck(int equation, int depth);

    int positions_ = 0;
    bool repeat_ = false;
    SearchMode mode_ = SearchMode::Plain;
    std::array<std::uint8_t, kSearchMaxPositions + 1> slotOf_{};
    std::array<std::uint8_t, kMaxValues + 1> depthOfSlot_{};  // 0: not a position
    std::uint64_t fixedSlots_ = 0;
    int requiredCount_ = 0;  // the first equations of equations_ are the required ones
    std::vector<Equation> equations_;
    SumPlan sums_;
    CheckPlan checks_;
    NarrowPlan narrowing_;
    LeafPlan leaves_;
    ImpliedEquations implied_;
    std::uint16_t impliedAccumulator_ = 0;  // the first implied equation's; the others follow it
};
