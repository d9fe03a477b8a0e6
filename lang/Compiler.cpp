#include "lang/Compiler.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "lang/Messages.h"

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

// Tokens between two looks at the stop.
constexpr std::uint32_t kTokensPerStopLook = 1 << 16;

// One compile: the working state of its passes, and what it makes.
class EquationCompiler {
public:
    EquationCompiler(const CompileOptions& options, Compilation& out) : options_(options), out_(out) {}

    // The lines, then the values when none were handed in, then the variable
    // count; false when the compile ended at once.
    bool CompileLines(const LineList& lines);
    bool CheckVariableCount();
    // A stop was asked for: the compile ended at once.
    bool Stopped() const { return stopped_; }

private:
    void Report(std::string_view message) { out_.Messages.Add(message); }
    // The next token, as NextToken cuts it; none once a stop is asked for.
    std::string_view Next(std::string_view& rest, Diagnostics& messages);
    Census CensusOf(std::string_view text);
    bool CheckParens(std::string_view preparedText);
    bool CheckRelation(std::string_view preparedText);

    // Each returns false when the compile must end at once (the messages are
    // already reported).
    bool CompileEquation(std::string_view text, std::string_view line);
    bool PassToken(std::string_view tok, OpObj obj);
    bool PassCloseParen();
    bool PassOperator(const OpObj& obj);
    bool Emit(std::string_view text, const OpObj& obj);
    bool EmitOperator(std::uint8_t op);
    bool FailEquation(std::string_view message);

    const CompileOptions& options_;
    Compilation& out_;
    // A line fails when a message arises after this many: set as each line
    // starts and again as its equation's pass starts.
    std::size_t lineMark_ = 0;
    std::uint32_t tokensSinceLook_ = 0;
    bool stopped_ = false;

    // The pass of one equation: the operator stack (operator codes: an
    // operator's text follows from its code), the list being built and its
    // listing line, the previous token's operator code (opNone after an
    // operand), the line as typed for messages, and the operand depth
    // evaluation will see, tracked so every compiled list fits the 50 operand
    // slots and no operator lacks an operand.
    std::vector<std::uint8_t> operatorStack_;
    PostfixList* passList_ = nullptr;
    std::string* passListing_ = nullptr;
    std::uint8_t passPrevious_ = opNone;
    std::string_view passLine_;
    int passDepth_ = 0;
};

std::string_view EquationCompiler::Next(std::string_view& rest, Diagnostics& messages) {
    if (++tokensSinceLook_ == kTokensPerStopLook) {
        tokensSinceLook_ = 0;
        stopped_ = stopped_ || (options_.StopRequested && options_.StopRequested());
    }
    return stopped_ ? std::string_view() : NextToken(rest, messages);
}

Census EquationCompiler::CensusOf(std::string_view text) {
    Diagnostics silent;
    Census census;
    for (std::string_view tok = Next(text, silent); !tok.empty(); tok = Next(text, silent)) {
        if (tok == "(" || tok == ")") continue;
        census.ListBytes += (tok[0] >= '0' && tok[0] <= '9' && tok.size() > 2) ? 9 : 1;
        census.ListingBytes += 1 + tok.size();
    }
    return census;
}

bool EquationCompiler::CheckParens(std::string_view preparedText) {
    std::string_view rest = preparedText;
    int balance = 0;
    for (std::string_view tok = Next(rest, out_.Messages); !tok.empty(); tok = Next(rest, out_.Messages)) {
        if (tok[0] == '(') ++balance;
        if (tok[0] == ')') --balance;
    }
    if (stopped_) return false;
    if (balance == 0) return true;
    Report(std::string(kMsgUnbalancedParens) + "\r" + std::string(preparedText));
    return false;
}

bool EquationCompiler::CheckRelation(std::string_view preparedText) {
    std::string_view rest = preparedText;
    std::string_view tok = Next(rest, out_.Messages);
    if (tok.empty()) return !stopped_;
    int relations = 0;
    for (; !tok.empty(); tok = Next(rest, out_.Messages)) {
        if (tok[0] != '<' && tok[0] != '=' && tok[0] != '>') continue;
        ++relations;
        // A ">" right after a "<" token is dropped uncounted, so <=> passes here.
        if (tok[0] == '<' && !rest.empty() && rest[0] == '>') rest.remove_prefix(1);
    }
    if (stopped_) return false;
    if (relations == 1) return true;
    Report(std::string(kMsgOneRelation) + "\r" + std::string(preparedText));
    return false;
}

bool EquationCompiler::FailEquation(std::string_view message) {
    if (!message.empty()) Report(message);
    Report(std::string(kMsgErrorInEquation) + std::string(passLine_));
    return false;
}

// Appends to the list being built, and to its listing line, keeping the
// operand depth that evaluation will reach: an operator must find its
// operands, and no more than the 50 operand slots may be pending.
bool EquationCompiler::Emit(std::string_view text, const OpObj& obj) {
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

bool EquationCompiler::EmitOperator(std::uint8_t op) {
    // Only a relation takes a "(" off the stack; its ")" would then find none.
    if (op == opLParen) return FailEquation(kMsgRelationInParens);
    return Emit(OperatorText(op), OperatorObj(op));
}

bool EquationCompiler::PassCloseParen() {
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

bool EquationCompiler::PassOperator(const OpObj& obj) {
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
bool EquationCompiler::PassToken(std::string_view tok, OpObj obj) {
    const bool isOperator = obj.Kind == okOperator;
    const bool isParen = isOperator && (obj.Op == opLParen || obj.Op == opRParen);
    const bool afterOperator = passPrevious_ != opNone && passPrevious_ != opLParen && passPrevious_ != opRParen;
    if (afterOperator && isOperator && !isParen) {
        Report(std::string(kMsgAdjacentOperators) + Quoted(OperatorText(passPrevious_)) +
                  std::string(kMsgAdjacentAnd) + Quoted(tok));
        obj.Kind = okError;
    }
    if (obj.Kind == okError) return FailEquation({});
    passPrevious_ = isOperator ? obj.Op : std::uint8_t{opNone};
    if (!isOperator) return Emit(tok, obj);
    if (obj.Op == opRParen) return PassCloseParen();
    return PassOperator(obj);
}

bool EquationCompiler::CompileEquation(std::string_view text, std::string_view line) {
    passLine_ = line;
    EquationSet& equations = out_.Equations.Equations;
    if (equations.EquationCount >= kMaxEquations) return FailEquation(kMsgTooManyEquations);
    lineMark_ = out_.Messages.Size();
    operatorStack_.clear();
    std::string_view rest = text;
    std::string_view tok = Next(rest, out_.Messages);
    const int k = ++equations.EquationCount;
    passList_ = &equations.Lists[static_cast<std::size_t>(k)];
    const Census census = CensusOf(text);
    passList_->Reserve(census.ListBytes);
    passListing_ = &out_.Equations.Listing.emplace_back();
    out_.Equations.Lines.emplace_back(line);
    passListing_->reserve(census.ListingBytes);
    passDepth_ = 0;
    passPrevious_ = opNone;
    for (; !tok.empty(); tok = Next(rest, out_.Messages)) {
        const OpObj obj = MakeOpObj(tok, out_.Equations.Variables, out_.Messages);
        if (!PassToken(tok, obj)) return false;
    }
    if (stopped_) return false;
    while (!operatorStack_.empty()) {
        if (!EmitOperator(operatorStack_.back())) return false;
        operatorStack_.pop_back();
    }
    return true;
}

bool EquationCompiler::CompileLines(const LineList& lines) {
    bool clean = true;
    for (std::string_view line : lines) {
        if (!IsEquationLine(line)) continue;
        lineMark_ = out_.Messages.Size();
        // Most long lines need no rewriting: then the line itself is read.
        const bool unchanged = PreparesUnchanged(line, options_.SingleLetterVariables);
        const std::string prepared = unchanged ? std::string() : PrepareLine(line, options_.SingleLetterVariables);
        const std::string_view text = unchanged ? line : std::string_view(prepared);
        if (CheckParens(text) && CheckRelation(text)) {
            if (!CompileEquation(text, line)) return false;
        }
        if (stopped_) return false;
        if (out_.Messages.Size() > lineMark_) clean = false;
    }
    out_.Outcome = clean ? CompileOutcome::Compiled : CompileOutcome::Refused;
    return true;
}

// More variables than values without repeats, or more than an assignment's
// 50 variable slots with them, cannot run.
bool EquationCompiler::CheckVariableCount() {
    const int variables = out_.Equations.Variables.Count();
    const std::int32_t values = out_.Values.Count;
    if (variables > values && !options_.RepeatsAllowed) {
        Report(std::string(kMsgVariableCountHead) + std::to_string(variables) + std::string(kMsgVariableCountMiddle) +
               std::to_string(values) + std::string(kMsgVariableCountTail));
        return false;
    }
    if (variables > kMaxValues) {
        Report(std::string(kMsgVariableCountHead) + std::to_string(variables) + std::string(kMsgVariableLimitTail));
        return false;
    }
    return true;
}

}  // namespace

Compilation Compile(const LineList& lines, const CompileOptions& options, std::string_view valuesText,
                    const CandidateValues& values) {
    Compilation out;
    out.Values = values;
    EquationCompiler compiler(options, out);
    if (!compiler.CompileLines(lines)) {
        out.Outcome = compiler.Stopped() ? CompileOutcome::Stopped : CompileOutcome::Aborted;
        return out;
    }
    if (out.Values.Count == 0) ParseValues(valuesText, out.Values, out.Messages);
    if (!compiler.CheckVariableCount()) out.Outcome = CompileOutcome::Refused;
    return out;
}
