/*
 * Turns the text of one equation line into classified tokens. PrepareLine first rewrites and packs
 * the line, NextToken then cuts pieces off its front, and MakeOpObj turns each piece into a
 * variable, constant, operator or error object. The variable table passed to MakeOpObj is the
 * state shared between tokens: a variable object holds only its position there, so that table must
 * outlive the objects' use. Failures are reported through the message sink and do not throw here.
 */
#include "Tokens.h"

#include <cstddef>
#include <string>

#include "Messages.h"

namespace {

// These characters end a name or number without a blank, which matters because PrepareLine has
// removed the blanks by then.
constexpr std::string_view kOperatorChars = "%()*+-/<=>|";

bool IsOperatorChar(char c) { return kOperatorChars.find(c) != std::string_view::npos; }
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

// Left to right, non-overlapping, ignoring letter case.
std::string ReplaceAllNoCase(std::string_view text, std::string_view pattern, std::string_view replacement) {
    // Replaced text goes to a separate string and is not scanned again. The pattern must not be
    // empty, since a match would then not advance i.
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (text.size() - i >= pattern.size() && EqualNoCase(text.substr(i, pattern.size()), pattern)) {
            out += replacement;
            i += pattern.size();
        } else {
            out += text[i++];
        }
    }
    return out;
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
            // A value above UINT64_MAX >> 4 has a bit in its top four that the shift would lose.
            // Leading zeros are free, so the length is not limited to 16 digits;
            // 0xFFFFFFFFFFFFFFFF gives -1.
            if (d < 0 || v > (UINT64_MAX >> 4)) return false;
            v = (v << 4) | static_cast<std::uint64_t>(d);
        }
        value = static_cast<std::int64_t>(v);
        return true;
    }
    for (char c : token) {
        if (!IsDigit(c)) return false;
        const auto d = static_cast<std::uint64_t>(c - '0');
        // Tests before multiplying, so v never overflows: at v = 922337203685477580 a digit 7
        // passes and gives INT64_MAX, while 8 is refused.
        if (v > (static_cast<std::uint64_t>(INT64_MAX) - d) / 10) return false;
        v = v * 10 + d;
    }
    value = static_cast<std::int64_t>(v);
    return true;
}

struct TOperatorName {
    std::string_view text;
    TOpCode op;
};
constexpr TOperatorName kOperatorNames[] = {
    {"+", opAdd}, {"-", opSub}, {"*", opMul}, {"/", opDiv}, {"**", opDoubleStar}, {"(", opLParen},
    {")", opRParen}, {"=", opEq}, {">", opGt}, {"<", opLt}, {"<>", opNe}, {"<=", opLe},
    {">=", opGe}, {"%", opMod}, {"|", opAbs},
};

}  // namespace

namespace {

std::string FoldedName(std::string_view name) {
    std::string folded(name);
    for (char& c : folded) c = ToUpper(c);
    return folded;
}

}  // namespace

int TVariableTable::IndexOf(std::string_view name) const {
    const auto found = index_.find(FoldedName(name));
    return found == index_.end() ? -1 : found->second;
}

int TVariableTable::Add(std::string_view name) {
    // Count() is taken before the name is appended, so a new entry gets exactly the index its name
    // will have in names_. "send" followed by "SEND" yields one entry, spelled "send".
    const auto [entry, added] = index_.try_emplace(FoldedName(name), Count());
    if (added) names_.emplace_back(name);
    return entry->second;
}

bool IsEquationLine(std::string_view line) {
    // Bytes up to 32 count as blank, tabs included; the unsigned cast keeps UTF-8 bytes from
    // looking negative. An empty line stays blank, so front() is not reached on it.
    bool blank = true;
    for (char c : line)
        if (static_cast<unsigned char>(c) > 32) blank = false;
    // Only a ";" in the very first column makes a comment.
    return !blank && line.front() != ';';
}

// The order matters: the word operators are recognized by the blanks around them, so they go
// before blanks are packed away, and before ExpandWords would take MOD or ABS for a run of
// letters. "A MOD B" becomes "A%B".
std::string PrepareLine(std::string_view line, bool varSingle) {
    std::string text = ReplaceAllNoCase(line, " MOD ", " % ");
    text = ReplaceAllNoCase(text, "ABS(", " |(");
    text = ReplaceAllNoCase(text, " LE ", " { ");
    text = ReplaceAllNoCase(text, " GE ", " } ");
    std::string packed;
    packed.reserve(text.size());
    for (char c : text)
        if (c != ' ') packed += c;
    return varSingle ? ExpandWords(packed) : packed;
}

std::string ExpandWords(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) c = ToUpper(c);
    std::string out;
    out.reserve(upper.size() * 4);
    std::size_t i = 0;
    while (i < upper.size()) {
        // Only runs of two or more letters are expanded; a single letter is copied as it is. SEND
        // becomes ((((S)*10+E)*10+N)*10+D), its decimal reading.
        if (!(IsUpperLetter(upper[i]) && i + 1 < upper.size() && IsUpperLetter(upper[i + 1]))) {
            out += upper[i++];
            continue;
        }
        std::size_t end = i;
        while (end < upper.size() && IsUpperLetter(upper[end])) ++end;
        // c1 c2 ... cn becomes n "(", then c1")*10+" ... c(n-1)")*10+", then cn")".
        out.append(end - i, '(');
        for (std::size_t k = i; k + 1 < end; ++k) {
            out += upper[k];
            out += ")*10+";
        }
        out += upper[end - 1];
        out += ')';
        i = end;
    }
    return out;
}

std::string_view NextToken(std::string_view& rest, TMessageSink& showError) {
    if (rest.empty()) return {};
    std::size_t length = 1;
    if (!IsOperatorChar(rest[0])) {
        while (length < rest.size() && !IsOperatorChar(rest[length]) && rest[length] != ' ') ++length;
    } else if (rest.size() == 1 && rest[0] != ')') {
        // Only ")" may end a line. For "A+" the second call reports and returns empty with "+"
        // still in rest, which tells this case from the true end, where rest is empty.
        showError.ShowMessage(kMsgMissingOperand);
        return {};
    } else {
        for (std::string_view pair : {"**", "<>", "<=", ">="})
            if (rest.substr(0, 2) == pair) length = 2;
    }
    const std::string_view token = rest.substr(0, length);
    rest.remove_prefix(length);
    return token;
}

std::string NextToken(std::string& text, TMessageSink& showError) {
    std::string_view rest = text;
    // The token is copied before the erase, because the view points into text's own buffer.
    const std::string token(NextToken(rest, showError));
    text.erase(0, text.size() - rest.size());
    return token;
}

TOpObj MakeOpObj(std::string_view token, TVariableTable& variables, TMessageSink& showError) {
    TOpObj obj;
    obj.Op = opNone;
    if (token.empty()) {  // never from NextToken; still an error, and a reported one
        obj.Kind = okError;
        obj.Op = opBad;
        showError.ShowMessage(kMsgUnrecognizedOperator);
        return obj;
    }
    if (IsLetter(token[0])) {
        obj.Kind = okVariable;
        obj.Value = variables.Add(token);
        return obj;
    }
    // A constant has no sign of its own: "-5" arrives as the operator "-" and then 5. A token such
    // as "12AB" also lands here and is refused by ParseConstant.
    if (IsDigit(token[0])) {
        obj.Kind = okConstant;
        if (!ParseConstant(token, obj.Value)) {
            obj.Kind = okError;
            obj.Value = 0;
            showError.ShowMessage(std::string(kMsgInvalidConstant) + std::string(token));
        }
        return obj;
    }
    obj.Kind = okOperator;
    for (const auto& name : kOperatorNames) {
        if (name.text == token) {
            obj.Op = name.op;
            return obj;
        }
    }
    obj.Kind = okError;
    obj.Op = opBad;
    showError.ShowMessage(std::string(kMsgUnrecognizedOperator) + std::string(token));
    return obj;
}
