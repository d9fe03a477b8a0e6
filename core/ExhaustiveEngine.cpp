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

void TSolveSession::ZentrixSolveBtnClick(std::string_view digitsText, const TLineList& lines) {
    if (running_) return;  // a run never starts under another
    if (!ParseDigits(digitsText) || !CompileEquations(lines, digitsText)) return;
    SetSolving(true);
    SelectionsTried = 0;
    int rc = RecordGoOn;
    do {
        if (SearchNextSolution()) {
            rc = RecordSolution();
        } else {
            host_.SetBusyPointer(false);
            ShowRunSummary();
            rc = RecordStop;
        }
    } while (StopRequested <= 0 && rc == RecordGoOn);
    SetSolving(false);
}

// No candidate values give no assignment: Configure would lift N to 1 and
// hand out slot 1, which holds no value.
bool TSolveSession::MainSetUsable() const {
    return runVariables_ == 0 || (DigitCount > 0 && MainSet.ChoiceCount() >= runVariables_);
}

bool TSolveSession::NextAssignment() {
    if (!MainSetUsable() || !MainSet.NextSelection()) return false;
    WriteAssignment(MainSet, Digits, Assignment, runVariables_);
    return true;
}

[[gnu::noinline]] void TSolveSession::ShowSearchProgress() {
    const auto remaining = static_cast<std::int64_t>(static_cast<std::uint64_t>(MainSet.SelectionCount) -
                                                     static_cast<std::uint64_t>(SelectionsTried));
    host_.SetProgressText(host_.FormatGrouped(remaining) + std::string(kMsgRemainingTail));
    host_.SetProgressPosition(BarValue(SelectionsTried));
    Pump();
}

// Reached every clockCheckInterval_ evaluations, TriesSinceUpdate holding the
// count since the last progress update: the progress update when that count
// reaches 2^20, otherwise a look at the clock. Returns the count of the next
// checkpoint.
[[gnu::noinline]] std::int32_t TSolveSession::SearchCheckpoint() {
    if (TriesSinceUpdate == kProgressInterval) {
        ShowSearchProgress();
        TriesSinceUpdate = 0;
    } else {
        PumpIfDue();
    }
    return TriesSinceUpdate + clockCheckInterval_;
}

// Runs selections from where the last call stopped until one satisfies every
// equation (true, Assignment holds it) or none is left or a stop was asked
// for after a rejected selection (false). Allocates nothing; the host is
// reached only at the checkpoints: the progress update every 2^20
// evaluations, and between them a look at the clock, which may pump events.
// Flattened: the selection step and the equations' quick form are inlined
// into the loop, which is where the whole run's time goes.
//
// The loop is NextAssignment followed by the equations in order, with one
// shortcut that changes nothing anyone sees: when the first equation is a
// plain sum, it is tested straight from the selection, and Assignment is
// written only for selections it lets through, before any pump, and for the
// last selection tried when the search returns.
[[gnu::flatten]] bool TSolveSession::SearchNextSolution() {
    TriesSinceUpdate = 0;
    host_.SetProgressMaximum(BarValue(MainSet.SelectionCount));
    const int equations = EquationSet.EquationCount;
    const TPreparedEquation* prepared = prepared_.data();
    const int variables = runVariables_;
    const bool usable = MainSetUsable();
    const bool firstFromSelection = equations >= 1 && prepared[1].Linear();
    const std::int64_t* choice = MainSet.Choice.data();
    // Locals, so the loop keeps them in registers; written back before the host sees them.
    // The evaluations left until the next checkpoint are counted down, so the
    // loop keeps one counter; the count since the last update
    // (TriesSinceUpdate) is checkAt less what is left.
    std::int32_t checkAt = clockCheckInterval_;
    std::int32_t untilCheck = checkAt;
    bool exact = exactDivision_;
    bool found = false;
    bool written = true;
    for (;;) {
        if (!usable || !MainSet.NextSelection()) {
            found = false;
            break;
        }
        ++SelectionsTried;
        written = false;
        found = true;
        for (int e = 1; e <= equations && found; ++e) {
            if (--untilCheck == 0) {
                if (!written) WriteAssignment(MainSet, Digits, Assignment, variables);
                written = true;
                TriesSinceUpdate = checkAt;
                checkAt = SearchCheckpoint();
                untilCheck = checkAt - TriesSinceUpdate;
                exact = exactDivision_;
            }
            if (e == 1 && firstFromSelection && !written) {
                found = prepared[1].HoldsForSelection(Digits, choice);
                continue;
            }
            if (!written) WriteAssignment(MainSet, Digits, Assignment, variables);
            written = true;
            found = prepared[e].Evaluate(Assignment, exact, OperandStack);
        }
        if (found || StopRequested > 0) break;
    }
    // Choice still holds the last selection tried, also after exhaustion.
    if (!written && usable) WriteAssignment(MainSet, Digits, Assignment, variables);
    TriesSinceUpdate = checkAt - untilCheck;
    host_.SetProgressText(kMsgNoneRemaining);
    if (found) EnableSaveCsv();
    return found;
}
