#include "run/RunProgress.h"

#include "lang/Messages.h"
#include "run/RunObserver.h"

namespace {

constexpr double kSecondsPerDay = 86400.0;
// Longest stretch between two event pumps that a look at the clock lets pass.
constexpr double kPumpSpacing = 0.1 / kSecondsPerDay;
// Longest a progress text stands while the run goes on.
constexpr double kProgressTextSpacing = 0.5 / kSecondsPerDay;

}  // namespace

void RunProgress::Start(double now) {
    lastPumpTime_ = now;
    lastTextTime_ = now;
    runClock_.Start(now * kSecondsPerDay);
    runTimeShown_.clear();
}

void RunProgress::Finish() {
    if (!runTimeShown_.empty()) observer_.SetProgressTime("");
    runTimeShown_.clear();
}

// The time beside the progress, when its text changed (it counts in whole seconds).
void RunProgress::ShowRunTime() {
    std::string text = runClock_.Text(observer_.Now() * kSecondsPerDay, observer_.Locale());
    if (text == runTimeShown_) return;
    runTimeShown_ = std::move(text);
    observer_.SetProgressTime(runTimeShown_);
}

void RunProgress::PumpEvents() {
    ShowRunTime();
    observer_.PumpEvents();
}

void RunProgress::NotePumped() { lastPumpTime_ = observer_.Now(); }

bool RunProgress::PumpDue(double now) const { return now - lastPumpTime_ >= kPumpSpacing; }

void RunProgress::SetProgressText(std::string_view text) {
    observer_.SetProgressText(text);
    lastTextTime_ = observer_.Now();
}

bool RunProgress::ProgressTextDue(double now) const { return now - lastTextTime_ >= kProgressTextSpacing; }

void RunProgress::ShowTries(std::uint64_t tries, int level) {
    SetProgressText(std::string(kMsgTryingSolution) + std::to_string(tries) + '\r' + std::string(kMsgCurrentEquation) +
                    std::to_string(level));
    NoteWork(tries, 0);
}

void RunProgress::NoteWork(std::uint64_t done, std::uint64_t total) {
    runClock_.NoteWork(observer_.Now() * kSecondsPerDay, done, total);
}
