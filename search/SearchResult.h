#pragma once

#include <cstdint>

// What one call of a search's Next ends with.
enum class SearchResult : std::uint8_t {
    Found,    // Assignment() holds a selection that satisfies every required equation
    Done,     // the enumeration (or the chunk) is finished
    Stopped,  // a tick asked to stop; Next() would go on from here
};
