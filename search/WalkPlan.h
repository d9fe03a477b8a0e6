#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "lang/Postfix.h"
#include "search/SearchPlan.h"
#include "lang/ValueArray.h"

// digits (slot 0 the count) less one entry for each of the values
// given[1..given[0]]: the first entry with the value not yet dropped. What a
// level hands the next when values may not repeat.
ValueArray RemainingValues(const ValueArray& digits, const ValueArray& given);
// The same from values that are RemainingValues(digits, earlier) for the
// values given before, less one entry for each of the `count` values from
// given: RemainingValues(digits, earlier and given) in fewer steps. dropped
// gets the items of values taken out (bit i: item i).
ValueArray ValuesLeft(const ValueArray& values, const std::int64_t* given, int count, std::uint64_t& dropped);

// What a level walk (LevelWalk) enumerates, fixed for a run and shared by
// every walk of it: its levels, each the kernel search of some positions,
// and the kernel's plans for them. The exhaustive engine's walk has one level
// that chooses every variable at once and must satisfy every equation; the
// incremental engine's has a level per equation, choosing the variables the
// equation is the first to use and satisfying it, later equations only
// bounding it when the run is pruned.
class WalkPlan {
public:
    struct WalkLevel {
        int Positions = 0;
        std::array<std::uint8_t, kSearchMaxPositions + 1> SlotOf{};  // position -> Assignment slot (0: none)
        int FixedSlots = 0;  // slots 1..FixedSlots hold the levels above
        std::vector<int> Required;
        std::vector<int> Extra;
    };

    // The exhaustive engine's walk over `items` of the digits (slot 0 of the
    // start's values), repeats as the run fixed them. With no variables, one
    // position that gives its value to none: each selection is tested once.
    void SetExhaustive(const EquationSet& set, int variables, bool repeat, SearchMode mode);
    // The incremental engine's walk; the repeat option may change between
    // levels, and each level's plan follows it.
    void SetIncremental(const EquationSet& set, int variables, SearchMode mode);
    // The candidate values every level's remaining values are taken from
    // (slot 0 the count), and the work between two ticks.
    void SetDigits(const ValueArray& digits) { digits_ = digits; }
    void SetTickInterval(std::int32_t interval) { tickInterval_ = interval; }

    int Levels() const { return static_cast<int>(levels_.size()) - 1; }
    // The equations in the forms the kernel's plans are built from.
    const SearchEquations& Equations() const { return equations_; }
    const WalkLevel& Level(int k) const { return levels_[static_cast<std::size_t>(k)]; }
    int Variables() const { return variables_; }
    const ValueArray& Digits() const { return digits_; }
    SearchMode Mode() const { return mode_; }
    std::int32_t TickInterval() const { return tickInterval_; }
    bool Incremental() const { return incremental_; }
    // A plain incremental level also counts the pass that finds its
    // selections used up, as the plain incremental search counts it.
    bool CountsExhaustedPasses() const { return incremental_ && mode_ == SearchMode::Plain; }

    // Level k's kernel plan for the repeat option, built on first use: while
    // walks on several threads share the plan, only plans built before
    // (Prepare) may be asked for. Null when the level cannot be searched.
    const SearchPlan* Plan(int k, bool repeat) const;
    // Every level's plan for the repeat option, and every path plan.
    void Prepare(bool repeat) const;

    // A pruned incremental walk from level k as one kernel search (while
    // the options stay as they are): the positions of levels k, k+1, ... in
    // turn, their variables in increasing number, every equation from k on
    // required. Built on first use, as Plan; null when the walk cannot be
    // searched so.
    const SearchPlan* PathPlan(int k, bool repeat) const;

private:
    void ResetPlans();
    SearchShape ShapeOf(int k, bool repeat) const;
    SearchShape PathShapeOf(int k, bool repeat) const;

    bool incremental_ = false;
    SearchMode mode_ = SearchMode::Plain;
    int variables_ = 0;
    bool fixedRepeat_ = false;  // the exhaustive walk's, whatever a level asks
    ValueArray digits_{};
    std::int32_t tickInterval_ = 1 << 20;
    SearchEquations equations_;
    std::vector<WalkLevel> levels_;  // slot 0 unused
    // By repeat option and level.
    struct Built {
        std::unique_ptr<SearchPlan> Plan;
        bool Tried = false;
        bool Usable = false;
    };
    mutable std::array<std::vector<Built>, 2> plans_;
    mutable std::array<std::vector<Built>, 2> paths_;
    bool consecutive_ = false;  // each level's variables follow the levels above's
};

// Whether a level's choice over values (slot 0 the count) takes, for each of
// its variables, the first entry holding its value that no earlier position
// of the choice holds (with repeats: the first entry holding it): the path on
// which a count meets each distinct solution once. itemAt(r): the item of
// position r.
template <class ItemAt>
bool TakesFirstEntries(const WalkPlan::WalkLevel& level, const ValueArray& values, bool repeat, ItemAt itemAt) {
    const bool distinct = !repeat;
    std::array<bool, kMaxValues + 1> held{};
    for (int r = 1; r <= level.Positions; ++r) {
        if (level.SlotOf[static_cast<std::size_t>(r)] == 0) continue;
        const auto item = static_cast<std::size_t>(itemAt(r));
        for (std::size_t j = 1; j < item; ++j)
            if (values[j] == values[item] && !(distinct && held[j])) return false;
        held[item] = true;
    }
    return true;
}
