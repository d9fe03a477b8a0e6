#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "search/FreeCount.h"
#include "search/WalkPlan.h"
#include "search/WalkRunner.h"

class RunControl;
enum class RecordOutcome : std::uint8_t;

// How an engine's search ended: its work (see RunResult::Work) and whether
// it searched everything, decided as the search ended, whatever a stop asked
// for after that (an interrupt during the summary) says.
struct SearchEnd {
    std::uint64_t Work = 0;
    bool SearchedAll = false;
};

// What the two engines share: a run's walk (the plan and the runner that
// walks it on the caller's thread or split over threads) and its
// checkpoints. At every tick of the caller's walk the work so far is noted
// and published, the progress is shown every 2^20 units of work and
// whenever it has stood for a while, and events run when due; while a split
// run is waited for, the whole run's work is shown and events run. The
// engines say what their work is and how their progress reads.
//
// A count run past its table (its 100 recorded and another satisfying
// assignment met) counts the whole search again in an order of its own
// (FreeCount), the ordered walk paused meanwhile: the count is the same,
// only found sooner. A change of an option the ordered walk would follow
// ends that count, and the ordered walk goes on as if it had not been; so
// does a run whose options changed before, a part's run and a --no-prune one.
class SearchDriver : private RunCheckpoint, private FreeCountWaiting {
public:
    SearchDriver(const SearchDriver&) = delete;
    SearchDriver& operator=(const SearchDriver&) = delete;

protected:
    // countsPassed: the work is the selections passed (the exhaustive
    // engine's remaining figure), else the selections tried.
    SearchDriver(RunControl& run, bool countsPassed);
    ~SearchDriver() override;

    // Makes the runner and starts the walk of plan_ there: the whole walk
    // from start, or in a part's run the part's subtrees of it.
    void StartWalk(const WalkStart& start);
    // The subtree of the whole walk the last solution found lies in (0 but
    // in a part's run).
    std::uint64_t Subtree() const;
    // A part's run: the positions of each subtree's prefix.
    int DivisionDepth() const { return divisionDepth_; }
    std::uint64_t PartSubtrees() const { return partSubtrees_; }
    // Records the solution the runner found last (see RunControl::RecordSolution):
    // GoOn or Stop.
    RecordOutcome RecordFound();
    // The work so far, as the progress counts it; published to the run's signals.
    void NoteWork(std::int64_t work);
    std::int64_t Work() const { return work_; }
    // After the walk ended and its counts were added: a free count's count in
    // their place (a stopped one's, where it is more), its work shown.
    void FinishFreeCount();
    // The free count counted the whole search: the run searched it all.
    bool FreeCounted() const { return freeEnd_ == FreeCount::End::Counted; }
    // The progress of the engine at `level` (the walk's depth, or where a
    // split run was split), from Work().
    virtual void ShowProgress(int level) = 0;

    RunControl& run_;
    std::unique_ptr<WalkPlan> plan_;
    std::unique_ptr<WalkRunner> runner_;
    std::int32_t sinceUpdate_ = 0;  // units of work since the last progress update

private:
    void NoteOptions();
    bool CopyOfTheTableAhead(const ValueArray& last) const;
    void Tick(const LevelWalk& walk) final;
    void Waiting(const ThreadedSearch& threads) final;
    void Waiting(const FreeCount& count) final;
    bool ThreadsCountPastTable() const;
    bool MayCountFreely() const;
    bool CountFreely();
    std::int64_t FreeWork(const FreeCount& count) const;

    const bool countsPassed_;
    std::int64_t work_ = 0;
    std::uint64_t partSubtrees_ = 0;
    int divisionDepth_ = 0;
    bool repeatFollowed_ = false;  // the walk followed a changed repeat option
    bool freeTried_ = false;
    std::unique_ptr<FreeCountPlan> freePlan_;
    std::unique_ptr<FreeCount> freeCount_;
    std::optional<FreeCount::End> freeEnd_;  // set once a free count ended the ordered walk
    std::int64_t workBeforeFree_ = 0;
};
