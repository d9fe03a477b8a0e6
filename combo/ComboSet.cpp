#include "combo/ComboSet.h"

#include <bit>
#include <cmath>
#include <limits>

// Users read the counts as "possible solutions remaining", and the counts
// near 2^63 carry the rounding of the product below (C(65, 30) comes out one
// under the exact coefficient). Only the x87 80-bit extended format (64-bit
// significand, binary exponents up to 16383) gives those same numbers; on a
// platform whose long double is another format the build must stop here
// rather than show different counts.
static_assert(std::numeric_limits<long double>::digits == 64 &&
                  std::numeric_limits<long double>::max_exponent == 16384 &&
                  std::numeric_limits<long double>::min_exponent == -16381,
              "long double must be the x87 80-bit extended format");

namespace {

constexpr long double kTwoPow63 = 9223372036854775808.0L;

constexpr std::int64_t kFactorials[21] = {
    1,
    1,
    2,
    6,
    24,
    120,
    720,
    5040,
    40320,
    362880,
    3628800,
    39916800,
    479001600,
    6227020800,
    87178291200,
    1307674368000,
    20922789888000,
    355687428096000,
    6402373705728000,
    121645100408832000,
    2432902008176640000,
};

bool IsPlainCombination(std::uint8_t kind) {
    return kind == kindUnorderedDistinct || kind == kindUnorderedDistinctDown ||
           kind == kindUnorderedDistinctColex || kind == kindUnorderedDistinctColexDown;
}

bool AllowsRepeats(std::uint8_t kind) {
    return kind >= kindOrderedRepeatAlt && kind <= kindUnorderedRepeatDown;
}

}  // namespace

// ---------------------------------------------------------------- counts

std::optional<std::int64_t> CombinationCount(std::int64_t r, std::int64_t n) {
    if (r < 0) r = 0;
    if (n < 0) n = 0;
    if (n <= r) return 1;
    if (r > n - r) r = n - r;
    long double x = 1.0L;
    for (std::int64_t i = 1; i <= r; ++i) {
        const std::int64_t t = n - i + 1;
        if (t % i == 0) {
            x = x * static_cast<long double>(t / i);
        } else {
            x = (x / static_cast<long double>(i)) * static_cast<long double>(t);
        }
        // With r <= n/2 every factor exceeds 1, so x only grows: once past
        // the range it stays there (and never reaches a floating overflow).
        if (x >= kTwoPow63) return std::nullopt;
    }
    const long double rounded = x + 0.5L;
    if (!(rounded < kTwoPow63)) return std::nullopt;
    return static_cast<std::int64_t>(rounded);
}

std::int64_t FactorialOf(std::int64_t r) {
    if (r < 0 || r > 20) return 1;
    return kFactorials[r];
}

std::optional<std::int64_t> OrderedCount(std::int64_t r, std::int64_t n) {
    const std::optional<std::int64_t> combinations = CombinationCount(r, n);
    if (!combinations) return std::nullopt;
    std::int64_t product = 0;
    if (__builtin_mul_overflow(*combinations, FactorialOf(r), &product)) {
        // Shown to users only: the largest count reads as "too many to
        // count", where a wrapped product could even turn negative.
        return std::numeric_limits<std::int64_t>::max();
    }
    return product;
}

std::int64_t PowerCount(std::int64_t r, std::int64_t n) {
    const long double logPower =
        static_cast<long double>(r) * std::log(static_cast<long double>(n));
    // Written as a negation so that a NaN (n of 0 or less) also answers 1.
    if (!(logPower >= 0.0L && logPower <= 62.999999999L)) return 1;
    const long double rounded = std::exp(logPower) + 0.5L;
    if (!(rounded < kTwoPow63)) return 1;
    return static_cast<std::int64_t>(rounded);
}

std::optional<std::int64_t> MultisetCount(std::int64_t r, std::int64_t n) {
    return CombinationCount(r, n + r - 1);
}

// ---------------------------------------------------------------- configure

bool ComboSet::Configure(std::uint16_t r, std::uint16_t n, std::uint8_t kind) {
    N = n;
    if (N == 0) {
        N = 1;
    } else if (N > kComboMaxItems && !IsPlainCombination(kind)) {
        N = kComboMaxItems;
    }
    R = r;
    if (R == 0) {
        R = 1;
    } else if (!AllowsRepeats(kind) && R > N) {
        R = N;
    }
    // Keeps slot R+1 inside the table for the kinds whose R the step above
    // leaves unbounded (N above 600, or repeats).
    if (R > kComboMaxPositions) R = kComboMaxPositions;
    SelectionKind = kind;
    ItemInUse.fill(0);
    Choice.fill(0);
    exhausted_ = false;
    WriteStartingState();
    MirrorFreeItems();

    std::optional<std::int64_t> count = 0;
    switch (kind) {
        case kindUnorderedDistinct:
        case kindUnorderedDistinctDown:
        case kindUnorderedDistinctColex:
        case kindUnorderedDistinctColexDown:
            count = CombinationCount(R, N);
            break;
        case kindOrderedDistinct:
        case kindOrderedDistinctDown:
            count = OrderedCount(R, N);
            break;
        case kindOrderedRepeatAlt:
        case kindOrderedRepeat:
        case kindOrderedRepeatDown:
            count = PowerCount(R, N);
            break;
        case kindUnorderedRepeat:
        case kindUnorderedRepeatAlt:
        case kindUnorderedRepeatDown:
            count = MultisetCount(R, N);
            break;
        default:
            break;
    }
    if (!count) {
        N = 0;
        R = 0;
        freeMask_ = 0;
    }
    SelectionCount = count.value_or(0);
    return count.has_value();
}

// The state one step before the first selection, so that the first
// NextSelection is an ordinary step.
void ComboSet::WriteStartingState() {
    const std::int64_t n = N;
    const int r = R;
    std::int64_t* const c = Choice.data();
    std::int64_t* const u = ItemInUse.data();
    switch (SelectionKind) {
        case kindOrderedDistinct:
            // Positions 2..R hold the last arrangement of the largest items,
            // so the first step carries into position 1 (placeholder item 0).
            c[1] = 0;
            u[0] = 1;
            for (int j = 2; j <= r; ++j) {
                c[j] = n - j + 2;
                u[c[j]] = 1;
            }
            break;
        case kindUnorderedDistinctDown:
            for (int j = 1; j < r; ++j) c[j] = n - r + j;
            c[r] = n + 1;
            break;
        case kindOrderedDistinctDown:
            for (int j = 1; j < r; ++j) {
                c[j] = n - j + 1;
                u[c[j]] = 1;
            }
            c[r] = n + 1;
            break;
        case kindUnorderedDistinctColex:
            for (int j = 1; j <= r; ++j) c[j] = j - 1;
            break;
        case kindUnorderedDistinctColexDown:
            for (int j = 1; j < r; ++j) c[j] = j;
            c[r] = n + 1;
            break;
        case kindOrderedRepeatAlt:
        case kindOrderedRepeat:
        case kindUnorderedRepeat:
        case kindUnorderedRepeatAlt:
            for (int j = 1; j < r; ++j) c[j] = 1;
            c[r] = 0;
            break;
        case kindOrderedRepeatDown:
        case kindUnorderedRepeatDown:
            for (int j = 1; j < r; ++j) c[j] = n;
            c[r] = n + 1;
            break;
        default:  // kindUnorderedDistinct, and the codes without selections
            for (int j = 1; j < r; ++j) c[j] = j;
            c[r] = r - 1;
            break;
    }
}

void ComboSet::MirrorFreeItems() {
    freeMask_ = 0;
    if (SelectionKind != kindOrderedDistinct || N >= 64) return;
    for (int k = 1; k <= N; ++k) {
        if (ItemInUse[k] == 0) freeMask_ |= std::uint64_t{1} << k;
    }
}

// ---------------------------------------------------------------- stepping

bool ComboSet::Step() {
    if (R == 0) return false;
    switch (SelectionKind) {
        case kindUnorderedDistinct:
            return NextUnorderedDistinct();
        case kindOrderedDistinct:
            return NextOrderedDistinct();
        case kindUnorderedDistinctDown:
            return NextUnorderedDistinctDown();
        case kindOrderedDistinctDown:
            return NextOrderedDistinctDown();
        case kindUnorderedDistinctColex:
            return NextUnorderedDistinctColex();
        case kindUnorderedDistinctColexDown:
            return NextUnorderedDistinctColexDown();
        case kindOrderedRepeatAlt:
        case kindOrderedRepeat:
            return NextOrderedRepeat();
        case kindOrderedRepeatDown:
            return NextOrderedRepeatDown();
        case kindUnorderedRepeat:
        case kindUnorderedRepeatAlt:
            return NextUnorderedRepeat();
        case kindUnorderedRepeatDown:
            return NextUnorderedRepeatDown();
        default:
            return false;
    }
}

bool ComboSet::NextUnorderedDistinct() {
    std::int64_t* const c = Choice.data();
    const int r = R;
    const std::int64_t n = N;
    if (c[r] < n) {
        ++c[r];
        return true;
    }
    if (c[1] > n - r) return false;
    // The run of consecutive values ending at position R with N starts at
    // position 2 or later, since C[1] <= N - R.
    int i = r;
    while (c[i] - c[i - 1] == 1) --i;
    ++c[i - 1];
    for (int j = i; j <= r; ++j) c[j] = c[j - 1] + 1;
    return true;
}

bool ComboSet::NextOrderedDistinct() {
    if (R == 0) return false;
    if (R == N && Choice[1] != 0) return NextFullPermutation();
    return N < 64 ? NextOrderedDistinctMask() : NextOrderedDistinctScan();
}

// The rule of kind 1 with the free items held as bits of one word (N < 64,
// which covers every solver run): the same items are found and ItemInUse is
// written exactly as by the flag scan below, but a position costs the same
// whatever N is.
bool ComboSet::NextOrderedDistinctMask() {
    std::int64_t* const c = Choice.data();
    std::int64_t* const u = ItemInUse.data();
    const int r = R;
    std::uint64_t freeItems = freeMask_;
    // Release positions from R down until one can move up. C[0] = 0 ends the
    // loop without a test per round: once all are released, every item is
    // above it.
    int i = r;
    std::uint64_t above = 0;
    for (;;) {
        const std::int64_t held = c[i];
        above = freeItems & (~std::uint64_t{1} << held);
        if (above != 0) break;
        u[held] = 0;
        freeItems |= std::uint64_t{1} << held;
        --i;
    }
    if (i == 0) {
        // The flag of C[1] stays set. freeMask_ keeps the items below the
        // last selection, so a further call ends here again.
        u[c[1]] = 1;
        return false;
    }
    const std::int64_t held = c[i];
    const int k = std::countr_zero(above);
    u[held] = 0;
    u[k] = 1;
    c[i] = k;
    // Bit 0 stays clear: the placeholder item 0 is no item to hand out.
    freeItems = (freeItems | (std::uint64_t{1} << held)) &
                ~((std::uint64_t{1} << k) | std::uint64_t{1});
    // Refill the positions after i with the smallest free items, rising.
    for (int j = i + 1; j <= r; ++j) {
        const int next = std::countr_zero(freeItems);
        freeItems &= freeItems - 1;
        c[j] = next;
        u[next] = 1;
    }
    freeMask_ = freeItems;
    return true;
}

// The rule of kind 1 as a linear scan of the flags, for N of 64 and more.
bool ComboSet::NextOrderedDistinctScan() {
    if (exhausted_) return false;
    std::int64_t* const c = Choice.data();
    std::int64_t* const u = ItemInUse.data();
    const int r = R;
    const std::int64_t n = N;
    int i = r;
    for (;;) {
        const std::int64_t held = c[i];
        std::int64_t k = held + 1;
        if (k <= n) {
            // Five flags per round; the flag of N+1 is 0 and ends the scan,
            // and no flag past the first 0 is read.
            for (;;) {
                if (u[k] == 0) break;
                if (u[k + 1] == 0) {
                    k += 1;
                    break;
                }
                if (u[k + 2] == 0) {
                    k += 2;
                    break;
                }
                if (u[k + 3] == 0) {
                    k += 3;
                    break;
                }
                if (u[k + 4] == 0) {
                    k += 4;
                    break;
                }
                k += 5;
            }
            if (k <= n) {
                u[held] = 0;
                u[k] = 1;
                c[i] = k;
                break;
            }
        }
        if (i == 1) {
            exhausted_ = true;  // the flag of C[1] stays set
            return false;
        }
        u[held] = 0;
        --i;
    }
    // Refill the positions after i with the smallest free items, rising.
    std::int64_t k = 1;
    for (int j = i + 1; j <= r; ++j) {
        while (u[k] != 0) ++k;
        c[j] = k;
        u[k] = 1;
        ++k;
    }
    return true;
}

bool ComboSet::NextUnorderedDistinctDown() {
    std::int64_t* const c = Choice.data();
    const int r = R;
    const std::int64_t n = N;
    // With C[0] = 0, position 1 joins the run only when it holds 1.
    int i = r;
    while (i >= 1 && c[i] - c[i - 1] == 1) --i;
    if (i == 0) return false;
    --c[i];
    for (int j = i + 1; j <= r; ++j) c[j] = n - r + j;
    return true;
}

bool ComboSet::NextOrderedDistinctDown() {
    if (exhausted_) return false;
    std::int64_t* const c = Choice.data();
    std::int64_t* const u = ItemInUse.data();
    const int r = R;
    const std::int64_t n = N;
    int i = r;
    for (;;) {
        const std::int64_t held = c[i];
        std::int64_t k = held - 1;
        while (k >= 1 && u[k] != 0) --k;
        if (k >= 1) {
            u[held] = 0;  // for the starting placeholder N+1 already 0
            u[k] = 1;
            c[i] = k;
            break;
        }
        if (i == 1) {
            exhausted_ = true;
            return false;
        }
        u[held] = 0;
        --i;
    }
    // Refill the positions after i with the largest free items, falling.
    std::int64_t k = n;
    for (int j = i + 1; j <= r; ++j) {
        while (u[k] != 0) --k;
        c[j] = k;
        u[k] = 1;
        --k;
    }
    return true;
}

bool ComboSet::NextUnorderedDistinctColex() {
    std::int64_t* const c = Choice.data();
    const int r = R;
    if (c[1] > N - r) return false;
    // C[R+1] = 0 stops the scan at position R at the latest.
    int i = 1;
    while (c[i + 1] - c[i] == 1) {
        c[i] = i;
        ++i;
    }
    ++c[i];
    return true;
}

bool ComboSet::NextUnorderedDistinctColexDown() {
    std::int64_t* const c = Choice.data();
    const int r = R;
    if (c[r] <= r) return false;
    int i = 1;
    while (c[i] == i) ++i;
    --c[i];
    for (int j = i - 1; j >= 1; --j) c[j] = c[j + 1] - 1;
    return true;
}

bool ComboSet::NextOrderedRepeat() {
    std::int64_t* const c = Choice.data();
    const int r = R;
    const std::int64_t n = N;
    if (c[r] < n) {
        ++c[r];
        return true;
    }
    // The run of Ns ending at position R; C[0] = 0 ends it at position 1.
    int i = r;
    while (c[i] == c[i - 1]) --i;
    if (i == 1) return false;
    ++c[i - 1];
    for (int j = i; j <= r; ++j) c[j] = 1;
    return true;
}

bool ComboSet::NextOrderedRepeatDown() {
    std::int64_t* const c = Choice.data();
    const int r = R;
    const std::int64_t n = N;
    if (c[r] > 1) {
        --c[r];
        return true;
    }
    int i = r;
    while (c[i] == c[i - 1]) --i;
    if (i == 1) return false;
    --c[i - 1];
    for (int j = i; j <= r; ++j) c[j] = n;
    return true;
}

bool ComboSet::NextUnorderedRepeat() {
    std::int64_t* const c = Choice.data();
    const int r = R;
    const std::int64_t n = N;
    if (c[r] < n) {
        ++c[r];
        return true;
    }
    if (c[1] >= n) return false;
    int i = r;
    while (c[i] == c[i - 1]) --i;
    ++c[i - 1];
    for (int j = i; j <= r; ++j) c[j] = c[i - 1];
    return true;
}

bool ComboSet::NextUnorderedRepeatDown() {
    std::int64_t* const c = Choice.data();
    const int r = R;
    const std::int64_t n = N;
    int i = r;
    while (c[i] == c[i - 1]) --i;
    if (i == 1 && c[1] <= 1) return false;
    --c[i];
    for (int j = i + 1; j <= r; ++j) c[j] = n;
    return true;
}
