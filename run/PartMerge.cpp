#include "run/PartMerge.h"

#include <algorithm>
#include <tuple>

namespace {

// A solution of one part's table, where the whole walk meets it.
struct Placed {
    std::uint64_t Subtree = 0;
    int Solution = 0;  // in its part's table, which keeps its subtrees' order
    const SolutionTable* Table = nullptr;
};

}  // namespace

// Each part's table holds its first 100 distinct solutions; a solution among
// the whole run's first 100 has fewer than 100 distinct ones before it in the
// whole walk, so fewer still in its own part's: it is in that part's table,
// and the merge meets it where the whole run does.
MergedCount MergePartCounts(std::span<const PartCount> parts) {
    MergedCount merged;
    if (parts.empty()) return merged;
    std::vector<Placed> placed;
    for (const PartCount& part : parts) {
        merged.Count.Distinct += part.Distinct;
        merged.RunSeconds += part.RunSeconds;
        const int solutions = std::min<int>(part.Table.Solutions(), static_cast<int>(part.SolutionSubtrees.size()));
        for (int s = 0; s < solutions; ++s)
            placed.push_back({part.SolutionSubtrees[static_cast<std::size_t>(s)], s, &part.Table});
    }
    std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        return std::tie(a.Subtree, a.Solution) < std::tie(b.Subtree, b.Solution);
    });
    merged.Table = parts.front().Table;
    merged.Table.ClearSolutions();
    for (const Placed& p : placed) {
        if (merged.Table.Solutions() >= kMaxSolutions) break;
        const auto values = p.Table->Solution(p.Solution);
        if (merged.Table.Solutions() == 0 || !merged.Table.Holds(values)) merged.Table.Add(values);
    }
    if (merged.Table.Rows() == 0) merged.Count.Distinct = std::min<std::uint64_t>(merged.Count.Distinct, 1);
    merged.Count.Ran = true;
    return merged;
}
