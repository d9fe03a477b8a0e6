#pragma once

#include <string>
#include <string_view>

#include "run/SolveHost.h"

// A host that shows nothing and answers options from fixed flags (a new
// problem's defaults); counts the messages so a caller can tell whether
// anything was reported. For benchmarks and fuzz targets, where only the
// core's own work should run.
class SilentHost final : public SolveHost {
public:
    bool VarSingle = true;
    bool RepeatBox = false;
    bool DivideBox = true;
    int Messages = 0;

    // Bit 0 VarSingle, bit 1 RepeatBox, bit 2 DivideBox.
    void SetOptionsFromBits(unsigned bits) {
        VarSingle = (bits & 1) != 0;
        RepeatBox = (bits & 2) != 0;
        DivideBox = (bits & 4) != 0;
    }

    void ShowMessage(std::string_view) override { ++Messages; }
    void ShowSummary(std::string_view) override {}
    void SetProgressText(std::string_view) override {}
    void SetProgressMaximum(std::int32_t) override {}
    void SetProgressPosition(std::int32_t) override {}
    void SetFirstSolutionText(std::string_view) override {}
    void PumpEvents() override {}
    bool OptionChecked(SolveOption which) const override {
        switch (which) {
            case SolveOption::VarSingle: return VarSingle;
            case SolveOption::RepeatBox: return RepeatBox;
            case SolveOption::DivideBox: return DivideBox;
        }
        return false;
    }
    void SetSolvingState(bool) override {}
    void SetBusyPointer(bool) override {}
    void PostfixListingChanged() override {}
    void SolutionTableChanged() override {}
    void SetSaveCsvEnabled(bool) override {}
};
