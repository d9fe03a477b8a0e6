#pragma once

#include <array>
#include <cstdint>

#include "analysis/Evaluator.h"
#include "lang/ValueArray.h"
#include "search/SearchPlan.h"
#include "search/WalkPlan.h"

struct WalkStart;
class SearchWorker;

// The levels of an incremental walk from one level on, searched as one path
// (WalkPlan::PathPlan): which level owns each position of the path, and
// each path prefix as the walk of its level would have it. One kernel
// search meets the walk's solutions in the walk's order as long as each
// level chooses from the values the one above leaves it in the order of its
// entries: with repeats (every level has the same values), or without them
// over values that are each listed once and left as RemainingValues leaves
// them (a level's values are then the path's items not yet taken).
class PathLevels {
public:
    // Whether the walk from a start at level from, choosing from values, may
    // run as one path. remaining: values are RemainingValues of the digits
    // for what the levels above gave.
    static bool Possible(const ValueArray& values, bool repeat, bool remaining);

    // The path from level from, with the levels above's slots (assignment,
    // slot 0 their count) and the items (values, slot 0 the count); repeat,
    // firstPath and tag as the walk start has them.
    void SetUp(const WalkPlan& plan, int from, const ValueArray& assignment, const ValueArray& values, bool repeat,
               bool firstPath, std::uint64_t tag);

    // The level that owns path position r (1..); the first level for 0.
    int LevelAt(int r) const { return levelAt_[static_cast<std::size_t>(r)]; }
    // The walk start of the branch whose path positions 1..length hold the
    // worker's items there but the last, which holds lastItem: a chunk of
    // the level that owns position length, with the values and assignment
    // the levels above it leave it and its own positions' items among them.
    // False when the levels above do not choose so: one whose positions the
    // worker placed untested fails its equation, tested with the option exact.
    bool ChunkOf(const SearchWorker& worker, int length, int lastItem, bool exact, WalkStart& chunk);
    // Whether the worker's items at path positions 1..length take the first
    // entry of each value, level by level (see TakesFirstEntries).
    bool TakesFirstEntries(const SearchWorker& worker, int length) const;

private:
    const WalkPlan* plan_ = nullptr;
    int from_ = 1;
    ValueArray assignment_{};
    ValueArray values_{};
    bool repeat_ = false;
    bool firstPath_ = true;
    std::uint64_t tag_ = 0;
    std::array<std::uint8_t, kSearchMaxPositions + 1> levelAt_{};
    std::array<std::uint8_t, kMaxEquations + 2> firstOf_{};  // by level: its first path position
    std::array<std::uint8_t, kMaxEquations + 2> lastOf_{};   // by level: the last path position its equation reads
    OperandStack stack_;
};
