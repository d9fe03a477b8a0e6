#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

#include "lang/ValueArray.h"
#include "search/ItemMasks.h"
#include "search/ItemValues.h"
#include "search/SearchPlan.h"

// The state of one search that the kernel and its parts share: the items'
// values, the path (per depth the item placed, the candidates left, the
// items still free), the counts, and the options in force. The kernel sets it; each part reads
// what it needs and writes only what its role says.
struct SearchState {
    using DepthMasks = std::array<std::uint64_t, kSearchMaxPositions + 2>;

    ItemValues Values;  // read only once the search has started

    int Positions = 0;
    int Floor = 0;      // the prefix's length: the search never goes above it
    int Depth = 0;      // the depth whose candidates are being tried
    int TailTop = 0;    // pruned: the depth where a plain search below a node began; 0 when none
    int TailFloor = 0;  // the floor the pruned search had before that
    int StepTop = 0;    // inside a plain step: its first depth (see PlainLeaves); 0 when not

    std::array<int, kSearchMaxPositions + 2> Item{};
    DepthMasks Candidates{};  // items still to try at each depth
    std::array<std::uint8_t, kSearchMaxPositions + 2> Live{};  // pruned: the candidates each depth was entered with
    DepthMasks Free{};         // items not held above each depth
    DepthMasks FreeRanks{};    // the same by rank
    DepthMasks Branch{};       // selections below one node of each depth
    DepthMasks Excluded{};     // items a determined value leaves out, not yet counted as skipped
    DepthMasks PassedAtSet{};  // what the search had passed or given when each depth was set
    ValueArray Assignment{};   // the slots of the positions and the fixed slots

    std::uint64_t Tried = 0;    // selections reached and tested
    std::uint64_t Skipped = 0;  // selections in branches left untried
    std::uint64_t Given = 0;    // selections handed to other searches
    std::uint64_t Total = 0;    // selections of the whole enumeration (or the chunk)
    std::int32_t Work = 0;      // units of work since the last tick
    std::int32_t Interval = 1 << 20;

    bool Exact = true;     // the exact-division option
    bool LaterRepeats = false;  // later slots may take any item
    bool Stop = false;      // a tick asked to stop

    // Where the enumeration stands, as a plain run would count it (modulo 2^64).
    std::uint64_t Passed() const { return Tried + Skipped; }

    // With the values read: the selections below one node of each depth,
    // and every item free at depth 1.
    void CountBranches(bool repeat) {
        const int items = Values.Count();
        Branch[static_cast<std::size_t>(Positions)] = 1;
        for (int d = Positions - 1; d >= 0; --d) {
            const std::uint64_t factor = repeat ? static_cast<std::uint64_t>(items)
                                                : static_cast<std::uint64_t>(std::max(items - d, 0));
            Branch[static_cast<std::size_t>(d)] = Branch[static_cast<std::size_t>(d) + 1] * factor;
        }
        Free[1] = Values.AllItems();
        FreeRanks[1] = Values.AllRanks();
    }

    // The items a determined value leaves out count as skipped where the
    // enumeration passes them, so Passed() reads at every point what a plain
    // run would read there: those below item as depth d moves on to it.
    void SkipExcludedBelow(int d, int item) {
        const auto at = static_cast<std::size_t>(d);
        const std::uint64_t below = Excluded[at] & (item > 63 ? ~std::uint64_t{0} : Bit(item) - 1);
        Skipped += static_cast<std::uint64_t>(std::popcount(below)) * Branch[at];
        Excluded[at] &= ~below;
    }
};
