#pragma once

#include <cstdint>
#include <locale>
#include <string>
#include <string_view>
#include <utility>

// Number texts by a C++ locale, the same for the window and zentrix-solve,
// so a run reads alike in both whatever the user's locale. Separators come
// from the locale's wide numpunct facet, written as UTF-8.

// The user's locale (the environment's), or the classic one when the
// environment names none that exists.
std::locale UserLocale();

// "%.0n": the value with the locale's thousands separator before each group
// of three digits ("26,858,624" in the classic locale).
std::string FormatGrouped(std::int64_t value, const std::locale& locale);

// "%W.Df": the value with decimals digits after the locale's decimal point,
// no grouping, right-justified to width characters ("  0.05" for 0.05, 2, 6).
std::string FormatFixed(double value, int decimals, int width, const std::locale& locale);

// Case-insensitive comparison by a locale (the user's by default). Returns a
// negative number, 0 or a positive number.
class LocaleTextCompare {
public:
    LocaleTextCompare() : locale_(UserLocale()) {}
    explicit LocaleTextCompare(std::locale locale) : locale_(std::move(locale)) {}

    int operator()(std::string_view a, std::string_view b) const {
        const std::string foldedA = Fold(a);
        const std::string foldedB = Fold(b);
        const auto& collate = std::use_facet<std::collate<char>>(locale_);
        return collate.compare(foldedA.data(), foldedA.data() + foldedA.size(), foldedB.data(),
                               foldedB.data() + foldedB.size());
    }

private:
    std::string Fold(std::string_view text) const {
        std::string folded(text);
        const auto& ctype = std::use_facet<std::ctype<char>>(locale_);
        ctype.tolower(folded.data(), folded.data() + folded.size());
        return folded;
    }

    std::locale locale_;
};
