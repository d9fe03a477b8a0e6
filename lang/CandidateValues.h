#pragma once

#include <cstdint>
#include <string_view>

#include "lang/Diagnostics.h"
#include "lang/ValueArray.h"

// The candidate values as read from the values field: slots 1..Count of
// Values in input order, Count 0..50.
struct CandidateValues {
    ValueArray Values{};
    std::int32_t Count = 0;
};

// Reads the values field ("0-9", "1,3,$10", ...) into values, adding a
// message for each rejected item and for a full table. False only for a text
// that is empty once trimmed; rejected items and a full table still give
// true, with the values accepted so far.
bool ParseValues(std::string_view text, CandidateValues& values, Diagnostics& diagnostics);
