#pragma once

#include <cstdint>
#include <vector>

// One of Parts parts of a count's search (see search/WalkParts.h), Part
// 1..Parts: the run walks only that part's subtrees, so its table holds the
// part's first 100 distinct solutions and its count the part's distinct
// solutions; the parts' counts add up to the whole run's (see PartMerge.h).
struct PartRequest {
    int Part = 1;
    int Parts = 1;
};

// What a part's run returns beside its table and count: how the whole search
// was divided and in which subtree each solution of its table lies.
struct PartResult {
    bool Ran = false;  // the run was a part's
    PartRequest Request;
    int Depth = 0;                   // positions chosen in each subtree's path
    std::uint64_t Subtrees = 0;      // of the whole search
    std::uint64_t PartSubtrees = 0;  // this part's
    std::vector<std::uint64_t> SolutionSubtrees;  // by solution of the table
};
