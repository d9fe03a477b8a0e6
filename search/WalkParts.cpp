#include "search/WalkParts.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <utility>

#include "search/SelectionSearch.h"

namespace {

// The division's searches look at their work this often, and may do this
// much of it (equations tested) for one depth: a few tens of milliseconds.
// A depth that needs more is not taken, so no part waits long before it
// walks; the work counted is the same on every machine.
constexpr std::int32_t kFinderTick = 1 << 10;
constexpr std::uint64_t kDivisionBudget = std::uint64_t{1} << 22;

using FoundSubtree = std::function<void(const WalkStart&)>;

// The top of a walk down to a given depth, by plain searches of each level's
// positions that test only the equations those positions (and the levels
// above) decide: the branches there that can hold a solution, in walk order.
class SubtreeFinder final : private SearchHooks {
public:
    SubtreeFinder(const WalkPlan& plan, const WalkStart& whole, bool exactDivision)
        : plan_(plan), whole_(whole), exact_(exactDivision), repeat_(whole.Repeat) {}

    // Positions of every level, in all.
    int TotalPositions() const {
        int total = 0;
        for (int k = 1; k <= plan_.Levels(); ++k) total += plan_.Level(k).Positions;
        return total;
    }
    // Hands each subtree of depth positions to found; false when the budget
    // ran out, or some level's search could not be set up, first.
    bool Find(int depth, const FoundSubtree& found) {
        work_ = 0;
        found_ = &found;
        return Visit(1, whole_.Assignment, whole_.Values, whole_.FirstPath, depth);
    }

private:
    bool Visit(int k, const ValueArray& A, const ValueArray& B, bool firstPath, int left);
    bool Descend(int k, const SearchWorker& worker, const ValueArray& A, const ValueArray& B, bool firstPath, int left);
    const SearchPlan* PlanFor(int k, int positions);
    SearchWorker& WorkerFor(int k);
    SearchTick Tick(const SearchWorker& worker) override {
        SearchTick tick;
        tick.Stop = work_ + worker.Tried() > kDivisionBudget;
        tick.ExactDivision = exact_;
        tick.LaterRepeatsAllowed = repeat_;
        return tick;
    }

    const WalkPlan& plan_;
    const WalkStart& whole_;
    const bool exact_;
    const bool repeat_;
    const FoundSubtree* found_ = nullptr;
    std::uint64_t work_ = 0;  // selections tried by the finished searches of this depth
    // By level and positions chosen; null: the plan could not be built.
    std::map<std::pair<int, int>, std::unique_ptr<SearchPlan>> plans_;
    std::vector<std::unique_ptr<SearchWorker>> workers_;  // by level
};

// Level k, entered with what the levels above handed on, chooses its first
// min(its positions, left) positions; where that reaches the depth, each
// choice that holds is a subtree, else the walk goes on below it.
bool SubtreeFinder::Visit(int k, const ValueArray& A, const ValueArray& B, bool firstPath, int left) {
    const int take = std::min(plan_.Level(k).Positions, left);
    const SearchPlan* plan = PlanFor(k, take);
    if (plan == nullptr) return false;
    SearchWorker& worker = WorkerFor(k);
    SearchStart start;
    start.Values = B.data();
    start.Items = static_cast<int>(std::clamp<std::int64_t>(B[0], 0, kSearchMaxItems));
    start.Fixed = &A;
    start.ExactDivision = exact_;
    start.LaterRepeatsAllowed = repeat_;
    start.TickInterval = kFinderTick;
    if (!worker.Start(*plan, *this, start)) return true;  // the walk's level yields nothing here either
    for (;;) {
        const SearchResult result = worker.Next();
        if (result == SearchResult::Stopped) return false;
        if (result == SearchResult::Done) break;
        if (take == left) {
            WalkStart subtree;
            subtree.From = k;
            subtree.Assignment = A;
            subtree.Values = B;
            for (int r = 1; r <= take; ++r) subtree.Prefix[static_cast<std::size_t>(r)] = static_cast<std::uint8_t>(worker.ItemAt(r));
            subtree.PrefixLength = take;
            subtree.Repeat = repeat_;
            subtree.FirstPath = firstPath;
            (*found_)(subtree);
        } else if (!Descend(k, worker, A, B, firstPath, left - take)) {
            return false;
        }
    }
    work_ += worker.Tried();
    return work_ <= kDivisionBudget;
}

// A whole choice of level k, handed on as the walk hands it on (see
// LevelWalk): the assignment so far and the values left for the next level.
bool SubtreeFinder::Descend(int k, const SearchWorker& worker, const ValueArray& A, const ValueArray& B,
                            bool firstPath, int left) {
    if (k == plan_.Levels()) return true;
    const WalkPlan::WalkLevel& level = plan_.Level(k);
    ValueArray W = worker.Assignment();
    W[0] = A[0];
    for (int r = 1; r <= level.Positions; ++r)
        if (level.SlotOf[static_cast<std::size_t>(r)] != 0) ++W[0];
    const bool first = firstPath && TakesFirstEntries(level, B, repeat_, [&worker](int r) { return worker.ItemAt(r); });
    const ValueArray next = repeat_ ? B : RemainingValues(plan_.Digits(), W);
    return Visit(k + 1, W, next, first, left);
}

// A plain search of level k's first positions that must satisfy every
// equation they decide with the levels above.
const SearchPlan* SubtreeFinder::PlanFor(int k, int positions) {
    std::unique_ptr<SearchPlan>& built = plans_[{k, positions}];
    if (built) return built.get();
    const WalkPlan::WalkLevel& level = plan_.Level(k);
    SearchShape shape;
    shape.Positions = positions;
    for (int v = 1; v <= level.FixedSlots && v <= kMaxValues; ++v) shape.FixedSlots |= std::uint64_t{1} << v;
    std::uint64_t bound = shape.FixedSlots;
    for (int r = 1; r <= positions; ++r) {
        const std::uint8_t slot = level.SlotOf[static_cast<std::size_t>(r)];
        shape.SlotOf[static_cast<std::size_t>(r)] = slot;
        if (slot != 0) bound |= std::uint64_t{1} << slot;
    }
    shape.Repeat = repeat_;
    shape.Mode = SearchMode::Plain;
    const SearchEquations& equations = plan_.Equations();
    for (int e = 1; e <= equations.Count(); ++e)
        if ((equations[e].Slots & ~bound) == 0) shape.Required.push_back(e);
    auto plan = std::make_unique<SearchPlan>();
    if (plan->Build(equations, shape)) built = std::move(plan);
    return built.get();
}

SearchWorker& SubtreeFinder::WorkerFor(int k) {
    if (workers_.size() <= static_cast<std::size_t>(k)) workers_.resize(static_cast<std::size_t>(k) + 1);
    std::unique_ptr<SearchWorker>& worker = workers_[static_cast<std::size_t>(k)];
    if (!worker) worker = std::make_unique<SearchWorker>();
    return *worker;
}

}  // namespace

// Each depth is searched afresh, the part's subtrees kept as they come: the
// deepest depth searched within the budget, up to the first that gives
// enough subtrees (or none at all), is the division.
WalkPart FindWalkPart(const WalkPlan& plan, const WalkStart& whole, int part, int parts, bool exactDivision) {
    WalkPart result;
    result.Division.Parts = parts;
    result.Division.Subtrees = 1;
    if (part == 1) {
        result.Subtrees.push_back(whole);
        result.Subtrees.back().Tag = 0;
    }
    SubtreeFinder finder(plan, whole, exactDivision);
    const std::uint64_t enough = kSubtreesPerPart * static_cast<std::uint64_t>(std::max(parts, 1));
    const int total = finder.TotalPositions();
    for (int depth = 1; depth <= total && result.Division.Subtrees < enough && result.Division.Subtrees > 0; ++depth) {
        std::vector<WalkStart> mine;
        std::uint64_t found = 0;
        const bool within = finder.Find(depth, [&](const WalkStart& start) {
            if (found % static_cast<std::uint64_t>(parts) == static_cast<std::uint64_t>(part - 1)) {
                mine.push_back(start);
                mine.back().Tag = found;
            }
            ++found;
        });
        if (!within) break;
        result.Division.Depth = depth;
        result.Division.Subtrees = found;
        result.Subtrees = std::move(mine);
    }
    return result;
}

std::uint64_t SelectionsBelow(int positions, int items, int depth, bool repeat) {
    std::uint64_t selections = 1;
    for (int j = depth; j < positions; ++j)
        selections *= static_cast<std::uint64_t>(repeat ? items : std::max(items - j, 0));
    return selections;
}
