/*
 * Turns second counts and work counts into the short progress texts of a run. Start fixes the zero
 * point, NoteWork replaces the last known work figures, and Text combines them with the current
 * time: elapsed time first, then a rate or an estimate of the time left. Text changes nothing, so
 * it can be asked for repeatedly between two notes.
 */
#include "run/RunClock.h"

#include <cmath>
#include <cstdio>

#include "run/LocaleFormat.h"

namespace {

constexpr double kMinute = 60;
constexpr double kHour = 3600;
constexpr double kDay = 86400;
constexpr double kYear = 365 * kDay;

// Each conversion in format must be %lld; arguments beyond those it uses are ignored.
std::string Format(const char* format, long long a, long long b = 0, long long c = 0, long long d = 0) {
    char text[64];
    std::snprintf(text, sizeof text, format, a, b, c, d);
    return text;
}

// A rate to three significant figures, so it reads steadily as it is redrawn.
std::int64_t ThreeFigures(double value) {
    if (value < 1) return 0;
    // The scale leaves three digits before rounding: 3,412,345 gives 10,000, hence 3,410,000. The
    // cap below keeps the cast within int64 range.
    const double scale = std::pow(10.0, std::max(0.0, std::floor(std::log10(value)) - 2));
    return static_cast<std::int64_t>(std::min(std::round(value / scale) * scale, 9e18));
}

// seconds rounded up to a whole number of grains.
long long Grains(double seconds, double grain) { return static_cast<long long>(std::ceil(seconds / grain)); }

}  // namespace

std::string ElapsedText(double seconds) {
    const auto whole = static_cast<long long>(std::max(0.0, std::floor(seconds)));
    const long long s = whole % 60;
    const long long m = whole / 60 % 60;
    const long long h = whole / 3600 % 24;
    const long long d = whole / 86400;
    // Seconds are dropped once days appear: 93,784 gives 1d02h03m.
    if (d > 0) return Format("%lldd%02lldh%02lldm", d, h, m);
    if (h > 0) return Format("%lldh%02lldm%02llds", h, m, s);
    if (m > 0) return Format("%lldm%02llds", m, s);
    return Format("%llds", s);
}

std::string EstimateText(double seconds, const std::locale& locale) {
    seconds = std::max(seconds, 1.0);
    // Stops at 55 because 56 would round up to 60s; the next branch shows it as 1m00s.
    if (seconds <= kMinute - 5) return Format("about %llds", Grains(seconds, 5) * 5);
    if (seconds < 10 * kMinute) {
        const long long tens = Grains(seconds, 10);
        return Format("about %lldm%02llds", tens / 6, tens % 6 * 10);
    }
    if (seconds < kHour) return Format("about %lldm", Grains(seconds, kMinute));
    if (seconds < kDay) {
        const long long fives = Grains(seconds, 5 * kMinute);
        return Format("about %lldh%02lldm", fives / 12, fives % 12 * 5);
    }
    if (seconds < kYear) {
        const long long hours = Grains(seconds, kHour);
        return Format("about %lldd%02lldh", hours / 24, hours % 24);
    }
    // A doubtful count of years is still a count: no overflow past the cap.
    const double years = std::min(std::round(seconds / kYear), 9e15);
    return "about " + FormatGrouped(static_cast<std::int64_t>(years), locale) + " years";
}

void RunClock::Start(double now) {
    start_ = now;
    notedAt_ = now;
    done_ = 0;
    total_ = 0;
}

void RunClock::NoteWork(double now, std::uint64_t done, std::uint64_t total) {
    notedAt_ = now;
    done_ = done;
    total_ = total;
}

std::string RunClock::Text(double now, const std::locale& locale) const {
    const double elapsed = now - start_;
    if (elapsed < 1) return {};
    std::string text = ElapsedText(elapsed) + " elapsed";
    const double worked = notedAt_ - start_;  // the time the noted work took
    // Until work is noted, notedAt_ equals start_; leaving here avoids a zero divisor.
    if (done_ == 0 || worked <= 0) return text;
    const double rate = static_cast<double>(done_) / worked;
    if (total_ == 0) return text + ", " + FormatGrouped(ThreeFigures(rate), locale) + " tries/s";
    // A count that fell short of the work done (a set past its limits) has no estimate.
    if (worked < kSettleSeconds || done_ >= total_) return text;
    // The time since the note is taken off, so the estimate falls between notes: 25 of 100 units
    // in 10 s, noted 2 s ago, leaves 75 / 2.5 - 2 = 28, shown as 30s. EstimateText lifts a
    // negative result to 1.
    const double left = static_cast<double>(total_ - done_) / rate - (now - notedAt_);
    return text + ", " + EstimateText(left, locale) + " left";
}
