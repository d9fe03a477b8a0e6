#include "lang/Tokens.h"

#include <array>
#include <cstddef>
#include <string>

#include "lang/Messages.h"

namespace {

constexpr std::string_view kOperatorChars = "%()*+-/<=>|";

// A table by byte, since every character of every line is looked up here.
constexpr std::array<bool, 256> kIsOperatorChar = [] {
    std::array<bool, 256> table{};
    for (char c : kOperatorChars) table[static_cast<unsigned char>(c)] = true;
    return table;
}();

bool IsOperatorChar(char c) { return kIsOperatorChar[static_cast<unsigned char>(c)]; }

// "**", "<>", "<=" and ">=" are one token each.
bool IsTwoCharOperator(char first, char second) {
    return (first == '*' && second == '*') || (first == '<' && (second == '>' || second == '=')) ||
           (first == '>' && second == '=');
}

bool IsUpperLetter(char c) { return c >= 'A' && c <= 'Z'; }
bool IsLetter(char c) { return IsUpperLetter(c) || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
char ToUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Letter case is folded for a..z only; other bytes (UTF-8 included) compare as they are.
bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (ToUpper(a[i]) != ToUpper(b[i])) return false;
    return true;
}

// Left to right, non-overlapping, ignoring letter case; in place, as every
// replacement is no longer than its pattern (the write position never passes
// the read position, so each match is looked for in the text as it was).
void ReplaceAllNoCase(std::string& text, std::string_view pattern, std::string_view replacement) {
    std::size_t write = 0;
    for (std::size_t read = 0; read < text.size();) {
        const std::string_view here = std::string_view(text).substr(read, pattern.size());
        if (here.size() == pattern.size() && EqualNoCase(here, pattern)) {
            text.replace(write, replacement.size(), replacement);
            write += replacement.size();
            read += pattern.size();
        } else {
            text[write++] = text[read++];
        }
    }
    text.resize(write);
}

bool ContainsNoCase(std::string_view text, std::string_view pattern) {
    const char first = ToUpper(pattern[0]);
    for (std::size_t i = 0; i + pattern.size() <= text.size(); ++i)
        if (ToUpper(text[i]) == first && EqualNoCase(text.substr(i, pattern.size()), pattern)) return true;
    return false;
}

bool HasLetterRun(std::string_view text) {
    for (std::size_t i = 0; i + 1 < text.size(); ++i)
        if (IsUpperLetter(ToUpper(text[i])) && IsUpperLetter(ToUpper(text[i + 1]))) return true;
    return false;
}

int HexDigit(char c) {
    if (IsDigit(c)) return c - '0';
    const char u = ToUpper(c);
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    return -1;
}

// A token that starts with a digit: decimal within the signed 64-bit range, or
// 0x/0X and hexadecimal digits whose 64 bits are read as two's complement.
bool ParseConstant(std::string_view token, std::int64_t& value) {
    std::uint64_t v = 0;
    if (token.size() >= 2 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X')) {
        if (token.size() == 2) return false;
        for (std::size_t i = 2; i < token.size(); ++i) {
            const int d = HexDigit(token[i]);
            if (d < 0 || v > (UINT64_MAX >> 4)) return false;
            v = (v << 4) | static_cast<std::uint64_t>(d);
        }
        value = static_cast<std::int64_t>(v);
        return true;
    }
    for (char c : token) {
        if (!IsDigit(c)) return false;
        const auto d = static_cast<std::uint64_t>(c - '0');
        if (v > (static_cast<std::uint64_t>(INT64_MAX) - d) / 10) return false;
        v = v * 10 + d;
    }
    value = static_cast<std::int64_t>(v);
    return true;
}

// By operator code; opBad has no text of its own.
constexpr std::string_view kOperatorTexts[] = {
    "+", "-", "*", "/", "**", "(", ")", "=", "", ">", "<", "<>", "<=", ">=", "%", "|",
};

// The code of an operator token, or opBad.
std::uint8_t OperatorCode(std::string_view token) {
    for (std::size_t op = 0; op < std::size(kOperatorTexts); ++op) {
        const std::string_view text = kOperatorTexts[op];
        if (!text.empty() && text.size() == token.size() && text[0] == token[0] &&
            (text.size() == 1 || text[1] == token[1]))
            return static_cast<std::uint8_t>(op);
    }
    return opBad;
}

}  // namespace

namespace {

// FNV-1a over the name with a..z folded to upper case.
std::size_t FoldedHash(std::string_view name) {
    std::uint64_t hash = 14695981039346656037ull;
    for (char c : name) {
        hash ^= static_cast<unsigned char>(ToUpper(c));
        hash *= 1099511628211ull;
    }
    return static_cast<std::size_t>(hash ^ (hash >> 29));
}

}  // namespace

void VariableTable::Clear() {
    // Replaced, not cleared: a huge compile leaves no capacity behind.
    names_ = std::string();
    starts_ = std::vector<std::size_t>();
    slots_ = std::vector<std::uint32_t>();
}

std::string_view VariableTable::Name(int index) const {
    const auto i = static_cast<std::size_t>(index);
    const std::size_t end = i + 1 < starts_.size() ? starts_[i + 1] : names_.size();
    return std::string_view(names_).substr(starts_[i], end - starts_[i]);
}

std::size_t VariableTable::SlotOf(std::string_view name) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = FoldedHash(name) & mask;; slot = (slot + 1) & mask) {
        const std::uint32_t entry = slots_[slot];
        if (entry == 0 || EqualNoCase(Name(static_cast<int>(entry - 1)), name)) return slot;
    }
}

int VariableTable::IndexOf(std::string_view name) const {
    if (slots_.empty()) return -1;
    const std::uint32_t entry = slots_[SlotOf(name)];
    return static_cast<int>(entry) - 1;
}

// Keeps the table at most three quarters full, so every probe ends soon at
// an empty slot.
void VariableTable::Grow() {
    std::vector<std::uint32_t> old = std::move(slots_);
    slots_.assign(old.empty() ? 64 : old.size() * 2, 0);
    const std::size_t mask = slots_.size() - 1;
    for (std::uint32_t entry : old) {
        if (entry == 0) continue;
        std::size_t slot = FoldedHash(Name(static_cast<int>(entry - 1))) & mask;
        while (slots_[slot] != 0) slot = (slot + 1) & mask;
        slots_[slot] = entry;
    }
}

int VariableTable::Add(std::string_view name) {
    if ((starts_.size() + 1) * 4 > slots_.size() * 3) Grow();
    const std::size_t slot = SlotOf(name);
    if (slots_[slot] != 0) return static_cast<int>(slots_[slot]) - 1;
    starts_.push_back(names_.size());
    names_.append(name);
    slots_[slot] = static_cast<std::uint32_t>(starts_.size());
    return Count() - 1;
}

bool IsEquationLine(std::string_view line) {
    bool blank = true;
    for (char c : line)
        if (static_cast<unsigned char>(c) > 32) blank = false;
    // Only a ";" in the very first column makes a comment.
    return !blank && line.front() != ';';
}

std::string PrepareLine(std::string_view line, bool varSingle) {
    std::string text(line);
    ReplaceAllNoCase(text, " MOD ", " % ");
    ReplaceAllNoCase(text, "ABS(", " |(");
    ReplaceAllNoCase(text, " LE ", " { ");
    ReplaceAllNoCase(text, " GE ", " } ");
    std::erase(text, ' ');
    if (!varSingle) return text;
    if (HasLetterRun(text)) return ExpandWords(text);
    for (char& c : text) c = ToUpper(c);
    return text;
}

bool PreparesUnchanged(std::string_view line, bool varSingle) {
    if (line.find(' ') != std::string_view::npos || ContainsNoCase(line, "ABS(")) return false;
    if (!varSingle) return true;
    for (char c : line)
        if (c >= 'a' && c <= 'z') return false;
    return !HasLetterRun(line);
}

std::string ExpandWords(std::string_view text) {
    // c1 c2 ... cn becomes n "(", then c1")*10+" ... c(n-1)")*10+", then cn")":
    // 7 characters a letter, 4 fewer for the run: the length is known first.
    auto runEnd = [text](std::size_t i) {
        while (i < text.size() && IsUpperLetter(ToUpper(text[i]))) ++i;
        return i;
    };
    auto startsRun = [text](std::size_t i) {
        return i + 1 < text.size() && IsUpperLetter(ToUpper(text[i])) && IsUpperLetter(ToUpper(text[i + 1]));
    };
    std::size_t length = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t end = startsRun(i) ? runEnd(i) : i + 1;
        length += end - i == 1 ? 1 : (end - i) * 7 - 4;
        i = end;
    }
    std::string out;
    out.reserve(length);
    for (std::size_t i = 0; i < text.size();) {
        if (!startsRun(i)) {
            out += ToUpper(text[i++]);
            continue;
        }
        const std::size_t end = runEnd(i);
        out.append(end - i, '(');
        for (std::size_t k = i; k + 1 < end; ++k) {
            out += ToUpper(text[k]);
            out += ")*10+";
        }
        out += ToUpper(text[end - 1]);
        out += ')';
        i = end;
    }
    return out;
}

std::string_view NextToken(std::string_view& rest, Diagnostics& diagnostics) {
    if (rest.empty()) return {};
    std::size_t length = 1;
    if (!IsOperatorChar(rest[0])) {
        while (length < rest.size() && !IsOperatorChar(rest[length]) && rest[length] != ' ') ++length;
    } else if (rest.size() == 1 && rest[0] != ')') {
        diagnostics.Add(kMsgMissingOperand);
        return {};
    } else if (rest.size() >= 2 && IsTwoCharOperator(rest[0], rest[1])) {
        length = 2;
    }
    const std::string_view token = rest.substr(0, length);
    rest.remove_prefix(length);
    return token;
}

std::string NextToken(std::string& text, Diagnostics& diagnostics) {
    std::string_view rest = text;
    const std::string token(NextToken(rest, diagnostics));
    text.erase(0, text.size() - rest.size());
    return token;
}

std::string_view OperatorText(std::uint8_t op) {
    return op < std::size(kOperatorTexts) ? kOperatorTexts[op] : std::string_view();
}

OpObj MakeOpObj(std::string_view token, VariableTable& variables, Diagnostics& diagnostics) {
    OpObj obj;
    obj.Op = opNone;
    if (token.empty()) {  // never from NextToken; still an error, and a reported one
        obj.Kind = okError;
        obj.Op = opBad;
        diagnostics.Add(kMsgUnrecognizedOperator);
        return obj;
    }
    if (IsLetter(token[0])) {
        obj.Kind = okVariable;
        obj.Value = variables.Add(token);
        return obj;
    }
    if (IsDigit(token[0])) {
        obj.Kind = okConstant;
        if (!ParseConstant(token, obj.Value)) {
            obj.Kind = okError;
            obj.Value = 0;
            diagnostics.Add(std::string(kMsgInvalidConstant) + std::string(token));
        }
        return obj;
    }
    obj.Kind = okOperator;
    obj.Op = OperatorCode(token);
    if (obj.Op != opBad) return obj;
    obj.Kind = okError;
    diagnostics.Add(std::string(kMsgUnrecognizedOperator) + std::string(token));
    return obj;
}
