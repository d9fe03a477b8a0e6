#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lang/MessageSink.h"
#include "lang/LineList.h"
#include "lang/Postfix.h"
#include "lang/Tokens.h"

class SolveSession;

// Compiles the equations editor's lines into a session's VariableTable and
// EquationSet, one postfix list per equation (shunting-yard), writes its
// postfix listing with the notices of equations that may wrap around, and
// resets the solution table's labels. One compiler serves
// one compile: it holds that compile's working state, and the session keeps
// only what the compile produced.
class Compiler {
public:
    explicit Compiler(SolveSession& session) : session_(session), showError_(session) {}
    Compiler(const Compiler&) = delete;
    Compiler& operator=(const Compiler&) = delete;

    // True only when every line compiled cleanly and the variables fit the
    // values. digitsText is parsed only when the session has no values. Does
    // nothing (false) while a run is in progress: the engines read the tables.
    bool CompileEquations(const LineList& lines, std::string_view digitsText);

private:
    // Lets the token functions report through the session's ShowError.
    class ShowErrorSink final : public MessageSink {
    public:
        explicit ShowErrorSink(SolveSession& session) : session_(session) {}
        void ShowMessage(std::string_view text) override;

    private:
        SolveSession& session_;
    };

    bool CheckParens(std::string_view preparedText);
    bool CheckRelation(std::string_view preparedText);

    // Each returns false when the compile must end at once (the messages are
    // already shown).
    bool CompileEquation(std::string_view text, std::string_view line);
    bool PassToken(std::string_view tok, OpObj obj);
    bool PassCloseParen();
    bool PassOperator(const OpObj& obj);
    bool Emit(std::string_view text, const OpObj& obj);
    bool EmitOperator(std::uint8_t op);
    bool FailEquation(std::string_view message);
    bool CheckVariableCount();
    void ResetSolutionLabels();
    void FindWrapNotices();

    SolveSession& session_;
    ShowErrorSink showError_;

    // The pass of one equation: the operator stack (operator codes: an
    // operator's text follows from its code), the list being built (slot k
    // of EquationSet) and its listing line, the previous token's operator
    // code (opNone after an operand), the line as typed for messages, and the
    // operand depth evaluation will see, tracked so every compiled list fits
    // the 50 operand slots and no operator lacks an operand.
    std::vector<std::uint8_t> operatorStack_;
    PostfixList* passList_ = nullptr;
    std::string* passListing_ = nullptr;
    std::uint8_t passPrevious_ = opNone;
    std::string_view passLine_;
    int passDepth_ = 0;
    // The listing of this compile, one line per equation compiled; installed
    // in the session when the compile lists.
    std::vector<std::string> listing_;
    // Each compiled equation's line as typed, for the wrap-around notices.
    std::vector<std::string_view> equationLines_;
};
