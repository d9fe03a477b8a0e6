#pragma once

#include <cstdint>

#include "search/DistinctSums.h"
#include "search/ItemValues.h"
#include "search/SearchDomains.h"
#include "search/SearchHeuristics.h"
#include "search/SearchPlan.h"
#include "search/SearchSums.h"

// The linear equations as propagators: each narrows the domains of its
// unbound positions and later slots to the values its bounds allow. It works
// in signed 64-bit arithmetic, and only on the equations whose every value
// stays well inside that range with the search's items and fixed values
// (the others wrap as the plain evaluation does, and are left to the checks).
class LinearNarrowing {
public:
    // Which of the plan's narrow equations may be narrowed with these items
    // and the sums' fixed values (no position placed); assignment holds the
    // fixed slots' values.
    void SetUp(const SearchPlan& plan, const ItemValues& values, const SearchSums& sums, const ValueArray& assignment);
    // Whether narrow equation n is narrowed here (its interval check is then left out).
    bool Narrows(int n) const { return (narrowable_ & (std::uint64_t{1} << n)) != 0; }
    // Bit n: narrow equation n is narrowed here.
    std::uint64_t Narrowable() const { return narrowable_; }

    // Depth d's domains from depth d - 1's (depth 0: every item), less the
    // item placed at d where values may not repeat, then settled over the
    // equations; false when one is left empty. A depth where they have not
    // narrowed anything for a long while (idle) is settled only now and then.
    // Depth 0 starts from the domains handed in, if any, instead of every item.
    bool Propagate(int d, int placedRank, SearchDomains& domains, const ItemValues& values, const SearchSums& sums,
                   SearchHeuristics::Idle& idle) const;

private:
    bool Settle(int d, std::uint64_t changed, std::uint64_t dirty, SearchDomains& domains, const ItemValues& values,
                const SearchSums& sums) const;
    bool NarrowEquation(int n, int d, SearchDomains& domains, const ItemValues& values, const SearchSums& sums,
                        std::uint64_t& changed) const;
    bool NarrowGroups(const SearchPlan::NarrowEquation& narrow, int d, std::int64_t s, SearchDomains& domains,
                      const ItemValues& values, std::uint64_t& changed) const;
    static bool NarrowNonZero(SearchDomains::Row& row, const ItemValues& values, int index, std::int64_t c, std::int64_t s,
                              std::uint64_t& changed);
    bool NarrowUniformSum(const SearchPlan::NarrowEquation& narrow, int d, std::int64_t s, SearchDomains& domains,
                          const ItemValues& values, std::uint64_t& changed) const;

    const SearchPlan* plan_ = nullptr;
    std::uint64_t narrowable_ = 0;  // bit n: narrow equation n never leaves the 64-bit range here
};
