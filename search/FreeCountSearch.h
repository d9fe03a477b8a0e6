#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "analysis/Evaluator.h"
#include "lang/ValueArray.h"
#include "search/FreeCountPlan.h"

// A piece of a free-order count: the variables with values (their slots in
// Assignment, each holding the entry it took as its domain) and the ranks
// each other variable may still take. Its distinct solutions are the value
// tuples that complete it, every variable taking an entry of its domain
// (where values may not repeat, distinct entries), with every equation
// holding as the evaluator evaluates it.
struct CountNode {
    std::array<std::uint64_t, kMaxValues + 1> Domain{};  // by slot
    ValueArray Assignment{};    // the bound slots' values
    std::uint64_t Unbound = 0;  // slots without a value
    std::uint64_t Share = 0;    // the part of the whole count it stands for (progress)
    std::uint32_t Root = 0;     // the piece it was split from, first of all
};

class FreeCountSearch;

// Whoever drives a search: called every kTickNodes nodes; true pauses it.
class FreeCountHooks {
public:
    virtual ~FreeCountHooks() = default;
    virtual bool Tick(FreeCountSearch& search) = 0;
};

// One thread's depth-first count of a node: it always goes on with the
// variable that has the fewest entries left, tries its values in rising
// order (for a value held by several entries, the lowest: the solutions
// count value tuples, each once), and after every choice narrows the other
// variables' entries: a value taken leaves the others' domains where values
// may not repeat, a variable left with one entry takes it from the others,
// each constraint of the plan keeps its terms' domains within its bounds
// (sums of distinct values counted as such), an equation whose every
// variable has a value is evaluated, and one left with one variable free
// that no constraint stands for keeps only the values for which it holds.
// Allocates nothing after SetUp.
class FreeCountSearch {
public:
    static constexpr std::int32_t kTickNodes = 1 << 10;

    // The plan must stay alive and unchanged while the search uses it.
    void SetUp(const FreeCountPlan& plan, bool exactDivision);
    // Begins the count of node, its equations and constraints checked first.
    void Begin(const CountNode& node);
    // Counts on until the node is done (true) or a tick pauses (false).
    bool Run(FreeCountHooks& hooks);
    // Hands the values not yet tried at the shallowest choice to another
    // search, as a node this search then leaves out; false when it has none.
    bool GiveLater(CountNode& given);

    // Since SetUp: distinct solutions counted, nodes made, and the shares of
    // the pieces done (a refuted node's, a solution's).
    std::uint64_t Counted() const { return counted_; }
    std::uint64_t Nodes() const { return nodes_; }
    std::uint64_t Finished() const { return finished_; }
    std::uint32_t Root() const { return root_; }

private:
    struct Frame {
        std::array<std::uint64_t, kMaxValues + 1> Domain{};
        std::uint64_t Unbound = 0;
        std::uint64_t Free = 0;  // ranks no bound variable took
        std::uint64_t Share = 0;
        int Var = 0;  // the variable chosen here; 0 while none is
        std::uint64_t Remaining = 0;  // its ranks not yet tried
        std::uint64_t ChildShare = 0;
        std::uint64_t Extra = 0;      // the last child's share on top
    };

    bool Prepare(Frame& f);
    void Choose(Frame& f);
    bool Bind(Frame& f, int slot, int rank);
    bool CheckEquation(Frame& f, int e, std::uint64_t& changed);
    bool Settle(Frame& f, std::uint64_t changed, std::uint64_t dirty);
    bool TakeSingle(Frame& f, int slot, std::uint64_t& changed) const;
    bool TakeHiddenSingles(Frame& f, std::uint64_t& changed) const;
    bool Narrow(Frame& f, const FreeCountPlan::Constraint& c, std::uint64_t& changed) const;
    bool NarrowUniform(Frame& f, const FreeCountPlan::Constraint& c, std::int64_t s, std::uint64_t& changed) const;
    bool NarrowGroups(Frame& f, const FreeCountPlan::Constraint& c, std::int64_t s, std::uint64_t& changed) const;
    bool NarrowPair(Frame& f, const FreeCountPlan::Term& a, const FreeCountPlan::Term& b, std::int64_t s,
                    std::uint64_t& changed) const;
    std::uint64_t RanksOf(std::int64_t value) const;
    bool Evaluate(int e) { return plan_->Equations()[e].Exact.Evaluate(assignment_, exact_, stack_); }
    int DistinctValues(std::uint64_t ranks) const;

    const FreeCountPlan* plan_ = nullptr;
    bool exact_ = true;
    bool distinct_ = true;
    bool everyEntry_ = false;  // every entry is taken (see FreeCountPlan::TakesEveryEntry)
    std::size_t slots_ = 1;  // domain slots copied from frame to frame: 0..Variables
    std::vector<Frame> frames_;
    int depth_ = 0;
    bool done_ = true;
    std::int32_t sinceTick_ = 0;
    std::uint32_t root_ = 0;
    ValueArray assignment_{};
    OperandStack stack_;
    std::uint64_t counted_ = 0;
    std::uint64_t nodes_ = 0;
    std::uint64_t finished_ = 0;
};
