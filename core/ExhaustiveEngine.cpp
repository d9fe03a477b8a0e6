#include <string>

#include "Messages.h"
#include "SolveSession.h"

namespace {

constexpr std::int32_t kProgressInterval = 1 << 20;  // evaluations between progress updates
constexpr std::int64_t kBarModulus = 2147483647;

std::int32_t BarValue(std::int64_t value) { return static_cast<std::int32_t>(value % kBarModulus); }

}  // namespace

void TSolveSession::ZentrixSolveBtnClick(std::string_view digitsText, const std::vector<std::string>& lines) {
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

bool TSolveSession::NextAssignment() {
    const int variables = runVariables_;
    // No candidate values give no assignment (Configure would lift N to 1 and
    // hand out slot 1, which holds no value).
    if (variables > 0 && (DigitCount <= 0 || MainSet.ChoiceCount() < variables)) return false;
    if (!MainSet.NextSelection()) return false;
    const std::int64_t* choice = MainSet.Choice.data();
    for (int r = 1; r <= variables; ++r)
        Assignment[static_cast<std::size_t>(r)] = Digits[static_cast<std::size_t>(choice[r])];
    return true;
}

void TSolveSession::ShowSearchProgress() {
    const auto remaining = static_cast<std::int64_t>(static_cast<std::uint64_t>(MainSet.SelectionCount) -
                                                     static_cast<std::uint64_t>(SelectionsTried));
    host_.SetProgressText(host_.FormatGrouped(remaining) + std::string(kMsgRemainingTail));
    host_.SetProgressPosition(BarValue(SelectionsTried));
    Pump();
}

// Runs selections from where the last call stopped until one satisfies every
// equation (true, Assignment holds it) or none is left or a stop was asked
// for after a rejected selection (false). Allocates nothing; the host is
// reached only every 2^20 evaluations.
bool TSolveSession::SearchNextSolution() {
    TriesSinceUpdate = 0;
    host_.SetProgressMaximum(BarValue(MainSet.SelectionCount));
    const int equations = EquationSet.EquationCount;
    const TPreparedEquation* prepared = prepared_.data();
    // Locals, so the loop keeps them in registers; written back before the host sees them.
    std::int32_t tries = 0;
    bool exact = exactDivision_;
    bool found = false;
    for (;;) {
        if (!NextAssignment()) {
            found = false;
            break;
        }
        ++SelectionsTried;
        found = true;
        for (int e = 1; e <= equations && found; ++e) {
            if (++tries == kProgressInterval) {
                TriesSinceUpdate = tries;
                ShowSearchProgress();
                tries = 0;
                exact = exactDivision_;
            }
            found = prepared[e].Evaluate(Assignment, exact, OperandStack);
        }
        if (found || StopRequested > 0) break;
    }
    TriesSinceUpdate = tries;
    host_.SetProgressText(kMsgNoneRemaining);
    if (found) EnableSaveCsv();
    return found;
}
