#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "analysis/ImpliedEquations.h"
#include "analysis/LinearForm.h"
#include "lang/ValueArray.h"
#include "search/ItemValues.h"
#include "search/SearchPlan.h"

// What the free-order counter (FreeCount) reads of a run, built once and
// then only read by all its threads: the variables (Assignment slots
// 1..Variables), the candidate entries ordered by value (ranks, as the
// kernel orders its items), the equations in their prepared forms, and the
// linear constraints it narrows with.
//
// A constraint is E = Constant + sum of Coef * x over its slots, E = 0,
// E <> 0 or E <= 0, in exact integers. It is taken only where no value E
// or any part of it can take, over any assignment of the entries, leaves
// the signed 64-bit range by the kernel's own guard (every size below
// 2^62): there the wrapped relation the evaluator tests is the exact one.
// Every equation is still evaluated exactly once all its variables have
// values; the constraints only leave out values no solution can take.
class FreeCountPlan {
public:
    enum class Relation : std::uint8_t { Zero, NonZero, AtMost };
    struct Term {
        std::uint8_t Slot = 0;
        std::int64_t Coef = 0;
    };
    struct Constraint {
        Relation Kind = Relation::Zero;
        std::int64_t Constant = 0;
        std::uint32_t FirstTerm = 0;
        std::uint32_t TermCount = 0;
        std::uint64_t Slots = 0;  // bit v: a term over slot v
        bool Uniform = false;     // one coefficient, above 0, for every term
    };
    // At most this many constraints narrow (their sets are 64-bit masks).
    static constexpr std::size_t kMaxConstraints = 64;

    // The run's equations (kept by reference: they must outlive the plan),
    // its variables, the candidate values (slot 0 the count) and whether
    // variables may share a value. Reads the equations' linear forms, then
    // the equations their equalities imply together (see ImpliedEquations).
    void Build(const SearchEquations& equations, int variables, const ValueArray& digits, bool repeat);
    // The one way linear forms come in: each equation's, and any form that
    // every solution satisfies (an equation implied by the others). A form
    // outside the guard, or past kMaxConstraints, is left out: false.
    bool AddLinearForm(const LinearForm& form);

    int Variables() const { return variables_; }
    // Values may not repeat and there are as many variables as entries:
    // every entry is taken by some variable.
    bool TakesEveryEntry() const { return !repeat_ && variables_ == values_.Count(); }
    std::uint64_t AllSlots() const { return allSlots_; }
    bool Repeat() const { return repeat_; }
    const ItemValues& Values() const { return values_; }
    // The ranks holding the value of rank r (consecutive ranks).
    std::uint64_t SameValue(int rank) const { return sameValue_[static_cast<std::size_t>(rank)]; }
    // The lowest rank among ranks holding value; none: 0.
    std::uint64_t RanksOfValue(std::int64_t value) const;

    const SearchEquations& Equations() const { return *equations_; }
    // Bit e (1..): equation e reads the slot; equations reading no slot.
    std::uint64_t EquationsOf(int slot) const { return equationsOf_[static_cast<std::size_t>(slot)]; }
    std::uint64_t ConstantEquations() const { return constantEquations_; }
    // Equations no constraint stands for, tested value by value when one
    // of their variables is left.
    std::uint64_t Checked() const { return checked_; }

    const std::vector<Constraint>& Constraints() const { return constraints_; }
    const Term* TermsOf(const Constraint& c) const { return terms_.data() + c.FirstTerm; }
    // Bit c: constraint c has a term over the slot.
    std::uint64_t ConstraintsOf(int slot) const { return constraintsOf_[static_cast<std::size_t>(slot)]; }

private:
    void AddImpliedRows(const std::vector<SourceEquation>& sources, std::uint64_t exact);
    bool AddConstraint(Relation kind, const LinearSum& left, const LinearSum* right, std::int64_t offset);

    const SearchEquations* equations_ = nullptr;
    int variables_ = 0;
    std::uint64_t allSlots_ = 0;
    bool repeat_ = false;
    ItemValues values_;
    std::array<std::uint64_t, kMaxValues + 1> sameValue_{};
    std::array<std::uint64_t, kMaxValues + 1> equationsOf_{};
    std::uint64_t constantEquations_ = 0;
    std::uint64_t checked_ = 0;
    std::vector<Constraint> constraints_;
    std::vector<Term> terms_;
    std::array<std::uint64_t, kMaxValues + 1> constraintsOf_{};
};
