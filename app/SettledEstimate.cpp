#include "app/SettledEstimate.h"

#include <algorithm>
#include <cmath>

std::optional<double> SettledEstimate::Note(double elapsed, double fraction) {
    if (!(fraction > 0) || fraction > 1 || !(elapsed > 0)) return std::nullopt;
    const double projected = elapsed / fraction;
    samples_.push_back({elapsed, projected});
    const double stretch = std::max(kMinSeconds, elapsed / 3);
    // Keep the samples of the stretch, and the one just before it, so the
    // stretch is covered whole once the run is long enough.
    while (samples_.size() > 2 && samples_[1].Elapsed <= elapsed - stretch) samples_.pop_front();
    if (elapsed < kMinSeconds || samples_.front().Elapsed > elapsed - stretch) return std::nullopt;
    for (const Sample& sample : samples_)
        if (std::abs(sample.Projected - projected) > kTolerance * projected) return std::nullopt;
    return std::max(0.0, projected - elapsed);
}
