#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "combo/ComboSet.h"
#include "lang/Compiler.h"
#include "run/CompiledProblem.h"
#include "run/RunProgress.h"
#include "run/RunResult.h"
#include "run/RunStopwatch.h"
#include "run/SolutionRecorder.h"
#include "search/RunSignals.h"
#include "search/SearchSettings.h"

class RunObserver;

// Configures the exhaustive engine's selections: `variables` positions over
// `values` items, distinct or with repeats. False when the set's count cannot
// be represented: it then yields nothing, and the run says so.
bool ConfigureSelections(ComboSet& set, int variables, int values, bool repeats);

// What recording a solution answers: the run goes on, or it ends.
// The options a run reads from its host: at its start and after every pump.
struct RunOptions {
    bool ExactDivision = true;
    bool RepeatsAllowed = false;
};

enum class RecordOutcome : std::uint8_t { GoOn, Stop };

// The summary a run ends with: its solutions and its run time, the seconds
// as the observer formats them ("%6.2f"), the lines parted by a carriage return.
std::string RunSummaryText(int solutions, double seconds, const RunObserver& observer);

// One run of a compiled problem, from its solving state on to its summary:
// the solution table and the recording of satisfying assignments (duplicates
// dropped, at most 100, the time spent recording kept out of the run time),
// the event pumps the engines ask for between their steps, the options as
// they stand after each pump, and the summary. In a count run it hands every
// satisfying assignment to the counter and lets the run go on past the full
// table. The engines drive it; everything it shows goes to the observer.
class RunControl {
public:
    // Units of work between two progress updates of an engine.
    static constexpr std::int32_t kProgressInterval = 1 << 20;

    // part: a count of one part of the search (see PartRequest).
    RunControl(const CompiledProblem& problem, const SearchSettings& search, bool counting, RunSignals& signals,
               RunObserver& observer, const std::optional<PartRequest>& part = std::nullopt);
    RunControl(const RunControl&) = delete;
    RunControl& operator=(const RunControl&) = delete;

    // ---- What the engines read
    const CandidateValues& Values() const { return problem_.Compiled.Values; }
    const EquationSet& Equations() const { return problem_.Compiled.Equations.Equations; }
    int Variables() const { return variables_; }
    const SearchSettings& Search() const { return search_; }
    bool Counting() const { return counting_; }
    // A part's run: which part; null for a run of the whole search.
    const PartRequest* Part() const { return part_ ? &*part_ : nullptr; }
    // How the engine divided the search for the part (see PartResult).
    void NoteDivision(int depth, std::uint64_t subtrees, std::uint64_t partSubtrees);
    const SolutionCounter& Counter() const { return recorder_.Counter(); }
    // The options as the engines read them: at the start and after every pump.
    const RunOptions& Options() const { return options_; }
    bool StopRequested() const { return signals_.StopRequested(); }
    const RunSignals& Signals() const { return signals_; }
    RunObserver& Observer() const { return observer_; }
    // The exhaustive engine's selections; their count shows its progress.
    const ComboSet& Selections() const { return selections_; }
    // Between two looks at the clock the engines run this many evaluations
    // or passes (plain), or positions placed (pruned).
    std::int32_t TickInterval() const { return search_.Prune ? checkIntervals_.Pruned : checkIntervals_.Plain; }
    // The work done so far, for whoever reads the run's signals.
    void PublishWork(std::int64_t done) { signals_.PublishWork(done); }

    // ---- The bracket of a run
    // Configures the selections, starts the clock, reads the options and
    // shows the solving state.
    void Start();
    // Shows the idle state again; the result holds what the run found, its
    // work (see RunResult::Work) and whether the search ran to its end.
    RunResult Finish(std::uint64_t work, bool searchedAll);
    // The same for a run that could not have the memory it needed: it says
    // so, and the result holds what it found until then.
    RunResult FinishOutOfMemory();

    // ---- Recording
    // Records the assignment (slots 1..V); GoOn or Stop. firstPath: whether
    // a count run counts it (see SolutionCounter); subtree: where a part's
    // run found it.
    RecordOutcome RecordSolution(const ValueArray& assignment, bool firstPath = true, std::uint64_t subtree = 0);
    // Solutions on their first paths counted by a split run's threads.
    void AddCounted(std::uint64_t count) { recorder_.AddCounted(count); }
    // A count run whose table holds its 100 solutions: the rest are only counted.
    bool TableFull() const { return recorder_.TableFull(); }
    // The solutions recorded so far, rows in the variables' order until the summary.
    const SolutionTable& Table() const { return recorder_.Table(); }
    // Sorts the rows by label and shows the count and the run time; when a
    // stop request ended the search before it had searched all, a line more
    // says so, unless the solution limit made the stop.
    void ShowRunSummary(bool searchedAll);
    // Enables the CSV export once per run, at the first solution found.
    void EnableSaveCsv();

    // ---- The engines' checkpoints
    // Runs the observer's event pump and re-reads the options it may have changed.
    void Pump();
    // Pump, when a while has passed since the last one (now: the clock read).
    void PumpIfDue(double now);
    double Now() const;
    // What the engines show of their progress.
    RunProgress& Progress() { return progress_; }

private:
    // atStart: the options the run starts with (see RunSignals::StartOptions).
    void ReadRunOptions(bool atStart = false);

    const CompiledProblem& problem_;
    const SearchSettings& search_;
    RunSignals& signals_;
    RunObserver& observer_;
    const bool counting_;
    const std::optional<PartRequest> part_;
    PartResult division_;
    int variables_ = 0;  // V, fixed for the run
    ComboSet selections_;
    SolutionRecorder recorder_;

    RunOptions options_;
    bool saveCsvEnabled_ = false;  // already enabled in this run
    std::int32_t countedSinceClockCheck_ = 0;  // solutions noted past the full table since a look
    // Between progress updates the engines look at the clock every Plain
    // evaluations or passes (a power of two, smaller for longer equations, so
    // the work between two looks stays about the same), and pump events when
    // a while has passed since the last pump: a stop is then noticed quickly
    // however long one evaluation takes. The pruned search's unit is a
    // position placed, at which any of the equations may be tested or bounded.
    struct CheckIntervals {
        std::int32_t Plain = 1;
        std::int32_t Pruned = 1;
    } checkIntervals_;
    RunStopwatch stopwatch_;
    RunProgress progress_;
};
