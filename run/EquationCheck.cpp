#include "run/EquationCheck.h"

#include <string_view>

#include "lang/Messages.h"
#include "run/SolveSession.h"
#include "lang/Tokens.h"

// The check's host: keeps the messages of one compile and shows nothing.
// Repeats are on, so only what one line can break is reported.
class EquationCheck::Host final : public SolveHost {
public:
    bool SingleLetterVariables = true;
    std::vector<std::string> Messages;

    void ShowMessage(std::string_view text) override { Messages.emplace_back(text); }
    void ShowSummary(std::string_view) override {}
    void SetProgressText(std::string_view) override {}
    void SetProgressMaximum(std::int32_t) override {}
    void SetProgressPosition(std::int32_t) override {}
    void SetFirstSolutionText(std::string_view) override {}
    void PumpEvents() override {}
    bool OptionChecked(SolveOption which) const override {
        return which == SolveOption::VarSingle ? SingleLetterVariables : true;
    }
    void SetSolvingState(bool) override {}
    void SetBusyPointer(bool) override {}
    void PostfixListingChanged() override {}
    void SolutionTableChanged() override {}
    void SetSaveCsvEnabled(bool) override {}
};

namespace {

// The message that says what is wrong, not the one naming the equation after it.
std::string FirstReason(const std::vector<std::string>& messages) {
    for (const std::string& message : messages)
        if (std::string_view(message).substr(0, kMsgErrorInEquation.size()) != kMsgErrorInEquation) return message;
    return messages.front();
}

}  // namespace

EquationCheck::EquationCheck() : host_(std::make_unique<Host>()), session_(std::make_unique<SolveSession>(*host_)) {
    session_->ParseDigits("0");  // any value: with repeats on, the count check passes
}

EquationCheck::~EquationCheck() = default;

std::vector<LineFault> EquationCheck::Check(const LineList& lines, bool singleLetterVariables) {
    host_->SingleLetterVariables = singleLetterVariables;
    std::vector<LineFault> faults;
    int line = -1;
    int equations = 0;
    for (std::string_view text : lines) {
        ++line;
        if (!IsEquationLine(text)) continue;
        if (++equations > kMaxEquations) {
            faults.push_back({line, std::string(kMsgTooManyEquations)});
            continue;
        }
        host_->Messages.clear();
        if (!session_->CompileEquations(LineList{text}, "0") && !host_->Messages.empty())
            faults.push_back({line, FirstReason(host_->Messages)});
    }
    return faults;
}
