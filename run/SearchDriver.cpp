#include "run/SearchDriver.h"

#include "run/RunControl.h"
#include "search/WalkParts.h"

SearchDriver::SearchDriver(RunControl& run, bool countsPassed) : run_(run), countsPassed_(countsPassed) {}
SearchDriver::~SearchDriver() = default;

void SearchDriver::StartWalk(const WalkStart& start) {
    runner_ = std::make_unique<WalkRunner>();
    const PartRequest* part = run_.Part();
    if (part == nullptr) {
        runner_->Start(*plan_, start, run_.Signals(), run_.Counting(), run_.Counter().NeedsPaths(), run_.Search(), *this);
        return;
    }
    WalkPart found = FindWalkPart(*plan_, start, part->Part, part->Parts, run_.Options().ExactDivision);
    run_.NoteDivision(found.Division.Depth, found.Division.Subtrees, found.Subtrees.size());
    divisionDepth_ = found.Division.Depth;
    partSubtrees_ = found.Subtrees.size();
    runner_->Start(*plan_, std::move(found.Subtrees), run_.Signals(), run_.Counting(), run_.Counter().NeedsPaths(),
                   run_.Search(), *this);
}

std::uint64_t SearchDriver::Subtree() const { return runner_->Tag(); }

void SearchDriver::NoteWork(std::int64_t work) {
    work_ = work;
    run_.PublishWork(work);
}

// Work is counted in equations tested or passes (plain) or positions placed
// (pruned); the work noted is the selections the run passed or tried.
void SearchDriver::Tick(const LevelWalk& walk) {
    NoteWork(static_cast<std::int64_t>(countsPassed_ ? runner_->Passed() : runner_->Tried()));
    sinceUpdate_ += plan_->TickInterval();
    if (sinceUpdate_ >= RunControl::kProgressInterval) {
        sinceUpdate_ = 0;
        ShowProgress(walk.Depth());
        run_.Pump();
    } else {
        const double now = run_.Now();
        if (run_.Progress().ProgressTextDue(now)) ShowProgress(walk.Depth());
        run_.PumpIfDue(now);
    }
}

// While the threads run ahead and none has a solution for the caller: the
// work of all of them, at the level where the run was split, and the events.
void SearchDriver::Waiting(const ThreadedSearch&) {
    NoteWork(static_cast<std::int64_t>(countsPassed_ ? runner_->Passed() : runner_->Tried()));
    ShowProgress(runner_->SplitLevel());
    run_.Pump();
}
