#pragma once

// The selection generator: configured with R positions, N items and one of
// twelve kinds, it counts the selections and steps through them in the
// kind's order. Used by the run for the exhaustive engine's count.

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <utility>

// Selection kinds of ComboSet.
enum SelectionKind : std::uint8_t {
    kindUnorderedDistinct = 0,
    kindOrderedDistinct = 1,
    kindUnorderedDistinctDown = 2,
    kindOrderedDistinctDown = 3,
    kindUnorderedDistinctColex = 4,
    kindUnorderedDistinctColexDown = 5,
    kindOrderedRepeatAlt = 6,
    kindOrderedRepeat = 7,
    kindOrderedRepeatDown = 8,
    kindUnorderedRepeat = 9,
    kindUnorderedRepeatAlt = 10,
    kindUnorderedRepeatDown = 11,
};

inline constexpr int kComboSlots = 602;  // items or positions 0..601
inline constexpr int kComboMaxItems = 600;
// Positions of one selection; also the most items of the kinds that keep flags.
inline constexpr int kComboMaxPositions = 600;

// Steps through every selection of R positions filled from items 1..N in one
// of twelve kinds. Configure, then NextSelection until it returns false.
// Nothing here allocates.
class ComboSet {
public:
    std::uint16_t N = 0;
    std::uint16_t R = 0;
    // Number of selections as users are shown it ("possible solutions
    // remaining"); stepping never reads it. 0 after the limit error.
    std::int64_t SelectionCount = 0;
    std::uint8_t SelectionKind = 0;
    // Kinds 1 and 3 only: slot k is 1 while item k is held. Slot N+1 stays 0
    // and ends the upward scans.
    std::array<std::int64_t, kComboSlots> ItemInUse{};
    // Positions 1..R hold the current selection as item numbers 1..N. Slots 0
    // and R+1 stay 0: the step rules use them as sentinels.
    std::array<std::int64_t, kComboSlots> Choice{};

    // Adjusts N (0 -> 1; above 600 -> 600 unless the kind is 0, 2, 4 or 5) and
    // R (0 -> 1; above N -> N unless the kind allows repeats; above 600 -> 600),
    // writes the kind's starting state and computes SelectionCount. Returns
    // whether the limits held: false for a count that cannot be represented,
    // which leaves N = R = 0, so that nothing is yielded. The caller reports it.
    bool Configure(std::uint16_t r, std::uint16_t n, std::uint8_t kind);
    // True: Choice[1..R] holds the next selection. False: none is left (and
    // stays so until the next Configure); Choice keeps the last selection.
    // Always inlined: at -O2 the compiler would otherwise keep it a call.
    [[gnu::always_inline]] bool NextSelection();
    std::int64_t ChoiceCount() const { return R; }

private:
    void WriteStartingState();
    bool NextUnorderedDistinct();
    bool NextOrderedDistinct();
    bool NextUnorderedDistinctDown();
    bool NextOrderedDistinctDown();
    bool NextUnorderedDistinctColex();
    bool NextUnorderedDistinctColexDown();
    bool NextOrderedRepeat();
    bool NextOrderedRepeatDown();
    bool NextUnorderedRepeat();
    bool NextUnorderedRepeatDown();

    bool Step();
    void MirrorFreeItems();
    bool NextFullPermutation();
    bool NextOrderedDistinctMask();
    bool NextOrderedDistinctScan();

    // Kinds 1 (N of 64 and more) and 3 clear their flags on the final false;
    // without this mark a further call would step from flags that no longer
    // match the selection.
    bool exhausted_ = false;
    // Kind 1 with N < 64: bit k is set while item k (1..N) is free, the
    // complement of ItemInUse, so that the next free item is found in one
    // step. 0 for N of 64 and more and after the limit error.
    std::uint64_t freeMask_ = 0;
};

// The counts behind SelectionCount, reachable for tests. An empty result means
// the count cannot be represented (the limit error).

// r-item subsets of n items, as a rounded 64-bit-significand product; 1 when n <= r.
std::optional<std::int64_t> CombinationCount(std::int64_t r, std::int64_t n);
// CombinationCount(r, n) * FactorialOf(r); a product beyond the signed 64-bit
// range gives INT64_MAX.
std::optional<std::int64_t> OrderedCount(std::int64_t r, std::int64_t n);
// r! for 0 <= r <= 20, else 1.
std::int64_t FactorialOf(std::int64_t r);
// n^r through logarithms; 1 for powers that do not fit.
std::int64_t PowerCount(std::int64_t r, std::int64_t n);
// CombinationCount(r, n + r - 1).
std::optional<std::int64_t> MultisetCount(std::int64_t r, std::int64_t n);

// Inline because it is the innermost step of the exhaustive search: the
// usual step of the solver's two kinds, where only position R moves, costs
// no call, and so does kind 1 with every item held. Carries, the other kinds
// and the ends go out of line.
inline bool ComboSet::NextSelection() {
    if ((SelectionKind | 1) == kindOrderedRepeat) {  // codes 6 and 7
        if (Choice[R] < N) {
            ++Choice[R];
            return true;
        }
    } else if (SelectionKind == kindOrderedDistinct) {
        // Choice[1] is 0 in the starting state, and so also while R = N = 0
        // after the limit error.
        if (R == N && Choice[1] != 0) return NextFullPermutation();
        // freeMask_ is 0 where it does not apply (N of 64 or more, the limit
        // error), so a set bit means `held` is below 64. At the end no free
        // item lies above the last selection's C[R].
        const std::int64_t held = Choice[R];
        const std::uint64_t above = freeMask_ & (~std::uint64_t{1} << (held & 63));
        if (above != 0) {
            const int k = std::countr_zero(above);
            ItemInUse[held] = 0;
            ItemInUse[k] = 1;
            Choice[R] = k;
            freeMask_ = (freeMask_ | (std::uint64_t{1} << (held & 63))) &
                        ~((std::uint64_t{1} << k) | std::uint64_t{1});
            return true;
        }
        return NextOrderedDistinct();
    }
    return Step();
}

// Kind 1 once every item is held (R = N, the starting placeholder gone): the
// rule then yields the next permutation of C[1..R] in lexicographic order and
// never changes a flag, which the classic swap-and-reverse step does in place.
inline bool ComboSet::NextFullPermutation() {
    std::int64_t* const c = Choice.data();
    const int r = R;
    // The longest falling run that ends at position R; C[0] = 0 ends the scan.
    int i = r - 1;
    while (c[i] > c[i + 1]) --i;
    if (i == 0) {
        for (int j = 2; j <= r; ++j) ItemInUse[c[j]] = 0;  // the flag of C[1] stays set
        return false;
    }
    int j = r;
    while (c[j] < c[i]) --j;
    std::swap(c[i], c[j]);
    std::reverse(c + i + 1, c + r + 1);
    return true;
}
