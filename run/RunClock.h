#pragma once

#include <cstdint>
#include <locale>
#include <string>

// The time a run has taken, and what the progress can say of the time it
// still needs: for a run whose work is known in advance an estimate of the
// time left, once the run has gone long enough for its rate to settle; for
// one whose work is not known, the rate. Times are in seconds.
class RunClock {
public:
    // The estimate waits this long, so the first, uneven steps do not skew it.
    static constexpr double kSettleSeconds = 3.0;

    void Start(double now);
    // done of total units of work at now; total 0: the work is not known.
    void NoteWork(double now, std::uint64_t done, std::uint64_t total);

    // "2m10s elapsed, about 5m left", "12s elapsed, 3,400,000 tries/s" or
    // "4s elapsed"; empty during the first second. Numbers by locale.
    std::string Text(double now, const std::locale& locale) const;

private:
    double start_ = 0;
    double notedAt_ = 0;  // when the work figures below were noted
    std::uint64_t done_ = 0;
    std::uint64_t total_ = 0;
};

// A duration as the progress shows it: "45s", "2m10s", "1h02m05s", "3d04h05m".
std::string ElapsedText(double seconds);
// An estimate, rounded to a grain that grows with it: "about 25s",
// "about 2m10s", "about 25m", "about 3h05m", "about 4d03h", "about 12 years".
std::string EstimateText(double seconds, const std::locale& locale);
