#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "combo/UcomboV2.h"
#include "core/Evaluator.h"
#include "core/Postfix.h"
#include "core/PreparedEquation.h"
#include "core/SearchPlan.h"
#include "core/SelectionSearch.h"
#include "core/ValueArray.h"

// The entry each variable took in the values its level chose from, by
// variable number: what a count reads to tell solutions apart.
using TLevelItems = std::array<std::uint8_t, kMaxValues + 1>;

// digits (slot 0 the count) less one entry for each of the values
// given[1..given[0]]: the first entry with the value not yet dropped. What a
// level hands the next when values may not repeat.
ValueArray RemainingValues(const ValueArray& digits, const ValueArray& given);

// What every thread of one incremental run split over threads reads and none
// changes: the equations, the values, and the options as they stood when the
// run was split.
struct TLevelRun {
    const TPreparedEquation* Prepared = nullptr;  // slots 1..Levels
    int Levels = 0;
    int Variables = 0;
    ValueArray Digits{};  // slot 0: the count
    bool Repeat = false;
    bool Pruned = false;
    // Units of work between two ticks: passes (plain) or positions placed (pruned).
    std::int32_t CheckInterval = 1;
    // The variables each level is the first to use, in increasing number.
    std::array<int, kMaxEquations + 1> Own{};
    std::array<std::array<std::uint8_t, kMaxValues>, kMaxEquations + 1> OwnVariables{};
    // Pruned: each level's plan for the repeat option of the run; a level
    // whose plan could not be built has no choices.
    TSearchEquations SearchEquations;
    std::vector<TSearchPlan> Plans;
    std::vector<char> PlanUsable;

    // The full assignment whose variables of levels from..Levels took these
    // entries, level from being handed the assignment and the values given,
    // and each later level the values the levels above left it.
    ValueArray AssignmentBelow(int from, ValueArray assignment, ValueArray values, const TLevelItems& items) const;
};

class TLevelWalker;

// What a walk reports to whoever runs it; each answer false ends the walk.
class TLevelEvents {
public:
    virtual ~TLevelEvents() = default;
    // A full assignment that satisfies the last equation.
    virtual bool Found(const TLevelWalker& walker) = 0;
    // A choice of the cut level that satisfies its equation: the assignment so
    // far and the values the next level would choose from.
    virtual bool Node(const TLevelWalker& walker, const ValueArray& assignment, const ValueArray& next) = 0;
    // Every CheckInterval units of work (or at the unit SetNextTick asked for).
    virtual bool Tick(TLevelWalker& walker) = 0;
};

// Where a walk begins: at level From with the assignment and values the level
// before handed on (level 1: nothing assigned, every value). With Cut, the
// walk does not go below level Cut but reports each of its choices as a node.
struct TLevelStart {
    int From = 1;
    int Cut = 0;
    ValueArray Assignment{};
    ValueArray Values{};
    TLevelItems Items{};  // the entries of the variables of the levels above From
    bool ExactDivision = true;
    // Pruned: the work already counted toward the first tick, so that ticks
    // fall where a walk from level 1 would have them.
    std::int32_t Work = 0;
    // Plain: the pass of the first tick (0: after CheckInterval passes).
    std::uint64_t FirstTick = 0;
};

// The incremental search over its levels, as the engine makes it on one
// thread (plain passes, or each level's choices from a pruned search), with
// every piece of mutable state its own: one walker per thread.
class TLevelWalker final : private TSearchHooks {
public:
    explicit TLevelWalker(const TLevelRun& run) : run_(run) {}
    TLevelWalker(const TLevelWalker&) = delete;
    TLevelWalker& operator=(const TLevelWalker&) = delete;

    // Walks to the end, or until an event answers false.
    void Walk(const TLevelStart& start, TLevelEvents& events);

    // At Found: the full assignment, and every variable's entry.
    const ValueArray& Assignment() const { return found_; }
    const TLevelItems& Items() const { return items_; }
    // The level making the current pass (plain) or whose search runs (pruned).
    int Depth() const { return depth_; }
    // Passes made (plain), selections tried (pruned), since the walk began.
    std::uint64_t Tries() const;
    // The unit of the progress rhythm since the walk began: passes (plain),
    // positions placed (pruned).
    std::uint64_t Units() const;
    bool Stopped() const { return stop_; }

    // From a tick: the exact-division option from now on.
    void SetExactDivision(bool exact) { exact_ = exact; }
    // Plain, from a tick: the next tick comes at this pass (if it is before
    // the usual one).
    void SetNextTick(std::uint64_t pass) {
        if (pass > passes_ && pass < nextTick_) nextTick_ = pass;
    }

private:
    void PlainLevel(int k, const ValueArray& A, const ValueArray& B);
    void PrunedLevel(int k, const ValueArray& A, const ValueArray& B);
    // A choice of level k that satisfies its equation: a node, a solution,
    // or the next level.
    void HandOn(int k, const ValueArray& W, const ValueArray& B);
    void PlainTick(int k);
    TSearchTick Tick(const TSearchWorker& worker) override;

    const TLevelRun& run_;
    TLevelEvents* events_ = nullptr;
    int cut_ = 0;
    int from_ = 1;
    bool stop_ = false;
    bool exact_ = true;
    int depth_ = 0;
    ValueArray found_{};
    TLevelItems items_{};
    TOperandStack stack_;

    // Plain: one selection set per level, and the passes.
    std::unique_ptr<std::array<TComboSet, kMaxEquations + 1>> sets_;
    std::uint64_t passes_ = 0;
    std::uint64_t nextTick_ = 0;

    // Pruned: one search per level; the tries of the visits that ended, and
    // the work carried from one level's search to the next.
    std::vector<TSearchWorker> workers_;
    std::uint64_t finishedTries_ = 0;
    std::int32_t work_ = 0;
    std::int32_t startWork_ = 0;
    std::uint64_t ticks_ = 0;
};
