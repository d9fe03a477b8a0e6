#pragma once

#include <algorithm>
#include <cstdint>

// A progress bar holds 32-bit figures. A run of more units than that is drawn
// at a coarser grain: its total and the units done are both shifted right by
// the same number of bits, so the bar shows the true fraction done however
// large the run.
class ProgressBarScale {
public:
    explicit constexpr ProgressBarScale(std::int64_t total) : total_(std::max<std::int64_t>(total, 0)) {
        while ((total_ >> shift_) > kBarLimit) ++shift_;
    }

    constexpr std::int32_t Maximum() const { return static_cast<std::int32_t>(total_ >> shift_); }
    // The bar's position for done units, never past either end.
    constexpr std::int32_t Position(std::int64_t done) const {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(done, 0, total_) >> shift_);
    }

private:
    static constexpr std::int64_t kBarLimit = INT32_MAX;
    std::int64_t total_;
    int shift_ = 0;
};
