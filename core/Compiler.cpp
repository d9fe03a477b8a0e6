#include <cstdint>
#include <string>
#include <string_view>

#include "core/Messages.h"
#include "core/SolveSession.h"

namespace {

struct TPriority {
    std::int64_t stack;
    std::int64_t input;
};

// By operator code; -1 for a code with no entry (")", opBad), which never
// reaches a lookup. "**" groups from the right (stack 3 < input 4); "(" and
// "|" are pushed whatever is on the stack; a relation (input 0) empties the
// stack, "(" included.
constexpr TPriority kPriorities[] = {
    {1, 1},   {1, 1},   {2, 2}, {2, 2}, {3, 4}, {0, 4}, {-1, -1}, {0, 0},  // + - * / ** ( ) =
    {-1, -1}, {0, 0},   {0, 0}, {0, 0}, {0, 0}, {0, 0}, {2, 2},   {2, 4},  // bad > < <> <= >= % |
};

std::int64_t StackPriority(std::uint8_t op) { return op < std::size(kPriorities) ? kPriorities[op].stack : -1; }
std::int64_t InputPriority(std::uint8_t op) { return op < std::size(kPriorities) ? kPriorities[op].input : -1; }

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

TOpObj OperatorObj(std::uint8_t op) {
    TOpObj obj;
    obj.Kind = okOperator;
    obj.Op = op;
    return obj;
}

// What an equation's pass will need room for, so its list and listing line
// are allocated once: a byte of list per token but the parentheses (nine for
// a constant too wide for one byte), and in the listing a blank and the text
// of each. A variable past the 63rd takes more, and its list grows.
struct TCensus {
    std::size_t ListBytes = 0;
    std::size_t ListingBytes = 0;
};

class TSilentSink final : public TMessageSink {
public:
    void ShowMessage(std::string_view) override {}
};

TCensus CensusOf(std::string_view text) {
    TSilentSink silent;
    TCensus census;
    for (std::string_view tok = NextToken(text, silent); !tok.empty(); tok = NextToken(text, silent)) {
        if (tok == "(" || tok == ")") continue;
        census.ListBytes += (tok[0] >= '0' && tok[0] <= '9' && tok.size() > 2) ? 9 : 1;
        census.ListingBytes += 1 + tok.size();
    }
    return census;
}

}  // namespace

void TSolveSession::ShowError(std::string_view text) {
    LastError = std::string(text);
    host_.ShowMessage(text);
}

bool TSolveSession::CheckParens(std::string_view preparedText) {
    std::string_view rest = preparedText;
    int balance = 0;
    for (std::string_view tok = NextToken(rest, showErrorSink_); !tok.empty(); tok = NextToken(rest, showErrorSink_)) {
        if (tok[0] == '(') ++balance;
        if (tok[0] == ')') --balance;
    }
    if (balance == 0) return true;
    ShowError(std::string(kMsgUnbalancedParens) + "\r" + std::string(preparedText));
    return false;
}

bool TSolveSession::CheckRelation(std::string_view preparedText) {
    std::string_view rest = preparedText;
    std::string_view tok = NextToken(rest, showErrorSink_);
    if (tok.empty()) return true;
    int relations = 0;
    for (; !tok.empty(); tok = NextToken(rest, showErrorSink_)) {
        if (tok[0] != '<' && tok[0] != '=' && tok[0] != '>') continue;
        ++relations;
        // A ">" right after a "<" token is dropped uncounted, so <=> passes here.
        if (tok[0] == '<' && !rest.empty() && rest[0] == '>') rest.remove_prefix(1);
    }
    if (relations == 1) return true;
    ShowError(std::string(kMsgOneRelation) + "\r" + std::string(preparedText));
    return false;
}

bool TSolveSession::FailEquation(std::string_view message) {
    if (!message.empty()) ShowError(message);
    ShowError(std::string(kMsgErrorInEquation) + std::string(passLine_));
    return false;
}

// Appends to the list being built, and to its listing line, keeping the
// operand depth that evaluation will reach: an operator must find its
// operands, and no more than the 50 operand slots may be pending.
bool TSolveSession::Emit(std::string_view text, const TOpObj& obj) {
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

bool TSolveSession::EmitOperator(std::uint8_t op) {
    // Only a relation takes a "(" off the stack; its ")" would then find none.
    if (op == opLParen) return FailEquation(kMsgRelationInParens);
    return Emit(OperatorText(op), OperatorObj(op));
}

bool TSolveSession::PassCloseParen() {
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

bool TSolveSession::PassOperator(const TOpObj& obj) {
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
bool TSolveSession::PassToken(std::string_view tok, TOpObj obj) {
    const bool isOperator = obj.Kind == okOperator;
    const bool isParen = isOperator && (obj.Op == opLParen || obj.Op == opRParen);
    const bool afterOperator = passPrevious_ != opNone && passPrevious_ != opLParen && passPrevious_ != opRParen;
    if (afterOperator && isOperator && !isParen) {
        ShowError(std::string(kMsgAdjacentOperators) + Quoted(OperatorText(passPrevious_)) +
                  std::string(kMsgAdjacentAnd) + Quoted(tok));
        obj.Kind = okError;
    }
    if (obj.Kind == okError) return FailEquation({});
    passPrevious_ = isOperator ? obj.Op : std::uint8_t{opNone};
    if (!isOperator) return Emit(tok, obj);
    if (obj.Op == opRParen) return PassCloseParen();
    return PassOperator(obj);
}

bool TSolveSession::CompileEquation(std::string_view text, std::string_view line) {
    passLine_ = line;
    if (EquationSet.EquationCount >= kMaxEquations) return FailEquation(kMsgTooManyEquations);
    LastError.clear();
    operatorStack_.clear();
    std::string_view rest = text;
    std::string_view tok = NextToken(rest, showErrorSink_);
    const int k = ++EquationSet.EquationCount;
    passList_ = &EquationSet.Lists[static_cast<std::size_t>(k)];
    *passList_ = PostfixList();  // the old list and its room go
    const TCensus census = CensusOf(text);
    passList_->Reserve(census.ListBytes);
    passListing_ = &listing_.emplace_back();
    passListing_->reserve(census.ListingBytes);
    passDepth_ = 0;
    passPrevious_ = opNone;
    for (; !tok.empty(); tok = NextToken(rest, showErrorSink_)) {
        const TOpObj obj = MakeOpObj(tok, VariableTable, showErrorSink_);
        if (!PassToken(tok, obj)) return false;
    }
    while (!operatorStack_.empty()) {
        if (!EmitOperator(operatorStack_.back())) return false;
        operatorStack_.pop_back();
    }
    return true;
}

bool TSolveSession::CompileEquations(const TLineList& lines, std::string_view digitsText) {
    // The engines read the tables a compile rebuilds: never under a run.
    if (running_) return false;
    bool result = true;
    EquationSet.EquationCount = 0;
    operatorStack_.clear();
    listing_.clear();
    VariableTable.Clear();
    const bool varSingle = host_.OptionChecked(TSolveOption::VarSingle);
    for (std::string_view line : lines) {
        if (!IsEquationLine(line)) continue;
        // Most long lines need no rewriting: then the line itself is read.
        const bool unchanged = PreparesUnchanged(line, varSingle);
        const std::string prepared = unchanged ? std::string() : PrepareLine(line, varSingle);
        const std::string_view text = unchanged ? line : std::string_view(prepared);
        if (CheckParens(text) && CheckRelation(text)) {
            if (!CompileEquation(text, line)) {
                operatorStack_ = {};
                listing_ = {};
                return false;
            }
        }
        if (!LastError.empty()) result = false;
    }
    if (DigitCount == 0) ParseDigits(digitsText);
    const int variables = VariableTable.Count();
    if (variables > DigitCount && !host_.OptionChecked(TSolveOption::RepeatBox)) {
        ShowError(std::string(kMsgVariableCountHead) + std::to_string(variables) + std::string(kMsgVariableCountMiddle) +
                  std::to_string(DigitCount) + std::string(kMsgVariableCountTail));
        result = false;
    } else if (variables > kMaxValues) {
        // Repeats allowed, but an assignment has only 50 variable slots.
        ShowError(std::string(kMsgVariableCountHead) + std::to_string(variables) + std::string(kMsgVariableLimitTail));
        result = false;
    }
    operatorStack_ = {};
    PostfixListing = std::move(listing_);
    listing_ = {};
    ListPostfix();
    if (result) ResetSolutionLabels();
    return result;
}

void TSolveSession::ListPostfix() {
    host_.PostfixListingChanged();
}

void TSolveSession::ResetSolutionLabels() {
    const int variables = VariableTable.Count();
    SolutionGrid.SetSize(1, variables + 1);
    SolutionGrid.FixedCols = 0;
    for (int r = 1; r <= variables; ++r) SolutionGrid.SetCell(0, r, std::string(VariableTable.Name(r - 1)) + "=");
    host_.SolutionTableChanged();
    host_.SetSaveCsvEnabled(false);
}
