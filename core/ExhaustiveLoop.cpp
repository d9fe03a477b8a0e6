// The exhaustive engine's single-thread plain loop: MainSet's selections one
// by one, each tested against the equations in order.
#include "core/ExhaustiveEngine.h"

#include "core/SolveSession.h"

namespace {

// The values of the set's current selection into the assignment.
[[gnu::always_inline]] inline void WriteAssignment(const TComboSet& set, const ValueArray& digits,
                                                   ValueArray& assignment, int variables) {
    const std::int64_t* choice = set.Choice.data();
    for (int r = 1; r <= variables; ++r)
        assignment[static_cast<std::size_t>(r)] = digits[static_cast<std::size_t>(choice[r])];
}

}  // namespace

// No candidate values give no assignment: Configure would lift N to 1 and
// hand out slot 1, which holds no value.
bool TExhaustiveEngine::MainSetUsable() const {
    const TSolveSession& s = session_;
    return s.runVariables_ == 0 || (s.DigitCount > 0 && s.MainSet.ChoiceCount() >= s.runVariables_);
}

// Reached every clockCheckInterval_ evaluations, TriesSinceUpdate holding the
// count since the last progress update: the progress update when that count
// reaches 2^20, otherwise a look at the clock. Returns the count of the next
// checkpoint.
[[gnu::noinline]] std::int32_t TExhaustiveEngine::LoopCheckpoint() {
    TSolveSession& s = session_;
    if (s.TriesSinceUpdate == kProgressInterval) {
        ShowSearchProgress();
        s.TriesSinceUpdate = 0;
    } else {
        run_.PumpIfDue();
    }
    return s.TriesSinceUpdate + s.clockCheckInterval_;
}

// Allocates nothing; the host is reached only at the checkpoints. Flattened:
// the selection step and the equations' quick form are inlined into the
// loop, which is where the whole run's time goes.
//
// The loop is the next selection written into Assignment, followed by the
// equations in order, with one shortcut that changes nothing anyone sees:
// when the first equation is a plain sum, it is tested straight from the
// selection, and Assignment is written only for selections it lets through,
// before any pump, and for the last selection tried when the search returns.
[[gnu::flatten]] bool TExhaustiveEngine::NextFromMainSet() {
    TSolveSession& s = session_;
    TComboSet& mainSet = s.MainSet;
    const ValueArray& digits = s.Digits;
    ValueArray& assignment = s.Assignment;
    const int equations = s.EquationSet.EquationCount;
    const TPreparedEquation* prepared = s.prepared_.data();
    const int variables = s.runVariables_;
    const bool usable = MainSetUsable();
    const bool firstFromSelection = equations >= 1 && prepared[1].Linear();
    const std::int64_t* choice = mainSet.Choice.data();
    // Locals, so the loop keeps them in registers; written back before the host sees them.
    // The evaluations left until the next checkpoint are counted down, so the
    // loop keeps one counter; the count since the last update
    // (TriesSinceUpdate) is checkAt less what is left.
    std::int32_t checkAt = s.clockCheckInterval_;
    std::int32_t untilCheck = checkAt;
    bool exact = s.exactDivision_;
    bool found = false;
    bool written = true;
    for (;;) {
        if (!usable || !mainSet.NextSelection()) {
            found = false;
            break;
        }
        ++s.SelectionsTried;
        written = false;
        found = true;
        for (int e = 1; e <= equations && found; ++e) {
            if (--untilCheck == 0) {
                if (!written) WriteAssignment(mainSet, digits, assignment, variables);
                written = true;
                s.TriesSinceUpdate = checkAt;
                checkAt = LoopCheckpoint();
                untilCheck = checkAt - s.TriesSinceUpdate;
                exact = s.exactDivision_;
            }
            if (e == 1 && firstFromSelection && !written) {
                found = prepared[1].HoldsForSelection(digits, choice);
                continue;
            }
            if (!written) WriteAssignment(mainSet, digits, assignment, variables);
            written = true;
            found = prepared[e].Evaluate(assignment, exact, s.OperandStack);
        }
        if (found || s.StopRequested > 0) break;
    }
    // Choice still holds the last selection tried, also after exhaustion.
    if (!written && usable) WriteAssignment(mainSet, digits, assignment, variables);
    s.TriesSinceUpdate = checkAt - untilCheck;
    return found;
}
