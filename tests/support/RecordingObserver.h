#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "run/RunObserver.h"
#include "run/SolutionTable.h"

// One call a run made on its observer.
struct RecordedCall {
    std::string Name;         // the member function, e.g. "ShowMessage"
    std::string Text;         // its text argument, or the option read
    std::int64_t Number = 0;  // its numeric or boolean argument, or the option's answer
};

// An observer for tests: records every call in order (const ones too),
// answers option reads from Options, keeps the last listing and table it was
// shown, and can run a scripted action at each pump.
class RecordingObserver : public RunObserver {
public:
    mutable std::vector<RecordedCall> Calls;
    std::array<bool, 3> Options{};  // indexed by SolveOption
    // Run by PumpEvents with the 1-based number of the pump (e.g. to stop a run).
    std::function<void(int)> OnPump;
    // Run by ShowMessage after recording it, as if events ran while the box was up.
    std::function<void(std::string_view)> OnMessage;
    // When set, Now() answers from it instead of the system clock.
    std::function<double()> Clock;
    int PumpCount = 0;
    // Whether it tells the run that its options stay as they are (as
    // zentrix-solve's do); a test that changes them during a run leaves it off.
    bool FixedOptions = false;
    // What the last PostfixListingChanged and SolutionTableChanged showed.
    std::vector<std::string> Listing;
    std::vector<std::string> WrapNotices;
    SolutionTable Table;

    // Numbers and labels by the classic rules, whatever the user's locale,
    // so the expected texts hold on any machine.
    RecordingObserver() { SetLocale(std::locale::classic()); }

    void SetOption(SolveOption which, bool on) { Options[static_cast<std::size_t>(which)] = on; }

    // The texts of the calls with that name, in order.
    std::vector<std::string> TextsOf(std::string_view name) const {
        std::vector<std::string> texts;
        for (const auto& call : Calls)
            if (call.Name == name) texts.push_back(call.Text);
        return texts;
    }
    std::vector<std::string> Messages() const { return TextsOf("ShowMessage"); }
    int CountOf(std::string_view name) const {
        int n = 0;
        for (const auto& call : Calls) n += call.Name == name ? 1 : 0;
        return n;
    }
    // The names of the calls in order, leaving out the named ones (e.g. option reads).
    std::vector<std::string> NamesExcept(std::initializer_list<std::string_view> skip = {"OptionChecked", "Now"}) const {
        std::vector<std::string> names;
        for (const auto& call : Calls) {
            bool skipped = false;
            for (auto s : skip) skipped = skipped || call.Name == s;
            if (!skipped) names.push_back(call.Name);
        }
        return names;
    }
    void ClearCalls() { Calls.clear(); }

    void ShowMessage(std::string_view text) override {
        Record("ShowMessage", text);
        if (OnMessage) OnMessage(text);
    }
    void ShowSummary(std::string_view text) override { Record("ShowSummary", text); }
    void SetProgressText(std::string_view text) override { Record("SetProgressText", text); }
    void SetProgressMaximum(std::int32_t maximum) override { Record("SetProgressMaximum", {}, maximum); }
    void SetProgressPosition(std::int32_t position) override { Record("SetProgressPosition", {}, position); }
    void SetFirstSolutionText(std::string_view text) override { Record("SetFirstSolutionText", text); }
    void SetProgressTime(std::string_view text) override { Record("SetProgressTime", text); }
    void PumpEvents() override {
        Record("PumpEvents", {}, ++PumpCount);
        if (OnPump) OnPump(PumpCount);
    }
    bool OptionChecked(SolveOption which) const override {
        static constexpr std::string_view kNames[] = {"SingleLetterVariables", "RepeatsAllowed", "ExactDivision"};
        const bool on = Options[static_cast<std::size_t>(which)];
        Record("OptionChecked", kNames[static_cast<std::size_t>(which)], on ? 1 : 0);
        return on;
    }
    bool OptionsFixed() const override { return FixedOptions; }
    void SetSolvingState(bool solving) override { Record("SetSolvingState", {}, solving ? 1 : 0); }
    void SetBusyPointer(bool busy) override { Record("SetBusyPointer", {}, busy ? 1 : 0); }
    void PostfixListingChanged(const std::vector<std::string>& listing,
                               const std::vector<std::string>& wrapNotices) override {
        Record("PostfixListingChanged");
        Listing = listing;
        WrapNotices = wrapNotices;
    }
    void SolutionTableChanged(const SolutionTable& table) override {
        Record("SolutionTableChanged");
        Table = table;
    }
    void SetSaveCsvEnabled(bool enabled) override { Record("SetSaveCsvEnabled", {}, enabled ? 1 : 0); }
    double Now() const override {
        Record("Now");
        return Clock ? Clock() : RunObserver::Now();
    }

private:
    void Record(std::string_view name, std::string_view text = {}, std::int64_t number = 0) const {
        Calls.push_back({std::string(name), std::string(text), number});
    }
};
