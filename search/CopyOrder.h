#pragma once

#include "lang/ValueArray.h"
#include "search/WalkPlan.h"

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
