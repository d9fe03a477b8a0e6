#pragma once

#include <cstdint>
#include <vector>

#include "search/LevelWalk.h"
#include "search/WalkPlan.h"

// A walk divided into parts that run apart (one after another, or as
// separate processes on other machines) and add up to the whole walk.
//
// The subtrees are the walk's branches at a fixed depth: every choice of the
// walk's first Depth positions, counted through the levels (the levels
// before the one the depth ends in choose all their positions), that can
// still hold a solution, in walk order. A branch can hold one when every
// equation that reads only the positions chosen so far holds for it, tested
// exactly as a plain search tests it: so the subtrees follow from the
// problem and the number of parts alone, never from the search mode, the
// threads or the clock. Depth is the least that gives at least
// kSubtreesPerPart subtrees a part, within a budget of work. Subtree i
// belongs to part (i mod Parts) + 1, so each part has every Parts-th branch
// of the whole walk and the parts stay even.
//
// Every solution of the walk lies in exactly one subtree, and a subtree's
// walk (WalkStart from the subtree's level, with its prefix) meets its
// solutions in the order the whole walk meets them, on the same paths (see
// LevelWalk::FirstPath): so the parts' counts add up to the whole walk's,
// and ordering their solutions by subtree gives the whole walk's order.
inline constexpr std::uint64_t kSubtreesPerPart = 64;

struct WalkDivision {
    int Parts = 1;
    int Depth = 0;               // positions chosen in each subtree's path; 0: the whole walk is one subtree
    std::uint64_t Subtrees = 0;  // of the whole walk
};

// One part of a walk: how the walk was divided, and where the walks of the
// part's subtrees begin, in walk order, each Tag the subtree's number in the
// whole walk (from 0).
struct WalkPart {
    WalkDivision Division;
    std::vector<WalkStart> Subtrees;
};

// Part `part` (1..parts) of the walk of plan from whole (a walk from level 1,
// the repeat option fixed for the run), its equations tested with the given
// exact-division option.
WalkPart FindWalkPart(const WalkPlan& plan, const WalkStart& whole, int part, int parts, bool exactDivision);

// The selections one subtree of an exhaustive walk holds: those of its level
// below a prefix of depth positions (modulo 2^64, as the kernel counts them).
std::uint64_t SelectionsBelow(int positions, int items, int depth, bool repeat);
