#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "run/RunResult.h"
#include "run/SolutionTable.h"

// What one part of a count found (see PartRequest): its table (the part's
// first 100 distinct solutions in its order, rows in label order), the
// subtree of each of those solutions, its distinct solutions and run time.
struct PartCount {
    SolutionTable Table;
    std::vector<std::uint64_t> SolutionSubtrees;
    std::uint64_t Distinct = 0;
    double RunSeconds = 0;
};

// The whole count put together from its parts.
struct MergedCount {
    SolutionTable Table;
    CountResult Count;
    double RunSeconds = 0;  // the parts' run times added up
};

// The count of the whole search from every one of its parts, each once, run
// to its end, of one problem divided one way (the caller checks that). The
// table is the whole run's: the first 100 distinct solutions in the whole
// walk's order (by subtree, then in each subtree's order), later ones equal
// to an earlier one left out; the count is the parts' added up (without
// variables, every solution is the one empty assignment).
MergedCount MergePartCounts(std::span<const PartCount> parts);
