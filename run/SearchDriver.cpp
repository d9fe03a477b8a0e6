#include "run/SearchDriver.h"

#include <algorithm>
#include <new>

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
    if (run_.Counting()) {
        const bool pastTable = run_.TableFull();
        const RecordOutcome outcome = run_.RecordSolution(found, runner_->FirstPath(), Subtree());
        return outcome == RecordOutcome::GoOn && pastTable && CountFreely() ? RecordOutcome::Stop : outcome;
    }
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
    if (ThreadsCountPastTable() && CountFreely()) runner_->EndWalk();
}

// While the threads run ahead and none has a solution for the caller: the
// work of all of them, at the level where the run was split, and the events.
void SearchDriver::Waiting(const ThreadedSearch&) {
    NoteWork(static_cast<std::int64_t>(countsPassed_ ? runner_->Passed() : runner_->Tried()));
    ShowProgress(runner_->SplitLevel());
    run_.Pump();
    if (ThreadsCountPastTable() && CountFreely()) runner_->EndWalk();
}

// A split count whose table is full: one of its threads met a solution more.
bool SearchDriver::ThreadsCountPastTable() const {
    return run_.Counting() && runner_->Split() && run_.TableFull() && runner_->Counted() > 0;
}

// Only where the ordered walk's count is the whole search's under options
// that stand as they started: a whole count run, pruned, of variables and
// equations the free count can hold.
bool SearchDriver::MayCountFreely() const {
    const RunSignals& signals = run_.Signals();
    const bool changed = (signals.ExactDivisionChanged() && Divides(*plan_)) || signals.RepeatsChanged();
    return !freeTried_ && run_.Counting() && run_.Part() == nullptr && run_.Search().Prune && run_.TableFull() &&
           !changed && !run_.StopRequested() && run_.Variables() > 0 && run_.Variables() <= kMaxValues &&
           plan_->Equations().Count() > 0 && plan_->Equations().Count() < 64 && plan_->Digits()[0] > 0 &&
           plan_->Digits()[0] <= kSearchMaxItems;
}

// Runs the free count with the ordered walk paused (its threads too); true
// when it ended the walk's part: counted to its end, or stopped. Memory it
// could not have leaves the ordered walk to go on.
bool SearchDriver::CountFreely() {
    if (!MayCountFreely()) return false;
    freeTried_ = true;
    workBeforeFree_ = Work();
    FreeCountSettings settings;
    settings.Threads = std::max(run_.Search().Threads, 1);
    settings.Starter = run_.Search().StartThread;
    settings.ExactDivision = run_.Signals().ExactDivision();
    settings.Repeat = run_.Options().RepeatsAllowed;
    settings.WatchExact = Divides(*plan_);
    settings.WatchRepeat = true;
    try {
        freePlan_ = std::make_unique<FreeCountPlan>();
        freePlan_->Build(plan_->Equations(), run_.Variables(), plan_->Digits(), settings.Repeat);
    } catch (const std::bad_alloc&) {
        freePlan_.reset();
        return false;
    }
    // The free count narrows with linear forms alone: an equation outside
    // them is only tested as its variables take values, where the ordered
    // walk bounds it, and the ordered walk is then the quicker.
    if (freePlan_->Checked() != 0) {
        freePlan_.reset();
        return false;
    }
    FreeCount::End end = FreeCount::End::OptionsChanged;
    runner_->PauseThreads();
    try {
        std::vector<CountNode> roots(1);
        CountNode& root = roots.front();
        root.Unbound = freePlan_->AllSlots();
        for (int v = 1; v <= run_.Variables(); ++v) root.Domain[static_cast<std::size_t>(v)] = freePlan_->Values().AllRanks();
        root.Share = std::uint64_t{1} << 62;
        freeCount_ = std::make_unique<FreeCount>();
        end = freeCount_->Run(*freePlan_, roots, run_.Signals(), settings, *this);
    } catch (const std::bad_alloc&) {
        end = FreeCount::End::OptionsChanged;
    }
    runner_->ResumeThreads();
    if (end == FreeCount::End::OptionsChanged) {
        freeCount_.reset();
        freePlan_.reset();
        NoteWork(workBeforeFree_);
        return false;
    }
    freeEnd_ = end;
    return true;
}

// The work as the engine counts it: the selections passed, by the part of
// the search the free count has done, or the walk's tries and its nodes.
std::int64_t SearchDriver::FreeWork(const FreeCount& count) const {
    if (!countsPassed_) return workBeforeFree_ + static_cast<std::int64_t>(count.Nodes());
    const auto done = static_cast<std::int64_t>(count.Done() * static_cast<double>(run_.Selections().SelectionCount));
    return std::max(workBeforeFree_, done);
}

void SearchDriver::Waiting(const FreeCount& count) {
    NoteWork(FreeWork(count));
    ShowProgress(runner_->Split() ? runner_->SplitLevel() : 1);
    run_.Pump();
}

void SearchDriver::FinishFreeCount() {
    if (!freeEnd_) return;
    const std::uint64_t counted = freeCount_->Counted();
    const std::uint64_t walked = run_.Counter().Distinct();
    if (counted > walked) run_.AddCounted(counted - walked);
    NoteWork(FreeCounted() && countsPassed_ ? run_.Selections().SelectionCount : FreeWork(*freeCount_));
}
