#include "search/EntryCopies.h"

// The copies of a depth wait among its excluded items until the
// enumeration passes them (see SearchState::SkipExcludedBelow): those still
// there lie ahead, and become candidates again.
void EntryCopies::PutBack(SearchState& state, int first, int last) {
    if (!on_) return;
    on_ = false;
    for (int d = first; d <= last; ++d) {
        const auto at = static_cast<std::size_t>(d);
        const std::uint64_t ahead = state.Excluded[at] & dropped_[at];
        state.Candidates[at] |= ahead;
        state.Excluded[at] &= ~ahead;
        state.Live[at] = static_cast<std::uint8_t>(state.Live[at] + std::popcount(ahead));
        dropped_[at] = 0;
    }
}
