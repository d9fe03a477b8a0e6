#include "search/SearchHeuristics.h"

namespace {

// A pruned node costs about as much as kNodeCost plain leaves, and as many
// again as kTermCost per term of the equations it narrows.
constexpr std::uint64_t kNodeCost = 8;
constexpr std::uint64_t kTermCost = 3;

}  // namespace

void SearchHeuristics::SetUp(const SearchPlan& plan) {
    const SearchPlan::CheckPlan& checks = plan.Checks();
    if (plan_ == &plan && checkIdle_.size() == checks.Checks.size() && testIdle_.size() == checks.Tests.size()) return;
    plan_ = &plan;
    nodes_.fill(0);
    tailLeaves_.fill(0);
    plainPays_.fill(false);
    settleIdle_.fill(Idle{});
    checkIdle_.assign(checks.Checks.size(), Idle{});
    testIdle_.assign(checks.Tests.size(), Idle{});
    nodeCost_ = kNodeCost + kTermCost * plan.Narrowing().Terms.size();
}

// The branch's selections, at about a plain leaf's cost each, against what
// the pruned search spent below such a node on average: its nodes, at about
// nodeCost_ leaves each, and the leaves it searched plainly.
bool SearchHeuristics::WeighPlain(const SearchPlan& plan, const SearchState& state, int d) {
    const auto at = static_cast<std::size_t>(d);
    const std::uint64_t nodes = nodes_[at];
    if (!plan.AllRequired()) return false;
    Wide below = tailLeaves_[at];
    for (int q = d + 1; q <= state.Positions; ++q)
        below += static_cast<Wide>(nodes_[static_cast<std::size_t>(q)]) * nodeCost_ + tailLeaves_[static_cast<std::size_t>(q)];
    plainPays_[at] = static_cast<Wide>(state.Branch[at]) * nodes <= below;
    return plainPays_[at];
}
