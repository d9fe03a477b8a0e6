#include "run/SearchDriver.h"

#include "run/RunControl.h"
#include "search/CopyOrder.h"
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

// A pruned walk whose values repeat passes over the copies of its solutions
// (see EntryCopies): while the table fills, a copy is left out, so that
// changes nothing, and a count counts none. But once a default run's table
// holds its 100, the next satisfying assignment ends the run, a copy too.
// The walk meets the first path of every solution and those come first, so
// no copy of a solution outside the table can come before a solution the
// walk meets: the run ends at once when a copy of a table's solution lies
// ahead, and goes on otherwise. An option changed during the run where it
// counts voids that (the walks then meet the copies ahead themselves).
RecordOutcome SearchDriver::RecordFound() {
    const ValueArray& found = runner_->Assignment();
    if (run_.Counting()) return run_.RecordSolution(found, runner_->FirstPath(), Subtree());
    const int before = run_.Table().Solutions();
    const RecordOutcome outcome = run_.RecordSolution(found, runner_->FirstPath(), Subtree());
    NoteOptions();
    const bool filled = before + 1 == kMaxSolutions && run_.Table().Solutions() == kMaxSolutions;
    if (outcome != RecordOutcome::GoOn || !filled || run_.StopRequested()) return outcome;
    const bool changed = (run_.Signals().ExactDivisionChanged() && Divides(*plan_)) || repeatFollowed_;
    if (!run_.Search().Prune || changed || !HasEqualEntries(plan_->Digits())) return outcome;
    if (!CopyOfTheTableAhead(found)) return outcome;
    return run_.RecordSolution(found, false, Subtree());
}

// An incremental walk on one thread follows the repeat option as it
// changes; split, its walks keep the one it was split with.
void SearchDriver::NoteOptions() {
    if (run_.Signals().RepeatsChanged() && plan_->Incremental() && !runner_->Split()) repeatFollowed_ = true;
}

bool SearchDriver::CopyOfTheTableAhead(const ValueArray& last) const {
    const SolutionTable& table = run_.Table();
    for (int s = 0; s < table.Solutions(); ++s) {
        ValueArray copy{};
        for (int r = 0; r < table.Rows(); ++r) copy[static_cast<std::size_t>(r) + 1] = table.Value(s, r);
        if (CopyAfterFirstPath(*plan_, run_.Options().RepeatsAllowed, last, copy)) return true;
    }
    return false;
}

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
    NoteOptions();
}

// While the threads run ahead and none has a solution for the caller: the
// work of all of them, at the level where the run was split, and the events.
void SearchDriver::Waiting(const ThreadedSearch&) {
    NoteWork(static_cast<std::int64_t>(countsPassed_ ? runner_->Passed() : runner_->Tried()));
    ShowProgress(runner_->SplitLevel());
    run_.Pump();
}
