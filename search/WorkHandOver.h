#pragma once

#include <cstdint>

#include "search/SearchState.h"

// The hand-over of a running search's later work to other searches: the
// later candidates of the shallowest depth that has any, each of which,
// with the items of the positions above it, is the prefix of a search of
// its branch. Every selection the giving search still meets comes before
// them all.
class WorkHandOver {
public:
    // Empty: nothing is left to try; Blocked: what is left first cannot be
    // given (what a running plain search holds in hand).
    enum class Give : std::uint8_t { Empty, Blocked, Given };

    // Takes from the state's candidates the later half of the shallowest
    // depth's, or at least wanted, and counts them as given (atTick: from
    // inside the search's tick; else between two calls of its Next; pruned:
    // the search is not in a plain part).
    static Give Later(SearchState& state, bool pruned, bool atTick, int wanted, int& depth, std::uint64_t& items);
};
