#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "analysis/IntervalSteps.h"
#include "analysis/LinearForm.h"
#include "lang/ValueArray.h"

// An equation the linear "=" equations of a problem imply together:
// Constant + sum of Coef[v] * Assignment[v] is 0 over the integers wherever
// each of its sources is 0 over the integers (read without wrap-around).
// Its coefficients have no common factor and the one of Last, its last slot,
// is above 0.
struct ImpliedEquation {
    std::int64_t Constant = 0;
    std::array<std::int64_t, kMaxValues + 1> Coef{};  // by Assignment slot, 1..50; slot 0 unused
    std::uint64_t Sources = 0;  // bit k: equation k is one it is made of
    int Last = 0;               // 0: it reads no slot (then its sources contradict one another)

    // Constant + sum of Coef * Assignment, over the integers.
    Wide ValueAt(const ValueArray& assignment) const;
};

// A linear "=" equation as the derivation reads it: the signed reading of its
// left side minus its right side, which must be 0.
struct SourceEquation {
    int Number = 0;  // 1..50
    LinearSum Difference;
};

// What the linear "=" equations imply together, by exact integer elimination
// in the order of the slots from the last: each implied equation ends in a
// slot no other one reads, and reads, besides it, only slots that none of
// them ends in. So wherever the slots are given values first to last, the
// implied equations with their last slot still open read only their own
// last slot and such earlier open ones: once the earlier ones have values an
// implied equation fixes its last, and before that it bounds it.
//
// Only the equations that say something the sources do not say one by one
// are kept (each is made of two sources or more); a row whose numbers would
// grow past kEntryLimit in size is given up, which loses what it implies and
// nothing else.
class ImpliedEquations {
public:
    static constexpr std::int64_t kEntryLimit = std::int64_t{1} << 62;

    // Derives them from the sources (at most 50, numbered 1..50).
    void Derive(const std::vector<SourceEquation>& sources);

    const std::vector<ImpliedEquation>& Rows() const { return rows_; }

    // The sources whose value, for every assignment whose values are at most
    // largest in size, stays below limit in size (bit k: source k): where
    // they are 0 modulo 2^64 they are 0 over the integers.
    std::uint64_t ExactSources(Wide largest, Wide limit) const;

private:
    struct SourceSize {
        int Number = 0;
        Wide ConstantSize = 0;
        Wide CoefSize = 0;  // the sizes of its coefficients, added
    };

    std::vector<ImpliedEquation> rows_;
    std::vector<SourceSize> sizes_;
};
