#include "run/RunObserver.h"

#include <chrono>

std::string RunObserver::FormatGrouped(std::int64_t value) const {
    return ::FormatGrouped(value, locale_);
}

std::string RunObserver::FormatFixed(double value, int decimals, int width) const {
    return ::FormatFixed(value, decimals, width, locale_);
}

double RunObserver::Now() const {
    // A monotonic clock in days: run times are differences of readings, and a
    // time-of-day clock would turn a run across midnight negative.
    using namespace std::chrono;
    const auto millis = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    return static_cast<double>(millis) / 86'400'000.0;
}
