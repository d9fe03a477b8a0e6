#include "run/LocaleFormat.h"

#include <charconv>
#include <stdexcept>
#include <system_error>

namespace {

// One wide character as UTF-8; a NUL (no separator) becomes nothing.
std::string Utf8Of(wchar_t wide) {
    const auto code = static_cast<std::uint32_t>(wide);
    std::string out;
    if (code == 0) return out;
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    return out;
}

const std::numpunct<wchar_t>& Punctuation(const std::locale& locale) {
    return std::use_facet<std::numpunct<wchar_t>>(locale);
}

}  // namespace

std::locale UserLocale() {
    try {
        return std::locale("");
    } catch (const std::runtime_error&) {
        return std::locale::classic();
    }
}

std::string FormatGrouped(std::int64_t value, const std::locale& locale) {
    const std::string separator = Utf8Of(Punctuation(locale).thousands_sep());
    const bool negative = value < 0;
    // Through unsigned arithmetic so INT64_MIN has a magnitude too.
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    const std::string digits = std::to_string(magnitude);
    std::string grouped = negative ? "-" : "";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A separator before every digit that starts a group of three to its right.
        if (i != 0 && (digits.size() - i) % 3 == 0) grouped += separator;
        grouped += digits[i];
    }
    return grouped;
}

std::string FormatFixed(double value, int decimals, int width, const std::locale& locale) {
    // to_chars ignores the C library's locale, which the window's toolkit sets
    // from the environment; the decimal point is put in from locale below.
    char buffer[400];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    std::string text = error == std::errc() ? std::string(buffer, end) : std::string("?");
    const std::size_t point = text.find('.');
    if (point != std::string::npos) text.replace(point, 1, Utf8Of(Punctuation(locale).decimal_point()));
    if (width > 0 && text.size() < static_cast<std::size_t>(width)) {
        text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
    }
    return text;
}
