#pragma once

#include "lang/LineList.h"
#include "run/SolutionTable.h"
#include "app/SolutionTableModel.h"

class BoardView;
class SolutionTableView;
class VariableTable;

// The solutions as the window shows them: the solution table the window
// holds, in the solution table view through its model, and the solution
// picked there drawn on the board.
class SolutionDisplay {
public:
    // The view shows the model from now on.
    SolutionDisplay(SolutionTableView& view, BoardView& board);
    SolutionDisplay(const SolutionDisplay&) = delete;
    SolutionDisplay& operator=(const SolutionDisplay&) = delete;

    const SolutionTable& Table() const { return table_; }
    const SolutionTableModel& Model() const { return model_; }

    // The table becomes this one (a run's), shown at once.
    void Replace(const SolutionTable& table);
    // The table made anew: its labels set or cleared, or its solutions
    // cleared; shown without the selection, and at the top left, of the one
    // it replaces.
    void SetLabels(const VariableTable& variables);
    void ClearLabels();
    void ClearSolutions();
    // Shows the table anew, in the colours of the table view's palette now;
    // the board keeps its solution while the table still holds it.
    void Show();
    // The board shows solution #column of the table (0: none, the names alone).
    void ShowOnBoard(int column);
    // The view without a selection, scrolled to its top left.
    void ForgetSelection();
    // The equations and the single-letter option the coming run's solutions
    // satisfy, for the tooltips and the board.
    void KeepSolvedEquations(LineList lines, bool singleLetters);

private:
    void MadeAnew();

    SolutionTable table_;
    SolutionTableModel model_{table_};  // after table_, which it reads
    SolutionTableView& view_;
    BoardView& board_;
    int boardSolution_ = 0;  // the solution the board shows
};
