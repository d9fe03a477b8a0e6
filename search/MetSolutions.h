#pragma once

#include <cstdint>

// The solutions the caller met from one start's walk: from the walk alone
// and from the split run it became. Once a split run fails (memory it needed
// could not be had) the start is walked again alone, and these are left out,
// those of the walk alone first, then those the split run handed on: only
// first paths where the run tells paths apart, as the split run dropped the
// others.
class MetSolutions {
public:
    // A start's walk begins: nothing met yet.
    void Begin() { alone_ = split_ = 0; }
    void MetAlone() { ++alone_; }
    void MetSplit() { ++split_; }
    // The start is walked again from its beginning: what was met is to be left out.
    void WalkAgain() {
        skipAlone_ = alone_;
        skipSplit_ = split_;
        alone_ = split_ = 0;
    }
    // A run starts: nothing to leave out.
    void Clear() {
        Begin();
        skipAlone_ = skipSplit_ = 0;
    }
    // Whether the solution the walk again just met is one met before;
    // firstPathsOnly: the split run handed on first paths only.
    bool MetBefore(bool firstPathsOnly, bool firstPath) {
        if (skipAlone_ > 0) {
            --skipAlone_;
            return true;
        }
        if (skipSplit_ == 0) return false;
        if (!firstPathsOnly || firstPath) --skipSplit_;
        return true;
    }

private:
    std::uint64_t alone_ = 0;
    std::uint64_t split_ = 0;
    std::uint64_t skipAlone_ = 0;
    std::uint64_t skipSplit_ = 0;
};
