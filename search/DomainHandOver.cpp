#include "search/DomainHandOver.h"

#include <bit>

#include "search/ItemMasks.h"

namespace {

// A set of ranks with the ranks in removed taken out and those above each
// moved down one: the same items' ranks among the items that are left.
std::uint64_t WithoutRanks(std::uint64_t ranks, std::uint64_t removed) {
    while (removed != 0) {
        const int top = 63 - std::countl_zero(removed);
        removed &= ~Bit(top);
        const std::uint64_t below = Bit(top) - 1;
        ranks = (ranks & below) | ((ranks >> 1) & ~below);
    }
    return ranks;
}

// The giver's ranks as sets of the taker's ranks: by taking out the ranks
// of the items the taker does not have, or else rank by rank (`To`), each to
// the taker's ranks of the same value.
struct RankMap {
    std::array<std::uint64_t, kSearchMaxItems> To{};
    std::uint64_t Removed = 0;
    bool ByRemoval = false;

    RankMap(const DomainHandOver& handOver, const ItemValues& taker) {
        const ItemValues& giver = *handOver.Values;
        if (handOver.ByEntries) {
            ByRemoval = true;
            for (std::uint64_t items = handOver.Dropped; items != 0;) Removed |= Bit(giver.Rank(PopLowest(items)));
            return;
        }
        int j = 0;
        for (int r = 0; r < giver.Count(); ++r) {
            const std::int64_t value = giver.AtRank(r);
            while (j < taker.Count() && taker.AtRank(j) < value) ++j;
            std::uint64_t same = 0;
            for (int t = j; t < taker.Count() && taker.AtRank(t) == value; ++t) same |= Bit(t);
            To[static_cast<std::size_t>(r)] = same;
        }
    }

    std::uint64_t Map(std::uint64_t ranks) const {
        if (ByRemoval) return WithoutRanks(ranks, Removed);
        std::uint64_t mapped = 0;
        while (ranks != 0) mapped |= To[static_cast<std::size_t>(PopLowest(ranks))];
        return mapped;
    }
};

// A user's equation is the same where it comes from the same one; an
// implied one where it reads the same (it has no equation of its own).
bool SameNarrowEquation(const SearchPlan& giver, const SearchPlan::NarrowEquation& a, const SearchPlan& taker,
                        const SearchPlan::NarrowEquation& b) {
    if (a.Implied != b.Implied) return false;
    if (!a.Implied) return giver.EquationAt(a.Equation).Source == taker.EquationAt(b.Equation).Source;
    const ImpliedEquation& x = giver.Implied().Rows()[a.Row];
    const ImpliedEquation& y = taker.Implied().Rows()[b.Row];
    return x.Constant == y.Constant && x.Coef == y.Coef;
}

}  // namespace

void LevelLink::Build(const SearchPlan& giver, const SearchPlan& taker) {
    giver_ = &giver;
    taker_ = &taker;
    giverIndex_.fill(0);
    giverEquation_.fill(-1);
    const SearchPlan::NarrowPlan& from = giver.Narrowing();
    const SearchPlan::NarrowPlan& to = taker.Narrowing();
    const int indices = taker.Positions() + to.LaterCount;
    for (int i = 1; i <= indices; ++i) {
        const std::uint8_t slot = to.SlotOfIndex[static_cast<std::size_t>(i)];
        const int index = slot == 0 ? 0 : from.IndexOfSlot[slot];
        if (index > giver.Positions()) giverIndex_[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(index);
    }
    for (std::size_t n = 0; n < to.Equations.size(); ++n)
        for (std::size_t g = 0; g < from.Equations.size(); ++g)
            if (SameNarrowEquation(giver, from.Equations[g], taker, to.Equations[n])) giverEquation_[n] = static_cast<std::int8_t>(g);
}

// An index the giver does not share starts from every item, and is looked
// at as one whose domain changed.
void DomainHandOver::Into(const SearchPlan& taker, SearchDomains& domains, const ItemValues& values,
                          const LinearNarrowing& narrowing) const {
    const RankMap map(*this, values);
    SearchDomains::Row& row = domains.At(0);
    std::uint64_t changed = 0;
    bool empty = false;
    for (int i = 1; i <= domains.Count(); ++i) {
        const int from = Link->GiverIndex(i);
        std::uint64_t& ranks = row[static_cast<std::size_t>(i)];
        if (from == 0) {
            ranks = values.AllRanks();
            changed |= Bit(i);
            continue;
        }
        ranks = map.Map((*Row)[static_cast<std::size_t>(from)]);
        empty = empty || ranks == 0;
    }
    std::uint64_t dirty = 0;
    const auto equations = static_cast<int>(taker.Narrowing().Equations.size());
    for (int n = 0; n < equations; ++n) {
        const int from = Link->GiverEquation(n);
        if (narrowing.Narrows(n) && (from < 0 || (Narrowed & Bit(from)) == 0)) dirty |= Bit(n);
    }
    domains.Hand(changed, dirty, empty);
}
