#include "lang/SolutionEquations.h"

#include <charconv>
#include <cstddef>

namespace {

bool IsOperatorChar(char c) {
    return std::string_view("%()*+-/<=>|").find(c) != std::string_view::npos;
}

char Folded(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
bool IsLetter(char c) { return Folded(c) >= 'A' && Folded(c) <= 'Z'; }

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Folded(a[i]) != Folded(b[i])) return false;
    return true;
}

// A line as the tokenizer reads it, each character with the position in the
// line as typed that it stands for, so a token can be found in the typed text.
struct TracedText {
    std::string Text;
    std::vector<std::size_t> From;
};

// The word-operator replacements of the compiler: left to right, not
// overlapping, letter case ignored. A replacing character stands for the
// typed character at its place in the pattern.
void Replace(TracedText& traced, std::string_view pattern, std::string_view replacement) {
    TracedText out;
    const std::string_view text = traced.Text;
    for (std::size_t i = 0; i < text.size();) {
        if (EqualNoCase(text.substr(i, pattern.size()), pattern)) {
            for (std::size_t k = 0; k < replacement.size(); ++k) {
                out.Text += replacement[k];
                out.From.push_back(traced.From[i + k]);
            }
            i += pattern.size();
        } else {
            out.Text += text[i];
            out.From.push_back(traced.From[i]);
            ++i;
        }
    }
    traced = std::move(out);
}

// What PrepareLine makes of a line before any word expansion.
TracedText TracePreparation(std::string_view line) {
    TracedText traced{std::string(line), {}};
    for (std::size_t i = 0; i < line.size(); ++i) traced.From.push_back(i);
    Replace(traced, " MOD ", " % ");
    Replace(traced, "ABS(", " |(");
    Replace(traced, " LE ", " { ");
    Replace(traced, " GE ", " } ");
    TracedText kept;
    for (std::size_t i = 0; i < traced.Text.size(); ++i) {
        if (traced.Text[i] == ' ') continue;
        kept.Text += traced.Text[i];
        kept.From.push_back(traced.From[i]);
    }
    return kept;
}

std::string ValueText(std::int64_t value) {
    const std::string text = std::to_string(value);
    return value < 0 ? "(" + text + ")" : text;
}

// A word of single-letter variables: its digits, or the wrapped number
// ((c1)*10+c2)*10+... that the compiler builds; nothing when a letter has no value.
std::optional<std::string> WordText(std::string_view word, const SolutionValues& values) {
    std::string digits;
    bool allDigits = true;
    std::uint64_t number = 0;
    for (char letter : word) {
        const std::optional<std::int64_t> value = values.Find(std::string_view(&letter, 1));
        if (!value) return std::nullopt;
        allDigits = allDigits && *value >= 0 && *value <= 9;
        if (allDigits) digits += static_cast<char>('0' + *value);
        number = number * 10u + static_cast<std::uint64_t>(*value);
    }
    return allDigits ? digits : ValueText(static_cast<std::int64_t>(number));
}

// The text that takes the place of an operand token; nothing keeps it as typed.
std::optional<std::string> OperandText(std::string_view token, bool varSingle, const SolutionValues& values) {
    if (!IsLetter(token.front())) return std::nullopt;  // a constant, or a token the compiler refuses
    if (const std::optional<std::int64_t> value = values.Find(token)) return ValueText(*value);
    if (!varSingle || token.size() < 2) return std::nullopt;
    for (char c : token)
        if (!IsLetter(c)) return std::nullopt;
    return WordText(token, values);
}

std::string LineWithValues(std::string_view line, bool varSingle, const SolutionValues& values) {
    const TracedText traced = TracePreparation(line);
    std::string out;
    std::size_t copied = 0;  // typed characters written so far
    for (std::size_t i = 0; i < traced.Text.size();) {
        if (IsOperatorChar(traced.Text[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < traced.Text.size() && !IsOperatorChar(traced.Text[end])) ++end;
        const std::string_view token = std::string_view(traced.Text).substr(i, end - i);
        if (const std::optional<std::string> text = OperandText(token, varSingle, values)) {
            out.append(line.substr(copied, traced.From[i] - copied));
            out += *text;
            copied = traced.From[end - 1] + 1;
        }
        i = end;
    }
    out.append(line.substr(copied));
    for (char& c : out)
        if (c == '\r' || c == '\n') c = ' ';
    const auto kept = [](char c) { return static_cast<unsigned char>(c) > 32; };
    std::size_t first = 0;
    while (first < out.size() && !kept(out[first])) ++first;
    std::size_t last = out.size();
    while (last > first && !kept(out[last - 1])) --last;
    return out.substr(first, last - first);
}

}  // namespace

void SolutionValues::Set(std::string_view name, std::int64_t value) {
    if (name.empty()) return;
    const auto index = static_cast<std::size_t>(names_.Add(name));
    if (index >= values_.size()) values_.resize(index + 1);
    values_[index] = value;
}

std::optional<std::int64_t> SolutionValues::Find(std::string_view name) const {
    const int index = names_.IndexOf(name);
    if (index < 0) return std::nullopt;
    return values_[static_cast<std::size_t>(index)];
}

std::string SolutionAsEquations(const LineList& lines, bool varSingle, const SolutionValues& values) {
    std::string text;
    for (std::string_view line : lines) {
        if (!IsEquationLine(line)) continue;
        if (!text.empty()) text += kEquationSeparator;
        text += LineWithValues(line, varSingle, values);
    }
    return text;
}
