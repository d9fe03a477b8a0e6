#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "search/LevelWalk.h"

// A run's work figures: the walks' (see LevelWalk) and, past a full table,
// the solutions the threads counted.
struct WalkTotals {
    std::uint64_t Tried = 0;
    std::uint64_t Passed = 0;
    std::uint64_t Counted = 0;
};

// The starts a run walks one after another (a whole run has one, a part of
// a count its subtrees), the one walked now, and the work of those before it.
class StartSequence {
public:
    void Reset(std::vector<WalkStart> starts);
    bool Empty() const { return starts_.empty(); }
    // The start walked now; only when not Empty.
    const WalkStart& Current() const { return starts_[current_]; }
    bool HasNext() const { return current_ + 1 < starts_.size(); }
    // The walk of Current has ended at totals (the run's, those before
    // included); the next start becomes Current. Only when HasNext.
    void Advance(const WalkTotals& totals);
    // The starts after Current, for a split run to take up.
    std::vector<WalkStart> Later() const;
    const WalkTotals& Before() const { return before_; }

private:
    std::vector<WalkStart> starts_;
    std::size_t current_ = 0;
    WalkTotals before_;
};
