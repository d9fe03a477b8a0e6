/*
 * Steps through a run's starts by index, keeping the totals reached before the current one.
 */
#include "search/StartSequence.h"

#include <utility>

void StartSequence::Reset(std::vector<WalkStart> starts) {
    starts_ = std::move(starts);
    current_ = 0;
    before_ = {};
}

void StartSequence::Advance(const WalkTotals& totals) {
    before_ = totals;
    ++current_;
}

std::vector<WalkStart> StartSequence::Later() const {
    // Needs a current start; at the last one the range is empty.
    return {starts_.begin() + static_cast<std::ptrdiff_t>(current_) + 1, starts_.end()};
}
