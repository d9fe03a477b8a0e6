#pragma once

#include "lang/ValueArray.h"
#include "search/WalkPlan.h"

struct WalkStart;

// Where a walk meets the copies of a solution: the same values on other
// paths, through entries that hold equal values.

// Whether some value is listed more than once in values (slot 0 the count).
bool HasEqualEntries(const ValueArray& values);

// Whether an equation of plan divides: only then can the exact-division
// option change what the walk finds.
bool Divides(const WalkPlan& plan);

// Whether the walk of plan (over its digits, the repeat option fixed for
// the run) meets the values of `copy` on some path after the first path of
// `first`, the one where every position takes the first entry of its value
// still free. Both are assignments the walk meets (slots 1..V).
bool CopyAfterFirstPath(const WalkPlan& plan, bool repeat, const ValueArray& first, const ValueArray& copy);

// Whether a pruned walk passes the copies of its choices over (see
// EntryCopies), while the options stay as the run began with them. The
// digits and the divisions are worked out once per plan.
class CopySkipping {
public:
    // A walk of plan starts; counting: a count run; followRepeat: the walk
    // follows the repeat option as it changes.
    void Start(const WalkPlan& plan, const WalkStart& start, bool counting, bool followRepeat);
    bool On() const { return on_; }
    // Whether an equation of the plan divides.
    bool Divides() const { return divides_; }
    // Whether the walk must meet the copies ahead once these options
    // changed: the division option where an equation divides, the repeat
    // option where the walk follows it over levels that hand values on by it.
    bool ChangeMatters(bool exactChanged, bool repeatChanged, bool followRepeat) const;
    // From now on the copies are met.
    void Stop() { on_ = false; }

private:
    const WalkPlan* of_ = nullptr;
    bool digitsCopies_ = false;  // some value of the plan's digits is listed twice
    bool divides_ = false;
    bool incremental_ = false;
    bool on_ = false;
};
