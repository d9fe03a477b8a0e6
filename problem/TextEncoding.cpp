/*
 * Tells UTF-8 from Windows-1252 and turns the latter into the former. ValidSequenceAt is the one
 * judge of well-formed UTF-8, and the whole-text check, the repair and the character length all
 * step by it. DecodeFileText settles on one encoding for the whole text, while RepairUtf8 decides
 * byte by byte and keeps the good sequences. No function here keeps state between calls.
 */
#include "problem/TextEncoding.h"

#include <array>
#include <cstdint>

namespace {

// Windows-1252 0x80..0x9F; the undefined bytes keep their own number.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The lead byte carries the top bits and each following byte six more: 0x20AC goes out as E2 82
// AC.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        // The table holds nothing above the basic plane.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

void AppendWindows1252(std::string& out, unsigned char byte) {
    if (byte < 0x80) {
        out += static_cast<char>(byte);
    } else if (byte < 0xA0) {
        AppendUtf8(out, kHighControls[byte - 0x80u]);
    } else {
        // From 0xA0 up a Windows-1252 byte equals its code point, so 0xE9 becomes C3 A9.
        AppendUtf8(out, byte);
    }
}

// Length of the well-formed UTF-8 sequence at text[at], or 0 when the bytes
// there are not one.
std::size_t ValidSequenceAt(std::string_view text, std::size_t at) {
    // Needs at + i inside text. The cast matters where char is signed, as bytes from 0x80 up would
    // compare as negative.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char b0 = byte(0);
    if (b0 < 0x80) return 1;
    std::size_t length = 0;
    // These bounds are for the second byte only, the one place where overlong forms, surrogates
    // and too large values show.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // C0 and C1 could only start overlong forms of ASCII, so the range begins at C2.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        if (b0 == 0xE0) low = 0xA0;   // overlong
        if (b0 == 0xED) high = 0x9F;  // surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        if (b0 == 0xF0) low = 0x90;   // overlong
        if (b0 == 0xF4) high = 0x8F;  // above U+10FFFF
    } else {
        return 0;
    }
    // Must come before the reads below, which would otherwise run past a sequence cut off by the
    // end.
    if (text.size() - at < length) return 0;
    if (byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    }
    return length;
}

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t length = ValidSequenceAt(bytes, at);
        if (length == 0) return false;
        at += length;
    }
    return true;
}

void AppendWindows1252AsUtf8(std::string& out, std::string_view bytes) {
    for (const char c : bytes) AppendWindows1252(out, static_cast<unsigned char>(c));
}

// Has to agree with AppendWindows1252: 0x83 maps to 0x0192 and counts 2, 0x80 maps to 0x20AC and
// counts 3.
std::size_t Windows1252AsUtf8Length(std::string_view bytes) {
    std::size_t length = 0;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) length += 1;
        else if (byte >= 0xA0) length += 2;
        else length += kHighControls[byte - 0x80u] < 0x800 ? 2 : 3;
    }
    return length;
}

std::string Windows1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    AppendWindows1252AsUtf8(out, bytes);
    return out;
}

std::string DecodeFileText(std::string_view bytes) {
    if (IsValidUtf8(bytes)) return std::string(bytes);
    return Windows1252ToUtf8(bytes);
}

std::string RepairUtf8(std::string_view text) {
    if (IsValidUtf8(text)) return std::string(text);
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = ValidSequenceAt(text, at);
        if (length == 0) {
            AppendWindows1252(out, static_cast<unsigned char>(text[at]));
            // Steps over one byte only, so a good sequence right after a stray byte survives: in
            // E2 C3 A9 the E2 is converted and C3 A9 is kept.
            ++at;
        } else {
            out.append(text.substr(at, length));
            at += length;
        }
    }
    return out;
}

std::size_t FirstCharacterLength(std::string_view text) {
    if (text.empty()) return 0;
    const std::size_t length = ValidSequenceAt(text, 0);
    return length == 0 ? 1 : length;
}
