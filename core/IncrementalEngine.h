#pragma once

#include <cstdint>
#include <string_view>

#include "core/LineList.h"
#include "core/RunControl.h"
#include "core/ValueArray.h"

class TSolveSession;

// The incremental search: equation by equation, it chooses values only for
// the variables an equation is the first to use (from the session's
// LevelSet of that level) and goes one level deeper for each choice that
// satisfies it. One engine serves one run.
class TIncrementalEngine {
public:
    explicit TIncrementalEngine(TSolveSession& session) : session_(session), run_(session) {}

    // Parses the values, compiles the equations and, when both succeed,
    // searches every level, then shows the summary.
    void Run(std::string_view digitsText, const TLineList& lines);

private:
    struct TLevelPlan;

    bool SolveLevel(int k, ValueArray A, ValueArray B, ValueArray C);
    void EnterLevel(int k, const ValueArray& A, const ValueArray& B, ValueArray& C, TLevelPlan& plan);
    // The next choice of values of level k from its available values B, into
    // Assignment[1..ChoiceCount] (scratch); false when none is left.
    bool NextLevelSelection(int k, const ValueArray& B, bool usable);
    // Digits less one entry per value in W[1..W[0]], slot 0 the count.
    ValueArray RemainingValues(const ValueArray& W) const;
    void LevelCheckpoint(int k);
    void ShowLevelProgress(int k);

    TSolveSession& session_;
    TRunControl run_;
    std::int32_t nextLevelCheck_ = 1;  // the run's TriesSinceUpdate at its next look at the clock
};
