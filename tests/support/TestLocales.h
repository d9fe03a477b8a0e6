#pragma once

#include <locale>

// German number punctuation ("." groups thousands, "," is the decimal
// point) on the classic locale, built from a facet so that no installed
// system locale is needed.
class GermanPunctuation final : public std::numpunct<wchar_t> {
protected:
    wchar_t do_thousands_sep() const override { return L'.'; }
    wchar_t do_decimal_point() const override { return L','; }
};

inline std::locale GermanNumbers() {
    return std::locale(std::locale::classic(), new GermanPunctuation);
}
