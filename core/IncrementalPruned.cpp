// The incremental engine with pruning: each visit of a level searches its own
// variables' selections depth-first, in LevelSet's order, and is handed only
// the choices that satisfy the level's equation and that no later equation
// shows impossible to complete.
#include <algorithm>
#include <string>
#include <vector>

#include "core/IncrementalEngine.h"
#include "core/Messages.h"
#include "core/SearchPlan.h"
#include "core/SelectionSearch.h"
#include "core/SolveSession.h"

namespace {

constexpr std::int32_t kProgressInterval = 1 << 20;  // positions placed between progress updates

}  // namespace

class TIncrementalEngine::TPrunedHooks final : public TSearchHooks {
public:
    explicit TPrunedHooks(TIncrementalEngine& engine) : engine_(engine) {}
    TSearchTick Tick(const TSearchWorker&) override { return engine_.PrunedTick(); }

private:
    TIncrementalEngine& engine_;
};

// A level's plan depends only on the level and on the repeat option at its
// entry (its own variables follow from the equations' order), so each is
// built once per run. One worker per level: the levels being searched at
// once are the levels of the recursion.
struct TIncrementalEngine::TPruned {
    explicit TPruned(TIncrementalEngine& engine) : Hooks(engine) {}
    TPrunedHooks Hooks;
    TSearchEquations Equations;
    std::array<std::vector<TSearchPlan>, 2> Plans;  // by repeat option, slots 1..EquationCount
    std::array<std::vector<char>, 2> Built;
    std::vector<TSearchWorker> Workers;
    int Depth = 0;                      // the level whose worker runs
    std::uint64_t FinishedTries = 0;    // tries of the level visits that ended
    std::int32_t Work = 0;              // work since the last tick, carried between levels
    std::int32_t SinceUpdate = 0;       // work since the last progress update
};

TIncrementalEngine::TIncrementalEngine(TSolveSession& session) : session_(session), run_(session) {}
TIncrementalEngine::~TIncrementalEngine() = default;

void TIncrementalEngine::SolvePruned(const ValueArray& A, const ValueArray& C) {
    StartPrunedSearch();
    SolvePrunedLevel(1, A, session_.Digits, C);
    pruned_.reset();
}

void TIncrementalEngine::StartPrunedSearch() {
    TSolveSession& s = session_;
    pruned_ = std::make_unique<TPruned>(*this);
    TPruned& p = *pruned_;
    p.Equations.Prepare(s.EquationSet);
    const auto levels = static_cast<std::size_t>(p.Equations.Count()) + 1;
    for (int repeat = 0; repeat < 2; ++repeat) {
        p.Plans[static_cast<std::size_t>(repeat)].resize(levels);
        p.Built[static_cast<std::size_t>(repeat)].assign(levels, 0);
    }
    p.Workers.resize(levels);
}

bool TIncrementalEngine::PrunedPlanReady(int k, bool repeat, int own, const TOwnVariables& variables,
                                         std::int64_t fixed) {
    TPruned& p = *pruned_;
    const auto r = static_cast<std::size_t>(repeat ? 1 : 0);
    const auto level = static_cast<std::size_t>(k);
    char& built = p.Built[r][level];
    if (built != 0) return built > 0;
    built = p.Plans[r][level].Build(p.Equations, LevelShape(k, p.Equations.Count(), repeat, own, variables, fixed)) ? 1 : -1;
    return built > 0;
}

TSearchShape TIncrementalEngine::LevelShape(int k, int levels, bool repeat, int own, const TOwnVariables& variables,
                                            std::int64_t fixed) {
    TSearchShape shape;
    shape.Positions = own;
    for (int i = 0; i < own; ++i)
        shape.SlotOf[static_cast<std::size_t>(i) + 1] = static_cast<std::uint8_t>(variables[static_cast<std::size_t>(i)]);
    for (std::int64_t v = 1; v <= fixed && v <= kMaxValues; ++v) shape.FixedSlots |= std::uint64_t{1} << v;
    shape.Repeat = repeat;
    shape.Mode = TSearchMode::Pruned;
    shape.Required = {k};
    for (int later = k + 1; later <= levels; ++later) shape.Extra.push_back(later);
    return shape;
}

// Selections tried so far: those of the ended visits and of the workers of
// the levels now open.
std::uint64_t TIncrementalEngine::PrunedTries() const {
    const TPruned& p = *pruned_;
    std::uint64_t tries = p.FinishedTries;
    for (int k = 1; k <= p.Depth; ++k) tries += p.Workers[static_cast<std::size_t>(k)].Tried();
    return tries;
}

// Every tick interval of positions placed, over all levels together: the
// progress update every 2^20 of them, a look at the clock in between.
TSearchTick TIncrementalEngine::PrunedTick() {
    TSolveSession& s = session_;
    TPruned& p = *pruned_;
    const auto tries = static_cast<std::int64_t>(PrunedTries());
    s.TriesSinceUpdate = static_cast<std::int32_t>(tries - s.TotalTries);
    p.SinceUpdate += s.prunedCheckInterval_;
    if (p.SinceUpdate >= kProgressInterval) {
        p.SinceUpdate = 0;
        s.TotalTries = tries;
        s.TriesSinceUpdate = 0;
        run_.ShowTries(static_cast<std::uint64_t>(s.TotalTries), p.Depth);
        run_.Pump();
    } else {
        run_.PumpIfDue();
    }
    TSearchTick tick;
    tick.Stop = s.StopIsRequested();
    tick.ExactDivision = s.exactDivision_;
    tick.LaterAllItems = s.repeatValues_;
    return tick;
}

// A count tells solutions apart by the entries each level chose, which it
// reads where the plain loop kept them: in the level's set.
void TIncrementalEngine::NoteLevelItems(int k, const TSearchWorker& worker, int own, bool repeat) {
    TComboSet& set = session_.LevelSet[static_cast<std::size_t>(k)];
    set.SelectionKind = repeat ? kindOrderedRepeat : kindOrderedDistinct;
    for (int i = 1; i <= own; ++i) set.Choice[static_cast<std::size_t>(i)] = worker.ItemAt(i);
}

// As SolveLevel: the level ends when its choices run out, when recording
// answers stop, or when StopRequested is found set before the next choice.
bool TIncrementalEngine::SolvePrunedLevel(int k, const ValueArray& A, const ValueArray& B, ValueArray C) {
    TSolveSession& s = session_;
    TPruned& p = *pruned_;
    TOwnVariables variables{};
    const int own = MarkOwnVariables(k, C, variables);
    const bool repeat = s.repeatValues_;
    if (!PrunedPlanReady(k, repeat, own, variables, A[0])) return false;
    TSearchWorker& worker = p.Workers[static_cast<std::size_t>(k)];
    TSearchStart start;
    start.Values = B.data();
    start.Items = static_cast<int>(std::clamp<std::int64_t>(B[0], 0, kMaxValues));
    start.Fixed = &A;
    start.ExactDivision = s.exactDivision_;
    start.LaterAllItems = repeat;
    start.TickInterval = s.prunedCheckInterval_;
    const int outer = p.Depth;
    p.Depth = k;
    const bool started = worker.Start(p.Plans[repeat ? 1 : 0][static_cast<std::size_t>(k)], p.Hooks, start);
    worker.SetWork(p.Work);

    const bool last = k == s.EquationSet.EquationCount;
    ValueArray W{};
    ValueArray next{};
    bool found = false;
    while (started && !s.StopIsRequested() && worker.Next() == TSearchResult::Found) {
        W = worker.Assignment();
        W[0] = A[0] + own;
        if (s.counting_) NoteLevelItems(k, worker, own, repeat);
        if (last) {
            if (W[0] != s.runVariables_) continue;
            s.Assignment = W;
            found = true;
            if (run_.RecordSolution() != RecordGoOn) break;
        } else {
            if (!s.repeatValues_) next = RemainingValues(W);
            p.Work = worker.Work();
            found = SolvePrunedLevel(k + 1, W, s.repeatValues_ ? B : next, C);
            worker.SetWork(p.Work);
        }
        // Events ran below (a recording's pump, the deeper levels' ticks):
        // the options may have changed.
        TSearchTick options;
        options.ExactDivision = s.exactDivision_;
        options.LaterAllItems = s.repeatValues_;
        worker.SetOptions(options);
    }
    p.Work = worker.Work();
    p.FinishedTries += worker.Tried();
    p.Depth = outer;
    if (found) run_.EnableSaveCsv();
    return found;
}
