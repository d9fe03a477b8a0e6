#include "search/FreeCountSearch.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "search/DistinctSums.h"
#include "search/ItemMasks.h"
#include "search/NarrowingSteps.h"

namespace {

using Plan = FreeCountPlan;
using narrowing::CutTo;
using narrowing::FloorDiv;
using narrowing::ValuesAllowed;

constexpr int kNearlyBound = 8;

}  // namespace

void FreeCountSearch::SetUp(const FreeCountPlan& plan, bool exactDivision) {
    plan_ = &plan;
    exact_ = exactDivision;
    distinct_ = !plan.Repeat();
    everyEntry_ = plan.TakesEveryEntry();
    slots_ = static_cast<std::size_t>(plan.Variables()) + 1;
    frames_.assign(static_cast<std::size_t>(plan.Variables()) + 2, Frame{});
    done_ = true;
    counted_ = nodes_ = finished_ = 0;
}

void FreeCountSearch::Begin(const CountNode& node) {
    Frame& f = frames_[0];
    f.Domain = node.Domain;
    f.Unbound = node.Unbound & plan_->AllSlots();
    f.Free = plan_->Values().AllRanks();
    for (std::uint64_t b = plan_->AllSlots() & ~f.Unbound; b != 0;) f.Free &= ~f.Domain[static_cast<std::size_t>(PopLowest(b))];
    f.Share = node.Share;
    f.Var = 0;
    assignment_ = node.Assignment;
    root_ = node.Root;
    depth_ = 0;
    done_ = false;
    if (!Prepare(f)) {
        finished_ += f.Share;
        done_ = true;
    }
}

// A node handed in: the equations it decides are evaluated, those left
// with one variable checked value by value, and every constraint settled.
bool FreeCountSearch::Prepare(Frame& f) {
    for (std::uint64_t e = plan_->ConstantEquations(); e != 0;)
        if (!Evaluate(PopLowest(e))) return false;
    std::uint64_t changed = 0;
    for (int e = 1; e <= plan_->Equations().Count(); ++e) {
        const std::uint64_t slots = plan_->Equations()[e].Slots & plan_->AllSlots();
        if (slots != 0 && !CheckEquation(f, e, changed)) return false;
    }
    for (std::uint64_t u = f.Unbound; u != 0;)
        if (f.Domain[static_cast<std::size_t>(PopLowest(u))] == 0) return false;
    const std::size_t count = plan_->Constraints().size();
    const std::uint64_t all = count >= 64 ? ~std::uint64_t{0} : Bit(static_cast<int>(count)) - 1;
    return Settle(f, changed | f.Unbound, all);
}

bool FreeCountSearch::Run(FreeCountHooks& hooks) {
    while (!done_) {
        if (++sinceTick_ >= kTickNodes) {
            sinceTick_ = 0;
            if (hooks.Tick(*this)) return false;
            if (done_) break;
        }
        Frame& f = frames_[static_cast<std::size_t>(depth_)];
        if (f.Var == 0) {
            if (f.Unbound == 0) {
                ++counted_;
                finished_ += f.Share;
                f.Remaining = 0;
                f.Var = -1;
            } else {
                Choose(f);
            }
        }
        if (f.Remaining == 0) {
            if (depth_ == 0) done_ = true;
            else --depth_;
            continue;
        }
        const int rank = std::countr_zero(f.Remaining);
        f.Remaining &= ~plan_->SameValue(rank);
        const std::uint64_t share = f.ChildShare + (f.Remaining == 0 ? f.Extra : 0);
        Frame& child = frames_[static_cast<std::size_t>(depth_) + 1];
        std::memcpy(child.Domain.data(), f.Domain.data(), slots_ * sizeof(std::uint64_t));
        child.Unbound = f.Unbound;
        child.Free = f.Free;
        child.Share = share;
        child.Var = 0;
        ++nodes_;
        if (!Bind(child, f.Var, rank)) {
            finished_ += share;
            continue;
        }
        if (child.Unbound == 0) {  // a solution: counted here, without a frame of its own
            ++counted_;
            finished_ += share;
            continue;
        }
        ++depth_;
    }
    return true;
}

// Fewest entries first; of those, the most constrained: the one in the most
// constraints with few variables left (each counts kNearlyBound less those
// it has left), then the lowest slot. Where the implied rows hold one
// pivot each, this goes on with the slots they read, and their pivots
// follow with one value each.
void FreeCountSearch::Choose(Frame& f) {
    const std::vector<Plan::Constraint>& constraints = plan_->Constraints();
    int best = 0;
    int fewest = INT32_MAX;
    for (std::uint64_t u = f.Unbound; u != 0;) {
        const int slot = PopLowest(u);
        int score = std::popcount(f.Domain[static_cast<std::size_t>(slot)]) * 4096;
        for (std::uint64_t c = plan_->ConstraintsOf(slot); c != 0;)
            score -= kNearlyBound - std::popcount(constraints[static_cast<std::size_t>(PopLowest(c))].Slots & f.Unbound);
        if (score < fewest) {
            fewest = score;
            best = slot;
        }
    }
    f.Var = best;
    f.Remaining = f.Domain[static_cast<std::size_t>(best)];
    const auto values = static_cast<std::uint64_t>(DistinctValues(f.Remaining));
    f.ChildShare = f.Share / values;
    f.Extra = f.Share - f.ChildShare * values;
}

int FreeCountSearch::DistinctValues(std::uint64_t ranks) const {
    int values = 0;
    while (ranks != 0) {
        ranks &= ~plan_->SameValue(std::countr_zero(ranks));
        ++values;
    }
    return values;
}

bool FreeCountSearch::GiveLater(CountNode& given) {
    if (done_) return false;
    for (int d = 0; d < depth_; ++d) {
        Frame& f = frames_[static_cast<std::size_t>(d)];
        if (f.Var <= 0 || f.Remaining == 0) continue;
        given.Domain = f.Domain;
        given.Domain[static_cast<std::size_t>(f.Var)] = f.Remaining;
        given.Unbound = f.Unbound;
        given.Assignment = assignment_;
        given.Share = f.ChildShare * static_cast<std::uint64_t>(DistinctValues(f.Remaining)) + f.Extra;
        given.Root = root_;
        f.Remaining = 0;
        f.Extra = 0;
        return true;
    }
    return false;
}

// The slot takes the value of rank: it leaves the others' domains (values
// that may not repeat), its equations that are now decided are evaluated,
// and the constraints it is in settle.
bool FreeCountSearch::Bind(Frame& f, int slot, int rank) {
    assignment_[static_cast<std::size_t>(slot)] = plan_->Values().AtRank(rank);
    f.Unbound &= ~Bit(slot);
    f.Free &= ~Bit(rank);
    f.Domain[static_cast<std::size_t>(slot)] = Bit(rank);
    std::uint64_t changed = 0;
    if (distinct_) {
        const std::uint64_t taken = Bit(rank);
        for (std::uint64_t u = f.Unbound; u != 0;) {
            const int other = PopLowest(u);
            std::uint64_t& domain = f.Domain[static_cast<std::size_t>(other)];
            if ((domain & taken) == 0) continue;
            domain &= ~taken;
            if (domain == 0) return false;
            changed |= Bit(other);
        }
    }
    for (std::uint64_t e = plan_->EquationsOf(slot); e != 0;)
        if (!CheckEquation(f, PopLowest(e), changed)) return false;
    return Settle(f, changed, plan_->ConstraintsOf(slot));
}

// An equation with every variable bound holds, as the evaluator says; one
// that no constraint stands for, with one variable left, keeps that
// variable's values for which it holds.
bool FreeCountSearch::CheckEquation(Frame& f, int e, std::uint64_t& changed) {
    const std::uint64_t open = plan_->Equations()[e].Slots & f.Unbound;
    if (open == 0) return Evaluate(e);
    if ((open & (open - 1)) != 0 || (plan_->Checked() & Bit(e)) == 0) return true;
    const int slot = std::countr_zero(open);
    std::uint64_t& domain = f.Domain[static_cast<std::size_t>(slot)];
    std::uint64_t kept = 0;
    for (std::uint64_t left = domain; left != 0;) {
        const std::uint64_t same = plan_->SameValue(std::countr_zero(left));
        left &= ~same;
        assignment_[static_cast<std::size_t>(slot)] = plan_->Values().AtRank(std::countr_zero(same));
        if (Evaluate(e)) kept |= domain & same;
    }
    if (kept == domain) return true;
    domain = kept;
    changed |= Bit(slot);
    return kept != 0;
}

// Runs the constraints until none narrows any further. A domain that
// changed brings back the constraints it is in; one left with a single
// entry takes it from the others (values that may not repeat).
bool FreeCountSearch::Settle(Frame& f, std::uint64_t changed, std::uint64_t dirty) {
    const std::vector<Plan::Constraint>& constraints = plan_->Constraints();
    for (;;) {
        while (changed != 0) {
            const int slot = PopLowest(changed);
            if ((f.Unbound & Bit(slot)) == 0) continue;
            dirty |= plan_->ConstraintsOf(slot);
            const std::uint64_t domain = f.Domain[static_cast<std::size_t>(slot)];
            if (distinct_ && (domain & (domain - 1)) == 0 && !TakeSingle(f, slot, changed)) return false;
        }
        if (dirty == 0) {
            if (!everyEntry_) return true;
            if (!TakeHiddenSingles(f, changed)) return false;
            if (changed == 0) return true;
            continue;
        }
        if (!Narrow(f, constraints[static_cast<std::size_t>(PopLowest(dirty))], changed)) return false;
    }
}

bool FreeCountSearch::TakeSingle(Frame& f, int slot, std::uint64_t& changed) const {
    const std::uint64_t taken = f.Domain[static_cast<std::size_t>(slot)];
    for (std::uint64_t u = f.Unbound & ~Bit(slot); u != 0;) {
        const int other = PopLowest(u);
        std::uint64_t& domain = f.Domain[static_cast<std::size_t>(other)];
        if ((domain & taken) == 0) continue;
        domain &= ~taken;
        if (domain == 0) return false;
        changed |= Bit(other);
    }
    return true;
}

// Where every entry is taken, one that only one domain holds is that
// variable's, and one that none holds leaves no solution.
bool FreeCountSearch::TakeHiddenSingles(Frame& f, std::uint64_t& changed) const {
    std::uint64_t once = 0, twice = 0;
    for (std::uint64_t u = f.Unbound; u != 0;) {
        const std::uint64_t domain = f.Domain[static_cast<std::size_t>(PopLowest(u))];
        twice |= once & domain;
        once |= domain;
    }
    if ((f.Free & ~once) != 0) return false;
    std::uint64_t singles = once & ~twice;
    if (singles == 0) return true;
    for (std::uint64_t u = f.Unbound; u != 0;) {
        const int slot = PopLowest(u);
        std::uint64_t& domain = f.Domain[static_cast<std::size_t>(slot)];
        const std::uint64_t own = domain & singles;
        if (own == 0 || own == domain) continue;
        domain = own & (0 - own);  // two of them in one domain: the other is then held by none
        changed |= Bit(slot);
    }
    return true;
}

// E = s + sum of c * x over the unbound terms: false when no values of
// their domains satisfy it, else each domain cut to what the others allow.
bool FreeCountSearch::Narrow(Frame& f, const Plan::Constraint& c, std::uint64_t& changed) const {
    if ((c.Slots & f.Unbound) == 0) return true;  // the evaluation decides
    std::int64_t s = c.Constant;
    const Plan::Term* terms = plan_->TermsOf(c);
    for (std::uint32_t t = 0; t < c.TermCount; ++t)
        if ((f.Unbound & Bit(terms[t].Slot)) == 0) s += terms[t].Coef * assignment_[terms[t].Slot];
    if (c.Kind == Plan::Relation::NonZero) {
        const std::uint64_t open = c.Slots & f.Unbound;
        if ((open & (open - 1)) != 0) return true;
        const Plan::Term* term = terms;
        while (term->Slot != std::countr_zero(open)) ++term;
        if ((0 - s) % term->Coef != 0) return true;
        const std::uint64_t value = plan_->RanksOfValue((0 - s) / term->Coef);
        std::uint64_t& domain = f.Domain[term->Slot];
        if ((domain & value) == 0) return true;
        domain &= ~value;
        changed |= Bit(term->Slot);
        return domain != 0;
    }
    if (c.Kind == Plan::Relation::Zero) {
        const std::uint64_t open = c.Slots & f.Unbound;
        const std::uint64_t rest = open & (open - 1);
        if (rest != 0 && (rest & (rest - 1)) == 0) {
            const Plan::Term* a = terms;
            while ((f.Unbound & Bit(a->Slot)) == 0) ++a;
            const Plan::Term* b = a + 1;
            while ((f.Unbound & Bit(b->Slot)) == 0) ++b;
            return NarrowPair(f, *a, *b, s, changed);
        }
    }
    return c.Uniform ? NarrowUniform(f, c, s, changed) : NarrowGroups(f, c, s, changed);
}

std::uint64_t FreeCountSearch::RanksOf(std::int64_t value) const {
    const ItemValues& values = plan_->Values();
    return values.RanksFrom(value) & (value == INT64_MAX ? ~std::uint64_t{0} : ~values.RanksFrom(value + 1));
}

// s + a * x + b * y = 0 with two variables left: each keeps the values for
// which the other has the one value that completes it (and, where values
// may not repeat, a second entry of a value they would share).
bool FreeCountSearch::NarrowPair(Frame& f, const Plan::Term& a, const Plan::Term& b, std::int64_t s,
                                 std::uint64_t& changed) const {
    const ItemValues& values = plan_->Values();
    std::uint64_t& x = f.Domain[a.Slot];
    std::uint64_t& y = f.Domain[b.Slot];
    const auto supported = [&](std::uint64_t mine, std::uint64_t other, std::int64_t coef, std::int64_t otherCoef) {
        std::uint64_t kept = 0;
        for (std::uint64_t left = mine; left != 0;) {
            const std::uint64_t same = plan_->SameValue(std::countr_zero(left));
            left &= ~same;
            const std::int64_t value = values.AtRank(std::countr_zero(same));
            const std::int64_t rest = 0 - s - coef * value;
            if (rest % otherCoef != 0) continue;
            const std::int64_t partner = rest / otherCoef;
            const std::uint64_t partners = other & RanksOf(partner);
            if (partners == 0) continue;
            if (distinct_ && partner == value && std::popcount((mine | other) & same) < 2) continue;
            kept |= mine & same;
        }
        return kept;
    };
    const std::uint64_t keptX = supported(x, y, a.Coef, b.Coef);
    if (keptX == 0) return false;
    const std::uint64_t keptY = supported(y, keptX, b.Coef, a.Coef);
    if (keptY == 0) return false;
    if (keptX != x) changed |= Bit(a.Slot);
    if (keptY != y) changed |= Bit(b.Slot);
    x = keptX;
    y = keptY;
    return true;
}

// E = s + c * (x_1 + ... + x_k), c > 0: bounds of the sum, which for
// distinct values are those of the k least and most values of the domains.
bool FreeCountSearch::NarrowUniform(Frame& f, const Plan::Constraint& c, std::int64_t s,
                                    std::uint64_t& changed) const {
    const ItemValues& values = plan_->Values();
    const Plan::Term* terms = plan_->TermsOf(c);
    const std::int64_t coef = terms[0].Coef;
    std::int64_t lowSum = 0, highSum = 0;
    std::uint64_t all = 0;
    int k = 0;
    for (std::uint32_t t = 0; t < c.TermCount; ++t) {
        if ((f.Unbound & Bit(terms[t].Slot)) == 0) continue;
        const std::uint64_t ranks = f.Domain[terms[t].Slot];
        lowSum += values.LowOf(ranks);
        highSum += values.HighOf(ranks);
        all |= ranks;
        ++k;
    }
    DistinctSums::UnitSum sum;
    if (!DistinctSums::BoundUnitSum(values, all, k, distinct_, lowSum, highSum, sum)) return false;
    // E <= 0: the sum is at most floor(-s / c); E = 0: it is exactly -s / c.
    const bool zero = c.Kind == Plan::Relation::Zero;
    if (zero && (0 - s) % coef != 0) return false;
    const std::int64_t target = FloorDiv(0 - s, coef);
    if (sum.Low > target || (zero && sum.High < target)) return false;
    for (std::uint32_t t = 0; t < c.TermCount; ++t) {
        const int slot = terms[t].Slot;
        if ((f.Unbound & Bit(slot)) == 0) continue;
        std::uint64_t& ranks = f.Domain[static_cast<std::size_t>(slot)];
        const std::int64_t restLow = std::max(lowSum - values.LowOf(ranks), sum.RestLeast);
        const std::int64_t restHigh = std::min(highSum - values.HighOf(ranks), sum.RestMost);
        const std::int64_t to = target - restLow;
        const std::int64_t from = zero ? target - restHigh : INT64_MIN;
        if (!CutTo(ranks, from, to, values, slot, changed)) return false;
    }
    return true;
}

// Any coefficients: the terms in three groups, those whose values may
// repeat and, for distinct values, those with c > 0 and with c < 0, whose
// bounds are those of their sums (see DistinctSums).
bool FreeCountSearch::NarrowGroups(Frame& f, const Plan::Constraint& c, std::int64_t s,
                                   std::uint64_t& changed) const {
    struct Open {
        std::uint8_t Slot;
        std::uint8_t Group;
        std::uint8_t Place;
        std::int64_t Coef;
        std::int64_t Low;
        std::int64_t High;
    };
    const ItemValues& values = plan_->Values();
    std::array<Open, kMaxValues> open;
    std::array<DistinctSums, 3> groups;
    for (std::size_t g = 0; g < 3; ++g) groups[g].Clear(g != 2);
    int k = 0;
    const Plan::Term* terms = plan_->TermsOf(c);
    for (std::uint32_t t = 0; t < c.TermCount; ++t) {
        const Plan::Term& term = terms[t];
        if ((f.Unbound & Bit(term.Slot)) == 0) continue;
        const std::uint64_t ranks = f.Domain[term.Slot];
        const std::int64_t atLow = term.Coef * values.LowOf(ranks), atHigh = term.Coef * values.HighOf(ranks);
        const auto group = static_cast<std::uint8_t>(distinct_ ? (term.Coef > 0 ? 1 : 2) : 0);
        const std::int64_t low = std::min(atLow, atHigh), high = std::max(atLow, atHigh);
        const int place = groups[group].Add(term.Coef, ranks, low, high);
        open[static_cast<std::size_t>(k++)] = {term.Slot, group, static_cast<std::uint8_t>(place), term.Coef, low, high};
    }
    groups[0].BoundApart();
    if (!groups[1].Bound(values) || !groups[2].Bound(values)) return false;
    const std::int64_t low = s + groups[0].Low() + groups[1].Low() + groups[2].Low();
    const std::int64_t high = s + groups[0].High() + groups[1].High() + groups[2].High();
    const bool zero = c.Kind == Plan::Relation::Zero;
    if (low > 0 || (zero && high < 0)) return false;
    for (int j = 0; j < k; ++j) {
        const Open& term = open[static_cast<std::size_t>(j)];
        const DistinctSums& group = groups[term.Group];
        const std::int64_t restLow = low - group.Low() + group.LowWithout(term.Place, term.Low);
        const std::int64_t restHigh = high - group.High() + group.HighWithout(term.Place, term.High);
        std::int64_t from = INT64_MIN, to = INT64_MAX;
        ValuesAllowed(term.Coef, restLow, restHigh, zero, from, to);
        if (!CutTo(f.Domain[term.Slot], from, to, values, term.Slot, changed)) return false;
    }
    return true;
}
