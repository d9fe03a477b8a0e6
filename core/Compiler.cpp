#include <cstdint>
#include <string>
#include <string_view>

#include "Messages.h"
#include "SolveSession.h"

namespace {

struct TPriority {
    std::string_view token;
    std::int64_t stack;
    std::int64_t input;
};

// Searched in this order by exact token text. "**" groups from the right
// (stack 3 < input 4); "(" and "|" are pushed whatever is on the stack; a
// relation (input 0) empties the stack, "(" included.
constexpr TPriority kPriorities[] = {
    {"**", 3, 4}, {"*", 2, 2}, {"/", 2, 2}, {"+", 1, 1}, {"-", 1, 1}, {"(", 0, 4}, {"=", 0, 0},
    {">", 0, 0},  {"<", 0, 0}, {"<>", 0, 0}, {">=", 0, 0}, {"<=", 0, 0}, {"%", 2, 2}, {"|", 2, 4},
};

const TPriority* FindPriority(std::string_view token) {
    for (const auto& p : kPriorities)
        if (p.token == token) return &p;
    return nullptr;
}

std::int64_t StackPriority(std::string_view token) {
    const TPriority* p = FindPriority(token);
    return p ? p->stack : -1;
}

std::int64_t InputPriority(std::string_view token) {
    const TPriority* p = FindPriority(token);
    return p ? p->input : -1;
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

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

// Appends to the list being built, keeping the operand depth that evaluation
// will reach: an operator must find its operands, and no more than the 50
// operand slots may be pending.
bool TSolveSession::Emit(const std::string& text, const TOpObj& obj) {
    // Only a relation takes a "(" off the stack; its ")" would then find none.
    if (obj.Op == opLParen) return FailEquation(kMsgRelationInParens);
    if (obj.Kind != okOperator) {
        if (++passDepth_ > kOperandSlots) return FailEquation(kMsgTooDeep);
    } else {
        const int needed = obj.Op == opAbs ? 1 : 2;
        if (passDepth_ < needed) return FailEquation(std::string(kMsgMissingOperandFor) + Quoted(text));
        passDepth_ -= needed - 1;
    }
    passList_->Append(text, obj);
    return true;
}

bool TSolveSession::PassCloseParen() {
    while (!operatorStack_.empty() && operatorStack_.back().Obj.Op != opLParen) {
        if (!Emit(operatorStack_.back().Text, operatorStack_.back().Obj)) return false;
        operatorStack_.pop_back();
    }
    // A relation inside parentheses fails before its ")" (Emit), so this is
    // a ")" before its "(".
    if (operatorStack_.empty()) return FailEquation(kMsgCloseBeforeOpen);
    operatorStack_.pop_back();
    return true;
}

bool TSolveSession::PassOperator(const std::string& tok, const TOpObj& obj) {
    const std::int64_t input = InputPriority(tok);
    while (!operatorStack_.empty() && StackPriority(operatorStack_.back().Text) >= input) {
        if (!Emit(operatorStack_.back().Text, operatorStack_.back().Obj)) return false;
        operatorStack_.pop_back();
    }
    operatorStack_.push_back({tok, obj});
    return true;
}

// One token of the pass (shunting-yard). Operands go straight to the list;
// an operator waits on the stack until an operator of lower input priority,
// its ")" or the end of the equation moves it to the list. Two operators in a
// row (parentheses aside) and a token that failed classification end the
// whole compile. Returns false, messages shown, when the compile must end.
bool TSolveSession::PassToken(const std::string& tok, TOpObj obj, std::string& prev) {
    const bool isOperator = obj.Kind == okOperator;
    const bool isParen = isOperator && (obj.Op == opLParen || obj.Op == opRParen);
    if (prev != " " && prev != "(" && prev != ")" && isOperator && !isParen) {
        ShowError(std::string(kMsgAdjacentOperators) + Quoted(prev) + std::string(kMsgAdjacentAnd) + Quoted(tok));
        obj.Kind = okError;
    }
    if (obj.Kind == okError) return FailEquation({});
    prev = isOperator ? tok : " ";
    if (!isOperator) return Emit(tok, obj);
    if (obj.Op == opRParen) return PassCloseParen();
    return PassOperator(tok, obj);
}

bool TSolveSession::CompileEquation(std::string_view text, std::string_view line) {
    passLine_ = line;
    if (EquationSet.EquationCount >= kMaxEquations) return FailEquation(kMsgTooManyEquations);
    LastError.clear();
    operatorStack_.clear();
    std::string_view rest = text;
    std::string tok(NextToken(rest, showErrorSink_));
    const int k = ++EquationSet.EquationCount;
    passList_ = &EquationSet.Lists[static_cast<std::size_t>(k)];
    passList_->Clear();
    passDepth_ = 0;
    std::string prev = " ";
    for (; !tok.empty(); tok = NextToken(rest, showErrorSink_)) {
        const TOpObj obj = MakeOpObj(tok, VariableTable, showErrorSink_);
        if (!PassToken(tok, obj, prev)) return false;
    }
    while (!operatorStack_.empty()) {
        if (!Emit(operatorStack_.back().Text, operatorStack_.back().Obj)) return false;
        operatorStack_.pop_back();
    }
    return true;
}

bool TSolveSession::CompileEquations(const std::vector<std::string>& lines, std::string_view digitsText) {
    // The engines read the tables a compile rebuilds: never under a run.
    if (running_) return false;
    bool result = true;
    EquationSet.EquationCount = 0;
    operatorStack_.clear();
    VariableTable.Clear();
    for (const std::string& line : lines) {
        if (!IsEquationLine(line)) continue;
        const std::string text = PrepareLine(line, host_.OptionChecked(TSolveOption::VarSingle));
        if (CheckParens(text) && CheckRelation(text)) {
            if (!CompileEquation(text, line)) {
                operatorStack_.clear();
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
    operatorStack_.clear();
    ListPostfix();
    if (result) ResetSolutionLabels();
    return result;
}

void TSolveSession::ListPostfix() {
    PostfixListing.clear();
    for (int k = 1; k <= EquationSet.EquationCount; ++k) {
        const PostfixList& list = EquationSet.Lists[static_cast<std::size_t>(k)];
        std::string text;
        for (const std::string& token : list.Texts) {
            text += ' ';
            text += token;
        }
        PostfixListing.push_back(std::move(text));
    }
    host_.PostfixListingChanged();
}

void TSolveSession::ResetSolutionLabels() {
    const int variables = VariableTable.Count();
    SolutionGrid.SetSize(1, variables + 1);
    SolutionGrid.FixedCols = 0;
    for (int r = 1; r <= variables; ++r) SolutionGrid.SetCell(0, r, VariableTable.Name(r - 1) + "=");
    host_.SolutionTableChanged();
    host_.SetSaveCsvEnabled(false);
}
