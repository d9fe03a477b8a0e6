#include "search/WorkHandOver.h"

#include <algorithm>
#include <bit>

// What a search holds still to try at each depth is its candidates, down to
// its depth between two calls of Next; at a tick a plain search holds its
// last depth's, and a step's, in hand, a plain tail's below its node go
// with it, and a pruned search is about to try the lowest candidate of its
// depth. A plain tail lifts the floor for its own loop.
WorkHandOver::Give WorkHandOver::Later(SearchState& state, bool pruned, bool atTick, int wanted, int& depth,
                                       std::uint64_t& items) {
    int last = state.Depth;
    if (atTick && state.TailTop != 0) last = state.TailTop - 1;
    else if (atTick && !pruned) last = (state.StepTop != 0 ? state.StepTop : state.Positions) - 1;
    const int floor = state.TailTop != 0 ? state.TailFloor : state.Floor;
    const bool aboutToTry = atTick && pruned && state.TailTop == 0;
    for (int q = floor + 1; q <= last; ++q) {
        const auto at = static_cast<std::size_t>(q);
        std::uint64_t left = state.Candidates[at];
        if (aboutToTry && q == state.Depth) left &= left - 1;
        if (left == 0) continue;
        const int count = std::popcount(left);
        const int give = std::min(count, std::max((count + 1) / 2, wanted));
        for (int keep = count - give; keep > 0; --keep) left &= left - 1;
        state.Candidates[at] &= ~left;
        const std::uint64_t selections = static_cast<std::uint64_t>(std::popcount(left)) * state.Branch[at];
        state.Given += selections;
        state.Total -= selections;
        depth = q;
        items = left;
        return Give::Given;
    }
    return atTick ? Give::Blocked : Give::Empty;
}
