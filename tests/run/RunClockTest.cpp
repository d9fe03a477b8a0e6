#include <gtest/gtest.h>

#include <cstdint>
#include <locale>

#include "run/ProgressBarScale.h"
#include "run/RunClock.h"

namespace {

TEST(ProgressBarScale, ShowsTheTrueFractionWithin32Bits) {
    struct Case {
        std::int64_t total;
        std::int64_t done;
        std::int32_t maximum;
        std::int32_t position;
    };
    const Case cases[] = {
        {0, 0, 0, 0},
        {100, 40, 100, 40},
        {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX},
        {std::int64_t{1} << 31, std::int64_t{1} << 30, 1 << 30, 1 << 29},
        // 28 billion selections, a thousandth done: the bar is a thousandth full.
        {28'000'000'000, 28'000'000, 28'000'000'000 >> 4, 28'000'000 >> 4},
        {INT64_MAX, INT64_MAX / 2, INT32_MAX, INT32_MAX / 2},
        // Done past the total (a count past its limits) or below zero: the ends.
        {10, 25, 10, 10},
        {10, -3, 10, 0},
        {-5, 3, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.total);
        const ProgressBarScale scale(c.total);
        EXPECT_EQ(scale.Maximum(), c.maximum);
        EXPECT_EQ(scale.Position(c.done), c.position);
    }
}

TEST(RunClock, DurationTexts) {
    const std::locale classic = std::locale::classic();
    struct Case {
        double seconds;
        const char* elapsed;
        const char* estimate;
    };
    const Case cases[] = {
        {0.4, "0s", "about 5s"},
        {21, "21s", "about 25s"},
        {55, "55s", "about 55s"},
        {59.5, "59s", "about 1m00s"},
        {130, "2m10s", "about 2m10s"},
        {131, "2m11s", "about 2m20s"},
        {1499, "24m59s", "about 25m"},
        {3725, "1h02m05s", "about 1h05m"},
        {4 * 86400 + 3 * 3600 - 10, "4d02h59m", "about 4d03h"},
        {12.2 * 365 * 86400, "4453d00h00m", "about 12 years"},
        {1e30, "", "about 9,000,000,000,000,000 years"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        if (c.elapsed[0] != '\0') {
            EXPECT_EQ(ElapsedText(c.seconds), c.elapsed);
        }
        EXPECT_EQ(EstimateText(c.seconds, classic), c.estimate);
    }
}

// Nothing in the first second; then the elapsed time, and once the run has
// settled the time left at the rate so far; a run of unknown work shows its
// rate instead.
TEST(RunClock, ElapsedThenTheTimeLeftOrTheRate) {
    const std::locale classic = std::locale::classic();
    RunClock known;
    known.Start(100);
    known.NoteWork(100.5, 10, 1000);
    EXPECT_EQ(known.Text(100.9, classic), "");
    known.NoteWork(101.5, 30, 1000);
    EXPECT_EQ(known.Text(101.5, classic), "1s elapsed");  // not settled yet
    known.NoteWork(110, 100, 1000);                       // 10 a second, 900 to go
    EXPECT_EQ(known.Text(110, classic), "10s elapsed, about 1m30s left");
    EXPECT_EQ(known.Text(145, classic), "45s elapsed, about 55s left");  // the time since counts down
    known.NoteWork(200, 1000, 1000);
    EXPECT_EQ(known.Text(200, classic), "1m40s elapsed");
    known.NoteWork(210, 2000, 1000);  // past a count that fell short
    EXPECT_EQ(known.Text(210, classic), "1m50s elapsed");

    RunClock unknown;
    unknown.Start(0);
    unknown.NoteWork(4, 13'000'000, 0);
    EXPECT_EQ(unknown.Text(5, classic), "5s elapsed, 3,250,000 tries/s");
    unknown.NoteWork(4, 326'789'012, 0);  // three figures, so it reads steadily
    EXPECT_EQ(unknown.Text(5, classic), "5s elapsed, 81,700,000 tries/s");
    unknown.NoteWork(4, 6, 0);
    EXPECT_EQ(unknown.Text(5, classic), "5s elapsed, 2 tries/s");
    unknown.Start(50);
    EXPECT_EQ(unknown.Text(52, classic), "2s elapsed");  // a new run forgets the old one's work
}

}  // namespace
