#pragma once

#include <array>
#include <cstdint>

#include "lang/ValueArray.h"
#include "search/SearchPlan.h"

// Where a walk begins: at level From with what the levels above handed on
// (level 1: nothing assigned, every value), and for a chunk (work one walk
// gave another, see LevelWalk::GiveLater) the items of the first
// PrefixLength positions of level From.
struct WalkStart {
    int From = 1;
    ValueArray Assignment{};  // the levels above's slots, slot 0 their count
    ValueArray Values{};      // what level From chooses from, slot 0 the count
    std::array<std::uint8_t, kSearchMaxPositions + 1> Prefix{};
    int PrefixLength = 0;
    bool Repeat = false;      // the repeat option as level From was entered
    bool FirstPath = true;    // the levels above took the first entries of their values (see FirstPath)
    std::uint64_t Tag = 0;    // the caller's mark (a part's subtree), carried by every chunk given on
    bool Given = false;       // a chunk another walk gave (see GiveLater), not a start of the caller's
    bool KeepsCopies = false; // given by a walk that meets every copy: so does this one
};
