#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "search/SearchPlan.h"
#include "search/SearchState.h"

// What the pruned search has met so far, and the choices made from it:
// which checks to run (those that keep cutting nothing are run only now and
// then) and which branches to search plainly (where pruning costs more than
// it saves). None of it changes what is found, only how fast. The figures
// carry over from one search to the next on the same plan (a level visited
// again, the next chunk).
class SearchHeuristics {
public:
    // How long a check (or a depth's narrowing) has cut nothing: after
    // kIdleRuns such runs in a row it is run only every kIdleStride-th time,
    // until it cuts again.
    struct Idle {
        static constexpr std::uint32_t kIdleRuns = 64;
        static constexpr std::uint32_t kIdleStride = 16;
        std::uint32_t Runs = 0;
        std::uint32_t Skipped = 0;
        bool Skip() {
            if (Runs < kIdleRuns) return false;
            if (++Skipped < kIdleStride) return true;
            Skipped = 0;
            return false;
        }
        void Note(bool cut) { Runs = cut ? 0 : Runs + 1; }
    };

    // Starts afresh unless the plan is the one these figures are of.
    void SetUp(const SearchPlan& plan);

    Idle& SettleIdle(int d) { return settleIdle_[static_cast<std::size_t>(d)]; }  // by depth
    Idle& CheckIdle(std::size_t c) { return checkIdle_[c]; }  // by the plan's checks
    Idle& TestIdle(std::size_t t) { return testIdle_[t]; }    // by its tests (only later levels' are skipped)

    // A pruned node was placed at depth d.
    void CountNode(int d) { ++nodes_[static_cast<std::size_t>(d)]; }
    // A plain search below a node of depth d tried these leaves.
    void CountTailLeaves(int d, std::uint64_t leaves) { tailLeaves_[static_cast<std::size_t>(d)] += leaves; }

    // Whether the branch below a node of depth d is searched plainly because
    // it holds few selections, and no equation but the required ones could cut it.
    static bool TailFits(const SearchPlan& plan, const SearchState& state, int d) {
        return state.Branch[static_cast<std::size_t>(d)] <= kPlainTail && plan.AllRequired();
    }
    // Whether, from what the search has met so far, the branch below a node
    // of depth d costs less searched plainly. Looked at again each time the
    // depth's count of nodes doubles.
    bool PlainPays(const SearchPlan& plan, const SearchState& state, int d) {
        const std::uint64_t nodes = nodes_[static_cast<std::size_t>(d)];
        if (nodes < kWarmUpNodes || (nodes & (nodes - 1)) != 0) return plainPays_[static_cast<std::size_t>(d)];
        return WeighPlain(plan, state, d);
    }

private:
    // Nodes with at most this many selections below them are searched plainly.
    static constexpr std::uint64_t kPlainTail = 64;
    // A depth's nodes are counted this far before its branches may be searched plainly.
    static constexpr std::uint64_t kWarmUpNodes = 256;

    bool WeighPlain(const SearchPlan& plan, const SearchState& state, int d);

    std::array<Idle, kSearchMaxPositions + 2> settleIdle_{};
    std::vector<Idle> checkIdle_;
    std::vector<Idle> testIdle_;
    const SearchPlan* plan_ = nullptr;  // the plan these figures are of
    std::array<std::uint64_t, kSearchMaxPositions + 2> nodes_{};       // pruned nodes placed at each depth
    std::array<std::uint64_t, kSearchMaxPositions + 2> tailLeaves_{};  // leaves searched plainly below a node of each depth
    std::array<bool, kSearchMaxPositions + 2> plainPays_{};
    std::uint64_t nodeCost_ = 0;  // a pruned node's cost in plain leaves, roughly
};
