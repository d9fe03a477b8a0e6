#include "lang/CandidateValues.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "lang/Messages.h"

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Hexadecimal digits to end of text, at most 32 bits, read as two's complement.
bool ParseHex32(std::string_view digits, std::uint32_t& bits) {
    if (digits.empty()) return false;
    std::uint64_t v = 0;
    for (char c : digits) {
        const int d = HexValue(c);
        if (d < 0) return false;
        v = (v << 4) | static_cast<std::uint64_t>(d);
        if (v > UINT32_MAX) return false;
    }
    bits = static_cast<std::uint32_t>(v);
    return true;
}

bool ParseDecimal32(std::string_view digits, bool negative, std::int32_t& value) {
    if (digits.empty()) return false;
    const std::uint64_t limit = negative ? 2147483648u : 2147483647u;
    std::uint64_t v = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + static_cast<std::uint64_t>(c - '0');
        if (v > limit) return false;  // checked per digit, so v never overflows
    }
    value = static_cast<std::int32_t>(negative ? 0 - v : v);
    return true;
}

// Text to a signed 32-bit value: leading blanks, an optional sign, then decimal
// digits or a hex prefix ($, x, X, 0x, 0X) and hex digits, running to the end.
bool ConvertValue(std::string_view text, std::int32_t& value) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::string_view rest = text.substr(i);
    std::size_t prefix = 0;
    if (!rest.empty() && (rest[0] == '$' || rest[0] == 'x' || rest[0] == 'X'))
        prefix = 1;
    else if (rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X'))
        prefix = 2;
    if (prefix == 0) return ParseDecimal32(rest, negative, value);
    std::uint32_t bits = 0;
    if (!ParseHex32(rest.substr(prefix), bits)) return false;
    // Negation wraps in 32 bits, so -$80000000 stays the most negative value.
    value = static_cast<std::int32_t>(negative ? 0u - bits : bits);
    return true;
}

}  // namespace

namespace {

// Appends a value; false (and the limit reported) when the table is full.
bool StoreValue(std::int64_t value, CandidateValues& values, Diagnostics& diagnostics) {
    if (values.Count >= kMaxValues) {
        diagnostics.Add(std::string(kMsgTooManyDigitsHead) + std::to_string(kMaxValues) +
                        std::string(kMsgTooManyDigitsTail));
        return false;
    }
    values.Values[static_cast<std::size_t>(++values.Count)] = value;
    return true;
}

}  // namespace

bool ParseValues(std::string_view text, CandidateValues& values, Diagnostics& diagnostics) {
    values.Count = 0;
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= 32) text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32) text.remove_suffix(1);
    if (text.empty()) {
        diagnostics.Add(kMsgFillDigits);
        return false;
    }
    std::string work(text);
    if (work.back() != ',') work += ',';
    std::string_view rest = work;
    while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        const std::string_view item = rest.substr(0, comma);
        rest.remove_prefix(comma + 1);
        const std::size_t dash = item.find('-');
        if (dash != std::string_view::npos) {
            std::int32_t lower = 0;
            std::int32_t upper = 0;
            if (!ConvertValue(item.substr(0, dash), lower) || !ConvertValue(item.substr(dash + 1), upper)) {
                diagnostics.Add(std::string(kMsgInvalidRange) + std::string(item));
                continue;
            }
            // 64-bit counter: a range ending at the 32-bit maximum must still stop.
            for (std::int64_t v = lower; v <= upper; ++v)
                if (!StoreValue(v, values, diagnostics)) break;
            continue;
        }
        std::int32_t value = 0;
        if (ConvertValue(item, value)) {
            if (!StoreValue(value, values, diagnostics)) return true;  // a full table ends the parse
        } else if (!item.empty()) {
            diagnostics.Add(std::string(kMsgInvalidDigit) + std::string(item));
        }
    }
    return true;
}
