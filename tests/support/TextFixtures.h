#pragma once

#include <string>
#include <string_view>

// piece written times times in a row: the long lines and files of the limits.
inline std::string Repeat(std::string_view piece, int times) {
    std::string text;
    text.reserve(piece.size() * static_cast<std::size_t>(times));
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}
