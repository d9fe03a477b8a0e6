#include "core/ExhaustiveEngine.h"

#include <string>

#include "core/Messages.h"
#include "core/SolveSession.h"

namespace {

constexpr std::int32_t kProgressInterval = 1 << 20;  // evaluations between progress updates
constexpr std::int64_t kBarModulus = 2147483647;

std::int32_t BarValue(std::int64_t value) { return static_cast<std::int32_t>(value % kBarModulus); }

// The values of the set's current selection into the assignment.
[[gnu::always_inline]] inline void WriteAssignment(const TComboSet& set, const ValueArray& digits,
                                                   ValueArray& assignment, int variables) {
    const std::int64_t* choice = set.Choice.data();
    for (int r = 1; r <= variables; ++r)
        assignment[static_cast<std::size_t>(r)] = digits[static_cast<std::size_t>(choice[r])];
}

}  // namespace

void TExhaustiveEngine::Run(std::string_view digitsText, const TLineList& lines) {
    TSolveSession& s = session_;
    if (s.Running()) return;  // a run never starts under another
    if (!s.ParseDigits(digitsText) || !s.CompileEquations(lines, digitsText)) return;
    run_.SetSolving(true);
    s.SelectionsTried = 0;
    int rc = RecordGoOn;
    do {
        if (SearchNextSolution()) {
            rc = run_.RecordSolution();
        } else {
            s.host_.SetBusyPointer(false);
            run_.ShowRunSummary();
            rc = RecordStop;
        }
    } while (s.StopRequested <= 0 && rc == RecordGoOn);
    run_.SetSolving(false);
}

// No candidate values give no assignment: Configure would lift N to 1 and
// hand out slot 1, which holds no value.
bool TExhaustiveEngine::MainSetUsable() const {
    const TSolveSession& s = session_;
    return s.runVariables_ == 0 || (s.DigitCount > 0 && s.MainSet.ChoiceCount() >= s.runVariables_);
}

[[gnu::noinline]] void TExhaustiveEngine::ShowSearchProgress() {
    TSolveSession& s = session_;
    const auto remaining = static_cast<std::int64_t>(static_cast<std::uint64_t>(s.MainSet.SelectionCount) -
                                                     static_cast<std::uint64_t>(s.SelectionsTried));
    s.host_.SetProgressText(s.host_.FormatGrouped(remaining) + std::string(kMsgRemainingTail));
    s.host_.SetProgressPosition(BarValue(s.SelectionsTried));
    run_.Pump();
}

// Reached every clockCheckInterval_ evaluations, TriesSinceUpdate holding the
// count since the last progress update: the progress update when that count
// reaches 2^20, otherwise a look at the clock. Returns the count of the next
// checkpoint.
[[gnu::noinline]] std::int32_t TExhaustiveEngine::SearchCheckpoint() {
    TSolveSession& s = session_;
    if (s.TriesSinceUpdate == kProgressInterval) {
        ShowSearchProgress();
        s.TriesSinceUpdate = 0;
    } else {
        run_.PumpIfDue();
    }
    return s.TriesSinceUpdate + s.clockCheckInterval_;
}

// Allocates nothing; the host is reached only at the checkpoints: the
// progress update every 2^20 evaluations, and between them a look at the
// clock, which may pump events. Flattened: the selection step and the
// equations' quick form are inlined into the loop, which is where the whole
// run's time goes.
//
// The loop is the next selection written into Assignment, followed by the
// equations in order, with one shortcut that changes nothing anyone sees:
// when the first equation is a plain sum, it is tested straight from the
// selection, and Assignment is written only for selections it lets through,
// before any pump, and for the last selection tried when the search returns.
[[gnu::flatten]] bool TExhaustiveEngine::SearchNextSolution() {
    TSolveSession& s = session_;
    TComboSet& mainSet = s.MainSet;
    const ValueArray& digits = s.Digits;
    ValueArray& assignment = s.Assignment;
    s.TriesSinceUpdate = 0;
    s.host_.SetProgressMaximum(BarValue(mainSet.SelectionCount));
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
                checkAt = SearchCheckpoint();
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
    s.host_.SetProgressText(kMsgNoneRemaining);
    if (found) run_.EnableSaveCsv();
    return found;
}
