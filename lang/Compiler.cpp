#include "lang/Compiler.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "lang/Messages.h"
#include "run/SolveSession.h"
#include "analysis/WrapAnalysis.h"

namespace {

struct Priority {
    std::int64_t stack;
    std::int64_t input;
};

// By operator code; -1 for a code with no entry (")", opBad), which never
// reaches a lookup. "**" groups from the right (stack 3 < input 4); "(" and
// "|" are pushed whatever is on the stack; a relation (input 0) empties the
// stack, "(" included.
constexpr Priority kPriorities[] = {
    {1, 1},   {1, 1},   {2, 2}, {2, 2}, {3, 4}, {0, 4}, {-1, -1}, {0, 0},  // + - * / ** ( ) =
    {-1, -1}, {0, 0},   {0, 0}, {0, 0}, {0, 0}, {0, 0}, {2, 2},   {2, 4},  // bad > < <> <= >= % |
};

std::int64_t StackPriority(std::uint8_t op) { return op < std::size(kPriorities) ? kPriorities[op].stack : -1; }
std::int64_t InputPriority(std::uint8_t op) { return op < std::size(kPriorities) ? kPriorities[op].input : -1; }

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

OpObj OperatorObj(std::uint8_t op) {
    OpObj obj;
    obj.Kind = okOperator;
    obj.Op = op;
    return obj;
}

// What an equation's pass will need room for, so its list and listing line
// are allocated once: a byte of list per token but the parentheses (nine for
// a constant too wide for one byte), and in the listing a blank and the text
// of each. A variable past the 63rd takes more, and its list grows.
struct Census {
    std::size_t ListBytes = 0;
    std::size_t ListingBytes = 0;
};

class SilentSink final : public MessageSink {
public:
    void ShowMessage(std::string_view) override {}
};

Census CensusOf(std::string_view text) {
    SilentSink silent;
    Census census;
    for (std::string_view tok = NextToken(text, silent); !tok.empty(); tok = NextToken(text, silent)) {
        if (tok == "(" || tok == ")") continue;
        census.ListBytes += (tok[0] >= '0' && tok[0] <= '9' && tok.size() > 2) ? 9 : 1;
        census.ListingBytes += 1 + tok.size();
    }
    return census;
}

}  // namespace

void Compiler::ShowErrorSink::ShowMessage(std::string_view text) { session_.ShowError(text); }

bool Compiler::CheckParens(std::string_view preparedText) {
    std::string_view rest = preparedText;
    int balance = 0;
    for (std::string_view tok = NextToken(rest, showError_); !tok.empty(); tok = NextToken(rest, showError_)) {
        if (tok[0] == '(') ++balance;
        if (tok[0] == ')') --balance;
    }
    if (balance == 0) return true;
    session_.ShowError(std::string(kMsgUnbalancedParens) + "\r" + std::string(preparedText));
    return false;
}

bool Compiler::CheckRelation(std::string_view preparedText) {
    std::string_view rest = preparedText;
    std::string_view tok = NextToken(rest, showError_);
    if (tok.empty()) return true;
    int relations = 0;
    for (; !tok.empty(); tok = NextToken(rest, showError_)) {
        if (tok[0] != '<' && tok[0] != '=' && tok[0] != '>') continue;
        ++relations;
        // A ">" right after a "<" token is dropped uncounted, so <=> passes here.
        if (tok[0] == '<' && !rest.empty() && rest[0] == '>') rest.remove_prefix(1);
    }
    if (relations == 1) return true;
    session_.ShowError(std::string(kMsgOneRelation) + "\r" + std::string(preparedText));
    return false;
}

bool Compiler::FailEquation(std::string_view message) {
    if (!message.empty()) session_.ShowError(message);
    session_.ShowError(std::string(kMsgErrorInEquation) + std::string(passLine_));
    return false;
}

// Appends to the list being built, and to its listing line, keeping the
// operand depth that evaluation will reach: an operator must find its
// operands, and no more than the 50 operand slots may be pending.
bool Compiler::Emit(std::string_view text, const OpObj& obj) {
    if (obj.Kind != okOperator) {
        if (++passDepth_ > kOperandSlots) return FailEquation(kMsgTooDeep);
    } else {
        const int needed = obj.Op == opAbs ? 1 : 2;
        if (passDepth_ < needed) return FailEquation(std::string(kMsgMissingOperandFor) + Quoted(text));
        passDepth_ -= needed - 1;
    }
    passList_->Append(obj);
    *passListing_ += ' ';
    *passListing_ += text;
    return true;
}

bool Compiler::EmitOperator(std::uint8_t op) {
    // Only a relation takes a "(" off the stack; its ")" would then find none.
    if (op == opLParen) return FailEquation(kMsgRelationInParens);
    return Emit(OperatorText(op), OperatorObj(op));
}

bool Compiler::PassCloseParen() {
    while (!operatorStack_.empty() && operatorStack_.back() != opLParen) {
        if (!EmitOperator(operatorStack_.back())) return false;
        operatorStack_.pop_back();
    }
    // A relation inside parentheses fails before its ")" (EmitOperator), so
    // this is a ")" before its "(".
    if (operatorStack_.empty()) return FailEquation(kMsgCloseBeforeOpen);
    operatorStack_.pop_back();
    return true;
}

bool Compiler::PassOperator(const OpObj& obj) {
    const std::int64_t input = InputPriority(obj.Op);
    while (!operatorStack_.empty() && StackPriority(operatorStack_.back()) >= input) {
        if (!EmitOperator(operatorStack_.back())) return false;
        operatorStack_.pop_back();
    }
    operatorStack_.push_back(obj.Op);
    return true;
}

// One token of the pass (shunting-yard). Operands go straight to the list;
// an operator waits on the stack until an operator of lower input priority,
// its ")" or the end of the equation moves it to the list. Two operators in a
// row (parentheses aside) and a token that failed classification end the
// whole compile. Returns false, messages shown, when the compile must end.
bool Compiler::PassToken(std::string_view tok, OpObj obj) {
    const bool isOperator = obj.Kind == okOperator;
    const bool isParen = isOperator && (obj.Op == opLParen || obj.Op == opRParen);
    const bool afterOperator = passPrevious_ != opNone && passPrevious_ != opLParen && passPrevious_ != opRParen;
    if (afterOperator && isOperator && !isParen) {
        session_.ShowError(std::string(kMsgAdjacentOperators) + Quoted(OperatorText(passPrevious_)) +
                  std::string(kMsgAdjacentAnd) + Quoted(tok));
        obj.Kind = okError;
    }
    if (obj.Kind == okError) return FailEquation({});
    passPrevious_ = isOperator ? obj.Op : std::uint8_t{opNone};
    if (!isOperator) return Emit(tok, obj);
    if (obj.Op == opRParen) return PassCloseParen();
    return PassOperator(obj);
}

bool Compiler::CompileEquation(std::string_view text, std::string_view line) {
    passLine_ = line;
    if (session_.EquationSet.EquationCount >= kMaxEquations) return FailEquation(kMsgTooManyEquations);
    session_.LastError.clear();
    operatorStack_.clear();
    std::string_view rest = text;
    std::string_view tok = NextToken(rest, showError_);
    const int k = ++session_.EquationSet.EquationCount;
    passList_ = &session_.EquationSet.Lists[static_cast<std::size_t>(k)];
    *passList_ = PostfixList();  // the old list and its room go
    const Census census = CensusOf(text);
    passList_->Reserve(census.ListBytes);
    passListing_ = &listing_.emplace_back();
    equationLines_.push_back(line);
    passListing_->reserve(census.ListingBytes);
    passDepth_ = 0;
    passPrevious_ = opNone;
    for (; !tok.empty(); tok = NextToken(rest, showError_)) {
        const OpObj obj = MakeOpObj(tok, session_.VariableTable, showError_);
        if (!PassToken(tok, obj)) return false;
    }
    while (!operatorStack_.empty()) {
        if (!EmitOperator(operatorStack_.back())) return false;
        operatorStack_.pop_back();
    }
    return true;
}

bool Compiler::CompileEquations(const LineList& lines, std::string_view digitsText) {
    // The engines read the tables a compile rebuilds: never under a run.
    if (session_.Running()) return false;
    SolveHost& host = session_.host_;
    bool result = true;
    session_.EquationSet.EquationCount = 0;
    operatorStack_.clear();
    listing_.clear();
    equationLines_.clear();
    session_.VariableTable.Clear();
    const bool varSingle = host.OptionChecked(SolveOption::VarSingle);
    for (std::string_view line : lines) {
        if (!IsEquationLine(line)) continue;
        // Most long lines need no rewriting: then the line itself is read.
        const bool unchanged = PreparesUnchanged(line, varSingle);
        const std::string prepared = unchanged ? std::string() : PrepareLine(line, varSingle);
        const std::string_view text = unchanged ? line : std::string_view(prepared);
        if (CheckParens(text) && CheckRelation(text)) {
            if (!CompileEquation(text, line)) return false;
        }
        if (!session_.LastError.empty()) result = false;
    }
    if (session_.DigitCount == 0) session_.ParseDigits(digitsText);
    if (!CheckVariableCount()) result = false;
    FindWrapNotices();
    session_.PostfixListing = std::move(listing_);
    listing_ = {};
    session_.ListPostfix();
    if (result) ResetSolutionLabels();
    return result;
}

// Which equations may wrap around for some assignment of the values; with no
// values nothing can run, so nothing is noted.
void Compiler::FindWrapNotices() {
    std::vector<std::string>& notices = session_.WrapNotices;
    notices.clear();
    if (session_.DigitCount <= 0) return;
    const auto first = session_.Digits.begin() + 1;
    const auto [low, high] = std::minmax_element(first, first + session_.DigitCount);
    const ValueSpan span{*low, *high};
    for (int k = 1; k <= session_.EquationSet.EquationCount; ++k) {
        if (MayWrap(session_.EquationSet.Lists[static_cast<std::size_t>(k)], span))
            notices.push_back(WrapNotice(k, equationLines_[static_cast<std::size_t>(k - 1)]));
    }
}

// More variables than values without repeats, or more than an assignment's
// 50 variable slots with them, cannot run.
bool Compiler::CheckVariableCount() {
    const int variables = session_.VariableTable.Count();
    if (variables > session_.DigitCount && !session_.host_.OptionChecked(SolveOption::RepeatBox)) {
        session_.ShowError(std::string(kMsgVariableCountHead) + std::to_string(variables) +
                           std::string(kMsgVariableCountMiddle) + std::to_string(session_.DigitCount) +
                           std::string(kMsgVariableCountTail));
        return false;
    }
    if (variables > kMaxValues) {
        session_.ShowError(std::string(kMsgVariableCountHead) + std::to_string(variables) +
                           std::string(kMsgVariableLimitTail));
        return false;
    }
    return true;
}

void Compiler::ResetSolutionLabels() {
    StringGrid& grid = session_.SolutionGrid;
    const int variables = session_.VariableTable.Count();
    grid.SetSize(1, variables + 1);
    grid.FixedCols = 0;
    for (int r = 1; r <= variables; ++r) grid.SetCell(0, r, std::string(session_.VariableTable.Name(r - 1)) + "=");
    session_.host_.SolutionTableChanged();
    session_.host_.SetSaveCsvEnabled(false);
}
