#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/Evaluator.h"
#include "core/LineList.h"
#include "core/Postfix.h"
#include "core/PreparedEquation.h"
#include "core/SolveHost.h"
#include "core/StringGrid.h"
#include "core/Tokens.h"
#include "combo/UcomboV2.h"
#include "core/ValueArray.h"

// RecordSolution's answers.
inline constexpr int RecordGoOn = 6;
inline constexpr int RecordStop = 7;

inline constexpr int kMaxSolutions = 100;

// The one owner of a problem's working state and of its runs: candidate
// values, variables, compiled equations, selection sets, the solution table
// and the run fields. The window and zentrix-solve each own one; a test
// builds a fresh one per case. Large (the selection sets hold fixed tables):
// create it on the heap.
class TSolveSession {
public:
    explicit TSolveSession(TSolveHost& host);
    TSolveSession(const TSolveSession&) = delete;
    TSolveSession& operator=(const TSolveSession&) = delete;

    TSolveHost& Host() const { return host_; }

    // ---- Candidate values
    ValueArray Digits{};
    std::int32_t DigitCount = 0;

    // ---- Equations
    TVariableTable VariableTable;
    TEquationSet EquationSet;
    TOperandStack OperandStack;
    std::string LastError;
    // The postfix listing: one line per equation, each token preceded by one blank.
    std::vector<std::string> PostfixListing;

    // ---- Selection sets and the assignment under test
    TComboSet MainSet;
    std::array<TComboSet, kMaxEquations + 1> LevelSet;  // slots 1..50
    ValueArray Assignment{};

    // ---- Solution table: label column, one column per solution, "#n" headers
    TStringGrid SolutionGrid;

    // ---- Run fields
    std::int32_t StopRequested = 0;
    double StartTime = 0;  // days
    double RunTime = 0;    // days
    double FirstSolutionTime = 0;
    std::int64_t SelectionsTried = 0;
    std::int32_t TriesSinceUpdate = 0;
    std::int64_t TotalTries = 0;  // wide, so the progress count never wraps
    bool Running() const { return running_; }

    // ---- Input and compile
    // Stores the text in LastError and shows it through the host.
    void ShowError(std::string_view text);
    bool ParseDigits(std::string_view text);
    // lines: the equations editor's lines; digitsText: the values field, read
    // only when DigitCount is 0.
    bool CompileEquations(const TLineList& lines, std::string_view digitsText);
    // Tells the host that PostfixListing holds the listing of the compiled
    // equations. The compiler writes it as it goes (the token texts are not
    // kept afterwards) and installs it when the compile lists.
    void ListPostfix();
    bool CheckParens(std::string_view preparedText);
    bool CheckRelation(std::string_view preparedText);

    // ---- Solution table edits of the document commands
    void ClearSolutionTable();        // one column, every cell of it empty
    void CutSolutionTableToLabels();  // first column only, its cells kept

    // ---- Run control
    void SetSolving(bool on);
    int RecordSolution();
    void ShowRunSummary();

    // ---- Exhaustive engine
    void ZentrixSolveBtnClick(std::string_view digitsText, const TLineList& lines);
    bool SearchNextSolution();
    bool NextAssignment();

    // ---- Incremental engine
    void IncSolveBtnClick(std::string_view digitsText, const TLineList& lines);
    bool SolveLevel(int k, ValueArray A, ValueArray B, ValueArray C);

private:
    // Lets the token functions report through ShowError.
    class TShowErrorSink final : public TMessageSink {
    public:
        explicit TShowErrorSink(TSolveSession& session) : session_(session) {}
        void ShowMessage(std::string_view text) override { session_.ShowError(text); }

    private:
        TSolveSession& session_;
    };

    TSolveHost& host_;
    TShowErrorSink showErrorSink_{*this};
    bool running_ = false;

    // ---- Private members of the compiler (CandidateValues.cpp, Compiler.cpp)

    // Appends a value to Digits; false (and the limit reported) when full.
    bool StoreDigit(std::int64_t value);

    // The compile pass of one equation: the operator stack (operator codes:
    // an operator's text follows from its code), the list being built (slot k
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
    // The listing of the compile under way, one line per equation compiled.
    std::vector<std::string> listing_;

    // Each returns false when the compile must end at once (the messages are
    // already shown).
    bool CompileEquation(std::string_view text, std::string_view line);
    bool PassToken(std::string_view tok, TOpObj obj);
    bool PassCloseParen();
    bool PassOperator(const TOpObj& obj);
    bool Emit(std::string_view text, const TOpObj& obj);
    bool EmitOperator(std::uint8_t op);
    bool FailEquation(std::string_view message);
    void ResetSolutionLabels();

    // ---- Private members of run control and the engines (RunControl.cpp,
    //      ExhaustiveEngine.cpp, IncrementalEngine.cpp)

    // The equations of the run in their quick form, slots 1..EquationCount,
    // built by SetSolving(true).
    std::array<TPreparedEquation, kMaxEquations + 1> prepared_;
    int runVariables_ = 0;  // V, fixed for the run
    // The options as the engines read them. They can change only while the
    // host pumps events, so they are read at run start and after every pump.
    bool exactDivision_ = true;
    bool repeatValues_ = false;
    bool saveCsvEnabled_ = false;  // already enabled in this run
    // Between progress updates the engines look at the clock every
    // clockCheckInterval_ evaluations or passes (a power of two, smaller for
    // longer equations, so the work between two looks stays about the same),
    // and pump events when a while has passed since the last pump: a stop is
    // then noticed quickly however long one evaluation takes.
    std::int32_t clockCheckInterval_ = 1;
    std::int32_t nextLevelCheck_ = 1;  // the incremental run's TriesSinceUpdate at its next look
    double lastPumpTime_ = 0;          // days

    void ReadRunOptions();
    bool MainSetUsable() const;
    void Pump();
    void PumpIfDue();
    std::int32_t SearchCheckpoint();
    void LevelCheckpoint(int k);
    void EnableSaveCsv();
    void ShowSearchProgress();
    void ShowLevelProgress(int k);
    // The next choice of values of level k from its available values B, into
    // Assignment[1..ChoiceCount] (scratch); false when none is left.
    bool NextLevelSelection(int k, const ValueArray& B, bool usable);
    // Digits less one entry per value in W[1..W[0]], slot 0 the count.
    ValueArray RemainingValues(const ValueArray& W) const;
    struct TLevelPlan;
    void EnterLevel(int k, const ValueArray& A, const ValueArray& B, ValueArray& C, TLevelPlan& plan);
};
