#include "lang/LeadingZeros.h"

#include <string_view>

#include "lang/Tokens.h"

namespace {

char FoldedLetter(char c) {
    if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
    return c >= 'A' && c <= 'Z' ? c : '\0';
}

constexpr std::size_t kLetters = 26;

std::size_t LetterIndex(char upper) { return static_cast<std::size_t>(upper - 'A'); }

// The letter X of a line that reads X<>0 as the compiler reads it, or '\0'.
char ForbiddenZeroLetter(std::string_view line) {
    const std::string text = PrepareLine(line, false);
    if (text.size() != 4 || text.compare(1, 3, "<>0") != 0) return '\0';
    return FoldedLetter(text[0]);
}

// Calls found(letter) for the first letter of every run of two or more letters.
template <class Found>
void ForEachWordStart(std::string_view line, Found&& found) {
    // Word operators and blanks go first, as before the compiler's expansion.
    const std::string text = PrepareLine(line, false);
    std::size_t run = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && FoldedLetter(text[i]) != '\0') {
            ++run;
            continue;
        }
        if (run >= 2) found(FoldedLetter(text[i - run]));
        run = 0;
    }
}

}  // namespace

std::vector<std::string> LeadingZeroLines(const LineList& lines, bool varSingle) {
    std::vector<std::string> added;
    if (!varSingle) return added;
    bool covered[kLetters] = {};
    for (std::string_view line : lines) {
        if (!IsEquationLine(line)) continue;
        if (const char letter = ForbiddenZeroLetter(line); letter != '\0') covered[LetterIndex(letter)] = true;
    }
    for (std::string_view line : lines) {
        if (!IsEquationLine(line)) continue;
        ForEachWordStart(line, [&](char letter) {
            if (covered[LetterIndex(letter)]) return;
            covered[LetterIndex(letter)] = true;
            added.push_back(std::string(1, letter) + "<>0");
        });
    }
    return added;
}
