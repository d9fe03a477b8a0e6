#include "analysis/ImpliedEquations.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

namespace {

Wide SizeOf(Wide x) { return x < 0 ? -x : x; }

Wide Gcd(Wide a, Wide b) {
    a = SizeOf(a);
    b = SizeOf(b);
    while (b != 0) {
        const Wide r = a % b;
        a = b;
        b = r;
    }
    return a;
}

// One equation during the elimination: Entry[v] by slot, Entry[0] the constant.
struct Row {
    std::array<Wide, kMaxValues + 1> Entry{};
    std::uint64_t Sources = 0;
    bool Live = true;
    bool Pivot = false;
    int Last = 0;

    int Terms() const {
        int count = 0;
        for (std::size_t v = 1; v <= kMaxValues; ++v) count += Entry[v] != 0 ? 1 : 0;
        return count;
    }
    // Divides by the entries' common factor; false when one is still too large.
    bool Reduce() {
        Wide common = 0;
        for (const Wide e : Entry) common = Gcd(common, e);
        if (common > 1)
            for (Wide& e : Entry) e /= common;
        return std::all_of(Entry.begin(), Entry.end(),
                           [](Wide e) { return SizeOf(e) < ImpliedEquations::kEntryLimit; });
    }
};

// The row with the least coefficient at slot (fewest terms on a tie) among
// those no slot ends yet: the choice that keeps the numbers small.
Row* PivotFor(std::vector<Row>& rows, std::size_t slot) {
    Row* best = nullptr;
    for (Row& row : rows) {
        if (!row.Live || row.Pivot || row.Entry[slot] == 0) continue;
        if (best == nullptr || SizeOf(row.Entry[slot]) < SizeOf(best->Entry[slot]) ||
            (SizeOf(row.Entry[slot]) == SizeOf(best->Entry[slot]) && row.Terms() < best->Terms()))
            best = &row;
    }
    return best;
}

// row := p * row - a * pivot, both factors divided by their common one, so
// the slot leaves row; a row that grows too large is given up.
void Eliminate(Row& row, const Row& pivot, std::size_t slot) {
    const Wide common = Gcd(pivot.Entry[slot], row.Entry[slot]);
    const Wide p = pivot.Entry[slot] / common;
    const Wide a = row.Entry[slot] / common;
    for (std::size_t v = 0; v <= kMaxValues; ++v) row.Entry[v] = p * row.Entry[v] - a * pivot.Entry[v];
    row.Sources |= pivot.Sources;
    row.Live = row.Reduce();
}

// Whether row is a multiple of one source: then it says nothing new.
bool RestatesOne(const Row& row, const std::vector<Row>& originals) {
    if (std::popcount(row.Sources) < 2) return true;
    for (const Row& original : originals) {
        const std::size_t last = static_cast<std::size_t>(row.Last);
        if (original.Entry[last] == 0) continue;
        bool same = true;
        for (std::size_t v = 0; v <= kMaxValues && same; ++v)
            same = row.Entry[v] * original.Entry[last] == original.Entry[v] * row.Entry[last];
        if (same) return true;
    }
    return false;
}

}  // namespace

Wide ImpliedEquation::ValueAt(const ValueArray& assignment) const {
    Wide total = Constant;
    for (std::size_t v = 1; v <= kMaxValues; ++v) total += Wide{Coef[v]} * assignment[v];
    return total;
}

void ImpliedEquations::Derive(const std::vector<SourceEquation>& sources) {
    rows_.clear();
    sizes_.clear();
    std::vector<Row> rows;
    for (const SourceEquation& source : sources) {
        if (source.Number < 1 || source.Number > kMaxValues) continue;
        SourceSize size{source.Number, SizeOf(SignedOf(source.Difference.Constant)), 0};
        Row row;
        row.Sources = std::uint64_t{1} << source.Number;
        row.Entry[0] = SignedOf(source.Difference.Constant);
        for (std::size_t v = 1; v <= kMaxValues; ++v) {
            row.Entry[v] = SignedOf(source.Difference.Coef[v]);
            size.CoefSize += SizeOf(row.Entry[v]);
        }
        sizes_.push_back(size);
        if (row.Reduce()) rows.push_back(row);
    }
    if (rows.size() < 2) return;  // nothing to combine
    const std::vector<Row> originals = rows;
    for (std::size_t slot = kMaxValues; slot >= 1; --slot) {
        Row* pivot = PivotFor(rows, slot);
        if (pivot == nullptr) continue;
        pivot->Pivot = true;
        pivot->Last = static_cast<int>(slot);
        if (pivot->Entry[slot] < 0)
            for (Wide& e : pivot->Entry) e = -e;
        for (Row& row : rows)
            if (&row != pivot && row.Live && row.Entry[slot] != 0) Eliminate(row, *pivot, slot);
    }
    for (const Row& row : rows) {
        // A live row that ends in no slot reads none: all its coefficients are gone.
        if (!row.Live || (!row.Pivot && row.Entry[0] == 0) || (row.Pivot && RestatesOne(row, originals))) continue;
        ImpliedEquation implied;
        implied.Constant = static_cast<std::int64_t>(row.Entry[0]);
        for (std::size_t v = 1; v <= kMaxValues; ++v) implied.Coef[v] = static_cast<std::int64_t>(row.Entry[v]);
        implied.Sources = row.Sources;
        implied.Last = row.Pivot ? row.Last : 0;
        rows_.push_back(implied);
    }
    std::stable_sort(rows_.begin(), rows_.end(),
                     [](const ImpliedEquation& a, const ImpliedEquation& b) { return a.Last < b.Last; });
}

std::uint64_t ImpliedEquations::ExactSources(Wide largest, Wide limit) const {
    std::uint64_t exact = 0;
    for (const SourceSize& size : sizes_) {
        // Compared by division: coefficients of up to 2^63 and values of up
        // to 2^63 multiply past a Wide.
        const Wide room = limit - size.ConstantSize - 1;
        if (room > 0 && (size.CoefSize == 0 || largest < (room + size.CoefSize - 1) / size.CoefSize))
            exact |= std::uint64_t{1} << size.Number;
    }
    return exact;
}
