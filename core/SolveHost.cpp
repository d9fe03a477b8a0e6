#include "core/SolveHost.h"

#include <chrono>
#include <cstdio>

std::string TSolveHost::FormatGrouped(std::int64_t value) const {
    const bool negative = value < 0;
    // Through unsigned arithmetic so INT64_MIN has a magnitude too.
    std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    std::string digits = std::to_string(magnitude);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A separator before every digit that starts a group of three to its right.
        if (i != 0 && (digits.size() - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    return negative ? "-" + grouped : grouped;
}

std::string TSolveHost::FormatFixed(double value, int decimals, int width) const {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%*.*f", width, decimals, value);
    return buffer;
}

double TSolveHost::Now() const {
    // A monotonic clock in days: run times are differences of readings, and a
    // time-of-day clock would turn a run across midnight negative.
    using namespace std::chrono;
    const auto millis = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    return static_cast<double>(millis) / 86'400'000.0;
}
