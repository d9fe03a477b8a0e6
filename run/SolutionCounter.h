#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "lang/CandidateValues.h"
#include "run/RunResult.h"

// "Distinct solutions: N (unique)", "(none)", "(not unique)", or for a
// stopped run "Distinct solutions: at least N (stopped)".
std::string CountLine(const CountResult& result);

// Counts the distinct solutions of a run that goes on past the table's 100,
// by the table's duplicate rule (two solutions are the same when every
// variable has the same value), without keeping the solutions.
//
// The engines reach one value tuple more than once only through candidate
// entries holding equal values. Each tuple is counted at one path of the
// search: the one where every position takes the first entry holding its
// value that no earlier position of the same selection holds (any earlier
// position, with repeats: the first entry holding the value), each level
// over the values it was handed. That path is also the first of them the
// search reaches, so up to 100 the count agrees with the table. The walk
// that finds a solution tells whether it lies on that path (see
// LevelWalk::FirstPath); with every value listed once, all do.
class SolutionCounter {
public:
    // At the start of a run: its variables and the values they take.
    void Start(int variables, const CandidateValues& values);
    bool Started() const { return started_; }
    // Whether solutions must be told apart by their paths: some value is listed twice.
    bool NeedsPaths() const { return !valuesDistinct_; }
    // A satisfying assignment the run met, on its first path or not.
    void Note(bool firstPath) { distinct_ += firstPath ? 1 : 0; }
    // Solutions on their first paths counted elsewhere (by a split run's threads).
    void AddFirstPaths(std::uint64_t count) { distinct_ += count; }
    // Without variables every assignment is the same empty one.
    std::uint64_t Distinct() const { return variables_ == 0 ? std::min<std::uint64_t>(distinct_, 1) : distinct_; }

private:
    bool started_ = false;
    int variables_ = 0;
    bool valuesDistinct_ = true;
    std::uint64_t distinct_ = 0;
};
