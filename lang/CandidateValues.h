#pragma once

#include <cstdint>
#include <string_view>

class SolveSession;

// Reads the values field ("0-9", "1,3,$10", ...) into a session's Digits and
// DigitCount, reporting each rejected item through the session's ShowError.
class CandidateValues {
public:
    explicit CandidateValues(SolveSession& session) : session_(session) {}

    // False only for a text that is empty once trimmed; rejected items and a
    // full table still give true, with the values accepted so far.
    bool ParseDigits(std::string_view text);

private:
    // Appends a value to Digits; false (and the limit reported) when full.
    bool StoreDigit(std::int64_t value);

    SolveSession& session_;
};
