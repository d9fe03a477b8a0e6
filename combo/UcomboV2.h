#pragma once

#include <array>
#include <cstdint>

#include "MessageSink.h"

// Selection kinds of TComboSet.
enum TSelectionKind : std::uint8_t {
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

// Steps through every selection of R positions filled from items 1..N in one
// of twelve kinds. Configure, then NextSelection until it returns false.
// Nothing here allocates.
class TComboSet {
public:
    std::uint16_t N = 0;
    std::uint16_t R = 0;
    std::int64_t SelectionCount = 0;
    std::uint8_t SelectionKind = 0;
    std::array<std::int64_t, kComboSlots> ItemInUse{};
    std::array<std::int64_t, kComboSlots> Choice{};

    // Where the limit error report goes; may be null (the report is then dropped).
    TMessageSink* LimitReporter = nullptr;

    void Configure(std::uint16_t r, std::uint16_t n, std::uint8_t kind);
    bool NextSelection();
    std::int64_t ChoiceCount() const { return R; }
};
